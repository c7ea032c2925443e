/*
 * Builds the painter's ribbon as plain data and registers the tool bars, image strips and
 * accelerator keys that go with it. Commands are joined to pictures by position: a button gives an
 * index into its category's strip, and a tool bar's picture list runs parallel to its tool list,
 * so lists and indexes must change together. PainterRibbonTable has the resources registered
 * first, once for the process, then puts a new table together from the menu and category builders.
 * PaletteKindMenus stands apart and needs no registration.
 */
#include "editor/PainterRibbon.h"

#include "controls/RibbonPanels.h"
#include "editor/Ids.h"
#include "editor/PainterViewInput.h"
#include "resources/UiResources.h"

#include <mutex>

using namespace editor_ids;

namespace {

using K = RibbonKind;

// Image strips (freedesktop names; an index of a strip is the image's index). The application
// menu's and the components' strips are the program's shared ones.
constexpr UINT IDB_MAIN_SMALL = 170;
// The menu's items give one index for both sizes, such as 2 and 2 for Save, so this strip and the
// small one have to keep the same order.
constexpr UINT IDB_MAIN_LARGE = 169;
constexpr UINT IDB_PAINTER = 355;
constexpr UINT IDB_FILE = 23;
constexpr UINT IDB_EDIT_SMALL = 339;
constexpr UINT IDB_EDIT_LARGE = 26261;
constexpr UINT IDB_OUTPUTS_SMALL = 340;
constexpr UINT IDB_OUTPUTS_LARGE = 278;
// A menu's id, not a strip's: the Style entry of the tab row names it.
constexpr UINT IDR_STYLE_MENU = 163;

// Positions count from 0, and the empty strings hold them: Cut asks for 24, edit-cut, and Zoom To
// for 26, zoom-select. Dropping an empty entry would put later pictures on the wrong buttons, so
// new ones belong at the end.
const QStringList kFileImages = {
    "", "document-new", "zoom-in", "zoom-out", "view-list-details", "", "zoom-fit-best",
    "zoom-original", "folder-open", "", "", "", "document-open", "document-save", "", "", "",
    "", "", "transform-move", "", "", "edit-paste", "edit-copy", "edit-cut", "insert-image",
    "zoom-select"};

// Registered under both edit strip ids, because editCategory gives each button the same index for
// small and large. Some positions serve twice: 16, trim-to-selection, is on Trim Canvas and on
// Trim Layer.
const QStringList kEditImages = {
    "view-filter", "edit-undo", "edit-redo", "object-rotate-right", "object-rotate-left",
    "object-flip-vertical", "object-flip-horizontal", "transform-scale", "edit-select-all",
    "edit-select-none", "edit-select-invert", "select-rectangular", "zoom-in", "zoom-out",
    "draw-bezier-curves", "transform-crop", "trim-to-selection", "configure", "transform-move",
    "zoom-fit-best", "edit-copy"};

// The palette: the tools as a person reaches for them, nine to a row (the selections, then
// the view's tools, then the drawing tools).
const QList<UINT> kPaletteTools = {3031, 3051, 3055, 3052, 3050, 3053, 3060, 3054, 3058,
                                   3061, 3056, 3062, 3033, 3034, 3043, 3044, 3048, 3045,
                                   3047, 3046, 3049, 3040, 3041, 3042, ID_TOOL_ARROW,
                                   ID_TOOL_HIGHLIGHTER, ID_TOOL_PIXELATE, ID_TOOL_BLUR,
                                   ID_TOOL_STEP_MARKER};
// Runs parallel to kPaletteTools, 29 entries in each: the 16th tool, 3044, has the 16th picture,
// draw-rectangle. A tool put into the middle of one list needs its picture at the same place in
// the other.
const QStringList kPaletteImages = {
    "transform-move", "select-rectangular", "ellipse-shape", "draw-halfcircle3",
    "edit-select-lasso", "edit-node", "path-mode-spiro", "snap-orthogonal", "gtk-select-color",
    "window", "tool-pointer", "zoom-in", "color-picker", "object-rotate-right", "draw-brush",
    "draw-rectangle", "draw-ellipse", "draw-circle", "draw-line", "draw-polygon", "draw-text",
    "insert-image", "color-fill", "transform-crop", "draw-arrow", "draw-highlight", "zoom-pixels",
    "blurfx", "enumerate"};

// The second palette: the selection tools, pan and zoom.
const QList<UINT> kSelectionTools = {3051, 3055, 3050, 3058, 3031, 3062};
const QStringList kSelectionImages = {"select-rectangular", "ellipse-shape", "edit-select-lasso",
                                      "gtk-select-color", "transform-move", "zoom-in"};

// The Category Manager's tool bar: one tool of each family that has a category.
const QList<UINT> kCategoryTools = {3072, 3037, 3036, 3043, 3040, 3041, 3049, 3031};
// 3072, 3037 and 3036 are not in the palette; they only share the pictures of its tools 3051, 3047
// and 3044.
const QStringList kCategoryImages = {"select-rectangular", "draw-line",  "draw-rectangle",
                                     "draw-brush",         "insert-image", "color-fill",
                                     "draw-text",          "transform-move"};

// The Layer Manager's tool bar.
const QList<UINT> kLayerTools = {ID_EXPORT_LAYER,    ID_INSERT_IMAGE_FILE, ID_LAYER_NEW,
                                 ID_LAYER_DELETE,    ID_LAYER_DUPLICATE,   ID_LAYER_MOVE_UP,
                                 ID_LAYER_MOVE_DOWN, ID_LAYER_MOVE_BOTTOM, ID_LAYER_MOVE_TOP,
                                 ID_LAYER_MERGE_ALL, ID_LAYER_MERGE_UP,    ID_LAYER_MERGE_DOWN};
const QStringList kLayerImages = {"document-export", "insert-image",    "layer-new",
                                  "layer-delete",    "layer-duplicate", "layer-raise",
                                  "layer-lower",     "layer-bottom",    "layer-top",
                                  "merge",           "arrow-up-double", "arrow-down-double"};

// The editor's keys: Ctrl with a letter, Ctrl+Shift+Z as the desktop's other Redo, Ctrl+Alt+C
// copying the picture as it shows (Ctrl+C copies the selection or a layer the user picked, else
// the picture too; Ctrl+Shift+C is the global text capture's), Alt+C and
// Alt+M, which the copy and move commands name as theirs, and one letter for each quick tool
// (a line being typed into keeps its letters).
constexpr UINT kCtrl = uires::kCtrlModifier;
constexpr UINT kCtrlShift = uires::kCtrlModifier | uires::kShiftModifier;
constexpr UINT kAlt = uires::kAltModifier;
// A letter may recur as long as its modifiers differ: C stands with Ctrl, with Alt and with both,
// and A, N and P also stand alone. Ctrl+V sends 57637, while the File category's Paste button
// sends 33028.
const QList<AcceleratorResource::Entry> kAccelerators = {
    {kCtrl, 'N', ID_FILE_NEW_IMAGE}, {kCtrl, 'O', ID_FILE_OPEN_IMAGE}, {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 'P', ID_FILE_PRINT},     {kCtrl, 'Z', ID_EDIT_UNDO},       {kCtrl, 'Y', ID_EDIT_REDO},
    {kCtrl, 'C', ID_EDIT_COPY},      {kCtrl, 'X', 57635},              {kCtrl, 'V', 57637},
    {kCtrl, 'A', 33095},             {kCtrl, 'Q', 33097},              {kCtrlShift, 'Z', ID_EDIT_REDO},
    {kAlt, 'C', 33054},              {kAlt, 'M', 33055},              {kCtrl | kAlt, 'C', ID_COPY_CANVAS},
    {0, 'A', ID_TOOL_ARROW},         {0, 'T', 3049},                   {0, 'H', ID_TOOL_HIGHLIGHTER},
    {0, 'P', ID_TOOL_PIXELATE},      {0, 'B', ID_TOOL_BLUR},           {0, 'N', ID_TOOL_STEP_MARKER},
};

} // namespace

