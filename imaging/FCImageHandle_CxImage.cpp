/*
 * Reads and writes pictures through the image library and converts between its pictures and the
 * program's image object. Loading appends at most one frame, either by taking over the decoded
 * pixel block or by a copying conversion when transparency has to become alpha. Saving uses the
 * first frame only and works on a library copy, except for JPEG, whose encoder reads the image
 * directly. The extension alone decides the format in both directions.
 */
#include "imaging/FCImageHandleBase.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "platform/codecs/CxImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The file name's extension without its dot; empty when the name has none.
std::string FileExtension(const std::filesystem::path& path)
{
    // A leading dot starts no extension, so a file named ".gif" yields empty text; "a." yields
    // just the dot, which the length test also turns into empty text.
    const std::string ext = path.filename().extension().string();
    return ext.size() > 1 ? ext.substr(1) : std::string();
}

} // namespace

bool CxImageToFCObjImage(const CxImage* pCxImg, FCObjImage& img)
{
    if (!pCxImg || !pCxImg->IsValid() || pCxImg->GetDIB()->biCompression == BI_BITFIELDS)
        return false;
    auto& cx = const_cast<CxImage&>(*pCxImg);
    // The result is built apart and moved into img at the end, so a refused picture leaves the
    // caller's image as it was.
    FCObjImage out;
    if (!out.CreateFromInfo(cx.GetDIB()))
        return false;
    if (out.ColorBits() <= 8)
        out.SetColorTable(0, std::min<int>(int(cx.GetNumColors()), out.GetPaletteCount()),
                          cx.GetPalette());
    // Never past either pixel block, whatever layout the library keeps.
    std::memcpy(out.GetMemStart(), cx.GetBits(0),
                std::min(out.GetMemBlockSize(), cx.Dib().BitsSize()));

    if (out.ColorBits() <= 8 && cx.IsTransparent()) {
        // The transparent pixels are noted by palette index before the conversion, because
        // afterwards only colours remain and another entry may hold the same colour. With index 5
        // transparent, just the pixels that held 5 get alpha 0.
        const DWORD trans = DWORD(cx.GetTransIndex());
        std::vector<bool> clear(size_t(out.Width()) * size_t(out.Height()));
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x)
                clear[size_t(y) * out.Width() + x] = out.GetPixelData(x, y) == trans;
        out.ConvertToTrueColor(32);
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x)
                if (clear[size_t(y) * out.Width() + x])
                    out.GetBits(x, y)[3] = 0;
    }
    img = std::move(out);
    return true;
}

std::unique_ptr<CxImage> FCObjImageToCxImage(const FCObjImage& img)
{
    if (!img.IsValidImage())
        return nullptr;
    auto cx = std::make_unique<CxImage>(DWORD(img.Width()), DWORD(img.Height()),
                                        DWORD(img.ColorBits()), DWORD(CXIMAGE_FORMAT_PNG));
    if (!cx->IsValid())
        return nullptr;
    // The block is copied whole, not row by row, so both sides must share row order and pitch; the
    // smaller size bounds the copy.
    std::memcpy(cx->GetBits(0), img.GetMemStart(),
                std::min(img.GetMemBlockSize(), cx->Dib().BitsSize()));
    if (img.ColorBits() <= 8)
        std::copy(img.GetPalette(),
                  img.GetPalette() + std::min<int>(int(cx->GetNumColors()), img.GetPaletteCount()),
                  cx->GetPalette());
    // Depth alone does not tell how 16 bits are split among the colours, so the masks must go
    // along.
    if (img.ColorBits() == 16)
        cx->SetBitFields(img.GetColorMasks());
    return cx;
}

bool FCImageHandle_CxImage::LoadImageFile(const std::filesystem::path& path,
                                          FCImageFrameList& frames,
                                          std::unique_ptr<ImageFileProperty>&)
{
    const std::string ext = FileExtension(path);
    const DWORD type = ext.empty() ? 0 : CxImage::GetTypeIdFromName(ext.c_str());
    if (type == 0)
        return false;
    CxImage cx(path, type);
    // A picture with transparency or bit fields goes to CxImageToFCObjImage, which returns false
    // for bit fields, so such a picture adds no frame. After TakeDib the pixels belong to the new
    // image and cx must not be read for them.
    if (cx.IsValid()) {
        auto img = std::make_unique<FCObjImage>();
        // Without transparency the decoded pixels are taken over as they are.
        const bool ok = cx.IsTransparent() || cx.GetDIB()->biCompression == BI_BITFIELDS
                            ? CxImageToFCObjImage(&cx, *img)
                            : AdoptDibImage(cx.TakeDib(), *img);
        if (ok && img->IsValidImage())
            frames.PCL_PushObject(std::move(img));
    }
    cx.DestroyFrames();
    cx.Destroy();
    // This counts the whole list, so it speaks for this file alone only if the list came in empty.
    return frames.PCL_GetObjCount() > 0;
}

bool FCImageHandle_CxImage::SaveImageFile(const std::filesystem::path& path,
                                          const FCImageSaveList& frames,
                                          const ImageFileProperty& property)
{
    if (frames.empty() || !frames.front() || !frames.front()->IsValidImage())
        return false;
    const FCObjImage& img = *frames.front();
    const std::string ext = FileExtension(path);
    const DWORD type = ext.empty() ? 0 : CxImage::GetTypeIdFromName(ext.c_str());
    // GIF holds at most 256 palette colours; deeper images are refused here, not reduced, so the
    // caller must convert them first.
    if (type == 0 || (type == CXIMAGE_FORMAT_GIF && img.ColorBits() > 8))
        return false;
    // The encoder takes every depth's rows as they are: no copy of the picture on the way.
    if (type == CXIMAGE_FORMAT_JPG)
        return codecs::WriteJpegFile(ViewOfImage(img), GetJpegQuality(property), path);
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(img);
    if (!cx)
        return false;
    if (type == CXIMAGE_FORMAT_GIF) {
        // The index is set on the library copy before encoding; -1 leaves the copy without one.
        const int trans = GetTransparentIndex(property);
        if (trans != -1)
            cx->SetTransIndex(trans);
    }
    return cx->Save(path, type);
}
