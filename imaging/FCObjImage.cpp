/*
 * Holds one picture in memory as a block of padded rows, bottom line first, and reaches it through
 * a table of row pointers whose entry 0 is the top line. Creation from a size, a header or a
 * filled block ends in one routine that gathers what it needs before freeing the old buffers, so a
 * refused request keeps the old picture. A picture may also start as a header plus a source; its
 * pixels are then decoded under a shared lock on first use, and code that reads the row table
 * directly must call Realize first. Copying, cropping, growing and depth conversion build on
 * creation followed by row or pixel copies. Loading and saving leave the file format to a handle
 * chosen from the path.
 */
#include "imaging/FCObjImage.h"
#include "imaging/ImageLimits.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/NumberText.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Serialised images carry their byte count as an int, so no pixel block may be larger.
constexpr int64_t kMaxPixelBytes = INT_MAX - 64;

// Shifts fix the byte order whatever the processor's own is: 0x01020304 is stored as 04 03 02 01.
void PutLE32(BYTE* p, uint32_t v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

// Each byte is widened before its shift; a plain BYTE would be promoted to int, and a top byte of
// 0x80 or more would shift into the sign bit.
uint32_t GetLE32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Held while waiting pixels are decoded, and while another thread asks for a picture's reduced
// copy; decoding is rare, so one lock serves every image.
std::mutex& DeferredPixelsLock()
{
    // A local static is built on first use, even when several threads arrive together, so the lock
    // exists before any image needs it.
    static std::mutex lock;
    return lock;
}

// The pixel code has a branch for just these depths. GetPixelData, for one, would answer 0 for
// another depth.
bool IsSupportedDepth(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

} // namespace

bool FitsImageLimit(int width, int height, int colorBits)
{
    // A pitch of 0 stands for a refused size as well as for a row too long, so one test covers
    // both. The product is taken in 64 bits because pitch times height can pass the int range
    // before it is compared.
    const int pitch = codecs::PictureSizeAllowed(width, height)
                          ? FCObjImage::CalcPitch(width, colorBits)
                          : 0;
    return pitch != 0 && int64_t(pitch) * height <= kMaxPixelBytes;
}

int FCObjGraph::Serialize(bool bSave, BYTE* pBuffer, size_t nBytes)
{
    if (!pBuffer || nBytes < 8)
        return 0;
    if (bSave) {
        // Negative coordinates survive the trip through unsigned: -1 is stored as FF FF FF FF and
        // read back as -1.
        PutLE32(pBuffer, uint32_t(m_nX));
        PutLE32(pBuffer + 4, uint32_t(m_nY));
    } else {
        m_nX = int32_t(GetLE32(pBuffer));
        m_nY = int32_t(GetLE32(pBuffer + 4));
    }
    return 8;
}

// Assignment returns early for an empty source or a failed creation, so the members are put in the
// empty state first and the new image is then simply empty.
FCObjImage::FCObjImage(const FCObjImage& img) : FCObjGraph()
{
    ResetMembers();
    *this = img;
}

FCObjImage::FCObjImage(FCObjImage&& img) noexcept : FCObjGraph()
{
    ResetMembers();
    *this = std::move(img);
}

FCObjImage& FCObjImage::operator=(FCObjImage&& img) noexcept
{
    // As with a copy, an empty source leaves this image as it was.
    if (&img == this || !img.IsValidImage())
        return *this;
    // The old buffers are released as the new ones are moved in. The row table stays correct
    // because moving the block's owner does not change the block's address.
    m_DibInfo = img.m_DibInfo;
    m_nPitch = img.m_nPitch;
    m_pByte = std::move(img.m_pByte);
    m_ppLine = std::move(img.m_ppLine);
    m_pPalette = std::move(img.m_pPalette);
    // Pixels still waiting go along undecoded.
    m_pSource = std::move(img.m_pSource);
    m_pReduced = std::move(img.m_pReduced);
    m_bDeferred.store(img.m_bDeferred.load(std::memory_order_acquire), std::memory_order_release);
    std::copy(img.m_dwBitFields, img.m_dwBitFields + 3, m_dwBitFields);
    SetGraphObjPos(img.GetGraphObjPos());
    // Moving the pointers leaves the source's header, pitch, masks and deferred flag set. Clearing
    // them keeps it from claiming a picture it no longer holds.
    img.ResetMembers();
    return *this;
}

FCObjImage::FCObjImage(int nWidth, int nHeight, int nColorBit)
{
    ResetMembers();
    Create(nWidth, nHeight, nColorBit);
}

// The canvas position is left alone, so an image that is recreated or destroyed stays where it was
// placed.
void FCObjImage::ResetMembers()
{
    m_DibInfo = BITMAPINFOHEADER{};
    m_nPitch = 0;
    m_bDeferred.store(false, std::memory_order_release);
    m_pSource.reset();
    m_pReduced.reset();
    m_pByte.reset();
    m_ppLine.reset();
    m_pPalette.reset();
    m_dwBitFields[0] = m_dwBitFields[1] = m_dwBitFields[2] = 0;
}

void FCObjImage::Destroy()
{
    ResetMembers();
}

int FCObjImage::CalcPitch(int nWidth, int nColorBit)
{
    if (nWidth <= 0 || nColorBit <= 0)
        return 0;
    // Rounds the row's bits up to whole 32-bit words. Five pixels at 24 bits are 120 bits: (120 +
    // 31) / 32 = 4 words, so 16 bytes, one of them padding.
    const int64_t pitch = (int64_t(nWidth) * nColorBit + 31) / 32 * 4;
    return pitch > kMaxPixelBytes ? 0 : int(pitch);
}

bool FCObjImage::Create(int nWidth, int nHeight, int nColorBit)
{
    BITMAPINFOHEADER bmih{};
    bmih.biSize = sizeof(BITMAPINFOHEADER);
    bmih.biWidth = nWidth;
    bmih.biHeight = nHeight;
    bmih.biPlanes = 1;
    bmih.biBitCount = WORD(nColorBit);
    bmih.biCompression = BI_RGB;
    // The test uses the int, not the header field, which keeps only 16 bits: a depth of 65560
    // would be stored there as 24 and pass.
    if (!IsSupportedDepth(nColorBit))
        return false;
    return CreateFromInfo(&bmih);
}

bool FCObjImage::CreateFromInfo(const BITMAPINFOHEADER* pBmih)
{
    return CreateWithPixels(pBmih, nullptr);
}

bool FCObjImage::AttachPixels(const BITMAPINFOHEADER* pBmih, BYTE* pPixels)
{
    // Ownership is taken before any test, so a refusal at any later point frees the block. The
    // caller must not free or use it afterwards, whatever the result.
    std::unique_ptr<BYTE, FreeDeleter> owned(pPixels);
    return pPixels && CreateWithPixels(pBmih, &owned);
}

// Works in three stages: check the header, gather masks and buffers in locals, then replace the
// members. Nothing of this image changes until the last stage, so each false return leaves it
// intact. A null pPixels means a new block is allocated; otherwise the given owner is emptied once
// the checks have passed.
bool FCObjImage::CreateWithPixels(const BITMAPINFOHEADER* pBmih,
                                  std::unique_ptr<BYTE, FreeDeleter>* pPixels)
{
    if (!pBmih || pBmih->biWidth <= 0 || pBmih->biHeight <= 0)
        return false;
    if (pBmih->biCompression != BI_RGB && pBmih->biCompression != BI_BITFIELDS)
        return false;
    const int bpp = pBmih->biBitCount;
    if (!IsSupportedDepth(bpp))
        return false;
    if (!FitsImageLimit(pBmih->biWidth, pBmih->biHeight, bpp))
        return false;
    const int pitch = CalcPitch(pBmih->biWidth, bpp);

    // Read the masks before anything is freed: the header may live inside this image's buffers.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    // Masks belong to 16-bit images alone. At other depths a BI_BITFIELDS header is stored as
    // BI_RGB and the bytes after it are not read.
    const DWORD compression = bpp == 16 ? pBmih->biCompression : BI_RGB;
    // The caller must supply 12 readable bytes right behind the header in this case. A 16-bit
    // BI_RGB header keeps the 5-5-5 masks set above.
    if (bpp == 16 && compression == BI_BITFIELDS)
        std::memcpy(masks, reinterpret_cast<const BYTE*>(pBmih) + sizeof(BITMAPINFOHEADER), 12);

    const size_t nBytes = size_t(pitch) * size_t(pBmih->biHeight);
    std::unique_ptr<BYTE, FreeDeleter> pixels(
        pPixels ? pPixels->release() : codecs::AllocatePixels(nBytes));
    // The nothrow form yields null when memory runs out, so the shared test below can refuse and
    // the locals free whatever was obtained.
    std::unique_ptr<BYTE*[]> lines(new (std::nothrow) BYTE*[size_t(pBmih->biHeight)]);
    std::unique_ptr<RGBQUAD[]> palette;
    // One entry for each possible index: 2 at 1 bit, 16 at 4 bits, 256 at 8 bits.
    if (bpp <= 8)
        palette.reset(new (std::nothrow) RGBQUAD[size_t(1) << bpp]);
    if (!pixels || !lines || (bpp <= 8 && !palette))
        return false;

    // The header is rebuilt field by field before Destroy, since pBmih may point into memory that
    // Destroy frees.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = pBmih->biWidth;
    info.biHeight = pBmih->biHeight;
    info.biPlanes = 1;
    info.biBitCount = WORD(bpp);
    info.biCompression = compression;
    info.biXPelsPerMeter = pBmih->biXPelsPerMeter;
    info.biYPelsPerMeter = pBmih->biYPelsPerMeter;

    Destroy();
    m_DibInfo = info;
    m_nPitch = pitch;
    m_pByte = std::move(pixels);
    m_ppLine = std::move(lines);
    m_pPalette = std::move(palette);
    if (bpp == 16)
        std::copy(masks, masks + 3, m_dwBitFields);

    // The top line lies last in memory. With height 3 and pitch 16, rows 0, 1 and 2 start at
    // offsets 32, 16 and 0.
    BYTE* row = m_pByte.get() + size_t(Height() - 1) * size_t(pitch);
    for (int y = 0; y < Height(); ++y, row -= pitch)
        m_ppLine[y] = row;
    // Must follow the buffer moves: the palette is filled only for an image that counts as valid.
    if (bpp <= 8)
        SetGrayPalette();
    return true;
}

// Rebuilds the source's format here, then copies the whole block at once, which works because
// equal width, height and depth give equal pitch. A failed creation keeps the old picture and
// position.
FCObjImage& FCObjImage::operator=(const FCObjImage& img)
{
    if (&img == this || !img.IsValidImage())
        return *this;
    const std::vector<BYTE> info = img.NewBitmapInfo();
    if (!CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(info.data())))
        return *this;
    // GetMemStart on the source decodes pixels that are still waiting, so the copy holds real
    // pixels and is not deferred itself.
    std::memcpy(GetMemStart(), img.GetMemStart(), GetMemBlockSize());
    // Creation ignores the palette entries in the header block and sets greys, so the real colours
    // are copied afterwards.
    if (ColorBits() <= 8)
        CopyPalette(img);
    SetGraphObjPos(img.GetGraphObjPos());
    return *this;
}

