/*
 * Runs a tree control on a QTreeView, from its items and model to its keys, drags and notices to
 * the parent window. An item is a heap node whose address serves as both handle and model index
 * pointer, so handles survive inserting and sorting around them. Children may be merely announced
 * at first, and OnExpanding is called to make them when the item opens. A selection change is
 * reported at once, or, while a key is down, after its release through a posted message. Drag
 * events go from the drop target to WindowProc as sent messages. Create sets up the view before
 * user input can arrive.
 */
#include "listwidgets/CUITreeCtrl.h"

#include "shellitems/ClipboardData.h"
#include "shellitems/ListRowData.h"
#include "listwidgets/ControlKeys.h"
#include "listwidgets/DropTargets.h"
#include "resources/UiResources.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using namespace explorerui;

// One tree item. It owns its children and points back to its parent with a plain pointer, which is
// null for a root. Since its address is the handle, a node must not be copied or moved to another
// place while it is in use.
struct CUITreeNode
{
    QString text;
    std::unique_ptr<CUIListCtrlData> data;
    // Position in the tree's icon list; a value outside the list, such as -1, shows no icon.
    int image = 0;
    int selectedImage = 0;
    // Children announced by the inserter and not made yet.
    bool childrenPending = false;
    CUITreeNode* parent = nullptr;
    std::vector<std::unique_ptr<CUITreeNode>> children;
};

namespace {

QColor ColourOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// The items of one tree; the tree's own nodes are the model's internal pointers.
class CUITreeModel : public QAbstractItemModel
{
public:
    explicit CUITreeModel(CUITreeCtrl* tree) : m_pTree(tree) {}

