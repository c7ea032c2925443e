/*
 * Runs the list window: it builds an icon view and a details view over one model, and handles
 * rows, icons, cell looks, menus and messages. m_rowData owns the data of the rows, while m_rows
 * holds plain pointers to it in display order; the model is told of row changes so that both views
 * follow. Style bits and flags are shared settings, which ApplyView and ApplyExtendedStyle carry
 * to the widgets. Create must run before anything is shown, and InitColumns before rows can be
 * added. User input arrives through the connections of ConnectViews or as messages in WindowProc.
 */
#include "listwidgets/CUIODListCtrl.h"

#include "listwidgets/CUIODListViews.h"
#include "listwidgets/DropTargets.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace explorerui;

namespace {

struct ViewMenuEntry
{
    UINT id;
    const char* text;
};

const ViewMenuEntry kViewMenu[] = {
    {ID_VIEW_LARGEICONS, "&Large Icons"}, {ID_VIEW_SMALLICONS, "&Small Icons"},
    {ID_VIEW_LIST, "&List"},              {ID_VIEW_DETAILS, "Detail"},
    {0, nullptr},                         {ID_VIEW_GRIDLINES, "&Grid Lines"},
    {ID_VIEW_TRACK_SELECT, "&Hot Tracking"}, {0, nullptr},
    {ID_VIEW_FULL_ROW_SELECTION, "&Full Row Selection"},
    {ID_VIEW_COLUMN_SIZING, "&Column Sizing"}, {ID_VIEW_COLUMN_ORDERING, "Column &Ordering"},
};

void RegisterViewMenu()
{
    // The static makes this happen once per process, however many lists are made; entries with id
    // 0 become separators.
    static const bool registered = [] {
        QList<MenuItemResource> items;
        for (const ViewMenuEntry& entry : kViewMenu)
            items.push_back(entry.id ? MenuItemResource(entry.id, entry.text) : MenuItemResource());
        uires::AddMenu({IDR_LIST_VIEW_MENU, {MenuItemResource(0, "View", items)}});
        return true;
    }();
    (void)registered;
}

} // namespace

CUIODListCtrl::CUIODListCtrl(BOOL dragAndDrop)
    : m_crBkColor(RowWindowColor()),
      m_crTextBkColor(RowWindowColor()),
      m_crTextColor(RowWindowTextColor()),
      m_strEmptyText(LoadStringText(IDS_EMPTY_LIST)),
      m_bDragDrop(dragAndDrop),
      m_rowData(std::make_unique<CUIObjList>()),
      m_model(std::make_unique<CUIODListModel>(this))
{
    RegisterViewMenu();
}

CUIODListCtrl::~CUIODListCtrl()
{
    // The widget goes later (the window deletes it); until then its views must neither ask the
    // model for rows being freed nor reach this control.
    if (QWidget* widget = GetSafeHwnd()) {
        // Saved first, while the header can still tell the column order.
        SaveState();
        // The widget was the context object of the connections, so this cuts off the lambdas that
        // hold this control's pointer.
        for (QObject* sender : std::initializer_list<QObject*>{m_pSelection, m_pTree->header(), m_pTree, m_pList})
            QObject::disconnect(sender, nullptr, widget, nullptr);
        // The key filter and the delegate were made with this control's pointer but belong to the
        // widget, which lives longer.
        delete m_pKeyFilter;
        m_pDropTarget.reset();
        m_pTree->setModel(nullptr);
        m_pList->setModel(nullptr);
        m_pTree->setItemDelegate(nullptr);
        m_pList->setItemDelegate(nullptr);
    }
}

