#pragma once
// The pack's dialog and property page: the class library's, coloured by the look like every
// other pack window.

#include "platform/framework/CDialog.h"
#include "platform/framework/CPropertyPage.h"

class CBCGPDialog : public CDialog
{
public:
    explicit CBCGPDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr)
        : CDialog(nIDTemplate, pParentWnd)
    {
    }
    // The dialog's background follows the look's colours (the default) or not.
    void EnableVisualManagerStyle(BOOL bEnable = TRUE) { m_bVisualManagerStyle = bEnable; }
    BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }

protected:
    BOOL m_bVisualManagerStyle = TRUE;
};

class CBCGPPropertyPage : public CPropertyPage
{
public:
    explicit CBCGPPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0)
        : CPropertyPage(nIDTemplate, nIDCaption)
    {
    }
};
