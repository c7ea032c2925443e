// The shell file list on a real X server over a folder made by the test: rows, sizes, the name
// filter, the row colours in real pixels, and the message of a folder that cannot be read.

#include "listwidgets/CIEShellListCtrl.h"
#include "platform/registry/AppProfile.h"
#include "platform/shell/PathText.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/RecordingProgram.h"
#include "tests/common/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace explorerui;
using testsupport::ArtifactPath;
using testsupport::TempPath;

namespace {

void Write(const QString& path, qint64 bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// 0, 1024 and 1025 bytes, a picture, a FIFO named like a picture, a sub-folder and a link.
QString MakeFolder()
{
    const QString folder = TempPath("shown");
    QDir().mkpath(folder);
    Write(folder + "/empty.txt", 0);
    Write(folder + "/one.txt", 1024);
    Write(folder + "/two.txt", 1025);
    QImage(8, 8, QImage::Format_RGB32).save(folder + "/a.png");
    mkfifo(QFile::encodeName(folder + "/f.jpg").constData(), 0600);
    QDir(folder).mkdir("sub");
    QFile::link(folder + "/one.txt", folder + "/link.txt");
    return folder;
}

struct Frame
{
    Frame()
    {
        window.resize(640, 360);
        list.Create(LVS_REPORT, nullptr);
        window.setCentralWidget(list.GetWidget());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    int RowOf(const QString& name) const
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == name)
                return row;
        return -1;
    }
    QMainWindow window;
    CIEShellListCtrl list;
};

} // namespace

TEST(ShellListX11, AFolderShowsItsItemsWithSizesAndAlternateRowColours)
{
    const QString folder = MakeFolder();
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    EXPECT_EQ(list.GetItemCount(), 7);
    struct Size
    {
        const char* name;
        const char* size;
    };
    for (const Size& s : {Size{"empty.txt", "1 KB"}, Size{"one.txt", "1 KB"}, Size{"two.txt", "2 KB"},
                          Size{"sub", ""}}) {
        const int row = frame.RowOf(s.name);
        ASSERT_GE(row, 0) << s.name;
        EXPECT_EQ(list.GetItemText(row, 1), s.size) << s.name;
        EXPECT_FALSE(list.GetItemText(row, 3).isEmpty()) << s.name;
    }
    EXPECT_EQ(list.GetImagePaths().size(), 2); // a.png and the FIFO's name
    EXPECT_EQ(list.GetItemPath(frame.RowOf("two.txt")), folder + "/two.txt");
    EXPECT_NE(list.GetItemState(frame.RowOf("link.txt")) & 0x200, 0u);

    QApplication::processEvents();
    const QImage shot = list.GetWidget()->grab().toImage();
    shot.save(ArtifactPath("ShellList-details.png"));
    QTreeView* view = list.GetDetailsView();
    // Row 0 is selected after a fill; rows 1 and 2 show both tints: greys, which no one takes
    // for the selection's colour.
    const auto colourOf = [&](int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 2));
        return shot.pixelColor(view->viewport()->mapTo(list.GetWidget(), QPoint(cell.right() - 3, cell.center().y())));
    };
    EXPECT_EQ(colourOf(1), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(colourOf(2), QColor(Qt::white));
    const QColor chosen = list.GetWidget()->palette().color(QPalette::Active, QPalette::Highlight);
    for (const int row : {1, 2}) {
        const QColor tint = colourOf(row);
        EXPECT_GT(std::abs(tint.red() - chosen.red()) + std::abs(tint.green() - chosen.green()) +
                      std::abs(tint.blue() - chosen.blue()),
                  150)
            << row;
    }
}

TEST(ShellListX11, SortingBySizeFollowsTheBytesWithFoldersFirst)
{
    const QString folder = MakeFolder();
    Write(folder + "/big.txt", 5000);
    Write(folder + "/bigger.txt", 5001);
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    list.OnColumnClick(1);
    ASSERT_EQ(list.GetItemText(0, 0), "sub");
    qint64 last = -1;
    QStringList order;
    for (int row = 1; row < list.GetItemCount(); ++row) {
        const qint64 bytes = QFileInfo(list.GetItemPath(row)).size();
        EXPECT_GE(bytes, last) << list.GetItemText(row, 0).toStdString();
        last = bytes;
        order << list.GetItemText(row, 0);
    }
    // Both show "5 KB": the bytes decide, not the text.
    EXPECT_EQ(order.indexOf("big.txt") + 1, order.indexOf("bigger.txt"));
    list.OnColumnClick(0);
    list.OnColumnClick(0);
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 0), "sub");
    EXPECT_EQ(list.GetItemText(0, 0), "two.txt");
}

TEST(ShellListX11, TheNameFilterTakesSeveralPatternsAndFoldersStay)
{
    const QString folder = MakeFolder();
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    struct Case
    {
        const char* filter;
        BOOL folders;
        QStringList names;
    };
    const Case cases[] = {
        {"*.JPG;*.png", FALSE, {"a.png", "f.jpg"}},
        {"*.txt,*.png", TRUE, {"a.png", "empty.txt", "link.txt", "one.txt", "sub", "two.txt"}},
        {"*", FALSE, {"a.png", "empty.txt", "f.jpg", "link.txt", "one.txt", "two.txt"}},
    };
    for (const Case& c : cases) {
        list.m_strFilter = c.filter;
        list.m_bShowFolders = c.folders;
        ASSERT_TRUE(list.OpenFolderByPath(folder));
        QStringList names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names << list.GetItemText(row, 0);
        names.sort();
        EXPECT_EQ(names, c.names) << c.filter;
    }
}

