/*
 * Describes the capture window's ribbon, menus, pictures and accelerators as plain data.
 * CaptorRibbonTable puts the main menu and four tabs together into a table for the caller, while
 * RegisterCaptorResources adds the menus, picture strips and keys to the shared resource store.
 * The two halves meet only through ids: a tab names its strips by id and its buttons name pictures
 * by position, so a strip's order and the numbers in the tabs must change together. The one-click
 * commands use the same ids in the ribbon and the tray menu, so one handler can serve both.
 */
#include "captor/CaptorRibbon.h"

#include "captor/Ids.h"
#include "capturewindows/CWndHighlight.h"
#include "resources/UiResources.h"

#include <mutex>

using namespace captor_ids;

namespace {

using K = RibbonKind;

// The kind is left at the element's default. small and large are positions in the strips of the
// tab or menu that holds the button, -1 for no picture of that size, and menu is 0 when nothing
// drops down.
RibbonElementDef Button(UINT id, const QString& text, int small, int large, UINT menu = 0,
                        unsigned flags = 0)
{
    return {.id = id, .text = text, .smallImage = small, .largeImage = large, .menu = menu, .flags = flags};
}

// Sets no picture numbers, so the defaults of the element apply.
RibbonElementDef Check(UINT id, const QString& text)
{
    return {.kind = K::CheckBox, .id = id, .text = text};
}

RibbonMainMenuDef MainMenu()
{
    RibbonMainMenuDef m;
    m.image = "camera-photo";
    m.tooltip = "Main Button";
    m.description = "Click here to see everything you can do with your profile, including "
                    "creating, saving, importing or sharing it with others";
    // The numbers in the items and in the bottom row count within these two strips, not within
    // those of a tab. The two folder commands share picture 9 on purpose.
    m.smallImages = IDB_MAIN_SMALL;
    m.largeImages = IDB_MAIN_LARGE;
    m.items = {
        Button(ID_ADD_PROFILE_WIZARD, "&New Profile...", 0, 0),
        Button(ID_FILE_SAVE, "&Save", 2, 2),
        Button(ID_FILE_SAVE_AS, "Save &As", 3, 3),
        Button(ID_OPEN_PROFILE, "&Open...", 1, 1),
        Button(ID_GET_MORE_PROFILES, "&Get More Profiles...", 24, 24),
        Button(ID_PROFILE_FOLDER, "&Profile Folder...", 9, 9),
        Button(ID_CAPTURE_FOLDER, "&Capture Folder...", 9, 9),
        {.kind = K::Separator},
        Button(ID_FILE_CLOSE, "&Close", 8, 8),
    };
    m.recentLabel = "Recent Capture Profiles";
    m.recentWidth = 300;
    m.bottom = {Button(ID_OPTIONS, "Opt&ions", 26, 26), Button(ID_APP_EXIT, "E&xit", 27, 27)};
    return m;
}

RibbonCategoryDef QuorvexTab()
{
    // As in MFC's ribbon, the part of a text after the newline is the key tip and not part of the
    // visible label. This holds for tabs, panels and buttons alike.
    RibbonCategoryDef c{.name = "Quorvex\nw", .smallImages = IDB_QUORVEX_SMALL, .largeImages = IDB_QUORVEX_LARGE};
    c.panels = {
        {.name = "Quorvex Components\nws",
         .icon = 5,
         .elements = {Button(ID_OPTIONS, "Options\nu", 9, 9), Button(ID_PAINTER, "Painter\nf", 2, 2),
                      Button(ID_SHOW_EXPLORER, "Explorer\np", 1, 1), Button(ID_WORDPAD, "Rich-Text Editor\nl", 3, 3),
                      Button(ID_SCREENPAD, "Screenpad\nm", 4, 4, IDR_SCREENPAD_MENU, RibbonFlags::NoDefaultCommand),
                      Button(33288, "Resource Extract", 14, 14), Button(33287, "Batch Processing", 13, 13),
                      Button(33481, "Batch Output", 13, 13)}},
        {.name = "Show/Hide\ns",
         .icon = 13,
         .elements = {Check(ID_VIEW_OUTLOOK_BAR, "Property Bar\np"), Check(ID_VIEW_PROFILES_BAR, "Profile List\np"),
                      Check(ID_VIEW_MESSAGE_BAR, "Message Center\nm")}},
        {.name = "Help\nzh",
         .icon = 14,
         .elements = {Button(ID_APP_ABOUT, "About Quorvex\nvm", 7, 7), Button(ID_HELP_FINDER, "Help\nd", 8, 8),
                      Button(ID_TIP_OF_THE_DAY, "Tip of the Day\nd", 11, 11),
                      Button(ID_WEBSITE, "&Website\nm", 6, 6, IDR_WEBSITE_MENU, RibbonFlags::NoDefaultCommand)}},
    };
    // The numbers other than -1 are positions in c.panels counted from 0: 2 is Help and 1 is
    // Show/Hide. Inserting or moving a panel means changing them too.
    c.collapseOrder = {2, -1, 1, -1};
    return c;
}

// The capture commands run from 1673 to 1686 in the order of the image inputs, with the panels
// only dividing them up. The tray menu repeats the same ids, so a command added here needs its
// entry there as well.
RibbonCategoryDef ImageTab()
{
    RibbonCategoryDef c{.name = "1-Click Image Capture\ni", .smallImages = IDB_IMAGE_SMALL, .largeImages = IDB_IMAGE_LARGE};
    // The small picture is -1 throughout, so these buttons have only a large one. Its number
    // follows the strip and not the command: Extended Window is the third command but uses picture
    // 6, "window-duplicate".
    c.panels = {
        {.name = "Options\nzs", .icon = 10, .elements = {Button(ID_ONECLICK_IMAGE_OPTIONS, "Options", -1, 14)}},
        {.name = "Windows\nzw",
         .icon = 9,
         .elements = {Button(1673, "Screen", -1, 0), Button(1674, "Window", -1, 1), Button(1675, "Extended Window", -1, 6),
                      Button(1676, "Menu", -1, 7), Button(1677, "Object", -1, 2), Button(1678, "Cursor", -1, 5)}},
        {.name = "Shapes\nzs", .icon = 10, .elements = {Button(1679, "Region", -1, 3), Button(1680, "Shape", -1, 4)}},
        {.name = "Advanced\nza",
         .icon = 12,
         .elements = {Button(1681, "Graphic File", -1, 8), Button(1682, "Picture Address", -1, 9),
                      Button(1683, "Program", -1, 10), Button(1684, "Camera", -1, 11), Button(1685, "Clipboard", -1, 12),
                      Button(1686, "Wallpaper", -1, 13)}},
    };
    // Position 3 is the Advanced panel.
    c.collapseOrder = {3, -1};
    return c;
}

// Unlike the image tab, the capture buttons here name a small picture as well as a large one; only
// Options has no small one.
RibbonCategoryDef TextTab()
{
    RibbonCategoryDef c{.name = "1-Click Text Capture\nt", .smallImages = IDB_TEXT_SMALL, .largeImages = IDB_TEXT_LARGE};
    // The buttons of the last panel are not in id order, so each carries its own picture number:
    // 1703 uses 3, "color-picker", 1701 uses 2, "text-plain", and 1702 uses 1, "edit-paste".
    c.panels = {
        {.name = "Options\nzs", .icon = 10, .elements = {Button(ID_ONECLICK_TEXT_OPTIONS, "Options", -1, 4)}},
        {.name = "Windows\nzw", .icon = 9, .elements = {Button(1700, "Object Value", 0, 0)}},
        {.name = "Advanced\nza",
         .icon = 12,
         .elements = {Button(1703, "Color Value", 3, 3), Button(1701, "TXT File", 2, 2), Button(1702, "Clipboard", 1, 1)}},
    };
    // Positions 1 and 2 are the Windows and Advanced panels.
    c.collapseOrder = {1, 2, -1};
    return c;
}

RibbonCategoryDef VideoTab()
{
    RibbonCategoryDef c{.name = "1-Click Video Capture\nv", .smallImages = IDB_VIDEO_SMALL, .largeImages = IDB_VIDEO_LARGE};
    // Pictures 0 to 3 follow the commands 1707 to 1710, and the options button takes the last one
    // in the strip, 4. Region alone among them also has a small picture.
    c.panels = {
        {.name = "Options\nzs", .icon = 10, .elements = {Button(ID_ONECLICK_VIDEO_OPTIONS, "Options", -1, 4)}},
        {.name = "Windows\nzw",
         .icon = 9,
         .elements = {Button(1707, "Screen", -1, 0), Button(1708, "Window", -1, 1), Button(1709, "Object", -1, 2)}},
        {.name = "Shapes\nzs", .icon = 10, .elements = {Button(1710, "Region", 3, 3)}},
    };
    // Positions 1 and 2 are the Windows and Shapes panels.
    c.collapseOrder = {1, 2, -1};
    return c;
}

// Builds the three popup menus. An empty entry is a separator, and an entry with id 0 and a list
// of children is a submenu; the others are commands.
QList<MenuResource> CaptorMenus()
{
    const QList<MenuItemResource> oneClickImage = {
        {1673, "&Screen"}, {1674, "&Window"},  {1675, "&Extended Window"}, {1676, "&Menu"},
        {1677, "&Object"}, {1678, "&Cursor"},  {1679, "&Region"},          {1680, "S&hape"},
        {1681, "&Graphic File"}, {1682, "Picture &Address"}, {1683, "&Program"}, {1684, "&Camera"},
        {1685, "Clip&board"}, {1686, "Wa&llpaper"}};
    QList<MenuItemResource> tray = {
        {ID_EXIT_FROM_TRAY, "E&xit Quorvex"},
        {ID_TOGGLE_MAIN_WINDOW, "Show/Hide &Quorvex\t"},
        {ID_OPTIONS, "Quorvex &Options...\t"},
        {},
        {0, "1-Click Video Capture",
         {{1707, "&Screen"}, {1708, "&Window"}, {1709, "&Object"}, {1710, "&Region"}, {},
          {ID_ONECLICK_VIDEO_OPTIONS, "1-Click &Video Capture ..."}}},
        {0, "1-Click Text Capture",
         {{1700, "&Object Value"}, {1703, "&Color Value"}, {1701, "TXT &File"}, {1702, "&Clipboard"}, {},
          {ID_ONECLICK_TEXT_OPTIONS, "1-Click &Text Capture ..."}}},
        {},
    };
    // The image commands go straight into the tray menu, while the video and text ones sit in
    // submenus. The order of these two additions is the order on screen, with the image options
    // and the repeat command at the end.
    tray += oneClickImage;
    tray += {{}, {ID_ONECLICK_IMAGE_OPTIONS, "1-Click &Image Capture ..."}, {},
             {ID_REPEAT_LAST_CAPTURE, "&Repeat Last Capture"}};
    // The screen-note commands and the desktop highlights.
    const QList<MenuItemResource> view = {
        {ID_NEW_TEXT_NOTE, "New Text Note..."},
        {ID_NEW_IMAGE_NOTE, "New Image Note..."},
        {},
        {ID_OPEN_LAYOUT, "Open Layout..."},
        {ID_SAVE_LAYOUT, "&Save Layout..."},
        {ID_CLOSE_LAYOUT, "Close Layout"},
        {ID_REFRESH_LAYOUT, "Re&fresh Layout"},
        {},
        {highlight_ids::ID_HIGHLIGHT_WINDOW, "Highlight &Window"},
        {highlight_ids::ID_HIGHLIGHT_OBJECT, "Highlight &Object"},
        {highlight_ids::ID_HIGHLIGHT_REGION, "Highlight &Region"},
        {highlight_ids::ID_HIGHLIGHT_COLOR, "Highlight &Color..."},
    };
    // Each menu holds a single top entry with id 0, and its children are the popup that is shown.
    // The commands must therefore stay one level down.
    return {
        {IDR_TRAY_MENU, {{0, "Tray", tray}}},
        {IDR_CAPTOR_VIEW_MENU, {{0, "Capture", view}}},
        {IDR_TOOLBAR_MENU, {{0, "Toolbars", {{ID_VIEW_CUSTOMIZE, "&Customize..."}}}}},
    };
}

// Pictures of the freedesktop theme; an index a table names and no strip holds shows no image.
// Two commands share a picture only where the ribbon's table gives them the same index.
void AddStrips()
{
    // The application menu's strips and the components' large strip are shared with the editor.
    uires::AddImageStrip(IDB_QUORVEX_SMALL, uires::FindImageStrip(IDB_QUORVEX_LARGE));
    // A picture's number is its place in this list, so 0 is "view-fullscreen" and 14 is
    // "configure", which the options button of the image tab uses. New names belong at the end;
    // one put in the middle would shift the picture of every button after it.
    const QStringList image = {"view-fullscreen", "window", "edit-select", "select-rectangular",
                               "edit-select-lasso", "input-mouse", "window-duplicate", "application-menu",
                               "image-x-generic", "text-html", "application-x-executable", "camera-photo",
                               "edit-paste", "preferences-desktop-wallpaper", "configure"};
    // The same list is registered for both sizes, so a number means the same picture whether it is
    // drawn small or large.
    uires::AddImageStrip(IDB_IMAGE_SMALL, image);
    uires::AddImageStrip(IDB_IMAGE_LARGE, image);
    // The order here differs from the order of the buttons in the text tab, which is why that tab
    // numbers its pictures one by one.
    const QStringList text = {"edit-select-text", "edit-paste", "text-plain", "color-picker", "configure"};
    uires::AddImageStrip(IDB_TEXT_SMALL, text);
    uires::AddImageStrip(IDB_TEXT_LARGE, text);
    const QStringList video = {"view-fullscreen", "window", "edit-select", "select-rectangular", "configure"};
    uires::AddImageStrip(IDB_VIDEO_SMALL, video);
    uires::AddImageStrip(IDB_VIDEO_LARGE, video);
    uires::AddImageStrip(IDB_OUTLOOK_IMAGES, {"go-next", "color-management", "document-export"});
}

} // namespace

