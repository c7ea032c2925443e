#pragma once
// The image editor document's numbers: the hints it sends its views, its command ids, its
// string ids and its settings.

#include "effects/Ids.h"
#include "outputs/OneClickOutputs.h"
#include "platform/base/WinTypes.h"
#include "resources/Ids.h"
#include "settings/ShowPrompt.h"

namespace editor_ids {

// Hints of UpdateAllViews.
constexpr LPARAM HINT_CONTENT_REPLACED = 1;
constexpr LPARAM HINT_PAGE_SHOWN = 2;
constexpr LPARAM HINT_CANVAS_CHANGED = 3;
constexpr LPARAM HINT_HANDLE_MODE = 4;
constexpr LPARAM HINT_CURRENT_LAYER = 8;
constexpr LPARAM HINT_LAYER_ADDED = 14;
constexpr LPARAM HINT_LAYER_CHANGED = 15;
constexpr LPARAM HINT_LAYER_STRUCTURE = 16;
constexpr LPARAM HINT_LAYER_REMOVED = 17;

// Document, browse and page commands.
constexpr UINT ID_PREVIOUS_IMAGE = 20148;
constexpr UINT ID_NEXT_IMAGE = 20149;
constexpr UINT ID_BROWSE = 928;
constexpr UINT ID_FIRST_IMAGE = 33122;
constexpr UINT ID_LAST_IMAGE = 33123;
constexpr UINT ID_GOTO_IMAGE = 33490;
constexpr UINT ID_GOTO_IMAGE_2 = 216;
constexpr UINT ID_NEXT_PAGE = 33176;
constexpr UINT ID_PREVIOUS_PAGE = 33177;
constexpr UINT ID_FIRST_PAGE = 33178;
constexpr UINT ID_LAST_PAGE = 33179;
constexpr UINT ID_RELOAD = 32941;
using ids::ID_FILE_SAVE;
using ids::ID_FILE_SAVE_AS;
constexpr UINT ID_SAVE_MULTI_LAYER = 33029;
constexpr UINT ID_EXPORT_LAYER = 33424;
constexpr UINT ID_AUTO_ENLARGE = 33066;

// Editing commands.
using ids::ID_EDIT_UNDO;
using ids::ID_EDIT_REDO;
constexpr UINT ID_CROP = 33052;
constexpr UINT ID_UNDO_LEVEL = 32914;
constexpr UINT ID_UNDO_LEVEL_2 = 32915;
constexpr UINT ID_LAYER_NEW = 33396;
constexpr UINT ID_LAYER_DELETE = 33397;
constexpr UINT ID_LAYER_DUPLICATE = 33399;
constexpr UINT ID_LAYER_MERGE_ALL = 33400;
constexpr UINT ID_LAYER_MERGE_UP = 33421;
constexpr UINT ID_LAYER_MERGE_DOWN = 33423;
constexpr UINT ID_LAYER_MOVE_UP = 33420;
constexpr UINT ID_LAYER_MOVE_DOWN = 33422;
constexpr UINT ID_LAYER_MOVE_TOP = 33418;
constexpr UINT ID_LAYER_MOVE_BOTTOM = 33425;
constexpr UINT ID_LAYER_PROPERTIES = 33480;
constexpr UINT ID_LAYER_RESIZE = 32912;
constexpr UINT ID_CANVAS_EXPAND = 32911;
constexpr UINT ID_CANVAS_AUTO_EXPAND = 33487;
constexpr UINT ID_CANVAS_TRIM = 32913;
constexpr UINT ID_LAYER_TRIM = 32921;
constexpr UINT ID_LAYER_TRIM_1 = 32922;
constexpr UINT ID_CANVAS_COLOR = 33438;
constexpr UINT ID_HISTOGRAM = 32910;
constexpr UINT ID_HANDLE_MODE_FIRST = 33078;
constexpr UINT ID_HANDLE_MODE_LAST = 33083;

// The editor window: its panes, bars, tab options and messages.
constexpr UINT IDR_PAINTER_RIBBON_IMAGES = 873;
constexpr UINT IDR_PAINTER_ACCEL = 960;
constexpr UINT ID_PANE_EDITING_TOOLS = 32760;
constexpr UINT ID_PANE_IMAGE_PROCESSING = 32761;
constexpr UINT ID_VIEW_EDITING_PANE = 32875;
constexpr UINT ID_VIEW_IMAGE_PROCESSING_PANE = 32919;
constexpr UINT ID_VIEW_CATEGORY_MANAGER = 32920;
constexpr UINT ID_VIEW_LAYER_MANAGER = 33119;
using ids::ID_VIEW_STATUS_BAR;
// The Layer Manager: its bar, its tool bar (commands and images) and its list.
constexpr UINT ID_LAYER_MANAGER_BAR = 32907;
constexpr UINT ID_LAYER_TOOLBAR = 1002;
constexpr UINT ID_LAYER_LIST = 1001;
// The Category Manager: its bar and its tool bar; the view's commands that show the effect
// entries and the captures in it.
constexpr UINT ID_CATEGORY_MANAGER_BAR = 33458;
constexpr UINT ID_CATEGORY_TOOLBAR = 1003;
constexpr UINT ID_SHOW_EFFECT_CATEGORIES = 33470;
constexpr UINT ID_SHOW_CAPTURE_FOLDER = 33472;
constexpr UINT ID_ZOOM_SLIDER = 3185;
// The view's switches.
constexpr UINT ID_VIEW_GRID = 584;
constexpr UINT ID_VIEW_FRAME_LINE = 585;
constexpr UINT ID_VIEW_HANDLES = 33084;
constexpr UINT ID_VIEW_SMOOTH = 33189;
constexpr UINT ID_ZOOM_PANE = 3186;
constexpr UINT ID_MDI_TABS_GROUP = 33440;
constexpr UINT ID_MDI_MAXIMIZE_CHILD = 33442;
constexpr UINT ID_MDI_TABS_AUTO_COLOR = 33443;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_ARRANGE = 57651;
using ids::ID_FILE_CLOSE;
constexpr UINT ID_FILE_OPEN_IMAGE = 20002;
constexpr UINT ID_FILE_NEW_IMAGE = 20006;
constexpr UINT ID_OPEN_MULTI_LAYER = 6905;
using ids::ID_FILE_PRINT;
using ids::ID_FILE_PRINT_DIRECT;
using ids::ID_FILE_PRINT_PREVIEW;
using ids::ID_FILE_MRU_FIRST;
using ids::ID_FILE_MRU_LAST;
using ids::ID_PAPER_COLOR;
using ids::ID_CUSTOM_LOOK_COLOR;
constexpr UINT ID_PALETTE_TOOLBAR = 984;
constexpr UINT ID_CATEGORY_PALETTE = 1004;
constexpr UINT ID_OPTION_BAR = 3011;
// Tool commands of the palette (the draw view turns them into tools).
constexpr UINT ID_TOOL_FIRST = 3031;
constexpr UINT ID_TOOL_LAST = 3094;
// The quick tools' commands (palette buttons and one-key shortcuts).
constexpr UINT ID_TOOL_ARROW = 3090;
constexpr UINT ID_TOOL_HIGHLIGHTER = 3091;
constexpr UINT ID_TOOL_PIXELATE = 3092;
constexpr UINT ID_TOOL_BLUR = 3093;
constexpr UINT ID_TOOL_STEP_MARKER = 3094;
// Private messages of the editor window.
using ids::WM_PROPERTY_BAR_SHOWN;
constexpr UINT WM_BRING_TO_TOP = 0x804;
constexpr UINT WM_INSERT_FILE = 0x83FE;
// Messages to the view: lay every view out again; one nobody acts on; show a page of the file.
constexpr UINT WM_RELAYOUT_VIEWS = 0x601;
constexpr UINT WM_VIEW_IDLE = 0x602;
constexpr UINT WM_SHOW_PAGE = 0x4C8;
// Effects: 19005 opens the effect sheet; each effect's id (effects/Ids.h) is its command.
constexpr UINT ID_EFFECTS = 19005;
constexpr UINT ID_EFFECT_FIRST = effectid::First;
constexpr UINT ID_EFFECT_LAST = effectid::Last;
// One-click outputs.
using ::ID_ONE_CLICK_FIRST;
using ::ID_ONE_CLICK_LAST;
using ids::ID_OUTPUT_OPTIONS;
// The painter options, from the view's command and the main menu's "Options".
constexpr UINT ID_PAINTER_OPTIONS = 33034;
constexpr UINT ID_APP_OPTIONS = 6899;
// A picture file inserted as a stamp.
constexpr UINT ID_INSERT_IMAGE_FILE = 33398;
// Strings of the editor window.
constexpr UINT IDS_EDITING_TOOLS = 175;
constexpr UINT IDS_IMAGE_PROCESSING = 763;
constexpr UINT IDS_IMAGE_PROCESSING_2 = 172;
// The tab options in "Painter Settings".
constexpr const char* kShowMDITabs = "ShowMDITabs";
constexpr const char* kMaximizeMDIChild = "MaximizeMDIChild";
constexpr const char* kTabsOnTop = "TabsOnTop";
constexpr const char* kActiveTabCloseButton = "ActiveTabCloseButton";
constexpr const char* kTabsStyle = "TabsStyle";
constexpr const char* kTabsAutoColor = "TabsAutoColor";
constexpr const char* kMDITabsIcons = "MDITabsIcons";
constexpr const char* kMDITabsDocMenu = "MDITabsDocMenu";
constexpr const char* kDragMDITabs = "DragMDITabs";
constexpr const char* kMDITabsContextMenu = "MDITabsContextMenu";
constexpr const char* kMDITabsBorderSize = "MDITabsBorderSize";
constexpr const char* kDisableMDIChildRedraw = "DisableMDIChildRedraw";
constexpr const char* kFlatFrame = "FlatFrame";
constexpr const char* kCustomTooltips = "CustomTooltips";

// Output and clipboard commands.
using ids::ID_EDIT_COPY;
constexpr UINT ID_COPY_CANVAS = 33488;
constexpr UINT ID_WALLPAPER_CENTERED = 929;
constexpr UINT ID_WALLPAPER_TILED = 930;
constexpr UINT ID_WALLPAPER_STRETCHED = 931;
constexpr UINT ID_WALLPAPER_REMOVE = 932;
using ids::ID_OUTPUT_NOW;
constexpr UINT ID_OUTPUT_KIND_FIRST = 1890;
constexpr UINT ID_OUTPUT_KIND_LAST = 1913;
using ids::ID_FILE_SEND_MAIL;
constexpr UINT ID_SCREEN_NOTE = 32306;
constexpr UINT ID_OUTPUT_TOOLS = 32307;
constexpr UINT ID_OUTPUT_WALLPAPER = 32308;

// Strings.
constexpr UINT IDS_NEW_DOCUMENT = 426;
using ids::IDS_FAILED_TO_OPEN;
constexpr UINT IDS_CANNOT_WRITE_TYPE = 33493;
constexpr UINT IDS_CANNOT_SAVE_FILE = 112;
constexpr UINT IDS_MULTI_LAYER_FILTER = 526;
using prompt_ids::IDS_SHAPE_TO_IMAGE;

// Settings.
constexpr const char* kAutoLargeImageSection = "AutoLargeImage";
constexpr const char* kAutoLargeImageEntry = "";
constexpr const char* kAutoLargeImageColor = "Color";
constexpr const char* kDocPropertySection = "doc property";
constexpr const char* kBackground = "Background";
constexpr const char* kTransparent = "Transparent";
constexpr const char* kNewWidth = "width";
constexpr const char* kNewHeight = "height";
constexpr const char* kNewColor = "color";
constexpr const char* kNewTransparent = "transparent";
constexpr const char* kUndoRedoSection = "Undo Redo";
constexpr const char* kUndoLevel = "Level";
constexpr int kDefaultUndoLevelPreference = 25;
constexpr int kDefaultNewWidth = 640;
constexpr int kDefaultNewHeight = 480;
constexpr DWORD kDefaultNewColor = 0xFFFFFF;
constexpr DWORD kDefaultBackground = 0xFFFFFFFF;
constexpr DWORD kDefaultLargeImageColor = 0xFFFFFF;

// Save defaults.
constexpr int kDefaultSaveType = 4; // PNG
constexpr int kDefaultSaveDepth = 32;
constexpr int kExportLayerType = 1; // BMP
constexpr int kExportLayerDepth = 24;

// The editor's dialogs.
constexpr UINT IDD_UNDO_LEVEL = 147; // "Undo/Redo Level"
constexpr int IDC_UNDO_LEVEL = 1000;
constexpr int kMaxUndoLevelEntry = 9999;

constexpr UINT IDD_FILE_LIST = 30738; // "Goto the special Image"
constexpr int IDC_FILE_LIST = 1001;

constexpr UINT IDD_IMAGE_SIZE = 239; // "Image Size"
constexpr int IDC_SIZE_WIDTH = 448;
constexpr int IDC_SIZE_HEIGHT = 449;
constexpr int IDC_SIZE_GOOD = 245;
constexpr int IDC_SIZE_BEST = 246;
constexpr int IDC_SIZE_WIDTH_PERCENT = 465;
constexpr int IDC_SIZE_HEIGHT_PERCENT = 466;
constexpr int IDC_SIZE_KEEP_ASPECT = 447;
constexpr UINT IDS_SIZE_NOT_POSITIVE = 39015; // "Image width/height must > 0"
using ids::IDS_SIZE_TOO_BIG;
constexpr int kMaxLayerSide = 10000;
constexpr int kMaxLayerKilobytes = 204800;

constexpr UINT IDD_NEW_IMAGE = 975; // "New"
constexpr int IDC_NEW_WIDTH = 962;
constexpr int IDC_NEW_HEIGHT = 271;
constexpr int IDC_NEW_RESOLUTION = 281;
constexpr int IDC_NEW_COLOUR_KIND = 1425;
constexpr int IDC_NEW_TRANSPARENT_KIND = 1240;
constexpr int IDC_NEW_CANVAS_COLOUR = 1139;
constexpr int IDC_NEW_PRESET = 1242;
constexpr UINT IDS_AUTOMATIC_COLOUR = 15260; // "Automatic"
constexpr UINT IDS_OTHER_COLOURS = 15261;    // "Other Colors"

// The selection tools' hints as the editor gives them (the shared ones speak of a capture).
constexpr UINT IDS_EDITOR_HINT_POLYGON = 39100;
constexpr UINT IDS_EDITOR_HINT_LASSO = 39101;
constexpr UINT IDS_EDITOR_HINT_LINE = 39102;
constexpr UINT IDS_EDITOR_HINT_BOX = 39103;
constexpr UINT IDS_EDITOR_HINT_FIXED_REGION = 39104;
constexpr UINT IDS_EDITOR_HINT_WINDOW = 39105;
constexpr const char* kNewResolution = "solution";
constexpr int kDefaultNewResolution = 72;
constexpr int kMinNewSide = 8;
constexpr int kMinNewResolution = 8;
constexpr int kMaxNewResolution = 200;

constexpr UINT IDD_CANVAS_BORDER = 32378; // "Border"
constexpr int IDC_BORDER_TOP_SLIDER = 1324;
constexpr int IDC_BORDER_TOP_EDIT = 1325;
constexpr int IDC_BORDER_TOP_SPIN = 1326;
constexpr int IDC_BORDER_BOTTOM_SLIDER = 417;
constexpr int IDC_BORDER_BOTTOM_EDIT = 1332;
constexpr int IDC_BORDER_BOTTOM_SPIN = 1333;
constexpr int IDC_BORDER_LEFT_SLIDER = 416;
constexpr int IDC_BORDER_LEFT_EDIT = 1327;
constexpr int IDC_BORDER_LEFT_SPIN = 1328;
constexpr int IDC_BORDER_RIGHT_SLIDER = 1329;
constexpr int IDC_BORDER_RIGHT_EDIT = 1330;
constexpr int IDC_BORDER_RIGHT_SPIN = 1331;
constexpr long kMaxBorder = 500;
constexpr long kDefaultBorder = 10;

constexpr UINT IDD_HISTOGRAM = 961; // "Histogram"
constexpr int IDC_HISTOGRAM_CHANNEL = 137;
constexpr int IDC_HISTOGRAM_PICTURE = 138;
constexpr int IDC_HISTOGRAM_COLOUR_BAR = 139;
constexpr int IDC_HISTOGRAM_RANGE = 708;
constexpr int IDC_HISTOGRAM_MEAN = 709;
constexpr int IDC_HISTOGRAM_PIXELS = 710;
constexpr int IDC_HISTOGRAM_COUNT = 711;
constexpr int IDC_HISTOGRAM_AVERAGE = 713;
constexpr int IDC_HISTOGRAM_PERCENTILE = 714;

constexpr UINT IDD_LAYER_PROPERTIES = 337; // "Layer Properties"
constexpr int IDC_LAYER_GRID_PLACE = 1067;

} // namespace editor_ids
