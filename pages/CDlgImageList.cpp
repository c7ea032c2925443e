#include "pages/CDlgImageList.h"

#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "resources/Ids.h"

#include <QComboBox>
#include <QListWidget>
#include <QVBoxLayout>

using namespace pages_ids;

CDlgImageList::CDlgImageList(CSheetQuorvex* pSheet)
    : CBCGPDialog(IDD_PAGE_CHOOSER, pSheet), m_pSheet(pSheet)
{
}

QWidget* CDlgImageList::CreateDialogWidget(QWidget* parent)
{
    return new QWidget(parent); // a panel of the sheet, not a window of its own
}

BOOL CDlgImageList::OnInitDialog()
{
    QWidget* panel = GetSafeHwnd();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_pCombo = new QComboBox(panel);
    m_pCombo->setAccessibleName(QStringLiteral("Category"));
    m_pList = new QListWidget(panel);
    m_pList->setAccessibleName(QStringLiteral("Page list"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setMovement(QListView::Static);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setWordWrap(true);
    m_pList->setIconSize(m_pSheet->pageImageSize);
    m_pList->setGridSize(QSize(qMax(72, m_pSheet->pageImageSize.width() + 24),
                               m_pSheet->pageImageSize.height() + 36));
    SetDlgItem(IDC_CATEGORY_COMBO, m_pCombo);
    SetDlgItem(IDC_PAGE_LIST, m_pList);
    column->addWidget(m_pCombo);
    column->addWidget(m_pList, 1);

    m_pSheet->FillCategoryCombo(m_pCombo);
    // Without categories the list has the whole panel.
    m_pCombo->setVisible(m_pCombo->count() > 0);
    QObject::connect(m_pCombo, &QComboBox::currentIndexChanged, panel,
                     [this] { OnCategoryChanged(); });
    QObject::connect(m_pList, &QListWidget::itemClicked, panel, [this](QListWidgetItem* item) {
        m_pSheet->SendMessage(ids::WM_SHEET_DESCRIPTION, 0, item->data(Qt::UserRole).toInt());
    });
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, panel, [this](QListWidgetItem*) {
        m_pSheet->SendMessage(WM_COMMAND, ID_SHEET_ADD_ENTRY, 0);
    });
    OnCategoryChanged();
    return CBCGPDialog::OnInitDialog();
}

void CDlgImageList::OnCategoryChanged()
{
    m_pSheet->FillPageList(m_pList, m_pCombo->currentText());
}
