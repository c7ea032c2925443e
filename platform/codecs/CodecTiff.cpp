#include "platform/codecs/Codecs.h"

#include "platform/codecs/CodecLog.h"
#include "platform/codecs/ReadProgress.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace codecs {

namespace {

// libtiff reads and writes through these procedures on a memory block.
struct TiffStream
{
    const BYTE* data = nullptr; // reading
    Bytes* out = nullptr;       // writing
    size_t size = 0;
    size_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* s = static_cast<TiffStream*>(h);
    // While writing, libtiff reads back what it wrote (to relink directories).
    const BYTE* data = s->out ? s->out->data() : s->data;
    if (!data || n <= 0 || s->pos >= s->size)
        return 0;
    const size_t take = std::min(size_t(n), s->size - s->pos);
    std::memcpy(buf, data + s->pos, take);
    s->pos += take;
    return tmsize_t(take);
}

tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n)
{
    auto* s = static_cast<TiffStream*>(h);
    if (!s->out || n < 0)
        return 0;
    const size_t end = s->pos + size_t(n);
    if (end > s->out->size())
        s->out->resize(end);
    std::memcpy(s->out->data() + s->pos, buf, size_t(n));
    s->pos = end;
    s->size = s->out->size();
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<TiffStream*>(h);
    uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    const uint64_t target = base + off;
    if (target > (uint64_t(1) << 40))
        return toff_t(-1);
    s->pos = size_t(target);
    return target;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<TiffStream*>(h)->size; }
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// Errors libtiff has reported on this thread, so that a read that goes on past its errors can
// tell whether it met any.
thread_local uint64_t t_errors = 0;

void LogError(const char* module, const char* format, va_list args)
{
    ++t_errors;
    char reason[512];
    std::vsnprintf(reason, sizeof reason, format, args);
    codecs::NoteFailure("tiff", (std::string(module ? module : "") + ": " + reason).c_str());
}

// libtiff reports through process-wide handlers: its errors go to the log, its warnings nowhere.
void Silence()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(LogError);
        TIFFSetWarningHandler(nullptr);
    });
}

void AddAscii(PropertyItems* props, DWORD id, const char* text)
{
    PropertyItem item;
    item.id = id;
    item.type = kPropertyTypeASCII;
    item.value.assign(text, text + std::strlen(text));
    item.value.push_back(0);
    props->push_back(std::move(item));
}

void AddNumber(PropertyItems* props, DWORD id, WORD type, uint32_t a, uint32_t b = 0)
{
    PropertyItem item;
    item.id = id;
    item.type = type;
    const int n = type == kPropertyTypeShort ? 2 : type == kPropertyTypeLong ? 4 : 8;
    for (int i = 0; i < std::min(n, 4); ++i)
        item.value.push_back(BYTE(a >> (8 * i)));
    for (int i = 4; i < n; ++i)
        item.value.push_back(BYTE(b >> (8 * (i - 4))));
    props->push_back(std::move(item));
}

// A rational as numerator and denominator with up to four decimals.
void SplitRational(double v, uint32_t& num, uint32_t& den)
{
    den = 10000;
    const double scaled = v * den + (v < 0 ? -0.5 : 0.5);
    num = uint32_t(int64_t(scaled));
}

constexpr DWORD kAsciiTags[] = {0x010E, 0x010F, 0x0110, 0x0131, 0x0132, 0x013B};

struct ExifTag
{
    DWORD id;
    WORD type;
};
constexpr ExifTag kExifTags[] = {{0x829A, kPropertyTypeRational}, {0x829D, kPropertyTypeRational},
                                 {0x920A, kPropertyTypeRational}, {0x9205, kPropertyTypeRational},
                                 {0x9204, kPropertyTypeSRational}, {0x8827, kPropertyTypeShort},
                                 {0x9209, kPropertyTypeShort},     {0x9207, kPropertyTypeShort},
                                 {0x8822, kPropertyTypeShort},     {0x9003, kPropertyTypeASCII}};