// Return hands a file to the desktop's opener; a named pipe with a picture's name would keep that
// program waiting for a writer, so it is refused with the reason and nothing is started for it.
TEST(ShellListX11, ReturnOnANamedPipeSaysWhyAndStartsNoOpener)
{
    const QString folder = MakeFolder();
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    const testsupport::RecordingProgram opener("xdg-open");
    testsupport::AnswerPrompts prompts;
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("f.jpg"));
    EXPECT_FALSE(list.OnReturnKey());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              QString("\"%1/f.jpg\" cannot be opened: it is a named pipe, not a regular file.").arg(folder));

    // A regular file still goes to the opener, and it is the only one started.
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("one.txt"));
    EXPECT_TRUE(list.OnReturnKey());
    QTRY_VERIFY_WITH_TIMEOUT(!opener.Arguments().isEmpty(), 10000);
    EXPECT_EQ(opener.Arguments().trimmed(), "file://" + folder + "/one.txt");
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST(ShellListX11, AFolderThatCannotBeReadSaysWhy)
{
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    const QString gone = TempPath("gone");
    QDir(gone).removeRecursively();
    EXPECT_FALSE(list.OpenFolderByPath(gone));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetEmptyListText(), QString("Cannot open %1: No such file or directory").arg(gone));
    QApplication::processEvents();
    list.GetWidget()->grab().save(ArtifactPath("ShellList-missing.png"));

    // A folder nobody may read; root reads every folder, so the test reads as "nobody" then.
    const QString locked = MakeFolder();
    chmod(QFile::encodeName(locked).constData(), 0);
    const uid_t self = geteuid();
    if (self == 0)
        ASSERT_EQ(seteuid(65534), 0);
    const BOOL opened = list.OpenFolderByPath(locked);
    if (self == 0)
        ASSERT_EQ(seteuid(0), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(list.GetEmptyListText(), QString("Cannot open %1: Permission denied").arg(locked));
    chmod(QFile::encodeName(locked).constData(), 0700);
}

namespace {

// 100 text files, two pictures, a corrupt JPEG, a FIFO named like a picture and a link.
QString MakeThumbnailFolder()
{
    const QString folder = TempPath("thumbs");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < 100; ++i)
        Write(folder + QString("/t%1.txt").arg(i, 3, 10, QChar('0')), i);
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(folder + "/red.png");
    QImage blue(40, 300, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(folder + "/blue.png");
    Write(folder + "/bad.jpg", 700);
    mkfifo(QFile::encodeName(folder + "/f.jpg").constData(), 0600);
    QFile::link(folder + "/red.png", folder + "/link.png");
    return folder;
}

QColor CentreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(ShellListX11, ThumbnailsComeFromTheWorkersAndItemsOfOneIconShareAPicture)
{
    const QString folder = MakeThumbnailFolder();
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    frame.window.resize(700, 500);
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    ASSERT_EQ(list.GetItemCount(), 105);
    auto slotOf = [&](const char* name) {
        return list.GetShellItem(frame.RowOf(name))->texts->thumbnailSlot;
    };
    // One shared picture for all text files; every image file has a slot of its own.
    std::set<int> textSlots;
    for (int i = 0; i < 100; ++i)
        textSlots.insert(slotOf(qPrintable(QString("t%1.txt").arg(i, 3, 10, QChar('0')))));
    ASSERT_EQ(textSlots.size(), 1u);
    const std::set<int> imageSlots{slotOf("red.png"), slotOf("blue.png"), slotOf("bad.jpg"),
                                   slotOf("f.jpg"), slotOf("link.png")};
    EXPECT_EQ(imageSlots.size(), 5u);
    EXPECT_FALSE(imageSlots.count(*textSlots.begin()));
    EXPECT_EQ(list.GetThumbnailSlotCount(), 6);

    // Pictures are fitted (never enlarged) into 80 x 60; a link shows its target's picture.
    QTRY_COMPARE_WITH_TIMEOUT(CentreOf(list.GetThumbnailImage(slotOf("red.png"))), QColor(Qt::red), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(CentreOf(list.GetThumbnailImage(slotOf("blue.png"))), QColor(Qt::blue), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(CentreOf(list.GetThumbnailImage(slotOf("link.png"))), QColor(Qt::red), 5000);
    EXPECT_EQ(list.GetThumbnailImage(slotOf("red.png")).size(), QSize(80, 60));
    // The corrupt file and the FIFO (never opened) show the icon picture: white in a grey frame.
    for (const char* name : {"bad.jpg", "f.jpg"}) {
        const QImage picture = list.GetThumbnailImage(slotOf(name));
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(0x80, 0x80, 0x80)) << name;
        EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::white)) << name;
    }

    // The pictures reach the screen.
    QApplication::processEvents();
    const QImage shot = list.GetWidget()->grab().toImage();
    shot.save(ArtifactPath("ShellList-thumbnails.png"));
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    const QRect cell = view->visualRect(view->model()->index(frame.RowOf("red.png"), 0));
    ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << "red.png is off screen";
    int reds = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            reds += shot.pixelColor(view->viewport()->mapTo(list.GetWidget(), QPoint(x, y))) == QColor(Qt::red);
    EXPECT_GT(reds, 60 * 40);

    // A refill keeps the shared picture and uses the freed image slots again, lowest first.
    const int slotCount = list.GetThumbnailSlotCount();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    EXPECT_EQ(list.GetThumbnailSlotCount(), slotCount);
    EXPECT_EQ(slotOf("t000.txt"), *textSlots.begin());
    QTRY_COMPARE_WITH_TIMEOUT(CentreOf(list.GetThumbnailImage(slotOf("red.png"))), QColor(Qt::red), 5000);
}

