// Our RTF read, written and read again gives the same format runs; each document of the table
// also checks that the first read understood what the file says.

#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"
#include "tests/rtfcodec/RtfTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using rtftest::Paras;
using rtftest::Runs;

// Encodes the image as PNG in memory and returns it as hex digits, the form in which a \pict group
// carries its data. The digits have no line breaks, so a test can search for the whole group as
// one string.
QByteArray PngHex(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

// A 2x2 24-bit packed bitmap: bottom row blue, top row red.
QByteArray DibHex()
{
    // The header starts as 40 zero bytes, so the fields not set below, such as the compression,
    // read as 0, which means uncompressed.
    QByteArray dib(40, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, dib.data() + at); };
    put32(0, 40);
    // Width and height. A positive height means that the rows are stored from the bottom up, which
    // is why the blue row comes first in the data.
    put32(4, 2);
    put32(8, 2);
    qToLittleEndian(quint16(1), dib.data() + 12);
    qToLittleEndian(quint16(24), dib.data() + 14);
    // Pixels are stored blue, green, red. Two pixels take 6 bytes, and each row is padded to a
    // multiple of four, so a row is 8 bytes long.
    const char rows[] = {'\xFF', 0, 0, '\xFF', 0, 0, 0, 0,  // bottom: blue blue, pad
                         0, 0, '\xFF', 0, 0, '\xFF', 0, 0}; // top: red red, pad
    // A brace list adds no terminating zero, so sizeof is exactly the 16 bytes of the two rows and
    // the bitmap is 40 + 16 = 56 bytes.
    dib.append(rows, sizeof rows);
    return dib.toHex();
}

// The line break inside the hex digits is deliberate input: MetafileKept looks for this very
// string in the written file, so the break has to survive as well.
const QByteArray WmfGroup =
    "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
    "010009000003220000000000\n0500000009020000000005000000010200000000}";

// One document of the table. The check runs twice, on the document read from rtf and on the one
// read back from what the writer made of it, so it may expect only what holds after both reads.
struct Case
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    QByteArray rtf;
    std::function<void(const QTextDocument&)> check;
};

