#include "platform/x11/X11Screen.h"

#include "platform/x11/X11Window.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QV_HAVE_VBMI 1
#endif

namespace x11 {

namespace {

// One shared-memory segment, kept for the next grab and grown when a bigger one is asked for:
// attaching a segment costs more than a full-screen copy. The image over it is kept too, and
// made again only when the size, depth or visual asked for changes.
class ShmSegment
{
public:
    ~ShmSegment() { release(); }

    // An image of that size over the segment, owned by the segment; null when shared memory
    // cannot be used.
    XImage* image(Display* d, Visual* visual, int depth, int width, int height)
    {
        if (m_broken)
            return nullptr;
        if (m_image && m_visual == visual && m_image->depth == depth && m_image->width == width
            && m_image->height == height)
            return m_image;
        dropImage();
        XImage* img = XShmCreateImage(d, visual, unsigned(depth), ZPixmap, nullptr, &m_info,
                                      unsigned(width), unsigned(height));
        if (!img)
            return nullptr;
        const size_t need = size_t(img->bytes_per_line) * size_t(height);
        if (need > m_size && !grow(d, need)) {
            XDestroyImage(img);
            return nullptr;
        }
        img->data = m_info.shmaddr;
        m_image = img;
        m_visual = visual;
        return img;
    }

    void fail() { m_broken = true; }
    // The segment's id on the server side.
    unsigned long serverId() const { return m_info.shmseg; }

private:
    bool grow(Display* d, size_t need)
    {
        release();
        // Room for the largest screen we are likely to be asked for, to avoid regrowing.
        const size_t size = need;
        int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            m_broken = true;
            return false;
        }
        void* addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            m_broken = true;
            return false;
        }
        m_info.shmid = id;
        m_info.shmaddr = static_cast<char*>(addr);
        m_info.readOnly = False;
        ErrorTrap trap;
        XShmAttach(d, &m_info);
        const bool failed = trap.HadError();
        // Marked for removal now: it goes away with the last attachment, even after a crash.
        shmctl(id, IPC_RMID, nullptr);
        if (failed) {
            shmdt(addr);
            m_info = XShmSegmentInfo{};
            m_broken = true;
            return false;
        }
        m_display = d;
        m_size = size;
        return true;
    }

    void dropImage()
    {
        if (!m_image)
            return;
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
        m_visual = nullptr;
    }

    void release()
    {
        dropImage();
        if (!m_size)
            return;
        {
            ErrorTrap trap;
            XShmDetach(m_display, &m_info);
        }
        shmdt(m_info.shmaddr);
        m_info = XShmSegmentInfo{};
        m_size = 0;
    }

    XShmSegmentInfo m_info{};
    XImage* m_image = nullptr;
    Visual* m_visual = nullptr;
    Display* m_display = nullptr;
    size_t m_size = 0;
    bool m_broken = false;
};

std::mutex& grabMutex()
{
    static std::mutex m;
    return m;
}

bool g_lastShm = false;

// From this size on, a converted picture is written around the caches.
constexpr size_t kBypassBytes = size_t(2) << 20;
// About this many bytes of the server's pixels to a band: what a core's second-level cache still
// holds when the band is converted right after the server wrote it.
constexpr size_t kBandBytes = size_t(512) << 10;

int maskShift(uint32_t mask)
{
    return mask ? std::countr_zero(mask) : 0;
}

uint8_t channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    const uint32_t v = (pixel & mask) >> maskShift(mask);
    const int bits = std::popcount(mask);
    if (bits >= 8)
        return uint8_t(v >> (bits - 8));
    // Scale a short channel up to the full byte range.
    return uint8_t((v * 255u) / ((1u << bits) - 1u));
}