namespace {

// The rows of the active view that lie on screen.
std::vector<int> RowsOnScreen(CIEShellListCtrl& list)
{
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    std::vector<int> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (view->visualRect(view->model()->index(row, 0)).intersects(view->viewport()->rect()))
            rows.push_back(row);
    return rows;
}

// Waits until every row on screen shows a picture of that colour.
void WaitForPicturesOnScreen(CIEShellListCtrl& list, QColor colour)
{
    const std::vector<int> rows = RowsOnScreen(list);
    ASSERT_FALSE(rows.empty());
    const auto missing = [&] {
        for (const int row : rows)
            if (CentreOf(list.GetThumbnailImage(list.GetShellItem(row)->texts->thumbnailSlot)) != colour)
                return row;
        return -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(missing(), -1, 20000);
}

// Scrolls the list from top to bottom a page at a time; on each page waits until every row on
// screen shows a picture of that colour, and calls the check.
void ScrollThroughPictures(CIEShellListCtrl& list, QColor colour, const std::function<void()>& check = {})
{
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        WaitForPicturesOnScreen(list, colour);
        if (check)
            check();
        if (value >= bar->maximum())
            break;
    }
}

// The folder of that many names for one red picture (hard links: one file, many rows).
QString MakeLinkedPictures(const QString& name, int count)
{
    const QString folder = TempPath(name);
    QDir().mkpath(folder);
    // Larger than a cache entry's picture, so that the shared cache keeps one.
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_TRUE(red.save(folder + "/p0000.png"));
    for (int i = 1; i < count; ++i)
        EXPECT_EQ(::link(QFile::encodeName(folder + "/p0000.png").constData(),
                         QFile::encodeName(folder + QString("/p%1.png").arg(i, 4, 10, QChar('0'))).constData()),
                  0);
    return folder;
}

} // namespace

TEST(ShellListX11, ASecondOpeningTakesEveryPictureFromTheDesktopsThumbnailCache)
{
    const QString folder = MakeLinkedPictures("many", 2000);
    {
        Frame frame;
        frame.window.resize(1000, 800);
        frame.list.OnViewThumbnail();
        ASSERT_TRUE(frame.list.OpenFolderByPath(folder));
        ASSERT_EQ(frame.list.GetItemCount(), 2000);
        ScrollThroughPictures(frame.list, Qt::red);
    }
    // One entry per file in the shared cache.
    const QString normal = testsupport::Home() + "/xdg-cache/thumbnails/normal";
    EXPECT_EQ(QDir(normal).entryList({"*.png"}, QDir::Files).size(), 2000);
    // Every name now holds bytes no reader takes, at the old time: a picture decoded again
    // would be the file's icon, so red rows are rows read from the cache.
    struct stat before {};
    const QByteArray first = QFile::encodeName(folder + "/p0000.png");
    ASSERT_EQ(::stat(first.constData(), &before), 0);
    {
        QFile file(folder + "/p0000.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture any more");
    }
    const struct utimbuf times{before.st_atime, before.st_mtime};
    ASSERT_EQ(::utime(first.constData(), &times), 0);
    Frame frame;
    frame.window.resize(1000, 800);
    frame.list.OnViewThumbnail();
    ASSERT_TRUE(frame.list.OpenFolderByPath(folder));
    ScrollThroughPictures(frame.list, Qt::red);
    EXPECT_EQ(QDir(testsupport::Home() + "/xdg-cache/thumbnails/fail/quorvex").entryList(QDir::Files).size(), 0);
}

TEST(ShellListX11, PicturesHeldStayWithinTheBudgetWhileTheListIsScrolled)
{
    // The budget at its least (256 pictures), and more than twice as many files.
    const QString folder = MakeLinkedPictures("budget", 700);
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    list.m_nThumbnailMemory = 0;
    ASSERT_EQ(list.GetThumbnailBudget(), 256);
    frame.window.resize(1000, 800);
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    int most = 0;
    ScrollThroughPictures(list, Qt::red, [&] {
        most = std::max(most, list.GetThumbnailsHeld());
        EXPECT_LE(list.GetThumbnailsHeld(), list.GetThumbnailBudget());
    });
    // The budget was reached, and rows scrolled away gave their pictures back.
    EXPECT_GT(most, 200);
    const ShellItemData* top = list.GetShellItem(0);
    EXPECT_NE(CentreOf(list.GetThumbnailImage(top->texts->thumbnailSlot)), QColor(Qt::red));
    // Back at the top, the rows get their pictures again.
    static_cast<QAbstractItemView*>(list.GetActiveView())->verticalScrollBar()->setValue(0);
    WaitForPicturesOnScreen(list, Qt::red);
    EXPECT_LE(list.GetThumbnailsHeld(), list.GetThumbnailBudget());
}

namespace {

// A list that counts the pictures its workers make, by path.
class CountingShellList : public CIEShellListCtrl
{
public:
    QImage MakeThumbnail(const QString& path, QStringList* texts) const override
    {
        {
            std::lock_guard guard(m_lock);
            ++m_made[path];
        }
        return CIEShellListCtrl::MakeThumbnail(path, texts);
    }
    std::map<QString, int> Made() const
    {
        std::lock_guard guard(m_lock);
        return m_made;
    }

private:
    mutable std::mutex m_lock;
    mutable std::map<QString, int> m_made;
};

} // namespace

TEST(ShellListX11, EachPictureIsMadeOnceWhileTheBudgetHoldsThemAll)
{
    // Fewer files than the budget holds: no picture is given back, so none is made twice.
    const QString folder = MakeLinkedPictures("once", 700);
    QMainWindow window;
    CountingShellList list;
    list.m_nWorkers = 4;
    list.Create(LVS_REPORT, nullptr);
    window.setCentralWidget(list.GetWidget());
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_GT(list.GetThumbnailBudget(), 700);
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    ScrollThroughPictures(list, Qt::red);
    // Every picture of the margin below the last page is made too, then nothing more.
    QTRY_COMPARE_WITH_TIMEOUT(int(list.Made().size()), 700, 20000);
    QApplication::processEvents();
    QStringList twice;
    for (const auto& [path, times] : list.Made())
        if (times > 1)
            twice << QString("%1 (%2 times)").arg(QFileInfo(path).fileName()).arg(times);
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " made again, such as "
                                 << qPrintable(QStringList(twice.mid(0, 5)).join(", "));
}

