#include "platform/codecs/DibImage.h"

#include <cstdint>
#include <cstring>

namespace codecs {

BYTE ChannelFromMask(DWORD value, DWORD mask)
{
    if (!mask)
        return 0;
    int low = 0, high = 31;
    while (!(mask & (1u << low)))
        ++low;
    while (!(mask & (1u << high)))
        --high;
    const DWORD c = (value & mask) >> low;
    const int width = high - low + 1;
    if (width >= 8)
        return BYTE(c >> (width - 8));
    DWORD v = c << (8 - width);
    for (int filled = width; filled < 8; filled += width)
        v |= v >> width;
    return BYTE(v);
}

int DibPitch(int width, int bpp)
{
    if (width <= 0 || bpp <= 0)
        return 0;
    const int64_t pitch = (int64_t(width) * bpp + 31) / 32 * 4;
    return pitch > int64_t(kMaxDibBytes) ? 0 : int(pitch);
}

bool DibImage::Create(int width, int height, int bpp)
{
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const int pitch = DibPitch(width, bpp);
    if (pitch == 0 || height <= 0 || uint64_t(pitch) * uint64_t(height) > kMaxDibBytes)
        return false;
    Clear();
    m_bits.reset(static_cast<BYTE*>(std::calloc(size_t(pitch) * size_t(height), 1)));
    if (!m_bits)
        return false;
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_pitch = pitch;
    if (bpp <= 8) {
        const int n = 1 << bpp;
        m_palette.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const BYTE g = BYTE(i * (255 / (n - 1)));
            m_palette[size_t(i)] = RGBQUAD{g, g, g, 0};
        }
    }
    if (bpp == 16) {
        m_masks[0] = 0x7C00;
        m_masks[1] = 0x03E0;
        m_masks[2] = 0x001F;
    }
    return true;
}

DibImage& DibImage::operator=(const DibImage& other)
{
    if (this == &other)
        return *this;
    Clear();
    if (other.IsValid() && Create(other.m_width, other.m_height, other.m_bpp)) {
        std::memcpy(m_bits.get(), other.m_bits.get(), other.BitsSize());
        m_palette = other.m_palette;
        std::memcpy(m_masks, other.m_masks, sizeof m_masks);
    }
    transparentIndex = other.transparentIndex;
    hasAlpha = other.hasAlpha;
    return *this;
}

bool DibImage::CreateForReader(int width, int height, int bpp)
{
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxReaderPixels)
        return false;
    return Create(width, height, bpp);
}

BYTE* DibImage::ReleaseBits()
{
    BYTE* bits = m_bits.release();
    Clear();
    return bits;
}

void DibImage::Clear()
{
    m_width = m_height = m_bpp = m_pitch = 0;
    m_bits.reset();
    m_palette.clear();
    m_masks[0] = m_masks[1] = m_masks[2] = 0;
    transparentIndex = -1;
    hasAlpha = false;
}

int DibImage::Index(int x, int y) const
{
    const BYTE* row = Row(y);
    switch (m_bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    }
    return 0;
}

void DibImage::SetIndex(int x, int y, int index)
{
    BYTE* row = Row(y);
    switch (m_bpp) {
    case 1: {
        const BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = BYTE(index & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | (index & 0x0F))
                              : BYTE((row[x >> 1] & 0x0F) | (index & 0x0F) << 4);
        break;
    case 8:
        row[x] = BYTE(index);
        break;
    }
}

DibView DibImage::View() const
{
    DibView v;
    v.width = m_width;
    v.height = m_height;
    v.bpp = m_bpp;
    v.pitch = m_pitch;
    v.bits = m_bits.get();
    v.palette = m_palette.empty() ? nullptr : m_palette.data();
    v.masks[0] = m_masks[0];
    v.masks[1] = m_masks[1];
    v.masks[2] = m_masks[2];
    v.bitFields = m_bpp == 16 && m_masks[1] != 0x03E0;
    return v;
}

void ExpandPixelToBgra(const DibView& v, int x, int y, BYTE out[4])
{
    const BYTE* row = v.Row(y);
    out[3] = 255;
    switch (v.bpp) {
    case 1:
    case 4:
    case 8: {
        int idx;
        if (v.bpp == 1)
            idx = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else if (v.bpp == 4)
            idx = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        else
            idx = row[x];
        const RGBQUAD q = v.palette ? v.palette[idx] : RGBQUAD{BYTE(idx), BYTE(idx), BYTE(idx), 0};
        out[0] = q.rgbBlue;
        out[1] = q.rgbGreen;
        out[2] = q.rgbRed;
        return;
    }
    case 16: {
        const DWORD val = DWORD(row[x * 2]) | DWORD(row[x * 2 + 1]) << 8;
        out[0] = ChannelFromMask(val, v.masks[2]);
        out[1] = ChannelFromMask(val, v.masks[1]);
        out[2] = ChannelFromMask(val, v.masks[0]);
        return;
    }
    case 24:
        out[0] = row[x * 3];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3 + 2];
        return;
    case 32:
        out[0] = row[x * 4];
        out[1] = row[x * 4 + 1];
        out[2] = row[x * 4 + 2];
        out[3] = row[x * 4 + 3];
        return;
    }
    out[0] = out[1] = out[2] = 0;
}

} // namespace codecs
