/*
 * Lists the windows a Wayland compositor shows, through one of three implementations that
 * FindCompositorWindows picks. The sway one opens a fresh socket for each query, asks for the
 * layout tree as JSON, and flattens the visible workspaces into a list, which it turns round at
 * the end so the top window comes first. The KWin one passes on what the kwin helper answers, and
 * the last stands for a compositor that tells nothing. A failed query ends as an empty list, so
 * callers use Tells() to know whether an answer can be expected at all.
 */
#include "grab/CompositorWindows.h"

#include "grab/KWinScreen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace screen {

namespace {

// The sway IPC: "i3-ipc", the payload's length and the message's type (native order), the
// payload. Blocking, on a socket of its own.
QByteArray SwayAsk(const QByteArray& path, quint32 type)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the zero-filled address supplies: with
    // the 108 bytes of Linux, 107 characters are the longest accepted.
    if (size_t(path.size()) >= sizeof(address.sun_path)) {
        ::close(fd);
        return {};
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QByteArray answer;
    // A stream socket may hand over fewer bytes than asked, so this loops until n have arrived; an
    // early end or an error makes it false.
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
        // The request carries no payload, so the 14-byte header (6 + 4 + 4) is the whole message.
        const quint32 length = 0;
        std::memcpy(header + 6, &length, 4);
        std::memcpy(header + 10, &type, 4);
        char reply[14];
        if (::write(fd, header, sizeof(header)) == ssize_t(sizeof(header)) &&
            readAll(reply, sizeof(reply)) && std::memcmp(reply, "i3-ipc", 6) == 0) {
            quint32 size = 0;
            std::memcpy(&size, reply + 6, 4);
            // The size comes from the peer, so it is bounded (below 64 MiB) before memory is set
            // aside for it.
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
void CollectSwayWindows(const QJsonObject& node, std::vector<DesktopWindow>& windows)
{
    const QString type = node.value("type").toString();
    // Nodes without a pid only group others: they add no entry but are still descended into.
    if ((type == "con" || type == "floating_con") && node.contains("pid")) {
        const QJsonObject r = node.value("rect").toObject();
        const int x = r.value("x").toInt(), y = r.value("y").toInt();
        DesktopWindow w;
        // The right and bottom edges are exclusive: x 100 with width 800 gives right 900.
        w.rect = RECT{x, y, x + r.value("width").toInt(), y + r.value("height").toInt()};
        w.title = node.value("name").toString();
        w.pid = node.value("pid").toInteger();
        windows.push_back(w);
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            CollectSwayWindows(child.toObject(), windows);
}

class SwayWindows : public CompositorWindows
{
public:
    explicit SwayWindows(QByteArray socket) : m_socket(std::move(socket)) {}
    bool Tells() const override { return true; }

    std::vector<DesktopWindow> Windows() const override
    {
        constexpr quint32 kGetTree = 4;
        std::vector<DesktopWindow> windows;
        // An empty or cut-off answer does not parse to an object, and so gives an empty list.
        const QJsonDocument tree = QJsonDocument::fromJson(SwayAsk(m_socket, kGetTree));
        if (!tree.isObject())
            return windows;
        // The windows of the workspaces the outputs show.
        for (const QJsonValue outputValue : tree.object().value("nodes").toArray()) {
            const QJsonObject output = outputValue.toObject();
            const QString current = output.value("current_workspace").toString();
            for (const QJsonValue workspace : output.value("nodes").toArray())
                if (workspace.toObject().value("name").toString() == current)
                    CollectSwayWindows(workspace.toObject(), windows);
        }
        // Collected as tiled A, tiled B, floating F, the list leaves here as F, B, A.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }

private:
    QByteArray m_socket;
};

class KWinWindows : public CompositorWindows
{
public:
    bool Tells() const override { return true; }
    std::vector<DesktopWindow> Windows() const override
    {
        return kwin::Windows().value_or(std::vector<DesktopWindow>());
    }
};

class NoWindows : public CompositorWindows
{
public:
    bool Tells() const override { return false; }
    std::vector<DesktopWindow> Windows() const override { return {}; }
};

} // namespace

std::unique_ptr<CompositorWindows> FindCompositorWindows()
{
    // The variable alone decides; the socket is not contacted until Windows() is called.
    if (const QByteArray sway = qgetenv("SWAYSOCK"); !sway.isEmpty())
        return std::make_unique<SwayWindows>(sway);
    if (kwin::WindowsOffered())
        return std::make_unique<KWinWindows>();
    return std::make_unique<NoWindows>();
}

} // namespace screen