TEST(ShellListX11, TakingASlotForEachRowIsLinearWorkOnAFillAndARefill)
{
    // Text files (one shared icon slot, kept by every refill) between the pictures.
    const QString folder = MakeLinkedPictures("slots", 3000);
    for (int i = 0; i < 20; ++i)
        Write(folder + QString("/t%1.txt").arg(i), i);
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    list.m_nWorkers = 0;
    list.OnViewThumbnail();
    for (const char* what : {"fill", "refill"}) {
        SCOPED_TRACE(what);
        const quint64 before = list.GetThumbnailSlotsLookedAt();
        ASSERT_TRUE(list.OpenFolderByPath(folder));
        ASSERT_EQ(list.GetItemCount(), 3020);
        EXPECT_EQ(list.GetThumbnailSlotCount(), 3001);
        // A slot search that started over for each row would look at millions.
        EXPECT_LE(list.GetThumbnailSlotsLookedAt() - before, quint64(2 * 3001));
    }
}

TEST(ShellListX11, TheDragPictureShowsTheDraggedRows)
{
    const QString folder = MakeThumbnailFolder();
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    frame.window.resize(700, 500);
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    const int red = frame.RowOf("red.png");
    const int blue = frame.RowOf("blue.png");
    QTRY_COMPARE_WITH_TIMEOUT(CentreOf(list.GetThumbnailImage(list.GetShellItem(red)->texts->thumbnailSlot)),
                              QColor(Qt::red), 5000);
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    // One row: its picture, not a blank box, and nothing of the row beside it.
    const QRect cell = view->visualRect(view->model()->index(red, 0)).intersected(view->viewport()->rect());
    QPoint hot;
    const QImage one = list.CreateDragPixmap({red}, cell.center(), &hot).toImage();
    one.save(ArtifactPath("ShellList-drag-one.png"));
    // The cell as drawn (the grab may leave out its last column of pixels).
    EXPECT_NEAR(one.width(), cell.width(), 1);
    EXPECT_EQ(one.height(), cell.height());
    EXPECT_EQ(hot, cell.center() - cell.topLeft());
    EXPECT_GT(count(one, Qt::red), 40 * 30);
    EXPECT_EQ(count(one, Qt::blue), 0);
    // Two rows: both pictures side by side (the blue one is 8 x 60 in its thumbnail), held
    // where the pointer took the first.
    const QImage two = list.CreateDragPixmap({red, blue}, cell.center(), &hot).toImage();
    two.save(ArtifactPath("ShellList-drag-two.png"));
    EXPECT_EQ(two.height(), one.height());
    EXPECT_NEAR(two.width(), 2 * one.width(), 2);
    EXPECT_EQ(hot, cell.center() - cell.topLeft());
    EXPECT_GT(count(two, Qt::red), 40 * 30);
    EXPECT_GT(count(two, Qt::blue), 6 * 50);
}

TEST(ShellListX11, RowsFollowTheFilesOfTheFolderShown)
{
    const QString folder = TempPath("watched");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/sub");
    Write(folder + "/a.txt", 10);
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(folder + "/pic.png");
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    ASSERT_EQ(list.GetItemCount(), 3);
    auto has = [&](const char* name) { return frame.RowOf(name) >= 0; };
    auto centreOf = [&](const char* name) {
        const int row = frame.RowOf(name);
        return row < 0 ? QColor() : CentreOf(list.GetThumbnailImage(list.GetShellItem(row)->texts->thumbnailSlot));
    };
    QTRY_COMPARE_WITH_TIMEOUT(centreOf("pic.png"), QColor(Qt::red), 5000);
    const ShellItemData* subRecord = list.GetShellItem(frame.RowOf("sub"));

    Write(folder + "/new.txt", 3);
    QTRY_VERIFY_WITH_TIMEOUT(has("new.txt"), 1000);
    QFile::remove(folder + "/a.txt");
    QTRY_VERIFY_WITH_TIMEOUT(!has("a.txt"), 1000);
    QFile::rename(folder + "/new.txt", folder + "/renamed.txt");
    QTRY_VERIFY_WITH_TIMEOUT(has("renamed.txt") && !has("new.txt"), 1000);
    // Saved as a new file renamed over the old one: the row and its picture are made again.
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(folder + "/pic.png.part", "PNG");
    QFile::remove(folder + "/pic.png");
    QFile::rename(folder + "/pic.png.part", folder + "/pic.png");
    QTRY_COMPARE_WITH_TIMEOUT(centreOf("pic.png"), QColor(Qt::blue), 1000);

    // Changes inside a sub-folder touch nothing; a change notice naming a row in another case
    // removes nothing.
    Write(folder + "/sub/inner.txt", 1);
    // A file made after it shows once the watch has read everything before it.
    Write(folder + "/later.txt", 1);
    QTRY_VERIFY_WITH_TIMEOUT(has("later.txt"), 5000);
    EXPECT_EQ(list.GetShellItem(frame.RowOf("sub")), subRecord);
    QFile::remove(folder + "/later.txt");
    QTRY_VERIFY_WITH_TIMEOUT(!has("later.txt"), 5000);
    QByteArray other("RENAMED.TXT");
    list.SendMessage(WM_LIST_FOLDER_CHANGE, 2, LPARAM(&other));
    EXPECT_TRUE(has("renamed.txt"));
    EXPECT_EQ(list.GetItemCount(), 3);

    // Many files made at once all come in.
    for (int i = 0; i < 2000; ++i)
        Write(folder + QString("/m%1.txt").arg(i), 1);
    QTRY_COMPARE_WITH_TIMEOUT(list.GetItemCount(), 2003, 10000);

    // The folder deleted while shown empties the list, saying why.
    QDir(folder).removeRecursively();
    QTRY_COMPARE_WITH_TIMEOUT(list.GetItemCount(), 0, 3000);
    EXPECT_EQ(list.GetEmptyListText(), QString("Cannot open %1: No such file or directory").arg(folder));
}

