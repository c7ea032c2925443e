#pragma once
// The clipboard output and the clipboard calls it makes. Each call empties the clipboard before
// it puts its item and reports whether the clipboard took it.

#include <QString>

class CaptureResult;
class FCObjImage;

namespace outputs {

bool SetClipboardText(const QString& text);
// An image of 24 or more bits per pixel, as a PNG (alpha kept) and as a bitmap file ("image/bmp":
// the packed bitmap behind a 14-byte file header, 32-bit images with their alpha); images of fewer
// bits or without pixels put nothing.
bool CopyImageToClipboard(const FCObjImage& image);

} // namespace outputs

// The plain clipboard output: the first file (an image file as an image, any other file as at
// most 65,536 bytes of text), then the image unless it is that file's own, replacing what was put
// before; a result with nothing but text puts the text. False when the clipboard
// refused an item or nothing that the result holds could be put.
bool ClipboardOutput(const CaptureResult& result);
