#pragma once
// The input sheet: one page per input kind of the profile's mode; the page shown when the user
// leaves the sheet is the profile's input. Embedded it edits the live profile, modal a copy
// (EditCaptureInputs). It tells its parent "Input > " and the input's short name (0x62C).

#include "options/CInput.h"
#include "pages/CSheetQuorvex.h"

class CCapture;

class CSheetInput : public CSheetQuorvex
{
    DECLARE_MESSAGE_MAP()

public:
    CSheetInput(int look, CCapture* profile, CWnd* pParentWnd);

    void BuildPages(int kind) override;
    int GetPageImage(int page) override { return m_pCapture ? page : -1; }
    void RefreshDescription() override;
    // Hands page i input object i of the profile and chooses the start page: the page whose
    // object's kind is the profile's "Input".
    void BindOptions(CCapture* profile);

    CCapture* GetCapture() const { return m_pCapture; }

protected:
    // 0x628 from a page: the page's input becomes the profile's input.
    LRESULT OnInputPageActivated(WPARAM wParam, LPARAM lParam);

private:
    CCapture* m_pCapture = nullptr;
    CInput m_cameraInput{9}; // the camera page's input kind
};
