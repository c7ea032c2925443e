/*
 * Finds the window, process or accessible object at a screen point, and finds or starts
 * application windows by kind. FindWindowByChoice turns a selection method into one of these
 * look-ups. The point look-ups share one process-wide list of look-through windows, which a caller
 * must fill when it shows such a window and clear when that window goes. GetAccessibleRectAtPoint
 * first asks GetProgramAtPoint whose window is on top, then searches for an object in that
 * process. PickInputGrab stands apart and holds the pointer and keyboard from its construction to
 * its destruction.
 */
#include "grab/WindowPicking.h"

#include "platform/access/AccessibleLookup.h"
#include "platform/x11/X11Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>

namespace {

constexpr int kAppPollMs = 500;
constexpr int kAppWaitMs = 10000;

// The list is a function-local static, so it is built at first use and every caller gets a
// reference to the same one.
std::vector<x11::WindowId>& LookThrough()
{
    static std::vector<x11::WindowId> windows;
    return windows;
}

struct AppKind
{
    int kind;
    const char* windowClass;
    const char* desktopEntry;
};

// Kinds not listed here, such as 2, 5 or 7, make FindApplicationWindow return kPickCancelled.
const AppKind kApps[] = {
    {0, "libreoffice-writer", "libreoffice-writer.desktop"},
    {1, "libreoffice-calc", "libreoffice-calc.desktop"},
    {3, "libreoffice-impress", "libreoffice-impress.desktop"},
    {4, "libreoffice-base", "libreoffice-base.desktop"},
    {6, "libreoffice-draw", "libreoffice-draw.desktop"},
    {8, "Gimp", "gimp.desktop"},
};

// Returns the first match in stacking order, ignoring case, or 0 when no window has the class.
x11::WindowId FindTopLevelByClass(const QString& windowClass)
{
    for (x11::WindowId w : x11::GetStackingOrder())
        if (x11::GetClassName(w).compare(windowClass, Qt::CaseInsensitive) == 0)
            return w;
    return 0;
}

// Returns the command line with its field codes still in it, or an empty string when the entry is
// not installed or cannot be opened.
QString DesktopEntryExec(const QString& entryId)
{
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryId);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    // Other groups of a desktop file, such as its actions, can have Exec lines of their own, so
    // only those under [Desktop Entry] count.
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).trimmed();
    }
    return {};
}

} // namespace

x11::WindowId FindWindowByChoice(const WindowChoice& options)
{
    switch (options.SelectionMethod) {
    case 3:
        return x11::GetForegroundWindow();
    case 4:
        return FindApplicationWindow(options.MSOfficeWindow);
    case 5:
        return WindowAtPointLookingThrough(POINT{options.XPos, options.YPos});
    case 6: {
        // A stored id that names no window any more gives none.
        const auto stored = x11::WindowId(unsigned(options.Handle));
        // The id went through unsigned first, so a negative Handle is not sign-extended if
        // WindowId is wider than int.
        return stored && x11::IsWindow(stored) ? stored : 0;
    }
    default:
        return 0;
    }
}

