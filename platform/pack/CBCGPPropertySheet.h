#pragma once
// The pack's property sheet: the class library's sheet with a choice of look. Look 0 shows the
// pages on tabs; the list look (3) hides the tabs and puts a list of the page captions, in page
// order, in a column of the navigation width on the left. The sheet runs modally or lives
// embedded as a child window (WS_CHILD), without its buttons.
// A wizard (PSH_WIZARD97 in m_psh.dwFlags) shows one page at a time with Back, Next or Finish,
// and Cancel; with PSH_HEADER a band above the page shows its header title and subtitle beside
// the header image. Each page's activation starts from Back (but on the first page) and Next
// (Finish on the last); the page's OnSetActive may change them with SetWizardButtons. Next and
// Back leave the page as a tab switch does (its OnKillActive may refuse); Finish ends the sheet
// with ID_WIZFINISH once the page lets itself be left.

#include "platform/framework/CPropertySheet.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPDialog.h"

#include <QRect>

class QAbstractButton;
class QLabel;
class QListWidget;
class QPushButton;

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HEADER = 0x00080000;
constexpr DWORD PSH_WIZARD97 = 0x01000000;
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
// The wizard's buttons are ID_WIZBACK, ID_WIZNEXT and ID_WIZFINISH of the dialog kit.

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

    // The sheet's style, set before it is created: dwFlags takes PSH_WIZARD97, PSH_HEADER and
    // PSH_NOAPPLYNOW (OK and Cancel only);
    // nHeaderBitmap is the image strip whose first image the header shows.
    struct
    {
        DWORD dwFlags = 0;
        UINT nHeaderBitmap = 0;
    } m_psh;
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD97) != 0; }
    // Which of Back, Next and Finish a wizard offers (PSWIZB_*).
    void SetWizardButtons(DWORD dwFlags);
    DWORD GetWizardButtons() const { return m_dwWizardButtons; }
    // Back, Next or Finish by their ids; null when the sheet is no wizard.
    QPushButton* GetWizardButton(int nID) const;
    // The header band; null without PSH_HEADER.
    QWidget* GetHeaderWidget() const { return m_pHeader; }

    // The list of the list look; null for tabs or before the window exists.
    QListWidget* GetNavigationControl() const { return m_pNavList; }
    // Its rectangle in the sheet's client coordinates; empty when there is none.
    QRect GetNavigationRect() const;

protected:
    void OnActivatePage(int nPage) override;

private:
    void buildNavigation();
    void syncNavigation();
    void buildWizard();
    void wizardStep(int delta);
    void wizardFinish();

    PropSheetLook m_look = PropSheetLook_Tabs;
    int m_nNavWidth = 100;
    BOOL m_bEmbedded = FALSE;
    QListWidget* m_pNavList = nullptr;
    QWidget* m_pHeader = nullptr;
    QLabel* m_pHeaderTitle = nullptr;
    QLabel* m_pHeaderSubTitle = nullptr;
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pFinish = nullptr;
    DWORD m_dwWizardButtons = 0;
};
