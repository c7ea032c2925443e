// The screen back end: which one the environment chooses, and the portal back end's window list
// from a compositor that tells it (sway's IPC, served here by a socket of the test's own that
// answers as sway does).

#include "grab/ScreenBackEnd.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// An empty value removes the variable instead of setting it to an empty string, so a case can
// describe an environment that lacks it. The value is dereferenced and must not be null.
void SetOrUnset(const char* name, const char* value)
{
    if (*value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

struct KindCase
{
    const char* forced;  // QUORVEX_SCREEN
    const char* session; // XDG_SESSION_TYPE
    const char* display; // WAYLAND_DISPLAY
    screen::Kind kind;
};

std::string CaseName(const KindCase& c)
{
    // GoogleTest wants unique test names of letters, digits and underscores, so the display counts
    // only as present or absent: the hyphen in "wayland-1" would not be accepted. {"", "wayland",
    // ""} becomes forced_none_session_wayland.
    return std::string("forced_") + (*c.forced ? c.forced : "none") + "_session_" +
           (*c.session ? c.session : "none") + (*c.display ? "_display" : "");
}

// GoogleTest finds this by argument-dependent lookup and shows the case by name in failure
// messages; otherwise it would dump the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << CaseName(c);
}

class ChosenKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ChosenKind, FollowsTheForcingVariableThenTheSession)
{
    const KindCase& c = GetParam();
    // All three are written for each case, because the environment belongs to the process and
    // would carry over from the case before.
    SetOrUnset("QUORVEX_SCREEN", c.forced);
    SetOrUnset("XDG_SESSION_TYPE", c.session);
    SetOrUnset("WAYLAND_DISPLAY", c.display);
    EXPECT_EQ(screen::SessionKind(), c.kind);
    // Left set, it would go on forcing a kind in later tests of the same process.
    unsetenv("QUORVEX_SCREEN");
}

// The first two cases set the forcing variable against the session, the fourth sets the session
// against the display, and the last two leave the choice to the display alone, then to nothing,
// which gives X11.
INSTANTIATE_TEST_SUITE_P(Environments, ChosenKind,
                         ::testing::Values(KindCase{"portal", "x11", "", screen::Kind::Portal},
                                           KindCase{"X11", "wayland", "wayland-1",
                                                    screen::Kind::X11},
                                           KindCase{"", "wayland", "", screen::Kind::Portal},
                                           KindCase{"", "x11", "wayland-1", screen::Kind::X11},
                                           KindCase{"", "", "wayland-1", screen::Kind::Portal},
                                           KindCase{"", "", "", screen::Kind::X11}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return CaseName(info.param); });

// Answers one request on a Unix socket the way sway's IPC does: "i3-ipc", the payload's length
// and the type (native order), the payload.
class FakeSway
{
public:
    explicit FakeSway(std::string answer, std::string magic = "i3-ipc")
        : m_answer(std::move(answer)), m_magic(std::move(magic))
    {
        m_path = m_dir.filePath("sway-ipc.sock").toStdString();
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and the copy stops one byte short, so the path stays terminated.
        std::strncpy(address.sun_path, m_path.c_str(), sizeof(address.sun_path) - 1);
        const bool listening =
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_listener, 4) == 0;
        EXPECT_TRUE(listening) << m_path;
        // The thread starts once the socket listens, since Serve() uses m_listener at once. A
        // client that connects before accept() is reached waits in the backlog.
        m_thread = std::thread([this] { Serve(); });
        setenv("SWAYSOCK", m_path.c_str(), 1);
    }

    ~FakeSway()
    {
        unsetenv("SWAYSOCK");
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        // The shutdown above wakes a blocked accept(), whose failure ends Serve(). Without the
        // join, destroying a running std::thread would terminate the program.
        m_thread.join();
    }

    // The type from the last complete header, or 0 before one has come. It is stored before the
    // reply goes out, so read it after the client has its answer.
    quint32 AskedType() const { return m_type; }

