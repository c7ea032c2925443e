/*
 * Gives the recorder's windows, menus and messages the numbers by which code and resources find
 * one another. String ids are keys for LoadStringText, while the IDD, IDC and ID values name
 * dialogs, controls and commands. Control numbers are grouped by the window that holds them and
 * need to be unique only there: 1047 is IDC_VA_SINGLE_FRAME on the options page and
 * IDC_TL_PLAYBACK_SECONDS in the time-lapse dialog. Command ids have to stay below 65536, because
 * Windows carries them in the low word of wParam.
 */
#pragma once
// The recorder's string, control and message ids.

#include "capture/Ids.h"
#include "effects/Ids.h"
#include "platform/base/WinTypes.h"

namespace recorderids {

using captureids::IDS_CAPTURE_FOLDER;
// Descriptions and patterns alternate between the bars and the double bar ends the list, so a
// further file type goes in as a pair before it.
constexpr UINT IDS_VIDEO_FILE_FILTER = 522;  // "Video File (*.avi)|*.avi||"
constexpr UINT IDS_CANCEL_VIDEO_CAPTURE = 444;
constexpr UINT IDS_FILE_NOT_FOUND = 15271;   // the text holds %1 for the path
constexpr UINT IDS_TRANSLUCENT_NOTES = 15273;
constexpr UINT IDS_AUDIO_FORMAT_FAILED = 15278;
constexpr UINT IDS_NO_OUTPUT_SELECTED = 59150;

// The preview dialog.
constexpr UINT IDD_PREVIEW_VIDEO = 3670;
constexpr UINT IDC_MEDIA_PLAYER = 1186;
constexpr UINT IDC_PREVIEW_PLAY = 1187;
constexpr UINT IDC_OUTPUT_OPTIONS = 32935;
constexpr UINT IDC_OUTPUT_FTP = 1336;
// Lies far from the other output buttons, which run from 1336 to 1339; a range test over those
// four would miss this one.
constexpr UINT IDC_OUTPUT_HTTP = 40027;
constexpr UINT IDC_OUTPUT_MAIL = 1337;
constexpr UINT IDC_OUTPUT_TOOL = 1338;
constexpr UINT IDC_OUTPUT_FILE = 1339;

// The recorder window.
constexpr UINT IDD_RECORD_SCREEN = 32284;
constexpr UINT IDS_RECORDER_INIT_FAILED = 233;
constexpr UINT IDS_PAUSE_FAILED = 1156;
constexpr UINT IDS_START_FAILED = 1157;
constexpr UINT IDS_TRAY_TIP_READY = 15283;
constexpr UINT IDS_TRAY_TIP_RECORDING = 15284;
constexpr UINT IDS_RESUME = 33492;
constexpr UINT IDC_BASE_WIDTH = 967;
constexpr UINT IDC_BASE_HEIGHT = 968;
// Width and height of the zoomed size are not neighbours: 969 here, 972 for the height, with the
// frame rate and codec name between them.
constexpr UINT IDC_ZOOM_WIDTH = 969;
constexpr UINT IDC_FRAME_RATE = 970;
constexpr UINT IDC_CODEC_NAME = 971;
constexpr UINT IDC_ZOOM_HEIGHT = 972;
constexpr UINT IDC_ZOOM_PERCENT = 973;
constexpr UINT IDC_FRAMES = 963;
constexpr UINT IDC_DROPPED = 964;
constexpr UINT IDC_MINUTES = 965;
constexpr UINT IDC_SECONDS = 966;
constexpr UINT IDC_START = 1190;
constexpr UINT IDC_PAUSE = 2490;
constexpr UINT IDC_SCHEDULE = 1212;
constexpr UINT IDC_TOPMOST = 1213;
constexpr UINT IDC_CODEC = 1218;
constexpr UINT IDC_HOTKEYS = 1229;
constexpr UINT IDC_BORDER = 5328;
constexpr UINT IDC_LOCK_RATIO = 5333;
constexpr UINT IDC_ZOOM_BUTTON = 12;
constexpr UINT IDC_SIZE_BUTTON = 15;
constexpr UINT IDC_HIGHLIGHT_BUTTON = 5350;
constexpr UINT IDC_SCREEN_DRAW_BUTTON = 1334;
constexpr UINT IDC_AUTOPAN_BUTTON = 5330;
// The section numbers do not follow the order listed here (control 1317, properties 1318, record
// 1319), so address each by name and not by counting.
constexpr UINT IDC_SECTION_RECORD = 1319;
constexpr UINT IDC_SECTION_CONTROL = 1317;
constexpr UINT IDC_SECTION_PROPERTIES = 1318;
constexpr UINT IDC_SECTION_STATISTICS = 1320;
constexpr UINT IDC_SECTION_END = 1322;
constexpr UINT IDR_RECORD_TRAY_MENU = 30769; // the tray menu, "Record Context menu"
constexpr UINT ID_TRAY_START = 33158;
constexpr UINT ID_TRAY_PAUSE = 33114;
constexpr UINT ID_TRAY_STOP = 33157;
constexpr UINT ID_TRAY_CANCEL = 33159;
constexpr UINT ID_TRAY_AUTOPAN = 33137;
// By number the speeds run high 33504, normal 33505, slow 33506, then immediate 33507 and off
// 33508, which is not the order of this list.
constexpr UINT ID_AUTOPAN_OFF = 33508;
constexpr UINT ID_AUTOPAN_IMMEDIATE = 33507;
constexpr UINT ID_AUTOPAN_HIGH = 33504;
constexpr UINT ID_AUTOPAN_NORMAL = 33505;
constexpr UINT ID_AUTOPAN_SLOW = 33506;
// Private messages lie from WM_USER (0x400) up: this one is 0x400 + 0x21B and the next 0x400 +
// 0xC8. A new one must differ from both and from those in resources/Ids.h.
constexpr UINT WM_TRAY_RECORDER = 0x61B;
constexpr UINT WM_APPLY_AUTOPAN = 0x4C8;
// The value of Windows' own WM_HOTKEY, so it cannot be renumbered; its wParam carries the hotkey
// id, such as one of those below.
constexpr UINT WM_HOTKEY_MESSAGE = 0x0312;
constexpr int HOTKEY_START_PAUSE = 200;
constexpr int HOTKEY_STOP = 201;
constexpr int HOTKEY_CANCEL = 202;
// The ScreenDraw button's menu, 30786, its tray entry and its hotkeys (250 on).
constexpr UINT ID_SCREENDRAW_OFF = 33489;
constexpr UINT ID_SCREENDRAW_LINES = 3037;
constexpr UINT ID_SCREENDRAW_SHAPE = 3036;
constexpr UINT ID_SCREENDRAW_STAMP = 3040;
constexpr UINT ID_SCREENDRAW_FILL = 3041;
constexpr UINT ID_SCREENDRAW_TEXT = 3049;
constexpr UINT ID_SCREENDRAW_TOOL_OPTIONS = 33503;
constexpr UINT ID_TRAY_SCREENDRAW = 33115;
constexpr int HOTKEY_SCREENDRAW_OFF = 250;
constexpr int HOTKEY_SCREENDRAW_LINES = 251;
constexpr int HOTKEY_SCREENDRAW_TOOL_OPTIONS = 256;

// The video and audio options page, 32329, and its sheet.
constexpr UINT IDD_VIDEO_AUDIO_OPTIONS = 32329;
constexpr UINT IDS_VIDEO_CAPTURE_OPTIONS = 1153; // the sheet's title
constexpr UINT IDS_VIDEO_CODEC_DESCRIPTION = 15268;
constexpr UINT IDS_USE_DEFAULT_RECORDING_DEVICE = 15269;
constexpr int IDC_VA_FRAME_RATE = 1068;
constexpr int IDC_VA_NORMAL_CAPTURE = 1231;
constexpr int IDC_VA_SINGLE_FRAME = 1047;
constexpr int IDC_VA_AUTO_CONFIGURE = 1102;
constexpr int IDC_VA_TIME_LAPSE = 1103;
constexpr int IDC_VA_RECORD_AUDIO = 1104;
constexpr int IDC_VA_VIDEO_COMPRESSOR = 1070;
constexpr int IDC_VA_TIME_LAPSE_SETUP = 1071;
constexpr int IDC_VA_AUDIO_COMPRESSOR = 1353;
constexpr int IDC_VA_SOURCE_VOLUME = 1004;
constexpr int IDC_VA_AUDIO_DEVICE = 1006;
constexpr int IDC_VA_DESCRIPTION = 1169;

// The time-lapse dialog, 32332.
constexpr UINT IDD_TIME_LAPSE_SETUP = 32332;
constexpr int IDC_TL_CAPTURE_FRAMES = 1232;
constexpr int IDC_TL_CAPTURE_AMOUNT = 1203;
// The capture fields count down from seconds 1046 to hours 1044, while the playback fields count
// up from seconds 1047 to hours 1049. No fixed offset leads from one group to the other.
constexpr int IDC_TL_CAPTURE_SECONDS = 1046;
constexpr int IDC_TL_CAPTURE_MINUTES = 1045;
constexpr int IDC_TL_CAPTURE_HOURS = 1044;
constexpr int IDC_TL_PLAYBACK_FRAMES = 1069;
constexpr int IDC_TL_PLAYBACK_AMOUNT = 1204;
constexpr int IDC_TL_PLAYBACK_SECONDS = 1047;
constexpr int IDC_TL_PLAYBACK_MINUTES = 1048;
constexpr int IDC_TL_PLAYBACK_HOURS = 1049;
constexpr int IDC_TL_DEFAULT = 33;

// The compressor and sound-format choosers.
constexpr int IDC_VC_COMPRESSOR = 1101;
constexpr int IDC_VC_QUALITY = 1105;
constexpr int IDC_VC_QUALITY_VALUE = 1106;
constexpr int IDC_VC_KEY_FRAME = 1107;
constexpr int IDC_VC_KEY_FRAME_EVERY = 1108;
constexpr int IDC_VC_DATA_RATE = 1109;
constexpr int IDC_VC_DATA_RATE_VALUE = 1110;
constexpr int IDC_AF_FORMAT = 1111;
constexpr int IDC_AF_ATTRIBUTES = 1112;
constexpr int IDC_AF_MESSAGE = 1113;

// The camera window, 32283, and its preview window, 129.
constexpr UINT IDD_RECORD_CAMERA = 32283;
constexpr UINT IDD_RECORD_PREVIEW = 129;
constexpr int IDC_CAM_DEVICE = 1164;
constexpr int IDC_CAM_PREVIEW = 1003;
constexpr int IDC_CAM_PROPERTIES = 1159;
constexpr int IDC_CAM_FORMAT = 1160;
constexpr int IDC_CAM_DISPLAY = 11;
constexpr int IDC_CAM_COMPRESSION = 1162;
constexpr int IDC_CAM_AUDIO_COMPRESSOR = 1161;
constexpr int IDC_CAM_START = 1163;
constexpr int IDC_CAM_CAPTURE_AUDIO = 1165;
constexpr int IDC_CAM_AUDIO_DEVICE = 1007;
constexpr int IDC_CAM_SIMPLE = 1166;
constexpr int IDC_CAM_STREAM = 1167;
constexpr int IDC_CAM_PICTURE = 100;

// The caption filter's id in a video list.
using ::FILTER_VIDEO_CAPTION;

} // namespace recorderids