// Images of pixmaps come without colour masks (a pixmap has no visual): take the visual's.
PixelView viewOf(const XImage* img, const Visual* visual)
{
    PixelView v;
    v.data = reinterpret_cast<const uint8_t*>(img->data);
    v.width = img->width;
    v.height = img->height;
    v.bytesPerLine = img->bytes_per_line;
    v.bitsPerPixel = img->bits_per_pixel;
    const bool masked = img->red_mask || img->green_mask || img->blue_mask;
    v.redMask = uint32_t(masked ? img->red_mask : visual->red_mask);
    v.greenMask = uint32_t(masked ? img->green_mask : visual->green_mask);
    v.blueMask = uint32_t(masked ? img->blue_mask : visual->blue_mask);
    v.msbFirst = img->byte_order == MSBFirst;
    return v;
}

// The monitors as RandR last told them: read once, and again after the server says the screen
// changed (RRScreenChangeNotify, or a CRTC or output change). The events are picked off this
// connection's queue without a round trip. Guarded by its own lock.
struct MonitorCache
{
    std::mutex mutex;
    bool selected = false, valid = false;
    int eventBase = 0;
    std::vector<MonitorInfo> monitors;
};

MonitorCache& monitorCache()
{
    static MonitorCache cache;
    return cache;
}

Bool isRandrEvent(Display*, XEvent* e, XPointer base)
{
    const int b = *reinterpret_cast<int*>(base);
    return e->type == b + RRScreenChangeNotify || e->type == b + RRNotify;
}

