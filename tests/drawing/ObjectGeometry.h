#pragma once
// The geometry a drawing object is placed by, for comparing objects in tests: its points, its
// line's ends or its box's corners.

#include "drawing/CBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"

#include <utility>
#include <vector>

namespace drawtest {

using Geometry = std::vector<std::pair<int, int>>;

inline Geometry GeometryOf(const CObj& obj)
{
    Geometry g;
    if (const auto* pen = dynamic_cast<const CPenObj*>(&obj))
        for (const POINT& p : pen->Points)
            g.emplace_back(p.x, p.y);
    if (const auto* line = dynamic_cast<const CLineObj*>(&obj))
        g = {{line->Start.x, line->Start.y}, {line->End.x, line->End.y}};
    if (const auto* box = dynamic_cast<const CBoxObj*>(&obj))
        g = {{box->UpLeft.x, box->UpLeft.y}, {box->DownRight.x, box->DownRight.y}};
    return g;
}

} // namespace drawtest
