/*
 * One box tool serves both pixelating and blurring, told apart by a flag, with the same property
 * bar.
 */
#include "controls/CCensorTool.h"

#include "controls/CDrawView.h"
#include "controls/PropertyBarList.h"

CCensorTool::CCensorTool(CDrawView* pView, bool bBlur)
    : CBoxTool(pView, CUR_SEL_RECT, BOX_RECT, 0), m_bBlur(bBlur)
{
}

CToolDialogBar* CCensorTool::ShowPropertyBar()
{
    m_nCursorId = CUR_SEL_RECT;
    return m_pView->ShowPropertyBar(IDD_BAR_CENSOR);
}