    // An invalid index gives null, and null stands for the invisible level above the roots
    // throughout this class.
    CUITreeNode* Node(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<CUITreeNode*>(index.internalPointer()) : nullptr;
    }
    // Null selects the root list, so insert, remove and sort need no separate case for top-level
    // items.
    const std::vector<std::unique_ptr<CUITreeNode>>& Children(const CUITreeNode* node) const
    {
        return node ? node->children : m_roots;
    }
    std::vector<std::unique_ptr<CUITreeNode>>& Children(CUITreeNode* node)
    {
        return node ? node->children : m_roots;
    }
    // Searches the siblings one by one, so the cost grows with their number. A node that is not in
    // its parent's list gives -1.
    int RowOf(const CUITreeNode* node) const
    {
        const auto& siblings = Children(node->parent);
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == node)
                return int(i);
        return -1;
    }
    // Null turns into the invalid index, which Qt reads as the top level. The row is looked up
    // afresh on each call, so it is right after inserts and sorts.
    QModelIndex IndexOf(const CUITreeNode* node) const
    {
        return node ? createIndex(RowOf(node), 0, const_cast<CUITreeNode*>(node)) : QModelIndex();
    }
    // Climbs from the node to its root and checks at each level that the list above really holds
    // it. A node taken out by Remove therefore fails even though its parent pointer is still set.
    // The node is read on the way, so it must still exist; null gives false.
    bool Contains(const CUITreeNode* node) const
    {
        for (const CUITreeNode* n = node; n; n = n->parent) {
            if (!n->parent) {
                for (const auto& root : m_roots)
                    if (root.get() == n)
                        return true;
                return false;
            }
            bool found = false;
            for (const auto& child : n->parent->children)
                found = found || child.get() == n;
            if (!found)
                return false;
        }
        return false;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        const auto& siblings = Children(Node(parent));
        if (column != 0 || row < 0 || row >= int(siblings.size()))
            return {};
        return createIndex(row, 0, siblings[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& index) const override
    {
        const CUITreeNode* node = Node(index);
        return node ? IndexOf(node->parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return int(Children(Node(parent)).size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    // An announced item reports children before it has any, which is what gives it an expand
    // button.
    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        const CUITreeNode* node = Node(parent);
        return !Children(node).empty() || (node && node->childrenPending);
    }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        const CUITreeNode* node = Node(parent);
        return node && node->childrenPending;
    }
    // The flag is cleared before OnExpanding because the inserts made there cause the view to ask
    // again, and a set flag would start a second fill. The expanded handler in ConnectView tests
    // the same flag, so whichever comes first does the work.
    void fetchMore(const QModelIndex& parent) override
    {
        if (CUITreeNode* node = Node(parent); node && node->childrenPending) {
            node->childrenPending = false;
            m_pTree->OnExpanding(node);
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    // Ends a label edit. AcceptLabel is asked while the node still has its old text, and an empty
    // or refused text returns false and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        CUITreeNode* node = Node(index);
        if (!node || role != Qt::EditRole)
            return false;
        const QString text = value.toString();
        if (text.isEmpty() || !m_pTree->AcceptLabel(node, text))
            return false;
        node->text = text;
        emit dataChanged(index, index);
        return true;
    }

    // Works out the position, then inserts between the begin and end calls that keep the views in
    // step. A null position, TVI_LAST or a sibling that is not found puts the node at the end. The
    // parent is not checked here; InsertItem does that.
    CUITreeNode* Insert(CUITreeNode* parent, HTREEITEM after, std::unique_ptr<CUITreeNode> node)
    {
        auto& siblings = Children(parent);
        size_t at = siblings.size();
        if (after == TVI_FIRST) {
            at = 0;
        } else if (after == TVI_SORT) {
            // Passes every leading sibling that sorts before or equal to the new text, so equal
            // names go after the ones already there. With "apple" and "Cherry" present, "banana"
            // stops at "Cherry" and gets place 1. The result is sorted only if the siblings
            // already were.
            at = 0;
            while (at < siblings.size()
                   && siblings[at]->text.compare(node->text, Qt::CaseInsensitive) <= 0)
                ++at;
        } else if (after != TVI_LAST && after) {
            for (size_t i = 0; i < siblings.size(); ++i)
                if (siblings[i].get() == after)
                    at = i + 1;
        }
        node->parent = parent;
        // Kept before the move below empties the unique_ptr; the node itself stays at the same
        // address.
        CUITreeNode* raw = node.get();
        beginInsertRows(IndexOf(parent), int(at), int(at));
        siblings.insert(siblings.begin() + ptrdiff_t(at), std::move(node));
        endInsertRows();
        return raw;
    }

    // Takes the node out; the caller frees it.
    std::unique_ptr<CUITreeNode> Remove(CUITreeNode* node)
    {
        auto& siblings = Children(node->parent);
        // The row must be found, since -1 would index outside the list; DeleteItem checks Contains
        // first.
        const int row = RowOf(node);
        beginRemoveRows(IndexOf(node->parent), row, row);
        // Moved out before the erase, so the node and its subtree are still alive while the views
        // react to endRemoveRows.
        std::unique_ptr<CUITreeNode> taken = std::move(siblings[size_t(row)]);
        siblings.erase(siblings.begin() + row);
        endRemoveRows();
        return taken;
    }

    // Empties the model in one reset rather than row by row. The caller receives the roots and can
    // work through them after the views have let go of them.
    std::vector<std::unique_ptr<CUITreeNode>> TakeAll()
    {
        beginResetModel();
        std::vector<std::unique_ptr<CUITreeNode>> all;
        all.swap(m_roots);
        endResetModel();
        return all;
    }

    // Orders the children by their text, case aside; items keep their state and selection.
    void Sort(CUITreeNode* parent)
    {
        auto& siblings = Children(parent);
        // The old order has to be noted before sorting, because persistent indexes are found by
        // their old row.
        std::vector<CUITreeNode*> before;
        for (const auto& child : siblings)
            before.push_back(child.get());
        emit layoutAboutToBeChanged({IndexOf(parent)});
        std::stable_sort(siblings.begin(), siblings.end(), [](const auto& a, const auto& b) {
            return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
        });
        // Moves the persistent indexes along with their nodes, which keeps selection and open
        // state. For "b", "A", "a" the order becomes "A", "a", "b", so "b" goes from row 0 to 2,
        // "A" from 1 to 0 and "a" from 2 to 1. Each index also holds the node's pointer, so a
        // changed one is not mistaken for another at the same row.
        for (int row = 0; row < int(before.size()); ++row) {
            const int now = RowOf(before[size_t(row)]);
            if (now != row)
                changePersistentIndex(createIndex(row, 0, before[size_t(row)]), createIndex(now, 0, before[size_t(row)]));
        }
        emit layoutChanged({IndexOf(parent)});
    }

    // The node's expand button follows what it announces now.
    void Relayout(CUITreeNode* node)
    {
        // No row moves here. The pair of signals just makes the view lay out this level again and
        // ask hasChildren anew.
        emit layoutAboutToBeChanged({IndexOf(node->parent)});
        emit layoutChanged({IndexOf(node->parent)});
    }

    void Changed(CUITreeNode* node)
    {
        const QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);
    }

private:
    CUITreeCtrl* m_pTree;
    std::vector<std::unique_ptr<CUITreeNode>> m_roots;
};

QVariant CUITreeModel::data(const QModelIndex& index, int role) const
{
    const CUITreeNode* node = Node(index);
    if (!node)
        return {};
    const CUIListCtrlData* data = node->data.get();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->text;
    case Qt::DecorationRole: {
        // The open or chosen picture follows the view's current item, so no per-node selected
        // state is kept.
        const bool selected = m_pTree->GetSelectedItem() == node;
        if (const QIcon* icon = m_pTree->GetIcon(selected ? node->selectedImage : node->image))
            return *icon;
        return {};
    }
    case Qt::ForegroundRole:
        // The drop mark overrides the item's own colours, both here and for the background.
        if (node == m_pTree->GetDropHilightItem())
            return QPalette().color(QPalette::Active, QPalette::HighlightedText);
        if (data && data->GetTextColor(0) != CLR_INVALID)
            return ColourOf(data->GetTextColor(0));
        return {};
    case Qt::BackgroundRole:
        if (node == m_pTree->GetDropHilightItem())
            return QPalette().color(QPalette::Active, QPalette::Highlight);
        // A background equal to the window colour counts as unset, which leaves the view to paint
        // its usual background.
        if (data && data->GetBkColor(0) != CLR_INVALID && data->GetBkColor(0) != RowWindowColor())
            return ColourOf(data->GetBkColor(0));
        return {};
    case Qt::FontRole:
        if (data && data->GetFont(0))
            return *data->GetFont(0);
        return {};
    default:
        return {};
    }
}

namespace {

// Starts the tree's drags through the tree, which decides whether the item may go.
class TreeView : public QTreeView
{
public:
    explicit TreeView(CUITreeCtrl* tree) : m_pTree(tree) {}

protected:
    // The view's current item is the one dragged. Qt's proposed actions are ignored, since
    // OnBeginDrag builds its own from the item's effects.
    void startDrag(Qt::DropActions) override
    {
        if (auto* node = static_cast<CUITreeNode*>(currentIndex().internalPointer()))
            m_pTree->OnBeginDrag(node);
    }

private:
    CUITreeCtrl* m_pTree;
};

} // namespace

// The tree's keys: its own requests, taken before a frame's shortcuts; Enter opens the caret
// item; a key's real release (not an auto-repeat) delivers a keyboard selection.
class TreeKeyWatcher : public QObject
{
public:
    explicit TreeKeyWatcher(CUITreeCtrl* tree) : m_pTree(tree) {}

    // The Delete handling depends on DeletesByKey(), asked anew for each key, whereas the list
    // passes a fixed true.
    UINT MessageFor(const QKeyEvent* key) const { return ControlKeyMessage(key, m_pTree->DeletesByKey()); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (MessageFor(static_cast<QKeyEvent*>(event))) {
                // Accepting makes Qt deliver the key as a KeyPress to the tree instead of running
                // a shortcut bound to it.
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (const UINT message = MessageFor(key)) {
                // wParam 1: Shift was held (Shift+Delete deletes for good).
                m_pTree->PostMessage(message, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && key->modifiers() == Qt::NoModifier) {
                m_pTree->OnItemOpen(m_pTree->GetSelectedItem());
                return true;
            }
            // Noted before the view handles the key, so the current-item change it causes already
            // finds m_nLastKey set and is held back. Auto-repeats leave the value alone.
            if (!key->isAutoRepeat())
                m_pTree->m_nLastKey = key->key();
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // With two keys down, the one pressed last counts; releasing the earlier one does not
            // deliver the selection.
            if (!key->isAutoRepeat() && key->key() == m_pTree->m_nLastKey)
                m_pTree->OnKeyReleased(key->key());
            break;
        }
        // The release may go to another widget once focus is lost, so it is treated as having
        // happened now. Otherwise m_nLastKey would stay set and later selections would keep
        // waiting.
        case QEvent::FocusOut:
            if (m_pTree->m_nLastKey)
                m_pTree->OnKeyReleased(m_pTree->m_nLastKey);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CUITreeCtrl* m_pTree;
};

// The tree's drop target: the item under a drag is marked, the tree scrolls while the drag rests
// near its top or bottom edge, and the drop goes to the marked item.
class CUI_TreeDropTarget : public CUI_ImageDropTarget
{
public:
    explicit CUI_TreeDropTarget(CUITreeCtrl* tree) : m_pTree(tree)
    {
        // One step each 75 milliseconds is about 13 lines a second. The timer is a member, so its
        // callback cannot outlive this object.
        m_scroll.setInterval(75);
        QObject::connect(&m_scroll, &QTimer::timeout, [this] { ScrollTick(); });
    }

    // Announces the drag, then answers with OnDragOver for the same point, so the first position
    // is marked and judged without waiting for a move.
    DWORD OnDragEnter(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point) override
    {
        CUI_ImageDropTarget::OnDragEnter(viewport, data, keyState, point);
        m_scroll.start();
        // Kept for OnDrop, where the mouse button that carried the drag may already be up.
        m_enterKeyState = keyState;
        CDD_OleDropTargetInfo info = Record(point, data, keyState);
        info.m_hItem = m_pTree->GetDropHilightItem();
        SendDragMessage(m_pTree, WM_APP_DRAG_ENTER, info);
        return OnDragOver(viewport, data, keyState, point);
    }
    // The answer to Qt is the effect TrackDragOver settles on, or none where there is no item or
    // the tree refuses.
    DWORD OnDragOver(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point) override
    {
        CUI_ImageDropTarget::OnDragOver(viewport, data, keyState, point);
        CDD_OleDropTargetInfo info = Record(point, data, keyState);
        return m_pTree->TrackDragOver(info);
    }
    // The timer must stop here, or the tree would go on scrolling under the cursor after the drag
    // has gone.
    void OnDragLeave(QWidget* viewport) override
    {
        CUI_ImageDropTarget::OnDragLeave(viewport);
        m_scroll.stop();
        m_pTree->SelectDropTarget(nullptr);
        CDD_OleDropTargetInfo info = Record({}, nullptr, 0);
        SendDragMessage(m_pTree, WM_APP_DRAG_LEAVE, info);
    }
    DWORD OnDrop(QWidget* viewport, const QMimeData* data, DWORD effect, const QPoint& point) override
    {
        CUI_ImageDropTarget::OnDrop(viewport, data, effect, point);
        m_scroll.stop();
        // The drop goes to the item marked by the last drag move, not to a new hit test. Without a
        // mark nothing is sent.
        HTREEITEM target = m_pTree->GetDropHilightItem();
        if (!target)
            return DROPEFFECT_NONE;
        // Adds back the left and right button bits from the drag's start, so the handler can tell
        // which button carried it. The other bits come from the last known key state.
        CDD_OleDropTargetInfo info = Record(point, data, m_lastKeyState | (m_enterKeyState & (DRAG_MK_LBUTTON | DRAG_MK_RBUTTON)));
        info.m_dropEffect = effect;
        info.m_hItem = target;
        // The handler may change the effect in the record; a zero result discards it and reports
        // no drop.
        const LRESULT handled = SendDragMessage(m_pTree, WM_APP_DROP, info);
        m_pTree->SelectDropTarget(nullptr);
        return handled ? info.m_dropEffect : DROPEFFECT_NONE;
    }

private:
    CDD_OleDropTargetInfo Record(const QPoint& point, const QMimeData* data, DWORD keyState) const
    {
        return CUI_ImageDropTarget::Record(m_pTree, point, data, keyState);
    }
    // Within 10 pixels of the top the tree scrolls up, within 30 of the bottom down, one line a
    // tick.
    void ScrollTick()
    {
        QTreeView* view = m_pTree->GetView();
        // The cursor is read on every tick because a resting drag sends no moves. With a height of
        // 200 the tree scrolls up for y below 10 and down for y above 170, and stands still
        // between.
        const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
        const int height = view->viewport()->height();
        if (at.x() < 0 || at.x() >= view->viewport()->width())
            return;
        if (at.y() < 10)
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (at.y() > height - 30)
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }

    CUITreeCtrl* m_pTree;
    QTimer m_scroll;
    DWORD m_enterKeyState = 0;
};

// CUIDragDropTree -------------------------------------------------------------------------------

CUIDragDropTree::CUIDragDropTree(BOOL dragAndDrop) : m_bDragDrop(dragAndDrop) {}

// Refuses when dragging is off, when there is no item, and for the first root. Otherwise it builds
// the data, notes the button used and runs the drag until it ends. TRUE means that a drag took
// place, not that something was dropped.
BOOL CUIDragDropTree::OnBeginDrag(HTREEITEM item)
{
    if (!m_bDragDrop || !item || item == GetFirstRoot())
        return FALSE;
    DWORD effects = 0;
    QMimeData* data = BuildDragData(item, &effects);
    // Nothing has taken over the data yet, so it is deleted here; after setMimeData the QDrag owns
    // it.
    if (!data || !effects) {
        delete data;
        return FALSE;
    }
    // A drop of a drag begun with the right button asks what to do.
    CCF_RightMenu right((QGuiApplication::mouseButtons() & Qt::RightButton) != 0);
    // The mark travels inside the drag data, so it has to be added before the drag starts.
    CWDClipboardData::Instance().SetData(*data, right, CF_INDEX_RIGHTMENU);
    Qt::DropActions actions;
    for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (effects & effect)
            actions |= DropActionOf(effect);
    auto* drag = new QDrag(GetSafeHwnd());
    drag->setMimeData(data);
    drag->exec(actions, Qt::CopyAction);
    return TRUE;
}

// Climbs the parent links, and an item counts as its own ancestor. DeleteItem relies on that to
// cover the deleted item itself.
bool CUIDragDropTree::IsChildNodeOf(HTREEITEM item, HTREEITEM ancestor) const
{
    for (HTREEITEM n = item; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// CUITreeCtrl -----------------------------------------------------------------------------------

CUITreeCtrl::CUITreeCtrl(BOOL dragAndDrop)
    : CUIDragDropTree(dragAndDrop), m_model(std::make_unique<CUITreeModel>(this))
{
}

CUITreeCtrl::~CUITreeCtrl()
{
    // The view can outlive this object, so all that points back here is removed first: the signal
    // handlers, the key watcher and the drop target. Disconnecting comes before setModel(nullptr),
    // which would otherwise call handlers during destruction.
    if (QWidget* widget = GetSafeHwnd()) {
        QObject::disconnect(m_pView->selectionModel(), nullptr, widget, nullptr);
        QObject::disconnect(m_pView, nullptr, widget, nullptr);
        delete m_pKeyWatcher;
        m_pDropTarget.reset();
        m_pView->setModel(nullptr);
    }
    // Comes after the view has lost the model, so no view reacts while the nodes are freed.
    DeleteAllItems();
}

// Builds the view and ties it to this object. The order matters in two places: setModel creates
// the selection model that ConnectView connects to, and Attach provides the widget used as context
// for those connections.
BOOL CUITreeCtrl::Create(QWidget* parent, CWnd* parentWnd)
{
    m_pParentWnd = parentWnd;
    m_pView = new TreeView(this);
    m_pView->setParent(parent);
    m_pView->setModel(m_model.get());
    m_pView->setHeaderHidden(true);
    // Lets Qt measure one row for all, which is quick for large trees but requires every row to
    // have the same height.
    m_pView->setUniformRowHeights(true);
    // No click or key opens the label editor by itself; WM_APP_EDIT_LABEL does it with an explicit
    // edit().
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pView->setDragEnabled(m_bDragDrop);
    // The view may start drags but does not take drops itself; those arrive through the drop
    // target registered below.
    m_pView->setDragDropMode(m_bDragDrop ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    m_pView->setAutoScroll(true);
    m_pView->setAccessibleName("Tree");
    auto* keys = new TreeKeyWatcher(this);
    keys->setParent(m_pView);
    m_pKeyWatcher = keys;
    m_pView->installEventFilter(keys);
    if (m_bDragDrop) {
        m_pView->viewport()->installEventFilter(new RightButtonDragFilter(m_pView));
        m_pDropTarget = std::make_unique<CUI_TreeDropTarget>(this);
        m_pDropTarget->Register(m_pView->viewport());
    }
    Attach(m_pView);
    ConnectView();
    // Sets the default picture, so items meant to show it have to be inserted after Create.
    InitImageList();
    return TRUE;
}

void CUITreeCtrl::ConnectView()
{
    QObject* context = GetSafeHwnd();
    // Follows the current item, not the selection, as GetSelectedItem does too.
    QObject::connect(m_pView->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [this](const QModelIndex& current) {
                         OnCurrentChanged(m_model->Node(current));
                     });
    QObject::connect(m_pView, &QAbstractItemView::doubleClicked, context,
                     [this](const QModelIndex&) { OnItemOpen(GetSelectedItem()); });
    QObject::connect(m_pView, &QTreeView::expanded, context, [this](const QModelIndex& index) {
        // Does the same as fetchMore and tests the same flag, so children already made there are
        // not asked for twice.
        if (CUITreeNode* node = m_model->Node(index); node && node->childrenPending) {
            node->childrenPending = false;
            OnExpanding(node);
        }
    });
    QObject::connect(m_pView, &QTreeView::collapsed, context,
                     [this](const QModelIndex& index) { OnCollapsing(m_model->Node(index)); });
    QObject::connect(m_pView, &QWidget::customContextMenuRequested, context,
                     [this](const QPoint& pos) {
                         // A click on empty space finds no node and opens no menu.
                         if (CUITreeNode* node = m_model->Node(m_pView->indexAt(pos))) {
                             const QPoint global = m_pView->viewport()->mapToGlobal(pos);
                             ShowItemMenu(node, global.x(), global.y());
                         }
                     });
}

void CUITreeCtrl::InitImageList()
{
    const QString path = uires::FindIcon(GetItemIconId());
    // -1 when no icon file is found, and GetIcon then gives null for the items that use the
    // default.
    m_nDefaultImage = path.isEmpty() ? -1 : AddIcon(QIcon(path));
    if (const UINT selected = GetSelectedIconId()) {
        const QString selectedPath = uires::FindIcon(selected);
        if (!selectedPath.isEmpty())
            m_nDefaultSelectedImage = AddIcon(QIcon(selectedPath));
    }
}

int CUITreeCtrl::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_icons.push_back(icon);
    return int(m_icons.size()) - 1;
}

// Returns a pointer into the icon list, which adding an icon may invalidate, so callers should
// copy the icon at once as data() does.
const QIcon* CUITreeCtrl::GetIcon(int image) const
{
    return image >= 0 && image < int(m_icons.size()) ? &m_icons[size_t(image)] : nullptr;
}

// The row data has one column, for the tree's single one. The extra object is marked as not owned,
// so it is given to FreeItemExtData when the item is deleted.
CUIListCtrlData* CUITreeCtrl::CreateItemData(CObject* extra, HTREEITEM)
{
    auto* data = new CUIListCtrlData(1);
    data->SetExtData(extra, false);
    return data;
}

HTREEITEM CUITreeCtrl::InsertItem(HTREEITEM parent, const QString& text, CObject* extra,
                                  HTREEITEM insertAfter, int image, int selectedImage,
                                  int childCount)
{
    // A null parent means a new root, while a parent that is not in the tree makes the insert fail
    // with null.
    if (parent && !m_model->Contains(parent))
        return nullptr;
    auto node = std::make_unique<CUITreeNode>();
    node->text = text;
    // 0 asks for the default picture, and a selected picture of 0 repeats the normal one. Image 3
    // with selected 0 shows 3 in both states.
    node->image = image == 0 ? m_nDefaultImage : image;
    node->selectedImage = selectedImage == 0 ? node->image : selectedImage;
    // Any positive count just announces children; the number itself is not kept.
    node->childrenPending = childCount > 0;
    node->data.reset(CreateItemData(extra, parent));
    return m_model->Insert(parent, insertAfter, std::move(node));
}

// The common check behind the item getters: a null item or one outside the tree gives null, which
// they turn into an empty text, -1 or a null handle.
CUIListCtrlData* CUITreeCtrl::GetItemDataEx(HTREEITEM item) const
{
    return item && m_model->Contains(item) ? item->data.get() : nullptr;
}

namespace {

// Visits the children before their parent, so an object is handed over after those of the items
// beneath it.
template <typename Fn>
void ForEachNode(CUITreeNode* node, const Fn& fn)
{
    for (auto& child : node->children)
        ForEachNode(child.get(), fn);
    fn(node);
}

} // namespace

BOOL CUITreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!item || !m_model->Contains(item))
        return FALSE;
    // Forgets a waiting selection inside the subtree before it goes, as the delayed message would
    // otherwise use a freed node. This precedes Remove, which may itself choose a new current item
    // and set a new waiting selection.
    if (m_hPendingItem && IsChildNodeOf(m_hPendingItem, item)) {
        m_hPendingItem = nullptr;
        m_bSelectionPending = false;
    }
    std::unique_ptr<CUITreeNode> taken = m_model->Remove(item);
    // Runs once the views no longer know the nodes. Extra objects go to FreeItemExtData unless the
    // row data owns them; the nodes themselves die with the local pointer on return.
    ForEachNode(taken.get(), [this](CUITreeNode* node) {
        if (node->data && !node->data->IsExtDataOwned() && node->data->GetExtData())
            FreeItemExtData(node->data->GetExtData());
    });
    return TRUE;
}

BOOL CUITreeCtrl::DeleteAllItems()
{
    // No item is left to report, so a delayed message already in the queue finds the flag off and
    // does nothing.
    m_hPendingItem = nullptr;
    m_bSelectionPending = false;
    for (auto& root : m_model->TakeAll())
        ForEachNode(root.get(), [this](CUITreeNode* node) {
            if (node->data && !node->data->IsExtDataOwned() && node->data->GetExtData())
                FreeItemExtData(node->data->GetExtData());
        });
    return TRUE;
}

QString CUITreeCtrl::GetItemText(HTREEITEM item) const
{
    return GetItemDataEx(item) ? item->text : QString();
}

BOOL CUITreeCtrl::SetItemText(HTREEITEM item, const QString& text)
{
    if (!GetItemDataEx(item))
        return FALSE;
    // Set by the program, so AcceptLabel is not asked and an empty text is allowed, unlike a label
    // edited by the user.
    item->text = text;
    m_model->Changed(item);
    return TRUE;
}

CObject* CUITreeCtrl::GetItemData(HTREEITEM item) const
{
    CUIListCtrlData* data = GetItemDataEx(item);
    return data ? data->GetExtData() : nullptr;
}

BOOL CUITreeCtrl::SetItemData(HTREEITEM item, CObject* extra)
{
    CUIListCtrlData* data = GetItemDataEx(item);
    if (!data)
        return FALSE;
    // The ownership flag stays as it was, so a replacement is freed in the same way as the object
    // before it.
    data->SetExtData(extra, data->IsExtDataOwned());
    return TRUE;
}

int CUITreeCtrl::GetItemImage(HTREEITEM item) const
{
    return GetItemDataEx(item) ? item->image : -1;
}

int CUITreeCtrl::GetItemSelectedImage(HTREEITEM item) const
{
    return GetItemDataEx(item) ? item->selectedImage : -1;
}

HTREEITEM CUITreeCtrl::GetParentItem(HTREEITEM item) const
{
    return GetItemDataEx(item) ? item->parent : nullptr;
}

// Null gives the first root. For an item whose children are merely announced the answer is null,
// so HasChildrenToMake has to be asked as well.
HTREEITEM CUITreeCtrl::GetChildItem(HTREEITEM item) const
{
    const auto& children = m_model->Children(item);
    return children.empty() ? nullptr : children.front().get();
}

HTREEITEM CUITreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!GetItemDataEx(item))
        return nullptr;
    const auto& siblings = m_model->Children(item->parent);
    // Each call searches for the row again, so walking n siblings this way takes on the order of n
    // squared steps.
    const int row = m_model->RowOf(item);
    return row + 1 < int(siblings.size()) ? siblings[size_t(row + 1)].get() : nullptr;
}

HTREEITEM CUITreeCtrl::GetFirstRoot() const
{
    const auto& roots = m_model->Children(static_cast<CUITreeNode*>(nullptr));
    return roots.empty() ? nullptr : roots.front().get();
}

HTREEITEM CUITreeCtrl::GetSelectedItem() const
{
    return m_pView ? m_model->Node(m_pView->currentIndex()) : nullptr;
}

BOOL CUITreeCtrl::SelectItem(HTREEITEM item)
{
    if (!m_pView || (item && !m_model->Contains(item)))
        return FALSE;
    // Null gives an invalid index and so clears the current item; OnCurrentChanged ignores that
    // and sends no notice.
    m_pView->setCurrentIndex(m_model->IndexOf(item));
    return TRUE;
}

BOOL CUITreeCtrl::Expand(HTREEITEM item, bool open)
{
    if (!m_pView || !GetItemDataEx(item))
        return FALSE;
    // Opening an announced item makes its children on the way, through fetchMore or the expanded
    // signal.
    m_pView->setExpanded(m_model->IndexOf(item), open);
    return TRUE;
}

void CUITreeCtrl::AnnounceChildren(HTREEITEM item)
{
    // An item that has children, or has announced them already, is left alone. The layout signals
    // are therefore sent just when the expand button really changes.
    if (!GetItemDataEx(item) || !item->children.empty() || item->childrenPending)
        return;
    item->childrenPending = true;
    m_model->Relayout(item);
}

bool CUITreeCtrl::HasChildrenToMake(HTREEITEM item) const
{
    return GetItemDataEx(item) && item->childrenPending;
}

bool CUITreeCtrl::IsExpanded(HTREEITEM item) const
{
    return m_pView && item && m_pView->isExpanded(m_model->IndexOf(item));
}

// Null sorts the roots. Just one level is ordered, not the levels beneath it.
void CUITreeCtrl::SortChildren(HTREEITEM item)
{
    m_model->Sort(item);
}

// Counts the nodes that exist, including those under closed items; announced children are not
// counted until they are made.
int CUITreeCtrl::GetCount() const
{
    int count = 0;
    for (const auto& root : m_model->Children(static_cast<CUITreeNode*>(nullptr)))
        ForEachNode(root.get(), [&count](CUITreeNode*) { ++count; });
    return count;
}

// The caller owns the result. OnBeginDrag deletes it if no effects are given, so setting them to 0
// is a way to refuse the drag.
QMimeData* CUITreeCtrl::BuildDragData(HTREEITEM item, DWORD* effects)
{
    auto* data = new QMimeData;
    data->setText(GetItemText(item));
    *effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    return data;
}

BOOL CUITreeCtrl::OnDragOver(CDD_OleDropTargetInfo* info)
{
    if (!info->m_pDataObject)
        return TRUE;
    if (!CWDClipboardData::Instance().IsDataAvailable(info->m_pDataObject))
        return FALSE;
    // Shift asks for a move, and without it the drop copies. TRUE accepts the position, and
    // TrackDragOver then returns this effect.
    info->m_dropEffect = (info->m_keyState & DRAG_MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    return TRUE;
}

HTREEITEM CUITreeCtrl::HitTest(const QPoint& point) const
{
    return m_model->Node(m_pView->indexAt(point));
}

void CUITreeCtrl::SelectDropTarget(HTREEITEM item)
{
    // A drag sends many moves over the same item, so an unchanged mark causes no repaint.
    if (item == m_hDropHilite)
        return;
    HTREEITEM old = m_hDropHilite;
    // Stored before the two items are reported as changed, because data() reads the mark while
    // they are repainted. The old item loses its colours and the new one gains them.
    m_hDropHilite = item;
    for (HTREEITEM changed : {old, item})
        if (changed)
            m_model->Changed(changed);
}

// Marks the item under the point, then asks the tree through WM_APP_DRAG_OVER whether it takes the
// drop. The handler leaves its chosen effect in the record; a zero answer means none.
DWORD CUITreeCtrl::TrackDragOver(CDD_OleDropTargetInfo& info)
{
    HTREEITEM item = HitTest(info.m_point);
    SelectDropTarget(item);
    if (!item)
        return DROPEFFECT_NONE;
    info.m_hItem = item;
    if (SendDragMessage(this, WM_APP_DRAG_OVER, info) == 0)
        return DROPEFFECT_NONE;
    // Holding Control during the drag opens the item, which lets the user reach children that are
    // not visible or not made yet.
    if ((info.m_keyState & DRAG_MK_CONTROL) && (GetChildItem(item) || HasChildrenToMake(item)))
        Expand(item, true);
    return info.m_dropEffect;
}

// Selection notice ------------------------------------------------------------------------------

LRESULT CUITreeCtrl::NotifyParent(WPARAM code, LPARAM data)
{
    return m_pParentWnd ? m_pParentWnd->SendMessage(WM_APP_NOTIFY_PARENT, code, data) : 0;
}

std::unique_ptr<CRefresh> CUITreeCtrl::CreateRefresh(HTREEITEM item, CObject* extra)
{
    return std::make_unique<CRefresh>(item, extra);
}

void CUITreeCtrl::OnSelectionChanged(HTREEITEM item, CObject* extra)
{
    // The record is freed when this call ends, so the parent must take what it needs while
    // handling the message. A null record from CreateRefresh suppresses the notice.
    if (std::unique_ptr<CRefresh> record = CreateRefresh(item, extra))
        NotifyParent(NOTIFY_SELECTION_CHANGED, LPARAM(record.get()));
}

// Reports the current item again without a change and without waiting for a key release.
void CUITreeCtrl::SelectCurrent()
{
    if (HTREEITEM item = GetSelectedItem())
        OnSelectionChanged(item, GetItemData(item));
}

void CUITreeCtrl::OnCurrentChanged(HTREEITEM item)
{
    if (!item)
        return;
    // While a key is down the item is just remembered, and each later one replaces it. Holding the
    // down arrow across five items thus gives one notice, for the fifth.
    if (m_nLastKey) {
        m_hPendingItem = item;
        m_bSelectionPending = true;
        return;
    }
    OnSelectionChanged(item, GetItemData(item));
}

void CUITreeCtrl::OnKeyReleased(int)
{
    // Cleared first, so selection changes from here on are reported at once. The waiting one is
    // delivered by a posted message, after the key event is done.
    m_nLastKey = 0;
    if (m_bSelectionPending)
        PostMessage(WM_APP_DELAYED_SELECTION);
}

// Shows the popup of the menu resource's first entry at a screen position and waits for a choice.
// The chosen id goes as WM_COMMAND to the menu owner, or to the tree if there is none; closing the
// popup sends nothing.
void CUITreeCtrl::ShowItemMenu(HTREEITEM item, int x, int y)
{
    const UINT id = GetMenuId();
    const auto menu = id ? uires::FindMenu(id) : std::nullopt;
    if (!menu || menu->items.isEmpty())
        return;
    QMenu popup;
    for (const MenuItemResource& entry : menu->items.front().popup) {
        if (entry.IsSeparator())
            popup.addSeparator();
        else
            popup.addAction(entry.text)->setData(entry.id);
    }
    if (QAction* chosen = popup.exec(QPoint(x, y))) {
        CWnd* owner = GetMenuOwner() ? GetMenuOwner() : this;
        owner->SendMessage(WM_COMMAND, WPARAM(chosen->data().toUInt()), 0);
    }
}

// Carries out the requests posted by the key watcher and the drag records sent by the drop target.
// Other messages go on to the base class.
LRESULT CUITreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_APP_DELAYED_SELECTION:
        // The flag is tested again because the item may have been deleted since the message was
        // posted. Flag and item are cleared before the notice, so a selection made while it is
        // handled is not lost.
        if (m_bSelectionPending) {
            m_bSelectionPending = false;
            HTREEITEM item = m_hPendingItem;
            m_hPendingItem = nullptr;
            if (GetItemDataEx(item))
                OnSelectionChanged(item, GetItemData(item));
        }
        return 0;
    case WM_APP_CONTEXT_MENU:
        if (HTREEITEM item = GetSelectedItem()) {
            // The message brings no mouse position, so the menu opens at the middle of the item's
            // row.
            const QRect rect = m_pView->visualRect(m_model->IndexOf(item));
            const QPoint at = m_pView->viewport()->mapToGlobal(rect.center());
            ShowItemMenu(item, at.x(), at.y());
        }
        return 0;
    case WM_APP_EXECUTE_ITEM:
        ExecuteItem(GetSelectedItem());
        return 0;
    case WM_APP_EDIT_LABEL:
        // The edit ends in the model's setData, where AcceptLabel can still refuse the text.
        if (HTREEITEM item = GetSelectedItem())
            m_pView->edit(m_model->IndexOf(item));
        return 0;
    case WM_APP_REFRESH:
        Refresh();
        return 0;
    case WM_APP_DELETE_ITEMS:
        // A wParam other than 0 says that Shift was held. The item may be null when nothing is
        // current, here as for executing and properties.
        OnDeleteKey(GetSelectedItem(), wParam != 0);
        return 0;
    case WM_APP_PROPERTIES:
        ShowItemProperties(GetSelectedItem());
        return 0;
    case WM_APP_DRAG_ENTER:
    case WM_APP_DRAG_LEAVE:
    case WM_APP_DROP:
    case WM_APP_DRAG_OVER: {
        // The record belongs to the sender and is changed in place, so these four messages must be
        // sent and not posted.
        auto* info = reinterpret_cast<CDD_OleDropTargetInfo*>(wParam);
        if (!m_bDragDrop || !info || !info->m_pDataObject)
            return 1;
        switch (message) {
        case WM_APP_DRAG_ENTER: return OnDragEnter(info);
        case WM_APP_DRAG_LEAVE: return OnDragLeave(info);
        case WM_APP_DROP: return OnDrop(info);
        default: return OnDragOver(info);
        }
    }
    default:
        return CUIDragDropTree::WindowProc(message, wParam, lParam);
    }
}