private:
    void Serve()
    {
        for (;;) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            // Six bytes of magic, four of length and four of type.
            char header[14];
            size_t got = 0;
            // A stream socket may deliver the header in pieces; end of stream or an error leaves
            // it short.
            while (got < sizeof(header)) {
                const ssize_t n = ::read(fd, header + got, sizeof(header) - got);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            // The type follows the magic and the length, at 6 + 4 = 10.
            if (got == sizeof(header))
                std::memcpy(&m_type, header + 10, 4);
            std::string reply = m_magic;
            const quint32 length = quint32(m_answer.size());
            reply.append(reinterpret_cast<const char*>(&length), 4);
            reply.append(reinterpret_cast<const char*>(&m_type), 4);
            reply += m_answer;
            [[maybe_unused]] const ssize_t sent = ::write(fd, reply.data(), reply.size());
            ::close(fd);
        }
    }

    QTemporaryDir m_dir;
    std::string m_path;
    std::string m_answer;
    std::string m_magic;
    int m_listener = -1;
    quint32 m_type = 0;
    std::thread m_thread;
};

// Two outputs: the first shows workspace 1 (a tiled window with a floating one over it; its
// workspace 2 is hidden), the second shows workspace 3, whose one window is the test's own.
std::string SwayTree()
{
    // The real process id makes this window count as the program's own.
    const std::string own = std::to_string(QCoreApplication::applicationPid());
    return R"({"type":"root","nodes":[
      {"type":"output","name":"HEADLESS-1","current_workspace":"1","nodes":[
        {"type":"workspace","name":"1",
         "nodes":[{"type":"con","name":"tiled","pid":100,
                   "rect":{"x":0,"y":0,"width":800,"height":600},"nodes":[],"floating_nodes":[]}],
         "floating_nodes":[{"type":"floating_con","name":"floating","pid":200,
                   "rect":{"x":100,"y":100,"width":300,"height":200},"nodes":[],
                   "floating_nodes":[]}]},
        {"type":"workspace","name":"2",
         "nodes":[{"type":"con","name":"hidden","pid":300,
                   "rect":{"x":0,"y":0,"width":800,"height":600},"nodes":[],"floating_nodes":[]}],
         "floating_nodes":[]}]},
      {"type":"output","name":"HEADLESS-2","current_workspace":"3","nodes":[
        {"type":"workspace","name":"3",
         "nodes":[{"type":"con","name":"own","pid":)" +
           own + R"(,
                   "rect":{"x":800,"y":0,"width":800,"height":600},"nodes":[],
                   "floating_nodes":[]}],
         "floating_nodes":[]}]}]})";
}

TEST(PortalWindows, SwaysShownWindowsComeTopFirstAndTheWindowAtAPointIsAnotherProgramsTopmost)
{
    FakeSway sway(SwayTree());
    const std::unique_ptr<screen::BackEnd> portal = screen::MakePortalBackEnd();
    EXPECT_TRUE(portal->Can(screen::Ability::WindowList));

    // The tree holds four windows; "hidden" is left out because its workspace 2 is not the
    // output's current one.
    const std::vector<screen::DesktopWindow> windows = portal->Windows();
    EXPECT_EQ(sway.AskedType(), 4u); // GET_TREE
    ASSERT_EQ(windows.size(), 3u);
    // Later outputs and floating windows above: the reverse of the tree's order.
    EXPECT_EQ(windows[0].title, "own");
    EXPECT_EQ(windows[1].title, "floating");
    EXPECT_EQ(windows[2].title, "tiled");
    EXPECT_EQ(windows[1].pid, 200);
    // The right edge is left plus width, 100 + 300.
    EXPECT_EQ(windows[1].rect.right, 400);
    EXPECT_EQ(windows[1].rect.bottom, 300);

    RECT rc{};
    // This point lies in both "floating" and "tiled", and the upper one must win. "own" is first
    // in the list but starts at x = 800.
    ASSERT_TRUE(portal->WindowAt(POINT{150, 150}, rc));
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 100);
    // Left of and above "floating", so "tiled" is found: 0 + 800.
    ASSERT_TRUE(portal->WindowAt(POINT{50, 50}, rc));
    EXPECT_EQ(rc.right, 800);
    // Only the program's own window lies there.
    EXPECT_FALSE(portal->WindowAt(POINT{900, 50}, rc));
}

TEST(PortalWindows, AnAnswerThatIsNotSwaysGivesNoWindows)
{
    // The wrong magic is also six bytes long, so length, type and tree stay where they were and
    // only the magic can cause the refusal.
    FakeSway sway(SwayTree(), "xx-ipc");
    const std::unique_ptr<screen::BackEnd> portal = screen::MakePortalBackEnd();
    EXPECT_TRUE(portal->Windows().empty());
    RECT rc{};
    EXPECT_FALSE(portal->WindowAt(POINT{150, 150}, rc));
}

} // namespace
