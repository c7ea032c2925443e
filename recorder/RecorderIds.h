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

// The caption filter's id in a video list.
constexpr int FILTER_VIDEO_CAPTION = 1;

} // namespace recorderids
