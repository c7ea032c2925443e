#pragma once
// The picture a grab of the X server fills band by band.

#include "grab/ScreenBackEnd.h"
#include "platform/x11/X11Screen.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// A grab's 24- or 32-bit picture (the 32-bit one opaque), filled band by band. Every byte of it
// is written by the bands, so its memory is taken as it comes: clearing it first would be one more
// pass over a full screen's 6 MB.
class Picture
{
public:
    Picture(int width, int height, int bits = 24)
        : m_width(width), m_height(height), m_bits(bits == 32 ? 32 : 24),
          m_pitch(FCObjImage::CalcPitch(width, m_bits))
    {
        if (width <= 0 || height <= 0 || m_pitch == 0)
            return;
        // On a 64-byte boundary, where the conversion's whole-line stores start.
        m_pixels.reset(static_cast<BYTE*>(std::aligned_alloc(64, (bytes() + 63) / 64 * 64)));
    }

    // Rows top .. top + band.height - 1; the picture keeps its bottom row first.
    void Put(const x11::PixelView& band, int top)
    {
        if (!m_pixels || band.width != m_width || top < 0 || top + band.height > m_height)
            return;
        BYTE* rows = m_pixels.get() + size_t(m_height - top - band.height) * size_t(m_pitch);
        if (m_bits == 32)
            band.ToBGRA32BottomUp(rows, size_t(m_pitch));
        else
            band.ToBGR24BottomUp(rows, size_t(m_pitch), bytes());
        m_rowsDone = std::max(m_rowsDone, top + band.height);
    }

    // The picture once every row was put, else null. Bands come top first, and a grab that
    // starts over puts the whole rectangle again.
    CapturedImage Take()
    {
        if (!m_pixels || m_rowsDone != m_height)
            return nullptr;
        BITMAPINFOHEADER info{};
        info.biSize = sizeof(BITMAPINFOHEADER);
        info.biWidth = m_width;
        info.biHeight = m_height;
        info.biPlanes = 1;
        info.biBitCount = WORD(m_bits);
        info.biCompression = BI_RGB;
        auto img = std::make_unique<FCObjImage>();
        // Taken over by the image, or freed when it cannot be made.
        if (!img->AttachPixels(&info, m_pixels.release()))
            return nullptr;
        return img;
    }

private:
    size_t bytes() const { return size_t(m_pitch) * size_t(m_height); }

    struct Free
    {
        void operator()(BYTE* p) const { std::free(p); }
    };
    int m_width, m_height, m_bits, m_pitch;
    std::unique_ptr<BYTE, Free> m_pixels;
    int m_rowsDone = 0;
};
