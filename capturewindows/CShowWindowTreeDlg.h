#pragma once
// Picking a window from a tree of the desktop's windows: the "Window Tree" dialog lists every
// window with its title and class, shows the handle, class, caption and place of the window in
// hand, and has a finder tool (press on it, drag over any window, release to select it). It can
// also show or hide a window, find one by caption or class, and move or size it with the small
// "Window Size" dialog. After OK the caller reads GetSelectedWindow.
// User-interface thread only.

#include "platform/framework/CDialog.h"
#include "grab/ScreenBackEnd.h"

#include <QString>

class CWindowTreeCtrl;
class QTreeWidgetItem;

namespace wndtree_ids {
constexpr UINT IDD_WINDOW_TREE = 32251;
constexpr int IDC_FINDER_HINT = 1239;
constexpr int IDC_TREE = 1002;
constexpr int IDC_INFO = 1004;
constexpr int IDC_FINDER = 1003;
constexpr int IDC_REFRESH = 1001;
constexpr int IDC_INVISIBLE = 1069;
constexpr int IDC_RESIZE = 1011;
constexpr int IDC_SHOW_HIDE = 1012;
constexpr int IDC_FIND = 1005;
constexpr UINT IDS_WINDOW_INFO = 371;
constexpr UINT IDS_DONT_HIDE = 33502;
constexpr UINT IDS_NOT_EXISTED = 3183;
constexpr UINT IDS_CANNOT_FIND = 3184;
// Tree pictures.
constexpr int kImageHidden = 0;
constexpr int kImageVisible = 1;
constexpr int kImageGone = 2;

constexpr UINT IDD_SIZER = 131;
constexpr int IDC_SIZER_X = 1006;
constexpr int IDC_SIZER_Y = 1007;
constexpr int IDC_SIZER_CX = 1008;
constexpr int IDC_SIZER_CY = 1009;
constexpr int IDC_KEEP_POSITION = 273;
constexpr int IDC_KEEP_SIZE = 1068;

constexpr UINT IDD_FIND_WINDOW = 657;
constexpr int IDC_FIND_HANDLE_RADIO = 1628; // 1629 caption, 1630 class
constexpr int IDC_FIND_CAPTION = 1623;
constexpr int IDC_FIND_CLASS = 1624;
constexpr int IDC_FIND_HANDLE = 1625;
} // namespace wndtree_ids

class CShowWindowTreeDlg : public CDialog
{
public:
    explicit CShowWindowTreeDlg(CWnd* pParent = nullptr); // the selected window becomes none
    ~CShowWindowTreeDlg() override;

    BOOL OnInitDialog() override;

    void OnRefreshTree();
    void OnInvisibleWindow();
    void OnShowHide();
    void OnFindWindow();
    void OnResizeWindow();
    void OnTreeSelChanged();

    // The finder: a press on the tool starts dragging, moves select the window under the
    // pointer (never this dialog), the release selects its item in the tree.
    void BeginFinderDrag();
    void FinderMove(const QPoint& global);
    void EndFinderDrag();
    bool IsDragging() const { return m_bDragging; }

    CWindowTreeCtrl* GetTree() const { return m_pTree; }
    QString GetInfoText() const;
    BOOL m_bInvisible = FALSE;

private:
    void ShowWindowInfo(screen::WindowId window);
    void SelectInTree(screen::WindowId window);
    screen::WindowId OwnWindow() const;

    CWindowTreeCtrl* m_pTree = nullptr;
    bool m_bDragging = false;
    // The window whose frame flashed last after a tree selection.
    screen::WindowId m_flashing = 0;
};

// The window the last window tree dialog selected; none before one did.
screen::WindowId GetSelectedWindow();

// "Window Size": a window's place and size, each pair kept as it is when its box is on.
class Sizer : public CDialog
{
public:
    explicit Sizer(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_bKeepPosition = 0;
    int m_bKeepSize = 0;
};

// "Find Window": a window by handle (0), caption (1) or class (2). The caption and class start
// from the window of the given handle.
class CDlgFindWindow : public CDialog
{
public:
    explicit CDlgFindWindow(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    int m_nChoice = 0;
    UINT m_hWindow = 0;
    QString m_strCaption;
    QString m_strClass;
};

// The top-level window with the caption and class (0), the caption (1) or the class (2); 0 when
// there is none.
screen::WindowId FindTopLevelWindow(int choice, const QString& caption, const QString& className);
