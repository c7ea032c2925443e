/*
 * Fills a two-column list and sets or reads the check boxes of its rows. InitColumns has to run
 * before rows are added, because it creates the columns and records whether AddItem gives each row
 * a box. Ticks are changed through SetCheck by row index.
 */
#include "controls/CFileTypeListCtrl.h"

#include "resources/StringTable.h"

#include <QHeaderView>

CFileTypeListCtrl::CFileTypeListCtrl(QWidget* parent) : CBCGPListCtrl(parent) {}

void CFileTypeListCtrl::InitColumns(BOOL bCheckBoxes, UINT nSecondTitleId, UINT nFirstTitleId)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(false);
    m_bCheckBoxes = bCheckBoxes;
    InsertColumn(0, LoadStringText(nFirstTitleId), 150);
    InsertColumn(1, LoadStringText(nSecondTitleId), 300);
}

int CFileTypeListCtrl::AddItem(const QString& first, const QString& second)
{
    const int n = InsertItem(GetItemCount(), first);
    SetItemText(n, 1, second);
    // A row of a list with check boxes always shows one.
    if (m_bCheckBoxes)
        topLevelItem(n)->setCheckState(0, Qt::Unchecked);
    return n;
}

int CFileTypeListCtrl::AddCheckedItem(BOOL bChecked, const QString& first, const QString& second)
{
    const int n = AddItem(first, second);
    // AddItem may already have given the row an empty box; this sets the state the caller wants.
    SetCheck(n, bChecked);
    return n;
}

BOOL CFileTypeListCtrl::GetCheck(int nItem) const
{
    // An index outside the list finds no item and reads as unchecked.
    const QTreeWidgetItem* item = topLevelItem(nItem);
    return item && item->checkState(0) == Qt::Checked;
}

void CFileTypeListCtrl::SetCheck(int nItem, BOOL bCheck)
{
    if (QTreeWidgetItem* item = topLevelItem(nItem))
        item->setCheckState(0, bCheck ? Qt::Checked : Qt::Unchecked);
}

void CFileTypeListCtrl::CheckAll()
{
    // Each row whose state really changes emits its own itemChanged, so connected handlers run
    // inside this loop.
    for (int n = 0; n < GetItemCount(); ++n)
        SetCheck(n, TRUE);
}

void CFileTypeListCtrl::UncheckAll()
{
    for (int n = 0; n < GetItemCount(); ++n)
        SetCheck(n, FALSE);
}

int CFileTypeListCtrl::GetSelectedIndex() const
{
    // The order of selectedItems is not relied on: the smallest index wins, and -1 stands for an
    // empty selection.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    int first = -1;
    for (const QTreeWidgetItem* item : selected) {
        const int n = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        if (first < 0 || n < first)
            first = n;
    }
    return first;
}
