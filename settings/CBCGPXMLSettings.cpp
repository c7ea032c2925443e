#include "settings/CBCGPXMLSettings.h"

#include "platform/base/Ask.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace {

const QString kMachineRootName = QStringLiteral("LOCAL_MACHINE");
const QString kUserRootName = QStringLiteral("CURRENT_USER");

struct SettingsTrees
{
    CBCGPXMLNode machine;
    CBCGPXMLNode user;
};

// One pair of trees per thread, alive until the thread ends.
SettingsTrees& trees()
{
    thread_local SettingsTrees t;
    return t;
}

// The file-error message box.
void reportFileError(const QString& message)
{
    AskMessage(message, MB_OK | MB_ICONERROR);
}

QString removeBlanks(QString name)
{
    return name.remove(u' ');
}

// The parts of a key path: every part ends in a backslash (one is added at the end), so a
// doubled or leading backslash names a node with an empty name.
QStringList splitKeyPath(const QString& path)
{
    QStringList parts;
    if (path.isEmpty())
        return parts;
    parts = path.split(u'\\');
    if (path.endsWith(u'\\'))
        parts.removeLast();
    for (QString& part : parts)
        part = removeBlanks(part);
    return parts;
}

CBCGPXMLNode* walkPath(CBCGPXMLNode* node, const QString& path)
{
    for (const QString& part : splitKeyPath(path)) {
        node = node->FindKeyChild(part);
        if (!node)
            return nullptr;
    }
    return node;
}

// The C library's text-to-number conversion on a 32-bit long: leading blanks, a sign, digits up
// to the first non-digit; no digits give 0, and an overflow gives the limit.
long long textToLong(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        if (n > 0x80000000LL)
            break;
    }
    n = negative ? -n : n;
    return std::clamp<long long>(n, INT_MIN, INT_MAX);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

CObject* CreateXmlSettingsObject()
{
    return new CBCGPXMLSettings;
}

const CRuntimeClass* CBCGPXMLSettings::GetThisClass()
{
    static const CRuntimeClass rc{"CBCGPXMLSettings", 1, &CreateXmlSettingsObject};
    // Registered here because every caller asks for the class before switching to it.
    static const bool registered = (CRuntimeClass::Register(&rc), RegisterRegistryClass(&rc), true);
    (void)registered;
    return &rc;
}

CBCGPXMLSettings::CBCGPXMLSettings()
{
    SettingsTrees& t = trees();
    if (t.machine.GetName().isEmpty())
        t.machine.SetName(kMachineRootName);
    if (t.user.GetName().isEmpty())
        t.user.SetName(kUserRootName);
}

CBCGPXMLNode& GetSettingsTreeRoot(BOOL bMachine)
{
    return bMachine ? trees().machine : trees().user;
}

CBCGPXMLNode* CBCGPXMLSettings::GetRootNode() const
{
    return &GetSettingsTreeRoot(m_bAdmin);
}

BOOL CBCGPXMLSettings::ReadKeyValues(QStringList&)
{
    return FALSE;
}

BOOL CBCGPXMLSettings::VerifyKey(const QString&)
{
    return TRUE;
}

BOOL CBCGPXMLSettings::VerifyValue(const QString&)
{
    return TRUE;
}

BOOL CBCGPXMLSettings::CreateKey(const QString& path)
{
    if (m_bReadOnly)
        return FALSE;
    CBCGPXMLNode* node = GetRootNode();
    for (const QString& part : splitKeyPath(path)) {
        CBCGPXMLNode* child = node->FindKeyChild(part);
        node = child ? child : node->AddChild(part);
    }
    m_pCurrentKey = node;
    return TRUE;
}

BOOL CBCGPXMLSettings::Open(const QString& path)
{
    m_strPath = path;
    m_pCurrentKey = walkPath(GetRootNode(), path);
    return m_pCurrentKey != nullptr;
}

void CBCGPXMLSettings::Close() {}

BOOL CBCGPXMLSettings::DeleteValue(const QString& name)
{
    // Blanks are removed as on writing, so a value is deleted by the name it was written with.
    return m_pCurrentKey &&
           m_pCurrentKey->RemoveChild(m_pCurrentKey->FindValueChild(removeBlanks(name)));
}

BOOL CBCGPXMLSettings::DeleteKey(const QString& path, BOOL bAdmin)
{
    if (m_bReadOnly)
        return FALSE;
    CBCGPXMLNode* node = walkPath(&GetSettingsTreeRoot(bAdmin), path);
    if (!node || !node->GetParent())
        return FALSE;
    if (node->Contains(m_pCurrentKey))
        m_pCurrentKey = nullptr;
    return node->GetParent()->RemoveChild(node);
}

BOOL CBCGPXMLSettings::SetValue(const QString& name, const QString& value)
{
    if (m_bReadOnly || !m_pCurrentKey)
        return FALSE;
    const QString key = removeBlanks(name);
    CBCGPXMLNode* node = m_pCurrentKey->FindValueChild(key);
    if (!node)
        node = m_pCurrentKey->AddChild(key);
    node->SetValue(value);
    return TRUE;
}

