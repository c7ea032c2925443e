#pragma once
// The image editor document's numbers: the hints it sends its views, its command ids, its
// string ids and its settings.

#include "platform/base/WinTypes.h"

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
constexpr UINT ID_FIRST_IMAGE = 33122;
constexpr UINT ID_LAST_IMAGE = 33123;
constexpr UINT ID_GOTO_IMAGE = 33490;
constexpr UINT ID_GOTO_IMAGE_2 = 216;
constexpr UINT ID_NEXT_PAGE = 33176;
constexpr UINT ID_PREVIOUS_PAGE = 33177;
constexpr UINT ID_FIRST_PAGE = 33178;
constexpr UINT ID_LAST_PAGE = 33179;
constexpr UINT ID_RELOAD = 32941;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_SAVE_MULTI_LAYER = 33029;
constexpr UINT ID_EXPORT_LAYER = 33424;
constexpr UINT ID_AUTO_ENLARGE = 33066;

// Editing commands.
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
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

// Output and clipboard commands.
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_COPY_CANVAS = 33488;
constexpr UINT ID_WALLPAPER_CENTERED = 929;
constexpr UINT ID_WALLPAPER_TILED = 930;
constexpr UINT ID_WALLPAPER_STRETCHED = 931;
constexpr UINT ID_WALLPAPER_REMOVE = 932;
constexpr UINT ID_OUTPUT_NOW = 40000;
constexpr UINT ID_OUTPUT_KIND_FIRST = 1890;
constexpr UINT ID_OUTPUT_KIND_LAST = 1913;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_SCREEN_NOTE = 32306;
constexpr UINT ID_OUTPUT_TOOLS = 32307;
constexpr UINT ID_OUTPUT_WALLPAPER = 32308;

// Strings.
constexpr UINT IDS_NEW_DOCUMENT = 426;
constexpr UINT IDS_FAILED_TO_OPEN = 786;
constexpr UINT IDS_CANNOT_WRITE_TYPE = 33493;
constexpr UINT IDS_CANNOT_SAVE_FILE = 112;
constexpr UINT IDS_MULTI_LAYER_FILTER = 526;
constexpr UINT IDS_SHAPE_TO_IMAGE = 15279;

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

} // namespace editor_ids
