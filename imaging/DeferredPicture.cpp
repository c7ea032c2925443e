#include "imaging/DeferredPicture.h"

#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegReduced.h"
#include "platform/codecs/ReadProgress.h"
#include "platform/codecs/ReaderGuard.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A read nobody may cancel: the picture is the document's by now.
class ReadToTheEnd : public codecs::ReadObserver
{
public:
    bool Progress(uint64_t, uint64_t) override { return true; }
};

class JpegBytes : public FCObjImage::PixelSource
{
public:
    explicit JpegBytes(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    bool Decode(FCObjImage& out) const override
    {
        ReadToTheEnd whole;
        const codecs::ObservedReads observed(whole);
        const codecs::WideColourReads wide;
        codecs::DibImage dib;
        if (!codecs::GuardedRead("jpeg", [&] {
                return codecs::DecodeJpeg(m_bytes.data(), m_bytes.size(), dib);
            }))
            return false;
        if (!AdoptDibImage(std::move(dib), out))
            return false;
        out.ConvertToTrueColor(32);
        return true;
    }

private:
    const std::vector<BYTE> m_bytes;
};

} // namespace

bool LoadJpegDeferred(FCObjImage& img, const std::filesystem::path& path, int boxWidth,
                      int boxHeight)
{
    if (boxWidth <= 0 || boxHeight <= 0)
        return false;
    std::vector<BYTE> bytes;
    {
        // Mapped, so that a named pipe or a device is refused rather than waited on; copied,
        // so that the file may change or go without changing this picture.
        const codecs::MappedFile file(path);
        if (!file.IsValid() || file.Size() < 4 || file.Data()[0] != 0xFF ||
            file.Data()[1] != 0xD8)
            return false;
        bytes.assign(file.Data(), file.Data() + file.Size());
    }
    codecs::DibImage dib;
    int fullWidth = 0, fullHeight = 0;
    if (!codecs::GuardedRead("jpeg", [&] {
            return codecs::DecodeJpegReduced(bytes.data(), bytes.size(), boxWidth, boxHeight,
                                             dib, &fullWidth, &fullHeight);
        }))
        return false;
    // At full scale the whole read costs the same: nothing to wait for.
    if (dib.Width() >= fullWidth && dib.Height() >= fullHeight)
        return false;
    auto reduced = std::make_shared<FCObjImage>();
    if (!AdoptDibImage(std::move(dib), *reduced))
        return false;
    reduced->ConvertToTrueColor(32);
    if (reduced->ColorBits() != 32)
        return false;
    const POINT at = img.GetGraphObjPos();
    if (!img.DeferPixels(fullWidth, fullHeight, std::make_shared<JpegBytes>(std::move(bytes)),
                         std::move(reduced)))
        return false;
    img.SetGraphObjPos(at);
    return true;
}
