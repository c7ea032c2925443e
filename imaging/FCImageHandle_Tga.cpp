#include "imaging/FCImageHandleBase.h"

#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"

#include <cstring>

namespace {

unsigned LE16(const BYTE* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Decodes run-length packets until the row holds its pixels; a packet never writes past the row
// and never reads past the data. False when the data ends first.
bool DecodeTgaRleRow(const BYTE*& pos, const BYTE* end, BYTE* row, int width, int pixelBytes)
{
    int x = 0;
    while (x < width) {
        if (pos >= end)
            return false;
        const BYTE packet = *pos++;
        const int count = std::min((packet & 0x7F) + 1, width - x);
        if (packet & 0x80) {
            if (end - pos < pixelBytes)
                return false;
            for (int i = 0; i < count; ++i)
                std::memcpy(row + size_t(x + i) * pixelBytes, pos, size_t(pixelBytes));
            pos += pixelBytes;
        } else {
            // Raw pixels beyond the row's end are skipped, as their packet said they were there.
            const size_t all = size_t((packet & 0x7F) + 1) * pixelBytes;
            if (size_t(end - pos) < all)
                return false;
            std::memcpy(row + size_t(x) * pixelBytes, pos, size_t(count) * pixelBytes);
            pos += all;
        }
        x += count;
    }
    return true;
}

} // namespace

bool FCImageHandle_Tga::LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                                        std::unique_ptr<ImageFileProperty>& property)
{
    if (!pStart || nSize <= 18 || pStart[7] == 15 || pStart[7] == 16)
        return false;
    const int depth = pStart[16] == 15 ? 16 : pStart[16];
    if (uint64_t(LE16(pStart + 12)) * LE16(pStart + 14) > codecs::kMaxReaderPixels)
        return false;
    auto img = std::make_unique<FCObjImage>();
    if (!img->Create(int(LE16(pStart + 12)), int(LE16(pStart + 14)), depth))
        return false;
    const BYTE* pos = pStart + 18 + pStart[0];
    const BYTE* end = pStart + nSize;
    if (pos > end)
        return false;

    if (pStart[1] == 1) {
        const unsigned first = LE16(pStart + 3), length = LE16(pStart + 5);
        if (first + length > 256)
            return false;
        const int entryBytes = (pStart[7] + 7) / 8;
        if (size_t(end - pos) < size_t(length) * entryBytes)
            return false;
        RGBQUAD table[256] = {};
        for (unsigned i = 0; i < length; ++i, pos += entryBytes) {
            RGBQUAD& q = table[first + i];
            if (entryBytes >= 3) {
                q.rgbBlue = pos[0];
                q.rgbGreen = pos[1];
                q.rgbRed = pos[2];
            }
            if (entryBytes == 4)
                q.rgbReserved = pos[3];
        }
        if (img->ColorBits() <= 8)
            img->SetColorTable(0, img->GetPaletteCount(), table);
    }

    const BYTE type = pStart[2];
    const bool rle = type == 9 || type == 10 || type == 11;
    const int pixelBytes = depth / 8;
    if (rle && pixelBytes == 0)
        return false;
    const size_t rowBytes = size_t(img->Width()) * size_t(depth) / 8;
    const bool topFirst = pStart[17] & 0x20;
    for (int j = 0; j < img->Height(); ++j) {
        BYTE* row = img->GetBits(0, topFirst ? j : img->Height() - 1 - j);
        if (rle) {
            if (!DecodeTgaRleRow(pos, end, row, img->Width(), pixelBytes))
                return false;
        } else {
            if (size_t(end - pos) < rowBytes)
                return false;
            std::memcpy(row, pos, rowBytes);
            pos += rowBytes;
        }
    }
    property = std::make_unique<ImageFileProperty>();
    property->SetValue(IMAGE_PROPERTY_TGA_RLE, rle ? "1" : "-1");
    frames.PCL_PushObject(std::move(img));
    return true;
}

bool FCImageHandle_Tga::SaveImageFile(const std::filesystem::path& path,
                                      const FCImageSaveList& frames, const ImageFileProperty&)
{
    return SaveFirstFrame(path, frames, codecs::EncodeTga);
}
