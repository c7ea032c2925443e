/*
 * Names the numbers by which the profile sheets, their pages and the wizards find templates,
 * strings, images, controls and messages. A number identifies something only together with its
 * kind and, for a control, its page: 1204 is a string, the banner control and a shape radio. Two
 * controls of one page must therefore differ, while separate pages may share a number, and some
 * share it so that the same code can serve both. Where controls form an ordered set, the order is
 * set by the code that lists them, which often differs from numeric order. The plain constexpr
 * constants have internal linkage, so several sources can include them without clashing.
 */
#pragma once
// Ids of the profile sheets and their pages: dialog templates, controls, strings and the page
// image strips.

#include "effects/Ids.h"
#include "outputs/Ids.h"
#include "platform/base/WinTypes.h"
#include "settings/ShowPrompt.h"

namespace pages_ids {

// Sheets and the page chooser.
constexpr UINT IDS_INPUT_SHEET = 663;   // "Input"
constexpr UINT IDS_OUTPUT_SHEET = 664;  // "Output"
constexpr UINT IDS_EFFECT_SHEET = 665;  // "Effect"
constexpr UINT IDS_INPUT_DESCRIPTION = 421; // "Input > %s"
constexpr UINT IDD_PAGE_CHOOSER = 32334;
constexpr UINT IDD_CHAIN_PANEL = 32318;
constexpr int IDC_PAGE_LIST = 1269;
constexpr int IDC_CATEGORY_COMBO = 1243;
// The same number as IDC_CHAIN_ADD below. If one of the two is renumbered, they part.
constexpr UINT ID_SHEET_ADD_ENTRY = 17075;
constexpr int IDC_SHEET_APPLY = 12321;
constexpr int IDC_SHEET_HELP = 9;

// Page image strips (PNG, green mask).
constexpr UINT IDR_IMAGE_INPUT_STRIP = 275;
// The first four strips run from 275 to 278 but the effect strip is 314, so a strip has to be
// taken by its name and not by adding to the first.
constexpr UINT IDR_TEXT_INPUT_STRIP = 276;
constexpr UINT IDR_VIDEO_INPUT_STRIP = 277;
constexpr UINT IDR_OUTPUT_STRIP = 278;
constexpr UINT IDR_EFFECT_STRIP = 314;

// Input page templates.
constexpr UINT IDD_INPUT_NO_OPTIONS = 3011;
constexpr UINT IDD_INPUT_WINDOW = 30761;
constexpr UINT IDD_INPUT_OBJECT = 32328;
constexpr UINT IDD_INPUT_REGION = 30767;
constexpr UINT IDD_INPUT_SHAPE = 32339;
constexpr UINT IDD_EXTENDED_WINDOW = 30768;
constexpr UINT IDD_INPUT_MENU = 30765;
constexpr UINT IDD_INPUT_TWAIN = 30760;
constexpr UINT IDD_INPUT_CLIPBOARD_TEXT = 32375;
constexpr UINT IDD_INPUT_TEXT = 3521;
constexpr UINT IDD_INPUT_COLOR = 30770;
constexpr UINT IDD_INPUT_COMMON = 30769;
constexpr UINT IDD_VIDEO_GENERAL = 454;

// Page captions.
constexpr UINT IDS_PAGE_SCREEN = 370;
// The window output page takes this caption as well, so a change of the text shows on an input
// page and an output page.
constexpr UINT IDS_PAGE_WINDOW = 372;
constexpr UINT IDS_PAGE_OBJECT = 373;
constexpr UINT IDS_PAGE_REGION = 374;
constexpr UINT IDS_PAGE_SHAPE = 375;
constexpr UINT IDS_PAGE_EXTENDED_WINDOW = 376;
constexpr UINT IDS_PAGE_MENU = 377;
constexpr UINT IDS_PAGE_SCANNER = 378;
constexpr UINT IDS_PAGE_CAMERA = 379;
constexpr UINT IDS_PAGE_CURSOR = 236;
constexpr UINT IDS_PAGE_FILE = 238;
constexpr UINT IDS_PAGE_URL = 239;
constexpr UINT IDS_PAGE_PROGRAM = 242;
constexpr UINT IDS_PAGE_CLIPBOARD = 244;
// Shared too: the wallpaper output page is constructed with this caption.
constexpr UINT IDS_PAGE_WALLPAPER = 245;
constexpr UINT IDS_PAGE_COLOR = 958;

// Input descriptions (long text, line break, short name).
constexpr UINT IDS_DESC_SCREEN = 1798;
constexpr UINT IDS_DESC_OBJECT = 1804;
constexpr UINT IDS_DESC_CAMERA = 1800;
constexpr UINT IDS_DESC_CURSOR = 1813;
constexpr UINT IDS_DESC_FILE = 1821;
constexpr UINT IDS_DESC_URL = 1822;
constexpr UINT IDS_DESC_PROGRAM = 1823;
constexpr UINT IDS_DESC_TEXT_CLIPBOARD = 1825;
constexpr UINT IDS_DESC_WALLPAPER = 1826;

// The banner of a page without options; the same number is its text.
constexpr int IDC_BANNER = 1204;
constexpr UINT IDS_NO_OPTIONS = 1204;

// Extended window.
constexpr int IDC_EXT_DEFAULT_SIZE = 4094;
constexpr int IDC_EXT_WIDTH = 4096;
constexpr int IDC_EXT_HEIGHT = 4091;
constexpr int IDC_EXT_PREVIEW = 4095;
// 164 is also IDC_FILTER_OPTION of the effect pages. The look-up goes by page, so the two meet
// only if one page ever holds both.
constexpr int IDC_EXT_ACTIVE_WINDOW = 164;
constexpr int IDC_EXT_WINDOW_LIST = 165;

// The scroll group of the window and region pages.
constexpr int IDC_NO_SCROLL = 1044;
constexpr int IDC_SCROLL_VERTICAL = 4925;
constexpr int IDC_SCROLL_HORIZONTAL = 4926;
constexpr int IDC_SCROLL_BOTH = 1052;
constexpr int IDC_SCROLL_FROM_TOP = 4164;
constexpr int IDC_SCROLL_FROM_LEFT = 4165;
// One delay shown by three controls: an edit, a spin box and a slider. The numbers 962, 1037 and
// 415 come again as IDC_WIN_DELAY_... on the window output page.
constexpr int IDC_SCROLL_DELAY_EDIT = 962;
constexpr int IDC_SCROLL_DELAY_SPIN = 1037;
constexpr int IDC_SCROLL_DELAY_SLIDER = 415;
constexpr int IDC_SCROLL_DELAY_LABEL = 1300;
constexpr int IDC_SCROLL_GROUP = 1480;
constexpr int IDC_SCROLL_START_GROUP = 1187;
constexpr int IDC_AUTO_SCROLL = 1169;
constexpr int IDC_CUSTOM_SCROLL = 1299;
constexpr int IDC_SCROLL_WEB_DOCUMENT = 1168;

// Region.
constexpr int IDC_REGION_STATIC = 1042;
// The dynamic choice stands apart from its neighbours: static is 1042, fixed is 1043, this is
// 1214. A range test over the radios would miss it, so they have to be listed one by one.
constexpr int IDC_REGION_DYNAMIC = 1214;
constexpr int IDC_REGION_FIXED = 1043;
constexpr int IDC_REGION_WIDTH = 4392;
constexpr int IDC_REGION_HEIGHT = 4394;
constexpr int IDC_REGION_USE_START = 4390;
constexpr int IDC_REGION_X = 4396;
constexpr int IDC_REGION_Y = 4400;
constexpr int IDC_REGION_SELECT = 4393;

// Window.
constexpr int IDC_WINDOW_STATIC = 1045;
// The window output page uses the same four numbers for its own static, dynamic, list and active
// radios (IDC_WIN_...), and adds a fifth, 1049.
constexpr int IDC_WINDOW_DYNAMIC = 1047;
constexpr int IDC_WINDOW_LIST = 1048;
constexpr int IDC_WINDOW_ACTIVE = 1046;
constexpr int IDC_WINDOW_CLIENT_AREA = 1167;

// Object and text object.
constexpr int IDC_OBJECT_STATIC = 1049;
constexpr int IDC_OBJECT_DYNAMIC = 1050;
constexpr int IDC_TEXT_NAME = 4886;
constexpr int IDC_TEXT_DESCRIPTION = 4887;
constexpr int IDC_TEXT_VALUE = 4889;
constexpr int IDC_TEXT_LABELS = 4762;
constexpr int IDC_TEXT_EXTENDED = 4763;

// Menu.
constexpr int IDC_MENU_CASCADED = 4552;
constexpr int IDC_MENU_BAR = 4403;

// Scanner.
constexpr int IDC_SCANNER_SOURCE = 4929;
constexpr int IDC_SCANNER_SELECT = 4930;

// Colour formats, in ColorFormat order.
constexpr int IDC_COLOR_HTML = 1048;
// The numbers do not follow the order of the list: the first three are 1048, 1046 and 1047. An id
// cannot be computed from a format's index; the ids must be listed in this order.
constexpr int IDC_COLOR_RGB = 1046;
constexpr int IDC_COLOR_HSL = 1047;
constexpr int IDC_COLOR_VB = 1042;
constexpr int IDC_COLOR_VFP = 1043;
constexpr int IDC_COLOR_JAVA = 1044;
constexpr int IDC_COLOR_DELPHI = 1045;
constexpr int IDC_COLOR_NET = 1040;
constexpr int IDC_COLOR_VC = 1041;

// Shape.
constexpr int IDC_SHAPE_TYPE_0 = 1204;
// Types 0 and 1 are swapped against their numbers (1204, then 1203), and between type 6 (1209) and
// type 7 (1213) there is a gap. Adding the type to the first id would pick the wrong radio.
constexpr int IDC_SHAPE_TYPE_1 = 1203;
constexpr int IDC_SHAPE_TYPE_2 = 1205;
constexpr int IDC_SHAPE_TYPE_3 = 1206;
constexpr int IDC_SHAPE_TYPE_4 = 1207;
constexpr int IDC_SHAPE_TYPE_5 = 1208;
constexpr int IDC_SHAPE_TYPE_6 = 1209;
constexpr int IDC_SHAPE_TYPE_7 = 1213;
constexpr int IDC_SHAPE_RANGE_EDIT = 178;
constexpr int IDC_SHAPE_RANGE_SPIN = 1315;
constexpr int IDC_SHAPE_RANGE_SLIDER = 454;
constexpr int IDC_SHAPE_RANGE_CHECK = 1244;
constexpr int IDC_SHAPE_RANGE_LABEL = 1246;
constexpr int IDC_SHAPE_PREVIEW = 1233;
constexpr int IDC_SHAPE_FILE = 1039;
constexpr int IDC_SHAPE_FILE_LABEL = 1295;
constexpr UINT IDS_SHAPE_CATEGORY = 34;

// Clipboard text.
constexpr int IDC_CLIP_BRUSH = 1075;
// These ids serve the Add Text page too, so a new one must also keep clear of that page's anchors,
// 1067 to 1073, 1080 and 1081. IDC_CLIP_BRUSH, 1075, is why those anchors cannot simply run on
// from 1067 for nine numbers.
constexpr int IDC_CLIP_BOLD = 1482;
constexpr int IDC_CLIP_ITALIC = 1502;
constexpr int IDC_CLIP_UNDERLINE = 1503;
constexpr int IDC_CLIP_ALIGN_NEAR = 1154;
constexpr int IDC_CLIP_ALIGN_CENTER = 1155;
constexpr int IDC_CLIP_ALIGN_FAR = 1156;
constexpr int IDC_CLIP_VERTICAL = 1147;
constexpr int IDC_CLIP_SIZE = 1153;
constexpr int IDC_CLIP_FONT = 1235;
constexpr int IDC_CLIP_SHADOW = 1143;
constexpr int IDC_CLIP_DROP_SHADOW = 1104;
constexpr int IDC_CLIP_SMOOTH_EDGE = 1315;
constexpr int IDC_CLIP_TEXT = 26150;

// Background dialog.
constexpr int IDC_COMMON_COLOR = 4553;
constexpr int IDC_COMMON_TRANSPARENT = 1168;
constexpr UINT IDS_AUTOMATIC_COLOR = 15260;
constexpr UINT IDS_OTHER_COLORS = 15261;

// Video capture general page.
constexpr int IDC_VIDEO_ROUND_FRAME = 1012;
constexpr int IDC_VIDEO_PAUSE_BEFORE = 1050;
constexpr int IDC_VIDEO_NO_SCREEN_SAVER = 1474;
constexpr int IDC_VIDEO_RESTORE_CURSOR = 1055;
constexpr int IDC_VIDEO_SHOW_RECORDER = 1175;
// 12251 and 12252 are also the ids of the 1-bit and 4-bit depth buttons on the output pages, so
// these recorder choices cannot share a page with them.
constexpr int IDC_VIDEO_HIDE_RECORDER = 12251;
constexpr int IDC_VIDEO_HIDE_RECORDER_TRAY = 12252;
constexpr int IDC_VIDEO_NO_ACCELERATION = 1469;
using prompt_ids::IDS_ROUND_4_PIXELS;
constexpr UINT IDS_DISABLE_DISPLAY_ACCELERATION = 33201;

// Start and stop options dialog.
constexpr UINT IDD_START_OPTIONS = 32324;
constexpr UINT IDD_STOP_OPTIONS = 32323;
constexpr UINT IDD_VIDEO_STOP_OPTIONS = 32357;
constexpr int IDC_SC_ENABLE = 4887;
constexpr int IDC_SC_AT_TIME = 10009;
constexpr int IDC_SC_AFTER = 10038;
constexpr int IDC_SC_USE_DATE = 4886;
constexpr int IDC_SC_DATE_TIME = 1119;
constexpr int IDC_SC_DURATION = 1130;
constexpr int IDC_SC_COUNTDOWN = 4894;
constexpr int IDC_SC_AUDIO = 4897;
constexpr int IDC_SC_TIMER_ENABLE = 4180;
constexpr int IDC_SC_TIMER = 1131;
constexpr int IDC_SC_TIMER_AUDIO = 4898;
constexpr int IDC_SC_TIMER_COUNTDOWN = 4895;

// Effect and output sheets: messages, strings and the chain panel.
constexpr UINT WM_FILTER_PAGE_CHANGED = 0x62A; // WM_USER + 554: a page (wParam) changed its filter
// WM_USER + 557, three above the message before it. A further private message needs a number of
// its own, since a window tells messages apart by the number alone.
constexpr UINT WM_SHEET_PREVIEW = 0x62D;       // to the active view: preview the sheet (wParam)
constexpr UINT IDS_CANNOT_SHADOW_SELECTION = 59147; // "Can't add shadow to selection"
constexpr UINT IDS_CANNOT_EXPAND_SELECTION = 59148; // "Can't expand selection"
constexpr UINT IDS_OUTPUT_DESCRIPTION = 442;   // "Output > %s"
using ::IDS_EFFECT_DESCRIPTION;
constexpr UINT IDS_SAVE_NEEDS_EFFECT = 446;
constexpr UINT IDS_EFFECT_FILE_FILTER = 525;
constexpr UINT IDS_PREVIEW_IMAGE_MISSING = 3195;
constexpr UINT IDS_PREVIEW = 691;
// The same number as ID_SHEET_ADD_ENTRY.
constexpr int IDC_CHAIN_ADD = 17075;
constexpr int IDC_CHAIN_REMOVE = 16646;
constexpr int IDC_CHAIN_RESET = 17076;
constexpr int IDC_CHAIN_PREVIEW = 17029;
constexpr int IDC_CHAIN_UP = 17025;
constexpr int IDC_CHAIN_DOWN = 17026;
constexpr int IDC_CHAIN_HIDDEN = 17030;
constexpr int IDC_CHAIN_LOAD = 17028;
constexpr int IDC_CHAIN_SAVE = 17027;
constexpr int IDC_CHAIN_LIST = 16641;

// Effect pages.
constexpr UINT IDD_FILTER_NO_OPTIONS_IMAGE = 32321;
// Three number groups, each an edit with its spin box and slider. The spin box is the edit's id
// plus one, but the slider has no fixed distance: 1092 goes with 1089, 1094 with 1091, and 1102
// with 1101. Each slider must be named.
constexpr int IDC_GROUP1_EDIT = 1092, IDC_GROUP1_SPIN = 1093, IDC_GROUP1_SLIDER = 1089;
constexpr int IDC_GROUP2_EDIT = 1094, IDC_GROUP2_SPIN = 1095, IDC_GROUP2_SLIDER = 1091;
constexpr int IDC_GROUP3_EDIT = 1102, IDC_GROUP3_SPIN = 1103, IDC_GROUP3_SLIDER = 1101;
constexpr int IDC_FILTER_OPTION = 164; // the first radio of the page's group
// The effects' own option pages.
constexpr UINT IDD_FILTER_RESIZE = 7302;
constexpr int IDC_RESIZE_FACTOR = 4461, IDC_RESIZE_PERCENT = 4460, IDC_RESIZE_BY_WIDTH = 4462,
              IDC_RESIZE_BY_HEIGHT = 4463, IDC_RESIZE_FIXED = 7188;
constexpr int IDC_RESIZE_PRESET = 251;
constexpr int IDC_RESIZE_WIDTH_PERCENT = 465, IDC_RESIZE_HEIGHT_PERCENT = 466;
constexpr int IDC_RESIZE_WIDTH_PIXELS = 1281, IDC_RESIZE_HEIGHT_PIXELS = 4486;
constexpr int IDC_RESIZE_FIXED_WIDTH = 448, IDC_RESIZE_FIXED_HEIGHT = 449;
constexpr int IDC_RESIZE_KEEP_ASPECT = 447, IDC_RESIZE_SMOOTH = 245;
constexpr int IDC_GRID_WIDTH = 208;
// The three colours are not a run (1211, 1062, 504), so a loop over them needs a list of the ids.
constexpr int IDC_FIRST_COLOR = 1211, IDC_SECOND_COLOR = 1062, IDC_THIRD_COLOR = 504;
constexpr int IDC_FRAME_STYLE = 1311;
constexpr int IDC_FRAME_OUTSIDE = 1312;
// The four side checks, first to fourth (left, top, right, bottom).
constexpr int IDC_SIDE_FIRST = 1070, IDC_SIDE_SECOND = 1068, IDC_SIDE_THIRD = 1072,
              IDC_SIDE_FOURTH = 1074;
constexpr int IDC_SHADOW_X = 1206, IDC_SHADOW_Y = 1207, IDC_SHADOW_COLOR = 1208;
// 1068 is IDC_SIDE_SECOND as well, and 1067 the first watermark anchor. A page that takes controls
// from two of these sets needs new numbers.
constexpr int IDC_DIRECTION_LEFT = 1067, IDC_DIRECTION_RIGHT = 1068;
// The picture pages: the picture's path, its thumbnail or preview, the watermark's anchors
// (1067..1075, index order) and layouts, the magic frame's checks.
constexpr int IDC_EFFECT_IMAGE_PATH = 1039;
constexpr int IDC_FRAME_THUMBNAIL = 1025, IDC_WATERMARK_PREVIEW = 1025, IDC_MAGIC_THUMBNAIL = 1233;
constexpr int IDC_WATERMARK_TEXTURE = 1002;
// Anchor n has the id 1067 + n for n from 0 to 8: anchor 4 is 1071 and the last is 1075. No other
// control of that page may fall within this run.
constexpr int IDC_ANCHOR_FIRST = 1067;
// The first two match the wallpaper page's radios, but there "Stretched" is 1067, which here is
// the first anchor; hence 1076, the first number after the anchors.
constexpr int IDC_LAYOUT_NORMAL = 1065, IDC_LAYOUT_TILED = 1066, IDC_LAYOUT_STRETCHED = 1076;
constexpr int IDC_MAGIC_MASK_ONLY = 1267, IDC_MAGIC_INVERT = 1268;
constexpr UINT IDS_FRAME_CATEGORY = 37;
constexpr UINT IDS_WATERMARK_CAPTION = 33136;
// The video caption and watermark pages (the watermark page's controls are the picture pages').
constexpr UINT IDD_VIDEO_CAPTION = 32285, IDD_VIDEO_WATERMARK = 32289;
// Position n has the id 1220 + n, so the nine positions run from 0 (1220) to 8 (1228).
constexpr int IDC_VIDEO_CAPTION_POSITION = 1220; // 1220..1228, index order
constexpr int IDC_VIDEO_TEXT_COLOR = 1048, IDC_VIDEO_SHADOW_COLOR = 3771, IDC_VIDEO_OUTLINE_COLOR = 1057,
              IDC_VIDEO_BACK_COLOR = 1425;
constexpr int IDC_VIDEO_TRANSPARENT = 1076, IDC_VIDEO_DROP_SHADOW = 1080, IDC_VIDEO_OUTLINED = 1081;
// The naming edit and its option button have the numbers of IDC_OUT_NAMING and IDC_OUT_OPTION, 414
// and 1278.
constexpr int IDC_VIDEO_FONT = 1235, IDC_VIDEO_NAMING = 414, IDC_VIDEO_NAMING_OPTION = 1278;
constexpr int IDC_VIDEO_CAPTION_PREVIEW = 1168;
constexpr UINT IDS_PRODUCT_NAME = 995;
// The Add Text page: the nine anchor radios in index order and the opacity group's notice
// aside, its controls are the clipboard text page's (IDC_CLIP_...).
inline constexpr int IDC_TEXT_ANCHORS[9] = {1067, 1068, 1069, 1070, 1071, 1072, 1073, 1080, 1081};
constexpr int IDC_FILTER_CHECK = 172;
constexpr int IDC_FILTER_RESET = 173;
constexpr int IDC_KERNEL_LOAD = 174;
constexpr int IDC_KERNEL_SAVE = 175;
constexpr int IDC_COLOR_SPECTRUM = 183;
// Cell n has the id 212 + n, which makes 25 cells with the last at 236. The scale follows at once
// at 237, so one more cell would run into it.
constexpr int IDC_FIRST_KERNEL_CELL = 212; // cells 212..236, scale 237, offset 238
constexpr int IDC_VIDEO_TYPE = 251;
constexpr int IDC_COLOR_SWATCH = 1208;
// The same number as IDC_COLOR_SPECTRUM.
constexpr int IDC_TONE_SPECTRUM = 183;

// Output pages.
constexpr UINT IDS_PAGE_SCREEN_NOTE = 32927;
constexpr UINT IDS_PAGE_FTP = 1884;
constexpr UINT IDS_PAGE_MAIL = 1885;
constexpr UINT IDS_PAGE_HTTP = 1886;
constexpr UINT IDS_PAGE_PRINTER = 1887;
constexpr UINT IDS_PAGE_FLICKR = 1888;
constexpr UINT IDS_PAGE_IMAGE_FILE = 1292;
constexpr UINT IDS_PAGE_VIDEO_FILE = 1293;
constexpr UINT IDS_PAGE_TEXT_FILE = 1294;
constexpr UINT IDS_PAGE_WORD = 26257;
constexpr UINT IDS_PAGE_EXCEL = 26256;
constexpr UINT IDS_PAGE_POWERPOINT = 26258;
constexpr UINT IDS_TYPE_DESCRIPTION = 775;
constexpr UINT IDS_TYPE_EXTENSION = 762;
constexpr UINT IDS_SELECT_FOLDER = 42806;
using outputids::IDS_FTP_LOGON_FAILED;
constexpr UINT IDD_OUTPUT_FTP = 3590;
constexpr UINT IDD_OUTPUT_HTTP = 32291;
constexpr UINT IDD_OUTPUT_MAIL = 3546;
constexpr UINT IDD_OUTPUT_IMAGE_FILE = 15172;
constexpr UINT IDD_OUTPUT_TEXT_FILE = 30775;
constexpr UINT IDD_OUTPUT_VIDEO_FILE = 32280;
constexpr UINT IDD_OUTPUT_WALLPAPER = 30754;
constexpr UINT IDD_OUTPUT_WINDOW = 30774;
// Which of the three Office templates a page gets is decided by its kind: 0 is Excel, 1 is Word
// and the rest PowerPoint. That is not the order of these numbers.
constexpr UINT IDD_OUTPUT_WORD = 32349;
constexpr UINT IDD_OUTPUT_EXCEL = 32350;
constexpr UINT IDD_OUTPUT_POWERPOINT = 32348;
constexpr UINT IDD_OUTPUT_FLICKR = 136;
constexpr UINT IDD_OUTPUT_PRINTER = 3541;
// Not for local folders alone: the FTP page shows its remote folder in a control of this id, and
// the HTTP page keeps its remote path in a hidden one.
constexpr int IDC_OUT_FOLDER = 413;
constexpr int IDC_OUT_NAMING = 414;
constexpr int IDC_OUT_TYPES = 319;
constexpr int IDC_OUT_DEFAULT = 442;
constexpr int IDC_OUT_BROWSE = 410;
constexpr int IDC_OUT_OPTION = 1278;
constexpr int IDC_OUT_TOOLS = 443;
// The ids run upwards with the depth, from 12251 for 1 bit to 12255 for 32 bits.
constexpr int IDC_DEPTH_1 = 12251, IDC_DEPTH_4 = 12252, IDC_DEPTH_8 = 12253, IDC_DEPTH_24 = 12254,
              IDC_DEPTH_32 = 12255;
constexpr int IDC_TEXT_APPEND = 1057;
// The host, port, user and password ids serve the HTTP page too. The exchange of the server logon
// is written once for both pages and depends on that.
constexpr int IDC_FTP_HOST = 18453, IDC_FTP_PORT = 18464, IDC_FTP_USER = 18477,
              IDC_FTP_PASSWORD = 18460, IDC_FTP_ACCOUNT = 18434, IDC_FTP_PASSIVE = 18463,
              IDC_FTP_FIREWALL = 18450, IDC_FTP_FW_HOST = 18454, IDC_FTP_FW_PORT = 18465,
              IDC_FTP_FW_USER = 18478, IDC_FTP_FW_PASSWORD = 18461, IDC_FTP_FW_TYPE = 18475,
              IDC_FTP_ANONYMOUS = 18467, IDC_FTP_ALLOW_PLAIN = 18480,
              IDC_FTP_PLAIN_NOTICE = 18481;
// Prompt comes first and preset second in the radio list of the mail page, so the stored choice is
// 0 or 1 in that order.
constexpr int IDC_MAIL_PROMPT = 4193, IDC_MAIL_PRESET = 4195, IDC_MAIL_FROM = 4254,
              IDC_MAIL_TO = 4197, IDC_MAIL_CC = 4198, IDC_MAIL_SUBJECT = 4199,
              IDC_MAIL_BODY = 4200;
// Here the numeric order and the stored order agree: centered is 0, tiled 1 and stretched 2.
constexpr int IDC_WALL_CENTERED = 1065, IDC_WALL_TILED = 1066, IDC_WALL_STRETCHED = 1067;
// The stored selection counts in the order static, dynamic, list, active, special, from 0 to 4.
// The numbers do not follow it: active, 1046, has index 3.
constexpr int IDC_WIN_STATIC = 1045, IDC_WIN_DYNAMIC = 1047, IDC_WIN_LIST = 1048,
              IDC_WIN_ACTIVE = 1046, IDC_WIN_SPECIAL = 1049;
// The numbers give no order for the programs. The stored program value is an index into a list of
// these ids kept with the window output page.
constexpr int IDC_APP_WORD = 1064, IDC_APP_EXCEL = 1195, IDC_APP_OUTLOOK = 1199,
              IDC_APP_POWERPOINT = 1200, IDC_APP_ACCESS = 1197, IDC_APP_FRONTPAGE = 1033,
              IDC_APP_VISIO = 1196, IDC_APP_ONENOTE = 1198, IDC_APP_PHOTOSHOP = 1201;
// The numbers of the scroll delay's three controls, used here for the paste delay.
constexpr int IDC_WIN_DELAY_EDIT = 962, IDC_WIN_DELAY_SPIN = 1037, IDC_WIN_DELAY_SLIDER = 415;
// Copy is the first radio and link the second, although link has the lower number. The stored link
// flag is the index of the ticked one, so copy gives 0 and link 1.
constexpr int IDC_OFFICE_COPY = 1048, IDC_OFFICE_LINK = 1046, IDC_OFFICE_CURRENT = 1050,
              IDC_OFFICE_NEW = 1051, IDC_OFFICE_LAYOUT = 1003;
constexpr int IDC_FLICKR_USER = 1005, IDC_FLICKR_TITLE = 1006, IDC_FLICKR_DESC = 1007,
              IDC_FLICKR_TAGS = 1008, IDC_FLICKR_PRIVATE = 1013, IDC_FLICKR_PUBLIC = 1014,
              IDC_FLICKR_FRIEND = 1015, IDC_FLICKR_FAMILY = 1016, IDC_FLICKR_AUTHORIZE = 1002,
              IDC_FLICKR_LOGOUT = 1029, IDC_FLICKR_SET = 1009, IDC_FLICKR_CLIPBOARD = 1034;
constexpr int IDC_PRINTER_SELECT = 4159;

// The batch wizards.
constexpr UINT IDS_BATCH_PROCESSING_WIZARD = 259;
constexpr UINT IDS_BATCH_OUTPUT_WIZARD = 279;
// Three names differ in one letter only: this string (266), the template IDD_BATCH_FOLDER (32373)
// and the control IDC_BATCH_FOLDER (1309). All are integers, so the compiler accepts one in place
// of another.
constexpr UINT IDS_BATCH_FOLDER = 266; // "Batch Processing", the remembered output folder
// In the batch wizards a subtitle is its title's number plus one, as 270 and 271 here. The
// add-profile wizard does not keep to this.
constexpr UINT IDS_BATCH_FILES_TITLE = 270, IDS_BATCH_FILES_SUBTITLE = 271;
constexpr UINT IDS_BATCH_EFFECTS_TITLE = 272, IDS_BATCH_EFFECTS_SUBTITLE = 273;
constexpr UINT IDS_BATCH_FOLDER_TITLE = 274, IDS_BATCH_FOLDER_SUBTITLE = 275;
constexpr UINT IDS_BATCH_SUMMARY_TITLE = 276, IDS_BATCH_SUMMARY_SUBTITLE = 277;
constexpr UINT IDS_BATCH_SUMMARY = 278;
constexpr UINT IDS_BATCH_OUTPUTS_TITLE = 280, IDS_BATCH_OUTPUTS_SUBTITLE = 281;
constexpr UINT IDS_BATCH_NO_FILES = 455;
constexpr UINT IDB_BATCH_HEADER = 893;
constexpr UINT IDD_BATCH_FILES = 32369;
// The number of IDD_WIZARD_EFFECTS; likewise IDD_BATCH_OUTPUTS is IDD_WIZARD_OUTPUTS. A change to
// either template's number concerns both wizards.
constexpr UINT IDD_BATCH_EFFECTS = 3691;
constexpr UINT IDD_BATCH_OUTPUTS = 3689;
constexpr UINT IDD_BATCH_FOLDER = 32373;
constexpr UINT IDD_BATCH_SUMMARY = 32371;
constexpr int IDC_BATCH_FILES = 1313;
constexpr int IDC_BATCH_ADD = 348;
constexpr int IDC_BATCH_REMOVE = 353;
constexpr int IDC_BATCH_EDIT_LIST = 1308;
constexpr int IDC_BATCH_FOLDER = 1309;
constexpr int IDC_BATCH_RESET = 443;
constexpr int IDC_BATCH_GO = 444;
constexpr int IDC_BATCH_TYPES = 319;
// The same numbers as IDC_DEPTH_1 to IDC_DEPTH_24. There is no 32-bit button among them.
constexpr int IDC_BATCH_DEPTH_1 = 12251, IDC_BATCH_DEPTH_4 = 12252, IDC_BATCH_DEPTH_8 = 12253,
              IDC_BATCH_DEPTH_24 = 12254;
// On the output pages 12255 is the 32-bit depth button. A table of depth buttons used for the
// batch page must leave that depth out, or it would disable and clear this control.
constexpr int IDC_BATCH_SOURCE_NAME = 12255;
constexpr int IDC_BATCH_AUTOMATIC_NAME = 421;
constexpr int IDC_BATCH_SHOW_FOLDER = 1314;
constexpr int IDC_BATCH_CONTINUE = 1315;
constexpr int IDC_BATCH_SUMMARY = 1143;

// The profile's mode and option buttons, on the capture window's form and in the add-profile
// wizard.
constexpr UINT ID_CAPTURE = 5315;
constexpr UINT ID_SAVE_PROFILE = 5413;
constexpr UINT IDC_IMAGE_MODE = 5563;
constexpr UINT IDC_TEXT_MODE = 5564;
constexpr UINT IDC_VIDEO_MODE = 5565;
constexpr UINT IDC_PREVIEW = 5322;
constexpr UINT IDC_START_OPTIONS = 1212;
constexpr UINT IDC_STOP_OPTIONS = 5325;
constexpr UINT IDC_CURSOR = 33301;
constexpr UINT IDC_MULTIPLE_AREAS = 5331;
constexpr UINT IDC_COMMENT = 33302;
constexpr UINT IDC_BACKGROUND = 1230;
constexpr UINT IDS_COMMENT_TITLE = 167;
constexpr UINT IDS_COMMENT_PROMPT = 161;

// The add-profile wizard.
constexpr UINT IDS_ADD_PROFILE_WIZARD = 225;
// The outputs and effects steps have the template numbers of the batch wizard's steps, 3689 and
// 3691; the other steps have their own.
constexpr UINT IDD_WIZARD_MODE = 3687, IDD_WIZARD_INPUT = 3688, IDD_WIZARD_OUTPUTS = 3689,
               IDD_WIZARD_OPTIONS = 3690, IDD_WIZARD_EFFECTS = 3691, IDD_WIZARD_HOTKEY = 32249,
               IDD_WIZARD_FINISH = 32250;
// Titles and subtitles are paired by name only. The distance varies and can be negative: the
// outputs step has title 255 and subtitle 243.
constexpr UINT IDS_WIZARD_MODE_TITLE = 229, IDS_WIZARD_MODE_SUBTITLE = 232;
constexpr UINT IDS_WIZARD_INPUT_TITLE = 235, IDS_WIZARD_INPUT_SUBTITLE = 237;
constexpr UINT IDS_WIZARD_EFFECTS_TITLE = 240, IDS_WIZARD_EFFECTS_SUBTITLE = 260;
constexpr UINT IDS_WIZARD_OUTPUTS_TITLE = 255, IDS_WIZARD_OUTPUTS_SUBTITLE = 243;
constexpr UINT IDS_WIZARD_OPTIONS_TITLE = 246, IDS_WIZARD_OPTIONS_SUBTITLE = 251;
constexpr UINT IDS_WIZARD_HOTKEY_TITLE = 263, IDS_WIZARD_HOTKEY_SUBTITLE = 267;
constexpr UINT IDS_WIZARD_FINISH_TITLE = 792, IDS_WIZARD_FINISH_SUBTITLE = 798;
constexpr UINT IDS_IMAGE_MODE_TIP = 499, IDS_TEXT_MODE_TIP = 500, IDS_VIDEO_MODE_TIP = 501;
constexpr UINT IDS_PREVIEW_TIP = 33278, IDS_START_TIP = 33150, IDS_STOP_TIP = 33151,
               IDS_MULTIPLE_AREAS_TIP = 33139, IDS_BACKGROUND_TIP = 683;
constexpr int IDC_WIZARD_HOTKEY = 282;
// The last step's summary of the profile.
constexpr int IDC_WIZARD_SUMMARY = 283;

} // namespace pages_ids
