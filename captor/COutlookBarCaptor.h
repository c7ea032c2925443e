#pragma once
// The outlook bar holding a profile's input, effect and output sheets as its pages. The pages are
// built again when another profile object or another mode is shown; an edit of the same profile
// keeps them.

#include "captor/COutlookBar2003Quorvex.h"

#include <memory>

class CCapture;

class COutlookBarCaptor : public COutlookBar2003Quorvex
{
public:
    COutlookBarCaptor();
    ~COutlookBarCaptor() override;

    // Makes the sheets of the flags (1 input, 2 effect, 4 output), in that order, as pages. FALSE
    // at the first sheet that cannot be made; the pages made before it stay.
    virtual BOOL AddProfilePages(CCapture* profile, CBCGPOutlookWnd* outlook, int nFlags);
    // Throws the pages away and builds them for the profile, unless they already show it.
    void ShowProfilePages(CCapture* profile, int nFlags);
    // The profile the input page is bound to; null without pages.
    CCapture* GetShownProfile() const { return m_pShownProfile; }
    // How often the pages were built (each ShowProfilePages that did not keep them).
    int GetRebuildCount() const { return m_nRebuilds; }
    CWnd* GetInputSheet() const { return m_pInputSheet.get(); }
    CWnd* GetEffectSheet() const { return m_pEffectSheet.get(); }
    CWnd* GetOutputSheet() const { return m_pOutputSheet.get(); }
    // The effect sheet's floating preview window; null without an effect page.
    CWnd* GetEffectPreviewWindow() const;
    // Reads the shown input page's controls into the profile, as leaving the page would, so that a
    // value typed into a field that tells nobody (the fixed region's size and starting point) is
    // the one a capture uses. FALSE when a value is not valid: the page has said so.
    BOOL CommitInputPage();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void deleteSheets();

    std::unique_ptr<CWnd> m_pInputSheet;
    std::unique_ptr<CWnd> m_pEffectSheet;
    std::unique_ptr<CWnd> m_pOutputSheet;
    CCapture* m_pShownProfile = nullptr;
    int m_nRebuilds = 0;
};
