#pragma once
// The list control every list of the explorer family is built on. One model over the row data
// objects is shown by two views stacked in one widget: a list view for icons, small icons and
// list, a tree view with a header for details; both share one selection. Rows are asked for only
// while they are on screen (uniform item sizes), so a list of many thousand rows stays quick.
//
// Cell texts are typed per column: the type decides how a text is shown (thousands grouped,
// seconds as minutes:seconds) and how the column sorts. The list's columns, view and sorting are
// kept per list under "Quorvex Explorer\<name>" in the application's settings.
//
// Keys Shift+F10, F2, F5, Delete and Alt+Enter are taken before any frame shortcut and posted to
// the control as its context-menu, edit, refresh, delete and properties requests.

#include "shellitems/ListRowData.h"
#include "listwidgets/Ids.h"
#include "platform/framework/CWnd.h"

#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

template <class T> class OptionFields;

class CDD_OleDropTargetInfo;
class CInPlaceEdit;
class CListDropTarget;
class CUIODListModel;
class QFont;
class QHeaderView;
class QItemSelectionModel;
class QListView;
class QMimeData;
class QObject;
class QPixmap;
class QRect;
class QStackedWidget;
class QTreeView;
class QWidget;

// What one sort passes to the comparison.
struct CUIODListCtrlSortInfo
{
    BOOL ascending = TRUE;
    int column = 0;
    int columnType = 0;
};

using PFNLVCOMPARE = int (*)(const CUIListCtrlData*, const CUIListCtrlData*,
                             const CUIODListCtrlSortInfo&);

class CUIODListCtrl : public CWnd
{
public:
    explicit CUIODListCtrl(BOOL dragAndDrop = TRUE);
    ~CUIODListCtrl() override;

    // Makes the control's widget as a child of the parent widget; the style's view type and
    // bits are added to the creation view type. The state is loaded first.
    BOOL Create(DWORD style, QWidget* parent, CWnd* parentWnd = nullptr);
    QWidget* GetWidget() const { return GetSafeHwnd(); }
    QTreeView* GetDetailsView() const { return m_pTree; }
    QListView* GetIconView() const { return m_pList; }
    // The view shown for the current view type.
    QWidget* GetActiveView() const;

    // Per-row look.
    virtual void SetRowFont(int row, const QFont* font);
    virtual void SetRowBold(int row, BOOL bold);
    virtual void SetCellFont(int row, int column, const QFont* font);
    virtual void SetCellBold(int row, int column, BOOL bold);
    virtual void SetColumnFormat(int column, int format);
    // Runs LoadState, then adds the creation view type and LVS_SHOWSELALWAYS.
    virtual void AdjustCreateStyle(DWORD& style);
    virtual void Initialize() {}
    // Sends 0x83E9 with the code and data to the parent window.
    virtual LRESULT NotifyParent(WPARAM code, LPARAM data);

    // The headings joined by "|"; with a section the state is loaded. Calling again with the same
    // headings keeps every row. Returns the column count.
    int InitColumns(const QString& headings, const QString& section = {});
    int InitColumns(UINT iconId, const QString& headings, const QString& section = {});
    virtual int InitColumns(const std::vector<UINT>& iconIds, const QString& headings,
                            const QString& section);

    virtual int SetCellReal(int row, int column, double value, int columnType);
    virtual int SetCellInt(int row, int column, int value, int columnType);
    // 1 when the cell had text before, 0 when it was empty or the row or column is refused.
    virtual int SetCellText(int row, int column, const QString& text, int columnType);
    virtual void RedrawRow(int row);
    virtual void SetRowDescription(int row, const QString& text);
    // The index of the column with that heading (case ignored), made at the end when there is none.
    virtual int AddColumn(const QString& heading);
    virtual void SetCellValue(int row, int column, int value);
    virtual void Sort();
    virtual void SaveState();
    virtual void LoadState();
    // The list's own entries of its section, each said once; "Columns" brings the columns' order
    // and widths ("ColumnOrder1", "ColumnWidths1", ...) with it.
    static const OptionFields<CUIODListCtrl>& StateFields();
    virtual int MeasureItem() const;
    virtual void FormatDuration(QString& text) const;
    virtual void FormatThousands(QString& text) const;
    virtual PFNLVCOMPARE GetCompareFunc() const { return &CompareRows; }
    // The text of a cell of a row that keeps no texts of its own; nullopt when not answered.
    virtual std::optional<QString> OnGetDispInfo(int row, int column);
    virtual BOOL OnColumnClick(int column);
    virtual BOOL OnItemActivate() { return FALSE; }
    virtual BOOL OnReturnKey() { return FALSE; }
    // The editor ended: a null text when it was cancelled. Row -1 is a heading.
    virtual BOOL OnEndLabelEdit(int row, int column, const QString* text);
    virtual BOOL OnItemFocused(int row) { return FALSE; }
    virtual bool CanDeleteItem(int row) { return false; }
    virtual void ShowItemProperties(int row) {}
    virtual void Refresh() {}
    virtual void ExecuteItem(int row) {}
    virtual bool RenameItem(int row, int column, const QString& text) { return false; }
    // Details only: the row under a point of the details view's viewport, the cell and its
    // column (in column order); -1 when none.
    virtual int GetCellFromPoint(const QPoint& point, QRect* cell, int* column) const;
    virtual void FreeItemData() {}
    virtual CUIListCtrlData* CreateItemData(CObject* extra, int row);
    virtual void ShowContextMenu(int row, int column, int x, int y);
    // Whether a view or option command (42771-42781) is on and its mark (-1: none, 0 or 1);
    // false for any other command.
    bool ViewCommandState(UINT id, bool* enabled, int* check) const;
    virtual BOOL ShowItemMenu(int row, int column, int x, int y);
    virtual void ResetColumns();