DWORD FCObjImage::GetPixelData(int x, int y) const
{
    if (!IsValidImage() || !IsInside(x, y))
        return 0;
    Realize();
    const BYTE* row = m_ppLine[y];
    switch (ColorBits()) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // Two pixels share a byte, the even x in the upper half.
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8:
        return row[x];
    case 16:
        return DWORD(row[x * 2]) | DWORD(row[x * 2 + 1]) << 8;
    case 24: {
        const BYTE* p = row + x * 3;
        // Bytes lie in the order blue, green, red, hence the reversed shifts.
        return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
    }
    case 32:
        return GetLE32(row + x * 4);
    }
    return 0;
}

// A range running past the table is cut, not refused: at 8 bits, ten entries from index 250 copy
// six and still return true. The entries of pColors beyond those are left as they were.
bool FCObjImage::GetColorTable(int iFirstIndex, int iNumber, RGBQUAD* pColors) const
{
    if (!IsValidImage() || ColorBits() > 8 || iFirstIndex < 0 || !pColors)
        return false;
    const int count = 1 << ColorBits();
    for (int i = 0; i < iNumber && iFirstIndex + i < count; ++i)
        pColors[i] = m_pPalette[iFirstIndex + i];
    return true;
}

// Cuts the range in the same way as GetColorTable. Only the palette changes; pixel indices keep
// their values and take on the new colours.
bool FCObjImage::SetColorTable(int iFirstIndex, int iNumber, const RGBQUAD* pColors)
{
    if (!IsValidImage() || ColorBits() > 8 || iFirstIndex < 0 || !pColors)
        return false;
    const int count = 1 << ColorBits();
    for (int i = 0; i < iNumber && iFirstIndex + i < count; ++i)
        m_pPalette[iFirstIndex + i] = pColors[i];
    return true;
}

