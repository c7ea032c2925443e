#include "platform/rtfcodec/RtfReader.h"

#include "platform/rtfcodec/RtfCodePages.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfPictures.h"

#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

namespace rtf {
namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Progress is told every so many bytes read.
constexpr qsizetype ProgressStep = 64 * 1024;

enum class Dest {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    Pict,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    Upr,
    NestProps, // a nested table row's properties, ended by \nestrow
    Object,    // an embedded object's group, kept whole
    ObjClass,  // its class name
    ObjResult, // the picture that shows it
    ShapeInst, // a drawn shape's properties: only its text box is read
    FieldInst, // a field's instruction, kept for a field whose result shows nothing
};

struct Tab
{
    int pos = 0;
    char kind = TabLeft;
    char leader = LeaderNone;
};

struct CharState
{
    int font = -1; // font number
    int halfPoints = 24;
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = 0; // QTextCharFormat::UnderlineStyle, 0 none
    int offsetTwips = 0;
    int superSub = 0; // 1 super, 2 sub
    bool hidden = false;
    bool operator==(const CharState&) const = default;
};

struct ParaState
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false;
    std::vector<Tab> tabs;
    char nextKind = TabLeft;
    char nextLeader = LeaderNone;
    int ls = 0, ilvl = 0;
    int pnKind = 0; // 0 none, 1 bullet, 2 numbered
    int pnStyle = QTextListFormat::ListDecimal;
    int pnStart = 1;
    int pnLevel = 1;
    int itap = 0; // the table nesting of the paragraph, 0 outside tables
};

struct State
{
    CharState chr;
    ParaState para;
    Dest dest = Dest::Normal;
    Dest uprOuter = Dest::Normal; // where the Unicode half of a \upr group reads to
    int ucSkip = 1;
    bool notes = false;       // the group is (in) a footnote
    bool frame = false;       // the group is (in) the text box of a shape
    bool field = false;       // the group is a field's own
    bool fresh = true;        // nothing read in this group yet
    qsizetype groupStart = 0; // offset of this group's '{'
};

// A field being read: its instruction, and how much content stood before its result.
struct FieldRead
{
    QString instruction;
    QByteArray bytes; // code-page bytes of the instruction not yet decoded
    qint64 contentBefore = 0;
};

// The text an equation field shows when its result is empty: the instruction's arguments,
// without the switches and the brackets that only say how to set them.
QString EquationText(const QString& instruction)
{
    const QString s = instruction.trimmed();
    if (!s.startsWith(QLatin1String("EQ"), Qt::CaseInsensitive)
        || (s.size() > 2 && s[2] != QLatin1Char(' ') && s[2] != QLatin1Char('\\')))
        return {};
    QString out;
    for (qsizetype i = 2; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == QLatin1Char('*')) {
                // A format switch and its word.
                i += 2;
                while (i < s.size() && s[i] == QLatin1Char(' '))
                    ++i;
                while (i < s.size() && s[i] != QLatin1Char(' ') && s[i] != QLatin1Char('\\'))
                    ++i;
                --i;
            } else if (n.isLetter()) {
                // A switch, with the number some of them take.
                ++i;
                while (i + 1 < s.size() && s[i + 1].isLetter())
                    ++i;
                qsizetype j = i + 1;
                while (j < s.size() && s[j] == QLatin1Char(' '))
                    ++j;
                if (j < s.size() && (s[j].isDigit() || s[j] == QLatin1Char('-'))) {
                    ++j;
                    while (j < s.size() && s[j].isDigit())
                        ++j;
                    i = j - 1;
                }
            } else {
                out += n; // an escaped character stands for itself
                ++i;
            }
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')
                   || c == QLatin1Char(';')) {
            out += QLatin1Char(' '); // brackets and argument separators part the words
        } else {
            out += c;
        }
    }
    return out.simplified();
}

struct FontEntry
{
    QByteArray nameBytes;
    QString name;
    int charset = 0;
    int pitchFamily = 0;
    int codePage = 0;
};

struct ListLevel
{
    int nfc = 0;
    int start = 1;
    QString text;
};

struct ListDef
{
    int id = 0;
    std::vector<ListLevel> levels;
};

// Tables nest this deep at most and rows hold this many cells at most; further cells join the
// last one.
constexpr int MaxTableDepth = 15;
constexpr int MaxTableColumns = 63;

// A cell's border as a row definition gives it: width in twips (-1 none given), style and
// colour number.
struct CellBorder
{
    int twips = -1;
    int style = QTextFrameFormat::BorderStyle_None;
    int color = 0;
};

// A cell of a row definition: its right edge in twips and its top, left, bottom and right
// borders.
struct CellDef
{
    int right = 0;
    CellBorder borders[4];
};

// A table being filled: where its text goes, and whether the cell or the row there has ended,
// so that what follows starts the next one.
struct OpenTable
{
    QTextTable* table = nullptr;
    int row = 0;
    int col = 0;
    bool cellDone = false;
    bool rowDone = false;
    bool formatted = false; // the first row's definition gave the columns their widths
};

// Where text goes: the document itself, or the footnotes gathered for its end.
struct Output
{
    QTextCursor cursor;
    bool blockPending = false;    // a paragraph ended: the next content starts a block
    bool blockHasContent = false; // the current paragraph holds something
    std::vector<OpenTable> tables;
};

void CopyPictures(const QTextDocument& from, QTextDocument* to);
bool IsLeadByte(unsigned char b, int codePage);

class Reader
{
public:
    Reader(const QByteArray& data, QTextCursor& cursor, const ReadProgress* progress)
        : m_data(data), m_caller(cursor), m_progress(progress)
    {
        m_body.cursor = cursor;
        m_notes.cursor = QTextCursor(&m_notesDoc);
        m_notes.cursor.beginEditBlock();
    }

    void run(ReadReport* report);

private:
    // Input.
    const QByteArray& m_data;
    qsizetype m_pos = 0;

    // Output.
    QTextCursor& m_caller;
    const ReadProgress* m_progress;
    bool m_cancelled = false;
    Output m_body;
    QTextDocument m_notesDoc;
    Output m_notes;
    Output* m_out = &m_body;
    QTextDocument m_frameDoc; // the text box being read
    Output m_frame;
    bool m_shapeText = false; // the shape being read had a text box
    std::vector<FieldRead> m_fields;
    qint64 m_content = 0; // content started so far: a field's result adds to it
    int m_pageBreaks = 0;
    // The row definition being read (outside nested tables' properties).
    std::vector<CellDef> m_rowCells;
    CellDef m_cellPending;
    int m_borderSide = -1; // which border of m_cellPending \brdr words set; -1 none
    int m_rowLeft = 0, m_rowGap = -1;
    int m_footnotes = 0;
    QString m_run;
    CharState m_runChar; // the format of m_run
    QString m_levelText;
    QByteArray m_bytes; // code-page bytes not yet decoded