namespace {

QStringList SelectedNames(const CIEShellListCtrl& list)
{
    QStringList names;
    for (const int row : list.GetSelectedRows())
        names << list.GetItemText(row, 0);
    names.sort();
    return names;
}

void MakeFiles(const QString& folder, const QStringList& names)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& name : names)
        Write(folder + "/" + name, 1);
}

// Runs a program while this process keeps serving the clipboard it owns.
QByteArray RunServing(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(20) && clock.elapsed() < 10000)
        QApplication::processEvents();
    return process.readAllStandardOutput();
}

} // namespace

TEST(ShellListX11, SelectByPatternsMatchesTheExtensionInAnyCase)
{
    const QString folder = TempPath("patterns");
    MakeFiles(folder, {"a.jpg", "B.JPG", "c.png", "d.txt", "noext", "x.jpeg"});
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    QString typed;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& request) {
        PromptAnswer answer;
        answer.result = request.kind == PromptRequest::Text ? IDOK : IDCANCEL;
        answer.text = typed;
        return answer;
    });
    struct Case
    {
        const char* typed;
        QStringList selected;
    };
    for (const Case& c : {Case{"*.JPG;*.png", {"B.JPG", "a.jpg", "c.png"}}, Case{" *;", {"noext"}},
                          Case{"jpg", {}}, Case{"a*.jpg", {}}}) {
        typed = c.typed;
        list.SendMessage(WM_COMMAND, ID_SELECT_PATTERN, 0);
        EXPECT_EQ(SelectedNames(list), c.selected) << c.typed;
    }
    list.SendMessage(WM_COMMAND, ID_SELECT_ALL_ITEMS, 0);
    typed = "*.png;*.TXT";
    list.SendMessage(WM_COMMAND, ID_DESELECT_PATTERN, 0);
    EXPECT_EQ(SelectedNames(list), (QStringList{"B.JPG", "a.jpg", "noext", "x.jpeg"}));
    list.SendMessage(WM_COMMAND, ID_INVERT_SELECTION, 0);
    EXPECT_EQ(SelectedNames(list), (QStringList{"c.png", "d.txt"}));
    list.SendMessage(WM_COMMAND, ID_SELECT_IMAGE_FILES, 0);
    EXPECT_EQ(SelectedNames(list), (QStringList{"B.JPG", "a.jpg", "c.png", "x.jpeg"}));
}

TEST(ShellListX11, F2RenamesTheFileAndRefusesNamesThatAreNoFileNames)
{
    const QString folder = TempPath("rename");
    MakeFiles(folder, {"a.jpg", "taken"});
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    testsupport::AnswerPrompts prompts;
    frame.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    QStringList offered;
    auto rename = [&](const char* from, const char* to) {
        ASSERT_TRUE(list.OpenFolderByPath(folder));
        list.ClearCurSel();
        list.SetCurSel(frame.RowOf(from));
        QWidget* view = list.GetActiveView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << from;
        offered << editor->selectedText();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, to);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Extensions shown: the typed text is the whole name.
    rename("a.jpg", "b");
    EXPECT_TRUE(QFileInfo::exists(folder + "/b"));
    QTRY_VERIFY_WITH_TIMEOUT(frame.RowOf("b") >= 0 && frame.RowOf("a.jpg") < 0, 2000);
    // Extensions hidden: the old extension stays.
    QFile::rename(folder + "/b", folder + "/a.jpg");
    list.m_bHideExtensions = true;
    rename("a", "b");
    EXPECT_TRUE(QFileInfo::exists(folder + "/b.jpg"));
    list.m_bHideExtensions = false;
    // A folder row is renamed too.
    ASSERT_TRUE(QDir().mkdir(folder + "/album"));
    rename("album", "photos");
    EXPECT_TRUE(QFileInfo(folder + "/photos").isDir());
    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_TRUE(QDir(folder).rmdir("photos"));
    // Names that are no file names, and a name in use, change nothing and say so.
    for (const char* bad : {"..", "x/y", "taken"}) {
        prompts.asked.clear();
        rename("b.jpg", bad);
        EXPECT_TRUE(QFileInfo::exists(folder + "/b.jpg")) << bad;
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u) << bad;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"b.jpg", "taken"}));
    // The editor offers a file's name without its extension, the whole name of a folder, and
    // the whole text while extensions are hidden.
    EXPECT_EQ(offered.mid(0, 3), (QStringList{"a", "a", "album"}));
    EXPECT_EQ(offered.mid(3), (QStringList{"b", "b", "b"}));
}

