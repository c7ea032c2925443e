#pragma once
// The line bar: picks among the line tools (straight, freehand, polyline, Bézier, curve) and
// edits the line style (pen colour, width, dashes, caps and join, opacity, tension, shadow,
// anti-aliasing). Every change restyles a selected line as well.

#include "controls/StyleControlGroups.h"
#include "editor/bars/CDlgBarSkin.h"

struct PenObjStyle;

class CDlgBarLine : public CDlgBarSkin
{
public:
    explicit CDlgBarLine(CDrawView* pView);
    void UpdateControls() override;

    // Parts of the style a change rebuilds.
    enum Change
    {
        ChangeNone = 0,
        ChangePen = 1,
        ChangeShadow = 4,
        ChangeOpacity = 8,
    };
    void ApplyChange(int nChange, bool bExchange);

protected:
    kit::Table Controls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnEditChanged(int nID) override;
    void OnControlCommand(int nID) override;

private:
    PenObjStyle& Style() const;
    void OnToolRadio();

    PenControlGroupEx m_pen;
    BlendControlGroup m_blend;
    BarTrio m_tension;
};
