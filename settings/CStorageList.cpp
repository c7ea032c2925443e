#include "settings/CStorageList.h"

#include <mutex>

namespace {

const QString kSizeHistorySection = QStringLiteral("Size Histroy");
constexpr const char* kFirstValue = "p%1";
constexpr const char* kSecondValue = "DisplayName%1";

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
    Save();
}

// Reads back exactly the two values SaveEntry writes.
SizeEntry CHistroyOfSize::LoadEntry(int n)
{
    return {appprofile::GetProfileInt(m_strSection, QString(kFirstValue).arg(n), 0),
            appprofile::GetProfileInt(m_strSection, QString(kSecondValue).arg(n), 0)};
}

void CHistroyOfSize::SaveEntry(int n)
{
    const SizeEntry entry = GetAt(m_nPos);
    appprofile::WriteProfileInt(m_strSection, QString(kFirstValue).arg(n), int(entry.first));
    appprofile::WriteProfileInt(m_strSection, QString(kSecondValue).arg(n), int(entry.second));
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
    if (entry.second <= 0xFFFF || (entry.second & 0xFFFF) == 0)
        return false;
    rect = RECT{LONG(entry.first & 0xFFFF), LONG(entry.first >> 16), LONG(entry.second & 0xFFFF),
                LONG(entry.second >> 16)};
    return true;
}
