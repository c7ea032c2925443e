/*
 * Changes and reads the selection, finds the cell under a point and edits cell texts in place.
 * Both views share one selection model, so the selection methods work on it with row indexes and
 * need not know which view is shown. Hit tests and editing do depend on the view, because only
 * details has columns. An edit starts in EditSubLabel and comes back through EndLabelEdit to
 * OnEndLabelEdit, where RenameItem decides whether the cell takes the new text.
 */
#include "listwidgets/CUIODListCtrl.h"

#include "listwidgets/CInPlaceEdit.h"
#include "listwidgets/CUIODListViews.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>

using namespace explorerui;

// Selection ---------------------------------------------------------------------------------------

int CUIODListCtrl::SetCurSel(int row)
{
    if (m_rows.empty() || !GetItemData(row) || !m_pSelection)
        return -1;
    const QModelIndex index = m_model->index(row, 0);
    // Adds the row without clearing the others, which SelectAll relies on. The current index then
    // moves with NoUpdate so that the selection stays as it is.
    m_pSelection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return 1;
}

int CUIODListCtrl::ClearCurSel()
{
    const int first = GetFirstSelected();
    // Only the lowest selected row is dropped: with 2, 5 and 7 selected, 5 and 7 stay.
    return first < 0 ? -1 : DeselectItem(first);
}

int CUIODListCtrl::DeselectItem(int row)
{
    if (!GetItemData(row) || !m_pSelection)
        return -1;
    const QModelIndex index = m_model->index(row, 0);
    m_pSelection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // IsItemSelected also counts the current row as selected, so the row must stop being current
    // too.
    if (m_pSelection->currentIndex().row() == row)
        m_pSelection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return 1;
}

bool CUIODListCtrl::IsItemSelected(int row) const
{
    if (!GetItemData(row) || !m_pSelection)
        return false;
    // isRowSelected wants the whole row; the last test also accepts a row selected in its first
    // column alone.
    return m_pSelection->isRowSelected(row, {}) || m_pSelection->currentIndex().row() == row
           || m_pSelection->isSelected(m_model->index(row, 0));
}

void CUIODListCtrl::SelectAll()
{
    // Runs from the bottom up, so row 0 ends as the current one.
    for (int row = GetItemCount() - 1; row >= 0; --row)
        SetCurSel(row);
}

void CUIODListCtrl::DeselectAll()
{
    for (int row = GetItemCount() - 1; row >= 0; --row)
        DeselectItem(row);
}

std::vector<int> CUIODListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    if (!m_pSelection)
        return rows;
    for (const QModelIndex& index : m_pSelection->selectedIndexes())
        rows.push_back(index.row());
    // The model gives one index per selected cell: rows 4 and 2 in three columns give six entries,
    // reduced to 2, 4. Sorting comes first because unique removes only neighbouring duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CUIODListCtrl::GetFirstSelected() const
{
    const std::vector<int> rows = GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

int CUIODListCtrl::GetSelectedCount() const
{
    return int(GetSelectedRows().size());
}

void CUIODListCtrl::EnsureVisible(int row)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(GetActiveView()))
        view->scrollTo(m_model->index(row, 0));
}

void CUIODListCtrl::SetExtendedStyleBits(DWORD bits, bool on)
{
    const DWORD before = m_dwExStyle;
    m_dwExStyle = on ? (m_dwExStyle | bits) : (m_dwExStyle & ~bits);
    ApplyExtendedStyle();
    if (m_dwExStyle != before)
        SaveState();
}

void CUIODListCtrl::SetFullRowSelection(BOOL on)
{
    if (bool(m_bFullRowSel) == bool(on))
        return;
    m_bFullRowSel = on;
    if (!(m_dwStyle & LVS_OWNERDRAWFIXED))
        SetExtendedStyleBits(LVS_EX_FULLROWSELECT, on);
    ApplyExtendedStyle();
    // Saved here as well, since the call above saves only when the style bits change. By default
    // the bit is set while m_bFullRowSel is FALSE, so a first switch on changes only the member.
    SaveState();
}

void CUIODListCtrl::SetEmptyListText(const QString& text)
{
    m_strEmptyText = text;
    if (QWidget* view = GetActiveView())
        static_cast<QAbstractItemView*>(view)->viewport()->update();
}