void AddLookThroughWindow(x11::WindowId window)
{
    auto& windows = LookThrough();
    // Zero and duplicates are dropped. Adds are not counted, so a single removal undoes any number
    // of adds of the same window.
    if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

void RemoveLookThroughWindow(x11::WindowId window)
{
    std::erase(LookThrough(), window);
}

x11::WindowId WindowAtPointLookingThrough(POINT pt, std::vector<x11::WindowId> extra)
{
    // extra is a by-value copy, so joining the registered windows to it leaves the shared list as
    // it was.
    extra.insert(extra.begin(), LookThrough().begin(), LookThrough().end());
    return x11::WindowFromPointSkipping(pt, extra);
}

qint64 GetProgramAtPoint(POINT pt)
{
    // Our own windows are looked through, an overlay that is still closing included.
    const qint64 self = QCoreApplication::applicationPid();
    // A private copy: the windows skipped below must not stay in the shared list after this call.
    std::vector<x11::WindowId> skip = LookThrough();
    // Each round that meets a window of our own process skips it and looks again beneath. The
    // limit of eight bounds the server queries; after that the answer is 0.
    for (int tries = 0; tries < 8; ++tries) {
        const x11::WindowId window = x11::WindowFromPointSkipping(pt, skip);
        if (!window || window == x11::GetRootWindow())
            return 0;
        const qint64 pid = qint64(x11::GetWindowPid(window));
        if (pid != self)
            return pid;
        // The root's child is skipped rather than the window found, so the whole top-level tree
        // around it is passed over at once.
        skip.push_back(x11::GetRootChildOf(window));
    }
    return 0;
}

BOOL GetAccessibleRectAtPoint(POINT pt, RECT& rc)
{
    rc = RECT{};
    const auto object = accessibility::AccessibleObjectAt(QPoint(pt.x, pt.y), GetProgramAtPoint(pt));
    if (!object || object->rect.isEmpty())
        return FALSE;
    // Right and bottom are exclusive in RECT, while QRect::right() is left + width - 1. With left
    // 100 and width 50 this gives 150, not 149.
    rc = RECT{object->rect.left(), object->rect.top(), object->rect.left() + object->rect.width(),
              object->rect.top() + object->rect.height()};
    return TRUE;
}

x11::WindowId FindApplicationWindow(int kind)
{
    const AppKind* app = nullptr;
    for (const AppKind& a : kApps)
        if (a.kind == kind)
            app = &a;
    if (!app)
        return kPickCancelled;
    // A window that already exists is restored and brought to the front; one that appears after a
    // start is returned as it comes up.
    if (x11::WindowId w = FindTopLevelByClass(app->windowClass)) {
        x11::ShowWindow(w, x11::ShowCommand::Restore);
        x11::SetForegroundWindow(w);
        return w;
    }
    const QStringList argv = SplitDesktopExec(DesktopEntryExec(app->desktopEntry));
    if (argv.isEmpty())
        return kPickCancelled;
    // Started as an argument list, never through a shell.
    if (!QProcess::startDetached(argv.front(), argv.mid(1)))
        return kPickCancelled;
    QElapsedTimer waited;
    waited.start();
    // Looks about every 500 ms for ten seconds, so some twenty times. The nested loop keeps the
    // program's events running, so other handlers can run before this function returns.
    while (waited.elapsed() < kAppWaitMs) {
        QEventLoop pause;
        QTimer::singleShot(kAppPollMs, &pause, &QEventLoop::quit);
        pause.exec();
        if (x11::WindowId w = FindTopLevelByClass(app->windowClass))
            return w;
    }
    return 0;
}

bool IsValidOtherWindow(x11::WindowId reference, x11::WindowId window)
{
    return window && window != reference && x11::IsWindow(window);
}

QString GetWindowClassString(x11::WindowId window)
{
    // Cut to at most 255 UTF-16 units.
    return x11::GetClassName(window).left(255);
}

QString GetWindowTextString(x11::WindowId window)
{
    return x11::GetWindowText(window).left(255);
}

PickInputGrab::PickInputGrab()
{
    Display* d = x11::GetDisplay();
    if (!d)
        return;
    x11::ErrorTrap trap;
    const Window root = Window(x11::GetRootWindow());
    // With owner_events False, button events are reported against the root window even when the
    // pointer is over one of our own. The two grabs succeed or fail separately, and each flag
    // records what the destructor has to release.
    m_pointer = XGrabPointer(d, root, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                             GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    m_keyboard =
        XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    // Waits until the server has handled the requests, so that their errors arrive while the trap
    // still exists.
    XSync(d, False);
}

PickInputGrab::~PickInputGrab()
{
    Display* d = x11::GetDisplay();
    if (!d)
        return;
    x11::ErrorTrap trap;
    if (m_pointer)
        XUngrabPointer(d, CurrentTime);
    if (m_keyboard)
        XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
}
