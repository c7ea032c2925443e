#pragma once
// The root of the drawing objects: the fields every object has, its handle protocol
// (StartDrag, then per mouse move MoveHandle and SetDragPoint), and the drawing state the family
// shares (marching ants, preview pen).
//
// An object's geometry is stored untransformed; its Transform acts about the centre of its
// bounding rectangle wherever it is drawn or hit-tested.

#include "drawing/DrawStyles.h"
#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"

#include <QString>

template <class T> class OptionFields;

class FCObjImage;

// Object kind codes (the stored "ObjectType").
enum ObjectTypeCode
{
    OBJ_LASSO_SELECTION = 3,
    OBJ_POLYGON_SELECTION = 5,
    OBJ_RECT_SELECTION = 6,
    OBJ_REGION_SELECTION = 7,
    OBJ_ROUNDRECT_SELECTION = 8,
    OBJ_ELLIPSE_SELECTION = 9,
    OBJ_CIRCLE_SELECTION = 10,
    OBJ_IMAGEBOX_SELECTION = 11,
    OBJ_PEN = 16,
    OBJ_LINE = 17,
    OBJ_POLYGON = 18,
    OBJ_POLYLINE = 19,
    OBJ_BEZIER = 20,
    OBJ_CURVE = 21,
    OBJ_CLOSED_CURVE = 22,
    OBJ_POLYGON_TYPE5 = 23,
    OBJ_BOX = 24,
    OBJ_BOX_CALLOUT = 25,
    OBJ_NOTEPAD = 26,
    OBJ_REGION = 27,
    OBJ_ROUNDRECT = 28,
    OBJ_ROUNDRECT_CALLOUT = 29,
    OBJ_ELLIPSE = 30,
    OBJ_CIRCLE = 31,
    OBJ_STAMP = 32,
    OBJ_TEXT = 33,
    OBJ_STEP_MARKER = 34,
    OBJ_STAMP_TYPE3 = 35,
    OBJ_CLIP = 39
};

// Handle modes.
enum HandleMode
{
    HANDLE_RESIZE = 0,
    HANDLE_TRANSFORM = 1
};

// Stored object keys read by more than one class.
namespace objkeys {
inline constexpr const char* ObjectType = "ObjectType";
inline constexpr const char* HandleType = "HandleType";
inline constexpr const char* Matrix = "Matrix";
inline constexpr const char* ShapeProperties = "\\ShapeProperties";
inline constexpr const char* SelectProperties = "\\SelectProperties";
inline constexpr const char* LineProperties = "\\LineProperties";
inline constexpr const char* UpLeftX = "UpLeft_X";
inline constexpr const char* UpLeftY = "UpLeft_Y";
inline constexpr const char* DownRightX = "DownRight_X";
inline constexpr const char* DownRightY = "DownRight_Y";
} // namespace objkeys

// Whether a stored kind code is that of a drawn object (styles are read back only for those).
inline bool IsDrawnObjectType(int type)
{
    return type >= 16 && type <= 36;
}

// What an object draws with: its pen and brush, and whether each is used. A region fills its own
// area (fillsRegion; nothing when it has none) instead of its outline.
struct ObjDrawStyle
{
    const Gdiplus::Pen* pen = nullptr;
    const Gdiplus::Brush* brush = nullptr;
    bool usePen = false;
    bool useBrush = false;
    bool fillsRegion = false;
    const Gdiplus::Region* region = nullptr;
};

// The record of a line style (its pen alone) and of a shape style (pen and brush); empty for none.
ObjDrawStyle LineDrawStyle(const PenObjStyle* style);
ObjDrawStyle ShapeDrawStyle(const ObjStyle* style);

// What a drawing object is, as the editor tells kinds apart.
enum class ObjKind
{
    Rectangle,
    BoundingBox, // the editor's frame around a layer being transformed
    ExtendedBox,
    RoundRect,
    RoundCallout,
    BoxCallout,
    Note,
    Ellipse,
    Circle,
    SymmetricShape,
    Stamp,
    Text,
    FreeHand,
    Polygon,
    Line,
    Region,
};

// The tool style families: a change to one family's style restyles the current object when it
// is of that family.
enum StyleFamily
{
    STYLE_FAMILY_NONE = 0,
    STYLE_FAMILY_SHAPE = 1,
    STYLE_FAMILY_STAMP = 8,
    STYLE_FAMILY_LINE = 32,
    STYLE_FAMILY_TEXT = 64,
};

// The selection an object without a style becomes.
enum class SelectionShape
{
    None,
    Rectangle, // its bounding rectangle
    Ellipse,   // the ellipse in its bounding rectangle
    Picture,   // the picture of its stamp file
    Outline,   // the area its points enclose
};

class CObj
{
public:
    CObj() = default;
    virtual ~CObj() = default;
    CObj(const CObj&) = delete;
    CObj& operator=(const CObj&) = delete;

