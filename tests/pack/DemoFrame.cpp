/*
 * Builds a complete main window for the widget pack's tests and records the commands and messages
 * that reach it. RegisterResources supplies the image strips, menu, tool bar and accelerators that
 * the frame later names by number, so it belongs before the frame's creation. OnCreate then turns
 * the table from DemoRibbon into a ribbon and adds the tool bar, status bar and docked panes,
 * giving up with -1 when a checked step fails. The handlers append to public lists and counters of
 * the frame, which a test can read afterwards, and the update handlers feed that state back into
 * the widgets.
 */
#include "tests/pack/DemoFrame.h"

#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/AppProfile.h"
#include "resources/UiResources.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTextEdit>
#include <QVBoxLayout>

namespace demo {

// The order is part of the contract. Pane(i) counts in this order, and Outlook() and Tasks() cast
// entries 2 and 3 without a check, so moving a row means changing those accessors as well.
const PaneDef kDemoPanes[5] = {
    {ID_PANE_DEMO, "Demo Pane", CBRS_LEFT, PaneKind::Plain},
    {ID_PANE_PINNED, "Pinned Pane", CBRS_RIGHT, PaneKind::Plain},
    {ID_PANE_SHORTCUTS, "Shortcuts", CBRS_LEFT, PaneKind::Outlook},
    {ID_PANE_TASKS, "Tasks", CBRS_LEFT, PaneKind::Tasks},
    {ID_PANE_LAYER, "Layer Properties", CBRS_RIGHT, PaneKind::Grid},
};
const char* const kOutlookPages[3] = {"Input", "Effect", "Output"};


void RegisterResources()
{
    // An element's image number is a position in its strip: 7 is "format-text-bold" for the Bold
    // button, and 8, used by Website, is the icon name that doesn't exist. Strips 4801 and 4802
    // list the same names, so a number means the same picture in small and large.
    uires::AddImageStrip(4801, {"document-new", "document-open", "document-save", "edit-cut", "edit-copy",
                                "edit-paste", "edit-undo", "format-text-bold", "no-such-icon-here", "zoom-in"});
    uires::AddImageStrip(4802, {"document-new", "document-open", "document-save", "edit-cut", "edit-copy",
                                "edit-paste", "edit-undo", "format-text-bold", "no-such-icon-here", "zoom-in"});
    uires::AddImageStrip(IDR_DEMO_TOOLBAR, {"edit-cut", "edit-copy", "view-refresh"});
    // ID_TOOL_MENU is a placeholder here: OnResetToolbar swaps it for a drop-down button.
    uires::AddToolBar({IDR_DEMO_TOOLBAR, {ID_TOOL_A, ID_TOOL_B, 0, ID_TOOL_MENU}});
    // The entries sit one level down, under "Demo", because OnResetToolbar takes the popup of the
    // first item.
    uires::AddMenu({IDR_DEMO_MENU, {{0, "Demo", {{ID_MENU_ITEM, "Menu &Item"}, {}, {ID_TOOL_A, "Tool &A"}}}}});
    uires::AddAccelerator({IDR_DEMO_ACCEL, {{uires::kCtrlModifier, 'K', ID_ACCEL}}});
}

// The flag changes a single value, the menu of the Website button: 279 normally, 4242 when the
// table is to be broken. The rest of the table stays the same, so a difference in outcome comes
// from that menu.
RibbonTable DemoRibbon(bool unknownMenu)
{
    using K = RibbonKind;
    RibbonColorDef color;
    color.automaticText = "&Automatic";
    color.automaticColor = 0xA0A0A0;
    color.automaticTooltip = "Automatic";
    color.moreText = "&More Colors...";
    color.moreTooltip = "More Colors";
    color.documentColorsLabel = "Document's Colors";
    // With four columns the four theme colours fill one row, and the two standard colours take
    // half of one.
    color.columns = 4;
    color.boxSize = 17;
    color.color = 0x0000FF;
    color.groups = {{"Theme Colors", {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00}}, {"Standard Colors", {0xFF0000, 0x00FFFF}}};

    RibbonTable t;
    t.panelImages = 873;
    t.mainMenu.image = "document-properties";
    t.mainMenu.tooltip = "Main Button";
    t.mainMenu.description = "Click here to see everything you can do with your document";
    t.mainMenu.smallImages = 4801;
    t.mainMenu.largeImages = 4802;
    // Designated initialisers must follow the order in which the struct declares its fields, here
    // and in the tables below. Print and Quick Print share ID_MENU_ITEM, so a recorded command
    // doesn't tell which of the two was chosen.
    t.mainMenu.items = {
        {.id = ID_OPEN, .text = "&Open", .smallImage = 1, .largeImage = 1},
        {.id = ID_MENU_ITEM,
         .text = "&Print",
         .smallImage = 4,
         .subItems = {{.kind = K::Label, .text = "Preview and print the document"},
                      {.id = ID_MENU_ITEM, .text = "&Quick Print", .flags = RibbonFlags::DescriptionShown}}},
        {.kind = K::Separator},
    };
    t.mainMenu.recentLabel = "Recent Documents";
    t.mainMenu.bottom = {{.id = ID_BOTTOM, .text = "Opt&ions"}};

    // The part of a text after the line break is its key tip: "Home\nh" shows Home and answers to
    // h.
    RibbonCategoryDef home{.name = "Home\nh", .smallImages = 4801, .largeImages = 4802};
    // The combo box's selected value is a position, not a size: 3 picks "11". The last panel is
    // marked qatOnly, and its button is the one that the quick access list below names as
    // ID_QAT_ONLY.
    home.panels = {
        {.name = "Buttons\nzb",
         .icon = 3,
         .launcher = ID_LAUNCH,
         .elements = {{.id = ID_LARGE, .text = "Large\nl", .smallImage = 0, .largeImage = 0},
                      {.id = ID_SCREEN, .text = "Screen\ns", .smallImage = 1, .largeImage = 1},
                      {.id = ID_SMALL, .text = "Small\nm", .smallImage = 2},
                      {.id = ID_SPLIT, .text = "Split\np", .smallImage = 3, .menu = IDR_DEMO_MENU},
                      {.id = ID_MENU_BUTTON,
                       .text = "Website\nw",
                       .smallImage = 8,
                       .menu = unknownMenu ? 4242u : 279u,
                       .flags = RibbonFlags::NoDefaultCommand},
                      {.kind = K::UndoButton, .id = ID_UNDO, .text = "Undo\nu", .smallImage = 6}}},
        {.name = "Choices\nzc",
         .icon = 4,
         .elements = {{.kind = K::CheckBox, .id = ID_CHECK, .text = "Check\nc"},
                      {.kind = K::CheckBox, .id = ID_RENAMED, .text = "To Be Renamed"},
                      {.kind = K::CheckBox, .id = ID_DISABLED, .text = "Disabled"},
                      {.kind = K::ComboBox,
                       .id = ID_COMBO,
                       .text = "Size",
                       .flags = RibbonFlags::HasEdit,
                       .items = {"8", "9", "10", "11", "12"},
                       .selected = 3,
                       .width = 40},
                      {.kind = K::FontComboBox, .id = ID_FONT, .width = 100},
                      {.kind = K::Edit, .id = ID_EDIT, .text = "Edit", .width = 60},
                      {.kind = K::SpinEdit, .id = ID_SPIN, .text = "Spin", .width = 50, .rangeMin = 1, .rangeMax = 18, .pos = 5},
                      {.kind = K::Slider, .id = ID_SLIDER, .text = "Slider", .width = 100, .rangeMin = 0, .rangeMax = 31, .pos = 16},
                      {.kind = K::ButtonsGroup,
                       .subItems = {{.id = ID_GROUP_A, .text = "Bold\n1", .smallImage = 7},
                                    {.id = ID_GROUP_B, .text = "Zoom\n2", .smallImage = 9}}}}},
        {.name = "Others\nzo",
         .icon = 5,
         .elements = {{.kind = K::ColorButton,
                       .id = ID_COLOR,
                       .text = "Paper Color\ng",
                       .largeImage = 5,
                       .flags = RibbonFlags::AlwaysLarge | RibbonFlags::NoDefaultCommand,
                       .color = color},
                      {.kind = K::Separator},
                      {.kind = K::Label, .text = "A label"},
                      {.kind = K::Link, .id = ID_LINK, .text = "Link", .link = "https://example.org/"}}},
        {.name = "QAT only", .qatOnly = true, .elements = {{.id = ID_QAT_ONLY, .text = "Only On QAT", .smallImage = 9}}},
    };
    // The entries other than -1 are positions in home.panels: 2 is Others and 1 is Choices. Moving
    // a panel means changing this list too.
    home.collapseOrder = {2, -1, 1, -1};

    RibbonCategoryDef view{.name = "View\nv", .smallImages = 4801, .largeImages = 4802};
    // ID_GROUP_B also stands in the Choices panel, so one command has two elements on the ribbon.
    view.panels = {{.name = "Zoom\nzz", .icon = 10, .elements = {{.id = ID_GROUP_B, .text = "Zoom In\ni", .largeImage = 9}}}};
    RibbonCategoryDef context{.name = "Context\nx",
                              .smallImages = 4801,
                              .largeImages = 4802,
                              .contextId = 1,
                              .contextCaption = "File Processing",
                              .contextColor = 2};
    context.panels = {{.name = "Outputs\nzj", .icon = 3, .elements = {{.id = ID_CONTEXT, .text = "Output\nmb", .largeImage = 2}}}};
    // The categories are copied into the table here. A change to home, view or context after this
    // line would not reach it.
    t.categories = {home, view, context};
    t.qat = {{ID_OPEN, true}, {ID_LARGE, true}, {ID_UNDO, true}, {ID_QAT_ONLY, false}, {57601, true}};
    // OnCreate looks up ID_STYLE and replaces an entry in its menu, so this button has to stay in
    // the table.
    t.tabRow = {{.id = ID_STYLE, .text = "Style", .menu = 163, .flags = RibbonFlags::RightAlign | RibbonFlags::NoDefaultCommand,
                 .tooltip = "Modify Visual Style"},
                {.id = ID_ABOUT, .smallImage = 0, .tooltip = "About"}};
    return t;
}

DemoApp::DemoApp() : CWinApp("Quorvex")
{
    // Key and profile name are set in the constructor so that they are in place before OnCreate
    // reads its settings from the profile.
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    // Has to come before OnBeforeLoadState, which adds a menu to this manager.
    InitContextMenuManager();
}

// Counts its calls so that a test can see whether and how often the hook ran.
void DemoApp::OnBeforeLoadState()
{
    ++beforeLoadStateCalls;
    GetContextMenuManager()->AddMenu("Demo Context menu", IDR_DEMO_MENU);
}

// Read while a frame is being created, so it must be set before that. Being static, it keeps its
// value for later frames until it is set back.
bool CDemoFrame::s_bBrokenTable = false;

// The range runs from 33701 to 33740. ID_SCREEN (1798) and ID_ABOUT (57664) lie outside it and
// need entries of their own. ID_MENU_BUTTON, ID_STYLE and ID_LOOK_COLOR also lie outside and have
// none, so OnDemoCommand doesn't record them. A new id within the range is recorded without
// further work.
BEGIN_MESSAGE_MAP(CDemoFrame, CBCGPFrameWnd)
    ON_COMMAND_EX_RANGE(ID_LARGE, ID_LAST, OnDemoCommand)
    ON_COMMAND_EX(ID_SCREEN, OnDemoCommand)
    ON_COMMAND_EX(ID_ABOUT, OnDemoCommand)
    ON_UPDATE_COMMAND_UI(ID_CHECK, OnUpdateCheck)
    ON_UPDATE_COMMAND_UI(ID_RENAMED, OnUpdateRenamed)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_STATUS_PANE, OnUpdateStatusPane)
    ON_REGISTERED_MESSAGE(BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM, OnHighlight)
    ON_REGISTERED_MESSAGE(BCGM_GETDOCUMENTCOLORS, OnGetDocumentColors)
    ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, OnResetToolbar)
    ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, OnToolbarMenu)