BOOL CUIODListCtrl::Create(DWORD style, QWidget* parent, CWnd* parentWnd)
{
    // Must run before m_dwStyle is set, since it adds the stored view type.
    AdjustCreateStyle(style);
    m_dwStyle = style;
    m_pParentWnd = parentWnd;
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget(widget);
    layout->addWidget(m_pStack);
    m_pList = odlist::NewIconView(this);
    m_pTree = odlist::NewDetailsView(this);
    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pTree);
    // One delegate serves both views; the widget owns it, as a view does not take ownership of its
    // delegate.
    auto* delegate = odlist::NewDelegate(this);
    delegate->setParent(widget);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_pList),
                                    static_cast<QAbstractItemView*>(m_pTree)}) {
        view->setModel(m_model.get());
        view->setItemDelegate(delegate);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setTextElideMode(Qt::ElideNone);
        // A drag starts even with drag and drop off; only the drop target depends on it.
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->viewport()->installEventFilter(new RightButtonDragFilter(view));
    }
    // setModel gives each view its own selection model, so the tree's is shared only after both
    // have the model. Selection and current row then survive a switch of view.
    m_pSelection = m_pTree->selectionModel();
    m_pList->setSelectionModel(m_pSelection);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setItemsExpandable(false);
    m_pTree->setUniformRowHeights(true);
    m_pTree->setAllColumnsShowFocus(true);
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->header()->setSortIndicatorShown(false);
    m_pTree->header()->setSectionsClickable(true);
    m_pTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pList->setUniformItemSizes(true);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setSelectionRectVisible(true);
    auto* keys = odlist::NewKeyFilter(this);
    keys->setParent(widget);
    m_pKeyFilter = keys;
    m_pList->installEventFilter(keys);
    m_pTree->installEventFilter(keys);
    // Before ApplyView, which turns drops on for the icon view only if a target exists.
    if (m_bDragDrop) {
        m_pDropTarget = std::make_unique<CListDropTarget>(this);
        m_pDropTarget->Register(m_pList->viewport());
        m_pDropTarget->Register(m_pTree->viewport());
    }
    widget->setAccessibleName("List");
    // ConnectViews uses the attached widget as its context, so Attach comes first.
    Attach(widget);
    ConnectViews();
    ApplyView();
    ApplyExtendedStyle();
    return TRUE;
}

void CUIODListCtrl::ConnectViews()
{
    // With the widget as context, the connections end with it, and the destructor can drop them by
    // naming it.
    QObject* context = GetSafeHwnd();
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_pList),
                                    static_cast<QAbstractItemView*>(m_pTree)}) {
        QObject::connect(view, &QAbstractItemView::doubleClicked, context,
                         [this](const QModelIndex&) { OnItemActivate(); });
        QObject::connect(view, &QWidget::customContextMenuRequested, context,
                         [this, view](const QPoint& pos) {
                             int column = 0;
                             const int row = HitTestEx(pos, &column);
                             // At -2 no menu is shown at all; other values, -1 for no row
                             // included, go on to ShowContextMenu.
                             if (row == -2)
                                 return;
                             const QPoint global = view->viewport()->mapToGlobal(pos);
                             ShowContextMenu(row, column, global.x(), global.y());
                         });
    }
    QObject::connect(m_pSelection, &QItemSelectionModel::currentRowChanged, context,
                     [this](const QModelIndex& current) {
                         // A row can become current without being selected, for example with Ctrl
                         // and an arrow key; that is not reported.
                         if (current.isValid() && IsItemSelected(current.row()))
                             OnItemFocused(current.row());
                     });
    QHeaderView* header = m_pTree->header();
    QObject::connect(header, &QHeaderView::sectionClicked, context,
                     [this](int column) { OnColumnClick(column); });
    QObject::connect(header, &QHeaderView::sectionResized, context,
                     [this](int column, int, int) {
                         if (!m_bLayingOut && m_bColumnSizing)
                             ColumnResizedByUser(column);
                     });
    QObject::connect(header, &QWidget::customContextMenuRequested, context,
                     [this, header](const QPoint& pos) {
                         const QPoint global = header->mapToGlobal(pos);
                         OnHeaderRClick(global.x(), global.y(), header->logicalIndexAt(pos));
                     });
}

QWidget* CUIODListCtrl::GetActiveView() const
{
    return GetViewType() == LVS_REPORT ? static_cast<QWidget*>(m_pTree) : m_pList;
}

