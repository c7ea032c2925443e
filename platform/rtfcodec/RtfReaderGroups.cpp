// The reader's groups: opening and closing them, the destinations their first word names, and
// the fields whose instruction a group holds.
#include "platform/rtfcodec/RtfReaderState.h"

#include "platform/rtfcodec/RtfCodePages.h"

namespace rtf::reader {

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
        // A picture is a group of its own; one that is not is damage, and kept out of sight. In
        // the text that a Unicode alternative replaces, a picture is left out with that text.
        s.dest = fresh && s.dest != Dest::Upr ? Dest::Pict : Dest::Skip;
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

} // namespace rtf::reader
