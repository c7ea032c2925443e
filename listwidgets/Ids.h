#pragma once
// Messages, commands, menus and styles of the explorer's list and tree controls.

#include "platform/base/WinTypes.h"

namespace explorerui {

constexpr UINT WM_APP = 0x8000;

// To the parent: wParam a code, lParam its data.
constexpr UINT WM_APP_NOTIFY_PARENT = WM_APP + 1001;
// Posted by the list to itself after the user resized a column (lParam the column).
constexpr UINT WM_APP_COLUMN_WIDTH_CHANGED = WM_APP + 1020;
// To the parent: the user resized a column (lParam the column).
constexpr UINT WM_APP_COLUMN_RESIZED = WM_APP + 1021;

// Keyboard and menu requests the list and tree post to themselves.
constexpr UINT WM_APP_CONTEXT_MENU = WM_APP + 1100;
constexpr UINT WM_APP_EXECUTE_ITEM = WM_APP + 1101;
constexpr UINT WM_APP_EDIT_LABEL = WM_APP + 1102;
constexpr UINT WM_APP_REFRESH = WM_APP + 1103;
constexpr UINT WM_APP_DELETE_ITEMS = WM_APP + 1104;
constexpr UINT WM_APP_PROPERTIES = WM_APP + 1105;

// Drag events, sent with a CDD_OleDropTargetInfo* in wParam to the window under the drag and,
// when it answers 0, to its parent; drag start with the rows (wParam) and the payload (lParam).
constexpr UINT WM_APP_DRAG_ENTER = WM_APP + 2001;
constexpr UINT WM_APP_DRAG_LEAVE = WM_APP + 2002;
constexpr UINT WM_APP_DROP = WM_APP + 2003;
constexpr UINT WM_APP_DRAG_OVER = WM_APP + 2004;
constexpr UINT WM_APP_BEGIN_DRAG = WM_APP + 2005;

// Drop effects and the key state of a drag.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DRAG_MK_LBUTTON = 0x0001;
constexpr DWORD DRAG_MK_RBUTTON = 0x0002;
constexpr DWORD DRAG_MK_SHIFT = 0x0004;
constexpr DWORD DRAG_MK_CONTROL = 0x0008;
constexpr DWORD DRAG_MK_MBUTTON = 0x0010;
constexpr DWORD DRAG_MK_ALT = 0x0020;

// The menu of a drop made with the right mouse button.
constexpr UINT IDR_DROP_MENU = 364;
constexpr UINT ID_DROP_MOVE_HERE = 42768;
constexpr UINT ID_DROP_COPY_HERE = 42769;
constexpr UINT ID_DROP_CANCEL = 42770;

// The tree's keyboard selection, delivered once the key is released.
constexpr UINT WM_APP_DELAYED_SELECTION = WM_APP + 4007;

// The code of the tree's selection notice.
constexpr WPARAM NOTIFY_SELECTION_CHANGED = 1001;

// View menu and its commands.
constexpr UINT IDR_LIST_VIEW_MENU = 906;
constexpr UINT ID_VIEW_LARGEICONS = 42771;
constexpr UINT ID_VIEW_SMALLICONS = 42772;
constexpr UINT ID_VIEW_DETAILS = 42773;
constexpr UINT ID_VIEW_LIST = 42774;
constexpr UINT ID_VIEW_GRIDLINES = 42775;
constexpr UINT ID_VIEW_CHECKBOXES = 42777;
constexpr UINT ID_VIEW_COLUMN_ORDERING = 42778;
constexpr UINT ID_VIEW_FULL_ROW_SELECTION = 42779;
constexpr UINT ID_VIEW_TRACK_SELECT = 42780;
constexpr UINT ID_VIEW_COLUMN_SIZING = 42781;
constexpr UINT ID_EDIT_CELL = 42786;

// The shell file list's view commands.
constexpr UINT ID_SHELL_VIEW_ICONS = 59409;
constexpr UINT ID_SHELL_VIEW_SMALL_ICONS = 59408;
constexpr UINT ID_SHELL_VIEW_DETAILS = 59411;
constexpr UINT ID_SHELL_VIEW_LIST = 59410;
constexpr UINT ID_VIEW_THUMBNAIL = 33101;
constexpr UINT ID_VIEW_THUMBNAIL_DETAIL = 33103;

// The explorer frame's filters, offered by the shell file list's menu.
constexpr UINT ID_SHOW_IMAGE_FILES = 33086;
constexpr UINT ID_SHOW_ALL_FILES = 33087;
constexpr UINT ID_SHOW_IMAGES_AND_FOLDERS = 33088;
constexpr UINT ID_SHOW_ALL_AND_FOLDERS = 33089;
// The shell file list's item menu.
constexpr UINT IDR_SHELL_LIST_MENU = 30776;

// The shell file list's selection and sort commands.
constexpr UINT ID_SELECT_PATTERN = 33093;
constexpr UINT ID_SELECT_IMAGE_FILES = 33094;
constexpr UINT ID_SELECT_ALL_ITEMS = 33095;
constexpr UINT ID_DESELECT_PATTERN = 33096;
constexpr UINT ID_CANCEL_SELECTION = 33097;
constexpr UINT ID_INVERT_SELECTION = 33098;
constexpr UINT ID_SORT_BY_NAME = 33107;
constexpr UINT ID_SORT_BY_SIZE = 33108;
constexpr UINT ID_SORT_BY_TYPE = 33109;
constexpr UINT ID_SORT_BY_DATE = 33110;
constexpr UINT ID_SORT_REVERSE = 33111;

// What the shell file list tells its owner.
// After a fill: wParam the row count, lParam the folder's absolute id list (the list's own).
constexpr UINT WM_LIST_FILLED = 0x613;
// A row became focused and selected (lParam its ShellItemData), or a fill gave no row (0).
constexpr UINT WM_LIST_ITEM_FOCUSED = WM_APP + 5004;
// A folder row was opened: lParam the row's absolute id list (the list's own).
constexpr UINT WM_LIST_OPEN_FOLDER = WM_APP + 1026;
// An image row was opened: wParam points to the image's path (a QString).
constexpr UINT WM_LIST_OPEN_IMAGE = WM_APP + 1022;
// Asked of the list: lParam points to a QString that receives the folder's path.
constexpr UINT WM_LIST_GET_FOLDER_PATH = WM_APP + 5002;
// To the list: one change of its folder, wParam the action (1 added, 2 removed, 3 modified,
// 4 renamed from, 5 renamed to), lParam points to the name's bytes (a QByteArray).
constexpr UINT WM_LIST_FOLDER_CHANGE = WM_APP + 5001;
// Asked of the list or the folder tree: lParam points to a QString, a folder to show.
constexpr UINT WM_LIST_SHOW_PATH = WM_APP + 1005;
// The folder tree to the address combo: lParam points to the selected folder's path (a QString).
constexpr UINT WM_TREE_FOLDER_SELECTED = WM_APP + 1006;

// To the web view: open the address wParam points to (a QString). From the frame to the folder
// tree: open the folder of the item id list in wParam.
constexpr UINT WM_OPEN_ID_LIST = WM_APP + 1007;
// From the web view to its owner: wParam points to the address (a QString) at the start of every
// navigation and when a page has loaded.
constexpr UINT WM_WEB_ADDRESS = WM_APP + 1008;
// The web view's commands and its child id in the explorer's view.
constexpr UINT ID_WEB_BACK = 42787;
constexpr UINT ID_WEB_FORWARD = 42788;
constexpr UINT ID_WEB_HOME = 42789;
constexpr UINT ID_WEB_REFRESH = 42790;
constexpr UINT ID_WEB_STOP = 42791;
constexpr UINT IDC_HTML_CTRL = 2000;

// The empty-list text's string id (the string table has no such text: empty).
constexpr UINT IDS_EMPTY_LIST = 42816;

// List view styles: the view type in the low two bits.
constexpr DWORD LVS_ICON = 0;
constexpr DWORD LVS_REPORT = 1;
constexpr DWORD LVS_SMALLICON = 2;
constexpr DWORD LVS_LIST = 3;
constexpr DWORD LVS_TYPEMASK = 3;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;

// Extended list styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x0008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_INFOTIP = 0x0400;

// Row states.
constexpr UINT LVIS_CUT = 0x0004;

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// The properties dialog of a file or folder and its value fields.
constexpr UINT IDD_SHELL_PROPERTIES = 2100;
constexpr int IDC_PROP_NAME = 2101;
constexpr int IDC_PROP_TYPE = 2102;
constexpr int IDC_PROP_LOCATION = 2103;
constexpr int IDC_PROP_SIZE = 2104;
constexpr int IDC_PROP_MODIFIED = 2105;
constexpr int IDC_PROP_ACCESSED = 2106;
constexpr int IDC_PROP_OWNER = 2107;
constexpr int IDC_PROP_ACCESS = 2108;
constexpr int IDC_PROP_TARGET = 2109;

} // namespace explorerui
