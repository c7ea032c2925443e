#pragma once
// The whole drawing layer in one include.

#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/gdiplus/GdiplusGraphics.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/gdiplus/GdiplusMatrix.h"
#include "platform/gdiplus/GdiplusPath.h"
#include "platform/gdiplus/GdiplusPen.h"
#include "platform/gdiplus/GdiplusRegion.h"
#include "platform/gdiplus/GdiplusTypes.h"
