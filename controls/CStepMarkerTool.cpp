/*
 * Creates numbered markers through the box tool's drag and settles size and number at the commit.
 * The number given at creation is provisional, because Commit counts the canvas again before the
 * base class passes the object to the view.
 */
#include "controls/CStepMarkerTool.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/CDrawView.h"
#include "drawing/CStepMarkerObj.h"

#include <algorithm>
#include <cstdlib>

CStepMarkerTool::CStepMarkerTool(CDrawView* pView) : CBoxTool(pView, CUR_CIRCLE, BOX_ELLIPSE, 1) {}

std::unique_ptr<CObj> CStepMarkerTool::CreateObject(const DrawToolSettings& settings)
{
    return std::make_unique<CStepMarkerObj>(settings.ShapeStyle,
                                            NextNumber(m_pView->GetCanvas()));
}

// Gaps are not filled: markers 1, 2 and 5 give 6. A null canvas or one without markers gives 1.
int CStepMarkerTool::NextNumber(const FCObjCanvas* canvas)
{
    int highest = 0;
    for (int i = 0; canvas && i < canvas->GetLayerCount(); ++i)
        if (const auto* layer = dynamic_cast<const FCObjVectorLayer*>(canvas->GetLayer(i)))
            if (const auto* marker = dynamic_cast<const CStepMarkerObj*>(layer->GetObject()))
                highest = std::max(highest, marker->GetNumber());
    return highest + 1;
}

void CStepMarkerTool::Commit(POINT point)
{
    if (auto* marker = dynamic_cast<CStepMarkerObj*>(m_pObject.get())) {
        // Both sides must stay under 3 view units, so a 2 x 2 drag is still a click.
        const bool click = std::abs(marker->DownRight.x - marker->UpLeft.x) < 3 &&
                           std::abs(marker->DownRight.y - marker->UpLeft.y) < 3;
        if (click) {
            // The side on the screen at the view's zoom.
            const POINT side = ToViewPoint(m_pView->GetZoom(), POINT{kClickSide, kClickSide});
            const POINT c = marker->UpLeft;
            // With a side of 28, a click at (100, 100) gives a disc from 86 to 114.
            marker->UpLeft = POINT{c.x - side.x / 2, c.y - side.y / 2};
            marker->DownRight = POINT{marker->UpLeft.x + side.x, marker->UpLeft.y + side.y};
        }
        // The number is counted again: a marker may have been undone since the press.
        marker->SetNumber(NextNumber(m_pView->GetCanvas()));
    }
    CBoxTool::Commit(point);
}
