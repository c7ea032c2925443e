// The program as a user starts it on an RTF file: the rich-text editor's window comes up named
// after the file with its ribbon, a word typed on a new line, selected with Shift+Home, made bold
// with Ctrl+B and saved with Ctrl+S is bold in the file, for our reader and for LibreOffice;
// Ctrl+Z and Ctrl+Y take a word back and bring it again.

#include "platform/rtfcodec/RtfReader.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using xtest::Poll;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the text of the document's paragraph is bold throughout, by our reader.
bool BoldParagraph(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() != text)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() < QFont::Bold)
                return false;
        return true;
    }
    return false;
}

// LibreOffice's flat document of the file: whether the word stands in a span (or paragraph) whose
// automatic style is bold.
bool BoldForLibreOffice(const QString& rtfPath, const QString& word, std::string* why)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        *why = "no soffice (scripts/install-deps installs libreoffice-writer-nogui)";
        return false;
    }
    const QString out = testsupport::TempPath("converted");
    QProcess p;
    p.start(soffice, {"--headless", "--norestore",
                      "-env:UserInstallation=file://" + testsupport::TempPath("lo-profile"),
                      "--convert-to", "fodt", "--outdir", out, rtfPath});
    if (!p.waitForFinished(240000)) {
        *why = "soffice did not finish";
        return false;
    }
    const QString fodt = QString::fromUtf8(ReadAll(out + "/" + QFileInfo(rtfPath).completeBaseName() + ".fodt"));
    *why = fodt.isEmpty() ? "no converted file" : fodt.right(3000).toStdString();
    const QRegularExpression span(QStringLiteral("<text:(?:span|p) text:style-name=\"([^\"]+)\">%1<").arg(word));
    const QRegularExpressionMatch m = span.match(fodt);
    if (!m.hasMatch())
        return false;
    const QRegularExpression style(QStringLiteral("<style:style style:name=\"%1\"[^>]*>(.*?)</style:style>")
                                       .arg(QRegularExpression::escape(m.captured(1))),
                                   QRegularExpression::DotMatchesEverythingOption);
    return style.match(fodt).captured(1).contains("fo:font-weight=\"bold\"");
}

// One program for the whole suite, started on notes.rtf as a user starts it; the tests use its
// window in turn.
class RichTextProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        // The suite's program outlives any one test, and a test's fresh home is made only when
        // the test starts: the suite has a home of its own for the file and the program.
        home = new QTemporaryDir(QDir::tempPath() + "/quorvex-richtext-XXXXXX");
        ASSERT_TRUE(home->isValid());
        path = new QString(home->filePath("notes.rtf"));
        {
            QFile file(*path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs24 Old line\\par second line\\par third line\\par}");
        }
        program = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEX_HOME", home->path());
        program->setProcessEnvironment(env);
        program->start(QUORVEX_PROGRAM, {*path});
        ASSERT_TRUE(program->waitForStarted(10000));
        x = new xtest::Connection;
        desk = new xtest::Desktop(*x);
        ASSERT_TRUE(Poll([&] { return (frame = desk->FindClient("notes.rtf")) != xtest::kNoWindow; }, 30000))
            << "no window named after the file";
        ASSERT_TRUE(desk->MakeActive(frame));
        programtest::Handled(*desk, program->processId());
    }
    static void TearDownTestSuite()
    {
        if (program) {
            program->terminate();
            program->waitForFinished(20000);
        }
        delete desk;
        delete x;
        delete program;
        delete path;
        delete home;
    }
    void SetUp() override
    {
        ASSERT_NE(frame, xtest::kNoWindow);
        ASSERT_TRUE(desk->MakeActive(frame));
    }

    static inline QTemporaryDir* home = nullptr;
    static inline QString* path = nullptr;
    static inline QProcess* program = nullptr;
    static inline xtest::Connection* x = nullptr;
    static inline xtest::Desktop* desk = nullptr;
    static inline Window frame = xtest::kNoWindow;
};

