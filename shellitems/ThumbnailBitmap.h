#pragma once
// Thumbnails of images for the shell list's items and tooltips: the image fitted (never enlarged)
// or stretched into a 24-bit picture of the asked size on the window colour, optionally with a
// caption line "width x height x depth" in a colour of the file's type.

#include "platform/base/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QSize>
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

// A file's picture fitted (never enlarged) into width x height, without padding: a JPEG is
// decoded at a reduced size, anything else fully. Null when the file cannot be read as an image.
std::unique_ptr<FCObjImage> LoadFittedThumbnail(const QString& path, int width, int height);
// A JPEG decoded at the smallest of the decoder's scales that still covers the box (a preview
// needs no more pixels than it shows), with the original's size and depth in facts. Null for a
// file that is not a JPEG or not one the reduced decoder reads: the caller then reads it whole.
std::unique_ptr<FCObjImage> LoadJpegPreview(const QString& path, QSize box, ThumbnailFacts* facts);
// The picture, fitted into the box when larger, centred on the thumbnail background.
QImage PadThumbnail(const QImage& picture, QSize box);

// A file's thumbnail: a JPEG is decoded at a reduced size, anything else fully. Null when the file
// cannot be read as an image.
std::unique_ptr<FCObjImage> LoadThumbnail(const QString& path, int width, int height, bool caption);