    // Groups.
    std::vector<State> m_stack;
    int m_flatDepth = 0;
    bool m_flattened = false;
    bool m_starPending = false;
    int m_skipChars = 0;
    char16_t m_highSurrogate = 0;
    // A double-byte page's lead byte stood as a plain character: the byte after it is its
    // trail, whatever it looks like (0x5C, 0x7B and 0x7D are trail bytes of Shift-JIS).
    bool m_rawTrail = false;
    bool m_rawTrailDropped = false;

    // Tables.
    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    int m_fontEntry = -1;
    std::vector<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    std::vector<ListDef> m_lists;
    std::map<int, int> m_overrides; // \ls -> \listid
    QHash<qint64, QTextList*> m_openLists;
    QTextList* m_pnList = nullptr;
    int m_pnListKey = 0;

    // Pictures.
    QByteArray m_pictData;
    QByteArray m_pictHex;
    PictureInfo m_pict;
    int m_pictures = 0;

    // The embedded object being read: its class, size and result picture.
    QByteArray m_objClass;
    int m_objWidth = 0, m_objHeight = 0; // twips
    QImage m_objImage;
    QSizeF m_objSize;
    // Decoded pixels may take a fixed allowance and a multiple of the file's size.
    qint64 m_pixelBudget = 16 * 1024 * 1024 + 16 * qint64(m_data.size());

    State& top() { return m_stack.back(); }
    QTextCursor& cursor() { return m_out->cursor; }
    bool skipping() const
    {
        const Dest d = m_stack.back().dest;
        return d == Dest::Skip || d == Dest::Upr;
    }

    void openGroup();
    void closeGroup();
    void endDestination(const State& closing);
    void controlWord(const QByteArray& word, bool hasParam, int param);
    bool charWord(const QByteArray& word, bool hasParam, int param);
    bool paraWord(const QByteArray& word, bool hasParam, int param);
    bool tableWord(const QByteArray& word, bool hasParam, int param);
    bool destinationWord(const QByteArray& word, bool fresh);
    void text(char ch);
    void byteText(unsigned char b);
    void unicodeText(int value);
    void appendChar(char32_t ch);
    void flushBytes();
    void flushRun();
    void beginContent();
    void startRun();
    void endParagraph();
    void applyParagraph();
    void insertPicture(const QByteArray& raw, bool complete);
    void insertObject(const QByteArray& raw, bool complete);
    void keepObjectPicture();
    bool inObject() const
    {
        const Dest d = m_stack.back().dest;
        return d == Dest::Object || d == Dest::ObjClass || d == Dest::ObjResult;
    }
    void switchOutput(bool notes);
    void footnoteMark();
    void startFrame();
    void finishFrameText();
    void insertFrame();
    void endField();
    void fieldText(char32_t ch);
    void flushFieldBytes();
    int textCodePage() const;
    void enterTables(int level, bool intoCell = true);
    void openTable();
    void closeTable();
    void placeInCell(OpenTable& t);
    void endCell(int level);
    void endRow(int level);
    bool rowWord(const QByteArray& word, bool hasParam, int param);
    void applyRow(OpenTable& t);
    bool reportProgress();
    void appendNotes();
    int currentCodePage() const;
    bool bytesAwaitTrail() const;
    QTextCharFormat charFormat(const CharState& c) const;
    QTextBlockFormat blockFormat() const;
    QTextList* listFor(const ParaState& para, bool* created);
};

int Reader::currentCodePage() const
{
    const auto it = m_fonts.find(m_stack.back().chr.font);
    if (it != m_fonts.end() && it->second.codePage != 0)
        return it->second.codePage;
    return m_ansiCodePage;
}

int Reader::textCodePage() const
{
    if (m_stack.back().dest == Dest::FontTable) {
        const auto it = m_fonts.find(m_fontEntry);
        if (it != m_fonts.end() && it->second.codePage != 0)
            return it->second.codePage;
        return m_ansiCodePage;
    }
    return currentCodePage();
}

bool IsLeadByte(unsigned char b, int codePage)
{
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xF9);
    default: return false;
    }
}

// A double-byte page's lead byte waits for its trail, which may come as a plain character.
bool Reader::bytesAwaitTrail() const
{
    if (m_bytes.isEmpty())
        return false;
    const int cp = currentCodePage();
    qsizetype i = 0;
    while (i < m_bytes.size())
        i += IsLeadByte(static_cast<unsigned char>(m_bytes[i]), cp) ? 2 : 1;
    return i > m_bytes.size();
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString decoded = DecodeCodePage(m_bytes, currentCodePage());
    m_bytes.clear();
    startRun();
    m_run += decoded;
}

void Reader::startRun()
{
    beginContent();
    if (!m_run.isEmpty() && !(m_runChar == top().chr))
        flushRun();
    if (m_run.isEmpty())
        m_runChar = top().chr;
}

void Reader::beginContent()
{
    ++m_content;
    enterTables(top().para.itap);
    if (m_out->blockPending) {
        flushRun();
        // The paragraph mark (and a list's number) takes the paragraph's own character format,
        // not the last run of the paragraph before.
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
        m_out->blockPending = false;
    }
    m_out->blockHasContent = true;
}

