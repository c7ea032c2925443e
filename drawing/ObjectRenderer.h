#pragma once
// Turns a drawing object into pixels: into an image (vector layers, selection masks, text
// layers, thumbnails) or onto a device context (tool feedback). Shape only: blend, shadow, smooth
// edge and bevel are the owner's business.

#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiDC.h"

#include <memory>

class CObj;

// Draws the object into the image when one is given (the image is re-created at the drawn
// bounds, 32 bits, and placed on the canvas so the drawing stays where the object is), else onto
// the device context. nAntialias nonzero smooths the edges.
void RenderObject(const CObj* pObj, FCObjImage* pImg, CDC* pDC, int nAntialias);

// The antialias flag an object renders into an image with: 0 without a style, else the smoothing
// mode of the style record it holds (given as null when it holds none, which smooths).
int RenderAntialias(const CObj& obj, const int* pStyleSmoothing);

// Replaces the image by a smoothly resampled 32-bit copy of nWidth x nHeight, keeping its
// position: high-quality bicubic through the registered canvas effects, else Qt's smooth scaling.
// Nothing happens without pixels or for a size of 0 or less.
void ResizeImageSmooth(FCObjImage& img, int nWidth, int nHeight);

// True when each of the pixel's first three bytes (blue, green, red) lies within the tolerance of
// the matching byte of the colour (red in bits 0-7, green 8-15, blue 16-23).
bool IsColorWithinTolerance(const BYTE* pPixel, COLORREF color, int nTolerance);

// The window background thumbnails are drawn on.
inline constexpr unsigned kThumbnailBackground = 0xFFFFFFFF;

// A 24-bit picture of width x height (zero: the image's own) on the window-background colour,
// with the image stretched over it or fitted (never enlarged) and centred. Null when the image has
// no pixels.
std::unique_ptr<FCObjImage> CreateThumbnailBitmap(const FCObjImage& img, bool bStretch, int nWidth,
                                                  int nHeight);