END_MESSAGE_MAP()

int CDemoFrame::OnCreate(CCreateContext* pContext)
{
    // The base class goes first: the widgets below are put into the main window that it provides.
    if (CBCGPFrameWnd::OnCreate(pContext) == -1)
        return -1;
    QMainWindow* window = GetMainWindow();
    window->setCentralWidget(new QTextEdit(window));
    m_Impl.InitUserToolbars(packids::ID_USER_TOOLBAR_FIRST, packids::ID_USER_TOOLBAR_LAST);
    CBCGPRibbonBar* ribbon = m_Impl.CreateRibbonBar(DemoRibbon(s_bBrokenTable));
    if (!ribbon)
        return -1;
    // The look colour button stands in the style menu in place of its entry.
    auto look = std::make_unique<CBCGPRibbonColorButton>(ID_LOOK_COLOR, "Office 2007 (&Custom Color)...", -1, 0);
    look->EnableAutomaticButton("&Automatic", 0xC0DFC1, TRUE, "Automatic", TRUE, TRUE);
    look->EnableOtherButton("&More Colors...", "More Colors");
    // Ten columns for ten presets, so the group fills exactly one row.
    look->SetColumns(10);
    look->SetColorBoxSize(17);
    look->AddColorsGroup("Presets", {0xB3F0D2, 0xEAC097, 0xE0A0CB, 0xBF9FDF, 0xB9E0F3, 0xF0B2BE, 0xD8E8E8, 0xD6DAF7,
                                     0xE0E7BD, 0xDAEAD6});
    // Needs the ID_STYLE button from the table's tabRow, since the found element is used at once.
    // Ownership of the colour button passes to the ribbon.
    ribbon->FindByID(ID_STYLE)->ReplaceSubItemByID(ID_LOOK_COLOR, std::move(look));
    // The application's tooltip and key-tip settings.
    ribbon->EnableToolTips(appprofile::GetProfileInt("Settings", "ShowToolTips", 1),
                           appprofile::GetProfileInt("Settings", "bShowToolTipDescr", 1));
    // As with the two tooltip settings, a value missing from the profile counts as 1, so key tips
    // are on by default.
    ribbon->EnableKeyTips(appprofile::GetProfileInt("Settings", "ShowKeyTips", 1));

    // The reset message can arrive during this call, before the bar is listed. OnResetToolbar has
    // a second way of finding the bar for that case.
    if (!m_Impl.AddToolBar(IDR_DEMO_TOOLBAR, "Demo Tools"))
        return -1;
    m_Impl.LoadAccelTable(IDR_DEMO_ACCEL);

    m_pStatusBar = new CBCGPRibbonStatusBar(window);
    m_pStatusBar->Create(this);
    m_pStatusBar->AddElement(std::make_unique<CBCGPRibbonLinkCtrl>(ID_LINK, "Website", "https://example.org/"), "Link");
    m_pStatusBar->AddSeparator();
    m_pStatusBar->AddElement(std::make_unique<CBCGPRibbonStatusBarPane>(ID_STATUS_PANE, "Page 1"), "Page");
    auto zoom = std::make_unique<CBCGPRibbonSlider>(ID_ZOOM, 100);
    zoom->SetZoomButtons();
    // The range is set before the position, so that 16 is already a valid place between 0 and 31,
    // just past the middle.
    zoom->SetRange(0, 31);
    zoom->SetPos(16);
    m_pStatusBar->AddExtendedElement(std::move(zoom), "Zoom Slider");

    // Panes are stored in table order, which the index-based accessors rely on. The tab step after
    // the loop uses Pane(0) and Tasks(), so it can't move ahead of the loop.
    for (const PaneDef& def : kDemoPanes) {
        std::unique_ptr<CBCGPDockingControlBar> pane = makePane(def);
        if (!pane)
            return -1;
        pane->EnableDocking(CBRS_ALIGN_ANY);
        pane->DockToFrame(window, def.alignment);
        // The plain pointer is registered before the move. Moving the unique_ptr changes the owner
        // but not the pane's address, so the pointer stays good.
        m_Impl.AddPane(pane.get());
        m_panes.push_back(std::move(pane));
    }
    // The task pane shares the left side with the demo pane as a tab.
    Tasks()->AttachToTabWnd(Pane(0));
    window->resize(1300, 900);
    return 0;
}