// Rational tags are handed over as float or double depending on the field's definition.
bool RationalIsFloat(TIFF* tif, uint32_t tag)
{
    const TIFFField* f = TIFFFindField(tif, tag, TIFF_ANY);
    return f && TIFFFieldSetGetSize(f) == 4;
}

bool GetRational(TIFF* tif, uint32_t tag, double& v)
{
    if (RationalIsFloat(tif, tag)) {
        float f = 0;
        if (TIFFGetField(tif, tag, &f) != 1)
            return false;
        v = f;
        return true;
    }
    return TIFFGetField(tif, tag, &v) == 1;
}

void SetRational(TIFF* tif, uint32_t tag, double v)
{
    if (RationalIsFloat(tif, tag))
        TIFFSetField(tif, tag, float(v));
    else
        TIFFSetField(tif, tag, v);
}

void ReadProperties(TIFF* tif, PropertyItems* props)
{
    for (DWORD tag : kAsciiTags) {
        char* text = nullptr;
        if (TIFFGetField(tif, tag, &text) == 1 && text)
            AddAscii(props, tag, text);
    }
    toff_t exifOffset = 0;
    if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &exifOffset) != 1 || !exifOffset)
        return;
    if (!TIFFReadEXIFDirectory(tif, exifOffset))
        return;
    for (const ExifTag& t : kExifTags) {
        if (t.type == kPropertyTypeASCII) {
            char* text = nullptr;
            if (TIFFGetField(tif, t.id, &text) == 1 && text)
                AddAscii(props, t.id, text);
        } else if (t.type == kPropertyTypeShort) {
            if (t.id == 0x8827) { // ISO speed comes as a count and an array
                uint16_t count = 0;
                uint16_t* values = nullptr;
                if (TIFFGetField(tif, t.id, &count, &values) == 1 && count && values)
                    AddNumber(props, t.id, t.type, values[0]);
            } else {
                uint16_t v = 0;
                if (TIFFGetField(tif, t.id, &v) == 1)
                    AddNumber(props, t.id, t.type, v);
            }
        } else {
            double v = 0;
            if (GetRational(tif, t.id, v)) {
                uint32_t num, den;
                SplitRational(v, num, den);
                AddNumber(props, t.id, t.type, num, den);
            }
        }
    }
}

// Samples of 8, 12 or 16 bits, narrowed to 8 bits as other readers narrow them: 16-bit ones
// rounded, 12-bit ones rounded down. 12-bit samples are packed, two in three bytes, high bits
// first.
struct SampleReader
{
    const BYTE* row = nullptr;
    int bits = 8;
    uint32_t Twelve(size_t i) const
    {
        const BYTE* p = row + i * 3 / 2;
        return i % 2 ? uint32_t(p[0] & 0x0F) << 8 | p[1] : uint32_t(p[0]) << 4 | p[1] >> 4;
    }
    // The sample widened to 16 bits.
    uint32_t Wide(size_t i) const
    {
        if (bits == 8)
            return row[i] * 257u;
        if (bits == 12)
            return (Twelve(i) * 65535 + 2047) / 4095;
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    }
    static BYTE Narrow(uint32_t wide) { return BYTE((wide * 255 + 32767) / 65535); }
    BYTE At(size_t i) const
    {
        return bits == 8 ? row[i] : bits == 12 ? BYTE(Twelve(i) * 255 / 4095) : Narrow(Wide(i));
    }
};

// The layout of a page whose samples are read as they are stored: grey, RGB or CMYK, 8, 12 or 16
// bits per sample, in strips or tiles, with or without an alpha sample.
struct SampleLayout
{
    uint32_t w = 0, h = 0;
    int bits = 8;
    int spp = 1;
    int colours = 1; // 1 grey, 3 RGB, 4 CMYK
    bool invert = false;     // white is 0
    bool alpha = false;      // the first extra sample is alpha
    bool associated = false; // and the colours are premultiplied by it

    // Bytes of count pixels, rows being padded to whole bytes.
    uint64_t Bytes(uint64_t count) const
    {
        return (count * uint64_t(spp) * uint64_t(bits) + 7) / 8;
    }
};

