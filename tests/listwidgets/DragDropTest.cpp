// What a drop decides and reads, without an X server: the drag outline block is read only as far
// as it goes (also under the address sanitizer), and the effect of a drop of real files follows
// the keys, the file systems and what the source allows.

#include "listwidgets/CIEShellDragDrop.h"
#include "listwidgets/DropTargets.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace explorerui;
using testsupport::TempPath;

namespace {

QByteArray Ints(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}

} // namespace

TEST(DragOutline, TheBlockIsReadOnlyAsFarAsItGoes)
{
    // One whole record and twelve bytes more: 60 bytes that claim 1,000 records.
    QByteArray claim = Ints({1, 1000}) + Ints({10, 20, 110, 36, 2, 20, 18, 36, 50, 28}) + Ints({7, 7, 7});
    ASSERT_EQ(claim.size(), 60);
    // Copied into a buffer of exactly that size, so that a read past it is a sanitizer report.
    auto exact = std::make_unique<char[]>(60);
    std::memcpy(exact.get(), claim.constData(), 60);
    QPoint hot;
    auto image = ReadDragImageBlock(QByteArray::fromRawData(exact.get(), 60), &hot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetCount(), 1000);
    ASSERT_EQ(image->Items().size(), 1u);
    EXPECT_EQ(image->Items()[0].label, QRect(QPoint(10, 20), QPoint(109, 35)));
    EXPECT_EQ(image->Items()[0].icon, QRect(QPoint(2, 20), QPoint(17, 35)));
    EXPECT_EQ(hot, QPoint(50, 28));

    struct Case
    {
        const char* what;
        QByteArray block;
        bool refused;
        size_t items;
    };
    const Case cases[] = {
        {"view mode 4", Ints({4, 0}), true, 0},
        {"view mode -1", Ints({-1, 0}), true, 0},
        {"no header", QByteArray(7, '\0'), true, 0},
        {"a negative count", Ints({3, -5}) + QByteArray(40, '\0'), false, 0},
        {"a list view's empty block", Ints({3, 0, 0, 0, 0, 0}), false, 0},
    };
    for (const Case& c : cases) {
        auto read = ReadDragImageBlock(c.block, nullptr);
        EXPECT_EQ(read == nullptr, c.refused) << c.what;
        if (read) {
            EXPECT_EQ(read->Items().size(), c.items) << c.what;
        }
    }

    // What a list writes comes back whole, and the outline picture is drawn around its hot spot.
    const std::vector<CDragDropItem> items = {{QRect(22, 4, 80, 16), QRect(4, 4, 16, 16)},
                                              {QRect(22, 24, 60, 16), QRect(4, 24, 16, 16)}};
    const int tail[4] = {4, 123, 4, 60};
    const QByteArray block = BuildDragImageBlock(LVS_REPORT, 2, items, QPoint(30, 10), tail);
    EXPECT_EQ(block.size(), 8 + 2 * 40 + 16);
    auto back = ReadDragImageBlock(block, &hot);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Items().size(), 2u);
    EXPECT_EQ(back->Items()[1].label, items[1].label);
    EXPECT_EQ(back->Items()[1].icon, items[1].icon);
    EXPECT_EQ(hot, QPoint(30, 10));
    QPoint pixmapHot;
    const QPixmap pixmap = DragImagePixmap(*back, hot, &pixmapHot);
    ASSERT_FALSE(pixmap.isNull());
    // The outline starts at the icons' left edge, 26 pixels left of the drag point.
    EXPECT_EQ(pixmapHot, QPoint(26, 6));
    const QImage drawn = pixmap.toImage();
    EXPECT_GT(qAlpha(drawn.pixel(0, 0)), 0) << "the first icon's top-left corner is drawn";
    EXPECT_EQ(qAlpha(drawn.pixel(8, 8)), 0) << "inside an icon outline nothing is drawn";
}

TEST(ShellDrop, TheKeysTheFileSystemsAndTheSourceDecideTheEffect)
{
    const QString from = TempPath("from");
    const QString to = TempPath("to");
    QDir().mkpath(from + "/album");
    QDir().mkpath(to);
    for (const QString& path : {from + "/a.txt", to + "/here.txt"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList file{from + "/a.txt"};
    constexpr DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Case
    {
        const char* what;
        DWORD keys;
        DWORD allowed;
        QStringList paths;
        QString folder;
        DWORD effect;
    };
    const Case cases[] = {
        {"no key, one file system: move", 0, all, file, to, DROPEFFECT_MOVE},
        {"Ctrl: copy", DRAG_MK_CONTROL, all, file, to, DROPEFFECT_COPY},
        {"Shift: move", DRAG_MK_SHIFT, all, file, to, DROPEFFECT_MOVE},
        {"Ctrl+Shift: link", DRAG_MK_CONTROL | DRAG_MK_SHIFT, all, file, to, DROPEFFECT_LINK},
        {"a source offering only a copy", 0, DROPEFFECT_COPY, file, to, DROPEFFECT_COPY},
        {"Shift where only a copy is offered", DRAG_MK_SHIFT, DROPEFFECT_COPY, file, to, DROPEFFECT_NONE},
        {"a folder into itself", 0, all, {from + "/album"}, from + "/album", DROPEFFECT_NONE},
        {"a folder below itself", 0, all, {from}, from + "/album", DROPEFFECT_NONE},
        {"files already in the folder", DRAG_MK_CONTROL, all, {to + "/here.txt"}, to, DROPEFFECT_NONE},
        {"a file as the target", 0, all, file, to + "/here.txt", DROPEFFECT_NONE},
        {"a folder that is gone", 0, all, file, to + "/gone", DROPEFFECT_NONE},
        {"nothing dragged", 0, all, {}, to, DROPEFFECT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIEShellDragDrop::ChooseEffect(c.keys, c.allowed, c.paths, c.folder), c.effect) << c.what;

    // Across file systems the same drop copies.
    struct stat tmp {}, shm {};
    if (::stat("/dev/shm", &shm) == 0 && ::stat(QFile::encodeName(to).constData(), &tmp) == 0
        && shm.st_dev != tmp.st_dev && QFileInfo("/dev/shm").isWritable()) {
        EXPECT_EQ(CIEShellDragDrop::ChooseEffect(0, all, file, "/dev/shm"), DROPEFFECT_COPY);
    }

    // Only local files travel: other addresses are left out.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(from + "/a.txt"), QUrl("https://example.org/b.txt"),
                  QUrl::fromLocalFile(from + "/name with %25 and space.txt")});
    EXPECT_EQ(CIEShellDragDrop::DroppedPaths(&data),
              (QStringList{from + "/a.txt", from + "/name with %25 and space.txt"}));

    // Ctrl+Shift makes a link that points at the file.
    ASSERT_TRUE(CIEShellDragDrop::Transfer(DROPEFFECT_LINK, file, to));
    EXPECT_EQ(QFileInfo(to + "/a.txt").symLinkTarget(), from + "/a.txt");
    EXPECT_TRUE(QFileInfo::exists(from + "/a.txt"));
}
