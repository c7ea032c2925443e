/*
 * Keeps one picture with a matching header and sends it, by format number, to the codec that reads
 * or writes it. Load maps a file and passes its bytes to Decode, which empties the picture and
 * runs DecodeAs under a guard; Save goes the other way, through Encode to the file. m_dib owns the
 * pixels and m_header only mirrors it, so SyncHeader has to follow whenever m_dib gets a new
 * picture. SetFrame must come before Load or Decode, as the page is picked while reading.
 */
#include "platform/codecs/CxImage.h"

#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/ColorReducer.h"
#include "platform/codecs/ImageExtensions.h"
#include "platform/codecs/ReaderGuard.h"

CxImage::CxImage(const std::filesystem::path& path, DWORD imageType)
{
    Load(path, imageType);
}

bool CxImage::Load(const std::filesystem::path& path, DWORD imageType)
{
    codecs::ClearFailure();
    const codecs::MappedFile file(path);
    if (!file.IsValid()) {
        Destroy();
        return false;
    }
    return Decode(file.Data(), file.Size(), imageType);
}

CxImage::CxImage(DWORD width, DWORD height, DWORD bpp, DWORD imageType)
{
    // Larger sizes would turn negative in the casts below. They leave the picture empty, as does a
    // size that Create refuses.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return;
    if (m_dib.Create(int(width), int(height), int(bpp)))
        SyncHeader();
}

bool CxImage::Decode(const BYTE* data, size_t size, DWORD imageType)
{
    // The old pixels are freed before reading, so data must not point into this picture's own
    // bitmap, and a failed read leaves nothing of the previous picture. The chosen page number
    // stays.
    Destroy();
    const bool ok = codecs::GuardedRead("image", [&] { return DecodeAs(data, size, imageType); });
    if (!ok)
        m_dib.Clear();
    return ok;
}

