#include "filters/EffectCatalogue.h"

#include "drawing/CTextObj.h"
#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/ColourAdjust.h"
#include "effects/ColourBalance.h"
#include "effects/DisplacementPattern.h"
#include "effects/Distort.h"
#include "filters/EdgeEffect.h"
#include "filters/FCPixelAddText.h"
#include "effects/FCPixelClip.h"
#include "effects/FillGrid.h"
#include "filters/Frames.h"
#include "effects/GlowShadow.h"
#include "effects/Ids.h"
#include "effects/LensFlareTile.h"
#include "effects/LookupTableAdjust.h"
#include "effects/Neighbourhood.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "effects/Watermark.h"

namespace {
using Proc = std::unique_ptr<FCSinglePixelProcessBase>;

// The orange the colour effects start from: red 254, green 168, blue 33.
constexpr RGBQUAD kToneColor{33, 168, 254, 255};
constexpr RGBQUAD kBlindsColor{33, 168, 254, 0};
constexpr int kAllChannels = 7;

Proc MakeAddText()
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Quorvex");
    return std::make_unique<FCPixelAddText>(std::make_unique<CTextObj>(style), 1, 0);
}

Proc MakeCustomFilter()
{
    auto proc = std::make_unique<FCPixelConvolute>();
    int kernel[25] = {};
    kernel[12] = 1;
    proc->AssignKernel(kernel, 5, 1, 0);
    return proc;
}

template <class T> Proc MakePercent()
{
    auto proc = std::make_unique<T>();
    proc->m_nHorizontal = 50;
    proc->m_nVertical = 50;
    proc->m_nMode = 0;
    return proc;
}
} // namespace

std::unique_ptr<FCSinglePixelProcessBase> CreateEffectProcessor(int id)
{
    using namespace effectid;
    switch (id) {
    case AddText:
        return MakeAddText();
    case Watermark:
        return std::make_unique<FCPixelFillPatternEx>(0, std::string(), 100, false, 0);
    case Emboss:
        return std::make_unique<FCPixelEmboss>(2);
    case Mosaic:
        return std::make_unique<FCPixelMosaic>(10);
    case Grid3D:
        return std::make_unique<FCPixel3DGrid>(10, 1);
    case Video:
        return std::make_unique<FCPixelVideo>(0);
    case TileReflection:
        return std::make_unique<FCPixelTileReflection>(45, 40, 8);
    case FillGrid:
        return std::make_unique<FCPixelFillGridEx>(0xFF000000u, 0xFFFFFFFFu, 10, 125);
    case CustomFilter:
        return MakeCustomFilter();
    case Despeckle:
        return std::make_unique<FCPixelMedianFilter>(3);
    case Noisify:
        return std::make_unique<FCPixelNoisify>(100, false);
    case BoxBlur:
        return std::make_unique<FCPixelBlur_Box>(1, false);
    case GaussIIRBlur:
        return std::make_unique<FCPixelBlur_Gauss_IIR>(2, 2);
    case ZoomBlur:
        return std::make_unique<FCPixelBlur_Zoom>(2);
    case RadialBlur:
        return std::make_unique<FCPixelBlur_Radial>(15);
    case MotionBlur:
        return std::make_unique<FCPixelBlur_Motion>(3, 15);
    case Invert:
        return std::make_unique<FCPixelInvert>(kAllChannels);
    case Halftone:
        return std::make_unique<FCPixelHalftoneM3>();
    case Posterize:
        return std::make_unique<FCPixelPosterize>(3, kAllChannels);
    case Solarize:
        return std::make_unique<FCPixelSolarize>(128, kAllChannels);
    case ColorTone:
        return std::make_unique<FCPixelColorTone>(kToneColor);
    case Threshold:
        return std::make_unique<FCPixelThreshold>(128);
    case AdjustRGB:
        return std::make_unique<FCPixelAdjustRGB>(0, 0, 0);
    case HueSaturation:
        return std::make_unique<FCPixelHueSaturationEx>();
    case Gamma:
        return std::make_unique<FCPixelGamma>(1.0, kAllChannels);
    case ColorLevel:
        return std::make_unique<FCPixelColorLevel>(true, 0, 255, kAllChannels);
    case ColorBalance:
        return std::make_unique<FCPixelColorBalanceEx>();
    case Grayscale:
        return std::make_unique<FCPixelGrayscale>();
    case AutoColorLevel:
        return std::make_unique<FCPixelColorLevel>(false, 0, 255, kAllChannels);
    case AutoContrast:
        return std::make_unique<FCPixelAutoContrast>();
    case AutoColorEnhance:
        return std::make_unique<FCPixelAutoColorEnhance>();
    case Brightness:
        return std::make_unique<FCPixelBrightness>(100, kAllChannels);
    case Contrast:
        return std::make_unique<FCPixelContrast>(100, kAllChannels);
    case Blinds:
        return std::make_unique<FCPixelBlinds>(1, 0, 100, kBlindsColor);
    case Shift:
        return std::make_unique<FCPixelShift>(20);
    case Ripple:
        return std::make_unique<FCPixelRipple>(30, 10, true);
    case Wave:
        return std::make_unique<FCPixelWave>(10, 30, 0.0);
    case Cylinder:
        return std::make_unique<FCPixelCylinder>();
    case Lens:
        return std::make_unique<FCPixelLens>(1.5, false);
    case Perspective:
        return MakePercent<FCPixelPerspectiveEx>();
    case Skew:
        return MakePercent<FCPixelSkewEx>();
    case Ribbon:
        return std::make_unique<FCPixelRibbon>(35, 25);
    case WhirlPinch:
        return std::make_unique<FCPixelWhirlPinch>(45.0, 45.0);
    case FractalTrace:
        return std::make_unique<FCPixelFractalTrace>(3);
    case Illusion:
        return std::make_unique<FCPixelIllusion>(3);
    case DetectEdges:
        return std::make_unique<FCPixelDetectEdges>(3);
    case SmoothEdge:
        return std::make_unique<FCPixelSmoothEdge>(0);
    case AddShadow:
        return std::make_unique<FCPixelAddShadow>(10, 0xFF808080u, 75, 5, 5);
    case MagicFrame:
        return std::make_unique<FCPixelClip>(std::string(), 0, false, true);
    case Frame3D:
        return std::make_unique<FCPixelPatternFrameEx>(std::string(), 1, 1, 1, 1, 255, 0, 0);
    case Border:
        return std::make_unique<FCPixelFillGradientFrameEx>();
    case EdgeEffect:
        return std::make_unique<FCPixelEdgeEffect>(25, 0, 0, 1, 1, -1, RGB(255, 255, 255));
    case InnerBevel:
        return std::make_unique<FCPixelInnerBevel>(20, 10);
    case LensFlare:
        return std::make_unique<FCPixelLensFlare>(8, 8);
    case SoftGlow:
        return std::make_unique<FCPixelSoftGlow>(10, 100, 100);
    case OilPaint:
        return std::make_unique<FCPixelOilPaint>(2);
    case Splash:
        return std::make_unique<FCPixelSplash>(5);
    case Sharp:
        return std::make_unique<FCPixelSharp>(8);
    case Flip:
        return std::make_unique<FCPixelFlip>();
    case Mirror:
        return std::make_unique<FCPixelMirror>();
    case Rotate:
        return std::make_unique<FCPixelRotate>(0);
    case Rotate90:
        return std::make_unique<FCPixelRotate90>();
    case Rotate270:
        return std::make_unique<FCPixelRotate270>();
    case Resize:
        return std::make_unique<FCPixelSize>();
    default:
        return nullptr;
    }
}