// Returns the format of the first run whose whole text equals the argument; a run "plain " is not
// found as "plain". When nothing matches, the test is marked as failed but goes on with an empty
// format, so the caller needs no check of its own.
QTextCharFormat RunFormat(const QTextDocument& doc, const QString& text)
{
    for (const auto& run : Runs(doc))
        if (run.text == text)
            return run.format;
    ADD_FAILURE() << "no run " << text.toStdString();
    return {};
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Bold to strikeout are set outside the inner groups, and \plain ends them before the second
    // half. The space that ends a control word is not text, while the one after the word "plain"
    // is, hence the run "plain " below.
    cases.push_back(
        {"CharacterFormats",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset0 "
         "Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\n"
         "\\pard\\plain\\f1\\fs28\\cf1\\b\\i\\ul\\strike bold{\\up6 up}{\\dn4 dn}\\plain\\f0\\fs20 "
         "plain {\\cf2\\uldash dash}{\\uld dot}{\\ulwave wave}\\par}",
         [](const QTextDocument& doc) {
             const QTextCharFormat b = RunFormat(doc, "bold");
             EXPECT_EQ(b.fontFamilies().toStringList(), QStringList{"Arial"});
             EXPECT_EQ(b.fontPointSize(), 14.0);
             EXPECT_EQ(b.foreground().color(), QColor(255, 0, 0));
             EXPECT_EQ(b.fontWeight(), QFont::Bold);
             EXPECT_TRUE(b.fontItalic());
             EXPECT_EQ(b.underlineStyle(), QTextCharFormat::SingleUnderline);
             EXPECT_TRUE(b.fontStrikeOut());
             EXPECT_EQ(RunFormat(doc, "up").intProperty(rtf::OffsetTwipsProperty), 60);
             EXPECT_EQ(RunFormat(doc, "dn").intProperty(rtf::OffsetTwipsProperty), -40);
             const QTextCharFormat p = RunFormat(doc, "plain ");
             EXPECT_EQ(p.fontFamilies().toStringList(), QStringList{"Times New Roman"});
             EXPECT_EQ(p.intProperty(rtf::PitchFamilyProperty), 0x10); // roman
             EXPECT_EQ(p.fontPointSize(), 10.0);
             // \plain has to remove the colour set by \cf1 altogether, not replace it by black.
             EXPECT_FALSE(p.hasProperty(QTextFormat::ForegroundBrush));
             EXPECT_EQ(RunFormat(doc, "dash").foreground().color(), QColor(0, 128, 0));
             EXPECT_EQ(RunFormat(doc, "dash").underlineStyle(), QTextCharFormat::DashUnderline);
             EXPECT_EQ(RunFormat(doc, "dot").underlineStyle(), QTextCharFormat::DotLine);
             EXPECT_EQ(RunFormat(doc, "wave").underlineStyle(), QTextCharFormat::WaveUnderline);
         }});
    // Each paragraph starts with \pard, so nothing may leak from one to the next. The spacing
    // words cover three cases: a multiple of a line, an exact height and a least height.
    cases.push_back(
        {"ParagraphFormats",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240"
         "\\sl360\\slmult1 centred\\par\\pard\\qr right\\par\\pard\\qj\\sl-300\\slmult0 "
         "justified\\par\\pard\\sl280\\slmult0 least\\par\\pard left\\par}",
         [](const QTextDocument& doc) {
             const auto paras = Paras(doc);
             ASSERT_EQ(paras.size(), 5u);
             const QTextBlockFormat c = paras[0].format;
             EXPECT_EQ(c.alignment(), Qt::AlignHCenter);
             EXPECT_EQ(rtf::PixelsToTwips(c.leftMargin()), 720);
             EXPECT_EQ(rtf::PixelsToTwips(c.rightMargin()), 360);
             EXPECT_EQ(rtf::PixelsToTwips(c.textIndent()), -360);
             EXPECT_EQ(rtf::PixelsToTwips(c.topMargin()), 120);
             EXPECT_EQ(rtf::PixelsToTwips(c.bottomMargin()), 240);
             EXPECT_EQ(c.lineHeightType(), QTextBlockFormat::ProportionalHeight);
             EXPECT_DOUBLE_EQ(c.lineHeight(), 150.0); // 360 of 240 twips a line
             EXPECT_EQ(paras[1].format.alignment(), Qt::AlignRight);
             EXPECT_EQ(paras[2].format.alignment(), Qt::AlignJustify);
             // With \slmult0 the sign of \sl chooses the kind: -300 is an exact height of 300
             // twips, while the positive 280 of the next paragraph is a minimum that taller text
             // may exceed.
             EXPECT_EQ(paras[2].format.lineHeightType(), QTextBlockFormat::FixedHeight);
             EXPECT_EQ(rtf::PixelsToTwips(paras[2].format.lineHeight()), 300);
             EXPECT_EQ(paras[3].format.lineHeightType(), QTextBlockFormat::MinimumHeight);
             // A paragraph that names no alignment must not carry the property, which is different
             // from being set to left.
             EXPECT_FALSE(paras[4].format.hasProperty(QTextFormat::BlockAlignment));
         }});
    {
        // 33 stops: the 33rd is more than a paragraph holds and is dropped.
        QByteArray tabs;
        const char* kinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
        const char* leaders[] = {"", "\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"};
        // Kinds repeat after 4 stops and leaders after 6, so they meet in changing pairs. Stop i
        // lies at 360 * (i + 1) twips. Stop 5 is written as \tqc\tleq\tb2160: a bar that also has
        // a kind and a leader before it, and the check expects the bar to win over the centring.
        for (int i = 0; i < 33; ++i)
            tabs += QByteArray(kinds[i % 4]) + leaders[i % 6]
                    + (i == 5 ? "\\tb" : "\\tx") + QByteArray::number(360 * (i + 1));
        cases.push_back({"ThirtyTwoTabs",
                         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard" + tabs + " a\\tab b\\tab c\\par}",
                         [](const QTextDocument& doc) {
                             const QTextBlockFormat f = doc.begin().blockFormat();
                             const auto tabs = f.tabPositions();
                             ASSERT_EQ(tabs.size(), 32);
                             // Index 31 is the last stop kept, at 360 * 32 = 11520 twips; the
                             // dropped one would be at 11880.
                             EXPECT_EQ(rtf::PixelsToTwips(tabs[31].position), 360 * 32);
                             EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
                             EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
                             EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
                             // Qt's tab stops know neither bars nor leaders, so these are kept
                             // beside them as one byte per stop, with the same index as in
                             // tabPositions().
                             const QByteArray k = f.property(rtf::TabKindsProperty).toByteArray();
                             const QByteArray l =
                                 f.property(rtf::TabLeadersProperty).toByteArray();
                             EXPECT_EQ(k[5], rtf::TabBar);
                             EXPECT_EQ(l[1], rtf::LeaderDots);
                             EXPECT_EQ(l[5], rtf::LeaderEquals);
                             EXPECT_EQ(doc.begin().text(), "a\tb\tc");
                         }});
    }
    // \ls1 leads through the override table to list 42, whose three levels are a number starting
    // at 3, a circle and a lower-case letter. The \listtext and \pntext groups repeat the marker
    // for readers without lists and must not end up in the paragraph's text. The last paragraph
    // uses the older \pn way of writing a bullet.
    cases.push_back(
        {"NestedLists",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid7"
         "{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
         "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9675 ?;}{\\levelnumbers;}}"
         "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'02);}}"
         "\\listid42{\\listname ;}}}"
         "{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount0\\ls1}}\n"
         "{\\listtext 3.\\tab}\\pard\\ls1\\ilvl0 one\\par"
         "{\\listtext o\\tab}\\pard\\ls1\\ilvl1 inner a\\par"
         "\\pard\\ls1\\ilvl2 deeper\\par"
         "\\pard\\ls1\\ilvl1 inner b\\par"
         "\\pard\\ls1\\ilvl0 two\\par\\pard after\\par"
         "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}old\\par}",
         [](const QTextDocument& doc) {
             const auto p = Paras(doc);
             ASSERT_EQ(p.size(), 7u);
             EXPECT_EQ(p[0].text, "one");
             EXPECT_EQ(p[0].listStyle, QTextListFormat::ListDecimal);
             // \ilvl counts from 0 and Qt's indent from 1, so level 0 has indent 1.
             EXPECT_EQ(p[0].listIndent, 1);
             EXPECT_EQ(p[1].listStyle, QTextListFormat::ListCircle);
             EXPECT_EQ(p[1].listIndent, 2);
             EXPECT_EQ(p[2].listStyle, QTextListFormat::ListLowerAlpha);
             EXPECT_EQ(p[2].listIndent, 3);
             // After a deeper level the paragraph goes on in the list that was open at its own
             // level; a new list here would start the count again.
             EXPECT_EQ(p[3].listIndex, p[1].listIndex);
             EXPECT_EQ(p[4].listIndex, p[0].listIndex);
             EXPECT_EQ(p[5].listIndex, -1);
             EXPECT_EQ(p[6].listStyle, QTextListFormat::ListDisc);
             EXPECT_EQ(doc.begin().textList()->format().intProperty(rtf::ListStartProperty),
                       3);
         }});
    cases.push_back({"BeyondTheBasicPlane",
                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\uc1 smile \\u-10179?\\u-8704? caf\\'e9 \\u8364?\\uc2\\u1044"
                     "\\'3f\\'3f!\\par}",
                     [](const QTextDocument& doc) {
                         EXPECT_EQ(doc.begin().text(),
                                   QString::fromUtf8("smile \xF0\x9F\x98\x80 caf\xC3\xA9 "
                                                     "\xE2\x82\xAC\xD0\x94!"));
                     }});
    // The font's charset has to win over \ansicpg1252. The same kind of byte shows it both ways:
    // \'cf is a Cyrillic letter under \f0, while \'e9 is é under \f1 and would be й in the
    // Cyrillic code page.
    cases.push_back(
        {"CyrillicByCharset",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial Cyr;}"
         "{\\f1\\fcharset0 Arial;}}\\pard\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f1 \\'e9\\par}",
         [](const QTextDocument& doc) {
             EXPECT_EQ(doc.begin().text(), QString::fromUtf8("Привет é"));
             EXPECT_EQ(RunFormat(doc, QString::fromUtf8("Привет ")).intProperty(
                           rtf::CharsetProperty),
                       204);
         }});
    cases.push_back(
        {"ShiftJisByCharset",
         // ア's trail byte is a plain "A"; 日 and 本 come as escapes.
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\pard\\f0 "
         "\\'93\\'fa\\'96\\'7b\\'83A\\par}",
         [](const QTextDocument& doc) {
             EXPECT_EQ(doc.begin().text(), QString::fromUtf8("日本ア"));
         }});
    // The picture comes twice, as PNG and as a metafile in \nonshppict for older readers. A reader
    // that takes the first has to pass over the second.
    cases.push_back(
        {"PngShown",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard before {\\*\\shppict{\\pict\\pngblip\\picw4\\pich3\\picwgoal900"
         "\\pichgoal450 "
             + PngHex([] {
                   QImage i(4, 3, QImage::Format_RGB32);
                   i.fill(Qt::red);
                   return i;
               }())
             + "}}{\\nonshppict{\\pict\\wmetafile8 0000}} after\\par}",
         [](const QTextDocument& doc) {
             const auto runs = Runs(doc);
             // Text, one picture, text: nothing of the \nonshppict copy may appear. The assertion
             // stops the check here because runs[2] is read below.
             ASSERT_EQ(runs.size(), 3u);
             EXPECT_EQ(runs[0].text, "before ");
             EXPECT_EQ(runs[2].text, " after");
             QTextImageFormat f;
             for (QTextBlock::iterator it = doc.begin().begin(); !it.atEnd(); ++it)
                 if (it.fragment().charFormat().isImageFormat())
                     f = it.fragment().charFormat().toImageFormat();
             // The image format holds just a name; the pixels are a resource of the document under
             // that name.
             const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name()))
                                      .value<QImage>();
             ASSERT_EQ(image.size(), QSize(4, 3));
             EXPECT_EQ(image.pixelColor(2, 1), QColor(Qt::red));
             // The shown size comes from the goal in twips, not from the 4 x 3 pixels: at 15 twips
             // a pixel, 900 / 15 = 60 and 450 / 15 = 30.
             EXPECT_DOUBLE_EQ(f.width(), 60.0); // 900 twips
             EXPECT_DOUBLE_EQ(f.height(), 30.0);
         }});
    cases.push_back({"DibShown", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard {\\pict\\dibitmap0\\picw2\\pich2 " + DibHex()
                                     + "}\\par}",
                     [](const QTextDocument& doc) {
                         const auto runs = Runs(doc);
                         ASSERT_EQ(runs.size(), 1u);
                         QTextImageFormat f = doc.begin().begin().fragment()
                                                  .charFormat()
                                                  .toImageFormat();
                         const QImage image =
                             doc.resource(QTextDocument::ImageResource, QUrl(f.name()))
                                 .value<QImage>();
                         ASSERT_EQ(image.size(), QSize(2, 2));
                         // Red at the top left and blue at the bottom right show that the stored
                         // rows were turned over and that blue and red were not swapped.
                         EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
                         EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
                     }});
    cases.push_back(
        {"HiddenTextKeptNotShown",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard shown {\\v\\b secret words }more\\par}",
         [](const QTextDocument& doc) {
             // The whole hidden run takes one character in the text, whatever its length; its
             // words are kept in a property of that character, with the trailing space and the
             // bold.
             EXPECT_EQ(doc.toPlainText(), QString("shown ") + QChar::ObjectReplacementCharacter + "more");
             const QTextCharFormat hidden = RunFormat(doc, QString(QChar::ObjectReplacementCharacter));
             EXPECT_EQ(hidden.objectType(), rtf::HiddenTextObject);
             EXPECT_EQ(hidden.property(rtf::HiddenTextProperty).toString(), "secret words ");
             EXPECT_EQ(hidden.fontWeight(), QFont::Bold);
         }});
    // The first note stands beside its reference mark, the second inside the mark's own group;
    // both ways must read alike. Within a note \chftn repeats the number of its reference.
    cases.push_back(
        {"FootnotesFollowTheText",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard a note{\\super\\chftn}{\\*\\footnote"
         "\\pard{\\super\\chftn} The {\\i first} note.} here{\\super\\chftn{\\footnote\\pard"
         "\\chftn Two\\par lines.}}.\\par\\pard next\\par}",
         [](const QTextDocument& doc) {
             // The notes come after the last paragraph, in the order of their references, and not
             // where the file has them. The second keeps its inner paragraph break.
             EXPECT_EQ(doc.toPlainText(),
                       "a note[1] here[2].\nnext\n[1] The first note.\n[2]Two\nlines.");
             EXPECT_EQ(RunFormat(doc, "first").fontItalic(), true);
             // "[2]" occurs in the text and again at its note; RunFormat returns the first, which
             // is the reference.
             EXPECT_EQ(RunFormat(doc, "[2]").verticalAlignment(), QTextCharFormat::AlignSuperScript);
         }});
    // Cells of the inner table come before the \nesttableprops group that describes and ends their
    // row, so a reader has to hold them until then. \nonesttables repeats the row as plain text
    // for readers without nested tables. The inner table's second row defines one cell, the first
    // two.
    cases.push_back(
        {"NestedTablesInTheirCells",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard before\\par\\trowd\\cellx2000\\cellx4000"
         "\\pard\\intbl A\\cell\\pard\\intbl\\itap2 B\\nestcell\\pard\\intbl\\itap2 C\\nestcell"
         "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables B C\\par}"
         "\\pard\\intbl\\itap2 D\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
         "\\pard\\intbl\\cell\\row\\trowd\\cellx2000\\cellx4000\\pard\\intbl E\\cell"
         "\\pard\\intbl F\\par G\\cell\\row\\pard after\\par}",
         [](const QTextDocument& doc) {
             const QTextTable* outer = rtftest::OnlyTable(doc.rootFrame());
             ASSERT_TRUE(outer);
             EXPECT_EQ(outer->rows(), 2);
             EXPECT_EQ(outer->columns(), 2);
             EXPECT_EQ(doc.begin().text(), "before");
             EXPECT_EQ(doc.lastBlock().text(), "after");
             const auto cellText = rtftest::CellText;
             EXPECT_EQ(cellText(outer->cellAt(0, 0)), "A");
             EXPECT_EQ(cellText(outer->cellAt(1, 0)), "E");
             // Two paragraphs in one cell: \par must break the text without ending the cell.
             EXPECT_EQ(cellText(outer->cellAt(1, 1)), QString("F") + QChar::ParagraphSeparator + "G");
             const QTextTable* inner = rtftest::OnlyTable(outer);
             ASSERT_TRUE(inner);
             // A\cell has closed the first cell by the time the inner cells begin, so the inner
             // table lies in column 1.
             EXPECT_EQ(outer->cellAt(inner->firstPosition()).column(), 1);
             EXPECT_EQ(inner->rows(), 2);
             EXPECT_EQ(inner->columns(), 2);
             EXPECT_EQ(cellText(inner->cellAt(0, 0)), "B");
             EXPECT_EQ(cellText(inner->cellAt(0, 1)), "C");
             EXPECT_EQ(cellText(inner->cellAt(1, 0)), "D");
             // The fallback would read "B C" with a space, which the two separate cells never
             // give.
             EXPECT_FALSE(doc.toPlainText().contains("B C")) << "the fallback text is skipped";
         }});
    cases.push_back({"MetafileKept", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard x" + WmfGroup + "y\\par}",
                     [](const QTextDocument& doc) {
                         EXPECT_EQ(Runs(doc).size(), 3u);
                         // The group must come back byte for byte, not as a newly made picture.
                         EXPECT_TRUE(rtf::WriteRtf(doc).contains(WmfGroup));
                     }});
    return cases;
}

