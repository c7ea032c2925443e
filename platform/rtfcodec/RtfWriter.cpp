/*
 * Turns a text document into RTF in two passes over its content. The first numbers the fonts, text
 * colours and lists; the second walks the frames, tables and blocks and writes the body, referring
 * to those numbers and adding new ones where it meets them, as with border colours. The header,
 * which holds the tables behind the numbers, is therefore made last and put in front. A selection
 * is first copied into a document of its own and then takes the same path.
 */
#include "platform/rtfcodec/RtfWriter.h"

#include "platform/rtfcodec/RtfCodePages.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfPictures.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace rtf {

int PixelsToTwips(double pixels)
{
    // The limits are applied while the value is still a double, because converting one outside
    // int's range is undefined.
    const double t = std::round(pixels * TwipsPerPixel);
    return int(std::clamp(t, double(INT32_MIN), double(INT32_MAX)));
}

namespace {

QByteArray Num(int v) { return QByteArray::number(v); }

// CP1252's upper half, worked out once.
const std::map<char16_t, unsigned char>& Cp1252()
{
    static const std::map<char16_t, unsigned char> table = [] {
        std::map<char16_t, unsigned char> t;
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes.append(char(b));
        // Each byte gives one character, so position i stands for byte 0x80 + i: the euro sign
        // comes out at i = 0 and maps to 0x80. Bytes that decode to U+FFFD are left out.
        const QString chars = DecodeCodePage(bytes, 1252);
        for (int i = 0; i < chars.size() && i < 0x80; ++i)
            if (chars[i] != QChar(0xFFFD))
                t.emplace(chars[i].unicode(), static_cast<unsigned char>(0x80 + i));
        return t;
    }();
    return table;
}

// Two fonts of the same name but another charset or pitch are separate entries, because the
// charset decides how a reader decodes the bytes written in that font.
struct FontKey
{
    QString name;
    int charset = 0;
    int pitchFamily = 0;
    bool operator<(const FontKey& o) const
    {
        return std::tie(name, charset, pitchFamily) < std::tie(o.name, o.charset, o.pitchFamily);
    }
};

class Writer
{
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) {}

    QByteArray write(const QTextDocument& source);

private:
    const QTextDocument& m_doc;
    std::map<FontKey, int> m_fonts;
    // A font's position here is its \f number. m_fonts holds the same numbers for lookup, so both
    // must grow together and neither may be reordered.
    std::vector<FontKey> m_fontOrder;
    std::vector<QColor> m_colors; // index + 1 is the \cf number
    // Index + 1 serves as list id and as \ls number. Lists are told apart by address, so the
    // document must not change while it is being written.
    std::vector<const QTextList*> m_lists;

    int fontIndex(const QTextCharFormat& f);
    int colorIndex(const QColor& c);
    int listIndex(const QTextList* list);
    void collect(const QTextDocument& source);
    QByteArray charProps(const QTextCharFormat& f);
    QByteArray paraProps(const QTextBlock& block);
    // Text in a font of the given charset: \'hh only where the reader decodes it as CP1252.
    QByteArray textOf(const QString& text, int charset = 0);
    QByteArray picture(const QTextImageFormat& f, const QTextDocument& source);
    QByteArray header();
    // The blocks and tables of a frame; depth counts the tables it stands in, and a cell's own
    // blocks end it.
    void frame(QTextFrame::iterator it, int depth, bool cell, const QTextDocument& source,
               QByteArray& body);
    void table(const QTextTable& t, int depth, const QTextDocument& source, QByteArray& body);
    QByteArray rowDefinition(const QTextTable& t, int row, int depth);
    void block(const QTextBlock& b, const QTextDocument& source, QByteArray& body);
};

FontKey KeyOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    FontKey key;
    const QStringList families = f.fontFamilies().toStringList();
    // A format without a family stands for the document's default font, so it is given that name
    // and not left empty.
    key.name = families.isEmpty() ? doc.defaultFont().family() : families.first();
    key.charset = f.intProperty(CharsetProperty);
    key.pitchFamily = f.intProperty(PitchFamilyProperty);
    return key;
}

// Looks the font up or adds it at the end. Numbers once given stay as they are, since body text
// already written may use them.
int Writer::fontIndex(const QTextCharFormat& f)
{
    const FontKey key = KeyOf(f, m_doc);
    const auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    const int index = int(m_fontOrder.size());
    m_fonts.emplace(key, index);
    m_fontOrder.push_back(key);
    return index;
}

