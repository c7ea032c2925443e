/*
 * Reads and writes PCX pictures, whose lines are stored plane after plane in a simple run-length
 * code. Reading checks the header's promises against the file's length before allocating, unpacks
 * one line of all planes at a time and then arranges it as the picture's pixels. Writing builds
 * the 128-byte header, packs each plane line separately and puts a 256-colour palette at the very
 * end, where the reader looks for it.
 */
#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/ReadProgress.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace codecs {

namespace {

// Run-length coding of one plane line: runs of up to 63, and single bytes of 0xC0 or more
// escaped as a run of one.
void EncodeRun(Bytes& out, const BYTE* line, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const BYTE v = line[i];
        size_t run = 1;
        while (i + run < n && run < 63 && line[i + run] == v)
            ++run;
        // The low six bits hold the count, hence the limit of 63. Three bytes of 5 become C3 05, a
        // lone 7 stays 07, and a lone C8 becomes C1 C8, since it would otherwise read as a count.
        if (run > 1 || v >= 0xC0)
            out.push_back(BYTE(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

bool IsDark(const RGBQUAD& q)
{
    // The weights add up to 100, so the limit is a brightness of 128. Full red gives 7650 and is
    // dark, full green gives 15045 and is not.
    return q.rgbRed * 30 + q.rgbGreen * 59 + q.rgbBlue * 11 < 128 * 100;
}

} // namespace

bool DecodePcx(const BYTE* data, size_t size, DibImage& out)
{
    if (!data || size < 3 || data[0] != 10 || data[2] != 1)
        return Refuse("pcx", "the file does not start as a PCX file does");
    if (size <= 128)
        return Refuse("pcx", "the file ends after " + std::to_string(size)
                                 + " bytes, inside its 128-byte header");
    ByteReader r(data, size);
    r.Seek(3);
    const int bitsPerPixel = r.U8();
    const int xmin = r.U16LE(), ymin = r.U16LE(), xmax = r.U16LE(), ymax = r.U16LE();
    r.Seek(16);
    BYTE headerPalette[48];
    r.Read(headerPalette, 48);
    r.Seek(65);
    const int planes = r.U8();
    const int bytesPerLine = r.U16LE();
    if (r.Failed() || xmax < xmin || ymax < ymin || bytesPerLine == 0)
        return Refuse("pcx", "the header's picture edges or line length make no picture");
    // The edges are inclusive: 0 to 639 is 640 pixels.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;

    int bpp;
    if (bitsPerPixel == 1 && planes == 1)
        bpp = 1;
    else if ((bitsPerPixel == 1 && planes == 4) || (bitsPerPixel == 4 && planes == 1))
        bpp = 4;
    else if (bitsPerPixel == 8 && planes == 1)
        bpp = 8;
    else if (bitsPerPixel == 8 && (planes == 3 || planes == 4))
        bpp = planes * 8;
    else
        return Refuse("pcx", std::to_string(planes) + " planes of " + std::to_string(bitsPerPixel)
                                 + " bits are not a kind the program reads");
    // The row copy and the plane loops below rely on this: one plane's line holds at least the
    // picture's width, and what lies beyond it is padding.
    if (size_t(bytesPerLine) * 8 < size_t(width) * size_t(bitsPerPixel))
        return Refuse("pcx", "a line of " + std::to_string(bytesPerLine)
                                 + " bytes cannot hold the picture's width of "
                                 + std::to_string(width) + " pixels");
    // Two bytes of run-length data give at most 63: a header cannot promise a picture its data
    // could never fill.
    const uint64_t lineBytes = uint64_t(bytesPerLine) * uint64_t(planes);
    if (lineBytes * uint64_t(height) > uint64_t(size - 128) * 32)
        return Refuse("pcx", "the file's " + std::to_string(size - 128)
                                 + " bytes of run-length data cannot fill a picture of "
                                 + std::to_string(width) + " × " + std::to_string(height)
                                 + " pixels");
    if (!out.CreateForReader(width, height, bpp))
        return false;

    // Lines are decoded into one plane-interleaved scan line; a run may cross into the next.
    std::vector<BYTE> line(lineBytes);
    size_t pos = 128;
    BYTE carry = 0;
    size_t carryCount = 0;
    for (int y = 0; y < height; ++y) {
        // The caller can stop a long read here; the half-filled picture is then dropped.
        if (!ReadGoesOn(uint64_t(y), uint64_t(height))) {
            out.Clear();
            return false;
        }
        size_t filled = 0;
        while (filled < lineBytes) {
            // What a run leaves over stays in carryCount for the next line. With 80 bytes to a
            // line and 50 filled, a run of 40 puts 30 here and 10 at the start of the next.
            if (carryCount) {
                const size_t take = std::min(carryCount, lineBytes - filled);
                std::memset(line.data() + filled, carry, take);
                filled += take;
                carryCount -= take;
                continue;
            }
            if (pos >= size) {
                out.Clear();
                return RefuseShortData("pcx", y * lineBytes + filled, height * lineBytes);
            }
            BYTE v = data[pos++];
            size_t count = 1;
            if ((v & 0xC0) == 0xC0) {
                // A count of 0 is possible; its value byte is consumed and nothing is written.
                count = v & 0x3F;
                if (pos >= size) {
                    out.Clear();
                    return RefuseShortData("pcx", y * lineBytes + filled, height * lineBytes);
                }
                v = data[pos++];
            }
            carry = v;
            carryCount = count;
        }
        BYTE* d = out.Row(y);
        // In these layouts the file packs pixels as the picture's row does, so the bytes are
        // copied without the padding.
        if (bpp == 1 || (bpp == 4 && planes == 1) || bpp == 8) {
            // bytesPerLine was checked to hold the whole row.
            std::memcpy(d, line.data(), (size_t(width) * size_t(bpp) + 7) / 8);
        } else if (bpp == 4) {
            for (int x = 0; x < width; ++x) {
                int idx = 0;
                // Each plane gives one bit of the index, the first plane the lowest: bits 1, 0, 1,
                // 0 from planes 0 to 3 make index 5. The leftmost pixel is the highest bit of its
                // byte.
                for (int p = 0; p < 4; ++p)
                    idx |= ((line[size_t(p) * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                out.SetIndex(x, y, idx);
            }
        } else {
            const int n = bpp / 8;
            for (int x = 0; x < width; ++x) {
                // The planes come as red, green, blue and perhaps alpha, while the picture's
                // pixels start with blue.
                d[x * n + 2] = line[size_t(x)];
                d[x * n + 1] = line[size_t(bytesPerLine) + x];
                d[x * n] = line[size_t(2) * bytesPerLine + x];
                if (n == 4)
                    d[x * n + 3] = line[size_t(3) * bytesPerLine + x];
            }
        }
    }

    auto& pal = out.Palette();
    if (bpp == 1) {
        // Without a header palette a set bit is black, as other programs read these files.
        const bool empty =
            std::all_of(headerPalette, headerPalette + 6, [](BYTE b) { return b == 0; });
        pal[0] = empty ? RGBQUAD{255, 255, 255, 0}
                       : RGBQUAD{headerPalette[2], headerPalette[1], headerPalette[0], 0};
        pal[1] = empty ? RGBQUAD{0, 0, 0, 0}
                       : RGBQUAD{headerPalette[5], headerPalette[4], headerPalette[3], 0};
    } else if (bpp == 4) {
        for (int i = 0; i < 16; ++i)
            pal[size_t(i)] = RGBQUAD{headerPalette[i * 3 + 2], headerPalette[i * 3 + 1],
                                     headerPalette[i * 3], 0};
    } else if (bpp == 8 && size >= 769 + 128 && data[size - 769] == 0x0C) {
        const BYTE* p = data + size - 768;
        for (int i = 0; i < 256; ++i)
            pal[size_t(i)] = RGBQUAD{p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 0};
    }
    out.hasAlpha = bpp == 32;
    return true;
}

bool EncodePcx(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0 || v.width > 0xFFFF || v.height > 0xFFFF)
        return false;
    int bitsPerPixel, planes;
    if (v.bpp == 1) {
        bitsPerPixel = 1, planes = 1;
    } else if (v.bpp == 4) {
        // Four-bit pictures are split into four one-bit planes, though the reader takes the packed
        // form too. Everything above 8 bits is written as three colour planes, without alpha.
        bitsPerPixel = 1, planes = 4;
    } else if (v.bpp == 8) {
        bitsPerPixel = 8, planes = 1;
    } else {
        bitsPerPixel = 8, planes = 3;
    }
    int bytesPerLine = (v.width * bitsPerPixel + 7) / 8;
    // Lines are padded to an even length: 17 pixels of 1 bit need 3 bytes and take 4.
    bytesPerLine += bytesPerLine & 1;

    out.assign(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = BYTE(bitsPerPixel);
    Bytes head;
    PutLE16(head, 0);
    PutLE16(head, 0);
    PutLE16(head, unsigned(v.width - 1));
    PutLE16(head, unsigned(v.height - 1));
    PutLE16(head, 96);
    PutLE16(head, 96);
    // These twelve bytes are the left, top, right and bottom edges and the two resolutions, and
    // they go right after the four single bytes above.
    std::copy(head.begin(), head.end(), out.begin() + 4);
    // Other programs read a set bit of a 1-bit file as the dark colour, whatever the header
    // says: the darker entry goes to index 1 and the pixels' bits follow.
    bool swapMono = false;
    if (v.bpp == 1 && v.palette)
        swapMono = IsDark(v.palette[0]) && !IsDark(v.palette[1]);
    if (v.bpp <= 4) {
        for (int i = 0; i < v.PaletteCount(); ++i) {
            const RGBQUAD q = v.palette ? v.palette[swapMono ? 1 - i : i] : RGBQUAD{};
            out[size_t(16 + i * 3)] = q.rgbRed;
            out[size_t(17 + i * 3)] = q.rgbGreen;
            out[size_t(18 + i * 3)] = q.rgbBlue;
        }
    }
    out[65] = BYTE(planes);
    out[66] = BYTE(bytesPerLine);
    out[67] = BYTE(bytesPerLine >> 8);
    out[68] = 1;

    std::vector<BYTE> line(static_cast<size_t>(bytesPerLine));
    BYTE px[4];
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        for (int p = 0; p < planes; ++p) {
            // Needed for every plane: the 4-bit branch only sets bits, and the padding byte would
            // otherwise keep old data.
            std::fill(line.begin(), line.end(), 0);
            if (v.bpp == 1 || v.bpp == 8) {
                std::memcpy(line.data(), row, size_t((v.width * v.bpp + 7) / 8));
                if (swapMono)
                    for (BYTE& b : line)
                        b = BYTE(~b);
            } else if (v.bpp == 4) {
                for (int x = 0; x < v.width; ++x) {
                    // The left pixel of each pair is in the high half of the byte.
                    const int idx = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
                    if ((idx >> p) & 1)
                        line[size_t(x >> 3)] = BYTE(line[size_t(x >> 3)] | (0x80 >> (x & 7)));
                }
            } else {
                for (int x = 0; x < v.width; ++x) {
                    ExpandPixelToBgra(v, x, y, px);
                    // Planes 0, 1 and 2 take red, green and blue from bytes 2, 1 and 0.
                    line[size_t(x)] = px[2 - p];
                }
            }
            // Each plane line is packed on its own, so no run written here crosses into the next
            // plane or line.
            EncodeRun(out, line.data(), line.size());
        }
    }
    if (v.bpp == 8) {
        // The marker and 768 colour bytes must be the last thing written, as the reader finds them
        // by counting back from the end of the file.
        out.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            out.push_back(q.rgbRed);
            out.push_back(q.rgbGreen);
            out.push_back(q.rgbBlue);
        }
    }
    return true;
}

} // namespace codecs
