// Blurs, the smooth resize and the free rotation on a photo-like 3840 x 2160 32-bit image, in one
// run, against libvips and ImageMagick doing the matching operation:
// - libvips through its C API in this process, on the same pixels in memory, its operation cache
//   off; once on one thread (processor time against ours on one thread) and once with its threads
//   (wall time against ours with our threads);
// - ImageMagick on one thread, by the marginal cost of the operation inside one process (see
//   BenchSupport.h); its Gaussian is the separable -blur of the same standard deviation.
// Every figure is a median of five after a warm-up. Ratios above 1: ours is faster; "below
// noise" in place of a ratio where ImageMagick's marginal cost is within the scatter of its own
// runs.
// Arguments name the operations to run (gauss-r5 gauss-r20 box-11 resize-half rotate-30); none
// runs them all.

#include "bench/BenchSupport.h"
#include "effects/Blur.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "imaging/FCObjImage.h"
#include "imaging/FCThreadPool.h"

#include <QCoreApplication>

#include <vips/vips.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// The standard deviation the recursive Gaussian uses for a radius.
double SigmaOf(int radius)
{
    return std::sqrt((radius + 1.0) * (radius + 1.0) / (2 * std::log(255.0)));
}

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", v);
    return text;
}

using Make = std::function<std::unique_ptr<FCInterface_PixelProcess>()>;
// Builds libvips's operation on an image; false when it fails.
using VipsOp = std::function<bool(VipsImage*, VipsImage**)>;

struct Operation
{
    std::string name;
    Make ours;
    VipsOp vips;        // null: libvips has no matching operation
    std::string magick; // empty: ImageMagick has none
    int magickRepeat;
};

std::vector<Operation> Operations()
{
    const auto gauss = [](int r) {
        return Operation{"gauss-r" + std::to_string(r),
                         [r] { return std::make_unique<FCPixelBlur_Gauss_IIR>(r, r); },
                         [r](VipsImage* in, VipsImage** out) {
                             return vips_gaussblur(in, out, SigmaOf(r), nullptr) == 0;
                         },
                         "-blur 0x" + Text(SigmaOf(r)), 3};
    };
    return {
        gauss(5),
        gauss(20),
        {"box-11", [] { return std::make_unique<FCPixelBlur_Box>(11, true); }, nullptr,
         "-statistic Mean 11x11", 2},
        {"resize-half",
         [] {
             auto p = std::make_unique<FCPixelSize>();
             p->m_nMode = FCPixelSize::kFixedSize;
             p->m_nFixedWidth = kWidth / 2;
             p->m_nFixedHeight = kHeight / 2;
             return p;
         },
         [](VipsImage* in, VipsImage** out) {
             return vips_resize(in, out, 0.5, "kernel", VIPS_KERNEL_CUBIC, nullptr) == 0;
         },
         "\\( +clone -filter Catrom -resize 1920x1080! \\) +delete", 3},
        {"rotate-30", [] { return std::make_unique<FCPixelRotate>(30); },
         [](VipsImage* in, VipsImage** out) { return vips_rotate(in, out, 30.0, nullptr) == 0; },
         "\\( +clone -rotate 30 \\) +delete", 3},
    };
}

FCObjImage MakeImage()
{
    FCObjImage im(kWidth, kHeight, 32);
    bench::PaintPhotoLike(kWidth, kHeight, 4, 977, [&](int y) { return im.GetBits(0, y); });
    return im;
}

bool WriteMagickImage(const FCObjImage& img, const bench::TempDir& dir)
{
    const std::string raw = dir.File("in.bgra");
    {
        std::ofstream out(raw, std::ios::binary);
        for (int y = 0; y < kHeight; ++y)
            out.write(reinterpret_cast<const char*>(img.GetBits(0, y)),
                      std::streamsize(kWidth) * 4);
    }
    return bench::RunCommand("convert -size " + std::to_string(kWidth) + "x" +
                             std::to_string(kHeight) + " -depth 8 bgra:" + raw + " " +
                             dir.File("in.mpc"));
}