    virtual ObjKind Kind() const = 0;
    // The name the layer list shows for the object; empty for a kind without one.
    virtual QString KindName() const { return {}; }
    virtual StyleFamily GetStyleFamily() const { return STYLE_FAMILY_NONE; }
    virtual SelectionShape GetSelectionShape() const { return SelectionShape::None; }
    // A tool drawing the object by dragging: PlaceAt where the button went down, StretchTo at
    // each move (a box's far corner, a line's end, a freehand object's next point).
    virtual void PlaceAt(int x, int y) {}
    virtual void StretchTo(int x, int y) {}

    virtual bool HasStyle() const { return false; }
    // The pen and brush of the object's own style; nothing by default.
    virtual ObjDrawStyle GetDrawStyle() const { return {}; }
    virtual void ApplyOptions(const DrawToolSettings& settings) {}
    virtual void DrawTracker(CDC* pDC) = 0;
    // Draws the object with its style onto the context, never smoothed; nothing without one.
    virtual void Draw(CDC* pDC);
    // Re-creates the image at the object's drawn bounds (32 bits) and draws the object into it.
    virtual void RenderToImage(FCObjImage& img);
    virtual void Offset(int dx, int dy) = 0;
    virtual void Scale(float fx, float fy) = 0;
    virtual void DrawHandles(CDC* pDC) = 0;
    virtual UINT GetHandleCursor() const = 0;
    virtual void MoveHandle(int x, int y) = 0;
    virtual void LogicalToDevice(CDC* pDC) = 0;
    virtual CObj* Clone() const = 0;
    virtual void GetBoundingRect(RECT* rect) const = 0;
    virtual ObjBlend* GetBlend() const { return nullptr; }
    virtual ObjShadow* GetShadow() const { return nullptr; }
    virtual ObjBevel* GetBevel() const { return nullptr; }
    virtual ObjSmoothEdge* GetSmoothEdge() const { return nullptr; }
    // Adds the object's outline to path in its box coordinates, the box being (0, 0, w, h) (its
    // bounding rectangle moved to the origin); a text box gives its letters when forImage is set.
    // The default is the box itself.
    virtual void AddOutline(Gdiplus::GraphicsPath& path, int w, int h, bool forImage) const;
    virtual bool Save(const QString& key) const;
    virtual bool Load(const QString& key);
    // The values every object stores first: its type, the transform's six elements truncated to
    // whole numbers (for older readers; read, but not taken), the handle type and the exact
    // transform. Type and handle type are taken only when all the numbers are there; a key
    // without the exact transform, or with one that is not six finite numbers, keeps the
    // object's own (the truncated elements would turn most rotations into a collapse).
    static const OptionFields<CObj>& BaseFields();
    virtual int HitTest(int x, int y) const = 0;
    virtual int GetHandleCount() const = 0;
    virtual POINT GetHandlePos(int n) const = 0;
    virtual void ResetGeometry() {}

    bool StartDrag(int x, int y);
    void SetDragPoint(int x, int y) { DragPoint = POINT{x, y}; }
    void SetHandleType(int mode) { HandleType = mode; }
    void CopyBase(CObj& target) const;

    // The transform about the centre of the bounding rectangle: p → c + Transform(p − c).
    Gdiplus::Matrix GetWorkingMatrix() const;
    // The centre the transform turns about, in integers.
    POINT GetTransformCenter() const;
    // A container point mapped back into the object's own coordinates, truncated.
    POINT MapToObject(int x, int y) const;

    int CurrentHandle = -1;
    Gdiplus::Matrix Transform;
    POINT DragPoint{0, 0};
    int ObjectType = 0;
    int HandleType = 0;
};

// --- shared drawing state and routines -----------------------------------------------------

// Phase of the marching-ants routine, 0..16 (user interface thread only).
extern int AntsPhase;

// The LineDDA callback of the marching ants: 8 pixels in the text colour, 9 in the background
// colour. data is the CDC.
void DrawAntsPixel(int x, int y, LPARAM data);
// One marching-ants line from a to b on a context.
void DrawAntsLine(CDC* pDC, POINT a, POINT b);
// Advances a tracker counter: back to 0 once it has reached 16.
int AdvanceTrackerCounter(int& counter);

// Turns an offset from a box centre by an angle in radians (y down, positive clockwise),
// each coordinate truncated.
POINT RotatePoint(int dx, int dy, double angle);

// The process-wide preview pen and brush and the wire flag.
void CreatePreviewPen(Gdiplus::ARGB color, int wire);
void DeletePreviewPen();
void SetPreviewPen(Gdiplus::ARGB color, int wire);
Gdiplus::Pen* GetPreviewPen();
Gdiplus::Brush* GetPreviewBrush();
int GetWireMode();

// The default colour and wire flag of the profile section "Draw".
inline constexpr Gdiplus::ARGB kDefaultPreviewColor = 0xFFFF3000;
inline constexpr int kDefaultWireMode = 1;

// Start-up: the preview pen from the profile's "Draw" section ("Color", "Wire").
void CreatePreviewPenFromProfile();
// Exit: the pen's colour and the wire flag written back to "Draw", then the pen freed.
void SavePreviewPenToProfile();
