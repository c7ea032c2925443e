// A batch run against ImageMagick's mogrify over the same files, in one run: photo-like
// 3000 x 2000 JPEGs in /dev/shm (500; QUORVEX_BENCH_FILES changes the count), each halved with
// smoothing, given a 300 x 120 watermark at 50 % in the bottom right corner and written as JPEG
// at quality 80. Ours runs the batch processing's own run on all processors; mogrify once with
// its own threads, then under xargs -P <processors> with one thread a process. The peer draws a
// watermark whose opacity is halved beforehand, since its draw has no opacity of its own.
// Prints the wall time of each, the ratio of the faster peer's to ours (the target is 2 or more)
// and whether every result is 1500 x 1000.

#include "bench/BenchSupport.h"
#include "batch/BatchRun.h"
#include "effects/Ids.h"
#include "effects/Resize.h"
#include "effects/Watermark.h"
#include "filters/CFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString kRoot = "/dev/shm/quorvex-batch-bench";

// The sources, written on every processor.
QStringList WriteSources(int count)
{
    QDir(kRoot).removeRecursively();
    QDir().mkpath(kRoot + "/src");
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QString("%1/src/photo%2.jpg").arg(kRoot).arg(i, 3, 10, QChar('0'));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        workers.emplace_back([&] {
            QImage image(3000, 2000, QImage::Format_RGB32);
            for (int i; (i = next++) < count;) {
                bench::PaintPhotoLike(image.width(), image.height(), 4, uint32_t(1000 + i),
                                      [&](int y) { return image.scanLine(y); });
                image.save(paths[i], "JPEG", 90);
            }
        });
    for (std::thread& w : workers)
        w.join();
    return paths;
}

// The watermark: a 300 x 120 card of stripes; half is the peer's copy with its opacity halved.
void WriteWatermarks()
{
    QImage mark(300, 120, QImage::Format_ARGB32);
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            mark.setPixel(x, y, ((x + y) / 12) % 2 ? qRgba(250, 250, 250, 255) : qRgba(30, 60, 200, 255));
    mark.save(kRoot + "/wm.png");
    QImage half = mark;
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            const QRgb c = half.pixel(x, y);
            half.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(c) / 2));
        }
    half.save(kRoot + "/wm-half.png");
}

void AddResizeAndWatermark(CImageFilters& filters)
{
    auto resize = std::make_unique<FCPixelSize>();
    resize->m_nMode = FCPixelSize::kPercentage;
    resize->m_nWidthPercent = resize->m_nHeightPercent = 50;
    resize->m_nSmooth = 1;
    constexpr int kBottomRight = 8;
    auto mark = std::make_unique<FCPixelFillPatternEx>(
        kBottomRight, QFile::encodeName(kRoot + "/wm.png").toStdString(), 50, false,
        FCPixelFillPatternEx::kAnchored);
    filters.AddFilter(std::make_unique<CFilterImage>(effectid::Resize, std::move(resize)));
    filters.AddFilter(std::make_unique<CFilterImage>(effectid::Watermark, std::move(mark)));
}

// How many of the folder's JPEGs are 1500 x 1000, of how many there are.
QString Sizes(const QString& folder, int expected)
{
    int right = 0;
    const QStringList names = QDir(folder).entryList({"*.jpg"}, QDir::Files);
    for (const QString& name : names)
        right += QImageReader(folder + "/" + name).size() == QSize(1500, 1000);
    return QString("%1/%2 of %3 at 1500x1000").arg(right).arg(names.size()).arg(expected);
}

double Wall(const std::function<void()>& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = qEnvironmentVariableIsSet("QUORVEX_BENCH_FILES")
                          ? qEnvironmentVariable("QUORVEX_BENCH_FILES").toInt()
                          : 500;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%d photo-like 3000x2000 JPEGs in /dev/shm: resize 50 %% smooth, watermark 300x120 at "
                "50 %% bottom right, JPEG 80; %u processors, %s\n",
                count, processors, bench::MachineLoad().c_str());
    const QStringList sources = WriteSources(count);
    WriteWatermarks();

    QDir().mkpath(kRoot + "/ours");
    CImageFilters filters;
    AddResizeAndWatermark(filters);
    const double ours = Wall([&] {
        BatchRun run(PlanBatch(sources, kRoot + "/ours", "jpg", nullptr), filters, 24, true);
        run.Start();
        run.Wait();
    });
    std::printf("%-34s %8.2f s  %s\n", "ours (all processors)", ours,
                qPrintable(Sizes(kRoot + "/ours", count)));

    // mogrify with the results' folder, over the sources.
    const auto mogrify = [](const QString& out) {
        return "mogrify -path " + out + " -resize 50% -gravity southeast -draw \"image over 0,0 0,0 '" + kRoot
               + "/wm-half.png'\" -quality 80";
    };
    QDir().mkpath(kRoot + "/magick");
    const double threaded =
        Wall([&] { bench::RunCommand((mogrify(kRoot + "/magick") + " " + kRoot + "/src/*.jpg").toStdString()); });
    std::printf("%-34s %8.2f s  %s\n", "mogrify (its threads)", threaded,
                qPrintable(Sizes(kRoot + "/magick", count)));

    QDir().mkpath(kRoot + "/xargs");
    const QString listed = "ls " + kRoot + "/src/*.jpg | MAGICK_THREAD_LIMIT=1 xargs -P "
                           + QString::number(processors) + " -n 8 " + mogrify(kRoot + "/xargs");
    const double parallel = Wall([&] { bench::RunCommand(listed.toStdString()); });
    std::printf("%-34s %8.2f s  %s\n", "mogrify under xargs -P, 1 thread", parallel,
                qPrintable(Sizes(kRoot + "/xargs", count)));

    const double faster = std::min(threaded, parallel);
    std::printf("faster peer / ours: %.2fx (target 2x or more: %s)\n", faster / ours,
                faster / ours >= 2 ? "met" : "NOT met");
    QDir(kRoot).removeRecursively();
    return 0;
}
