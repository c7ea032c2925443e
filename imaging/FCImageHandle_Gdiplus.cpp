/*
 * Moves pictures between GDI+ bitmaps and FCObjImage, and loads and saves files through that.
 * Loading from a path and from memory meet in LoadGdiplusFrames, which selects one frame after
 * another, lets TakeGdiplusFrame hand its pixels to a new image and then gathers the metadata as
 * text. Saving writes the first frame alone: it picks an encoder by MIME type, converts the image
 * row by row, attaches the metadata and then saves. The two metadata functions share the same text
 * forms, but writing covers a short fixed list of keys.
 */
#include "imaging/FCImageHandleBase.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "imaging/NumberText.h"
#include "platform/codecs/ByteReader.h"
#include "platform/codecs/GdiplusCodecs.h"
#include "platform/codecs/ImageExtensions.h"

#include <cstring>

using namespace codecs;

namespace {

constexpr DWORD kFrameDelayTag = 0x5100;

// Turns property items into text under their numeric id. An item of another type, or a number
// whose size is not that of a single value, is left out without an error.
std::unique_ptr<ImageFileProperty> ReadGdiplusProperties(const GpBitmap& bmp)
{
    auto prop = std::make_unique<ImageFileProperty>();
    for (const PropertyItem& item : bmp.GetAllPropertyItems()) {
        const Bytes& v = item.value;
        const int key = int(item.id);
        switch (item.type) {
        case kPropertyTypeASCII:
            // strnlen stops at the first NUL or at the item's size, so a value stored without a
            // terminator is not read past its end.
            prop->SetValue(key, std::string(reinterpret_cast<const char*>(v.data()),
                                            strnlen(reinterpret_cast<const char*>(v.data()), v.size())));
            break;
        case kPropertyTypeShort:
            // Low byte first: the bytes 0x90 0x01 give 0x0190, stored as "400".
            if (v.size() == 2)
                prop->SetValue(key, NumberToText((unsigned long)(v[0] | v[1] << 8)));
            break;
        case kPropertyTypeLong:
            // Delays arrive as an array of 4-byte numbers, one per frame, so they are handled
            // ahead of the single-value case. GDI+ counts them in hundredths of a second; times 10
            // makes milliseconds, so 5 becomes 50. Leftover bytes short of a full number are
            // ignored.
            if (item.id == kFrameDelayTag) {
                std::string delays = prop->GetValue(IMAGE_PROPERTY_FRAME_DELAYS);
                for (size_t i = 0; i + 4 <= v.size(); i += 4)
                    delays += NumberToText(int(LE32(v.data() + i) * 10), 16);
                prop->SetValue(IMAGE_PROPERTY_FRAME_DELAYS, delays);
            } else if (v.size() == 4) {
                prop->SetValue(key, NumberToText((unsigned long)LE32(v.data())));
            }
            break;
        case kPropertyTypeRational:
            if (v.size() == 8)
                prop->SetValue(key, NumberToText((unsigned long)LE32(v.data())) + "/"
                                        + NumberToText((unsigned long)LE32(v.data() + 4)));
            break;
        case kPropertyTypeSRational:
            // The cast to int32_t comes before the widening to long; where long has 64 bits,
            // 0xFFFFFFFF would otherwise read as 4294967295 instead of -1.
            if (v.size() == 8)
                prop->SetValue(key, NumberToText(long(int32_t(LE32(v.data())))) + "/"
                                        + NumberToText(long(int32_t(LE32(v.data() + 4)))));
            break;
        default:
            break;
        }
    }
    return prop;
}

// Appends the low byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02
// 01, the order LE32 reads back.
void PutLE32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(v >> (8 * i)));
}

void WriteGdiplusProperties(GpBitmap& bmp, const ImageFileProperty& prop)
{
    // Keys and values are parallel lists matched by index; if their lengths differ no pair can be
    // relied on, so nothing is written.
    if (prop.Keys().size() != prop.Values().size())
        return;
    for (size_t i = 0; i < prop.Keys().size(); ++i) {
        const int key = prop.Keys()[i];
        const std::string& text = prop.Values()[i];
        PropertyItem item;
        item.id = DWORD(key);
        switch (key) {
        case 0x010F:
        case 0x0110:
        case 0x9003:
            item.type = kPropertyTypeASCII;
            item.value.assign(text.begin(), text.end());
            // The terminating NUL is part of an ASCII property's value and counts in its size.
            item.value.push_back(0);
            break;
        case 0x829A:
        case 0x829D:
        case 0x920A:
        case 0x9205:
        case 0x9204: {
            const size_t slash = text.find('/');
            // This continue belongs to the for loop, so text without a slash skips SetPropertyItem
            // and the remaining keys still get their turn.
            if (slash == std::string::npos)
                continue;
            item.type = key == 0x9204 ? kPropertyTypeSRational : kPropertyTypeRational;
            // The one signed fraction: "-1/3" must go through TextToLong, whose -1 is then stored
            // as 0xFFFFFFFF.
            if (key == 0x9204) {
                PutLE32(item.value, uint32_t(TextToLong(text.substr(0, slash))));
                PutLE32(item.value, uint32_t(TextToLong(text.substr(slash + 1))));
            } else {
                PutLE32(item.value, uint32_t(TextToULong(text.substr(0, slash))));
                PutLE32(item.value, uint32_t(TextToULong(text.substr(slash + 1))));
            }
            break;
        }
        case 0x8827:
        case 0x9209:
        case 0x9207:
        case 0x8822: {
            item.type = kPropertyTypeShort;
            const unsigned short v = TextToUShort(text);
            item.value = {BYTE(v), BYTE(v >> 8)};
            break;
        }
        default:
            continue;
        }
        bmp.SetPropertyItem(item);
    }
}

