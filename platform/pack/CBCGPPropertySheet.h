#pragma once
// The pack's property sheet: the class library's sheet with a choice of look. Look 0 shows the
// pages on tabs; the list look (3) hides the tabs and puts a list of the page captions, in page
// order, in a column of the navigation width on the left. The sheet runs modally or lives
// embedded as a child window (WS_CHILD), without its buttons.

#include "platform/framework/CPropertySheet.h"
#include "platform/pack/CBCGPDialog.h"

#include <QRect>

class QListWidget;

class CBCGPPropertySheet : public CPropertySheet
{
public:
    enum PropSheetLook
    {
        PropSheetLook_Tabs = 0,
        PropSheetLook_OutlookBar = 1,
        PropSheetLook_Tree = 2,
        PropSheetLook_List = 3,
    };

    explicit CBCGPPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CBCGPPropertySheet(const QString& caption = {}, CWnd* pParentWnd = nullptr,
                                UINT iSelectPage = 0);
    ~CBCGPPropertySheet() override;

    // Before the window exists. Looks 1 and 2 show as the list look.
    void SetLook(PropSheetLook look, int nNavControlWidth = 100);
    PropSheetLook GetLook() const { return m_look; }
    int GetNavBarWidth() const { return m_nNavWidth; }

    void AddPage(CPropertyPage* pPage);
    // Embedded with WS_CHILD in dwStyle: a child of the parent's window, no buttons.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle = 0);
    BOOL Create(CWnd* pParentWnd = nullptr) override { return Create(pParentWnd, 0, 0); }
    BOOL IsEmbedded() const { return m_bEmbedded; }

    // The list of the list look; null for tabs or before the window exists.
    QListWidget* GetNavigationControl() const { return m_pNavList; }
    // Its rectangle in the sheet's client coordinates; empty when there is none.
    QRect GetNavigationRect() const;

private:
    void buildNavigation();
    void syncNavigation();

    PropSheetLook m_look = PropSheetLook_Tabs;
    int m_nNavWidth = 100;
    BOOL m_bEmbedded = FALSE;
    QListWidget* m_pNavList = nullptr;
};
