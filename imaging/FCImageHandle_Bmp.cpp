#include "imaging/FCImageHandleBase.h"

#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"

#include <cstring>

namespace {

uint32_t LE32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool FCImageHandleBase::LoadImageFile(const std::filesystem::path& path, FCImageFrameList& frames,
                                      std::unique_ptr<ImageFileProperty>& property)
{
    const codecs::MappedFile file(path);
    if (!file.IsValid())
        return false;
    return LoadImageMemory(file.Data(), file.Size(), frames, property);
}

bool FCImageHandle_Bmp::LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                                        std::unique_ptr<ImageFileProperty>& property)
{
    if (!pStart || nSize <= 14 || pStart[0] != 'B' || pStart[1] != 'M')
        return false;
    const uint32_t offset = LE32(pStart + 10);
    if (offset >= nSize)
        return false;
    // The header and, for bit fields, the three masks after its first 40 bytes must be there.
    if (nSize < 14 + 40)
        return false;
    BYTE info[52] = {};
    std::memcpy(info, pStart + 14, std::min<size_t>(52, nSize - 14));
    BITMAPINFOHEADER bmih;
    std::memcpy(&bmih, info, sizeof bmih);
    if (bmih.biCompression == BI_BITFIELDS && nSize < 14 + 52)
        return false;

    // A header may promise more than any picture the program takes from a file.
    if (bmih.biWidth > 0 && bmih.biHeight > 0
        && uint64_t(bmih.biWidth) * uint64_t(bmih.biHeight) > codecs::kMaxReaderPixels)
        return false;
    auto img = std::make_unique<FCObjImage>();
    if (!img->CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(info)))
        return false;
    if (img->ColorBits() <= 8) {
        // A palette that would run past the data is cut short there: files that list fewer
        // colours than the depth allows end early.
        const uint64_t palStart = 14 + uint64_t(bmih.biSize);
        if (palStart >= nSize)
            return false;
        const size_t count =
            std::min<size_t>(size_t(img->GetPaletteCount()), size_t((nSize - palStart) / 4));
        if (count > 0) {
            std::vector<RGBQUAD> pal(count);
            std::memcpy(pal.data(), pStart + palStart, count * 4);
            img->SetColorTable(0, int(count), pal.data());
        }
    }
    std::memcpy(img->GetMemStart(), pStart + offset,
                std::min<size_t>(nSize - offset, img->GetMemBlockSize()));
    frames.PCL_PushObject(std::move(img));
    return true;
}

bool FCImageHandle_Bmp::SaveImageFile(const std::filesystem::path& path,
                                      const FCImageSaveList& frames, const ImageFileProperty&)
{
    return SaveFirstFrame(path, frames, codecs::EncodeBmp);
}
