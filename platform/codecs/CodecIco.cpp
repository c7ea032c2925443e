/*
 * Reads the first image of an icon or cursor file, and writes a picture as an icon file holding
 * one image. Reading goes from the directory entry to the bytes it points at, which are handed to
 * the PNG decoder or to DecodeIconBitmap. The latter takes header, palette, colour rows and mask
 * from one reader in file order, then settles transparency from the alpha bytes or from the mask.
 * Writing appends the same layout front to back, so the sizes are worked out before the first
 * byte.
 */
#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"

#include <cstring>
#include <string>

namespace codecs {

namespace {

// An indexed or 24-bit icon with a transparent mask becomes 32 bits with alpha 0 there.
bool ApplyMaskAsAlpha(DibImage& img, const BYTE* mask, int maskPitch)
{
    DibImage full;
    if (!full.Create(img.Width(), img.Height(), 32))
        return false;
    const DibView v = img.View();
    for (int y = 0; y < img.Height(); ++y) {
        // Mask rows are stored bottom-up while y counts from the top: in a 32-row icon, y 0 takes
        // mask row 31.
        const BYTE* m = mask + size_t(img.Height() - 1 - y) * size_t(maskPitch);
        BYTE* d = full.Row(y);
        for (int x = 0; x < img.Width(); ++x, d += 4) {
            ExpandPixelToBgra(v, x, y, d);
            // The leftmost pixel is the top bit of its byte: x 10 is bit 5 of byte 1. A set bit
            // gives alpha 0, and either way the value replaces whatever the expansion left there.
            d[3] = (m[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
        }
    }
    full.hasAlpha = true;
    // Has to wait for the end of the loop, because v is a view of img and is read for each pixel.
    img = std::move(full);
    return true;
}

// Expects data to start at the bitmap header, with no file header before it. A failure can leave
// out half filled; DecodeIco clears it.
bool DecodeIconBitmap(const BYTE* data, size_t size, DibImage& out)
{
    ByteReader r(data, size);
    const DWORD headerSize = r.U32LE();
    const LONG width = LONG(r.U32LE());
    // Counts the colour rows and the mask rows together: a 32 × 32 icon says 64 here.
    const LONG doubleHeight = LONG(r.U32LE());
    r.U16LE();
    const int bpp = r.U16LE();
    const DWORD compression = r.U32LE();
    r.Skip(12);
    const DWORD clrUsed = r.U32LE();
    // The upper bound also keeps size - headerSize below from wrapping around.
    if (r.Failed() || headerSize < 40 || headerSize > size)
        return Refuse("ico", "the icon's image ends inside its header");
    if (compression != BI_RGB)
        return Refuse("ico", "icon pixels of compression " + std::to_string(compression)
                                 + " are not a kind the program reads");
    if (width <= 0 || width > 0x10000 || doubleHeight <= 1 || doubleHeight > 0x20000)
        return Refuse("ico", "an icon of " + std::to_string(width) + " × "
                                 + std::to_string(doubleHeight / 2)
                                 + " pixels is not one the program reads");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Refuse("ico", "icon pixels of " + std::to_string(bpp)
                                 + " bits are not a kind the program reads");
    const int height = doubleHeight / 2;
    // The pixels must lie in the icon's own bytes.
    const uint64_t pixelBytes = uint64_t(DibPitch(width, bpp)) * uint64_t(height);
    if (pixelBytes > size - headerSize)
        return RefuseShortData("ico", size - headerSize, pixelBytes);
    if (!out.CreateForReader(width, height, bpp))
        return false;
    // Goes by the stated header size, so a header longer than 40 bytes is passed over whole.
    r.Seek(headerSize);
    if (bpp <= 8) {
        // A count of 0, or one not below the palette's size, means a full table. With 16 entries
        // and a count of 10, 40 bytes are read, the last 6 entries turn black, and the colour rows
        // are taken from right after the tenth.
        const size_t n = clrUsed && clrUsed < out.Palette().size() ? clrUsed : out.Palette().size();
        for (size_t i = 0; i < out.Palette().size(); ++i) {
            if (i < n) {
                BYTE q[4];
                if (!r.Read(q, 4))
                    return Refuse("ico", "the file ends inside the icon's palette");
                out.Palette()[i] = RGBQUAD{q[0], q[1], q[2], 0};
            } else {
                out.Palette()[i] = RGBQUAD{0, 0, 0, 0};
            }
        }
    }
    // Can still fail after the size check above, which does not count the palette's bytes.
    if (!r.Read(out.Bits(), out.BitsSize()))
        return RefuseShortData("ico", r.Left(), out.BitsSize());
    const int maskPitch = DibPitch(width, 1);
    // A mask that is missing or cut short is no error; the picture is then taken without one.
    const bool haveMask = r.Left() >= size_t(maskPitch) * size_t(height);
    if (bpp == 32) {
        // One non-zero alpha byte is enough for the alpha channel to count and the mask to be
        // ignored. If all are 0, the mask decides, and without a mask the picture is made opaque.
        bool anyAlpha = false;
        for (size_t i = 3; i < out.BitsSize() && !anyAlpha; i += 4)
            anyAlpha = out.Bits()[i] != 0;
        if (anyAlpha || !haveMask) {
            if (!anyAlpha)
                for (size_t i = 3; i < out.BitsSize(); i += 4)
                    out.Bits()[i] = 255;
            out.hasAlpha = true;
            return true;
        }
    }
    if (!haveMask)
        return true;
    const BYTE* mask = r.Here();
    bool anySet = false;
    for (int y = 0; y < height && !anySet; ++y)
        for (int x = 0; x < width && !anySet; ++x)
            anySet = (mask[size_t(y) * maskPitch + (x >> 3)] >> (7 - (x & 7))) & 1;
    // A mask with no bit set leaves the other depths as they are. A 32-bit picture that gets here
    // has alpha 0 throughout, so it must still go through the mask to become opaque.
    if (!anySet && bpp != 32)
        return true;
    return ApplyMaskAsAlpha(out, mask, maskPitch);
}

} // namespace

bool DecodeIco(const BYTE* data, size_t size, DibImage& out)
{
    ByteReader r(data, size);
    const WORD reserved = r.U16LE();
    const WORD type = r.U16LE();
    const WORD count = r.U16LE();
    if (r.Failed() || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return Refuse("ico", "the file does not start as an icon file does");
    // Passes over the entry's size and colour fields; the image's own header is used instead.
    r.Skip(8);
    const DWORD bytes = r.U32LE();
    const DWORD offset = r.U32LE();
    if (r.Failed())
        return Refuse("ico", "the file ends inside its list of icons");
    if (bytes < 8)
        return Refuse("ico", "the first icon is said to be " + std::to_string(bytes)
                                 + " bytes long");
    // The offset is tested first so that the subtraction cannot wrap, and no sum of the two is
    // formed that could overflow.
    if (offset >= size || bytes > size - offset)
        return RefuseShortData("ico", offset >= size ? 0 : size - offset, bytes);
    const BYTE* entry = data + offset;
    static const BYTE kPng[4] = {0x89, 'P', 'N', 'G'};
    bool ok = std::memcmp(entry, kPng, 4) == 0 ? DecodePng(entry, bytes, out, nullptr)
                                               : DecodeIconBitmap(entry, bytes, out);
    if (!ok)
        out.Clear();
    return ok;
}

bool EncodeIco(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0 || v.width > 0x8000 || v.height > 0x8000)
        return false;
    // 16-bit pixels are stored as 24.
    const int bpp = v.bpp == 16 ? 24 : v.bpp;
    const int pitch = DibPitch(v.width, bpp);
    const int maskPitch = DibPitch(v.width, 1);
    const size_t paletteBytes = bpp <= 8 ? size_t(4) << bpp : 0;
    const size_t imageBytes = size_t(pitch) * v.height + size_t(maskPitch) * v.height;
    const size_t resBytes = 40 + paletteBytes + imageBytes;
    out.clear();
    // 22 is the 6-byte file header plus one 16-byte entry, and also the image's offset written
    // below. At 32 × 32 and 32 bits, the image takes 40 + 4096 + 128 = 4264 bytes.
    out.reserve(22 + resBytes);
    PutLE16(out, 0);
    PutLE16(out, 1);
    PutLE16(out, 1);
    // One byte cannot hold 256, so sizes from there up are written as 0; the bitmap header below
    // carries the full number.
    out.push_back(BYTE(v.width >= 256 ? 0 : v.width));
    out.push_back(BYTE(v.height >= 256 ? 0 : v.height));
    out.push_back(BYTE(bpp <= 4 ? 1 << bpp : 0));
    out.push_back(0);
    PutLE16(out, 1);
    PutLE16(out, unsigned(bpp));
    PutLE32(out, uint32_t(resBytes));
    PutLE32(out, 22);
    PutLE32(out, 40);
    PutLE32(out, uint32_t(v.width));
    PutLE32(out, uint32_t(v.height * 2));
    PutLE16(out, 1);
    PutLE16(out, unsigned(bpp));
    PutLE32(out, BI_RGB);
    PutLE32(out, uint32_t(imageBytes));
    for (int i = 0; i < 4; ++i)
        PutLE32(out, 0);
    for (int i = 0; bpp <= 8 && i < (1 << bpp); ++i) {
        const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(0);
    }
    const size_t xorStart = out.size();
    if (bpp == v.bpp) {
        // Copied as it stands, which relies on the view's rows being bottom-up and DibPitch bytes
        // apart.
        out.insert(out.end(), v.bits, v.bits + size_t(pitch) * v.height);
    } else {
        out.resize(xorStart + size_t(pitch) * v.height, 0);
        BYTE px[4];
        for (int y = 0; y < v.height; ++y) {
            // The row for y goes in bottom-up order; the bytes that pad it to the pitch keep the 0
            // from the resize.
            BYTE* d = out.data() + xorStart + size_t(v.height - 1 - y) * pitch;
            for (int x = 0; x < v.width; ++x, d += 3) {
                ExpandPixelToBgra(v, x, y, px);
                std::memcpy(d, px, 3);
            }
        }
    }
    // The AND mask: set where a 32-bit pixel is fully transparent, clear everywhere else.
    const size_t maskStart = out.size();
    out.resize(maskStart + size_t(maskPitch) * v.height, 0);
    if (bpp == 32) {
        for (int y = 0; y < v.height; ++y) {
            const BYTE* s = v.Row(y);
            BYTE* m = out.data() + maskStart + size_t(v.height - 1 - y) * maskPitch;
            for (int x = 0; x < v.width; ++x)
                if (s[x * 4 + 3] == 0)
                    m[x >> 3] = BYTE(m[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    return true;
}

} // namespace codecs
