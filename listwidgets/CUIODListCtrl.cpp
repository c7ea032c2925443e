#include "listwidgets/CUIODListCtrl.h"

#include "shellitems/ClipboardData.h"
#include "shellitems/ListRowData.h"
#include "listwidgets/ControlKeys.h"
#include "listwidgets/CInPlaceEdit.h"
#include "listwidgets/DropTargets.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

using namespace explorerui;

namespace {

const char* const kStatePrefix = "Quorvex Explorer\\";
const char* const kHeadings = "Headings";
const char* const kStyle = "Style";
const char* const kRowSelection = "RowSelection";
const char* const kViewType = "ViewType";
const char* const kColumnSizing = "ColumnSizing";
const char* const kColumns = "Columns";
const char* const kSortColumn = "SortColumn";
const char* const kColumnOrder = "ColumnOrder";
const char* const kColumnWidths = "ColumnWidths";

constexpr int kDefaultColumnWidth = 100;
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr int kMaxNumberChars = 255;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// atoi: leading blanks, a sign, then digits; anything else ends the number.
long long LeadingInteger(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::strtoll(bytes.constData(), nullptr, 10);
}

// strtod on the text with the locale's decimal separator read as a point.
double LeadingReal(const QString& text)
{
    QString plain = text;
    const QString separator = QLocale().decimalPoint();
    if (separator != ".")
        plain.replace(separator, ".");
    const QByteArray bytes = plain.toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

// The user's short date and time; an empty text is the zero date, one that does not parse has
// no value.
std::optional<double> ParseDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const QLocale locale;
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime when = locale.toDateTime(text, format);
        if (when.isValid())
            return double(when.toMSecsSinceEpoch());
        const QDate day = locale.toDate(text, format);
        if (day.isValid())
            return double(day.startOfDay().toMSecsSinceEpoch());
    }
    return std::nullopt;
}

int Sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

QCollator& TextCollator()
{
    // Only the user-interface thread sorts.
    static QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The text shortened to the width with "..." (at least its first character stays).
QString ShortenText(const QFontMetrics& metrics, const QString& text, int width, int offset,
                    bool* shortened)
{
    *shortened = false;
    if (text.isEmpty() || metrics.horizontalAdvance(text) + offset <= width)
        return text;
    *shortened = true;
    const int dots = metrics.horizontalAdvance("...");
    int n = int(text.size()) - 1;
    while (n > 1 && metrics.horizontalAdvance(text.left(n)) + offset + dots > width)
        --n;
    return text.left(std::max(n, 1)) + "...";
}

} // namespace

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
                               : LVCFMT_LEFT;
        return format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter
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

