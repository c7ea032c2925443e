// What other writers put in RTF that is text though it does not look like plain runs: raw
// double-byte text, text boxes of drawn shapes, page numbers and field results.

#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QString Read(const QByteArray& rtf)
{
    QTextDocument doc;
    EXPECT_TRUE(rtf::ReadRtf(rtf, &doc));
    return doc.toPlainText();
}

// The frames directly in the document that are not tables, with their text.
QStringList TextBoxes(const QTextDocument& doc)
{
    QStringList boxes;
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (!qobject_cast<QTextTable*>(frame)) {
            QTextCursor c = frame->firstCursorPosition();
            c.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
            boxes << c.selection().toPlainText();
        }
    return boxes;
}

const QByteArray kJapaneseHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset128 Mincho;}{\\f1\\fcharset0 "
    "Arial;}}\\f0 ";

// Shift-JIS letters whose second byte is RTF's backslash or a brace, written as raw bytes the
// way Japanese writers do: each is one letter, and what follows reads on as RTF.
TEST(RtfForeignText, ShiftJisTrailBytesAreLettersNotSyntax)
{
    struct Case
    {
        QByteArray body;
        QString text;
    } cases[] = {
        {"\x95\x5c\x83\x5c\x94\x5c", QString::fromUtf16(u"表ソ能")},
        {"\x83\x7b\x83\x7d\x95\x7b\x95\x7d", QString::fromUtf16(u"ボマ府扶")},
        {"a\x95\x5c{\\b b}\x83\x7d c", QString::fromUtf16(u"a表bマ c")},
        // In a group that is not shown the trail byte closes nothing.
        {"{\\*\\generator \x83\x7d}after", "after"},
        // In a one-byte font the same bytes are CP1252 text and syntax.
        {"{\\f1 \x95\\\\x}", QString::fromUtf16(u"•\\x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(kJapaneseHeader + c.body + "\\par}"), c.text) << c.body.toStdString();
}

// A text box in a drawn shape shows as a frame with its text, once: the shape's result, which
// repeats it for readers without shapes, is passed over; a shape without a text box shows its
// result. Written back, the text box stays one.
TEST(RtfForeignText, ATextBoxInAShapeReadsAsAFrame)
{
    const QByteArray file =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before\\par\n"
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom1000"
        "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fillColor}{\\sv 16777215}}"
        "{\\shptxt \\pard Box {\\b text}\\par Second line\\par}}"
        "{\\shprslt \\pard Box text\\par Second line\\par}}\n"
        "after {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}}{\\shprslt shown}}\\par}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::ReadRtf(file, &doc));
    EXPECT_EQ(TextBoxes(doc), QStringList{"Box text\nSecond line"});
    const QString all = doc.toPlainText();
    EXPECT_EQ(all.count("Box text"), 1) << all.toStdString();
    EXPECT_TRUE(all.startsWith("before")) << all.toStdString();
    EXPECT_TRUE(all.contains("after shown")) << all.toStdString();
    EXPECT_FALSE(all.contains("202") || all.contains("shapeType")) << all.toStdString();

    QTextDocument back;
    ASSERT_TRUE(rtf::ReadRtf(rtf::WriteRtf(doc), &back));
    EXPECT_EQ(TextBoxes(back), TextBoxes(doc));
    EXPECT_EQ(back.toPlainText(), all);
}

TEST(RtfForeignText, PageNumbersCountThePageBreaks)
{
    EXPECT_EQ(Read("{\\rtf1 Page \\chpgn\\par\\page Page {\\chpgn}\\par}"), "Page 1\nPage 2");
}

// A field shows its result; an equation with an empty result shows its text without the
// switches that set it.
TEST(RtfForeignText, FieldsShowTheirResultOrTheEquation)
{
    struct Case
    {
        QByteArray field;
        QString text;
    } cases[] = {
        {"{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt link}}", "link"},
        {"{\\field{\\*\\fldinst EQ \\\\f(1,2)}{\\fldrslt shown}}", "shown"},
        {"{\\field{\\*\\fldinst EQ \\\\f(1,2)}{\\fldrslt }}", "1 2"},
        {"{\\field{\\*\\fldinst {\\b EQ \\\\* jc2 \\\\o\\\\ad(\\\\s\\\\up 9(kana),Kanji)}}"
         "{\\fldrslt}}",
         "kana Kanji"},
        {"{\\field{\\*\\fldinst EQ a\\\\,b}}", "a,b"},
        {"{\\field{\\*\\fldinst PAGE}{\\fldrslt }}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read("{\\rtf1 [" + c.field + "]\\par}"), "[" + c.text + "]")
            << c.field.toStdString();
}

} // namespace
