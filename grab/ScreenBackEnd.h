#pragma once
// The screen the captures read, chosen once at start from the session: the X server (grabs,
// the window tree, the pointer) or, in a Wayland session, the desktop portal, whose stills of
// every monitor the captures cut from, whose streams recordings read, and whose overlay shows as
// full-screen windows of the program. What a back end cannot do it says, and the command that
// needs it tells the user.

#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pipewire {
class FrameReader;
struct Pointer;
} // namespace pipewire

using CapturedImage = std::unique_ptr<FCObjImage>;

namespace screen {

enum class Kind { X11, Portal };

// A window by the X server's id (the same as x11::WindowId); 0 for none. A Wayland desktop names
// no window of another program to a program.
using WindowId = unsigned long;

// Things only the X server lets one program do to another's windows.
enum class Ability {
    MenuWindows,      // finding the open menus of another program by their windows
    WindowTree,       // the windows of every program, as a tree
    TextUnderCursor,  // reading the text of another program's window under the pointer
    ScrollingCapture, // scrolling another program's window and reading it as it scrolls
    PointerImage,     // the pointer's position and picture
    WindowList,       // where every window is (for picking one on the frozen screen)
    OtherWindows,     // resizing another program's window, or reading its controls
};

struct Monitor
{
    RECT rect;      // in screen pixels
    double scale;   // device pixels per logical pixel
    bool primary;
    QString name;
};

// A window as the desktop tells its place: the X server, or a Wayland compositor that tells
// (sway, KWin).
struct DesktopWindow
{
    RECT rect;
    QString title;
    qint64 pid = 0;
    quint64 id = 0; // the X window, where there is one
};

// One sentence for the user saying why the command cannot work on this desktop.
QString CannotText(Ability ability);
// Tells the user that sentence.
void TellCannot(Ability ability);

// The frames of a monitor or of one window as they change, for recordings and repeated captures.
// On X11 these read the screen itself each time (the grab loop); on a Wayland desktop they read
// a stream: a ScreenCast portal session, whose answer the desktop remembers through a restore
// token kept in the settings (a second stream asks nothing; a revoked token asks again), and the
// PipeWire node it shares.
class Stream
{
public:
    enum class Source { Monitor, Window };
    struct Options
    {
        Source source = Source::Monitor;
        bool pointerInFrames = false; // drawn by the desktop, else told beside the frames
        bool pointerHidden = false;   // no pointer (when not drawn into the frames)
        bool controlPointer = false;  // a session that also moves and scrolls the pointer
        int firstFrameMs = 10000;     // how long to wait for the first frame
        bool tell = true;             // a stream that cannot be opened is told to the user
        int answerMs = 300000;        // how long the desktop may take to ask the user
    };
    // Opens a stream and waits for its first frame; null after the user was told why (a refusal
    // names the desktop's setting), with the desktop's own reason in why when given.
    static std::shared_ptr<Stream> Open(const Options& options, QString* why = nullptr);
    ~Stream();

    // Where the frames lie, in screen pixels (a window's from the corner: the desktop does not
    // tell where a window is).
    RECT Rect() const;
    // Whether the frames are one window's, which change size with it.
    bool IsWindow() const { return m_window; }
    // Waits until a frame later than `after` came (or the stream ended, or the time ran out);
    // the latest frame's number.
    quint64 WaitForFrame(quint64 after, int timeoutMs) const;
    bool Ended() const;
    QString EndReason() const;
    // The latest frame (RGB32), its number and the pointer (in the frame's pixels), under the
    // stream's lock: keep it short.
    void Read(const std::function<void(const QImage&, quint64, const pipewire::Pointer&)>& use) const;
    // A copy of the rectangle (screen pixels) of the latest frame; null when it lies outside.
    QImage Still(const RECT& rc) const;
    // A session that controls the pointer: puts it at a screen point, and scrolls the wheel
    // (positive steps: down, or right when horizontal).
    bool MovePointer(POINT pt);
    bool Scroll(int steps, bool horizontal = false);

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

private:
    Stream();
    std::unique_ptr<pipewire::FrameReader> m_reader;
    QString m_session;
    uint32_t m_node = 0;
    bool m_window = false;
    QPoint m_origin;
    QSize m_size;
};

// While one lives, the portal back end's stills come from one stream of the screen, opened
// at the first still, instead of a Screenshot request each: a repeated or scheduled capture takes
// many, and a request costs more than half a second or a dialog. A stream that cannot be opened
// leaves the stills to the Screenshot requests. Nested ones share the stream.
class StillsFromStream
{
public:
    StillsFromStream();
    ~StillsFromStream();
    StillsFromStream(const StillsFromStream&) = delete;
    StillsFromStream& operator=(const StillsFromStream&) = delete;
    // The stream while one is open (tests).
    static std::shared_ptr<Stream> Current();
};

// Drawing that reaches the screen, by any program, while the watch lives.
class DrawingWatch
{
public:
    virtual ~DrawingWatch() = default;
    // False when the screen gives no way to watch (an X server without the Damage extension).
    virtual bool IsWatching() const = 0;
    // Whether anything was drawn since the watch began or since the last call that said so;
    // waits up to waitMs for drawing when none has arrived yet.
    virtual bool TakeDrawing(int waitMs) = 0;
};

// The keys held down with others.
struct HeldKeys
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// What the captures read of the screen: the monitors, their pixels, the windows on them and the
// pointer, from the X server or, in a Wayland session, from the desktop's portals and the
// compositor's own window list. One is chosen at start for the whole run (Current()).
class BackEnd
{
public:
    virtual ~BackEnd() = default;

