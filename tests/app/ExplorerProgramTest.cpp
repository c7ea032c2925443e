// The image explorer in the running program: "quorvex FOLDER" shows the folder, the arrow keys
// move the preview, a double click opens the picture in the editor, whose Page Down walks the
// explorer's list; closing every window ends the program, and the next start reopens the folder
// from the capture window. An address typed in the address box opens with Enter.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

// Eleven pictures of one colour each (the first 640 x 480, the rest small) and a folder: twelve
// rows; a text file the default filter leaves out.
QRgb ColourOf(int n)
{
    return qRgb(40 + n * 19, 230 - n * 17, (n * 97) % 256);
}

QString MakeFixture()
{
    const QString folder = testsupport::TempPath("pictures");
    QDir().mkpath(folder + "/album");
    for (int n = 1; n <= 11; ++n) {
        QImage image(n == 1 ? 640 : 40 + n * 4, n == 1 ? 480 : 30 + n * 3, QImage::Format_RGB32);
        image.fill(ColourOf(n));
        image.save(QString("%1/p%2.png").arg(folder).arg(n, 2, 10, QChar('0')));
    }
    QFile text(folder + "/notes.txt");
    text.open(QIODevice::WriteOnly);
    text.write("words\n");
    return folder;
}

int Count(const QImage& shot, QRgb colour, const QRect& area)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// The centre of the first place the colour covers; null when it shows nowhere.
QPoint Find(const QImage& shot, QRgb colour)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return {x + 8, y + 8};
    return {};
}

// A mapped window whose title names the text and is not the explorer's.
Window EditorShowing(xtest::Desktop& desk, const std::string& text)
{
    for (Window w : desk.Clients())
        if (const std::string title = desk.Title(w);
            title.find(text) != std::string::npos && title.find("Quorvex Explorer") == std::string::npos &&
            desk.x.MapState(w) == IsViewable)
            return w;
    return kNone;
}

// An accessibility bus for the program's controls, which it publishes there: "" when it runs.
std::string StartBus(testsupport::AccessibilityBus& bus)
{
    if (const QString why = bus.Start({}); !why.isEmpty())
        return why.toStdString();
    return Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000) ? "" : "no accessibility bus";
}

// Starts the program without arguments and waits for its capture window.
Window StartToCaptureWindow(QProcess& program, xtest::Desktop& desk)
{
    if (program.processEnvironment().isEmpty())
        program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    Window capture = kNone;
    if (program.waitForStarted(10000))
        Poll([&] { return (capture = desk.FindClient("Quorvex")) != kNone; }, 20000);
    return capture;
}

// Explorer on the capture window's Quorvex tab.
bool ClickExplorer(xtest::Desktop& desk, const QProcess& program, Window capture)
{
    return programtest::ClickInPanel(desk, program.processId(), QString::fromStdString(desk.Title(capture)),
                                     "Quorvex Components", "Explorer");
}

void RequestClose(Display* d, Window w)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &event);
    XFlush(d);
}

} // namespace