QTextCharFormat Reader::charFormat(const CharState& c) const
{
    QTextCharFormat f;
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

QTextBlockFormat Reader::blockFormat() const
{
    const ParaState& p = m_stack.back().para;
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                           Qt::AlignJustify};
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

QTextList* Reader::listFor(const ParaState& para, bool* created)
{
    *created = false;
    if (para.ls > 0) {
        m_pnList = nullptr;
        const qint64 key = (qint64(para.ls) << 8) | para.ilvl;
        if (QTextList* list = m_openLists.value(key))
            return list;
        QTextListFormat format;
        format.setIndent(para.ilvl + 1);
        format.setStyle(QTextListFormat::ListDecimal);
        const auto over = m_overrides.find(para.ls);
        const int listId = over != m_overrides.end() ? over->second : para.ls;
        for (const ListDef& def : m_lists) {
            if (def.id != listId || size_t(para.ilvl) >= def.levels.size())
                continue;
            const ListLevel& level = def.levels[size_t(para.ilvl)];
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
    if (para.pnKind == 0) {
        m_pnList = nullptr;
        return nullptr;
    }
    // Old-style numbering: one list per run of numbered paragraphs.
    const int key = (para.pnKind == 1 ? 0 : para.pnStyle) * 16 + para.pnLevel;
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

void Reader::applyParagraph()
{
    flushBytes();
    flushRun();
    // A new block inherits the list of the one before; the paragraph's own list decides.
    const QTextBlock block = cursor().block();
    if (QTextList* existing = block.textList())
        existing->remove(block);
    cursor().setBlockFormat(blockFormat());
    // Footnotes keep their text without lists.
    bool created = false;
    QTextList* list = m_out == &m_body ? listFor(top().para, &created) : nullptr;
    if (list && !created)
        list->add(block);
}

void Reader::endParagraph()
{
    flushBytes();
    enterTables(top().para.itap);
    if (m_out->blockPending) {
        flushRun();
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
    }
    applyParagraph();
    m_out->blockPending = true;
    m_out->blockHasContent = false;
}

void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    // Control characters and the characters Qt gives a meaning of its own (new paragraph,
    // embedded object) are no text of an RTF file.
    for (QChar& ch : m_run) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != '\t') || c == QChar::ObjectReplacementCharacter || c == 0xFFFE)
            ch = QChar(QChar::ReplacementCharacter);
        else if (c == QChar::ParagraphSeparator)
            ch = QChar(QChar::LineSeparator);
    }
    if (m_runChar.hidden) {
        // Hidden text stays in the document, carried by a character that takes no room and
        // shows nothing, and is written back from there.
        QTextCharFormat f = charFormat(m_runChar);
        f.setObjectType(HiddenTextObject);
        f.setProperty(HiddenTextProperty, m_run);
        cursor().insertText(QString(QChar::ObjectReplacementCharacter), f);
    } else {
        cursor().insertText(m_run, charFormat(m_runChar));
    }
    m_run.clear();
}

void Reader::appendChar(char32_t ch)
{
    if (top().dest == Dest::FieldInst) {
        fieldText(ch);
        return;
    }
    if (top().dest == Dest::LevelText) {
        if (m_levelText.size() < 64)
            m_levelText += QString::fromUcs4(&ch, 1);
        return;
    }
    flushBytes();
    startRun();
    if (ch > 0xFFFF) {
        m_run += QChar::highSurrogate(ch);
        m_run += QChar::lowSurrogate(ch);
    } else {
        m_run += QChar(char16_t(ch));
    }
}

void Reader::text(char ch)
{
    if (ch == '\r' || ch == '\n' || ch == '\0')
        return;
    top().fresh = false;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    const Dest d = top().dest;
    if (d == Dest::FontTable) {
        if (ch == ';') {
            auto it = m_fonts.find(m_fontEntry);
            if (it != m_fonts.end()) {
                FontEntry& e = it->second;
                e.name = DecodeCodePage(e.nameBytes, e.codePage ? e.codePage : m_ansiCodePage)
                             .trimmed();
            }
        } else if (m_fontEntry >= 0 && m_fonts[m_fontEntry].nameBytes.size() < 256) {
            m_fonts[m_fontEntry].nameBytes.append(ch);
        }
        return;
    }
    if (d == Dest::ColorTable) {
        if (ch == ';') {
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.emplace_back();
            else
                m_colors.emplace_back(std::max(m_red, 0), std::max(m_green, 0),
                                      std::max(m_blue, 0));
            m_red = m_green = m_blue = -1;
        }
        return;
    }
    if (d == Dest::Pict) {
        if (std::isxdigit(static_cast<unsigned char>(ch))) {
            m_pictHex.append(ch);
            if (m_pictHex.size() == 2) {
                m_pictData.append(char(m_pictHex.toInt(nullptr, 16)));
                m_pictHex.clear();
            }
        }
        return;
    }
    if (d == Dest::LevelText) {
        appendChar(static_cast<unsigned char>(ch)); // collected below, never shown
        return;
    }
    if (d == Dest::FieldInst) {
        const QByteArray& pending = m_fields.back().bytes;
        if (static_cast<unsigned char>(ch) >= 0x80
            || (!pending.isEmpty()
                && IsLeadByte(static_cast<unsigned char>(pending.back()), currentCodePage())))
            m_fields.back().bytes.append(ch);
        else
            fieldText(char32_t(static_cast<unsigned char>(ch)));
        return;
    }
    if (d == Dest::ObjClass) {
        constexpr qsizetype MaxClassName = 128;
        if (m_objClass.size() < MaxClassName && ch != ';')
            m_objClass.append(ch);
        return;
    }
    if (d != Dest::Normal)
        return;
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 || bytesAwaitTrail()) {
        m_bytes.append(ch);
        return;
    }
    if (ch == '\t') {
        appendChar(U'\t');
        return;
    }
    flushBytes();
    startRun();
    m_run += QLatin1Char(ch);
}

void Reader::byteText(unsigned char b)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    const Dest d = top().dest;
    if (d == Dest::Normal) {
        m_bytes.append(char(b));
    } else if (d == Dest::FontTable) {
        text(char(b));
    } else if (d == Dest::FieldInst) {
        m_fields.back().bytes.append(char(b));
    } else if (d == Dest::LevelText) {
        if (b >= 0x20)
            appendChar(DecodeCodePage(QByteArray(1, char(b)), currentCodePage())[0].unicode());
    }
}

void Reader::unicodeText(int value)
{
    m_skipChars = top().ucSkip;
    if (skipping()
        || (top().dest != Dest::Normal && top().dest != Dest::LevelText
            && top().dest != Dest::FieldInst))
        return;
    if (value < 0)
        value += 65536;
    char32_t ch = (value > 0 && value <= 0xFFFF) ? char32_t(value) : U'\uFFFD';
    if (QChar::isHighSurrogate(ch)) {
        if (m_highSurrogate)
            appendChar(U'\uFFFD');
        m_highSurrogate = char16_t(ch);
        return;
    }
    if (QChar::isLowSurrogate(ch)) {
        ch = m_highSurrogate ? QChar::surrogateToUcs4(m_highSurrogate, char16_t(ch)) : U'\uFFFD';
        m_highSurrogate = 0;
    } else if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendChar(U'\uFFFD');
    }
    appendChar(ch);
}

void Reader::openGroup()
{
    flushBytes();
    m_skipChars = 0;
    if (m_stack.size() >= size_t(MaxDepth)) {
        ++m_flatDepth;
        m_flattened = true;
        return;
    }
    State s = top();
    s.groupStart = m_pos - 1;
    s.fresh = true;
    if (s.dest == Dest::Pict || s.dest == Dest::ColorTable)
        s.dest = Dest::Skip; // nothing nests there that we read
    s.field = false;
    m_stack.push_back(s);
    m_starPending = false;
}