// Drops the cached monitors when the server has said the screen changed; the caller holds the
// cache's lock. Returns whether RandR is there.
bool refreshOnScreenChange(Display* d, MonitorCache& cache)
{
    if (!cache.selected) {
        int error = 0;
        if (!XRRQueryExtension(d, &cache.eventBase, &error))
            return false;
        cache.selected = true;
        XRRSelectInput(d, GetRootWindow(),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    // One read of what has arrived; the queue is searched only when it holds anything (a
    // search reads and flushes the connection again each time it finds nothing).
    if (XEventsQueued(d, QueuedAfterReading) == 0)
        return true;
    XEvent e;
    while (XCheckIfEvent(d, &e, isRandrEvent, reinterpret_cast<XPointer>(&cache.eventBase))) {
        // Keeps Xlib's idea of the screen size (DisplayWidth, DisplayHeight) current.
        XRRUpdateConfiguration(&e);
        cache.valid = false;
    }
    return true;
}

bool drawableGeometry(Display* d, Drawable drawable, int& w, int& h, int& depth)
{
    if (drawable == GetRootWindow()) {
        // The root's size follows the screen: known without asking the server.
        MonitorCache& cache = monitorCache();
        std::lock_guard lock(cache.mutex);
        refreshOnScreenChange(d, cache);
        const int screen = DefaultScreen(d);
        w = DisplayWidth(d, screen);
        h = DisplayHeight(d, screen);
        depth = DefaultDepth(d, screen);
        return true;
    }
    ErrorTrap trap;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int uw = 0, uh = 0, bw = 0, ud = 0;
    if (!XGetGeometry(d, drawable, &root, &x, &y, &uw, &uh, &bw, &ud) || trap.HadError())
        return false;
    w = int(uw);
    h = int(uh);
    depth = int(ud);
    return true;
}

#ifdef QV_HAVE_VBMI
#define QV_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte i of 48 packed bytes is byte i / 3 * 4 + i % 3 of 16 blue, green, red, unused pixels.
alignas(64) constexpr uint8_t kPackSixteen[64] = {
    0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30,
    32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62};

// The same for 64 pixels (256 bytes) to 192 bytes, one 64-byte store from two 64-byte loads at a
// time: store k takes loads k and k + 1, so its index counts from load k (bit 6 picks the second).
struct PackSixtyFour
{
    alignas(64) uint8_t index[3][64];
    constexpr PackSixtyFour() : index{}
    {
        for (int i = 0; i < 192; ++i)
            index[i / 64][i % 64] = uint8_t(i / 3 * 4 + i % 3 - i / 64 * 64);
    }
};
constexpr PackSixtyFour kPackSixtyFour;

// Up to 16 pixels through masked loads and stores, which touch no byte past them.
QV_VBMI inline void packFewVbmi(const uint8_t*& src, uint8_t*& dst, int n, __m512i order)
{
    const __mmask64 in = n == 16 ? ~0ULL : (1ULL << (4 * n)) - 1;
    const __mmask64 out = (1ULL << (3 * n)) - 1;
    _mm512_mask_storeu_epi8(
        dst, out, _mm512_maskz_permutexvar_epi8(out, order, _mm512_maskz_loadu_epi8(in, src)));
    src += 4 * n;
    dst += 3 * n;
}

// A row of blue, green, red, unused pixels to three bytes each. The bulk goes 64 pixels at a
// time as three whole 64-byte stores on 64-byte boundaries (a store across two cache lines costs
// two); the pixels before the first boundary and after the last whole block go 16 at a time
// through masked stores.
// With bypass, the whole-line stores go around the caches: a picture too big to stay in them
// would otherwise have each of its lines read in first, only to be overwritten. The caller fences
// them before the picture is read. With nextRow not 0, the source row that far away is fetched
// alongside, for the next row's reads: rows taken bottom up defeat the processor's own
// prefetching at each row's start.
QV_VBMI void packBGR24Vbmi(const uint8_t* src, uint8_t* dst, int width, bool bypass,
                           ptrdiff_t nextRow)
{
    const __m512i order = _mm512_load_si512(kPackSixteen);
    // Pixels up to the first 64-byte boundary of the destination: 3 × 43 = 1 (mod 64).
    int head = int(((-reinterpret_cast<uintptr_t>(dst)) & 63) * 43 & 63);
    head = std::min(head, width);
    int x = 0;
    for (; x < head; x += 16)
        packFewVbmi(src, dst, std::min(16, head - x), order);
    x = head;
    const __m512i i0 = _mm512_load_si512(kPackSixtyFour.index[0]);
    const __m512i i1 = _mm512_load_si512(kPackSixtyFour.index[1]);
    const __m512i i2 = _mm512_load_si512(kPackSixtyFour.index[2]);
    for (; x + 64 <= width; x += 64, src += 256, dst += 192) {
        if (nextRow)
            for (int line = 0; line < 256; line += 64)
                _mm_prefetch(reinterpret_cast<const char*>(src + nextRow + line), _MM_HINT_T0);
        const __m512i a = _mm512_loadu_si512(src), b = _mm512_loadu_si512(src + 64);
        const __m512i c = _mm512_loadu_si512(src + 128), d = _mm512_loadu_si512(src + 192);
        const __m512i o0 = _mm512_permutex2var_epi8(a, i0, b);
        const __m512i o1 = _mm512_permutex2var_epi8(b, i1, c);
        const __m512i o2 = _mm512_permutex2var_epi8(c, i2, d);
        if (bypass) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst), o0);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + 64), o1);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + 128), o2);
        } else {
            _mm512_store_si512(dst, o0);
            _mm512_store_si512(dst + 64, o1);
            _mm512_store_si512(dst + 128, o2);
        }
    }
    for (; x < width; x += 16)
        packFewVbmi(src, dst, std::min(16, width - x), order);
}

bool haveVbmi()
{
    static const bool have =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return have;
}

#define QV_SSSE3 __attribute__((target("ssse3")))

// Four pixels at src to their 12 bytes, first in the register.
QV_SSSE3 inline __m128i packFourSsse3(const uint8_t* src, __m128i order)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), order);
}

