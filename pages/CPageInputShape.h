#pragma once
// The shape input page: which selection tool draws the shape on the overlay (eight kinds), the
// range of the magic-wand kind and the shape file of the file kind, with a preview of that file.

#include "controls/EditSpinSlider.h"
#include "pages/CPageInput.h"

#include <memory>

class CShapeOptions;
class CxImage;

class CPageInputShape : public CPageInput
{
    DECLARE_MESSAGE_MAP()

public:
    CPageInputShape();
    ~CPageInputShape() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The shape file's name changed: store it and show its picture.
    void OnShapeFileChanged();
    // Loads the shape file's picture for the preview; an empty or unloadable file shows none.
    void LoadShapePreview();
    CShapeOptions* Options() const;
    const CxImage* GetPreviewImage() const { return m_preview.get(); }

protected:
    // 0x938C, a shell list's item notice: wParam points to the item's path (QString); a notice
    // without one is ignored.
    LRESULT OnBrowseResult(WPARAM wParam, LPARAM lParam);

private:
    EditSpinSlider m_range;
    long m_nRange = 0;
    std::unique_ptr<CxImage> m_preview;
};
