#pragma once
// The style records of drawing objects and tools, their copies and their key trees, and
// DrawToolSettings, the one set of current tool styles.
//
// A record owns its parts (pen, brush, blend, shadow, ...). A part may be absent after a failed
// load; copying keeps it absent.

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/Gdiplus.h"

#include <QString>

#include <memory>

struct ObjBlend
{
    int BlendMode = 0;
    int Alpha = 255; // opacity 0..255

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

struct ObjSmoothEdge
{
    int Width = 10; // softening width in pixels
    int UseSmoothEdge = 0;

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

struct ObjBevel
{
    int Size = 20;
    int SmoothDepth = 10;
    int UseBevel = 0;

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

struct ObjShadow
{
    COLORREF ShadowColor = 0x202020;
    ObjBlend ShadowBlend{0, 50};
    int xShadow = 10;
    int yShadow = 10;
    int Blend = 0;
    int SmoothDepth = 5;
    int UseShadow = 1;

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Base of the records that name an image file.
struct ExternalFileLink
{
    int m_bLink = 1;
    QString m_strExternalFile;

    bool SaveLink(const QString& key) const;
    bool LoadLink(const QString& key);
};

// Style of rectangles, rounded rectangles, ellipses, circles, callouts, notes, closed polygons
// and regions. Its pen always draws inside the shape.
struct ObjStyle
{
    ObjStyle();
    ObjStyle(const ObjStyle& other);
    ObjStyle& operator=(const ObjStyle& other);

    std::unique_ptr<Gdiplus::Pen> m_pen;
    std::unique_ptr<Gdiplus::Brush> m_brush;
    std::unique_ptr<ObjBlend> m_blend;
    std::unique_ptr<ObjShadow> m_shadow;
    std::unique_ptr<ObjSmoothEdge> m_smoothEdge;
    std::unique_ptr<ObjBevel> m_bevel;
    int UsePen = 1;
    int UseBrush = 1;
    int Blend = 1;
    int SmoothingMode = 1;
    int SectionCount = 3; // shape parameters of the extended circle
    int ExtendType = 0;

    // Refuses (writes nothing) while a part is absent: such a key could not be read back.
    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Style of freehand pens, straight lines and open polygons. Its pen draws on the path's centre.
struct PenObjStyle
{
    PenObjStyle();
    PenObjStyle(const PenObjStyle& other);
    PenObjStyle& operator=(const PenObjStyle& other);

    std::unique_ptr<Gdiplus::Pen> m_pen;
    std::unique_ptr<ObjBlend> m_blend;
    std::unique_ptr<ObjShadow> m_shadow;
    std::unique_ptr<ObjSmoothEdge> m_smoothEdge;
    int SmoothingMode = 1;
    int UsePen = 1;
    int Blend = 1;
    int Tension = 100; // curve tension in percent

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Style of text objects; it holds the text itself.
struct ObjTextStyle
{
    ObjTextStyle();
    ObjTextStyle(const ObjTextStyle& other);
    ObjTextStyle& operator=(const ObjTextStyle& other);

    int Blend = 1;
    std::unique_ptr<ObjBlend> m_blend;
    COLORREF BackgroundColor = 0xFFFFFF;
    int TransparentBackground = 1;
    std::unique_ptr<Gdiplus::Brush> m_brush; // text colour
    int UseBrush = 1;
    std::unique_ptr<ObjShadow> m_shadow;
    std::unique_ptr<ObjSmoothEdge> m_smoothEdge;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
    std::unique_ptr<Gdiplus::Font> m_font;
    int SmoothingMode = 1;
    int UseRichEdit = 0; // 1: the text is a rich-text picture
    QString Text = QStringLiteral("Quorvex Sample Text");

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Style of image boxes that show an image file as a stamp or a picture frame.
struct StampProperties : ExternalFileLink
{
    StampProperties();
    StampProperties(const StampProperties& other);
    StampProperties& operator=(const StampProperties& other);

