// The explorer's file list in a window on a real X server (scripts/bench gives it an Xvfb of its
// own), over a warm /dev/shm folder of 9,500 small files and 500 photo-like JPEGs of 3000 x 2000,
// beside what a user of the desktop has instead:
//  - rows painted: from OpenFolderByPath to the end of the list's first paint of the folder, in
//    the thumbnail view as the program's hosts show it; the median of five fills (each into a new
//    list, after one warm-up), beside the median of `ls -l` of the folder (target: within 2x);
//  - all 500 thumbnails in (each one's picture on its row), counted from OpenFolderByPath, with
//    one worker beside `VIPS_CONCURRENCY=1 vipsthumbnail --size 80x60` over the same photos
//    (target: at least its rate), and with the default workers beside `gdk-pixbuf-thumbnailer -s
//    128`, the desktop's thumbnailer, which runs once per file (target: at least 3x its rate);
//  - the longest stall of the window's event loop while the thumbnails come in (a 1 ms timer's
//    longest late tick; target: under 50 ms). The fill itself is the first figure.
// One run of each thumbnail figure. The photos are 20 distinct pictures, each under 25 names
// (hard links): decoding costs the same for every name.
//
//  - a folder of 50,000 small pictures (hard links) scrolled from top to bottom a page at a time,
//    each page's pictures waited for: the process's peak resident memory (target: under 300 MB);
//  - a photo-like 6000 x 4000 JPEG decoded for the preview pane (at least 512 pixels a side), the
//    median of five, beside `gdk-pixbuf-thumbnailer -s 512` of the same photo (target: under
//    0.3 s), with the processor times and a decode at full size.
// The throughput figures make every picture (not only the rows shown) into an emptied thumbnail
// cache, so that each is decoded.
//
// For a profiler: `explorer_list_bench fill ROUNDS [WORKERS]` makes the folder and only fills the
// list ROUNDS times (with no thumbnail workers unless given), printing nothing but the median time.
// `explorer_list_bench scroll` gives the memory figure alone, in a fresh process;
// `explorer_list_bench preview` the preview figure alone (scripts/bench preview).

#include "bench/BenchSupport.h"
#include "shellitems/ThumbnailBitmap.h"
#include "shellitems/ThumbnailCache.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "imaging/FCObjImage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSmallFiles = 9500;
constexpr int kPhotos = 500;
constexpr int kDistinctPhotos = 20;
constexpr int kGnomeFiles = 40; // gdk-pixbuf-thumbnailer runs, one process a file

// The calling thread's processor time: a stall it spent working, not waiting for a processor.
double ThreadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string Quoted(const QString& path)
{
    return "'" + QFile::encodeName(path).toStdString() + "'";
}

QString PhotoName(int i)
{
    return QString("photo-%1.jpg").arg(i, 4, 10, QChar('0'));
}

// The folder: small files of kinds that are not pictures, and the photos.
bool MakeFolder(const QString& folder)
{
    static const char* const kExtensions[] = {".txt", ".pdf", ".cpp", ".html", ".mp4", ".zip", ".csv", ".md"};
    for (int i = 0; i < kSmallFiles; ++i) {
        QFile f(QString("%1/note %2%3").arg(folder).arg(i, 5, 10, QChar('0')).arg(kExtensions[i % 8]));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QByteArray(1 + i % 200, 'x'));
    }
    std::vector<std::thread> painters;
    std::vector<char> saved(kDistinctPhotos, 0);
    const int threads = std::max(1, std::min(4, int(std::thread::hardware_concurrency())));
    for (int t = 0; t < threads; ++t)
        painters.emplace_back([&, t] {
            for (int i = t; i < kDistinctPhotos; i += threads) {
                QImage photo(3000, 2000, QImage::Format_RGB32);
                bench::PaintPhotoLike(3000, 2000, 4, uint32_t(i + 1), [&](int y) { return photo.scanLine(y); });
                saved[size_t(i)] = photo.save(folder + "/" + PhotoName(i), "JPG", 90);
            }
        });
    for (std::thread& t : painters)
        t.join();
    if (std::count(saved.begin(), saved.end(), 1) != kDistinctPhotos)
        return false;
    for (int i = kDistinctPhotos; i < kPhotos; ++i)
        if (::link(QFile::encodeName(folder + "/" + PhotoName(i % kDistinctPhotos)).constData(),
                   QFile::encodeName(folder + "/" + PhotoName(i)).constData()) != 0)
            return false;
    return true;
}

// Keeps the time at which a paint of the widget ended.
class PaintClock : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        // The paint itself, through the view's own handling, so that its end can be taken.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        painted = Clock::now();
        ++paints;
        return true;
    }
    Clock::time_point painted;
    int paints = 0;

private:
    bool m_inside = false;
};

