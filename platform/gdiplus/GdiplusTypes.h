/*
 * Defines the plain values passed between pens, regions and the rest of the drawing layer. Structs
 * are copied freely and own nothing; rectangles store a corner and a size, from which right and
 * bottom are computed. Integer points and rectangles convert implicitly to their float forms, so a
 * call written for floats accepts both. Some enum values are used as numbers, in range tests,
 * casts and bit masks, so renumbering them changes behaviour.
 */
#pragma once
// The drawing layer's value types: colours, points, rectangles, status codes and the enumerations
// whose numbers stored settings carry (hatch styles, dash styles, caps, alignments).

#include "platform/base/WinTypes.h"

#include <cstdint>

namespace Gdiplus {

using ARGB = uint32_t;
using REAL = float;

// Ok is the one zero value, so a nonzero status means failure. The numbers are explicit and not in
// list order.
enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    WrongState = 8,
    FileNotFound = 10,
    Win32Error = 7,
    FontFamilyNotFound = 14,
    UnknownImageFormat = 13,
};

// A colour packed into 32 bits: alpha in the top byte, then red, green and blue. Opaque 0x12,
// 0x34, 0x56 is 0xFF123456.
class Color
{
public:
    // Starts as opaque black, not as transparent.
    Color() : m_argb(0xFF000000) {}
    // Converts implicitly from a number whose top byte is alpha, so 0x00FF0000 is fully
    // transparent, not a solid red.
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}

    // The narrowing to BYTE drops the higher channels after the shift, so no mask is needed.
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // A COLORREF has no room for alpha. SetFromCOLORREF fills in 255, so a half-transparent colour
    // sent through both comes back opaque.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    bool operator==(const Color& o) const { return m_argb == o.m_argb; }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        // Each channel is widened before the shift; a BYTE would be promoted to signed int, and
        // 255 << 24 does not fit there.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

private:
    ARGB m_argb;
};

struct PointF
{
    REAL X = 0, Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    // Compares exactly, so coordinates that differ by a rounding error are not equal.
    bool operator==(const PointF& o) const { return X == o.X && Y == o.Y; }
};

struct Point
{
    int X = 0, Y = 0;
    Point() = default;
    Point(int x, int y) : X(x), Y(y) {}
    // A float holds whole numbers exactly up to 16777216; larger coordinates may be rounded.
    operator PointF() const { return PointF(REAL(X), REAL(Y)); }
    bool operator==(const Point& o) const { return X == o.X && Y == o.Y; }
};

struct SizeF
{
    REAL Width = 0, Height = 0;
};

struct RectF
{
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    // Negative sizes count as empty too. Region relies on this to turn such a rectangle into an
    // empty region.
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
};

struct Rect
{
    int X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}
    operator RectF() const { return RectF(REAL(X), REAL(Y), REAL(Width), REAL(Height)); }
    // One past the last covered column: X = 2 and Width = 3 give 5, covering columns 2 to 4.
    int GetRight() const { return X + Width; }
    int GetBottom() const { return Y + Height; }
    bool operator==(const Rect& o) const
    {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }
};

// Prepend makes the new transform act before the existing one, append after it.
enum MatrixOrder
{
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1
};

// Alternate fills by the odd-even rule, winding by the nonzero rule.
enum FillMode
{
    FillModeAlternate = 0,
    FillModeWinding = 1
};