int Writer::colorIndex(const QColor& c)
{
    // rgb() leaves the alpha out, so colours that differ only in transparency share an entry.
    // Numbers start at 1 because 0 is the empty entry at the head of the colour table.
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == c.rgb())
            return int(i) + 1;
    m_colors.push_back(c);
    return int(m_colors.size());
}

int Writer::listIndex(const QTextList* list)
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i] == list)
            return int(i) + 1;
    m_lists.push_back(list);
    return int(m_lists.size());
}

bool HasColor(const QTextCharFormat& f)
{
    // A foreground brush can be set and still be NoBrush; its colour would mean nothing, so the
    // text gets no \cf.
    return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
}

void Writer::collect(const QTextDocument& source)
{
    fontIndex(QTextCharFormat()); // \f0 is the document's own font
    // Walking the blocks from the document's beginning reaches those in tables and frames too. The
    // numbers returned are not needed here; the calls are made to enter each item in its table.
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            listIndex(b.textList());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            fontIndex(f);
            if (HasColor(f))
                colorIndex(f.foreground().color());
        }
    }
}

QByteArray Writer::charProps(const QTextCharFormat& f)
{
    // \plain puts all character properties back to their defaults, so each fragment states its
    // full format and nothing carries over from the one before. The result ends in a control word
    // with no delimiter, so the caller has to add a space or another control word before any text.
    QByteArray out = "\\plain\\f" + Num(fontIndex(f));
    double points = f.fontPointSize();
    if (points <= 0)
        points = m_doc.defaultFont().pointSizeF();
    // \fs counts half points, so 10.5 points are written as \fs21.
    const int halfPoints = std::clamp(int(std::lround(points * 2)), MinHalfPoints, MaxHalfPoints);
    out += "\\fs" + Num(halfPoints);
    if (HasColor(f))
        out += "\\cf" + Num(colorIndex(f.foreground().color()));
    // RTF has just bold or not bold, so weights from DemiBold up become \b and lighter ones are
    // written as normal.
    if (f.fontWeight() >= QFont::DemiBold)
        out += "\\b";
    if (f.fontItalic())
        out += "\\i";
    switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline: break;
    case QTextCharFormat::DotLine: out += "\\uld"; break;
    case QTextCharFormat::DashUnderline: out += "\\uldash"; break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: out += "\\ulwave"; break;
    default: out += "\\ul"; break;
    }
    // A format may carry the plain underline flag without an underline style, and the switch above
    // then sees NoUnderline.
    if (f.fontUnderline() && f.underlineStyle() == QTextCharFormat::NoUnderline)
        out += "\\ul";
    if (f.fontStrikeOut())
        out += "\\strike";
    const int offset = f.intProperty(OffsetTwipsProperty);
    if (offset > 0)
        out += "\\up" + Num(std::min(offset, MaxOffsetTwips) / 10);
    else if (offset < 0)
        out += "\\dn" + Num(std::min(-offset, MaxOffsetTwips) / 10);
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    return out;
}

int Twips(double pixels, int limit)
{
    return std::clamp(PixelsToTwips(pixels), -limit, limit);
}

