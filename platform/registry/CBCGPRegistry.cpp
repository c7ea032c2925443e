/*
 * Reads and writes the values of one registry key at a time, and chooses per thread which class of
 * registry object does so. CreateKey or Open sets the path and the open flag that value reads and
 * writes depend on; a read-only object refuses every change. The richer types are turned into
 * bytes and pass through the binary Write and Read, while numbers and text have value types of
 * their own. Registered classes are shared by all threads under a lock, but the chosen class
 * belongs to the thread that set it.
 */
#include "platform/registry/CBCGPRegistry.h"

#include <cstring>
#include <mutex>
#include <set>

IMPLEMENT_QV_DYNCREATE(CBCGPRegistry, 1)

namespace {

// Null means plain CBCGPRegistry objects. A new thread starts with null, whatever class the thread
// that started it had set.
thread_local const CRuntimeClass* t_runtimeClass = nullptr;

std::mutex& classLock()
{
    static std::mutex m;
    return m;
}

// Reach this set only with classLock() held. Being a function's static, it is built on first use,
// so a class may register itself during static initialisation of another source file.
std::set<const CRuntimeClass*>& registryClasses()
{
    static std::set<const CRuntimeClass*> classes;
    return classes;
}

constexpr WORD kPointElements = 5;

} // namespace

void RegisterRegistryClass(const CRuntimeClass* cls)
{
    std::lock_guard lock(classLock());
    registryClasses().insert(cls);
}

BOOL CBCGPRegistrySP::SetRuntimeClass(const CRuntimeClass* cls)
{
    // Null skips the check, and CBCGPRegistry itself is accepted without being registered. A
    // refused class leaves the thread's earlier choice in place.
    if (cls) {
        std::lock_guard lock(classLock());
        if (!registryClasses().count(cls) && cls != CBCGPRegistry::GetThisClass())
            return FALSE;
    }
    t_runtimeClass = cls;
    return TRUE;
}

const CRuntimeClass* CBCGPRegistrySP::GetRuntimeClass()
{
    return t_runtimeClass;
}

std::unique_ptr<CBCGPRegistry> CreateRegistryObject(BOOL bAdmin, BOOL bReadOnly)
{
    std::unique_ptr<CBCGPRegistry> reg;
    // The downcast is unchecked: it relies on SetRuntimeClass having let in only registered
    // classes, so RegisterRegistryClass must be given only classes derived from CBCGPRegistry.
    if (t_runtimeClass)
        reg.reset(static_cast<CBCGPRegistry*>(t_runtimeClass->CreateObject()));
    if (!reg)
        reg = std::make_unique<CBCGPRegistry>();
    // An object made through its run-time class is built without arguments, so the flags have to
    // be set here before anyone uses it.
    reg->Init(bAdmin, bReadOnly);
    return reg;
}

CBCGPRegistry& CBCGPRegistrySP::Create(BOOL bAdmin, BOOL bReadOnly)
{
    // A second Create destroys the object made before, so references returned earlier dangle; the
    // new one lives only as long as this wrapper.
    m_reg = CreateRegistryObject(bAdmin, bReadOnly);
    return *m_reg;
}

CBCGPRegistry::CBCGPRegistry(BOOL bAdmin, BOOL bReadOnly) : m_bAdmin(bAdmin), m_bReadOnly(bReadOnly)
{
}

void CBCGPRegistry::Init(BOOL bAdmin, BOOL bReadOnly)
{
    m_bAdmin = bAdmin;
    m_bReadOnly = bReadOnly;
}

BOOL CBCGPRegistry::ReadKeyValues(QStringList& values)
{
    const auto names = registry::EnumValues(root(), m_strPath);
    if (!m_bOpen || !names)
        return FALSE;
    values = *names;
    return TRUE;
}

BOOL CBCGPRegistry::VerifyKey(const QString& path)
{
    return registry::KeyExists(root(), path);
}

BOOL CBCGPRegistry::VerifyValue(const QString& name)
{
    return m_bOpen && registry::QueryValue(root(), m_strPath, name).has_value();
}

BOOL CBCGPRegistry::CreateKey(const QString& path)
{
    if (m_bReadOnly)
        return FALSE;
    // The path is kept even when creation fails, but the open flag then stays false and blocks
    // reads and writes of values.
    m_bOpen = registry::CreateKey(root(), path);
    m_strPath = path;
    return m_bOpen;
}

BOOL CBCGPRegistry::Open(const QString& path)
{
    m_strPath = path;
    m_bOpen = registry::KeyExists(root(), path);
    return m_bOpen;
}