enum SmoothingMode
{
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

enum InterpolationMode
{
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum Unit
{
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

// Pen::StrokeOutline applies the inset to closed figures; open ones are stroked centred.
enum PenAlignment
{
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1
};

// The values from 0 to 4 must match BrushType, because Pen::GetPenType casts one to the other.
// PenTypeUnknown stands for a pen without a brush.
enum PenType
{
    PenTypeSolidColor = 0,
    PenTypeHatchFill = 1,
    PenTypeTextureFill = 2,
    PenTypePathGradient = 3,
    PenTypeLinearGradient = 4,
    PenTypeUnknown = -1
};

enum BrushType
{
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4
};

// Pen::SetDashStyle accepts the range from solid to custom, so a new style belongs between those
// two and the values must stay contiguous.
enum DashStyle
{
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};

enum DashCap
{
    DashCapFlat = 0,
    DashCapRound = 2,
    DashCapTriangle = 3
};

// Plain caps come first and anchor caps start at 0x10. LineCapCustom is set through the pen's
// custom cap setters; SetStartCap and SetEndCap refuse it.
enum LineCap
{
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff
};

enum LineJoin
{
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3
};

enum WrapMode
{
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum LinearGradientMode
{
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3
};

// Numbered by position from 0, so inserting or moving an entry shifts the ones after it and
// changes what stored numbers mean.
enum HatchStyle
{
    HatchStyleHorizontal = 0,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
    HatchStyle05Percent,
    HatchStyle10Percent,
    HatchStyle20Percent,
    HatchStyle25Percent,
    HatchStyle30Percent,
    HatchStyle40Percent,
    HatchStyle50Percent,
    HatchStyle60Percent,
    HatchStyle70Percent,
    HatchStyle75Percent,
    HatchStyle80Percent,
    HatchStyle90Percent,
    HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal,
    HatchStyleDarkDownwardDiagonal,
    HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal,
    HatchStyleWideUpwardDiagonal,
    HatchStyleLightVertical,
    HatchStyleLightHorizontal,
    HatchStyleNarrowVertical,
    HatchStyleNarrowHorizontal,
    HatchStyleDarkVertical,
    HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal,
    HatchStyleDashedUpwardDiagonal,
    HatchStyleDashedHorizontal,
    HatchStyleDashedVertical,
    HatchStyleSmallConfetti,
    HatchStyleLargeConfetti,
    HatchStyleZigZag,
    HatchStyleWave,
    HatchStyleDiagonalBrick,
    HatchStyleHorizontalBrick,
    HatchStyleWeave,
    HatchStylePlaid,
    HatchStyleDivot,
    HatchStyleDottedGrid,
    HatchStyleDottedDiamond,
    HatchStyleShingle,
    HatchStyleTrellis,
    HatchStyleSphere,
    HatchStyleSmallGrid,
    HatchStyleSmallCheckerBoard,
    HatchStyleLargeCheckerBoard,
    HatchStyleOutlinedDiamond,
    HatchStyleSolidDiamond,
    // Equals the number of distinct styles, 53, which makes HatchStyleMax 52.
    HatchStyleTotal,
    // The aliases follow the total so that they do not disturb the count; this one shares the
    // value 4 with HatchStyleCross.
    HatchStyleLargeGrid = HatchStyleCross,
    HatchStyleMin = HatchStyleHorizontal,
    HatchStyleMax = HatchStyleTotal - 1
};

// Values are bits to be combined: bold and italic give 1 | 2 = 3, bold and underline give 5.
enum FontStyle
{
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

enum StringAlignment
{
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2
};

// Separate bits, so several flags can be set in one value.
enum StringFormatFlags
{
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000
};

enum HotkeyPrefix
{
    HotkeyPrefixNone = 0,
    HotkeyPrefixShow = 1,
    HotkeyPrefixHide = 2
};

enum StringDigitSubstitute
{
    StringDigitSubstituteUser = 0,
    StringDigitSubstituteNone = 1,
    StringDigitSubstituteNational = 2,
    StringDigitSubstituteTraditional = 3
};

// Exclude and complement are mirror images: exclude keeps this region less the other, complement
// keeps the other less this one.
enum CombineMode
{
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

// The low two bits count quarter turns and 4 adds a horizontal flip. A vertical flip needs no
// entry of its own, as it equals Rotate180FlipX.
enum RotateFlipType
{
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7
};

using LANGID = WORD;
constexpr LANGID LANG_NEUTRAL = 0;

// Path point types: the low bits say how a point joins the one before it.
enum PathPointType
{
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    // Curve points come in threes, two controls and an end point, all carrying this type.
    PathPointTypeBezier = 3,
    // Separates the kind from the flags: 0x83 & 0x07 is 3, a curve point, and its 0x80 bit closes
    // the figure.
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80
};

using PixelFormat = int;
constexpr PixelFormat PixelFormatUndefined = 0;
// The second-lowest byte is the number of bits per pixel: in 0x00021808 it is 0x18, which is 24.
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;
constexpr PixelFormat PixelFormat16bppRGB565 = 0x00021006;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Colour channels are already multiplied by alpha, so half-transparent white is stored as about
// 128 in all four channels.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

} // namespace Gdiplus
