// The reader's formats: the character and paragraph words, the font, colour and list tables a
// file declares, and the Qt formats and lists made from them.
#include "platform/rtfcodec/RtfReaderState.h"

#include "platform/rtfcodec/RtfCodePages.h"

#include <QTextBlock>
#include <QTextList>

namespace rtf::reader {

// Values at their defaults are mostly left unset. The hidden flag of the state is not expressed
// here.
QTextCharFormat Reader::charFormat(const CharState& c) const
{
    QTextCharFormat f;
    // An undeclared font number falls back to the default font; if that is undeclared too, the
    // format names no family.
    auto font = m_fonts.find(c.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end()) {
        if (!font->second.name.isEmpty())
            f.setFontFamilies({font->second.name});
        if (font->second.charset != 0)
            f.setProperty(CharsetProperty, font->second.charset);
        if (font->second.pitchFamily != 0)
            f.setProperty(PitchFamilyProperty, font->second.pitchFamily);
    }
    f.setFontPointSize(c.halfPoints / 2.0);
    // Colour 0, an index past the table and an invalid entry all leave the foreground unset, so
    // the text takes the default colour.
    if (c.color > 0 && size_t(c.color) < m_colors.size() && m_colors[size_t(c.color)].isValid())
        f.setForeground(m_colors[size_t(c.color)]);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(c.underline));
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.offsetTwips != 0) {
        // The exact twips are kept beside Qt's percentage. A half-point is 10 twips, so at 24
        // half-points the font is 240 twips high and an offset of 60 gives 25 percent.
        f.setProperty(OffsetTwipsProperty, c.offsetTwips);
        // The baseline moves by a share of the font height, as Qt measures it.
        f.setBaselineOffset(100.0 * c.offsetTwips / (c.halfPoints * 10.0));
    }
    if (c.superSub == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.superSub == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Only values other than zero are set, so a paragraph with nothing special gets an empty format.
QTextBlockFormat Reader::blockFormat() const
{
    const ParaState& p = m_stack.back().para;
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                           Qt::AlignJustify};
    // paraWord stores only 0 to 3 here, which keeps the index inside the array.
    if (p.align != 0)
        f.setAlignment(aligns[p.align]);
    if (p.li)
        f.setLeftMargin(TwipsToPixels(p.li));
    if (p.ri)
        f.setRightMargin(TwipsToPixels(p.ri));
    if (p.fi)
        f.setTextIndent(TwipsToPixels(p.fi));
    if (p.sb)
        f.setTopMargin(TwipsToPixels(p.sb));
    if (p.sa)
        f.setBottomMargin(TwipsToPixels(p.sa));
    // The sign and slMult choose the meaning: 360 with slMult is 150 percent, 240 without it is a
    // height of at least 240 twips, and -240 is exactly 240 twips whatever slMult says. Zero
    // leaves Qt's own spacing.
    if (p.sl != 0) {
        if (p.slMult && p.sl > 0)
            f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(TwipsToPixels(p.sl), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(TwipsToPixels(-p.sl), QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        QByteArray kinds, leaders;
        // Qt's tabs know neither bars nor leaders. When a stop has one, the kinds and leaders of
        // all stops are kept as well, one byte each in the order of the tab positions.
        bool special = false;
        for (const Tab& t : p.tabs) {
            QTextOption::TabType type = QTextOption::LeftTab;
            QChar delimiter;
            if (t.kind == TabCenter)
                type = QTextOption::CenterTab;
            else if (t.kind == TabRight)
                type = QTextOption::RightTab;
            else if (t.kind == TabDecimal) {
                type = QTextOption::DelimiterTab;
                delimiter = QLatin1Char('.');
            }
            tabs.append(QTextOption::Tab(TwipsToPixels(t.pos), type, delimiter));
            kinds.append(t.kind);
            leaders.append(t.leader);
            special = special || t.kind == TabBar || t.leader != LeaderNone;
        }
        f.setTabPositions(tabs);
        if (special) {
            f.setProperty(TabKindsProperty, kinds);
            f.setProperty(TabLeadersProperty, leaders);
        }
    }
    return f;
}

QTextListFormat::Style StyleForLevel(const ListLevel& level)
{
    switch (level.nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    // The first character of the level's text that is a known circle or square decides; an empty
    // or unknown text gives a disc.
    case 23: {
        for (QChar ch : level.text) {
            if (ch == QChar(0x25CB) || ch == QChar(0x25E6) || ch == QLatin1Char('o'))
                return QTextListFormat::ListCircle;
            if (ch == QChar(0x25A0) || ch == QChar(0x25AA) || ch == QChar(0xA7))
                return QTextListFormat::ListSquare;
        }
        return QTextListFormat::ListDisc;
    }
    default: return QTextListFormat::ListDecimal;
    }
}

// Finds or makes the list a paragraph belongs to, or gives null for none. The created flag matters
// because createList already puts the cursor's block into the new list.
QTextList* Reader::listFor(const ParaState& para, bool* created)
{
    *created = false;
    if (para.ls > 0) {
        // A paragraph with a list number of its own ends any run of old-style numbering.
        m_pnList = nullptr;
        // The level is at most 8, so it fits below the shifted list number: list 3 at level 2
        // gives 770.
        const qint64 key = (qint64(para.ls) << 8) | para.ilvl;
        // The list is found again even after other paragraphs came between, so its numbering
        // continues.
        if (QTextList* list = m_openLists.value(key))
            return list;
        QTextListFormat format;
        // Levels count from 0, Qt's indents from 1.
        format.setIndent(para.ilvl + 1);
        format.setStyle(QTextListFormat::ListDecimal);
        const auto over = m_overrides.find(para.ls);
        // Without an override the list number itself is tried as the list's id. If no definition
        // matches, the decimal style set above stands.
        const int listId = over != m_overrides.end() ? over->second : para.ls;
        for (const ListDef& def : m_lists) {
            if (def.id != listId || size_t(para.ilvl) >= def.levels.size())
                continue;
            const ListLevel& level = def.levels[size_t(para.ilvl)];
            // This level carries no number, so the paragraph stays outside any list and nothing is
            // remembered for the key.
            if (level.nfc == 255)
                return nullptr;
            format.setStyle(StyleForLevel(level));
            if (level.start != 1)
                format.setProperty(ListStartProperty, level.start);
            break;
        }
        QTextList* list = cursor().createList(format);
        *created = true;
        m_openLists.insert(key, list);
        return list;
    }
    // A paragraph without numbering ends the run; the next numbered one starts a new list.
    if (para.pnKind == 0) {
        m_pnList = nullptr;
        return nullptr;
    }
    // Old-style numbering: one list per run of numbered paragraphs.
    const int key = (para.pnKind == 1 ? 0 : para.pnStyle) * 16 + para.pnLevel;
    // The key joins style and level. Qt's styles are negative, so decimal at level 1 gives -4 * 16
    // + 1 = -63, while bullets at level 1 give 1 and cannot collide with it.
    if (m_pnList && m_pnListKey == key)
        return m_pnList;
    QTextListFormat format;
    format.setIndent(std::max(1, para.pnLevel));
    format.setStyle(para.pnKind == 1 ? QTextListFormat::ListDisc
                                     : QTextListFormat::Style(para.pnStyle));
    if (para.pnKind == 2 && para.pnStart != 1)
        format.setProperty(ListStartProperty, para.pnStart);
    m_pnList = cursor().createList(format);
    *created = true;
    m_pnListKey = key;
    return m_pnList;
}

// Gives the cursor's current block its format and list, once its text is in. endParagraph calls it
// at each paragraph mark, and run for text left after the last one.
void Reader::applyParagraph()
{
    flushBytes();
    flushRun();
    // A new block inherits the list of the one before; the paragraph's own list decides.
    const QTextBlock block = cursor().block();
    if (QTextList* existing = block.textList())
        existing->remove(block);
    // Set before the list is chosen: Qt holds list membership in the block's format, so replacing
    // the format afterwards would take the block out again.
    cursor().setBlockFormat(blockFormat());
    // Footnotes keep their text without lists.
    bool created = false;
    QTextList* list = m_out == &m_body ? listFor(top().para, &created) : nullptr;
    // A list just created holds this block already.
    if (list && !created)
        list->add(block);
}

// A new block is made only when a further paragraph needs it. The first mark formats the block
// already there and sets blockPending; the second inserts a block and formats that. A document
// ending in \par thus gains no empty paragraph from the mark.
void Reader::endParagraph()
{
    flushBytes();
    enterTables(top().para.itap);
    if (m_out->blockPending) {
        flushRun();
        // The character format is passed along because an empty paragraph takes its height from
        // it.
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
    }
    applyParagraph();
    m_out->blockPending = true;
    m_out->blockHasContent = false;
}

// Changes the group's own copy of the character state, so closing the group brings back the old
// format. False means the word is not a character word and the next handler may try it.
bool Reader::charWord(const QByteArray& w, bool hasParam, int param)
{
    CharState& c = top().chr;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        // The reset also loses the font, so the document's default is put back.
        c = CharState();
        c.font = m_defaultFont;
    } else if (w == "f") {
        c.font = param;
    } else if (w == "fs") {
        // Without a number the size is 24 half-points, which is 12 points.
        c.halfPoints = Clamp(hasParam ? param : 24, MinHalfPoints, MaxHalfPoints);
    } else if (w == "cf") {
        c.color = std::max(param, 0);
    } else if (w == "b") {
        c.bold = on;
    } else if (w == "i") {
        c.italic = on;
    } else if (w == "strike" || w == "striked") {
        c.strike = on;
    } else if (w == "ul" || w == "ulw" || w == "uldb" || w == "ulth") {
        // Word, double and thick underlines are all shown as a single line.
        c.underline = on ? QTextCharFormat::SingleUnderline : 0;
    } else if (w == "uld") {
        c.underline = on ? QTextCharFormat::DotLine : 0;
    } else if (w == "uldash") {
        c.underline = on ? QTextCharFormat::DashUnderline : 0;
    } else if (w == "ulwave") {
        c.underline = on ? QTextCharFormat::WaveUnderline : 0;
    } else if (w == "ulnone") {
        c.underline = 0;
    } else if (w == "up") {
        // The number is in half-points: the default 6 becomes 60 twips. Clamping before the
        // multiplication keeps a huge number from overflowing.
        c.offsetTwips = Clamp(hasParam ? param : 6, -MaxOffsetTwips / 10, MaxOffsetTwips / 10) * 10;
    } else if (w == "dn") {
        c.offsetTwips =
            -Clamp(hasParam ? param : 6, -MaxOffsetTwips / 10, MaxOffsetTwips / 10) * 10;
    } else if (w == "super") {
        c.superSub = 1;
    } else if (w == "sub") {
        c.superSub = 2;
    } else if (w == "nosupersub") {
        c.superSub = 0;
    } else if (w == "v") {
        c.hidden = on;
    } else {
        return false;
    }
    return true;
}

bool Reader::paraWord(const QByteArray& w, bool hasParam, int param)
{
    ParaState& p = top().para;
    const auto indent = [&](int v) { return Clamp(v, -MaxIndentTwips, MaxIndentTwips); };
    if (w == "pard") {
        // Everything is reset, including tab stops, list and table depth, so \intbl has to come
        // after \pard to count.
        p = ParaState();
    } else if (w == "ql") {
        p.align = 0;
    } else if (w == "qc") {
        p.align = 1;
    } else if (w == "qr") {
        p.align = 2;
    } else if (w == "qj" || w == "qd") {
        p.align = 3;
    } else if (w == "li" || w == "lin") {
        p.li = indent(param);
    } else if (w == "ri" || w == "rin") {
        p.ri = indent(param);
    } else if (w == "fi") {
        p.fi = indent(param);
    } else if (w == "sb") {
        p.sb = Clamp(param, 0, MaxSpacingTwips);
    } else if (w == "sa") {
        p.sa = Clamp(param, 0, MaxSpacingTwips);
    } else if (w == "sl") {
        p.sl = Clamp(param, -MaxSpacingTwips, MaxSpacingTwips);
    } else if (w == "slmult") {
        // \sl and \slmult may come in either order, as blockFormat combines them only when the
        // paragraph is applied.
        p.slMult = param != 0;
    } else if (w == "tqr") {
        // Kind and leader wait for the next stop: \tqr\tldot\tx9000 makes one right tab with dots
        // at 9000 twips.
        p.nextKind = TabRight;
    } else if (w == "tqc") {
        p.nextKind = TabCenter;
    } else if (w == "tqdec") {
        p.nextKind = TabDecimal;
    } else if (w == "tldot") {
        p.nextLeader = LeaderDots;
    } else if (w == "tlhyph") {
        p.nextLeader = LeaderHyphens;
    } else if (w == "tlul") {
        p.nextLeader = LeaderUnderline;
    } else if (w == "tlth") {
        p.nextLeader = LeaderThick;
    } else if (w == "tleq") {
        p.nextLeader = LeaderEquals;
    } else if (w == "tx" || w == "tb") {
        if (p.tabs.size() < size_t(MaxTabStops))
            p.tabs.push_back(
                {Clamp(param, 0, MaxIndentTwips), w == "tb" ? char(TabBar) : p.nextKind,
                 p.nextLeader});
        // Reset even when the stop was dropped for being over the limit, so the next plain \tx is
        // a left tab without a leader.
        p.nextKind = TabLeft;
        p.nextLeader = LeaderNone;
    } else if (w == "ls") {
        p.ls = Clamp(param, 0, 32767);
    } else if (w == "ilvl") {
        // Nine levels, as many as destinationWord keeps for a list.
        p.ilvl = Clamp(param, 0, 8);
    } else if (w == "pnlvlblt") {
        p.pnKind = 1;
    } else if (w == "pnlvlbody" || w == "pnlvlcont") {
        p.pnKind = 2;
    } else if (w == "pnlvl") {
        p.pnKind = 2;
        p.pnLevel = Clamp(param, 1, 9);
    } else if (w == "pndec") {
        p.pnStyle = QTextListFormat::ListDecimal;
    } else if (w == "pnucltr") {
        p.pnStyle = QTextListFormat::ListUpperAlpha;
    } else if (w == "pnlcltr") {
        p.pnStyle = QTextListFormat::ListLowerAlpha;
    } else if (w == "pnucrm") {
        p.pnStyle = QTextListFormat::ListUpperRoman;
    } else if (w == "pnlcrm") {
        p.pnStyle = QTextListFormat::ListLowerRoman;
    } else if (w == "pnstart") {
        p.pnStart = Clamp(param, 0, 32767);
    } else if (w == "intbl") {
        // Raises the depth to 1 but never lowers it: after \itap2 the paragraph stays at depth 2.
        p.itap = std::max(p.itap, 1);
    } else if (w == "itap") {
        p.itap = Clamp(param, 0, MaxTableDepth);
    } else {
        return false;
    }
    return true;
}

// Takes the words inside tables and pictures. Those destinations claim even words they do not use,
// so none of them reaches the text's formats.
bool Reader::tableWord(const QByteArray& w, bool hasParam, int param)
{
    State& s = top();
    switch (s.dest) {
    case Dest::FontTable:
        if (w == "f") {
            m_fontEntry = param;
            // At the limit, fonts already declared can still be changed. A new one sets the entry
            // to -1, and the words after it are ignored until the next \f.
            if (m_fonts.size() < 65536 || m_fonts.count(param))
                m_fonts[param];
            else
                m_fontEntry = -1;
        } else if (m_fontEntry >= 0 && m_fonts.count(m_fontEntry)) {
            FontEntry& e = m_fonts[m_fontEntry];
            if (w == "fcharset") {
                e.charset = Clamp(param, 0, 255);
                // The charset only fills in a code page not yet given, while \cpg overrides it in
                // either order.
                if (e.codePage == 0)
                    e.codePage = CodePageForCharset(e.charset);
            } else if (w == "cpg") {
                e.codePage = Clamp(param, 0, 65535);
            } else if (w == "froman") {
                // The family sits in the high four bits and the pitch in the low four, each
                // changed without touching the other: \froman with \fprq2 gives 0x12.
                e.pitchFamily = (e.pitchFamily & 0x0F) | 0x10;
            } else if (w == "fswiss") {
                e.pitchFamily = (e.pitchFamily & 0x0F) | 0x20;
            } else if (w == "fmodern") {
                e.pitchFamily = (e.pitchFamily & 0x0F) | 0x30;
            } else if (w == "fscript") {
                e.pitchFamily = (e.pitchFamily & 0x0F) | 0x40;
            } else if (w == "fdecor") {
                e.pitchFamily = (e.pitchFamily & 0x0F) | 0x50;
            } else if (w == "fprq") {
                e.pitchFamily = (e.pitchFamily & 0xF0) | Clamp(param, 0, 2);
            }
        }
        return true;
    case Dest::ColorTable:
        if (w == "red")
            m_red = Clamp(param, 0, 255);
        else if (w == "green")
            m_green = Clamp(param, 0, 255);
        else if (w == "blue")
            m_blue = Clamp(param, 0, 255);
        return true;
    case Dest::Pict:
        if (w == "bin") {
            // The length is cut to what is left of the input, and the position moves past the data
            // so that its bytes are not read as braces or words.
            const qsizetype n = std::min<qsizetype>(std::max(param, 0), m_data.size() - m_pos);
            m_pictData.append(m_data.constData() + m_pos, n);
            m_pos += n;
        } else {
            SetPictureWord(m_pict, w, hasParam, param);
        }
        return true;
    case Dest::List:
        if (w == "listid" && !m_lists.empty())
            m_lists.back().id = param;
        return true;
    case Dest::ListLevel:
        // A \listlevel beyond the ninth adds no entry, so its words change the last level kept.
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            ListLevel& level = m_lists.back().levels.back();
            if (w == "levelnfc" || w == "levelnfcn")
                level.nfc = Clamp(param, 0, 255);
            else if (w == "levelstartat")
                level.start = Clamp(param, 0, 32767);
        }
        return true;
    case Dest::ListOverride:
        // The id waits under key -1 until \ls names its number: \listid77 and then \ls3 leave 3
        // mapped to 77. The waiting entry is erased even when the map is full, so the next
        // override cannot inherit it.
        if (w == "listid")
            m_overrides[-1] = param;
        else if (w == "ls" && m_overrides.count(-1)) {
            if (m_overrides.size() < 4096)
                m_overrides[param] = m_overrides[-1];
            m_overrides.erase(-1);
        }
        return true;
    default: return false;
    }
}

} // namespace rtf::reader
