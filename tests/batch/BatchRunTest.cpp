// A batch over real files: the names the results get, the pixels they hold, what a damaged source,
// a kept or replaced result and a cancel leave on disk.

#include "batch/BatchRun.h"
#include "options/CNameTemplate.h"
#include "effects/Ids.h"
#include "filters/EffectCatalogue.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TinyDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QString Folder(const QString& name)
{
    const QString path = testsupport::TempPath(name);
    QDir().mkpath(path);
    return path;
}

// A 16 x 8 picture of one colour.
QString WritePicture(const QString& path, QRgb colour)
{
    // PNG is lossless and RGB32 has no alpha, so the tests can compare single result pixels
    // exactly with the colour passed in here.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QString WriteDamaged(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes start with the PNG signature, so the failure has to come from what follows it. The
    // QFile destructor closes the file on return, which puts the bytes on disk before a run reads
    // them.
    file.write("\x89PNG\r\n\x1a\n this is no picture");
    return path;
}

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The lambda fills the static on the first call and later calls share it. It lives until the
// program ends, so the returned reference outlasts every BatchRun that a test keeps on its stack.
const CImageFilters& InvertOnly()
{
    static const std::unique_ptr<CImageFilters> filters = [] {
        auto f = std::make_unique<CImageFilters>();
        f->AddFilter(std::make_unique<CFilterImage>(effectid::Invert, CreateEffectProcessor(effectid::Invert)));
        return f;
    }();
    return *filters;
}

void RunToEnd(BatchRun& run)
{
    run.Start();
    run.Wait();
}

// Takes the expected names out of the listing and returns what is left. A missing expected file
// goes unnoticed, since removeAll does nothing for an absent name, so the tests check the results
// themselves as well.
QStringList Leftovers(const QString& folder, const QStringList& expected)
{
    // Without QDir::Hidden a temporary file whose name starts with a dot would be passed over.
    QStringList extra = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : expected)
        extra.removeAll(name);
    return extra;
}

} // namespace

TEST(BatchPlan, NamesEachResultOnceAndNeverAfterAnotherSource)
{
    const QString a = Folder("a"), b = Folder("b"), out = Folder("out");
    const QString first = WritePicture(a + "/x.png", qRgb(1, 2, 3));
    const QString second = WritePicture(b + "/x.png", qRgb(1, 2, 3));
    // In the output folder: a jpg source whose png result would be the name of the png source
    // beside it, which is still to be read.
    const QString jpgSource = out + "/y.jpg";
    QImage(4, 4, QImage::Format_RGB32).save(jpgSource, "JPEG");
    const QString pngSource = WritePicture(out + "/y.png", qRgb(9, 9, 9));

    // With no name template the results take the base names of their sources. The two x.png differ
    // only in their folder, so the second one gets " (2)".
    const std::vector<BatchItem> items = PlanBatch({first, second, jpgSource, pngSource}, out, "png", nullptr);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].target, out + "/x.png");
    EXPECT_EQ(items[1].target, out + "/x (2).png");
    EXPECT_EQ(items[2].target, out + "/y (2).png");
    EXPECT_EQ(items[3].target, out + "/y.png");
    EXPECT_FALSE(items[0].exists);
    EXPECT_TRUE(items[3].exists);
    EXPECT_TRUE(items[3].targetIsSource);
}

TEST(BatchPlan, AutomaticNamesAdvanceOncePerFileInSourceOrder)
{
    const QString out = Folder("out");
    CNameTemplate names;
    names.FileNamingMethod = 2;
    names.ComponentEnabled = {1, 0, 1};
    names.Prefix().m_strPrefix = "shot/";
    names.Number().m_nCounter = 7;
    names.Number().m_nDigits = 2;
    // The sources need not exist for planning. The template goes in by address because the plan
    // moves its counter on: 7, 8 and 9 go to the three files and 10 is left for the next.
    const std::vector<BatchItem> items = PlanBatch({"/none/p.png", "/none/q.png", "/none/r.png"}, out, "jpg", &names);
    ASSERT_EQ(items.size(), 3u);
    // A "/" in the prefix names no folder.
    EXPECT_EQ(items[0].target, out + "/shot- 1007.jpg");
    EXPECT_EQ(items[1].target, out + "/shot- 1008.jpg");
    EXPECT_EQ(items[2].target, out + "/shot- 1009.jpg");
    EXPECT_EQ(names.Number().m_nCounter, 10);
}

TEST(BatchRun, WritesFilteredResultsAndNamesTheFileItCouldNotRead)
{
    const QString a = Folder("a"), b = Folder("b"), out = Folder("out");
    const QStringList sources = {WritePicture(a + "/x.png", qRgb(10, 100, 200)), WriteDamaged(a + "/bad.png"),
                                 WritePicture(b + "/x.png", qRgb(250, 0, 5))};
    // The damaged file stands between two good ones, so the run has to carry on past a failure to
    // write the third result.
    BatchRun run(PlanBatch(sources, out, "png", nullptr), InvertOnly(), 24, false, 2);
    RunToEnd(run);

    EXPECT_EQ(run.GetOutcome(0).state, BatchOutcome::Written);
    EXPECT_EQ(run.GetOutcome(1).state, BatchOutcome::Unreadable);
    EXPECT_FALSE(run.GetOutcome(1).reason.isEmpty());
    EXPECT_EQ(run.GetOutcome(2).state, BatchOutcome::Written);
    // Inverted: 255 minus each channel.
    EXPECT_EQ(QImage(out + "/x.png").pixel(3, 3), qRgb(245, 155, 55));
    EXPECT_EQ(QImage(out + "/x (2).png").pixel(3, 3), qRgb(5, 255, 250));
    EXPECT_EQ(Leftovers(out, {"x.png", "x (2).png"}), QStringList());
}