// The same for processors without those instructions, 16 pixels a step: each 16-byte load
// shuffled to its 12 bytes, the four pieces joined into three whole 16-byte stores. bypass and
// nextRow as packBGR24Vbmi takes them; the stores go around the caches only from a 16-byte
// boundary.
QV_SSSE3 void packBGR24Ssse3(const uint8_t* src, uint8_t* dst, int width, bool bypass,
                             ptrdiff_t nextRow)
{
    bypass = bypass && reinterpret_cast<uintptr_t>(dst) % 16 == 0;
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= width; x += 16, src += 64, dst += 48) {
        if (nextRow)
            _mm_prefetch(reinterpret_cast<const char*>(src + nextRow), _MM_HINT_T0);
        const __m128i a = packFourSsse3(src, order), b = packFourSsse3(src + 16, order);
        const __m128i c = packFourSsse3(src + 32, order), d = packFourSsse3(src + 48, order);
        const __m128i o0 = _mm_or_si128(a, _mm_slli_si128(b, 12));
        const __m128i o1 = _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8));
        const __m128i o2 = _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4));
        __m128i* out = reinterpret_cast<__m128i*>(dst);
        if (bypass) {
            _mm_stream_si128(out, o0);
            _mm_stream_si128(out + 1, o1);
            _mm_stream_si128(out + 2, o2);
        } else {
            _mm_storeu_si128(out, o0);
            _mm_storeu_si128(out + 1, o1);
            _mm_storeu_si128(out + 2, o2);
        }
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

bool haveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

#define QV_AVX2 __attribute__((target("avx2")))

// Eight pixels at src to their 12 bytes in each half of the register.
QV_AVX2 inline __m256i packEightAvx2(const uint8_t* src, __m256i order)
{
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), order);
}

// The three 32-byte pieces of a step, stored around the caches when asked (dst then on a 32-byte
// boundary).
QV_AVX2 inline void storeThreeAvx2(uint8_t* dst, __m256i o0, __m256i o1, __m256i o2, bool bypass)
{
    __m256i* out = reinterpret_cast<__m256i*>(dst);
    if (bypass) {
        _mm256_stream_si256(out, o0);
        _mm256_stream_si256(out + 1, o1);
        _mm256_stream_si256(out + 2, o2);
    } else {
        _mm256_storeu_si256(out, o0);
        _mm256_storeu_si256(out + 1, o1);
        _mm256_storeu_si256(out + 2, o2);
    }
}

// The same 32 pixels a step, for processors with AVX2: four loads shuffled to their 12-byte
// halves, whose 4-byte pieces are moved and blended into three whole 32-byte stores. The pixels
// left go through the 16-pixel steps. bypass and nextRow as packBGR24Vbmi takes them; the stores
// go around the caches only from a 32-byte boundary.
QV_AVX2 void packBGR24Avx2(const uint8_t* src, uint8_t* dst, int width, bool bypass,
                           ptrdiff_t nextRow)
{
    bypass = bypass && reinterpret_cast<uintptr_t>(dst) % 32 == 0;
    const __m256i order =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                         6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // The packed pieces of a shuffled load are its 4-byte pieces 0, 1, 2, 4, 5 and 6.
    const __m256i a0 = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0);
    const __m256i b0 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 1);
    const __m256i b1 = _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 0);
    const __m256i c1 = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 4);
    const __m256i c2 = _mm256_setr_epi32(5, 6, 0, 0, 0, 0, 0, 0);
    const __m256i d2 = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
    int x = 0;
    for (; x + 32 <= width; x += 32, src += 128, dst += 96) {
        if (nextRow)
            for (int line = 0; line < 128; line += 64)
                _mm_prefetch(reinterpret_cast<const char*>(src + nextRow + line), _MM_HINT_T0);
        const __m256i a = packEightAvx2(src, order), b = packEightAvx2(src + 32, order);
        const __m256i c = packEightAvx2(src + 64, order), d = packEightAvx2(src + 96, order);
        storeThreeAvx2(dst,
                       _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, a0),
                                          _mm256_permutevar8x32_epi32(b, b0), 0xC0),
                       _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, b1),
                                          _mm256_permutevar8x32_epi32(c, c1), 0xF0),
                       _mm256_blend_epi32(_mm256_permutevar8x32_epi32(c, c2),
                                          _mm256_permutevar8x32_epi32(d, d2), 0xFC),
                       bypass);
    }
    packBGR24Ssse3(src, dst, width - x, false, 0);
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

std::atomic<PackingRoad> g_widestRoad{PackingRoad::Vbmi};

Visual* visualForDepth(Display* d, int depth)
{
    const int screen = DefaultScreen(d);
    if (depth == DefaultDepth(d, screen))
        return DefaultVisual(d, screen);
    XVisualInfo info;
    if (XMatchVisualInfo(d, screen, depth, TrueColor, &info))
        return info.visual;
    return DefaultVisual(d, screen);
}

} // namespace