TEST_F(RichTextProgram, TypedWordMadeBoldAndSavedIsBoldInTheFile)
{
    programtest::Shot(*desk, frame, "wordpad-frame.png");

    // The caret starts at the text's beginning: a new line after the old one, a word on it.
    desk->Press(XK_End, XK_Control_L);
    desk->Press(XK_Return);
    for (KeySym key : {XK_b, XK_o, XK_l, XK_d})
        desk->Press(key);
    desk->Press(XK_Home, XK_Shift_L);
    desk->Press(XK_b, XK_Control_L);
    const QByteArray before = ReadAll(*path);
    desk->Press(XK_s, XK_Control_L);
    ASSERT_TRUE(Poll([&] { return ReadAll(*path) != before; }, 20000)) << "Ctrl+S wrote nothing";
    programtest::Shot(*desk, frame, "wordpad-bold-saved.png"); // and the file is written whole

    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(ReadAll(*path), &doc));
    EXPECT_TRUE(BoldParagraph(doc, "bold")) << ReadAll(*path).toStdString();
    EXPECT_FALSE(BoldParagraph(doc, "Old line")) << ReadAll(*path).toStdString();
    std::string why;
    EXPECT_TRUE(BoldForLibreOffice(*path, "bold", &why)) << why;
}

// Ctrl+Z takes a typed word back and Ctrl+Y puts it there again; each state saved with Ctrl+S
// shows in the file.
TEST_F(RichTextProgram, CtrlYRedoesWhatCtrlZUndid)
{
    const auto saveAndWait = [&](bool wordThere) {
        desk->Press(XK_s, XK_Control_L);
        return Poll([&] { return ReadAll(*path).contains("redone") == wordThere; }, 20000);
    };
    desk->Press(XK_End, XK_Control_L);
    desk->Press(XK_Return);
    for (KeySym key : {XK_r, XK_e, XK_d, XK_o, XK_n, XK_e})
        desk->Press(key);
    ASSERT_TRUE(saveAndWait(true)) << "the typed word was not saved";
    desk->Press(XK_z, XK_Control_L);
    ASSERT_TRUE(saveAndWait(false)) << "Ctrl+Z left the word";
    desk->Press(XK_y, XK_Control_L);
    EXPECT_TRUE(saveAndWait(true)) << "Ctrl+Y did not bring the word back";
}

TEST_F(RichTextProgram, ANewDocumentIsTitledUntitled)
{
    // Ctrl+N asks for the kind; Enter takes the first.
    desk->Press(XK_n, XK_Control_L);
    Window dialog = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (dialog = desk->FindClient("New")) != xtest::kNoWindow; }, 10000)) << "no New dialog";
    ASSERT_TRUE(desk->MakeActive(dialog));
    desk->Press(XK_Return);
    ASSERT_TRUE(Poll([&] { return desk->Title(frame) == "Untitled - Quorvex Rich-Text Editor"; }, 10000)) << desk->Title(frame);
    EXPECT_TRUE(Poll([&] { return desk->FindClient("New") == xtest::kNoWindow; }, 5000))
        << "the window titled \"New\" stayed";
    programtest::Shot(*desk, frame, "wordpad-untitled.png");
}

// Where the menu Shift+F10 pops up shows, in root coordinates; none when nothing popped up.
QPoint ShiftF10Menu(xtest::Desktop& desk, Window* popup)
{
    desk.Press(XK_F10, XK_Shift_L);
    *popup = xtest::kNoWindow;
    if (!Poll([&] { return (*popup = desk.ProgramPopup()) != xtest::kNoWindow; }, 5000))
        return {-1, -1};
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(desk.d, *popup, desk.x.Root(), 0, 0, &rx, &ry, &child);
    return {rx, ry};
}

TEST_F(RichTextProgram, ShiftF10OpensTheTextsMenuAtTheCaretAndEscapeClosesIt)
{
    // On the first line, then two lines lower: the menu follows the caret down.
    desk->Press(XK_Home, XK_Control_L);
    Window popup = xtest::kNoWindow;
    const QPoint top = ShiftF10Menu(*desk, &popup);
    ASSERT_NE(popup, xtest::kNoWindow) << "Shift+F10 showed no menu";
    programtest::Handled(*desk, program->processId()); // the menu paints its commands
    const QImage menu = desk->Grab(popup);
    desk->Grab(x->Root()).save(testsupport::ArtifactPath("wordpad-shift-f10-menu.png"));
    desk->Press(XK_Escape);
    ASSERT_TRUE(Poll([&] { return desk->ProgramPopup() == xtest::kNoWindow; }, 5000)) << "Escape left the menu";

    desk->Press(XK_End, XK_Control_L);
    const QPoint bottom = ShiftF10Menu(*desk, &popup);
    ASSERT_NE(popup, xtest::kNoWindow);
    desk->Press(XK_Escape);
    ASSERT_TRUE(Poll([&] { return desk->ProgramPopup() == xtest::kNoWindow; }, 5000)) << "the pop-up menu stayed";

    int fx = 0, fy = 0;
    Window child;
    XTranslateCoordinates(desk->d, frame, x->Root(), 0, 0, &fx, &fy, &child);
    XWindowAttributes a;
    XGetWindowAttributes(desk->d, frame, &a);
    // Below the ribbon, inside the frame, near the text's left edge; the second a line or more lower.
    EXPECT_GT(top.y(), fy + 100);
    EXPECT_LT(top.y(), fy + a.height / 2);
    EXPECT_LT(top.x(), fx + 200);
    EXPECT_GT(bottom.y(), top.y() + 10);
    EXPECT_GT(menu.height(), 100) << "a menu of the editor's seven commands";
}

