// Item id lists over paths and the folder listing, built with the address sanitizer.

#include "platform/shell/CShellFolder.h"
#include "platform/shell/FileEngine.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"
#include "platform/shell/ShellFileInfo.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the shell layer against real files, links and folders that the tests create under the
// test home. Paths become item id lists, are compared byte by byte and turned back into paths; the
// lists then open folders whose entries are enumerated, sorted, named and asked for types, icons
// and attributes. Names that are not valid UTF-8 are followed from bytes to text and back, also
// through a rename. Single lists are held in an owning pointer that frees them with SHFree, while
// the raw lists an enumeration hands out are freed by each test itself. The last tests cover
// shortcut files and the log lines of failed operations.
struct ListDeleter
{
    // unique_ptr calls its deleter for non-null pointers only, so the tests that expect a null
    // list need no special case.
    void operator()(ITEMIDLIST* p) const { SHFree(p); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// encodeName gives the bytes the file system uses, so the result can go straight to the POSIX
// calls and be compared with paths from the shell functions.
std::string Home()
{
    return QFile::encodeName(testsupport::Home()).toStdString();
}

// An existing file is emptied first, and the text ends at its first NUL because strlen measures
// it. A failed ASSERT here returns from this helper only; the test that called it is marked failed
// but carries on.
void Touch(const std::string& path, const char* text = "x")
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text, strlen(text)), ssize_t(strlen(text)));
    ::close(fd);
}

// The copy takes in the two-byte terminator that ListSize counts, and the explicit length keeps
// the NUL bytes inside the items. Comparing two results therefore compares the whole lists.
std::string Bytes(LPCITEMIDLIST list)
{
    return std::string(reinterpret_cast<const char*>(list), shell::ListSize(list));
}

} // namespace

TEST(ItemIdList, LayoutOfARootAnchoredList)
{
    const std::string dir = Home() + "/ab";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    Touch(dir + "/c.txt");
    List list(shell::IdListFromPath(dir + "/c.txt"));
    ASSERT_TRUE(list);
    // root anchor (3 bytes), one item per component (3 + name), the 2-byte terminator.
    std::string expected;
    // The length has to be given: the second byte is NUL, and a string built from the bare literal
    // would stop after the first byte.
    expected += std::string("\x03\x00\x01", 3);
    size_t components = 0;
    // Starts past the leading slash. strchrnul returns the end of the string when no slash is
    // left, so the last component is handled like the others and the loop then stops on the NUL.
    for (const char* part = dir.c_str() + 1; *part;) {
        const char* end = strchrnul(part, '/');
        const std::string name(part, size_t(end - part));
        // The item's size is stored low byte first and counts itself: "ab" gives 5, 0, the kind,
        // then the two letters. Writing a zero high byte limits this expectation to names of at
        // most 252 bytes.
        expected += char(3 + name.size());
        expected += char(0);
        expected += char(shell::kKindFolder);
        expected += name;
        ++components;
        part = *end ? end + 1 : end;
    }
    // The literal is split because "c" is a hexadecimal digit: written in one piece, the escape
    // before it would swallow the letter.
    expected += std::string("\x08\x00\x32"
                            "c.txt",
                            8); // cb = 2 + kind + 5
    expected += std::string("\0\0", 2);
    EXPECT_EQ(Bytes(list.get()), expected);
    // The two extra items are the root anchor and the file; the terminator is not counted.
    EXPECT_EQ(shell::ListCount(list.get()), components + 2);
    EXPECT_EQ(shell::ListSize(list.get()), expected.size());
}

