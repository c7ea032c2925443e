#include "imaging/FCImageHandleBase.h"

#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/ReadProgress.h"
#include "platform/codecs/ReaderGuard.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned LE16(const BYTE* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// The fields of the 18-byte header.
struct TgaHeader
{
    int idLength, mapType, type, mapFirst, mapLength, mapEntryBits, width, height, depth;
    int alphaBits;    // of the descriptor's low nibble
    bool rightToLeft; // descriptor bit 4: the first stored pixel of a row is its right end
    bool topFirst;    // descriptor bit 5: the first stored row is the top one

    explicit TgaHeader(const BYTE* p)
        : idLength(p[0]), mapType(p[1]), type(p[2]), mapFirst(int(LE16(p + 3))),
          mapLength(int(LE16(p + 5))), mapEntryBits(p[7]), width(int(LE16(p + 12))),
          height(int(LE16(p + 14))), depth(p[16]), alphaBits(p[17] & 0x0F),
          rightToLeft(p[17] & 0x10), topFirst(p[17] & 0x20)
    {
    }
    bool RunLength() const { return type == 9 || type == 10 || type == 11; }
    bool Grey() const { return type == 3 || type == 11; }
    int PixelBytes() const { return (depth + 7) / 8; }
};

// A 5-bit channel widened to 8 bits as other readers widen it (rounded down).
BYTE Wide5(unsigned v)
{
    return BYTE((v & 31) * 255 / 31);
}

RGBQUAD From555(unsigned v)
{
    return RGBQUAD{Wide5(v), Wide5(v >> 5), Wide5(v >> 10), 0};
}

// How stored pixels become the image's: what the type, the depth and the descriptor's alpha
// bits say they hold.
enum class Layout
{
    Index,       // one byte: a colour map index or a grey level
    GreyAlpha,   // two bytes: grey, then alpha
    Rgb555,      // two bytes kept as a 16-bit 5-5-5 picture
    Rgb555Alpha, // the same with bit 15 telling opaque (set) from transparent
    Bgr,         // three bytes
    Bgra,        // four bytes
};

bool LayoutOf(const TgaHeader& h, Layout& layout, int& bpp)
{
    const int depth = h.depth == 15 ? 16 : h.depth;
    if (h.type == 1 || h.type == 9 || h.Grey()) {
        if (depth == 8) {
            layout = Layout::Index, bpp = 8;
            return true;
        }
        // 16-bit grey is a grey byte and an alpha byte; alpha counts where the descriptor
        // says the pixels carry some.
        if (h.Grey() && depth == 16) {
            layout = h.alphaBits ? Layout::GreyAlpha : Layout::Index;
            bpp = h.alphaBits ? 32 : 8;
            return true;
        }
        return false;
    }
    if (h.type != 2 && h.type != 10)
        return false;
    switch (depth) {
    case 16:
        // The top bit is alpha only where the descriptor counts it, as the one attribute bit a
        // 16-bit pixel has room for; with none counted, or a count no such pixel can hold, the
        // pixels are opaque.
        layout = h.depth == 16 && h.alphaBits == 1 ? Layout::Rgb555Alpha : Layout::Rgb555;
        bpp = layout == Layout::Rgb555 ? 16 : 32;
        return true;
    case 24:
        layout = Layout::Bgr, bpp = 24;
        return true;
    case 32:
        layout = Layout::Bgra, bpp = 32;
        return true;
    default:
        return false;
    }
}