    BOOL SetViewType(DWORD type);
    DWORD GetViewType() const { return m_dwStyle & explorerui::LVS_TYPEMASK; }
    DWORD GetStyle() const { return m_dwStyle; }
    void ModifyStyle(DWORD remove, DWORD add);
    CObject* GetItemExtData(int row) const;
    int SetItemExtData(int row, CObject* data, bool owned);
    CUIListCtrlData* GetItemData(int row) const;
    int SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    void SetItemState(int row, UINT state);
    UINT GetItemState(int row) const;
    void SetCellTextColor(int row, int column, COLORREF color);
    void ResetCellTextColor(int row, int column);
    // The new row's index; 0 and nothing inserted while the list has no column.
    int AddItem(CObject* extra, int image = 0);
    int AddTextItem(int image = 0);
    // Rows added between these two reach the views as one change (a whole folder's rows), not
    // one at a time.
    void BeginAddingRows();
    void EndAddingRows();
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetColumnCount() const { return m_nColumns; }
    QString GetItemText(int row, int column) const;
    // Icons are added to the small and the normal picture lists; the index of the picture.
    int AddIcon(const QIcon& icon);
    int AddIconResource(UINT id);
    virtual const QIcon* GetIcon(int image) const;
    // The picture a row is shown with: by default the picture of its image index.
    virtual const QIcon* GetRowIcon(int row) const;
    // The picture size of the icon view (large) and of the other views.
    virtual QSize GetImageSize(bool large) const;
    // The icon view's cell size; invalid: made from the picture size and two text lines.
    virtual QSize GetIconSpacing() const { return {}; }
    // Repaints the rows on screen (their pictures or texts changed behind the model).
    void UpdateRowsShown();
    // The background a row is painted with; CLR_INVALID: the row data's own colours.
    virtual COLORREF GetRowBkColor(int row) const { return CLR_INVALID; }
    // The rich-text tooltip of a row; empty for none.
    virtual QString GetItemTip(int row) const { return {}; }
    // The tooltip of a column's heading; empty for none.
    virtual QString GetHeaderTip(int column) const { return {}; }