QByteArray Writer::paraProps(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    // \pard resets the paragraph, which is why left alignment, zero indents and zero spacing can
    // be left out below.
    QByteArray out = "\\pard";
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        out += "\\qc";
    else if (a & Qt::AlignJustify)
        out += "\\qj";
    else if (a & Qt::AlignRight)
        out += "\\qr";
    // A list's indent counts from 1 and \ilvl from 0 to 8, so indent 1 becomes \ilvl0. ListTables
    // works out the level in the same way, and the two must agree for the paragraph to find its
    // list's style.
    if (const QTextList* list = block.textList())
        out += "\\ls" + Num(listIndex(list)) + "\\ilvl"
               + Num(std::clamp(list->format().indent() - 1, 0, 8));
    if (const int li = Twips(f.leftMargin(), MaxIndentTwips))
        out += "\\li" + Num(li);
    if (const int ri = Twips(f.rightMargin(), MaxIndentTwips))
        out += "\\ri" + Num(ri);
    if (const int fi = Twips(f.textIndent(), MaxIndentTwips))
        out += "\\fi" + Num(fi);
    if (const int sb = std::max(0, Twips(f.topMargin(), MaxSpacingTwips)))
        out += "\\sb" + Num(sb);
    if (const int sa = std::max(0, Twips(f.bottomMargin(), MaxSpacingTwips)))
        out += "\\sa" + Num(sa);
    // With \slmult1 a single line is 240, so a percentage is multiplied by 2.4: 150 gives \sl360.
    // Under \slmult0 the sign makes the difference, a positive value being a least height and a
    // negative one an exact height.
    const double lh = f.lineHeight();
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (std::abs(lh - 100.0) > 1e-6 && lh > 0)
            out += "\\sl" + Num(std::min(int(std::lround(lh * 2.4)), MaxSpacingTwips))
                   + "\\slmult1";
        break;
    case QTextBlockFormat::MinimumHeight:
        out += "\\sl" + Num(std::max(0, Twips(lh, MaxSpacingTwips))) + "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        out += "\\sl-" + Num(std::max(0, Twips(lh, MaxSpacingTwips))) + "\\slmult0";
        break;
    default: break;
    }
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    // Both arrays run parallel to the tab positions. Where they are shorter, the kind comes from
    // Qt's own tab type and the leader is none.
    const QByteArray kinds = f.property(TabKindsProperty).toByteArray();
    const QByteArray leaders = f.property(TabLeadersProperty).toByteArray();
    for (qsizetype i = 0; i < tabs.size() && i < MaxTabStops; ++i) {
        char kind = TabLeft;
        if (i < kinds.size())
            kind = kinds[i];
        else if (tabs[i].type == QTextOption::CenterTab)
            kind = TabCenter;
        else if (tabs[i].type == QTextOption::RightTab)
            kind = TabRight;
        else if (tabs[i].type == QTextOption::DelimiterTab)
            kind = TabDecimal;
        // These words are picked by the value of the tab kind and leader constants, so their order
        // has to follow those constants.
        static const char* const kindWords[] = {"", "\\tqc", "\\tqr", "\\tqdec", ""};
        static const char* const leaderWords[] = {"",      "\\tldot", "\\tlhyph",
                                                  "\\tlul", "\\tlth",  "\\tleq"};
        if (kind >= TabLeft && kind <= TabDecimal)
            out += kindWords[int(kind)];
        const int leader = i < leaders.size() ? leaders[i] : 0;
        if (leader > 0 && leader <= LeaderEquals)
            out += leaderWords[leader];
        // The position comes last, as RTF applies the kind and leader words to the \tx that
        // follows them.
        out += (kind == TabBar ? "\\tb" : "\\tx")
               + Num(std::clamp(PixelsToTwips(tabs[i].position), 0, MaxIndentTwips));
    }
    return out;
}

QByteArray Writer::textOf(const QString& text, int charset)
{
    const bool ansi = CodePageForCharset(charset) == 0;
    QByteArray out;
    out.reserve(text.size());
    const auto& cp = Cp1252();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // These three characters are RTF's own syntax and need a backslash. The space after \tab
        // and \line only ends the word and is not text, while symbols such as \~ need none. Object
        // characters, paragraph separators and other control characters are dropped, as they would
        // not be text to a reader.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x2028 || c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (c == 0xA0) {
            out += "\\~";
        } else if (c == 0xAD) {
            out += "\\-";
        } else if (c == 0x2011) {
            out += "\\_";
        } else if (c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator) {
        } else if (c < 0x20) {
        } else if (c < 0x80) {
            out += char(c);
        } else if (const auto it = cp.find(c); ansi && it != cp.end()) {
            out += "\\'" + QByteArray::number(it->second, 16);
        } else {
            // \uc1: one fallback byte follows for readers without Unicode.
            out += "\\u" + Num(c > 32767 ? int(c) - 65536 : int(c)) + "?";
        }
    }
    return out;
}

QByteArray Writer::picture(const QTextImageFormat& f, const QTextDocument& source)
{
    // A group kept in the format is returned byte for byte, an object's before a picture's, so
    // nothing is encoded again.
    for (int kept : {ObjectGroupProperty, PictGroupProperty})
        if (const QByteArray raw = f.property(kept).toByteArray(); !raw.isEmpty())
            return raw;
    const QVariant res = source.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image = res.value<QImage>();
    // Where the document holds no image under the name, the name is tried as a file path. If that
    // fails too, the picture is written as nothing.
    if (image.isNull())
        image = QImage(f.name());
    if (image.isNull())
        return {};
    // A width or height that is not set falls back to the image's own, each separately.
    const QSizeF size(f.width() > 0 ? f.width() : image.width(),
                      f.height() > 0 ? f.height() : image.height());
    return PngPictGroup(image, size);
}

