#pragma once
// The demo frame of the widget pack's tests: one ribbon table and one pane table using every kind
// of element and widget, and handlers that record what reached them.

#include "platform/framework/CWinApp.h"
#include "platform/pack/CBCGPControlBar.h"
#include "platform/pack/CBCGPFrameWnd.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "platform/pack/CBCGPTasksPane.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/pack/RibbonTable.h"
#include "tests/platform/LayerGrid.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace demo {

enum : UINT {
    ID_SCREEN = 1798, // its prompt string is in the program's string table
    ID_LARGE = 33701,
    ID_SMALL = 33702,
    ID_SPLIT = 33703,
    ID_CHECK = 33705,
    ID_COMBO = 33706,
    ID_FONT = 33707,
    ID_EDIT = 33708,
    ID_SPIN = 33709,
    ID_SLIDER = 33710,
    ID_GROUP_A = 33711,
    ID_GROUP_B = 33712,
    ID_UNDO = 33713,
    ID_LINK = 33714,
    ID_COLOR = 33715,
    ID_RENAMED = 33716,
    ID_DISABLED = 33717,
    ID_CONTEXT = 33718,
    ID_LAUNCH = 33719,
    ID_QAT_ONLY = 33720,
    ID_OPEN = 33721,
    ID_MENU_ITEM = 33722,
    ID_BOTTOM = 33723,
    ID_TOOL_A = 33724,
    ID_TOOL_B = 33725,
    ID_ACCEL = 33726,
    ID_STATUS_PANE = 33727,
    ID_ZOOM = 33728,
    ID_TOOL_MENU = 33729,
    ID_TASK_OPEN = 33731,
    ID_TASK_BLUR = 33732,
    ID_LAST = 33740,
    ID_MENU_BUTTON = 33409, // drops menu 279 down, sends nothing itself
    ID_NO_HANDLER = 33446,  // "&Send Feedback" of menu 279: nobody handles it
    ID_STYLE = 32996,
    ID_ABOUT = 57664,
    ID_LOOK_COLOR = 33595,
    IDR_DEMO_TOOLBAR = 4701,
    IDR_DEMO_MENU = 4702,
    IDR_DEMO_ACCEL = 4703,
    ID_PANE_DEMO = 4901,
    ID_PANE_PINNED = 4902,
    ID_PANE_SHORTCUTS = 4903,
    ID_PANE_TASKS = 4904,
    ID_PANE_LAYER = 4905,
};

// The demo's panes, as a frame lists them: plain panes, an outlook bar in the 2003 look, a task
// pane and the layer property grid.
enum class PaneKind { Plain, Outlook, Tasks, Grid };
struct PaneDef
{
    UINT id;
    const char* caption;
    DWORD alignment;
    PaneKind kind;
};
extern const PaneDef kDemoPanes[5];
// The outlook bar's pages, in order.
extern const char* const kOutlookPages[3];

// Registers the demo's menus, tool bar, accelerators and image strips.
void RegisterResources();
// The demo's ribbon; a table naming menu 4242 when asked to be broken.
RibbonTable DemoRibbon(bool unknownMenu = false);

class DemoApp : public CWinApp, public CBCGPWorkspace
{
public:
    DemoApp();
    void OnBeforeLoadState() override;
    int beforeLoadStateCalls = 0;
};

class CDemoFrame : public CBCGPFrameWnd
{
    DECLARE_MESSAGE_MAP()

public:
    static bool s_bBrokenTable;

    CBCGPRibbonBar* Ribbon() { return m_Impl.GetRibbonBar(); }
    CBCGPRibbonStatusBar* StatusBar() { return m_pStatusBar; }
    CBCGPDockingControlBar* Pane(int i) { return m_panes[size_t(i)].get(); }
    CBCGPOutlookBar* Outlook() { return static_cast<CBCGPOutlookBar*>(Pane(2)); }
    CBCGPTasksPane* Tasks() { return static_cast<CBCGPTasksPane*>(Pane(3)); }
    layergrid::LayerGrid& Grid() { return m_grid; }
    layergrid::Layer layer;
    // The outlook bar's pages: each tells the bar its label by message.
    QWidget* OutlookPage(int i) const { return m_outlookPages[size_t(i)].get(); }

    QList<UINT> commands;
    QList<std::pair<int, COLORREF>> highlights;
    QList<UINT> resetToolbars;
    int toolbarMenus = 0;
    bool checked = false;
    QList<COLORREF> documentColors{0x112233, 0x445566};

protected:
    int OnCreate(CCreateContext* pContext) override;
    BOOL OnDemoCommand(UINT nID);
    void OnUpdateCheck(CCmdUI* pCmdUI);
    void OnUpdateRenamed(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);
    void OnUpdateStatusPane(CCmdUI* pCmdUI);
    LRESULT OnHighlight(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDocumentColors(WPARAM wParam, LPARAM lParam);
    LRESULT OnResetToolbar(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolbarMenu(WPARAM wParam, LPARAM lParam);

private:
    CBCGPRibbonStatusBar* m_pStatusBar = nullptr;
    std::unique_ptr<CBCGPDockingControlBar> makePane(const PaneDef& def);
    void fillOutlook(CBCGPOutlookBar& bar);
    void fillTasks(CBCGPTasksPane& pane);
    void fillGrid(CBCGPDockingControlBar& pane);

    // The outlook bar does not own its pages: the frame deletes them once the panes are gone.
    std::vector<std::unique_ptr<QWidget>> m_outlookPages;
    std::vector<std::unique_ptr<CBCGPDockingControlBar>> m_panes;
    layergrid::LayerGrid m_grid;
};

} // namespace demo
