#pragma once
// A report list (rows of cells under column headers) whose cells take their colours from the
// owner: OnGetCellTextColor and OnGetCellBkColor are asked for every cell as it is drawn.

#include "platform/pack/PackTypes.h"

#include <QTreeWidget>

class CBCGPListCtrl : public QTreeWidget
{
public:
    explicit CBCGPListCtrl(QWidget* parent = nullptr);

    int InsertColumn(int nCol, const QString& heading, int nWidth = 100);
    // Inserts a row before nItem (appends past the end); returns its index.
    int InsertItem(int nItem, const QString& text);
    BOOL SetItemText(int nItem, int nSubItem, const QString& text);
    QString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR data);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL DeleteItem(int nItem);
    void DeleteAllItems() { clear(); }
    int GetItemCount() const { return topLevelItemCount(); }
    int GetSelectionMark() const;

    // Colours of a cell; (COLORREF)-1 keeps the look's colour.
    virtual COLORREF OnGetCellTextColor(int nRow, int nColumn) { return COLORREF(-1); }
    virtual COLORREF OnGetCellBkColor(int nRow, int nColumn) { return COLORREF(-1); }
};
