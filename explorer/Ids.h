#pragma once
// The image explorer's commands, messages, strips and settings names.

#include "listwidgets/Ids.h"
#include "outputs/OneClickOutputs.h"
#include "pages/Ids.h"
#include "platform/pack/PackIds.h"
#include "resources/Ids.h"

namespace explorer_ids {

using explorerui::WM_APP;

// Resources.
constexpr UINT IDR_EXPLORER_ACCEL = 951;
constexpr UINT IDR_EXPLORER_TOOLBAR = 980;
constexpr UINT IDR_FILTER_MENU = 1312;
constexpr UINT IDR_SELECT_MENU = 1320;
constexpr UINT IDR_VIEW_MODE_MENU = 15203;
constexpr UINT IDR_SORT_MENU = 15206;
constexpr UINT IDR_HISTORY_MENU = 994;
constexpr UINT IDB_EXPLORER_SMALL = 33;
constexpr UINT IDB_EXPLORER_LARGE = 355;
constexpr UINT IDB_COMMON = 200;
constexpr UINT IDB_CONTEXT_SMALL = 31007;
constexpr UINT IDB_CONTEXT_LARGE = 278;
using ids::IDB_PANEL_IMAGES;

// Panes and controls.
constexpr UINT ID_FOLDER_PANE = 33211;
constexpr UINT ID_PREVIEW_PANE = 31082;
constexpr UINT ID_VIEW_STATUS = 59393;
constexpr UINT IDC_SHELL_LIST = 229;
constexpr UINT IDC_ADDRESS_COMBO = 230;
constexpr UINT ID_SIZE_PANE = 59143;
constexpr UINT IDS_FOLDER_PANE = 441;
using pages_ids::IDS_PREVIEW;
constexpr UINT IDS_IMAGE_SIZE = 180;       // "%dX%dX%d"
constexpr UINT IDS_NOTHING_SELECTED = 455; // "It must contain at least one file to select."
// The context category of the output commands, shown while an image is focused.
constexpr UINT CONTEXT_FILE_PROCESSING = 1;

// Navigation.
constexpr UINT ID_GO_UP = 735;
constexpr UINT ID_GO_BACK = 736;
constexpr UINT ID_GO_FORWARD = 738;
constexpr UINT ID_PREVIOUS_FOLDER = 33020;
constexpr UINT ID_NEXT_FOLDER = 33021;
constexpr UINT ID_CLEAR_HISTORY = 999;
constexpr UINT ID_HISTORY_FIRST = 3584;
constexpr UINT ID_HISTORY_LAST = 3839;
constexpr UINT ID_PREVIOUS_FILE = 33500;
constexpr UINT ID_NEXT_FILE = 33501;
constexpr UINT ID_OPEN_PATH = 33210;
// Tool bars: the user's own (bars 59432-59441, shown and hidden by 32793-32802), the menu of bars
// and panes on a tool bar's right click, and the customise dialog.
constexpr UINT ID_FIRST_USER_BAR = 59432;
constexpr UINT ID_LAST_USER_BAR = 59441;
constexpr UINT IDR_BARS_MENU = 867;
constexpr UINT ID_NAVIGATION_TOOLBAR = 982;
using ids::ID_VIEW_CUSTOMIZE;
using packids::ID_USER_TOOLBAR_FIRST;
using packids::ID_USER_TOOLBAR_LAST;

// Files.
constexpr UINT ID_VIEW_SELECTED_ITEM = 33018;
constexpr UINT ID_NEW_FOLDER = 32989;
constexpr UINT ID_REFRESH = 32970;
constexpr UINT ID_PROPERTIES = 32968;
constexpr UINT ID_DELETE_FILES = 32990;
constexpr UINT ID_RENAME = 33057;
constexpr UINT ID_COPY_TO = 33054;
constexpr UINT ID_MOVE_TO = 33055;
constexpr UINT ID_COPY_IMAGE = 33120;
constexpr UINT ID_COPY_FILES = 57634;
constexpr UINT ID_CUT_FILES = 57635;
constexpr UINT ID_PASTE_FILES = 57637;

// Filters.
using explorerui::ID_SHOW_IMAGE_FILES;
using explorerui::ID_SHOW_ALL_FILES;
using explorerui::ID_SHOW_IMAGES_AND_FOLDERS;
using explorerui::ID_SHOW_ALL_AND_FOLDERS;

// Tool bar drop-downs.
constexpr UINT ID_VIEW_MODE_BUTTON = 33037;
constexpr UINT ID_SORT_BUTTON = 33038;
constexpr UINT ID_FILTER_BUTTON = 33039;
constexpr UINT ID_SELECT_BUTTON = 33040;
constexpr UINT ID_HISTORY_BUTTON = 33387;

// Outputs.
constexpr UINT ID_OUTPUT_RUN_ALL = 40000;
using ::ID_ONE_CLICK_FIRST;
using ::ID_ONE_CLICK_LAST;
constexpr UINT ID_ONE_CLICK_OPTIONS = 32935;

// The application's windows, as the explorer's Ctrl+1..4 reach them.
constexpr UINT ID_QUORVEX_WINDOW = 20004;
constexpr UINT ID_PAINTER_WINDOW = 20005;
constexpr UINT ID_EXPLORER_WINDOW = 6901;
constexpr UINT ID_WORDPAD_WINDOW = 6898;
using ids::ID_OPEN_IMAGE;

// Messages the frame answers.
using explorerui::WM_LIST_FILLED;
using explorerui::WM_LIST_ITEM_FOCUSED;
using explorerui::WM_LIST_OPEN_FOLDER;
using explorerui::WM_LIST_OPEN_IMAGE;
using explorerui::WM_LIST_SHOW_PATH;
using explorerui::WM_TREE_FOLDER_SELECTED;
using explorerui::WM_APP_NOTIFY_PARENT;
using explorerui::WM_OPEN_ID_LIST;
using explorerui::WM_WEB_ADDRESS;
// A new folder under the tree's selection.
constexpr UINT WM_TREE_NEW_FOLDER = 0x611;

// Settings.
constexpr const char* kHistorySection = "Explorer Histroy";
constexpr int kHistoryMaximum = 25;
constexpr const char* kListSection = "Quorvex Explorer";
// The explorer's own settings; "HomePage" is where the Web item opens (default about:blank).
constexpr const char* kSettingsSection = "Explorer Settings";

} // namespace explorer_ids
