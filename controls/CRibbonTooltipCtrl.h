#pragma once
// The tooltip the application installs for every tooltip of the widget pack: it notes the
// command of the ribbon element under the pointer when the tip shows, so that a picture of that
// command could be drawn beside the title.

#include "platform/pack/CBCGPToolTipCtrl.h"

#include <functional>

class CBCGPRibbonBar;
class CBCGPRibbonPanelMenuBar;

class CRibbonTooltipCtrl : public CBCGPToolTipCtrl
{
    DECLARE_QV_DYNCREATE(CRibbonTooltipCtrl)

public:
    BOOL Create(QWidget* pParent) override;
    QSize GetIconSize() override;
    BOOL OnDrawIcon(QPainter& painter, const QRect& rect) override;

    UINT GetCommandId() const { return m_nID; }
    CBCGPRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }

    // The picture of a command (the application's; none by default).
    static void SetCommandImageSource(std::function<QImage(UINT)> source);

protected:
    void OnShow() override;

private:
    CBCGPRibbonBar* m_pRibbonBar = nullptr;
    CBCGPRibbonPanelMenuBar* m_pPanelMenuBar = nullptr;
    UINT m_nID = 0;
};
