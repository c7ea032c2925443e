/*
 * Shows pages as tabs of a dialog and makes each page's window only when the page is first
 * activated. buildWidget gives every page an empty holder widget as its tab, which activate fills
 * later. The buttons and the closing of the window all end in PressButton, which applies the pages
 * before finish ends the dialog. One index serves both m_pages and the tabs, so their order must
 * stay the same. The sheet does not own its pages: it unlinks them and destroys their windows.
 */
#include "platform/framework/CPropertySheet.h"

#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Qt calls accept and reject for Enter, Escape and the like; sending them to PressButton lets a
// page refuse and keep the dialog open. finish calls QDialog::done directly, which really closes
// it without coming back through these overrides.
class SheetWidget : public QDialog
{
public:
    SheetWidget(CPropertySheet* sheet, QWidget* parent) : QDialog(parent), m_pSheet(sheet) {}
    void accept() override { m_pSheet->PressButton(PSBTN_OK); }
    void reject() override { m_pSheet->PressButton(PSBTN_CANCEL); }
    void finish(int result) { QDialog::done(result); }

private:
    CPropertySheet* m_pSheet;
};

} // namespace

CPropertySheet::CPropertySheet(const QString& caption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(caption), m_nActivePage(int(iSelectPage))
{
    m_pParentWnd = pParentWnd;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(LoadStringText(nIDCaption), pParentWnd, iSelectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    for (CPropertyPage* page : m_pages) {
        // A page may outlive the sheet, and its destructor would otherwise call forgetPage on a
        // sheet that is gone.
        page->m_pSheet = nullptr;
        if (page->GetSafeHwnd())
            page->DestroyWindow();
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    pPage->m_pSheet = this;
    pPage->m_pParentWnd = this;
    m_pages.append(pPage);
    if (m_pTabs)
        m_pTabs->addTab(new QWidget, pPage->GetCaption());
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    if (!m_pages.contains(pPage))
        return;
    // Before forgetPage, which deletes the holder that the page's window sits in.
    if (pPage->GetSafeHwnd())
        pPage->DestroyWindow();
    forgetPage(pPage);
}

void CPropertySheet::forgetPage(CPropertyPage* pPage)
{
    const qsizetype index = m_pages.indexOf(pPage);
    if (index < 0)
        return;
    m_pages.removeAt(index);
    pPage->m_pSheet = nullptr;
    if (m_pTabs && GetSafeHwnd()) {
        // Removing a tab can change the current one, and the flag keeps that signal from running
        // SetActivePage halfway through. removeTab does not delete the holder, so that is done
        // separately.
        m_bSwitching = true;
        QWidget* holder = m_pTabs->widget(int(index));
        m_pTabs->removeTab(int(index));
        if (holder)
            holder->deleteLater();
        m_bSwitching = false;
    }
    // The active page keeps its place when one before it goes.
    if (index < m_nActivePage)
        --m_nActivePage;
    // Keeps the index in range: with three pages and the last active, removing it leaves two, and
    // index 2 becomes 1.
    if (m_nActivePage >= m_pages.size())
        m_nActivePage = m_pages.isEmpty() ? 0 : int(m_pages.size()) - 1;
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < m_pages.size() ? m_pages[nPage] : nullptr;
}

void CPropertySheet::buildWidget()
{
    auto* dialog = new SheetWidget(this, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
    dialog->setWindowTitle(m_strCaption);
    auto* layout = new QVBoxLayout(dialog);
    m_pTabs = new QTabWidget(dialog);
    for (CPropertyPage* page : m_pages)
        m_pTabs->addTab(new QWidget, page->GetCaption());
    m_pButtons = kit::StandardButtons(
        kit::Ok | kit::Cancel | kit::Apply,
        [this](int id) {
            PressButton(id == IDOK ? PSBTN_OK : id == IDCANCEL ? PSBTN_CANCEL : PSBTN_APPLYNOW);
        },
        dialog);
    // Stays off until a page calls SetModified.
    m_pButtons->button(QDialogButtonBox::Apply)->setEnabled(false);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pButtons);
    // Connected after the tabs are added, because the first tab added already changes the current
    // index and would activate a page too early.
    QObject::connect(m_pTabs, &QTabWidget::currentChanged, dialog, [this](int index) {
        if (!m_bSwitching)
            SetActivePage(index);
    });
    Attach(dialog);
}

// Makes the page's window on first use and shows it.
void CPropertySheet::activate(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page)
        return;
    if (!page->GetSafeHwnd()) {
        QWidget* holder = m_pTabs->widget(nPage);
        page->Create(page->GetTemplateId(), this);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page->GetSafeHwnd());
    }
    m_nActivePage = nPage;
    // The tab is switched from code here, so its signal must not start another SetActivePage.
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(nPage);
    m_bSwitching = false;
    OnActivatePage(nPage);
    page->OnSetActive();
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!GetPage(nPage))
        return FALSE;
    // Without a dialog the index is only remembered, and Create starts with it.
    if (!m_pTabs) {
        m_nActivePage = nPage;
        return TRUE;
    }
    if (nPage == m_nActivePage && GetPage(nPage)->GetSafeHwnd())
        return TRUE;
    CPropertyPage* current = GetActivePage();
    // Leaving a page stores and validates it; a page never shown has no window and nothing to
    // check. By now Qt may have switched the tab already, so a refusal has to switch it back.
    if (current && current->GetSafeHwnd() && !current->OnKillActive()) {
        // The page keeps the focus until its values are right.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActivePage);
        m_bSwitching = false;
        return FALSE;
    }
    activate(nPage);
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (!GetSafeHwnd())
        buildWidget();
    // -1 means that no button has ended the sheet yet.
    m_nModalResult = -1;
    // A start index outside the list falls back to the first page; with no pages, activate does
    // nothing.
    activate(GetPage(m_nActivePage) ? m_nActivePage : 0);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    Create();
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    // A page may end the sheet while it is being activated in Create; the result is then set and
    // the dialog must not start.
    if (dialog && m_nModalResult == -1)
        dialog->exec();
    // The page windows sit inside the dialog, so they are destroyed before it.
    for (CPropertyPage* page : m_pages)
        if (page->GetSafeHwnd())
            page->DestroyWindow();
    DestroyWindow();
    // The tabs and buttons went with the dialog. Null pointers put SetActivePage and EnableApply
    // back to their behaviour without a window, and the sheet can be shown again.
    m_pTabs = nullptr;
    m_pButtons = nullptr;
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

bool CPropertySheet::applyAll()
{
    // The current page is validated first, since no tab change has done it. Then the pages with a
    // window apply in order up to the first refusal, and that page comes to the front.
    CPropertyPage* current = GetActivePage();
    if (current && current->GetSafeHwnd() && !current->OnKillActive())
        return false;
    for (int i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (page->GetSafeHwnd() && !page->OnApply()) {
            activate(i);
            return false;
        }
    }
    return true;
}

void CPropertySheet::finish(int result)
{
    // Stored before the dialog closes, because DoModal returns this value and not that of exec.
    m_nModalResult = result;
    if (auto* dialog = dynamic_cast<SheetWidget*>(GetSafeHwnd()))
        dialog->finish(result);
}

BOOL CPropertySheet::PressButton(int nButton)
{
    switch (nButton) {
    case PSBTN_OK:
        if (!applyAll())
            return FALSE;
        finish(IDOK);
        return TRUE;
    case PSBTN_APPLYNOW:
        if (!applyAll())
            return FALSE;
        // The sheet stays open, and the button waits for the next change.
        EnableApply(FALSE);
        return TRUE;
    case PSBTN_CANCEL:
        // Pages never shown are not told, as they have no window and nothing to take back.
        for (CPropertyPage* page : m_pages)
            if (page->GetSafeHwnd())
                page->OnCancel();
        finish(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

void CPropertySheet::EnableApply(BOOL bEnable)
{
    if (m_pButtons)
        m_pButtons->button(QDialogButtonBox::Apply)->setEnabled(bEnable != FALSE);
}

BOOL CPropertySheet::IsApplyEnabled() const
{
    return m_pButtons && m_pButtons->button(QDialogButtonBox::Apply)->isEnabled();
}

void CPropertySheet::OnClose()
{
    // Closing the window counts as Cancel, so the pages hear of it.
    PressButton(PSBTN_CANCEL);
}
