/*
 * Dresses the class library's tabbed sheet as a plain tab sheet, a page list beside the hidden
 * tabs, or a wizard. Create runs the base creation first and then changes the finished window, so
 * the look and the m_psh flags have to be set before it. The wizard parts are built at the first
 * page activation, and each later activation resets the buttons and header texts. Both looks keep
 * the base sheet's tab widget as the holder of the pages, and page changes from the list, Back and
 * Next go through SetActivePage, so a page can still refuse to be left.
 */
#include "platform/pack/CBCGPPropertySheet.h"

#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPControlBar.h"
#include "platform/pack/CBCGPRibbonBar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CBCGPPropertySheet::CBCGPPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
}

CBCGPPropertySheet::CBCGPPropertySheet(const QString& caption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(caption, pParentWnd, iSelectPage)
{
}

CBCGPPropertySheet::~CBCGPPropertySheet() = default;

void CBCGPPropertySheet::SetLook(PropSheetLook look, int nNavControlWidth)
{
    // Create reads the look only once, so a later change would have no effect and is ignored.
    if (GetSafeHwnd())
        return;
    m_look = look;
    // A zero or negative width falls back to 100.
    m_nNavWidth = nNavControlWidth > 0 ? nNavControlWidth : 100;
}

void CBCGPPropertySheet::AddPage(CPropertyPage* pPage)
{
    CPropertySheet::AddPage(pPage);
    // Does nothing until the list exists; afterwards it adds the new caption to the list.
    syncNavigation();
}

BOOL CBCGPPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD)
{
    // Taken before the base call, which makes the window. A repeated Create must not build the
    // navigation list a second time.
    const bool first = !GetSafeHwnd();
    m_bEmbedded = (dwStyle & WS_CHILD) != 0;
    if (!CPropertySheet::Create(pParentWnd))
        return FALSE;
    if (!first)
        return TRUE;
    QWidget* sheet = GetSafeHwnd();
    if ((m_psh.dwFlags & PSH_NOAPPLYNOW) && GetButtonBox())
        GetButtonBox()->button(QDialogButtonBox::Apply)->hide();
    // Changing the window flags hides a Qt widget, so a sheet created with WS_VISIBLE has to be
    // shown again explicitly.
    if (m_bEmbedded) {
        // A page of a pane: no frame of its own, no buttons.
        sheet->setWindowFlags(Qt::Widget);
        if (GetButtonBox())
            GetButtonBox()->hide();
        if (dwStyle & WS_VISIBLE)
            sheet->show();
    }
    // A wizard gets no page list, whatever look was chosen.
    if (m_look != PropSheetLook_Tabs && !IsWizard())
        buildNavigation();
    return TRUE;
}

