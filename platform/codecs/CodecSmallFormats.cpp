/*
 * Converts pictures between byte buffers and DIB images for four simple formats: PNM, WBMP, PGX
 * and Sun raster. A decoder first tests the opening bytes and returns false if they do not match,
 * then reads the header and compares the promised size with the bytes present. Only after that
 * does it create the image and fill it row by row. An encoder refuses a view without pixels,
 * replaces what the output buffer held, and writes a header followed by rows from the top.
 * PnmNumber serves both the PNM and the PGX headers, and IndexIsWhite serves both encoders that
 * write black-and-white bits.
 */
#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace codecs {

namespace {

// ---- PNM ------------------------------------------------------------------------------------

// Reads the next decimal number of a PNM header, skipping blanks and comments; -1 on failure.
long PnmNumber(const BYTE* data, size_t size, size_t& pos)
{
    // A comment runs up to its line end, which the next turn of this loop skips as a blank. The
    // position is left just after the last digit, so the caller decides what to do with the
    // separator.
    while (pos < size) {
        if (data[pos] == '#') {
            while (pos < size && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
        } else if (std::isspace(data[pos])) {
            ++pos;
        } else {
            break;
        }
    }
    if (pos >= size || !std::isdigit(data[pos]))
        return -1;
    long v = 0;
    while (pos < size && std::isdigit(data[pos])) {
        v = v * 10 + (data[pos++] - '0');
        // Tested after each digit, so v never passes 16777215 * 10 + 9 = 167772159 and cannot
        // overflow even a 32-bit long.
        if (v > 0xFFFFFF)
            return -1;
    }
    return v;
}

void SetGreyPixel(DibImage& img, int x, int y, int grey)
{
    img.SetIndex(x, y, grey);
}

// ---- byte output ----------------------------------------------------------------------------

void PutBE32(Bytes& b, uint32_t v)
{
    // High byte first whatever the machine's own order: 0x59A66A95 goes out as 59 A6 6A 95.
    b.push_back(BYTE(v >> 24));
    b.push_back(BYTE(v >> 16));
    b.push_back(BYTE(v >> 8));
    b.push_back(BYTE(v));
}

// Index of the palette entry that shows white in a two-colour image.
bool IndexIsWhite(const DibView& v, int index)
{
    // Without a palette every index reads as black. The index is not checked against the palette's
    // length.
    const RGBQUAD q = v.palette ? v.palette[index] : RGBQUAD{};
    const BYTE bgr[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    return Luma(bgr) >= 128;
}

} // namespace

bool DecodePnm(const BYTE* data, size_t size, DibImage& out)
{
    if (!data || size < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '6')
        return false;
    const int kind = data[1] - '0';
    size_t pos = 2;
    const long width = PnmNumber(data, size, pos);
    const long height = PnmNumber(data, size, pos);
    // Bitmap headers carry no largest value. Asking for one would swallow the first pixels of a
    // plain file.
    const long maxval = (kind == 1 || kind == 4) ? 1 : PnmNumber(data, size, pos);
    if (width < 0 || height < 0 || maxval < 0)
        return Refuse("pnm", "the header's width, height or largest value is missing or too large");
    // Zero would be a divisor in the scaling below, and anything above 65535 would not fit a
    // two-byte sample.
    if (maxval == 0 || maxval > 65535)
        return Refuse("pnm", "a largest value of " + std::to_string(maxval)
                                 + " is not between 1 and 65535");
    if (!CheckPictureSize(width, height, 8))
        return false;
    const bool bits = kind == 1 || kind == 4;
    const bool colour = kind == 3 || kind == 6;
    const bool raw = kind >= 4;
    // Exactly one blank after the header of raw samples.
    if (raw && pos < size)
        ++pos;
    // Kept so that messages about short data can give the length of all the sample data, not just
    // of what is left.
    const size_t start = pos;
    // Every sample takes a byte of the file at least (two when 16-bit, and eight bits share a
    // byte in raw bitmaps), so a header cannot promise a picture its data could never fill.
    const uint64_t samples = uint64_t(width) * uint64_t(height) * (colour ? 3 : 1);
    // A raw bitmap of 10 × 3 needs 2 bytes a row, so 6. Raw 16-bit colour of 2 × 2 has 12 samples
    // and needs 24. Plain text needs at least one digit a sample.
    const uint64_t leastBytes = bits && raw ? uint64_t((width + 7) / 8) * uint64_t(height)
                                : raw && maxval > 255 ? samples * 2
                                                      : samples;
    // The test leaves one byte of slack, so data short by a single byte gets through here and is
    // caught while the rows are read.
    if (leastBytes > size - std::min(pos, size) + 1) {
        if (raw)
            return RefuseShortData("pnm", size - pos, leastBytes);
        return Refuse("pnm", "the file's " + std::to_string(size - pos)
                                 + " bytes of text cannot hold the picture's "
                                 + std::to_string(samples) + " samples");
    }
    if (!out.CreateForReader(int(width), int(height), bits ? 1 : colour ? 24 : 8))
        return false;
    if (bits) {
        out.Palette()[0] = RGBQUAD{255, 255, 255, 0}; // PBM: 1 is black
        out.Palette()[1] = RGBQUAD{0, 0, 0, 0};
    }
    const int sampleBytes = maxval > 255 ? 2 : 1;
    // Rounds down and holds samples above the largest value at 255. With a largest value of 15, a
    // sample of 7 gives 7 * 255 / 15 = 119.
    auto scale = [maxval](long v) { return int(std::min(v, maxval) * 255 / maxval); };
    const int channels = colour ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        // File and image both hold eight pixels a byte, high bit first, so whole rows are copied.
        // The palette set above, not the bits, takes care of 1 being black.
        if (bits && raw) {
            const size_t rowBytes = size_t((width + 7) / 8);
            if (size - pos < rowBytes) {
                out.Clear();
                return RefuseShortData("pnm", size - start, rowBytes * size_t(height));
            }
            std::memcpy(out.Row(y), data + pos, rowBytes);
            pos += rowBytes;
            continue;
        }
        BYTE* d = out.Row(y);
        for (int x = 0; x < width; ++x) {
            int c[3] = {0, 0, 0};
            for (int ch = 0; ch < channels; ++ch) {
                long v;
                if (!raw) {
                    if (bits) {
                        // Plain PBM digits may stand without blanks between them.
                        while (pos < size && !std::isdigit(data[pos]))
                            ++pos;
                        // Takes one digit only, so "0110" is four pixels where PnmNumber would see
                        // the single number 110.
                        v = pos < size ? data[pos++] - '0' : -1;
                    } else {
                        v = PnmNumber(data, size, pos);
                    }
                } else if (size - pos >= size_t(sampleBytes)) {
                    // Two-byte samples are stored high byte first: 01 02 is 258.
                    v = sampleBytes == 2 ? (data[pos] << 8 | data[pos + 1]) : data[pos];
                    pos += size_t(sampleBytes);
                } else {
                    v = -1;
                }
                if (v < 0) {
                    // Rows already filled are dropped, so a failed read leaves no half picture
                    // behind.
                    out.Clear();
                    if (raw)
                        return RefuseShortData("pnm", size - start, samples * sampleBytes);
                    // The number given is the count of samples read before the failure. In a
                    // colour picture 4 wide, failing at y = 1, x = 2, ch = 1 reports (4 + 2) * 3 +
                    // 1 = 19.
                    return Refuse("pnm", "the file ends, or holds no number, after "
                                             + std::to_string((uint64_t(y) * width + x) * channels + ch)
                                             + " of " + std::to_string(samples) + " samples");
                }
                c[ch] = bits ? int(v & 1) : scale(v);
            }
            if (colour) {
                // The file gives red, green, blue; image rows hold blue first.
                d[x * 3] = BYTE(c[2]);
                d[x * 3 + 1] = BYTE(c[1]);
                d[x * 3 + 2] = BYTE(c[0]);
            } else {
                // For plain bitmaps the value passed on is palette index 0 or 1, not a grey level.
                SetGreyPixel(out, x, y, c[0]);
            }
        }
    }
    return true;
}

bool EncodePnm(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    // A grey palette allows one byte a pixel (P5); every other view is written as three (P6).
    const bool grey = IsGreyPalette(v);
    const std::string head = std::string(grey ? "P5\n" : "P6\n") + std::to_string(v.width) + " "
                             + std::to_string(v.height) + "\n255\n";
    out.assign(head.begin(), head.end());
    out.reserve(out.size() + size_t(v.width) * v.height * (grey ? 1 : 3));
    BYTE px[4];
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            ExpandPixelToBgra(v, x, y, px);
            if (grey) {
                out.push_back(px[0]);
            } else {
                // ExpandPixelToBgra gives blue first, while the file wants red first. The fourth
                // byte, alpha, is not written.
                out.push_back(px[2]);
                out.push_back(px[1]);
                out.push_back(px[0]);
            }
        }
    return true;
}

