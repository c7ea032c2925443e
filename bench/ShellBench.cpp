// The shell list's two costs a person feels, each in one run with a warm cache, beside what a
// user would use instead:
//  - listing a folder of 10,000 files with names, type names and icon indexes, beside `ls -l` and
//    Qt's file system model (until loaded, then the type and icon of every row);
//  - 80 x 60 thumbnails of 500 JPEG photos of 3000 x 2000, on one thread, beside
//    `vipsthumbnail --size 80x60`.
// Prints the times and the ratios (above 1: ours is faster).

#include "shellitems/ThumbnailBitmap.h"
#include "imaging/FCObjImage.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFileInfo.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Shared memory on Linux, so disk speed stays out of the figures. Nothing here removes the folder:
// a later run finds its files and skips making them.
const QString kRoot = "/dev/shm/quorvex-bench-shell";

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Wall time of the command, starting the shell included, with its output thrown away; -1 when it
// ends with anything but success.
double TimeCommand(const std::string& cmd)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
        return -1;
    return Seconds(start);
}

// The index is padded to five digits and the extension cycles through eight: i = 10 gives "file
// 00010.txt", as 10 % 8 is 2. Files already there are left alone.
void MakeFiles(const QString& dir, int count)
{
    QDir().mkpath(dir);
    static const char* const kExtensions[] = {".png", ".jpg",  ".txt", ".pdf",
                                              ".cpp", ".html", ".mp4", ".zip"};
    for (int i = 0; i < count; ++i) {
        QFile f(QString("%1/file %2%3").arg(dir).arg(i, 5, 10, QChar('0')).arg(kExtensions[i % 8]));
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("x");
    }
}

// Names, type names and icon indexes of every item, as the file list fills its rows.
int ListOurs(const std::string& dir)
{
    LPITEMIDLIST pidl = shell::IdListFromPath(dir);
    auto folder = CShellFolder::FromIdList(pidl);
    // The id list is needed only to open the folder. The items listed below are owned here too,
    // each freed at the end of its turn.
    SHFree(pidl);
    std::vector<LPITEMIDLIST> items;
    folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items);
    int sum = 0;
    for (LPITEMIDLIST item : items) {
        STRRET name;
        folder->GetDisplayNameOf(item, SHGDN_INFOLDER, name);
        DWORD attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_READONLY;
        folder->GetAttributesOf(item, attributes);
        SHFILEINFO info;
        // The name is relative to the folder, which is enough: SHGFI_USEFILEATTRIBUTES asks for
        // the type and icon from the name and attributes passed in.
        SHGetFileInfo(name.cStr, attributes, info,
                      SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX);
        sum += info.iIcon + int(info.szTypeName.size());
        SHFree(item);
    }
    return sum;
}

int ListModel(const QString& dir)
{
    QFileSystemModel model;
    QEventLoop loop;
    // Connected before setRootPath, as the model reads the folder on a thread of its own and
    // reports through the event loop; loop.exec() returns once that report arrives.
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
    const QModelIndex root = model.setRootPath(dir);
    loop.exec();
    int sum = 0;
    for (int row = 0; row < model.rowCount(root); ++row) {
        const QModelIndex index = model.index(row, 0, root);
        sum += int(model.type(index).size()) + int(!model.fileIcon(index).isNull());
    }
    return sum;
}

// The two ratios run in opposite directions. With ours at 30 ms, ls at 25 ms and the model at 90
// ms, the first is 30 / 25 = 1.20, where lower is better, and the second 90 / 30 = 3.00, where
// higher is better.
void ListingBench()
{
    const QString dir = kRoot + "/list";
    MakeFiles(dir, 10000);
    const std::string bytes = QFile::encodeName(dir).toStdString();
    ListOurs(bytes); // warm the cache and the type tables
    TimeCommand("ls -l '" + bytes + "'");
    auto start = std::chrono::steady_clock::now();
    const int ours = ListOurs(bytes);
    const double oursTime = Seconds(start);
    const double lsTime = TimeCommand("ls -l '" + bytes + "'");
    start = std::chrono::steady_clock::now();
    const int model = ListModel(dir);
    const double modelTime = Seconds(start);
    std::printf(
        "listing 10,000 files: ours %.0f ms, ls -l %.0f ms, QFileSystemModel %.0f ms (%d %d)\n",
        oursTime * 1000, lsTime * 1000, modelTime * 1000, ours > 0, model > 0);
    std::printf("  ours / ls -l = %.2f (want <= 1.5), model / ours = %.2f (want >= 2)\n",
                oursTime / lsTime, modelTime / oursTime);
}

void ThumbnailBench(int count)
{
    const QString dir = kRoot + "/jpeg";
    QDir().mkpath(dir);
    QDir().mkpath(kRoot + "/vips");
    const QString first = dir + "/photo-0000.jpg";
    if (!QFile::exists(first)) {
        QImage photo(3000, 2000, QImage::Format_RGB32);
        QPainter p(&photo);
        QLinearGradient g(0, 0, 3000, 2000);
        g.setColorAt(0, Qt::darkGreen);
        g.setColorAt(1, Qt::cyan);
        p.fillRect(photo.rect(), g);
        // Scattered patches give the JPEG some detail beyond the gradient. i = 10 lands at 3730 %
        // 2900 = 830, 2110 % 1900 = 210 with hue 10; the largest offsets, 2899 and 1899, still
        // keep a patch inside the photo.
        for (int i = 0; i < 400; ++i)
            p.fillRect((i * 373) % 2900, (i * 211) % 1900, 80, 60,
                       QColor::fromHsv((i * 37) % 360, 200, 220));
        p.end();
        photo.save(first, "JPG", 90);
    }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QString("%1/photo-%2.jpg").arg(dir).arg(i, 4, 10, QChar('0'));
        // Hard links to the first photo: 500 names take the space of one file, and the encoding is
        // paid for once.
        if (!QFile::exists(path))
            ::link(QFile::encodeName(first).constData(), QFile::encodeName(path).constData());
        files << path;
    }
    LoadThumbnail(first, 80, 60, false); // warm
    auto start = std::chrono::steady_clock::now();
    int made = 0;
    for (const QString& path : files)
        made += LoadThumbnail(path, 80, 60, false) ? 1 : 0;
    const double oursTime = Seconds(start);
    // vipsthumbnail replaces %s with the input's base name, so photo-0000.jpg becomes
    // tn_photo-0000.jpg; the shell that TimeCommand starts expands the asterisk.
    const std::string vips = "vipsthumbnail --size 80x60 -o " +
                             QFile::encodeName(kRoot).toStdString() + "/vips/tn_%s.jpg " +
                             QFile::encodeName(dir).toStdString() + "/photo-*.jpg";
    // An untimed run first, as ours had its warm-up.
    TimeCommand(vips);
    const double vipsTime = TimeCommand(vips);
    std::printf(
        "thumbnails of %d JPEGs 3000x2000 to 80x60: ours %.1f ms a file on one thread (%d made), "
        "vipsthumbnail %.1f ms a file\n",
        count, oursTime * 1000 / count, made, vipsTime * 1000 / count);
    std::printf("  vipsthumbnail / ours = %.2f (want >= 1)\n", vipsTime / oursTime);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when built. The last 0 keeps a value
    // the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ListingBench();
    ThumbnailBench(argc > 1 ? std::atoi(argv[1]) : 500);
    return 0;
}
