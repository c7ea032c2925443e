// Batch processing as a user runs it in the program on a desktop with a window manager: the
// capture window's Batch Processing, three pictures added in the file prompt (one damaged, two of
// one title in two folders), the list emptied and refused, Invert chosen in the effect sheet, gif
// and then png with the source file names, the summary, and Finish: the inverted results, the
// second one named apart, the damaged file named in the closing message, the output folder shown
// through the desktop's opener, and the batch output wizard that follows with the sources listed,
// its Image File output converting them to jpg. Controls are found by the names the program
// publishes on the accessibility bus; clicks and keys go through the X server. Every window met
// leaves a screenshot.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using xtest::Poll;

QString Picture(const QString& path, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(BatchProgram, AUserProcessesThreeFilesOneDamagedAndContinuesToBatchOutput)
{
    const QString in = testsupport::TempPath("in");
    const QString a = Picture(in + "/one/x.png", qRgb(10, 100, 200));
    const QString b = Picture(in + "/two/x.png", qRgb(250, 0, 5));
    const QString bad = in + "/one/bad.png";
    {
        QFile damaged(bad);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x89PNG\r\n\x1a\nnot really");
    }
    const QString out = testsupport::TempPath("out");
    const QString converted = testsupport::TempPath("converted");
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(converted));
    // "xdg-open" first on the program's path writes down what it was asked to open.
    const QString bin = testsupport::TempPath("bin");
    const QString opened = testsupport::TempPath("opened.txt");
    QDir().mkpath(bin);
    {
        QFile stub(bin + "/xdg-open");
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8());
        stub.close();
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    }

    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    QProcess program;
    QProcessEnvironment env = AccessibleEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    env.insert("XDG_CURRENT_DESKTOP", "X-Generic");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);
    Window frame = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("Quorvex")) != xtest::kNoWindow; }, 30000))
        << "no capture window";
    ASSERT_TRUE(desk.MakeActive(frame));
    const QString frameTitle = QString::fromStdString(desk.Title(frame));
    Handled(desk, pid);

    ASSERT_TRUE(ClickNamed(desk, pid, frameTitle, "Batch Processing")) << "no Batch Processing button";
    const QString title = "Batch Processing Wizard";
    Window wizard = Active(desk, title.toStdString());
    ASSERT_NE(wizard, xtest::kNoWindow) << "no wizard";
    // Files: three added in the file prompt, all removed, Next refused, added again.
    auto items = [&](const QString& window, const QString& list) {
        std::optional<AccessibleNode> tree = WindowTree(pid, window);
        return (tree ? ListItems(*tree, list) : std::nullopt).value_or(QStringList{"no list " + list});
    };
    auto files = [&] { return items(title, "Files"); };
    // The header's title or subtitle as the page shows it.
    auto header = [&](const QString& window, const char* which = "Header title") {
        std::optional<AccessibleNode> tree = WindowTree(pid, window);
        const AccessibleObject* label = tree ? FindNamed(*tree, which, "label") : nullptr;
        return label ? label->text : QStringLiteral("no ") + which;
    };
    auto addFiles = [&] {
        ASSERT_TRUE(ClickNamed(desk, pid, title, "Add Files..."));
        Window prompt = Active(desk, "Open Image");
        ASSERT_NE(prompt, xtest::kNoWindow) << "Add Files opened no file prompt";
        Shot(desk, prompt, "batch-program-file-prompt.png");
        ASSERT_TRUE(TypeAndEnter(desk, pid, "Open Image", QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(a, bad, b)));
        ASSERT_EQ(Active(desk, title.toStdString()), wizard);
    };
    ASSERT_NO_FATAL_FAILURE(addFiles());
    ASSERT_TRUE(Poll([&] { return files().size() == 3; })) << files().join("|").toStdString();
    EXPECT_EQ(files(), (QStringList{a, bad, b}));
    Shot(desk, wizard, "batch-program-1-files.png");
    EXPECT_EQ(header(title), "Selecting Files (Step 1 of 4)");
    {
        std::optional<AccessibleNode> tree = WindowTree(pid, title);
        ASSERT_TRUE(tree);
        const QRect first = FindNamed(*tree, a, "list item")->rect;
        desk.Click(x.Root(), first.center().x(), first.center().y());
        Handled(desk, pid);
    }
    desk.Press(XK_a, XK_Control_L);
    Handled(desk, pid);
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Remove"));
    ASSERT_TRUE(Poll([&] { return files().isEmpty(); })) << files().join("|").toStdString();
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Next"));
    Window refusal = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] {
        refusal = desk.Active();
        return refusal != xtest::kNoWindow && refusal != wizard;
    })) << "the wizard stayed the active window";
    Shot(desk, refusal, "batch-program-no-files.png");
    ASSERT_TRUE(WindowTree(pid, QString::fromStdString(desk.Title(refusal)), [](const AccessibleNode& box) {
        return FindNamed(box, "It must contain at least one file to select.", "label") != nullptr;
    })) << "the empty list was not refused";
    desk.Press(XK_Return);
    ASSERT_EQ(Active(desk, title.toStdString()), wizard);
    ASSERT_NO_FATAL_FAILURE(addFiles());
    ASSERT_TRUE(Poll([&] { return files().size() == 3; })) << "the page was left";
    {
        std::optional<AccessibleNode> tree = WindowTree(pid, title);
        ASSERT_TRUE(tree);
        EXPECT_FALSE(FindNamed(*tree, "Back", "button")->sensitive) << "the first page offers no Back";
    }
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Next"));

    // Effects: the effect sheet adds Invert, and the button names it.
    auto named = [](const QString& start) {
        return [start](const AccessibleNode& tree) {
            return FindObject(tree, [&](const AccessibleObject& o) { return o.name.startsWith(start); }) != nullptr;
        };
    };
    // Before the sheet ran the button names no effect.
    ASSERT_TRUE(WindowTree(pid, title, [](const AccessibleNode& tree) {
        return FindNamed(tree, "Effect >", "button") != nullptr;
    })) << "the effect list does not start empty";
    Shot(desk, wizard, "batch-program-2-effects.png");
    EXPECT_TRUE(header(title).endsWith("(Step 2 of 4)")) << header(title).toStdString();
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Effect >"));
    Window sheet = Active(desk, "Effect");
    ASSERT_NE(sheet, xtest::kNoWindow) << "Effect > opened no effect sheet";
    // A sheet's page chosen by the first letters of its name in the list of pages, then added to
    // the chain, where it shows under its short name.
    auto addToChain = [&](const QString& sheetTitle, const QString& page, const QString& entry) {
        std::optional<AccessibleNode> tree = WindowTree(pid, sheetTitle);
        ASSERT_TRUE(tree);
        const QRect pages = FindNamed(*tree, "Pages", "list")->rect;
        ClickIn(desk, pid, x.Root(), pages.left() + 20, pages.top() + 8);
        desk.Type(page);
        Handled(desk, pid);
        ASSERT_TRUE(ClickNamed(desk, pid, sheetTitle, "Add"));
        ASSERT_TRUE(Poll([&] { return items(sheetTitle, "Chain") == QStringList{entry}; }))
            << items(sheetTitle, "Chain").join("|").toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(addToChain("Effect", "Invert", "Invert"));
    Shot(desk, sheet, "batch-program-effect-sheet.png");
    ASSERT_TRUE(ClickNamed(desk, pid, "Effect", "OK"));
    ASSERT_EQ(Active(desk, title.toStdString()), wizard);
    QString effectButton;
    ASSERT_TRUE(WindowTree(pid, title, [&](const AccessibleNode& tree) {
        const AccessibleObject* button =
            FindObject(tree, [](const AccessibleObject& o) { return o.name.startsWith("Effect > Invert"); });
        effectButton = button ? button->name : QString();
        return button != nullptr;
    })) << "the button does not name the effect";
    Shot(desk, wizard, "batch-program-2-effects-invert.png");
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Next"));

    // Folder and file: the output folder typed; gif offers 1, 4 and 8 bits and ticks 8; png then.
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Output Folder", "text"));
    desk.Press(XK_a, XK_Control_L);
    desk.Type(out);
    // The depth buttons as "X" ticked, "o" offered, "-" grey, from 2 colours to true colour.
    auto depths = [&] {
        std::optional<AccessibleNode> tree = WindowTree(pid, title);
        QString state;
        for (const char* name : {"2 colors", "16 colors", "256 colors", "True color"}) {
            const AccessibleObject* radio = tree ? FindNamed(*tree, name, "radio") : nullptr;
            state += !radio ? '?' : radio->checked ? 'X' : radio->sensitive ? 'o' : '-';
        }
        return state;
    };
    ASSERT_TRUE(ClickNamed(desk, pid, title, "bmp", "tree item"));
    desk.Type("gif"); // the list takes the first letters of a type
    EXPECT_TRUE(Poll([&] { return depths() == "ooX-"; })) << depths().toStdString();
    Shot(desk, wizard, "batch-program-3-folder-gif.png");
    ASSERT_TRUE(ClickNamed(desk, pid, title, "png", "tree item"));
    EXPECT_TRUE(Poll([&] { return depths() == "oooX"; })) << depths().toStdString();
    {
        std::optional<AccessibleNode> tree = WindowTree(pid, title);
        ASSERT_TRUE(tree);
        const AccessibleObject* source = FindNamed(*tree, "Source file name", "radio");
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->checked);
        EXPECT_FALSE(FindNamed(*tree, "Prefix", "check")->sensitive) << "the template is grey";
        EXPECT_EQ(FindNamed(*tree, "Output Folder", "text")->value, out);
    }
    Shot(desk, wizard, "batch-program-3-folder.png");
    EXPECT_TRUE(header(title).endsWith("(Step 3 of 4)")) << header(title).toStdString();
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Next"));

    // Summary: the files, the effect, the folder, the type and the naming.
    std::optional<AccessibleNode> summaryPage = WindowTree(pid, title, named("Summary"));
    ASSERT_TRUE(summaryPage);
    EXPECT_EQ(FindNamed(*summaryPage, "Summary", "text")->value.toStdString(),
              QStringLiteral("Files to process:\n--- %1\n--- %2\n--- %3\nFilters:\n--- %4\n"
                             "Output directory:\n--- %5\nOutput file type:\n--- png: 24\n"
                             "Output file name:\n--- Source File Name")
                  .arg(a, bad, b, effectButton, out)
                  .toStdString());
    EXPECT_TRUE(FindNamed(*summaryPage, "Back", "button")->sensitive);
    EXPECT_TRUE(header(title).endsWith("(Step 4 of 4)")) << header(title).toStdString();
    EXPECT_TRUE(FindNamed(*summaryPage, "After finish, show the output folder", "check")->checked);
    ASSERT_TRUE(ClickNamed(desk, pid, title, "After finish, continue to batch output", "check"));
    Shot(desk, wizard, "batch-program-4-summary.png");

    // Finish: the run, then its closing message.
    ASSERT_TRUE(ClickNamed(desk, pid, title, "Finish"));
    Window done = xtest::kNoWindow;
    // Between the progress window and the message no window is active (the window manager's
    // active window is none): that is not the message.
    ASSERT_TRUE(Poll([&] {
        done = desk.Active();
        return done != xtest::kNoWindow && done != wizard && done != frame &&
               desk.Title(done) != "Batch Processing Wizard";
    }, 20000));
    Shot(desk, done, "batch-program-done.png");
    QString message;
    ASSERT_TRUE(WindowTree(pid, QString::fromStdString(desk.Title(done)), [&](const AccessibleNode& box) {
        const AccessibleObject* label = FindObject(
            box, [](const AccessibleObject& o) { return o.name.startsWith("Batch processing is done."); });
        message = label ? label->name : QString();
        return label != nullptr;
    })) << "no closing message";
    EXPECT_TRUE(message.startsWith("Batch processing is done.\n2 of 3 files written")) << message.toStdString();
    // The reader's own reason.
    EXPECT_TRUE(message.contains(bad + ": png: ")) << message.toStdString();
    desk.Press(XK_Return);

    // Inverted pixels, the second x named apart, nothing for the damaged file; the folder shown.
    EXPECT_EQ(QImage(out + "/x.png").pixel(2, 2), qRgb(245, 155, 55));
    EXPECT_EQ(QImage(out + "/x (2).png").pixel(2, 2), qRgb(5, 255, 250));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"x (2).png", "x.png"}));
    auto openedText = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(Poll([&] { return openedText().contains(out); })) << openedText().toStdString();

    // The batch output wizard follows, with the sources listed.
    const QString outputTitle = "Batch Output Wizard";
    Window outputWizard = Active(desk, outputTitle.toStdString());
    ASSERT_NE(outputWizard, xtest::kNoWindow) << "no batch output wizard";
    EXPECT_TRUE(Poll([&] { return items(outputTitle, "Files") == QStringList{a, bad, b}; }))
        << items(outputTitle, "Files").join("|").toStdString();
    Shot(desk, outputWizard, "batch-program-output-1-files.png");
    EXPECT_EQ(header(outputTitle), "Selecting Files (Step 1 of 3)");
    ASSERT_TRUE(ClickNamed(desk, pid, outputTitle, "Next"));
    ASSERT_TRUE(WindowTree(pid, outputTitle, named("Output >")));
    EXPECT_TRUE(header(outputTitle).endsWith("(Step 2 of 3)")) << header(outputTitle).toStdString();
    ASSERT_TRUE(ClickNamed(desk, pid, outputTitle, "Output >"));
    sheet = Active(desk, "Output");
    ASSERT_NE(sheet, xtest::kNoWindow) << "Output > opened no output sheet";
    ASSERT_NO_FATAL_FAILURE(addToChain("Output", "Image File", "File"));
    // Its folder through Browse, jpg, and automatic names through Option...
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "Browse"));
    Window folderPrompt = Active(desk, "Select...");
    ASSERT_NE(folderPrompt, xtest::kNoWindow) << "Browse opened no folder prompt";
    ASSERT_TRUE(TypeAndEnter(desk, pid, "Select...", converted));
    ASSERT_EQ(Active(desk, "Output"), sheet);
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "jpg", "tree item"));
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "Option..."));
    Window naming = Active(desk, "Caption");
    ASSERT_NE(naming, xtest::kNoWindow) << "Option... opened no naming window";
    ASSERT_TRUE(ClickNamed(desk, pid, "Caption", "Automatic caption", "radio"));
    Shot(desk, naming, "batch-program-output-naming.png");
    ASSERT_TRUE(ClickNamed(desk, pid, "Caption", "OK"));
    ASSERT_EQ(Active(desk, "Output"), sheet);
    {
        std::optional<AccessibleNode> tree = WindowTree(pid, "Output");
        ASSERT_TRUE(tree);
        EXPECT_EQ(FindNamed(*tree, "Folder", "text")->value, converted);
        EXPECT_EQ(FindNamed(*tree, "File", "text")->value, "Automatic File Name");
    }
    Shot(desk, sheet, "batch-program-output-sheet.png");
    ASSERT_TRUE(ClickNamed(desk, pid, "Output", "OK"));
    ASSERT_EQ(Active(desk, outputTitle.toStdString()), outputWizard);
    ASSERT_TRUE(WindowTree(pid, outputTitle, named("Output > File")));
    ASSERT_TRUE(ClickNamed(desk, pid, outputTitle, "Next"));
    std::optional<AccessibleNode> outputSummary = WindowTree(pid, outputTitle, named("Summary"));
    ASSERT_TRUE(outputSummary);
    EXPECT_FALSE(FindNamed(*outputSummary, "After finish, show the output folder", "check"))
        << "batch output has no folder to show";
    EXPECT_EQ(FindNamed(*outputSummary, "Summary", "text")->value.toStdString(),
              QStringLiteral("Files to process:\n--- %1\n--- %2\n--- %3\nOutputs:\n--- Output > File;\n")
                  .arg(a, bad, b)
                  .toStdString());
    Shot(desk, outputWizard, "batch-program-output-summary.png");
    // The last step is the batch output wizard's own.
    EXPECT_TRUE(header(outputTitle).endsWith("(Step 3 of 3)")) << header(outputTitle).toStdString();
    EXPECT_TRUE(header(outputTitle, "Header subtitle").startsWith("The Batch Output Wizard"))
        << header(outputTitle, "Header subtitle").toStdString();
    ASSERT_TRUE(ClickNamed(desk, pid, outputTitle, "Finish"));

    // The two sources (not the results) as JPEG files in the output's folder, in the order of the
    // list; the damaged one makes none.
    QStringList jpegs;
    EXPECT_TRUE(Poll([&] {
        jpegs = QDir(converted).entryList({"*.jpg"}, QDir::Files, QDir::Name);
        return jpegs.size() == 2;
    })) << jpegs.join("|").toStdString();
    ASSERT_EQ(QDir(converted).entryList(QDir::Files), jpegs);
    const QRgb sources[] = {qRgb(10, 100, 200), qRgb(250, 0, 5)};
    for (int i = 0; i < jpegs.size(); ++i) {
        QFile file(converted + "/" + jpegs[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(3) == QByteArray("\xff\xd8\xff")) << jpegs[i].toStdString();
        const QImage picture(converted + "/" + jpegs[i]);
        ASSERT_EQ(picture.size(), QSize(24, 16)) << jpegs[i].toStdString();
        const QRgb got = picture.pixel(12, 8);
        EXPECT_LE(std::abs(qRed(got) - qRed(sources[i])) + std::abs(qGreen(got) - qGreen(sources[i]))
                      + std::abs(qBlue(got) - qBlue(sources[i])),
                  24)
            << jpegs[i].toStdString();
    }
}

} // namespace
