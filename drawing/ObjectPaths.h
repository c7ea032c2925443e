#pragma once
// The outlines of the drawing objects as paths in each object's own box coordinates, the box
// being (0, 0, w, h): the callout, star and edge-decoration outlines, and the path of any object
// kind that the renderer fills and outlines.

#include "platform/gdiplus/Gdiplus.h"

class CObj;
class CPenObj;
class CTextObj;
class CBoxCalloutObj;
class CRoundRectCalloutObj;
class CExtendedCircleObj;

void BuildBoxCalloutPath(const CBoxCalloutObj& obj, Gdiplus::GraphicsPath& path, int w, int h);
void BuildRoundRectCalloutPath(const CRoundRectCalloutObj& obj, Gdiplus::GraphicsPath& path,
                               int w, int h);
// The star outline, moved so that the centre lands at (ρ, ρ), ρ being the radius.
void BuildExtendedCirclePath(const CExtendedCircleObj& obj, Gdiplus::GraphicsPath& path);

// Shared outline pieces: a rounded rectangle over (0, 0, w, h); a pen or polygon object's points
// as its kind joins them; a text box's letters.
void AddRoundRect(Gdiplus::GraphicsPath& path, int w, int h, int radius);
void AddPointPath(const CPenObj& obj, Gdiplus::GraphicsPath& path);
void AddTextPath(const CTextObj& obj, Gdiplus::GraphicsPath& path, int w, int h);

// The path of an object in its box coordinates (its bounding rectangle moved to the origin).
// A text box gives its letters when forImage is set, else its rectangle. Each object kind adds
// its own outline (CObj::AddOutline).
void BuildObjectPath(const CObj& obj, Gdiplus::GraphicsPath& path, bool forImage = true);
