/*
 * Turns a bar id into a newly built property bar bound to the given view, so that a host needs to
 * know only the common base CToolDialogBar. A new bar class needs its include and its case here.
 */
#include "editor/bars/PropertyBars.h"

#include "editor/bars/CDlgBarCensor.h"
#include "editor/bars/CDlgBarClip.h"
#include "editor/bars/CDlgBarFill.h"
#include "editor/bars/CDlgBarLine.h"
#include "editor/bars/CDlgBarPen.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/CDlgBarShape.h"
#include "editor/bars/CDlgBarStamp.h"
#include "editor/bars/CDlgBarText.h"

// Each call builds another bar and hands its ownership to the caller; nothing is cached here.
// bCompact reaches only the selection and colour-picker bars, the rest ignore it.
std::unique_ptr<CToolDialogBar> MakePropertyBar(UINT nID, CDrawView* pView, bool bCompact)
{
    switch (nID) {
    case IDD_BAR_LINE:
        return std::make_unique<CDlgBarLine>(pView);
    case IDD_BAR_PEN:
        return std::make_unique<CDlgBarPen>(pView);
    case IDD_BAR_FILL:
        return std::make_unique<CDlgBarFill>(pView);
    case IDD_BAR_SHAPE:
        return std::make_unique<CDlgBarShape>(pView);
    case IDD_BAR_CLIP:
        return std::make_unique<CDlgBarClip>(pView);
    case IDD_BAR_STAMP:
        return std::make_unique<CDlgBarStamp>(pView);
    case IDD_BAR_TEXT:
        return std::make_unique<CDlgBarText>(pView);
    case IDD_BAR_SELECTION:
        return std::make_unique<CDlgBarSelection>(pView, bCompact);
    case IDD_BAR_GETCOLOR:
        return std::make_unique<CDlgBarGetColor>(pView, bCompact);
    case IDD_BAR_PAN:
        return std::make_unique<CDlgBarPan>(pView);
    case IDD_BAR_CENSOR:
        return std::make_unique<CDlgBarCensor>(pView);
    case IDD_BAR_ZOOM:
        return std::make_unique<CDlgBarZoom>(pView);
    default:
        // An id without a bar is an ordinary result, so callers test the pointer before using it.
        return nullptr;
    }
}
