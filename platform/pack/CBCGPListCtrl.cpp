/*
 * Implements a report list on a QTreeWidget: rows are top-level items, sub-items are their
 * columns, and a row's data value sits in column 0 under Qt::UserRole. The delegate installed by
 * the constructor calls back into the list whenever a cell's style is prepared, so the colours are
 * not stored in the items.
 */
#include "platform/pack/CBCGPListCtrl.h"

#include "platform/pack/CBCGPButton.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Asks the list for each cell's colours as it is drawn.
class CellColours : public QStyledItemDelegate
{
public:
    explicit CellColours(CBCGPListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The model's own look is filled in first, so the owner's colours set below override it.
        QStyledItemDelegate::initStyleOption(option, index);
        // An item below a row is asked for under its parent's row number.
        const int row = index.parent().isValid() ? index.parent().row() : index.row();
        const COLORREF text = m_pList->OnGetCellTextColor(row, index.column());
        const COLORREF back = m_pList->OnGetCellBkColor(row, index.column());
        if (text != COLORREF(-1))
            option->palette.setColor(QPalette::Text, ColorFromRef(text));
        if (back != COLORREF(-1))
            option->backgroundBrush = QBrush(ColorFromRef(back));
    }

private:
    CBCGPListCtrl* m_pList;
};

} // namespace

CBCGPListCtrl::CBCGPListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(0);
    setItemDelegate(new CellColours(this));
}

int CBCGPListCtrl::InsertColumn(int nCol, const QString& heading, int nWidth)
{
    QStringList labels;
    for (int i = 0; i < columnCount(); ++i)
        labels << headerItem()->text(i);
    // With two columns, an nCol of 9 becomes 2 and appends, and a negative one becomes 0.
    nCol = qBound(0, nCol, int(labels.size()));
    labels.insert(nCol, heading);
    setColumnCount(int(labels.size()));
    setHeaderLabels(labels);
    setColumnWidth(nCol, nWidth);
    return nCol;
}

int CBCGPListCtrl::InsertItem(int nItem, const QString& text)
{
    nItem = qBound(0, nItem, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    insertTopLevelItem(nItem, item);
    return nItem;
}

BOOL CBCGPListCtrl::SetItemText(int nItem, int nSubItem, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(nItem);
    // The minimum of 1 lets column 0 take text before a column has been inserted.
    if (!item || nSubItem < 0 || nSubItem >= qMax(1, columnCount()))
        return FALSE;
    item->setText(nSubItem, text);
    return TRUE;
}

QString CBCGPListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidgetItem* item = topLevelItem(nItem);
    return item ? item->text(nSubItem) : QString();
}

BOOL CBCGPListCtrl::SetItemData(int nItem, DWORD_PTR data)
{
    QTreeWidgetItem* item = topLevelItem(nItem);
    if (!item)
        return FALSE;
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(data)));
    return TRUE;
}

DWORD_PTR CBCGPListCtrl::GetItemData(int nItem) const
{
    QTreeWidgetItem* item = topLevelItem(nItem);
    return item ? DWORD_PTR(item->data(0, Qt::UserRole).value<quintptr>()) : 0;
}

BOOL CBCGPListCtrl::DeleteItem(int nItem)
{
    // Taking the item out passes its ownership here. A bad index gives null, which delete ignores,
    // and the result is FALSE.
    QTreeWidgetItem* item = takeTopLevelItem(nItem);
    delete item;
    return item != nullptr;
}

int CBCGPListCtrl::GetSelectionMark() const
{
    QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
}
