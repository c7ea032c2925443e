#pragma once
// The clip bar: the picture whose shape clips the current layer (with its preview), the clip's
// opacity, "do not clip, only add mask" and "Invert picture". The clip tool reads them when it
// runs; nothing is restyled.

#include "editor/bars/CDlgBarSkin.h"

struct ClipProperties;

class CDlgBarClip : public CDlgBarPictureFile
{
public:
    explicit CDlgBarClip(CDrawView* pView);
    void UpdateControls() override;

protected:
    kit::Table Controls() override;
    QString& PictureFile() const override;
    ObjBlend* Opacity() const override;
    void OnEditChanged(int nID) override;

private:
    ClipProperties& Style() const;
};
