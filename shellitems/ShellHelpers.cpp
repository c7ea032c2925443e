/*
 * Reads shell flags, builds the column texts of a folder item and cuts text into runs.
 * GetDetailsOf gets the item's path from the folder and takes size and date from one stat call.
 * The scanner needs Init first; its two span methods share one position and one token buffer, so a
 * returned pointer keeps its text only until the next span call.
 */
#include "shellitems/ShellHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cstring>
#include <sys/stat.h>

CShellSettings::CShellSettings()
{
    m_state.fWin95Classic = TRUE;
}

BOOL CShellSettings::Load()
{
    SHGetSettings(m_state, 0xFFAB);
    return TRUE;
}

HRESULT CShellDetails::GetDetailsOf(LPCITEMIDLIST item, UINT column, SHELLDETAILS& details) const
{
    static const char* const kHeadings[] = {"Name", "Size", "Type", "Modified"};
    if (!m_folder || column > 3)
        return E_FAIL;
    details = SHELLDETAILS{};
    if (!item) {
        details.str = kHeadings[column];
        return S_OK;
    }
    const std::string path = m_folder->ItemPath(item);
    struct stat st
    {
    };
    // A failed stat is no error: size and date stay empty and the call still returns S_OK.
    const bool known = !path.empty() && ::stat(path.c_str(), &st) == 0;
    switch (column) {
    case 0: {
        STRRET name;
        if (FAILED(m_folder->GetDisplayNameOf(item, SHGDN_INFOLDER, name)))
            return E_FAIL;
        details.str = QFile::decodeName(QByteArray::fromStdString(StrRetText(name, item)));
        break;
    }
    case 1:
        if (known && !S_ISDIR(st.st_mode))
            details.str = QLocale().formattedDataSize(qint64(st.st_size));
        break;
    case 2: {
        SHFILEINFO info;
        if (!path.empty())
            SHGetFileInfo(path, 0, info, SHGFI_TYPENAME);
        details.str = info.szTypeName;
        break;
    }
    case 3:
        if (known)
            details.str = QLocale().toString(QDateTime::fromSecsSinceEpoch(st.st_mtime),
                                             QLocale::ShortFormat);
        break;
    }
    return S_OK;
}

// Only the pointer is kept, so the caller's text must outlive the scan.
void CTextTokenizer::Init(const char* text)
{
    m_pos = m_start = m_third = text;
    m_flag = 0;
    m_token[0] = 0;
}

namespace {

// Bytes of the UTF-8 character that starts here (a stray byte counts as one).
int CharLength(const char* p)
{
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. The loop below
    // shortens a character cut off by the terminator.
    const auto c = static_cast<unsigned char>(*p);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    for (int i = 1; i < n; ++i)
        if (!p[i])
            return i;
    return n;
}

} // namespace

BOOL CTextTokenizer::IsOneOf(const char* set, const char* position) const
{
    if (!set || !position || !*position)
        return FALSE;
    for (const char* s = set; *s; s += CharLength(s))
        if (*s == *position)
            return TRUE;
    return FALSE;
}

// With "-" as the set, "yyyy-MM" gives "yyyy" from SpanExcluding, "-" from SpanIncluding, then
// "MM". An empty run does not move the position, so looping on one method alone can stall.
const char* CTextTokenizer::Span(const char* set, bool including)
{
    int used = 0;
    if (m_pos) {
        while (*m_pos && bool(IsOneOf(set, m_pos)) == including) {
            const int n = CharLength(m_pos);
            // A character that would pass the limit stays for the next call; the buffer's extra
            // byte holds the terminator.
            if (used + n > kTokenSize)
                break;
            std::memcpy(m_token + used, m_pos, size_t(n));
            used += n;
            m_pos += n;
        }
    }
    m_token[used] = 0;
    return m_token;
}

const char* CTextTokenizer::SpanIncluding(const char* set)
{
    return Span(set, true);
}

const char* CTextTokenizer::SpanExcluding(const char* set)
{
    return Span(set, false);
}
