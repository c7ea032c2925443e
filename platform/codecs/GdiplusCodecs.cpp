/*
 * Wraps the PNG and TIFF codecs in a bitmap object that owns its decoded frames and one pixel
 * format per frame. FromFile maps a file and hands the bytes to FromMemory, which picks the
 * decoder by signature; a failed open still returns an object, with no frames and a status to ask
 * for. The active frame is the one that size, palette, lock and save calls work on, and m_format
 * follows it. A write lock only records its rows: the pixels arrive when UnlockBits copies them
 * from the caller's buffer.
 */
#include "platform/codecs/GdiplusCodecs.h"

#include "platform/codecs/CodecLog.h"
#include "platform/codecs/ReaderGuard.h"

#include <cstring>

namespace codecs {

namespace {

// Save compares its argument with these ids. Zero, the default in GpImageCodecInfo, matches
// neither, so an entry that was never filled in is refused.
constexpr int kPngEncoder = 1;
constexpr int kTiffEncoder = 2;

GpPixelFormat FormatOf(const DibImage& d)
{
    switch (d.Bpp()) {
    case 1:
        return PixelFormat1bppIndexed;
    case 4:
        return PixelFormat4bppIndexed;
    case 8:
        return PixelFormat8bppIndexed;
    case 16:
        // The green mask alone decides: 0x07E0 is six bits wide and means 565, while any other
        // mask counts as 555.
        return d.Masks()[1] == 0x07E0 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555;
    case 24:
        return PixelFormat24bppRGB;
    case 32:
        return d.hasAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    }
    return 0;
}

// GDI+ keeps the depth in the second byte of a format number: 24bppRGB is 0x21808, and shifting by
// 8 and masking leaves 0x18, which is 24.
int BppOf(GpPixelFormat f)
{
    return (f >> 8) & 0xFF;
}

} // namespace

std::vector<GpImageCodecInfo> GdipGetImageEncoders()
{
    return {{kPngEncoder, "image/png"}, {kTiffEncoder, "image/tiff"}};
}

GpBitmap::GpBitmap(int width, int height, GpPixelFormat format)
{
    DibImage d;
    const int bpp = format == PixelFormat16bppARGB1555 ? 16 : BppOf(format);
    // On failure no frame is added, so Active() gives null and the size getters answer 0.
    if (!d.Create(width, height, bpp)) {
        m_status = GpInvalidParameter;
        return;
    }
    if (format == PixelFormat16bppRGB565) {
        d.Masks()[0] = 0xF800;
        d.Masks()[1] = 0x07E0;
        d.Masks()[2] = 0x001F;
    }
    d.hasAlpha = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
    m_frames.push_back(std::move(d));
    m_frameFormats.push_back(format);
    m_format = format;
}

std::unique_ptr<GpBitmap> GpBitmap::FromMemory(const BYTE* data, size_t size)
{
    std::unique_ptr<GpBitmap> bmp(new GpBitmap);
    DibImage one;
    // The reader the file's first bytes name, so that its reason for a refusal is the one kept.
    static const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first, so that a block shorter than eight bytes is never read.
    const bool png = size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
    // TIFF opens with its byte order, "II" or "MM". The rest of the header is left to DecodeTiff.
    const bool tiff = size >= 8 && data[0] == data[1] && (data[0] == 'I' || data[0] == 'M');
    if (!png && !tiff)
        NoteFailure(nullptr, "the file is neither a PNG nor a TIFF picture");
    if (png && GuardedRead("png", [&] { return DecodePng(data, size, one, &bmp->m_props); })) {
        bmp->m_frames.push_back(std::move(one));
    } else if (!tiff
               || !GuardedRead("tiff", [&] {
                      return DecodeTiff(data, size, bmp->m_frames, &bmp->m_props);
                  })) {
        // Pages decoded before the failure may already be in the list; they go, so a refused file
        // shows no frames and no properties.
        bmp->m_frames.clear();
        bmp->m_status = GpUnknownImageFormat;
        bmp->m_props.clear();
        return bmp;
    }
    for (const DibImage& f : bmp->m_frames)
        bmp->m_frameFormats.push_back(FormatOf(f));
    // front() needs a frame, so DecodeTiff must have added at least one page whenever it returns
    // true.
    bmp->m_format = bmp->m_frameFormats.front();
    return bmp;
}

std::unique_ptr<GpBitmap> GpBitmap::FromFile(const std::filesystem::path& path)
{
    const MappedFile file(path);
    if (!file.IsValid()) {
        std::unique_ptr<GpBitmap> bmp(new GpBitmap);
        bmp->m_status = GpWin32Error;
        return bmp;
    }
    // The mapping lasts only until this function returns, so decoded frames must not point into
    // it.
    return FromMemory(file.Data(), file.Size());
}

const DibImage* GpBitmap::Active() const
{
    return m_active < m_frames.size() ? &m_frames[m_active] : nullptr;
}

UINT GpBitmap::GetWidth() const
{
    return Active() ? UINT(Active()->Width()) : 0;
}

UINT GpBitmap::GetHeight() const
{
    return Active() ? UINT(Active()->Height()) : 0;
}

GpPixelFormat GpBitmap::GetPixelFormat() const
{
    return m_format;
}

UINT GpBitmap::GetFrameCount(UINT dimension) const
{
    return dimension == 0 ? UINT(m_frames.size()) : 0;
}

GpStatus GpBitmap::SelectActiveFrame(UINT dimension, UINT index)
{
    if (dimension != 0 || index >= m_frames.size())
        return GpInvalidParameter;
    m_active = index;
    // LockBits accepts only m_format, so it has to change together with the frame.
    m_format = m_frameFormats[index];
    return GpOk;
}

std::vector<uint32_t> GpBitmap::GetPalette() const
{
    std::vector<uint32_t> out;
    const DibImage* d = Active();
    if (!d || d->Bpp() > 8)
        return out;
    // Palettes read with transparency carry alpha in the reserved byte; others are opaque.
    for (const RGBQUAD& q : d->Palette()) {
        const uint32_t a = d->hasAlpha ? q.rgbReserved : 0xFF;
        // Alpha 0xFF, red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
        out.push_back(a << 24 | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
    }
    return out;
}

GpStatus GpBitmap::SetPalette(const std::vector<uint32_t>& entries, UINT flags)
{
    if (m_active >= m_frames.size() || m_frames[m_active].Bpp() > 8)
        return GpInvalidParameter;
    auto& pal = m_frames[m_active].Palette();
    for (size_t i = 0; i < pal.size(); ++i) {
        // The palette keeps its size: missing entries become opaque black and surplus ones are
        // ignored.
        const uint32_t e = i < entries.size() ? entries[i] : 0xFF000000u;
        const BYTE a = (flags & GpPaletteFlagsHasAlpha) ? BYTE(e >> 24) : 0xFF;
        pal[i] = RGBQUAD{BYTE(e), BYTE(e >> 8), BYTE(e >> 16), a};
    }
    m_frames[m_active].hasAlpha = (flags & GpPaletteFlagsHasAlpha) != 0;
    return GpOk;
}

GpStatus GpBitmap::LockBits(int y, int rows, UINT mode, GpPixelFormat format, GpBitmapData* data)
{
    const DibImage* d = Active();
    // No buffer is allocated here, so the caller must bring one. While a write lock is pending
    // every further lock is refused, even one for reading, because there is room for just one set
    // of pending rows.
    if (!d || !data || !data->Scan0 || !(mode & GpImageLockModeUserInputBuf) || rows <= 0
        || y < 0 || y + rows > d->Height() || format != m_format || m_lockY >= 0)
        return GpInvalidParameter;
    // Rounded up to whole bytes and without row padding: 10 pixels at 1 bit take (10 + 7) / 8 = 2
    // bytes. Padding in the caller's stride is neither read nor written.
    const size_t rowBytes = (size_t(d->Width()) * size_t(d->Bpp()) + 7) / 8;
    if (data->Stride < 0 || size_t(data->Stride) < rowBytes)
        return GpInvalidParameter;
    data->Width = UINT(d->Width());
    data->Height = UINT(rows);
    data->PixelFormat = format;
    if (mode & GpImageLockModeRead)
        for (int i = 0; i < rows; ++i)
            std::memcpy(static_cast<BYTE*>(data->Scan0) + size_t(i) * size_t(data->Stride),
                        d->Row(y + i), rowBytes);
    if (mode & GpImageLockModeWrite) {
        m_lockY = y;
        m_lockRows = rows;
    }
    return GpOk;
}

GpStatus GpBitmap::UnlockBits(GpBitmapData* data)
{
    // A read lock leaves m_lockY at -1, so its unlock ends here without touching data.
    if (m_lockY < 0)
        return GpOk;
    DibImage& d = m_frames[m_active];
    const size_t rowBytes = (size_t(d.Width()) * size_t(d.Bpp()) + 7) / 8;
    for (int i = 0; i < m_lockRows; ++i)
        std::memcpy(d.Row(m_lockY + i),
                    static_cast<const BYTE*>(data->Scan0) + size_t(i) * size_t(data->Stride),
                    rowBytes);
    m_lockY = -1;
    return GpOk;
}

DibImage GpBitmap::TakeActiveFrame()
{
    if (m_active >= m_frames.size())
        return {};
    // The emptied frame stays in the list, so the frame count and the indexes of the other frames
    // do not change.
    return std::move(m_frames[m_active]);
}

GpStatus GpBitmap::SetPropertyItem(const PropertyItem& item)
{
    for (PropertyItem& p : m_props)
        if (p.id == item.id) {
            p = item;
            return GpOk;
        }
    m_props.push_back(item);
    return GpOk;
}

GpStatus GpBitmap::Save(const std::filesystem::path& path, int encoderClsid) const
{
    const DibImage* d = Active();
    if (!d)
        return GpInvalidParameter;
    Bytes data;
    bool ok;
    // Encoding finishes in memory before the path is touched, so a failed encode leaves an
    // existing file as it was. Property items go to the TIFF encoder only.
    if (encoderClsid == kPngEncoder)
        ok = EncodePng(d->View(), data);
    else if (encoderClsid == kTiffEncoder)
        ok = EncodeTiff(d->View(), m_props, data);
    else
        return GpInvalidParameter;
    if (!ok)
        return GpGenericError;
    return WriteFileAtomically(path, data) ? GpOk : GpWin32Error;
}

} // namespace codecs