QVariant CUIODListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    CUIListCtrlData* data = m_pList->m_rows[size_t(row)].data;
    switch (role) {
    case Qt::DisplayRole:
        return m_pList->GetItemText(row, column);
    case Qt::DecorationRole:
        if (column == 0)
            if (const QIcon* icon = m_pList->GetRowIcon(row))
                return *icon;
        return {};
    case Qt::ForegroundRole:
        if (data && data->GetTextColor(column) != CLR_INVALID)
            return ToQColor(data->GetTextColor(column));
        return ToQColor(m_pList->m_crTextColor);
    case Qt::BackgroundRole:
        if (const COLORREF row = m_pList->GetRowBkColor(index.row()); row != CLR_INVALID)
            return ToQColor(row);
        if (data && data->GetBkColor(column) != CLR_INVALID)
            return ToQColor(data->GetBkColor(column));
        return ToQColor(m_pList->m_crTextBkColor);
    case Qt::FontRole:
        if (data && data->GetFont(column))
            return *data->GetFont(column);
        return {};
    case Qt::TextAlignmentRole:
        return int(Alignment(column) | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
        const QString tip = m_pList->GetItemTip(row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

namespace {

// Paints every cell of both views: the row's colours and fonts, its cell drawers, cut rows
// faded, and texts shortened with "..." (a shortened text is always left-aligned).
class CUIODListDelegate : public QStyledItemDelegate
{
public:
    explicit CUIODListDelegate(CUIODListCtrl* list) : QStyledItemDelegate(nullptr), m_pList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int row = index.row();
        const int column = index.column();
        const bool details = qobject_cast<const QTreeView*>(option.widget) != nullptr;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool cut = (m_pList->GetItemState(row) & LVIS_CUT) != 0;
        if (!details) {
            painter->save();
            if (cut)
                painter->setOpacity(0.5);
            // The row a drag would drop on shows as chosen.
            if (row == m_pList->GetDropRow())
                opt.state |= QStyle::State_Selected | QStyle::State_Active;
            QStyledItemDelegate::paint(painter, opt, index);
            painter->restore();
            return;
        }
        const bool selected = opt.state & QStyle::State_Selected;
        // The row a drag would drop on shows as chosen.
        const bool focused = (option.widget && option.widget->hasFocus()) || row == m_pList->GetDropRow();
        CUIListCtrlData* data = m_pList->GetItemData(row);
        painter->save();
        const QColor back = index.data(Qt::BackgroundRole).value<QColor>();
        QColor text = index.data(Qt::ForegroundRole).value<QColor>();
        if (selected && focused) {
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Active, QPalette::Highlight));
            text = opt.palette.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            painter->fillRect(opt.rect, back);
            if (selected) {
                painter->setPen(opt.palette.color(QPalette::Active, QPalette::Highlight));
                painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            }
        }
        if (CCellDrawer* drawer = data ? data->GetCellDrawer(column) : nullptr) {
            const QRect r = opt.rect;
            drawer->Draw(*painter, r.left(), r.top(), r.right() + 1, r.bottom() + 1, selected);
            painter->restore();
            return;
        }
        QRect area = opt.rect;
        const int lineHeight = kSmallIcon + 1;
        const bool ownerDrawn = m_pList->GetStyle() & LVS_OWNERDRAWFIXED;
        QRect line = ownerDrawn ? QRect(area.left(), area.top(), area.width(), lineHeight) : area;
        if (column == 0 && !opt.icon.isNull()) {
            const QRect iconRect(line.left() + 2, line.top() + (line.height() - kSmallIcon) / 2,
                                 kSmallIcon, kSmallIcon);
            if (cut)
                painter->setOpacity(0.5);
            opt.icon.paint(painter, iconRect);
            painter->setOpacity(1.0);
            line.setLeft(iconRect.right() + 3);
        }
        painter->setFont(opt.font);
        painter->setPen(text);
        const int offset = column == 0 ? 4 : 12;
        const int inset = column == 0 ? 2 : 6;
        bool shortened = false;
        const QString shown = ShortenText(opt.fontMetrics, opt.text, line.width(), offset, &shortened);
        Qt::Alignment align = shortened ? Qt::AlignLeft : (opt.displayAlignment & Qt::AlignHorizontal_Mask);
        painter->drawText(line.adjusted(inset, 0, -inset, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                          shown);
        if (ownerDrawn && column == 0)
            if (auto* textRow = dynamic_cast<CUIStrListCtrlData*>(data);
                textRow && !textRow->GetDescription().isEmpty())
                painter->drawText(area.adjusted(inset, lineHeight, -inset, 0),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                  textRow->GetDescription());
        if (m_pList->GetExtendedStyle() & LVS_EX_GRIDLINES) {
            painter->setPen(opt.palette.color(QPalette::Midlight));
            painter->drawLine(area.topRight(), area.bottomRight());
            painter->drawLine(area.bottomLeft(), area.bottomRight());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (qobject_cast<const QTreeView*>(option.widget) && (m_pList->GetStyle() & LVS_OWNERDRAWFIXED))
            size.setHeight(m_pList->MeasureItem());
        return size;
    }

private:
    CUIODListCtrl* m_pList;
};

// Paints the empty-list text below the header (the details view) or at the top.
void PaintEmptyText(QWidget* viewport, const QString& text, int top)
{
    QPainter painter(viewport);
    const QRect area = viewport->rect().adjusted(0, top, 0, 0);
    painter.fillRect(area, viewport->palette().color(QPalette::Base));
    if (text.isEmpty())
        return;
    painter.setPen(viewport->palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

class ODTreeView : public QTreeView
{
public:
    explicit ODTreeView(CUIODListCtrl* list) : m_pList(list) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QTreeView::paintEvent(event);
        if (m_pList->GetItemCount() == 0)
            PaintEmptyText(viewport(), m_pList->GetEmptyListText(), 10);
    }
    // Drags go through the list, which builds the payload.
    void startDrag(Qt::DropActions) override
    {
        m_pList->BeginDrag(QGuiApplication::mouseButtons() & Qt::RightButton,
                           viewport()->mapFromGlobal(QCursor::pos()));
    }

private:
    CUIODListCtrl* m_pList;
};

class ODListView : public QListView
{
public:
    explicit ODListView(CUIODListCtrl* list) : m_pList(list) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QListView::paintEvent(event);
        if (m_pList->GetItemCount() == 0)
            PaintEmptyText(viewport(), m_pList->GetEmptyListText(), 10);
    }
    // Drags go through the list, which builds the payload.
    void startDrag(Qt::DropActions) override
    {
        m_pList->BeginDrag(QGuiApplication::mouseButtons() & Qt::RightButton,
                           viewport()->mapFromGlobal(QCursor::pos()));
    }

private:
    CUIODListCtrl* m_pList;
};

// The list's own keys, taken before any frame shortcut, and the Enter notice.
class ListKeyFilter : public QObject
{
public:
    explicit ListKeyFilter(CUIODListCtrl* list) : QObject(nullptr), m_pList(list) {}

    static UINT MessageFor(const QKeyEvent* key) { return ControlKeyMessage(key, true); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            if (MessageFor(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (const UINT message = MessageFor(key)) {
                // wParam 1: Shift was held (Shift+Delete deletes for good).
                m_pList->PostMessage(message, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && key->modifiers() == Qt::NoModifier)
                m_pList->OnReturnKey();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CUIODListCtrl* m_pList;
};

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
        SaveState();
        for (QObject* sender : std::initializer_list<QObject*>{m_pSelection, m_pTree->header(), m_pTree, m_pList})
            QObject::disconnect(sender, nullptr, widget, nullptr);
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
    AdjustCreateStyle(style);
    m_dwStyle = style;
    m_pParentWnd = parentWnd;
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget(widget);
    layout->addWidget(m_pStack);
    m_pList = new ODListView(this);
    m_pTree = new ODTreeView(this);
    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pTree);
    auto* delegate = new CUIODListDelegate(this);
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
    auto* keys = new ListKeyFilter(this);
    keys->setParent(widget);
    m_pKeyFilter = keys;
    m_pList->installEventFilter(keys);
    m_pTree->installEventFilter(keys);
    if (m_bDragDrop) {
        m_pDropTarget = std::make_unique<CListDropTarget>(this);
        m_pDropTarget->Register(m_pList->viewport());
        m_pDropTarget->Register(m_pTree->viewport());
    }
    widget->setAccessibleName("List");
    Attach(widget);
    ConnectViews();
    ApplyView();
    ApplyExtendedStyle();
    return TRUE;
}

void CUIODListCtrl::ConnectViews()
{
    QObject* context = GetSafeHwnd();
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_pList),
                                    static_cast<QAbstractItemView*>(m_pTree)}) {
        QObject::connect(view, &QAbstractItemView::doubleClicked, context,
                         [this](const QModelIndex&) { OnItemActivate(); });
        QObject::connect(view, &QWidget::customContextMenuRequested, context,
                         [this, view](const QPoint& pos) {
                             int column = 0;
                             const int row = HitTestEx(pos, &column);
                             if (row == -2)
                                 return;
                             const QPoint global = view->viewport()->mapToGlobal(pos);
                             ShowContextMenu(row, column, global.x(), global.y());
                         });
    }
    QObject::connect(m_pSelection, &QItemSelectionModel::currentRowChanged, context,
                     [this](const QModelIndex& current) {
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
    const bool hadFocus = m_pStack->currentWidget() && m_pStack->currentWidget()->hasFocus();
    if (type == LVS_REPORT) {
        m_pTree->setIconSize(GetImageSize(false));
        m_pStack->setCurrentWidget(m_pTree);
    } else {
        m_pList->setViewMode(type == LVS_ICON ? QListView::IconMode : QListView::ListMode);
        m_pList->setMovement(QListView::Static);
        // A static list view turns dragging and drops off: the list's drags and drop target
        // need them whatever the view.
        m_pList->setDragDropMode(QAbstractItemView::DragOnly);
        m_pList->viewport()->setAcceptDrops(m_pDropTarget != nullptr);
        m_pList->setWrapping(true);
        m_pList->setFlow(type == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
        const QSize icon = GetImageSize(type == LVS_ICON);
        m_pList->setIconSize(icon);
        QSize grid;
        if (type == LVS_ICON) {
            grid = GetIconSpacing();
            if (!grid.isValid())
                grid = QSize(icon.width() * 3, icon.height() + 2 * m_pList->fontMetrics().height() + 8);
        }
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
    m_pTree->setSelectionBehavior(m_bFullRowSel || (m_dwExStyle & LVS_EX_FULLROWSELECT)
                                      ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectItems);
    m_pTree->setMouseTracking(m_dwExStyle & LVS_EX_TRACKSELECT);
    m_pList->setMouseTracking(m_dwExStyle & LVS_EX_TRACKSELECT);
}

void CUIODListCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    m_dwStyle = (m_dwStyle & ~remove) | add;
    ApplyView();
}

BOOL CUIODListCtrl::SetViewType(DWORD type)
{
    const DWORD before = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~LVS_TYPEMASK) | (type & LVS_TYPEMASK);
    if (m_dwStyle == before)
        return FALSE;
    ApplyView();
    SaveState();
    return TRUE;
}

void CUIODListCtrl::AdjustCreateStyle(DWORD& style)
{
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
    auto* data = new CUIListCtrlData(m_nColumns);
    data->SetExtData(extra, false);
    return data;
}

int CUIODListCtrl::InsertRow(CUIListCtrlData* data, int image)
{
    const int row = int(m_rows.size());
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
    if (m_nColumns == 0)
        return 0;
    std::unique_ptr<CUIListCtrlData> data(CreateItemData(extra, int(m_rows.size())));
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
    CUIListCtrlData* data = m_rows[size_t(row)].data;
    m_model->BeginRemove(row);
    m_rows.erase(m_rows.begin() + row);
    m_model->EndRemove();
    m_rowData->Remove(data);
    return TRUE;
}

BOOL CUIODListCtrl::DeleteAllItems()
{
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
    return image >= 0 && image < int(m_icons.size()) ? &m_icons[size_t(image)] : nullptr;
}

const QIcon* CUIODListCtrl::GetRowIcon(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? GetIcon(m_rows[size_t(row)].image) : nullptr;
}

QSize CUIODListCtrl::GetImageSize(bool large) const
{
    return large ? QSize(kLargeIcon, kLargeIcon) : QSize(kSmallIcon, kSmallIcon);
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
    if (CCellDrawer* drawer = data ? data->GetCellDrawer(column) : nullptr) {
        drawer->m_nValue = value;
        RedrawRow(row);
    }
}

int CUIODListCtrl::MeasureItem() const
{
    return 3 * (kSmallIcon + 1);
}

// Cell texts -------------------------------------------------------------------------------------

int CUIODListCtrl::SetCellText(int row, int column, const QString& text, int columnType)
{
    if (m_rows.empty() || column < 0 || column >= m_nColumns)
        return 0;
    m_types.resize(size_t(m_nColumns), 0);
    m_types[size_t(column)] = columnType;
    QString shown = text;
    if (columnType == 3 || columnType == 7)
        FormatThousands(shown);
    else if (columnType == 4 || columnType == 8)
        FormatDuration(shown);
    auto* textRow = dynamic_cast<CUIStrListCtrlData*>(GetItemData(row));
    if (!textRow)
        return 0;
    const int answer = textRow->SetText(column, shown);
    RedrawRow(row);
    return answer;
}

int CUIODListCtrl::SetCellInt(int row, int column, int value, int columnType)
{
    return SetCellText(row, column, QString::number(value), columnType);
}

int CUIODListCtrl::SetCellReal(int row, int column, double value, int columnType)
{
    return SetCellText(row, column, QString::number(value, 'g', 32), columnType);
}

void CUIODListCtrl::FormatThousands(QString& text) const
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString negative = locale.negativeSign();
    const QString group = locale.groupSeparator();
    const qsizetype d = decimal.isEmpty() ? -1 : text.indexOf(decimal);
    const QString fraction = d >= 0 ? text.mid(d) : QString();
    const QString number = d >= 0 ? text.left(d) : text;
    const bool hasSign = !negative.isEmpty() && number.startsWith(negative);
    const QString sign = hasSign ? number.left(negative.size()) : QString();
    const QString digits = hasSign ? number.mid(negative.size()) : number;
    if (digits.size() < 4 || digits.size() > 128 || group.isEmpty())
        return;
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        grouped += digits[i];
        const qsizetype fromEnd = n - 1 - i;
        if (fromEnd > 0 && fromEnd % 3 == 0)
            grouped += group[0];
    }
    text = sign + grouped + fraction;
}

void CUIODListCtrl::FormatDuration(QString& text) const
{
    const QString decimal = QLocale().decimalPoint();
    const long long value = !decimal.isEmpty() && text.contains(decimal)
                                ? static_cast<long long>(LeadingReal(text))
                                : LeadingInteger(text);
    if (value == 0)
        return;
    text = QString("%1:%2").arg(value / 60).arg(value % 60);
}

QString CUIODListCtrl::KeepNumberChars(const QString& text, int mode)
{
    QString kept;
    for (const QChar c : text) {
        if (kept.size() >= kMaxNumberChars)
            break;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || (mode == 5 && c == '.'))
            kept += c;
    }
    return kept;
}

int CUIODListCtrl::GetColumnType(int column) const
{
    return column >= 0 && column < int(m_types.size()) ? m_types[size_t(column)] : 0;
}

// Sorting ----------------------------------------------------------------------------------------

int CUIODListCtrl::CompareRows(const CUIListCtrlData* row1, const CUIListCtrlData* row2,
                               const CUIODListCtrlSortInfo& info)
{
    auto* a = dynamic_cast<const CUIStrListCtrlData*>(row1);
    auto* b = dynamic_cast<const CUIStrListCtrlData*>(row2);
    if (!a || !b)
        return 0;
    // A row may have fewer texts than the sort column: its text there is empty.
    const QString t1 = a->GetText(info.column);
    const QString t2 = b->GetText(info.column);
    int answer = 0;
    switch (info.columnType) {
    case 1: {
        const long long v1 = LeadingInteger(t1), v2 = LeadingInteger(t2);
        answer = v1 < v2 ? -1 : v1 > v2 ? 1 : 0;
        break;
    }
    case 2: {
        const long long v1 = LeadingInteger(KeepNumberChars(t1)), v2 = LeadingInteger(KeepNumberChars(t2));
        answer = v1 < v2 ? -1 : v1 > v2 ? 1 : 0;
        break;
    }
    case 5:
        answer = Sign(LeadingReal(t1) - LeadingReal(t2));
        break;
    case 6:
        answer = Sign(std::strtod(KeepNumberChars(t1, 5).toLatin1().constData(), nullptr)
                      - std::strtod(KeepNumberChars(t2, 5).toLatin1().constData(), nullptr));
        break;
    case 9: {
        const auto d1 = ParseDate(t1), d2 = ParseDate(t2);
        answer = d1 && d2 ? Sign(*d1 - *d2) : 0;
        break;
    }
    default:
        answer = Sign(TextCollator().compare(t1, t2));
        break;
    }
    return info.ascending ? answer : -answer;
}

void CUIODListCtrl::SortRows(const CUIODListCtrlSortInfo& info)
{
    const PFNLVCOMPARE compare = GetCompareFunc();
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // A merge sort stays inside the rows even when a comparison is not consistent (dates that do
    // not parse are equal to everything).
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return compare(m_rows[size_t(x)].data, m_rows[size_t(y)].data, info) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newOfOld(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(m_rows[size_t(order[i])]);
        newOfOld[size_t(order[i])] = int(i);
    }
    m_rows.swap(sorted);
    m_model->Reorder(newOfOld);
}

BOOL CUIODListCtrl::OnColumnClick(int column)
{
    m_bAscending = column != m_nSortColumn ? TRUE : !m_bAscending;
    m_nSortColumn = column;
    if (m_pTree) {
        m_pTree->header()->setSortIndicatorShown(true);
        m_pTree->header()->setSortIndicator(column, m_bAscending ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
    }
    if (m_types.empty())
        return FALSE;
    SortRows({m_bAscending, column, GetColumnType(column)});
    const int first = GetFirstSelected();
    if (first >= 0)
        EnsureVisible(first);
    return TRUE;
}

void CUIODListCtrl::Sort()
{
    if (m_types.empty())
        return;
    SortRows({m_bAscending, m_nSortColumn, GetColumnType(m_nSortColumn)});
    if (m_pTree) {
        m_pTree->header()->setSortIndicatorShown(true);
        m_pTree->header()->setSortIndicator(m_nSortColumn, m_bAscending ? Qt::AscendingOrder
                                                                        : Qt::DescendingOrder);
    }
}

// Columns ----------------------------------------------------------------------------------------

int CUIODListCtrl::InitColumns(const QString& headings, const QString& section)
{
    return InitColumns(std::vector<UINT>{}, headings, section);
}

int CUIODListCtrl::InitColumns(UINT iconId, const QString& headings, const QString& section)
{
    return InitColumns(std::vector<UINT>{iconId}, headings, section);
}

int CUIODListCtrl::InitColumns(const std::vector<UINT>& iconIds, const QString& headings,
                               const QString& section)
{
    if (!section.isEmpty())
        SetSection(section);
    if (m_nColumns > 0) {
        if (m_strHeadings == headings)
            return m_nColumns;
        DeleteAllItems();
        m_model->BeginReset();
        m_nColumns = 0;
        m_headingTexts.clear();
        m_model->EndReset();
        ResetColumns();
    }
    if (!m_strSection.isEmpty()) {
        LoadState();
        if (!m_strHeadings.isEmpty() && m_strHeadings != headings) {
            m_strHeadings = headings;
            SaveState();
        }
    }
    for (const UINT id : iconIds)
        if (id)
            AddIconResource(id);
    if (headings.isEmpty()) {
        ApplyExtendedStyle();
        return m_nColumns;
    }
    // Every "|" ends a heading; an empty first heading takes one column away from the end.
    QStringList texts = headings.left(511).split('|');
    if (texts.front().isEmpty() && texts.size() > 1)
        texts.pop_back();
    m_model->BeginReset();
    m_headingTexts = texts;
    m_nColumns = int(texts.size());
    m_formats.assign(size_t(m_nColumns), LVCFMT_RIGHT);
    m_model->EndReset();
    m_strHeadings = headings;
    if (m_widths.empty())
        m_widths.assign(size_t(m_nColumns), kDefaultColumnWidth);
    if (m_types.empty())
        m_types.assign(size_t(m_nColumns), 0);
    m_types.resize(size_t(m_nColumns), 0);
    ApplyColumnLayout();
    ApplyExtendedStyle();
    // Saved once the loaded order and widths are on the header, so that they are what is kept.
    SaveState();
    return m_nColumns;
}

void CUIODListCtrl::ApplyColumnLayout()
{
    if (!m_pTree)
        return;
    m_bLayingOut = true;
    QHeaderView* header = m_pTree->header();
    // A saved state may be stale (other headings then): widths and order count up to the smaller
    // of the two, and an order that is not a permutation of the columns is not applied.
    const int n = m_nColumns;
    for (int c = 0; c < n; ++c) {
        const int saved = c < int(m_widths.size()) ? (m_widths[size_t(c)] & 0xFFFF) : 0;
        header->resizeSection(c, saved ? saved : kDefaultColumnWidth);
    }
    std::vector<int> order(m_order.begin(), m_order.begin() + std::min<size_t>(m_order.size(), size_t(n)));
    std::vector<int> check = order;
    std::sort(check.begin(), check.end());
    bool permutation = int(check.size()) == n;
    for (int i = 0; permutation && i < n; ++i)
        permutation = check[size_t(i)] == i;
    if (permutation)
        for (int position = 0; position < n; ++position)
            header->moveSection(header->visualIndex(order[size_t(position)]), position);
    m_bLayingOut = false;
}

int CUIODListCtrl::AddColumn(const QString& heading)
{
    if (!heading.isEmpty()) {
        int bars = 0;
        for (qsizetype i = 0; i + heading.size() <= m_strHeadings.size(); ++i) {
            if (QStringView(m_strHeadings).mid(i, heading.size()).compare(heading, Qt::CaseInsensitive) == 0)
                return bars;
            if (m_strHeadings[i] == '|')
                ++bars;
        }
    }
    m_model->BeginReset();
    m_headingTexts.push_back(heading);
    m_formats.push_back(LVCFMT_LEFT);
    ++m_nColumns;
    m_model->EndReset();
    m_strHeadings += "|" + heading;
    m_types.resize(size_t(m_nColumns), 0);
    m_widths.resize(size_t(m_nColumns), kDefaultColumnWidth);
    SaveState();
    LoadState();
    ApplyColumnLayout();
    return m_nColumns - 1;
}

void CUIODListCtrl::ResetColumns()
{
    m_rowData->RemoveAll();
    m_widths.clear();
    m_order.clear();
    m_types.clear();
    m_formats.clear();
}

QString CUIODListCtrl::GetHeaderItemText(int column) const
{
    return column >= 0 && column < m_headingTexts.size() ? m_headingTexts[column] : QString();
}

int CUIODListCtrl::GetColumnWidth(int column) const
{
    return m_pTree && column >= 0 && column < m_nColumns ? m_pTree->header()->sectionSize(column) : 0;
}

void CUIODListCtrl::SetColumnWidth(int column, int width)
{
    if (m_pTree && column >= 0 && column < m_nColumns)
        m_pTree->header()->resizeSection(column, width);
}

std::vector<int> CUIODListCtrl::GetColumnOrderArray() const
{
    std::vector<int> order(static_cast<size_t>(std::max(m_nColumns, 0)));
    for (int position = 0; position < m_nColumns; ++position)
        order[size_t(position)] = m_pTree ? m_pTree->header()->logicalIndex(position) : position;
    return order;
}

void CUIODListCtrl::ColumnResizedByUser(int column)
{
    PostMessage(WM_APP_COLUMN_WIDTH_CHANGED, 0, LPARAM(column));
}

// State ------------------------------------------------------------------------------------------

void CUIODListCtrl::SetSection(const QString& name)
{
    if (name.isNull()) {
        m_strSection.clear();
        return;
    }
    SaveState();
    m_strSection = kStatePrefix + name;
}

void CUIODListCtrl::SaveState()
{
    if (m_strSection.isEmpty())
        return;
    const QString& s = m_strSection;
    appprofile::WriteProfileString(s, kHeadings, m_strHeadings);
    appprofile::WriteProfileInt(s, kStyle, int(m_dwExStyle));
    appprofile::WriteProfileInt(s, kRowSelection, m_bFullRowSel);
    appprofile::WriteProfileInt(s, kViewType, int(GetSafeHwnd() ? GetViewType() : m_dwCreateStyle));
    appprofile::WriteProfileInt(s, kColumnSizing, m_bColumnSizing);
    appprofile::WriteProfileInt(s, kColumns, m_nColumns);
    appprofile::WriteProfileInt(s, kSortColumn, m_nSortColumn);
    if (m_nColumns == 0)
        return;
    if (m_pTree)
        m_order = GetColumnOrderArray();
    for (int c = 0; c < m_nColumns; ++c) {
        const QString number = QString::number(c + 1);
        appprofile::WriteProfileInt(s, kColumnOrder + number, c < int(m_order.size()) ? m_order[size_t(c)] : c);
        if (!m_widths.empty())
            appprofile::WriteProfileInt(s, kColumnWidths + number,
                                        c < int(m_widths.size()) ? m_widths[size_t(c)] : 0);
    }
}

void CUIODListCtrl::LoadState()
{
    if (m_strSection.isEmpty())
        return;
    const QString& s = m_strSection;
    m_strHeadings = appprofile::GetProfileString(s, kHeadings, m_strHeadings);
    m_dwExStyle = appprofile::GetProfileInt(s, kStyle, int(m_dwExStyle));
    m_bFullRowSel = appprofile::GetProfileInt(s, kRowSelection, m_bFullRowSel) != 0;
    m_dwCreateStyle = appprofile::GetProfileInt(s, kViewType, int(m_dwCreateStyle)) & LVS_TYPEMASK;
    m_bColumnSizing = appprofile::GetProfileInt(s, kColumnSizing, m_bColumnSizing) != 0;
    const int columns = int(appprofile::GetProfileInt(s, kColumns, 0));
    if (columns > 0 && columns <= 512) {
        m_order.assign(size_t(columns), 0);
        m_widths.assign(size_t(columns), 0);
        for (int c = 0; c < columns; ++c) {
            const QString number = QString::number(c + 1);
            m_order[size_t(c)] = int(appprofile::GetProfileInt(s, kColumnOrder + number, 0));
            m_widths[size_t(c)] = int(appprofile::GetProfileInt(s, kColumnWidths + number, 0));
        }
    }
    m_nSortColumn = int(appprofile::GetProfileInt(s, kSortColumn, m_nSortColumn));
}

// Selection ---------------------------------------------------------------------------------------

int CUIODListCtrl::SetCurSel(int row)
{
    if (m_rows.empty() || !GetItemData(row) || !m_pSelection)
        return -1;
    const QModelIndex index = m_model->index(row, 0);
    m_pSelection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return 1;
}

int CUIODListCtrl::ClearCurSel()
{
    const int first = GetFirstSelected();
    return first < 0 ? -1 : DeselectItem(first);
}

int CUIODListCtrl::DeselectItem(int row)
{
    if (!GetItemData(row) || !m_pSelection)
        return -1;
    const QModelIndex index = m_model->index(row, 0);
    m_pSelection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (m_pSelection->currentIndex().row() == row)
        m_pSelection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return 1;
}

bool CUIODListCtrl::IsItemSelected(int row) const
{
    if (!GetItemData(row) || !m_pSelection)
        return false;
    return m_pSelection->isRowSelected(row, {}) || m_pSelection->currentIndex().row() == row
           || m_pSelection->isSelected(m_model->index(row, 0));
}

void CUIODListCtrl::SelectAll()
{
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
    view->scrollTo(index);
    QRect rect = view->visualRect(index);
    if (GetViewType() == LVS_REPORT) {
        if (GetColumnWidth(column) <= 4)
            return nullptr;
        rect.setLeft(rect.left() + 4);
        rect.setRight(std::min(rect.left() - 4 + GetColumnWidth(column) - 3,
                               view->viewport()->rect().right()));
    }
    auto* editor = new CInPlaceEdit(this, row, column, GetItemText(row, column), view->viewport());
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
        if (RenameItem(row, column, *text))
            SetCellText(row, column, *text, GetColumnType(column));
        return TRUE;
    }
    const QString old = GetHeaderItemText(column);
    const qsizetype at = old.isEmpty() ? -1 : m_strHeadings.indexOf(old);
    if (at >= 0)
        m_strHeadings.replace(at, old.size(), *text);
    if (RenameItem(-1, column, *text) && column >= 0 && column < m_headingTexts.size()) {
        m_headingTexts[column] = *text;
        m_model->HeadingsChanged();
    }
    return TRUE;
}

// Menus --------------------------------------------------------------------------------------------

void CUIODListCtrl::ShowContextMenu(int row, int column, int x, int y)
{
    m_ptContext = QPoint();
    if (ShowItemMenu(row, column, x, y))
        return;
    m_ptContext = QPoint(x, y);
    TrackViewMenu(x, y);
}

BOOL CUIODListCtrl::ShowItemMenu(int row, int column, int x, int y)
{
    const UINT id = GetSelectedCount() <= 1 ? m_nSingleMenuId : m_nMultiMenuId;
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
    case ID_VIEW_GRIDLINES: SetExtendedStyleBits(LVS_EX_GRIDLINES, !(m_dwExStyle & LVS_EX_GRIDLINES)); return TRUE;
    case ID_VIEW_CHECKBOXES: SetExtendedStyleBits(LVS_EX_CHECKBOXES, !(m_dwExStyle & LVS_EX_CHECKBOXES)); return TRUE;
    case ID_VIEW_COLUMN_ORDERING:
        SetExtendedStyleBits(LVS_EX_HEADERDRAGDROP, !(m_dwExStyle & LVS_EX_HEADERDRAGDROP));
        return TRUE;
    case ID_VIEW_FULL_ROW_SELECTION: SetFullRowSelection(!m_bFullRowSel); return TRUE;
    case ID_VIEW_TRACK_SELECT: SetExtendedStyleBits(LVS_EX_TRACKSELECT, !(m_dwExStyle & LVS_EX_TRACKSELECT)); return TRUE;
    case ID_VIEW_COLUMN_SIZING:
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
    const std::vector<int> selected = GetSelectedRows();
    for (const int row : selected)
        if (CanDeleteItem(row))
            m_rows[size_t(row)].data->SetMarkedForDeletion(true);
    int last = -1;
    while (!m_rows.empty()) {
        const int row = GetFirstSelected();
        if (row < 0)
            break;
        last = row;
        if (!m_rows[size_t(row)].data->IsMarkedForDeletion() || !DeleteItem(row))
            DeselectItem(row);
    }
    if (last >= 0 && !m_rows.empty()) {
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
        if (column >= 0 && column < m_nColumns) {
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

// Drag and drop --------------------------------------------------------------------------------------

void CUIODListCtrl::BeginDrag(bool right, const QPoint& point)
{
    std::vector<int> rows = GetSelectedRows();
    auto* view = static_cast<QAbstractItemView*>(GetActiveView());
    if (rows.empty() || !view)
        return;
    // The outline: label and icon of every selected row on screen (rows scrolled out of view
    // are counted but not written).
    const QRect client = view->viewport()->rect();
    const bool large = GetViewType() == LVS_ICON;
    const QSize iconSize = GetImageSize(large);
    std::vector<CDragDropItem> items;
    int tail[4] = {0, 0, 0, 0};
    for (const int row : rows) {
        const QRect cell = view->visualRect(m_model->index(row, 0));
        if (cell.top() < client.top() || cell.top() > client.bottom())
            continue;
        CDragDropItem item;
        if (large) {
            item.icon = QRect(cell.left() + (cell.width() - iconSize.width()) / 2, cell.top(),
                              iconSize.width(), iconSize.height());
            item.label = QRect(cell.left(), item.icon.bottom() + 1, cell.width(), cell.bottom() - item.icon.bottom());
        } else {
            item.icon = QRect(cell.left() + 2, cell.top() + (cell.height() - iconSize.height()) / 2,
                              iconSize.width(), iconSize.height());
            item.label = QRect(item.icon.right() + 3, cell.top(), std::max(cell.right() - item.icon.right() - 3, 1),
                               cell.height());
        }
        tail[3] += item.icon.bottom() + 1;
        items.push_back(item);
    }
    if (!items.empty()) {
        tail[0] = items.front().icon.left();
        tail[1] = items.front().icon.right() + 1 + items.front().label.right() + 1;
        tail[2] = items.front().icon.top();
    }
    const int mode = int(GetViewType());
    const QByteArray block = BuildDragImageBlock(mode, int(rows.size()), items, point, tail);

    auto data = std::make_unique<QMimeData>();
    data->setData(DragImageFormat(), block);
    CCF_RightMenu rightMenu(right);
    CWDClipboardData::Instance().SetData(*data, rightMenu, CF_INDEX_RIGHTMENU);
    rows.push_back(-1);
    LRESULT effects = SendMessage(WM_APP_BEGIN_DRAG, WPARAM(rows.data()), LPARAM(data.get()));
    if (effects == 0 && GetParent())
        effects = GetParent()->SendMessage(WM_APP_BEGIN_DRAG, WPARAM(rows.data()), LPARAM(data.get()));
    if (effects == 0)
        return;
    auto* drag = new QDrag(view);
    QPoint hotSpot;
    if (const QPixmap pixmap = CreateDragPixmap(rows, point, &hotSpot); !pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(hotSpot);
    }
    drag->setMimeData(data.release());
    Qt::DropActions actions;
    for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (DWORD(effects) & effect)
            actions |= DropActionOf(effect);
    drag->exec(actions, Qt::CopyAction);
}

QPixmap CUIODListCtrl::CreateDragPixmap(const std::vector<int>& rows, const QPoint& point, QPoint* hotSpot) const
{
    auto* view = static_cast<QAbstractItemView*>(GetActiveView());
    if (!view)
        return {};
    // The dragged rows as they look on screen (their pictures and names), side by side in the
    // icon view and one under the other elsewhere, a few at most; the count tells the rest.
    constexpr int kMostShown = 5;
    const bool across = GetViewType() == LVS_ICON;
    std::vector<QPixmap> pictures;
    int count = 0;
    QPoint grip;
    QSize size;
    for (const int row : rows) {
        if (row < 0)
            break;
        ++count;
        const QRect cell = view->visualRect(m_model->index(row, 0)).intersected(view->viewport()->rect());
        if (cell.isEmpty() || int(pictures.size()) >= kMostShown)
            continue;
        if (pictures.empty())
            grip = cell.contains(point) ? point - cell.topLeft() : QPoint(cell.width() / 2, cell.height() / 2);
        pictures.push_back(view->viewport()->grab(cell));
        const QSize taken = pictures.back().size();
        size = across ? QSize(size.width() + taken.width(), std::max(size.height(), taken.height()))
                      : QSize(std::max(size.width(), taken.width()), size.height() + taken.height());
    }
    if (pictures.empty()) {
        // Nothing of the selection on screen: the first row's picture alone.
        const QIcon* icon = count > 0 ? GetRowIcon(rows.front()) : nullptr;
        if (!icon || icon->isNull())
            return {};
        *hotSpot = QPoint(0, 0);
        return icon->pixmap(GetImageSize(GetViewType() == LVS_ICON));
    }
    QPixmap pixmap(size);
    pixmap.fill(view->viewport()->palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    QPoint at(0, 0);
    for (const QPixmap& picture : pictures) {
        painter.drawPixmap(at, picture);
        at += across ? QPoint(picture.width(), 0) : QPoint(0, picture.height());
    }
    if (count > 1) {
        // How many go, in a badge at the corner.
        const QString text = QString::number(count);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const int side = std::max(metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
        const QRect badge(pixmap.width() - side - 1, 1, side, metrics.height() + 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(view->palette().color(QPalette::Highlight));
        painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter.setPen(view->palette().color(QPalette::HighlightedText));
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    painter.end();
    *hotSpot = grip;
    return pixmap;
}

DWORD CUIODListCtrl::TrackDragOver(CDD_OleDropTargetInfo& info)
{
    info.m_nItem = HitTestEx(info.m_point, nullptr);
    if (info.m_nItem < 0)
        info.m_nItem = -1;
    const DWORD effect = SendDragMessage(this, WM_APP_DRAG_OVER, info) ? info.m_dropEffect : DROPEFFECT_NONE;
    // Only a row that would take the drop is framed.
    SetDropRow(effect != DROPEFFECT_NONE ? info.m_nItem : -1);
    return effect;
}

void CUIODListCtrl::SetDropRow(int row)
{
    if (row == m_nDropRow)
        return;
    const int old = m_nDropRow;
    m_nDropRow = row;
    for (const int changed : {old, row})
        if (changed >= 0 && changed < GetItemCount())
            m_model->RowChanged(changed);
}
