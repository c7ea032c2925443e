#pragma once
// What the clipboard holds, turned into an image: a device-independent bitmap, any other
// picture, or text drawn by a text object into a new text layer.
//
// On this desktop the device-independent bitmap is the clipboard's "image/bmp" data (a BMP file:
// the 14-byte file header, then the packed bitmap), any other picture is the clipboard's image,
// and text is the clipboard's plain text. The clipboard lives on the user interface thread: call
// these there.

#include <memory>

class CTextObj;
class FCObjImage;

// A new image of the clipboard's bitmap (preferred), picture, or text; text is drawn only when a
// text object is given, on a copy of it. None when the clipboard holds nothing usable or the
// result has no pixels.
std::unique_ptr<FCObjImage> PasteClipboardAsLayer(const CTextObj* pTextObj);

// Fills the image from the clipboard's device-independent bitmap, converted to 32 bits. False,
// with the image untouched, when there is none or its data are damaged or cut short.
bool ReadClipboardDib(FCObjImage& img);

// Draws the text object into the layer image (re-created at the drawn bounds and placed where
// the object is), then softens its edge and adds its shadow when the object's style asks for
// them. Blend and bevel are left to the layer's owner.
void RenderTextObjectToLayer(FCObjImage& layer, const CTextObj& obj);
