// Large picture files, in one run and in turns with the peer (ours, then theirs, five times after
// a warm-up; the figure is each side's median wall time):
// - writing JPEG at 16 and 64 megapixels from the editor's 32-bit picture, against QImage's
//   writer at the same quality from the same pixels in its own 32-bit layout;
// - reading an 8000 x 8000 PNG and JPEG into memory through the program's reader, against
//   libvips in this process (its cache off) decoding the same file into memory.
// The pictures are photo-like and made here; the files go to a folder of this run's own under
// /dev/shm, so that no disk is timed. Ratios above 1: ours is faster. Meant to run pinned to two
// processors (scripts/bench does that) beside whatever else the machine does: each row carries
// the load.

#include "bench/BenchSupport.h"
#include "imaging/FCObjImage.h"

#include <QCoreApplication>
#include <QImage>

#include <vips/vips.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kQuality = 80;

struct Side
{
    std::function<void()> prepare;
    std::function<bool()> work;
};

// Ours and the peer in turns, one warm-up each; the two medians, -1 for a side that failed.
std::pair<double, double> InTurns(const Side& ours, const Side& peer)
{
    std::vector<double> a, b;
    bool okA = true, okB = true;
    const auto once = [](const Side& s, bool& ok) {
        if (s.prepare)
            s.prepare();
        const auto t0 = std::chrono::steady_clock::now();
        ok = s.work() && ok;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int i = -1; i < bench::kRepetitions; ++i) {
        const double x = once(ours, okA), y = once(peer, okB);
        if (i >= 0) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    return {okA ? bench::Median(a) : -1, okB ? bench::Median(b) : -1};
}

FCObjImage PhotoImage(int width, int height, int bpp)
{
    FCObjImage img(width, height, bpp);
    bench::PaintPhotoLike(width, height, bpp / 8, 58,
                          [&img](int y) { return static_cast<uint8_t*>(img.GetBits(0, y)); });
    return img;
}

void WriteRows(const bench::TempDir& dir)
{
    for (const int side : {4000, 8000}) {
        const FCObjImage ours = PhotoImage(side, side, 32);
        // QImage's 32-bit layout is the same bytes; its writer gets its own copy, made untimed.
        QImage theirs(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            std::memcpy(theirs.scanLine(y), ours.GetBits(0, y), size_t(side) * 4);
        const std::string ourFile = dir.File("ours.jpg"), theirFile = dir.File("qimage.jpg");
        const auto [a, b] = InTurns(
            {nullptr, [&] { return ours.Save(ourFile, kQuality); }},
            {nullptr, [&] { return theirs.save(QString::fromStdString(theirFile), "JPG", kQuality); }});
        const std::string what = "write JPEG " + std::to_string(side * side / 1000000) + " MP q" +
                                 std::to_string(kQuality);
        bench::PrintTargetRow(what.c_str(), a, "QImage", b, "within 1.2x");
    }
}

bool VipsRead(const std::string& path)
{
    VipsImage* file = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL,
                                               nullptr);
    if (!file)
        return false;
    VipsImage* memory = vips_image_copy_memory(file);
    g_object_unref(file);
    if (!memory)
        return false;
    g_object_unref(memory);
    return true;
}

void ReadRows(const bench::TempDir& dir)
{
    constexpr int kSide = 8000;
    {
        // Written once by the program's own writers: a camera-like JPEG and a PNG at the
        // writer's usual level.
        const FCObjImage picture = PhotoImage(kSide, kSide, 24);
        if (!picture.Save(dir.File("big.jpg"), 90) || !picture.Save(dir.File("big.png"))) {
            std::printf("the 8000 x 8000 files could not be written\n");
            return;
        }
    }
    for (const char* ext : {"jpg", "png"}) {
        const std::string path = dir.File(std::string("big.") + ext);
        FCObjImage read;
        const auto [a, b] = InTurns({[&] { read.Destroy(); }, [&] { return read.Load(path); }},
                                    {[&] { read.Destroy(); }, [&] { return VipsRead(path); }});
        const std::string what = std::string("read ") + ext + " 8000x8000";
        bench::PrintTargetRow(what.c_str(), a, "libvips", b, "within 1.2x");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    vips_cache_set_max(0);
    const bench::TempDir dir("/dev/shm");
    if (!dir.Ok())
        return 1;
    std::printf("Large picture files (%s), medians of %d in turns\n", bench::MachineLoad().c_str(),
                bench::kRepetitions);
    bench::PrintTargetHeader();
    WriteRows(dir);
    ReadRows(dir);
    vips_shutdown();
    return 0;
}