    std::unique_ptr<ObjBlend> m_blend;
    std::unique_ptr<ObjShadow> m_shadow;
    std::unique_ptr<ObjSmoothEdge> m_smoothEdge;
    int Blend = 1;
    int AddInFitSize = 0;     // "Fit to Layer"
    int AddFrame = 0;         // 0 add as stamp, 1 add as frame
    int ExternalFrame = 1;    // "External Frame"
    int FlipFrameTexture = 0; // "Flip Texture"
    int FrameTextureSize = 0;

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Style of image boxes that clip the layer by an image's shape.
struct ClipProperties : ExternalFileLink
{
    ObjBlend m_blend{0, 0};
    int BlendEnabled = 1;
    int MaskOnly = 0;      // "do not clip, only add mask"
    int InvertPicture = 1; // "Invert picture"

    // The link, then the clip's own settings; keys written before those were kept hold the link
    // only and read back with the defaults.
    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// Style of selection shapes and of the shape input.
struct ObjSelectStyle : ExternalFileLink
{
    BYTE Continuous = 0;
    int SelectNumber = 0;
    BYTE SelectFlag = 0;
    RGBQUAD SelectColor{255, 255, 255, 0};
    int SelectMode = 0; // 0 replace, 1 add, 2 subtract

    bool Save(const QString& key) const;
    bool Load(const QString& key);
};

// The paint-brush tool's settings.
struct PaintBrushProperties : ExternalFileLink
{
    ObjBlend m_blend;
    ObjShadow m_shadow;
    ObjSmoothEdge m_smoothEdge;
    int BlendEnabled = 1;
    int BrushKind = 6;
    int BrushWidth = 5;
    int BrushHeight = 5;
    int UseImageSize = 1;
    int FillColorEnabled = 0;
    int SpareFlag = 0;
    BYTE BrushColor[3] = {255, 255, 255}; // blue, green, red
};

// The fill and gradient tools' settings.
struct FillProperties : ExternalFileLink
{
    ObjBlend m_blend;
    int BlendEnabled = 1;
    int FillType = 0; // 0 colour, 1 gradient, 2 hatch, 3 image
    COLORREF SpareColor = 0xFFFFFF;
    COLORREF FillColor = 0xFFFFFF;
    int HatchStyle = 0;
    int GradientKind = 0;
    Gdiplus::ARGB GradientFore = 0xFFFFFFFF;
    Gdiplus::ARGB GradientBack = 0xFF000000;
    Gdiplus::ARGB HatchFore = 0xFFFFFFFF;
    Gdiplus::ARGB HatchBack = 0xFF000000;
    int OnlyTexture = 0;
};

// The pixelate and blur tools' settings: the side of a pixelate block and the blur's radius, in
// picture pixels.
struct CensorProperties
{
    int BlockSize = 10;
    int BlurRadius = 6;
};

// The general options at the head of DrawToolSettings; their users give them their roles.
struct DrawToolGeneralOptions
{
    int Value0 = 0;
    float Value1 = 1.0f;
    int Value2 = 0;
    int Value3 = 1;
    int Value4 = 0;
    int Value5 = 10;
    void* Value6 = nullptr;
    COLORREF Value7 = 0xFFFFF;
    int Value8 = 1;
    int Value9 = 0;
    int Value10 = 255;
    int Value11 = 5;
    int Value12 = 0;
    int More[15] = {};
    BYTE MoreBytes[3] = {};
    int LastValue = 255;
};

// The current tool styles, shared by every drawing view; never saved.
struct DrawToolSettings
{
    DrawToolGeneralOptions General;
    ObjStyle ShapeStyle;
    PaintBrushProperties PaintBrush;
    FillProperties Fill;
    StampProperties Stamp;
    ClipProperties Clip;
    PenObjStyle LineStyle;
    ObjTextStyle TextStyle;
    BYTE Color[3] = {255, 255, 255};
    int ColorFlag = 1;
    ExternalFileLink LastFile;
    ObjSelectStyle SelectStyle;
    CensorProperties Censor;
};

// The one DrawToolSettings of the process, created on first use (user interface thread only).
DrawToolSettings& GetToolSettings();

// Sets the six elements of target to those of source.
void CopyMatrix(Gdiplus::Matrix& target, const Gdiplus::Matrix& source);