void FCObjImage::SetGrayPalette()
{
    if (!IsValidImage() || ColorBits() > 8)
        return;
    const int count = 1 << ColorBits();
    // The division is exact at the three depths, 255, 17 and 1, so the last entry reaches full
    // white.
    const int step = 255 / (count - 1);
    for (int i = 0; i < count; ++i) {
        const BYTE v = BYTE(i * step);
        m_pPalette[i] = RGBQUAD{v, v, v, 0};
    }
}

void FCObjImage::CopyPalette(const FCObjImage& imgSrc)
{
    // Tables of different depths differ in length, so unequal depths are ignored rather than
    // copied in part.
    if (!IsValidImage() || !imgSrc.IsValidImage() || ColorBits() > 8
        || ColorBits() != imgSrc.ColorBits())
        return;
    std::copy(imgSrc.m_pPalette.get(), imgSrc.m_pPalette.get() + (1 << ColorBits()),
              m_pPalette.get());
}

std::vector<BYTE> FCObjImage::NewBitmapInfo() const
{
    if (!IsValidImage())
        return {};
    // The palette part is 4 bytes per entry: 8 bytes at 1 bit, 64 at 4 bits and 1024 at 8 bits. No
    // pixels are read, so a waiting picture is not decoded for this.
    const size_t extra = ColorBits() <= 8 ? sizeof(RGBQUAD) << ColorBits() : 12;
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + extra);
    std::memcpy(info.data(), &m_DibInfo, sizeof(BITMAPINFOHEADER));
    if (ColorBits() <= 8)
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), m_pPalette.get(), extra);
    else
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), m_dwBitFields, 12);
    return info;
}

