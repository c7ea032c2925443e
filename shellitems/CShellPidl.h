#pragma once
// Item id list arithmetic and the namespace questions every shell control asks: display names,
// attributes, icon indexes, shortcuts and the drop effects of a clipboard payload. Every list it
// returns is allocated with the shell allocator and freed by the caller with Free.

#include "platform/shell/CShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <QString>

#include <memory>

class QMimeData;

class CShellPidl
{
public:
    CShellPidl();
    virtual ~CShellPidl();
    CShellPidl(const CShellPidl&) = delete;
    CShellPidl& operator=(const CShellPidl&) = delete;

    // Kept for derived controls; answers 1.
    virtual int OnShellCallback(void*, void*, void*, void*, void*) { return 1; }
    // There are no shell context menus here: nothing to forward, answers 0.
    virtual int HandleMenuMsg(void* window, CShellFolder* folder, LPCITEMIDLIST item, UINT message,
                              WPARAM wParam, LPARAM lParam);
    // A SHAlloc'd copy of a display name return as UTF-8 text; null for an unknown type.
    virtual HRESULT StrRetToStr(const STRRET& strRet, LPCITEMIDLIST item, char** text);
    // The display name of a link item's target; null and a failure when it is no link.
    virtual HRESULT GetLinkTargetName(CShellFolder* folder, LPCITEMIDLIST item, char** text);
    // The address a ".url" or ".desktop" link item holds.
    virtual HRESULT GetItemUrl(CShellFolder* folder, LPCITEMIDLIST item, QString& url);
    virtual HRESULT GetShortcutUrl(const QString& path, char** text);
    // The target path of a link file; null when it resolves nowhere.
    virtual HRESULT ResolveShortcut(void* window, const QString& path, char** text);
    virtual HRESULT ParseDisplayName(const QString& path, LPITEMIDLIST* list,
                                     CShellFolder* folder = nullptr);
    virtual HRESULT GetDisplayName(LPCITEMIDLIST item, QString& name,
                                   CShellFolder* folder = nullptr, DWORD flags = SHGDN_NORMAL);
    // The "UniformResourceLocator" text of a payload.
    virtual HRESULT GetUrlFromDataObject(const QMimeData* data, QString& url);

    static UINT GetSize(LPCITEMIDLIST list);
    static UINT CountItems(LPCITEMIDLIST list);
    static LPCITEMIDLIST NextItem(LPCITEMIDLIST item);
    static LPITEMIDLIST CopyIdList(LPCITEMIDLIST list);
    // n = 0: the first item; n > 0: the n-th (1-based; the last when the list is shorter).
    static LPITEMIDLIST CopyItem(LPCITEMIDLIST list, int n);
    static LPITEMIDLIST CopyLastItem(LPCITEMIDLIST list);
    static LPITEMIDLIST CopyLeadingItems(LPCITEMIDLIST list, int n);
    static LPITEMIDLIST Concat(LPCITEMIDLIST first, LPCITEMIDLIST second);
    static BOOL IsSameIdList(LPCITEMIDLIST a, LPCITEMIDLIST b);
    BOOL IsEqualInFolder(CShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) const;
    static void Free(void* memory);
    LPCITEMIDLIST GetEmptyIdList() const;
    BOOL IsDesktopFolder(const CShellFolder* folder) const;
    CShellFolder* GetDesktopFolder() const { return m_desktop.get(); }
    // The desktop itself for a null or empty list, else a folder bound from it; null on failure.
    std::shared_ptr<CShellFolder> BindToFolder(LPCITEMIDLIST list) const;
    // The item's copy, move and link abilities (the drop effects 1, 2, 4); 7 when unknown.
    DWORD GetAttributes(CShellFolder* folder, LPCITEMIDLIST item) const;
    // What the items of a "Shell IDList Array" payload allow: 7 and-ed with each item's non-zero
    // abilities; 7 when the payload is missing or damaged.
    DWORD GetDropEffects(const QMimeData* data) const;
    static int GetIconIndex(LPCITEMIDLIST list, UINT flags = 0);
    static void GetIconIndexes(LPCITEMIDLIST list, int& normal, int& open);
    static void GetFileDisplayName(LPCITEMIDLIST list, QString& name);
    BOOL StrRetToCString(CShellFolder* folder, LPCITEMIDLIST item, DWORD flags,
                         QString& text) const;

private:
    BYTE m_emptyIdList[3] = {0, 0, 0};
    std::shared_ptr<CShellFolder> m_desktop;
};

// The registered formats of this toolkit (MIME names).
QString ShellIdListArrayFormat();
QString UniformResourceLocatorFormat();