    // Drag and drop. The drag messages (enter, over, leave, drop) reach these only while drag
    // and drop is on; each answers whether it handled the drag, and sets the record's effect.
    virtual BOOL OnDragEnter(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDragOver(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDragLeave(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDrop(CDD_OleDropTargetInfo* info) { return FALSE; }
    // The payload of a drag of the rows (-1 ends the list); the effects it allows, 0 refusing
    // the drag. The base adds nothing and allows a copy.
    virtual DWORD BuildDragData(const int* rows, QMimeData* data) { return explorerui::DROPEFFECT_COPY; }
    // Starts a drag of the selected rows from a point of the active view's viewport, the right
    // button's drag when right is set. The list (then its parent) builds the payload.
    void BeginDrag(bool right, const QPoint& point);
    // The picture a drag of the rows shows under the pointer (a point of the active view's
    // viewport), held where the pointer took the first row: the rows on screen as they are
    // drawn, and a count when more than one goes.
    QPixmap CreateDragPixmap(const std::vector<int>& rows, const QPoint& point, QPoint* hotSpot) const;
    // On every move of a drag over the list: the row under the point goes into the record and
    // becomes the drop row, and the drag-over message asks the list, then its parent. The effect
    // they allow; 0 when neither answers.
    DWORD TrackDragOver(CDD_OleDropTargetInfo& info);
    // The row drawn as the drop target; -1 for none.
    void SetDropRow(int row);
    int GetDropRow() const { return m_nDropRow; }

    int SetCurSel(int row);
    int ClearCurSel();
    int DeselectItem(int row);
    bool IsItemSelected(int row) const;
    void SelectAll();
    void DeselectAll();
    // The selected rows, lowest first.
    std::vector<int> GetSelectedRows() const;
    int GetFirstSelected() const;
    int GetSelectedCount() const;
    BOOL GetFullRowSelection() const { return m_bFullRowSel; }
    DWORD GetExtendedStyle() const { return m_dwExStyle; }
    void SetExtendedStyleBits(DWORD bits, bool on);
    void SetFullRowSelection(BOOL on);
    BOOL GetColumnSizing() const { return m_bColumnSizing; }
    // Row and column under a point of the active view's viewport; -2 on the header, -1 none.
    int HitTestEx(const QPoint& point, int* column) const;
    // Opens the in-place editor over a cell; null when the cell cannot be edited.
    CInPlaceEdit* EditSubLabel(int row, int column);
    // How much of a cell's text the editor selects when it opens, from the start; -1: all.
    virtual int GetEditSelectionLength(int row, int column) const { return -1; }
    QString GetHeaderItemText(int column) const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // The displayed order: the column shown at each position.
    std::vector<int> GetColumnOrderArray() const;
    void SetSection(const QString& name);
    const QString& GetSection() const { return m_strSection; }
    const QString& GetHeadings() const { return m_strHeadings; }
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsAscending() const { return m_bAscending; }
    int GetColumnType(int column) const;
    void SetEmptyListText(const QString& text);
    const QString& GetEmptyListText() const { return m_strEmptyText; }
    virtual void OnHeaderRClick(int x, int y, int column) {}

    // Text rows by the column's type; a column beyond a row's texts compares as an empty text.
    static int CompareRows(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                           const CUIODListCtrlSortInfo& info);
    // The digits, "-" and "+" of a text, and "." in mode 5; at most 255 characters.
    static QString KeepNumberChars(const QString& text, int mode = 0);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Called by the editor when it closes.
    void EndLabelEdit(int row, int column, const QString* text);

protected:
    void OnDestroy() override;
    void OnDeleteKey();
    void ApplyView();
    void ApplyExtendedStyle();
    void ApplyColumnLayout();
    void SortRows(const CUIODListCtrlSortInfo& info);
    void EnsureVisible(int row);
    // Builds and runs the view menu; the chosen command goes through OnCommand.
    void TrackViewMenu(int x, int y);

    COLORREF m_crBkColor;
    COLORREF m_crTextBkColor;
    COLORREF m_crTextColor;
    BOOL m_bFullRowSel = FALSE;
    BOOL m_bClientWidthSel = TRUE;
    BOOL m_bColumnSizing = TRUE;
    BOOL m_bAscending = TRUE;
    BOOL m_bToolTips = FALSE;
    int m_nSortColumn = 0;
    bool m_bHasItemImages = false;
    int m_nColumns = 0;
    std::vector<int> m_widths;
    std::vector<int> m_order;
    std::vector<int> m_types;
    std::vector<int> m_formats;
    DWORD m_dwExStyle = explorerui::LVS_EX_INFOTIP | explorerui::LVS_EX_FULLROWSELECT
                        | explorerui::LVS_EX_GRIDLINES;
    DWORD m_dwCreateStyle = 0;
    DWORD m_dwStyle = 0;
    QString m_strHeadings;
    QStringList m_headingTexts;
    // Where the last view menu opened (screen); (0, 0) when this control did not open it.
    QPoint m_ptContext;
    QString m_strSection;
    QString m_strEmptyText;
    bool m_bDragDrop;
    bool m_bDropFiles = true;
    bool m_bEditCells = true;
    CWnd* m_pPopupWnd = nullptr;
    UINT m_nSingleMenuId = 0;
    UINT m_nMultiMenuId = 0;

private:
    // Reads the order and width of that many columns (1 to 512; any other count reads none).
    void LoadColumnState(int columns);
    friend class CUIODListModel;
    struct Row
    {
        CUIListCtrlData* data = nullptr;
        int image = 0;
        UINT state = 0;
    };
    int InsertRow(CUIListCtrlData* data, int image);
    void ConnectViews();
    bool m_bAddingRows = false;
    void ColumnResizedByUser(int column);

    std::unique_ptr<CUIObjList> m_rowData;
    std::vector<Row> m_rows;
    std::vector<QIcon> m_icons;
    std::unique_ptr<CUIODListModel> m_model;
    QItemSelectionModel* m_pSelection = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QListView* m_pList = nullptr;
    QTreeView* m_pTree = nullptr;
    QObject* m_pKeyFilter = nullptr;
    std::unique_ptr<CListDropTarget> m_pDropTarget;
    int m_nDropRow = -1;
    bool m_bLayingOut = false;
};