void FCObjImage::SetAlphaChannel(int nAlpha)
{
    if (!IsValidImage() || ColorBits() != 32)
        return;
    Realize();
    // Only the low 8 bits count: 256 becomes 0.
    const BYTE a = BYTE(nAlpha);
    for (int y = 0; y < Height(); ++y) {
        BYTE* p = m_ppLine[y] + 3;
        for (int x = 0; x < Width(); ++x, p += 4)
            *p = a;
    }
}

void FCObjImage::ConvertToTrueColor(int nColor)
{
    if (!IsValidImage() || nColor == ColorBits() || (nColor != 24 && nColor != 32))
        return;
    // Has to come before the move. The loop below reads the row table directly, and a waiting
    // picture has none yet.
    Realize();
    // The old pixels are moved aside, not copied: the picture is held twice, not three times.
    FCObjImage src(std::move(*this));
    const POINT pos = src.GetGraphObjPos();
    // The move left this image empty, so a failed creation has to hand the old picture back.
    if (!Create(src.Width(), src.Height(), nColor)) {
        *this = std::move(src);
        return;
    }
    SetGraphObjPos(pos);

    const int srcBpp = src.ColorBits();
    const int step = nColor / 8;
    const RGBQUAD* pal = src.m_pPalette.get();
    const DWORD* masks = src.m_dwBitFields;
    for (int y = 0; y < Height(); ++y) {
        const BYTE* s = src.m_ppLine[y];
        BYTE* d = m_ppLine[y];
        for (int x = 0; x < Width(); ++x, d += step) {
            BYTE b, g, r;
            if (srcBpp <= 8) {
                // The index cannot leave the table, since a pixel of n bits has at most 2^n values
                // and the palette has that many entries.
                const RGBQUAD& q = pal[src.GetPixelData(x, y)];
                b = q.rgbBlue;
                g = q.rgbGreen;
                r = q.rgbRed;
            } else if (srcBpp == 16) {
                const DWORD v = DWORD(s[x * 2]) | DWORD(s[x * 2 + 1]) << 8;
                // The masks are kept in the order red, green, blue, while pixels are written blue
                // first.
                r = codecs::ChannelFromMask(v, masks[0]);
                g = codecs::ChannelFromMask(v, masks[1]);
                b = codecs::ChannelFromMask(v, masks[2]);
            } else {
                // Handles 24 and 32 bits alike by stepping 3 or 4 bytes; going from 32 to 24 bits
                // drops the alpha byte.
                const BYTE* p = s + x * (srcBpp / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            }
            d[0] = b;
            d[1] = g;
            d[2] = r;
        }
    }
    // The loop writes three bytes of each pixel, so the fourth is filled here to make the result
    // opaque.
    if (nColor == 32)
        SetAlphaChannel(0xFF);
}

// Saving checks the room first and loading checks the data first, so a 0 return leaves the buffer
// or the image unchanged. The palette is not part of the format: an indexed image comes back with
// the grey table that creation sets.
int FCObjImage::Serialize(bool bSave, BYTE* pBuffer, size_t nBytes)
{
    if (!pBuffer)
        return 0;
    if (bSave) {
        // A 2 x 2 image at 24 bits has a pitch of 8, so 16 pixel bytes and 76 in all. An empty
        // image takes 60 bytes, which reading refuses because its width is 0.
        const size_t total = GetSerializeSize();
        if (nBytes < total)
            return 0;
        std::memcpy(pBuffer, &m_DibInfo, 40);
        for (int i = 0; i < 3; ++i)
            PutLE32(pBuffer + 40 + i * 4, m_dwBitFields[i]);
        if (IsValidImage())
            std::memcpy(pBuffer + 52, GetMemStart(), GetMemBlockSize());
        FCObjGraph::Serialize(true, pBuffer + 52 + GetMemBlockSize(), 8);
        // The cast cannot overflow: the pixel limit stays 64 below INT_MAX and the other fields
        // add 60.
        return int(total);
    }

    // The header and masks are read into an aligned copy; the stored pixel count must be there
    // before anything is created.
    if (nBytes < 52)
        return 0;
    BYTE head[52];
    std::memcpy(head, pBuffer, 52);
    BITMAPINFOHEADER bmih;
    std::memcpy(&bmih, head, 40);
    const int pitch = CalcPitch(bmih.biWidth, bmih.biBitCount);
    if (pitch == 0 || bmih.biHeight <= 0)
        return 0;
    const size_t n = size_t(pitch) * size_t(bmih.biHeight);
    // The 52 bytes are known to be present, so the subtraction cannot wrap. For 16 pixel bytes, a
    // 76-byte buffer leaves 24 = 16 + 8 and passes, while 75 fails.
    if (n > size_t(kMaxPixelBytes) || nBytes - 52 < n + 8)
        return 0;
    // Also refuses what the pitch test lets through, such as a depth of 7 bits. The copied head
    // includes the 12 mask bytes that creation may read.
    if (!CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(head)))
        return 0;
    std::memcpy(GetMemStart(), pBuffer + 52, n);
    FCObjGraph::Serialize(false, pBuffer + 52 + n, 8);
    return int(60 + n);
}

