#pragma once
// The pixel unit the codecs read into and write from: a device-independent bitmap of 1, 4, 8,
// 16, 24 or 32 bits per pixel, rows bottom-up and padded to 4 bytes, as the image object holds
// it, so pixels move between the two with block copies.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace codecs {

// A read-only look at pixels held elsewhere (an image object or a DibImage).
struct DibView
{
    int width = 0;
    int height = 0;
    int bpp = 0;
    int pitch = 0;
    const BYTE* bits = nullptr;        // bottom line first
    const RGBQUAD* palette = nullptr;  // 2^bpp entries at <= 8 bits
    DWORD masks[3] = {0, 0, 0};        // red, green, blue at 16 bits
    bool bitFields = false;            // 16-bit masks other than 5-5-5 are stored

    const BYTE* Row(int y) const { return bits + size_t(height - 1 - y) * size_t(pitch); }
    int PaletteCount() const { return bpp <= 8 ? 1 << bpp : 0; }
};

// The grey level (0-255) of a pixel stored blue, green, red, as the writers reduce colours to
// greys and to black and white.
inline int Luma(const BYTE* bgr)
{
    return (bgr[2] * 30 + bgr[1] * 59 + bgr[0] * 11) / 100;
}

class DibImage
{
public:
    DibImage() = default;
    DibImage(const DibImage& other) { *this = other; }
    DibImage(DibImage&&) noexcept = default;
    DibImage& operator=(const DibImage& other);
    DibImage& operator=(DibImage&&) noexcept = default;

    // Zeroed pixels, grey palette at <= 8 bits, 5-5-5 masks at 16; false for a bad size, an
    // unsupported depth or a buffer beyond what an image may hold.
    bool Create(int width, int height, int bpp);
    // The same for a picture described by a file: refuses what CheckPictureSize refuses, saying
    // why.
    bool CreateForReader(int width, int height, int bpp);
    void Clear();
    // Hands the pixel block (from calloc; free it with free) to the caller and empties the
    // picture.
    BYTE* ReleaseBits();
    bool IsValid() const { return m_bits != nullptr; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bpp() const { return m_bpp; }
    int Pitch() const { return m_pitch; }
    BYTE* Bits() { return m_bits.get(); }
    const BYTE* Bits() const { return m_bits.get(); }
    size_t BitsSize() const { return size_t(m_pitch) * size_t(m_height); }
    // Row y counted from the top.
    BYTE* Row(int y) { return m_bits.get() + size_t(m_height - 1 - y) * size_t(m_pitch); }
    const BYTE* Row(int y) const
    {
        return m_bits.get() + size_t(m_height - 1 - y) * size_t(m_pitch);
    }
    std::vector<RGBQUAD>& Palette() { return m_palette; }
    const std::vector<RGBQUAD>& Palette() const { return m_palette; }
    DWORD* Masks() { return m_masks; }
    const DWORD* Masks() const { return m_masks; }

    // The palette index or packed value of pixel (x, y) at <= 8 bits.
    int Index(int x, int y) const;
    void SetIndex(int x, int y, int index);

    DibView View() const;

    // Transparent palette index, -1 for none (GIF, ICO masks, PNG tRNS).
    int transparentIndex = -1;
    // Set when the source carried per-pixel alpha worth keeping (PNG, ICO, TIFF, TGA).
    bool hasAlpha = false;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_pitch = 0;
    struct FreeDeleter
    {
        void operator()(BYTE* p) const { std::free(p); }
    };
    // Zeroed by calloc, so pages a reader never reaches are never touched.
    std::unique_ptr<BYTE, FreeDeleter> m_bits;
    std::vector<RGBQUAD> m_palette;
    DWORD m_masks[3] = {0, 0, 0};
};

// Stride of a row; 0 when it is too wide.
int DibPitch(int width, int bpp);
// A zeroed pixel block of that many bytes (free it with free), null when there is no memory. A
// large block is laid on the processor's large pages where the system allows it: written for the
// first time in small pages, a picture of a few hundred megabytes takes a page fault every 4 KB,
// which on a virtual machine costs more than decoding the picture.
BYTE* AllocatePixels(size_t bytes);
// The same advice for a block made elsewhere, before it is first written.
void AdviseLargePages(void* block, size_t bytes);
// The largest pixel block an image may have (serialised images carry their byte count as an
// int); readers refuse anything larger.
constexpr size_t kMaxDibBytes = size_t(0x7FFFFFFF) - 64;
// The one limit on a picture's size, shared by everything that makes one (a new image, the
// scrolling capture, the canvas) and by every reader: at most kMaxPictureSide pixels a side, and
// its pixels at 32 bits within kMaxDibBytes, so that whatever opens can become a layer of the
// editor and whatever is made can be saved and opened again. That is 536 megapixels (23,170
// pixels square, 16,384 × 32,767); a long strip (70,000 × 2, a PNG may be wider still) is a
// picture too, so the side alone is bounded only far above any screen or scan.
constexpr int kMaxPictureSide = 1 << 20;
constexpr uint64_t kMaxReaderPixels = kMaxDibBytes / 4;
// Whether a picture of that size is within the limit.
bool PictureSizeAllowed(int64_t width, int64_t height);
// Empty when a picture of that size is within the limit and its pixels at bpp fit in the memory
// the system has free; else why not, naming its size ("a picture of 70000 × 70000 pixels is
// larger than ..."), so that it is refused before anything is allocated.
std::string PictureSizeProblem(int64_t width, int64_t height, int bpp);
// The same as a reader's refusal: false, the reason noted as the thread's codec failure.
bool CheckPictureSize(int64_t width, int64_t height, int bpp);
// The most one working buffer of a reader may take besides the picture (a strip, a tile, a row
// of samples): 8192 × 8192 pixels of four 16-bit samples. Readers compute their buffers in 64
// bits from the header and refuse anything larger before they allocate.
constexpr uint64_t kMaxReaderBufferBytes = uint64_t(1) << 29;

// Turns or mirrors a picture as an EXIF or TIFF orientation (1-8) says its stored rows are to be
// shown, so that it stands upright: 2 mirrors it, 3 turns it half round, 4 flips it, 5 to 8 turn
// it a quarter (5 and 7 mirrored too). 1 and other values change nothing. False, the picture
// unchanged, when the turned one cannot be made.
bool ApplyOrientation(DibImage& img, int orientation);
// The orientation tag (0x0112) of an EXIF block ("Exif", two zero bytes, then a TIFF header and
// its first directory); 0 when the block holds none.
int ExifOrientation(const BYTE* block, size_t size);

// Bit and colour helpers shared by the readers and writers.
// The channel that mask takes out of value, widened to 8 bits by repeating its bits (a 5-bit
// 31 becomes 255, 16 becomes 132); a channel wider than 8 bits keeps its top 8. 0 for no mask.
BYTE ChannelFromMask(DWORD value, DWORD mask);
void ExpandPixelToBgra(const DibView& v, int x, int y, BYTE out[4]);

} // namespace codecs