TEST(ExplorerProgram, AFolderOnTheCommandLineIsBrowsedAndItsPicturesOpenInTheEditor)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(StartBus(bus), "");
    const QString folder = MakeFixture();
    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {folder});
    ASSERT_TRUE(program.waitForStarted(10000));

    const std::string explorerTitle = "Quorvex Explorer - " + folder.toStdString();
    Window explorer = kNone;
    ASSERT_TRUE(Poll([&] { return (explorer = desk.FindClient(explorerTitle)) != kNone; }, 20000))
        << "no explorer window";
    // Every picture of the folder shows as a thumbnail of its colour.
    QImage shot;
    const auto allShown = [&] {
        shot = desk.Grab(explorer);
        for (int n = 1; n <= 11; ++n)
            if (Count(shot, ColourOf(n), shot.rect()) < 200)
                return false;
        return true;
    };
    const bool shown = Poll(allShown, 10000);
    shot.save(ArtifactPath("program-explorer.png"));
    ASSERT_TRUE(shown) << "not every picture shows";

    // The folder row first (current after the fill), the 640 x 480 picture next: in the grid of
    // thumbnails the arrow to the right moves the preview onto it.
    const QPoint first = Find(shot, ColourOf(1));
    const QPoint folderRow = first - QPoint(90, 0);
    desk.Click(explorer, folderRow.x(), folderRow.y());
    programtest::Handled(desk, explorer);
    desk.Press(XK_Right);
    ASSERT_TRUE(Poll([&] { return desk.Title(explorer).find("p01.png") != std::string::npos; }, 5000))
        << desk.Title(explorer);
    // The preview pane (below the folder tree, left) fills with the picture.
    const QRect leftColumn(0, shot.height() / 2, first.x() - 100, shot.height() / 2);
    EXPECT_TRUE(Poll([&] { return Count(shot = desk.Grab(explorer), ColourOf(1), leftColumn) > 20000; }, 5000))
        << "the preview pane never showed the picture";
    shot.save(ArtifactPath("program-explorer-preview.png"));

    // A double click opens the picture in the editor; Page Down goes on to the next in the list.
    desk.Click(explorer, first.x(), first.y());
    desk.Click(explorer, first.x(), first.y());
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = EditorShowing(desk, "p01.png")) != kNone; }, 20000))
        << "the editor did not show the picture";
    programtest::Handled(desk, editor);
    XWindowAttributes size;
    XGetWindowAttributes(x.d, editor, &size);
    desk.Click(editor, size.width / 2, size.height / 2);
    desk.Press(XK_Next);
    EXPECT_TRUE(Poll([&] { return desk.Title(editor).find("p02.png") != std::string::npos; }, 5000))
        << desk.Title(editor);
    desk.Grab(editor).save(ArtifactPath("program-explorer-editor.png"));

    // Closing both windows ends the program.
    RequestClose(x.d, editor);
    ASSERT_TRUE(Poll([&] { return desk.FindClient("Quorvex Painter") == kNone; }, 10000))
        << "the window titled \"Quorvex Painter\" stayed";
    RequestClose(x.d, explorer);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The next start remembers the folder: Explorer on the capture window's Quorvex tab opens it.
    QProcess second;
    const Window capture = StartToCaptureWindow(second, desk);
    ASSERT_NE(capture, kNone);
    desk.Grab(capture).save(ArtifactPath("program-explorer-capture.png"));
    ASSERT_TRUE(ClickExplorer(desk, second, capture)) << "no Explorer button";
    const bool reopened = Poll([&] { return desk.FindClient(explorerTitle) != kNone; }, 20000);
    desk.Grab(x.Root()).save(ArtifactPath("program-explorer-reopened.png"));
    EXPECT_TRUE(reopened) << "the folder did not reopen";
    second.terminate();
    second.waitForFinished(10000);
}

// A first start has no folder to reopen: Explorer on the capture window's Quorvex tab opens the
// user's pictures folder, chosen in the tree, its pictures listed.
TEST(ExplorerProgram, TheFirstExplorerShowsThePicturesFolder)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(StartBus(bus), "");
    const QString home = testsupport::TempPath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().rename(MakeFixture(), home + "/Pictures"));
    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    QProcessEnvironment environment = programtest::AccessibleEnvironment();
    environment.insert("HOME", home);
    environment.remove("XDG_CONFIG_HOME");
    program.setProcessEnvironment(environment);
    const Window capture = StartToCaptureWindow(program, desk);
    ASSERT_NE(capture, kNone);
    ASSERT_TRUE(ClickExplorer(desk, program, capture)) << "no Explorer button";

    Window explorer = kNone;
    const std::string title = "Quorvex Explorer - " + (home + "/Pictures").toStdString();
    ASSERT_TRUE(Poll([&] { return (explorer = desk.FindClient(title)) != kNone; }, 20000))
        << "the explorer did not open the pictures folder";
    QImage shot;
    const bool shown = Poll(
        [&] {
            shot = desk.Grab(explorer);
            for (int n = 1; n <= 11; ++n)
                if (Count(shot, ColourOf(n), shot.rect()) < 200)
                    return false;
            return true;
        },
        10000);
    shot.save(ArtifactPath("program-explorer-first-start.png"));
    EXPECT_TRUE(shown) << "not every picture shows";
    program.terminate();
    program.waitForFinished(10000);
}