bool FCObjImage::GetSubBlock(FCObjImage* imgSub, const RECT& rcBlock) const
{
    // Below 8 bits a pixel need not start on a byte, so rows could not be copied as bytes. The
    // image cannot be its own target, since creating the target frees its pixels.
    if (!IsValidImage() || !imgSub || imgSub == this || ColorBits() < 8)
        return false;
    RECT rc;
    // On a 100 x 80 image, the block from (-10, 20) to (30, 200) becomes (0, 20) to (30, 80),
    // which gives a 30 x 60 result.
    if (!IntersectRect(&rc, rcBlock, RECT{0, 0, Width(), Height()}))
        return false;
    // A 16-bit block keeps this image's masks, or its pixels would read as other colours.
    BYTE info[52] = {};
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = rc.right - rc.left;
    h.biHeight = rc.bottom - rc.top;
    h.biPlanes = 1;
    h.biBitCount = WORD(ColorBits());
    h.biCompression = ColorBits() == 16 ? BI_BITFIELDS : BI_RGB;
    std::memcpy(info, &h, sizeof h);
    std::memcpy(info + 40, m_dwBitFields, 12);
    if (!imgSub->CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(info)))
        return false;
    const size_t rowBytes = size_t(imgSub->Width()) * size_t(ColorBits() / 8);
    // Row by row, because the narrower block usually has a different pitch and a single copy would
    // shear the picture.
    for (int y = 0; y < imgSub->Height(); ++y)
        std::memcpy(imgSub->GetBits(0, y), GetBits(rc.left, rc.top + y), rowBytes);
    if (ColorBits() == 8)
        imgSub->CopyPalette(*this);
    // The position is relative to this image's top-left, not to the canvas it lies on.
    imgSub->SetGraphObjPos(rc.left, rc.top);
    return true;
}

