#pragma once
// The device-independent image every part of the program hands to every other: 1, 4, 8, 16, 24
// or 32 bits per pixel in the layout of a bottom-up DIB (rows padded to 4 bytes, the bottom line
// first in memory), with a row table whose entry 0 is the top line.

#include "platform/base/WinTypes.h"

#include <QImage>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FCInterface_PixelProcess;
class FCProgressSink;
class ImageFileProperty;

// Root of the library's persistent objects.
class FCObject
{
public:
    virtual ~FCObject() = default;

    // Writes the object at the buffer (bSave) or reads it from there; returns the byte count.
    // nBytes is the room (or the data) the buffer holds: a write that does not fit writes
    // nothing and a read of short data reads nothing, both returning 0.
    virtual int Serialize(bool bSave, BYTE* pBuffer, size_t nBytes) { return 0; }
};

// An object with a position on a canvas.
class FCObjGraph : public FCObject
{
public:
    POINT GetGraphObjPos() const { return POINT{m_nX, m_nY}; }
    void SetGraphObjPos(int x, int y)
    {
        m_nX = x;
        m_nY = y;
    }
    void SetGraphObjPos(const POINT& pt) { SetGraphObjPos(pt.x, pt.y); }

    // x then y, two little-endian signed 32-bit values: 8 bytes.
    int Serialize(bool bSave, BYTE* pBuffer, size_t nBytes) override;

protected:
    int m_nX = 0;
    int m_nY = 0;
};

class FCObjImage : public FCObjGraph
{
public:
    FCObjImage() { ResetMembers(); }
    FCObjImage(const FCObjImage& img);
    // Takes over the other image's buffers and position; the other becomes empty.
    FCObjImage(FCObjImage&& img) noexcept;
    FCObjImage(int nWidth, int nHeight, int nColorBit);
    ~FCObjImage() override { Destroy(); }

    FCObjImage& operator=(const FCObjImage& img);
    FCObjImage& operator=(FCObjImage&& img) noexcept;

    // --- creation ---------------------------------------------------------------------------
    bool Create(int nWidth, int nHeight, int nColorBit);
    // The header is followed by the three colour masks when its compression is BI_BITFIELDS.
    bool CreateFromInfo(const BITMAPINFOHEADER* pBmih);
    // The same with a pixel block already filled (stride × height bytes from malloc or calloc),
    // which the image takes over; it is freed when the creation fails. Readers hand their
    // decoded pixels over this way without a copy.
    bool AttachPixels(const BITMAPINFOHEADER* pBmih, BYTE* pPixels);
    void Destroy();

    // --- attributes -------------------------------------------------------------------------
    bool IsValidImage() const
    {
        return m_bDeferred.load(std::memory_order_acquire) || m_pByte != nullptr;
    }
    int Width() const { return m_DibInfo.biWidth; }
    int Height() const { return m_DibInfo.biHeight; }
    int ColorBits() const { return m_DibInfo.biBitCount; }
    // Bytes per row, padded to a multiple of 4.
    int GetPitch() const { return m_nPitch; }
    // The pixel block (bottom line first) and its size, stride × height.
    BYTE* GetMemStart() const
    {
        Realize();
        return m_pByte.get();
    }
    size_t GetMemBlockSize() const { return size_t(m_nPitch) * size_t(Height()); }
    const BITMAPINFOHEADER& GetInfoHeader() const { return m_DibInfo; }
    // Red, green and blue masks (meaningful at 16 bits only; 0 at other depths).
    const DWORD* GetColorMasks() const { return m_dwBitFields; }
    int GetPaletteCount() const { return ColorBits() <= 8 && IsValidImage() ? 1 << ColorBits() : 0; }
    const RGBQUAD* GetPalette() const { return m_pPalette.get(); }

    // Stride of a row of that width and depth; 0 when it does not fit an int.
    static int CalcPitch(int nWidth, int nColorBit);

    // --- pixel access -----------------------------------------------------------------------
    // Address of pixel (x, y), y = 0 the top line; no range check.
    BYTE* GetBits(int x, int y) const
    {
        Realize();
        BYTE* row = m_ppLine[y];
        switch (ColorBits()) {
        case 32:
            return row + x * 4;
        case 8:
            return row + x;
        default:
            return row + x * ColorBits() / 8;
        }
    }
    // The pixel's value (palette index, packed 16-bit value, 0x00RRGGBB at 24 bits, the whole
    // pixel at 32); 0 outside the image.
    DWORD GetPixelData(int x, int y) const;
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    // --- palette ----------------------------------------------------------------------------
    bool GetColorTable(int iFirstIndex, int iNumber, RGBQUAD* pColors) const;
    bool SetColorTable(int iFirstIndex, int iNumber, const RGBQUAD* pColors);
    void SetGrayPalette();
    void CopyPalette(const FCObjImage& imgSrc);

    // Header followed by the three masks (above 8 bits) or by the 2^bpp palette entries;
    // empty without pixels.
    std::vector<BYTE> NewBitmapInfo() const;

    // --- whole-image operations ------------------------------------------------------------
    void SetAlphaChannel(int nAlpha);
    // In place to 24 or 32 bits from any depth; other targets are ignored.
    void ConvertToTrueColor(int nColor);

    // 40-byte header, 12 bytes of masks, the pixel block, x and y: 60 + stride × height bytes.
    int Serialize(bool bSave, BYTE* pBuffer, size_t nBytes) override;
    // The byte count Serialize writes for this image.
    size_t GetSerializeSize() const { return 60 + GetMemBlockSize(); }