class RtfRoundTrip : public testing::TestWithParam<Case>
{};

// Each document is read, checked, written and read again. Runs and paragraphs of both reads are
// compared, which catches differences that the document's own check does not ask about; the check
// on the second read catches what the comparison leaves out. A failure prints the written RTF.
TEST_P(RtfRoundTrip, ReadsWritesAndReadsBackTheSameRuns)
{
    const Case& c = GetParam();
    QTextDocument first;
    ASSERT_TRUE(rtf::ReadRtf(c.rtf, &first));
    c.check(first);

    const QByteArray written = rtf::WriteRtf(first);
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QTextDocument second;
    // A failed read ends the test, as comparing against an empty document would only add noise.
    ASSERT_TRUE(rtf::ReadRtf(written, &second));
    EXPECT_TRUE(Runs(first) == Runs(second)) << written.toStdString();
    EXPECT_TRUE(Paras(first) == Paras(second)) << written.toStdString();
    c.check(second);
    // Written again, nothing moves.
    EXPECT_EQ(rtf::WriteRtf(second), written);
}

// Names the tests after the documents, so a failure shows PngShown instead of a number and one
// document can be run by its name.
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, WritesUnicodeWithFallbackAndEscapes)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QString::fromUtf8("a{b}\\c\té Ж \xF0\x9F\x98\x80"));
    const QByteArray rtfText = rtf::WriteRtf(doc);
    EXPECT_TRUE(rtfText.contains("a\\{b\\}\\\\c\\tab \\'e9 \\u1046? \\u-10179?\\u-8704?"))
        << rtfText.toStdString();
    EXPECT_TRUE(rtfText.contains("\\uc1"));
    EXPECT_TRUE(rtfText.contains("{\\fonttbl{\\f0"));
    EXPECT_TRUE(rtfText.contains("{\\colortbl ;"));
}

