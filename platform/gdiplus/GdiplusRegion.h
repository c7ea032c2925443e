/*
 * Declares an area type whose set operations are thin wrappers: a rectangle or path is made into a
 * temporary Region and handed to Combine with the matching mode. Combine changes the region in
 * place and reports failure through its return value.
 */
#pragma once
// Regions: areas combined from rectangles and paths, kept as Qt paths so they stay exact under
// translation and transforms.

#include "platform/gdiplus/GdiplusMatrix.h"
#include "platform/gdiplus/GdiplusPath.h"
#include "platform/gdiplus/GdiplusTypes.h"

#include <QPainterPath>

#include <vector>

namespace Gdiplus {

class Region
{
public:
    Region(); // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // The union of a list of rectangles, the form a window-system region has.
    static Region* FromRects(const std::vector<RECT>& rects);

    // The caller owns the new region.
    Region* Clone() const { return new Region(*this); }
    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& r) { return Combine(Region(r), CombineModeIntersect); }
    // A null path counts as an empty region, so this empties the region, while Union with a null
    // path adds nothing. A null Region pointer is refused with InvalidParameter.
    Status Intersect(const GraphicsPath* p) { return Combine(Region(p), CombineModeIntersect); }
    Status Intersect(const Region* r) { return r ? Combine(*r, CombineModeIntersect) : InvalidParameter; }
    Status Union(const RectF& r) { return Combine(Region(r), CombineModeUnion); }
    Status Union(const GraphicsPath* p) { return Combine(Region(p), CombineModeUnion); }
    Status Union(const Region* r) { return r ? Combine(*r, CombineModeUnion) : InvalidParameter; }
    Status Xor(const RectF& r) { return Combine(Region(r), CombineModeXor); }
    Status Xor(const Region* r) { return r ? Combine(*r, CombineModeXor) : InvalidParameter; }
    Status Exclude(const RectF& r) { return Combine(Region(r), CombineModeExclude); }
    Status Exclude(const GraphicsPath* p) { return Combine(Region(p), CombineModeExclude); }
    Status Exclude(const Region* r) { return r ? Combine(*r, CombineModeExclude) : InvalidParameter; }
    Status Complement(const Region* r) { return r ? Combine(*r, CombineModeComplement) : InvalidParameter; }
    Status Combine(const Region& other, CombineMode mode);
    Status Translate(REAL dx, REAL dy);
    Status Translate(int dx, int dy) { return Translate(REAL(dx), REAL(dy)); }
    Status Transform(const Matrix* matrix);
    Status GetBounds(RectF* rect) const;
    Status GetBounds(Rect* rect) const;
    bool IsVisible(REAL x, REAL y) const;
    // Tests the pixel's centre: pixel 9 is tested at 9.5 and lies inside a region from 0 to 10,
    // while pixel 10 is tested at 10.5 and does not.
    bool IsVisible(int x, int y) const { return IsVisible(REAL(x) + 0.5f, REAL(y) + 0.5f); }
    bool IsEmpty() const;
    bool IsInfinite() const { return m_infinite; }
    bool Equals(const Region* other) const;
    Status GetLastStatus() const { return Ok; }

    QPainterPath ToQPainterPath() const;

private:
    QPainterPath m_path;
    bool m_infinite = false;
};

} // namespace Gdiplus
