/*
 * Builds small BMP files in memory. The pixel bytes are made first, then Assemble puts the file
 * header, info header, masks and palette in front of them. PackedSample paints the SampleColour
 * pattern at 16, 24 or 32 bits, while RunLengthSample carries hand-written code streams;
 * ReaderSeeds runs both over a fixed list of shapes. Rows reach Assemble already in file order, so
 * topDown there only sets the sign of the height.
 */
#include "BmpVariants.h"

#include <algorithm>

namespace bmpvariants {

namespace {

void Put16(Bytes& d, unsigned v)
{
    d.push_back(BYTE(v));
    d.push_back(BYTE(v >> 8));
}

// Lowest byte first, as BMP fields are stored, whatever the byte order of the machine.
void Put32(Bytes& d, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        d.push_back(BYTE(v >> (8 * i)));
}

// The top bits of an 8-bit channel, placed where mask says.
DWORD Pack(BYTE channel, DWORD mask)
{
    // An absent channel adds no bits; without this return the search below would find no set bit
    // to stop at.
    if (!mask)
        return 0;
    int low = 0, width = 0;
    while (!(mask & (1u << low)))
        ++low;
    // The limit of 32 keeps the shift in range when the mask reaches the top bit.
    while (low + width < 32 && (mask & (1u << (low + width))))
        ++width;
    // Channels wider than 8 bits get zeros below, narrower ones lose their low bits. With mask
    // 0x07E0, low is 5 and width 6, so 200 becomes 200 >> 2 = 50, placed as 50 << 5 = 0x640.
    const DWORD c = width >= 8 ? DWORD(channel) << (width - 8) : DWORD(channel) >> (8 - width);
    return (c << low) & mask;
}

} // namespace

void SampleColour(int x, int y, BYTE out[4])
{
    // Each sum wraps to a byte. Pixel (1, 2) gives blue 59, green 116, red 236 and alpha 64.
    out[0] = BYTE(x * 37 + y * 11);
    out[1] = BYTE(x * 7 + y * 53 + 3);
    out[2] = BYTE(255 - x * 13 - y * 3);
    out[3] = BYTE(x * 29 + y * 17 + 1);
}

Bytes Assemble(const Shape& s, const std::vector<RGBQUAD>& palette, const Bytes& pixels)
{
    const bool fieldsAfter = s.compression == BI_BITFIELDS && s.headerSize == 40;
    // The pixels start behind everything else: a 256-colour file with a 40-byte header has them at
    // 14 + 40 + 1024 = 1078.
    const DWORD offset =
        DWORD(14 + s.headerSize + (fieldsAfter ? 12 : 0) + 4 * palette.size());
    Bytes d = {'B', 'M'};
    Put32(d, DWORD(offset + pixels.size()));
    Put32(d, 0);
    Put32(d, offset);
    Put32(d, s.headerSize);
    Put32(d, DWORD(s.width));
    Put32(d, DWORD(s.topDown ? -s.height : s.height));
    Put16(d, 1);
    Put16(d, unsigned(s.bpp));
    Put32(d, s.compression);
    Put32(d, DWORD(pixels.size()));
    Put32(d, 2835);
    Put32(d, 2835);
    Put32(d, DWORD(palette.size()));
    Put32(d, 0);
    // Behind a 40-byte header the masks are the 12 extra bytes counted in offset; in a longer
    // header they are part of headerSize.
    if (fieldsAfter || s.headerSize > 40)
        for (int i = 0; i < 3; ++i)
            Put32(d, s.masks[i]);
    if (s.headerSize >= 56)
        Put32(d, s.masks[3]);
    if (s.headerSize >= 108) {
        Put32(d, 0x73524742); // "sRGB"
        // Zero-fills the rest of the header up to its declared size, so that what follows lands
        // where offset says.
        d.resize(14 + s.headerSize, 0);
    }
    for (const RGBQUAD& q : palette)
        d.insert(d.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    d.insert(d.end(), pixels.begin(), pixels.end());
    return d;
}

Bytes PackedSample(const Shape& s)
{
    const int bytes = s.bpp / 8;
    // Rows are padded to 4 bytes: 13 pixels at 24 bits take 39 bytes and a pitch of 40.
    const size_t pitch = (size_t(s.width) * size_t(s.bpp) + 31) / 32 * 4;
    Bytes pixels(pitch * size_t(s.height), 0);
    for (int row = 0; row < s.height; ++row) {
        // y is the row as seen in the picture; in a bottom-up file, row 0 holds the lowest one.
        const int y = s.topDown ? row : s.height - 1 - row;
        BYTE* p = pixels.data() + pitch * size_t(row);
        for (int x = 0; x < s.width; ++x, p += bytes) {
            BYTE c[4];
            SampleColour(x, y, c);
            if (bytes == 3) {
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                continue;
            }
            const DWORD v = Pack(c[2], s.masks[0]) | Pack(c[1], s.masks[1])
                            | Pack(c[0], s.masks[2]) | Pack(c[3], s.masks[3]);
            for (int i = 0; i < bytes; ++i)
                p[i] = BYTE(v >> (8 * i));
        }
    }
    return Assemble(s, {}, pixels);
}

std::vector<RGBQUAD> SamplePalette(int count)
{
    std::vector<RGBQUAD> pal(static_cast<size_t>(count));
    // 97 is odd, so the blue byte alone differs between all entries up to a count of 256.
    for (int i = 0; i < count; ++i)
        pal[size_t(i)] = RGBQUAD{BYTE(i * 97 + 5), BYTE(i * 31 + 60), BYTE(250 - i * 7), 0};
    return pal;
}

Bytes RunLengthSample(bool four, bool topDown)
{
    // Rows in file order; 13 pixels each.
    const Bytes rle8 = {
        5, 3, 0, 3, 10, 11, 12, 0, 5, 200, 0, 0,     // run, absolute (odd, padded), run, end of line
        0, 4, 1, 2, 3, 4, 0, 2, 3, 0, 6, 9, 0, 0,    // absolute, delta within the row, run
        0, 2, 2, 2, 11, 77, 0, 0,                    // delta two rows up: rows 2 and 3 skipped
        13, 250, 0, 0,                               // a whole-row run
        0, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 0, // absolute 13, padded
        0, 1,                                        // the end
    };
    // Counts are in pixels, two to a byte: an absolute run of 3 fills two bytes and needs no
    // padding, one of 5 fills three and gets a pad byte.
    const Bytes rle4 = {
        5, 0x12, 0, 3, 0x34, 0x50, 5, 0xF0, 0, 0,                 // run, absolute, run
        0, 5, 0x12, 0x34, 0x50, 0, 0, 2, 3, 0, 5, 0x77, 0, 0,     // absolute (padded), delta, run
        0, 2, 4, 1, 9, 0xAB, 0, 0,                                // delta one row up
        13, 0x9C, 0, 0,                                           // a whole-row run
        0, 13, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xD0, 0, 0, 0, // absolute 13 (odd, padded)
        2, 0x11, 0, 1,                                            // a short last row, the end
    };
    // Width and height stay at the defaults, 13 by 7, which the code streams above are laid out
    // for.
    Shape s;
    s.bpp = four ? 4 : 8;
    s.compression = four ? BI_RLE4 : BI_RLE8;
    s.topDown = topDown;
    return Assemble(s, SamplePalette(four ? 16 : 256), four ? rle4 : rle8);
}

std::vector<Bytes> ReaderSeeds()
{
    struct Variant
    {
        int bpp;
        DWORD compression;
        DWORD headerSize;
        bool topDown;
        DWORD masks[4];
    };
    // With BI_RGB and a 40-byte header the masks only steer PackedSample and are not written to
    // the file.
    const Variant variants[] = {
        {24, BI_RGB, 40, true, {}},
        {32, BI_RGB, 40, true, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {32, BI_RGB, 40, false, {0xFF0000, 0xFF00, 0xFF, 0}},
        {16, BI_RGB, 40, true, {0x7C00, 0x03E0, 0x001F, 0}},
        {16, BI_BITFIELDS, 40, false, {0x7C00, 0x03E0, 0x001F, 0}},
        {16, BI_BITFIELDS, 40, true, {0xF800, 0x07E0, 0x001F, 0}},
        {16, BI_BITFIELDS, 124, false, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {16, BI_BITFIELDS, 56, false, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {32, BI_BITFIELDS, 108, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {32, BI_BITFIELDS, 124, true, {0xFF0000, 0xFF00, 0xFF, 0}},
        {32, BI_BITFIELDS, 40, false, {0xFF, 0xFF00, 0xFF0000, 0}},
        {32, BI_BITFIELDS, 124, false, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
    };
    std::vector<Bytes> seeds = {RunLengthSample(false), RunLengthSample(true),
                                RunLengthSample(false, true)};
    for (const Variant& v : variants) {
        Shape s;
        s.bpp = v.bpp;
        s.compression = v.compression;
        s.headerSize = v.headerSize;
        s.topDown = v.topDown;
        std::copy(v.masks, v.masks + 4, s.masks);
        seeds.push_back(PackedSample(s));
    }
    return seeds;
}

} // namespace bmpvariants