// Works in three steps: choose the class, create the pane, then fill it. The filling comes last
// because it uses the pane's inner widgets. If Create fails, the unique_ptr frees the pane and the
// caller gets null.
std::unique_ptr<CBCGPDockingControlBar> CDemoFrame::makePane(const PaneDef& def)
{
    std::unique_ptr<CBCGPDockingControlBar> pane;
    switch (def.kind) {
    case PaneKind::Outlook: {
        // Kept under its own type until the 2003 look is set, which happens before Create, and
        // then handed over as a base pointer.
        auto outlook = std::make_unique<CBCGPOutlookBar>();
        outlook->SetMode2003();
        pane = std::move(outlook);
        break;
    }
    case PaneKind::Tasks:
        pane = std::make_unique<CBCGPTasksPane>();
        break;
    // Covers Plain and also Grid: the grid is an ordinary pane that fillGrid puts a property grid
    // into.
    default:
        pane = std::make_unique<CBCGPDockingControlBar>();
        break;
    }
    if (!pane->Create(def.caption, this, QRect(0, 0, 220, 200), TRUE, def.id, WS_CHILD | WS_VISIBLE | def.alignment))
        return nullptr;
    // The casts below are sound because the first switch made the matching class for the same
    // kind.
    switch (def.kind) {
    case PaneKind::Outlook:
        fillOutlook(*static_cast<CBCGPOutlookBar*>(pane.get()));
        break;
    case PaneKind::Tasks:
        fillTasks(*static_cast<CBCGPTasksPane*>(pane.get()));
        break;
    case PaneKind::Grid:
        fillGrid(*pane);
        break;
    case PaneKind::Plain:
        (new QLabel(QString(def.caption) + " contents", pane->GetClientWidget()))->move(8, 8);
        break;
    }
    return pane;
}

