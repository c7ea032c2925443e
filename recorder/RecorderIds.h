#pragma once
// The recorder's string, control and message ids.

#include "platform/base/WinTypes.h"

namespace recorderids {

constexpr UINT IDS_CAPTURE_FOLDER = 502;     // "Capture"
constexpr UINT IDS_VIDEO_FILE_FILTER = 522;  // "Video File (*.avi)|*.avi||"
constexpr UINT IDS_CANCEL_VIDEO_CAPTURE = 444;
constexpr UINT IDS_FILE_NOT_FOUND = 15271;   // the text holds %1 for the path
constexpr UINT IDS_TRANSLUCENT_NOTES = 15273;
constexpr UINT IDS_AUDIO_FORMAT_FAILED = 15278;
constexpr UINT IDS_NO_OUTPUT_SELECTED = 59150;

// The preview dialog.
constexpr UINT IDD_PREVIEW_VIDEO = 3670;
constexpr UINT IDC_MEDIA_PLAYER = 1186;
constexpr UINT IDC_OUTPUT_OPTIONS = 32935;
constexpr UINT IDC_OUTPUT_FTP = 1336;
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
constexpr UINT ID_AUTOPAN_OFF = 33508;
constexpr UINT ID_AUTOPAN_IMMEDIATE = 33507;
constexpr UINT ID_AUTOPAN_HIGH = 33504;
constexpr UINT ID_AUTOPAN_NORMAL = 33505;
constexpr UINT ID_AUTOPAN_SLOW = 33506;
constexpr UINT WM_TRAY_RECORDER = 0x61B;
constexpr UINT WM_APPLY_AUTOPAN = 0x4C8;
constexpr UINT WM_HOTKEY_MESSAGE = 0x0312;
constexpr int HOTKEY_START_PAUSE = 200;
constexpr int HOTKEY_STOP = 201;
constexpr int HOTKEY_CANCEL = 202;

// The caption filter's id in a video list.
constexpr int FILTER_VIDEO_CAPTION = 1;

} // namespace recorderids