// The lists handed over here are filled while the program starts, so this must not be called from
// another file's static initialiser, which may run before them.
void RegisterPainterResources()
{
    // A second caller waits until the first has finished, then returns without registering again.
    // An exception out of the block would leave the flag unset, and the next call would run the
    // whole block from its start.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPainterContextMenus();
        uires::AddImageStrip(IDB_FILE, kFileImages);
        uires::AddImageStrip(IDB_EDIT_SMALL, kEditImages);
        uires::AddImageStrip(IDB_EDIT_LARGE, kEditImages);
        // The tool bar and its strip go in under the same id, which ties the pictures to the
        // tools; the three bars below do the same.
        uires::AddToolBar({ID_PALETTE_TOOLBAR, kPaletteTools});
        uires::AddImageStrip(ID_PALETTE_TOOLBAR, kPaletteImages);
        uires::AddAccelerator({IDR_PAINTER_ACCEL, kAccelerators});
        // The ids read alike: this palette gets the selection tools, and the next bar gets
        // kCategoryTools.
        uires::AddToolBar({ID_CATEGORY_PALETTE, kSelectionTools});
        uires::AddImageStrip(ID_CATEGORY_PALETTE, kSelectionImages);
        uires::AddToolBar({ID_CATEGORY_TOOLBAR, kCategoryTools});
        uires::AddImageStrip(ID_CATEGORY_TOOLBAR, kCategoryImages);
        uires::AddToolBar({ID_LAYER_TOOLBAR, kLayerTools});
        uires::AddImageStrip(ID_LAYER_TOOLBAR, kLayerImages);
    });
}

