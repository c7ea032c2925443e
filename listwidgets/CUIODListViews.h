#pragma once
// The list control's model and what shows it: the rows and columns of one list, the delegate that
// paints their cells, the icon and details views, and the filter that takes the list's own keys.

#include "listwidgets/CUIODListCtrl.h"

#include <QAbstractItemModel>

class QAbstractItemDelegate;

namespace odlist {

// The picture sizes of the small and the large icon views.
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;

// The delegate both views paint their cells with.
QAbstractItemDelegate* NewDelegate(CUIODListCtrl* list);
// The icon, small icon and list views; the details view. Both paint the empty-list text and
// start their drags through the list.
QListView* NewIconView(CUIODListCtrl* list);
QTreeView* NewDetailsView(CUIODListCtrl* list);
// Takes the list's own keys before any frame shortcut and tells it of Enter.
QObject* NewKeyFilter(CUIODListCtrl* list);

} // namespace odlist

// The rows and columns of one list, for both of its views.
class CUIODListModel : public QAbstractItemModel
{
public:
    explicit CUIODListModel(CUIODListCtrl* list) : m_pList(list) {}

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_pList->m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(m_pList->m_nColumns, 1);
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole && section < m_pList->m_headingTexts.size())
            return m_pList->m_headingTexts[section];
        if (role == Qt::TextAlignmentRole)
            return int(Alignment(section) | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole) {
            const QString tip = m_pList->GetHeaderTip(section);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                               : Qt::NoItemFlags;
    }

    Qt::Alignment Alignment(int column) const
    {
        const int format = column > 0 && column < int(m_pList->m_formats.size())
                               ? m_pList->m_formats[size_t(column)]
                               : explorerui::LVCFMT_LEFT;
        return format == explorerui::LVCFMT_RIGHT ? Qt::AlignRight : format == explorerui::LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
    }

    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void RowChanged(int row)
    {
        if (m_pList->m_bAddingRows)
            return; // the views learn of the rows when they are all in
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void HeadingsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

    // Moves every row to its new place, keeping the selection and the current row with it.
    void Reorder(const std::vector<int>& newOfOld)
    {
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before)
            after.push_back(index(newOfOld[size_t(old.row())], old.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }

private:
    CUIODListCtrl* m_pList;
};
