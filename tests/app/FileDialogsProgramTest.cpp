// Where the program's file dialogs open, as a user meets them: the program is started from a
// folder that has nothing to do with the user's files. The image editor's Open opens in the
// user's documents folder; once a picture was opened from another folder, the next Open and the
// text editor's Save As of a new document open there, and a bare name typed in Save As is saved
// there, not in the folder the program was started from. Controls are found by the names the
// program publishes on the accessibility bus; keys go through the X server.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>


// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using xtest::Poll;

QString Picture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Whether the window of that title lists an entry of that name (its file list's rows), waiting
// a while for it.
bool Lists(qint64 pid, const QString& title, const QString& entry, int ms = 5000)
{
    const auto listed = [&](const AccessibleNode& tree) {
        return FindObject(tree, [&](const AccessibleObject& o) {
                   return o.name == entry && o.roleName == "list item" && !o.rect.isEmpty();
               }) != nullptr;
    };
    const std::optional<AccessibleNode> tree = WindowTree(pid, title, listed, ms);
    return tree && listed(*tree);
}

// The names of the rows the window shows, for a failure's message.
QString Shown(qint64 pid, const QString& title)
{
    const std::optional<AccessibleNode> tree = accessibility::AccessibleWindowTree(pid, title);
    QStringList names;
    const std::function<void(const AccessibleNode&)> walk = [&](const AccessibleNode& n) {
        if (!n.object.name.isEmpty() && n.children.empty())
            names << n.object.name;
        for (const AccessibleNode& c : n.children)
            walk(c);
    };
    if (tree)
        walk(*tree);
    return names.join(" | ");
}

TEST(FileDialogsProgram, OpenAndSaveAsStartInTheUsersFoldersNotWhereTheProgramWasStarted)
{
    const QString home = testsupport::TempPath("home");
    const QString started = testsupport::TempPath("started-here");
    ASSERT_TRUE(QDir().mkpath(started + "/from-the-start"));
    Picture(home + "/Documents/letter-head.png");
    const QString red = Picture(testsupport::TempPath("album") + "/red.png");
    Picture(testsupport::TempPath("album") + "/blue.png");
    const QString album = QFileInfo(red).absolutePath();
    // The text editor's documents in that folder, one for each type its Save As may list first.
    for (const char* name : {"/shopping.txt", "/shopping.rtf"}) {
        QFile list(album + name);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("bread\n");
    }

    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    QProcess program;
    QProcessEnvironment env = AccessibleEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(started);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {"-I", "-S"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);
    Window painter = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (painter = desk.FindClient("Quorvex Painter")) != xtest::kNoWindow; }, 30000))
        << "no image editor";
    ASSERT_TRUE(desk.MakeActive(painter));
    Handled(desk, pid);

    // Nothing chosen yet: the documents folder, not the folder the program started in.
    desk.Press(XK_o, XK_Control_L);
    Window prompt = Active(desk, "Open Image");
    ASSERT_NE(prompt, xtest::kNoWindow) << "Ctrl+O opened no file prompt";
    EXPECT_TRUE(Lists(pid, "Open Image", "letter-head.png")) << Shown(pid, "Open Image").toStdString();
    EXPECT_FALSE(Lists(pid, "Open Image", "from-the-start", 0));
    Shot(desk, prompt, "file-dialog-first-open.png");
    ASSERT_TRUE(TypeAndEnter(desk, pid, "Open Image", red));
    ASSERT_TRUE(Poll([&] { return desk.Title(painter) == "red.png - Quorvex Painter"; }, 15000))
        << desk.Title(painter);

    // The next Open starts where the picture came from.
    desk.Press(XK_o, XK_Control_L);
    prompt = Active(desk, "Open Image");
    ASSERT_NE(prompt, xtest::kNoWindow);
    EXPECT_TRUE(Lists(pid, "Open Image", "blue.png")) << Shown(pid, "Open Image").toStdString();
    Shot(desk, prompt, "file-dialog-open-again.png");
    desk.Press(XK_Escape);
    ASSERT_NE(Active(desk, "red.png - Quorvex Painter"), xtest::kNoWindow);

    // The text editor's Save As of a new document: there too, and a bare name is saved there.
    ASSERT_TRUE(ClickNamed(desk, pid, "red.png - Quorvex Painter", "Rich-Text Editor"));
    const Window editor = Active(desk, "Untitled - Quorvex Rich-Text Editor");
    ASSERT_NE(editor, xtest::kNoWindow) << "no new text document";
    desk.Press(XK_s, XK_Control_L);
    Window save = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] {
        const Window active = desk.Active();
        if (active != xtest::kNoWindow && active != editor && desk.Title(active) != "Save As") {
            // The question whether to drop the formatting: its default keeps plain text.
            desk.Press(XK_Return);
            Handled(desk, pid);
        }
        save = desk.Active();
        return save != xtest::kNoWindow && desk.Title(save) == "Save As";
    }, 15000)) << "Ctrl+S opened no Save As";
    EXPECT_TRUE(Lists(pid, "Save As", "shopping.txt") || Lists(pid, "Save As", "shopping.rtf", 0))
        << Shown(pid, "Save As").toStdString();
    Shot(desk, save, "file-dialog-save-as-new.png");
    ASSERT_TRUE(TypeAndEnter(desk, pid, "Save As", "notes.txt"));
    EXPECT_TRUE(Poll([&] { return QFileInfo::exists(album + "/notes.txt"); }, 10000))
        << "saved in " << QDir(started).entryList(QDir::Files).join(",").toStdString();
    EXPECT_FALSE(QFileInfo::exists(started + "/notes.txt"));
}

} // namespace
