// The program itself on a real X server: it opens its capture frame and stays up, "-s" ends at
// once, and closing the last visible frame ends the process.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/SqliteLock.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QImage>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macro names clash with the test library's; keep the values only.
constexpr Window kNoWindow = None;
#undef None
#undef Bool
#undef Status

#include <sys/select.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <unistd.h>
#include <vector>
#include <string>

namespace {

// Watches the screen for top-level windows being mapped, on a connection of its own.
class MapWatcher
{
public:
    MapWatcher() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    }
    ~MapWatcher()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* display() const { return m_display; }

    // Which windows waitForWindow takes: any whose title contains the text, or a frame or a
    // dialog (a message box) titled exactly so.
    enum class Kind { Any, Frame, Dialog };

    // The first window mapped that matches, waiting at most the time given.
    Window waitForWindow(const std::string& title, std::chrono::milliseconds limit,
                         Kind kind = Kind::Any)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != MapNotify)
                    continue;
                const Window window = event.xmap.window;
                const std::string mapped = titleOf(window);
                if (kind == Kind::Any ? mapped.find(title) != std::string::npos
                                      : mapped == title && isDialog(window) == (kind == Kind::Dialog))
                    return window;
            }
            // Wait for the server's next event instead of polling.
            const int fd = ConnectionNumber(m_display);
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 100000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
        }
        return kNoWindow;
    }

    // The title in UTF-8 (_NET_WM_NAME), else the Latin-1 one, which holds no other text.
    std::string titleOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(m_display, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success && data)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        if (!title.empty())
            return title;
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }

    // Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE), as message boxes do.
    bool isDialog(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool dialog = false;
        const Atom property = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
        if (XGetWindowProperty(m_display, window, property, 0, 16, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            const Atom wanted = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
            const auto* atoms = reinterpret_cast<Atom*>(data);
            dialog = std::find(atoms, atoms + count, wanted) != atoms + count;
            XFree(data);
        }
        return dialog;
    }

    // What the window manager sends when the user clicks the close button.
    void requestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

// The database file alone, copied as a backup would take it without its log: every value as
// "key/value=data".
QStringList StoredValuesOfACopy()
{
    const QString database = testsupport::Home() + "/config/registry.sqlite";
    const QString copy = testsupport::TempPath("registry-copy.sqlite");
    QFile::remove(copy);
    if (!QFile::copy(database, copy))
        return {"(no database)"};
    QProcess sqlite;
    sqlite.start("sqlite3", {copy, "SELECT k.name || '/' || v.name || '=' || v.data FROM vals v "
                                   "JOIN keys k ON k.id = v.key ORDER BY 1"});
    sqlite.waitForFinished(10000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Whether the database's log or index is left beside it.
bool LogLeftBeside()
{
    const QString database = testsupport::Home() + "/config/registry.sqlite";
    return QFileInfo::exists(database + "-wal") || QFileInfo::exists(database + "-shm");
}

TEST(Program, OpensItsCaptureFrameStaysUpAndEndsWhenTheFrameCloses)
{
    MapWatcher watcher;
    ASSERT_NE(watcher.display(), nullptr);
    QProcess program;
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const Window frame = watcher.waitForWindow("Quorvex", std::chrono::seconds(20));
    ASSERT_NE(frame, kNoWindow) << "the capture frame never appeared";
    EXPECT_EQ(watcher.titleOf(frame), "Quorvex");
    EXPECT_FALSE(program.waitForFinished(500)) << "the program ended on its own";

    watcher.requestClose(frame);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The painter alone with an unchanged picture, closed by the window manager: the program ends
// normally, and a copy of the settings database without its log holds what the session wrote.
TEST(Program, ThePainterClosesCleanlyAndItsSettingsAreInTheDatabaseFile)
{
    MapWatcher watcher;
    ASSERT_NE(watcher.display(), nullptr);
    const QString picture = testsupport::TempPath("picture.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    QProcess program;
    program.start(QUORVEX_PROGRAM, {picture});
    ASSERT_TRUE(program.waitForStarted(10000));
    const Window frame = watcher.waitForWindow("Quorvex Painter", std::chrono::seconds(20));
    ASSERT_NE(frame, kNoWindow) << "the painter never appeared";

    watcher.requestClose(frame);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_FALSE(LogLeftBeside());
    const QStringList values = StoredValuesOfACopy();
    EXPECT_FALSE(values.filter(QRegularExpression("^Painter Settings/WindowRect=")).isEmpty())
        << values.join(", ").toStdString();
    EXPECT_FALSE(values.filter(QRegularExpression("^Painter Settings/ShowCmd=")).isEmpty())
        << values.join(", ").toStdString();
}

// Another program holds the settings database: the capture window still opens, with one message
// saying so; closing takes seconds, not minutes, and says the settings were not saved; the next
// start, the lock gone, says it again.
TEST(Program, ASettingsStoreHeldByAnotherProgramNeitherStopsNorFreezesIt)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char* name;
        // The other program found a store of an older kind (rollback journal), else this
        // program's own.
        bool olderFile;
        const char* statements;
    };
    const QString folder = testsupport::Home() + "/config";
    const QString database = folder + "/registry.sqlite";
    for (const Case& c : {Case{"write transaction open", false, "BEGIN IMMEDIATE;"},
                          Case{"exclusive on an older file", true, "BEGIN EXCLUSIVE;"}}) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QProcess maker;
        if (c.olderFile)
            maker.start("sqlite3", {database, "CREATE TABLE keys(id INTEGER PRIMARY KEY "
                                              "AUTOINCREMENT, root INTEGER, parent INTEGER, name "
                                              "TEXT, lname TEXT, UNIQUE(root, parent, lname)); "
                                              "CREATE TABLE vals(id INTEGER PRIMARY KEY "
                                              "AUTOINCREMENT, key INTEGER, name TEXT, lname TEXT, "
                                              "type INTEGER, data BLOB, UNIQUE(key, lname));"});
        else
            maker.start(QUORVEX_PROGRAM, {"-s"});
        ASSERT_TRUE(maker.waitForFinished(20000));
        ASSERT_TRUE(QFile::exists(database));
        testsupport::SqliteLock lock(database, c.statements);
        ASSERT_TRUE(lock.Held());

        MapWatcher watcher;
        QProcess program;
        QElapsedTimer clock;
        clock.start();
        program.start(QUORVEX_PROGRAM, {});
        const Window frame = watcher.waitForWindow("Quorvex", 15s, MapWatcher::Kind::Frame);
        ASSERT_NE(frame, kNoWindow) << "the capture window never appeared";
        const Window inMemory = watcher.waitForWindow("Quorvex", 15s, MapWatcher::Kind::Dialog);
        ASSERT_NE(inMemory, kNoWindow) << "nothing said the settings are kept in memory";
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(watcher.waitForWindow("Quorvex", 1s, MapWatcher::Kind::Dialog), kNoWindow)
            << "more than one message";
        watcher.requestClose(inMemory);

        clock.restart();
        watcher.requestClose(frame);
        const Window notSaved = watcher.waitForWindow("Quorvex", 15s, MapWatcher::Kind::Dialog);
        ASSERT_NE(notSaved, kNoWindow) << "closing did not say the settings were not saved";
        watcher.requestClose(notSaved);
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_LT(clock.elapsed(), 15000);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(said.contains(database + " is locked by another program")) << said.toStdString();
        EXPECT_TRUE(said.contains("the settings of this session were not saved in " + database))
            << said.toStdString();

        lock.Release();
        QProcess next;
        next.start(QUORVEX_PROGRAM, {});
        const Window told = watcher.waitForWindow("Quorvex", 15s, MapWatcher::Kind::Dialog);
        ASSERT_NE(told, kNoWindow) << "the next start did not say the settings were not saved";
        watcher.requestClose(told);
        const Window again = watcher.waitForWindow("Quorvex", 15s, MapWatcher::Kind::Frame);
        ASSERT_NE(again, kNoWindow);
        watcher.requestClose(again);
        ASSERT_TRUE(next.waitForFinished(15000));
        EXPECT_EQ(next.exitCode(), 0);
        const QString nextSaid = QString::fromLocal8Bit(next.readAllStandardError());
        EXPECT_TRUE(nextSaid.contains("the settings of the last session were not saved in " + database))
            << nextSaid.toStdString();
        EXPECT_FALSE(LogLeftBeside());
    }
}

// Asked for help or its version, or given a switch it does not know, the program answers in the
// terminal and ends before it looks for a display: it runs here with none.
TEST(Program, AnswersHelpAndVersionAndRefusesAnUnknownSwitchWithoutADisplay)
{
    struct Case
    {
        QStringList arguments;
        int status;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quorvex", ""},
        {{"--version"}, 0, "Quorvex 9.", ""},
        {{"--bogus"}, 2, "", "unknown option --bogus"},
        {{"-k", "picture.png"}, 2, "", "Usage: quorvex"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QUORVEX_PROGRAM, c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.arguments.join(' ').toStdString();
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        const std::string what = c.arguments.join(' ').toStdString() + ": " + out.toStdString() + err.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(program.exitCode(), c.status) << what;
        EXPECT_TRUE(out.contains(c.output)) << what;
        EXPECT_TRUE(err.contains(c.error)) << what;
        EXPECT_EQ(out.isEmpty(), QString(c.output).isEmpty()) << what;
        EXPECT_EQ(err.isEmpty(), QString(c.error).isEmpty()) << what;
    }
    // Nothing started: no settings were made.
    EXPECT_FALSE(QFileInfo::exists(testsupport::Home() + "/config/registry.sqlite"));
}

TEST(Program, TheSSwitchAloneEndsAtOnceWithStatusZero)
{
    QProcess program;
    program.start(QUORVEX_PROGRAM, {"-s"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(Program, ADocumentThatCannotBeOpenedIsToldAndThenEndsTheProgram)
{
    MapWatcher watcher;
    ASSERT_NE(watcher.display(), nullptr);
    QProcess program;
    program.start(QUORVEX_PROGRAM, {testsupport::TempPath("missing.png")});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The message saying the file could not be opened waits for the user.
    const Window message = watcher.waitForWindow("Quorvex", std::chrono::seconds(20));
    ASSERT_NE(message, kNoWindow) << "nothing told the user the file could not be opened";
    EXPECT_EQ(watcher.titleOf(message), "Quorvex");
    EXPECT_FALSE(program.waitForFinished(300)) << "the program ended before the user read it";

    watcher.requestClose(message);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0) << "a script must hear that the file did not open";
}

// The window manager's state atoms of a window (_NET_WM_STATE), by name.
std::vector<std::string> netWmState(Display* display, Window window)
{
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            if (char* name = XGetAtomName(display, atoms[i])) {
                names.emplace_back(name);
                XFree(name);
            }
        XFree(data);
    }
    return names;
}

bool hasState(const std::vector<std::string>& states, const char* name)
{
    return std::find(states.begin(), states.end(), name) != states.end();
}

// Under a window manager a client is mapped inside the manager's frame, out of the root's sight:
// its client list names it instead.
Window waitForClient(MapWatcher& watcher, const std::string& title, std::chrono::seconds limit)
{
    Display* display = watcher.display();
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = kNoWindow;
        if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            const auto* windows = reinterpret_cast<Window*>(data);
            for (unsigned long i = 0; i < count && found == kNoWindow; ++i)
                if (watcher.titleOf(windows[i]).find(title) != std::string::npos)
                    found = windows[i];
            XFree(data);
        }
        if (found != kNoWindow)
            return found;
        usleep(50000);
    }
    return kNoWindow;
}

// As a user starts it: a picture on the command line opens the editor with the file's name in
// its title; "-i" opens the editor maximised.
TEST(Program, APictureOpensTheEditorNamedAfterItAndTheISwitchMaximisesIt)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    const QString path = testsupport::TempPath("picture.png");
    ASSERT_TRUE(picture.save(path));
    {
        MapWatcher watcher;
        ASSERT_NE(watcher.display(), nullptr);
        QProcess program;
        program.start(QUORVEX_PROGRAM, {path});
        ASSERT_TRUE(program.waitForStarted(10000));
        const Window frame = waitForClient(watcher, "Quorvex Painter", std::chrono::seconds(20));
        ASSERT_NE(frame, kNoWindow) << "the editor never appeared";
        // The title follows the document as soon as it is open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (watcher.titleOf(frame) != "picture.png - Quorvex Painter" &&
               std::chrono::steady_clock::now() < deadline)
            usleep(50000);
        EXPECT_EQ(watcher.titleOf(frame), "picture.png - Quorvex Painter");
        watcher.requestClose(frame);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
        // The editor's recent-file list is in the database file itself, and nothing is left in a
        // log beside it.
        EXPECT_TRUE(StoredValuesOfACopy().contains("Quorvex Painter/File1=" + path))
            << StoredValuesOfACopy().join(", ").toStdString();
        EXPECT_FALSE(LogLeftBeside());
    }
    MapWatcher watcher;
    QProcess program;
    program.start(QUORVEX_PROGRAM, {"-I"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const Window frame = waitForClient(watcher, "Quorvex Painter", std::chrono::seconds(20));
    ASSERT_NE(frame, kNoWindow) << "the editor never appeared";
    std::vector<std::string> states;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        usleep(50000);
        states = netWmState(watcher.display(), frame);
    } while (!(hasState(states, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               hasState(states, "_NET_WM_STATE_MAXIMIZED_HORZ")) &&
             std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(hasState(states, "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_TRUE(hasState(states, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    // The new image would ask to be saved; the window's state is all this part is about.
    program.kill();
    program.waitForFinished(20000);
}

// A window of that title, shown or not: a top-level one or one a window manager framed.
Window waitForWindow(MapWatcher& watcher, const std::string& title, std::chrono::seconds limit)
{
    Display* display = watcher.display();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<Window> windows{DefaultRootWindow(display)};
        for (int depth = 0; depth < 2; ++depth) {
            std::vector<Window> next;
            for (Window w : windows) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;
                if (XQueryTree(display, w, &root, &parent, &children, &count) && children)
                    next.insert(next.end(), children, children + count);
                if (children)
                    XFree(children);
            }
            for (Window w : next)
                if (watcher.titleOf(w) == title)
                    return w;
            windows = next;
        }
        usleep(50000);
    }
    return kNoWindow;
}

// A picture whose name is not UTF-8 (written by another system or an old locale), in a folder of
// its own: the folder.
QString PictureNamedInBytes()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 10));
    const QString folder = testsupport::TempPath("bytes-name");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + "/plain.png"));
    EXPECT_EQ(::rename(QFile::encodeName(folder + "/plain.png").constData(),
                       (QFile::encodeName(folder) + "/bad\xffname.png").constData()),
              0);
    return folder;
}