void CUIODListCtrl::ApplyView()
{
    if (!m_pStack)
        return;
    const DWORD type = GetViewType();
    // Read before the switch, since the page shown next must take over the focus from the hidden
    // one.
    const bool hadFocus = m_pStack->currentWidget() && m_pStack->currentWidget()->hasFocus();
    if (type == LVS_REPORT) {
        m_pTree->setIconSize(GetImageSize(false));
        m_pStack->setCurrentWidget(m_pTree);
    } else {
        m_pList->setViewMode(type == LVS_ICON ? QListView::IconMode : QListView::ListMode);
        // Must come before the two drag and drop settings below, which it would otherwise undo.
        m_pList->setMovement(QListView::Static);
        // A static list view turns dragging and drops off: the list's drags and drop target
        // need them whatever the view.
        m_pList->setDragDropMode(QAbstractItemView::DragOnly);
        m_pList->viewport()->setAcceptDrops(m_pDropTarget != nullptr);
        m_pList->setWrapping(true);
        // List mode fills columns from top to bottom; both icon modes fill rows from left to
        // right.
        m_pList->setFlow(type == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
        const QSize icon = GetImageSize(type == LVS_ICON);
        m_pList->setIconSize(icon);
        QSize grid;
        if (type == LVS_ICON) {
            // Without a spacing of its own the cell is three icons wide and leaves room for two
            // lines of text: a 32-pixel icon with a 16-pixel font height gives 96 by 72.
            grid = GetIconSpacing();
            if (!grid.isValid())
                grid = QSize(icon.width() * 3, icon.height() + 2 * m_pList->fontMetrics().height() + 8);
        }
        // The other types pass an invalid size, which turns the grid off and lets items take their
        // own size.
        m_pList->setGridSize(grid);
        m_pList->setWordWrap(type == LVS_ICON);
        m_pStack->setCurrentWidget(m_pList);
    }
    if (hadFocus)
        m_pStack->currentWidget()->setFocus();
}

void CUIODListCtrl::ApplyExtendedStyle()
{
    if (!m_pTree)
        return;
    m_pTree->header()->setSectionsMovable(m_dwExStyle & LVS_EX_HEADERDRAGDROP);
    m_pTree->header()->setSectionResizeMode(m_bColumnSizing ? QHeaderView::Interactive
                                                            : QHeaderView::Fixed);
    // Either the list's own flag or the extended style bit is enough for whole-row selection.
    m_pTree->setSelectionBehavior(m_bFullRowSel || (m_dwExStyle & LVS_EX_FULLROWSELECT)
                                      ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectItems);
    m_pTree->setMouseTracking(m_dwExStyle & LVS_EX_TRACKSELECT);
    m_pList->setMouseTracking(m_dwExStyle & LVS_EX_TRACKSELECT);
}

void CUIODListCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    // Removal comes first, so a bit named in both ends up set. Unlike SetViewType this does not
    // save the state.
    m_dwStyle = (m_dwStyle & ~remove) | add;
    ApplyView();
}

BOOL CUIODListCtrl::SetViewType(DWORD type)
{
    const DWORD before = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~LVS_TYPEMASK) | (type & LVS_TYPEMASK);
    // An unchanged type skips the relayout and the save.
    if (m_dwStyle == before)
        return FALSE;
    ApplyView();
    SaveState();
    return TRUE;
}

void CUIODListCtrl::AdjustCreateStyle(DWORD& style)
{
    // LoadState fills m_dwCreateStyle, so it must run first. It does nothing without a section, so
    // SetSection belongs before Create if the stored view type is wanted.
    LoadState();
    style |= m_dwCreateStyle | LVS_SHOWSELALWAYS;
}

LRESULT CUIODListCtrl::NotifyParent(WPARAM code, LPARAM data)
{
    return m_pParentWnd ? m_pParentWnd->SendMessage(WM_APP_NOTIFY_PARENT, code, data) : 0;
}

// Rows -----------------------------------------------------------------------------------------

CUIListCtrlData* CUIODListCtrl::CreateItemData(CObject* extra, int)
{
    // The default row keeps only the caller's object, which it does not own; its texts come from
    // OnGetDispInfo.
    auto* data = new CUIListCtrlData(m_nColumns);
    data->SetExtData(extra, false);
    return data;
}

int CUIODListCtrl::InsertRow(CUIListCtrlData* data, int image)
{
    const int row = int(m_rows.size());
    // Between BeginAddingRows and EndAddingRows the model is in the middle of a reset, so single
    // inserts must not be announced.
    if (m_bAddingRows) {
        m_rows.push_back({data, image, 0});
    } else {
        m_model->BeginInsert(row);
        m_rows.push_back({data, image, 0});
        m_model->EndInsert();
    }
    if (image != 0)
        m_bHasItemImages = true;
    return row;
}

void CUIODListCtrl::BeginAddingRows()
{
    // Calls do not nest: a second begin does nothing, and the first end closes the reset. Rows
    // added in between reach the views all at once.
    if (m_bAddingRows)
        return;
    m_model->BeginReset();
    m_bAddingRows = true;
}