// What GdiplusBitmapToFCObjImage makes of the active frame, taking its pixels over instead of
// copying them: a file's frames are read once.
bool TakeGdiplusFrame(GpBitmap& bmp, FCObjImage& img)
{
    // The format and palette are read while the bitmap still holds the frame, because
    // TakeActiveFrame below gives its pixels away.
    const GpPixelFormat format = bmp.GetPixelFormat();
    std::vector<RGBQUAD> palette;
    // Palette entries are 0xAARRGGBB while RGBQUAD starts with blue: 0xFF112233 becomes {0x33,
    // 0x22, 0x11, 0xFF}.
    for (uint32_t e : bmp.GetPalette())
        palette.push_back(RGBQUAD{BYTE(e), BYTE(e >> 8), BYTE(e >> 16), BYTE(e >> 24)});
    if (!AdoptDibImage(bmp.TakeActiveFrame(), img))
        return false;
    if (!palette.empty())
        img.SetColorTable(0, int(palette.size()), palette.data());
    // The fourth byte of this format carries no alpha, so it is set to opaque rather than shown as
    // transparency.
    if (format == PixelFormat32bppRGB)
        img.SetAlphaChannel(0xFF);
    return true;
}

// Appends the readable frames to the list and replaces the property object. With a bad bitmap
// status both stay untouched; past that test the properties are replaced even if no frame could be
// added.
bool LoadGdiplusFrames(GpBitmap& bmp, FCImageFrameList& frames,
                       std::unique_ptr<ImageFileProperty>& property)
{
    if (bmp.GetLastStatus() != GpOk)
        return false;
    // The list may already hold frames, so success is judged by growth, not by the list being
    // non-empty.
    const int before = frames.PCL_GetObjCount();
    for (UINT dim = 0; dim < bmp.GetFrameDimensionsCount(); ++dim)
        for (UINT i = 0; i < bmp.GetFrameCount(dim); ++i) {
            // A frame that cannot be selected is passed over, and the later ones are still tried.
            if (bmp.SelectActiveFrame(dim, i) != GpOk)
                continue;
            auto img = std::make_unique<FCObjImage>();
            if (TakeGdiplusFrame(bmp, *img) && img->IsValidImage())
                frames.PCL_PushObject(std::move(img));
        }
    property = ReadGdiplusProperties(bmp);
    return frames.PCL_GetObjCount() > before;
}

} // namespace

// Copies the active frame and leaves the bitmap its pixels, unlike TakeGdiplusFrame. The result is
// built in a local image and moved out last, so img keeps its old content on failure.
bool GdiplusBitmapToFCObjImage(GpBitmap& bmp, FCObjImage& img)
{
    const GpPixelFormat format = bmp.GetPixelFormat();
    // Room for a 40-byte BITMAPINFOHEADER followed directly by three 4-byte channel masks, 52
    // bytes in all.
    BYTE info[52] = {};
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
    h->biSize = 40;
    h->biWidth = LONG(bmp.GetWidth());
    h->biHeight = LONG(bmp.GetHeight());
    h->biPlanes = 1;
    h->biCompression = BI_RGB;
    // The 5-5-5 masks in red, green, blue order. A 16-bit BI_RGB header already means 5-5-5, so
    // the masks count only under BI_BITFIELDS; for 5-6-5 red and green change while blue stays
    // 0x001F.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    switch (format) {
    case PixelFormat1bppIndexed:
        h->biBitCount = 1;
        break;
    case PixelFormat4bppIndexed:
        h->biBitCount = 4;
        break;
    case PixelFormat8bppIndexed:
        h->biBitCount = 8;
        break;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
        h->biBitCount = 16;
        break;
    case PixelFormat16bppRGB565:
        h->biBitCount = 16;
        h->biCompression = BI_BITFIELDS;
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        break;
    case PixelFormat24bppRGB:
        h->biBitCount = 24;
        break;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
        h->biBitCount = 32;
        break;
    default:
        return false;
    }
    std::memcpy(info + 40, masks, 12);
    FCObjImage out;
    if (!out.CreateFromInfo(h))
        return false;
    if (out.ColorBits() <= 8) {
        const std::vector<uint32_t> pal = bmp.GetPalette();
        std::vector<RGBQUAD> entries;
        for (uint32_t e : pal)
            entries.push_back(RGBQUAD{BYTE(e), BYTE(e >> 8), BYTE(e >> 16), BYTE(e >> 24)});
        out.SetColorTable(0, int(entries.size()), entries.data());
    }
    // Locking with a caller's buffer makes GDI+ write straight into the image's row. With one row
    // per lock the stride is never used to step to the next, so the order in which the image
    // stores its rows does not matter.
    for (int y = 0; y < out.Height(); ++y) {
        GpBitmapData data;
        data.Stride = out.GetPitch();
        data.Scan0 = out.GetBits(0, y);
        if (bmp.LockBits(y, 1, GpImageLockModeRead | GpImageLockModeUserInputBuf, format, &data)
            != GpOk)
            return false;
        bmp.UnlockBits(&data);
    }
    if (format == PixelFormat32bppRGB)
        out.SetAlphaChannel(0xFF);
    img = std::move(out);
    return true;
}

