// RTF exchanged with LibreOffice, one conversion each way: RTF that LibreOffice writes from a
// flat ODT reads with its formats, and our RTF converted to flat ODT keeps indents, tab stops,
// colours, fonts and sizes.

#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"
#include "tests/common/TestSupport.h"
#include "tests/rtfcodec/RtfTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QTextCursor>
#include <QUrl>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

namespace {

// Converts one file with a private LibreOffice profile; the converted file's path.
QString Convert(const QString& source, const QString& format)
{
    // ASSERT_ macros need a function that returns nothing, so here the failure is recorded with
    // EXPECT_ and an empty path goes back; the caller then stops at its own check that the
    // converted file opens.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    EXPECT_FALSE(soffice.isEmpty()) << "scripts/install-deps installs libreoffice-writer-nogui";
    if (soffice.isEmpty())
        return {};
    const QString out = testsupport::TempPath("converted");
    QProcess p;
    p.start(soffice, {"--headless", "--norestore",
                      "-env:UserInstallation=file://" + testsupport::TempPath("lo-profile"),
                      "--convert-to", format, "--outdir", out, source});
    // The wait has to end before the result is looked for, as soffice writes it as a separate
    // process. After four minutes the test fails instead of hanging.
    EXPECT_TRUE(p.waitForFinished(240000));
    // The path follows soffice's own naming: the source's name with its last suffix replaced, so
    // nested.docx converted to "rtf" is converted/nested.rtf. The format is used as the suffix
    // too, so pass a plain one and not one with a filter name after a colon.
    const QString result = out + "/" + QFileInfo(source).completeBaseName() + "." + format;
    EXPECT_TRUE(QFile::exists(result)) << p.readAllStandardError().toStdString();
    return result;
}

// Turns an ODF length such as "0.5in" into twips, 1440 to the inch, so that LibreOffice's lengths
// compare with RTF's numbers whatever unit it chose: 0.5in is 720, and so is 1.27cm.
int Twips(const QString& length)
{
    // Twips in one of each unit: an inch is 2.54 cm, so a centimetre is about 566.93 twips, a
    // millimetre a tenth of that, and a point 20.
    static const struct
    {
        const char* unit;
        double twips;
    } units[] = {{"in", 1440}, {"cm", 1440 / 2.54}, {"mm", 144 / 2.54}, {"pt", 20}};
    // The unit is cut off the end and the rest read as a number. Rounding to the nearest, not
    // cutting off, matters for the metric units: -0.635cm may come out a hair off -360 and must
    // still give -360.
    for (const auto& u : units)
        if (length.endsWith(u.unit))
            return int(std::lround(length.chopped(int(strlen(u.unit))).toDouble() * u.twips));
    // An empty text (an attribute the style does not have) or another unit ends here, with a
    // number no expected length equals, so the comparison fails instead of passing as 0.
    return INT32_MIN;
}

// The first paragraph takes its layout and base font from P1, the word "styled" its look from T1,
// and the two bullets come from L1. The test below expects these values in twips, so a change here
// needs the same change there: a right margin of 0.5in is 720, a top margin of 0.1in is 144.
const char kFlatOdt[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph">
   <style:paragraph-properties fo:margin-left="1in" fo:margin-right="0.5in" fo:text-indent="-0.25in" fo:text-align="center" fo:margin-top="0.1in" fo:margin-bottom="0.2in">
    <style:tab-stops><style:tab-stop style:position="2in" style:type="right" style:leader-style="dotted" style:leader-text="."/><style:tab-stop style:position="3in" style:type="center"/></style:tab-stops>
   </style:paragraph-properties>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt"/>
  </style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" fo:font-style="italic" fo:color="#c00000" style:font-name="Liberation Sans" fo:font-size="14pt" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color" style:text-line-through-style="solid"/></style:style>
  <text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" text:bullet-char="&#x2022;"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.25in" fo:margin-left="0.5in"/></style:list-level-properties></text:list-level-style-bullet></text:list-style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1">Left<text:tab/>dots<text:tab/>centre <text:span text:style-name="T1">styled</text:span> end</text:p>
  <text:list text:style-name="L1"><text:list-item><text:p>bullet one</text:p></text:list-item><text:list-item><text:p>bullet two</text:p></text:list-item></text:list>
 </office:text></office:body>
</office:document>
)";

// LibreOffice turns the flat ODT into RTF, ReadRtf fills a QTextDocument from it, and the formats
// of its first two blocks are held against the values in kFlatOdt.
TEST(LibreOfficeInterop, ItsRtfReadsWithCharacterParagraphTabAndBulletFormats)
{
    const QString source = testsupport::TempPath("source.fodt");
    {
        // The braces close the file, and so flush it, before soffice opens it by its path.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFlatOdt);
    }
    const QString rtfPath = Convert(source, "rtf");
    QFile f(rtfPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(f.readAll(), &doc));

    const QTextBlock first = doc.begin();
    EXPECT_EQ(first.text(), "Left\tdots\tcentre styled end");
    const QTextBlockFormat p = first.blockFormat();
    EXPECT_EQ(p.alignment(), Qt::AlignHCenter);
    // Qt keeps margins in pixels, so they are turned back into twips to compare with the ODT's
    // lengths: 1in is 1440, and the first line's -0.25in is -360, a hanging indent.
    EXPECT_EQ(rtf::PixelsToTwips(p.leftMargin()), 1440);
    EXPECT_EQ(rtf::PixelsToTwips(p.rightMargin()), 720);
    EXPECT_EQ(rtf::PixelsToTwips(p.textIndent()), -360);
    EXPECT_EQ(rtf::PixelsToTwips(p.topMargin()), 144);
    EXPECT_EQ(rtf::PixelsToTwips(p.bottomMargin()), 288);
    const auto tabs = p.tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // RTF tab stops count from the page margin: the 1-inch indent plus the stop.
    EXPECT_EQ(rtf::PixelsToTwips(tabs[0].position), 4320);
    EXPECT_EQ(tabs[0].type, QTextOption::RightTab);
    // The leaders are kept in a property of the block format, one byte for a stop in the order of
    // tabPositions; byte 0 belongs to the right-aligned stop.
    EXPECT_EQ(p.property(rtf::TabLeadersProperty).toByteArray().at(0), rtf::LeaderDots);
    EXPECT_EQ(rtf::PixelsToTwips(tabs[1].position), 5760);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);

