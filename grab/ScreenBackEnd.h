#pragma once
// The screen the captures read, chosen once at start from the session: the X server (grabs,
// the window tree, the pointer) or, in a Wayland session, the desktop portal, whose stills of
// every monitor the captures cut from and whose overlay shows as full-screen windows of the
// program. What a back end cannot do it says, and the command that needs it tells the user.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <QString>

#include <vector>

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

// A window on a Wayland desktop as the compositor tells its place (only some do: sway).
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

} // namespace screen