bool ReadSampleLayout(TIFF* tif, uint32_t w, uint32_t h, SampleLayout& l)
{
    uint16_t bits = 0, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, sampleFormat = 1;
    uint16_t inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    if (planar != PLANARCONFIG_CONTIG || sampleFormat != SAMPLEFORMAT_UINT
        || (bits != 8 && bits != 12 && bits != 16))
        return false;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK;
    if (!grey && !cmyk && photometric != PHOTOMETRIC_RGB)
        return false;
    l.w = w;
    l.h = h;
    l.bits = bits;
    l.spp = spp;
    l.colours = grey ? 1 : cmyk ? 4 : 3;
    l.invert = photometric == PHOTOMETRIC_MINISWHITE;
    if (spp < l.colours)
        return false;
    if (spp > l.colours) {
        uint16_t count = 0;
        uint16_t* types = nullptr;
        // Without the tag, a fourth sample of RGB is taken as alpha, as other readers do.
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) == 1 && count && types) {
            l.alpha = types[0] != EXTRASAMPLE_UNSPECIFIED || l.colours == 3;
            l.associated = types[0] == EXTRASAMPLE_ASSOCALPHA;
        } else {
            l.alpha = l.colours == 3;
        }
    }
    return true;
}

// Back from premultiplied colour to straight colour, as ImageMagick does (rounded down).
BYTE Unpremultiply(BYTE c, BYTE a)
{
    return a == 0 ? c : BYTE(std::min<uint32_t>(255, uint32_t(c) * 255 / a));
}

// Ink to light as ImageMagick turns CMYK into RGB: each colour is (1 - ink) × (1 - black).
BYTE FromInk(uint32_t ink, uint32_t black)
{
    const double light = (65535.0 - ink) * (65535.0 - black) / 65535.0;
    return SampleReader::Narrow(uint32_t(light + 0.5));
}

// count pixels of stored samples into image row y from column x.
void PutSamples(const SampleLayout& l, const BYTE* samples, uint32_t x, uint32_t y, uint32_t count,
                DibImage& img)
{
    const int n = img.Bpp() / 8;
    BYTE* d = img.Row(int(y)) + size_t(x) * n;
    SampleReader r{samples, l.bits};
    for (uint32_t i = 0; i < count; ++i, d += n) {
        const size_t at = size_t(i) * l.spp;
        BYTE c[3];
        if (l.colours == 4) {
            const uint32_t black = r.Wide(at + 3);
            for (int k = 0; k < 3; ++k)
                c[k] = FromInk(r.Wide(at + k), black);
        } else {
            for (int k = 0; k < 3; ++k) {
                const BYTE v = r.At(at + (l.colours == 3 ? k : 0));
                c[k] = l.invert ? BYTE(255 - v) : v;
            }
        }
        const BYTE a = l.alpha ? r.At(at + l.colours) : 255;
        if (l.associated)
            for (BYTE& v : c)
                v = Unpremultiply(v, a);
        d[0] = c[2];
        d[1] = c[1];
        d[2] = c[0];
        if (n == 4)
            d[3] = a;
    }
}

// The most bytes one byte of a strip or tile can unpack to under this page's scheme, 0 where
// the scheme has no such bound. Stored blocks unpack to their own size; PackBits makes at most
// 128 bytes of 2; an LZW code is at least 9 bits and stands for at most 4096 bytes (one more than
// the table entry it extends); deflate's best is 1032 to 1. Schemes without such a bound (fax,
// JPEG and the others) are held to the buffer limit alone.
uint64_t UnpackRatio(TIFF* tif)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032;
    default: return 0;
    }
}

// The most bytes one strip or tile of this page can unpack to, from a file of fileSize bytes.
uint64_t UnpackLimit(TIFF* tif, size_t fileSize)
{
    const uint64_t ratio = UnpackRatio(tif);
    if (ratio == 0)
        return kMaxReaderBufferBytes;
    return std::min<uint64_t>(kMaxReaderBufferBytes, uint64_t(fileSize) * ratio);
}