TEST(ItemIdList, PathsRoundTrip)
{
    const std::string home = Home();
    const std::string badUtf8 = "bad-\xff\xfe-name";
    // 255 bytes is the longest name common Linux file systems take. Its item is 3 + 255 = 258
    // bytes, so this is the case that needs the high byte of the size.
    const std::string longName(255, 'n');
    ASSERT_EQ(::mkdir((home + "/.hidden dir").c_str(), 0755), 0);
    Touch(home + "/" + badUtf8);
    Touch(home + "/" + longName);
    // A percent sequence and a line break must stay as they are: a path is not a URL, and decoding
    // "%41" would turn it into "A".
    Touch(home + "/.hidden dir/a%41 b\nc.txt");
    ASSERT_EQ(::symlink("nowhere", (home + "/dangling").c_str()), 0);
    ASSERT_EQ(::symlink(".hidden dir", (home + "/dirlink").c_str()), 0);

    // The input and the path expected back. A trailing slash, doubled slashes and "." disappear,
    // and ".." removes the component before it although "x" was never created. Backslashes at the
    // start count as separators, and a path need not exist to get a list.
    struct Case
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"/", "/"},
        {home + "/" + badUtf8, home + "/" + badUtf8},
        {home + "/" + longName, home + "/" + longName},
        {home + "/.hidden dir/a%41 b\nc.txt", home + "/.hidden dir/a%41 b\nc.txt"},
        {home + "/dangling", home + "/dangling"},
        {home + "/dirlink/", home + "/dirlink"},
        {home + "//./x/../" + longName, home + "/" + longName},
        {"\\tmp\\\\", "/tmp"},
        {home + "/missing/file", home + "/missing/file"},
    };
    for (const Case& c : cases) {
        List list(shell::IdListFromPath(c.in));
        ASSERT_TRUE(list) << c.in;
        EXPECT_EQ(shell::PathFromIdList(list.get()), c.out) << c.in;
        // Equal paths give equal bytes.
        List again(shell::IdListFromPath(c.out));
        EXPECT_EQ(Bytes(list.get()), Bytes(again.get())) << c.in;
    }
    // The item's kind comes from the link's target, while the round trip above shows that the path
    // stays the link's own.
    List link(shell::IdListFromPath(home + "/dirlink"));
    EXPECT_EQ(shell::KindOf(shell::LastItem(link.get())), shell::kKindFolder);
    // With no target to follow, the link counts as a file.
    List dangling(shell::IdListFromPath(home + "/dangling"));
    EXPECT_EQ(shell::KindOf(shell::LastItem(dangling.get())), shell::kKindFile);
    // Only absolute paths have a list; a relative or empty one gives null.
    EXPECT_FALSE(List(shell::IdListFromPath("relative/path")));
    EXPECT_FALSE(List(shell::IdListFromPath("")));
    // A 64 KB name does not fit an item.
    EXPECT_FALSE(List(shell::IdListFromPath("/" + std::string(70000, 'x'))));
}

// Names as text and back: UTF-8 reads as always, any other byte is kept and given back, and the
// text shown has a replacement character in its place.
TEST(PathText, EveryNameComesBackAsItsOwnBytes)
{
    struct Case
    {
        std::string bytes;
        int kept; // bytes that are no UTF-8
    };
    // Each byte of a broken sequence is kept by itself, so a cut-off three-byte character counts 2
    // and not 1. U+10080 is D800 DC80 in UTF-16, and the encoded surrogate would decode to DCFF;
    // telling a low half in a valid pair from a lone one is what these two rows demand.
    const Case cases[] = {
        {"/tmp/plain.png", 0},
        {"/tmp/\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.png", 0}, // two, three and four bytes
        {"\xF0\x90\x82\x80", 0},                                    // U+10080: its low half looks kept
        {"pic-\xFF\xFE.png", 2},
        {"\xC0\xAF", 2},             // an overlong '/'
        {"\xED\xB3\xBF", 3},         // an encoded surrogate
        {"\xE2\x82", 2},             // a sequence cut short
        {"\xF4\x90\x80\x80", 4},     // past U+10FFFF
        {"\xE9t\xE9", 2},            // Latin-1
        {"\xF0\x9F\x98\x80\xFF", 1}, // kept after a pair
    };
    for (const Case& c : cases) {
        const QString text = shell::PathText(c.bytes);
        EXPECT_EQ(shell::PathString(text), c.bytes) << c.bytes;
        const QString shown = shell::ShownPath(text);
        // None of the names holds a real U+FFFD, so the count of replacement characters is exactly
        // the count of kept bytes.
        EXPECT_EQ(shown.count(QChar(QChar::ReplacementCharacter)), c.kept) << c.bytes;
        // For valid UTF-8 the text has to be what Qt itself decodes, and showing it must change
        // nothing.
        if (c.kept == 0) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes)) << c.bytes;
            EXPECT_EQ(shown, text);
        }
    }
    // Typed text is plain UTF-8.
    EXPECT_EQ(shell::PathString(QString::fromUtf16(u"caf\u00e9")), "caf\xC3\xA9");

    // The file behind such a name is reached through the text.
    const std::string path = QFile::encodeName(testsupport::TempPath("name")).toStdString() + "-\xFF\xFE";
    ::unlink(path.c_str());
    // Created through the system call with the raw bytes, so the name on disk does not depend on
    // the conversion under test.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(shell::IsRegularFile(shell::PathText(path)));
    // Qt's own decoding loses the two invalid bytes, so its text no longer leads to the file. This
    // is the difference PathText makes.
    EXPECT_FALSE(shell::IsRegularFile(QFile::decodeName(QByteArray::fromStdString(path))));
    ::unlink(path.c_str());
}