// A window holding a list in its thumbnail view, as the profiles bar and the program dialog show
// one.
struct ListWindow
{
    explicit ListWindow(int workers)
    {
        window.resize(1200, 800);
        list.Create(explorerui::LVS_ICON, nullptr);
        list.m_nWorkers = workers;
        window.setCentralWidget(list.GetWidget());
        list.Initialize();
        list.OnViewThumbnail();
        window.show();
        QElapsedTimer clock;
        clock.start();
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        for (QAbstractItemView* view : list.GetWidget()->findChildren<QAbstractItemView*>())
            if (view->isVisible())
                shown = view;
        if (shown)
            shown->viewport()->installEventFilter(&paintClock);
    }

    // Fills the list from the folder; the seconds until the rows are painted (-1: never).
    double Fill(const QString& folder)
    {
        const int before = paintClock.paints;
        const Clock::time_point t0 = Clock::now();
        if (!list.OpenFolderByPath(folder))
            return -1;
        QElapsedTimer clock;
        clock.start();
        while (paintClock.paints == before && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return paintClock.paints == before ? -1 : std::chrono::duration<double>(paintClock.painted - t0).count();
    }

    QMainWindow window;
    CIEShellListCtrl list;
    QAbstractItemView* shown = nullptr;
    PaintClock paintClock;
};

struct ThumbnailRun
{
    double seconds = -1;   // from OpenFolderByPath until every photo's picture is on its row
    double longestStall = 0;
    double stallWork = 0; // the interface thread's own processor time in that stall
    int made = 0;
};

ThumbnailRun Thumbnails(const QString& folder, int workers)
{
    // Every picture made, each decoded: none from an earlier run's cache.
    QDir(ThumbnailCache::DefaultFolder()).removeRecursively();
    ListWindow w(workers);
    w.list.m_bThumbnailsOnDemand = false;
    ThumbnailRun run;
    const QImage placeholder = w.list.CreateIconThumbnail(-1);
    const Clock::time_point t0 = Clock::now();
    if (!w.list.OpenFolderByPath(folder))
        return run;
    std::vector<int> imageSlots;
    for (int row = 0; row < w.list.GetItemCount(); ++row)
        if (const ShellItemData* item = w.list.GetShellItem(row); item && item->imageNumber >= 0)
            imageSlots.push_back(item->texts->thumbnailSlot);
    // The event loop runs as a user's would; a 1 ms timer measures how late it comes round.
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    Clock::time_point lastTick = Clock::now();
    double lastCpu = ThreadCpu();
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const double cpu = ThreadCpu();
        const double gap = std::chrono::duration<double>(now - lastTick).count();
        if (gap > run.longestStall) {
            run.longestStall = gap;
            run.stallWork = cpu - lastCpu;
        }
        lastTick = now;
        lastCpu = cpu;
    });
    size_t in = 0;
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, [&] {
        while (in < imageSlots.size() && w.list.GetThumbnailImage(imageSlots[in]) != placeholder)
            ++in;
        if (in == imageSlots.size()) {
            run.seconds = Since(t0);
            loop.quit();
        } else if (Since(t0) > 300) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        lastTick = Clock::now();
        lastCpu = ThreadCpu();
        ticker.start();
        check.start();
    });
    loop.exec();
    run.made = int(in);
    return run;
}

// The process's resident memory now, in MB.
double ResidentMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

// The peak resident memory while a folder of that many pictures is scrolled from top to bottom,
// each page's pictures waited for; -1 when a page's pictures never came.
double ScrolledPeakMb(const QString& folder, int count, double* before)
{
    QDir().mkpath(folder);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString first = folder + "/p00000.png";
    if (!picture.save(first))
        return -1;
    for (int i = 1; i < count; ++i)
        ::link(QFile::encodeName(first).constData(),
               QFile::encodeName(folder + QString("/p%1.png").arg(i, 5, 10, QChar('0'))).constData());
    ListWindow w(CIEShellListCtrl().m_nWorkers);
    if (before)
        *before = ResidentMb();
    if (!w.list.OpenFolderByPath(folder) || !w.shown)
        return -1;
    double peak = ResidentMb();
    QScrollBar* bar = w.shown->verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        QApplication::processEvents();
        std::vector<int> rows;
        for (int row = 0; row < w.list.GetItemCount(); ++row)
            if (w.shown->visualRect(w.shown->model()->index(row, 0)).intersects(w.shown->viewport()->rect()))
                rows.push_back(row);
            else if (!rows.empty())
                break;
        QElapsedTimer clock;
        clock.start();
        const auto done = [&] {
            for (const int row : rows) {
                const QImage made = w.list.GetThumbnailImage(w.list.GetShellItem(row)->texts->thumbnailSlot);
                if (made.pixelColor(made.width() / 2, made.height() / 2) != QColor(Qt::red))
                    return false;
            }
            return true;
        };
        while (!done()) {
            if (clock.elapsed() > 30000)
                return -1;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        peak = std::max(peak, ResidentMb());
        if (value >= bar->maximum())
            break;
    }
    return peak;
}