// The program with its arguments and that picture's name last, as its bytes: QProcess writes
// arguments in the locale's encoding, the shell hands over the bytes.
void StartWithPictureNamedInBytes(QProcess& process, const QString& arguments, const QString& folder)
{
    process.start("/bin/sh", {"-c", "exec \"$0\" " + arguments + " \"$1/bad$(printf '\\377')name.png\"",
                              QUORVEX_PROGRAM, folder});
}

const std::string kBytesNamedTitle = "bad\uFFFDname.png - Quorvex Painter";

// Given on the command line as a desktop's Open With gives it, the file of those very bytes
// opens, its name shown with the replacement character.
TEST(Program, APictureWhoseNameIsNotUtf8OpensFromTheCommandLine)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    const QString folder = PictureNamedInBytes();
    MapWatcher watcher;
    ASSERT_NE(watcher.display(), nullptr);
    QProcess program;
    StartWithPictureNamedInBytes(program, {}, folder);
    ASSERT_TRUE(program.waitForStarted(10000));
    const Window frame = waitForClient(watcher, kBytesNamedTitle, std::chrono::seconds(30));
    ASSERT_NE(frame, kNoWindow) << "no editor titled " << kBytesNamedTitle;
    watcher.requestClose(frame);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
}

// A capture verb while no program runs starts one, which is handed the command line's bytes:
// the picture opens there beside the capture.
TEST(Program, AVerbThatStartsTheProgramHandsItTheNamesBytes)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus; // a session bus of the test's own, where nothing runs yet
    ASSERT_EQ(bus.Start({}), "");
    const QString folder = PictureNamedInBytes();
    MapWatcher watcher;
    ASSERT_NE(watcher.display(), nullptr);
    QProcess command;
    // The started program keeps the command's standard error: the test's own, which stays open.
    command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartWithPictureNamedInBytes(command, "--capture=region", folder);
    ASSERT_TRUE(command.waitForFinished(20000));
    EXPECT_EQ(command.exitCode(), 0);
    // The capture hides the program's frames: the editor is looked for shown or not.
    const Window frame = waitForWindow(watcher, kBytesNamedTitle, std::chrono::seconds(30));
    ASSERT_NE(frame, kNoWindow) << "no editor titled " << kBytesNamedTitle;
    // The started program waits on its overlay: the test ends it, found by its window.
    Display* display = watcher.display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, frame, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_TRUE(data && count == 1);
    const pid_t started = pid_t(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    EXPECT_EQ(::kill(started, SIGKILL), 0);
}

} // namespace
