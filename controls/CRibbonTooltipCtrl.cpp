#include "controls/CRibbonTooltipCtrl.h"

#include "platform/pack/CBCGPRibbonBar.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

IMPLEMENT_QV_DYNCREATE(CRibbonTooltipCtrl, 0)

namespace {

std::function<QImage(UINT)>& imageSource()
{
    static std::function<QImage(UINT)> source;
    return source;
}

QImage commandImage(UINT nID)
{
    return nID && imageSource() ? imageSource()(nID) : QImage();
}

} // namespace

void CRibbonTooltipCtrl::SetCommandImageSource(std::function<QImage(UINT)> source)
{
    imageSource() = std::move(source);
}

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
    m_nID = 0;
    CBCGPRibbonBaseElement* element = nullptr;
    if (m_pRibbonBar)
        element = m_pRibbonBar->HitTest(m_pRibbonBar->mapFromGlobal(QCursor::pos()), TRUE, FALSE);
    else if (m_pPanelMenuBar)
        element = m_pPanelMenuBar->HitTest(m_pPanelMenuBar->mapFromGlobal(QCursor::pos()));
    if (element)
        m_nID = element->GetID();
}

QSize CRibbonTooltipCtrl::GetIconSize()
{
    const QImage image = commandImage(m_nID);
    return image.isNull() ? CBCGPToolTipCtrl::GetIconSize() : image.size();
}

BOOL CRibbonTooltipCtrl::OnDrawIcon(QPainter& painter, const QRect& rect)
{
    const QImage image = commandImage(m_nID);
    if (image.isNull())
        return CBCGPToolTipCtrl::OnDrawIcon(painter, rect);
    painter.drawImage(rect, image);
    return TRUE;
}
