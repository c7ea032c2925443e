#pragma once
// The tree base of the explorer's folder trees. Items carry a row data object (colours, fonts)
// whose extra data is the caller's own value; children may be announced before they are made, and
// are asked for (OnExpanding) when the item first opens. A selection made with the mouse tells
// the parent at once (0x83E9, code 1001); one made with the keyboard tells it once, when the key
// is really released, so that holding an arrow key over many folders opens only the last.
//
// CUIDragDropTree holds what dragging needs: an item other than the first root may be dragged
// out as its text when drag and drop is on; a drag over the tree marks the item under it as the
// drop target, scrolls near the edges, and asks the tree (then its parent) what a drop would do.

#include "listwidgets/Ids.h"
#include "platform/framework/CWnd.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class CDD_OleDropTargetInfo;
class CUIListCtrlData;
class CUI_TreeDropTarget;
class CUITreeModel;
class QMimeData;
class QObject;
class QTreeView;
class QWidget;

// An item of the tree; valid from its insertion until it is deleted.
struct CUITreeNode;
using HTREEITEM = CUITreeNode*;
inline HTREEITEM const TVI_ROOT = nullptr;
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(-1);
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(-2);
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(-3);

// What the selection notice carries: the item and its extra data; valid only during the notice.
class CRefresh : public CObject
{
public:
    CRefresh(HTREEITEM item, CObject* extra) : m_hItem(item), m_pExtData(extra) {}
    HTREEITEM m_hItem;
    CObject* m_pExtData;
};

class CUIDragDropTree : public CWnd
{
public:
    explicit CUIDragDropTree(BOOL dragAndDrop);

    // The first root item is never dragged. 0x87D5 goes to the tree, then to its parent; a
    // non-zero answer is the set of drop effects allowed and the drag runs.
    virtual BOOL OnBeginDrag(HTREEITEM item);
    virtual bool IsChildNodeOf(HTREEITEM item, HTREEITEM ancestor) const;
    virtual void OnDropFile(HTREEITEM item, const QString& path) {}
    virtual HTREEITEM GetFirstRoot() const = 0;
    // The drag's payload for the item; the base gives its text.
    virtual QMimeData* BuildDragData(HTREEITEM item, DWORD* effects) = 0;
    // Drag events over the tree (their messages reach these only while drag and drop is on and
    // the drag carries a payload); each answers whether it handled the drag.
    virtual BOOL OnDragEnter(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDragOver(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDragLeave(CDD_OleDropTargetInfo* info) { return FALSE; }
    virtual BOOL OnDrop(CDD_OleDropTargetInfo* info) { return FALSE; }

protected:
    bool m_bDragDrop;
    bool m_bDropFiles = true;
};

class CUITreeCtrl : public CUIDragDropTree
{
public:
    explicit CUITreeCtrl(BOOL dragAndDrop = TRUE);
    ~CUITreeCtrl() override;

    // Makes the tree's widget as a child of the parent widget.
    BOOL Create(QWidget* parent, CWnd* parentWnd = nullptr);
    QTreeView* GetView() const { return m_pView; }

    virtual void SelectCurrent();
    virtual void InitImageList();
    // Image 0 is the default image, selected image 0 the image. A child count above 0 announces
    // children not made yet: OnExpanding makes them when the item first opens.
    virtual HTREEITEM InsertItem(HTREEITEM parent, const QString& text, CObject* extra,
                                 HTREEITEM insertAfter = TVI_LAST, int image = 0,
                                 int selectedImage = 0, int childCount = 0);
    virtual void FreeItemExtData(CObject* extra) {}
    virtual CUIListCtrlData* CreateItemData(CObject* extra, HTREEITEM parent);
    CUIListCtrlData* GetItemDataEx(HTREEITEM item) const;
    virtual bool AcceptLabel(HTREEITEM item, const QString& text) { return false; }
    virtual UINT GetMenuId() const { return m_nMenuId; }
    virtual CWnd* GetMenuOwner() const { return m_pPopupWnd; }
    virtual bool OnExpanding(HTREEITEM item) { return false; }
    virtual bool OnCollapsing(HTREEITEM item) { return true; }
    virtual LRESULT NotifyParent(WPARAM code, LPARAM data);
    virtual UINT GetItemIconId() const { return 212; }
    virtual UINT GetSelectedIconId() const { return 0; }
    virtual void OnItemOpen(HTREEITEM item) {}
    virtual void OnSelectionChanged(HTREEITEM item, CObject* extra);
    virtual std::unique_ptr<CRefresh> CreateRefresh(HTREEITEM item, CObject* extra);
    virtual void ShowItemMenu(HTREEITEM item, int x, int y);
    virtual void ShowItemProperties(HTREEITEM item) {}
    virtual void Refresh() {}
    virtual void ExecuteItem(HTREEITEM item) {}
    // Whether Delete and Shift+Delete reach OnDeleteKey; the base deletes only the item.
    virtual bool DeletesByKey() const { return false; }
    virtual void OnDeleteKey(HTREEITEM item, bool shift) { DeleteItem(item); }

    HTREEITEM GetFirstRoot() const override;
    QMimeData* BuildDragData(HTREEITEM item, DWORD* effects) override;
    // A payload of none of the program's formats is refused; otherwise Shift moves, anything
    // else copies. A drop is left to a derived tree.
    BOOL OnDragOver(CDD_OleDropTargetInfo* info) override;
    // On every move of a drag: the item under the point becomes the drop target and goes into
    // the record, and the drag-over message asks the tree, then its parent; the effect allowed,
    // 0 over no item or when neither answers. With Ctrl held the item opens.
    DWORD TrackDragOver(CDD_OleDropTargetInfo& info);
    HTREEITEM GetDropHilightItem() const { return m_hDropHilite; }
    void SelectDropTarget(HTREEITEM item);
    // The item under a point of the view's viewport; null for none.
    HTREEITEM HitTest(const QPoint& point) const;

    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    QString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const QString& text);
    CObject* GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, CObject* extra);
    int GetItemImage(HTREEITEM item) const;
    int GetItemSelectedImage(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetRootItem() const { return GetFirstRoot(); }
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, bool open);
    bool IsExpanded(HTREEITEM item) const;
    // An item without children gets an expand button: its children are made when it opens.
    void AnnounceChildren(HTREEITEM item);
    bool HasChildrenToMake(HTREEITEM item) const;
    // Orders the item's children by their text, case aside (null: the roots).
    void SortChildren(HTREEITEM item);
    int GetCount() const;
    // Pictures of the tree's image list; the index of the picture, -1 for a null one.
    int AddIcon(const QIcon& icon);
    const QIcon* GetIcon(int image) const;
    int GetDefaultImage() const { return m_nDefaultImage; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int m_nDefaultImage = 0;
    int m_nDefaultSelectedImage = 0;
    CWnd* m_pPopupWnd = nullptr;
    UINT m_nMenuId = 0;

private:
    friend class CUITreeModel;
    friend class TreeKeyWatcher;
    void ConnectView();
    void OnCurrentChanged(HTREEITEM item);
    void OnKeyReleased(int key);

    std::unique_ptr<CUITreeModel> m_model;
    std::unique_ptr<CUI_TreeDropTarget> m_pDropTarget;
    HTREEITEM m_hDropHilite = nullptr;
    std::vector<QIcon> m_icons;
    QTreeView* m_pView = nullptr;
    QObject* m_pKeyWatcher = nullptr;
    // The key whose press moved the selection last, and the item waiting for its release.
    int m_nLastKey = 0;
    HTREEITEM m_hPendingItem = nullptr;
    bool m_bSelectionPending = false;
};
