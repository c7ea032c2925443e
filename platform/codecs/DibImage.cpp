/*
 * Owns the bitmap memory and does the pixel arithmetic on it: checks sizes, allocates zeroed
 * blocks, packs and unpacks pixels, and turns pictures upright. Copying, CreateForReader and
 * ApplyOrientation all get their pixels through Create; CreateForReader asks CheckPictureSize
 * first, so an oversized picture is refused before memory is taken. Rows lie in memory bottom line
 * first, but the y of Row, Index and ExpandPixelToBgra counts from the top.
 */
#include "platform/codecs/DibImage.h"

#include "platform/codecs/CodecLog.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace codecs {

BYTE ChannelFromMask(DWORD value, DWORD mask)
{
    // A zero mask would send the searches below past bit 31.
    if (!mask)
        return 0;
    int low = 0, high = 31;
    while (!(mask & (1u << low)))
        ++low;
    while (!(mask & (1u << high)))
        --high;
    const DWORD c = (value & mask) >> low;
    const int width = high - low + 1;
    if (width >= 8)
        return BYTE(c >> (width - 8));
    // Moves the channel to the top of the byte, then copies it downwards until 8 bits are filled:
    // a 2-bit 1 starts as 64, becomes 80, then 84, then 85, which is a third of 255 as 1 is of 3.
    DWORD v = c << (8 - width);
    for (int filled = width; filled < 8; filled += width)
        v |= v >> width;
    return BYTE(v);
}

int DibPitch(int width, int bpp)
{
    if (width <= 0 || bpp <= 0)
        return 0;
    // Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
    // bytes. The 64-bit product cannot overflow.
    const int64_t pitch = (int64_t(width) * bpp + 31) / 32 * 4;
    return pitch > int64_t(kMaxDibBytes) ? 0 : int(pitch);
}

BYTE* AllocatePixels(size_t bytes)
{
    // calloc leaves a block this size to fresh pages of its own, which are zero already.
    auto* block = static_cast<BYTE*>(std::calloc(bytes, 1));
    if (block)
        AdviseLargePages(block, bytes);
    return block;
}

void AdviseLargePages(void* block, size_t bytes)
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (bytes < 4 * kLargePage)
        return;
    // Only whole 2 MB pages inside the block are advised, so the start is rounded up and the end
    // down: a block from 3 MB to 13 MB is advised from 4 to 12.
    const uintptr_t first = (uintptr_t(block) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(kLargePage - 1);
    // Only advice: where the system refuses it the block works as it is.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

bool DibImage::Create(int width, int height, int bpp)
{
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const int pitch = DibPitch(width, bpp);
    if (pitch == 0 || height <= 0 || uint64_t(pitch) * uint64_t(height) > kMaxDibBytes)
        return false;
    // Size and depth are checked before this, so a bad one leaves the old picture alone; from here
    // on, a failed allocation leaves it empty.
    Clear();
    m_bits.reset(AllocatePixels(size_t(pitch) * size_t(height)));
    if (!m_bits)
        return false;
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_pitch = pitch;
    if (bpp <= 8) {
        const int n = 1 << bpp;
        m_palette.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // The step is 255, 17 or 1 for 2, 16 or 256 entries, so each ramp ends at exactly 255.
            const BYTE g = BYTE(i * (255 / (n - 1)));
            m_palette[size_t(i)] = RGBQUAD{g, g, g, 0};
        }
    }
    if (bpp == 16) {
        m_masks[0] = 0x7C00;
        m_masks[1] = 0x03E0;
        m_masks[2] = 0x001F;
    }
    return true;
}

DibImage& DibImage::operator=(const DibImage& other)
{
    // Clear would otherwise destroy the pixels about to be copied.
    if (this == &other)
        return *this;
    Clear();
    if (other.IsValid() && Create(other.m_width, other.m_height, other.m_bpp)) {
        std::memcpy(m_bits.get(), other.m_bits.get(), other.BitsSize());
        m_palette = other.m_palette;
        std::memcpy(m_masks, other.m_masks, sizeof m_masks);
    }
    transparentIndex = other.transparentIndex;
    hasAlpha = other.hasAlpha;
    return *this;
}

bool DibImage::CreateForReader(int width, int height, int bpp)
{
    if (!CheckPictureSize(width, height, bpp))
        return false;
    if (Create(width, height, bpp))
        return true;
    NoteFailure(nullptr, ("there is not enough memory for a picture of " + std::to_string(width)
                          + " × " + std::to_string(height) + " pixels")
                             .c_str());
    return false;
}