    virtual Kind GetKind() const = 0;
    // What the session lets the program do; the command that needs what it lacks tells
    // CannotText.
    virtual bool Can(Ability ability) const = 0;

    // The monitors in screen pixels, each with its scale.
    virtual std::vector<Monitor> Monitors() const = 0;
    // The rectangle holding every monitor.
    virtual RECT Bounds() const = 0;
    // The rectangle's pixels (screen pixels, clipped to the screen) at 24 bits or 32 (opaque),
    // what no monitor shows in the background colour; null when there are none, after the user
    // was told why where the desktop refused.
    virtual CapturedImage Still(const RECT& rc, COLORREF background, int bits) = 0;

    // The shown windows, top first; empty where the desktop does not tell.
    virtual std::vector<DesktopWindow> Windows() const = 0;
    // The topmost shown window of another program at the point; false when there is none or the
    // desktop does not tell.
    bool WindowAt(POINT pt, RECT& rc) const;

    // The deepest window at the point, passing over the listed ones (the program's own overlays);
    // 0 where the desktop names none.
    virtual WindowId WindowIdAt(POINT pt, const std::vector<WindowId>& skip = {}) const = 0;
    // A window's place in screen pixels, the whole window or its client area; false for a window
    // that is gone or a desktop that does not tell.
    virtual bool WindowRect(WindowId window, RECT& rc, bool client = false) const = 0;
    // The rectangles of a shaped window's shape, on its client area; empty for a plain one.
    virtual std::vector<RECT> WindowShape(WindowId window) const = 0;
    // Asks another program's window to draw itself again (where the program drew over it).
    virtual void Redraw(WindowId window) const = 0;

    // Where the pointer is; false where the desktop does not tell a program outside its windows.
    virtual bool Pointer(POINT& pt) const = 0;
    // The modifier keys held down now.
    virtual HeldKeys Keys() const = 0;
    // Watches what is drawn on the screen, to see it settle; null where the desktop tells no
    // program what others draw.
    virtual std::unique_ptr<DrawingWatch> WatchDrawing() const = 0;
    // Whether the program puts its own windows where it asks and above the others (one overlay
    // window over every monitor), or the desktop places them (a full-screen window per output).
    virtual bool PlacesWindows() const = 0;
    // Whether the program may move the pointer.
    virtual bool MovesPointer() const = 0;
    // The primary monitor's rectangle (the first monitor's when none is primary); empty without
    // monitors.
    RECT Primary() const;

    // The program's own windows, which the X server stacks (on a Wayland desktop too, where the
    // program runs on its X server); without one these do nothing. The frame the window manager
    // put around it (the window itself without one), and whether a window is on the screen:
    WindowId OwnWindowFrame(WindowId window) const;
    bool OwnWindowShown(WindowId window) const;
    // Kept above the other windows, or no longer:
    void KeepOwnWindowOnTop(WindowId window, bool onTop) const;
    // Put just below another of the program's windows:
    void StackOwnWindowBelow(WindowId window, WindowId above) const;
    // Kept above every other program's window that shows later (the program's own menus and
    // bars staying above it) while the returned watch, a child of parent, lives:
    QObject* KeepOwnWindowAboveOthers(WindowId window, QObject* parent) const;
    // Whether a compositing manager draws the screen, so that the program's windows can be
    // translucent:
    bool Composited() const;
    // The screen saver: whether it would start, and letting it start or not.
    bool ScreenSaverOn() const;
    void SetScreenSaverOn(bool on) const;
    // Whether recordings and repeated reads take their frames from a stream rather than reading
    // the screen each time.
    virtual bool Streams() const = 0;
    // Opens a stream (see Stream::Open); null where the screen is read each time instead, with
    // the reason in why.
    virtual std::shared_ptr<Stream> OpenStream(const Stream::Options& options,
                                               QString* why = nullptr) const = 0;
};

// The kind the environment names now: QUORVEX_SCREEN ("x11" or "portal") when set, else the
// session's kind from XDG_SESSION_TYPE, else WAYLAND_DISPLAY.
Kind SessionKind();
// The back end of this run and its kind, chosen from SessionKind() at the first call.
BackEnd& Current();
Kind CurrentKind();
// The two back ends, each made where Current() chooses it (tests make their own).
std::unique_ptr<BackEnd> MakeX11BackEnd();
std::unique_ptr<BackEnd> MakePortalBackEnd();

// The rectangle holding every monitor of this run's back end.
inline RECT ScreenBounds()
{
    return Current().Bounds();
}

// The settings entry that keeps the desktop's answer for this kind of stream.
QString RestoreTokenEntry(const Stream::Options& options);

} // namespace screen