// Clips the source against this image and copies raw pixel values. At 8 bits these are indices, so
// the colours shown come from this image's palette.
bool FCObjImage::PasteRegion(const FCObjImage& imgSrc, int x, int y)
{
    if (!IsValidImage() || !imgSrc.IsValidImage() || ColorBits() != imgSrc.ColorBits()
        || ColorBits() < 8)
        return false;
    // 64-bit corners: a source far off the image must not wrap around.
    const int64_t l = std::max<int64_t>(0, x), t = std::max<int64_t>(0, y);
    // With x = -3, a source 10 wide and an image 5 wide, the span is 0 to min(5, 7) = 5, and
    // copying starts at source column 0 - (-3) = 3.
    const int64_t r = std::min<int64_t>(Width(), int64_t(x) + imgSrc.Width());
    const int64_t b = std::min<int64_t>(Height(), int64_t(y) + imgSrc.Height());
    if (r <= l || b <= t)
        return false;
    const size_t rowBytes = size_t(r - l) * size_t(ColorBits() / 8);
    for (int64_t row = t; row < b; ++row)
        std::memcpy(GetBits(int(l), int(row)), imgSrc.GetBits(int(l - x), int(row - y)),
                    rowBytes);
    return true;
}

void FillRectWithPixel(FCObjImage& img, const RECT& rc, const BYTE* pPixel)
{
    if (!img.IsValidImage() || img.ColorBits() < 8 || !pPixel)
        return;
    RECT clip;
    // GrowByBorder passes empty rectangles when a margin is 0; nothing is drawn for them.
    if (!IntersectRect(&clip, rc, RECT{0, 0, img.Width(), img.Height()}))
        return;
    const int n = img.ColorBits() / 8;
    for (int y = clip.top; y < clip.bottom; ++y) {
        BYTE* p = img.GetBits(clip.left, y);
        for (int x = clip.left; x < clip.right; ++x, p += n)
            CopyPixelBytes(p, pPixel, n);
    }
}

void FCObjImage::GrowByBorder(bool bCopyEdge, int iLeft, int iTop, int iRight, int iBottom)
{
    if (!IsValidImage() || ColorBits() < 8 || iLeft < 0 || iTop < 0 || iRight < 0 || iBottom < 0)
        return;
    if (iLeft == 0 && iTop == 0 && iRight == 0 && iBottom == 0)
        return;
    // The sums are made in 64 bits so that large margins are refused instead of wrapping to a
    // small or negative size.
    const int64_t newW = int64_t(Width()) + iLeft + iRight;
    const int64_t newH = int64_t(Height()) + iTop + iBottom;
    if (newW > INT_MAX || newH > INT_MAX)
        return;

    // Creation frees the pixels, so a full copy is kept. If that copy fails it is empty with a
    // depth of 0, which Create refuses, and the image stays unchanged.
    const FCObjImage old(*this);
    if (!Create(int(newW), int(newH), old.ColorBits()))
        return; // a failed creation leaves the image as it was
    // Moving the origin by the margin keeps the old pixels in place: at (100, 50) with margins 4
    // and 2 the image moves to (96, 48), and old pixel (0, 0), now at (4, 2), is still at (100,
    // 50).
    SetGraphObjPos(old.GetGraphObjPos().x - iLeft, old.GetGraphObjPos().y - iTop);
    PasteRegion(old, iLeft, iTop);
    if (!bCopyEdge)
        return;

    const int W = Width(), H = Height(), oW = old.Width(), oH = old.Height();
    const int n = ColorBits() / 8;
    // Each corner block is filled with the one old pixel nearest to it.
    FillRectWithPixel(*this, RECT{0, 0, iLeft, iTop}, old.GetBits(0, 0));
    FillRectWithPixel(*this, RECT{W - iRight, 0, W, iTop}, old.GetBits(oW - 1, 0));
    FillRectWithPixel(*this, RECT{0, H - iBottom, iLeft, H}, old.GetBits(0, oH - 1));
    FillRectWithPixel(*this, RECT{W - iRight, H - iBottom, W, H}, old.GetBits(oW - 1, oH - 1));

    const size_t rowBytes = size_t(oW) * size_t(n);
    // The strips above and below repeat the whole first or last old row, between the corner
    // blocks.
    for (int y = 0; y < iTop; ++y)
        std::memcpy(GetBits(iLeft, y), old.GetBits(0, 0), rowBytes);
    for (int y = iTop + oH; y < H; ++y)
        std::memcpy(GetBits(iLeft, y), old.GetBits(0, oH - 1), rowBytes);
    // The side strips differ from row to row, so each takes the first and last pixel of its own
    // old row.
    for (int y = iTop; y < iTop + oH; ++y) {
        const BYTE* first = old.GetBits(0, y - iTop);
        const BYTE* last = old.GetBits(oW - 1, y - iTop);
        BYTE* p = GetBits(0, y);
        for (int x = 0; x < iLeft; ++x, p += n)
            CopyPixelBytes(p, first, n);
        p = GetBits(iLeft + oW, y);
        for (int x = 0; x < iRight; ++x, p += n)
            CopyPixelBytes(p, last, n);
    }
}

