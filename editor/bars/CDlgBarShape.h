#pragma once
// The shape bar: picks among the closed-shape tools (rectangle, rounded rectangle, ellipse,
// circle, polygon, closed curve, symmetric shape, image box, the callouts and the note) and edits
// the shape style (border pen, fill brush, opacity, shadow, smooth edge, bevel, anti-aliasing,
// the symmetric shape's border type). Every change restyles a selected shape as well.

#include "controls/StyleControlGroups.h"
#include "editor/bars/CDlgBarSkin.h"

struct ObjStyle;

class CDlgBarShape : public CDlgBarSkin
{
public:
    explicit CDlgBarShape(CDrawView* pView);
    void UpdateControls() override;

    enum Change
    {
        ChangeOther = 0,
        ChangePen = 1,
        ChangeBrush = 2,
        ChangeShadow = 4,
        ChangeOpacity = 8,
        ChangeSmoothEdge = 64,
        ChangeBevel = 128,
    };
    void ApplyChange(int nChange, bool bExchange);
    int GetBorderType() const { return m_nBorderType; }

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnEditChanged(int nID) override;
    void OnControlCommand(int nID) override;

private:
    ObjStyle& Style() const;
    void OnToolRadio();
    void OnBorderType();
    void OnSmoothWidth();
    void OnBevel();

    PenControlGroup m_pen;
    BrushButtonControl m_brush;
    BlendControlGroup m_blend;
    // The symmetric shape's "Number:" trio is shown but edits no field.
    long m_nNumber = 3;
    EditSpinSlider m_number;
    int m_nBorderType = 0;
};