    // A block is split into fragments where the character format changes, so "styled" must be a
    // fragment of its own. If no fragment matches, the format stays a default one and the checks
    // below fail.
    QTextCharFormat styled, plain;
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text() == "styled")
            styled = it.fragment().charFormat();
        if (it.fragment().text().startsWith("Left"))
            plain = it.fragment().charFormat();
    }
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_TRUE(styled.fontItalic());
    EXPECT_TRUE(styled.fontStrikeOut());
    EXPECT_EQ(styled.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(styled.foreground().color(), QColor(0xC0, 0, 0));
    // The whole family list is compared, so a fallback font added beside the right one fails as
    // well.
    EXPECT_EQ(styled.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    EXPECT_EQ(styled.fontPointSize(), 14.0);
    // The text outside the span keeps P1's serif font at 11 points, which shows that the span's
    // format ended where the span did.
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    EXPECT_EQ(plain.fontPointSize(), 11.0);

    const QTextBlock bullet = first.next();
    EXPECT_EQ(bullet.text(), "bullet one");
    // The list is dereferenced on the next line, so a block without one has to stop the test here.
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    // Both bullets must belong to the same QTextList object; two lists of one item each would look
    // alike but not be one list.
    EXPECT_EQ(bullet.next().textList(), bullet.textList());
    // The half inch of L1's label alignment is expected as the block's own left margin: 0.5 x 1440
    // = 720.
    EXPECT_EQ(rtf::PixelsToTwips(bullet.blockFormat().leftMargin()), 720);
}

// One named ODF style, flattened: the attributes of its several property elements share one map,
// where a later attribute replaces an earlier one of the same name.
struct OdtStyle
{
    QHash<QString, QString> attributes; // paragraph and text properties, by qualified name
    QStringList tabs;                   // "position type leader"
};

// Reads a flat ODT in one pass. The result maps a style's name to its properties; spans receives,
// in document order, the style name of each paragraph and text span, and for tables, columns and
// cells the element's name, a space and the style name, such as "table:table-cell Table1.A1".
QHash<QString, OdtStyle> ReadAutomaticStyles(const QString& path, QStringList* spans)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QHash<QString, OdtStyle> styles;
    // The property and tab-stop elements stand inside their style:style and do not name it, so
    // they are filed under the style opened last.
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Names are compared with their prefix as the file writes it, so this relies on the
        // customary ODF prefixes (style, text, table, fo) and not on the namespaces behind them.
        const QString name = xml.qualifiedName().toString();
        if (name == "style:style") {
            current = xml.attributes().value("style:name").toString();
        } else if (name == "style:paragraph-properties" || name == "style:text-properties"
                   || name == "style:table-column-properties"
                   || name == "style:table-cell-properties" || name == "style:table-properties") {
            for (const QXmlStreamAttribute& a : xml.attributes())
                styles[current].attributes.insert(a.qualifiedName().toString(),
                                                   a.value().toString());
        } else if (name == "style:tab-stop") {
            // An attribute the stop does not have leaves its field empty but keeps the spaces, so
            // the type is always field 1 and the leader field 2 when split at spaces: "2in right
            // dotted".
            const auto a = xml.attributes();
            styles[current].tabs.append(a.value("style:position").toString() + " "
                                        + a.value("style:type").toString() + " "
                                        + a.value("style:leader-style").toString());
        } else if (name == "text:p" || name == "text:span") {
            // Start elements arrive parent first, so a paragraph's name comes before those of its
            // spans. One without a style adds an empty name and still takes its place in the
            // order.
            spans->append(xml.attributes().value("text:style-name").toString());
        } else if (name == "table:table" || name == "table:table-column"
                   || name == "table:table-cell") {
            // Kept apart from the text's styles by their element's name.
            const int repeated = std::max(
                1, xml.attributes().value("table:number-columns-repeated").toInt());
            // Equal neighbouring columns may be written as one element with a repeat count. Adding
            // the entry that many times gives one for each column; without the attribute the count
            // reads as 0 and is raised to 1.
            for (int i = 0; i < repeated; ++i)
                spans->append(name + " " + xml.attributes().value("table:style-name").toString());
        }
    }
    return styles;
}

