#pragma once
// The stamp bar: whether the stamp tools add the picture as a stamp or as a frame (a frame may
// flip its texture), the picture file with its preview, the opacity and the shadow. A change
// restyles the selected picture box.

#include "editor/bars/CDlgBarSkin.h"

struct StampProperties;

class CDlgBarStamp : public CDlgBarPictureFile
{
public:
    explicit CDlgBarStamp(CDrawView* pView);
    void UpdateControls() override;

protected:
    kit::Table Controls() override;
    QString& PictureFile() const override;
    ObjBlend* Opacity() const override;
    void OnEditChanged(int nID) override;
    void OnCategoryFileTaken() override;

private:
    StampProperties& Style() const;
    // Takes the controls, shows what they enable and restyles the selected picture box.
    void ApplyChange();
};
