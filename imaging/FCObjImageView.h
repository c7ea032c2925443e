#pragma once
// A codec's read-only look at an image object's pixels (no copy).

#include "imaging/FCObjImage.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"

#include <cstring>
#include <filesystem>
#include <vector>

inline codecs::DibView ViewOfImage(const FCObjImage& img)
{
    codecs::DibView v;
    v.width = img.Width();
    v.height = img.Height();
    v.bpp = img.ColorBits();
    v.pitch = img.GetPitch();
    v.bits = img.GetMemStart();
    v.palette = img.GetPalette();
    for (int i = 0; i < 3; ++i)
        v.masks[i] = img.GetColorMasks()[i];
    v.bitFields = img.GetInfoHeader().biCompression == BI_BITFIELDS;
    return v;
}

// Makes the image from a codec's picture, taking its pixel block over without a copy; the
// palette comes along as it is. False (image untouched) for a picture the image cannot hold.
inline bool AdoptDibImage(codecs::DibImage&& dib, FCObjImage& img)
{
    if (!dib.IsValid())
        return false;
    BYTE info[52] = {};
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
    h->biSize = 40;
    h->biWidth = dib.Width();
    h->biHeight = dib.Height();
    h->biPlanes = 1;
    h->biBitCount = WORD(dib.Bpp());
    h->biCompression = dib.Bpp() == 16 && dib.Masks()[1] != 0x03E0 ? BI_BITFIELDS : BI_RGB;
    std::memcpy(info + 40, dib.Masks(), 12);
    const std::vector<RGBQUAD> palette = dib.Palette();
    FCObjImage out;
    if (!out.AttachPixels(h, dib.ReleaseBits()))
        return false;
    if (!palette.empty())
        out.SetColorTable(0, int(palette.size()), palette.data());
    img = std::move(out);
    return true;
}

// Encodes the first frame with a codec's writer and writes the file; false for no frame or an
// empty one.
template <class Encoder>
bool SaveFirstFrame(const std::filesystem::path& path, const std::vector<const FCObjImage*>& frames,
                    Encoder encode)
{
    if (frames.empty() || !frames.front() || !frames.front()->IsValidImage())
        return false;
    codecs::Bytes data;
    return encode(ViewOfImage(*frames.front()), data) && codecs::WriteFileAtomically(path, data);
}