// Rearranges the base sheet's own widgets. If the tabs, the button box or a vertical layout is
// missing it leaves m_pBack null, and the next activation tries again.
void CBCGPPropertySheet::buildWizard()
{
    QWidget* sheet = GetSafeHwnd();
    QTabWidget* tabs = GetTabControl();
    QDialogButtonBox* box = GetButtonBox();
    auto* column = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!tabs || !box || !column)
        return;
    tabs->tabBar()->hide();
    tabs->setDocumentMode(true);
    if (m_psh.dwFlags & PSH_HEADER) {
        m_pHeader = new QFrame(sheet);
        m_pHeader->setAccessibleName(QStringLiteral("Wizard header"));
        m_pHeader->setAutoFillBackground(true);
        QPalette palette = m_pHeader->palette();
        // The band takes the colours of a text field, so it stands out from the page in light and
        // dark palettes alike.
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
        m_pHeader->setPalette(palette);
        auto* row = new QHBoxLayout(m_pHeader);
        row->setContentsMargins(16, 10, 10, 10);
        auto* texts = new QVBoxLayout;
        m_pHeaderTitle = new QLabel(m_pHeader);
        m_pHeaderTitle->setAccessibleName(QStringLiteral("Header title"));
        QFont bold = m_pHeaderTitle->font();
        bold.setBold(true);
        m_pHeaderTitle->setFont(bold);
        m_pHeaderSubTitle = new QLabel(m_pHeader);
        m_pHeaderSubTitle->setAccessibleName(QStringLiteral("Header subtitle"));
        m_pHeaderSubTitle->setContentsMargins(16, 0, 0, 0);
        m_pHeaderSubTitle->setWordWrap(true);
        texts->addWidget(m_pHeaderTitle);
        texts->addWidget(m_pHeaderSubTitle);
        row->addLayout(texts, 1);
        auto* image = new QLabel(m_pHeader);
        image->setAccessibleName(QStringLiteral("Header image"));
        const QStringList strip = CBCGPRibbonBar::LoadStrip(m_psh.nHeaderBitmap);
        const QIcon icon = strip.isEmpty() ? QIcon() : CBCGPRibbonBar::LoadIcon(strip.first());
        if (!icon.isNull())
            image->setPixmap(icon.pixmap(48, 48));
        row->addWidget(image);
        auto* line = new QFrame(sheet);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        // The side and top margins go so that the band reaches the sheet's edges; the bottom
        // margin under the buttons stays.
        column->setContentsMargins(0, 0, 0, column->contentsMargins().bottom());
        column->insertWidget(0, m_pHeader);
        column->insertWidget(1, line);
    }
    // Back, Next and Finish stand before Cancel; OK and Apply are not a wizard's.
    kit::AddStandardButtons(box, kit::Back | kit::Next | kit::Finish, [this](int id) {
        if (id == ID_WIZBACK)
            wizardStep(-1);
        else if (id == ID_WIZNEXT)
            wizardStep(1);
        else if (id == ID_WIZFINISH)
            wizardFinish();
    });
    m_pBack = static_cast<QPushButton*>(kit::StandardButton(box, ID_WIZBACK));
    m_pNext = static_cast<QPushButton*>(kit::StandardButton(box, ID_WIZNEXT));
    m_pFinish = static_cast<QPushButton*>(kit::StandardButton(box, ID_WIZFINISH));
    // After the buttons are added: the box lays its buttons out again and shows them.
    box->button(QDialogButtonBox::Ok)->hide();
    box->button(QDialogButtonBox::Apply)->hide();
}

void CBCGPPropertySheet::OnActivatePage(int nPage)
{
    if (!IsWizard())
        return;
    if (!m_pBack)
        buildWizard();
    // The defaults follow the page's position. With three pages, page 0 gives Next (0x2), page 1
    // Back and Next (0x3), page 2 Back and Finish (0x5); a single page gives Finish alone (0x4).
    SetWizardButtons((nPage > 0 ? PSWIZB_BACK : 0) | (nPage + 1 < GetPageCount() ? PSWIZB_NEXT : PSWIZB_FINISH));
    CPropertyPage* page = GetPage(nPage);
    if (m_pHeaderTitle && page) {
        m_pHeaderTitle->setText(page->GetHeaderTitle());
        m_pHeaderSubTitle->setText(page->GetHeaderSubTitle());
    }
}

// Next and Finish share one place: either finish flag hides Next. PSWIZB_BACK with
// PSWIZB_DISABLEDFINISH (0x9) gives an enabled Back and a visible but greyed Finish.
void CBCGPPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Kept even while there are no buttons, so GetWizardButtons reports the last request.
    m_dwWizardButtons = dwFlags;
    if (!m_pBack)
        return;
    const bool finish = dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    m_pBack->setEnabled(dwFlags & PSWIZB_BACK);
    m_pNext->setVisible(!finish);
    m_pNext->setEnabled(dwFlags & PSWIZB_NEXT);
    m_pFinish->setVisible(finish);
    m_pFinish->setEnabled(dwFlags & PSWIZB_FINISH);
    // Enter presses the button that moves on.
    (finish ? m_pFinish : m_pNext)->setDefault(true);
}

