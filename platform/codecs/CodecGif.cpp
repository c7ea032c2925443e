#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/ReadProgress.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace codecs {

namespace {

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n)
{
    auto* r = static_cast<MemorySource*>(gif->UserData);
    const size_t take = std::min(size_t(n < 0 ? 0 : n), r->size - r->pos);
    std::memcpy(out, r->data + r->pos, take);
    r->pos += take;
    return int(take);
}

int WriteToMemory(GifFileType* gif, const GifByteType* in, int n)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), in, in + n);
    return n;
}

int DepthForColours(int count)
{
    return count <= 2 ? 1 : count <= 16 ? 4 : 8;
}

// The most pixels a file of the given size can fill. An LZW code stands for at most 4096 pixels
// (the code table has 4096 entries, each one pixel longer than the entry it extends) and a byte
// holds at most 8 codes (codes are at least one bit wide), so no image data can fill more than
// 32768 pixels per byte of the file. A logical screen beyond that is refused before it is
// allocated: its pixels could only be the fill colour.
int64_t MaxPixelsFrom(size_t fileSize)
{
    return int64_t(fileSize) * 8 * 4096;
}

// Passes over the coded data of the image whose descriptor was just read.
bool SkipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

// A file without any colour table: greys from black to white over as many entries as its
// pixels use (rounded up to a power of two), so that two colours are black and white as the
// format recommends, and 256 are the grey levels of their indexes.
void GiveDefaultTable(DibImage& out)
{
    int highest = 0;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            highest = std::max(highest, out.Index(x, y));
    int entries = 2;
    while (entries <= highest)
        entries *= 2;
    auto& pal = out.Palette();
    for (size_t i = 0; i < pal.size(); ++i) {
        const BYTE g = i < size_t(entries) ? BYTE(i * 255 / size_t(entries - 1)) : 0;
        pal[i] = RGBQUAD{g, g, g, 0};
    }
}

// giflib refuses LZW codes that start wider than 9 bits (a minimum code size above 8) when it
// reads the image's descriptor; the log says so plainly instead of giflib's read error.
void ExplainCodeSize(GifFileType* gif)
{
    const auto* r = static_cast<MemorySource*>(gif->UserData);
    if (r->pos > 0 && r->data[r->pos - 1] > 8 && r->data[r->pos - 1] < 12)
        qCWarning(lcCodecs, "gif: an LZW minimum code size of %d is not read (8 at most)",
                  r->data[r->pos - 1]);
}

