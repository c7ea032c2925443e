/*
 * Translates masked twip structures to and from Qt's formats, and reads or applies them over a
 * cursor's selection. Reading converts each run or paragraph to a structure with a full mask, then
 * Intersect clears the bits on which two of them disagree. Writing goes the other way: the masked
 * fields become a sparse Qt format, which is merged into the selection. Three things do not fit a
 * plain merge and are handled apart: the automatic colour, which is the absence of a property; a
 * start indent or offset given alone, since Qt's margin depends on both; and list membership,
 * which belongs to the block's list.
 */
#include "platform/rtfcodec/RichEditFormats.h"

#include "platform/rtfcodec/RtfFormats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

// The bits CharFormatFromQt sets. Intersect can only clear bits, so a property left out here could
// never be reported for a selection.
constexpr DWORD AllCharMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT
                              | CFM_PROTECTED | CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR
                              | CFM_SIZE;
// The paragraph counterpart, set by ParaFormatFromQt. Line spacing is not among the bits because
// no conversion here reads or writes it.
constexpr DWORD AllParaMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT
                              | PFM_TABSTOPS | PFM_NUMBERING | PFM_SPACEBEFORE | PFM_SPACEAFTER;

int Twips(double pixels) { return rtf::PixelsToTwips(pixels); }

} // namespace

// Tests the mask before each property, because a property set here overwrites the target's own
// value once the result is merged.
QTextCharFormat CharFormatToQt(const CHARFORMAT2& cf)
{
    QTextCharFormat f;
    const DWORD m = cf.dwMask;
    if (m & CFM_BOLD)
        f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC)
        f.setFontItalic(cf.dwEffects & CFE_ITALIC);
    if (m & CFM_UNDERLINE)
        f.setUnderlineStyle((cf.dwEffects & CFE_UNDERLINE) ? QTextCharFormat::SingleUnderline
                                                           : QTextCharFormat::NoUnderline);
    if (m & CFM_STRIKEOUT)
        f.setFontStrikeOut(cf.dwEffects & CFE_STRIKEOUT);
    // Limits the height to 1 to 1638 points before dividing by the 20 twips of a point, so 240
    // becomes 12.0 and 0 becomes 1.0.
    if (m & CFM_SIZE)
        f.setFontPointSize(std::clamp<LONG>(cf.yHeight, 20, 32760) / 20.0);
    if (m & CFM_FACE)
        f.setFontFamilies({cf.szFaceName.left(31)});
    // Zero is what a format without the property means; the automatic colour is no colour.
    if ((m & CFM_CHARSET) && cf.bCharSet != 0)
        f.setProperty(rtf::CharsetProperty, int(cf.bCharSet));
    if ((m & CFM_FACE) && cf.bPitchAndFamily != 0)
        f.setProperty(rtf::PitchFamilyProperty, int(cf.bPitchAndFamily));
    // With the automatic colour no foreground is set, and merging that changes nothing.
    // SetSelectionCharFormat therefore has to remove the old colour itself.
    if ((m & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR))
        f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor),
                               GetBValue(cf.crTextColor)));
    // The offset is stored twice. The property keeps the exact twips, which CharFormatFromQt reads
    // back, while the baseline offset is what Qt draws.
    if (m & CFM_OFFSET) {
        const int offset = std::clamp<LONG>(cf.yOffset, -rtf::MaxOffsetTwips, rtf::MaxOffsetTwips);
        f.setProperty(rtf::OffsetTwipsProperty, offset);
        // Qt wants the baseline shift as a percentage of the font height. An offset of 60 at a
        // height of 200 gives 30.0; when the size is not masked, 240 twips (12 points) stands in
        // for it.
        const double height = (m & CFM_SIZE) ? std::max<LONG>(cf.yHeight, 20) : 240.0;
        f.setBaselineOffset(100.0 * offset / height);
    }
    return f;
}

