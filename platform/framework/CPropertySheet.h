#pragma once
// A property sheet: pages on tabs with OK, Cancel and Apply. Leaving a page validates it; OK and
// Apply hand every page that was shown to OnApply.

#include "platform/framework/CPropertyPage.h"

#include <QList>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QTabWidget;

constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;

class CPropertySheet : public CWnd
{
public:
    explicit CPropertySheet(const QString& caption = {}, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // The page is not owned: it may go before the sheet (pages are often members of a derived
    // sheet, or locals made after it) and leaves the sheet when it does.
    void AddPage(CPropertyPage* pPage);
    // Takes the page out of the sheet and destroys its window; the page object stays.
    void RemovePage(CPropertyPage* pPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetActiveIndex() const { return m_nActivePage; }
    CPropertyPage* GetActivePage() const { return GetPage(m_nActivePage); }
    BOOL SetActivePage(int nPage);

    virtual INT_PTR DoModal();
    // Makes the sheet without showing it (modeless).
    virtual BOOL Create(CWnd* pParentWnd = nullptr);
    // Acts as if the button were pressed.
    BOOL PressButton(int nButton);
    // Ends the sheet with that result (a page's own button ending a wizard).
    void EndDialog(int nResult) { finish(nResult); }
    int GetModalResult() const { return m_nModalResult; }
    // Apply is offered only while a page has changes not yet applied.
    void EnableApply(BOOL bEnable);
    BOOL IsApplyEnabled() const;
    // The tab control of the pages; null before the sheet's window exists.
    QTabWidget* GetTabControl() const { return m_pTabs; }
    QDialogButtonBox* GetButtonBox() const { return m_pButtons; }

protected:
    void OnClose() override;
    // A page becomes the active one, just before its OnSetActive.
    virtual void OnActivatePage(int /*nPage*/) {}

private:
    friend class CPropertyPage;
    void buildWidget();
    // Takes the page out of the list and its tab out of the sheet's window, if the window is still there.
    void forgetPage(CPropertyPage* pPage);
    void activate(int nPage);
    bool applyAll();
    void finish(int result);

    QString m_strCaption;
    QList<CPropertyPage*> m_pages;
    int m_nActivePage = 0;
    int m_nModalResult = -1;
    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    bool m_bSwitching = false;
};