void CUIODListCtrl::EndAddingRows()
{
    if (!m_bAddingRows)
        return;
    m_bAddingRows = false;
    m_model->EndReset();
}

int CUIODListCtrl::AddItem(CObject* extra, int image)
{
    // Rows are made for m_nColumns cells, so none is added before InitColumns.
    if (m_nColumns == 0)
        return 0;
    std::unique_ptr<CUIListCtrlData> data(CreateItemData(extra, int(m_rows.size())));
    // Taken now because the move leaves data empty.
    CUIListCtrlData* raw = data.get();
    m_rowData->AddTail(std::move(data));
    return InsertRow(raw, image);
}

int CUIODListCtrl::AddTextItem(int image)
{
    if (m_nColumns == 0)
        return 0;
    auto data = std::make_unique<CUIStrListCtrlData>(m_nColumns);
    CUIListCtrlData* raw = data.get();
    m_rowData->AddTail(std::move(data));
    return InsertRow(raw, image);
}

BOOL CUIODListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return FALSE;
    // The pointer is kept aside, the row leaves m_rows and the model, and the data is removed
    // last, so that no view can ask for a freed row. Rows below move up by one.
    CUIListCtrlData* data = m_rows[size_t(row)].data;
    m_model->BeginRemove(row);
    m_rows.erase(m_rows.begin() + row);
    m_model->EndRemove();
    m_rowData->Remove(data);
    return TRUE;
}

BOOL CUIODListCtrl::DeleteAllItems()
{
    // The reset spans all the steps, so the views start again from an empty list instead of seeing
    // rows whose data is going.
    m_model->BeginReset();
    m_bHasItemImages = false;
    FreeItemData();
    m_rows.clear();
    m_rowData->RemoveAll();
    m_model->EndReset();
    return TRUE;
}

int CUIODListCtrl::GetItemCount() const
{
    return int(m_rows.size());
}

CUIListCtrlData* CUIODListCtrl::GetItemData(int row) const
{
    // Null for a row out of range; many methods here use this as their range check.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].data : nullptr;
}

CObject* CUIODListCtrl::GetItemExtData(int row) const
{
    CUIListCtrlData* data = GetItemData(row);
    return data ? data->GetExtData() : nullptr;
}

int CUIODListCtrl::SetItemExtData(int row, CObject* extra, bool owned)
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data)
        return 0;
    data->SetExtData(extra, owned);
    return 1;
}

int CUIODListCtrl::SetItemImage(int row, int image)
{
    if (!GetItemData(row))
        return image;
    m_rows[size_t(row)].image = image;
    // Setting image 0 later does not clear the flag; DeleteAllItems does.
    if (image != 0)
        m_bHasItemImages = true;
    m_model->RowChanged(row);
    return image;
}

int CUIODListCtrl::GetItemImage(int row) const
{
    return GetItemData(row) ? m_rows[size_t(row)].image : -1;
}

void CUIODListCtrl::SetItemState(int row, UINT state)
{
    if (!GetItemData(row))
        return;
    m_rows[size_t(row)].state = state;
    m_model->RowChanged(row);
}

UINT CUIODListCtrl::GetItemState(int row) const
{
    return GetItemData(row) ? m_rows[size_t(row)].state : 0;
}

QString CUIODListCtrl::GetItemText(int row, int column) const
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data)
        return {};
    if (auto* textRow = dynamic_cast<CUIStrListCtrlData*>(data))
        return textRow->GetText(column);
    // Rows without stored texts ask OnGetDispInfo, which is not const, hence the cast; no answer
    // becomes an empty text.
    return const_cast<CUIODListCtrl*>(this)->OnGetDispInfo(row, column).value_or(QString());
}

std::optional<QString> CUIODListCtrl::OnGetDispInfo(int row, int column)
{
    return std::nullopt;
}

int CUIODListCtrl::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    // The index given back is the image number rows use. A null icon takes no number, so the next
    // icon gets it.
    m_icons.push_back(icon);
    return int(m_icons.size()) - 1;
}

int CUIODListCtrl::AddIconResource(UINT id)
{
    const QString path = uires::FindIcon(id);
    return path.isEmpty() ? -1 : AddIcon(QIcon(path));
}