CHARFORMAT2 CharFormatFromQt(const QTextCharFormat& f)
{
    CHARFORMAT2 cf;
    cf.dwMask = AllCharMask;
    // Qt has a scale of weights but the structure one bit, so DemiBold and heavier count as bold.
    if (f.fontWeight() >= QFont::DemiBold)
        cf.dwEffects |= CFE_BOLD;
    if (f.fontItalic())
        cf.dwEffects |= CFE_ITALIC;
    // The style test also catches wavy, dotted and other underlines, for which fontUnderline() is
    // false.
    if (f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline)
        cf.dwEffects |= CFE_UNDERLINE;
    if (f.fontStrikeOut())
        cf.dwEffects |= CFE_STRIKEOUT;
    const double points = f.fontPointSize();
    // Qt returns 0 when no point size is set, and that reads as 200 twips, or 10 points. A size of
    // 10.5 points gives 210.
    cf.yHeight = points > 0 ? LONG(std::lround(points * 20)) : 200;
    cf.yOffset = f.intProperty(rtf::OffsetTwipsProperty);
    // A foreground brush without a style paints nothing, so it counts as automatic. The colour
    // field then stays 0, which lets two automatic runs compare equal in Intersect.
    const bool colour =
        f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
    if (colour) {
        const QColor c = f.foreground().color();
        cf.crTextColor = RGB(c.red(), c.green(), c.blue());
    } else {
        cf.dwEffects |= CFE_AUTOCOLOR;
    }
    cf.bCharSet = BYTE(f.intProperty(rtf::CharsetProperty));
    cf.bPitchAndFamily = BYTE(f.intProperty(rtf::PitchFamilyProperty));
    const QStringList families = f.fontFamilies().toStringList();
    cf.szFaceName = families.isEmpty() ? QString() : families.first().left(31);
    return cf;
}

QTextBlockFormat ParaFormatToQt(const PARAFORMAT2& pf)
{
    QTextBlockFormat f;
    const DWORD m = pf.dwMask;
    // Bounds lengths to 31680 twips either way, which is 2112 pixels, before they reach the
    // layout.
    const auto px = [](LONG twips) {
        return rtf::TwipsToPixels(std::clamp<LONG>(twips, -rtf::MaxIndentTwips,
                                                   rtf::MaxIndentTwips));
    };
    // Qt keeps the left edge of the other lines and the first line's step from it.
    if (m & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET)) {
        // A hanging indent with start 0 and offset 360 gets a left margin of 24 pixels and a text
        // indent of -24, so the first line begins at 0 and the others at 24.
        f.setLeftMargin(px(pf.dxStartIndent + pf.dxOffset));
        f.setTextIndent(px(-pf.dxOffset));
    }
    if (m & PFM_RIGHTINDENT)
        f.setRightMargin(px(pf.dxRightIndent));
    if (m & PFM_ALIGNMENT) {
        switch (pf.wAlignment) {
        case PFA_RIGHT: f.setAlignment(Qt::AlignRight); break;
        case PFA_CENTER: f.setAlignment(Qt::AlignHCenter); break;
        case PFA_JUSTIFY: f.setAlignment(Qt::AlignJustify); break;
        default: f.setAlignment(Qt::AlignLeft); break;
        }
    }
    // An empty list is still set when the count is 0, so merging it removes a paragraph's tab
    // stops.
    if (m & PFM_TABSTOPS) {
        QList<QTextOption::Tab> tabs;
        const int count = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
        // The mask strips the kind and leader from the top byte and leaves the position; each stop
        // becomes a left tab.
        for (int i = 0; i < count; ++i)
            tabs.append(QTextOption::Tab(px(pf.rgxTabs[size_t(i)] & 0x00FFFFFF),
                                         QTextOption::LeftTab));
        f.setTabPositions(tabs);
    }
    // Negative spacing is raised to 0 here, whereas indents may be negative.
    if (m & PFM_SPACEBEFORE)
        f.setTopMargin(px(std::max<LONG>(pf.dySpaceBefore, 0)));
    if (m & PFM_SPACEAFTER)
        f.setBottomMargin(px(std::max<LONG>(pf.dySpaceAfter, 0)));
    return f;
}

