/*
 * Describes the explorer's commands as data: popup menus, keys, a tool bar, picture strips and the
 * ribbon that shows them. ExplorerRibbonTable first runs RegisterExplorerResources, which hands
 * the menus, strips, keys and tool bar to the uires registry, and then assembles the main menu and
 * three categories into one table. Table and registry meet only through numbers: a button names
 * its command by id and its picture by position in a strip. The once-flag is the only state that
 * changes here, so the table can be asked for repeatedly.
 */
#include "explorer/ExplorerRibbon.h"

#include "controls/CDrawView.h"
#include "controls/RibbonPanels.h"
#include "explorer/Ids.h"
#include "resources/UiResources.h"
#include "settings/VirtualKeyTable.h"

#include <mutex>

using namespace explorer_ids;
using namespace explorerui;
using vk::VK_BACK;
using vk::VK_F1;
using vk::VK_RETURN;

namespace {

using K = RibbonKind;

constexpr UINT IDB_MAIN_SMALL = 170;
constexpr UINT IDB_MAIN_LARGE = 169;
constexpr UINT IDR_STYLE_MENU = 163;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F6 = 0x75;
constexpr UINT kCtrl = uires::kCtrlModifier;
constexpr UINT kAlt = uires::kAltModifier;
constexpr UINT kShift = uires::kShiftModifier;

// The navigation and folder commands' pictures, by the "Common" category's indexes.
const QStringList kCommonImages = {
    "go-previous", "go-next", "go-up", "go-up-skip", "go-down-skip", "go-next-view", "go-previous-view",
    "", "document-preview", "document-open", "", "", "view-refresh", "", "", "", "", "document-properties",
    "edit-copy", "edit-rename", "edit-delete", "edit-copy-path", "transform-move"};

// Ctrl+1..4 reach the program's other windows by their own commands; Ctrl+5 has no window.
const QList<AcceleratorResource::Entry> kAccelerators = {
    {kCtrl, '1', ID_QUORVEX_WINDOW},       {kCtrl, '2', ID_EXPLORER_WINDOW},
    {kCtrl, '3', ID_PAINTER_WINDOW},       {kCtrl, '4', ID_WORDPAD_WINDOW},
    {kCtrl, 'A', 57642},                   {kCtrl, 'C', ID_COPY_FILES},
    {kCtrl, VK_INSERT, ID_COPY_FILES},     {kCtrl, 'X', ID_CUT_FILES},
    {kShift, VK_DELETE, ID_CUT_FILES},     {kCtrl, 'V', ID_PASTE_FILES},
    {kShift, VK_INSERT, ID_PASTE_FILES},   {kAlt, 'C', ID_COPY_TO},
    {kAlt, 'M', ID_MOVE_TO},               {kCtrl, 'E', 33121},
    {kAlt, 'E', 57612},                    {kCtrl, 'F', ID_NEW_FOLDER},
    {kCtrl, 'H', 57641},                   {kCtrl, 'N', 57600},
    {kCtrl, 'O', ID_OPEN_IMAGE},           {kAlt, 'O', 15229},
    {kCtrl, 'P', 57607},                   {kCtrl, 'Q', ID_CANCEL_SELECTION},
    {kCtrl, 'S', 57603},                   {kCtrl, 'W', 927},
    {kCtrl, 'Y', 57644},                   {kCtrl, 'Z', 57643},
    {kAlt, VK_BACK, ID_GO_UP},             {kAlt, VK_LEFT, ID_GO_BACK},
    {kAlt, VK_RIGHT, ID_GO_FORWARD},       {kAlt, VK_UP, ID_PREVIOUS_FOLDER},
    {kAlt, VK_DOWN, ID_NEXT_FOLDER},       {kAlt, VK_RETURN, 57860},
    {0, VK_F1, 57670},                     {kShift, VK_F1, 57669},
    {0, VK_F2, ID_RENAME},                 {0, VK_F3, 57640},
    {0, VK_F6, 57680},                     {kShift, VK_F6, 57681},
};

// Each resource has a single top item with id 0, which opens nothing by itself; the commands are
// its children. A new popup needs its own resource id here, and it reaches the registry through
// the loop in RegisterExplorerResources.
QList<MenuResource> explorerMenus()
{
    using M = MenuItemResource;
    return {
        {IDR_FILTER_MENU,
         {M(0, "&Filter",
            {M(ID_SHOW_IMAGE_FILES, "Show &Image Files"), M(ID_SHOW_ALL_FILES, "Show &All Files"),
             M(ID_SHOW_IMAGES_AND_FOLDERS, "Show Image Files and Folders"),
             M(ID_SHOW_ALL_AND_FOLDERS, "Show All Files and Folders")})}},
        {IDR_SELECT_MENU,
         {M(0, "Select",
            {M(ID_SELECT_IMAGE_FILES, "Select Image Files"), M(ID_SELECT_PATTERN, "Select..."),
             M(ID_DESELECT_PATTERN, "Deselect..."), M(ID_SELECT_ALL_ITEMS, "Select All"),
             M(ID_CANCEL_SELECTION, "Cancel Selection"), M(ID_INVERT_SELECTION, "Invert Selection")})}},
        {IDR_VIEW_MODE_MENU,
         {M(0, "&View",
            {M(ID_VIEW_THUMBNAIL, "Thumbnail"), M(ID_VIEW_THUMBNAIL_DETAIL, "Thumbnail Detail"),
             M(ID_SHELL_VIEW_LIST, "List"), M(ID_SHELL_VIEW_DETAILS, "Details"), M(),
             M(ID_VIEW_GRIDLINES, "Grid Lines"), M(ID_VIEW_TRACK_SELECT, "Track Select"),
             M(ID_VIEW_FULL_ROW_SELECTION, "Full Row Selection"), M(ID_VIEW_COLUMN_SIZING, "Column Sizing"),
             M(ID_VIEW_COLUMN_ORDERING, "Column Ordering")})}},
        {IDR_SORT_MENU,
         {M(0, "&Sort",
            {M(ID_SORT_BY_NAME, "By Name"), M(ID_SORT_BY_SIZE, "By Size"), M(ID_SORT_BY_TYPE, "By Type"),
             M(ID_SORT_BY_DATE, "By Date"), M(ID_SORT_REVERSE, "Reverse")})}},
        {IDR_HISTORY_MENU, {M(0, "History", {M(ID_CLEAR_HISTORY, "&Clear History"), M()})}},
        {IDR_BARS_MENU,
         {M(0, "Toolbars",
            {M(IDR_EXPLORER_TOOLBAR, "Main Toolbar"), M(ID_PREVIEW_PANE, "&Output Toolbar"),
             M(ID_NAVIGATION_TOOLBAR, "Navigation Toolbar"), M(ID_FOLDER_PANE, "&Folder Pane"),
             M(ID_PREVIEW_PANE, "&Output"), M(ID_VIEW_CUSTOMIZE, "&Customize...")})}},
    };
}

// The two numbers after a caption are positions in the small and the large strip, so "New" takes
// picture 0 of both. A -1, as on "Exit", means there is no large picture.
RibbonMainMenuDef mainMenu()
{
    RibbonMainMenuDef m;
    m.image = "system-file-manager";
    m.tooltip = "Main Button";
    m.description = "Click here to see everything you can do with your document, including "
                    "saving, printing or sharing it with others";
    m.smallImages = IDB_MAIN_SMALL;
    m.largeImages = IDB_MAIN_LARGE;
    m.items = {RibbonButton(57600, "&New", 0, 0), RibbonButton(57601, "&Open", 1, 1), RibbonButton(57603, "&Save", 2, 2),
               RibbonButton(57604, "Save &As", 3, 3), {.kind = K::Separator}, RibbonButton(57602, "&Close", 8, 8)};
    m.recentLabel = "Recent Capture Profiles";
    m.recentWidth = 300;
    m.bottom = {RibbonButton(57665, "E&xit", 27, -1)};
    return m;
}

// Text after the line break in a caption is the key tip, as in MFC ribbon captions, and is not
// part of the visible name.
RibbonCategoryDef explorerCategory()
{
    RibbonCategoryDef c{.name = "Quorvex Explorer\nw", .smallImages = IDB_EXPLORER_SMALL, .largeImages = IDB_EXPLORER_LARGE};
    c.panels = {
        {.name = "Quorvex Components\nws",
         .icon = 5,
         .elements = {RibbonButton(ID_QUORVEX_WINDOW, "Quorvex\nf", 0, 0), RibbonButton(ID_PAINTER_WINDOW, "Painter\nf", 2, 2),
                      RibbonButton(ID_WORDPAD_WINDOW, "Rich-Text Editor\nl", 3, 3), RibbonButton(33288, "Resource Extract", 14, 14),
                      RibbonButton(33287, "Batch Processing", 13, 13), RibbonButton(33481, "Batch Output", 13, 13)}},
        {.name = "Show/Hide\ns",
         .icon = 13,
         .elements = {RibbonCheck(ID_FOLDER_PANE, "Folder Pane\nm"), RibbonCheck(ID_PREVIEW_PANE, "Preview Pane\np"),
                      RibbonCheck(ID_VIEW_STATUS, "Status Bar\nm")}},
        HelpRibbonPanel(),
    };
    // Entries from 0 up are positions in c.panels: 2 is the help panel and 1 is "Show/Hide".
    // Adding or moving a panel means renumbering this list; -1 names no panel.
    c.collapseOrder = {2, -1, 1, -1};
    return c;
}

// Small picture numbers count positions in kCommonImages: "Back" has 0 and gets "go-previous",
// "Attribute" has 17 and gets "document-properties". The empty strings in that list hold places no
// button here uses; dropping one would shift each picture after it onto the wrong button.
RibbonCategoryDef commonCategory()
{
    RibbonCategoryDef c{.name = "Common", .smallImages = IDB_COMMON, .largeImages = IDB_COMMON};
    c.panels = {
        {.name = "Navigate\nzs",
         .icon = 10,
         .elements = {RibbonButton(ID_GO_BACK, "Back", 0, -1), RibbonButton(ID_GO_FORWARD, "Forward", 1, -1),
                      RibbonButton(ID_GO_UP, "Up", 2, -1), RibbonButton(ID_NEXT_FOLDER, "Next Folder", 4, -1),
                      RibbonButton(ID_PREVIOUS_FOLDER, "Previous Folder", 3, -1),
                      RibbonButton(ID_NEXT_FILE, "Next File", 5, -1), RibbonButton(ID_PREVIOUS_FILE, "Previous File", 6, -1)}},
        {.name = "Folder\nzw",
         .icon = 9,
         .elements = {RibbonButton(ID_VIEW_SELECTED_ITEM, "View", 8, -1), RibbonButton(ID_OPEN_IMAGE, "Open", 9, 9),
                      RibbonButton(ID_REFRESH, "Refresh", 12, -1), RibbonButton(ID_PROPERTIES, "Attribute", 17, -1),
                      RibbonButton(ID_COPY_FILES, "Copy File", 18, -1), RibbonButton(ID_RENAME, "Rename", 19, -1),
                      RibbonButton(ID_DELETE_FILES, "Delete File", 20, -1), RibbonButton(ID_COPY_TO, "Copy To", 21, -1),
                      RibbonButton(ID_MOVE_TO, "Move To", 22, -1)}},
    };
    c.collapseOrder = {0, 1, -1};
    return c;
}

// The panels come from OutputRibbonPanels, not from a list here, so the 1 in the collapse order
// relies on that function returning at least two. The context id is what ties the category to the
// explorer's focused-image state.
RibbonCategoryDef contextCategory()
{
    RibbonCategoryDef c{.name = "Context\njd", .smallImages = IDB_CONTEXT_SMALL, .largeImages = IDB_CONTEXT_LARGE};
    c.panels = OutputRibbonPanels();
    c.collapseOrder = {1, -1};
    c.contextId = CONTEXT_FILE_PROCESSING;
    c.contextCaption = "File Processing";
    c.contextColor = 2;
    return c;
}

} // namespace

