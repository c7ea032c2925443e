/*
 * Turns payload objects into the bytes of clipboard and drag formats. SetData lets a payload
 * serialize itself into a storing archive, then puts the bytes into the MIME data under the name
 * the format table has for the index. Multi-byte numbers are written lowest byte first, and
 * offsets inside a payload count from its first byte. The payloads only write: asked to load,
 * their Serialize does nothing.
 */
#include "shellitems/ClipboardData.h"

#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"

#include <QFile>
#include <QMimeData>

namespace {

constexpr const char* kTextFormat = "text/plain";
constexpr const char* kUriListFormat = "text/uri-list";
constexpr const char* kGnomeCopiedFormat = "x-special/gnome-copied-files";

// Predefined formats have no registered name; these stand in for them.
constexpr const char* kFileDropName = "CF_HDROP";
// The order must follow the CF_INDEX constants, since the constructor looks names up by index.
// Entry 0 is null because text uses its plain MIME type. A new index needs a name here too, or the
// constructor's loop reads past the end.
constexpr const char* kRegisteredNames[] = {
    nullptr,           kFileDropName,         "UniformResourceLocator",
    "CF_WD_WEBSITE",   "HTML Format",         "CF_WD_WEBSITE_CATEGORY",
    "CF_WD_RIGHTMENU", "FileGroupDescriptor", "Shell IDList Array"};

// Shifting fixes the byte order whatever the machine's own is: 20 is written as 20, 0, 0, 0.
void WriteDword(CArchive& ar, DWORD v)
{
    const BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    ar.Write(b, 4);
}

QByteArray FileUri(const std::string& path)
{
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

} // namespace

QString RegisteredFormatName(const QString& name)
{
    return QStringLiteral("application/x-quorvex-") + name;
}

CWDClipboardData::CWDClipboardData()
{
    m_formats[CF_INDEX_TEXT] = kTextFormat;
    for (int i = 1; i < CF_FORMAT_COUNT; ++i)
        m_formats[i] = RegisteredFormatName(kRegisteredNames[i]);
}

CWDClipboardData& CWDClipboardData::Instance()
{
    // The language runs this initialisation once even when threads race for it. The table is only
    // read afterwards, so it needs no lock.
    static CWDClipboardData data;
    return data;
}

bool CWDClipboardData::IsFormatKnown(const QString& format) const
{
    for (const QString& known : m_formats)
        if (known == format)
            return true;
    return false;
}

bool CWDClipboardData::IsDataAvailable(const QMimeData* data) const
{
    if (!data)
        return false;
    for (const QString& format : data->formats())
        if (IsFormatKnown(format))
            return true;
    return false;
}

QString CWDClipboardData::GetFormat(int index) const
{
    return index >= 0 && index < CF_FORMAT_COUNT ? m_formats[index] : QString();
}

bool CWDClipboardData::SetData(QMimeData& data, CObject& payload, int index) const
{
    if (index < 0 || index >= CF_FORMAT_COUNT)
        return false;
    // Serializing comes before data is touched, so a failed payload leaves data unchanged.
    CArchive ar(CArchive::store);
    payload.Serialize(ar);
    if (ar.Failed())
        return false;
    QByteArray bytes = ar.Data();
    if (index == CF_INDEX_TEXT) {
        // text/plain carries the text without the payload's terminating zeros.
        if (auto* text = dynamic_cast<CCF_String*>(&payload))
            bytes = text->GetString().toUtf8();
    }
    data.setData(m_formats[index], bytes);
    // The extra forms are built from the path list, not from the serialized bytes, and always say
    // "copy".
    if (index == CF_INDEX_HDROP) {
        if (auto* drop = dynamic_cast<CCF_HDROP*>(&payload)) {
            data.setData(kUriListFormat, UriListOf(drop->Files()));
            data.setData(kGnomeCopiedFormat, GnomeCopiedFilesOf(drop->Files()));
        }
    }
    return true;
}

void CCF_String::Serialize(CArchive& ar)
{
    if (!ar.IsStoring())
        return;
    const QByteArray bytes = m_text.toUtf8();
    ar.Write(bytes.constData(), size_t(bytes.size()));
    WriteDword(ar, 0);
}

void CCF_HDROP::AddFile(const QString& path)
{
    m_files.push_back(shell::PathString(path));
}

void CCF_HDROP::Init(QPoint point, BOOL nonClient)
{
    m_point = point;
    m_nonClient = nonClient;
}

// Follows the Windows DROPFILES layout: five 4-byte fields, the first being the offset of the
// names, 5 * 4 = 20. The last field is 0 for single-byte names. Each path keeps its zero and one
// more zero ends the list, so "/a" and "/b" take 3 + 3 + 1 bytes after the header.
void CCF_HDROP::Serialize(CArchive& ar)
{
    if (!ar.IsStoring())
        return;
    WriteDword(ar, 20);
    WriteDword(ar, DWORD(m_point.x()));
    WriteDword(ar, DWORD(m_point.y()));
    WriteDword(ar, DWORD(m_nonClient));
    WriteDword(ar, 0);
    for (const std::string& file : m_files)
        ar.Write(file.c_str(), file.size() + 1);
    ar << BYTE(0);
}

LPCITEMIDLIST CCF_ShellIDList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_lists[size_t(index)] : nullptr;
}

void CCF_ShellIDList::Serialize(CArchive& ar)
{
    // A parent alone names no item, so fewer than two lists write nothing.
    if (!ar.IsStoring() || m_lists.size() < 2)
        return;
    const DWORD n = DWORD(m_lists.size());
    WriteDword(ar, n - 1);
    // The lists begin after the count, n offsets and the zero written below: for a parent and two
    // items, 4 + 12 + 4 = 20. Both loops must run in the same order, or the offsets point at the
    // wrong lists.
    DWORD offset = 8 + 4 * n;
    for (LPCITEMIDLIST list : m_lists) {
        WriteDword(ar, offset);
        offset += shell::ListSize(list);
    }
    WriteDword(ar, 0);
    for (LPCITEMIDLIST list : m_lists)
        ar.Write(list, shell::ListSize(list));
}

void CCF_RightMenu::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << BYTE(m_bRight ? 1 : 0);
}

QByteArray UriListOf(const std::vector<std::string>& paths)
{
    QByteArray out;
    for (const std::string& path : paths)
        out += FileUri(path) + "\r\n";
    return out;
}

QByteArray GnomeCopiedFilesOf(const std::vector<std::string>& paths, bool cut)
{
    QByteArray out = cut ? "cut" : "copy";
    // The line break goes before each address, so none trails; UriListOf ends each line instead.
    for (const std::string& path : paths)
        out += "\n" + FileUri(path);
    return out;
}