// libvips's operation on the image's pixels, written into a buffer made once, so that neither
// side pays for fresh memory in the timed part.
bench::Seconds TimeVips(const FCObjImage& src, const VipsOp& op, int threads, bool& ok)
{
    vips_concurrency_set(threads);
    VipsImage* in = vips_image_new_from_memory(src.GetMemStart(), src.GetMemBlockSize(), kWidth,
                                               kHeight, 4, VIPS_FORMAT_UCHAR);
    std::vector<uint8_t> buffer;
    ok = in != nullptr;
    const bench::Seconds t = bench::Time(nullptr, [&] {
        VipsImage* out = nullptr;
        if (!ok || !op(in, &out)) {
            ok = false;
            return;
        }
        const size_t bytes = VIPS_IMAGE_SIZEOF_IMAGE(out);
        if (buffer.size() < bytes)
            buffer.assign(bytes, 0);
        VipsImage* dst = vips_image_new_from_memory(buffer.data(), bytes, out->Xsize, out->Ysize,
                                                    out->Bands, out->BandFmt);
        ok = dst && vips_image_write(out, dst) == 0;
        if (dst)
            g_object_unref(dst);
        g_object_unref(out);
    });
    if (in)
        g_object_unref(in);
    if (!ok)
        std::fprintf(stderr, "libvips failed: %s\n", vips_error_buffer());
    vips_error_clear();
    return t;
}

bench::Seconds TimeOurs(const FCObjImage& src, const Make& make, int threads)
{
    FCThreadPool::Instance().SetThreadCount(threads);
    FCObjImage img;
    std::unique_ptr<FCInterface_PixelProcess> proc;
    return bench::Time(
        [&] {
            img = src;
            proc = make();
        },
        [&] { img.ApplyProcessor(*proc); });
}

// A peer's figure and its ratio to ours; a figure below its own noise gets no ratio.
std::string Cell(double theirs, double ours, bool belowNoise = false)
{
    char text[40];
    if (theirs < 0)
        std::snprintf(text, sizeof(text), "%9s %11s", "failed", "-");
    else if (belowNoise)
        std::snprintf(text, sizeof(text), "%9.1f %11s", theirs * 1e3, "below noise");
    else
        std::snprintf(text, sizeof(text), "%9.1f %10.2fx", theirs * 1e3, theirs / ours);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_cache_set_max(0); // every run computes its result
    bench::TempDir dir;
    const FCObjImage src = MakeImage();
    const bool haveMagick = dir.Ok() && WriteMagickImage(src, dir);
    if (!haveMagick)
        std::fprintf(stderr, "ImageMagick's convert is missing or failed: its column is empty\n");
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));

    const bench::Seconds floor = bench::MemcpyFloor(src.GetMemBlockSize());
    std::printf("Blur, resize, rotate: %dx%d 32-bit (%.1f MB), %s\n", kWidth, kHeight,
                src.GetMemBlockSize() / 1e6, bench::MachineLoad().c_str());
    std::printf("floor: memcpy of the same bytes %.2f ms\n", floor.cpu * 1e3);
    std::printf("one thread: processor ms, ratio above 1 ours faster; threads (%d): wall ms\n",
                threads);
    std::printf("%-12s %9s %21s %21s | %9s %21s   %s\n", "operation", "ours 1t", "libvips 1t",
                "magick 1t", "ours Nt", "libvips Nt", "load");
    for (const Operation& op : Operations()) {
        if (argc > 1 && std::find(argv + 1, argv + argc, op.name) == argv + argc)
            continue;
        const bench::Seconds ours1 = TimeOurs(src, op.ours, 1);
        const bench::Seconds oursN = TimeOurs(src, op.ours, threads);
        std::string vips1 = Cell(-1, 1), vipsN = vips1;
        if (op.vips) {
            bool ok = false;
            const bench::Seconds v1 = TimeVips(src, op.vips, 1, ok);
            vips1 = Cell(ok ? v1.cpu : -1, ours1.cpu);
            const bench::Seconds vN = TimeVips(src, op.vips, threads, ok);
            vipsN = Cell(ok ? vN.wall : -1, oursN.wall);
        } else {
            vips1 = vipsN = "        -           -";
        }
        std::string magick = "        -           -";
        if (haveMagick && !op.magick.empty()) {
            const std::string mpc = dir.File("in.mpc"), what = op.magick;
            const bench::MarginalCost m = bench::Marginal(
                [&](int n) {
                    return "convert -limit thread 1 " + mpc + bench::Repeat(what, n) + " null:";
                },
                op.magickRepeat);
            magick = m.failed ? Cell(-1, ours1.cpu) : Cell(m.cost.cpu, ours1.cpu, m.BelowNoise());
        }
        std::printf("%-12s %9.1f %21s %21s | %9.1f %21s   %s\n", op.name.c_str(), ours1.cpu * 1e3,
                    vips1.c_str(), magick.c_str(), oursN.wall * 1e3, vipsN.c_str(),
                    bench::MachineLoad().c_str());
        std::fflush(stdout);
    }
    vips_shutdown();
    return 0;
}