// Can be called from several places and threads: the first call registers, a call made meanwhile
// waits for it, and later ones do nothing. Do not call it from another file's static initialiser,
// because kCommonImages and kAccelerators are themselves built at start-up and the order between
// files is not fixed.
void RegisterExplorerResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const MenuResource& menu : explorerMenus())
            uires::AddMenu(menu);
        uires::AddImageStrip(IDB_COMMON, kCommonImages);
        // The small strip gets the pictures registered under the large strip's id, which therefore
        // has to be in place by now. Both sizes then share positions, which is why this category's
        // buttons give the same number twice, such as 14, 14.
        uires::AddImageStrip(IDB_EXPLORER_SMALL, uires::FindImageStrip(IDB_EXPLORER_LARGE));
        // Several keys may lead to one command: Ctrl+C and Ctrl+Insert both send ID_COPY_FILES.
        // Shift+Delete sends the cut command, not the delete one.
        uires::AddAccelerator({IDR_EXPLORER_ACCEL, kAccelerators});
        // The 0 is no command; it divides the buttons that govern the listing from those that act
        // on files.
        uires::AddToolBar({IDR_EXPLORER_TOOLBAR,
                           {ID_REFRESH, ID_VIEW_MODE_BUTTON, ID_SORT_BUTTON, ID_FILTER_BUTTON, ID_SELECT_BUTTON, 0,
                            ID_PROPERTIES, ID_COPY_FILES, ID_RENAME, ID_DELETE_FILES, ID_COPY_TO, ID_MOVE_TO,
                            ID_HISTORY_BUTTON}});
    });
}

RibbonTable ExplorerRibbonTable()
{
    // Comes before the table is built, so a caller that receives the ids below can look up at once
    // what was registered for them.
    RegisterExplorerResources();
    RibbonTable t;
    t.panelImages = IDB_PANEL_IMAGES;
    t.mainMenu = mainMenu();
    t.categories = {explorerCategory(), commonCategory(), contextCategory()};
    // The flag tells whether a command starts out visible on the quick-access bar; 57609 is
    // offered but starts hidden.
    t.qat = {{57600, true}, {57601, true}, {57603, true}, {57608, true}, {57609, false}, {57643, true}};
    // NoDefaultCommand leaves "Style" without an action of its own, so it serves only to open its
    // menu.
    t.tabRow = {{.id = 32996,
                 .text = "Style",
                 .menu = IDR_STYLE_MENU,
                 .flags = RibbonFlags::RightAlign | RibbonFlags::NoDefaultCommand,
                 .tooltip = "Modify Visual Style",
                 .description = "Choose one of the following looks:\r\nBlue, Black, Silver, Aqua, Light Blue, Classic Grey and more"},
                {.id = 57664, .smallImage = 0}};
    return t;
}