TEST(ShellListX11, NamesInNaturalOrderAndTheSelectionFollowsRenamesAndDeletes)
{
    const QString folder = TempPath("beach");
    MakeFiles(folder, {"beach_10.png", "beach_2.png", "beach_1.png", "beach_11.png", "beach_3.png"});
    const QString data = TempPath("xdg-data");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    testsupport::AnswerPrompts prompts;
    frame.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    const auto names = [&] {
        QStringList shown;
        for (int row = 0; row < list.GetItemCount(); ++row)
            shown << list.GetItemText(row, 0);
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{"beach_1.png", "beach_2.png", "beach_3.png", "beach_10.png", "beach_11.png"}));
    QWidget* view = list.GetActiveView();

    // Renamed with F2: the row goes to its place in the order and stays the one selected.
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("beach_2.png"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), "beach_2");
    QTest::keyClicks(editor, "beach_12");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(names(),
                              (QStringList{"beach_1.png", "beach_3.png", "beach_10.png", "beach_11.png", "beach_12.png"}),
                              3000);
    EXPECT_EQ(SelectedNames(list), QStringList{"beach_12.png"});

    // Deleted: the selection moves on to the next item, or to the new last one at the end.
    struct Case
    {
        const char* deleted;
        const char* selected;
    };
    for (const Case& c : {Case{"beach_3.png", "beach_10.png"}, Case{"beach_12.png", "beach_11.png"}}) {
        list.DeselectAll();
        list.SetCurSel(frame.RowOf(c.deleted));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
        QTRY_VERIFY_WITH_TIMEOUT(frame.RowOf(c.deleted) < 0, 3000);
        EXPECT_EQ(SelectedNames(list), QStringList{c.selected}) << c.deleted;
    }
    EXPECT_TRUE(prompts.asked.empty());
    qunsetenv("XDG_DATA_HOME");
}

TEST(ShellListX11, DeleteGoesToTheTrashAndShiftDeleteAsksFirst)
{
    const QString folder = TempPath("deleting");
    MakeFiles(folder, {"keep.txt", "old.txt"});
    const QString data = TempPath("xdg-data");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    int answer = IDNO;
    testsupport::AnswerPrompts prompts([&](const PromptRequest&) {
        PromptAnswer a;
        a.result = answer;
        return a;
    });
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    QWidget* view = list.GetActiveView();
    auto press = [&](const char* name, Qt::KeyboardModifiers modifiers) {
        list.ClearCurSel();
        list.SetCurSel(frame.RowOf(name));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete, modifiers);
        QApplication::processEvents();
    };
    press("old.txt", Qt::NoModifier);
    EXPECT_FALSE(QFileInfo::exists(folder + "/old.txt"));
    EXPECT_TRUE(prompts.asked.empty());
    const QByteArray trashed = RunServing("trash-list", {});
    EXPECT_TRUE(trashed.contains(QFile::encodeName(folder + "/old.txt"))) << trashed.toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(frame.RowOf("old.txt") < 0, 2000);

    // Shift+Delete asks; No keeps the file, Yes deletes it for good.
    press("keep.txt", Qt::ShiftModifier);
    ASSERT_EQ(prompts.Of(PromptRequest::YesNo).size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(folder + "/keep.txt"));
    answer = IDYES;
    press("keep.txt", Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(folder + "/keep.txt"));
    EXPECT_FALSE(RunServing("trash-list", {}).contains("keep.txt"));
    qunsetenv("XDG_DATA_HOME");
}

TEST(ShellListX11, CutInOneListAndPasteInAnotherMovesTheFiles)
{
    const QString from = TempPath("from");
    const QString to = TempPath("to");
    MakeFiles(from, {"one.txt", "two 100%.txt", "stay.txt"});
    MakeFiles(to, {});
    Frame first;
    Frame second;
    ASSERT_TRUE(first.list.OpenFolderByPath(from));
    ASSERT_TRUE(second.list.OpenFolderByPath(to));
    first.list.ClearCurSel();
    first.list.SetCurSel(first.RowOf("one.txt"));
    first.list.SetCurSel(first.RowOf("two 100%.txt"));
    first.list.CutToClipboard();
    // What a file manager reads: a move of both files.
    const QByteArray gnome = RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "x-special/gnome-copied-files"});
    EXPECT_TRUE(gnome.startsWith("cut\nfile://")) << gnome.toStdString();
    EXPECT_EQ(gnome.count("file://"), 2);

    second.list.PasteFromClipboard();
    EXPECT_EQ(QDir(to).entryList(QDir::Files), (QStringList{"one.txt", "two 100%.txt"}));
    EXPECT_EQ(QDir(from).entryList(QDir::Files), (QStringList{"stay.txt"}));
    QTRY_COMPARE_WITH_TIMEOUT(second.list.GetItemCount(), 2, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(first.list.GetItemCount(), 1, 2000);

    // Copy leaves the sources.
    first.list.SetCurSel(0);
    first.list.CopyToClipboard();
    second.list.PasteFromClipboard();
    EXPECT_TRUE(QFileInfo::exists(from + "/stay.txt"));
    EXPECT_TRUE(QFileInfo::exists(to + "/stay.txt"));
}

TEST(ShellListX11, ShowFoldersUpdateAndHideComeBackWithTheListsState)
{
    const QString section = "Quorvex Explorer\\Shell";
    {
        CIEShellListCtrl list;
        list.SetSection("Shell");
        list.m_bShowFolders = FALSE;
        list.m_nUpdate = 0;
        list.m_nHide = 1;
        list.SaveState();
    }
    EXPECT_EQ(appprofile::GetProfileInt(section, "Show", -1), 0);
    CIEShellListCtrl list;
    list.SetSection("Shell");
    list.LoadState();
    EXPECT_FALSE(list.m_bShowFolders);
    EXPECT_EQ(list.m_nUpdate, 0);
    EXPECT_EQ(list.m_nHide, 1);
    // Any other number than 0 reads as shown.
    appprofile::WriteProfileInt(section, "Show", 7);
    list.LoadState();
    EXPECT_EQ(list.m_bShowFolders, TRUE);
}

