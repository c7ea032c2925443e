#pragma once
// Short ordered lists with a current position, stored in a section of the application's profile:
// a count, the current index and the list's own values per entry, each entry's names followed
// by its place (an item table read with ReadSectionItem). The size history of the recorder frame
// is one; the explorer's folder history is another.

#include "platform/base/WinTypes.h"
#include "platform/registry/OptionFields.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// What a list keeps beside its entries: their number, and the current index for other readers
// (a load makes the last entry current).
struct StorageListHeader
{
    int count = 0;
    int index = -1;
};

inline const OptionFields<StorageListHeader>& StorageListHeaderFields()
{
    using H = StorageListHeader;
    static const OptionFields<H> fields{
        optionfields::Entry("Count", &H::count),
        optionfields::Entry("Index", &H::index).WriteOnly(),
    };
    return fields;
}

template <typename Entry> class CStorageList
{
public:
    explicit CStorageList(const QString& section) : m_strSection(section) {}
    virtual ~CStorageList() = default;

    // Writes "Count", "Index" and every entry from the first on.
    virtual void Save()
    {
        StorageListHeaderFields().WriteSection(m_strSection, {int(m_entries.size()), m_nCurrent});
        m_nPos = 0;
        for (int n = 0; n < int(m_entries.size()); ++n)
            SaveEntry(n);
    }

    // Appends the stored entries; the last becomes current. "Index" is not read. A stored count
    // is believed only up to the maximum.
    virtual void Load()
    {
        int count = ReadCount();
        if (m_nMaxSize > 0 && count > m_nMaxSize)
            count = m_nMaxSize;
        for (int n = 0; n < count; ++n)
            m_entries.push_back(LoadEntry(n));
        SetCurrent(int(m_entries.size()) - 1);
    }

    virtual Entry LoadEntry(int n) = 0;
    // Writes the entry at the internal position as entry n and moves the position on.
    virtual void SaveEntry(int n) = 0;

    // The n-th entry from the head; an empty entry outside the list.
    Entry GetAt(int n) const
    {
        return n >= 0 && n < int(m_entries.size()) ? m_entries[size_t(n)] : Entry{};
    }
    void SetCurrent(int n)
    {
        m_nPos = n;
        m_nCurrent = n;
    }
    void Clear()
    {
        m_entries.clear();
        SetCurrent(-1);
    }
    int GetCount() const { return int(m_entries.size()); }
    // n <= 0: no maximum.
    void SetMaxSize(int n) { m_nMaxSize = n > 0 ? n : -1; }
    int GetMaxSize() const { return m_nMaxSize; }
    int GetCurrent() const { return m_nCurrent; }

    // A negative stored count reads as none.
    int ReadCount() const
    {
        StorageListHeader header;
        StorageListHeaderFields().ReadSection(m_strSection, header);
        return header.count < 0 ? 0 : header.count;
    }

protected:
    QString m_strSection;
    std::vector<Entry> m_entries;
    int m_nPos = -1; // the entry SaveEntry writes next
    int m_nCurrent = -1;
    int m_nMaxSize = -1;
};

// The recorder frame's remembered rectangles: the first value holds left (low 16 bits) and top
// (high 16 bits), the second right and bottom.
using SizeEntry = std::pair<DWORD, DWORD>;

class CHistroyOfSize : public CStorageList<SizeEntry>
{
public:
    CHistroyOfSize();
    ~CHistroyOfSize() override; // saves

    SizeEntry LoadEntry(int n) override;
    void SaveEntry(int n) override;

    // The one size history, loaded on first use; FreeInstance saves and destroys it at exit.
    static CHistroyOfSize& Instance();
    static void FreeInstance();

    // The rectangle of an entry; false for an entry the recorder frame does not use (no bottom,
    // or no right edge).
    static bool UnpackRect(const SizeEntry& entry, RECT& rect);
};