// The colour map into a 256-entry table at its first index onwards; false when it does not fit
// the table or the data.
bool ReadColourMap(const TgaHeader& h, const BYTE*& pos, const BYTE* end, RGBQUAD table[256])
{
    if (h.mapFirst + h.mapLength > 256)
        return codecs::Refuse("tga", "a colour map from entry " + std::to_string(h.mapFirst)
                                         + " of " + std::to_string(h.mapLength)
                                         + " entries runs past entry 255");
    const int entryBytes = (h.mapEntryBits + 7) / 8;
    if (size_t(end - pos) < size_t(h.mapLength) * entryBytes)
        return codecs::Refuse("tga", "the file ends inside its colour map");
    for (int i = 0; i < h.mapLength; ++i, pos += entryBytes) {
        RGBQUAD& q = table[h.mapFirst + i];
        if (entryBytes == 2) {
            q = From555(LE16(pos));
        } else if (entryBytes >= 3) {
            q = RGBQUAD{pos[0], pos[1], pos[2], BYTE(entryBytes == 4 ? pos[3] : 0)};
        }
    }
    return true;
}

// Stored pixels in file order. Run-length packets run on across the ends of rows, as the format
// allows; nothing is read past the end of the data.
class PixelStream
{
public:
    PixelStream(const BYTE* pos, const BYTE* end, int pixelBytes, bool runLength)
        : m_pos(pos), m_end(end), m_bytes(size_t(pixelBytes)), m_runLength(runLength)
    {
    }

    // The next count pixels into out; false when the data ends first.
    bool Take(BYTE* out, int count)
    {
        if (!m_runLength) {
            const size_t n = size_t(count) * m_bytes;
            if (size_t(m_end - m_pos) < n)
                return false;
            std::memcpy(out, m_pos, n);
            m_pos += n;
            return true;
        }
        while (count > 0) {
            if (m_left == 0 && !NextPacket())
                return false;
            const int n = std::min(count, m_left);
            if (m_repeat) {
                for (int i = 0; i < n; ++i, out += m_bytes)
                    std::memcpy(out, m_value, m_bytes);
            } else {
                std::memcpy(out, m_pos, size_t(n) * m_bytes);
                m_pos += size_t(n) * m_bytes;
                out += size_t(n) * m_bytes;
            }
            m_left -= n;
            count -= n;
        }
        return true;
    }

private:
    bool NextPacket()
    {
        if (m_pos >= m_end)
            return false;
        const BYTE packet = *m_pos++;
        m_left = (packet & 0x7F) + 1;
        m_repeat = packet & 0x80;
        const size_t need = m_repeat ? m_bytes : size_t(m_left) * m_bytes;
        if (size_t(m_end - m_pos) < need)
            return false;
        if (m_repeat) {
            m_value = m_pos;
            m_pos += m_bytes;
        }
        return true;
    }

    const BYTE* m_pos;
    const BYTE* m_end;
    size_t m_bytes;
    bool m_runLength;
    int m_left = 0;
    bool m_repeat = false;
    const BYTE* m_value = nullptr;
};

// Whether the data can fill the picture at all: stored pixels take their bytes, and a
// run-length packet of 1 + pixel bytes gives at most 128 pixels. Says why not.
bool DataCanFill(const TgaHeader& h, size_t left)
{
    const uint64_t pixels = uint64_t(h.width) * uint64_t(h.height);
    const uint64_t bytes = uint64_t(h.PixelBytes());
    if (!h.RunLength())
        return pixels * bytes <= left || codecs::RefuseShortData("tga", left, pixels * bytes);
    return pixels <= (left / (1 + bytes) + 1) * 128
           || codecs::Refuse("tga", "the file's " + std::to_string(left)
                                        + " bytes of run-length data cannot fill a picture of "
                                        + std::to_string(h.width) + " × "
                                        + std::to_string(h.height) + " pixels");
}

