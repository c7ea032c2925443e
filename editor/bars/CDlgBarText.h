#pragma once
// The text bar: the text tool's style (font, size, bold, italic, underline, alignment, vertical
// direction, colour brush, opacity, shadow, anti-aliasing), the text itself, and whether the box
// holds plain text or a rich-text picture. Every change restyles a selected text box as well.

#include "controls/StyleControlGroups.h"
#include "editor/bars/CDlgBarSkin.h"

struct ObjTextStyle;

class CDlgBarText : public CDlgBarSkin
{
public:
    explicit CDlgBarText(CDrawView* pView);
    void UpdateControls() override;

    enum Change
    {
        ChangeBrush = 2,
        ChangeShadow = 4,
        ChangeText = 16,
        ChangeFormat = 32,
        ChangeSmoothEdge = 64,
    };
    void ApplyChange(int nChange, bool bExchange);

protected:
    kit::Table Controls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnEditChanged(int nID) override;
    void OnControlCommand(int nID) override;

private:
    ObjTextStyle& Style() const;
    void ShowFont(CDataExchange* pDX);
    void BuildFont();

    BrushButtonControl m_brush;
    BlendControlGroup m_blend;
};