// Reads records up to image number `wanted` (0 the first); fills out with it on its logical
// screen. With frames given, goes on to the end of the file and counts every image there; a
// damaged tail after the wanted image only ends the count.
bool ReadFrame(GifFileType* gif, DibImage& out, std::vector<GifPixelType>& line, int wanted,
               int* frames)
{
    int transparent = -1;
    int index = 0;
    bool got = false;
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return got;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return got;
            while (ext) {
                if (code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4 && (ext[1] & 1))
                    transparent = ext[4];
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return got;
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                ExplainCodeSize(gif);
                return got;
            }
            if (got || index < wanted) {
                ++index;
                transparent = -1;
                if (frames && got)
                    *frames = index;
                if (!SkipImageData(gif))
                    return got;
                continue;
            }
            const GifImageDesc& d = gif->Image;
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0)
                return false;
            const int width = std::max(gif->SWidth, d.Left + d.Width);
            const int height = std::max(gif->SHeight, d.Top + d.Height);
            if (width > 0x10000 || height > 0x10000
                || int64_t(width) * height > MaxPixelsFrom(static_cast<MemorySource*>(gif->UserData)->size))
                return false;
            const int count = map ? std::min(map->ColorCount, 256) : 256;
            if (!out.CreateForReader(width, height, DepthForColours(count)))
                return false;
            auto& pal = out.Palette();
            for (int i = 0; map && i < count && size_t(i) < pal.size(); ++i)
                pal[size_t(i)] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green,
                                         map->Colors[i].Red, 0};
            for (size_t i = size_t(count); i < pal.size(); ++i)
                pal[i] = RGBQUAD{0, 0, 0, 0};
            const int maxIndex = int(pal.size()) - 1;
            // Around a smaller frame the screen shows the transparent colour, else index 0.
            const int fill = transparent >= 0 && transparent <= maxIndex ? transparent : 0;
            if (fill != 0) {
                const int bpp = out.Bpp();
                const BYTE pattern = BYTE(bpp == 8 ? fill : bpp == 4 ? fill << 4 | fill : 0xFF);
                std::memset(out.Bits(), pattern, out.BitsSize());
            }
            line.resize(size_t(d.Width));
            static const int kOffsets[] = {0, 4, 2, 1};
            static const int kSteps[] = {8, 8, 4, 2};
            const int passes = d.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const int start = d.Interlace ? kOffsets[pass] : 0;
                const int step = d.Interlace ? kSteps[pass] : 1;
                for (int y = start; y < d.Height; y += step) {
                    if (!ReadGoesOn(uint64_t(pass) * d.Height + y, uint64_t(passes) * d.Height)
                        || DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                        return false;
                    for (int x = 0; x < d.Width; ++x)
                        out.SetIndex(d.Left + x, d.Top + y, std::min<int>(line[size_t(x)], maxIndex));
                }
            }
            if (!map)
                GiveDefaultTable(out);
            out.transparentIndex = transparent <= maxIndex ? transparent : -1;
            got = true;
            ++index;
            if (!frames)
                return true;
            *frames = index;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return got;
}

} // namespace

bool DecodeGif(const BYTE* data, size_t size, DibImage& out)
{
    return DecodeGifFrame(data, size, 0, out, nullptr);
}

bool DecodeGifFrame(const BYTE* data, size_t size, int frame, DibImage& out, int* frames)
{
    if (!data || size < 6 || std::memcmp(data, "GIF", 3) != 0)
        return false;
    MemorySource reader{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif) {
        codecs::NoteFailure("gif", GifErrorString(error));
        return false;
    }
    std::vector<GifPixelType> line;
    const bool ok = frame >= 0 && ReadFrame(gif, out, line, frame, frames);
    if (!ok && gif->Error != 0)
        codecs::NoteFailure("gif", GifErrorString(gif->Error));
    DGifCloseFile(gif, &error);
    if (!ok)
        out.Clear();
    return ok;
}

bool EncodeGif(const DibView& v, int transparentIndex, Bytes& out)
{
    if (!v.bits || v.bpp > 8 || v.width <= 0 || v.height <= 0 || v.width > 0xFFFF
        || v.height > 0xFFFF)
        return false;
    const int count = v.PaletteCount();
    ColorMapObject* map = GifMakeMapObject(count, nullptr);
    if (!map)
        return false;
    for (int i = 0; i < count; ++i) {
        const RGBQUAD q = v.palette ? v.palette[i] : RGBQUAD{};
        map->Colors[i] = GifColorType{q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    out.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    const bool transparent = transparentIndex >= 0 && transparentIndex < count;
    // The control block needs the 89a header, which is written with the screen.
    EGifSetGifVersion(gif, transparent);
    bool ok = EGifPutScreenDesc(gif, v.width, v.height, v.bpp, 0, map) != GIF_ERROR;
    if (ok && transparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, v.width, v.height, false, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<size_t>(v.width));
    for (int y = 0; ok && y < v.height; ++y) {
        const BYTE* row = v.Row(y);
        for (int x = 0; x < v.width; ++x) {
            if (v.bpp == 8)
                line[size_t(x)] = row[x];
            else if (v.bpp == 4)
                line[size_t(x)] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
            else
                line[size_t(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        ok = EGifPutLine(gif, line.data(), v.width) != GIF_ERROR;
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        ok = false;
    GifFreeMapObject(map);
    return ok;
}

} // namespace codecs
