#pragma once
// The process-wide factory that maps a path's extension to an image type id and a type id to a
// handle, and the save routine most of the program uses.

#include "imaging/FCImageHandleBase.h"
#include "platform/codecs/ImageExtensions.h"

#include <filesystem>
#include <memory>
#include <string>

class CxImage;
namespace codecs {
class GpBitmap;
}

// Type ids: the image library's format numbers, shared with the image file-type table and the
// extension table.
enum IMAGE_TYPE
{
    IMG_UNKNOW = 0,
    IMG_BMP = 1,
    IMG_GIF = 2,
    IMG_JPG = 3,
    IMG_PNG = 4,
    IMG_ICO = 5,
    IMG_TIF = 6,
    IMG_TGA = 7,
    IMG_PCX = 8,
    IMG_PSD = codecs::kImageTypePsd,
    IMG_XPM = codecs::kImageTypeXpm,
    IMG_VRK = codecs::kImageTypeVrk,
};

class FCImageHandleFactory
{
public:
    virtual ~FCImageHandleFactory() = default;
    // The type of the text after the last "." of the path (any case); 0 for anything else.
    virtual int QueryImageType(const std::filesystem::path& path) const;
    // A new handle for the type, or null.
    virtual std::unique_ptr<FCImageHandleBase> CreateImageHandle(int nImageType) const = 0;
};

class FCImageHandleFactory_CxImage : public FCImageHandleFactory
{
public:
    std::unique_ptr<FCImageHandleBase> CreateImageHandle(int nImageType) const override;
};

// The one factory, made on first use (thread-safe) and kept to process exit.
FCImageHandleFactory& GetImageHandleFactory();

// Conversions between the image object and the library pictures.
bool CxImageToFCObjImage(const CxImage* pCxImg, FCObjImage& img);
std::unique_ptr<CxImage> FCObjImageToCxImage(const FCObjImage& img);
bool GdiplusBitmapToFCObjImage(codecs::GpBitmap& bmp, FCObjImage& img);
std::unique_ptr<codecs::GpBitmap> FCObjImageToGdiplusBitmap(const FCObjImage& img);

// The JPEG quality of a property record: 1..100, 80 when none is given.
int GetJpegQuality(const ImageFileProperty& prop);
// The GIF transparent index of a property record; -1 for none.
int GetTransparentIndex(const ImageFileProperty& prop);

// The image as the path's extension says, at bpp bits per pixel (the caller's image is never
// changed). False for an empty image, an unknown type or a failed write; ImageSaveFailureReason
// then says why, where the system or the writer said.
bool SaveImageFile(const FCObjImage& img, const std::filesystem::path& path, int bpp);
// Why the last save on this thread failed ("No space left on device"); empty when nothing said.
std::string ImageSaveFailureReason();