bool CxImage::DecodeAs(const BYTE* data, size_t size, DWORD imageType)
{
    using namespace codecs;
    bool ok = false;
    int frames = 1;
    switch (imageType) {
    case CXIMAGE_FORMAT_GIF:
        ok = DecodeGifFrame(data, size, int(std::min<long>(m_nFrame, 0x7FFFFFFF)), m_dib, &frames);
        break;
    case CXIMAGE_FORMAT_JPG:
        ok = DecodeJpeg(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_PNG:
        ok = DecodePng(data, size, m_dib, nullptr);
        break;
    case CXIMAGE_FORMAT_ICO:
        ok = DecodeIco(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_TIF: {
        std::vector<DibImage> pages;
        ok = DecodeTiff(data, size, pages, nullptr);
        frames = int(pages.size());
        // A page past the end fails the read instead of falling back to another: with 3 pages,
        // m_nFrame may be 0 to 2.
        ok = ok && size_t(m_nFrame) < pages.size();
        if (ok)
            m_dib = std::move(pages[size_t(m_nFrame)]);
        break;
    }
    case CXIMAGE_FORMAT_PCX:
        ok = DecodePcx(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_WBMP:
        ok = DecodeWbmp(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_JP2:
    case CXIMAGE_FORMAT_JPC:
        ok = DecodeJpeg2000(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_PNM:
        ok = DecodePnm(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_RAS:
        ok = DecodeRas(data, size, m_dib);
        break;
    case CXIMAGE_FORMAT_PGX:
        ok = DecodePgx(data, size, m_dib);
        break;
    default:
        // BMP and TGA are read by the program's own handlers; WMF, JBG, MNG and SKA are not
        // read at all.
        break;
    }
    if (!ok) {
        m_dib.Clear();
        return false;
    }
    m_nNumFrames = frames;
    SyncHeader();
    return true;
}

// Rebuilds the header from m_dib. The positive height marks the rows as bottom-up; the colour
// count is 16 for a 4-bit picture and 0 for a 24-bit one.
void CxImage::SyncHeader()
{
    m_header = BITMAPINFOHEADER{};
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = m_dib.Width();
    m_header.biHeight = m_dib.Height();
    m_header.biPlanes = 1;
    m_header.biBitCount = WORD(m_dib.Bpp());
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = DWORD(m_dib.BitsSize());
    m_header.biClrUsed = GetNumColors();
}

BYTE* CxImage::GetBits(DWORD row)
{
    // The pointer reaches into m_dib, so it goes stale once the picture is converted, read again
    // or destroyed.
    if (!IsValid() || row >= DWORD(m_dib.Height()))
        return nullptr;
    return m_dib.Bits() + size_t(row) * size_t(m_dib.Pitch());
}

RGBQUAD* CxImage::GetPalette()
{
    return IsValid() && m_dib.Bpp() <= 8 ? m_dib.Palette().data() : nullptr;
}

DWORD CxImage::GetNumColors() const
{
    return IsValid() && m_dib.Bpp() <= 8 ? DWORD(1) << m_dib.Bpp() : 0;
}

bool CxImage::IsGrayScale() const
{
    return IsValid() && m_dib.Bpp() <= 8 && codecs::IsGreyPalette(m_dib.View());
}

bool CxImage::ConvertBpp(WORD bpp, int nMethod, bool bErrorDiffusion, bool bGrey)
{
    if (!IsValid())
        return false;
    // The same depth counts as done unless grey is asked for and the palette holds colours: an
    // 8-bit colour picture goes on to the reduction, while an 8-bit grey one returns here with its
    // palette and transparent index kept.
    if (bpp == m_dib.Bpp() && !(bGrey && !IsGrayScale()))
        return true;
    // The result is built apart, so a refused depth or a failed conversion leaves the picture as
    // it was.
    codecs::DibImage out;
    const bool ok = bpp <= 8 ? codecs::ReduceColors(m_dib.View(), bpp, bGrey, out)
                             : codecs::ExpandColors(m_dib.View(), bpp, out);
    if (!ok)
        return false;
    // A transparent index belongs to the old palette.
    out.transparentIndex = -1;
    m_dib = std::move(out);
    SyncHeader();
    return true;
}

bool CxImage::Encode(std::vector<BYTE>& out, DWORD imageType) const
{
    if (!IsValid())
        return false;
    using namespace codecs;
    const DibView v = m_dib.View();
    switch (imageType) {
    case CXIMAGE_FORMAT_BMP:
        return EncodeBmp(v, out);
    case CXIMAGE_FORMAT_GIF:
        return EncodeGif(v, m_dib.transparentIndex, out);
    case CXIMAGE_FORMAT_JPG:
        return EncodeJpeg(v, m_jpegQuality, out);
    case CXIMAGE_FORMAT_PNG:
        return EncodePng(v, out);
    case CXIMAGE_FORMAT_ICO:
        return EncodeIco(v, out);
    case CXIMAGE_FORMAT_TIF:
        return EncodeTiff(v, {}, out);
    case CXIMAGE_FORMAT_TGA: {
        // TGA keeps 8, 16, 24 and 32 bits; smaller palettes are widened to 8.
        if (v.bpp >= 8)
            return EncodeTga(v, out);
        // Encode is const, so a copy is widened. If the copy finds no memory it is invalid,
        // ConvertBpp returns false and so does Encode.
        CxImage wide(*this);
        return wide.ConvertBpp(8, 1, true, false) && EncodeTga(wide.m_dib.View(), out);
    }
    case CXIMAGE_FORMAT_PCX:
        return EncodePcx(v, out);
    case CXIMAGE_FORMAT_WBMP:
        return EncodeWbmp(v, out);
    case CXIMAGE_FORMAT_JP2:
        return EncodeJpeg2000(v, true, out);
    case CXIMAGE_FORMAT_JPC:
        return EncodeJpeg2000(v, false, out);
    case CXIMAGE_FORMAT_PNM:
        return EncodePnm(v, out);
    case CXIMAGE_FORMAT_RAS:
        return EncodeRas(v, out);
    case CXIMAGE_FORMAT_PGX:
        return EncodePgx(v, out);
    default:
        return false;
    }
}

bool CxImage::Save(const std::filesystem::path& path, DWORD imageType) const
{
    std::vector<BYTE> data;
    // Encoding finishes in memory first; when it fails, nothing is written to path.
    return Encode(data, imageType) && codecs::WriteFileAtomically(path, data);
}

void CxImage::Destroy()
{
    m_dib.Clear();
    m_header = BITMAPINFOHEADER{};
    m_nNumFrames = 0;
}

DWORD CxImage::GetTypeIdFromName(const char* ext)
{
    return ext ? DWORD(codecs::ImageTypeOfExtension(ext, codecs::kLibraryName))
               : CXIMAGE_FORMAT_UNKNOWN;
}