// The other direction: RTF is read into a document and written by WriteRtf, and LibreOffice's
// conversion of that shows whether both steps kept the formats.
TEST(LibreOfficeInterop, OurRtfKeepsIndentsTabsColoursFontsAndSizes)
{
    QTextDocument doc;
    // The colour table starts with an empty entry, so \cf1 is the red and \cf2 the blue (160 is a0
    // in hexadecimal). \fs counts half points: 26 is 13pt and 20 is 10pt.
    ASSERT_TRUE(rtf::ReadRtf(
        "{\\rtf1{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation Sans;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue160;}"
        "\\pard\\qc\\li1440\\ri720\\fi-360\\tqr\\tldot\\tx4320\\tqc\\tx5760\\f0\\fs26\\cf1 Red "
        "text\\tab x\\par\\pard\\li720\\fi360\\tx2160\\f1\\fs20\\cf2 second\\par}",
        &doc));
    const QString ours = testsupport::TempPath("ours.rtf");
    {
        QFile f(ours);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf::WriteRtf(doc));
    }
    QStringList used;
    const auto styles = ReadAutomaticStyles(Convert(ours, "fodt"), &used);
    // The first paragraph's style and its span's, in document order.
    ASSERT_GE(used.size(), 4);
    // This order holds as long as LibreOffice puts each paragraph's text in exactly one span;
    // another span would shift the positions. A name with no style gives an empty OdtStyle, whose
    // values fail the checks below.
    const OdtStyle p1 = styles.value(used[0]);
    const OdtStyle t1 = styles.value(used[1]);
    const OdtStyle p2 = styles.value(used[2]);
    const OdtStyle t2 = styles.value(used[3]);
    EXPECT_EQ(Twips(p1.attributes.value("fo:margin-left")), 1440);
    EXPECT_EQ(Twips(p1.attributes.value("fo:margin-right")), 720);
    EXPECT_EQ(Twips(p1.attributes.value("fo:text-indent")), -360);
    EXPECT_EQ(p1.attributes.value("fo:text-align"), "center");
    ASSERT_EQ(p1.tabs.size(), 2);
    // The stop is expected where \tx put it, with no indent taken off. In the hand-written ODT
    // above the same place was 2in, counted from the 1-inch indent.
    EXPECT_EQ(Twips(p1.tabs[0].section(' ', 0, 0)), 4320);
    // From field 1 to the end, so type and leader are checked together; for the second stop only
    // the type is taken.
    EXPECT_EQ(p1.tabs[0].section(' ', 1), "right dotted");
    EXPECT_EQ(Twips(p1.tabs[1].section(' ', 0, 0)), 5760);
    EXPECT_EQ(p1.tabs[1].section(' ', 1, 1), "center");
    EXPECT_EQ(t1.attributes.value("fo:color"), "#ff0000");
    EXPECT_EQ(t1.attributes.value("style:font-name"), "Liberation Serif");
    EXPECT_EQ(t1.attributes.value("fo:font-size"), "13pt");
    EXPECT_EQ(Twips(p2.attributes.value("fo:margin-left")), 720);
    EXPECT_EQ(Twips(p2.attributes.value("fo:text-indent")), 360);
    // \pard clears the first paragraph's stops, so only \tx2160 may be left in the second.
    ASSERT_EQ(p2.tabs.size(), 1);
    EXPECT_EQ(Twips(p2.tabs[0].section(' ', 0, 0)), 2160);
    EXPECT_EQ(t2.attributes.value("fo:color"), "#0000a0");
    EXPECT_EQ(t2.attributes.value("style:font-name"), "Liberation Sans");
    EXPECT_EQ(t2.attributes.value("fo:font-size"), "10pt");
}

