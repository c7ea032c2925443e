#pragma once
// The image codecs of the drawing library as the program's PNG and TIFF handle calls them: a
// bitmap read from a file or memory, with frames, a pixel format, a palette of ARGB entries,
// property items and one-line pixel locks, and the installed encoders found by MIME type.

#include "platform/codecs/Codecs.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace codecs {

enum GpStatus
{
    GpOk = 0,
    GpGenericError = 1,
    GpInvalidParameter = 2,
    GpOutOfMemory = 3,
    GpWin32Error = 7,
    GpUnknownImageFormat = 13,
};

// Pixel formats: the drawing library's numbers, plus the one with a one-bit alpha.
using GpPixelFormat = Gdiplus::PixelFormat;
using Gdiplus::PixelFormat16bppRGB555;
using Gdiplus::PixelFormat16bppRGB565;
using Gdiplus::PixelFormat1bppIndexed;
using Gdiplus::PixelFormat24bppRGB;
using Gdiplus::PixelFormat32bppARGB;
using Gdiplus::PixelFormat32bppPARGB;
using Gdiplus::PixelFormat32bppRGB;
using Gdiplus::PixelFormat4bppIndexed;
using Gdiplus::PixelFormat8bppIndexed;
constexpr GpPixelFormat PixelFormat16bppARGB1555 = 0x00061007;

constexpr UINT GpImageLockModeRead = 1;
constexpr UINT GpImageLockModeWrite = 2;
constexpr UINT GpImageLockModeUserInputBuf = 4;
// Palette flag: entries carry alpha.
constexpr UINT GpPaletteFlagsHasAlpha = 1;

struct GpBitmapData
{
    UINT Width = 0;
    UINT Height = 0;
    int Stride = 0;
    GpPixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
};

// An installed encoder: its id and MIME type.
struct GpImageCodecInfo
{
    int Clsid = 0;
    std::string MimeType;
};
// The encoders installed here: PNG and TIFF.
std::vector<GpImageCodecInfo> GdipGetImageEncoders();

class GpBitmap
{
public:
    // A blank bitmap; the pixel format decides depth and masks.
    GpBitmap(int width, int height, GpPixelFormat format);
    // Opens a PNG or TIFF file or memory block; GetLastStatus tells whether it worked.
    static std::unique_ptr<GpBitmap> FromFile(const std::filesystem::path& path);
    static std::unique_ptr<GpBitmap> FromMemory(const BYTE* data, size_t size);

    GpStatus GetLastStatus() const { return m_status; }
    UINT GetWidth() const;
    UINT GetHeight() const;
    GpPixelFormat GetPixelFormat() const;

    // TIFF pages are frames of one dimension; PNG has one frame.
    UINT GetFrameDimensionsCount() const { return m_frames.empty() ? 0 : 1; }
    UINT GetFrameCount(UINT dimension) const;
    GpStatus SelectActiveFrame(UINT dimension, UINT index);

    // The palette of an indexed bitmap as ARGB entries (alpha in the top byte).
    std::vector<uint32_t> GetPalette() const;
    GpStatus SetPalette(const std::vector<uint32_t>& entries, UINT flags);

    // Copies one or more whole rows between the bitmap and the caller's buffer, in the bitmap's
    // own pixel format (the only one these locks accept).
    GpStatus LockBits(int y, int rows, UINT mode, GpPixelFormat format, GpBitmapData* data);
    GpStatus UnlockBits(GpBitmapData* data);

    // Moves the active frame's picture out (the frame is empty afterwards); for readers that
    // take the pixels over instead of copying them row by row.
    DibImage TakeActiveFrame();

    const PropertyItems& GetAllPropertyItems() const { return m_props; }
    GpStatus SetPropertyItem(const PropertyItem& item);

    // Saves the active frame with an installed encoder.
    GpStatus Save(const std::filesystem::path& path, int encoderClsid) const;

private:
    GpBitmap() = default;
    const DibImage* Active() const;

    std::vector<DibImage> m_frames;
    size_t m_active = 0;
    GpPixelFormat m_format = 0;
    std::vector<GpPixelFormat> m_frameFormats;
    PropertyItems m_props;
    GpStatus m_status = GpOk;
    // Pending write lock: the rows go back on unlock.
    int m_lockY = -1;
    int m_lockRows = 0;
};

} // namespace codecs