// Whether this page can be decoded from this file at all, before anything of its size is made;
// says why not. libtiff must have a decoder for the page's scheme, and the page's blocks
// together cannot unpack to more than the whole file at the scheme's best ratio.
bool PageCanBeDecoded(TIFF* tif, uint32_t h, size_t fileSize)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression))
        return Refuse("tiff", "compression scheme " + std::to_string(compression)
                                  + " is not one the program can decode");
    const uint64_t ratio = UnpackRatio(tif);
    if (ratio == 0)
        return true;
    uint16_t planar = PLANARCONFIG_CONTIG, spp = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    // Tiles are stored whole, edge tiles too; strips hold the page's lines, once a plane.
    using Wide = unsigned __int128;
    const Wide stored = TIFFIsTiled(tif)
                            ? Wide(TIFFTileSize64(tif)) * TIFFNumberOfTiles(tif)
                            : Wide(TIFFScanlineSize64(tif)) * h
                                  * (planar == PLANARCONFIG_SEPARATE ? spp : 1);
    if (stored <= Wide(fileSize) * ratio)
        return true;
    const uint64_t shown = stored > Wide(UINT64_MAX) ? UINT64_MAX : uint64_t(stored);
    return Refuse("tiff", "the picture's " + std::to_string(shown)
                              + " bytes of pixel data are more than this file of "
                              + std::to_string(fileSize) + " bytes can hold");
}

// The size of this page's strips or tiles, checked against what the file can hold; 0 when the
// header asks for more, said in the log.
uint64_t BlockBytes(TIFF* tif, size_t fileSize)
{
    const bool tiled = TIFFIsTiled(tif);
    const uint64_t bytes = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    const uint64_t limit = UnpackLimit(tif, fileSize);
    if (bytes == 0 || bytes > limit) {
        const std::string reason = std::string("a ") + (tiled ? "tile" : "strip") + " of "
                                   + std::to_string(bytes) + " bytes is more than this file of "
                                   + std::to_string(fileSize) + " bytes can hold";
        NoteFailure("tiff", reason.c_str());
        return 0;
    }
    return bytes;
}

bool ReadSamples(TIFF* tif, const SampleLayout& l, size_t fileSize, DibImage& img)
{
    const uint64_t blockBytes = BlockBytes(tif, fileSize);
    if (blockBytes == 0)
        return false;
    Bytes block;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        const uint64_t rowBytes = l.Bytes(tw);
        if (tw == 0 || th == 0 || rowBytes * th > blockBytes
            || !img.CreateForReader(int(l.w), int(l.h), l.alpha ? 32 : 24))
            return false;
        img.hasAlpha = l.alpha;
        block.resize(size_t(blockBytes));
        for (uint32_t ty = 0; ty < l.h; ty += th) {
            if (!ReadGoesOn(ty, l.h))
                return false;
            for (uint32_t tx = 0; tx < l.w; tx += tw) {
                if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), block.data(),
                                        tmsize_t(blockBytes))
                    < 0)
                    return false;
                const uint32_t cols = std::min(tw, l.w - tx);
                for (uint32_t j = 0; j < th && ty + j < l.h; ++j)
                    PutSamples(l, block.data() + j * rowBytes, tx, ty + j, cols, img);
            }
        }
        return true;
    }
    uint32_t rowsPerStrip = l.h;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, l.h);
    const uint64_t rowBytes = l.Bytes(l.w);
    if (rowBytes * rowsPerStrip > blockBytes
        || !img.CreateForReader(int(l.w), int(l.h), l.alpha ? 32 : 24))
        return false;
    img.hasAlpha = l.alpha;
    block.resize(size_t(blockBytes));
    for (uint32_t y = 0; y < l.h; y += rowsPerStrip) {
        if (!ReadGoesOn(y, l.h))
            return false;
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), block.data(),
                                 tmsize_t(blockBytes))
            < 0)
            return false;
        for (uint32_t j = 0; j < rowsPerStrip && y + j < l.h; ++j)
            PutSamples(l, block.data() + j * rowBytes, 0, y + j, l.w, img);
    }
    return true;
}

