/*
 * Keeps a locked table of runtime classes by name and a byte archive that uses it to recreate
 * objects. WriteObject stores tag, schema, name and then the object's own data; ReadObject takes
 * them back in that order. Any read past the end sets a failed flag that stays set, so callers can
 * check once after several reads.
 */
#include "platform/base/CObject.h"

#include <QHash>

#include <cstring>
#include <mutex>

namespace {

constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kNullTag = 0;

std::mutex& registryLock()
{
    static std::mutex m;
    return m;
}

QHash<QString, const CRuntimeClass*>& classTable()
{
    static QHash<QString, const CRuntimeClass*> table;
    return table;
}

} // namespace

void CRuntimeClass::Register(const CRuntimeClass* cls)
{
    std::lock_guard lock(registryLock());
    // Only the pointer is stored, so the class record must outlive the table; a repeated name
    // replaces the earlier entry.
    classTable().insert(QString::fromLatin1(cls->m_lpszClassName), cls);
}

const CRuntimeClass* CRuntimeClass::FromName(const QString& name)
{
    std::lock_guard lock(registryLock());
    return classTable().value(name, nullptr);
}

CArchive::CArchive(Mode mode, QByteArray data) : m_mode(mode), m_data(std::move(data)) {}

void CArchive::Write(const void* p, size_t n)
{
    m_data.append(static_cast<const char*>(p), qsizetype(n));
}

bool CArchive::Read(void* p, size_t n)
{
    // Comparing with the bytes left avoids overflowing m_pos + n.
    if (m_failed || qsizetype(n) > m_data.size() - m_pos) {
        m_failed = true;
        std::memset(p, 0, n);
        return false;
    }
    std::memcpy(p, m_data.constData() + m_pos, n);
    m_pos += qsizetype(n);
    return true;
}

void CArchive::WriteCount(DWORD n)
{
    // 65534 takes two bytes; 65535 takes six, because 0xFFFF itself marks the long form.
    if (n < 0xFFFF) {
        *this << WORD(n);
    } else {
        *this << WORD(0xFFFF) << n;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w = 0;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD n = 0;
    *this >> n;
    return n;
}

CArchive& CArchive::operator<<(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    // The count is in UTF-8 bytes, not characters.
    WriteCount(DWORD(bytes.size()));
    Write(bytes.constData(), size_t(bytes.size()));
    return *this;
}

CArchive& CArchive::operator>>(QString& s)
{
    const DWORD n = ReadCount();
    if (m_failed || qsizetype(n) > m_data.size() - m_pos) {
        m_failed = true;
        s.clear();
        return *this;
    }
    s = QString::fromUtf8(m_data.constData() + m_pos, qsizetype(n));
    m_pos += qsizetype(n);
    return *this;
}

void CArchive::WriteObject(const CObject* obj)
{
    if (!obj || !obj->GetRuntimeClass()) {
        *this << kNullTag;
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    const QByteArray name(cls->m_lpszClassName);
    *this << kNewClassTag << cls->m_wSchema << WORD(name.size());
    Write(name.constData(), size_t(name.size()));
    // Serialize is non-const because the same method also loads.
    const_cast<CObject*>(obj)->Serialize(*this);
}

CObject* CArchive::ReadObject()
{
    WORD tag = 0;
    *this >> tag;
    if (m_failed || tag != kNewClassTag)
        return nullptr;
    WORD schema = 0, length = 0;
    *this >> schema >> length;
    QByteArray name(length, '\0');
    if (!Read(name.data(), length))
        return nullptr;
    const CRuntimeClass* cls = CRuntimeClass::FromName(QString::fromLatin1(name));
    if (!cls || cls->m_wSchema != schema)
        return nullptr;
    CObject* obj = cls->CreateObject();
    if (!obj)
        return nullptr;
    obj->Serialize(*this);
    // Serialize returns nothing, so the flag alone reveals a truncated object; on success the
    // caller owns the result.
    if (m_failed) {
        delete obj;
        return nullptr;
    }
    return obj;
}