namespace {

// Below this a picture is made without asking the system how much memory is free.
constexpr uint64_t kAskMemoryFrom = uint64_t(64) << 20;

// The memory the system can give without swapping anything out, in bytes; 0 when it does not say.
uint64_t AvailableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    // getline swallows the unit so that the next read starts at a key. A line that does not parse
    // ends the loop with 0, which PictureSizeProblem takes as unknown and lets the picture pass.
    while (meminfo >> key >> kb) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:")
            return kb * 1024;
    }
    return 0;
}

std::string Megabytes(uint64_t bytes)
{
    return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MB";
}

} // namespace

bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
           && uint64_t(width) * uint64_t(height) <= kMaxReaderPixels;
}

std::string PictureSizeProblem(int64_t width, int64_t height, int bpp)
{
    const std::string size = "a picture of " + std::to_string(width) + " × "
                             + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0)
        return size + " has no pixels";
    if (!PictureSizeAllowed(width, height))
        return size + " is larger than the program handles (at most "
               + std::to_string(kMaxPictureSide) + " pixels a side and "
               + std::to_string(kMaxReaderPixels / 1000000) + " megapixels)";
    // The cast holds because the side limit was checked above. 5000 × 5000 at 32 bits is
    // 100,000,000 bytes and asks for the free memory; at 8 bits it is 25,000,000 and does not.
    const uint64_t bytes = uint64_t(DibPitch(int(width), bpp)) * uint64_t(height);
    if (bytes >= kAskMemoryFrom) {
        const uint64_t free = AvailableMemory();
        if (free != 0 && bytes > free)
            return size + " needs " + Megabytes(bytes) + " of memory, and only " + Megabytes(free)
                   + " are free";
    }
    return {};
}

bool CheckPictureSize(int64_t width, int64_t height, int bpp)
{
    const std::string problem = PictureSizeProblem(width, height, bpp);
    if (problem.empty())
        return true;
    NoteFailure(nullptr, problem.c_str());
    return false;
}

BYTE* DibImage::ReleaseBits()
{
    // Release must come before Clear, which would free the block. Clear also zeroes the size and
    // pitch, so the caller has to read them beforehand.
    BYTE* bits = m_bits.release();
    Clear();
    return bits;
}

void DibImage::Clear()
{
    m_width = m_height = m_bpp = m_pitch = 0;
    m_bits.reset();
    m_palette.clear();
    m_masks[0] = m_masks[1] = m_masks[2] = 0;
    transparentIndex = -1;
    hasAlpha = false;
}

int DibImage::Index(int x, int y) const
{
    // x and y are not checked and must lie inside the picture. The leftmost pixel takes the
    // highest bits: at 1 bit, x = 10 is bit 5 of byte 1; at 4 bits, an even x is the high half.
    const BYTE* row = Row(y);
    switch (m_bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    }
    return 0;
}

// Keeps the other pixels that share the byte. An index too large for the depth loses its upper
// bits (18 at 4 bits becomes 2); above 8 bits nothing is written.
void DibImage::SetIndex(int x, int y, int index)
{
    BYTE* row = Row(y);
    switch (m_bpp) {
    case 1: {
        const BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = BYTE(index & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | (index & 0x0F))
                              : BYTE((row[x >> 1] & 0x0F) | (index & 0x0F) << 4);
        break;
    case 8:
        row[x] = BYTE(index);
        break;
    }
}

namespace {

// Where the stored pixel of the upright picture's (x, y) lies, for a stored picture w × h.
struct StoredPixel
{
    int orientation, w, h;
    // Maps backwards, from upright to stored, so the caller can fill each target pixel once. For
    // orientation 6 and a stored 4 × 2 picture, upright (0, 0) comes from stored (0, 1), the
    // bottom left, and upright (1, 0) from the top left: a clockwise quarter turn.
    void At(int x, int y, int& sx, int& sy) const
    {
        switch (orientation) {
        case 2: sx = w - 1 - x, sy = y; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sx = x, sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
        default: sx = x, sy = y; break;
        }
    }
};

} // namespace

bool ApplyOrientation(DibImage& img, int orientation)
{
    if (orientation < 2 || orientation > 8 || !img.IsValid())
        return true;
    const bool quarter = orientation >= 5;
    const int w = img.Width(), h = img.Height();
    DibImage out;
    if (!out.Create(quarter ? h : w, quarter ? w : h, img.Bpp()))
        return false;
    // Create set a grey palette and 5-5-5 masks; the pixels move as raw indices or values and
    // would mean other colours without the picture's own.
    out.Palette() = img.Palette();
    std::memcpy(out.Masks(), img.Masks(), 3 * sizeof(DWORD));
    out.transparentIndex = img.transparentIndex;
    out.hasAlpha = img.hasAlpha;
    const StoredPixel from{orientation, w, h};
    const int bytes = img.Bpp() / 8;
    int sx = 0, sy = 0;
    for (int y = 0; y < out.Height(); ++y) {
        BYTE* d = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            from.At(x, y, sx, sy);
            if (bytes == 0)
                out.SetIndex(x, y, img.Index(sx, sy));
            else
                std::memcpy(d + size_t(x) * bytes, img.Row(sy) + size_t(sx) * bytes, size_t(bytes));
        }
    }
    img = std::move(out);
    return true;
}

