// The folder history: visits, the maximum, the menu texts, and what is stored and read back.

#include "shellitems/CHistroyOfExplorer.h"
#include "platform/registry/AppProfile.h"
#include "platform/shell/ItemIdList.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kSection = "Explorer Histroy";

// Makes a new item list. The tests hand it straight to AddFolder; where one is kept for its bytes,
// it is released with SHFree.
LPITEMIDLIST Folder(const std::string& path)
{
    return shell::IdListFromPath(path);
}

// Compares as byte strings and not as QString, so that a path that is not valid UTF-8 is compared
// exactly.
std::vector<std::string> Paths(const CHistroyOfExplorer& history)
{
    std::vector<std::string> out;
    for (int i = 0; i < history.GetCount(); ++i)
        out.push_back(shell::PathFromIdList(history.GetAt(i).pidl.get()));
    return out;
}

QByteArray Stored(const QString& entry)
{
    QByteArray bytes;
    appprofile::GetProfileBinary(kSection, entry, bytes);
    return bytes;
}

} // namespace

TEST(ExplorerHistory, VisitsBackAndANewVisitDropForwardEntries)
{
    CHistroyOfExplorer history(kSection, 25);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetCurrent(), -1);
    history.AddFolder(Folder("/A"), "");
    history.AddFolder(Folder("/B"), "");
    history.AddFolder(Folder("/C"), "");
    history.SetCurrent(0);
    // Going back to entry 0 and visiting another folder drops /B and /C, which lay ahead, and the
    // new entry becomes the current one.
    history.AddFolder(Folder("/D"), "");
    EXPECT_EQ(Paths(history), (std::vector<std::string>{"/A", "/D"}));
    EXPECT_EQ(history.GetCurrent(), 1);

    // The current folder again under the same name adds nothing; another name is a new entry.
    history.AddFolder(Folder("/D"), "");
    EXPECT_EQ(history.GetCount(), 2);
    history.AddFolder(Folder("/D"), "Dee");
    EXPECT_EQ(history.GetCount(), 3);
    // The same memory as the current entry's list, under another name.
    history.AddFolder(history.GetAt(2).pidl.get(), "Other");
    EXPECT_EQ(history.GetCount(), 4);
}

TEST(ExplorerHistory, HoldsTheMaximum)
{
    CHistroyOfExplorer history(kSection, 25);
    // Five more than the maximum: /v0 to /v4 fall off the front, and the current index stays on
    // the newest entry, 24.
    for (int i = 0; i < 30; ++i)
        history.AddFolder(Folder("/v" + std::to_string(i)), "");
    ASSERT_EQ(history.GetCount(), 25);
    EXPECT_EQ(Paths(history).front(), "/v5");
    EXPECT_EQ(Paths(history).back(), "/v29");
    EXPECT_EQ(history.GetCurrent(), 24);
}

TEST(ExplorerHistory, MenuPrefixes)
{
    CHistroyOfExplorer history(kSection, 25);
    for (const char* p : {"/m0", "/m1", "/m2", "/m3", "/m4"})
        history.AddFolder(Folder(p), "");
    // An entry without an item list has no path to show, so the menu falls back to its stored
    // name.
    history.AddFolder(nullptr, "stored name");
    history.SetCurrent(2);
    const char* expected[] = {">>> /m0",  ">>> /m1",  "=== /m2",
                              " <<< /m3", " <<< /m4", " <<< stored name"};
    for (int n = 0; n < 6; ++n) {
        QString text = "old";
        history.FormatMenuItem(n, text, true);
        EXPECT_EQ(text, expected[n]) << n;
    }
    // With true the text is replaced, which is why "old" is gone above; with false the path is
    // added to what is there, without a marker.
    QString plain = "x:";
    history.FormatMenuItem(0, plain, false);
    EXPECT_EQ(plain, "x:/m0");
}