// The way back, used for saving. Returns null for an invalid image, an unsupported depth or a
// failed bitmap call.
std::unique_ptr<GpBitmap> FCObjImageToGdiplusBitmap(const FCObjImage& img)
{
    if (!img.IsValidImage())
        return nullptr;
    GpPixelFormat format;
    switch (img.ColorBits()) {
    case 1:
        format = PixelFormat1bppIndexed;
        break;
    case 4:
        format = PixelFormat4bppIndexed;
        break;
    case 8:
        format = PixelFormat8bppIndexed;
        break;
    case 16:
        // The green mask tells the two 16-bit layouts apart: 0x03E0 has five bits. Other green
        // masks are taken as 5-6-5.
        format = img.GetColorMasks()[1] == 0x03E0 ? PixelFormat16bppRGB555
                                                   : PixelFormat16bppRGB565;
        break;
    case 24:
        format = PixelFormat24bppRGB;
        break;
    case 32:
        format = PixelFormat32bppARGB;
        break;
    default:
        return nullptr;
    }
    auto bmp = std::make_unique<GpBitmap>(img.Width(), img.Height(), format);
    if (bmp->GetLastStatus() != GpOk)
        return nullptr;
    if (img.ColorBits() <= 8) {
        std::vector<uint32_t> pal;
        for (int i = 0; i < img.GetPaletteCount(); ++i) {
            const RGBQUAD& q = img.GetPalette()[i];
            // Alpha is forced to 0xFF and the quad's reserved byte ignored, since that byte is
            // commonly 0 and would make the colour transparent.
            pal.push_back(0xFF000000u | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8
                          | q.rgbBlue);
        }
        bmp->SetPalette(pal, GpPaletteFlagsHasAlpha);
    }
    for (int y = 0; y < img.Height(); ++y) {
        GpBitmapData data;
        data.Stride = img.GetPitch();
        data.Scan0 = img.GetBits(0, y);
        if (bmp->LockBits(y, 1, GpImageLockModeWrite | GpImageLockModeUserInputBuf, format, &data)
            != GpOk)
            return nullptr;
        // In write mode the row reaches the bitmap at the unlock, so this call is what stores the
        // pixels.
        bmp->UnlockBits(&data);
    }
    return bmp;
}

bool FCImageHandle_Gdiplus::LoadImageFile(const std::filesystem::path& path,
                                          FCImageFrameList& frames,
                                          std::unique_ptr<ImageFileProperty>& property)
{
    auto bmp = GpBitmap::FromFile(path);
    return LoadGdiplusFrames(*bmp, frames, property);
}

bool FCImageHandle_Gdiplus::LoadImageMemory(const BYTE* pStart, size_t nSize,
                                            FCImageFrameList& frames,
                                            std::unique_ptr<ImageFileProperty>& property)
{
    auto bmp = GpBitmap::FromMemory(pStart, nSize);
    return LoadGdiplusFrames(*bmp, frames, property);
}

bool FCImageHandle_Gdiplus::SaveImageFile(const std::filesystem::path& path,
                                          const FCImageSaveList& frames,
                                          const ImageFileProperty& property)
{
    if (frames.empty() || !frames.front() || !frames.front()->IsValidImage())
        return false;
    const int type = GetImageHandleFactory().QueryImageType(path);
    const char* mime = codecs::ImageTypeMime(type);
    // Stays -1 when the type has no MIME name or no encoder matches, and the save is then refused
    // before any conversion.
    int encoder = -1;
    for (const GpImageCodecInfo& info : GdipGetImageEncoders())
        if (mime && info.MimeType == mime)
            encoder = info.Clsid;
    if (encoder < 0)
        return false;
    auto bmp = FCObjImageToGdiplusBitmap(*frames.front());
    if (!bmp)
        return false;
    // Properties have to be on the bitmap before Save, which writes them along with the pixels.
    WriteGdiplusProperties(*bmp, property);
    return bmp->Save(path, encoder) == GpOk;
}