QImage FCObjImage::ToQImage() const
{
    if (!IsValidImage())
        return {};
    if (ColorBits() == 32) {
        QImage out(Width(), Height(), QImage::Format_ARGB32);
        if (out.isNull())
            return {};
        // Copied by rows because Qt stores the top line first while the block here starts with the
        // bottom one.
        for (int y = 0; y < Height(); ++y)
            std::memcpy(out.scanLine(y), GetBits(0, y), size_t(Width()) * 4);
        return out;
    }
    // Conversion works in place, so it is done on a copy and this image keeps its depth.
    FCObjImage tmp(*this);
    if (ColorBits() != 24)
        tmp.ConvertToTrueColor(24);
    QImage out(Width(), Height(), QImage::Format_RGB32);
    if (out.isNull() || !tmp.IsValidImage())
        return {};
    for (int y = 0; y < Height(); ++y) {
        const BYTE* s = tmp.GetBits(0, y);
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        // qRgb sets the alpha to 255, so these pixels come out opaque.
        for (int x = 0; x < Width(); ++x, s += 3)
            d[x] = qRgb(s[2], s[1], s[0]);
    }
    return out;
}

bool FCObjImage::FromQImage(const QImage& img, int nColorBit)
{
    if (img.isNull() || (nColorBit != 24 && nColorBit != 32))
        return false;
    // One known layout lets the loop read QRgb values whatever format the picture arrives in. A
    // failed conversion gives a null image, caught before this image is touched.
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    if (src.isNull() || !Create(src.width(), src.height(), nColorBit))
        return false;
    for (int y = 0; y < Height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        if (nColorBit == 32) {
            std::memcpy(GetBits(0, y), s, size_t(Width()) * 4);
            continue;
        }
        BYTE* d = GetBits(0, y);
        // Only three channels are stored, so transparency is dropped without blending.
        for (int x = 0; x < Width(); ++x, d += 3) {
            d[0] = BYTE(qBlue(s[x]));
            d[1] = BYTE(qGreen(s[x]));
            d[2] = BYTE(qRed(s[x]));
        }
    }
    return true;
}

bool FCObjImage::Load(const std::filesystem::path& path, ImageFileProperty* pProperty)
{
    // Clears the old reason first, so that ImageLoadFailureReason does not report an earlier
    // failure as this one's.
    codecs::ClearFailure();
    FCImageHandleFactory& factory = GetImageHandleFactory();
    std::unique_ptr<FCImageHandleBase> handle =
        factory.CreateImageHandle(factory.QueryImageType(path));
    if (!handle)
        return false;
    FCImageFrameList frames;
    std::unique_ptr<ImageFileProperty> prop;
    const bool ok = handle->LoadImageFile(path, frames, prop);
    if (ok) {
        // The frame list is dropped right after, so frame 0 hands over its buffers.
        if (FCObjImage* first = frames.GetObj(0))
            *this = std::move(*first);
        if (prop && pProperty)
            *pProperty = *prop;
    }
    return ok;
}