// Palette and grey pages of 1, 4 and 8 bits in strips keep their depth and palette.
bool ReadIndexed(TIFF* tif, uint32_t w, uint32_t h, DibImage& img, Bytes& line)
{
    uint16_t bits = 0, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, sampleFormat = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    if (TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || sampleFormat != 1)
        return false;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    if (!(grey || photometric == PHOTOMETRIC_PALETTE) || spp != 1
        || !(bits == 1 || bits == 4 || bits == 8))
        return false;
    const int bpp = bits;
    const tmsize_t scan = TIFFScanlineSize(tif);
    if (scan <= 0 || !img.CreateForReader(int(w), int(h), bpp))
        return false;
    const size_t rowBytes = (size_t(w) * size_t(bpp) + 7) / 8;
    if (size_t(scan) < rowBytes)
        return false;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
            return false;
        for (size_t i = 0; i < img.Palette().size(); ++i)
            img.Palette()[i] = RGBQUAD{BYTE(b[i] >> 8), BYTE(g[i] >> 8), BYTE(r[i] >> 8), 0};
    } else if (photometric == PHOTOMETRIC_MINISWHITE) {
        std::reverse(img.Palette().begin(), img.Palette().end());
    }
    line.resize(size_t(scan));
    for (uint32_t y = 0; y < h; ++y) {
        if (!ReadGoesOn(y, h) || TIFFReadScanline(tif, line.data(), y, 0) < 0)
            return false;
        std::memcpy(img.Row(int(y)), line.data(), rowBytes);
    }
    return true;
}

// The orientation to ask libtiff's RGBA reader for so that it hands the rows as they are stored,
// bottom line first, as a picture of the image object lies: it only ever mirrors, treating each
// turned orientation as the unturned one it is grouped with.
int StoredRowsRequest(int orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP: return ORIENTATION_BOTRIGHT;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT: return ORIENTATION_TOPRIGHT;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT: return ORIENTATION_TOPLEFT;
    default: return ORIENTATION_BOTLEFT;
    }
}

// Whether any strip or tile of the page decodes without an error.
bool AnyBlockDecodes(TIFF* tif, uint64_t blockBytes)
{
    // Left unwritten: the pages of a large block that no decode reaches are never touched.
    const auto block = std::make_unique_for_overwrite<BYTE[]>(size_t(blockBytes));
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < blocks; ++i) {
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, block.get(), tmsize_t(blockBytes))
                                   : TIFFReadEncodedStrip(tif, i, block.get(), tmsize_t(blockBytes));
        if (got >= 0)
            return true;
    }
    return false;
}

// Everything else (YCbCr, separate planes, other sample sizes) goes through libtiff's RGBA
// reader and becomes 32 bits. That reader hands alpha premultiplied, whether the file stored it
// so or not; the image holds straight alpha, so it is undone here.
bool ReadRgba(TIFF* tif, uint32_t w, uint32_t h, int orientation, size_t fileSize, DibImage& img)
{
    const uint64_t blockBytes = BlockBytes(tif, fileSize);
    if (blockBytes == 0 || !img.CreateForReader(int(w), int(h), 32))
        return false;
    // libtiff's RGBA words are red in the low byte; turn them into blue, green, red, alpha.
    auto* raster = reinterpret_cast<uint32_t*>(img.Bits());
    const uint64_t errors = t_errors;
    // The reader goes on past blocks it cannot decode, so that a damaged file shows what it has;
    // one of which no block decodes holds no picture.
    if (!TIFFReadRGBAImageOriented(tif, w, h, raster, StoredRowsRequest(orientation), 0))
        return false;
    if (t_errors != errors && !AnyBlockDecodes(tif, blockBytes)) {
        img.Clear();
        std::string why = LastFailure();
        if (why.starts_with("tiff: "))
            why.erase(0, 6);
        return Refuse("tiff", "no strip or tile of the picture could be decoded (" + why + ")");
    }
    uint16_t count = 0;
    uint16_t* types = nullptr;
    const bool alpha = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) == 1 && count
                       && types && types[0] != EXTRASAMPLE_UNSPECIFIED;
    BYTE* p = img.Bits();
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, p += 4) {
        std::swap(p[0], p[2]);
        if (alpha && p[3] != 255)
            for (int k = 0; k < 3; ++k)
                p[k] = p[3] == 0 ? p[k] : BYTE(std::min(255, (p[k] * 255 + p[3] / 2) / p[3]));
    }
    img.hasAlpha = true;
    return true;
}

