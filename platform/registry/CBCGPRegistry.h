#pragma once
// The component pack's registry object and its wrapper with the replaceable run-time class.
// A registry object opens one key (relative to the current-user root, or the local-machine root
// for an admin object) and reads and writes its values. The wrapper creates registry objects of
// the class set by SetRuntimeClass; that class is per thread, so a worker that switches the
// store to the settings-file class never changes what other threads read and write.

#include "platform/base/CObject.h"
#include "platform/registry/RegistryDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

using CWordArray = std::vector<WORD>;

class CBCGPRegistry : public CObject
{
    DECLARE_QV_DYNCREATE(CBCGPRegistry)

public:
    CBCGPRegistry(BOOL bAdmin = FALSE, BOOL bReadOnly = FALSE);
    ~CBCGPRegistry() override = default;

    // Re-initialises the flags of an object made through its run-time class.
    void Init(BOOL bAdmin, BOOL bReadOnly);

    virtual BOOL ReadKeyValues(QStringList& values);
    virtual BOOL VerifyKey(const QString& path);
    virtual BOOL VerifyValue(const QString& name);
    virtual BOOL CreateKey(const QString& path);
    virtual BOOL Open(const QString& path);
    virtual void Close();
    virtual BOOL DeleteValue(const QString& name);
    virtual BOOL DeleteKey(const QString& path, BOOL bAdmin = FALSE);

    virtual BOOL Write(const QString& name, int value);
    virtual BOOL Write(const QString& name, DWORD value);
    virtual BOOL Write(const QString& name, const QString& value);
    virtual BOOL Write(const QString& name, const BYTE* bytes, UINT count);
    virtual BOOL Write(const QString& name, const POINT& value);
    virtual BOOL Write(const QString& name, const RECT& value);
    virtual BOOL Write(const QString& name, const CWordArray& value);
    virtual BOOL Write(const QString& name, CObject& object);
    virtual BOOL Write(const QString& name, CObject* object);
    virtual BOOL Write(const QString& name, double value);

    virtual BOOL Read(const QString& name, int& value);
    virtual BOOL Read(const QString& name, DWORD& value);
    virtual BOOL Read(const QString& name, QString& value);
    virtual BOOL Read(const QString& name, QByteArray& bytes);
    virtual BOOL Read(const QString& name, POINT& value);
    virtual BOOL Read(const QString& name, RECT& value);
    virtual BOOL Read(const QString& name, CWordArray& value);
    virtual BOOL Read(const QString& name, CObject& object);
    virtual BOOL Read(const QString& name, CObject*& object);
    virtual BOOL Read(const QString& name, double& value);

    virtual BOOL ReadSubKeys(QStringList& subKeys);

    // Conveniences over the overloads above.
    BOOL Write(const QString& name, const char* value) { return Write(name, QString::fromUtf8(value)); }
    BOOL Write(const QString& name, const QByteArray& bytes)
    {
        return Write(name, reinterpret_cast<const BYTE*>(bytes.constData()), UINT(bytes.size()));
    }
    BOOL Write(const QString& name, bool value) { return Write(name, int(value)); }
    BOOL Read(const QString& name, bool& value)
    {
        int v = 0;
        if (!Read(name, v))
            return FALSE;
        value = v != 0;
        return TRUE;
    }
    BOOL WriteInt(const QString& name, int value) { return Write(name, value); }
    BOOL WriteString(const QString& name, const QString& value) { return Write(name, value); }
    BOOL ReadInt(const QString& name, int& value) { return Read(name, value); }
    BOOL ReadDWord(const QString& name, DWORD& value) { return Read(name, value); }
    BOOL ReadString(const QString& name, QString& value) { return Read(name, value); }

    BOOL IsAdmin() const { return m_bAdmin; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    const QString& GetPath() const { return m_strPath; }

    // Byte forms that the registry and the settings file share.
    static QByteArray PointBytes(const POINT& pt);
    static bool PointFromBytes(const QByteArray& bytes, POINT& pt);
    static QByteArray WordArrayBytes(const CWordArray& words);
    static bool WordArrayFromBytes(const QByteArray& bytes, CWordArray& words);
    static QByteArray ObjectBytes(CObject* object, bool withClass);

protected:
    registry::Root root() const
    {
        return m_bAdmin ? registry::Root::LocalMachine : registry::Root::CurrentUser;
    }

    BOOL m_bAdmin;
    BOOL m_bReadOnly;
    QString m_strPath;
    bool m_bOpen = false;
};

// The wrapper: owns the registry object it creates.
class CBCGPRegistrySP
{
public:
    CBCGPRegistrySP() = default;
    ~CBCGPRegistrySP() = default;
    CBCGPRegistrySP(const CBCGPRegistrySP&) = delete;
    CBCGPRegistrySP& operator=(const CBCGPRegistrySP&) = delete;

    // Sets the class of every registry object this thread creates afterwards; null goes back to
    // the registry. Fails for a class that is not a registry class.
    static BOOL SetRuntimeClass(const CRuntimeClass* cls);
    static const CRuntimeClass* GetRuntimeClass();

    CBCGPRegistry& Create(BOOL bAdmin, BOOL bReadOnly);

private:
    std::unique_ptr<CBCGPRegistry> m_reg;
};

// Makes a registry object of the current thread's class.
std::unique_ptr<CBCGPRegistry> CreateRegistryObject(BOOL bAdmin, BOOL bReadOnly);

// Registers a class as a registry class that SetRuntimeClass accepts.
void RegisterRegistryClass(const CRuntimeClass* cls);