// Returns a new table on each call and registers nothing. The strips and menus it names by id come
// from RegisterCaptorResources or from the resources shared with other windows.
RibbonTable CaptorRibbonTable()
{
    RibbonTable t;
    t.panelImages = IDB_PANEL_IMAGES;
    t.mainMenu = MainMenu();
    // This is the order of the tabs on screen.
    t.categories = {QuorvexTab(), ImageTab(), TextTab(), VideoTab()};
    t.qat = {{ID_ADD_PROFILE_WIZARD, true}, {ID_FILE_OPEN, true},       {ID_FILE_SAVE, true},
             {ID_FILE_SAVE_AS, true},       {ID_OPEN_PROFILE, true},    {ID_GET_MORE_PROFILES, false},
             {ID_PROFILE_FOLDER, false},    {ID_CAPTURE_FOLDER, false}};
    // The elements at the end of the tab row. Style only drops down a menu, like the Screenpad and
    // Website buttons, and About repeats the command of the Help panel with a picture and no text.
    t.tabRow = {{.id = ID_STYLE,
                 .text = "Style",
                 .menu = IDR_STYLE_MENU,
                 .flags = RibbonFlags::RightAlign | RibbonFlags::NoDefaultCommand,
                 .tooltip = "Modify Visual Style",
                 .description = "Choose one of the following looks:\r\nBlue, Black, Silver, Aqua, Light Blue, Classic Grey and more"},
                {.id = ID_APP_ABOUT, .smallImage = 0}};
    return t;
}

