// What the program's labels publish on the desktop's accessibility bus, read as a screen reader
// or the text capture of another copy of the program reads them: a label keeps its name, and
// what it shows is there as its text too, also when its name says something else (the About
// box's home page link is named "Home page" and shows the page or "Quorvex Home").

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"

namespace {

using namespace programtest;
using xtest::Poll;

TEST(LabelTextsProgram, ALabelPublishesTheTextItShowsBesideItsName)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    QProcess program;
    program.setProcessEnvironment(AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {"-T", "-S"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);
    Window editor = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("Quorvex Rich-Text Editor")) != xtest::kNoWindow; }, 30000))
        << "no text editor";
    ASSERT_TRUE(desk.MakeActive(editor));
    Handled(desk, pid);
    ASSERT_TRUE(ClickNamed(desk, pid, QString::fromStdString(desk.Title(editor)), "About Quorvex"));
    // The sync the program tests stand on: once the program and the window manager have
    // answered, the box the click opened shows.
    ASSERT_TRUE(Settled(desk, pid));
    EXPECT_NE(desk.FindClient("About Quorvex"), xtest::kNoWindow) << "the About box did not show when the program answered";
    const Window about = Active(desk, "About Quorvex");
    ASSERT_NE(about, xtest::kNoWindow) << "no About box";
    Shot(desk, about, "label-texts-about.png");

    const std::optional<AccessibleNode> tree = WindowTree(pid, "About Quorvex", [](const AccessibleNode& t) {
        return FindNamed(t, "Home page", "label") != nullptr;
    });
    ASSERT_TRUE(tree);
    const struct
    {
        QString name;
        QString text; // empty: the home page's address, which the build may set
    } labels[] = {
        {"Home page", ""},
        {"Click here to Enter Support Center", "Click here to Enter Support Center"},
        {"Quorvex Painter", "Quorvex Painter"},
    };
    for (const auto& l : labels) {
        const AccessibleObject* label = FindNamed(*tree, l.name, "label");
        ASSERT_NE(label, nullptr) << l.name.toStdString();
        if (l.text.isEmpty())
            EXPECT_TRUE(label->text == "Quorvex Home" || label->text.startsWith("http")) << label->text.toStdString();
        else
            EXPECT_EQ(label->text, l.text);
    }
    // What the About box shows, as the text capture reads it: the link's words, not its name.
    const QStringList shown = accessibility::AccessibleTextsIn(tree->object.rect);
    EXPECT_FALSE(shown.contains("Home page")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(FindNamed(*tree, "Home page", "label")->text)) << shown.join(" | ").toStdString();
}

} // namespace
