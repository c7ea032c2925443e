#pragma once
// Ids of the capture main window's folder: commands, strings, dialogs and controls.

#include "notes/Ids.h"
#include "pages/Ids.h"
#include "platform/base/WinTypes.h"
#include "resources/Ids.h"

namespace captor_ids {

// The class library's file commands.
using ids::ID_FILE_NEW;
using ids::ID_FILE_OPEN;
using ids::ID_FILE_SAVE;
using ids::ID_FILE_SAVE_AS;

// Strings.
constexpr UINT IDS_NOT_ENOUGH_MEMORY = 849;
constexpr UINT IDS_PROFILES_FOLDER = 15262; // "Profiles"
using ids::AFX_IDS_SAVEFILE;
using ids::AFX_IDS_SAVEFILECOPY;
using ids::AFX_IDP_FAILED_TO_OPEN_DOC;

// The capture main window: its frame, ribbon, view, tray menu, options pages and the one-click
// dialogs.


// Resources.
constexpr UINT IDR_CAPTOR_FRAME = 181;      // title string, accelerator table
constexpr UINT IDR_TOOLBAR_MENU = 860;      // the tool bars' right-click menu
constexpr UINT IDR_TRAY_MENU = 30757;
constexpr UINT IDR_STYLE_MENU = 163;
constexpr UINT IDR_WEBSITE_MENU = 279;
constexpr UINT IDR_SCREENPAD_MENU = 30760;
constexpr UINT IDR_CAPTOR_VIEW_MENU = 30783; // the view's right-click menu: screen notes, highlights
using ids::IDB_PANEL_IMAGES;
constexpr UINT IDB_MAIN_SMALL = 170;
constexpr UINT IDB_MAIN_LARGE = 169;
constexpr UINT IDB_QUORVEX_SMALL = 33;
constexpr UINT IDB_QUORVEX_LARGE = 355;
constexpr UINT IDB_IMAGE_SMALL = 344;
constexpr UINT IDB_IMAGE_LARGE = 275;
constexpr UINT IDB_TEXT_SMALL = 345;
constexpr UINT IDB_TEXT_LARGE = 276;
constexpr UINT IDB_VIDEO_SMALL = 347;
constexpr UINT IDB_VIDEO_LARGE = 277;
constexpr UINT IDB_OUTLOOK_IMAGES = 191;
constexpr UINT IDB_VIEW_BUTTONS = 31000; // the view's option button pictures, by control id order

// Frame commands.
using ids::ID_VIEW_CUSTOMIZE;
constexpr UINT ID_TOOLBAR_PLACEHOLDER = 32771;
constexpr UINT ID_VIEW_OUTLOOK_BAR = 6894;
constexpr UINT ID_VIEW_MESSAGE_BAR = 6895;
constexpr UINT ID_ONECLICK_BAR = 6896;
constexpr UINT ID_VIEW_PROFILES_BAR = 6897;
constexpr UINT ID_GET_MORE_PROFILES = 33466;
constexpr UINT ID_IMPORT = 33468;
constexpr UINT ID_PROFILE_FOLDER = 33469;
constexpr UINT ID_CAPTURE_FOLDER = 33475;
using ids::ID_CUSTOM_LOOK_COLOR;
constexpr UINT ID_STYLE = 32996;
using ids::ID_MAIN_BUTTON;
using ids::ID_APP_ABOUT;
using ids::ID_APP_EXIT;
constexpr UINT ID_HELP_FINDER = 57667;
using ids::ID_FILE_CLOSE;
using ids::ID_FILE_PRINT;
constexpr UINT ID_HELP = 57670;
using ids::ID_FILE_MRU_FIRST;
using ids::ID_FILE_MRU_LAST;

// Application commands the ribbon and the accelerators send.
constexpr UINT ID_OPEN_PROFILE = 6900;
constexpr UINT ID_SHOW_EXPLORER = 6901;
constexpr UINT ID_WORDPAD = 6898;
constexpr UINT ID_PAINTER = 20005;
constexpr UINT ID_SCREENPAD = 33290;
using ids::ID_WEBSITE;
using ids::ID_TIP_OF_THE_DAY;
constexpr UINT ID_SEND_FEEDBACK = 33446;
constexpr UINT ID_TELL_A_FRIEND = 33448;
constexpr UINT ID_ACCEL_CTRL1 = 20004; // "Quorvex Captor"; 33370 is the record frame's 640 x 480
constexpr UINT ID_ACCEL_CTRL2 = 32847;
constexpr UINT ID_ACCEL_CTRL4 = 32936;
constexpr UINT ID_ACCEL_CTRL5 = 32988;
constexpr UINT ID_ACCEL_ALT_O = 15229;

// The screen notes' commands, strings and windows.
using namespace notes_ids;

// View commands and controls of form 3633.
constexpr UINT IDD_CAPTOR_FORM = 3633;
using pages_ids::ID_CAPTURE;
using pages_ids::IDC_IMAGE_MODE;
using pages_ids::IDC_TEXT_MODE;
using pages_ids::IDC_VIDEO_MODE;
using pages_ids::IDC_PREVIEW;
using pages_ids::IDC_START_OPTIONS;
using pages_ids::IDC_STOP_OPTIONS;
using pages_ids::IDC_CURSOR;
using pages_ids::IDC_MULTIPLE_AREAS;
using pages_ids::IDC_COMMENT;
constexpr UINT IDC_HOTKEY_BUTTON = 1151;
using pages_ids::IDC_BACKGROUND;
constexpr UINT ID_INPUT = 5347;
constexpr UINT ID_OUTPUT = 5348;
constexpr UINT ID_FILTER = 5349;
constexpr UINT IDC_LABEL_MODE = 530;
constexpr UINT IDC_LABEL_CAPTURE = 533;
constexpr UINT IDC_LABEL_OPTIONS = 534;
constexpr UINT IDC_LABEL_HOTKEY = 535;
constexpr UINT IDC_HOTKEY_TEXT = 536;
using pages_ids::ID_SAVE_PROFILE;
constexpr UINT ID_SAVE_PROFILE_AS = 5414;
constexpr UINT ID_ADD_PROFILE_WIZARD = 5415;
constexpr UINT ID_OPTIONS = 6899;
constexpr UINT ID_OPTIONS_FIRST_PAGE = 1153;
constexpr UINT ID_ONECLICK_IMAGE_OPTIONS = 6902;
constexpr UINT ID_ONECLICK_TEXT_OPTIONS = 32947;
constexpr UINT ID_ONECLICK_VIDEO_OPTIONS = 33143;
constexpr UINT ID_TOGGLE_MAIN_WINDOW = 6903;
constexpr UINT ID_EXIT_FROM_TRAY = 32994;
constexpr UINT ID_REPEAT_LAST_CAPTURE = 33435;
constexpr UINT ID_ONECLICK_IMAGE_FIRST = 1673;
constexpr UINT ID_ONECLICK_IMAGE_LAST = 1686;
constexpr UINT ID_ONECLICK_TEXT_FIRST = 1700;
constexpr UINT ID_ONECLICK_TEXT_LAST = 1703;
constexpr UINT ID_ONECLICK_VIDEO_FIRST = 1707;
constexpr UINT ID_ONECLICK_VIDEO_LAST = 1710;

// Private messages.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 539;      // 1563: wParam icon id, lParam mouse message
constexpr UINT WM_SHOW_PROFILE_PAGES = WM_USER + 548; // 1572: wParam the profile, lParam page flags
constexpr UINT WM_CAPTURE_REQUEST = WM_USER + 550;  // 1574
constexpr UINT WM_PROFILE_CHOSEN = 0x83FE;          // 33790: wParam the path (const QString*)

// Update hints of the view.
constexpr LPARAM HINT_ALL = 447;
constexpr LPARAM HINT_MODE = 31;
constexpr LPARAM HINT_OPTIONS = 8;
constexpr LPARAM HINT_SAVED = 256;
constexpr LPARAM HINT_MODIFIED = 384;
constexpr LPARAM HINT_BIT_PAGES = 16;
constexpr LPARAM HINT_BIT_OPTIONS = 8;
constexpr LPARAM PAGES_ALL = 7;

// String ids.
constexpr UINT IDS_TRAY_TIP = 33229;
constexpr UINT IDS_MENU_CAPTURE_HINT = 402;
constexpr UINT IDS_PREVIEW_NEEDS_OUTPUT = 59149;
using pages_ids::IDS_COMMENT_TITLE;
using pages_ids::IDS_COMMENT_PROMPT;
constexpr UINT IDS_RESET_QUESTION = 1272;
constexpr UINT IDS_PROFILES_PAGE = 419;
constexpr UINT IDS_FOLDER_PROFILES = 15262;
constexpr UINT IDS_OPTIONS_TITLE = 6899;
using pages_ids::IDS_SELECT_FOLDER;
constexpr UINT IDS_AUTOMATIC = 15260;
using pages_ids::IDS_OTHER_COLORS;
constexpr UINT IDS_AUTOSTART_FAILED = 42900;

// Hotkey ids the view handles.
constexpr int HOTKEY_PROFILE = 0;
constexpr int HOTKEY_CAPTURE = 1;
constexpr int HOTKEY_SHOW_HIDE = 2;
constexpr int HOTKEY_REPEAT = 3;

// The first hotkey field of the hotkey page and of a profile's tool bar page; the others follow.
constexpr int IDC_FIRST_HOTKEY = 282;

} // namespace captor_ids
