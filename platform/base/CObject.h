#pragma once
// The class library's root object with run-time class information and archive serialisation:
// only what the settings store and the objects it archives use.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

class CObject;
class CArchive;

// Run-time class: a name and a creation function; classes register themselves once.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    WORD m_wSchema;
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    static const CRuntimeClass* FromName(const QString& name);
    static void Register(const CRuntimeClass* cls);
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return nullptr; }
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass() == cls; }
};

// Declares GetRuntimeClass/GetThisClass for a dynamically creatable class; the matching
// IMPLEMENT_QV_DYNCREATE in the .cpp registers it by name.
#define DECLARE_QV_DYNCREATE(cls)                                                                  \
public:                                                                                            \
    static const CRuntimeClass* GetThisClass();                                                    \
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }               \
    static CObject* CreateObject();

#define IMPLEMENT_QV_DYNCREATE(cls, schema)                                                        \
    CObject* cls::CreateObject() { return new cls; }                                               \
    const CRuntimeClass* cls::GetThisClass()                                                       \
    {                                                                                              \
        static const CRuntimeClass rc{#cls, WORD(schema), &cls::CreateObject};                     \
        static const bool registered = (CRuntimeClass::Register(&rc), true);                       \
        (void)registered;                                                                          \
        return &rc;                                                                                \
    }

// A memory archive: little-endian values, the class library's count form, and objects with their
// class name. Reading past the end sets the failed flag and yields zeros; it never reads outside.
class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    explicit CArchive(Mode mode, QByteArray data = {});

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    bool Failed() const { return m_failed; }
    const QByteArray& Data() const { return m_data; }
    qsizetype Position() const { return m_pos; }

    void Write(const void* p, size_t n);
    bool Read(void* p, size_t n);

    CArchive& operator<<(BYTE v) { Write(&v, 1); return *this; }
    CArchive& operator<<(WORD v) { Write(&v, 2); return *this; }
    CArchive& operator<<(int32_t v) { Write(&v, 4); return *this; }
    CArchive& operator<<(DWORD v) { Write(&v, 4); return *this; }
    CArchive& operator<<(double v) { Write(&v, 8); return *this; }
    CArchive& operator<<(float v) { Write(&v, 4); return *this; }
    CArchive& operator<<(const QString& s);

    CArchive& operator>>(BYTE& v) { Read(&v, 1); return *this; }
    CArchive& operator>>(WORD& v) { Read(&v, 2); return *this; }
    CArchive& operator>>(int32_t& v) { Read(&v, 4); return *this; }
    CArchive& operator>>(DWORD& v) { Read(&v, 4); return *this; }
    CArchive& operator>>(double& v) { Read(&v, 8); return *this; }
    CArchive& operator>>(float& v) { Read(&v, 4); return *this; }
    CArchive& operator>>(QString& s);

    // Element counts: a 16-bit value below 0xFFFF, else 0xFFFF and a 32-bit count.
    void WriteCount(DWORD n);
    DWORD ReadCount();

    // An object with its class name; reading creates the object through its run-time class.
    void WriteObject(const CObject* obj);
    CObject* ReadObject();

private:
    Mode m_mode;
    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};