// A rename types over the shown name: the replacement characters the user kept are the original
// bytes again, wherever the edit was; ones the user typed anew are text.
TEST(PathText, ARenameKeepsTheBytesBehindTheReplacementCharactersLeftInPlace)
{
    struct Case
    {
        std::string original;
        std::u16string typed;
        std::string saved;
    };
    // In the row with one character deleted, the remaining one follows "pic-" as the first did, so
    // it stands for FF and FE is dropped. EF BF BD is U+FFFD in UTF-8, which is what a newly typed
    // replacement character is saved as.
    const Case cases[] = {
        {"pic-\xFF\xFE.png", u"pic-\uFFFD\uFFFD.jpg", "pic-\xFF\xFE.jpg"},     // the end changed
        {"pic-\xFF\xFE.png", u"photo-\uFFFD\uFFFD.png", "photo-\xFF\xFE.png"}, // the start changed
        {"pic-\xFF\xFE.png", u"x-\uFFFD\uFFFD.jpg", "x-\xFF\xFE.jpg"},         // both ends
        {"pic-\xFF\xFE.png", u"pic-\uFFFD.png", "pic-\xFF.png"},               // one deleted
        {"pic-\xFF\xFE.png", u"renamed.png", "renamed.png"},                   // none left
        // One typed where there was none: plain text.
        {"pic-\xFF\xFE.png", u"\uFFFDpic-\uFFFD\uFFFD.png", "\xEF\xBF\xBDpic-\xFF\xFE.png"},
        {"plain.png", u"\uFFFD.png", "\xEF\xBF\xBD.png"},                      // a valid name
        // A real U+FFFD of the name is the same character either way.
        {"\xEF\xBF\xBD-\xFE.png", u"\uFFFD-\uFFFD.jpg", "\xEF\xBF\xBD-\xFE.jpg"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromStdU16String(c.typed);
        // The typed text is laid over the text of the old name, which still carries the kept
        // bytes, and only then turned into bytes. Converting the typed text directly would save
        // every replacement character as U+FFFD.
        EXPECT_EQ(shell::PathString(shell::TypedOverShown(shell::PathText(c.original), typed)), c.saved)
            << c.original << " -> " << typed.toStdString();
    }
}

TEST(ItemIdList, VirtualFoldersHaveNoPath)
{
    List empty(shell::CreateEmptyList());
    List computer(shell::ComputerIdList());
    List home(shell::HomeIdList());
    // An empty list is its terminator alone.
    EXPECT_EQ(shell::ListSize(empty.get()), 2u);
    EXPECT_EQ(shell::PathFromIdList(empty.get()), "");
    EXPECT_EQ(shell::PathFromIdList(computer.get()), "");
    // The home item is the exception among these: it stands for a real folder and gives its path.
    EXPECT_EQ(shell::PathFromIdList(home.get()), shell::HomePath());
    List root(shell::CreateItem(shell::kKindRoot, {}));
    // Both parts stay owned by their own List; the joined list is a separate one with its own
    // owner. The path starts at the root anchor, so the computer item before it adds nothing.
    List rootUnderComputer(shell::ConcatLists(computer.get(), root.get()));
    EXPECT_EQ(shell::PathFromIdList(rootUnderComputer.get()), "/");
}

TEST(ItemIdList, ValidateRefusesDamagedBlocks)
{
    struct Case
    {
        std::string bytes;
        // The size ValidateList accepts, terminator included, or 0 for a refused block. The second
        // row is one item of 4 bytes (size field, kind, "z") plus 2 for the terminator, 6 in all.
        // A size below 2 would not even cover its own field.
        UINT size;
    } cases[] = {
        {std::string("\0\0", 2), 2},
        {std::string("\x04\x00\x31z\0\0", 6), 6},
        {std::string("\x04\x00\x31z", 4), 0},     // no terminator
        {std::string("\x09\x00\x31z\0\0", 6), 0}, // cb runs past the end
        {std::string("\x01\x00\x31z\0\0", 6), 0}, // cb below 2
        {std::string("\0", 1), 0},
    };
    for (const Case& c : cases) {
        // A heap copy of exactly the block, so a read past it trips the sanitizer.
        std::unique_ptr<char[]> block(new char[c.bytes.size()]);
        memcpy(block.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(shell::ValidateList(block.get(), c.bytes.size()), c.size);
    }
}

TEST(ShellFolder, ListsNamesTypesIconsAndAttributes)
{
    const std::string dir = Home() + "/list";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    Touch(dir + "/a.png");
    Touch(dir + "/b.png");
    Touch(dir + "/notes.txt");
    Touch(dir + "/.secret");
    Touch(dir + "/locked.txt");
    ASSERT_EQ(::chmod((dir + "/locked.txt").c_str(), 0444), 0);
    ASSERT_EQ(::symlink("notes.txt", (dir + "/link.txt").c_str()), 0);

    // The folder is opened by its absolute list, while the items it enumerates are relative to it;
    // that is why they are joined to this list further down.
    List pidl(shell::IdListFromPath(dir));
    auto folder = CShellFolder::FromIdList(pidl.get());
    ASSERT_TRUE(folder);
    std::vector<LPITEMIDLIST> items;
    ASSERT_EQ(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items), S_OK);
    std::vector<LPITEMIDLIST> all;
    ASSERT_EQ(
        folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, all),
        S_OK);
    // "sub", two pictures, "notes.txt", "locked.txt" and "link.txt".
    EXPECT_EQ(items.size(), 6u); // hidden ".secret" left out
    EXPECT_EQ(all.size(), 7u);
    // Column 0 compares names. CompareResultOrder turns the HRESULT into a signed order, which is
    // what the sort needs.
    std::sort(all.begin(), all.end(), [&](LPCITEMIDLIST a, LPCITEMIDLIST b) {
        return CompareResultOrder(folder->CompareIDs(0, a, b)) < 0;
    });

    struct Row
    {
        std::string name;
        QString type;
        int icon;
        DWORD attributes;
    };
    std::vector<Row> rows;
    for (LPITEMIDLIST item : all) {
        STRRET name;
        EXPECT_EQ(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, name), S_OK);
        // SHGetFileInfo is given the absolute list, since an item alone does not say which folder
        // it lies in.
        List absolute(shell::ConcatLists(pidl.get(), item));
        SHFILEINFO info;
        EXPECT_NE(SHGetFileInfo(absolute.get(), 0, info,
                                SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_ATTRIBUTES |
                                    SHGFI_DISPLAYNAME),
                  0u);
        // StrRetText takes the item along with the name, so the item may be freed only after this
        // row is built.
        rows.push_back({StrRetText(name, item), info.szTypeName, info.iIcon, info.dwAttributes});
        SHFree(item);
    }
    // The second enumeration made its own lists, so both sets have to be freed.
    for (LPITEMIDLIST item : items)
        SHFree(item);

    // Folders first, then names without regard to case.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].name, "sub");
    EXPECT_EQ(rows[1].name, ".secret");
    EXPECT_EQ(rows[2].name, "a.png");
    // Looking up a missing name inserts an empty row instead of failing, so a lost entry shows up
    // as a wrong type, icon or attribute below.
    std::map<std::string, Row> byName;
    for (const Row& r : rows)
        byName[r.name] = r;
    EXPECT_EQ(byName["a.png"].type, "PNG image");
    EXPECT_EQ(byName["notes.txt"].type, "plain text document");
    // Files of one type share an image list index, and the read-only "locked.txt" still has the
    // icon of other text files.
    EXPECT_EQ(byName["a.png"].icon, byName["b.png"].icon);
    EXPECT_NE(byName["a.png"].icon, byName["notes.txt"].icon);
    EXPECT_EQ(byName["notes.txt"].icon, byName["locked.txt"].icon);
    EXPECT_EQ(byName["sub"].icon, CSystemImageList::kFolderIndex);
    EXPECT_TRUE(byName["sub"].attributes & SFGAO_FOLDER);
    EXPECT_TRUE(byName[".secret"].attributes & SFGAO_HIDDEN);
    EXPECT_FALSE(byName["a.png"].attributes & SFGAO_HIDDEN);
    EXPECT_TRUE(byName["link.txt"].attributes & SFGAO_LINK);
    EXPECT_FALSE(byName["notes.txt"].attributes & SFGAO_LINK);
    EXPECT_TRUE(byName["locked.txt"].attributes & SFGAO_READONLY);
    EXPECT_FALSE(byName["notes.txt"].attributes & SFGAO_READONLY);
    // The index leads back to the type it was made for.
    EXPECT_EQ(CSystemImageList::Instance().MimeTypeAt(byName["a.png"].icon), "image/png");
}