// Keys typed into the address box of the active window: Enter opens a folder, says when a path is
// missing and, while the Web item is chosen, opens a web address in the list's place.
TEST(ExplorerProgram, EnterInTheAddressBoxOpensWhatWasTyped)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(StartBus(bus), "");
    const QString folder = MakeFixture();
    const QString site = testsupport::TempPath("site");
    QDir().mkpath(site);
    constexpr QRgb kPageColour = qRgb(18, 164, 92);
    QFile page(site + "/page.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<body style='margin:0;background:#12a45c'><p>Typed page</p></body>");
    page.close();
    testsupport::LoopbackWebServer server(site);
    ASSERT_GT(server.m_port, 0);

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The folder lies in the home folder: a short tree, blank below its rows.
    QProcessEnvironment environment = programtest::AccessibleEnvironment();
    environment.insert("HOME", testsupport::Home());
    environment.remove("XDG_CONFIG_HOME");
    program.setProcessEnvironment(environment);
    program.start(QUORVEX_PROGRAM, {folder});
    ASSERT_TRUE(program.waitForStarted(10000));
    Window explorer = kNone;
    ASSERT_TRUE(Poll([&] { return (explorer = desk.FindClient("Quorvex Explorer - " + folder.toStdString())) != kNone; },
                     20000));
    ASSERT_TRUE(desk.MakeActive(explorer));
    const qint64 pid = program.processId();
    programtest::Handled(desk, pid);
    // The middle of the first shown control of the explorer that matches (its tree read by its
    // title).
    const auto placeOf = [&](const std::function<bool(const programtest::AccessibleObject&)>& match) {
        std::optional<QRect> place;
        programtest::WindowTree(pid, QString::fromStdString(desk.Title(explorer)), [&](const programtest::AccessibleNode& tree) {
            if (const auto* found = programtest::FindObject(
                    tree, [&](const programtest::AccessibleObject& o) { return !o.rect.isEmpty() && match(o); }))
                place = found->rect;
            return place.has_value();
        });
        return place;
    };
    // The address box: the combo box that shows the address the title names (a combo box
    // publishes what it shows as its name, and its own name, "Address", while it shows nothing).
    const auto typeAddress = [&](const QString& text) {
        const QString shown = QString::fromStdString(desk.Title(explorer)).section(" - ", 1);
        const std::optional<QRect> box = placeOf([&](const programtest::AccessibleObject& o) {
            return o.roleName == "combo box" && (o.name == shown || o.name == "Address");
        });
        ASSERT_TRUE(box) << "no address box showing " << shown.toStdString() << " in\n"
                         << programtest::Outline(accessibility::AccessibleWindowTree(pid, QString::fromStdString(desk.Title(explorer)))
                                                     .value_or(programtest::AccessibleNode{}));
        desk.Click(x.Root(), box->center().x(), box->center().y());
        programtest::Handled(desk, pid);
        desk.Press(XK_a, XK_Control_L);
        desk.Type(text);
        desk.Press(XK_Return);
    };
    const auto titled = [&](const std::string& title) {
        return Poll([&] { return desk.Title(explorer) == "Quorvex Explorer - " + title; }, 10000);
    };

    // A folder (no completion list open: it has no sub-folders).
    typeAddress(folder + "/album/");
    EXPECT_TRUE(titled((folder + "/album").toStdString())) << desk.Title(explorer);

    // A missing path: the message names it, and the list stays.
    typeAddress(folder + "/missing");
    const auto message = [&] {
        for (Window w : desk.Clients())
            if (desk.Title(w) == "Quorvex" && desk.IsDialog(w) && x.MapState(w) == IsViewable)
                return w;
        return kNone;
    };
    ASSERT_TRUE(Poll([&] { return message() != kNone; }, 10000)) << "no message for the missing path";
    programtest::Shot(desk, x.Root(), "program-explorer-missing.png");
    desk.Press(XK_Return);
    EXPECT_TRUE(Poll([&] { return message() == kNone; }, 5000)) << "the message stayed";
    EXPECT_EQ(desk.Title(explorer), "Quorvex Explorer - " + (folder + "/album").toStdString());

    // The Web item of the folder tree shows the web view; a typed address opens there.
    const std::optional<QRect> web = placeOf([](const programtest::AccessibleObject& o) {
        return o.roleName == "tree item" && o.name == "Web";
    });
    ASSERT_TRUE(web) << "no Web item in the folder tree";
    desk.Click(x.Root(), web->center().x(), web->center().y());
    // The window is made again for the browser's drawing (the one before may take the title
    // first): the new one is found by its title.
    const Window folders = explorer;
    ASSERT_TRUE(Poll([&] {
        explorer = desk.FindClient("Quorvex Explorer - Web");
        return explorer != kNone && explorer != folders;
    }, 20000)) << "no new window titled \"Quorvex Explorer - Web\" showed";
    ASSERT_TRUE(desk.MakeActive(explorer));
    programtest::Handled(desk, pid);
    typeAddress(server.Url("page.html"));
    QImage shot;
    const bool drawn = Poll([&] { return Count(shot = desk.Grab(explorer), kPageColour, shot.rect()) > 100000; }, 20000);
    shot.save(ArtifactPath("program-explorer-typed-address.png"));
    EXPECT_TRUE(drawn) << "the typed page does not show";
    // The address box's drop-down now offers the typed address.
    desk.Press(XK_F4);
    EXPECT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; }, 5000)) << "no pop-up menu showed";
    programtest::Shot(desk, explorer, "program-explorer-typed-list.png");

    program.terminate();
    program.waitForFinished(10000);
}