// Hit tests and editing ----------------------------------------------------------------------------

int CUIODListCtrl::HitTestEx(const QPoint& point, int* column) const
{
    if (column)
        *column = 0;
    if (GetViewType() != LVS_REPORT) {
        const QModelIndex index = m_pList ? m_pList->indexAt(point) : QModelIndex();
        return index.isValid() ? index.row() : -1;
    }
    // Viewport coordinates start below the header, so a negative y lies on it.
    if (point.y() < 0)
        return -2;
    const QModelIndex index = m_pTree->indexAt(point);
    if (!index.isValid())
        return -1;
    if (column)
        *column = index.column();
    return index.row();
}

int CUIODListCtrl::GetCellFromPoint(const QPoint& point, QRect* cell, int* column) const
{
    if (GetViewType() != LVS_REPORT || !m_pTree)
        return -1;
    const QModelIndex index = m_pTree->indexAt(point);
    if (!index.isValid())
        return -1;
    if (column)
        *column = index.column();
    if (cell) {
        QRect rect = m_pTree->visualRect(index);
        // A cell reaching past the view is cut at its edge: one spanning 180 to 320 in a viewport
        // 250 wide ends at 249. On a miss, cell and column stay untouched.
        rect.setRight(std::min(rect.right(), m_pTree->viewport()->rect().right()));
        *cell = rect;
    }
    return index.row();
}

CInPlaceEdit* CUIODListCtrl::EditSubLabel(int row, int column)
{
    if (!m_bEditCells || !(m_dwStyle & LVS_EDITLABELS) || !GetItemData(row) || column < 0
        || column >= std::max(m_nColumns, 1))
        return nullptr;
    auto* view = static_cast<QAbstractItemView*>(GetActiveView());
    if (!view)
        return nullptr;
    const QModelIndex index = m_model->index(row, GetViewType() == LVS_REPORT ? column : 0);
    // Scrolling comes first, since it moves the rectangle read next.
    view->scrollTo(index);
    QRect rect = view->visualRect(index);
    if (GetViewType() == LVS_REPORT) {
        if (GetColumnWidth(column) <= 4)
            return nullptr;
        rect.setLeft(rect.left() + 4);
        // The left edge has already moved by 4, so that is taken back first: a column at 100, 80
        // wide, gives an editor from 104 to 177.
        rect.setRight(std::min(rect.left() - 4 + GetColumnWidth(column) - 3,
                               view->viewport()->rect().right()));
    }
    auto* editor = new CInPlaceEdit(this, row, column, GetItemText(row, column), view->viewport());
    // Column 0 is left-aligned whatever its format, as is a column without a stored format.
    const int format = column < int(m_formats.size()) && column > 0 ? m_formats[size_t(column)] : LVCFMT_LEFT;
    editor->setAlignment(format == LVCFMT_RIGHT ? Qt::AlignRight
                         : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                   : Qt::AlignLeft);
    editor->setGeometry(rect.left(), rect.top(), std::max(rect.width(), 20),
                        std::max(rect.height(), editor->sizeHint().height()));
    if (const int length = GetEditSelectionLength(row, column); length >= 0)
        editor->setSelection(0, length);
    editor->show();
    editor->setFocus();
    return editor;
}

void CUIODListCtrl::EndLabelEdit(int row, int column, const QString* text)
{
    OnEndLabelEdit(row, column, text);
}

BOOL CUIODListCtrl::OnEndLabelEdit(int row, int column, const QString* text)
{
    if (!text)
        return TRUE;
    if (row != -1) {
        // The cell changes only after RenameItem accepts; the base version refuses, so a list must
        // override it to keep edits.
        if (RenameItem(row, column, *text))
            SetCellText(row, column, *text, GetColumnType(column));
        return TRUE;
    }
    const QString old = GetHeaderItemText(column);
    // An empty heading skips the search, because indexOf finds an empty text at 0 and the new text
    // would be inserted in front.
    const qsizetype at = old.isEmpty() ? -1 : m_strHeadings.indexOf(old);
    if (at >= 0)
        m_strHeadings.replace(at, old.size(), *text);
    if (RenameItem(-1, column, *text) && column >= 0 && column < m_headingTexts.size()) {
        m_headingTexts[column] = *text;
        m_model->HeadingsChanged();
    }
    return TRUE;
}