// A document with a footnote, hidden words and a table nested in a cell of another, as pandoc's
// Markdown: the hidden run is Word's own markup, which pandoc passes through.
const char kFootnoteHiddenNested[] = R"(First paragraph with a note[^n] in it.

Shown words `<w:r><w:rPr><w:vanish/></w:rPr><w:t xml:space="preserve">secret hidden words </w:t></w:r>`{=openxml}stay shown.

+-----------------+------------------+
| Outer one       | +------+-------+ |
|                 | | In a | In b  | |
|                 | +------+-------+ |
|                 | | In c | In d  | |
|                 | +------+-------+ |
+-----------------+------------------+
| Outer three     | Outer four       |
+-----------------+------------------+

Last paragraph.

[^n]: The footnote words here.
)";

// pandoc's output for the arguments; empty when it fails.
QByteArray Pandoc(const QStringList& args)
{
    const QString pandoc = QStandardPaths::findExecutable("pandoc");
    EXPECT_FALSE(pandoc.isEmpty()) << "scripts/install-deps installs pandoc";
    QProcess p;
    // With "-o" among the arguments pandoc writes that file and the returned bytes are of no use;
    // with "-t plain" and no output file the text comes back from standard output.
    p.start(pandoc, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Reduces a text to its words, so that line breaks, punctuation and the rules pandoc draws around
// table cells do not count: "a note[1] in it." gives a, note, in, it.
QStringList Words(QString text)
{
    // The note stands at the end in both texts, but its mark and words are left out of the
    // comparison: where a note goes is the reader's choice.
    text.remove("[1]").remove("The footnote words here.");
    QStringList words;
    for (const auto& m : QRegularExpression("\\w+").globalMatch(text))
        words << m.captured();
    return words;
}

// Hidden words are held as an object in the text, with the words themselves in a property of its
// character format. Walking the blocks from the first to the last passes through table cells too,
// so the result is in document order.
QStringList HiddenTexts(const QTextDocument& doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == rtf::HiddenTextObject)
                texts << it.fragment().charFormat().property(rtf::HiddenTextProperty).toString();
    return texts;
}

using rtftest::CellText;

// pandoc makes a DOCX from the Markdown, LibreOffice turns that into RTF, and ReadRtf reads the
// result; pandoc's plain text of the same source is the measure for the words.
TEST(LibreOfficeInterop, ItsFootnoteHiddenTextAndNestedTableRead)
{
    const QString source = testsupport::TempPath("nested.md");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFootnoteHiddenNested);
    }
    const QString docx = testsupport::TempPath("nested.docx");
    // The way goes through DOCX because the hidden run is raw OpenXML, which pandoc puts only into
    // a format of that kind.
    Pandoc({source, "-o", docx});
    QFile rtfFile(Convert(docx, "rtf"));
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtfFile.readAll();
    // Checks the premise first: if LibreOffice stopped writing these control words, the checks
    // below would no longer be about reading them.
    ASSERT_TRUE(rtfBytes.contains("\\footnote") && rtfBytes.contains("\\v")
                && rtfBytes.contains("\\nestcell"))
        << "LibreOffice wrote the note, the hidden words and the nested table";

    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(rtfBytes, &doc));
    const QString shown = doc.toPlainText();
    // The note's words, in order, after its number, and the number where the note was.
    EXPECT_TRUE(shown.contains("[1] The footnote words here.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("a note[1] in it.")) << shown.toStdString();
    // The hidden words are kept, but not shown; written and read again, they are still there.
    EXPECT_FALSE(shown.contains("secret")) << shown.toStdString();
    EXPECT_EQ(HiddenTexts(doc), QStringList{"secret hidden words "});
    QTextDocument again;
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &again));
    EXPECT_EQ(HiddenTexts(again), QStringList{"secret hidden words "});
    // The hidden words must not turn into visible ones, nor the note or the cells move, when our
    // own RTF is read back.
    EXPECT_EQ(again.toPlainText(), shown);

    // The tables: one outer table with the inner one in its second cell, cells in order.
    const QTextTable* outer = rtftest::OnlyTable(doc.rootFrame());
    ASSERT_TRUE(outer);
    ASSERT_EQ(outer->rows(), 2);
    ASSERT_EQ(outer->columns(), 2);
    // Cell (0, 1) is passed over here, because it holds the inner table, which is checked on its
    // own below.
    EXPECT_EQ(CellText(outer->cellAt(0, 0)), "Outer one");
    EXPECT_EQ(CellText(outer->cellAt(1, 0)), "Outer three");
    EXPECT_EQ(CellText(outer->cellAt(1, 1)), "Outer four");
    // A QTextTable is itself a frame, so the outer table can be searched for a table inside it
    // just as the root frame was.
    const QTextTable* inner = rtftest::OnlyTable(outer);
    ASSERT_TRUE(inner);
    // Asking the outer table for the cell at the inner one's first position tells where the inner
    // table stands; column 1 is the second.
    EXPECT_EQ(outer->cellAt(inner->firstPosition()).column(), 1);
    ASSERT_EQ(inner->rows(), 2);
    ASSERT_EQ(inner->columns(), 2);
    EXPECT_EQ(QStringList({CellText(inner->cellAt(0, 0)), CellText(inner->cellAt(0, 1)),
                           CellText(inner->cellAt(1, 0)), CellText(inner->cellAt(1, 1))}),
              QStringList({"In a", "In b", "In c", "In d"}));

    // Word for word what pandoc makes of the same source as plain text.
    const QString plain = QString::fromUtf8(Pandoc({source, "-t", "plain"}));
    // The raw hidden run does not appear in pandoc's plain output, so the lists agree only if our
    // text does not show those words either.
    EXPECT_EQ(Words(shown), Words(plain)) << shown.toStdString() << "\n---\n" << plain.toStdString();
}

