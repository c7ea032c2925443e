// The twips formats against Qt's: the editor's dialogs and defaults see what the text has.

#include "platform/rtfcodec/RichEditFormats.h"
#include "platform/rtfcodec/RtfFormats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The mask names italic and strikeout while the effects leave them off, so comparing dwEffects
// after the way back also checks that cleared effects stay cleared.
TEST(RichEditFormats, CharacterFormatGoesToQtAndBack)
{
    CHARFORMAT2 cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR
                | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
    cf.dwEffects = CFE_BOLD | CFE_UNDERLINE;
    // Twips are twentieths of a point: 210 / 20 = 10.5, a half that rounding to whole points would
    // lose.
    cf.yHeight = 210; // 10.5 pt
    cf.yOffset = -60;
    cf.crTextColor = RGB(10, 20, 30);
    cf.szFaceName = "Courier New";
    cf.bCharSet = 204;
    const QTextCharFormat f = CharFormatToQt(cf);
    EXPECT_EQ(f.fontPointSize(), 10.5);
    EXPECT_EQ(f.foreground().color(), QColor(10, 20, 30));
    // The offset travels as twips in a property of its own, sign included.
    EXPECT_EQ(f.intProperty(rtf::OffsetTwipsProperty), -60);
    const CHARFORMAT2 back = CharFormatFromQt(f);
    EXPECT_EQ(back.dwEffects, cf.dwEffects);
    EXPECT_EQ(back.yHeight, 210);
    EXPECT_EQ(back.yOffset, -60);
    EXPECT_EQ(back.crTextColor, cf.crTextColor);
    EXPECT_EQ(back.szFaceName, "Courier New");
    EXPECT_EQ(back.bCharSet, 204);
    // An empty Qt format has no foreground brush, and that absence must come back as the automatic
    // colour, not as black.
    EXPECT_TRUE(CharFormatFromQt(QTextCharFormat()).dwEffects & CFE_AUTOCOLOR);
}

TEST(RichEditFormats, StartIndentAndOffsetAreTheFirstLineAndTheRest)
{
    // Start 720, the other lines 360 further in: Qt's left edge 1080, first line -360.
    PARAFORMAT2 pf;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_ALIGNMENT | PFM_TABSTOPS;
    pf.dxStartIndent = 720;
    pf.dxOffset = 360;
    pf.dxRightIndent = 1440;
    pf.wAlignment = PFA_CENTER;
    pf.cTabCount = 2;
    pf.rgxTabs[0] = 1440;
    pf.rgxTabs[1] = 2880;
    const QTextBlockFormat f = ParaFormatToQt(pf);
    EXPECT_EQ(rtf::PixelsToTwips(f.leftMargin()), 1080);
    EXPECT_EQ(rtf::PixelsToTwips(f.textIndent()), -360);
    EXPECT_EQ(f.alignment(), Qt::AlignHCenter);
    // The way back undoes the sum: the first line starts at 1080 - 360 = 720, and the offset is
    // the negated text indent, 360.
    const PARAFORMAT2 back = ParaFormatFromQt(f);
    EXPECT_EQ(back.dxStartIndent, 720);
    EXPECT_EQ(back.dxOffset, 360);
    EXPECT_EQ(back.dxRightIndent, 1440);
    EXPECT_EQ(back.cTabCount, 2);
    EXPECT_EQ(back.rgxTabs[1], 2880);
}

TEST(RichEditFormats, SelectionMaskHoldsWhatIsTheSameThroughout)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(12);
    c.insertText("bold", bold);
    QTextCharFormat plain;
    plain.setFontPointSize(12);
    c.insertText("plain", plain);
    c.setPosition(0);
    // Four letters and then five: position 9 is the end of the text, so the selection spans both
    // formats.
    c.setPosition(9, QTextCursor::KeepAnchor);
    const CHARFORMAT2 mixed = GetSelectionCharFormat(c);
    // The weight differs between the runs, so its mask bit must be clear; the size is 12 pt in
    // both and comes as 12 * 20 = 240 twips.
    EXPECT_FALSE(mixed.dwMask & CFM_BOLD);
    EXPECT_TRUE(mixed.dwMask & CFM_SIZE);
    EXPECT_EQ(mixed.yHeight, 240);

    // A colour, then the automatic colour again: no colour is left.
    CHARFORMAT2 red;
    red.dwMask = CFM_COLOR;
    red.crTextColor = RGB(255, 0, 0);
    SetSelectionCharFormat(c, red);
    EXPECT_EQ(GetSelectionCharFormat(c).crTextColor, RGB(255, 0, 0));
    CHARFORMAT2 automatic;
    automatic.dwMask = CFM_COLOR;
    automatic.dwEffects = CFE_AUTOCOLOR;
    SetSelectionCharFormat(c, automatic);
    // Looks for the property itself, since a brush set to black would look the same but would not
    // be automatic.
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // Both colour changes name CFM_COLOR alone in their masks, so the mixed weight must still be
    // mixed.
    EXPECT_EQ(GetSelectionCharFormat(c).dwMask & CFM_BOLD, 0u);
}

TEST(RichEditFormats, BulletsComeAndGo)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a");
    PARAFORMAT2 pf;
    pf.dwMask = PFM_NUMBERING;
    pf.wNumbering = PFN_BULLET;
    SetSelectionParaFormat(c, pf);
    ASSERT_NE(doc.begin().textList(), nullptr);
    EXPECT_EQ(GetSelectionParaFormat(c).wNumbering, PFN_BULLET);
    // The mask still names numbering, so 0 is an order to take the bullet away, not a value to
    // ignore.
    pf.wNumbering = 0;
    SetSelectionParaFormat(c, pf);
    EXPECT_EQ(doc.begin().textList(), nullptr);
}

} // namespace