// The folder's files in the order of the folder's own comparison of names.
static std::vector<std::string> FileNamesInOrder(const std::string& dir)
{
    List pidl(shell::IdListFromPath(dir));
    auto folder = CShellFolder::FromIdList(pidl.get());
    std::vector<LPITEMIDLIST> items;
    // Folders and hidden files are not asked for. A folder that cannot be opened or listed gives
    // an empty result, which then fails the caller's comparison.
    if (!folder || folder->EnumObjects(SHCONTF_NONFOLDERS, items) != S_OK)
        return {};
    std::sort(items.begin(), items.end(), [&](LPCITEMIDLIST a, LPCITEMIDLIST b) {
        return CompareResultOrder(folder->CompareIDs(0, a, b)) < 0;
    });
    std::vector<std::string> names;
    for (LPITEMIDLIST item : items) {
        // The name is copied into the vector before its item is freed on the next line.
        names.push_back(std::string(shell::ItemName(shell::FirstItem(item))));
        SHFree(item);
    }
    return names;
}

TEST(ShellFolder, NamesSortInNaturalOrderWithDigitsAsNumbers)
{
    const std::string dir = Home() + "/natural";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    // The order the desktop's file managers show; each line holds a point where a comparison of
    // characters would go wrong (10 before 2, case, leading zeros, numbers past 64 bits).
    const std::vector<std::string> expected = {
        "a",         "a1",        "a01",       "a2",        "a10",
        "beach_1",   "beach_2",   "beach_10",  "beach_11",  "file1a2",
        "file1a10",  "IMG_0009",  "img_10",    "n99999999999999999999",
        "n100000000000000000000", "v1.9",      "v1.10",     "x99.png",   "X100.png",
        "\xC3\xA4rger2",          "\xC3\xA4rger10"};
    for (const std::string& name : expected)
        Touch(dir + "/" + name);
    // Equal numbers put fewer leading zeros first, so "a1" precedes "a01", and both precede "a2".
    // The two long numbers have 20 and 21 digits; neither fits 64 bits, yet the shorter one must
    // come first.
    EXPECT_EQ(FileNamesInOrder(dir), expected);
}

