#pragma once
// The Add Text effect's page: the stamp's text and its style (font, size, bold, italic,
// underline, alignment, vertical text, brush, opacity, shadow) and where it lies on the image.
// It edits the text object of the filter's processor in place.

#include "pages/EffectOptionPages.h"

class FCPixelAddText;
struct ObjTextStyle;

class CPageFilterImageAddText : public CPageFilterImageOptions
{
public:
    CPageFilterImageAddText();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "Drop Shadow" while the style casts a shadow; "Smooth Edge" while it has a soft edge.
    void RefreshControls() override;
    // A new stamp of a copy of the text object at the processor's anchor.
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() override;

    // The shadow dialog on a copy of the style's shadow; OK keeps it, and notifies the sheet
    // when the shadow is on.
    void OnDropShadow();
    // A size picked from the list shows in the combo's edit, then the page stores itself.
    void OnSizeSelected(int index);

    FCPixelAddText* Stamp() const;
    ObjTextStyle* Style() const;

protected:
    kit::Table Rows() override;
};
