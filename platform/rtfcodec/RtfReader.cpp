// The reader's walk over the bytes (groups, control words, escapes and text, each handed to the
// part of the reader that takes it) and the entry points that read a document or a paste.
#include "platform/rtfcodec/RtfReader.h"

#include "platform/rtfcodec/RtfReaderState.h"

#include <QTextDocumentFragment>

#include <cctype>
#include <cstdint>
#include <new>

namespace rtf {
namespace reader {

// Progress is told every so many bytes read.
constexpr qsizetype ProgressStep = 64 * 1024;

// A missing or empty callback counts as consent, so the read goes on. The same early return keeps
// an empty input from dividing by zero.
bool Reader::reportProgress()
{
    if (!m_progress || !*m_progress || m_data.isEmpty())
        return true;
    return (*m_progress)(int(m_pos * 100 / m_data.size()));
}

// The first part of the reader that claims a word ends the search, so the order of the tests
// matters: destinations, objects and tables come before the words that format or produce text.
void Reader::controlWord(const QByteArray& w, bool hasParam, int param)
{
    // Waiting bytes belong to the text before this word, so they go out before it can change the
    // font, code page or destination.
    flushBytes();
    const bool star = m_starPending;
    m_starPending = false;
    const bool fresh = top().fresh;
    top().fresh = false;
    // This comes before destinationWord, which claims every word of a skipped group. The raw bytes
    // would otherwise be walked as braces and words and upset the group stack.
    if (w == "bin" && top().dest != Dest::Pict) {
        // Binary data outside a picture is skipped, never past the end.
        m_pos += std::min<qsizetype>(std::max(param, 0), m_data.size() - m_pos);
        return;
    }
    if (destinationWord(w, fresh))
        return;
    // Only a starred word that destinationWord did not know gets here; its whole group is then
    // skipped.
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
    // In a table destination this claims every word, so \f there declares a font instead of
    // choosing one for the text.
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
    // A control word counts as one fallback character: with one left to skip, \emdash is dropped
    // whole and the count reaches zero.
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
        // A group that has chosen no font takes the default at once; one already chosen stays.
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
        // Cells exist only in the body. In notes and text boxes the word falls through to the tab
        // below, which keeps the cell texts apart.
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
        // Qt breaks the line at U+2028 without starting a new block, so the paragraph and its
        // format go on.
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
    // openGroup refuses to push beyond MaxDepth, so this one allocation serves the whole read.
    m_stack.reserve(MaxDepth);
    State root;
    // The root is no group, so a word outside all braces is not the first word of one. closeGroup
    // never pops it, which keeps top() valid.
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
        // The second byte of a double-byte character can equal a brace or a backslash, as 0x5C
        // does in Shift-JIS, so it is taken before those are tested. It is dropped whenever its
        // lead byte was.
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
                // All the letters are stepped over, but only the first 32 are kept.
                const QByteArray word(d + start, std::min<qsizetype>(m_pos - start, 32));
                bool negative = false, hasParam = false;
                int64_t value = 0;
                // A minus belongs to the word only when a digit follows; otherwise it stays in the
                // text as a hyphen.
                if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n
                    && std::isdigit(static_cast<unsigned char>(d[m_pos + 1]))) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < n && std::isdigit(static_cast<unsigned char>(d[m_pos]))) {
                    hasParam = true;
                    // The cap at each digit keeps the sum far from overflow: 99999999999 stops at
                    // 4294967296 and is then clamped to 2147483647.
                    value = std::min<int64_t>(value * 10 + (d[m_pos] - '0'), int64_t(1) << 32);
                    ++m_pos;
                }
                // One space ends the word and is not text; a second one is.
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
                    // The count is tested and lowered in one step. At 0 the character is appended
                    // and the count falls to -1, which is set back to 0 below; at 1 the character
                    // is dropped as fallback.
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
                // Settled before text() takes the lead byte, so both halves are judged by the same
                // count.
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
    // Open groups are ended from the innermost out, so a picture inside an object is kept before
    // the object is inserted. They have no closing brace, so no source bytes are handed on for
    // them.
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
    // Filled only at the end: if memory runs out during the walk, the caller's report keeps the
    // values it had.
    if (report) {
        report->truncated = truncated;
        report->flattened = m_flattened;
        report->pictures = m_pictures;
        report->cancelled = m_cancelled;
    }
}
} // namespace reader

bool LooksLikeRtf(const QByteArray& data)
{
    return data.startsWith("{\\rtf");
}

// The paste is read into a document of its own first, so a failed read leaves the target
// untouched.
bool InsertRtf(const QByteArray& data, QTextCursor& cursor, ReadReport* report)
{
    if (!LooksLikeRtf(data))
        return false;
    QTextDocument scratch;
    if (!ReadRtf(data, &scratch, report))
        return false;
    // The text of a Qt document only names its images, so the pictures are copied over before the
    // fragment that refers to them.
    reader::CopyPictures(scratch, cursor.document());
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
        reader::Reader reader(data, cursor, &progress);
        reader.run(report ? report : &own);
    } catch (const std::bad_alloc&) {
        // Memory ran out on the way: nothing half read is kept.
        qWarning("rtf: not enough memory to read the document");
        read = false;
    }
    // Reached after a failed read too, so the edit block is closed before the document is cleared.
    cursor.endEditBlock();
    if (!read || (report ? report : &own)->cancelled)
        doc->clear();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    return read && !(report ? report : &own)->cancelled;
}

} // namespace rtf