// Built on the first call and kept until the program ends, so the reference stays good and later
// calls get the same list. The number that opens each menu is a tool of kPaletteTools; its kinds
// carry a picture name, not a strip index. They follow their bar's order, not their numbers: 22,
// Closed Curve, comes between 35 and 36.
const QList<PaletteKindMenu>& PaletteKindMenus()
{
    // The line bar's kinds on the line button, the shape bar's on the rectangle button and the
    // fill bar's two fill tools on the fill button, each in its bar's order.
    static const QList<PaletteKindMenu> menus = {
        {3047,
         {{17, "Line", "draw-line"},
          {18, "Freehand Line", "draw-freehand"},
          {19, "Polyline", "draw-polyline"},
          {20, "Bezier Curve", "draw-bezier-curves"},
          {21, "Curve", "path-mode-spiro"}}},
        {3044,
         {{25, "Rectangle", "draw-rectangle"},
          {26, "Rounded Rectangle", "draw-rectangle"},
          {27, "Box Callout", "draw-rectangle"},
          {28, "Rounded Callout", "draw-rectangle"},
          {29, "Notepad", "draw-rectangle"},
          {30, "Polygon", "draw-polygon"},
          {31, "Ellipse", "draw-ellipse"},
          {32, "Circle", "draw-circle"},
          {35, "Extended Circle", "draw-polygon-star"},
          {22, "Closed Curve", "path-mode-spiro"},
          {36, "Image Box", "insert-image"}}},
        {3041, {{37, "Fill", "color-fill"}, {38, "Gradient", "color-gradient"}}},
    };
    return menus;
}