// The picture is known to the document by a resource name and has no RTF of its own to give back,
// so the writer has to encode it.
TEST(RtfWriter, PicturesFromElsewhereBecomePng)
{
    QTextDocument doc;
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:pic"), image);
    QTextImageFormat f;
    f.setName("mem:pic");
    f.setWidth(10);
    f.setHeight(8);
    QTextCursor(&doc).insertImage(f);
    const QByteArray written = rtf::WriteRtf(doc);
    EXPECT_TRUE(written.contains("\\pngblip")) << written.toStdString();
    // The size in the format decides, not that of the image: 10 x 8 pixels at 15 twips each are
    // 150 x 120 twips, although the image is 5 x 4.
    EXPECT_TRUE(written.contains("\\picwgoal150\\pichgoal120"));
    QTextDocument back;
    ASSERT_TRUE(rtf::ReadRtf(written, &back));
    const QTextImageFormat g = back.begin().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(back.resource(QTextDocument::ImageResource, QUrl(g.name())).value<QImage>()
                  .pixelColor(4, 3),
              QColor(Qt::green));
}

TEST(RtfReader, PasteInsertsAtTheCursorWithFormats)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("ab");
    // Between the two letters, so that the result shows text kept on both sides and no paragraph
    // break added.
    cursor.setPosition(1);
    ASSERT_TRUE(rtf::InsertRtf(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\pard{\\b\\cf1 X}}", cursor));
    EXPECT_EQ(doc.toPlainText(), "aXb");
    const QTextCharFormat x = RunFormat(doc, "X");
    EXPECT_EQ(x.fontWeight(), QFont::Bold);
    EXPECT_EQ(x.foreground().color(), QColor(Qt::blue));
    // Text that is not RTF is refused, so a caller can tell that it has to paste it some other
    // way.
    EXPECT_FALSE(rtf::InsertRtf("plain text", cursor));
}