const QIcon* CUIODListCtrl::GetIcon(int image) const
{
    // A number outside the added icons, -1 included, means no icon.
    return image >= 0 && image < int(m_icons.size()) ? &m_icons[size_t(image)] : nullptr;
}

const QIcon* CUIODListCtrl::GetRowIcon(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? GetIcon(m_rows[size_t(row)].image) : nullptr;
}

QSize CUIODListCtrl::GetImageSize(bool large) const
{
    return large ? QSize(odlist::kLargeIcon, odlist::kLargeIcon) : QSize(odlist::kSmallIcon, odlist::kSmallIcon);
}

void CUIODListCtrl::UpdateRowsShown()
{
    if (auto* view = static_cast<QAbstractItemView*>(GetActiveView()))
        view->viewport()->update();
}

void CUIODListCtrl::RedrawRow(int row)
{
    if (GetItemData(row))
        m_model->RowChanged(row);
}

// Row look ---------------------------------------------------------------------------------------

void CUIODListCtrl::SetRowFont(int row, const QFont* font)
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data || !font)
        return;
    // Column -1 stands for the whole row.
    data->SetFont(font, -1);
    RedrawRow(row);
}

void CUIODListCtrl::SetRowBold(int row, BOOL bold)
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data)
        return;
    for (int column = 0; column < std::max(m_nColumns, 1); ++column)
        SetCellBold(row, column, bold);
}

void CUIODListCtrl::SetCellFont(int row, int column, const QFont* font)
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data || !font)
        return;
    data->SetFont(font, column);
    RedrawRow(row);
}

void CUIODListCtrl::SetCellBold(int row, int column, BOOL bold)
{
    CUIListCtrlData* data = GetItemData(row);
    if (!data)
        return;
    // Starts from the cell's present font, or the window's if it has none, so that only the weight
    // changes.
    QFont font = data->GetFont(column) ? *data->GetFont(column)
                                       : (GetSafeHwnd() ? GetSafeHwnd()->font() : QFont());
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    data->SetFontIndirect(column, font);
    RedrawRow(row);
}

void CUIODListCtrl::SetColumnFormat(int column, int format)
{
    if (column < 0 || column >= int(m_formats.size()))
        return;
    m_formats[size_t(column)] = format;
    m_model->HeadingsChanged();
}

void CUIODListCtrl::SetCellTextColor(int row, int column, COLORREF color)
{
    if (CUIListCtrlData* data = GetItemData(row)) {
        data->SetTextColor(color, column);
        RedrawRow(row);
    }
}

void CUIODListCtrl::ResetCellTextColor(int row, int column)
{
    // Gives the cell the window text colour of this moment as its own colour; the cell's entry is
    // not removed.
    SetCellTextColor(row, column, RowWindowTextColor());
}

void CUIODListCtrl::SetRowDescription(int row, const QString& text)
{
    if (auto* textRow = dynamic_cast<CUIStrListCtrlData*>(GetItemData(row))) {
        textRow->SetDescription(text);
        RedrawRow(row);
    }
}

void CUIODListCtrl::SetCellValue(int row, int column, int value)
{
    CUIListCtrlData* data = GetItemData(row);
    // Cells without a drawer, and rows out of range, are passed over.
    if (CCellDrawer* drawer = data ? data->GetCellDrawer(column) : nullptr) {
        drawer->m_nValue = value;
        RedrawRow(row);
    }
}

int CUIODListCtrl::MeasureItem() const
{
    // Three small icons, each with a pixel of space: 16-pixel icons would give 51.
    return 3 * (odlist::kSmallIcon + 1);
}

// Menus --------------------------------------------------------------------------------------------

void CUIODListCtrl::ShowContextMenu(int row, int column, int x, int y)
{
    // m_ptContext is null while an item menu is up and holds the screen position while the view
    // menu and its command run; TrackViewMenu clears it.
    m_ptContext = QPoint();
    if (ShowItemMenu(row, column, x, y))
        return;
    m_ptContext = QPoint(x, y);
    TrackViewMenu(x, y);
}