bool FCObjImage::DeferPixels(int nWidth, int nHeight, std::shared_ptr<const PixelSource> source,
                             std::shared_ptr<const FCObjImage> reduced)
{
    // The limit is tested now because callers see the size at once, long before decoding needs the
    // memory.
    if (!source || !FitsImageLimit(nWidth, nHeight, 32))
        return false;
    Destroy();
    m_DibInfo.biSize = sizeof(BITMAPINFOHEADER);
    m_DibInfo.biWidth = nWidth;
    m_DibInfo.biHeight = nHeight;
    m_DibInfo.biPlanes = 1;
    m_DibInfo.biBitCount = 32;
    m_DibInfo.biCompression = BI_RGB;
    m_nPitch = CalcPitch(nWidth, 32);
    m_pSource = std::move(source);
    m_pReduced = std::move(reduced);
    // Set last, with release order: a thread that sees the flag also sees the header and source
    // written before it.
    m_bDeferred.store(true, std::memory_order_release);
    return true;
}

std::shared_ptr<const FCObjImage> FCObjImage::DeferredReduced() const
{
    // Spares ordinary images the lock. The flag is tested again under it, because a decode may
    // finish in between and drop the reduced copy.
    if (!PixelsDeferred())
        return nullptr;
    const std::lock_guard<std::mutex> lock(DeferredPixelsLock());
    return m_bDeferred.load(std::memory_order_relaxed) ? m_pReduced : nullptr;
}

void FCObjImage::RealizeDeferred() const
{
    // Stays held through Decode, and the mutex is not recursive, so a source must not touch the
    // pixels of any image still waiting.
    const std::lock_guard<std::mutex> lock(DeferredPixelsLock());
    // Another thread may have decoded them while this one waited.
    if (!m_bDeferred.load(std::memory_order_relaxed))
        return;
    FCObjImage decoded;
    // Only the buffers are taken over; the header and pitch stay as announced. A different size or
    // pitch would make the row addresses disagree with them.
    const bool ok = m_pSource->Decode(decoded) && decoded.IsValidImage() &&
                    decoded.ColorBits() == 32 && decoded.Width() == Width() &&
                    decoded.Height() == Height() && decoded.GetPitch() == m_nPitch;
    if (!ok) {
        // The bytes decoded whole once already (the reduced picture came from them), so only a
        // lack of memory gets here. Pixels that are not the picture's must never reach a save
        // or an edit: the program stops, the file on disk as it was.
        std::fprintf(stderr, "quorvex: a %d x %d picture could not be decoded: %s\n", Width(),
                     Height(), codecs::LastFailure().c_str());
        std::abort();
    }
    m_pByte = std::move(decoded.m_pByte);
    m_ppLine = std::move(decoded.m_ppLine);
    m_pSource.reset();
    m_pReduced.reset();
    // Cleared last: readers that see false skip the lock and use the buffers at once, so those
    // must already be in place.
    m_bDeferred.store(false, std::memory_order_release);
}

std::string ImageLoadFailureReason(const std::filesystem::path& path)
{
    // The stored reason is that of the latest codec work, so ask right after the failed load,
    // before another load or save clears it.
    if (std::string reason = codecs::LastFailure(); !reason.empty())
        return reason;
    // What the file is, as the readers take it (without waiting on a named pipe).
    codecs::ClearFailure();
    // The file is opened only to learn whether it can be read; the mapping closes again at the end
    // of this statement.
    if (const codecs::MappedFile file(path); !file.IsValid())
        if (std::string reason = codecs::LastFailure(); !reason.empty())
            return reason;
    return "the file is damaged or not a picture of a type the program reads";
}

bool FCObjImage::Save(const std::filesystem::path& path, int nQuality) const
{
    ImageFileProperty prop;
    // The number travels as text in the property record, and the format's handle decides what it
    // means.
    prop.SetValue(IMAGE_PROPERTY_SAVE_PARAM, NumberToText(nQuality));
    return SaveWithProperty(path, prop);
}

bool FCObjImage::SaveWithProperty(const std::filesystem::path& path,
                                  const ImageFileProperty& prop) const
{
    if (!IsValidImage() || path.empty())
        return false;
    codecs::ClearFailure();
    FCImageHandleFactory& factory = GetImageHandleFactory();
    // The path alone selects the format, not the picture's depth or where it was loaded from.
    std::unique_ptr<FCImageHandleBase> handle =
        factory.CreateImageHandle(factory.QueryImageType(path));
    if (!handle)
        return false;
    return handle->SaveImageFile(path, FCImageSaveList{this}, prop);
}
