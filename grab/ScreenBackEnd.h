#pragma once
// The screen the captures read, chosen once at start from the session: the X server (grabs,
// the window tree, the pointer) or, in a Wayland session, the desktop portal, whose stills of
// every monitor the captures cut from and whose overlay shows as full-screen windows of the
// program. What a back end cannot do it says, and the command that needs it tells the user.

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

namespace screen {

enum class Kind { X11, Portal };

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

// From XDG_SESSION_TYPE, else WAYLAND_DISPLAY; read once.
Kind CurrentKind();
inline bool IsPortal() { return CurrentKind() == Kind::Portal; }

bool Can(Ability ability);
// One sentence for the user saying why the command cannot work on this desktop.
QString CannotText(Ability ability);
// Tells the user that sentence.
void TellCannot(Ability ability);

// The monitors in screen pixels (the portal's still holds them at these places).
std::vector<Monitor> Monitors();
// The rectangle holding every monitor.
RECT ScreenBounds();

// A still of every monitor from the portal, in screen pixels; a null image after the user was
// told why there is none (a refusal or cancel names the desktop's setting).
QImage PortalStill();

// A window on a Wayland desktop as the compositor tells its place (only some do: sway, KWin).
struct PortalWindow
{
    RECT rect;
    QString title;
    qint64 pid = 0;
};
// The shown windows, top first; empty where the desktop does not tell.
std::vector<PortalWindow> PortalWindows();
// The topmost shown window of another program at the point; false when there is none or the
// desktop does not tell.
bool PortalWindowAt(POINT pt, RECT& rc);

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

// While one lives, the portal's stills (PortalStill) come from one stream of the screen, opened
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

// The settings entry that keeps the desktop's answer for this kind of stream.
QString RestoreTokenEntry(const Stream::Options& options);

} // namespace screen
