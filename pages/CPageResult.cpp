/*
 * Runs the panel that shows a sheet's chain as icons and edits it through buttons and clicks.
 * Button presses arrive in OnCommand, which calls a handler here or goes straight to the sheet.
 * The sheet holds the chain and the list only mirrors it row by row, so a handler that changes one
 * has to change the other in the same way. Rows selected from code go through SelectListCtrlItem,
 * which does not run OnClickChain: only a mouse click loads an entry into its page.
 */
#include "pages/CPageResult.h"

#include "controls/CommandButton.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QToolButton>

using namespace pages_ids;

namespace {

struct ButtonDef
{
    int id;
    int row, column;
    const char* icon;  // theme icon
    const char* glyph; // shown when the theme has no icon
    const char* tip;
};

const ButtonDef kButtons[] = {
    {IDC_CHAIN_ADD, 0, 0, "list-add", "+", "Add"},
    {IDC_CHAIN_REMOVE, 0, 1, "list-remove", "-", "Remove"},
    {IDC_CHAIN_RESET, 0, 2, "edit-clear-all", "x", "Reset"},
    {IDC_CHAIN_PREVIEW, 1, 0, "document-preview", "P", "Preview"},
    {IDC_CHAIN_UP, 1, 1, "go-up", "^", "Move Up"},
    {IDC_CHAIN_DOWN, 1, 2, "go-down", "v", "Move Down"},
    {IDC_CHAIN_LOAD, 2, 1, "document-open", "L", "Load Effect from Effect Category"},
    {IDC_CHAIN_SAVE, 2, 2, "document-save", "S", "Save Effect to Effect Category"},
};

} // namespace

// The panel goes in after the first item of the sheet's column, or at index 0 when the column is
// still empty. A sheet without a window or box layout is left alone.
void PlaceChainPanel(CBCGPPropertySheet* sheet, QWidget* panel)
{
    QWidget* window = sheet->GetSafeHwnd();
    auto* column = window ? qobject_cast<QBoxLayout*>(window->layout()) : nullptr;
    if (column)
        column->insertWidget(qMin(1, column->count()), panel);
}

void MarkSheetDocumentModified(CBCGPPropertySheet* sheet)
{
    if (!sheet->IsEmbedded())
        return;
    if (CFrameWnd* frame = sheet->GetParentFrame())
        if (CDocument* doc = frame->GetActiveDocument())
            doc->SetModifiedFlag(TRUE);
}

int SelectListCtrlItem(QListWidget* list, int index)
{
    const int before = list->currentRow();
    // Qt can keep a current row that is not selected, so the row counts only while something is
    // selected.
    const int was = list->selectedItems().isEmpty() ? -1 : before;
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return was;
}

CPageResult::CPageResult(CSheetQuorvex* sheet) : CBCGPDialog(IDD_CHAIN_PANEL, sheet), m_pSheet(sheet)
{
}

QWidget* CPageResult::CreateDialogWidget(QWidget* parent)
{
    return new QWidget(parent);
}

QToolButton* CPageResult::GetButton(int id) const
{
    return qobject_cast<QToolButton*>(GetDlgItem(id));
}