void CDemoFrame::fillOutlook(CBCGPOutlookBar& bar)
{
    CBCGPOutlookWnd* outlook = bar.GetUnderlinedWindow();
    // The pages start without labels: each names itself once it is in the bar.
    for (int i = 0; i < 3; ++i) {
        // The accessible name matches the visible text, for example "Input page", so a page can be
        // found by name while its tab label is still empty.
        auto* page = new QLabel(QStringLiteral("%1 page").arg(kOutlookPages[i]));
        page->setMinimumSize(160, 120);
        page->setAccessibleName(QStringLiteral("%1 page").arg(kOutlookPages[i]));
        outlook->AddTab(page, QString(), i);
        // The frame becomes the owner. m_outlookPages is declared before m_panes and members are
        // destroyed in reverse order, so the panes go first and the pages after them.
        m_outlookPages.emplace_back(page);
    }
}

void CDemoFrame::fillTasks(CBCGPTasksPane& pane)
{
    // AddGroup returns the number that AddTask and AddWindow take, so a group has to exist before
    // its contents. Both task ids, 33731 and 33732, fall in the command range of the message map
    // and end up in commands.
    const int files = pane.AddGroup("Files");
    pane.AddTask(files, "Open Task", -1, ID_TASK_OPEN);
    const int effects = pane.AddGroup("Effects");
    pane.AddTask(effects, "Blur Task", -1, ID_TASK_BLUR);
    auto* window = new QLabel("A window in a group");
    window->setAccessibleName(window->text());
    pane.AddWindow(effects, window, 40);
}

