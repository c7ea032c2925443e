#pragma once
// The base of the output option pages: the page edits one output object (m_pOutput, the sheet's
// Default-list entry, not owned) and, whenever its controls change, applies itself and tells the
// sheet, which then keeps a copy of that object.

#include "platform/pack/CBCGPDialog.h"

class COutput;

// A page to its sheet: the page (wParam) was applied.
constexpr UINT WM_OUTPUT_PAGE_APPLIED = 0x629; // WM_USER + 553

class CPageOutput : public CBCGPPropertyPage
{
public:
    CPageOutput() = default;
    CPageOutput(UINT nIDTemplate, UINT nIDCaption) : CBCGPPropertyPage(nIDTemplate, nIDCaption) {}

    // Brings the controls in line with the output (enables and disables by its settings).
    virtual void UpdateControls() {}
    // Takes the controls' values, updates the controls and sends WM_OUTPUT_PAGE_APPLIED to the
    // sheet (the page's parent window); the sheet's answer, or 0 when a value failed (its
    // message has been shown) or there is no sheet.
    LRESULT ApplyAndNotify();

    COutput* m_pOutput = nullptr;
};
