// Damaged and hostile RTF: every truncation and bit flips of the fixtures, absurd nesting and
// numbers. Nothing crashes (this file also runs under the address and undefined-behaviour
// sanitizers), memory stays bounded, and text before the damage is kept.

#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

std::vector<QByteArray> Fixtures()
{
    std::vector<QByteArray> files;
    const QDir dir(testsupport::FixturePath("rtf"));
    for (const QString& name : dir.entryList({"*.rtf"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.push_back(f.readAll());
    }
    return files;
}

// Reads, checks the result is sane for its input, and writes and reads it once more.
void ReadDamaged(const QByteArray& data)
{
    QTextDocument doc;
    rtf::ReadReport report;
    rtf::ReadRtf(data, &doc, &report);
    // Each character read costs at least one input byte (a \u or a hex pair costs more).
    ASSERT_LE(doc.characterCount(), data.size() + 1);
    QTextDocument again;
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &again));
    ASSERT_EQ(again.toPlainText().toStdString(), doc.toPlainText().toStdString())
        << data.toStdString();
}

TEST(RtfHostile, EveryTruncationOfTheFixtures)
{
    const auto files = Fixtures();
    ASSERT_GE(files.size(), 3u);
    for (const QByteArray& file : files)
        for (qsizetype n = 0; n <= file.size(); ++n)
            ReadDamaged(file.left(n));
}

TEST(RtfHostile, BitFlipsOfTheFixtures)
{
    QRandomGenerator random(22);
    for (const QByteArray& file : Fixtures())
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = file;
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i) {
                const auto at = qsizetype(random.bounded(quint32(damaged.size())));
                damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
            }
            ReadDamaged(damaged);
        }
}

// The hidden texts of a document, in order.
QStringList HiddenTexts(const QTextDocument& doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == rtf::HiddenTextObject)
                for (qsizetype i = 0; i < it.fragment().length(); ++i)
                    texts << f.property(rtf::HiddenTextProperty).toString();
        }
    return texts;
}

// Hidden text of one format cut in two by a control word that changes nothing it shows (a font
// word without its number) is one hidden text, as it is written back, so that the text read
// again is the text read (a unit the fuzzer found).
TEST(RtfHostile, HiddenTextSplitByAWordThatChangesNothingIsOneText)
{
    const QByteArray units[] = {QByteArray("{\\rtf\\v\xff\\f\xff", 11),
                                "{\\rtf1\\ansi\\v one{\\b0  two}\\f  three}"};
    const QString joined[] = {QString::fromUtf8("\u00ff\u00ff"), "one two three"};
    for (size_t i = 0; i < std::size(units); ++i) {
        QTextDocument doc;
        ASSERT_TRUE(rtf::ReadRtf(units[i], &doc));
        EXPECT_EQ(HiddenTexts(doc), QStringList{joined[i]}) << units[i].toStdString();
        QTextDocument again;
        ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &again));
        EXPECT_EQ(HiddenTexts(again), QStringList{joined[i]}) << units[i].toStdString();
        ReadDamaged(units[i]);
    }
}

// A picture in the text that a Unicode alternative replaces is left out with that text: read as
// a picture, its group was written back with the skipped text in it, which read again is text
// (a unit the fuzzer found).
TEST(RtfHostile, APictureInTextAUnicodeAlternativeReplacesIsLeftOut)
{
    const QByteArray unit = "{\\rtf\\upr{l\\pict}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(unit, &doc));
    EXPECT_EQ(doc.toPlainText(), "");
    ReadDamaged(unit);
    // The alternative's own picture is read.
    QTextDocument both;
    ASSERT_TRUE(rtf::ReadRtf("{\\rtf1{\\upr{a{\\pict}}{\\*\\ud{b{\\pict}}}}}", &both));
    EXPECT_EQ(both.toPlainText(), QString("b") + QChar::ObjectReplacementCharacter);
    ReadDamaged("{\\rtf1{\\upr{a{\\pict}}{\\*\\ud{b{\\pict}}}}}");
}