// When a page cannot be read because one of its strips or tiles starts past the end of the file
// (a damaged or cut file), that is the reason said, in place of libtiff's read error. Pages of
// more blocks than a million are not looked through.
void NoteBlockBeyondFile(TIFF* tif, size_t fileSize)
{
    const bool tiled = TIFFIsTiled(tif);
    const uint64_t size = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    if (size == 0 || size > UnpackLimit(tif, fileSize))
        return; // the block's size is the reason, said already
    const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (blocks > (1u << 20))
        return;
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        if (TIFFGetStrileByteCount(tif, i) == 0 || offset < fileSize)
            continue;
        const std::string reason = std::string(tiled ? "tile " : "strip ") + std::to_string(i) + " starts at byte "
                                   + std::to_string(offset) + ", past the end of this file of "
                                   + std::to_string(fileSize) + " bytes";
        NoteFailure("tiff", reason.c_str());
        return;
    }
}

// One page, upright.
bool ReadPage(TIFF* tif, size_t fileSize, DibImage& img, Bytes& line)
{
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (!CheckPictureSize(w, h, 32) || !PageCanBeDecoded(tif, h, fileSize))
        return false;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    SampleLayout layout;
    bool read = ReadIndexed(tif, w, h, img, line);
    if (!read && ReadSampleLayout(tif, w, h, layout)) {
        img.Clear();
        read = ReadSamples(tif, layout, fileSize, img);
    }
    if (!read) {
        img.Clear();
        read = ReadRgba(tif, w, h, orientation, fileSize, img);
    }
    if (!read)
        NoteBlockBeyondFile(tif, fileSize);
    return read && ApplyOrientation(img, orientation);
}

TIFF* OpenForReading(TiffStream& s)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // What libtiff allocates for a page itself (strip tables, compressed blocks, the RGBA
    // reader's buffers) is held to the same limit as the reader's own buffers.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxReaderBufferBytes));
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &s, MemRead, MemWrite, MemSeek, MemClose,
                                  MemSize, MemMap, MemUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// The pages of one file together may take this much: further pages are left unread.
constexpr uint64_t kMaxPagesBytes = uint64_t(1) << 30;

} // namespace