// A named pipe with a picture's name, double-clicked in the list: nothing waits for a writer that
// never comes. The program keeps answering every ping from the double click on (the editor's
// making takes a moment of its event loop, waiting for the pipe would take forever), and a
// message says why the picture did not open, with the program still answering. How fast it
// answers is printed, not checked: on a busy machine any answer may take a while.
TEST(ExplorerProgram, ADoubleClickOnANamedPipeKeepsTheProgramAnsweringAndSaysWhy)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(StartBus(bus), "");
    const QString folder = MakeFixture();
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/stuck.png").constData(), 0600), 0);
    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {folder});
    ASSERT_TRUE(program.waitForStarted(10000));
    const programtest::EndsWithTheTest ending(program);
    const std::string title = "Quorvex Explorer - " + folder.toStdString();
    Window explorer = kNone;
    ASSERT_TRUE(Poll([&] { return (explorer = desk.FindClient(title)) != kNone; }, 20000)) << "no explorer window";
    const std::optional<QRect> row = programtest::NamedPlace(program.processId(), QString::fromStdString(title), "stuck.png", "list item");
    ASSERT_TRUE(row) << "the pipe is not listed";
    // How fast the program answers on this machine as it is, before the double click.
    int before = 0;
    for (int i = 0; i < 5; ++i) {
        const int ms = desk.PingMs(explorer);
        ASSERT_GE(ms, 0) << "the program does not answer pings";
        before = std::max(before, ms);
    }

    desk.Click(x.Root(), row->center().x(), row->center().y());
    desk.Click(x.Root(), row->center().x(), row->center().y());
    // A message window of the program's, other than the explorer.
    Window message = kNone;
    int slowest = 0;
    QElapsedTimer clock;
    clock.start();
    while (message == kNone && clock.elapsed() < 20000) {
        const int ms = desk.PingMs(explorer);
        ASSERT_GE(ms, 0) << "the program stopped answering " << clock.elapsed() << " ms after the double click";
        slowest = std::max(slowest, ms);
        for (Window w : desk.Clients())
            if (w != explorer && desk.IsDialog(w) && x.MapState(w) == IsViewable)
                message = w;
    }
    ASSERT_NE(message, kNone) << "no message";
    std::printf("the slowest answer while the picture was being opened: %d ms (%d ms before)\n", slowest, before);
    // With the message up, every ping is answered.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(desk.PingMs(explorer), 0) << "the program stopped answering with the message up";
    programtest::Shot(desk, x.Root(), "program-explorer-pipe.png");
    const QStringList texts = accessibility::AccessibleTextsIn(xtest::ScreenRect(desk, message));
    EXPECT_TRUE(texts.join(' ').contains("named pipe")) << texts.join(" | ").toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}
