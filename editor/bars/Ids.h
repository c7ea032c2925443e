/*
 * Gives the controls of the tool property bars their numbers, as compile-time integers grouped by
 * bar in the namespace bar_ids. A number is unique within its bar's group but comes back in other
 * groups: IDC_SHAPE_USE_BEVEL, IDC_STAMP_FLIP_TEXTURE and IDC_TEXT_CULL_BACKGROUND are all 1145.
 * Code that handles an id therefore has to know which bar it belongs to, and a switch that names
 * two constants of equal value does not compile.
 */
#pragma once
// Control ids of the editor's tool property bars and their small dialogs. One id names one role
// in every bar that has the control (the opacity trio, the file field, the shadow button...).

#include "pages/Ids.h"
#include "platform/base/WinTypes.h"

namespace bar_ids {

// Shared by the drawing bars.
constexpr int IDC_OPACITY_SLIDER = 1089;
constexpr int IDC_OPACITY_EDIT = 1092;
constexpr int IDC_OPACITY_SPIN = 1093;
constexpr int IDC_IMAGE_FILE = 1039;
constexpr int IDC_IMAGE_PREVIEW = 1233;
constexpr int IDC_SHADOW_BUTTON = 1104;
constexpr int IDC_USE_SHADOW = 1143;
constexpr int IDC_USE_SMOOTH_EDGE = 1144;
constexpr int IDC_SMOOTH_BUTTON = 1315;
constexpr int IDC_ANTIALIAS = 1322;
constexpr int IDC_ADD_TO_CATEGORY = 1292;

// Pen controls of the line and shape bars.
constexpr int IDC_PEN_COLOR = 1209;
constexpr int IDC_PEN_WIDTH_SLIDER = 1076;
constexpr int IDC_PEN_WIDTH_SPIN = 1077;
constexpr int IDC_PEN_WIDTH_EDIT = 1078;

// Line bar.
constexpr int IDC_LINE_STRAIGHT = 1217;  // kind 17
// The ids do not rise with the kinds beside them: 1218 is kind 19 while 1220 is kind 18. A kind
// has to be looked up from the id, not computed by an offset.
constexpr int IDC_LINE_FREEHAND = 1220;  // 18
constexpr int IDC_LINE_POLYLINE = 1218;  // 19
constexpr int IDC_LINE_BEZIER = 1219;    // 20
constexpr int IDC_LINE_CURVE = 1221;     // 21
constexpr int IDC_LINE_DASH_STYLE = 1097;
constexpr int IDC_LINE_DASH_CAP = 1098;
constexpr int IDC_LINE_START_CAP = 1094;
constexpr int IDC_LINE_END_CAP = 1099;
constexpr int IDC_LINE_JOIN = 1105;
constexpr int IDC_LINE_BORDER = 1103;
constexpr int IDC_TENSION_EDIT = 1095;
constexpr int IDC_TENSION_SPIN = 1096;
constexpr int IDC_TENSION_SLIDER = 1251;
constexpr int IDC_TENSION_LABEL = 1252;

// Shape bar.
constexpr int IDC_SHAPE_RECTANGLE = 1213;      // kind 25
// These ids follow no fixed offset to the kinds either (1213 is 25, 1214 is 32). 1217 to 1220 are
// also line bar ids with other meanings: 1217 is the round rectangle here and the straight line
// there.
constexpr int IDC_SHAPE_CIRCLE = 1214;         // 32
constexpr int IDC_SHAPE_ELLIPSE = 1215;        // 31
constexpr int IDC_SHAPE_POLYGON = 1216;        // 30
constexpr int IDC_SHAPE_ROUND_RECT = 1217;     // 26
constexpr int IDC_SHAPE_CLOSED_CURVE = 1218;   // 22
constexpr int IDC_SHAPE_SYMMETRIC = 1219;      // 35
constexpr int IDC_SHAPE_IMAGE_BOX = 1220;      // 36
constexpr int IDC_SHAPE_RECT_CALLOUT = 1224;   // 27
constexpr int IDC_SHAPE_ROUND_CALLOUT = 1226;  // 28
constexpr int IDC_SHAPE_NOTEPAD = 1227;        // 29
constexpr int IDC_SHAPE_BRUSH = 1075;
constexpr int IDC_SHAPE_FILL = 1074;
// Equal to IDC_TENSION_SPIN of the line bar, so a handler shared by both bars cannot tell the two
// apart by number.
constexpr int IDC_SHAPE_BORDER = 1096;
constexpr int IDC_SHAPE_DASH_STYLE = 1100;
constexpr int IDC_SHAPE_DASH_CAP = 1098;
constexpr int IDC_SHAPE_USE_BEVEL = 1145;
constexpr int IDC_SHAPE_BEVEL_BUTTON = 1316;
constexpr int IDC_BORDER_TYPE_LABEL = 1251;
// The digit in the name is the type, and the ids are out of step with it: 1221, 1225, 1223, 1222
// for types 0 to 3. A range test from 1221 to 1225 would also catch 1224, the rectangular callout.
constexpr int IDC_BORDER_TYPE_0 = 1221;
constexpr int IDC_BORDER_TYPE_1 = 1225;
constexpr int IDC_BORDER_TYPE_2 = 1223;
constexpr int IDC_BORDER_TYPE_3 = 1222;
constexpr int IDC_NUMBER_LABEL = 1250;
constexpr int IDC_NUMBER_SLIDER = 1247;
constexpr int IDC_NUMBER_EDIT = 1248;
constexpr int IDC_NUMBER_SPIN = 1249;

// Clip bar.
constexpr int IDC_CLIP_MASK_ONLY = 1267;
constexpr int IDC_CLIP_INVERT = 1268;

// Stamp bar.
constexpr int IDC_STAMP_ADD = 1140;
constexpr int IDC_STAMP_ADD_FRAME = 1141;
constexpr int IDC_STAMP_FLIP_TEXTURE = 1145;

// Text bar.
constexpr int IDC_TEXT_BRUSH = 1075;
constexpr int IDC_TEXT_CULL_BACKGROUND = 1145;
constexpr int IDC_TEXT_FONT = 1235;
constexpr int IDC_TEXT_SIZE = 1153;
constexpr int IDC_TEXT_BOLD = 1482;
constexpr int IDC_TEXT_ITALIC = 1502;
constexpr int IDC_TEXT_UNDERLINE = 1503;
constexpr int IDC_TEXT_VERTICAL = 1147;
constexpr int IDC_TEXT_ALIGN_NEAR = 1154;
constexpr int IDC_TEXT_ALIGN_CENTER = 1155;
constexpr int IDC_TEXT_ALIGN_FAR = 1156;
constexpr int IDC_TEXT_SIMPLE = 1151;
constexpr int IDC_TEXT_RICH = 1150;
constexpr int IDC_TEXT_TEXT = 26150;

// Paint-brush bar.
constexpr int IDC_BRUSH_WIDTH_SLIDER = 1076;
// The width trio has the numbers of the pen width controls (1076 to 1078), so a change to one set
// has to consider the other.
constexpr int IDC_BRUSH_WIDTH_SPIN = 1077;
constexpr int IDC_BRUSH_WIDTH_EDIT = 1078;
constexpr int IDC_BRUSH_HEIGHT_SLIDER = 1079;
// Edit and spin stand in the opposite order to the width trio. Adding 3 to the width spin's id
// (1077) gives 1080, the height edit and not the height spin.
constexpr int IDC_BRUSH_HEIGHT_EDIT = 1080;
constexpr int IDC_BRUSH_HEIGHT_SPIN = 1081;
constexpr int IDC_BRUSH_USE_IMAGE_SIZE = 1003;
constexpr int IDC_BRUSH_COLOR = 1209;

// Fill bar.
constexpr int IDC_FILL_COLOR_TYPE = 1105;
constexpr int IDC_FILL_GRADIENT_TYPE = 1109;
constexpr int IDC_FILL_HATCH_TYPE = 1110;
constexpr int IDC_FILL_IMAGE_TYPE = 1106;
constexpr int IDC_FILL_ONLY_TEXTURE = 1108;
constexpr int IDC_FILL_COLOR = 1211;
constexpr int IDC_GRADIENT_FORE = 1253;
constexpr int IDC_GRADIENT_BACK = 1254;
constexpr int IDC_HATCH_FORE = 1261;
constexpr int IDC_HATCH_BACK = 1262;
constexpr int IDC_HATCH_STYLE = 1271;
// The number beside each id is its gradient type. Ids and types run in different orders: 1260 -
// 1255 is 5, yet 1260 stands for type 1 and type 5 is 1256.
constexpr int IDC_GRADIENT_LINEAR = 1255;       // 0
constexpr int IDC_GRADIENT_BILINEAR = 1260;     // 1
constexpr int IDC_GRADIENT_CONICAL_SYM = 1258;  // 2
constexpr int IDC_GRADIENT_CONICAL_ASYM = 1259; // 3
constexpr int IDC_GRADIENT_RADIAL = 1257;       // 4
constexpr int IDC_GRADIENT_RECTANGULAR = 1256;  // 5

// Read-outs of the selection family and the zoom bar.
constexpr int IDC_ZOOM_VIEW = 1264;
// 1260 to 1262 are also the bilinear gradient and the two hatch colours of the fill bar, so these
// read-outs cannot share a dialog with those controls.
constexpr int IDC_HINT = 1261;
constexpr int IDC_CURSOR_POSITION = 1262;
constexpr int IDC_CURSOR_COLOR = 272;
constexpr int IDC_BOX_SIZE = 1260;

// Selection bar.
constexpr int IDC_SELECT_LASSO = 1203;        // kind 1
constexpr int IDC_SELECT_RECTANGLE = 1204;    // 3
constexpr int IDC_SELECT_ELLIPSE = 1205;      // 5
constexpr int IDC_SELECT_CIRCLE = 1206;       // 6
constexpr int IDC_SELECT_POLYGON = 1207;      // 4
constexpr int IDC_SELECT_CURVE = 1208;        // 11
constexpr int IDC_SELECT_MAGIC_WAND = 1209;   // 8
constexpr int IDC_SELECT_SHAPE_FILE = 1213;   // 7
// The three combine ids lie between the magic wand (1209) and the shape file (1213), so a range
// test over the selection kinds from 1203 to 1213 would take them for kinds.
constexpr int IDC_COMBINE_NEW = 1210;
constexpr int IDC_COMBINE_ADD = 1211;
constexpr int IDC_COMBINE_SUBTRACT = 1212;
constexpr int IDC_TOLERANCE_EDIT = 963;
constexpr int IDC_TOLERANCE_SPIN = 1037;
constexpr int IDC_TOLERANCE_SLIDER = 415;
constexpr int IDC_CONTINUOUS = 1244;
constexpr int IDC_CROP = 1263;
constexpr int IDC_COMMIT_SELECTION = 1566;
constexpr int IDC_OUTLINE_COLOR = 1272;
constexpr int IDC_MAKE_COLOR = 1273;
using pages_ids::IDC_SHAPE_FILE_LABEL;
constexpr int IDC_MAKE_COLOR_LABEL = 1296;

// Colour-picker bar.
constexpr int IDC_COLOR_LIST = 1277;
// The numbering runs against the names: the lower id belongs to 2, the higher one to 1.
constexpr int IDC_COLOR_2 = 1278;
constexpr int IDC_COLOR_1 = 1279;
constexpr int IDC_ADD_COLOR = 1302;
constexpr int IDC_REMOVE_COLOR = 1303;
constexpr int IDC_COPY_COLOR = 1297;
constexpr int IDC_SWAP_COLORS = 1305;
constexpr int IDC_COLOR_FORMAT = 1307;

// Inner bevel dialog: width and smoothness sliders, each with the number it shows.
constexpr int IDC_BEVEL_WIDTH_VALUE = 157;
constexpr int IDC_BEVEL_SMOOTH_VALUE = 158;
constexpr int IDC_BEVEL_WIDTH = 159;
constexpr int IDC_BEVEL_SMOOTH = 160;

// Pixelate and blur bar.
constexpr int IDC_CENSOR_BLOCK_LABEL = 1340;
constexpr int IDC_CENSOR_BLOCK_EDIT = 1341;
constexpr int IDC_CENSOR_BLOCK_SPIN = 1342;
constexpr int IDC_CENSOR_BLOCK_SLIDER = 1343;
constexpr int IDC_CENSOR_RADIUS_LABEL = 1344;
constexpr int IDC_CENSOR_RADIUS_EDIT = 1345;
constexpr int IDC_CENSOR_RADIUS_SPIN = 1346;
constexpr int IDC_CENSOR_RADIUS_SLIDER = 1347;
// The edit, spin and slider that go by the tolerance name are among the selection bar's ids,
// outside this run of numbers.
constexpr int IDC_TOLERANCE_LABEL = 1348;

} // namespace bar_ids