TEST(ShellListX11, TooltipsPreviewTheRowAndTheMenuAndCopyToMoveToWork)
{
    const QString folder = TempPath("tips");
    QDir().mkpath(folder + "/target");
    QImage red(640, 480, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + "/<b>.png"));
    Write(folder + "/notes.txt", 10);
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));
    const int picture = frame.RowOf("<b>.png");
    ASSERT_GE(picture, 0);

    // The name is shown as text, the picture fitted into 200 x 150 beside the fields.
    const QString tip = list.GetItemTip(picture);
    EXPECT_TRUE(tip.contains("<h2>&lt;b&gt;.png</h2>")) << tip.left(200).toStdString();
    EXPECT_FALSE(tip.contains("<b>.png"));
    EXPECT_TRUE(tip.contains("Type: ") && tip.contains("Modified: ") && tip.contains("Size: "));
    const QString marker = "data:image/png;base64,";
    const qsizetype at = tip.indexOf(marker);
    ASSERT_GE(at, 0);
    const QByteArray base64 = tip.mid(at + marker.size(), tip.indexOf('"', at) - at - marker.size()).toLatin1();
    const QImage shown = QImage::fromData(QByteArray::fromBase64(base64), "PNG");
    EXPECT_EQ(shown.size(), QSize(200, 150));
    EXPECT_EQ(shown.pixelColor(100, 60), QColor(Qt::red));
    EXPECT_TRUE(list.GetItemTip(frame.RowOf("notes.txt")).contains("<h2>notes.txt</h2>"));
    // Hovering shows it.
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    const QPoint over = view->visualRect(view->model()->index(picture, 0)).center();
    QHelpEvent help(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
    QApplication::sendEvent(view->viewport(), &help);
    QWidget* label = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QTipLabel"))
                label = w;
        return label != nullptr;
    }));
    EXPECT_GE(label->width(), 200);
    label->grab().save(ArtifactPath("ShellList-tooltip.png"));

    // The menu on a name: the options follow the details view, the views carry their marks.
    const auto entry = [&](UINT id) {
        QMenu menu;
        list.BuildContextMenu(menu);
        for (QAction* a : menu.findChildren<QAction*>())
            if (a->data().toUInt() == id)
                return std::pair{a->isEnabled(), a->isChecked()};
        ADD_FAILURE() << id;
        return std::pair{false, false};
    };
    list.SetShellView(LVS_REPORT, false);
    const bool grid = (list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0;
    EXPECT_EQ(entry(ID_VIEW_GRIDLINES), std::pair(true, grid));
    EXPECT_EQ(entry(ID_SHELL_VIEW_DETAILS), std::pair(true, true));
    EXPECT_EQ(entry(ID_VIEW_THUMBNAIL), std::pair(true, false));
    list.SetShellView(LVS_ICON, true);
    EXPECT_EQ(entry(ID_VIEW_GRIDLINES).first, false);
    EXPECT_EQ(entry(ID_VIEW_THUMBNAIL), std::pair(true, true));
    EXPECT_EQ(entry(ID_SHELL_VIEW_DETAILS), std::pair(true, false));
    EXPECT_TRUE(entry(ID_SORT_BY_SIZE).first);
    EXPECT_TRUE(entry(ID_SHOW_ALL_FILES).first);
    // The frame's update of the option commands: grid lines only in details view, with its mark.
    struct Probe : CCmdUI
    {
        int enabled = -1;
        int check = -1;
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int n) override { check = n; }
        void SetRadio(BOOL on) override { check = on; }
    } probe;
    probe.m_nID = ID_VIEW_GRIDLINES;
    list.OnUpdateViewCommand(&probe);
    EXPECT_EQ(probe.enabled, 0);
    list.SetShellView(LVS_REPORT, false);
    list.SendMessage(WM_COMMAND, ID_VIEW_GRIDLINES, 0);
    list.OnUpdateViewCommand(&probe);
    EXPECT_EQ(probe.enabled, 1);
    EXPECT_EQ(probe.check, grid ? 0 : 1);

    // Copy To and Move To ask for the folder; a cancelled prompt does nothing.
    QString answer;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::Folder && !answer.isEmpty()) {
            a.result = IDOK;
            a.paths = {answer};
        }
        return a;
    });
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("notes.txt"));
    list.CopyTo();
    EXPECT_FALSE(QFileInfo::exists(folder + "/target/notes.txt"));
    answer = folder + "/target";
    list.CopyTo();
    EXPECT_TRUE(QFileInfo::exists(folder + "/target/notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/notes.txt"));
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("<b>.png"));
    list.MoveTo();
    EXPECT_TRUE(QFileInfo::exists(folder + "/target/<b>.png"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/<b>.png"));
    EXPECT_EQ(prompts.Of(PromptRequest::Folder).size(), 3u);

    // Alt+Enter: the properties of the selected row, in a dialog of its own.
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("notes.txt"));
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "notes.txt Properties")
                dialog = w;
        return dialog != nullptr;
    }));
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("10 bytes")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(folder)) << texts.join('|').toStdString();
    dialog->grab().save(ArtifactPath("ShellList-properties.png"));
    dialog->close();
}

TEST(ShellListX11, CopyImagePutsThePictureOrTheTextAndAHeadingHasItsTip)
{
    const QString folder = TempPath("copied");
    QDir().mkpath(folder);
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + "/red.png"));
    {
        QFile notes(folder + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("ten bytes!");
    }
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    ASSERT_TRUE(list.OpenFolderByPath(folder));

    // A picture goes on the clipboard as an image, any other file as its text.
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("red.png"));
    list.CopyImage();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(6, 4));
    EXPECT_EQ(copied.pixelColor(3, 2), QColor(Qt::red));
    list.ClearCurSel();
    list.SetCurSel(frame.RowOf("notes.txt"));
    list.CopyImage();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ten bytes!");
    // Nothing chosen: the clipboard keeps what it has.
    list.ClearCurSel();
    list.CopyImage();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ten bytes!");

    // Hovering a heading of the details view names its column.
    QHeaderView* header = list.GetDetailsView()->header();
    const QPoint over(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QHelpEvent help(QEvent::ToolTip, over, header->viewport()->mapToGlobal(over));
    QApplication::sendEvent(header->viewport(), &help);
    QLabel* label = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QTipLabel"))
                label = qobject_cast<QLabel*>(w);
        return label != nullptr;
    }));
    EXPECT_EQ(label->text(), "<b>Header</b> - column 1");
}

