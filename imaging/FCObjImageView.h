#pragma once
// A codec's read-only look at an image object's pixels (no copy).

#include "imaging/FCObjImage.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"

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