TEST(ShellFolder, NamesSortAsTheirTextWithoutRegardToCaseAndAttributesAreReadAsAsked)
{
    const std::string dir = Home() + "/names";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    // Folded to lower case "_" sorts before the letters, "ä" after them; bytes would differ.
    for (const char* name : {"Zeta", "_under", "apple", "Banana", "\xC3\xA4rger", "10", "9", "b2"})
        Touch(dir + "/" + name);
    List pidl(shell::IdListFromPath(dir));
    auto folder = CShellFolder::FromIdList(pidl.get());
    ASSERT_TRUE(folder);
    EXPECT_EQ(FileNamesInOrder(dir), (std::vector<std::string>{"9", "10", "_under", "apple", "b2", "Banana", "Zeta", "\xC3\xA4rger"}));

    // Each attribute asked for alone: a link's target decides whether it is a folder.
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", (dir + "/to-sub").c_str()), 0);
    ASSERT_EQ(::chmod((dir + "/apple").c_str(), 0444), 0);
    // Only attributes that were asked for may come back. "apple" is read-only and can still be
    // deleted, since on POSIX systems that depends on the folder's permissions and not on the
    // file's.
    const struct
    {
        const char* name;
        DWORD asked, expected;
    } cases[] = {
        {"to-sub", SFGAO_FOLDER, SFGAO_FOLDER},
        {"to-sub", SFGAO_LINK, SFGAO_LINK},
        {"sub", SFGAO_LINK | SFGAO_READONLY, 0},
        {"apple", SFGAO_READONLY, SFGAO_READONLY},
        {"apple", SFGAO_FOLDER | SFGAO_CANCOPY | SFGAO_CANDELETE, SFGAO_CANCOPY | SFGAO_CANDELETE},
        {"Zeta", SFGAO_READONLY | SFGAO_CANRENAME, SFGAO_CANRENAME},
    };
    for (const auto& c : cases) {
        List item(shell::IdListFromPath(dir + "/" + c.name));
        // Goes in as the set of attributes asked for and comes back as those the item has.
        DWORD attributes = c.asked;
        // The desktop is the root of the namespace, so it can be asked with an absolute list.
        ASSERT_EQ(CShellFolder::Desktop()->GetAttributesOf(item.get(), attributes), S_OK) << c.name;
        EXPECT_EQ(attributes, c.expected) << c.name << " asked " << c.asked;
    }
}

