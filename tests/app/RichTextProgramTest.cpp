// The program as a user starts it on an RTF file: the rich-text editor's window comes up named
// after the file with its ribbon, a word typed on a new line, selected with Shift+Home, made bold
// with Ctrl+B and saved with Ctrl+S is bold in the file, for our reader and for LibreOffice.

#include "richtext/rtf/RtfReader.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/common/XDesktop.h"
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
        path = new QString(testsupport::TempPath("notes.rtf"));
        {
            QFile file(*path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs24 Old line\\par second line\\par third line\\par}");
        }
        program = new QProcess;
        program->start(QUORVEX_PROGRAM, {*path});
        ASSERT_TRUE(program->waitForStarted(10000));
        x = new xtest::Connection;
        desk = new xtest::Desktop(*x);
        ASSERT_TRUE(Poll([&] { return (frame = desk->FindClient("notes.rtf")) != xtest::kNoWindow; }, 30000))
            << "no window named after the file";
        ASSERT_TRUE(desk->MakeActive(frame));
        QThread::msleep(500);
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
    }
    void SetUp() override
    {
        ASSERT_NE(frame, xtest::kNoWindow);
        ASSERT_TRUE(desk->MakeActive(frame));
    }

    static inline QString* path = nullptr;
    static inline QProcess* program = nullptr;
    static inline xtest::Connection* x = nullptr;
    static inline xtest::Desktop* desk = nullptr;
    static inline Window frame = xtest::kNoWindow;
};

TEST_F(RichTextProgram, TypedWordMadeBoldAndSavedIsBoldInTheFile)
{
    desk->Grab(frame).save(testsupport::ArtifactPath("wordpad-frame.png"));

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
    QThread::msleep(300);
    desk->Grab(frame).save(testsupport::ArtifactPath("wordpad-bold-saved.png"));

    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(ReadAll(*path), &doc));
    EXPECT_TRUE(BoldParagraph(doc, "bold")) << ReadAll(*path).toStdString();
    EXPECT_FALSE(BoldParagraph(doc, "Old line")) << ReadAll(*path).toStdString();
    std::string why;
    EXPECT_TRUE(BoldForLibreOffice(*path, "bold", &why)) << why;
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
    QThread::msleep(300);
    const QImage menu = desk->Grab(popup);
    desk->Grab(x->Root()).save(testsupport::ArtifactPath("wordpad-shift-f10-menu.png"));
    desk->Press(XK_Escape);
    ASSERT_TRUE(Poll([&] { return desk->ProgramPopup() == xtest::kNoWindow; }, 5000)) << "Escape left the menu";

    desk->Press(XK_End, XK_Control_L);
    const QPoint bottom = ShiftF10Menu(*desk, &popup);
    ASSERT_NE(popup, xtest::kNoWindow);
    desk->Press(XK_Escape);
    ASSERT_TRUE(Poll([&] { return desk->ProgramPopup() == xtest::kNoWindow; }, 5000));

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

} // namespace
