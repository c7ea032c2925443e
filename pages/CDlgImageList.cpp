/*
 * Builds the category combo and the icon list in the sheet's panel and leaves their contents to
 * the sheet. OnInitDialog creates the controls, has the combo filled, connects the signals and
 * then calls OnCategoryChanged for the first fill of the list; a later change of category runs the
 * same method. Clicks go back to the sheet as messages that it handles before SendMessage returns.
 */
#include "pages/CDlgImageList.h"

#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/DialogKit.h"
#include "resources/Ids.h"

#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>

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
    kit::Build(this, {
        kit::Combo(IDC_CATEGORY_COMBO, {}, "Category").Setup([this](QComboBox* combo) { m_pCombo = combo; }),
        kit::List(IDC_PAGE_LIST, "Page list").Setup([this](QListWidget* list) {
            m_pList = list;
            list->setViewMode(QListView::IconMode);
            list->setMovement(QListView::Static);
            list->setResizeMode(QListView::Adjust);
            list->setWordWrap(true);
            list->setIconSize(m_pSheet->pageImageSize);
            // A cell is the icon plus room for its text, and at least 72 wide: 32 by 32 icons give
            // cells of 72 by 68, 64 by 64 icons give 88 by 100.
            list->setGridSize(QSize(qMax(72, m_pSheet->pageImageSize.width() + 24),
                                    m_pSheet->pageImageSize.height() + 36));
        }),
    });
    // The layout exists only once kit::Build has run, so these settings have to follow it. The
    // stretch gives the spare height to the second row.
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowStretch(1, 1);

    m_pSheet->FillCategoryCombo(m_pCombo);
    // Without categories the list has the whole panel.
    m_pCombo->setVisible(m_pCombo->count() > 0);
    // Connected after the combo is filled, so that filling it does not run OnCategoryChanged; the
    // explicit call below makes the first fill.
    QObject::connect(m_pCombo, &QComboBox::currentIndexChanged, panel,
                     [this] { OnCategoryChanged(); });
    QObject::connect(m_pList, &QListWidget::itemClicked, panel, [this](QListWidgetItem* item) {
        m_pSheet->SendMessage(ids::WM_SHEET_DESCRIPTION, 0, item->data(Qt::UserRole).toInt());
    });
    // The item is not needed here: the first click of a double click has already emitted
    // itemClicked, which sent the page to the sheet.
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