PARAFORMAT2 ParaFormatFromQt(const QTextBlockFormat& f, bool inBulletList)
{
    PARAFORMAT2 pf;
    pf.dwMask = AllParaMask;
    // The block format does not tell the list's style, so the caller has to look it up with
    // InBulletList.
    pf.wNumbering = inBulletList ? PFN_BULLET : 0;
    const int left = Twips(f.leftMargin());
    const int first = Twips(f.textIndent());
    // Undoes the sum in ParaFormatToQt: a left margin of 360 twips with a text indent of -360
    // gives offset 360 and start 0.
    pf.dxOffset = -first;
    pf.dxStartIndent = left + first;
    pf.dxRightIndent = Twips(f.rightMargin());
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // The vertical flags are masked off first; without a horizontal flag the result is left.
    pf.wAlignment = (a & Qt::AlignHCenter) ? PFA_CENTER
                    : (a & Qt::AlignJustify) ? PFA_JUSTIFY
                    : (a & Qt::AlignRight) ? PFA_RIGHT
                                           : PFA_LEFT;
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    pf.cTabCount = int16_t(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
    for (int i = 0; i < pf.cTabCount; ++i)
        pf.rgxTabs[size_t(i)] = Twips(tabs[i].position);
    pf.dySpaceBefore = Twips(f.topMargin());
    pf.dySpaceAfter = Twips(f.bottomMargin());
    return pf;
}

namespace {

// Drops from `into` the mask bits whose values differ in `other`.
void Intersect(CHARFORMAT2& into, const CHARFORMAT2& other)
{
    // The XOR leaves a 1 for each effect that differs. The five effect bits have the same values
    // as their mask bits, so one constant tests the first and clears the second.
    const DWORD effects = into.dwEffects ^ other.dwEffects;
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED})
        if (effects & bit)
            into.dwMask &= ~bit;
    if (into.yHeight != other.yHeight)
        into.dwMask &= ~CFM_SIZE;
    if (into.yOffset != other.yOffset)
        into.dwMask &= ~CFM_OFFSET;
    // Face name and pitch share one mask bit, so a difference in either makes the face mixed.
    if (into.szFaceName != other.szFaceName || into.bPitchAndFamily != other.bPitchAndFamily)
        into.dwMask &= ~CFM_FACE;
    if (into.bCharSet != other.bCharSet)
        into.dwMask &= ~CFM_CHARSET;
    // The flag has to be compared as well as the colour: explicit black and automatic both hold 0
    // in crTextColor.
    if ((effects & CFE_AUTOCOLOR) || into.crTextColor != other.crTextColor)
        into.dwMask &= ~CFM_COLOR;
}

void Intersect(PARAFORMAT2& into, const PARAFORMAT2& other)
{
    if (into.dxStartIndent != other.dxStartIndent)
        into.dwMask &= ~PFM_STARTINDENT;
    if (into.dxRightIndent != other.dxRightIndent)
        into.dwMask &= ~PFM_RIGHTINDENT;
    if (into.dxOffset != other.dxOffset)
        into.dwMask &= ~PFM_OFFSET;
    if (into.wAlignment != other.wAlignment)
        into.dwMask &= ~PFM_ALIGNMENT;
    if (into.wNumbering != other.wNumbering)
        into.dwMask &= ~PFM_NUMBERING;
    // The counts are compared first, so the comparison covers only entries in use in both arrays.
    if (into.cTabCount != other.cTabCount
        || !std::equal(into.rgxTabs.begin(), into.rgxTabs.begin() + into.cTabCount,
                       other.rgxTabs.begin()))
        into.dwMask &= ~PFM_TABSTOPS;
    if (into.dySpaceBefore != other.dySpaceBefore)
        into.dwMask &= ~PFM_SPACEBEFORE;
    if (into.dySpaceAfter != other.dySpaceAfter)
        into.dwMask &= ~PFM_SPACEAFTER;
}

// Qt's list styles are negative numbers: disc -1, circle -2, square -3 and decimal -4. The range
// from square to disc thus takes in the three bullets and leaves out the numbered styles.
bool InBulletList(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    return list && list->format().style() >= QTextListFormat::ListSquare
           && list->format().style() <= QTextListFormat::ListDisc;
}

} // namespace