// The read tells how far it has come, in steps that only grow, and stops when told to.
TEST(RtfReader, ProgressIsToldAndCanStopTheRead)
{
    QByteArray big = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    // The shift binds more tightly than the comparison: this fills up to 1 MiB, enough input for
    // the read to report many steps.
    while (big.size() < 1 << 20)
        big += "\\pard Line of text\\par\n";
    big += "}";
    std::vector<int> told;
    QTextDocument doc;
    rtf::ReadReport report;
    ASSERT_TRUE(rtf::ReadRtf(big, &doc, &report, [&](int percent) {
        // True lets the read go on; false stops it.
        told.push_back(percent);
        return true;
    }));
    EXPECT_FALSE(report.cancelled);
    ASSERT_GE(told.size(), 10u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.front(), 0);
    EXPECT_GE(told.back(), 90);

    // Reads into the document that the first read has filled. The callback says no from 50 percent
    // on, so the read gives up halfway and must also have dropped the old text.
    EXPECT_FALSE(rtf::ReadRtf(big, &doc, &report, [](int percent) { return percent < 50; }));
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(doc.isEmpty()) << "a stopped read keeps nothing";
}

TEST(RtfReader, SelectionWritesOnlyTheSelection)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf("{\\rtf1 one {\\b two} three\\par}", &doc));
    QTextCursor cursor(&doc);
    // "one " takes positions 0 to 3, so 4 to 7 is exactly the bold word; the space after \rtf1
    // ends the control word and does not count.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    QTextDocument back;
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtfSelection(cursor), &back));
    EXPECT_EQ(back.toPlainText(), "two");
    EXPECT_EQ(RunFormat(back, "two").fontWeight(), QFont::Bold);
}