namespace {

// The Print entry is nested: its sub-items begin with a label and then repeat ID_FILE_PRINT, so
// that plain printing can also be chosen from the list beside Quick Print and Print Preview.
RibbonMainMenuDef mainMenu()
{
    RibbonMainMenuDef m;
    m.image = "applications-graphics";
    m.tooltip = "Quorvex Painter";
    m.description = "Click here to see everything you can do with your document, including "
                    "saving, printing or sharing it with others";
    m.smallImages = IDB_MAIN_SMALL;
    m.largeImages = IDB_MAIN_LARGE;
    // Entries that need a flag or sub-items are written out member by member; the RibbonButton
    // calls pass only an id, a text and two image indexes. Members written out must keep the order
    // in which the struct declares them, or the code does not compile.
    const unsigned shown = RibbonFlags::DescriptionShown;
    m.items = {
        {.id = ID_FILE_NEW_IMAGE, .text = "&New", .smallImage = 0, .largeImage = 0, .flags = shown},
        {.id = ID_FILE_OPEN_IMAGE, .text = "&Open", .smallImage = 1, .largeImage = 1, .flags = shown},
        {.id = ID_OPEN_MULTI_LAYER,
         .text = "&Open Multi-Layer File",
         .smallImage = 1,
         .largeImage = 1,
         .flags = shown},
        RibbonButton(ID_FILE_SAVE, "&Save", 2, 2),
        RibbonButton(ID_FILE_SAVE_AS, "Save &As", 3, 3),
        RibbonButton(ID_SAVE_MULTI_LAYER, "Save &As Multi-Layer File", 3, 3),
        {.kind = K::Separator},
        {.id = ID_FILE_PRINT,
         .text = "&Print",
         .smallImage = 4,
         .largeImage = 4,
         .subItems = {{.kind = K::Label, .text = "Preview and print the document"},
                      {.id = ID_FILE_PRINT, .text = "&Print", .smallImage = 4, .largeImage = 4, .flags = shown},
                      {.id = ID_FILE_PRINT_DIRECT,
                       .text = "&Quick Print",
                       .smallImage = 13,
                       .largeImage = 13,
                       .flags = shown},
                      {.id = ID_FILE_PRINT_PREVIEW,
                       .text = "Print Pre&view",
                       .smallImage = 14,
                       .largeImage = 14,
                       .flags = shown}}},
        RibbonButton(ID_SCREEN_NOTE, "Screen &Note", -1, -1),
        {.kind = K::Separator},
        RibbonButton(ID_FILE_CLOSE, "&Close", 8, 8),
    };
    m.recentLabel = "Recent Image Files";
    m.recentWidth = 300;
    m.bottom = {RibbonButton(6899, "Opt&ions", 26, -1), RibbonButton(57665, "E&xit", 27, -1)};
    return m;
}

RibbonCategoryDef painterCategory()
{
    // Made ahead of the panels because its colour settings lie in a nested member. The Show/Hide
    // list below copies it, so a setting made after that copy would not reach the ribbon.
    RibbonElementDef paper{.kind = K::ColorButton,
                           .id = ID_PAPER_COLOR,
                           .text = "Paper Color\ng",
                           .largeImage = 12,
                           .flags = RibbonFlags::AlwaysLarge | RibbonFlags::NoDefaultCommand};
    paper.color.automaticText = "&Automatic";
    // Grey with 160 in each channel, so the order of red and blue does not matter here. The color
    // member below has the same value; keep the two equal if the button is to start on its
    // automatic colour.
    paper.color.automaticColor = 0xA0A0A0;
    paper.color.moreText = "&More Colors...";
    paper.color.moreTooltip = "More Colors";
    paper.color.color = 0xA0A0A0;

    RibbonCategoryDef c{.name = "Quorvex Painter\nw", .smallImages = IDB_PAINTER, .largeImages = IDB_PAINTER};
    c.panels = {
        {.name = "Quorvex Components\nws",
         .icon = 5,
         .elements = {RibbonButton(20004, "Quorvex\nf", 0, 0), RibbonButton(6901, "Explorer\np", 1, 1),
                      RibbonButton(6898, "Rich-Text Editor\nl", 3, 3), RibbonButton(33288, "Resource Extract", 14, 14),
                      RibbonButton(33287, "Batch Processing", 13, 13), RibbonButton(33481, "Batch Output", 13, 13)}},
        {.name = "Show/Hide\ns",
         .icon = 13,
         .elements = {RibbonCheck(ID_VIEW_EDITING_PANE, "Editing Tools"),
                      RibbonCheck(ID_VIEW_IMAGE_PROCESSING_PANE, "Image Processing"),
                      RibbonCheck(ID_VIEW_CATEGORY_MANAGER, "Category Manager"),
                      RibbonCheck(ID_VIEW_LAYER_MANAGER, "Layer Manager\np"),
                      RibbonCheck(ID_VIEW_STATUS_BAR, "Status Bar\nm"), RibbonCheck(ID_VIEW_HANDLES, "Handle\nm"),
                      RibbonCheck(ID_VIEW_FRAME_LINE, "Shadow\nm"), paper}},
        {.name = "MDI Tabs\nws",
         .icon = 5,
         .elements = {RibbonButton(ID_WINDOW_CASCADE, "Cascade\nu", 17, 17),
                      RibbonButton(ID_WINDOW_ARRANGE, "Arrange All\nu", 16, 16),
                      RibbonCheck(ID_MDI_TABS_GROUP, "Group Tabs\nu"),
                      RibbonCheck(ID_MDI_MAXIMIZE_CHILD, "Maximize Child\nf"),
                      RibbonCheck(ID_MDI_TABS_AUTO_COLOR, "Tab Color\np")}},
        HelpRibbonPanel(),
    };
    c.collapseOrder = {3, -1, 1, -1};
    return c;
}

RibbonCategoryDef fileCategory()
{
    // One strip serves for both sizes, yet each button passes -1 as its small index and gives only
    // a large one. Copy and Copy Canvas share picture 23 and differ by their command.
    RibbonCategoryDef c{.name = "File\nv", .smallImages = IDB_FILE, .largeImages = IDB_FILE};
    c.panels = {
        {.name = "Navigate\nzs",
         .icon = 10,
         .elements = {RibbonButton(ID_BROWSE, "Browse", -1, 8), RibbonButton(ID_VIEW_SMOOTH, "View Mode", -1, 4),
                      RibbonButton(ID_FILE_NEW_IMAGE, "New", -1, 1), RibbonButton(ID_FILE_SAVE, "Save", -1, 13),
                      RibbonButton(ID_FILE_OPEN_IMAGE, "Open", -1, 12), RibbonButton(3031, "Pan", -1, 19)}},
        {.name = "Edit",
         .icon = 10,
         .elements = {RibbonButton(57635, "Cut", -1, 24), RibbonButton(ID_EDIT_COPY, "Copy", -1, 23),
                      RibbonButton(ID_COPY_CANVAS, "Copy Canvas", -1, 23), RibbonButton(33028, "Paste", -1, 22),
                      // Where the layer bar's button will be, until that bar is there.
                      RibbonButton(ID_INSERT_IMAGE_FILE, "Insert Image File", -1, 25)}},
        {.name = "Zoom\nzs",
         .icon = 13,
         .elements = {RibbonButton(15255, "Zoom In", -1, 2), RibbonButton(15256, "Zoom Out", -1, 3),
                      RibbonButton(15258, "Zoom Fit", -1, 6), RibbonButton(15259, "Full Size", -1, 7),
                      RibbonButton(15257, "Zoom To...", -1, 26)}},
    };
    c.collapseOrder = {0, -1};
    return c;
}

// The rotate, flip and mirror buttons send the effect's own number from effectid as their command,
// so those numbers must not clash with other command ids. All and Clear send the same ids as
// Ctrl+A and Ctrl+Q.
RibbonCategoryDef editCategory()
{
    RibbonCategoryDef c{.name = "Edit\nw", .smallImages = IDB_EDIT_SMALL, .largeImages = IDB_EDIT_LARGE};
    c.panels = {
        {.name = "Processing\nws",
         .icon = 5,
         .elements = {RibbonButton(ID_EFFECTS, "Effects\nf", 0, 0), RibbonButton(ID_EDIT_UNDO, "Undo", 1, 1),
                      RibbonButton(ID_EDIT_REDO, "Redo", 2, 2), RibbonButton(ID_UNDO_LEVEL, "Undo/Redo Setting", 17, 17),
                      RibbonButton(effectid::Rotate90, "Rotate Right", 3, 3),
                      RibbonButton(effectid::Rotate270, "Rotate Left", 4, 4),
                      RibbonButton(effectid::Flip, "Flip\nmb", 5, 5),
                      RibbonButton(effectid::Mirror, "Mirror\nmb", 6, 6)}},
        {.name = "Canvas\nws",
         .icon = 5,
         .elements = {RibbonButton(ID_LAYER_RESIZE, "Resize\nmb", 7, 7),
                      RibbonButton(ID_CANVAS_EXPAND, "Expand\nmb", 18, 18),
                      RibbonButton(ID_CANVAS_AUTO_EXPAND, "Auto Expand\nmb", 19, 19),
                      RibbonButton(ID_CANVAS_TRIM, "Trim Canvas\nu", 16, 16),
                      RibbonButton(ID_LAYER_TRIM, "Trim Layer\nu", 16, 16), RibbonButton(33052, "Crop\nu", 15, 15),
                      RibbonButton(ID_COPY_CANVAS, "Copy Canvas", 20, 20)}},
        {.name = "Selection\nws",
         .icon = 5,
         .elements = {RibbonButton(ID_CANVAS_COLOR, "Canvas Color\nf", 8, 8), RibbonButton(33095, "All\nf", 8, 8),
                      RibbonButton(33097, "Clear\np", 9, 9), RibbonButton(4123, "Invert\nf", 10, 10),
                      RibbonButton(33412, "Border\nl", 11, 11), RibbonButton(33413, "Expand Selection\nu", 12, 12),
                      RibbonButton(33414, "Shrink\nu", 13, 13), RibbonButton(33415, "Smooth\nu", 14, 14)}},
    };
    c.collapseOrder = {2, -1};
    return c;
}

RibbonCategoryDef outputsCategory()
{
    RibbonCategoryDef c{.name = "Outputs", .smallImages = IDB_OUTPUTS_SMALL, .largeImages = IDB_OUTPUTS_LARGE};
    // Only the name, the strips and the collapse order are chosen here; a button of this category
    // is changed in OutputRibbonPanels.
    c.panels = OutputRibbonPanels();
    c.collapseOrder = {1, -1};
    return c;
}

} // namespace