// Pictures the user inserted or pasted are written as PNG pictures, which LibreOffice opens as
// images with their pixels.
TEST(LibreOfficeInterop, InsertedPicturesOpenAsImages)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("pictures ");
    // Two different colours, so that swapped pictures or one picture written twice would be
    // noticed.
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 0, 200)};
    for (int i = 0; i < 2; ++i) {
        QImage image(12, 9, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString name = QStringLiteral("mem:inserted%1").arg(i);
        // The document finds a picture by its name, so the resource must be added under the same
        // name that the image format carries.
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(12);
        f.setHeight(9);
        cursor.insertImage(f);
    }
    const QString ours = testsupport::TempPath("pictures.rtf");
    {
        QFile f(ours);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf::WriteRtf(doc));
    }
    QFile converted(Convert(ours, "fodt"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    // A flat ODT has no separate picture files: the bytes stand as base64 text in
    // office:binary-data inside draw:image.
    QXmlStreamReader xml(&converted);
    QList<QImage> images;
    // Set between the start and the end of a draw:image, so that binary data belonging to another
    // element is not taken for a picture.
    bool inImage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("draw:image"))
            inImage = true;
        else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("draw:image"))
            inImage = false;
        else if (inImage && xml.isStartElement()
                 && xml.qualifiedName() == QLatin1String("office:binary-data"))
            images << QImage::fromData(QByteArray::fromBase64(xml.readElementText().toLatin1()));
    }
    ASSERT_EQ(images.size(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(images[i].isNull()) << i;
        // Only the middle pixel is compared, so the check does not depend on the picture's size.
        // PNG loses nothing, so the colour has to match exactly.
        EXPECT_EQ(images[i].pixelColor(images[i].width() / 2, images[i].height() / 2), colours[i]);
    }
}

} // namespace