void CBCGPRegistry::Close()
{
    // Only the flag is dropped: GetPath still gives the last path, and VerifyKey and DeleteKey go
    // on working because they take a path of their own.
    m_bOpen = false;
}

BOOL CBCGPRegistry::DeleteValue(const QString& name)
{
    return m_bOpen && !m_bReadOnly && registry::DeleteValue(root(), m_strPath, name);
}

BOOL CBCGPRegistry::DeleteKey(const QString& path, BOOL bAdmin)
{
    if (m_bReadOnly)
        return FALSE;
    // The root comes from the argument, not from the object's own admin flag, so an admin object
    // must pass TRUE to delete under the local machine. The key need not be open.
    return registry::DeleteKey(bAdmin ? registry::Root::LocalMachine : registry::Root::CurrentUser,
                               path);
}

namespace {

BOOL setValue(bool ok, registry::Root root, const QString& path, const QString& name,
              const registry::Value& v)
{
    return ok && registry::SetValue(root, path, name, v);
}

} // namespace

BOOL CBCGPRegistry::Write(const QString& name, int value)
{
    // Negative numbers wrap: -1 is stored as 4294967295, and the int Read casts it back to -1.
    return Write(name, DWORD(value));
}

BOOL CBCGPRegistry::Write(const QString& name, DWORD value)
{
    return setValue(m_bOpen && !m_bReadOnly, root(), m_strPath, name,
                    registry::Value::Dword(value));
}

BOOL CBCGPRegistry::Write(const QString& name, const QString& value)
{
    return setValue(m_bOpen && !m_bReadOnly, root(), m_strPath, name,
                    registry::Value::String(value));
}

BOOL CBCGPRegistry::Write(const QString& name, const BYTE* bytes, UINT count)
{
    return setValue(m_bOpen && !m_bReadOnly, root(), m_strPath, name,
                    registry::Value::Binary(QByteArray(reinterpret_cast<const char*>(bytes),
                                                       qsizetype(count))));
}

BOOL CBCGPRegistry::Write(const QString& name, const POINT& value)
{
    return Write(name, PointBytes(value));
}

BOOL CBCGPRegistry::Write(const QString& name, const RECT& value)
{
    // The structure's memory is stored as it lies, so its layout is the stored format; Read
    // accepts only a value of exactly this size.
    return Write(name, reinterpret_cast<const BYTE*>(&value), sizeof(RECT));
}

BOOL CBCGPRegistry::Write(const QString& name, const CWordArray& value)
{
    return Write(name, WordArrayBytes(value));
}

BOOL CBCGPRegistry::Write(const QString& name, CObject& object)
{
    // No class is stored, so the value must be read back into an existing object of the same
    // class. The pointer overload stores the class too, and the two forms can't be read in place
    // of each other.
    return Write(name, ObjectBytes(&object, false));
}

BOOL CBCGPRegistry::Write(const QString& name, CObject* object)
{
    return Write(name, ObjectBytes(object, true));
}

BOOL CBCGPRegistry::Write(const QString& name, double value)
{
    return Write(name, reinterpret_cast<const BYTE*>(&value), sizeof(double));
}

BOOL CBCGPRegistry::Read(const QString& name, int& value)
{
    DWORD d = 0;
    if (!Read(name, d))
        return FALSE;
    value = int(d);
    return TRUE;
}

// Accepts three stored kinds: a number, text, or a binary value of exactly four bytes. Text "-1"
// becomes 4294967295, which the int overload turns back into -1, and text that is no number gives
// 0 with success.
BOOL CBCGPRegistry::Read(const QString& name, DWORD& value)
{
    if (!m_bOpen)
        return FALSE;
    const auto v = registry::QueryValue(root(), m_strPath, name);
    if (!v)
        return FALSE;
    if (v->type == registry::ValueType::Dword)
        value = v->number;
    else if (v->type == registry::ValueType::String)
        value = DWORD(v->text.toLongLong());
    else if (v->type == registry::ValueType::Binary && v->bytes.size() == 4)
        std::memcpy(&value, v->bytes.constData(), 4);
    else
        return FALSE;
    return TRUE;
}

BOOL CBCGPRegistry::Read(const QString& name, QString& value)
{
    if (!m_bOpen)
        return FALSE;
    const auto v = registry::QueryValue(root(), m_strPath, name);
    if (!v || v->type != registry::ValueType::String)
        return FALSE;
    value = v->text;
    return TRUE;
}

