#pragma once
// The fill bar: how the fill and gradient tools fill (a colour, a gradient of six kinds between
// two colours, a hatch in two colours, or a picture file), with the opacity. Choosing "Gradient"
// switches the view to the gradient tool, any other type to the fill tool. The tools read the
// settings when they run; nothing is restyled.

#include "controls/StyleControlGroups.h"
#include "editor/bars/CDlgBarSkin.h"

struct FillProperties;

class CDlgBarFill : public CDlgBarSkin
{
public:
    explicit CDlgBarFill(CDrawView* pView);
    void UpdateControls() override;
    const CxImage* GetPreviewImage() const { return m_preview.Image(); }

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnControlCommand(int nID) override;

private:
    FillProperties& Style() const;
    void OnFillType();
    void ApplyChange();

    BlendControlGroup m_blend;
    BarFilePreview m_preview;
};