BOOL CPageResult::OnInitDialog()
{
    QWidget* panel = GetSafeHwnd();
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 2, 0, 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (const ButtonDef& def : kButtons) {
        QToolButton* button = NewCommandButton(this, panel, UINT(def.id), def.icon, def.glyph,
                                               def.tip);
        button->setFixedSize(24, 22);
        grid->addWidget(button, def.row, def.column);
    }
    row->addLayout(grid);

    m_pList = new QListWidget(panel);
    m_pList->setAccessibleName(QStringLiteral("Chain"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setFlow(QListView::LeftToRight);
    m_pList->setMovement(QListView::Static);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setWrapping(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setGridSize(QSize(76, m_pSheet->pageImageSize.height() + 30));
    m_pList->setWordWrap(true);
    m_pList->setFixedHeight(m_pSheet->pageImageSize.height() + 40);
    SetDlgItem(IDC_CHAIN_LIST, m_pList);
    row->addWidget(m_pList, 1);
    // The list is also the context object of both connections, so they end with it. A double click
    // starts with a single one, so the entry is loaded into its page before it is removed.
    QObject::connect(m_pList, &QListWidget::itemClicked, m_pList,
                     [this](QListWidgetItem* item) { OnClickChain(m_pList->row(item)); });
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, m_pList,
                     [this](QListWidgetItem*) { OnRemove(); });

    m_pSheet->FillChainList(m_pList);
    const bool preview = m_pSheet->HasPreview() != FALSE;
    // These three are created in any case and only hidden, so GetButton finds them in a sheet
    // without a preview too.
    for (int id : {IDC_CHAIN_PREVIEW, IDC_CHAIN_LOAD, IDC_CHAIN_SAVE})
        GetButton(id)->setVisible(preview);
    GetButton(IDC_CHAIN_PREVIEW)->setEnabled(preview);
    return CBCGPDialog::OnInitDialog();
}

BOOL CPageResult::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (int(LOWORD(wParam))) {
    case IDC_CHAIN_ADD: OnAdd(); return TRUE;
    case IDC_CHAIN_REMOVE: OnRemove(); return TRUE;
    case IDC_CHAIN_RESET: OnReset(); return TRUE;
    case IDC_CHAIN_UP: OnMoveUp(); return TRUE;
    case IDC_CHAIN_DOWN: OnMoveDown(); return TRUE;
    case IDC_CHAIN_PREVIEW: m_pSheet->ShowPreviewBar(); return TRUE;
    case IDC_CHAIN_LOAD: m_pSheet->LoadEffectFile(); return TRUE;
    case IDC_CHAIN_SAVE: m_pSheet->SaveEffectToCategory(); return TRUE;
    default: return CBCGPDialog::OnCommand(wParam, lParam);
    }
}

void CPageResult::Refill()
{
    // Filling rebuilds the rows, so the row number is remembered and selected again only if the
    // new list still reaches it: row 4 is dropped when three entries remain.
    const int selected = m_pList->currentRow();
    m_pSheet->FillChainList(m_pList);
    if (selected >= 0 && selected < m_pList->count())
        SelectListCtrlItem(m_pList, selected);
}

void CPageResult::OnAdd()
{
    // The sheet adds first and answers the new entry's index; a negative answer means nothing was
    // added, so the list stays as it is.
    const int index = m_pSheet->AddChainEntry();
    if (index < 0)
        return;
    QString name;
    m_pSheet->GetEntryName(name, index);
    const int page = m_pSheet->GetActiveIndex();
    // The list's images are the sheet's strip, set when the list was filled.
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, page);
    const int image = m_pSheet->GetPageImage(page);
    if (image >= 0 && image < m_pSheet->pageImages.size())
        item->setIcon(QIcon(m_pSheet->pageImages[image]));
    m_pList->insertItem(index, item);
    SelectListCtrlItem(m_pList, index);
}

void CPageResult::OnRemove()
{
    int sel = m_pList->selectedItems().isEmpty() ? -1 : m_pList->currentRow();
    if (sel < 0)
        return;
    m_pSheet->RemoveChainEntry(sel);
    // takeItem removes the row and hands the item over, so it has to be deleted here.
    delete m_pList->takeItem(sel);
    if (m_pList->count() == 0) {
        m_pList->clearSelection();
        return;
    }
    // The next entry moves into the freed row and is selected; after the last one is removed, the
    // new last is. With three rows, removing row 2 leaves two, and min(2, 1) selects row 1.
    sel = std::min(sel, m_pList->count() - 1);
    SelectListCtrlItem(m_pList, sel);
}

void CPageResult::Move(int step)
{
    const int sel = m_pList->selectedItems().isEmpty() ? -1 : m_pList->currentRow();
    if (sel < 0)
        return;
    const int target = sel + step;
    if (target < 0 || target >= m_pList->count())
        return;
    m_pSheet->MoveChainEntry(target, sel);
    QListWidgetItem* a = m_pList->item(sel);
    QListWidgetItem* b = m_pList->item(target);
    // The contents change places while the item objects stay in their rows. The copy is needed
    // because the first assignment overwrites a.
    const QListWidgetItem copy(*a);
    *a = *b;
    *b = copy;
    SelectListCtrlItem(m_pList, target);
}

void CPageResult::OnMoveUp()
{
    Move(-1);
}

void CPageResult::OnMoveDown()
{
    Move(1);
}

void CPageResult::OnReset()
{
    // The rows go before the chain does, so no row stands for a missing entry while the sheet
    // reacts.
    m_pList->clear();
    m_pSheet->ResetChain();
}

void CPageResult::OnClickChain(int item)
{
    if (item >= 0)
        m_pSheet->SelectChainEntry(item);
}
