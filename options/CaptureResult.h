#pragma once
// What every output receives: the picture in one form, an image object (1 to 32 bits per pixel,
// alpha and pixels as the producer has them), beside the text and the files. A producer fills
// what it has and leaves the rest empty; the record borrows the image and owns only the text and
// the list.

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
    const FCObjImage* Image = nullptr;
    // Whether Image is what the one file of Files holds, written by the producer a moment ago (a
    // capture): an output that writes the picture again takes it from Image instead of reading the
    // file back, and one that takes the file takes nothing more from Image.
    bool ImageIsFile = false;
    // Captured or selected text.
    QString Text;
    // Full paths of the files that hold the result, in the order they were written.
    QStringList Files;
    // Where the picture's top-left corner stood on the screen, when it was taken from there.
    std::optional<QPoint> ScreenPos;

    // The picture for an output that takes it beside the files: none when it is the file's own.
    const FCObjImage* PictureBesideFiles() const { return ImageIsFile ? nullptr : Image; }
    // The picture of the one file in Files, still in memory; none when the file must be read.
    const FCObjImage* PictureOfFile() const
    {
        return ImageIsFile && Files.size() == 1 ? Image : nullptr;
    }
};