uint32_t PixelView::PixelRGB(int x, int y) const
{
    const uint8_t* p = data + size_t(y) * size_t(bytesPerLine);
    uint32_t px = 0;
    switch (bitsPerPixel) {
    case 32:
        p += size_t(x) * 4;
        px = msbFirst ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                      : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        break;
    case 24:
        p += size_t(x) * 3;
        px = msbFirst ? (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2])
                      : (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        break;
    case 16:
        p += size_t(x) * 2;
        px = msbFirst ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
        break;
    default:
        return 0;
    }
    return uint32_t(channel(px, redMask)) << 16 | uint32_t(channel(px, greenMask)) << 8
           | channel(px, blueMask);
}

namespace {

bool isBGRX(const PixelView& v)
{
    return v.bitsPerPixel == 32 && !v.msbFirst && v.redMask == 0xFF0000 && v.greenMask == 0xFF00 &&
           v.blueMask == 0xFF;
}

// One row of blue, green, red, unused pixels to three bytes each; bypass and nextRow as
// packBGR24Vbmi takes them.
void packBGRX(const uint8_t* src, uint8_t* dst, int width, bool bypass = false,
              ptrdiff_t nextRow = 0)
{
#ifdef QV_HAVE_VBMI
    const PackingRoad widest = g_widestRoad.load(std::memory_order_relaxed);
    if (widest >= PackingRoad::Vbmi && haveVbmi()) {
        packBGR24Vbmi(src, dst, width, bypass, nextRow);
        return;
    }
    if (widest >= PackingRoad::Avx2 && haveAvx2()) {
        packBGR24Avx2(src, dst, width, bypass, nextRow);
        return;
    }
    if (widest >= PackingRoad::Ssse3 && haveSsse3()) {
        packBGR24Ssse3(src, dst, width, bypass, nextRow);
        return;
    }
#endif
    (void)bypass;
    (void)nextRow;
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
        uint32_t a, b, c, e;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + 4, 4);
        std::memcpy(&c, src + 8, 4);
        std::memcpy(&e, src + 12, 4);
        const uint32_t w0 = (a & 0xFFFFFF) | (b << 24);
        const uint32_t w1 = ((b >> 8) & 0xFFFF) | (c << 16);
        const uint32_t w2 = ((c >> 16) & 0xFF) | (e << 8);
        std::memcpy(dst, &w0, 4);
        std::memcpy(dst + 4, &w1, 4);
        std::memcpy(dst + 8, &w2, 4);
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

} // namespace

void PixelView::RowToBGR24(int y, uint8_t* dst) const
{
    if (isBGRX(*this)) {
        // The common case: the server's bytes are blue, green, red, unused.
        packBGRX(data + size_t(y) * size_t(bytesPerLine), dst, width);
        return;
    }
    for (int x = 0; x < width; ++x, dst += 3) {
        const uint32_t rgb = PixelRGB(x, y);
        dst[0] = uint8_t(rgb);
        dst[1] = uint8_t(rgb >> 8);
        dst[2] = uint8_t(rgb >> 16);
    }
}

void PixelView::ToBGR24BottomUp(uint8_t* dst, size_t pitch, size_t pictureBytes) const
{
    const size_t rowBytes = size_t(width) * 3;
    const bool packed = isBGRX(*this);
    const bool bypass =
        packed && std::max(pictureBytes, rowBytes * size_t(height)) >= kBypassBytes;
    // Written in address order, the rows read bottom up: written the other way round the same
    // rows take half as long again.
    for (int r = 0; r < height; ++r) {
        uint8_t* row = dst + size_t(r) * pitch;
        const int y = height - 1 - r;
        if (packed)
            packBGRX(data + size_t(y) * size_t(bytesPerLine), row, width, bypass,
                     y > 0 ? -ptrdiff_t(bytesPerLine) : 0);
        else
            RowToBGR24(y, row);
        std::memset(row + rowBytes, 0, pitch - rowBytes);
    }
#ifdef QV_HAVE_VBMI
    if (bypass)
        _mm_sfence();
#endif
}

