#include "platform/codecs/Codecs.h"

#include "platform/codecs/ByteReader.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/ReadProgress.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace codecs {

namespace {

// giflib reads no LZW minimum code size above 8, which the format allows up to 12 (codes of up
// to 12 bits; at 12 every code is a pixel value). The byte of such an image is shown to giflib as
// 8 and the image's data is decoded here instead.
struct GifSource : MemorySource
{
    size_t codeSizeAt = SIZE_MAX;
};

constexpr int kGiflibCodeSize = 8;
constexpr int kLargestCodeSize = 12;

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n)
{
    auto* r = static_cast<GifSource*>(gif->UserData);
    const size_t take = std::min(size_t(n < 0 ? 0 : n), r->size - r->pos);
    std::memcpy(out, r->data + r->pos, take);
    if (r->codeSizeAt >= r->pos && r->codeSizeAt - r->pos < take)
        out[r->codeSizeAt - r->pos] = kGiflibCodeSize;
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

// The LZW minimum code size of the image whose descriptor starts at the reader's position (just
// after its separator), and where that byte lies; 0 when the file ends first.
int PeekCodeSize(const GifSource& r, size_t& at)
{
    if (r.size - r.pos < 9)
        return 0;
    const BYTE packed = r.data[r.pos + 8];
    at = r.pos + 9 + (packed & 0x80 ? size_t(3) << ((packed & 7) + 1) : 0);
    return at < r.size ? r.data[at] : 0;
}

// The data of an image whose codes start wider than giflib reads, decoded from its raw blocks.
class WideCodeImage
{
public:
    WideCodeImage(GifFileType* gif, int minCodeSize)
        : m_gif(gif), m_clear(1 << minCodeSize), m_minWidth(minCodeSize + 1),
          m_prefix(kTableSize), m_suffix(kTableSize), m_first(kTableSize)
    {
        Reset();
    }

    // The next n pixels; false when the data is damaged or ends first.
    bool Line(GifPixelType* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (m_pending.empty() && !Decode())
                return false;
            out[i] = GifPixelType(std::min<int>(m_pending.back(), 0xFF));
            m_pending.pop_back();
        }
        return true;
    }

    // Reads the image's blocks to their end, so that the next record is read where it starts.
    bool Finish()
    {
        int codeSize = 0;
        if (!m_started && DGifGetCode(m_gif, &codeSize, &m_block) == GIF_ERROR)
            return false;
        m_started = true;
        while (m_block)
            if (DGifGetCodeNext(m_gif, &m_block) == GIF_ERROR)
                return false;
        return true;
    }

private:
    static constexpr int kTableSize = 1 << kLargestCodeSize;

    void Reset()
    {
        m_width = m_minWidth;
        m_next = m_clear + 2;
        m_prev = -1;
    }

    bool NextByte(BYTE& b)
    {
        if (m_blockPos > m_blockLen) {
            if (m_started && !m_block)
                return false;
            int codeSize = 0;
            if ((m_started ? DGifGetCodeNext(m_gif, &m_block) : DGifGetCode(m_gif, &codeSize, &m_block))
                    == GIF_ERROR
                || !m_block)
                return false;
            m_started = true;
            m_blockLen = m_block[0];
            m_blockPos = 1;
        }
        b = m_block[m_blockPos++];
        return true;
    }

    bool NextCode(int& code)
    {
        while (m_bitCount < m_width) {
            BYTE b = 0;
            if (!NextByte(b))
                return false;
            m_bits |= uint32_t(b) << m_bitCount;
            m_bitCount += 8;
        }
        code = int(m_bits & ((1u << m_width) - 1));
        m_bits >>= m_width;
        m_bitCount -= m_width;
        return true;
    }

    // Puts the pixels of one more code on the pending stack, last pixel first.
    bool Decode()
    {
        for (;;) {
            int code = 0;
            if (!NextCode(code) || code == m_clear + 1)
                return false;
            if (code == m_clear) {
                Reset();
                continue;
            }
            if (m_prev < 0) {
                if (code > m_clear)
                    return false;
                m_pending.push_back(uint16_t(code));
                m_prev = code;
                return true;
            }
            int walk = code;
            if (code >= m_next) {
                // The code being defined: the previous string and its own first pixel.
                if (code != m_next || m_next >= kTableSize)
                    return false;
                m_pending.push_back(uint16_t(FirstOf(m_prev)));
                walk = m_prev;
            }
            while (walk > m_clear) {
                m_pending.push_back(m_suffix[size_t(walk)]);
                walk = m_prefix[size_t(walk)];
            }
            m_pending.push_back(uint16_t(walk));
            if (m_next < kTableSize) {
                m_prefix[size_t(m_next)] = uint16_t(m_prev);
                m_suffix[size_t(m_next)] = uint16_t(walk);
                m_first[size_t(m_next)] = uint16_t(FirstOf(m_prev));
                ++m_next;
                if (m_next == 1 << m_width && m_width < kLargestCodeSize)
                    ++m_width;
            }
            m_prev = code;
            return true;
        }
    }

    int FirstOf(int code) const { return code < m_clear ? code : m_first[size_t(code)]; }

    GifFileType* m_gif;
    const int m_clear;
    const int m_minWidth;
    int m_width = 0, m_next = 0, m_prev = -1;
    GifByteType* m_block = nullptr;
    int m_blockLen = 0, m_blockPos = 1;
    bool m_started = false;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    std::vector<uint16_t> m_prefix, m_suffix, m_first, m_pending;
};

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
            auto* source = static_cast<GifSource*>(gif->UserData);
            size_t codeSizeAt = 0;
            const int codeSize = PeekCodeSize(*source, codeSizeAt);
            if (codeSize > kLargestCodeSize) {
                NoteFailure("gif", ("an LZW minimum code size of " + std::to_string(codeSize)
                                    + " is more than the format allows (12)")
                                       .c_str());
                return got;
            }
            const bool wide = codeSize > kGiflibCodeSize;
            source->codeSizeAt = wide ? codeSizeAt : SIZE_MAX;
            const bool described = DGifGetImageDesc(gif) != GIF_ERROR;
            source->codeSizeAt = SIZE_MAX;
            if (!described)
                return got;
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
            if (!CheckPictureSize(width, height, 8))
                return false;
            if (int64_t(width) * height > MaxPixelsFrom(source->size)) {
                NoteFailure("gif", "the file is far too short for the screen its header describes");
                return false;
            }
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
            std::optional<WideCodeImage> wideData;
            if (wide)
                wideData.emplace(gif, codeSize);
            static const int kOffsets[] = {0, 4, 2, 1};
            static const int kSteps[] = {8, 8, 4, 2};
            const int passes = d.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const int start = d.Interlace ? kOffsets[pass] : 0;
                const int step = d.Interlace ? kSteps[pass] : 1;
                for (int y = start; y < d.Height; y += step) {
                    if (!ReadGoesOn(uint64_t(pass) * d.Height + y, uint64_t(passes) * d.Height))
                        return false;
                    if (wideData ? !wideData->Line(line.data(), d.Width)
                                 : DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
                        if (wideData)
                            NoteFailure("gif", "the image data is damaged or cut short");
                        return false;
                    }
                    for (int x = 0; x < d.Width; ++x)
                        out.SetIndex(d.Left + x, d.Top + y, std::min<int>(line[size_t(x)], maxIndex));
                }
            }
            if (wideData && !wideData->Finish())
                return false;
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
    GifSource reader;
    reader.data = data;
    reader.size = size;
    reader.pos = 0;
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif) {
        codecs::NoteFailure("gif", GifErrorString(error));
        return false;
    }
    std::vector<GifPixelType> line;
    // giflib's error is the reason only where the reader gave none of its own.
    const std::string before = LastFailure();
    const bool ok = frame >= 0 && ReadFrame(gif, out, line, frame, frames);
    if (!ok && gif->Error != 0 && LastFailure() == before)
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