TEST(ExplorerHistory, SaveAndLoadGiveTheSameBytes)
{
    // The byte 0xff cannot occur in UTF-8, so this path survives only if it is stored as bytes and
    // never passes through a decoded string.
    const std::string odd = "/tmp/bad-\xff name";
    {
        CHistroyOfExplorer history(kSection, 25);
        history.AddFolder(Folder("/a"), "first");
        history.AddFolder(Folder(odd), "odd");
        history.AddFolder(nullptr, "no list");
        history.SetCurrent(1);
    } // saves
    EXPECT_EQ(appprofile::GetProfileInt(kSection, "Count", 0), 3u);
    EXPECT_EQ(appprofile::GetProfileInt(kSection, "Index", 0), 1u);
    // The default of 99 tells a stored 0 from a missing value: an entry without a list is saved
    // with size 0.
    EXPECT_EQ(appprofile::GetProfileInt(kSection, "Size2", 99), 0u);
    const QByteArray p1 = Stored("p1");
    EXPECT_EQ(appprofile::GetProfileInt(kSection, "Size1", 0), UINT(p1.size()));

    CHistroyOfExplorer loaded(kSection, 25);
    ASSERT_EQ(loaded.GetCount(), 3);
    // Loading selects the last entry, not the stored index, which is 1 here.
    EXPECT_EQ(loaded.GetCurrent(), 2);
    EXPECT_EQ(shell::PathFromIdList(loaded.GetAt(1).pidl.get()), odd);
    EXPECT_EQ(loaded.GetAt(1).name, "odd");
    EXPECT_FALSE(loaded.GetAt(2).pidl);
    // The name of an entry without a list does not come back, although it was given as "no list".
    EXPECT_EQ(loaded.GetAt(2).name, "");
    // Saving what was loaded must not change the bytes, or the stored lists would drift with each
    // run.
    loaded.Save();
    EXPECT_EQ(Stored("p1"), p1);
}

TEST(ExplorerHistory, DamagedValuesLoadClean)
{
    LPITEMIDLIST good = Folder("/good");
    // The bytes are copied into the array, so the list can be freed right after.
    const QByteArray goodBytes(reinterpret_cast<const char*>(good),
                               qsizetype(shell::ListSize(good)));
    SHFree(good);
    QByteArray cbPastEnd = goodBytes;
    // The list starts with the 16-bit size of its first item. On a little-endian machine this sets
    // the low byte to 127, so that the item claims to reach past the end of the stored bytes.
    cbPastEnd[0] = '\x7f';
    // A list two bytes shorter or two bytes longer than its stored size is dropped, and so is one
    // whose items do not fit in it.
    struct Case
    {
        const char* what;
        int size;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {"whole", int(goodBytes.size()), goodBytes, true},
        {"short binary", int(goodBytes.size()), goodBytes.left(goodBytes.size() - 2), false},
        {"longer binary", int(goodBytes.size()) - 2, goodBytes, false},
        {"cb past the end", int(goodBytes.size()), cbPastEnd, false},
        {"size without value", 40, QByteArray(), false},
    };
    const int count = int(std::size(cases));
    for (int n = 0; n < count; ++n) {
        appprofile::WriteProfileInt(kSection, QString("Size%1").arg(n), cases[n].size);
        // The last case gets a size of 40 but no binary value at all.
        if (!cases[n].bytes.isEmpty())
            appprofile::WriteProfileBinary(kSection, QString("p%1").arg(n), cases[n].bytes);
        appprofile::WriteProfileString(kSection, QString("DisplayName%1").arg(n), "name");
    }
    appprofile::WriteProfileInt(kSection, "Count", count);
    {
        // Lives in its own block because the destructor saves. If it ran later, it would write its
        // own count of 5 over the huge one set below.
        CHistroyOfExplorer history(kSection, 25);
        // Damaged entries still count. They stay in their places without a list, so the entries
        // after them keep their numbers.
        ASSERT_EQ(history.GetCount(), count);
        for (int n = 0; n < count; ++n) {
            EXPECT_EQ(bool(history.GetAt(n).pidl), cases[n].kept) << cases[n].what;
            if (cases[n].kept) {
                EXPECT_EQ(shell::PathFromIdList(history.GetAt(n).pidl.get()), "/good");
            }
        }
    }
    // A count of a thousand million is believed up to the maximum.
    appprofile::WriteProfileInt(kSection, "Count", 1000000000);
    CHistroyOfExplorer huge(kSection, 25);
    EXPECT_EQ(huge.GetCount(), 25);
    EXPECT_EQ(huge.GetCurrent(), 24);
}