BOOL CUIODListCtrl::ShowItemMenu(int row, int column, int x, int y)
{
    const UINT id = GetSelectedCount() <= 1 ? m_nSingleMenuId : m_nMultiMenuId;
    // TRUE keeps the view menu from following. That is also the answer if the menu is not found or
    // the user picks nothing, and, off the first column or off the rows, whenever several rows are
    // selected.
    if (id != 0 && column == 0 && row != -1) {
        const auto menu = uires::FindMenu(id);
        if (menu && !menu->items.isEmpty()) {
            QMenu popup;
            for (const MenuItemResource& item : menu->items.front().popup) {
                if (item.IsSeparator()) {
                    popup.addSeparator();
                    continue;
                }
                popup.addAction(item.text)->setData(item.id);
            }
            if (QAction* chosen = popup.exec(QPoint(x, y))) {
                // The command goes to the window set for popups, or else to the list itself.
                CWnd* owner = m_pPopupWnd ? m_pPopupWnd : this;
                owner->SendMessage(WM_COMMAND, WPARAM(chosen->data().toUInt()), 0);
            }
        }
        return TRUE;
    }
    return GetSelectedCount() > 1;
}

bool CUIODListCtrl::ViewCommandState(UINT id, bool* enabled, int* check) const
{
    const DWORD view = GetViewType();
    const bool details = view == LVS_REPORT;
    *enabled = true;
    *check = -1;
    // The result says whether id is a command known here. In check, -1 means no check mark at all,
    // 0 an empty one and 1 a set one. Grid lines, row selection and the column settings are
    // enabled in the details view alone.
    switch (id) {
    case ID_VIEW_LARGEICONS: *check = view == LVS_ICON; return true;
    case ID_VIEW_SMALLICONS: *check = view == LVS_SMALLICON; return true;
    case ID_VIEW_LIST: *check = view == LVS_LIST; return true;
    case ID_VIEW_DETAILS: *check = details; return true;
    case ID_VIEW_GRIDLINES: *enabled = details; *check = (m_dwExStyle & LVS_EX_GRIDLINES) != 0; return true;
    case ID_VIEW_TRACK_SELECT: *check = (m_dwExStyle & LVS_EX_TRACKSELECT) != 0; return true;
    case ID_VIEW_FULL_ROW_SELECTION: *enabled = details; *check = m_bFullRowSel ? 1 : 0; return true;
    case ID_VIEW_COLUMN_SIZING: *enabled = details; *check = m_bColumnSizing ? 1 : 0; return true;
    case ID_VIEW_COLUMN_ORDERING: *enabled = details; *check = (m_dwExStyle & LVS_EX_HEADERDRAGDROP) != 0; return true;
    default: return false;
    }
}

void CUIODListCtrl::TrackViewMenu(int x, int y)
{
    const auto menu = uires::FindMenu(IDR_LIST_VIEW_MENU);
    if (!menu || menu->items.isEmpty())
        return;
    QMenu popup;
    for (const MenuItemResource& item : menu->items.front().popup) {
        if (item.IsSeparator()) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(item.text);
        action->setData(item.id);
        bool enabled = true;
        int check = -1;
        // An id ViewCommandState does not know stays a plain, enabled entry.
        if (ViewCommandState(item.id, &enabled, &check)) {
            action->setEnabled(enabled);
            action->setCheckable(check >= 0);
            action->setChecked(check > 0);
        }
    }
    if (QAction* chosen = popup.exec(QPoint(x, y)))
        OnCommand(WPARAM(chosen->data().toUInt()), 0);
    m_ptContext = QPoint();
}