void PixelView::ToBGRA32BottomUp(uint8_t* dst, size_t pitch) const
{
    const bool bgrx = isBGRX(*this);
    for (int r = 0; r < height; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(dst + size_t(r) * pitch);
        const int y = height - 1 - r;
        if (bgrx) {
            // The server's bytes as they are, the unused one made opaque.
            const uint8_t* src = data + size_t(y) * size_t(bytesPerLine);
            for (int x = 0; x < width; ++x) {
                uint32_t px;
                std::memcpy(&px, src + size_t(x) * 4, 4);
                row[x] = px | 0xFF000000u;
            }
        } else {
            for (int x = 0; x < width; ++x)
                row[x] = PixelRGB(x, y) | 0xFF000000u;
        }
    }
}

namespace {

// The rectangle in bands of bandRows rows (0: the whole rectangle at once).
bool grabInBands(unsigned long drawable, const RECT& rc, int bandRows, const BandConsumer& consume)
{
    Display* d = GetDisplay();
    if (!d || !drawable || IsRectEmpty(rc))
        return false;
    int dw = 0, dh = 0, depth = 0;
    if (!drawableGeometry(d, drawable, dw, dh, depth))
        return false;
    if (rc.left < 0 || rc.top < 0 || rc.right > dw || rc.bottom > dh)
        return false;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;

    Visual* visual = visualForDepth(d, depth);
    std::lock_guard lock(grabMutex());
    static ShmSegment shm;
    static const bool shmUsable = XShmQueryExtension(d);
    if (shmUsable) {
        if (XImage* img = shm.image(d, visual, depth, w, h)) {
            // Asked through XCB: the same request as XShmGetImage, with less waiting around it.
            // Its error comes back with the reply, not through Xlib's handler. Every band is asked
            // for at once, each into its own rows of the segment: the server copies the next
            // band while this one is converted.
            const int rows = bandRows > 0 ? std::min(bandRows, h) : h;
            const int bands = (h + rows - 1) / rows;
            xcb_connection_t* c = XGetXCBConnection(d);
            std::vector<xcb_shm_get_image_cookie_t> cookies(static_cast<size_t>(bands));
            for (int b = 0; b < bands; ++b) {
                const int top = b * rows;
                cookies[size_t(b)] = xcb_shm_get_image(
                    c, xcb_drawable_t(drawable), int16_t(rc.left), int16_t(rc.top + top),
                    uint16_t(w), uint16_t(std::min(rows, h - top)), ~0u,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_shm_seg_t(shm.serverId()),
                    uint32_t(size_t(top) * size_t(img->bytes_per_line)));
            }
            const PixelView whole = viewOf(img, visual);
            int code = 0;
            bool answered = true;
            // Every reply is taken, after a failed one too, so that none is left waiting.
            for (int b = 0; b < bands; ++b) {
                xcb_generic_error_t* error = nullptr;
                xcb_shm_get_image_reply_t* reply =
                    xcb_shm_get_image_reply(c, cookies[size_t(b)], &error);
                if (!reply || error) {
                    answered = answered && reply != nullptr;
                    if (error && !code)
                        code = error->error_code;
                } else if (answered && !code) {
                    const int top = b * rows;
                    PixelView band = whole;
                    band.data += size_t(top) * size_t(whole.bytesPerLine);
                    band.height = std::min(rows, h - top);
                    consume(band, top);
                }
                std::free(reply);
                std::free(error);
            }
            if (answered && !code) {
                g_lastShm = true;
                return true;
            }
            // A drawable that went away fails either way; say so without trying again.
            if (!IsWindow(drawable) && code == BadDrawable)
                return false;
        }
    }
    ErrorTrap trap;
    XImage* img = XGetImage(d, drawable, rc.left, rc.top, unsigned(w), unsigned(h), AllPlanes,
                            ZPixmap);
    if (!img || trap.HadError()) {
        if (img)
            XDestroyImage(img);
        return false;
    }
    g_lastShm = false;
    consume(viewOf(img, visual), 0);
    XDestroyImage(img);
    return true;
}

// Rows to a band of a rectangle this wide, read as 32-bit pixels.
int bandRowsFor(const RECT& rc)
{
    const size_t rowBytes = size_t(std::max(1L, long(rc.right - rc.left))) * 4;
    return int(std::max<size_t>(1, kBandBytes / rowBytes));
}

} // namespace

