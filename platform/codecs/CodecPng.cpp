#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

namespace codecs {

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (n > r->size - r->pos)
        png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void WriteToMemory(png_structp png, png_bytep in, png_size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), in, in + n);
}

void Flush(png_structp) {}

// Errors are logged and jump back to the caller; warnings are not shown anywhere.
void OnError(png_structp png, png_const_charp message)
{
    qCWarning(lcCodecs, "png: %s", message);
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Tags under which the text chunks with these keywords come back.
struct TextTag
{
    const char* keyword;
    DWORD tag;
};
constexpr TextTag kTextTags[] = {{"Title", 0x0320},       {"Author", 0x013B},
                                 {"Description", 0x010E}, {"Copyright", 0x8298},
                                 {"Software", 0x0131},    {"Creation Time", 0x0132}};

void ReadTexts(png_structp png, png_infop info, PropertyItems* props)
{
    if (!props)
        return;
    png_textp text = nullptr;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i) {
        for (const TextTag& t : kTextTags) {
            if (std::strcmp(text[i].key, t.keyword) != 0)
                continue;
            PropertyItem item;
            item.id = t.tag;
            item.type = kPropertyTypeASCII;
            const size_t len = text[i].text ? std::strlen(text[i].text) : 0;
            item.value.assign(text[i].text, text[i].text + len);
            item.value.push_back(0);
            props->push_back(std::move(item));
        }
    }
}

// Unpacks a 2-bit row into 4-bit pixels.
void Widen2To4(const BYTE* src, BYTE* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const int v = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        if (x & 1)
            dst[x >> 1] = BYTE(dst[x >> 1] | v);
        else
            dst[x >> 1] = BYTE(v << 4);
    }
}

// Buffers live with the caller: a longjmp out of libpng must not skip their destructors.
struct DecodeScratch
{
    std::vector<BYTE> full;
    std::vector<png_bytep> rows;
};

bool DecodePngInner(png_structp png, png_infop info, MemorySource& reader, DibImage& out,
                    PropertyItems* props, DecodeScratch& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, ReadFromMemory);
    // A crafted file must not make us build an image larger than any screen shot.
    png_set_user_limits(png, 0x10000, 0x10000);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(png);

    int bpp = 0;
    bool widen2 = false;
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    // A palette with transparency becomes 32 bits with that alpha, as a GIF's transparent index
    // does; the image's palette has no alpha of its own.
    if ((colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY) && !hasTrns) {
        if (colorType == PNG_COLOR_TYPE_GRAY && depth == 16)
            depth = 8;
        bpp = depth == 2 ? 4 : depth;
        widen2 = depth == 2;
    } else if (colorType == PNG_COLOR_TYPE_RGB && !hasTrns) {
        bpp = 24;
        png_set_bgr(png);
    } else {
        // Alpha from a channel or a colour key: 32 bits blue, green, red, alpha.
        bpp = 32;
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (hasTrns)
            png_set_tRNS_to_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (!out.CreateForReader(int(width), int(height), bpp))
        return false;
    out.hasAlpha = bpp == 32;

    if (colorType == PNG_COLOR_TYPE_PALETTE && bpp <= 8) {
        png_colorp pal = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &pal, &n);
        png_bytep trans = nullptr;
        int nTrans = 0;
        if (hasTrns)
            png_get_tRNS(png, info, &trans, &nTrans, nullptr);
        auto& p = out.Palette();
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = RGBQUAD{0, 0, 0, 0xFF};
        for (int i = 0; i < n && size_t(i) < p.size(); ++i)
            p[size_t(i)] = RGBQUAD{pal[i].blue, pal[i].green, pal[i].red,
                                   BYTE(i < nTrans ? trans[i] : 0xFF)};
    } else if (bpp <= 8) {
        // Grey: the image's own grey palette; 2-bit greys spread over 0..255 in 4 steps.
        if (widen2) {
            auto& p = out.Palette();
            for (int i = 0; i < 16; ++i) {
                const BYTE g = BYTE(i < 4 ? i * 85 : 0);
                p[size_t(i)] = RGBQUAD{g, g, g, 0};
            }
        }
    }

    const size_t rowBytes = png_get_rowbytes(png, info);
    if (widen2) {
        std::vector<BYTE>& full = scratch.full;
        full.assign(rowBytes * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, full.data() + rowBytes * y, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            Widen2To4(full.data() + rowBytes * y, out.Row(int(y)), int(width));
    } else {
        if (rowBytes > size_t(out.Pitch()))
            return false;
        std::vector<png_bytep>& rows = scratch.rows;
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = out.Row(int(y));
        png_read_image(png, rows.data());
    }
    png_read_end(png, info);
    ReadTexts(png, info, props);
    return true;
}

bool EncodePngInner(png_structp png, png_infop info, const DibView& v, Bytes& out,
                    std::vector<BYTE>& scratch)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, WriteToMemory, Flush);
    // Screen shots compress well with the fast filters; level 6 is zlib's usual balance.
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);

    int colorType, depth = 8;
    if (v.bpp <= 8) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = v.bpp;
    } else if (v.bpp == 32) {
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    } else {
        colorType = PNG_COLOR_TYPE_RGB;
    }
    png_set_IHDR(png, info, png_uint_32(v.width), png_uint_32(v.height), depth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (v.bpp <= 8) {
        png_color pal[256];
        const int n = v.PaletteCount();
        for (int i = 0; i < n; ++i) {
            const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
            pal[i] = png_color{q.rgbRed, q.rgbGreen, q.rgbBlue};
        }
        png_set_PLTE(png, info, pal, n);
    }
    png_write_info(png, info);
    if (v.bpp == 24 || v.bpp == 32)
        png_set_bgr(png);

    const size_t rowBytes = size_t(v.width) * 3;
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        if (v.bpp == 16) {
            // 16-bit images are written as 24-bit colour.
            scratch.resize(rowBytes);
            BYTE px[4];
            for (int x = 0; x < v.width; ++x) {
                ExpandPixelToBgra(v, x, y, px);
                scratch[size_t(x) * 3] = px[2];
                scratch[size_t(x) * 3 + 1] = px[1];
                scratch[size_t(x) * 3 + 2] = px[0];
            }
            png_write_row(png, scratch.data());
            continue;
        }
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool DecodePng(const BYTE* data, size_t size, DibImage& out, PropertyItems* props)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource reader{data, size, 0};
    DecodeScratch scratch;
    const bool ok = DecodePngInner(png, info, reader, out, props, scratch);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        out.Clear();
    return ok;
}

bool EncodePng(const DibView& v, Bytes& out)
{
    if (!v.bits || v.width <= 0 || v.height <= 0)
        return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    out.clear();
    std::vector<BYTE> scratch;
    const bool ok = EncodePngInner(png, info, v, out, scratch);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace codecs
