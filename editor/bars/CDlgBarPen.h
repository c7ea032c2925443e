#pragma once
// The paint-brush bar: the brush picture file with its preview, the brush's width and height,
// its opacity and its colour. The brush tool reads them when it paints; nothing is restyled.

#include "controls/StyleControlGroups.h"
#include "editor/bars/CDlgBarSkin.h"

struct PaintBrushProperties;

class CDlgBarPen : public CDlgBarSkin
{
public:
    explicit CDlgBarPen(CDrawView* pView);
    void UpdateControls() override;
    const CxImage* GetPreviewImage() const { return m_preview.Image(); }

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnControlCommand(int nID) override;

private:
    PaintBrushProperties& Style() const;

    BarTrio m_width;
    BarTrio m_height;
    BlendControlGroup m_blend;
    BarFilePreview m_preview;
};