TEST(ShellFolder, SizeTypeAndDateColumnsSortFoldersFirstWithTheNameBreakingTies)
{
    const std::string dir = Home() + "/columns";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/z").c_str(), 0755), 0);
    // Sizes 100, 10 and 10 bytes; dates oldest b, then c, then a.
    Touch(dir + "/b.txt", std::string(100, 'x').c_str());
    Touch(dir + "/c.txt", "0123456789");
    Touch(dir + "/a.png", "0123456789");
    // Sets access and modification time alike. It has to run after the files are written, because
    // writing would move the modification time to the present.
    const auto age = [&](const char* name, time_t seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0), 0);
    };
    age("b.txt", 1000000000);
    age("c.txt", 1100000000);
    age("a.png", 1200000000);

    List pidl(shell::IdListFromPath(dir));
    auto folder = CShellFolder::FromIdList(pidl.get());
    ASSERT_TRUE(folder);
    std::vector<LPITEMIDLIST> items;
    ASSERT_EQ(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items), S_OK);
    // Column 1 is the size, 2 the type and 3 the date. By size, "a.png" and "c.txt" tie at 10
    // bytes and the name decides, with "b.txt" at 100 last. By type, the two text files tie;
    // ignoring case, "plain" precedes "PNG" because "l" comes before "n", whereas bytes would put
    // the capital first.
    struct Case
    {
        LPARAM column;
        std::vector<std::string> order;
    };
    // Types: "plain text document" comes before "PNG image".
    for (const Case& c : {Case{1, {"z", "a.png", "c.txt", "b.txt"}}, Case{2, {"z", "b.txt", "c.txt", "a.png"}},
                          Case{3, {"z", "b.txt", "c.txt", "a.png"}}}) {
        // Each pass starts from the order the last one left, and std::sort does not preserve the
        // order of equal elements. The result is therefore fixed only if the comparison itself
        // breaks ties.
        std::sort(items.begin(), items.end(), [&](LPCITEMIDLIST a, LPCITEMIDLIST b) {
            return CompareResultOrder(folder->CompareIDs(c.column, a, b)) < 0;
        });
        std::vector<std::string> names;
        for (LPITEMIDLIST item : items) {
            STRRET name;
            EXPECT_EQ(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, name), S_OK);
            names.push_back(StrRetText(name, item));
        }
        EXPECT_EQ(names, c.order) << c.column;
    }
    for (LPITEMIDLIST item : items)
        SHFree(item);
}