CHARFORMAT2 GetSelectionCharFormat(const QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        return CharFormatFromQt(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor probe(cursor.document());
    // A cursor reports the format of the character before it, so the probe stands one past the
    // start to read the first selected character.
    probe.setPosition(start + 1);
    CHARFORMAT2 result = CharFormatFromQt(probe.charFormat());
    for (QTextBlock b = cursor.document()->findBlock(start); b.isValid() && b.position() < end;
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Skips fragments that only touch the selection. With a selection from 5 to 10, a
            // fragment covering 0 to 5 ends at 5 and must not make the result mixed.
            if (frag.position() + frag.length() <= start || frag.position() >= end)
                continue;
            Intersect(result, CharFormatFromQt(frag.charFormat()));
        }
    return result;
}

PARAFORMAT2 GetSelectionParaFormat(const QTextCursor& cursor)
{
    QTextBlock b = cursor.document()->findBlock(cursor.selectionStart());
    const QTextBlock last = cursor.document()->findBlock(cursor.selectionEnd());
    // The first paragraph supplies the starting values. The loop compares it with itself once,
    // which clears nothing.
    PARAFORMAT2 result = ParaFormatFromQt(b.blockFormat(), InBulletList(b));
    for (; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
        Intersect(result, ParaFormatFromQt(b.blockFormat(), InBulletList(b)));
    return result;
}

void SetSelectionCharFormat(QTextCursor& cursor, const CHARFORMAT2& cf)
{
    const QTextCharFormat f = CharFormatToQt(cf);
    const bool autoColour = (cf.dwMask & CFM_COLOR) && (cf.dwEffects & CFE_AUTOCOLOR);
    if (!cursor.hasSelection()) {
        // With no selection the full current format is copied, changed and set again, since
        // setting replaces the format and would otherwise lose the unmasked properties.
        QTextCharFormat next = cursor.charFormat();
        next.merge(f);
        if (autoColour)
            next.clearForeground();
        cursor.setCharFormat(next);
        return;
    }
    cursor.mergeCharFormat(f);
    if (autoColour) {
        // mergeCharFormat cannot remove a property: each run is set without its colour.
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        QTextCursor c(cursor.document());
        // Works through single characters so that each keeps its own remaining properties. The
        // next position is read from the cursor because one step can cover more than one UTF-16
        // unit.
        for (int pos = start; pos < end;) {
            c.setPosition(pos);
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            QTextCharFormat run = c.charFormat();
            run.clearForeground();
            c.setCharFormat(run);
            pos = c.position();
        }
    }
}

void SetSelectionParaFormat(QTextCursor& cursor, const PARAFORMAT2& pf)
{
    const bool start = pf.dwMask & PFM_STARTINDENT, offset = pf.dwMask & PFM_OFFSET;
    if (start != offset && !(pf.dwMask & PFM_OFFSETINDENT)) {
        // One of the two alone: each paragraph keeps its own value of the other.
        QTextDocument* doc = cursor.document();
        const QTextBlock last = doc->findBlock(cursor.selectionEnd());
        // Groups the changes to the separate paragraphs into one undo step.
        cursor.beginEditBlock();
        for (QTextBlock b = doc->findBlock(cursor.selectionStart());
             b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
            PARAFORMAT2 own = pf;
            // Suppose a paragraph has start 0 and offset 360, and only a start of 720 is given.
            // The offset 360 is kept, so the left margin becomes 1080 twips (72 pixels) and the
            // text indent stays at -24 pixels.
            const PARAFORMAT2 was = ParaFormatFromQt(b.blockFormat());
            own.dwMask |= PFM_STARTINDENT | PFM_OFFSET;
            if (!start)
                own.dxStartIndent = was.dxStartIndent;
            else
                own.dxOffset = was.dxOffset;
            QTextCursor c(b);
            c.mergeBlockFormat(ParaFormatToQt(own));
        }
        cursor.endEditBlock();
    } else {
        // Both indents or neither are given, so one format suits each paragraph and a single merge
        // will do.
        cursor.mergeBlockFormat(ParaFormatToQt(pf));
    }
    if (pf.dwMask & PFM_NUMBERING) {
        QTextBlock b = cursor.document()->findBlock(cursor.selectionStart());
        const QTextBlock last = cursor.document()->findBlock(cursor.selectionEnd());
        if (pf.wNumbering == PFN_BULLET) {
            if (!InBulletList(b))
                cursor.createList(QTextListFormat::ListDisc);
        } else {
            // Any numbering value other than PFN_BULLET takes the paragraphs out of whatever list
            // they are in, numbered lists included.
            for (; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
                if (QTextList* list = b.textList())
                    list->remove(b);
        }
    }
}
