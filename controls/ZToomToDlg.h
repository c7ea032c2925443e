#pragma once
// "Zoom To": a zoom in percent chosen from a fixed list (1 to 10000). The caller reads the
// chosen index after OK and turns it into its own zoom (ZoomPercent gives the percent).

#include "controls/CDlgSkin.h"

class ZToomToDlg : public CDlgSkin
{
public:
    static constexpr UINT IDD = 15134;
    static constexpr int IDC_ZOOM_LIST = 1010;
    static constexpr int kDefaultIndex = 10; // 70 %
    static constexpr int kChoices = 23;

    explicit ZToomToDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    int GetIndex() const { return m_nIndex; }

    // Shows the dialog; the chosen percent, 0 when it was cancelled.
    static int AskPercent(CWnd* pParent);
    // The percent of a list index; 0 outside the list.
    static int ZoomPercent(int nIndex);
    // The editor's zoom scale of a percent, exactly (150 -> 3/2, 70 -> 7/10, 50 -> -2); 1 for 0
    // or less.
    static int ZoomFactor(int nPercent);

    int m_nIndex = kDefaultIndex;
};
