/*
 * Keeps the recorder frame's remembered rectangles as pairs of 32-bit values in one profile
 * section. Instance builds the single list and loads it on first use; FreeInstance destroys it,
 * and the destructor writes it back. One mutex guards both steps.
 */
#include "settings/CStorageList.h"

#include <mutex>

namespace {

const QString kSizeHistorySection = QStringLiteral("Size Histroy");

// An entry's two values; the names are those the folder history uses.
const OptionFields<SizeEntry>& SizeEntryFields()
{
    static const OptionFields<SizeEntry> fields{
        optionfields::Entry("p", &SizeEntry::first),
        optionfields::Entry("DisplayName", &SizeEntry::second),
    };
    return fields;
}

struct SizeHistoryHolder
{
    std::mutex lock;
    std::unique_ptr<CHistroyOfSize> history;
};

SizeHistoryHolder& holder()
{
    static SizeHistoryHolder h;
    return h;
}

} // namespace

CHistroyOfSize::CHistroyOfSize() : CStorageList<SizeEntry>(kSizeHistorySection) {}

CHistroyOfSize::~CHistroyOfSize()
{
    // Called here and not in the base class because SaveEntry is virtual: by the time the base
    // destructor runs, this class's override is gone.
    Save();
}

// Reads back exactly the two values SaveEntry writes (0 where one is missing).
SizeEntry CHistroyOfSize::LoadEntry(int n)
{
    SizeEntry entry{0, 0};
    SizeEntryFields().ReadSectionItem(m_strSection, n, entry);
    return entry;
}

void CHistroyOfSize::SaveEntry(int n)
{
    SizeEntryFields().WriteSectionItem(m_strSection, n, GetAt(m_nPos));
    ++m_nPos;
}

CHistroyOfSize& CHistroyOfSize::Instance()
{
    std::lock_guard lock(holder().lock);
    if (!holder().history) {
        holder().history = std::make_unique<CHistroyOfSize>();
        holder().history->Load();
    }
    return *holder().history;
}

void CHistroyOfSize::FreeInstance()
{
    std::lock_guard lock(holder().lock);
    holder().history.reset();
}

bool CHistroyOfSize::UnpackRect(const SizeEntry& entry, RECT& rect)
{
    // Example: first 0x00640032 and second 0x02580320 give left 50, top 100, right 800, bottom
    // 600. A second value of 0x00000320 is refused, its high half being zero.
    if (entry.second <= 0xFFFF || (entry.second & 0xFFFF) == 0)
        return false;
    rect = RECT{LONG(entry.first & 0xFFFF), LONG(entry.first >> 16), LONG(entry.second & 0xFFFF),
                LONG(entry.second >> 16)};
    return true;
}
