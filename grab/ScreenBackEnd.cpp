/*
 * Decides whether the screen is reached through the desktop portal or X11, and holds the one back
 * end made for that choice. SessionKind reads the environment, CurrentKind keeps its first answer,
 * and Current makes the back end from it on first use. The BackEnd members defined here build on
 * the monitor and window lists or pass the program's own windows to the x11 helpers. CannotText
 * gives the user a reason for each ability a desktop lacks, and TellCannot shows it.
 */
#include "grab/ScreenBackEnd.h"

#include "platform/base/Ask.h"
#include "platform/x11/X11ScreenSaver.h"
#include "platform/x11/X11StackingWatch.h"
#include "platform/x11/X11Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace screen {

Kind SessionKind()
{
    // QUORVEX_SCREEN overrides the session, in upper or lower case; any value other than "portal"
    // or "x11" is ignored.
    const QByteArray forced = qgetenv("QUORVEX_SCREEN").toLower();
    if (forced == "portal")
        return Kind::Portal;
    if (forced == "x11")
        return Kind::X11;
    const QByteArray type = qgetenv("XDG_SESSION_TYPE").toLower();
    if (type == "wayland")
        return Kind::Portal;
    if (type == "x11")
        return Kind::X11;
    // With no usable session type, such as "tty" or an unset variable, a set WAYLAND_DISPLAY
    // decides for the portal.
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Kind::X11 : Kind::Portal;
}

namespace {

// XDG_CURRENT_DESKTOP names the desktops a session follows, colon-separated ("ubuntu:GNOME").
bool OnGnome()
{
    // Whole names are compared, so "ubuntu:GNOME" matches but "GNOME-Classic" alone does not.
    return qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("GNOME");
}

} // namespace

Kind CurrentKind()
{
    // Worked out once: a change to the environment after the first call has no effect, and the
    // kind cannot come to differ from the back end already made.
    static const Kind kind = SessionKind();
    return kind;
}

BackEnd& Current()
{
    // Made on the first call and kept until the program exits, so callers may hold the reference
    // but do not own it.
    static const std::unique_ptr<BackEnd> backEnd =
        CurrentKind() == Kind::Portal ? MakePortalBackEnd() : MakeX11BackEnd();
    return *backEnd;
}

RECT BackEnd::Primary() const
{
    const std::vector<Monitor> monitors = Monitors();
    for (const Monitor& m : monitors)
        if (m.primary)
            return m.rect;
    // When no monitor is marked primary the first one stands in; with no monitors the rectangle is
    // empty, which callers must expect.
    return monitors.empty() ? RECT{0, 0, 0, 0} : monitors.front().rect;
}

WindowId BackEnd::OwnWindowFrame(WindowId window) const
{
    return x11::GetRootChildOf(window);
}

bool BackEnd::OwnWindowShown(WindowId window) const
{
    return x11::IsWindowVisible(window);
}

void BackEnd::KeepOwnWindowOnTop(WindowId window, bool onTop) const
{
    x11::SetTopmost(window, onTop);
}

void BackEnd::StackOwnWindowBelow(WindowId window, WindowId above) const
{
    x11::StackBelow(window, above);
}

QObject* BackEnd::KeepOwnWindowAboveOthers(WindowId window, QObject* parent) const
{
    // A child of the root holds one of the program's windows (its menus, bars and dialogs,
    // which may show above the kept one).
    const auto own = [](WindowId child) {
        // Windows without a platform handle are passed over, because winId would create a native
        // window for them. The rest are compared by their root child, since a window manager may
        // have put them inside a frame.
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && x11::GetRootChildOf(WindowId(w->winId())) == child)
                return true;
        return false;
    };
    // The watch keeps its own copy of the test, which captures nothing and looks up the windows
    // afresh on each call, so windows opened later are recognised too.
    return new x11::StackingWatch(window, own, parent);
}

bool BackEnd::Composited() const
{
    return x11::IsCompositingManagerRunning();
}

bool BackEnd::ScreenSaverOn() const
{
    return x11::IsScreenSaverActive();
}

void BackEnd::SetScreenSaverOn(bool on) const
{
    x11::SetScreenSaverActive(on);
}

bool BackEnd::WindowAt(POINT pt, RECT& rc) const
{
    // The program's own windows are left out, so a point over one of them finds the window of
    // another program that also covers it.
    const qint64 own = QCoreApplication::applicationPid();
    for (const DesktopWindow& w : Windows()) {
        if (w.pid == own || !PtInRect(w.rect, pt))
            continue;
        // The first hit wins, so where windows overlap the order of Windows() decides. When
        // nothing is hit, rc is left untouched.
        rc = w.rect;
        return true;
    }
    return false;
}

QString CannotText(Ability ability)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Ability without a text.
    switch (ability) {
    case Ability::MenuWindows:
        return QStringLiteral("On a Wayland desktop a program cannot find another program's open "
                              "menus, so menus cannot be captured by their windows; capture a "
                              "region around the menu instead.");
    case Ability::WindowTree:
        return QStringLiteral("On a Wayland desktop a program cannot see the windows of other "
                              "programs, so the window tree cannot be shown.");
    case Ability::TextUnderCursor:
        return QStringLiteral("On a Wayland desktop a program cannot read the text under the "
                              "pointer in other programs' windows.");
    case Ability::ScrollingCapture:
        return QStringLiteral("This desktop offers no remote-desktop portal "
                              "(org.freedesktop.portal.RemoteDesktop), so Quorvex cannot scroll "
                              "other programs' windows and a scrolling capture cannot be made.");
    case Ability::PointerImage:
        return QStringLiteral("On a Wayland desktop a program cannot read the pointer's place "
                              "and picture outside its own windows.");
    case Ability::OtherWindows:
        return QStringLiteral("On a Wayland desktop a program cannot find, resize or read other "
                              "programs' windows, so this capture cannot be made; capture a region "
                              "or pick the window on the frozen screen instead.");
    case Ability::WindowList:
        // GNOME gets a text of its own; the general one names the sway and KWin interfaces that
        // were asked.
        if (OnGnome())
            return QStringLiteral("GNOME Shell does not tell other programs where its windows are, "
                                  "so a window cannot be picked; capture a region instead.");
        return QStringLiteral("This Wayland desktop does not tell programs where its windows are "
                              "(Quorvex asks sway's IPC or KWin's scripting interface, and "
                              "neither answers), so a window cannot be picked; capture a region "
                              "instead.");
    }
    // Reached only for a value outside the cases above.
    return {};
}

void TellCannot(Ability ability)
{
    AskMessage(CannotText(ability), MB_OK | MB_ICONINFORMATION);
}

} // namespace screen