    // Copies the clipped rectangle of this image (8 bits or more) into imgSub, created for it;
    // imgSub's position becomes the clipped top-left.
    bool GetSubBlock(FCObjImage* imgSub, const RECT& rcBlock) const;
    // The same copy under the name the effects use.
    bool CopyRegion(FCObjImage* imgSub, const RECT& rcBlock) const { return GetSubBlock(imgSub, rcBlock); }

    // Grows the image by a margin on each side (8 bits or more); with bCopyEdge the margins
    // repeat the nearest edge pixels, else they are zero. The old pixels keep their canvas place.
    void GrowByBorder(bool bCopyEdge, int iLeft, int iTop, int iRight, int iBottom);
    // Copies imgSrc (same depth, 8 bits or more) in with its top-left at (x, y), clipped, no
    // blending; true when anything was copied.
    bool PasteRegion(const FCObjImage& imgSrc, int x, int y);

    // Runs a pixel processor over the image (defined with the processor interface).
    bool ApplyProcessor(FCInterface_PixelProcess& proc, FCProgressSink* progress = nullptr);

    // --- pixels decoded when first used ----------------------------------------------------
    // What a picture whose decoding waits is decoded from: the bytes read from its file (a file
    // changed on disk later is never read as this picture), and the reader for them.
    class PixelSource
    {
    public:
        virtual ~PixelSource() = default;
        // The whole picture, 32 bits, opaque, of the size the image was made with.
        virtual bool Decode(FCObjImage& out) const = 0;
    };
    // Makes this image an opaque 32-bit picture of that size whose pixels are decoded from the
    // source the first time anything reads or writes them, on whatever thread (one decodes,
    // the others wait for it); every pixel accessor, copy and whole-image operation decodes
    // first. `reduced` is the same picture smaller, for showing it until then. The position is
    // kept. False (image untouched) for a size the image cannot hold.
    bool DeferPixels(int nWidth, int nHeight, std::shared_ptr<const PixelSource> source,
                     std::shared_ptr<const FCObjImage> reduced);
    // Whether the pixels are still waiting to be decoded.
    bool PixelsDeferred() const { return m_bDeferred.load(std::memory_order_acquire); }
    // The reduced picture while the pixels wait; null once they are decoded (and for an image
    // made any other way).
    std::shared_ptr<const FCObjImage> DeferredReduced() const;

    // --- files ------------------------------------------------------------------------------
    // Reads the first frame of an image file through the handle its extension chooses; when
    // pProperty is given it receives the file's property record. ImageLoadFailureReason says
    // why a load failed.
    bool Load(const std::filesystem::path& path, ImageFileProperty* pProperty = nullptr);
    // Saves through the handle the extension chooses; nQuality is the JPEG quality (or the GIF
    // transparent index), -1 for none.
    bool Save(const std::filesystem::path& path, int nQuality = -1) const;
    bool SaveWithProperty(const std::filesystem::path& path, const ImageFileProperty& prop) const;

    // --- Qt boundary ------------------------------------------------------------------------
    // 32-bit images become ARGB32, every other depth RGB32.
    QImage ToQImage() const;
    // Makes a 24- or 32-bit image of the picture; false for a null picture or another depth.
    bool FromQImage(const QImage& img, int nColorBit = 32);
    // A bitmap arrives here as a picture and always becomes 24 bits.
    bool CreateFromHBITMAP(const QImage& bitmap) { return FromQImage(bitmap, 24); }

protected:
    // Zeroes the header, masks and position-independent state and drops the buffers.
    void ResetMembers();

private:
    struct FreeDeleter
    {
        void operator()(BYTE* p) const { std::free(p); }
    };
    bool CreateWithPixels(const BITMAPINFOHEADER* pBmih, std::unique_ptr<BYTE, FreeDeleter>* pPixels);
    // Decodes waiting pixels; a no-op (one load) for every other image.
    void Realize() const
    {
        if (m_bDeferred.load(std::memory_order_acquire))
            RealizeDeferred();
    }
    void RealizeDeferred() const;

    BITMAPINFOHEADER m_DibInfo{};
    int m_nPitch = 0;
    // Written once more when waiting pixels are decoded (under a lock, before m_bDeferred is
    // cleared); only the source and the reduced picture are read under that lock otherwise.
    mutable std::unique_ptr<BYTE, FreeDeleter> m_pByte;
    mutable std::unique_ptr<BYTE*[]> m_ppLine;
    mutable std::atomic<bool> m_bDeferred{false};
    mutable std::shared_ptr<const PixelSource> m_pSource;
    mutable std::shared_ptr<const FCObjImage> m_pReduced;
    DWORD m_dwBitFields[3]{};
    std::unique_ptr<RGBQUAD[]> m_pPalette;
};

// Fills the clipped rectangle (right and bottom exclusive) of an image of 8 bits or more with one
// pixel value of ColorBits() / 8 bytes.
void FillRectWithPixel(FCObjImage& img, const RECT& rc, const BYTE* pPixel);

// Copies one pixel of nBytes bytes; returns the destination.
inline void* CopyPixelBytes(void* pDest, const void* pSrc, int nBytes)
{
    auto* d = static_cast<BYTE*>(pDest);
    auto* s = static_cast<const BYTE*>(pSrc);
    switch (nBytes) {
    case 4:
        d[3] = s[3];
        [[fallthrough]];
    case 3:
        d[2] = s[2];
        [[fallthrough]];
    case 2:
        d[1] = s[1];
        [[fallthrough]];
    case 1:
        d[0] = s[0];
        break;
    default:
        if (nBytes > 0)
            std::memcpy(d, s, size_t(nBytes));
    }
    return pDest;
}

// Why the last load of the file on this thread failed, for the user: the reader's own reason
// where it gave one, else the system's when the file cannot be read at all, else that the file is
// damaged or no picture the program reads.
std::string ImageLoadFailureReason(const std::filesystem::path& path);
