#pragma once
// Ids of the capture main window's folder: commands, strings, dialogs and controls.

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

// Screen-note commands of the application.
constexpr UINT ID_SAVE_LAYOUT = 33005;
constexpr UINT ID_CLOSE_LAYOUT = 33007;
constexpr UINT ID_REFRESH_LAYOUT = 33008;
constexpr UINT ID_OPEN_LAYOUT = 33146;
constexpr UINT ID_NEW_TEXT_NOTE = 33147;
constexpr UINT ID_NEW_IMAGE_NOTE = 33148;

// The screen pad's menu and its own commands.
constexpr UINT IDR_SCREEN_PAD_MENU = 30759;
constexpr UINT ID_EDIT_NOTE = 32305;
constexpr UINT ID_CLONE_NOTE = 33003;
constexpr UINT ID_SAVE_NOTE = 33004;
constexpr UINT ID_CLOSE_NOTE = 33006;
constexpr UINT IDS_LAYOUT_FILTER = 523;
constexpr UINT IDS_OPEN_LAYOUT_FILTER = 524;
using ids::IDS_FAILED_TO_OPEN;
constexpr UINT IDS_NEW_NOTE_TEXT = 995;
constexpr UINT IDS_ALPHA_FAILED = 15282;

// The note editing windows (image note, text note) and their controls.
constexpr UINT IDD_IMAGE_NOTE = 32292;
constexpr UINT IDD_TEXT_NOTE = 32293;
constexpr int IDC_NOTE_IMAGE_PATH = 962;
constexpr int IDC_NOTE_BROWSE = 1025;
constexpr int IDC_NOTE_ZOOM_EDIT = 1078; // the text note's width shares these three
constexpr int IDC_NOTE_ZOOM_SPIN = 1077;
constexpr int IDC_NOTE_ZOOM_SLIDER = 1076;
constexpr int IDC_NOTE_ZOOM_CUT = 1079; // says the zoomed picture was cut to the largest pad
constexpr int IDC_NOTE_HEIGHT_EDIT = 1256;
constexpr int IDC_NOTE_HEIGHT_SPIN = 1257;
constexpr int IDC_NOTE_HEIGHT_SLIDER = 1255;
constexpr int IDC_NOTE_USE_SHADOW = 1143;
constexpr int IDC_NOTE_OFFSET_X_EDIT = 1145;
constexpr int IDC_NOTE_OFFSET_X_SPIN = 1146;
constexpr int IDC_NOTE_OFFSET_X_SLIDER = 1144;
constexpr int IDC_NOTE_OFFSET_Y_EDIT = 1083;
constexpr int IDC_NOTE_OFFSET_Y_SPIN = 1084;
constexpr int IDC_NOTE_OFFSET_Y_SLIDER = 1082;
constexpr int IDC_NOTE_BLUR_EDIT = 1102;
constexpr int IDC_NOTE_BLUR_SPIN = 1105;
constexpr int IDC_NOTE_BLUR_SLIDER = 1101;
constexpr int IDC_NOTE_ROTATION_EDIT = 963;
constexpr int IDC_NOTE_ROTATION_SPIN = 1184;
constexpr int IDC_NOTE_ROTATION_SLIDER = 1178;
constexpr int IDC_NOTE_ROTATE_0 = 1185;
constexpr int IDC_NOTE_ROTATE_90 = 1180;
constexpr int IDC_NOTE_ROTATE_180 = 1181;
constexpr int IDC_NOTE_ROTATE_270 = 1182;
constexpr int IDC_NOTE_FLIP = 1224;
constexpr int IDC_NOTE_MIRROR = 1309;
constexpr int IDC_NOTE_TRANSLUCENT = 1183;
constexpr int IDC_NOTE_OPACITY_EDIT = 1092;
constexpr int IDC_NOTE_OPACITY_SPIN = 1093;
constexpr int IDC_NOTE_OPACITY_SLIDER = 1089;
constexpr int IDC_NOTE_RESET_POSITION = 1188;
constexpr int IDC_NOTE_TEXT = 26150;
constexpr int IDC_NOTE_FONT = 1235;
constexpr int IDC_NOTE_FONT_SIZE = 1153;
constexpr int IDC_NOTE_BOLD = 1482;
constexpr int IDC_NOTE_ITALIC = 1502;
constexpr int IDC_NOTE_UNDERLINE = 1503;
constexpr int IDC_NOTE_BRUSH = 1075;
constexpr int IDC_NOTE_LEFT = 1154;
constexpr int IDC_NOTE_CENTER = 1155;
constexpr int IDC_NOTE_RIGHT = 1156;
constexpr int IDC_NOTE_VERTICAL = 1147;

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
