#pragma once
// Pictures in RTF: what a \pict group says of itself, the image shown for it, and the group
// written for a picture that came from elsewhere (a paste, an inserted image).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace rtf {

struct PictureInfo
{
    enum Kind { Unknown, Png, Jpeg, Dib, Ddb, Wmf, Emf, Mac };
    Kind kind = Unknown;
    int picw = 0, pich = 0;         // picture size (pixels, or 0.01 mm for metafiles)
    int goalw = 0, goalh = 0;       // wanted size in twips
    int scalex = 100, scaley = 100; // percent
};

// Takes one control word of a \pict group.
void SetPictureWord(PictureInfo& info, const QByteArray& word, bool hasParam, int param);

// The picture as shown: PNG, JPEG and device-independent bitmaps decoded, everything else (and
// data that does not decode) a grey box. Decoding takes the pixels' bytes from the budget; a
// picture larger than what is left shows as a box.
QImage PictureImage(const PictureInfo& info, const QByteArray& data, qint64& budget);

// The size on the page in Qt's pixels, from the wanted size and scale where given.
QSizeF PictureDisplaySize(const PictureInfo& info, const QImage& image);

// What shows an embedded object without a picture of its own: a framed box naming its class,
// of the given size (Qt's pixels; empty: as large as the name needs, at most 2000 a side).
QImage ObjectBoxImage(const QString& className, QSize size);

// A \pict group holding the image as PNG, shown at the given size (Qt's pixels).
QByteArray PngPictGroup(const QImage& image, QSizeF displaySize);

} // namespace rtf
