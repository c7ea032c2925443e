#pragma once
// What every output receives. A producer fills the forms it has and leaves the rest empty; the
// record borrows the image, the bitmap and the packed bitmap and owns only the text and the list.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class FCObjImage;

class CaptureResult
{
public:
    CaptureResult() = default;
    ~CaptureResult() = default;

    // The captured or edited picture; borrowed, may be none.
    FCObjImage* Image = nullptr;
    // Captured or selected text.
    QString Text;
    // A picture that was never turned into an image object; borrowed, may be none.
    const QImage* Bitmap = nullptr;
    // A packed device-independent bitmap (40-byte header, palette, rows); borrowed, may be none.
    const QByteArray* Dib = nullptr;
    // Full paths of the files that hold the result, in the order they were written.
    QStringList Files;
    // Where the picture's top-left corner stood on the screen, when it was taken from there.
    std::optional<QPoint> ScreenPos;
};