bool GrabDrawable(unsigned long drawable, const RECT& rc, const PixelConsumer& consume)
{
    return grabInBands(drawable, rc, 0, [&](const PixelView& view, int) { consume(view); });
}

bool GrabScreenRect(const RECT& rc, const PixelConsumer& consume)
{
    return GrabDrawable(GetRootWindow(), rc, consume);
}

bool GrabDrawableInBands(unsigned long drawable, const RECT& rc, const BandConsumer& consume)
{
    return grabInBands(drawable, rc, bandRowsFor(rc), consume);
}

bool GrabScreenRectInBands(const RECT& rc, const BandConsumer& consume)
{
    return GrabDrawableInBands(GetRootWindow(), rc, consume);
}

void LimitPackingRoad(PackingRoad widest)
{
    g_widestRoad = widest;
}

PackingRoad PackingRoadInUse()
{
    const PackingRoad widest = g_widestRoad;
#ifdef QV_HAVE_VBMI
    if (widest >= PackingRoad::Vbmi && haveVbmi())
        return PackingRoad::Vbmi;
    if (widest >= PackingRoad::Avx2 && haveAvx2())
        return PackingRoad::Avx2;
    if (widest >= PackingRoad::Ssse3 && haveSsse3())
        return PackingRoad::Ssse3;
#endif
    (void)widest;
    return PackingRoad::Plain;
}

bool IsSharedMemoryGrab()
{
    return g_lastShm;
}

std::vector<MonitorInfo> GetMonitors()
{
    std::vector<MonitorInfo> out;
    Display* d = GetDisplay();
    if (!d)
        return out;
    MonitorCache& cache = monitorCache();
    std::lock_guard lock(cache.mutex);
    const bool randr = refreshOnScreenChange(d, cache);
    if (cache.valid)
        return cache.monitors;
    if (randr) {
        ErrorTrap trap;
        int n = 0;
        XRRMonitorInfo* mons = XRRGetMonitors(d, GetRootWindow(), True, &n);
        for (int i = 0; mons && i < n; ++i) {
            char* name = mons[i].name ? XGetAtomName(d, mons[i].name) : nullptr;
            out.push_back(MonitorInfo{RECT{mons[i].x, mons[i].y, mons[i].x + mons[i].width,
                                           mons[i].y + mons[i].height},
                                      mons[i].primary != 0, QString::fromLatin1(name)});
            if (name)
                XFree(name);
        }
        if (mons)
            XRRFreeMonitors(mons);
    }
    if (out.empty()) {
        const int screen = DefaultScreen(d);
        out.push_back(MonitorInfo{RECT{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)},
                                  true, QString()});
    }
    cache.monitors = out;
    cache.valid = randr;
    return out;
}

RECT GetPrimaryScreenRect()
{
    const std::vector<MonitorInfo> mons = GetMonitors();
    if (mons.empty())
        return RECT{0, 0, 0, 0};
    for (const MonitorInfo& m : mons)
        if (m.primary)
            return m.rect;
    return mons.front().rect;
}

SIZE GetVirtualScreenSize()
{
    Display* d = GetDisplay();
    if (!d)
        return SIZE{0, 0};
    // Xlib learns the new size from the change events the cache takes off the queue.
    MonitorCache& cache = monitorCache();
    std::lock_guard lock(cache.mutex);
    refreshOnScreenChange(d, cache);
    const int screen = DefaultScreen(d);
    return SIZE{DisplayWidth(d, screen), DisplayHeight(d, screen)};
}

} // namespace x11