std::optional<QString> CBCGPXMLSettings::GetValue(const QString& name) const
{
    if (!m_pCurrentKey)
        return std::nullopt;
    const CBCGPXMLNode* node = m_pCurrentKey->FindValueChild(removeBlanks(name));
    if (!node)
        return std::nullopt;
    return node->GetValue();
}

BOOL CBCGPXMLSettings::Write(const QString& name, int value)
{
    return SetValue(name, QString::number(value));
}

BOOL CBCGPXMLSettings::Write(const QString& name, DWORD value)
{
    return Write(name, int(value));
}

BOOL CBCGPXMLSettings::Write(const QString& name, const QString& value)
{
    return SetValue(name, value);
}

BOOL CBCGPXMLSettings::Write(const QString& name, const BYTE* bytes, UINT count)
{
    if (m_bReadOnly)
        return FALSE;
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(count)).toHex();
    return SetValue(name, QString::fromLatin1(hex));
}

BOOL CBCGPXMLSettings::Write(const QString&, double)
{
    return FALSE;
}

BOOL CBCGPXMLSettings::Read(const QString& name, int& value)
{
    const auto text = GetValue(name);
    if (!text)
        return FALSE;
    value = int(textToLong(*text));
    return TRUE;
}

BOOL CBCGPXMLSettings::Read(const QString& name, DWORD& value)
{
    const auto text = GetValue(name);
    if (!text)
        return FALSE;
    value = DWORD(textToLong(*text));
    return TRUE;
}

BOOL CBCGPXMLSettings::Read(const QString& name, QString& value)
{
    const auto text = GetValue(name);
    value = text.value_or(QString());
    return text.has_value();
}

BOOL CBCGPXMLSettings::Read(const QString& name, QByteArray& bytes)
{
    const auto text = GetValue(name);
    if (!text || text->size() % 2 != 0)
        return FALSE;
    QByteArray out(text->size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = hexDigit(text->at(2 * i));
        const int lo = hexDigit(text->at(2 * i + 1));
        out[i] = char(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
    bytes = out;
    return TRUE;
}

BOOL CBCGPXMLSettings::Read(const QString&, double&)
{
    return FALSE;
}

BOOL CBCGPXMLSettings::ReadSubKeys(QStringList&)
{
    return FALSE;
}

void ClearSettingsTrees()
{
    trees().machine.RemoveAllChildren();
    trees().user.RemoveAllChildren();
}

namespace {

QString treeText(BOOL bMachine)
{
    QString text;
    GetSettingsTreeRoot(bMachine).Serialize(text, 0);
    return text;
}

BOOL parseTree(BOOL bMachine, const QByteArray& utf8)
{
    QString text = QString::fromUtf8(utf8);
    return GetSettingsTreeRoot(bMachine).Parse(text);
}

} // namespace

BOOL SaveSettingsTreeToFile(BOOL bMachine, const QString& path)
{
    QByteArray data = treeText(bMachine).toUtf8();
    // Files carry CRLF line ends, also for a line feed inside a value.
    data.replace("\n", "\r\n");

    // Written to a temporary name beside the file and renamed, so a failed save keeps the old
    // file whole.
    QSaveFile file(path);
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FALSE;
    if (file.write(data) != data.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        reportFileError(message);
        return FALSE;
    }
    if (!file.commit()) {
        reportFileError(file.errorString());
        return FALSE;
    }
    return TRUE;
}

BOOL LoadSettingsTreeFromFile(BOOL bMachine, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportFileError(file.errorString());
        return FALSE;
    }
    // Lines are joined with their line ends (LF or CRLF) removed; a carriage return that stood
    // before a line end inside a value stays.
    QByteArray joined;
    joined.reserve(data.size());
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = data.indexOf('\n', start);
        const bool lineEnd = end >= 0;
        if (!lineEnd)
            end = data.size();
        const qsizetype next = lineEnd ? end + 1 : end;
        if (lineEnd && end > start && data[end - 1] == '\r')
            --end;
        joined.append(data.constData() + start, end - start);
        start = next;
    }
    return parseTree(bMachine, joined);
}

BOOL SaveSettingsTreeToBuffer(BOOL bMachine, BYTE* buffer, DWORD bufferSize, DWORD& size)
{
    const QByteArray data = treeText(bMachine).toUtf8();
    const quint64 total = quint64(data.size()) + 4;
    if (total > 0xFFFFFFFFull) {
        size = 0;
        return FALSE;
    }
    size = DWORD(total);
    if (!buffer || bufferSize < size)
        return FALSE;
    const DWORD n = DWORD(data.size());
    const BYTE length[4] = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
    std::memcpy(buffer, length, 4);
    std::memcpy(buffer + 4, data.constData(), size_t(n));
    return TRUE;
}

BOOL LoadSettingsTreeFromBuffer(BOOL bMachine, const BYTE* buffer, DWORD bufferSize, DWORD& size)
{
    if (!buffer || bufferSize < 4)
        return FALSE;
    const DWORD n =
        DWORD(buffer[0]) | DWORD(buffer[1]) << 8 | DWORD(buffer[2]) << 16 | DWORD(buffer[3]) << 24;
    if (n > bufferSize - 4)
        return FALSE;
    size = n + 4;
    return parseTree(bMachine, QByteArray(reinterpret_cast<const char*>(buffer) + 4, qsizetype(n)));
}