BOOL CBCGPRegistry::Read(const QString& name, QByteArray& bytes)
{
    if (!m_bOpen)
        return FALSE;
    const auto v = registry::QueryValue(root(), m_strPath, name);
    if (!v || v->type != registry::ValueType::Binary)
        return FALSE;
    bytes = v->bytes;
    return TRUE;
}

BOOL CBCGPRegistry::Read(const QString& name, POINT& value)
{
    QByteArray bytes;
    return Read(name, bytes) && PointFromBytes(bytes, value);
}

BOOL CBCGPRegistry::Read(const QString& name, RECT& value)
{
    QByteArray bytes;
    if (!Read(name, bytes) || bytes.size() != sizeof(RECT))
        return FALSE;
    std::memcpy(&value, bytes.constData(), sizeof(RECT));
    return TRUE;
}

BOOL CBCGPRegistry::Read(const QString& name, CWordArray& value)
{
    QByteArray bytes;
    return Read(name, bytes) && WordArrayFromBytes(bytes, value);
}

BOOL CBCGPRegistry::Read(const QString& name, CObject& object)
{
    QByteArray bytes;
    if (!Read(name, bytes))
        return FALSE;
    CArchive ar(CArchive::load, bytes);
    // The object reads itself in place, so a failure part of the way may leave it partly changed.
    object.Serialize(ar);
    return !ar.Failed();
}

BOOL CBCGPRegistry::Read(const QString& name, CObject*& object)
{
    QByteArray bytes;
    if (!Read(name, bytes))
        return FALSE;
    CArchive ar(CArchive::load, bytes);
    // The caller's pointer is overwritten even when this returns FALSE, in which case it is null.
    object = ar.ReadObject();
    return object != nullptr;
}

BOOL CBCGPRegistry::Read(const QString& name, double& value)
{
    QByteArray bytes;
    if (!Read(name, bytes) || bytes.size() != sizeof(double))
        return FALSE;
    std::memcpy(&value, bytes.constData(), sizeof(double));
    return TRUE;
}

BOOL CBCGPRegistry::ReadSubKeys(QStringList& subKeys)
{
    const auto names = registry::EnumKeys(root(), m_strPath);
    if (!m_bOpen || !names)
        return FALSE;
    subKeys = *names;
    return TRUE;
}

QByteArray CBCGPRegistry::PointBytes(const POINT& pt)
{
    // The class library's serialised array of five 32-bit values: x, y, 0, 0, 0.
    CArchive ar(CArchive::store);
    ar.WriteCount(kPointElements);
    ar << int32_t(pt.x) << int32_t(pt.y) << int32_t(0) << int32_t(0) << int32_t(0);
    return ar.Data();
}

bool CBCGPRegistry::PointFromBytes(const QByteArray& bytes, POINT& pt)
{
    CArchive ar(CArchive::load, bytes);
    const DWORD n = ar.ReadCount();
    // The count comes from stored data, so it is held against the bytes present before it drives
    // the loop: a count of 5 needs at least 20 bytes. Fewer than two values can't hold a point.
    if (ar.Failed() || n < 2 || qsizetype(n) * 4 > bytes.size())
        return false;
    int32_t x = 0, y = 0;
    ar >> x >> y;
    // Values after x and y are read and dropped, so that a value cut short fails as a whole and pt
    // stays untouched.
    for (DWORD i = 2; i < n; ++i) {
        int32_t rest = 0;
        ar >> rest;
    }
    if (ar.Failed())
        return false;
    pt = POINT{x, y};
    return true;
}

QByteArray CBCGPRegistry::WordArrayBytes(const CWordArray& words)
{
    CArchive ar(CArchive::store);
    ar.WriteCount(DWORD(words.size()));
    for (WORD w : words)
        ar << w;
    return ar.Data();
}

bool CBCGPRegistry::WordArrayFromBytes(const QByteArray& bytes, CWordArray& words)
{
    // Unlike PointFromBytes, this empties the caller's array first, so a failed read loses its old
    // contents.
    words.clear();
    CArchive ar(CArchive::load, bytes);
    const DWORD n = ar.ReadCount();
    // Checked before resize so that a corrupt count can't ask for a huge array: a count of 3 needs
    // at least 6 bytes.
    if (ar.Failed() || qsizetype(n) * 2 > bytes.size())
        return false;
    words.resize(n);
    for (DWORD i = 0; i < n; ++i)
        ar >> words[i];
    return !ar.Failed();
}

QByteArray CBCGPRegistry::ObjectBytes(CObject* object, bool withClass)
{
    CArchive ar(CArchive::store);
    if (withClass)
        ar.WriteObject(object);
    else if (object)
        object->Serialize(ar);
    return ar.Data();
}