void RegisterCaptorResources()
{
    static std::once_flag once;
    // The lists in the shared store are added once per process, however often this is called. A
    // second thread that calls at the same time waits until the first has finished, so the
    // resources are complete for both when it returns.
    std::call_once(once, [] {
        for (const MenuResource& menu : CaptorMenus())
            uires::AddMenu(menu);
        AddStrips();
        using namespace uires;
        // Keys are virtual key codes, for which letters have to be written in upper case: a
        // lower-case 'p' has the value 0x70, which is F1. Commands such as ID_FILE_SAVE and
        // ID_OPEN_PROFILE are the ones in the main menu, so key and menu lead to the same handler.
        uires::AddAccelerator({IDR_CAPTOR_FRAME,
                               {{kCtrlModifier, '1', ID_ACCEL_CTRL1},
                                {kCtrlModifier, '2', ID_ACCEL_CTRL2},
                                {kCtrlModifier, '3', ID_PAINTER},
                                {kCtrlModifier, '4', ID_ACCEL_CTRL4},
                                {kCtrlModifier, '5', ID_ACCEL_CTRL5},
                                {kCtrlModifier, 'N', ID_ONECLICK_IMAGE_OPTIONS},
                                {kCtrlModifier, 'O', ID_OPEN_PROFILE},
                                {kAltModifier, 'O', ID_ACCEL_ALT_O},
                                {kCtrlModifier, 'P', ID_FILE_PRINT},
                                {kCtrlModifier, 'S', ID_FILE_SAVE},
                                {0, 0x70 /* F1 */, ID_HELP},
                                {kAltModifier, 'C', ID_OPTIONS}}});
    });
}
