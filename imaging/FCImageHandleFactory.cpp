/*
 * Picks the codec route for an image from its file extension and turns property text into encoder
 * settings. QueryImageType gives the type id from which CreateImageHandle makes a handle.
 * SaveImageFile asks for no handle itself: it either calls the image's own Save or converts and
 * saves a library copy.
 */
#include "imaging/FCImageHandleFactory.h"

#include "imaging/NumberText.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/CxImage.h"
#include "platform/codecs/ImageExtensions.h"
#include "settings/ImageFileTypeTable.h"

#include <QString>

#include <algorithm>

int FCImageHandleFactory::QueryImageType(const std::filesystem::path& path) const
{
    const std::string text = path.string();
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return IMG_UNKNOW;
    return codecs::ImageTypeOfExtension(std::string_view(text).substr(dot + 1),
                                        codecs::kHandleType);
}

std::unique_ptr<FCImageHandleBase> FCImageHandleFactory_CxImage::CreateImageHandle(int nImageType) const
{
    switch (nImageType) {
    case IMG_BMP:
        return std::make_unique<FCImageHandle_Bmp>();
    case IMG_TGA:
        return std::make_unique<FCImageHandle_Tga>();
    case IMG_PNG:
    case IMG_TIF:
        return std::make_unique<FCImageHandle_Gdiplus>();
    default:
        // Ids from IMG_PSD up get no handle. Id 0 still gets the library handle, which looks up
        // the extension itself and fails when it is unknown.
        if (nImageType >= IMG_PSD)
            return nullptr;
        return std::make_unique<FCImageHandle_CxImage>();
    }
}

FCImageHandleFactory& GetImageHandleFactory()
{
    static FCImageHandleFactory_CxImage factory;
    return factory;
}

int GetJpegQuality(const ImageFileProperty& prop)
{
    // The save parameter wins over the quality tag. Empty text or "-1" gives 80; "0" becomes 1 and
    // "250" becomes 100.
    std::string text = prop.GetValue(IMAGE_PROPERTY_SAVE_PARAM);
    if (text.empty())
        text = prop.GetValue(IMAGE_PROPERTY_JPEG_QUALITY_TAG);
    const int quality = text.empty() || text == "-1" ? 80 : TextToInt(text);
    return std::clamp(quality, 1, 100);
}

int GetTransparentIndex(const ImageFileProperty& prop)
{
    std::string text = prop.GetValue(IMAGE_PROPERTY_SAVE_PARAM);
    if (text.empty())
        text = prop.GetValue(IMAGE_PROPERTY_GIF_TRANSPARENT);
    return text.empty() || text == "-1" ? -1 : TextToInt(text);
}

std::string ImageSaveFailureReason()
{
    return codecs::LastFailure();
}

bool SaveImageFile(const FCObjImage& img, const std::filesystem::path& path, int bpp)
{
    codecs::ClearFailure();
    if (!img.IsValidImage())
        return false;
    const int type = GetImageTypeFromPath(QString::fromStdString(path.string()));
    // TIFF leaves here at any requested depth, the other three only at 32, so a PNG asked for at
    // 24 takes the library copy below.
    if ((bpp == 32 && (type == IMG_BMP || type == IMG_PNG || type == IMG_TIF || type == IMG_TGA))
        || type == IMG_TIF)
        return img.Save(path, -1);

    if (type == 0)
        return false;
    // The JPEG encoder drops the fourth byte itself: colour rows go to it as they are.
    if (type == IMG_JPG && img.ColorBits() >= 24 && bpp >= 24)
        return img.Save(path, -1);
    // A 32-bit image is narrowed to 24 bits in the library's copy; the caller's image stays as
    // it is.
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(img);
    if (!cx || !cx->IsValid())
        return false;
    if (img.ColorBits() == 32 && !cx->ConvertBpp(24, 1, true, false))
        return false;
    // Nothing is written unless the depth change succeeds. A 32-bit image saved at 8 goes from 32
    // to 24 to 8.
    return cx->ConvertBpp(WORD(bpp), 1, true, cx->IsGrayScale()) && cx->Save(path, DWORD(type));
}