bool DecodeTiff(const BYTE* data, size_t size, std::vector<DibImage>& frames,
                PropertyItems* props)
{
    if (!data || size < 8)
        return false;
    if (!((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return false;
    Silence();
    TiffStream s;
    s.data = data;
    s.size = size;
    TIFF* tif = OpenForReading(s);
    if (!tif)
        return false;
    const size_t before = frames.size();
    Bytes line;
    uint64_t pagesBytes = 0;
    bool first = true;
    do {
        const tdir_t dir = TIFFCurrentDirectory(tif);
        DibImage img;
        if (!ReadPage(tif, size, img, line))
            break;
        pagesBytes += img.BitsSize();
        if (!first && pagesBytes > kMaxPagesBytes) {
            qCWarning(lcCodecs, "tiff: pages after the %zu-th are left unread: too large together",
                      frames.size() - before);
            break;
        }
        frames.push_back(std::move(img));
        if (first && props) {
            ReadProperties(tif, props);
            if (!TIFFSetDirectory(tif, dir))
                break;
        }
        first = false;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return frames.size() > before;
}

bool EncodeTiff(const DibView& v, const PropertyItems& props, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    Silence();
    out.clear();
    TiffStream s;
    s.out = &out;
    TIFF* tif = TIFFClientOpen("memory", "w", &s, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                               MemMap, MemUnmap);
    if (!tif)
        return false;
    const bool indexed = v.bpp <= 8;
    const int outBpp = indexed ? v.bpp : v.bpp == 32 ? 32 : 24;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(v.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(v.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(indexed ? v.bpp : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(indexed ? 1 : outBpp / 8));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (outBpp == 32) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint16_t> r, g, b;
    if (indexed) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        const int n = v.PaletteCount();
        r.resize(size_t(n));
        g.resize(size_t(n));
        b.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            r[size_t(i)] = uint16_t(q.rgbRed * 257);
            g[size_t(i)] = uint16_t(q.rgbGreen * 257);
            b[size_t(i)] = uint16_t(q.rgbBlue * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    for (const PropertyItem& p : props)
        if (p.type == kPropertyTypeASCII && (p.id == 0x010F || p.id == 0x0110) && !p.value.empty()
            && p.value.back() == 0)
            TIFFSetField(tif, p.id, reinterpret_cast<const char*>(p.value.data()));

    bool ok = true;
    const size_t rowBytes = (size_t(v.width) * size_t(outBpp) + 7) / 8;
    Bytes line(rowBytes);
    BYTE px[4];
    for (int y = 0; ok && y < v.height; ++y) {
        if (indexed) {
            std::memcpy(line.data(), v.Row(y), rowBytes);
        } else {
            const int n = outBpp / 8;
            for (int x = 0; x < v.width; ++x) {
                ExpandPixelToBgra(v, x, y, px);
                line[size_t(x) * n] = px[2];
                line[size_t(x) * n + 1] = px[1];
                line[size_t(x) * n + 2] = px[0];
                if (n == 4)
                    line[size_t(x) * n + 3] = px[3];
            }
        }
        ok = TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) >= 0;
    }

    // Exposure facts go into an EXIF directory linked from the main one.
    bool hasExif = false;
    for (const PropertyItem& p : props)
        for (const ExifTag& t : kExifTags)
            hasExif = hasExif || (p.id == t.id && p.type == t.type);
    if (ok && hasExif) {
        TIFFSetField(tif, TIFFTAG_EXIFIFD, uint64_t(0));
        ok = TIFFWriteDirectory(tif) != 0;
        uint64_t exifOffset = 0;
        if (ok && TIFFCreateEXIFDirectory(tif) == 0) {
            for (const PropertyItem& p : props) {
                for (const ExifTag& t : kExifTags) {
                    if (p.id != t.id || p.type != t.type)
                        continue;
                    if (t.type == kPropertyTypeASCII && !p.value.empty() && p.value.back() == 0) {
                        TIFFSetField(tif, t.id, reinterpret_cast<const char*>(p.value.data()));
                    } else if (t.type == kPropertyTypeShort && p.value.size() >= 2) {
                        const uint16_t v16 = uint16_t(p.value[0] | p.value[1] << 8);
                        if (t.id == 0x8827)
                            TIFFSetField(tif, t.id, uint16_t(1), &v16);
                        else
                            TIFFSetField(tif, t.id, v16);
                    } else if (p.value.size() >= 8) {
                        uint32_t num, den;
                        std::memcpy(&num, p.value.data(), 4);
                        std::memcpy(&den, p.value.data() + 4, 4);
                        if (den == 0)
                            continue;
                        const double value = t.type == kPropertyTypeSRational
                                                 ? double(int32_t(num)) / int32_t(den)
                                                 : double(num) / den;
                        SetRational(tif, t.id, value);
                    }
                }
            }
            ok = TIFFWriteCustomDirectory(tif, &exifOffset) != 0;
            if (ok) {
                TIFFSetDirectory(tif, 0);
                TIFFSetField(tif, TIFFTAG_EXIFIFD, exifOffset);
                ok = TIFFRewriteDirectory(tif) != 0;
            }
        }
    }
    TIFFClose(tif);
    return ok;
}

} // namespace codecs
