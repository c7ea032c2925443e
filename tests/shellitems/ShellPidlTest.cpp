// Item id list arithmetic, drop effects of clipboard blocks, and the payload bytes.

#include "shellitems/CShellPidl.h"
#include "shellitems/ClipboardData.h"
#include "platform/shell/ItemIdList.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QMimeData>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets unique_ptr free a list with SHFree, the call that matches how the shell functions allocate.
// A plain delete would not.
struct ListDeleter
{
    void operator()(ITEMIDLIST* p) const { SHFree(p); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// Copies the whole list, its two byte terminator included, into a string, so lists are compared by
// content and not by address. A null list gets a text of its own and so differs from an empty
// list, which is two zero bytes.
std::string Bytes(LPCITEMIDLIST list)
{
    return list ? std::string(reinterpret_cast<const char*>(list), shell::ListSize(list))
                : "<null>";
}

List Item(const char* name)
{
    return List(shell::CreateItem(shell::kKindFile, name));
}

// Both single lists are freed on return, so the result has to be a joined list with memory of its
// own.
List Two(const char* a, const char* b)
{
    List first = Item(a);
    List second = Item(b);
    return List(shell::ConcatLists(first.get(), second.get()));
}

std::string Home()
{
    return QFile::encodeName(testsupport::Home()).toStdString();
}

// The assertion here ends only this helper; a calling test goes on after a failure.
void Touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// Appends the four bytes in the machine's own order, which the expected blocks below rely on.
void PutDword(QByteArray& b, uint32_t v)
{
    b.append(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

TEST(CShellPidl, ListArithmetic)
{
    CShellPidl pidl;
    List empty(shell::CreateEmptyList());
    List ab = Two("a", "b");
    List a = Item("a");
    List b = Item("b");

    EXPECT_EQ(CShellPidl::GetSize(empty.get()), 2u);
    EXPECT_EQ(CShellPidl::GetSize(nullptr), 0u);
    EXPECT_EQ(CShellPidl::CountItems(empty.get()), 0u);
    EXPECT_EQ(CShellPidl::CountItems(ab.get()), 2u);
    // A one letter item takes 4 bytes: two for its length, one for the kind, one for the letter.
    // Two of them and the 2 byte terminator make 10.
    EXPECT_EQ(CShellPidl::GetSize(ab.get()), 4u + 4u + 2u);

    // Positions in CopyItem count from one: 1 gives "a", 0 is taken as the first as well, and 5 of
    // two stops at the last. CopyLeadingItems likewise stops at the end for 9, but gives null for
    // 0. Each got owns a fresh list and frees it with the array.
    struct Case
    {
        const char* what;
        List got;
        std::string expected;
    } cases[] = {
        {"last of empty is a new empty list", List(CShellPidl::CopyLastItem(empty.get())),
         Bytes(empty.get())},
        {"last of two", List(CShellPidl::CopyLastItem(ab.get())), Bytes(b.get())},
        {"item 0 is the first", List(CShellPidl::CopyItem(ab.get(), 0)), Bytes(a.get())},
        {"item 1", List(CShellPidl::CopyItem(ab.get(), 1)), Bytes(a.get())},
        {"item 5 of two is the second", List(CShellPidl::CopyItem(ab.get(), 5)), Bytes(b.get())},
        {"item 1 of empty", List(CShellPidl::CopyItem(empty.get(), 1)), "<null>"},
        {"leading 1", List(CShellPidl::CopyLeadingItems(ab.get(), 1)), Bytes(a.get())},
        {"leading 0", List(CShellPidl::CopyLeadingItems(ab.get(), 0)), "<null>"},
        {"leading 9", List(CShellPidl::CopyLeadingItems(ab.get(), 9)), Bytes(ab.get())},
        {"concat null, b", List(CShellPidl::Concat(nullptr, b.get())), Bytes(b.get())},
        {"concat a, empty", List(CShellPidl::Concat(a.get(), empty.get())), Bytes(a.get())},
        {"concat a, b", List(CShellPidl::Concat(a.get(), b.get())), Bytes(ab.get())},
        {"copy", List(CShellPidl::CopyIdList(ab.get())), Bytes(ab.get())},
        {"last of null", List(CShellPidl::CopyLastItem(nullptr)), "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.got.get()), c.expected) << c.what;

    EXPECT_TRUE(CShellPidl::IsSameIdList(ab.get(), List(CShellPidl::CopyIdList(ab.get())).get()));
    EXPECT_FALSE(CShellPidl::IsSameIdList(ab.get(), a.get()));
    // Two null lists do not count as the same list, although their bytes could not differ.
    EXPECT_FALSE(CShellPidl::IsSameIdList(nullptr, nullptr));
    EXPECT_EQ(CShellPidl::GetSize(pidl.GetEmptyIdList()), 2u);
    EXPECT_TRUE(pidl.IsDesktopFolder(nullptr));
    // An empty list means the desktop itself, so binding to it gives the desktop folder object
    // already held and not a new one.
    EXPECT_EQ(pidl.BindToFolder(empty.get()).get(), pidl.GetDesktopFolder());
}

TEST(CShellPidl, SameObjectThroughALinkDiffersByBytesNotInFolder)
{
    CShellPidl pidl;
    const std::string home = Home();
    ASSERT_EQ(::mkdir((home + "/real").c_str(), 0755), 0);
    List viaPath(shell::IdListFromPath(home + "/real"));
    // The detour through ".." is resolved while the list is built, so both lists hold the same
    // bytes.
    List viaDots(shell::IdListFromPath(home + "/real/../real"));
    EXPECT_TRUE(CShellPidl::IsSameIdList(viaPath.get(), viaDots.get()));
    EXPECT_TRUE(pidl.IsEqualInFolder(nullptr, viaPath.get(), viaDots.get()));
    // Differs from the folder made above only in the case of one letter, which must be enough to
    // make it another object.
    List other(shell::IdListFromPath(home + "/Real"));
    EXPECT_FALSE(pidl.IsEqualInFolder(nullptr, viaPath.get(), other.get()));
    QString path;
    // The parsing form gives the full path, the in-folder form further down only the last name.
    EXPECT_EQ(pidl.GetDisplayName(viaPath.get(), path, nullptr, SHGDN_FORPARSING), S_OK);
    EXPECT_EQ(path, QFile::decodeName(QByteArray::fromStdString(home + "/real")));
    QString name;
    EXPECT_TRUE(pidl.StrRetToCString(nullptr, viaPath.get(), SHGDN_INFOLDER, name));
    EXPECT_EQ(name, "real");
    EXPECT_EQ(pidl.HandleMenuMsg(nullptr, nullptr, nullptr, 0, 0, 0), 0);
}

TEST(ClipboardPayload, BytesOfEachPayload)
{
    // Runs a payload through a storing archive and hands back exactly what it wrote.
    auto bytesOf = [](CObject& payload) {
        CArchive ar(CArchive::store);
        payload.Serialize(ar);
        return ar.Data();
    };
    CCF_String emptyText;
    // The text is followed by four zero bytes, so an empty text is those four alone and "ab" comes
    // to six.
    EXPECT_EQ(bytesOf(emptyText), QByteArray(4, '\0'));
    CCF_String text("ab");
    EXPECT_EQ(bytesOf(text), QByteArray("ab\0\0\0\0", 6));

    CCF_HDROP noFiles;
    // The head is five dwords, 20 bytes: the offset at which the names start, the point's x and y,
    // the flag given to Init, and 0 because the names are single bytes.
    QByteArray header;
    PutDword(header, 20);
    PutDword(header, 0);
    PutDword(header, 0);
    PutDword(header, 0);
    PutDword(header, 0);
    EXPECT_EQ(bytesOf(noFiles), header + QByteArray(1, '\0'));

    CCF_HDROP drop;
    drop.Init(QPoint(5, -2), TRUE);
    drop.AddFile(std::string("/t/a b"));
    drop.AddFile(std::string("/t/\xff"));
    QByteArray expected;
    PutDword(expected, 20);
    PutDword(expected, 5);
    PutDword(expected, uint32_t(-2));
    PutDword(expected, 1);
    PutDword(expected, 0);
    // The length is given because of the zeros inside: 6 + 1 for the first name, 4 + 1 for the
    // second, and 1 to end the list, 13 in all. The byte 0xFF is not valid UTF-8 and must come
    // through unchanged.
    expected += QByteArray("/t/a b\0/t/\xff\0\0", 13);
    EXPECT_EQ(bytesOf(drop), expected);

    CCF_RightMenu right(true);
    EXPECT_EQ(bytesOf(right), QByteArray(1, '\1'));

    List parent = Item("p");
    CCF_ShellIDList onlyParent;
    onlyParent.Add(parent.get());
    // The first list added is the parent folder. Without an item after it nothing is written, not
    // even a head.
    EXPECT_TRUE(bytesOf(onlyParent).isEmpty());
    EXPECT_EQ(onlyParent.GetAt(1), nullptr);

    // Three items: four lists of 6, 4+2, 6 and 7 bytes after a 4 + 16 + 4 byte head.
    List one = Item("x");
    List two(shell::CreateEmptyList());
    List three = Item("yz");
    CCF_ShellIDList ids;
    ids.Add(parent.get());
    ids.Add(one.get());
    ids.Add(two.get());
    ids.Add(three.get());
    const QByteArray cida = bytesOf(ids);
    // Copies the four bytes out, since a position in the byte array need not be aligned for a
    // direct read.
    auto dword = [&](int at) {
        uint32_t v;
        memcpy(&v, cida.constData() + at, 4);
        return v;
    };
    // The count leaves the parent out, though the parent has the first offset. Head: 4 for the
    // count, 16 for four offsets, 4 for a zero dword, so the parent starts at 24. It takes 6
    // bytes, "x" 6, the empty list 2 and "yz" 7, which gives 30, 36, 38 and a total of 45.
    EXPECT_EQ(dword(0), 3u);
    EXPECT_EQ(dword(4), 24u);
    EXPECT_EQ(dword(8), 24u + 6u);
    EXPECT_EQ(dword(12), 30u + 6u);
    EXPECT_EQ(dword(16), 36u + 2u);
    EXPECT_EQ(dword(20), 0u);
    EXPECT_EQ(cida.size(), 38 + 7);
    EXPECT_EQ(cida.mid(38), QByteArray::fromStdString(Bytes(three.get())));
}

TEST(ClipboardPayload, FormatTableAndFileManagerForms)
{
    CWDClipboardData& table = CWDClipboardData::Instance();
    EXPECT_EQ(table.GetFormat(0), "text/plain");
    EXPECT_EQ(table.GetFormat(8), "application/x-quorvex-Shell IDList Array");
    EXPECT_EQ(table.GetFormat(2), "application/x-quorvex-UniformResourceLocator");
    // An index without a format gives an empty name.
    EXPECT_EQ(table.GetFormat(9), "");
    QMimeData foreign;
    foreign.setData("application/x-other-program", "x");
    EXPECT_FALSE(table.IsDataAvailable(&foreign));

    QMimeData data;
    CCF_HDROP drop;
    drop.AddFile(std::string("/t/a b%.txt"));
    drop.AddFile(std::string("/t/\xff"));
    ASSERT_TRUE(table.SetData(data, drop, CF_INDEX_HDROP));
    EXPECT_TRUE(table.IsDataAvailable(&data));
    // The space and the percent sign are escaped, and 0xFF is written as a byte and not as a
    // character. This form ends every line with CR LF; the one below starts with the verb "copy",
    // uses LF alone and has none after the last address.
    EXPECT_EQ(data.data("text/uri-list"), "file:///t/a%20b%25.txt\r\nfile:///t/%FF\r\n");
    EXPECT_EQ(data.data("x-special/gnome-copied-files"),
              "copy\nfile:///t/a%20b%25.txt\nfile:///t/%FF");
    CCF_String text("hello");
    ASSERT_TRUE(table.SetData(data, text, CF_INDEX_TEXT));
    EXPECT_EQ(data.text(), "hello");
}

TEST(CShellPidl, DropEffectsOfShellIdListBlocks)
{
    CShellPidl pidl;
    const std::string home = Home();
    Touch(home + "/f1");
    Touch(home + "/f2");
    // The parent is a full list from the desktop, while the items hold only their names within it.
    // Both files exist on disk by now.
    List parent(shell::IdListFromPath(home));
    List f1 = Item("f1");
    List f2 = Item("f2");
    CCF_ShellIDList ids;
    ids.Add(parent.get());
    ids.Add(f1.get());
    ids.Add(f2.get());
    QMimeData data;
    ASSERT_TRUE(CWDClipboardData::Instance().SetData(data, ids, CF_INDEX_SHELLIDLIST));
    // 7 is copy (1), move (2) and link (4) together; the 5 below is the same without move.
    EXPECT_EQ(pidl.GetDropEffects(&data), 7u);

    // A file in a folder nobody may write into can be copied and linked, not moved.
    ASSERT_EQ(::mkdir((home + "/ro").c_str(), 0755), 0);
    Touch(home + "/ro/f");
    // Write permission is dropped only after the file was made, as it could not be created
    // afterwards. It is given back at the end so that the folder can be emptied again.
    ASSERT_EQ(::chmod((home + "/ro").c_str(), 0555), 0);
    // The permission bits do not hold root back, so as root the expected loss of move would not
    // show.
    if (geteuid() != 0) {
        List roParent(shell::IdListFromPath(home + "/ro"));
        List f = Item("f");
        CCF_ShellIDList ro;
        ro.Add(roParent.get());
        ro.Add(f.get());
        QMimeData roData;
        CWDClipboardData::Instance().SetData(roData, ro, CF_INDEX_SHELLIDLIST);
        EXPECT_EQ(pidl.GetDropEffects(&roData), 5u);
    }
    ::chmod((home + "/ro").c_str(), 0755);

    const QString format = ShellIdListArrayFormat();
    // An intact block with a parent and two items. Each case below damages one thing in a copy of
    // it.
    const QByteArray good = data.data(format);
    struct Case
    {
        const char* what;
        QByteArray block;
    };
    // The lowest byte comes first, so these four make the count 0x7FFFFFFF; four bytes for each
    // offset would no longer fit in 32 bits.
    QByteArray hugeCount = good;
    hugeCount[0] = '\xff';
    hugeCount[1] = '\xff';
    hugeCount[2] = '\xff';
    hugeCount[3] = '\x7f';
    QByteArray offsetOutside = good;
    const uint32_t far = 1u << 30;
    // Byte 8 holds the second offset, that of the first item; the parent's is at byte 4.
    memcpy(offsetOutside.data() + 8, &far, 4);
    QByteArray offsetAtEnd = good;
    const uint32_t end = uint32_t(good.size());
    // An offset equal to the block's size points just past the last byte, the nearest value that
    // is already outside.
    memcpy(offsetAtEnd.data() + 4, &end, 4);
    QByteArray cbPastEnd = good;
    // The last item is 5 bytes and its terminator 2, so its length field starts 7 bytes before the
    // end. 0x40 claims 64 bytes where 7 are left.
    cbPastEnd[cbPastEnd.size() - 7] = '\x40'; // the last item's cb (5, 0, kind, "f2", 0, 0)
    const Case cases[] = {
        {"empty block", QByteArray()},
        {"three bytes", QByteArray(3, '\1')},
        {"huge count", hugeCount},
        {"offset far outside", offsetOutside},
        {"offset at the end", offsetAtEnd},
        {"cb past the end", cbPastEnd},
        {"truncated", good.left(good.size() - 3)},
    };
    for (const Case& c : cases) {
        QMimeData hostile;
        hostile.setData(format, c.block);
        // A block that cannot be read is answered like data without the format at all, checked
        // last: all three effects.
        EXPECT_EQ(pidl.GetDropEffects(&hostile), 7u) << c.what;
    }
    QMimeData none;
    EXPECT_EQ(pidl.GetDropEffects(&none), 7u);
}