namespace {

// The bytes of a file named by its path's bytes; empty when there is none.
QByteArray ReadBytes(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

bool WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

QByteArray PngOf(QColor colour)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QWidget* ShownDialog(const QString& title)
{
    QWidget* dialog = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title)
                dialog = w;
        return dialog != nullptr;
    });
    return dialog;
}

} // namespace

// A folder and files named with bytes that are no UTF-8 (0xfe, 0xff 0xfe), reached through each
// door of the list: the watch adds and renames rows for new names, a double click opens a file
// that is no picture with the desktop's program by its own bytes, Properties reads the very file
// and shows its name with replacement characters, and a rename that keeps those characters keeps
// the bytes they stand for.
TEST(ShellListX11, NamesThatAreNoUtf8ComeThroughTheWatchTheOpenerPropertiesAndRename)
{
    const QByteArray folder = QFile::encodeName(TempPath("bytes-doors")) + "/dir-\xfe";
    std::filesystem::remove_all(QFile::encodeName(TempPath("bytes-doors")).toStdString());
    ASSERT_TRUE(QDir().mkpath(TempPath("bytes-doors")));
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const auto move = [&](const char* from, const char* to) {
        return ::rename((folder + from).constData(), (folder + to).constData()) == 0;
    };
    const QByteArray text = "twelve bytes";
    ASSERT_TRUE(WriteBytes(folder + "/doc-\xff\xfe.txt", text));
    const auto shown = [](const char16_t* name) { return QString::fromUtf16(name); };
    Frame frame;
    CIEShellListCtrl& list = frame.list;
    frame.window.resize(700, 500);
    list.OnViewThumbnail();
    ASSERT_TRUE(list.OpenFolderByPath(shell::PathText(folder.toStdString())));
    ASSERT_GE(frame.RowOf(shown(u"doc-\uFFFD\uFFFD.txt")), 0) << list.GetItemText(0, 0).toStdString();
    const auto pictureOf = [&](const QString& name) {
        const int row = frame.RowOf(name);
        return row < 0 ? QColor() : CentreOf(list.GetThumbnailImage(list.GetShellItem(row)->texts->thumbnailSlot));
    };

    // The watch: a new picture shows with its picture, read by its bytes; renamed, its row follows.
    ASSERT_TRUE(WriteBytes(folder + "/new-\xff\xfe.png.part", PngOf(Qt::red)));
    ASSERT_TRUE(move("/new-\xff\xfe.png.part", "/new-\xff\xfe.png"));
    QTRY_COMPARE_WITH_TIMEOUT(pictureOf(shown(u"new-\uFFFD\uFFFD.png")), QColor(Qt::red), 5000);
    ASSERT_TRUE(move("/new-\xff\xfe.png", "/moved-\xfe.png"));
    QTRY_VERIFY_WITH_TIMEOUT(frame.RowOf(shown(u"moved-\uFFFD.png")) >= 0 &&
                                 frame.RowOf(shown(u"new-\uFFFD\uFFFD.png")) < 0,
                             5000);
    QTRY_COMPARE_WITH_TIMEOUT(pictureOf(shown(u"moved-\uFFFD.png")), QColor(Qt::red), 5000);
    QApplication::processEvents();
    frame.window.grab().save(ArtifactPath("ShellList-bytes-names.png"));

    // A double click hands the file to the desktop's opener as an address of its own bytes.
    const testsupport::RecordingProgram opener("xdg-open");
    auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
    const int doc = frame.RowOf(shown(u"doc-\uFFFD\uFFFD.txt"));
    const QRect cell = view->visualRect(view->model()->index(doc, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY_WITH_TIMEOUT(!opener.Arguments().isEmpty(), 10000);
    const QByteArray address = opener.Arguments().trimmed().toLatin1();
    ASSERT_TRUE(address.startsWith("file://")) << address.toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(address.mid(7)), folder + "/doc-\xff\xfe.txt") << address.toStdString();

    // Properties: the file's own size and kind, its names with replacement characters.
    list.ClearCurSel();
    list.SetCurSel(doc);
    list.SendMessage(WM_APP_PROPERTIES);
    QWidget* dialog = ShownDialog(shown(u"doc-\uFFFD\uFFFD.txt Properties"));
    ASSERT_NE(dialog, nullptr);
    const auto value = [&](const char* caption) {
        QLabel* label = nullptr;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->accessibleName() == caption)
                label = l;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(value("Name"), shown(u"doc-\uFFFD\uFFFD.txt"));
    EXPECT_EQ(value("Size"), "12 bytes");
    EXPECT_EQ(value("Type"), "plain text document");
    EXPECT_EQ(value("Location"), TempPath("bytes-doors") + shown(u"/dir-\uFFFD"));
    dialog->grab().save(ArtifactPath("ShellList-bytes-properties.png"));
    dialog->close();

    // F2: the user puts "note" in place of "doc" and keeps the rest of the shown name.
    frame.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    list.ClearCurSel();
    list.SetCurSel(doc);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, "note");
    EXPECT_EQ(editor->text(), shown(u"note-\uFFFD\uFFFD.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(ReadBytes(folder + "/note-\xff\xfe.txt"), text);
    EXPECT_TRUE(ReadBytes(folder + "/doc-\xff\xfe.txt").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(frame.RowOf(shown(u"note-\uFFFD\uFFFD.txt")) >= 0, 5000);
}
