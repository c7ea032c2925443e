#pragma once
// The outlines of the drawing objects as paths in each object's own box coordinates, the box
// being (0, 0, w, h): the callout, star and edge-decoration outlines, and the path of any object
// kind that the renderer fills and outlines.

#include "platform/gdiplus/Gdiplus.h"

class CObj;
class CBoxCalloutObj;
class CRoundRectCalloutObj;
class CExtendedCircleObj;

void BuildBoxCalloutPath(const CBoxCalloutObj& obj, Gdiplus::GraphicsPath& path, int w, int h);
void BuildRoundRectCalloutPath(const CRoundRectCalloutObj& obj, Gdiplus::GraphicsPath& path,
                               int w, int h);
// The star outline, moved so that the centre lands at (ρ, ρ), ρ being the radius.
void BuildExtendedCirclePath(const CExtendedCircleObj& obj, Gdiplus::GraphicsPath& path);

// The path of an object in its box coordinates (its bounding rectangle moved to the origin).
// A text box gives its letters when forImage is set, else its rectangle.
void BuildObjectPath(const CObj& obj, Gdiplus::GraphicsPath& path, bool forImage = true);
