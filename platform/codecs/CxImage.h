#pragma once
// The imported image library as the program calls it: a picture made from a file of a given
// format or blank at a size and depth, with its device-independent bitmap, palette and
// transparent index, a depth conversion, and saving in a format. Formats are the library's
// numbers, which the image file-type table shares.

#include "platform/codecs/DibImage.h"

#include <algorithm>
#include <filesystem>

enum ENUM_CXIMAGE_FORMATS : DWORD
{
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
    CXIMAGE_FORMAT_TIF = 6,
    CXIMAGE_FORMAT_TGA = 7,
    CXIMAGE_FORMAT_PCX = 8,
    CXIMAGE_FORMAT_WBMP = 9,
    CXIMAGE_FORMAT_WMF = 10,
    CXIMAGE_FORMAT_JP2 = 11,
    CXIMAGE_FORMAT_JPC = 12,
    CXIMAGE_FORMAT_PGX = 13,
    CXIMAGE_FORMAT_PNM = 14,
    CXIMAGE_FORMAT_RAS = 15,
    CXIMAGE_FORMAT_JBG = 16,
    CXIMAGE_FORMAT_MNG = 17,
    CXIMAGE_FORMAT_SKA = 18,
};

class CxImage
{
public:
    CxImage() = default;
    // Reads the file as that format; IsValid tells whether it worked.
    CxImage(const std::filesystem::path& path, DWORD imageType);
    // A blank picture (zero pixels, grey palette at <= 8 bits).
    CxImage(DWORD width, DWORD height, DWORD bpp, DWORD imageType);

    // Decodes a file held in memory as that format: the page SetFrame chose of a GIF or TIFF
    // file (the first of any other), noting how many pages the file has.
    bool Decode(const BYTE* data, size_t size, DWORD imageType);
    // Reads the file as that format, as Decode does.
    bool Load(const std::filesystem::path& path, DWORD imageType);

    // The page the next Decode or Load reads (0 the first); a negative number is taken as 0.
    void SetFrame(long nFrame) { m_nFrame = nFrame < 0 ? 0 : nFrame; }
    long GetFrame() const { return m_nFrame; }
    // Pages of the file last read: GIF images and TIFF directories; 1 for other formats, 0
    // before a file was read.
    long GetNumFrames() const { return m_nNumFrames; }

    bool IsValid() const { return m_dib.IsValid(); }
    // The bitmap's header; the pixels follow the layout of the image object.
    const BITMAPINFOHEADER* GetDIB() const { return IsValid() ? &m_header : nullptr; }
    // Start of pixel row `row` in memory (row 0 is the bottom line).
    BYTE* GetBits(DWORD row = 0);
    DWORD GetWidth() const { return DWORD(m_dib.Width()); }
    DWORD GetHeight() const { return DWORD(m_dib.Height()); }
    WORD GetBpp() const { return WORD(m_dib.Bpp()); }
    // The palette and its number of colours; null and 0 above 8 bits.
    RGBQUAD* GetPalette();
    DWORD GetNumColors() const;
    // Set when the file named a transparent palette index.
    bool IsTransparent() const { return m_dib.transparentIndex >= 0; }
    long GetTransIndex() const { return m_dib.transparentIndex; }
    void SetTransIndex(long index) { m_dib.transparentIndex = index < 0 ? -1 : int(index); }
    void SetJpegQuality(BYTE quality) { m_jpegQuality = quality; }
    BYTE GetJpegQuality() const { return m_jpegQuality; }
    // True for a palette picture whose colours are all greys.
    bool IsGrayScale() const;
    // Changes the depth to 1, 4, 8, 16, 24 or 32 bits. The library has one quantiser (median
    // cut, exact when the colours fit); nMethod and bErrorDiffusion are taken for its callers
    // and change nothing. bGrey reduces to an even grey ramp.
    bool ConvertBpp(WORD bpp, int nMethod, bool bErrorDiffusion, bool bGrey);
    // Writes the picture in that format (temporary name, then renamed); false when the format
    // cannot be written or the picture does not suit it.
    bool Save(const std::filesystem::path& path, DWORD imageType) const;
    // Encodes into memory.
    bool Encode(std::vector<BYTE>& out, DWORD imageType) const;
    // Moves the picture out; the library picture is empty afterwards.
    codecs::DibImage TakeDib()
    {
        m_header = BITMAPINFOHEADER{};
        return std::move(m_dib);
    }
    void DestroyFrames() {}
    void Destroy();

    // The format whose extension this is (without the dot, any case); 0 when none. The
    // extensions are exactly those of the program's image file-type table.
    static DWORD GetTypeIdFromName(const char* ext);

    const codecs::DibImage& Dib() const { return m_dib; }
    // The 16-bit channel masks (red, green, blue); 5-5-5 for a blank picture.
    void SetBitFields(const DWORD masks[3])
    {
        if (m_dib.Bpp() == 16)
            std::copy(masks, masks + 3, m_dib.Masks());
    }

private:
    bool DecodeAs(const BYTE* data, size_t size, DWORD imageType);
    void SyncHeader();

    codecs::DibImage m_dib;
    BITMAPINFOHEADER m_header{};
    // As the handles' default when nothing says otherwise.
    BYTE m_jpegQuality = 80;
    long m_nFrame = 0;
    long m_nNumFrames = 0;
};
