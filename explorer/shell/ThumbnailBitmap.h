#pragma once
// Thumbnails of images for the shell list's items and tooltips: the image fitted (never enlarged)
// or stretched into a 24-bit picture of the asked size on the window colour, optionally with a
// caption line "width x height x depth" in a colour of the file's type.

#include "platform/base/WinTypes.h"

#include <QColor>
#include <QString>

#include <memory>

class CxImage;
class FCObjImage;

// What the caption tells of the original picture (a reduced decode is smaller than the file).
struct ThumbnailFacts
{
    int width = 0;
    int height = 0;
    int bpp = 0;
    DWORD imageType = 0; // CXIMAGE_FORMAT_*
};

// The caption's colour of a file type: a fixed colour per type.
QColor GetColorCodeOfImageType(DWORD imageType);

// Width or height 0: the image's own. Null for an image without pixels or a picture that cannot
// be made. With the caption, the picture fits in the height left above one text line; stretching
// ignores the caption.
std::unique_ptr<FCObjImage> ScaleImageToDib(const FCObjImage& image, bool stretch, int width,
                                            int height, bool caption, const ThumbnailFacts& facts);
// The library picture keeps no file type; the caller names it for the caption colour.
std::unique_ptr<FCObjImage> ScaleImageToDib(const CxImage& image, void* dc, bool stretch, int width,
                                            int height, bool caption, DWORD imageType = 0);

// A file's thumbnail: a JPEG is decoded at a reduced size, anything else fully. Null when the file
// cannot be read as an image.
std::unique_ptr<FCObjImage> LoadThumbnail(const QString& path, int width, int height, bool caption);