// ---- WBMP -----------------------------------------------------------------------------------

namespace {

// A WBMP number: 7 bits a byte, high bit set on every byte but the last.
long WbmpNumber(ByteReader& r)
{
    // Four bytes of 7 bits give at most 268435455, which fits a 32-bit long. The bytes 81 00 give
    // 1 * 128 + 0 = 128. A number still going on after its fourth byte is refused.
    long v = 0;
    for (int i = 0; i < 4; ++i) {
        const BYTE b = r.U8();
        if (r.Failed())
            return -1;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return v;
    }
    return -1;
}

// Splits the value into 7-bit groups, lowest first, then writes them in reverse with the high bit
// on all but the last. 300 is 2 * 128 + 44, so it goes out as 82 2C. Five groups cover 32 bits,
// and the do loop makes zero still produce one byte.
void PutWbmpNumber(Bytes& out, uint32_t v)
{
    BYTE tmp[5];
    int n = 0;
    do {
        tmp[n++] = BYTE(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--)
        out.push_back(BYTE(tmp[n] | (n ? 0x80 : 0)));
}

} // namespace

bool DecodeWbmp(const BYTE* data, size_t size, DibImage& out)
{
    ByteReader r(data, size);
    if (!data || r.U8() != 0 || r.U8() != 0)
        return false;
    // The two reads happen in the order written, so width must stay first.
    const long width = WbmpNumber(r), height = WbmpNumber(r);
    if (width < 0 || height < 0)
        return Refuse("wbmp", "the header's width or height is missing or too large");
    if (!CheckPictureSize(width, height, 8))
        return false;
    const size_t rowBytes = size_t((width + 7) / 8);
    // Dividing instead of multiplying keeps the test free of overflow. At 10 pixels wide a row
    // takes 2 bytes, so 7 bytes left hold only 3 rows.
    if (r.Left() / rowBytes < size_t(height))
        return RefuseShortData("wbmp", r.Left(), uint64_t(rowBytes) * uint64_t(height));
    if (!out.CreateForReader(int(width), int(height), 1))
        return false;
    // Here 1 is white, the opposite of PBM and Sun raster.
    out.Palette()[0] = RGBQUAD{0, 0, 0, 0};
    out.Palette()[1] = RGBQUAD{255, 255, 255, 0};
    for (int y = 0; y < height; ++y)
        r.Read(out.Row(y), rowBytes);
    return true;
}

bool EncodeWbmp(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    out.assign({0, 0});
    PutWbmpNumber(out, uint32_t(v.width));
    PutWbmpNumber(out, uint32_t(v.height));
    const size_t rowBytes = size_t((v.width + 7) / 8);
    BYTE px[4];
    for (int y = 0; y < v.height; ++y) {
        const size_t start = out.size();
        // New rows start as zeros, which means black, so the loop only has to set the white bits
        // and the padding stays 0.
        out.resize(start + rowBytes, 0);
        for (int x = 0; x < v.width; ++x) {
            bool white;
            if (v.bpp == 1) {
                // The bit is looked up in the palette because index 1 may well be the dark colour.
                // Pixel 10 sits in byte 1, shifted down by 7 - 2 = 5.
                white = IndexIsWhite(v, (v.Row(y)[x >> 3] >> (7 - (x & 7))) & 1);
            } else {
                ExpandPixelToBgra(v, x, y, px);
                white = Luma(px) >= 128;
            }
            if (white)
                out[start + size_t(x >> 3)] |= BYTE(0x80 >> (x & 7));
        }
    }
    return true;
}

// ---- PGX ------------------------------------------------------------------------------------

bool DecodePgx(const BYTE* data, size_t size, DibImage& out)
{
    // "PG", the byte order ("ML" big-endian, "LM" little), an optional sign, the depth in bits,
    // width and height, one line feed, then the samples.
    if (!data || size < 8 || data[0] != 'P' || data[1] != 'G')
        return false;
    size_t pos = 2;
    while (pos < size && data[pos] == ' ')
        ++pos;
    if (size - pos < 2)
        return false;
    const bool bigEndian = data[pos] == 'M' && data[pos + 1] == 'L';
    if (!bigEndian && !(data[pos] == 'L' && data[pos + 1] == 'M'))
        return false;
    pos += 2;
    while (pos < size && data[pos] == ' ')
        ++pos;
    bool isSigned = false;
    if (pos < size && (data[pos] == '+' || data[pos] == '-')) {
        // Only a minus means signed samples; a plus or no sign means unsigned.
        isSigned = data[pos] == '-';
        ++pos;
    }
    const long depth = PnmNumber(data, size, pos);
    const long width = PnmNumber(data, size, pos);
    const long height = PnmNumber(data, size, pos);
    if (depth < 1 || depth > 16 || width <= 0 || height <= 0 || !CheckPictureSize(width, height, 8))
        return false;
    // PnmNumber stops right behind the height, so the line feed must follow at once. A carriage
    // return or a blank there is refused.
    if (pos >= size || data[pos] != '\n')
        return false;
    ++pos;
    const size_t sampleBytes = depth > 8 ? 2 : 1;
    // Two divisions avoid an overflowing product. The width is known to be above zero from the
    // check before.
    if ((size - pos) / sampleBytes / size_t(width) < size_t(height))
        return RefuseShortData("pgx", size - pos,
                               uint64_t(sampleBytes) * uint64_t(width) * uint64_t(height));
    if (!out.CreateForReader(int(width), int(height), 8))
        return false;
    for (int y = 0; y < height; ++y) {
        BYTE* d = out.Row(y);
        for (int x = 0; x < width; ++x, pos += sampleBytes) {
            int v = sampleBytes == 1 ? data[pos]
                    : bigEndian      ? data[pos] << 8 | data[pos + 1]
                                     : data[pos + 1] << 8 | data[pos];
            // Flipping the sign bit moves the lowest value to 0, and the mask drops sign bits
            // above the depth. At 12 bits, -1 stored as FFFF becomes F7FF and then 7FF, or 2047.
            if (isSigned)
                v = (v ^ (1 << (depth - 1))) & ((1 << depth) - 1); // offset to unsigned
            // Deeper samples lose their low bits, shallower ones move up: 12-bit 2047 >> 4 is 127,
            // 4-bit 9 << 4 is 144.
            d[x] = BYTE(depth > 8 ? v >> (depth - 8) : v << (8 - depth));
        }
    }
    return true;
}

bool EncodePgx(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    // Samples are one byte each, so the byte order named in the header makes no difference to
    // them.
    const std::string head =
        "PG ML + 8 " + std::to_string(v.width) + " " + std::to_string(v.height) + "\n";
    out.assign(head.begin(), head.end());
    BYTE px[4];
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            ExpandPixelToBgra(v, x, y, px);
            out.push_back(IsGreyPalette(v) ? px[0] : BYTE(Luma(px)));
        }
    return true;
}