void CDemoFrame::fillGrid(CBCGPDockingControlBar& pane)
{
    QWidget* client = pane.GetClientWidget();
    // Created without a parent. Adding its widget to the layout at the end makes the pane's client
    // widget the parent.
    m_grid.Create(0, QRect(0, 0, 220, 300), nullptr, 1067);
    m_grid.EnableHeaderCtrl(TRUE, "Property", "Value");
    m_grid.EnableDescriptionArea();
    m_grid.SetVSDotNetLook(FALSE);
    m_grid.MarkModifiedProperties();
    // The grid gets the address of the frame's own layer, so both live in the same object and a
    // test can reach that layer through the frame.
    m_grid.Fill(&layer);
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid.GetSafeHwnd());
}

// Records the id before acting on it, and returns TRUE so that the command counts as handled and
// is not passed on. ID_CHECK is the one id with an effect: it flips the state that OnUpdateCheck
// shows.
BOOL CDemoFrame::OnDemoCommand(UINT nID)
{
    commands.append(nID);
    if (nID == ID_CHECK)
        checked = !checked;
    return TRUE;
}

void CDemoFrame::OnUpdateCheck(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(checked);
}

// Replaces the text "To Be Renamed" from the ribbon table, so a test can see that the update
// reached the element.
void CDemoFrame::OnUpdateRenamed(CCmdUI* pCmdUI)
{
    pCmdUI->SetText("Renamed");
}