// A photo-like 6000 x 4000 JPEG of quality 90 with a camera's sensor noise: several megabytes, as
// a camera of 24 megapixels writes (a smooth gradient would decode far faster than any photo).
bool MakeBigPhoto(const QString& path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    bench::PaintPhotoLike(photo.width(), photo.height(), 4, 7, [&](int y) { return photo.scanLine(y); });
    uint32_t s = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        uchar* p = photo.scanLine(y);
        for (int x = 0; x < photo.width() * 4; ++x) {
            if (x % 4 == 3)
                continue;
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            p[x] = uchar(std::clamp(int(p[x]) + int(s % 25) - 12, 0, 255));
        }
    }
    return photo.save(path, "JPG", 90);
}

// The preview pane's decode of a 6000 x 4000 photo: the median seconds of five, and the median
// processor seconds (on a busy machine the wall time also counts the waits for a processor).
double PreviewSeconds(const QString& photo, double* cpu = nullptr)
{
    std::vector<double> times, cpus;
    for (int i = 0; i < bench::kRepetitions; ++i) {
        const Clock::time_point t0 = Clock::now();
        const double c0 = ThreadCpu();
        ThumbnailFacts facts;
        if (!LoadJpegPreview(photo, QSize(512, 512), &facts) || facts.width != 6000)
            return -1;
        times.push_back(Since(t0));
        cpus.push_back(ThreadCpu() - c0);
    }
    if (cpu)
        *cpu = bench::Median(cpus);
    return bench::Median(times);
}