QByteArray ListTables(const std::vector<const QTextList*>& lists)
{
    if (lists.empty())
        return {};
    QByteArray out = "{\\*\\listtable\n";
    for (size_t i = 0; i < lists.size(); ++i) {
        const QTextListFormat lf = lists[i]->format();
        const int own = std::clamp(lf.indent() - 1, 0, 8);
        const int id = int(i) + 1;
        out += "{\\list\\listtemplateid" + Num(id) + "\\listhybrid\n";
        // All nine levels are written, though the list has a style for one only. Its own level
        // takes the style and start number; the others are plain decimal numbers starting at 1.
        for (int level = 0; level < 9; ++level) {
            QTextListFormat::Style style =
                level == own ? lf.style() : QTextListFormat::ListDecimal;
            int nfc = 0;
            QByteArray bullet;
            switch (style) {
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            case QTextListFormat::ListDisc: nfc = 23; bullet = "\\u8226 ?"; break;
            case QTextListFormat::ListCircle: nfc = 23; bullet = "\\u9702 ?"; break;
            case QTextListFormat::ListSquare: nfc = 23; bullet = "\\u9642 ?"; break;
            default: nfc = 0; break;
            }
            const int start = level == own && lf.hasProperty(ListStartProperty)
                                  ? lf.intProperty(ListStartProperty)
                                  : 1;
            out += "{\\listlevel\\levelnfc" + Num(nfc) + "\\levelnfcn" + Num(nfc)
                   + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + Num(start);
            // The first byte of \leveltext is its length. A bullet is one character, \'01. A
            // number is two, the level's placeholder and a full stop, so the third level gives
            // \'02\'02. and \levelnumbers\'01 says that the placeholder is the first character.
            if (nfc == 23)
                out += "{\\leveltext\\'01" + bullet + ";}{\\levelnumbers;}";
            else
                out += "{\\leveltext\\'02\\'0" + Num(level) + ".;}{\\levelnumbers\\'01;}";
            out += "\\fi-360\\li" + Num(720 * (level + 1)) + "}\n";
        }
        out += "\\listid" + Num(id) + "}\n";
    }
    out += "}\n{\\*\\listoverridetable\n";
    // Paragraphs name a list by \ls and not by its id, so each list gets one override that ties
    // the two together, both with the same number.
    for (size_t i = 0; i < lists.size(); ++i)
        out += "{\\listoverride\\listid" + Num(int(i) + 1) + "\\listoverridecount0\\ls"
               + Num(int(i) + 1) + "}\n";
    out += "}\n";
    return out;
}

QByteArray Writer::header()
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < m_fontOrder.size(); ++i) {
        const FontKey& k = m_fontOrder[i];
        static const char* const families[] = {"\\fnil",   "\\froman", "\\fswiss",
                                               "\\fmodern", "\\fscript", "\\fdecor"};
        // The upper four bits choose the family word and the lower four give the pitch: 0x22 is
        // written as \fswiss\fprq2. A family above 5 has no word here and becomes \fnil.
        const int family = (k.pitchFamily >> 4) & 0x0F;
        out += "{\\f" + Num(int(i)) + (family <= 5 ? families[family] : "\\fnil");
        if (k.pitchFamily & 0x0F)
            out += "\\fprq" + Num(k.pitchFamily & 0x0F);
        // A ';' in the name would end the font's entry early, so it is taken out.
        out += "\\fcharset" + Num(k.charset) + " " + textOf(k.name, k.charset).replace(';', "") + ";}";
    }
    // The lone ';' is entry 0, the automatic colour, which makes the first colour in m_colors
    // number 1.
    out += "}\n{\\colortbl ;";
    for (const QColor& c : m_colors)
        out += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue())
               + ";";
    out += "}\n";
    out += ListTables(m_lists);
    return out;
}

