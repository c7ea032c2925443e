#include "grab/ScreenBackEnd.h"

#include "platform/base/Ask.h"
#include "platform/portal/PortalScreenshot.h"
#include "platform/x11/X11Screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace screen {

namespace {

Kind ReadKind()
{
    const QByteArray type = qgetenv("XDG_SESSION_TYPE").toLower();
    if (type == "wayland")
        return Kind::Portal;
    if (type == "x11")
        return Kind::X11;
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Kind::X11 : Kind::Portal;
}

// The sway IPC: "i3-ipc", the payload's length and the message's type (native order), the
// payload. Blocking, on a socket of its own.
QByteArray SwayAsk(quint32 type)
{
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty())
        return {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path)) {
        ::close(fd);
        return {};
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QByteArray answer;
    auto readAll = [fd](char* to, size_t n) {
        while (n > 0) {
            const ssize_t got = ::read(fd, to, n);
            if (got <= 0)
                return false;
            to += got;
            n -= size_t(got);
        }
        return true;
    };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        char header[14];
        std::memcpy(header, "i3-ipc", 6);
        const quint32 length = 0;
        std::memcpy(header + 6, &length, 4);
        std::memcpy(header + 10, &type, 4);
        char reply[14];
        if (::write(fd, header, sizeof(header)) == ssize_t(sizeof(header))
            && readAll(reply, sizeof(reply)) && std::memcmp(reply, "i3-ipc", 6) == 0) {
            quint32 size = 0;
            std::memcpy(&size, reply + 6, 4);
            if (size < (64u << 20)) {
                answer.resize(qsizetype(size));
                if (!readAll(answer.data(), size))
                    answer.clear();
            }
        }
    }
    ::close(fd);
    return answer;
}

// The windows of a workspace, bottom first: tiled ones before the floating ones above them. A
// window that the program's own full-screen overlay covers counts as shown.
void CollectWindows(const QJsonObject& node, std::vector<PortalWindow>& windows)
{
    const QString type = node.value("type").toString();
    if ((type == "con" || type == "floating_con") && node.contains("pid")) {
        const QJsonObject r = node.value("rect").toObject();
        const int x = r.value("x").toInt(), y = r.value("y").toInt();
        PortalWindow w;
        w.rect = RECT{x, y, x + r.value("width").toInt(), y + r.value("height").toInt()};
        w.title = node.value("name").toString();
        w.pid = node.value("pid").toInteger();
        windows.push_back(w);
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            CollectWindows(child.toObject(), windows);
}

// The windows of the workspaces the outputs show.
void CollectShownWorkspaces(const QJsonObject& root, std::vector<PortalWindow>& windows)
{
    for (const QJsonValue outputValue : root.value("nodes").toArray()) {
        const QJsonObject output = outputValue.toObject();
        const QString current = output.value("current_workspace").toString();
        for (const QJsonValue workspace : output.value("nodes").toArray())
            if (workspace.toObject().value("name").toString() == current)
                CollectWindows(workspace.toObject(), windows);
    }
}

bool g_toldNoPortal = false;

} // namespace

Kind CurrentKind()
{
    static const Kind kind = ReadKind();
    return kind;
}

bool Can(Ability ability)
{
    if (!IsPortal())
        return true;
    if (ability == Ability::WindowList)
        return !qEnvironmentVariableIsEmpty("SWAYSOCK");
    return false;
}

QString CannotText(Ability ability)
{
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
        return QStringLiteral("On a Wayland desktop a program cannot scroll other programs' "
                              "windows, so a scrolling capture cannot be made.");
    case Ability::PointerImage:
        return QStringLiteral("On a Wayland desktop a program cannot read the pointer's place "
                              "and picture outside its own windows.");
    case Ability::OtherWindows:
        return QStringLiteral("On a Wayland desktop a program cannot find, resize or read other "
                              "programs' windows, so this capture cannot be made; capture a region "
                              "or pick the window on the frozen screen instead.");
    case Ability::WindowList:
        return QStringLiteral("This Wayland desktop does not tell programs where its windows are, "
                              "so a window cannot be picked; capture a region instead.");
    }
    return {};
}

void TellCannot(Ability ability)
{
    AskMessage(CannotText(ability), MB_OK | MB_ICONINFORMATION);
}

std::vector<Monitor> Monitors()
{
    std::vector<Monitor> monitors;
    if (!IsPortal()) {
        for (const x11::MonitorInfo& m : x11::GetMonitors())
            monitors.push_back(Monitor{m.rect, 1.0, m.primary, m.name});
        return monitors;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        // A Wayland desktop places outputs in logical pixels; the still has each at its own
        // pixels from the logical place times its scale.
        const double ratio = s->devicePixelRatio();
        const QRect g = s->geometry();
        const int left = int(std::lround(g.x() * ratio)), top = int(std::lround(g.y() * ratio));
        monitors.push_back(Monitor{RECT{left, top, left + int(std::lround(g.width() * ratio)),
                                        top + int(std::lround(g.height() * ratio))},
                                   ratio, s == primary, s->name()});
    }
    return monitors;
}

RECT ScreenBounds()
{
    if (!IsPortal()) {
        const SIZE root = x11::GetVirtualScreenSize();
        return RECT{0, 0, root.cx, root.cy};
    }
    RECT all{0, 0, 0, 0};
    for (const Monitor& m : Monitors()) {
        all.left = std::min(all.left, m.rect.left);
        all.top = std::min(all.top, m.rect.top);
        all.right = std::max(all.right, m.rect.right);
        all.bottom = std::max(all.bottom, m.rect.bottom);
    }
    return all;
}

QImage PortalStill()
{
    const portal::Still still = portal::TakeStill();
    if (still.outcome == portal::Still::Taken)
        return still.image;
    qWarning("The desktop portal gave no screenshot: %s", qPrintable(still.reason));
    if (still.outcome == portal::Still::Refused) {
        AskMessage(QStringLiteral("The desktop did not let Quorvex take a screenshot: allow "
                                  "Quorvex to take screenshots in the desktop's privacy settings "
                                  "(Screenshots, or Application Permissions), then capture again."),
                   MB_OK | MB_ICONINFORMATION);
    } else if (!g_toldNoPortal) {
        // Said once: every capture would say it again.
        g_toldNoPortal = true;
        AskMessage(QStringLiteral("This desktop's screenshot portal did not answer, so the screen "
                                  "cannot be captured: install the desktop's xdg-desktop-portal "
                                  "back end (for example xdg-desktop-portal-gnome, -kde or -wlr)."),
                   MB_OK | MB_ICONERROR);
    }
    return {};
}

std::vector<PortalWindow> PortalWindows()
{
    std::vector<PortalWindow> windows;
    constexpr quint32 kGetTree = 4;
    const QJsonDocument tree = QJsonDocument::fromJson(SwayAsk(kGetTree));
    if (!tree.isObject())
        return windows;
    CollectShownWorkspaces(tree.object(), windows);
    std::reverse(windows.begin(), windows.end());
    return windows;
}

bool PortalWindowAt(POINT pt, RECT& rc)
{
    const qint64 own = QCoreApplication::applicationPid();
    for (const PortalWindow& w : PortalWindows()) {

        if (w.pid == own || !PtInRect(w.rect, pt))
            continue;
        rc = w.rect;
        return true;
    }
    return false;
}

} // namespace screen