// The preview of a large photo beside the desktop's thumbnailer making a 512 px picture of the
// same file (the median of five runs each), and what a decode at full size would take.
bool PrintPreviewFigures(const QString& out)
{
    const QString big = out + "/big.jpg";
    if (!MakeBigPhoto(big)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(big));
        return false;
    }
    double previewCpu = 0;
    const double preview = PreviewSeconds(big, &previewCpu);
    const bench::Seconds gnomeBig = bench::TimeCommand("gdk-pixbuf-thumbnailer -s 512 " + Quoted(big) + " " +
                                                       Quoted(out + "/big.png"));
    std::vector<double> full;
    for (int i = 0; i < bench::kRepetitions; ++i) {
        const Clock::time_point t0 = Clock::now();
        FCObjImage image;
        if (!image.Load(QFile::encodeName(big).toStdString()) || image.Width() != 6000)
            return false;
        full.push_back(Since(t0));
    }
    std::printf("6000x4000 photo-like JPEG of %.1f MB; preview decoded for a pane of 512 px\n",
                double(QFileInfo(big).size()) / 1e6);
    bench::PrintTargetRow("6000x4000 JPEG preview", preview, "gdk-pixbuf-thumbnailer -s 512", gnomeBig.wall,
                          preview >= 0 && preview < 0.3 ? "under 0.3 s: met" : "under 0.3 s: MISSED");
    std::printf("  processor time: %.2f ms ours, %.2f ms gdk-pixbuf-thumbnailer (a process of its own)\n",
                previewCpu * 1e3, gnomeBig.cpu * 1e3);
    std::printf("  the same photo decoded at full size: %.2f ms\n", bench::Median(full) * 1e3);
    return preview >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::TempDir home;
    qputenv("QUORVEX_HOME", QFile::encodeName(QString::fromStdString(home.Path().string())));
    bench::TempDir shm("/dev/shm");
    const QString folder = QString::fromStdString(shm.Path().string()) + "/folder";
    const QString out = QString::fromStdString(shm.Path().string()) + "/out";
    if (argc > 1 && std::string(argv[1]) == "preview") {
        // The preview figure alone: no folder of files is made.
        if (!home.Ok() || !shm.Ok() || !QDir().mkpath(out))
            return 1;
        return PrintPreviewFigures(out) ? 0 : 1;
    }
    if (!home.Ok() || !shm.Ok() || !QDir().mkpath(folder) || !QDir().mkpath(out) || !MakeFolder(folder)) {
        std::fprintf(stderr, "cannot make the folder under /dev/shm\n");
        return 1;
    }
    const int defaultWorkers = CIEShellListCtrl().m_nWorkers;
    if (argc > 1 && std::string(argv[1]) == "scroll") {
        // The memory figure alone, in a process that has done nothing else.
        double before = 0;
        const double peak = ScrolledPeakMb(QString::fromStdString(shm.Path().string()) + "/many", 50000, &before);
        std::printf("50,000 pictures scrolled top to bottom: peak resident %.0f MB (%.0f MB before the folder "
                    "opened); target < 300 MB\n",
                    peak, before);
        return peak < 0 ? 1 : 0;
    }
    if (argc > 2 && std::string(argv[1]) == "fill") {
        std::vector<double> times;
        for (int i = 0; i < std::atoi(argv[2]); ++i)
            times.push_back(ListWindow(argc > 3 ? std::atoi(argv[3]) : 0).Fill(folder));
        std::printf("%.1f ms\n", bench::Median(times) * 1e3);
        return 0;
    }
    std::printf("Explorer list: %d small files and %d JPEGs of 3000x2000 in /dev/shm, %s\n", kSmallFiles, kPhotos,
                bench::MachineLoad().c_str());

    // Rows painted, each fill into a new list.
    std::vector<double> fills;
    for (int i = -1; i < bench::kRepetitions; ++i) {
        ListWindow w(defaultWorkers);
        const double s = w.Fill(folder);
        if (s < 0) {
            std::fprintf(stderr, "the list painted no rows\n");
            return 1;
        }
        if (i >= 0)
            fills.push_back(s);
    }
    const double fill = bench::Median(fills);
    const bench::Seconds ls = bench::TimeCommand("ls -l " + Quoted(folder));

    // Thumbnails.
    const ThumbnailRun one = Thumbnails(folder, 1);
    const ThumbnailRun many = Thumbnails(folder, defaultWorkers);
    std::string photos;
    for (int i = 0; i < kPhotos; ++i)
        photos += " " + Quoted(folder + "/" + PhotoName(i));
    const std::string vips = "VIPS_CONCURRENCY=1 vipsthumbnail --size 80x60 -o " + Quoted(out) + "/tn_%s.jpg";
    bench::RunCommand(vips + " " + Quoted(folder + "/" + PhotoName(0))); // warm-up
    bench::Seconds vipsTime;
    const bool vipsOk = bench::RunCommand(vips + photos, &vipsTime);
    std::string gnome = "for f in";
    for (int i = 0; i < kGnomeFiles; ++i)
        gnome += " " + Quoted(folder + "/" + PhotoName(i));
    gnome += "; do gdk-pixbuf-thumbnailer -s 128 \"$f\" " + Quoted(out) + "/gnome.png || exit 1; done";
    bench::RunCommand("gdk-pixbuf-thumbnailer -s 128 " + Quoted(folder + "/" + PhotoName(0)) + " " + Quoted(out) +
                      "/gnome.png"); // warm-up
    bench::Seconds gnomeTime;
    const bool gnomeOk = bench::RunCommand("bash -c " + Quoted(QString::fromStdString(gnome)), &gnomeTime);

    std::printf("\n");
    bench::PrintTargetHeader();
    bench::PrintTargetRow("rows painted", fill, "ls -l", ls.wall, "ratio >= 0.5");
    char what[64];
    std::snprintf(what, sizeof what, "thumbnail, 1 worker");
    bench::PrintTargetRow(what, one.made == kPhotos ? one.seconds / kPhotos : -1, "vipsthumbnail, 1 thread",
                          vipsOk ? vipsTime.wall / kPhotos : -1, "ratio >= 1");
    std::snprintf(what, sizeof what, "thumbnail, %d workers", defaultWorkers);
    bench::PrintTargetRow(what, many.made == kPhotos ? many.seconds / kPhotos : -1, "gdk-pixbuf-thumbnailer",
                          gnomeOk ? gnomeTime.wall / kGnomeFiles : -1, "ratio >= 3");
    std::printf("(thumbnail rows: ms a file; all %d in after %.0f ms with 1 worker (%d in), %.0f ms with %d)\n", kPhotos,
                one.seconds * 1e3, one.made, many.seconds * 1e3, defaultWorkers);
    // Memory while a folder of 50,000 pictures is scrolled through.
    double before = 0;
    const double peak = ScrolledPeakMb(QString::fromStdString(shm.Path().string()) + "/many", 50000, &before);
    std::printf("50,000 pictures scrolled top to bottom: peak resident %.0f MB (%.0f MB before the folder opened, "
                "after the runs above); target < 300 MB\n",
                peak, before);

    // The preview of a large photo.
    if (!PrintPreviewFigures(out))
        return 1;

    std::printf("longest event-loop stall while the thumbnails came in: %.1f ms (1 worker), %.1f ms (%d workers); "
                "target < 50 ms\n  of which the interface thread worked %.1f ms and %.1f ms (the rest it waited "
                "for a processor)\n",
                one.longestStall * 1e3, many.longestStall * 1e3, defaultWorkers, one.stallWork * 1e3,
                many.stallWork * 1e3);
    return 0;
}
