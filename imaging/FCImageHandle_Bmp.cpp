#include "imaging/FCImageHandleBase.h"

#include "imaging/FCObjImageView.h"
#include "platform/codecs/ByteReader.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/ReadProgress.h"
#include "platform/codecs/ReaderGuard.h"

#include <cstring>
#include <string>

namespace {

using codecs::LE32;

// What the file header and the info header say about the pixels.
struct BmpLayout
{
    int width = 0;
    int height = 0; // always > 0; topDown tells the row order
    bool topDown = false;
    int bpp = 0;
    DWORD compression = BI_RGB;
    // Red, green, blue, alpha at 16 and 32 bits. Only an alpha mask of bit fields makes alpha:
    // without bit fields a 32-bit pixel's fourth byte is padding, whatever it holds.
    DWORD masks[4] = {0, 0, 0, 0};
    uint64_t paletteStart = 0;
    uint32_t offset = 0;
};

constexpr DWORD kHeaderV3 = 56; // the first header size with an alpha mask

bool MasksUsable(const DWORD m[4], int bpp)
{
    const DWORD limit = bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
    if (!m[0] || !m[1] || !m[2])
        return false;
    for (int i = 0; i < 4; ++i) {
        if (m[i] & ~limit)
            return false;
        for (int j = i + 1; j < 4; ++j)
            if (m[i] & m[j])
                return false;
    }
    return true;
}

bool ReadLayout(const BYTE* p, size_t n, BmpLayout& out)
{
    if (!p || n < 2 || p[0] != 'B' || p[1] != 'M')
        return codecs::Refuse("bmp", "the file does not start as a BMP file does");
    if (n <= 14 + 40)
        return codecs::Refuse("bmp", "the file ends after " + std::to_string(n)
                                         + " bytes, inside its headers");
    out.offset = LE32(p + 10);
    const DWORD headerSize = LE32(p + 14);
    if (headerSize < 40)
        return codecs::Refuse("bmp", "an info header of " + std::to_string(headerSize)
                                         + " bytes is not one the program reads");
    if (headerSize > n - 14)
        return codecs::Refuse("bmp", "the file ends inside its info header of "
                                         + std::to_string(headerSize) + " bytes");
    if (out.offset >= n)
        return codecs::Refuse("bmp", "the pixel data is said to start at byte "
                                         + std::to_string(out.offset)
                                         + ", past the end of this file of " + std::to_string(n)
                                         + " bytes");
    BITMAPINFOHEADER h;
    std::memcpy(&h, p + 14, sizeof h);
    // A header may promise more than any picture the program takes from a file.
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (!codecs::CheckPictureSize(h.biWidth, height, h.biBitCount))
        return false;
    out.width = h.biWidth;
    out.topDown = h.biHeight < 0;
    out.height = int(height);
    out.bpp = h.biBitCount;
    out.compression = h.biCompression;

    bool known = false;
    switch (out.compression) {
    case BI_RGB:
        known = out.bpp == 1 || out.bpp == 4 || out.bpp == 8 || out.bpp == 16 || out.bpp == 24
                || out.bpp == 32;
        break;
    case BI_RLE8:
    case BI_RLE4:
        known = out.bpp == (out.compression == BI_RLE8 ? 8 : 4);
        break;
    case BI_BITFIELDS:
        known = out.bpp == 16 || out.bpp == 32;
        break;
    }
    if (!known)
        return codecs::Refuse("bmp", "pixels of " + std::to_string(out.bpp)
                                         + " bits with compression "
                                         + std::to_string(out.compression)
                                         + " are not a kind the program reads");

    uint64_t afterHeader = 14 + uint64_t(headerSize);
    if (out.compression == BI_BITFIELDS) {
        // A 40-byte header is followed by the three masks; longer ones hold them.
        const uint64_t at = headerSize == 40 ? afterHeader : 14 + 40;
        if (at + 12 > n)
            return codecs::Refuse("bmp", "the file ends before its bit masks");
        for (int i = 0; i < 3; ++i)
            out.masks[i] = LE32(p + at + 4 * i);
        if (headerSize >= kHeaderV3)
            out.masks[3] = LE32(p + 14 + 52);
        if (headerSize == 40)
            afterHeader += 12;
    } else if (out.bpp == 16) {
        const DWORD m555[4] = {0x7C00, 0x03E0, 0x001F, 0};
        std::memcpy(out.masks, m555, sizeof m555);
    } else if (out.bpp == 32) {
        const DWORD m888[4] = {0xFF0000, 0xFF00, 0xFF, 0};
        std::memcpy(out.masks, m888, sizeof m888);
    }
    if ((out.bpp == 16 || out.bpp == 32) && !MasksUsable(out.masks, out.bpp))
        return codecs::Refuse("bmp", "its bit masks are empty, overlap or lie outside the pixel");
    out.paletteStart = afterHeader;
    // A file cut short is read as far as it goes, the lines it lacks left black; one holding
    // less than half of the pixels its header declares is damaged, so that a header of a few
    // bytes cannot make the reader build a picture of hundreds of megabytes. Run-length pixels
    // may leave whole lines out, so their data bounds nothing.
    if (out.compression == BI_RGB || out.compression == BI_BITFIELDS) {
        const uint64_t pitch = (uint64_t(out.width) * uint64_t(out.bpp) + 31) / 32 * 4;
        if (uint64_t(n - out.offset) * 2 < pitch * uint64_t(out.height))
            return codecs::RefuseShortData("bmp", n - out.offset, pitch * uint64_t(out.height));
    }
    return true;
}

// At <= 8 bits: the palette that follows the header. A palette that would run past the data is
// cut short there: files that list fewer colours than the depth allows end early.
bool ReadPalette(const BYTE* p, size_t n, const BmpLayout& l, FCObjImage& img)
{
    if (img.ColorBits() > 8)
        return true;
    if (l.paletteStart >= n)
        return codecs::Refuse("bmp", "the file ends before its palette");
    const size_t count =
        std::min<size_t>(size_t(img.GetPaletteCount()), size_t((n - l.paletteStart) / 4));
    if (count > 0) {
        std::vector<RGBQUAD> pal(count);
        std::memcpy(pal.data(), p + l.paletteStart, count * 4);
        img.SetColorTable(0, int(count), pal.data());
    }
    return true;
}

// The image line that file row y (counted in file order) belongs to.
int LineOfFileRow(const BmpLayout& l, int y)
{
    return l.topDown ? y : l.height - 1 - y;
}

// Rows stored as the image holds them: block copies, each row as far as the data goes.
void CopyRows(const BYTE* p, size_t n, const BmpLayout& l, FCObjImage& img)
{
    const size_t pitch = size_t(img.GetPitch());
    if (!l.topDown) {
        std::memcpy(img.GetMemStart(), p + l.offset,
                    std::min<size_t>(n - l.offset, img.GetMemBlockSize()));
        return;
    }
    for (int y = 0; y < l.height; ++y) {
        const uint64_t at = l.offset + uint64_t(y) * pitch;
        if (at >= n)
            break;
        std::memcpy(img.GetBits(0, y), p + at, std::min<uint64_t>(n - at, pitch));
    }
}

// 16 and 32-bit pixels whose masks the image cannot hold: each is widened to blue, green, red,
// alpha of a 32-bit image (alpha 255 without an alpha mask). False when the read was stopped.
bool DecodeMaskedRows(const BYTE* p, size_t n, const BmpLayout& l, FCObjImage& img)
{
    const int bytes = l.bpp / 8;
    const size_t pitch = size_t(FCObjImage::CalcPitch(l.width, l.bpp));
    for (int y = 0; y < l.height; ++y) {
        if (!codecs::ReadGoesOn(uint64_t(y), uint64_t(l.height)))
            return false;
        const uint64_t rowAt = l.offset + uint64_t(y) * pitch;
        BYTE* d = img.GetBits(0, LineOfFileRow(l, y));
        for (int x = 0; x < l.width; ++x, d += 4) {
            const uint64_t at = rowAt + uint64_t(x) * bytes;
            if (at + bytes > n)
                return true;
            const DWORD v = bytes == 2 ? DWORD(p[at]) | DWORD(p[at + 1]) << 8 : LE32(p + at);
            d[0] = codecs::ChannelFromMask(v, l.masks[2]);
            d[1] = codecs::ChannelFromMask(v, l.masks[1]);
            d[2] = codecs::ChannelFromMask(v, l.masks[0]);
            d[3] = l.masks[3] ? codecs::ChannelFromMask(v, l.masks[3]) : 255;
        }
    }
    return true;
}

void PutIndex(FCObjImage& img, int bpp, int x, int line, BYTE index)
{
    BYTE* row = img.GetBits(0, line);
    if (bpp == 8) {
        row[x] = index;
    } else {
        BYTE& b = row[x / 2];
        b = x % 2 ? BYTE((b & 0xF0) | (index & 0x0F)) : BYTE((b & 0x0F) | index << 4);
    }
}

// Run-length pixels (RLE8, RLE4). Every run and absolute stretch is clipped at the end of its
// row; a delta that leaves the picture, the end-of-picture code or the end of the data ends the
// decode, keeping what was read. Pixels the stream skips keep index 0. False when the read was
// stopped.
bool DecodeRunLength(const BYTE* p, size_t n, const BmpLayout& l, FCObjImage& img)
{
    const bool four = l.compression == BI_RLE4;
    size_t at = l.offset;
    int x = 0, y = 0;
    auto put = [&](BYTE index) {
        if (x < l.width)
            PutIndex(img, l.bpp, x, LineOfFileRow(l, y), index);
        x = std::min(x + 1, l.width);
    };
    int told = -1;
    while (y < l.height && at + 2 <= n) {
        if (y != told) {
            told = y;
            if (!codecs::ReadGoesOn(uint64_t(y), uint64_t(l.height)))
                return false;
        }
        const BYTE count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < l.width; ++i)
                put(four ? BYTE(i % 2 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // delta: move right and up
            if (at + 2 > n)
                return true;
            x += p[at];
            y += p[at + 1];
            at += 2;
            if (x > l.width || y >= l.height)
                return true;
        } else { // absolute: value pixels follow, padded to an even byte count
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            for (int i = 0; i < value && x < l.width; ++i) {
                const size_t src = at + (four ? size_t(i) / 2 : size_t(i));
                if (src >= n)
                    return true;
                put(four ? BYTE(i % 2 ? p[src] & 0x0F : p[src] >> 4) : p[src]);
            }
            at += bytes + bytes % 2;
        }
    }
    return true;
}

// Without an alpha mask a 32-bit picture is opaque, whatever its fourth bytes hold.
void SettleAlpha(const BmpLayout& l, FCObjImage& img)
{
    if (img.ColorBits() == 32 && !l.masks[3])
        img.SetAlphaChannel(0xFF);
}

bool ReadBmp(const BYTE* pStart, size_t nSize, FCImageFrameList& frames)
{
    BmpLayout l;
    if (!ReadLayout(pStart, nSize, l))
        return false;

    // 16-bit pixels keep their depth and masks unless they carry alpha; 32-bit pixels are
    // copied as they are when they lie as blue, green, red, alpha; anything else is widened.
    const bool masked = l.bpp == 16 || l.bpp == 32;
    const bool direct = !masked || (l.bpp == 16 && !l.masks[3])
                        || (l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 && l.masks[2] == 0xFF
                            && (l.masks[3] == 0xFF000000 || l.masks[3] == 0));
    BYTE info[52] = {};
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = l.width;
    h.biHeight = l.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(direct ? l.bpp : 32);
    h.biCompression = direct && l.bpp == 16 ? BI_BITFIELDS : BI_RGB;
    std::memcpy(&h.biXPelsPerMeter, pStart + 14 + 24, 8);
    std::memcpy(info, &h, sizeof h);
    std::memcpy(info + 40, l.masks, 12);

    auto img = std::make_unique<FCObjImage>();
    if (!img->CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(info))
        || !ReadPalette(pStart, nSize, l, *img))
        return false;
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4) {
        if (!DecodeRunLength(pStart, nSize, l, *img))
            return false;
    } else if (direct) {
        CopyRows(pStart, nSize, l, *img);
    } else if (!DecodeMaskedRows(pStart, nSize, l, *img)) {
        return false;
    }
    SettleAlpha(l, *img);
    frames.PCL_PushObject(std::move(img));
    return true;
}

} // namespace

bool FCImageHandleBase::LoadImageFile(const std::filesystem::path& path, FCImageFrameList& frames,
                                      std::unique_ptr<ImageFileProperty>& property)
{
    const codecs::MappedFile file(path);
    if (!file.IsValid())
        return false;
    return LoadImageMemory(file.Data(), file.Size(), frames, property);
}

bool FCImageHandle_Bmp::LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                                        std::unique_ptr<ImageFileProperty>& property)
{
    return codecs::GuardedRead("bmp", [&] { return ReadBmp(pStart, nSize, frames); });
}

bool FCImageHandle_Bmp::SaveImageFile(const std::filesystem::path& path,
                                      const FCImageSaveList& frames, const ImageFileProperty&)
{
    return SaveFirstFrame(path, frames, codecs::EncodeBmp);
}
