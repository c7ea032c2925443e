#pragma once
// The explorer's folder tree: the desktop with Home, Computer and Web under it, Computer holding
// the root folder and the mounted volumes; Web stands for the web pages the explorer shows. Folders show their sub-folders, made when a folder first
// opens. Folders that are open are watched: a sub-folder made, removed or renamed from outside
// shows within a moment, sorted in (folders stay watched once opened). A volume mounted or unmounted refreshes Computer.
//
// A folder can be renamed (F2), deleted (Delete to the trash, Shift+Delete for good after a
// question) and shown with its properties (Alt+Enter), also from its item menu; F5 reads every
// open folder again.
//
// Selecting a folder tells the parent window (0x83E9, code 1001, a CRefresh whose extra data is
// the item's ShellTreeItem) and the address window (0x83EE, the folder's path). 0x83ED opens a
// folder by its path text.

#include "listwidgets/CIEShellDragDrop.h"
#include "listwidgets/CUITreeCtrl.h"

#include <QString>

#include <memory>

class QMenu;
class ShellTreeWatch;

// What a tree item stands for: a folder path; Computer and Web have none.
class ShellTreeItem : public CObject
{
public:
    enum Kind
    {
        Desktop,
        Home,
        Computer,
        Folder,
        Web
    };
    ShellTreeItem(Kind k, const QString& p) : kind(k), path(p) {}
    Kind kind;
    QString path;
};

class CIEShellTreeCtrl : public CUITreeCtrl
{
public:
    // At most this many open folders are watched at once.
    static constexpr int kMaxWatched = 256;

    CIEShellTreeCtrl();
    ~CIEShellTreeCtrl() override;

    // Fills the tree from the desktop and opens it one level.
    void Fill();
    // The address combo, told of each selection (0x83EE); the notify window is the parent
    // window given to Create.
    void SetAddressWindow(CWnd* wnd) { m_pAddressWnd = wnd; }

    // Opens the folders down to the path and selects it; false (nothing changed) when the path
    // is no folder. Selecting the folder already selected does nothing.
    bool SelectPath(const QString& path);
    // The item of a path among the items made so far; null when none is made.
    HTREEITEM FindPath(const QString& path) const;
    QString GetItemPath(HTREEITEM item) const;
    QString GetSelectedPath() const { return GetItemPath(GetSelectedItem()); }
    HTREEITEM GetComputerItem() const { return m_hComputer; }
    HTREEITEM GetHomeItem() const { return m_hHome; }
    HTREEITEM GetWebItem() const { return m_hWeb; }

    // Makes a sub-folder under the selected folder (the prompt's name, lower-cased as the tree
    // shows it) and selects it. Refuses "", "/", "." and "..", saying why.
    bool NewFolder(const QString& name);
    // Selects the parent, or the previous or next visible item (the explorer's moves).
    void SelectParent();
    void SelectPreviousVisible();
    void SelectNextVisible();

    // The children of Computer again: the root and the mounted volumes.
    void RefreshComputer();
    // The children of an open folder again, merged so that the items that stay keep their state.
    void RefreshFolder(HTREEITEM item);
    int GetWatchedCount() const;

    // Every open folder and Computer read again, merged.
    void Refresh() override;
    // The item menu: Open, Rename, Delete, Refresh, Properties, each grey where it cannot apply.
    void BuildItemMenu(HTREEITEM item, QMenu& menu);
    void ShowItemMenu(HTREEITEM item, int x, int y) override;
    void ShowItemProperties(HTREEITEM item) override;
    // Renames the folder on disk; the item keeps its place in the tree, its children and its
    // state, and is sorted in again.
    bool AcceptLabel(HTREEITEM item, const QString& text) override;
    bool DeletesByKey() const override { return true; }
    // Deletes the folder (to the trash; with Shift for good, once the user says yes) and selects
    // its parent.
    void OnDeleteKey(HTREEITEM item, bool shift) override;
    // Whether the item is a folder a user may rename or delete: not the desktop, Home, Computer,
    // the root folder or a mounted volume.
    bool IsPlainFolder(HTREEITEM item) const;

    // Files dropped on a folder go into it (see CIEShellDragDrop); after a drop the folder is
    // chosen, so that the list shows it.
    BOOL OnDragEnter(CDD_OleDropTargetInfo* info) override;
    BOOL OnDragOver(CDD_OleDropTargetInfo* info) override;
    BOOL OnDragLeave(CDD_OleDropTargetInfo* info) override;
    BOOL OnDrop(CDD_OleDropTargetInfo* info) override;
    // A folder goes out as its path (text and file address); copy and link, a move where its
    // parent may be written. Nothing for the desktop item.
    QMimeData* BuildDragData(HTREEITEM item, DWORD* effects) override;

    void InitImageList() override;
    bool OnExpanding(HTREEITEM item) override;
    void FreeItemExtData(CObject* extra) override;
    void OnSelectionChanged(HTREEITEM item, CObject* extra) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HTREEITEM addFolder(HTREEITEM parent, ShellTreeItem::Kind kind, const QString& path,
                        const QString& text, HTREEITEM after = TVI_SORT);
    void fillChildren(HTREEITEM item);
    HTREEITEM childWithPath(HTREEITEM parent, const QString& path) const;
    void watch(HTREEITEM item, bool on);
    void refreshBranch(HTREEITEM item);
    // After a rename: the item and those below it name the new path.
    void movePaths(HTREEITEM item, const QString& from, const QString& to);
    int imageOf(ShellTreeItem::Kind kind, bool volume) const;

    HTREEITEM m_hDesktop = nullptr;
    HTREEITEM m_hHome = nullptr;
    HTREEITEM m_hComputer = nullptr;
    HTREEITEM m_hWeb = nullptr;
    CWnd* m_pAddressWnd = nullptr;
    std::unique_ptr<ShellTreeWatch> m_watch;
    CIEShellDragDrop m_dragDrop;
    // Indexes in the tree's pictures.
    int m_nDesktopImage = -1;
    int m_nHomeImage = -1;
    int m_nComputerImage = -1;
    int m_nVolumeImage = -1;
    int m_nWebImage = -1;
    int m_nFolderImage = -1;
    int m_nOpenFolderImage = -1;
};