// One row of stored pixels into an image row, mirrored when the file stores rows from the right.
void PutRow(const TgaHeader& h, Layout layout, const BYTE* s, BYTE* d)
{
    const int n = h.PixelBytes();
    const int outBytes = layout == Layout::Index    ? 1
                         : layout == Layout::Rgb555 ? 2
                         : layout == Layout::Bgr    ? 3
                                                    : 4;
    for (int x = 0; x < h.width; ++x, s += n) {
        BYTE* p = d + size_t(h.rightToLeft ? h.width - 1 - x : x) * outBytes;
        switch (layout) {
        case Layout::Index:
            p[0] = s[0];
            break;
        case Layout::GreyAlpha:
            p[0] = p[1] = p[2] = s[0], p[3] = s[1];
            break;
        case Layout::Rgb555:
            p[0] = s[0], p[1] = s[1];
            break;
        case Layout::Rgb555Alpha: {
            const unsigned v = LE16(s);
            const RGBQUAD q = From555(v);
            p[0] = q.rgbBlue, p[1] = q.rgbGreen, p[2] = q.rgbRed, p[3] = v & 0x8000 ? 255 : 0;
            break;
        }
        case Layout::Bgr:
            std::memcpy(p, s, 3);
            break;
        case Layout::Bgra:
            std::memcpy(p, s, 4);
            break;
        }
    }
}

// A 32-bit file whose descriptor counts no alpha bits and whose fourth bytes are all 0 (as some
// programs write them) is opaque.
void SettleAlpha(const TgaHeader& h, Layout layout, FCObjImage& img)
{
    if (layout != Layout::Bgra || h.alphaBits)
        return;
    const BYTE* px = img.GetMemStart();
    for (size_t i = 3, end = img.GetMemBlockSize(); i < end; i += 4)
        if (px[i])
            return;
    img.SetAlphaChannel(0xFF);
}

bool ReadTga(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
             std::unique_ptr<ImageFileProperty>& property)
{
    if (!pStart || nSize <= 18)
        return codecs::Refuse("tga", "the file ends after " + std::to_string(nSize)
                                         + " bytes, inside its 18-byte header");
    const TgaHeader h(pStart);
    Layout layout;
    int bpp = 0;
    if (!LayoutOf(h, layout, bpp))
        return codecs::Refuse("tga", "image type " + std::to_string(h.type) + " with pixels of "
                                         + std::to_string(h.depth)
                                         + " bits is not a kind the program reads");
    if (!codecs::CheckPictureSize(h.width, h.height, bpp))
        return false;
    const BYTE* pos = pStart + 18 + h.idLength;
    const BYTE* end = pStart + nSize;
    if (pos > end)
        return codecs::Refuse("tga", "the file ends inside its identification field");
    RGBQUAD table[256] = {};
    if (h.mapType == 1 && !ReadColourMap(h, pos, end, table))
        return false;
    // A header cannot make the reader build a picture its data could never fill.
    if (!DataCanFill(h, size_t(end - pos)))
        return false;

    auto img = std::make_unique<FCObjImage>();
    if (!img->Create(h.width, h.height, bpp))
        return false;
    if (bpp == 8 && !h.Grey() && h.mapType == 1)
        img->SetColorTable(0, 256, table);
    std::vector<BYTE> row(size_t(h.width) * size_t(h.PixelBytes()));
    PixelStream stream(pos, end, h.PixelBytes(), h.RunLength());
    for (int j = 0; j < h.height; ++j) {
        if (!codecs::ReadGoesOn(uint64_t(j), uint64_t(h.height)))
            return false;
        if (!stream.Take(row.data(), h.width))
            return codecs::RefuseShortData("tga", uint64_t(j) * row.size(),
                                           uint64_t(h.height) * row.size());
        PutRow(h, layout, row.data(), img->GetBits(0, h.topFirst ? j : h.height - 1 - j));
    }
    SettleAlpha(h, layout, *img);
    property = std::make_unique<ImageFileProperty>();
    property->SetValue(IMAGE_PROPERTY_TGA_RLE, h.RunLength() ? "1" : "-1");
    frames.PCL_PushObject(std::move(img));
    return true;
}

} // namespace

bool FCImageHandle_Tga::LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                                        std::unique_ptr<ImageFileProperty>& property)
{
    return codecs::GuardedRead("tga", [&] { return ReadTga(pStart, nSize, frames, property); });
}

bool FCImageHandle_Tga::SaveImageFile(const std::filesystem::path& path,
                                      const FCImageSaveList& frames, const ImageFileProperty&)
{
    return SaveFirstFrame(path, frames, codecs::EncodeTga);
}
