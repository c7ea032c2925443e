#pragma once
// Ids of the screen notes: the application's note commands, the screen pad's menu and commands,
// their strings, and the note editing windows and their controls.

#include "platform/base/WinTypes.h"
#include "resources/Ids.h"

namespace notes_ids {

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

} // namespace notes_ids
