#pragma once
// The RTF reader's inner workings, shared by its files: the state a group carries, the tables a
// file declares (fonts, colours, lists), the open tables of the text, and the Reader that walks
// the bytes. The reader's own files include this; nothing else does.

#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfPictures.h"
#include "platform/rtfcodec/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextListFormat>

#include <algorithm>
#include <map>
#include <vector>

class QTextList;
class QTextTable;

namespace rtf::reader {

inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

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

// Pictures travel as resources of the document that shows them.
void CopyPictures(const QTextDocument& from, QTextDocument* to);
// Whether the byte starts a double-byte character of the code page.
bool IsLeadByte(unsigned char b, int codePage);
// The text an equation field shows when its result is empty.
QString EquationText(const QString& instruction);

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
    // Adds the run to the hidden text just before the cursor when that has this format (without
    // its text); false when there is none such.
    bool joinHiddenText(const QTextCharFormat& f);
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

} // namespace rtf::reader