int ExifOrientation(const BYTE* block, size_t size)
{
    if (!block || size < 6 + 8 || std::memcmp(block, "Exif\0\0", 6) != 0)
        return 0;
    const BYTE* p = block + 6;
    const size_t n = size - 6;
    const bool little = p[0] == 'I' && p[1] == 'I';
    if (!little && !(p[0] == 'M' && p[1] == 'M'))
        return 0;
    // Offsets count from the TIFF header, after the six leading bytes. A read past the end gives
    // 0.
    const auto u16 = [&](size_t at) -> unsigned {
        return at + 2 > n ? 0 : little ? p[at] | p[at + 1] << 8 : p[at] << 8 | p[at + 1];
    };
    const size_t first = little ? size_t(u16(4)) | size_t(u16(6)) << 16
                                : size_t(u16(4)) << 16 | size_t(u16(6));
    if (first > n || n - first < 2)
        return 0;
    const unsigned count = u16(first);
    for (unsigned i = 0; i < count; ++i) {
        // Entries of 12 bytes follow a 2-byte count, so with first at 8, entry 2 starts at 34. A
        // directory cut short ends the search.
        const size_t e = first + 2 + 12 * size_t(i);
        if (e + 12 > n)
            break;
        if (u16(e) == 0x0112 && u16(e + 2) == 3) {
            // Type 3 is a 16-bit number, which sits at the start of the 4-byte value field in
            // either byte order.
            const unsigned v = u16(e + 8);
            return v >= 1 && v <= 8 ? int(v) : 0;
        }
    }
    return 0;
}

// The view borrows the pixels and palette, so it must not be used after this picture is cleared,
// replaced or destroyed.
DibView DibImage::View() const
{
    DibView v;
    v.width = m_width;
    v.height = m_height;
    v.bpp = m_bpp;
    v.pitch = m_pitch;
    v.bits = m_bits.get();
    v.palette = m_palette.empty() ? nullptr : m_palette.data();
    v.masks[0] = m_masks[0];
    v.masks[1] = m_masks[1];
    v.masks[2] = m_masks[2];
    v.bitFields = m_bpp == 16 && m_masks[1] != 0x03E0;
    return v;
}

void ExpandPixelToBgra(const DibView& v, int x, int y, BYTE out[4])
{
    const BYTE* row = v.Row(y);
    // Only the 32-bit case replaces this with a stored alpha; an unknown depth ends as opaque
    // black.
    out[3] = 255;
    switch (v.bpp) {
    case 1:
    case 4:
    case 8: {
        int idx;
        if (v.bpp == 1)
            idx = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else if (v.bpp == 4)
            idx = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        else
            idx = row[x];
        const RGBQUAD q = v.palette ? v.palette[idx] : RGBQUAD{BYTE(idx), BYTE(idx), BYTE(idx), 0};
        out[0] = q.rgbBlue;
        out[1] = q.rgbGreen;
        out[2] = q.rgbRed;
        return;
    }
    case 16: {
        const DWORD val = DWORD(row[x * 2]) | DWORD(row[x * 2 + 1]) << 8;
        // Masks run red, green, blue while out starts with blue, hence the reversed indices. In
        // 5-5-5, the bytes 00 7C make 0x7C00, which gives blue 0, green 0, red 255.
        out[0] = ChannelFromMask(val, v.masks[2]);
        out[1] = ChannelFromMask(val, v.masks[1]);
        out[2] = ChannelFromMask(val, v.masks[0]);
        return;
    }
    case 24:
        out[0] = row[x * 3];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3 + 2];
        return;
    case 32:
        out[0] = row[x * 4];
        out[1] = row[x * 4 + 1];
        out[2] = row[x * 4 + 2];
        out[3] = row[x * 4 + 3];
        return;
    }
    out[0] = out[1] = out[2] = 0;
}

} // namespace codecs
