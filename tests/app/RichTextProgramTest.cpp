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

TEST(RichTextProgram, TypedWordMadeBoldAndSavedIsBoldInTheFile)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    const QString path = testsupport::TempPath("notes.rtf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs24 Old line\\par}");
    }
    QProcess program;
    program.start(QUORVEX_PROGRAM, {path});
    ASSERT_TRUE(program.waitForStarted(10000));
    xtest::Connection x;
    xtest::Desktop desk(x);
    Window frame = xtest::kNoWindow;
    ASSERT_TRUE(Poll([&] { return (frame = desk.FindClient("notes.rtf")) != xtest::kNoWindow; }, 30000))
        << "no window named after the file";
    ASSERT_TRUE(desk.MakeActive(frame));
    QThread::msleep(500);
    desk.Grab(frame).save(testsupport::ArtifactPath("wordpad-frame.png"));

    // The caret starts at the text's beginning: a new line after the old one, a word on it.
    desk.Press(XK_End, XK_Control_L);
    desk.Press(XK_Return);
    for (KeySym key : {XK_b, XK_o, XK_l, XK_d})
        desk.Press(key);
    desk.Press(XK_Home, XK_Shift_L);
    desk.Press(XK_b, XK_Control_L);
    const QByteArray before = ReadAll(path);
    desk.Press(XK_s, XK_Control_L);
    ASSERT_TRUE(Poll([&] { return ReadAll(path) != before; }, 20000)) << "Ctrl+S wrote nothing";
    QThread::msleep(300);
    desk.Grab(frame).save(testsupport::ArtifactPath("wordpad-bold-saved.png"));

    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(ReadAll(path), &doc));
    EXPECT_TRUE(BoldParagraph(doc, "bold")) << ReadAll(path).toStdString();
    EXPECT_FALSE(BoldParagraph(doc, "Old line")) << ReadAll(path).toStdString();
    std::string why;
    EXPECT_TRUE(BoldForLibreOffice(path, "bold", &why)) << why;

    program.terminate();
    program.waitForFinished(20000);
}

} // namespace