namespace {

// A table's column widths in twips and, cell by cell, row by row, its sides with a border
// ("tlbr" letters).
struct TableLook
{
    // One entry for a column, left to right. OurTable puts -1 for a column without a fixed width,
    // which no expected width equals.
    std::vector<int> widths;
    // A cell without borders is "-", so each cell keeps its place in the list.
    QStringList borders;
    bool operator==(const TableLook&) const = default;
};

// GoogleTest prints a TableLook with this when a comparison fails, for example "2880 5760 | b b -
// - - -".
std::ostream& operator<<(std::ostream& out, const TableLook& t)
{
    for (int w : t.widths)
        out << w << ' ';
    return out << "| " << t.borders.join(' ').toStdString();
}

// The look of the table in our own document, in the same form as LibreOfficeTable gives it, so
// that both can be held against one expected value.
TableLook OurTable(const QTextDocument& doc)
{
    TableLook look;
    const QTextTable* table = rtftest::OnlyTable(doc.rootFrame());
    // A function with a result cannot use ASSERT_, so the failure is recorded and an empty look
    // returned, which equals no expected one.
    EXPECT_NE(table, nullptr);
    if (!table)
        return look;
    EXPECT_EQ(table->format().border(), 0) << "no grid beyond the file's borders";
    for (const QTextLength& w : table->format().columnWidthConstraints())
        look.widths.push_back(w.type() == QTextLength::FixedLength ? rtf::PixelsToTwips(w.rawValue())
                                                                 : -1);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCellFormat f = table->cellAt(r, c).format().toTableCellFormat();
            QString sides;
            // A side counts only with both a width and a style; either one alone draws nothing.
            const auto side = [&](char letter, qreal width, QTextFrameFormat::BorderStyle style) {
                if (width > 0 && style != QTextFrameFormat::BorderStyle_None)
                    sides += QLatin1Char(letter);
            };
            // The order of these calls fixes the order of the letters, and LibreOfficeTable must
            // use the same: a fully framed cell is "tlbr" in both.
            side('t', f.topBorder(), f.topBorderStyle());
            side('l', f.leftBorder(), f.leftBorderStyle());
            side('b', f.bottomBorder(), f.bottomBorderStyle());
            side('r', f.rightBorder(), f.rightBorderStyle());
            look.borders << (sides.isEmpty() ? "-" : sides);
        }
    return look;
}

// The look of the table as LibreOffice understood it, taken from the column and cell entries of
// ReadAutomaticStyles; the paragraph and span entries in the same list match neither prefix and
// are passed over.
TableLook LibreOfficeTable(const QString& fodt)
{
    TableLook look;
    QStringList used;
    const auto styles = ReadAutomaticStyles(fodt, &used);
    for (const QString& u : used) {
        const OdtStyle style = styles.value(u.section(' ', 1));
        if (u.startsWith("table:table-column ")) {
            look.widths.push_back(Twips(style.attributes.value("style:column-width")));
        } else if (u.startsWith("table:table-cell ")) {
            QString sides;
            for (const auto& [letter, name] : {std::pair{'t', "top"}, std::pair{'l', "left"},
                                               std::pair{'b', "bottom"}, std::pair{'r', "right"}}) {
                // A side's own attribute goes first; the shorthand fo:border, which stands for all
                // four sides, is asked only when the side has none. "none" is written out for a
                // side without a border, so it must not count as one.
                QString value = style.attributes.value(QStringLiteral("fo:border-") + name);
                if (value.isEmpty())
                    value = style.attributes.value("fo:border");
                if (!value.isEmpty() && value != "none")
                    sides += QLatin1Char(letter);
            }
            look.borders << (sides.isEmpty() ? "-" : sides);
        }
    }
    return look;
}