// ---- Sun raster ----------------------------------------------------------------------------

namespace {

constexpr DWORD kRasMagic = 0x59A66A95;
// Only the encoded type is run-length packed. The RGB type is laid out like the standard one but
// with red and blue exchanged.
constexpr DWORD kRasStandard = 1, kRasEncoded = 2, kRasRgb = 3;

} // namespace

bool DecodeRas(const BYTE* data, size_t size, DibImage& out)
{
    ByteReader r(data, size);
    if (!data || r.U32BE() != kRasMagic)
        return false;
    const DWORD width = r.U32BE(), height = r.U32BE(), depth = r.U32BE();
    // This word is read only to step over it; the data size is worked out from width, height and
    // depth.
    r.U32BE();
    const DWORD type = r.U32BE(), mapType = r.U32BE(), mapLength = r.U32BE();
    if (r.Failed())
        return Refuse("ras", "the file ends after " + std::to_string(size)
                                 + " bytes, inside its 32-byte header");
    if (!CheckPictureSize(width, height, 8))
        return false;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return Refuse("ras", "pixels of " + std::to_string(depth)
                                 + " bits are not a kind the program reads");
    if (type != kRasStandard && type != kRasEncoded && type != kRasRgb)
        return Refuse("ras", "a raster of type " + std::to_string(type)
                                 + " is not a kind the program reads");
    if (mapType > 1)
        return Refuse("ras", "a colour map of type " + std::to_string(mapType)
                                 + " is not a kind the program reads");
    // Also guards the subtractions of mapLength from r.Left() below, which would otherwise wrap
    // around.
    if (mapLength > r.Left())
        return Refuse("ras", "the file ends inside its colour map");
    // Rows are padded to 16 bits; a run of 3 bytes gives at most 256.
    const size_t rowBytes = ((size_t(width) * depth + 15) / 16) * 2;
    const size_t total = rowBytes * height;
    // 256 bytes out of 3 is 85.3 to 1, rounded up to 86, so no file that could fill the picture is
    // turned away.
    if (total > (r.Left() - mapLength) * (type == kRasEncoded ? 86 : 1)) {
        if (type != kRasEncoded)
            return RefuseShortData("ras", r.Left() - mapLength, total);
        return Refuse("ras", "the file's " + std::to_string(r.Left() - mapLength)
                                 + " bytes of run-length data cannot fill a picture of "
                                 + std::to_string(width) + " × " + std::to_string(height)
                                 + " pixels");
    }
    if (!out.CreateForReader(int(width), int(height), depth == 32 ? 24 : int(depth)))
        return false;
    if (depth == 1) {
        out.Palette()[0] = RGBQUAD{255, 255, 255, 0}; // 1 is black
        out.Palette()[1] = RGBQUAD{0, 0, 0, 0};
    }
    const BYTE* map = r.Here();
    if (mapType == 1 && depth <= 8) {
        const size_t n = std::min<size_t>(mapLength / 3, out.Palette().size());
        // The map holds all reds, then all greens, then all blues. With 768 bytes, entry 5 has its
        // red at 5, green at 261 and blue at 517. For 1-bit pictures this replaces the black and
        // white set above.
        for (size_t i = 0; i < n; ++i)
            out.Palette()[i] = RGBQUAD{map[i + 2 * (mapLength / 3)], map[i + mapLength / 3], map[i], 0};
    }
    r.Skip(mapLength);

    // Run-length data is decoded into one buffer first.
    std::vector<BYTE> pixels;
    const BYTE* src;
    if (type == kRasEncoded) {
        // Ties the memory reserved to the bytes at hand as well as to the size the header claims.
        pixels.reserve(std::min(total, r.Left() * 128));
        while (pixels.size() < total && r.Left()) {
            const BYTE b = r.U8();
            // 0x80 is the escape byte and every other byte stands for itself. 80 00 is one literal
            // 80, and 80 04 FF is five bytes of FF.
            if (b != 0x80) {
                pixels.push_back(b);
                continue;
            }
            const BYTE count = r.U8();
            if (r.Failed())
                break;
            if (count == 0) {
                pixels.push_back(0x80);
                continue;
            }
            const BYTE value = r.U8();
            if (r.Failed())
                break;
            // The last run is cut at the picture's end. Runs may cross from one row to the next,
            // which is why the rows are not unpacked one at a time.
            pixels.insert(pixels.end(), std::min<size_t>(count + 1u, total - pixels.size()), value);
        }
        if (pixels.size() < total) {
            out.Clear();
            return RefuseShortData("ras", pixels.size(), total);
        }
        // Points into the vector, so pixels must not grow or go away while the rows are copied.
        src = pixels.data();
    } else {
        if (r.Left() < total) {
            out.Clear();
            return RefuseShortData("ras", r.Left(), total);
        }
        src = r.Here();
    }
    const int n = int(depth) / 8;
    for (DWORD y = 0; y < height; ++y) {
        const BYTE* s = src + rowBytes * y;
        BYTE* d = out.Row(int(y));
        if (depth <= 8) {
            // Copies only the bytes that hold pixels, leaving out the file's padding.
            std::memcpy(d, s, (size_t(width) * depth + 7) / 8);
            continue;
        }
        for (DWORD x = 0; x < width; ++x) {
            // 32-bit pixels carry a pad byte first; RGB-type files store red first.
            const BYTE* p = s + size_t(x) * n + (n == 4 ? 1 : 0);
            d[x * 3] = type == kRasRgb ? p[2] : p[0];
            d[x * 3 + 1] = p[1];
            d[x * 3 + 2] = type == kRasRgb ? p[0] : p[2];
        }
    }
    return true;
}