TEST(BatchRun, AFullDiskAndADamagedSourceAreNamedWithTheirReasons)
{
    testsupport::TinyDisk disk("full-out");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString in = Folder("in");
    // Noise: its PNG is far larger than the disk.
    QImage noise(512, 512, QImage::Format_RGB32);
    uint32_t state = 5;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Unsigned arithmetic wraps modulo 2^32 by definition, and the fixed seed gives the
            // same picture on each run. The shift drops the low bits, the least random ones of
            // such a generator, and leaves 24 bits for the three colour channels.
            state = state * 1664525 + 1013904223;
            noise.setPixel(x, y, state >> 8);
        }
    ASSERT_TRUE(noise.save(in + "/noise.png"));
    const QStringList sources = {in + "/noise.png", WriteDamaged(in + "/bad.png")};
    BatchRun run(PlanBatch(sources, disk.Path(), "png", nullptr), InvertOnly(), 24, false, 1);
    RunToEnd(run);

    EXPECT_EQ(run.GetOutcome(0).state, BatchOutcome::NotWritten);
    EXPECT_EQ(run.GetOutcome(0).reason, "noise.png could not be written: No space left on device");
    EXPECT_EQ(run.GetOutcome(1).state, BatchOutcome::Unreadable);
    EXPECT_TRUE(run.GetOutcome(1).reason.startsWith("png: ")) << run.GetOutcome(1).reason.toStdString();
    // The failed write must take its partial file away again, under the final name as well as
    // under a temporary one.
    EXPECT_EQ(Leftovers(disk.Path(), {}), QStringList());
}

TEST(BatchRun, ExistingResultsAreKeptByteForByteOrReplacedWhole)
{
    // The sources themselves are the results: output into their folder, same type.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "skip");
        const QString folder = Folder(replace ? "replace" : "skip");
        const QStringList sources = {WritePicture(folder + "/p.png", qRgb(0, 0, 0)),
                                     WritePicture(folder + "/q.png", qRgb(255, 255, 255))};
        const QByteArray before[] = {Sha256(sources[0]), Sha256(sources[1])};
        std::vector<BatchItem> items = PlanBatch(sources, folder, "png", nullptr);
        ASSERT_TRUE(items[0].exists && items[0].targetIsSource);
        BatchRun run(std::move(items), InvertOnly(), 24, replace);
        RunToEnd(run);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(run.GetOutcome(i).state, replace ? BatchOutcome::Written : BatchOutcome::Kept);
            EXPECT_EQ(Sha256(sources[i]) == before[i], !replace);
            QImage now(sources[i]);
            ASSERT_FALSE(now.isNull());
            // With replace, i = 0 gives 255 * (1 - 0) = 255, so the black picture is now white,
            // and i = 1 gives 0. Kept pictures follow 255 * i, which is 0 and 255 as they were
            // written.
            EXPECT_EQ(now.pixel(0, 0), replace ? qRgb(255 * (1 - i), 255 * (1 - i), 255 * (1 - i))
                                               : qRgb(255 * i, 255 * i, 255 * i));
        }
        EXPECT_EQ(Leftovers(folder, {"p.png", "q.png"}), QStringList());
    }
}

TEST(BatchRun, CancelStopsBeforeTheNextFileAndLeavesNoPartialResult)
{
    const QString in = Folder("in"), out = Folder("out");
    QStringList sources;
    for (int i = 0; i < 200; ++i)
        sources << WritePicture(in + QStringLiteral("/s%1.png").arg(i, 3, 10, QChar('0')), qRgb(i, 0, 0));
    BatchRun run(PlanBatch(sources, out, "png", nullptr), InvertOnly(), 24, false, 4);
    std::atomic<int> seen{0};
    // The callback may come from several workers at once, hence the atomic: each increment returns
    // a different value, so exactly one call sees 20 and cancels. Calls with a negative index are
    // not counted as files.
    run.Start([&](int index) {
        if (index >= 0 && ++seen == 20)
            run.Cancel();
    });
    run.Wait();
    const QStringList written = QDir(out).entryList(QDir::Files | QDir::Hidden);
    EXPECT_GE(written.size(), 20);
    // Workers already busy with a file when the cancel comes may finish it, which adds at most one
    // result per worker.
    EXPECT_LE(written.size(), 20 + run.GetWorkerCount());
    int notRun = 0;
    for (int i = 0; i < run.GetCount(); ++i)
        notRun += run.GetOutcome(i).state == BatchOutcome::NotRun ? 1 : 0;
    // A source is either written or not run; a file cut off half way would fit neither count.
    EXPECT_EQ(notRun + written.size(), 200);
    for (const QString& name : written) {
        ASSERT_TRUE(name.endsWith(".png")) << name.toStdString(); // no temporary file
        EXPECT_FALSE(QImage(out + "/" + name).isNull()) << name.toStdString();
    }
}