// The client's place and size on the screen, and whether the window manager shows it maximised.
struct Placement
{
    QRect rect;
    bool maximised = false;
};

Placement PlacementOf(xtest::Desktop& desk, Window w)
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(desk.d, w, desk.x.Root(), 0, 0, &rx, &ry, &child);
    XWindowAttributes a;
    XGetWindowAttributes(desk.d, w, &a);
    const Atom vertical = XInternAtom(desk.d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    bool maximised = false;
    for (unsigned long state : desk.Property(w, "_NET_WM_STATE", XA_ATOM))
        maximised = maximised || Atom(state) == vertical;
    return {QRect(rx, ry, a.width, a.height), maximised};
}

// What the window manager sends when the user closes the window.
void CloseWindow(xtest::Desktop& desk, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(desk.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(desk.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(desk.d, w, False, NoEventMask, &e);
    XSync(desk.d, False);
}

// The window manager is asked to maximise the window, as its maximise button does.
void MaximiseWindow(xtest::Desktop& desk, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(desk.d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // add
    e.xclient.data.l[1] = long(XInternAtom(desk.d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = long(XInternAtom(desk.d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    XSendEvent(desk.d, desk.x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(desk.d, False);
}

// The program started on the file, run until its window closes; what the check sees of the
// window before the step closes it.
void RunAndClose(const QString& path, const std::function<void(xtest::Desktop&, Window)>& step)
{
    QProcess program;
    program.start(QUORVEX_PROGRAM, {path});
    ASSERT_TRUE(program.waitForStarted(10000));
    xtest::Connection x;
    xtest::Desktop desk(x);
    Window w = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (w = desk.FindClient("notes.rtf")) != xtest::kNoWindow; }, 30000))
        << "no window titled \"notes.rtf\" showed";
    step(desk, w);
    CloseWindow(desk, w);
    EXPECT_TRUE(program.waitForFinished(20000)) << "closing the only window leaves the program running";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

TEST(RichTextWindowPlace, TheWindowOpensAgainWhereTheUserLeftItAndMaximisedWhenItWas)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    const QString path = testsupport::TempPath("notes.rtf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi placed\\par}");
    }
    // Moved and sized by the user (through the window manager), then closed.
    QRect left;
    RunAndClose(path, [&](xtest::Desktop& desk, Window w) {
        XMoveResizeWindow(desk.d, w, 140, 110, 760, 540);
        XSync(desk.d, False);
        EXPECT_TRUE(Poll([&] { return PlacementOf(desk, w).rect.size() == QSize(760, 540); }, 10000))
            << "the window never took its restored size";
        programtest::Handled(desk, w); // the program keeps the place it was given
        left = PlacementOf(desk, w).rect;
    });
    ASSERT_EQ(left.size(), QSize(760, 540));
    // Opened again: there; then maximised and closed.
    RunAndClose(path, [&](xtest::Desktop& desk, Window w) {
        EXPECT_TRUE(Poll([&] { return PlacementOf(desk, w).rect == left; }, 10000))
            << PlacementOf(desk, w).rect.x() << "," << PlacementOf(desk, w).rect.y() << " "
            << PlacementOf(desk, w).rect.width() << "x" << PlacementOf(desk, w).rect.height();
        MaximiseWindow(desk, w);
        EXPECT_TRUE(Poll([&] { return PlacementOf(desk, w).maximised; }, 10000)) << "the window never showed maximised";
        programtest::Handled(desk, w); // the program keeps its being maximised
    });
    // Opened again maximised.
    RunAndClose(path, [&](xtest::Desktop& desk, Window w) {
        EXPECT_TRUE(Poll([&] { return PlacementOf(desk, w).maximised; }, 10000)) << "opened not maximised";
        programtest::Shot(desk, desk.x.Root(), "wordpad-reopened-maximised.png");
    });
}

} // namespace
