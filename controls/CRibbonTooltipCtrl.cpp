/*
 * Notes at creation which kind of ribbon window owns the tip, then finds the command under the
 * pointer each time the tip shows.
 */
#include "controls/CRibbonTooltipCtrl.h"

#include "platform/pack/CBCGPRibbonBar.h"

#include <QCursor>

IMPLEMENT_QV_DYNCREATE(CRibbonTooltipCtrl, 0)

BOOL CRibbonTooltipCtrl::Create(QWidget* pParent)
{
    if (!CBCGPToolTipCtrl::Create(pParent))
        return FALSE;
    m_pRibbonBar = dynamic_cast<CBCGPRibbonBar*>(pParent);
    m_pPanelMenuBar = dynamic_cast<CBCGPRibbonPanelMenuBar*>(pParent);
    return TRUE;
}

void CRibbonTooltipCtrl::OnShow()
{
    // Cleared first, so a tip over no element gives 0 and not the previous command.
    m_nID = 0;
    CBCGPRibbonBaseElement* element = nullptr;
    if (m_pRibbonBar)
        element = m_pRibbonBar->HitTest(m_pRibbonBar->mapFromGlobal(QCursor::pos()), TRUE, FALSE);
    else if (m_pPanelMenuBar)
        element = m_pPanelMenuBar->HitTest(m_pPanelMenuBar->mapFromGlobal(QCursor::pos()));
    if (element)
        m_nID = element->GetID();
}
