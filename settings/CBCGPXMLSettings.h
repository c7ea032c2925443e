#pragma once
// The settings-file class: a registry object that keeps keys and values in an in-memory key tree
// instead of the registry. A caller switches the registry wrapper to this class, runs its ordinary
// save code and writes the tree to a file (or the reverse for loading), then switches back:
//
//   CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
//   ClearSettingsTrees();                        // when a fresh tree is wanted
//   ... save code ...; SaveSettingsTreeToFile(0, path);
//   CBCGPRegistrySP::SetRuntimeClass(nullptr);
//
// There are two trees, the machine tree ("LOCAL_MACHINE", admin objects) and the user tree
// ("CURRENT_USER"). Like the wrapper's class switch they belong to the calling thread, so a worker
// that loads a settings file neither sees nor disturbs another thread's tree or registry use.

#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLNode.h"

#include <QString>

#include <functional>
#include <optional>

class CBCGPXMLSettings : public CBCGPRegistry
{
public:
    CBCGPXMLSettings();
    ~CBCGPXMLSettings() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

    BOOL ReadKeyValues(QStringList& values) override;
    BOOL VerifyKey(const QString& path) override;
    BOOL VerifyValue(const QString& name) override;
    BOOL CreateKey(const QString& path) override;
    BOOL Open(const QString& path) override;
    void Close() override;
    BOOL DeleteValue(const QString& name) override;
    BOOL DeleteKey(const QString& path, BOOL bAdmin = FALSE) override;

    using CBCGPRegistry::Read;
    using CBCGPRegistry::Write;

    BOOL Write(const QString& name, int value) override;
    BOOL Write(const QString& name, DWORD value) override;
    BOOL Write(const QString& name, const QString& value) override;
    BOOL Write(const QString& name, const BYTE* bytes, UINT count) override;
    // Points, rectangles, word arrays and archived objects keep the registry object's byte
    // forms, which reach this class through the byte overloads.
    BOOL Write(const QString& name, double value) override;

    BOOL Read(const QString& name, int& value) override;
    BOOL Read(const QString& name, DWORD& value) override;
    BOOL Read(const QString& name, QString& value) override;
    BOOL Read(const QString& name, QByteArray& bytes) override;
    BOOL Read(const QString& name, double& value) override;

    BOOL ReadSubKeys(QStringList& subKeys) override;

    // Sets the value text of the current key's first child of that name (blanks removed from the
    // name), appending the child when there is none.
    BOOL SetValue(const QString& name, const QString& value);
    std::optional<QString> GetValue(const QString& name) const;

    // The machine tree for an admin object, else the user tree (this thread's).
    CBCGPXMLNode* GetRootNode() const;
    CBCGPXMLNode* GetCurrentKey() const { return m_pCurrentKey; }

private:
    CBCGPXMLNode* m_pCurrentKey = nullptr;
};

// The creation function of the class's run-time class.
CObject* CreateXmlSettingsObject();

// This thread's machine tree (bMachine set) or user tree.
CBCGPXMLNode& GetSettingsTreeRoot(BOOL bMachine);

BOOL SaveSettingsTreeToFile(BOOL bMachine, const QString& path);
BOOL LoadSettingsTreeFromFile(BOOL bMachine, const QString& path);
// The buffer record: a little-endian 32-bit length N and the N bytes of the tree text (line feeds
// only). size receives N + 4 in every case; the record is written only when buffer is not null
// and bufferSize holds it (a null buffer asks the size).
BOOL SaveSettingsTreeToBuffer(BOOL bMachine, BYTE* buffer, DWORD bufferSize, DWORD& size);
// Reads a record from a buffer of bufferSize bytes; size receives the bytes used (N + 4).
BOOL LoadSettingsTreeFromBuffer(BOOL bMachine, const BYTE* buffer, DWORD bufferSize, DWORD& size);
// Deletes every child of this thread's two trees; the roots keep their names.
void ClearSettingsTrees();

// A file error of a settings-file save or load is shown as an error message box through Ask
// (platform/base/Ask.h); the text is the file's own error report.