bool EncodeRas(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    // Images of more than 1 and up to 8 bits are written with a byte a pixel and a full colour
    // map; deeper ones become 24-bit.
    const int depth = v.bpp == 1 ? 1 : v.bpp <= 8 ? 8 : 24;
    const size_t rowBytes = ((size_t(v.width) * depth + 15) / 16) * 2;
    const size_t mapLength = depth == 8 ? 768 : 0;
    out.clear();
    PutBE32(out, kRasMagic);
    PutBE32(out, uint32_t(v.width));
    PutBE32(out, uint32_t(v.height));
    PutBE32(out, uint32_t(depth));
    // Counts the rows with their padding, but neither the header nor the colour map.
    PutBE32(out, uint32_t(rowBytes * v.height));
    PutBE32(out, kRasStandard);
    PutBE32(out, mapLength ? 1 : 0);
    PutBE32(out, uint32_t(mapLength));
    if (mapLength) {
        // Written plane by plane, red first, as DecodeRas reads it. Entries past the end of the
        // palette are written as black, so the map is 768 bytes in every case.
        for (int c = 2; c >= 0; --c)
            for (int i = 0; i < 256; ++i) {
                RGBQUAD q{};
                if (v.palette && v.bpp <= 8 && i < v.PaletteCount())
                    q = v.palette[i];
                out.push_back(c == 2 ? q.rgbRed : c == 1 ? q.rgbGreen : q.rgbBlue);
            }
    }
    BYTE px[4];
    for (int y = 0; y < v.height; ++y) {
        const size_t start = out.size();
        out.resize(start + rowBytes, 0);
        BYTE* d = out.data() + start;
        for (int x = 0; x < v.width; ++x) {
            if (depth == 1) {
                // Sun's 1 is black.
                const bool white = IndexIsWhite(v, (v.Row(y)[x >> 3] >> (7 - (x & 7))) & 1);
                if (!white)
                    d[x >> 3] = BYTE(d[x >> 3] | (0x80 >> (x & 7)));
            } else if (depth == 8) {
                // Below 8 bits two pixels share a byte, the left one in the high half: 3A gives 3
                // and then 10.
                d[x] = BYTE(v.bpp == 8 ? v.Row(y)[x]
                                       : (x & 1) ? v.Row(y)[x >> 1] & 0x0F : v.Row(y)[x >> 1] >> 4);
            } else {
                ExpandPixelToBgra(v, x, y, px);
                // The standard type stores blue first, just as px does, so three bytes are copied
                // as they are and alpha is left behind.
                std::memcpy(d + x * 3, px, 3);
            }
        }
    }
    return true;
}

} // namespace codecs
