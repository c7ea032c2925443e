// The reader's text: code-page bytes, Unicode escapes and plain characters gathered into runs
// of one character format, and the runs written to the document.
#include "platform/rtfcodec/RtfReaderState.h"

#include "platform/rtfcodec/RtfCodePages.h"

#include <cctype>

namespace rtf::reader {

// A font whose codePage is 0 has no page of its own, so its bytes are read in the document's
// m_ansiCodePage; so are those of a font number missing from m_fonts.
int Reader::currentCodePage() const
{
    const auto it = m_fonts.find(m_stack.back().chr.font);
    if (it != m_fonts.end() && it->second.codePage != 0)
        return it->second.codePage;
    return m_ansiCodePage;
}

// Inside the font table the bytes belong to the entry being defined, m_fontEntry, and not to the
// font selected in the group, so the page is looked up there.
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

// Page 932 has a gap from 0xA0 to 0xDF because its half-width katakana are single bytes there. Any
// page not listed counts as single-byte.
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
    // The walk has to start at the first byte, because a trail byte can lie in the lead range too.
    // In page 932, 83 alone steps i to 2, past the size of 1, so a trail is due; 83 83 also ends
    // at 2, which equals the size, so the pair is complete.
    if (m_bytes.isEmpty())
        return false;
    const int cp = currentCodePage();
    qsizetype i = 0;
    while (i < m_bytes.size())
        i += IsLeadByte(static_cast<unsigned char>(m_bytes[i]), cp) ? 2 : 1;
    return i > m_bytes.size();
}

// The code page is looked up here and not when the bytes arrive, so gathered bytes have to be
// flushed before the font changes.
void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString decoded = DecodeCodePage(m_bytes, currentCodePage());
    m_bytes.clear();
    startRun();
    m_run += decoded;
}

// One run has one format. beginContent comes first since it may open a new block, and the text
// still held is then written to the old one. A change of format writes out the old run, and
// m_runChar is taken anew only when the run is empty.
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
        // The held run belongs to the paragraph before, so it must be written before insertBlock
        // moves the cursor on.
        flushRun();
        // The paragraph mark (and a list's number) takes the paragraph's own character format,
        // not the last run of the paragraph before.
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
        m_out->blockPending = false;
    }
    m_out->blockHasContent = true;
}

// The format used is m_runChar, taken when the run began, so the group's state may already have
// changed by the time the run is written.
void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    // Control characters and the characters Qt gives a meaning of its own (new paragraph,
    // embedded object) are no text of an RTF file.
    for (QChar& ch : m_run) {
        // An object replacement character from the file must not get through: it would stand in
        // the document as an embedded object, which is also how hidden text is kept.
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
        if (!joinHiddenText(f)) {
            f.setProperty(HiddenTextProperty, m_run);
            cursor().insertText(QString(QChar::ObjectReplacementCharacter), f);
        }
    } else {
        cursor().insertText(m_run, charFormat(m_runChar));
    }
    m_run.clear();
}

bool Reader::joinHiddenText(const QTextCharFormat& f)
{
    // Hidden text right after hidden text of the same format is one run, as the writer writes
    // it back: one character carries both, so that the text read again is the text read.
    QTextCursor& c = cursor();
    // At the start of a block no character precedes the cursor, and charFormat() may give the
    // format of the one after it. Without this test hidden text could join across a paragraph
    // mark.
    if (c.atBlockStart() || c.charFormat().objectType() != HiddenTextObject)
        return false;
    QTextCharFormat before = c.charFormat();
    const QString text = before.property(HiddenTextProperty).toString();
    // The carried text is taken out before the comparison, since f has none yet and the two would
    // never be equal. With "ab" before and "cd" in the run, the one character ends up carrying
    // "abcd".
    before.clearProperty(HiddenTextProperty);
    if (!(before == f))
        return false;
    // A copy of the cursor makes the selection, so the reader's own cursor stays after the
    // character.
    QTextCursor last(c);
    last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    before.setProperty(HiddenTextProperty, text + m_run);
    last.setCharFormat(before);
    return true;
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
    // Bytes gathered earlier stand before this character in the file, so they are decoded into the
    // run first.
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
    // Line breaks in the file are no text, and they leave the loop before the skip count, so they
    // don't use up a fallback character.
    if (ch == '\r' || ch == '\n' || ch == '\0')
        return;
    top().fresh = false;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    const Dest d = top().dest;
    // The name is gathered as bytes and decoded as a whole at the ';', which keeps double-byte
    // characters together and lets the entry's code page be set up to that point.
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
        // A component of -1 was not given. An entry with none, such as the one before the first
        // ';' in "{\colortbl ;", still takes its place so that later indexes stay right; \red255
        // alone gives 255, 0, 0.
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
        // Anything but a hex digit is passed over. A lone digit waits in m_pictHex for the next
        // call, so '8' and then '9' make the byte 0x89.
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
        // High bytes are gathered for decoding together, and so is a plain character when the last
        // gathered byte is in the lead range.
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
    // In page 932 the byte 83 followed by a plain 'A' is one character, 83 41, so 'A' joins the
    // bytes here and is not taken as a letter.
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
        // Values below 0x20 in a level's text are its length and the places of the level numbers,
        // not characters.
        if (b >= 0x20)
            appendChar(DecodeCodePage(QByteArray(1, char(b)), currentCodePage())[0].unicode());
    }
}

void Reader::unicodeText(int value)
{
    // The count is set before the destination is checked, so the fallback characters are dropped
    // even where the Unicode character itself is not wanted.
    m_skipChars = top().ucSkip;
    if (skipping()
        || (top().dest != Dest::Normal && top().dest != Dest::LevelText
            && top().dest != Dest::FieldInst))
        return;
    // RTF writes the number as a signed 16-bit value: -3913 becomes 61623, which is U+F0B7.
    if (value < 0)
        value += 65536;
    char32_t ch = (value > 0 && value <= 0xFFFF) ? char32_t(value) : U'\uFFFD';
    // A character beyond U+FFFF comes as two escapes, so the first half waits for the second:
    // -10179 and -8704 are D83D and DE00, together U+1F600. A half without its partner becomes
    // U+FFFD.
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

} // namespace rtf::reader
