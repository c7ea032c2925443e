/*
 * Exercises the stored list of packed rectangles behind CHistroyOfSize: loading, saving, clearing,
 * the shared instance and the unpacking of one entry. Tests plant profile values with
 * storeEntries, let a history object load or save them, and read the raw result through stored.
 * The fixture names the registry key and profile first, because the profile calls depend on both.
 */
#include "settings/CStorageList.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"

#include <gtest/gtest.h>

namespace {

// The spelling is part of the stored location and must match the section that Load and Save use.
const QString kSection = "Size Histroy";

class SizeHistory : public testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex 9");
        appprofile::SetProfileName("Quorvex");
    }

    static void storeEntries(const std::vector<SizeEntry>& entries)
    {
        appprofile::WriteProfileInt(kSection, "Count", int(entries.size()));
        for (size_t n = 0; n < entries.size(); ++n) {
            // The cast keeps the bits: 0xFFFF0001 is stored as -65535 and turns back into the same
            // DWORD.
            appprofile::WriteProfileInt(kSection, QString("p%1").arg(n), int(entries[n].first));
            appprofile::WriteProfileInt(kSection, QString("DisplayName%1").arg(n),
                                        int(entries[n].second));
        }
    }
    static int stored(const QString& name)
    {
        // No test expects 12345, so a missing value shows up as a mismatch.
        return int(appprofile::GetProfileInt(kSection, name, 12345));
    }
};

// The high word holds top or bottom, the low word left or right: 0x02D00500 is bottom 720 and
// right 1280. The third entry has top bits set to expose sign errors.
const std::vector<SizeEntry> kEntries = {
    {0x00140010, 0x02D00500}, // (16, 20) - (1280, 720)
    {0x00000000, 0x00640000}, // bottom 100, right 0
    {0xFFFF0001, 0x7FFF8000},
};

} // namespace

TEST_F(SizeHistory, LoadsTheStoredEntriesAndMakesTheLastCurrent)
{
    storeEntries(kEntries);
    appprofile::WriteProfileInt(kSection, "Index", 0);
    CHistroyOfSize history;
    history.Load();
    ASSERT_EQ(history.GetCount(), 3);
    // The stored Index of 0 is not used; Load selects the last entry, 3 - 1.
    EXPECT_EQ(history.GetCurrent(), 2);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(history.GetAt(n), kEntries[size_t(n)]) << n;
    EXPECT_EQ(history.GetAt(3), SizeEntry(0, 0));
    EXPECT_EQ(history.GetAt(-1), SizeEntry(0, 0));
}

TEST_F(SizeHistory, SaveWritesCountIndexAndEntriesThatLoadBack)
{
    storeEntries(kEntries);
    {
        CHistroyOfSize history;
        history.Load();
        // Differs from the position Load selects, so the saved Index must come from this call.
        history.SetCurrent(1);
        // Rewrite the section from scratch: only what Save writes is there.
        ASSERT_TRUE(
            registry::DeleteKey(registry::Root::CurrentUser, appprofile::SectionKey(kSection)));
        history.Save();
    }
    EXPECT_EQ(stored("Count"), 3);
    EXPECT_EQ(stored("Index"), 1);
    EXPECT_EQ(DWORD(stored("p0")), kEntries[0].first);
    EXPECT_EQ(DWORD(stored("DisplayName2")), kEntries[2].second);

    CHistroyOfSize again;
    again.Load();
    ASSERT_EQ(again.GetCount(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(again.GetAt(n), kEntries[size_t(n)]) << n;
}

TEST_F(SizeHistory, ClearedListSavesNothingAndAnEmptySectionLoadsNothing)
{
    CHistroyOfSize empty;
    empty.Load();
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetCurrent(), -1);

    storeEntries(kEntries);
    CHistroyOfSize history;
    history.Load();
    history.Clear();
    EXPECT_EQ(history.GetCurrent(), -1);
    history.Save();
    EXPECT_EQ(stored("Count"), 0);
    EXPECT_EQ(stored("Index"), -1);

    // A negative count left by anything else loads as none.
    appprofile::WriteProfileInt(kSection, "Count", -4);
    CHistroyOfSize negative;
    negative.Load();
    EXPECT_EQ(negative.GetCount(), 0);
}

TEST_F(SizeHistory, TheProcessWideHistoryIsLoadedOnFirstUseAndSavedWhenFreed)
{
    storeEntries({kEntries[0]});
    CHistroyOfSize& history = CHistroyOfSize::Instance();
    EXPECT_EQ(&history, &CHistroyOfSize::Instance());
    ASSERT_EQ(history.GetCount(), 1);
    history.Clear();
    // Freeing saves the cleared list, so the next Instance call loads a count of 0.
    CHistroyOfSize::FreeInstance();
    EXPECT_EQ(stored("Count"), 0);
    EXPECT_EQ(CHistroyOfSize::Instance().GetCount(), 0);
    CHistroyOfSize::FreeInstance();
}

TEST(SizeEntryRect, OnlyEntriesWithARightEdgeAndABottomAreUsed)
{
    const struct
    {
        SizeEntry entry;
        bool used;
        RECT rect;
    } cases[] = {
        {kEntries[0], true, {16, 20, 1280, 720}},
        {kEntries[1], false, {}},
        {{0x00050005, 0x0000FFFF}, false, {}}, // no bottom
        {kEntries[2], true, {1, 0xFFFF, 0x8000, 0x7FFF}},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows whether a refused entry left the rectangle alone.
        RECT rect{-1, -1, -1, -1};
        EXPECT_EQ(CHistroyOfSize::UnpackRect(c.entry, rect), c.used);
        if (c.used)
            EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
                      std::vector<LONG>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        else
            EXPECT_EQ(rect.left, -1);
    }
}