void Reader::closeGroup()
{
    flushBytes();
    m_skipChars = 0;
    if (m_flatDepth > 0) {
        --m_flatDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return;
    const bool frameEnds = top().frame && !m_stack[m_stack.size() - 2].frame;
    if (frameEnds)
        finishFrameText();
    const State closing = top();
    m_stack.pop_back();
    if (closing.notes && !top().notes)
        switchOutput(false);
    if (frameEnds)
        insertFrame();
    if (closing.field)
        endField();
    endDestination(closing);
}

void Reader::fieldText(char32_t ch)
{
    constexpr qsizetype MaxInstruction = 4096;
    flushFieldBytes();
    QString& instruction = m_fields.back().instruction;
    if (instruction.size() < MaxInstruction)
        instruction += QString::fromUcs4(&ch, 1);
}

void Reader::flushFieldBytes()
{
    if (m_fields.empty() || m_fields.back().bytes.isEmpty())
        return;
    FieldRead& f = m_fields.back();
    const QString decoded = DecodeCodePage(f.bytes, currentCodePage());
    f.bytes.clear();
    if (f.instruction.size() < 4096)
        f.instruction += decoded;
}

// A field shows its result; an equation whose result is empty shows its own text.
void Reader::endField()
{
    if (m_fields.empty())
        return;
    flushFieldBytes();
    const FieldRead field = m_fields.back();
    m_fields.pop_back();
    if (m_content != field.contentBefore || skipping() || top().dest != Dest::Normal)
        return;
    const QString text = EquationText(field.instruction);
    for (const uint ch : text.toUcs4())
        appendChar(ch);
}

// A shape's text box is read into a document of its own and placed as a frame where the shape
// is anchored; the shape's result, which repeats that text for readers that know no shapes,
// is then passed over.
void Reader::startFrame()
{
    flushBytes();
    flushRun();
    m_frameDoc.clear();
    m_frame = Output();
    m_frame.cursor = QTextCursor(&m_frameDoc);
    m_out = &m_frame;
    m_shapeText = true;
}

void Reader::finishFrameText()
{
    flushBytes();
    flushRun();
    if (m_frame.blockHasContent)
        applyParagraph();
}

void Reader::insertFrame()
{
    m_out = &m_body;
    if (m_frameDoc.isEmpty() && m_frameDoc.rootFrame()->childFrames().isEmpty())
        return;
    enterTables(top().para.itap);
    flushRun();
    ++m_content;
    QTextFrameFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setPadding(4);
    QTextFrame* frame = cursor().insertFrame(format);
    CopyPictures(m_frameDoc, cursor().document());
    QTextCursor inside = frame->firstCursorPosition();
    inside.insertFragment(QTextDocumentFragment(&m_frameDoc));
    cursor() = frame->lastCursorPosition();
    cursor().movePosition(QTextCursor::NextBlock);
    m_body.blockPending = false;
    m_body.blockHasContent = false;
    m_frameDoc.clear();
}

void Reader::endDestination(const State& closing)
{
    switch (closing.dest) {
    case Dest::Pict:
        if (inObject()) {
            keepObjectPicture();
        } else if (top().dest != Dest::Pict) {
            const qsizetype end = std::min(m_pos, m_data.size());
            insertPicture(m_data.mid(closing.groupStart, end - closing.groupStart),
                          end > closing.groupStart && m_data[end - 1] == '}');
        }
        break;
    case Dest::Object:
        if (top().dest != Dest::Object) {
            const qsizetype end = std::min(m_pos, m_data.size());
            insertObject(m_data.mid(closing.groupStart, end - closing.groupStart),
                         end > closing.groupStart && m_data[end - 1] == '}');
        }
        break;
    case Dest::Pn:
        if (top().dest != Dest::Pn) {
            ParaState& p = top().para;
            p.pnKind = closing.para.pnKind;
            p.pnStyle = closing.para.pnStyle;
            p.pnStart = closing.para.pnStart;
            p.pnLevel = closing.para.pnLevel;
        }
        break;
    case Dest::LevelText:
        if (top().dest == Dest::ListLevel && !m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().text = m_levelText;
        m_levelText.clear();
        break;
    default: break;
    }
}

void Reader::insertPicture(const QByteArray& raw, bool complete)
{
    m_pictHex.clear();
    ++m_pictures;
    beginContent();
    flushRun();
    const QImage image = PictureImage(m_pict, m_pictData, m_pixelBudget);
    // Names stay unique across documents, so a pasted picture never replaces another.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("rtfpict:%1").arg(++serial);
    cursor().document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    const QSizeF size = PictureDisplaySize(m_pict, image);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // A picture cut off by the end of the file is written anew from what it shows.
    if (complete)
        f.setProperty(PictGroupProperty, raw);
    cursor().insertImage(f);
    m_pictData.clear();
    m_pict = PictureInfo();
}

void Reader::keepObjectPicture()
{
    // The object's result picture shows the object; the first one counts.
    ++m_pictures;
    if (m_objImage.isNull()) {
        m_objImage = PictureImage(m_pict, m_pictData, m_pixelBudget);
        m_objSize = PictureDisplaySize(m_pict, m_objImage);
    }
    m_pictData.clear();
    m_pictHex.clear();
    m_pict = PictureInfo();
}

void Reader::insertObject(const QByteArray& raw, bool complete)
{
    beginContent();
    flushRun();
    QImage image = m_objImage;
    QSizeF size = m_objSize;
    if (image.isNull() || size.isEmpty()) {
        // No picture of its own: a box of the object's size naming its class.
        const QSize box(int(TwipsToPixels(m_objWidth)), int(TwipsToPixels(m_objHeight)));
        image = ObjectBoxImage(QString::fromLatin1(m_objClass.trimmed()), box);
        size = image.size();
    }
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("rtfobject:%1").arg(++serial);
    cursor().document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // An object cut off by the end of the file is written as the picture it shows.
    if (complete)
        f.setProperty(ObjectGroupProperty, raw);
    cursor().insertImage(f);
    m_objClass.clear();
    m_objWidth = m_objHeight = 0;
    m_objImage = QImage();
    m_objSize = QSizeF();
}

// Pictures travel as resources of the document that shows them.
void CopyPictures(const QTextDocument& from, QTextDocument* to)
{
    for (QTextBlock b = from.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl url(f.toImageFormat().name());
            to->addResource(QTextDocument::ImageResource, url,
                            from.resource(QTextDocument::ImageResource, url));
        }
}

void Reader::switchOutput(bool notes)
{
    flushBytes();
    flushRun();
    if (!notes) {
        // A footnote ends its paragraph; the next one starts on a paragraph of its own.
        if (m_out->blockHasContent)
            applyParagraph();
        m_out->blockPending = m_out->blockPending || m_out->blockHasContent;
        m_out->blockHasContent = false;
    }
    m_out = notes ? &m_notes : &m_body;
}

// The document has no footnotes of its own: a note's mark is its number in brackets where it
// stands, and the notes follow the text at the end of the document, each starting with its mark.
void Reader::footnoteMark()
{
    const int number = m_out == &m_body ? m_footnotes + 1 : m_footnotes;
    for (QChar ch : QStringLiteral("[%1]").arg(number))
        appendChar(ch.unicode());
}

void Reader::appendNotes()
{
    m_notes.cursor.endEditBlock();
    if (m_notesDoc.isEmpty())
        return;
    QTextDocument* doc = m_body.cursor.document();
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    if (!end.block().text().isEmpty() || end.currentTable())
        end.insertBlock();
    CopyPictures(m_notesDoc, doc);
    end.insertFragment(QTextDocumentFragment(&m_notesDoc));
}

bool Reader::reportProgress()
{
    if (!m_progress || !*m_progress || m_data.isEmpty())
        return true;
    return (*m_progress)(int(m_pos * 100 / m_data.size()));
}

// Tables: a paragraph's \intbl and \itap say how deep in tables it stands; \cell and \nestcell
// end a cell, \row and \nestrow a row. The tables open at the cursor follow the paragraphs: one
// is opened where a paragraph stands deeper, closed where it stands shallower, and the text
// goes to the next cell or row once the current one has ended. Footnotes hold no tables.
void Reader::enterTables(int level, bool intoCell)
{
    if (m_out != &m_body)
        return;
    level = Clamp(level, 0, MaxTableDepth);
    std::vector<OpenTable>& tables = m_out->tables;
    if (int(tables.size()) == level
        && (tables.empty() || !intoCell || (!tables.back().cellDone && !tables.back().rowDone)))
        return;
    flushRun();
    while (int(tables.size()) > level)
        closeTable();
    while (int(tables.size()) < level) {
        if (!tables.empty())
            placeInCell(tables.back());
        openTable();
    }
    if (intoCell && !tables.empty())
        placeInCell(tables.back());
}

void Reader::openTable()
{
    QTextTable* table = cursor().insertTable(1, 1);
    m_out->tables.push_back({table});
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::closeTable()
{
    QTextTable* table = m_out->tables.back().table;
    m_out->tables.pop_back();
    // The block after a table takes what follows it.
    cursor() = table->lastCursorPosition();
    cursor().movePosition(QTextCursor::NextBlock);
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::placeInCell(OpenTable& t)
{
    if (t.rowDone) {
        t.table->appendRows(1);
        ++t.row;
        t.col = 0;
    } else if (t.cellDone && t.col + 1 < MaxTableColumns) {
        ++t.col;
        if (t.col >= t.table->columns()) {
            // Qt copies the last column's width into a new column through a reference into the
            // list it is growing, which reads freed memory; the widths are grown here instead.
            QTextTableFormat format = t.table->format();
            QList<QTextLength> widths = format.columnWidthConstraints();
            if (!widths.isEmpty()) {
                format.clearColumnWidthConstraints();
                t.table->setFormat(format);
            }
            t.table->appendColumns(1);
            if (!widths.isEmpty()) {
                const QTextLength last = widths.constLast();
                widths.append(last);
                format = t.table->format();
                format.setColumnWidthConstraints(widths);
                t.table->setFormat(format);
            }
        }
    } else if (t.cellDone) {
        // Beyond the widest row the text joins the last cell, as a paragraph of its own.
        t.cellDone = false;
        m_out->blockPending = true;
        return;
    } else {
        return;
    }
    t.cellDone = t.rowDone = false;
    cursor() = t.table->cellAt(t.row, t.col).firstCursorPosition();
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::endCell(int level)
{
    flushBytes();
    enterTables(level);
    if (m_out->tables.empty())
        return;
    if (m_out->blockPending) {
        flushRun();
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
    }
    applyParagraph();
    m_out->tables.back().cellDone = true;
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::endRow(int level)
{
    if (m_out != &m_body)
        return;
    flushBytes();
    std::vector<OpenTable>& tables = m_out->tables;
    level = Clamp(level, 1, MaxTableDepth);
    if (int(tables.size()) < level)
        return;
    flushRun();
    while (int(tables.size()) > level)
        closeTable();
    if (level == 1)
        applyRow(tables.back());
    tables.back().rowDone = true;
    tables.back().cellDone = false;
}

// A row's definition: its cells' right edges and borders, the space inside its cells.
bool Reader::rowWord(const QByteArray& w, bool hasParam, int param)
{
    static const QHash<QByteArray, int> styles = {
        {"brdrs", QTextFrameFormat::BorderStyle_Solid},
        {"brdrth", QTextFrameFormat::BorderStyle_Solid},
        {"brdrsh", QTextFrameFormat::BorderStyle_Solid},
        {"brdrhair", QTextFrameFormat::BorderStyle_Solid},
        {"brdrdb", QTextFrameFormat::BorderStyle_Double},
        {"brdrdot", QTextFrameFormat::BorderStyle_Dotted},
        {"brdrdash", QTextFrameFormat::BorderStyle_Dashed},
        {"brdrdashsm", QTextFrameFormat::BorderStyle_Dashed},
        {"brdrnone", QTextFrameFormat::BorderStyle_None},
        {"brdrnil", QTextFrameFormat::BorderStyle_None},
    };
    if (top().dest == Dest::NestProps)
        return false; // nested rows keep Qt's own layout
    if (w == "trowd") {
        m_rowCells.clear();
        m_cellPending = CellDef();
        m_borderSide = -1;
        m_rowLeft = 0;
        m_rowGap = -1;
    } else if (w == "trleft") {
        m_rowLeft = Clamp(param, -MaxIndentTwips, MaxIndentTwips);
    } else if (w == "trgaph") {
        m_rowGap = Clamp(param, 0, MaxIndentTwips);
    } else if (w.startsWith("clbrdr")) {
        m_borderSide = -1;
        for (int side = 0; side < 4; ++side)
            if (w == CellSides[side].word) {
                m_borderSide = side;
                m_cellPending.borders[side] = CellBorder();
            }
    } else if (w == "brdrt" || w == "brdrl" || w == "brdrb" || w == "brdrr" || w == "box"
               || w.startsWith("trbrdr")) {
        m_borderSide = -1; // a paragraph's or the row's own border, not a cell's
    } else if (w == "brdrw" || w == "brdrcf" || styles.contains(w)) {
        if (m_borderSide >= 0) {
            CellBorder& b = m_cellPending.borders[m_borderSide];
            if (w == "brdrw")
                b.twips = Clamp(hasParam ? param : 0, 0, 255);
            else if (w == "brdrcf")
                b.color = Clamp(param, 0, 255);
            else
                b.style = styles.value(w);
        }
    } else if (w == "cellx") {
        m_cellPending.right = Clamp(param, -MaxIndentTwips, MaxIndentTwips);
        if (m_rowCells.size() < size_t(MaxTableColumns))
            m_rowCells.push_back(m_cellPending);
        m_cellPending = CellDef();
        m_borderSide = -1;
    } else {
        return false;
    }
    return true;
}

// A row that ends takes its definition: the cells their borders, and the first row the
// table's column widths. A table read from a file draws only the borders the file gives.
void Reader::applyRow(OpenTable& t)
{
    if (m_rowCells.empty())
        return;
    QTextTable* table = t.table;
    if (!t.formatted) {
        t.formatted = true;
        QTextTableFormat format = table->format();
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        if (m_rowGap >= 0)
            format.setCellPadding(TwipsToPixels(m_rowGap));
        // The row indent: the table stands that far in; Qt draws no table left of the margin.
        format.setLeftMargin(TwipsToPixels(std::max(m_rowLeft, 0)));
        if (m_rowLeft < 0)
            format.setProperty(RowLeftProperty, m_rowLeft);
        QList<QTextLength> widths;
        int left = m_rowLeft;
        for (const CellDef& cell : m_rowCells) {
            widths << QTextLength(QTextLength::FixedLength,
                                  TwipsToPixels(std::max(cell.right - left, 0)));
            left = std::max(left, cell.right);
        }
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
    const int columns = std::min(int(m_rowCells.size()), table->columns());
    for (int c = 0; c < columns; ++c) {
        QTextTableCell cell = table->cellAt(t.row, c);
        if (cell.row() != t.row || cell.column() != c)
            continue;
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const CellBorder* b = m_rowCells[size_t(c)].borders;
        const auto color = [&](const CellBorder& border) {
            const size_t i = size_t(border.color);
            return border.color > 0 && i < m_colors.size() && m_colors[i].isValid()
                       ? QBrush(m_colors[i])
                       : QBrush(Qt::black);
        };
        // A border named without a width is the thinnest line: one pixel.
        const auto width = [](const CellBorder& border) {
            return border.style == QTextFrameFormat::BorderStyle_None ? 0.0
                   : border.twips <= 0 ? 1.0
                                       : std::max(1.0, TwipsToPixels(border.twips));
        };
        for (int side = 0; side < 4; ++side) {
            f.setProperty(CellSides[side].width, width(b[side]));
            f.setProperty(CellSides[side].style, b[side].style);
            f.setProperty(CellSides[side].brush, color(b[side]));
        }
        cell.setFormat(f);
    }
}

bool Reader::destinationWord(const QByteArray& w, bool fresh)
{
    State& s = top();
    if (s.dest == Dest::Skip)
        return true; // everything inside a skipped group is skipped
    if (s.dest == Dest::ShapeInst) {
        // Of a shape's groups only the text box is read.
        if (fresh && w == "shptxt") {
            s.dest = Dest::Normal;
            s.frame = true;
            s.para = ParaState();
            startFrame();
        } else if (fresh) {
            s.dest = Dest::Skip;
        }
        return true;
    }
    if (w == "fonttbl") {
        s.dest = Dest::FontTable;
    } else if (w == "colortbl") {
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = -1;
    } else if (w == "object") {
        // An object is a group of its own, read whole; inside another it is not shown.
        if (s.dest == Dest::Normal && fresh) {
            s.dest = Dest::Object;
            m_objClass.clear();
            m_objWidth = m_objHeight = 0;
            m_objImage = QImage();
            m_objSize = QSizeF();
        } else {
            s.dest = Dest::Skip;
        }
    } else if (w == "objclass" || w == "result") {
        if (s.dest == Dest::Object && fresh)
            s.dest = w == "result" ? Dest::ObjResult : Dest::ObjClass;
        else if (s.dest == Dest::Object || s.dest == Dest::ObjClass || s.dest == Dest::ObjResult)
            s.dest = Dest::Skip;
        else
            return false;
    } else if (w == "pict") {
        // A picture is a group of its own; one that is not is damage, and kept out of sight.
        s.dest = fresh ? Dest::Pict : Dest::Skip;
        m_pictData.clear();
        m_pictHex.clear();
        m_pict = PictureInfo();
    } else if (w == "listtable") {
        s.dest = Dest::ListTable;
    } else if (w == "list" && s.dest == Dest::ListTable) {
        s.dest = Dest::List;
        if (m_lists.size() < 4096)
            m_lists.emplace_back();
    } else if (w == "listlevel" && s.dest == Dest::List) {
        s.dest = Dest::ListLevel;
        if (!m_lists.empty() && m_lists.back().levels.size() < 9)
            m_lists.back().levels.emplace_back();
    } else if (w == "leveltext" && s.dest == Dest::ListLevel) {
        s.dest = Dest::LevelText;
        flushRun();
    } else if (w == "listoverridetable") {
        s.dest = Dest::ListOverrideTable;
    } else if (w == "listoverride" && s.dest == Dest::ListOverrideTable) {
        s.dest = Dest::ListOverride;
    } else if (w == "pn") {
        if (s.dest == Dest::Normal) {
            s.dest = Dest::Pn;
            s.para.pnKind = 2;
            s.para.pnStyle = QTextListFormat::ListDecimal;
            s.para.pnStart = 1;
            s.para.pnLevel = 1;
        } else {
            s.dest = Dest::Skip;
        }
    } else if (w == "upr") {
        // Inside a picture it would make a group of the picture's a picture of its own, kept
        // and written back as one though it is not.
        if (s.dest == Dest::Pict)
            return true;
        s.uprOuter = s.dest;
        s.dest = Dest::Upr;
    } else if (w == "ud") {
        if (s.dest == Dest::Upr)
            s.dest = s.uprOuter;
    } else if (w == "footnote") {
        // A footnote's text goes to the notes gathered at the end of the document.
        if (s.dest == Dest::Normal && !s.notes && !s.frame) {
            switchOutput(true);
            s.notes = true;
            ++m_footnotes;
        } else {
            s.dest = Dest::Skip;
        }
    } else if (w == "nesttableprops") {
        s.dest = s.dest == Dest::Normal ? Dest::NestProps : Dest::Skip;
    } else if (w == "field") {
        if (s.dest == Dest::Normal && fresh && m_fields.size() < 64) {
            s.field = true;
            m_fields.push_back({{}, {}, m_content});
        }
    } else if (w == "fldinst") {
        s.dest = s.dest == Dest::Normal && !m_fields.empty() && fresh ? Dest::FieldInst
                                                                       : Dest::Skip;
    } else if (w == "shp") {
        m_shapeText = false;
    } else if (w == "shpinst") {
        s.dest = s.dest == Dest::Normal && !s.notes && !s.frame ? Dest::ShapeInst : Dest::Skip;
    } else if (w == "shprslt") {
        // The shape's text box was read: its result only repeats it.
        if (m_shapeText)
            s.dest = Dest::Skip;
    } else if (w == "shppict" || w == "fldrslt") {
        // their text or picture is read
    } else if (w == "nonshppict" || w == "listtext" || w == "pntext"
               || w == "pntxta" || w == "pntxtb" || w == "info" || w == "stylesheet"
               || w == "header" || w == "headerl" || w == "headerr" || w == "headerf"
               || w == "footer" || w == "footerl" || w == "footerr" || w == "footerf"
               || w == "nonesttables" || w == "annotation" || w == "shpinst" || w == "objdata"
               || w == "themedata" || w == "colorschememapping" || w == "latentstyles"
               || w == "datastore" || w == "xmlnstbl" || w == "rsidtbl" || w == "generator"
               || w == "bkmkstart" || w == "bkmkend" || w == "filetbl" || w == "revtbl"
               || w == "userprops" || w == "docvar" || w == "pgdsctbl" || w == "listname"
               || w == "levelnumbers" || w == "falt" || w == "panose" || w == "fname"
               || w == "mmathPr" || w == "ftnsep" || w == "ftnsepc" || w == "aftnsep"
               || w == "template" || w == "company" || w == "operator") {
        if (w == "pntxtb" && s.dest == Dest::Pn)
            s.para.pnKind = s.para.pnKind == 0 ? 1 : s.para.pnKind;
        s.dest = Dest::Skip;
    } else {
        return false;
    }
    return true;
}

bool Reader::charWord(const QByteArray& w, bool hasParam, int param)
{
    CharState& c = top().chr;
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        c = CharState();
        c.font = m_defaultFont;
    } else if (w == "f") {
        c.font = param;
    } else if (w == "fs") {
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
        p.slMult = param != 0;
    } else if (w == "tqr") {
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
        p.nextKind = TabLeft;
        p.nextLeader = LeaderNone;
    } else if (w == "ls") {
        p.ls = Clamp(param, 0, 32767);
    } else if (w == "ilvl") {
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
        p.itap = std::max(p.itap, 1);
    } else if (w == "itap") {
        p.itap = Clamp(param, 0, MaxTableDepth);
    } else {
        return false;
    }
    return true;
}

bool Reader::tableWord(const QByteArray& w, bool hasParam, int param)
{
    State& s = top();
    switch (s.dest) {
    case Dest::FontTable:
        if (w == "f") {
            m_fontEntry = param;
            if (m_fonts.size() < 65536 || m_fonts.count(param))
                m_fonts[param];
            else
                m_fontEntry = -1;
        } else if (m_fontEntry >= 0 && m_fonts.count(m_fontEntry)) {
            FontEntry& e = m_fonts[m_fontEntry];
            if (w == "fcharset") {
                e.charset = Clamp(param, 0, 255);
                if (e.codePage == 0)
                    e.codePage = CodePageForCharset(e.charset);
            } else if (w == "cpg") {
                e.codePage = Clamp(param, 0, 65535);
            } else if (w == "froman") {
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
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            ListLevel& level = m_lists.back().levels.back();
            if (w == "levelnfc" || w == "levelnfcn")
                level.nfc = Clamp(param, 0, 255);
            else if (w == "levelstartat")
                level.start = Clamp(param, 0, 32767);
        }
        return true;
    case Dest::ListOverride:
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

void Reader::controlWord(const QByteArray& w, bool hasParam, int param)
{
    flushBytes();
    const bool star = m_starPending;
    m_starPending = false;
    const bool fresh = top().fresh;
    top().fresh = false;
    if (w == "bin" && top().dest != Dest::Pict) {
        // Binary data outside a picture is skipped, never past the end.
        m_pos += std::min<qsizetype>(std::max(param, 0), m_data.size() - m_pos);
        return;
    }
    if (destinationWord(w, fresh))
        return;
    if (star) {
        top().dest = Dest::Skip;
        return;
    }
    if (inObject()) {
        // Only the object's size is read; what else it says stays in its group.
        if (w == "objw")
            m_objWidth = Clamp(param, 0, MaxIndentTwips);
        else if (w == "objh")
            m_objHeight = Clamp(param, 0, MaxIndentTwips);
        return;
    }
    if (tableWord(w, hasParam, param))
        return;
    if (top().dest == Dest::Pn) {
        paraWord(w, hasParam, param);
        return;
    }
    if (w == "uc") {
        top().ucSkip = Clamp(param, 0, 16);
        return;
    }
    if (w == "u") {
        unicodeText(param);
        return;
    }
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (w == "ansicpg") {
        m_ansiCodePage = Clamp(param, 0, 65535);
    } else if (w == "mac") {
        m_ansiCodePage = 10000;
    } else if (w == "pc") {
        m_ansiCodePage = 437;
    } else if (w == "pca") {
        m_ansiCodePage = 850;
    } else if (w == "deff") {
        m_defaultFont = param;
        if (top().chr.font < 0)
            top().chr.font = param;
    } else if (charWord(w, hasParam, param) || paraWord(w, hasParam, param)
               || rowWord(w, hasParam, param)) {
        // formats change for the text that follows
    } else if (w == "nestrow" && top().dest == Dest::NestProps) {
        endRow(std::max(2, top().para.itap));
    } else if (skipping() || top().dest != Dest::Normal) {
    } else if (w == "par" || w == "sect") {
        endParagraph();
    } else if (w == "row") {
        endRow(1);
    } else if ((w == "cell" || w == "nestcell") && m_out == &m_body) {
        endCell(w == "cell" ? 1 : std::max(2, top().para.itap));
    } else if (w == "chftn") {
        footnoteMark();
    } else if (w == "page") {
        if (m_out == &m_body)
            ++m_pageBreaks;
    } else if (w == "chpgn") {
        // No pages are laid out while reading: the number counts the page breaks before it.
        for (QChar ch : QString::number(m_pageBreaks + 1))
            appendChar(ch.unicode());
    } else if (w == "line") {
        appendChar(U'\u2028');
    } else if (w == "tab" || w == "cell" || w == "nestcell") {
        appendChar(U'\t');
    } else {
        static const QHash<QByteArray, char32_t> symbols = {
            {"emdash", U'\u2014'},    {"endash", U'\u2013'},    {"bullet", U'\u2022'},
            {"lquote", U'\u2018'},    {"rquote", U'\u2019'},    {"ldblquote", U'\u201C'},
            {"rdblquote", U'\u201D'}, {"emspace", U'\u2003'},   {"enspace", U'\u2002'},
            {"qmspace", U'\u2005'},   {"zwj", U'\u200D'},       {"zwnj", U'\u200C'},
        };
        const auto it = symbols.find(w);
        if (it != symbols.end())
            appendChar(it.value());
    }
}

void Reader::run(ReadReport* report)
{
    m_stack.reserve(MaxDepth);
    State root;
    root.fresh = false;
    m_stack.push_back(root);
    const qsizetype n = m_data.size();
    const char* d = m_data.constData();
    qsizetype nextReport = 0;
    while (m_pos < n) {
        if (m_pos >= nextReport) {
            if (!reportProgress()) {
                m_cancelled = true;
                break;
            }
            nextReport = m_pos + ProgressStep;
        }
        const char ch = d[m_pos++];
        if (m_rawTrail) {
            m_rawTrail = false;
            if (!m_rawTrailDropped && !skipping())
                text(ch);
            continue;
        }
        if (ch == '{') {
            openGroup();
        } else if (ch == '}') {
            closeGroup();
        } else if (ch == '\\') {
            if (m_pos >= n)
                break;
            const char c = d[m_pos];
            if (std::isalpha(static_cast<unsigned char>(c))) {
                const qsizetype start = m_pos;
                while (m_pos < n && std::isalpha(static_cast<unsigned char>(d[m_pos])))
                    ++m_pos;
                const QByteArray word(d + start, std::min<qsizetype>(m_pos - start, 32));
                bool negative = false, hasParam = false;
                int64_t value = 0;
                if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n
                    && std::isdigit(static_cast<unsigned char>(d[m_pos + 1]))) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < n && std::isdigit(static_cast<unsigned char>(d[m_pos]))) {
                    hasParam = true;
                    value = std::min<int64_t>(value * 10 + (d[m_pos] - '0'), int64_t(1) << 32);
                    ++m_pos;
                }
                if (m_pos < n && d[m_pos] == ' ')
                    ++m_pos;
                value = negative ? -value : value;
                const int param = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
                controlWord(word, hasParam, param);
            } else {
                ++m_pos;
                if (c == '\'') {
                    if (m_pos + 2 <= n && std::isxdigit(static_cast<unsigned char>(d[m_pos]))
                        && std::isxdigit(static_cast<unsigned char>(d[m_pos + 1]))) {
                        const auto b = static_cast<unsigned char>(
                            QByteArray(d + m_pos, 2).toInt(nullptr, 16));
                        m_pos += 2;
                        if (top().dest == Dest::Pict)
                            continue;
                        byteText(b);
                    }
                } else if (c == '*') {
                    m_starPending = true;
                } else if (c == '\\' || c == '{' || c == '}') {
                    text(c);
                } else if (c == '~') {
                    if (!skipping() && top().dest == Dest::Normal && m_skipChars-- <= 0)
                        appendChar(U'\u00A0');
                } else if (c == '-') {
                    if (!skipping() && top().dest == Dest::Normal && m_skipChars-- <= 0)
                        appendChar(U'\u00AD');
                } else if (c == '_') {
                    if (!skipping() && top().dest == Dest::Normal && m_skipChars-- <= 0)
                        appendChar(U'\u2011');
                } else if (c == '\n' || c == '\r') {
                    if (!skipping() && top().dest == Dest::Normal)
                        endParagraph();
                }
                if (m_skipChars < 0)
                    m_skipChars = 0;
            }
        } else {
            const auto b = static_cast<unsigned char>(ch);
            if (b >= 0x80 && IsLeadByte(b, textCodePage())) {
                m_rawTrail = true;
                m_rawTrailDropped = skipping() || m_skipChars > 0;
            }
            if (!skipping())
                text(ch);
        }
    }
    // A file cut short: what was read stays.
    const bool truncated = m_stack.size() > 1 || m_flatDepth > 0;
    flushBytes();
    if (m_highSurrogate)
        appendChar(U'\uFFFD');
    m_flatDepth = 0;
    while (m_stack.size() > 1) {
        const Dest dest = top().dest;
        const bool notes = top().notes;
        m_stack.pop_back();
        if (dest == Dest::Pict && top().dest != Dest::Pict) {
            if (inObject())
                keepObjectPicture();
            else
                insertPicture({}, false);
        }
        if (dest == Dest::Object && top().dest != Dest::Object)
            insertObject({}, false);
        if (notes && !top().notes)
            switchOutput(false);
    }
    if (m_out == &m_frame) {
        finishFrameText();
        insertFrame();
    }
    flushRun();
    // Text after the last paragraph mark is a paragraph of its own.
    if (m_out->blockHasContent)
        applyParagraph();
    appendNotes();
    m_caller = m_body.cursor;
    if (report) {
        report->truncated = truncated;
        report->flattened = m_flattened;
        report->pictures = m_pictures;
        report->cancelled = m_cancelled;
    }
}

} // namespace

bool LooksLikeRtf(const QByteArray& data)
{
    return data.startsWith("{\\rtf");
}

bool InsertRtf(const QByteArray& data, QTextCursor& cursor, ReadReport* report)
{
    if (!LooksLikeRtf(data))
        return false;
    QTextDocument scratch;
    if (!ReadRtf(data, &scratch, report))
        return false;
    CopyPictures(scratch, cursor.document());
    cursor.insertFragment(QTextDocumentFragment(&scratch));
    return true;
}

bool ReadRtf(const QByteArray& data, QTextDocument* doc, ReadReport* report,
             const ReadProgress& progress)
{
    doc->clear();
    if (!LooksLikeRtf(data))
        return false;
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    ReadReport own;
    bool read = true;
    // One edit block for the whole read: a cursor outside one finds the horizontal place of
    // every insertion, which lays out each paragraph as it is made.
    cursor.beginEditBlock();
    try {
        Reader reader(data, cursor, &progress);
        reader.run(report ? report : &own);
    } catch (const std::bad_alloc&) {
        // Memory ran out on the way: nothing half read is kept.
        qWarning("rtf: not enough memory to read the document");
        read = false;
    }
    cursor.endEditBlock();
    if (!read || (report ? report : &own)->cancelled)
        doc->clear();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    return read && !(report ? report : &own)->cancelled;
}

} // namespace rtf