// pandoc's table (a rule under the header row, columns of two and four inches): read, saved
// and read again by us, and the saved file as LibreOffice reads it, all show the same widths and
// the same borders.
TEST(LibreOfficeInterop, TableWidthsAndBordersSurviveOpenSaveOpen)
{
    QFile fixture(testsupport::FixturePath("rtf/pandoc-table.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(fixture.readAll(), &doc));
    // Two inches are 2880 twips and four are 5760. The borders go row by row: the header's two
    // cells have a rule below, the four cells of the next two rows have nothing.
    const TableLook expected{{2880, 5760}, {"b", "b", "-", "-", "-", "-"}};
    EXPECT_EQ(OurTable(doc), expected);

    const QString saved = testsupport::TempPath("saved-table.rtf");
    {
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf::WriteRtf(doc));
    }
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    QTextDocument again;
    ASSERT_TRUE(rtf::ReadRtf(savedFile.readAll(), &again));
    EXPECT_EQ(OurTable(again), expected);
    // LibreOffice keeps lengths in its own units: a twip either way is the same width.
    const TableLook theirs = LibreOfficeTable(Convert(saved, "fodt"));
    EXPECT_EQ(theirs.borders, expected.borders);
    // The loop below indexes both lists by the same number, so their lengths have to agree first.
    ASSERT_EQ(theirs.widths.size(), expected.widths.size()) << theirs;
    for (size_t i = 0; i < expected.widths.size(); ++i)
        EXPECT_NEAR(theirs.widths[i], expected.widths[i], 1) << theirs;
}

// A row indent (\trleft): the table stands that far in, saving writes the same indent and the
// same cell edges back, and LibreOffice reads the saved table as indented; one left of the
// margin survives open-save-open too.
TEST(LibreOfficeInterop, ARowIndentIsReadShownAndWrittenBack)
{
    // 720 twips are 48 pixels, 15 to the pixel. A table left of the margin is shown at 0, so its
    // -108 cannot be recovered from the shown margin and has to survive the reading in some other
    // way.
    struct Case
    {
        int trleft;
        double shownPixels;
    } const cases[] = {{720, 48}, {-108, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trleft);
        const QByteArray rtfText = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\trleft"
                                   + QByteArray::number(c.trleft)
                                   + "\\cellx2880\\cellx5760\\pard\\intbl A\\cell B\\cell\\row"
                                     "\\pard after\\par}";
        QTextDocument doc;
        ASSERT_TRUE(rtf::ReadRtf(rtfText, &doc));
        const QTextTable* table = rtftest::OnlyTable(doc.rootFrame());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->format().leftMargin(), c.shownPixels);
        // \cellx gives a cell's right edge from the margin, so the first width is the edge less
        // the indent: 2880 - 720 = 2160, or 2880 + 108 = 2988. The second is 5760 - 2880 = 2880 in
        // both cases.
        const TableLook expected{{2880 - c.trleft, 2880}, {"-", "-"}};
        EXPECT_EQ(OurTable(doc), expected);

        const QByteArray written = rtf::WriteRtf(doc);
        // The edges must come back as they were read: the writer has to add the indent to the
        // widths again, -108 + 2988 = 2880, or the table would shift with each save.
        EXPECT_TRUE(written.contains("\\trleft" + QByteArray::number(c.trleft) + "\\cellx2880\\cellx5760"))
            << written.toStdString();
        QTextDocument again;
        ASSERT_TRUE(rtf::ReadRtf(written, &again));
        EXPECT_EQ(OurTable(again), expected);
        // Writing what was just read back must give the same bytes, so repeated saving changes
        // nothing.
        EXPECT_EQ(rtf::WriteRtf(again), written);

        if (c.trleft > 0) {
            const QString saved = testsupport::TempPath("indented-table.rtf");
            QFile f(saved);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(written);
            // Closed by hand, because the file object lives on to the end of this block while
            // soffice reads the file.
            f.close();
            QStringList used;
            const auto styles = ReadAutomaticStyles(Convert(saved, "fodt"), &used);
            // The space after the name matters: without it the entries for columns and cells would
            // match as well.
            const auto tableStyle = std::find_if(used.begin(), used.end(), [](const QString& u) {
                return u.startsWith("table:table ");
            });
            ASSERT_NE(tableStyle, used.end()) << used.join(' ').toStdString();
            // The part after the space is the table's style name, and its left margin is the row
            // indent: 720 twips, half an inch, with one twip allowed for LibreOffice's rounding.
            EXPECT_NEAR(Twips(styles.value(tableStyle->section(' ', 1)).attributes.value("fo:margin-left")),
                        c.trleft, 1);
        }
    }
}

} // namespace
