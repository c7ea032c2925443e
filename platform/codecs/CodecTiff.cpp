#include "platform/codecs/Codecs.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace codecs {

namespace {

// libtiff reads and writes through these procedures on a memory block.
struct MemStream
{
    const BYTE* data = nullptr; // reading
    Bytes* out = nullptr;       // writing
    size_t size = 0;
    size_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* s = static_cast<MemStream*>(h);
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
    auto* s = static_cast<MemStream*>(h);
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
    auto* s = static_cast<MemStream*>(h);
    uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    const uint64_t target = base + off;
    if (target > (uint64_t(1) << 40))
        return toff_t(-1);
    s->pos = size_t(target);
    return target;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemStream*>(h)->size; }
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff reports through process-wide handlers; the program shows none of it.
void Silence()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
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

// Pages of the common layouts keep their depth and palette; everything else goes through
// libtiff's RGBA reader and becomes 32 bits.
bool ReadNative(TIFF* tif, uint32_t w, uint32_t h, DibImage& img, Bytes& line)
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
    int bpp = 0;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    if ((grey || photometric == PHOTOMETRIC_PALETTE) && spp == 1 && (bits == 1 || bits == 4 || bits == 8))
        bpp = bits;
    else if (photometric == PHOTOMETRIC_RGB && bits == 8 && (spp == 3 || spp == 4))
        bpp = spp * 8;
    else
        return false;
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
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
            return false;
        BYTE* d = img.Row(int(y));
        if (bpp == 24 || bpp == 32) {
            const int n = bpp / 8;
            for (uint32_t x = 0; x < w; ++x) {
                d[x * n] = line[x * n + 2];
                d[x * n + 1] = line[x * n + 1];
                d[x * n + 2] = line[x * n];
                if (n == 4)
                    d[x * n + 3] = line[x * n + 3];
            }
        } else {
            std::memcpy(d, line.data(), rowBytes);
        }
    }
    img.hasAlpha = bpp == 32;
    return true;
}

bool ReadRgba(TIFF* tif, uint32_t w, uint32_t h, DibImage& img)
{
    if (!img.CreateForReader(int(w), int(h), 32))
        return false;
    // libtiff's RGBA words are red in the low byte; turn them into blue, green, red, alpha.
    auto* raster = reinterpret_cast<uint32_t*>(img.Bits());
    if (!TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_BOTLEFT, 0))
        return false;
    BYTE* p = img.Bits();
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, p += 4)
        std::swap(p[0], p[2]);
    img.hasAlpha = true;
    return true;
}

} // namespace

bool DecodeTiff(const BYTE* data, size_t size, std::vector<DibImage>& frames,
                PropertyItems* props)
{
    if (!data || size < 8)
        return false;
    if (!((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return false;
    Silence();
    MemStream s;
    s.data = data;
    s.size = size;
    TIFF* tif = TIFFClientOpen("memory", "rm", &s, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                               MemMap, MemUnmap);
    if (!tif)
        return false;
    const size_t before = frames.size();
    Bytes line;
    bool first = true;
    do {
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        if (w == 0 || h == 0 || w > 0x10000 || h > 0x10000)
            break;
        const tdir_t dir = TIFFCurrentDirectory(tif);
        DibImage img;
        if (!ReadNative(tif, w, h, img, line)) {
            img.Clear();
            if (!ReadRgba(tif, w, h, img))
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
    MemStream s;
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