TEST(ShellFolder, UnreadableFolderFailsAndDesktopListsHomeAndComputer)
{
    // A list can be built for a path that does not exist; the failure comes when the folder is
    // opened.
    List missing(shell::IdListFromPath(Home() + "/gone"));
    EXPECT_FALSE(CShellFolder::FromIdList(missing.get()));
    auto desktop = CShellFolder::Desktop();
    std::vector<LPITEMIDLIST> items;
    ASSERT_EQ(desktop->EnumObjects(SHCONTF_FOLDERS, items), S_OK);
    // Stops the test here on a wrong count, since both entries are indexed below.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(shell::KindOf(shell::FirstItem(items[0])), shell::kKindHome);
    std::unique_ptr<CShellFolder> computer;
    // The bound folder is handed over in the unique_ptr, so unlike the enumerated items it needs
    // no explicit release.
    ASSERT_EQ(desktop->BindToObject(items[1], computer), S_OK);
    std::vector<LPITEMIDLIST> drives;
    ASSERT_EQ(computer->EnumObjects(SHCONTF_FOLDERS, drives), S_OK);
    ASSERT_FALSE(drives.empty());
    // The first entry under the computer is the root of the file system.
    EXPECT_EQ(computer->ItemPath(drives[0]), "/");
    for (auto* p : items)
        SHFree(p);
    for (auto* p : drives)
        SHFree(p);
}

TEST(Shortcuts, LinksDesktopEntriesAndUrlFiles)
{
    const std::string home = Home();
    Touch(home + "/target.txt");
    ASSERT_EQ(::symlink((home + "/target.txt").c_str(), (home + "/sym").c_str()), 0);
    Touch(home + "/site.url", "[InternetShortcut]\nURL=https://example.org/a?b=1\n");
    // The link holds a file URL, while resolving it must give a plain path.
    const std::string link = "[Desktop Entry]\nType=Link\nURL=file://" + home + "/target.txt\n";
    Touch(home + "/doc.desktop", link.c_str());
    EXPECT_EQ(ResolveShortcutPath(home + "/sym"), home + "/target.txt");
    EXPECT_EQ(ResolveShortcutPath(home + "/doc.desktop"), home + "/target.txt");
    EXPECT_EQ(ReadShortcutUrl(home + "/site.url"), "https://example.org/a?b=1");
    // A web address has no local path, so resolving gives an empty string although the URL itself
    // can be read. An ordinary file, which is no shortcut, gives the same.
    EXPECT_EQ(ResolveShortcutPath(home + "/site.url"), "");
    EXPECT_EQ(ResolveShortcutPath(home + "/target.txt"), "");
}

// Where the trash or a file operation fails, the system's reason is in the shell's log.
TEST(FileOperations, FailuresLogTheSystemsReason)
{
    // Collects the lines of this one logging category for the whole test, so the counts below add
    // up over both failures.
    testsupport::LogCapture log("quorvex.shell");
    const QString missing = testsupport::Home() + "/missing.txt";
    int error = 0;
    EXPECT_FALSE(shell::MoveToTrash(missing.toStdString(), &error));
    EXPECT_EQ(error, ENOENT);
    ASSERT_EQ(log.lines.size(), 1);
    // Only the start is compared, because the wording of the system's reason after it can differ
    // between systems.
    EXPECT_TRUE(log.lines[0].startsWith("trash: " + missing + " ")) << log.lines[0].toStdString();

    const QString source = testsupport::TempPath("there.txt");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    // Closing flushes QFile's buffer, so the source is complete on disk before the copy starts.
    file.close();
    shell::FileOpRequest copy;
    copy.source = source.toStdString();
    // The source exists and the target's folder does not, so the failure must come from the target
    // side.
    copy.target = (testsupport::Home() + "/no such folder/there.txt").toStdString();
    const shell::FileOpResult result = shell::RunFileOperation(copy);
    EXPECT_EQ(result.status, shell::FileOpResult::Failed);
    ASSERT_EQ(log.lines.size(), 2);
    // The log holds the very text the result gives for display. That equality alone would also
    // pass for a vague message, so the next check asks for the folder's name in it.
    EXPECT_EQ(log.lines[1], result.Message(shell::FileOp::Copy));
    EXPECT_TRUE(log.lines[1].contains("no such folder")) << log.lines[1].toStdString();
}