void Writer::block(const QTextBlock& b, const QTextDocument& source, QByteArray& body)
{
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        body += charProps(f);
        // Neighbouring objects of equal format can share one fragment, so the object characters
        // are counted and the content is written once for each.
        const int objects = int(fragment.text().count(QChar::ObjectReplacementCharacter));
        if (f.isImageFormat()) {
            const QByteArray pict = picture(f.toImageFormat(), source);
            body += ' ';
            for (int i = 0; i < objects; ++i)
                body += pict;
        } else if (f.objectType() == HiddenTextObject) {
            const QByteArray text =
                textOf(f.property(HiddenTextProperty).toString(), f.intProperty(CharsetProperty));
            // No word is needed to end \v, because the next fragment begins with \plain.
            for (int i = 0; i < objects; ++i)
                body += "\\v " + text;
        } else {
            body += ' ' + textOf(fragment.text(), f.intProperty(CharsetProperty));
        }
    }
}

// A paragraph in a table carries \\intbl (and its depth beyond the first); the last one of a
// cell ends with the cell's mark instead of \\par.
void Writer::frame(QTextFrame::iterator it, int depth, bool cell, const QTextDocument& source,
                   QByteArray& body)
{
    for (; !it.atEnd(); ++it) {
        // A QTextTable is a QTextFrame too, so this test has to come before the one for other
        // frames, or tables would be written as text boxes.
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame())) {
            table(*t, depth + 1, source, body);
            continue;
        }
        if (const QTextFrame* child = it.currentFrame()) {
            // A frame of its own is a text box, written as a shape's.
            body += "{\\shp{\\*\\shpinst{\\shptxt\n";
            // The text box begins at depth 0, even inside a table, so its paragraphs carry no
            // \intbl and end with \par.
            frame(child->begin(), 0, false, source, body);
            body += "}}}\n";
            continue;
        }
        const QTextBlock b = it.currentBlock();
        body += paraProps(b);
        if (depth > 0)
            body += "\\intbl" + (depth > 1 ? "\\itap" + Num(depth) : QByteArray());
        block(b, source, body);
        // A copy looks one step ahead, since only the last paragraph of a cell takes the cell's
        // mark. A cell of two paragraphs at depth 1 ends them with \par and \cell; at depth 2 the
        // second ends with \nestcell.
        auto next = it;
        ++next;
        body += !cell || !next.atEnd() ? "\\par\n" : depth == 1 ? "\\cell\n" : "\\nestcell\n";
    }
}

// A row's definition: the columns' own widths where the table has them (cells share the text
// width of 6.5 inches evenly otherwise, nested tables that of their cell), the cells' borders
// and the space inside them.
QByteArray Writer::rowDefinition(const QTextTable& t, int row, int depth)
{
    // RTF gets the nearest of four line kinds: the dash-dot styles become dashes and the raised or
    // sunken ones a single line. A style not listed, such as none, gives no border.
    static const std::map<int, const char*> styles = {
        {QTextFrameFormat::BorderStyle_Solid, "\\brdrs"},
        {QTextFrameFormat::BorderStyle_Double, "\\brdrdb"},
        {QTextFrameFormat::BorderStyle_Dotted, "\\brdrdot"},
        {QTextFrameFormat::BorderStyle_Dashed, "\\brdrdash"},
        {QTextFrameFormat::BorderStyle_DotDash, "\\brdrdash"},
        {QTextFrameFormat::BorderStyle_DotDotDash, "\\brdrdash"},
        {QTextFrameFormat::BorderStyle_Groove, "\\brdrs"},
        {QTextFrameFormat::BorderStyle_Ridge, "\\brdrs"},
        {QTextFrameFormat::BorderStyle_Inset, "\\brdrs"},
        {QTextFrameFormat::BorderStyle_Outset, "\\brdrs"},
    };
    const QTextTableFormat format = t.format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    QByteArray out = "\\trowd";
    if (format.hasProperty(QTextFormat::TableCellPadding))
        out += "\\trgaph" + Num(std::clamp(PixelsToTwips(format.cellPadding()), 0, MaxIndentTwips));
    // The row indent, which the cells' right edges count from.
    const int left = format.leftMargin() <= 0 && format.hasProperty(RowLeftProperty)
                         ? std::clamp(format.intProperty(RowLeftProperty), -MaxIndentTwips, 0)
                         : std::clamp(PixelsToTwips(format.leftMargin()), 0, MaxIndentTwips);
    if (left != 0)
        out += "\\trleft" + Num(left);
    // 9360 twips are 6.5 inches. Each further depth halves the width, at depth 2 to 4680, and the
    // shift stops at 8 so that deep nesting still leaves 36 twips.
    const int even = 9360 >> std::min(depth - 1, 8);
    int right = left;
    for (int c = 0; c < t.columns(); ++c) {
        const QTextTableCellFormat cell = t.cellAt(row, c).format().toTableCellFormat();
        for (const CellSide& side : CellSides) {
            const qreal width = cell.doubleProperty(side.width);
            const auto style = styles.find(cell.intProperty(side.style));
            if (width <= 0 || style == styles.end())
                continue;
            // The lower limit of 1 keeps a very thin border from being rounded away to nothing.
            out += "\\" + QByteArray(side.word) + style->second + "\\brdrw"
                   + Num(std::clamp(PixelsToTwips(width), 1, 255));
            // Black is left out as the default. Another colour may get its number only here, after
            // collect(), so the header must be made later than the rows.
            const QBrush brush = cell.brushProperty(side.brush);
            if (brush.style() != Qt::NoBrush && brush.color() != QColor(Qt::black))
                out += "\\brdrcf" + Num(colorIndex(brush.color()));
        }
        // \cellx is the cell's right edge and not its width, so the edges add up. Three even
        // columns from 0 end at 3120, 6240 and 9360. After a wide fixed column the even share may
        // lie further left, and max() then keeps the edge where it is.
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            right += std::clamp(PixelsToTwips(widths[c].rawValue()), 0, MaxIndentTwips);
        else
            right = std::max(right, left + even * (c + 1) / t.columns());
        out += "\\cellx" + Num(std::min(right, MaxIndentTwips));
    }
    return out;
}

