#pragma once
// The shell's view settings, the column texts of a folder, and the small text scanner that splits
// date and time formats.

#include "platform/shell/CShellFolder.h"
#include "platform/shell/ShellFileInfo.h"

#include <QString>

#include <memory>
#include <string>

class CShellSettings
{
public:
    CShellSettings();
    // Fills the flags from the user's settings; TRUE.
    BOOL Load();
    const SHELLFLAGSTATE& Flags() const { return m_state; }

private:
    SHELLFLAGSTATE m_state{};
};

// One column text of an item.
struct SHELLDETAILS
{
    int fmt = 0;
    int cxChar = 0;
    QString str;
};

// Columns: 0 name, 1 size, 2 type, 3 modified.
class CShellDetails
{
public:
    void SetFolder(std::shared_ptr<CShellFolder> folder) { m_folder = std::move(folder); }
    bool IsValid() const { return bool(m_folder); }
    // A null item asks for the column's heading. E_FAIL without a folder or for an unknown column.
    HRESULT GetDetailsOf(LPCITEMIDLIST item, UINT column, SHELLDETAILS& details) const;

private:
    std::shared_ptr<CShellFolder> m_folder;
};

class CTextTokenizer
{
public:
    static constexpr int kTokenSize = 4096;
    void Init(const char* text);
    // The run of characters from the position that belong to (do not belong to) the set; the
    // position moves past it. At most 4096 bytes, whole characters only.
    const char* SpanIncluding(const char* set);
    const char* SpanExcluding(const char* set);
    // True when the character at the position is one of the set's (by its first byte).
    BOOL IsOneOf(const char* set, const char* position) const;
    const char* Position() const { return m_pos; }

private:
    const char* Span(const char* set, bool including);
    const char* m_pos = nullptr;
    const char* m_start = nullptr;
    const char* m_third = nullptr;
    char m_token[kTokenSize + 1] = {};
    BYTE m_flag = 0;
};
