#pragma once
// The clipboard input page of image profiles: the text style with which clipboard text is drawn
// into an image (brush, font, size, bold, italic, underline, alignment, vertical text, shadow).

#include "pages/CPageInput.h"

class CClipboardOptions;
class CDataExchange;
class CWnd;
struct ObjTextStyle;

// The text style's controls both text pages show (ids IDC_CLIP_...): the text, the font family
// and size, bold, italic and underline, alignment, vertical text, the brush and the shadow
// switch. A size that is no number fails the saving exchange; a size of 0 or less keeps the font;
// a family the desktop lacks is shown where the font list has an edit, and kept.
void ExchangeTextStyle(CDataExchange* pDX, CWnd& page, ObjTextStyle& style);
// "Drop Shadow": the shadow dialog on a copy of the style's shadow; OK writes it back. True when
// it was written back with the shadow on (the page then tells of the change).
bool EditTextShadow(ObjTextStyle& style, CWnd* parent);

class CPageInputImageAddText : public CPageInput
{
    DECLARE_MESSAGE_MAP()

public:
    CPageInputImageAddText();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A size chosen from the list is put into the combo's edit first.
    void OnFontSizeSelected(int index);
    // "Drop Shadow", enabled while the shadow is ticked.
    void OnDropShadow();
    CClipboardOptions* Options() const;
    ObjTextStyle* Style() const;

protected:
    void OnControlChanged() { UpdateAndNotify(); }
    LRESULT OnReflectedChange(WPARAM, LPARAM)
    {
        UpdateAndNotify();
        return 0;
    }
};