void Writer::table(const QTextTable& t, int depth, const QTextDocument& source, QByteArray& body)
{
    for (int r = 0; r < t.rows(); ++r) {
        const QByteArray rowProps = rowDefinition(t, r, depth);
        // An outer row's definition stands before its cells, while a nested row's follows them
        // inside \nesttableprops, where RTF expects it.
        if (depth == 1)
            body += rowProps + "\n";
        for (int c = 0; c < t.columns(); ++c) {
            // A place another cell spans over is written as an empty cell.
            const QTextTableCell cell = t.cellAt(r, c);
            // For a place that is spanned over, cellAt() returns the spanning cell, whose own row
            // and column differ. Its content is thus written once, yet each row still has as many
            // cell marks as \cellx entries.
            if (cell.row() == r && cell.column() == c)
                frame(cell.begin(), depth, true, source, body);
            else
                body += "\\pard\\intbl" + (depth > 1 ? "\\itap" + Num(depth) : QByteArray())
                        + (depth == 1 ? "\\cell\n" : "\\nestcell\n");
        }
        // Readers that don't know nested tables take the \nonesttables group, whose \par at least
        // puts the rows on separate lines.
        if (depth == 1)
            body += "\\row\n";
        else
            body += "{\\*\\nesttableprops" + rowProps + "\\nestrow}{\\nonesttables\\par}\n";
    }
}

QByteArray Writer::write(const QTextDocument& source)
{
    // collect() has to run before anything else is numbered, so that the document's default font
    // gets \f0, which \deff0 in the header refers to.
    collect(source);
    QByteArray body;
    frame(source.rootFrame()->begin(), 0, false, source, body);
    // The body is complete before header() is called, so its tables include the numbers given out
    // during the walk.
    return header() + body + "}\n";
}

} // namespace

QByteArray WriteRtf(const QTextDocument& doc)
{
    return Writer(doc).write(doc);
}

void CopySelection(const QTextCursor& cursor, QTextDocument* part)
{
    // Formats without a font or size of their own fall back on the document's default, so the copy
    // needs the same one to look and be written the same.
    part->setDefaultFont(cursor.document()->defaultFont());
    QTextCursor into(part);
    into.insertFragment(cursor.selection());
    // Pictures keep their resources.
    for (QTextBlock b = part->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                // The picture is entered under the same name, because the copied image format
                // still refers to it by that name.
                const QUrl url(f.toImageFormat().name());
                part->addResource(QTextDocument::ImageResource, url,
                                  cursor.document()->resource(QTextDocument::ImageResource, url));
            }
        }
}

// The cursor must belong to a document, as its default font and pictures are read from there. The
// temporary copy holds the selection alone, so it can be written whole.
QByteArray WriteRtfSelection(const QTextCursor& cursor)
{
    QTextDocument part;
    CopySelection(cursor, &part);
    return WriteRtf(part);
}

} // namespace rtf