BOOL CUIODListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (UINT(LOWORD(wParam))) {
    case ID_VIEW_LARGEICONS: SetViewType(LVS_ICON); return TRUE;
    case ID_VIEW_SMALLICONS: SetViewType(LVS_SMALLICON); return TRUE;
    case ID_VIEW_DETAILS: SetViewType(LVS_REPORT); return TRUE;
    case ID_VIEW_LIST: SetViewType(LVS_LIST); return TRUE;
    // The toggle commands pass the opposite of the present setting.
    case ID_VIEW_GRIDLINES: SetExtendedStyleBits(LVS_EX_GRIDLINES, !(m_dwExStyle & LVS_EX_GRIDLINES)); return TRUE;
    case ID_VIEW_CHECKBOXES: SetExtendedStyleBits(LVS_EX_CHECKBOXES, !(m_dwExStyle & LVS_EX_CHECKBOXES)); return TRUE;
    case ID_VIEW_COLUMN_ORDERING:
        SetExtendedStyleBits(LVS_EX_HEADERDRAGDROP, !(m_dwExStyle & LVS_EX_HEADERDRAGDROP));
        return TRUE;
    case ID_VIEW_FULL_ROW_SELECTION: SetFullRowSelection(!m_bFullRowSel); return TRUE;
    case ID_VIEW_TRACK_SELECT: SetExtendedStyleBits(LVS_EX_TRACKSELECT, !(m_dwExStyle & LVS_EX_TRACKSELECT)); return TRUE;
    case ID_VIEW_COLUMN_SIZING:
        // This flag is no extended style bit, so it is applied and saved here.
        m_bColumnSizing = !m_bColumnSizing;
        ApplyExtendedStyle();
        SaveState();
        return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

// Messages -----------------------------------------------------------------------------------------

void CUIODListCtrl::OnDeleteKey()
{
    // Marks first, while the row numbers are still right; the deletions below shift them.
    const std::vector<int> selected = GetSelectedRows();
    for (const int row : selected)
        if (CanDeleteItem(row))
            m_rows[size_t(row)].data->SetMarkedForDeletion(true);
    int last = -1;
    // Each pass takes the first selected row away or deselects it, so the loop ends. With rows 1
    // and 3 of five marked, row 1 goes, row 3 becomes row 2 and goes next.
    while (!m_rows.empty()) {
        const int row = GetFirstSelected();
        if (row < 0)
            break;
        last = row;
        if (!m_rows[size_t(row)].data->IsMarkedForDeletion() || !DeleteItem(row))
            DeselectItem(row);
    }
    if (last >= 0 && !m_rows.empty()) {
        // In that case last is 2 and three rows remain, so row 2 is selected; if the end of the
        // list was deleted, the new last row is.
        last = std::min(last, GetItemCount() - 1);
        EnsureVisible(last);
        SetCurSel(last);
    }
}

void CUIODListCtrl::OnDestroy()
{
    SaveState();
}

LRESULT CUIODListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_APP_COLUMN_WIDTH_CHANGED: {
        const int column = int(lParam);
        // The message was posted, so the columns may have changed since; the index is checked
        // again.
        if (column >= 0 && column < m_nColumns) {
            // Columns new to m_widths get 0, the mark for the default width.
            m_widths.resize(size_t(m_nColumns), 0);
            m_widths[size_t(column)] = GetColumnWidth(column);
            if (m_pParentWnd)
                m_pParentWnd->SendMessage(WM_APP_COLUMN_RESIZED, 0, lParam);
        }
        return 1;
    }
    case WM_APP_CONTEXT_MENU: {
        const int row = GetFirstSelected();
        auto* view = static_cast<QAbstractItemView*>(GetActiveView());
        // Opens at the top left of the first selected row, or in the view's corner if none is
        // selected; column 0 is what ShowItemMenu asks for.
        QPoint at = row >= 0 ? view->visualRect(m_model->index(row, 0)).topLeft() : QPoint();
        at = view->viewport()->mapToGlobal(at);
        ShowContextMenu(row, 0, at.x(), at.y());
        return 0;
    }
    case WM_APP_EXECUTE_ITEM:
        ExecuteItem(GetFirstSelected());
        return 0;
    case WM_APP_EDIT_LABEL:
        if (GetFirstSelected() >= 0)
            EditSubLabel(GetFirstSelected(), 0);
        return 0;
    case WM_APP_REFRESH:
        Refresh();
        return 0;
    case WM_APP_DELETE_ITEMS:
        OnDeleteKey();
        return 0;
    case WM_APP_PROPERTIES:
        for (const int row : GetSelectedRows())
            ShowItemProperties(row);
        return 0;
    case WM_APP_DRAG_ENTER:
        // With drag and drop off these messages answer 1 and wParam is not touched. Otherwise it
        // carries a pointer to the drop information; for the start of a drag, lParam carries the
        // mime data.
        return m_bDragDrop ? OnDragEnter(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) : 1;
    case WM_APP_DRAG_LEAVE:
        return m_bDragDrop ? OnDragLeave(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) : 1;
    case WM_APP_DROP:
        return m_bDragDrop ? OnDrop(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) : 1;
    case WM_APP_DRAG_OVER:
        return m_bDragDrop ? OnDragOver(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) : 1;
    case WM_APP_BEGIN_DRAG:
        return m_bDragDrop ? LRESULT(BuildDragData(reinterpret_cast<const int*>(wParam),
                                                   reinterpret_cast<QMimeData*>(lParam)))
                           : 1;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