// Makes a new table on each call and returns it by value, so a caller may change its copy without
// touching the next one.
RibbonTable PainterRibbonTable()
{
    // The table refers to strips by id only, so they have to be registered before anything draws
    // from it.
    RegisterPainterResources();
    RibbonTable t;
    t.panelImages = IDR_PAINTER_RIBBON_IMAGES;
    t.mainMenu = mainMenu();
    t.categories = {painterCategory(), fileCategory(), editCategory(), outputsCategory()};
    // A second way to commands that stand elsewhere: the first six are in the main menu, two of
    // them as sub-items of Print, and Undo and Redo are in the Edit category.
    t.qat = {{ID_FILE_NEW_IMAGE, false},   {ID_FILE_OPEN_IMAGE, false}, {ID_FILE_SAVE, true},
             {ID_SAVE_MULTI_LAYER, true},  {ID_FILE_PRINT_DIRECT, true}, {ID_FILE_PRINT_PREVIEW, false},
             {ID_EDIT_UNDO, true},         {ID_EDIT_REDO, true}};
    // The Style entry has a menu and, like the paper colour button, the NoDefaultCommand flag. The
    // second entry sets only an id and a small picture; its other members keep their defaults.
    t.tabRow = {{.id = 32996,
                 .text = "Style",
                 .menu = IDR_STYLE_MENU,
                 .flags = RibbonFlags::RightAlign | RibbonFlags::NoDefaultCommand,
                 .tooltip = "Modify Visual Style",
                 .description = "Choose one of the following looks:\r\nBlue, Black, Silver, Aqua, Light Blue, Classic Grey and more"},
                {.id = 57664, .smallImage = 0}};
    return t;
}