void CDemoFrame::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CDemoFrame::OnUpdateStatusPane(CCmdUI* pCmdUI)
{
    // With no commands recorded this gives "Page 1", the text the pane was created with; after
    // three commands it gives "Page 4".
    pCmdUI->SetText(QStringLiteral("Page %1").arg(commands.size() + 1));
}

// Stores the list index from wParam with the element's highlighted colour. The cast requires
// lParam to be null or a colour button. For null it stores COLORREF(-2), which is 0xFFFFFFFE and
// so can't be mistaken for a 24-bit colour.
LRESULT CDemoFrame::OnHighlight(WPARAM wParam, LPARAM lParam)
{
    auto* element = reinterpret_cast<CBCGPRibbonColorButton*>(lParam);
    highlights.append({int(wParam), element ? element->GetHighlightedColor() : COLORREF(-2)});
    return 0;
}

// lParam is the address of a list owned by the sender. The assignment replaces its contents with
// the frame's documentColors, so a test can change the answer by changing that member.
LRESULT CDemoFrame::OnGetDocumentColors(WPARAM, LPARAM lParam)
{
    *reinterpret_cast<QList<COLORREF>*>(lParam) = documentColors;
    return 0;
}

LRESULT CDemoFrame::OnResetToolbar(WPARAM wParam, LPARAM)
{
    // Recorded before the id is checked, so resets of other tool bars are listed too, though
    // nothing is replaced in them.
    resetToolbars.append(UINT(wParam));
    if (wParam != IDR_DEMO_TOOLBAR)
        return 0;
    // The fallback below searches by widget name, and the 4701 in that name is IDR_DEMO_TOOLBAR
    // written out. Changing the id means changing the text as well.
    CBCGPToolBar* bar = m_Impl.FindToolBar(IDR_DEMO_TOOLBAR);
    if (!bar) // the bar is being loaded: it is not listed yet
        bar = dynamic_cast<CBCGPToolBar*>(GetMainWindow()->findChild<QToolBar*>("ToolBar-4701"));
    if (!bar)
        return 0;
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_DEMO_MENU);
    // The first item is "Demo", so the button drops down its popup with Menu Item and Tool A. The
    // button itself has id 0 in place of ID_TOOL_MENU.
    bar->ReplaceButton(ID_TOOL_MENU, CBCGPToolbarMenuButton(0, menu->items.first().popup, {}, "Drop Menu"));
    return 0;
}

LRESULT CDemoFrame::OnToolbarMenu(WPARAM, LPARAM)
{
    ++toolbarMenus;
    return 0; // the pack's own menu of tool bars shows
}

} // namespace demo
