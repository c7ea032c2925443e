#pragma once
// The tooltip the application installs for every tooltip of the widget pack: it notes the
// command of the ribbon element under the pointer when the tip shows. The program has no picture
// of its own for a command, so the tip shows the pack's icon.

#include "platform/pack/CBCGPToolTipCtrl.h"

class CBCGPRibbonBar;
class CBCGPRibbonPanelMenuBar;

class CRibbonTooltipCtrl : public CBCGPToolTipCtrl
{
    DECLARE_QV_DYNCREATE(CRibbonTooltipCtrl)

public:
    BOOL Create(QWidget* pParent) override;

    UINT GetCommandId() const { return m_nID; }
    CBCGPRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }

protected:
    void OnShow() override;

private:
    CBCGPRibbonBar* m_pRibbonBar = nullptr;
    CBCGPRibbonPanelMenuBar* m_pPanelMenuBar = nullptr;
    UINT m_nID = 0;
};