TEST(RtfHostile, TextBeforeACutIsKept)
{
    const QByteArray file = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Hello world\\par "
                            "{\\b Second {\\i deeper}} line\\par}";
    const qsizetype afterHello = file.indexOf("world") + 5;
    for (qsizetype n = afterHello; n <= file.size(); ++n) {
        QTextDocument doc;
        rtf::ReadReport report;
        ASSERT_TRUE(rtf::ReadRtf(file.left(n), &doc, &report));
        EXPECT_TRUE(doc.toPlainText().startsWith("Hello world")) << n;
        EXPECT_EQ(report.truncated, n < file.size()) << n;
    }
    QTextDocument cut;
    ASSERT_TRUE(rtf::ReadRtf(file.left(file.indexOf("deeper") + 6), &cut));
    EXPECT_EQ(cut.toPlainText(), "Hello world\nSecond deeper");
    QTextCursor c(&cut);
    c.movePosition(QTextCursor::End);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

// A Unicode alternative inside a picture's group is part of the picture: the document holds one
// picture between the words, and writing it back changes nothing (its inner group was kept as a
// picture of its own and came back as text).
TEST(RtfHostile, AnAlternativeInsideAPictureIsNoPictureOfItsOwn)
{
    const QByteArray file = "{\\rtf1 a{\\pict\\dibitmap0\\upr{x}{\\*\\ud{\\fonttbl y}}}b\\par}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(file, &doc));
    EXPECT_EQ(doc.toPlainText(), QString("a") + QChar(QChar::ObjectReplacementCharacter) + "b");
    ReadDamaged(file);
}

TEST(RtfHostile, HundredThousandDeepGroupsReadFlat)
{
    const int depth = 100000;
    QByteArray file = "{\\rtf1 before ";
    file += QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " after}";
    QTextDocument doc;
    rtf::ReadReport report;
    ASSERT_TRUE(rtf::ReadRtf(file, &doc, &report));
    EXPECT_TRUE(report.flattened);
    EXPECT_FALSE(report.truncated);
    EXPECT_EQ(doc.toPlainText(), "before deep after");
}

struct NumberCase
{
    const char* rtf;
    std::function<void(const QTextDocument&)> check;
};

TEST(RtfHostile, NumbersAreClampedToTheirRanges)
{
    const std::vector<NumberCase> cases = {
        {"{\\rtf1\\fs99999999999 x\\par}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.begin().begin().fragment().charFormat().fontPointSize(), 1638.0);
         }},
        {"{\\rtf1\\fs0 x\\par}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.begin().begin().fragment().charFormat().fontPointSize(), 1.0);
         }},
        {"{\\rtf1\\pard\\li-99999999999\\ri99999\\fi2147483648 x\\par}",
         [](const QTextDocument& d) {
             const QTextBlockFormat f = d.begin().blockFormat();
             EXPECT_EQ(rtf::PixelsToTwips(f.leftMargin()), -31680);
             EXPECT_EQ(rtf::PixelsToTwips(f.rightMargin()), 31680);
             EXPECT_EQ(rtf::PixelsToTwips(f.textIndent()), 31680);
         }},
        {"{\\rtf1{\\colortbl;\\red999\\green-5\\blue4294967296;}\\cf1 x\\par}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.begin().begin().fragment().charFormat().foreground().color(),
                       QColor(255, 0, 255));
         }},
        {"{\\rtf1\\cf99999 x\\par}",
         [](const QTextDocument& d) {
             EXPECT_FALSE(d.begin().begin().fragment().charFormat().hasProperty(
                 QTextFormat::ForegroundBrush));
         }},
        {"{\\rtf1\\up99999999 x\\par}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.begin().begin().fragment().charFormat().intProperty(
                           rtf::OffsetTwipsProperty),
                       31680);
         }},
        {"{\\rtf1 kept\\bin2147483647 gone}",
         [](const QTextDocument& d) { EXPECT_EQ(d.toPlainText(), "kept"); }},
        {"{\\rtf1 kept{\\pict\\pngblip\\bin2147483647 \x89PNG}}",
         [](const QTextDocument& d) { EXPECT_TRUE(d.toPlainText().startsWith("kept")); }},
        {"{\\rtf1\\uc99999999\\u65 ab\\par}",
         [](const QTextDocument& d) { EXPECT_EQ(d.toPlainText(), "A"); }},
        // Out of range, a high surrogate without its low one and the other way round, zero.
        {"{\\rtf1 a\\u70000 b\\u-10179 c\\u65 d\\u-8704 e\\u0 f\\par}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.toPlainText(), QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                          "A\xEF\xBF\xBD\xEF\xBF\xBD"));
         }},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 J;}}\\f0 x\\'82}",
         [](const QTextDocument& d) {
             EXPECT_EQ(d.toPlainText(), QString::fromUtf8("x\xEF\xBF\xBD"));
         }},
        {"{\\rtf1\\ls99999\\ilvl99 listed\\par}",
         [](const QTextDocument& d) { EXPECT_EQ(d.toPlainText(), "listed"); }},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        ASSERT_TRUE(rtf::ReadRtf(c.rtf, &doc));
        c.check(doc);
    }
}

TEST(RtfHostile, MemoryStaysASmallMultipleOfTheFile)
{
    // Paragraph marks are the cheapest thing to ask much of: every one a block.
    QByteArray file = "{\\rtf1 ";
    for (int i = 0; i < 50000; ++i)
        file += "\\par{\\b x}{\\pict\\wmetafile8 00}";
    file += "}";
    const size_t before = mallinfo2().uordblks;
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(file, &doc));
    const size_t used = mallinfo2().uordblks - before;
    EXPECT_EQ(doc.blockCount(), 50001);
    RecordProperty("bytes_per_input_byte", int(used / size_t(file.size())));
    EXPECT_LT(used, size_t(file.size()) * 64) << used << " bytes for " << file.size();
}

TEST(RtfHostile, NotRtfLeavesAnEmptyDocument)
{
    QTextDocument doc;
    doc.setPlainText("old");
    EXPECT_FALSE(rtf::ReadRtf("MZ\x90\x00", &doc));
    EXPECT_TRUE(doc.isEmpty());
}

} // namespace