// Another program's embedded objects: shown by their result picture, or a box naming their
// class, and written back byte for byte; one cut off by the end of the file is read within it.
TEST(RtfReader, ObjectsAreShownByTheirPictureAndKeptWhole)
{
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray withResult =
        "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw1200\\objh900{\\*\\objdata "
        "01050000020000000d0000005061696e742e50696374757265}{\\result{\\pict\\pngblip\\picw8"
        "\\pich6\\picwgoal120\\pichgoal90 " + PngHex(red) + "}}}";
    const QByteArray classOnly = "{\\object\\objemb{\\*\\objclass Equation.3}\\objw1800\\objh600"
                                 "{\\*\\objdata 0105}}";
    const QByteArray file = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before " + withResult +
                            " middle " + classOnly + " after\\par}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(file, &doc));
    EXPECT_EQ(doc.toPlainText(), QString("before \uFFFC middle \uFFFC after"));
    std::vector<QTextImageFormat> objects;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            objects.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(objects.size(), 2u);
    auto image = [&](const QTextImageFormat& f) {
        return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    };
    EXPECT_EQ(objects[0].property(rtf::ObjectGroupProperty).toByteArray(), withResult);
    EXPECT_EQ(image(objects[0]).pixelColor(4, 3), QColor(Qt::red));
    // The result picture's goal decides, 120 / 15 = 8 pixels; \objw1200 would have given 80.
    EXPECT_EQ(objects[0].width(), 8); // \picwgoal120 twips
    // No picture: a 120 x 40 pixel box (1800 x 600 twips) with the class name in black.
    EXPECT_EQ(objects[1].property(rtf::ObjectGroupProperty).toByteArray(), classOnly);
    const QImage box = image(objects[1]);
    EXPECT_EQ(box.size(), QSize(120, 40));
    // Counts dark pixels instead of comparing the drawing, so the check does not depend on the
    // font the class name is drawn with.
    int dark = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            dark += qGray(box.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20) << "the class name is written in the box";

    const QByteArray written = rtf::WriteRtf(doc);
    // Searches for the groups exactly as they were put in, data and result picture included.
    EXPECT_TRUE(written.contains(withResult));
    EXPECT_TRUE(written.contains(classOnly));

    // Cut off inside its data: the rest of the file is data, the object shows as a box and is
    // written as the picture it shows.
    QTextDocument cut;
    // \bin announces far more bytes than are left and no group is closed; the read must still
    // succeed and keep the text before the object.
    ASSERT_TRUE(rtf::ReadRtf("{\\rtf1 kept{\\object{\\*\\objclass X}{\\*\\objdata\\bin99999999 AB", &cut));
    EXPECT_EQ(cut.toPlainText(), QString("kept\uFFFC"));
    const QByteArray rewritten = rtf::WriteRtf(cut);
    // An incomplete group cannot be given back whole, so no \object may appear; the box goes out
    // as a PNG.
    EXPECT_FALSE(rewritten.contains("\\object"));
    EXPECT_TRUE(rewritten.contains("\\pngblip"));
}

} // namespace
