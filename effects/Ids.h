#pragma once
// Numbers of the effects and filters: the effect ids (each also the effect's command id and the
// string id of its name), the filter-list kinds and the strings the lists show.

#include "platform/base/WinTypes.h"

namespace effectid {
constexpr int AddText = 19006;
constexpr int Watermark = 19007;
constexpr int Emboss = 19008;
constexpr int Mosaic = 19009;
constexpr int Grid3D = 19010;
constexpr int Video = 19011;
constexpr int TileReflection = 19012;
constexpr int FillGrid = 19013;
constexpr int CustomFilter = 19014;
constexpr int Despeckle = 19015;
constexpr int Noisify = 19016;
constexpr int BoxBlur = 19017;
constexpr int GaussIIRBlur = 19018;
constexpr int ZoomBlur = 19019;
constexpr int RadialBlur = 19020;
constexpr int MotionBlur = 19021;
constexpr int Invert = 19022;
constexpr int Halftone = 19023;
constexpr int Posterize = 19024;
constexpr int Solarize = 19025;
constexpr int ColorTone = 19026;
constexpr int Threshold = 19027;
constexpr int AdjustRGB = 19028;
constexpr int HueSaturation = 19029;
constexpr int Gamma = 19030;
constexpr int ColorLevel = 19031;
constexpr int ColorBalance = 19032;
constexpr int Grayscale = 19033;
constexpr int AutoColorLevel = 19034;
constexpr int AutoContrast = 19035;
constexpr int AutoColorEnhance = 19036;
constexpr int Brightness = 19037;
constexpr int Contrast = 19038;
constexpr int Blinds = 19039;
constexpr int Shift = 19040;
constexpr int Ripple = 19041;
constexpr int Wave = 19042;
constexpr int Cylinder = 19043;
constexpr int Lens = 19044;
constexpr int Perspective = 19045;
constexpr int Skew = 19046;
constexpr int Ribbon = 19047;
constexpr int WhirlPinch = 19048;
constexpr int FractalTrace = 19049;
constexpr int Illusion = 19050;
constexpr int DetectEdges = 19051;
constexpr int SmoothEdge = 19052;
constexpr int AddShadow = 19053;
constexpr int MagicFrame = 19054;
constexpr int Frame3D = 19055;
constexpr int Border = 19056;
constexpr int EdgeEffect = 19057;
constexpr int InnerBevel = 19058;
constexpr int LensFlare = 19059;
constexpr int SoftGlow = 19060;
constexpr int OilPaint = 19061;
constexpr int Splash = 19062;
constexpr int Sharp = 19063;
constexpr int Flip = 19064;
constexpr int Mirror = 19065;
constexpr int Rotate = 19066;
constexpr int Rotate90 = 19067;
constexpr int Rotate270 = 19068;
constexpr int Resize = 19069;
// The first and the last effect.
constexpr int First = AddText;
constexpr int Last = Resize;
constexpr int Count = Last - First + 1;
} // namespace effectid

// Kinds of filter lists (stored as "Mode").
constexpr int FILTERS_IMAGE = 1;
constexpr int FILTERS_TEXT = 2;
constexpr int FILTERS_VIDEO = 3;

// Filter ids of the text and video lists.
constexpr int FILTER_TEXT_CAPTION = 1;
constexpr int FILTER_VIDEO_CAPTION = 1;
constexpr int FILTER_VIDEO_WATERMARK = 2;

// Commands the text and video lists map to their filters.
constexpr UINT ID_TEXT_FILTER_CAPTION = 32890;
constexpr UINT ID_VIDEO_FILTER_CAPTION = 33132;
constexpr UINT ID_VIDEO_FILTER_WATERMARK = 33135;

// Strings.
constexpr UINT IDS_FILTER_CAPTION = 212;
constexpr UINT IDS_EFFECT_DESCRIPTION = 443;
