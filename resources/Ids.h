#pragma once
// Ids shared between folders: string ids, the standard file commands and private window
// messages.

#include "platform/base/WinTypes.h"

namespace ids {

constexpr UINT IDS_REGISTRY_KEY = 191;  // "Quorvex 9"
constexpr UINT AFX_IDS_APP_TITLE = 57344; // "Quorvex"
constexpr UINT IDS_CAPTURE_FOLDER = 502;  // "Capture", the data sub-folder of captures
constexpr UINT AFX_IDS_OPENFILE = 61440;           // "Open"
constexpr UINT AFX_IDS_SAVEFILE = 61441;           // "Save As"
constexpr UINT AFX_IDS_SAVEFILECOPY = 61444;       // "Save Copy As"
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697; // "Failed to open document."

// The frames' standard file commands.
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;
// Commands and strings the frames share: the standard file, edit, view and application
// commands, the ribbon's main button, the one-click output commands and the paper colour.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_MAIN_BUTTON = 33066;
constexpr UINT ID_OUTPUT_NOW = 40000;
constexpr UINT ID_OUTPUT_OPTIONS = 32935;
constexpr UINT ID_PAPER_COLOR = 33386;
constexpr UINT ID_TIP_OF_THE_DAY = 717;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_WEBSITE = 33409;
constexpr UINT IDS_FAILED_TO_OPEN = 786;
// The rich-text editor's context menu, which the application names in its workspace.
constexpr UINT IDR_TEXT_POPUP = 257;
// The look menu's custom colour.
constexpr UINT ID_CUSTOM_LOOK_COLOR = 33595;
// The customise dialog of a frame's tool bars.
constexpr UINT ID_VIEW_CUSTOMIZE = 32770;

// An input page to its sheet when it is shown or changed: wParam the page, lParam 0. The sheet
// makes the page's input the profile's input.
constexpr UINT WM_INPUT_PAGE_ACTIVATED = 0x628; // WM_USER + 0x228
// A profile sheet to its parent: wParam 0 input, 1 effect, 2 output; lParam a QString* holding
// the sheet's description, valid during the call. The page chooser to its sheet: wParam 0,
// lParam the page index to show.
constexpr UINT WM_SHEET_DESCRIPTION = 0x62C; // WM_USER + 0x22C
// A draw view's bar host and top-level frame: a tool's property bar was shown (wParam the bar,
// lParam the view's tool kind).
constexpr UINT WM_PROPERTY_BAR_SHOWN = 0x618;
// The rich-text editor to the image editor's active view after its text or paper changed:
// wParam and lParam the steady clock's milliseconds when the first and the last change the
// notice covers were made. The view draws its selected rich-text object again.
constexpr UINT WM_RICH_TEXT_CHANGED = 0x615; // WM_USER + 0x215

// The ribbons' panel images (the frames' collapsed panels).
constexpr UINT IDB_PANEL_IMAGES = 873;
// Open Image: a picture chosen in the file prompt opens in the image editor.
constexpr UINT ID_OPEN_IMAGE = 20002;
// A picture larger than the program can hold (the editor's sizes, the resize effect).
constexpr UINT IDS_SIZE_TOO_BIG = 39016; // "Image size is too big!"

} // namespace ids
