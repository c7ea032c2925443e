#include "platform/pack/CBCGPPropertySheet.h"

#include "platform/pack/CBCGPControlBar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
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
    if (GetSafeHwnd())
        return;
    m_look = look;
    m_nNavWidth = nNavControlWidth > 0 ? nNavControlWidth : 100;
}

void CBCGPPropertySheet::AddPage(CPropertyPage* pPage)
{
    CPropertySheet::AddPage(pPage);
    syncNavigation();
}

BOOL CBCGPPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD)
{
    const bool first = !GetSafeHwnd();
    m_bEmbedded = (dwStyle & WS_CHILD) != 0;
    if (!CPropertySheet::Create(pParentWnd))
        return FALSE;
    if (!first)
        return TRUE;
    QWidget* sheet = GetSafeHwnd();
    if (m_bEmbedded) {
        // A page of a pane: no frame of its own, no buttons.
        sheet->setWindowFlags(Qt::Widget);
        if (GetButtonBox())
            GetButtonBox()->hide();
        if (dwStyle & WS_VISIBLE)
            sheet->show();
    }
    if (m_look != PropSheetLook_Tabs)
        buildNavigation();
    return TRUE;
}

void CBCGPPropertySheet::buildNavigation()
{
    QWidget* sheet = GetSafeHwnd();
    QTabWidget* tabs = GetTabControl();
    auto* column = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!tabs || !column)
        return;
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
    QObject::connect(tabs, &QTabWidget::currentChanged, m_pNavList, [this](int index) {
        if (m_pNavList->currentRow() != index)
            m_pNavList->setCurrentRow(index);
    });
}

void CBCGPPropertySheet::syncNavigation()
{
    if (!m_pNavList)
        return;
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
    return QRect(m_pNavList->mapTo(GetSafeHwnd(), QPoint(0, 0)), m_pNavList->size());
}