QPushButton* CBCGPPropertySheet::GetWizardButton(int nID) const
{
    switch (nID) {
    case ID_WIZBACK:
        return m_pBack;
    case ID_WIZNEXT:
        return m_pNext;
    case ID_WIZFINISH:
        return m_pFinish;
    default:
        return nullptr;
    }
}

void CBCGPPropertySheet::wizardStep(int delta)
{
    const int target = GetActiveIndex() + delta;
    const QPushButton* button = delta < 0 ? m_pBack : m_pNext;
    // Checked again here because the step also depends on the current button state: a disabled or
    // hidden button, or a target without a page, makes it do nothing.
    if (!button || !button->isEnabled() || !button->isVisible() || !GetPage(target))
        return;
    // The page being left may refuse and stay; the page shown may set its own buttons.
    SetActivePage(target);
}

void CBCGPPropertySheet::wizardFinish()
{
    if (!m_pFinish || !m_pFinish->isEnabled() || !m_pFinish->isVisible())
        return;
    CPropertyPage* page = GetActivePage();
    // Finish does not switch pages, so the active page is asked here whether it may be left. A
    // page without a window is not asked.
    if (page && page->GetSafeHwnd() && !page->OnKillActive())
        return;
    EndDialog(ID_WIZFINISH);
}

void CBCGPPropertySheet::buildNavigation()
{
    QWidget* sheet = GetSafeHwnd();
    QTabWidget* tabs = GetTabControl();
    auto* column = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!tabs || !column)
        return;
    // The tabs leave the sheet's column and come back inside a row to the right of the list; the
    // row takes the stretch so that the pages still fill the sheet.
    column->removeWidget(tabs);
    auto* row = new QHBoxLayout;
    m_pNavList = new QListWidget(sheet);
    m_pNavList->setAccessibleName(QStringLiteral("Pages"));
    m_pNavList->setFixedWidth(m_nNavWidth);
    m_pNavList->setSpacing(2);
    row->addWidget(m_pNavList);
    row->addWidget(tabs, 1);
    column->insertLayout(0, row, 1);
    tabs->tabBar()->hide();
    tabs->setDocumentMode(true);
    syncNavigation();
    // A page that refuses to be left keeps its row chosen.
    QObject::connect(m_pNavList, &QListWidget::currentRowChanged, m_pNavList, [this](int r) {
        if (r >= 0 && r != GetActiveIndex())
            SetActivePage(r);
        if (m_pNavList->currentRow() != GetActiveIndex()) {
            const QSignalBlocker block(m_pNavList);
            m_pNavList->setCurrentRow(GetActiveIndex());
        }
    });
    // Keeps the list in step when the page changes by other means than a click in it.
    QObject::connect(tabs, &QTabWidget::currentChanged, m_pNavList, [this](int index) {
        if (m_pNavList->currentRow() != index)
            m_pNavList->setCurrentRow(index);
    });
}

void CBCGPPropertySheet::syncNavigation()
{
    if (!m_pNavList)
        return;
    // Clearing and refilling moves the current row; unblocked, those signals would switch pages.
    const QSignalBlocker block(m_pNavList);
    m_pNavList->clear();
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* item = new QListWidgetItem(GetPage(i)->GetCaption(), m_pNavList);
        item->setToolTip(GetPage(i)->GetCaption());
    }
    m_pNavList->setCurrentRow(GetActiveIndex());
}

QRect CBCGPPropertySheet::GetNavigationRect() const
{
    if (!m_pNavList || !GetSafeHwnd())
        return {};
    // Mapped through the sheet, because the list's own geometry is relative to its direct parent.
    return QRect(m_pNavList->mapTo(GetSafeHwnd(), QPoint(0, 0)), m_pNavList->size());
}
