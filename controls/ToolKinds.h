#pragma once
// The tool kinds of the draw views, one row each. A kind is the number the tool commands select,
// the settings store and the capture overlay opens with; its row says which tool it makes, which
// "last kind" of the tool commands it counts as, its cursor and property bar, the category folder
// its entries live in, the sample object the add-to-category dialog shows, the caption of its
// options group, what its tool does with the object it commits, what a category entry or a
// browsed file given to it does, what the right button does while it tracks, and what the capture
// overlay makes of its object. A kind without
// a row (12, 13, 40 and unknown numbers) makes no tool.

#include "platform/base/WinTypes.h"

#include <memory>
#include <span>

class CDrawView;
class CObj;
class CTool;
struct DrawToolSettings;

enum class ToolKind : int
{
    None = 0,
    SelectFreehand = 1,
    SelectLine = 2,
    SelectRectangle = 3,
    SelectPolygon = 4,
    SelectEllipse = 5,
    SelectCircle = 6,
    SelectImage = 7,
    MagicWand = 8,
    SelectWindow = 9,
    SelectObject = 10,
    SelectClosedCurve = 11,
    FixedRegion = 14,
    Transform = 15,
    Pan = 16,
    Line = 17,
    Freehand = 18,
    Polyline = 19,
    Bezier = 20,
    Curve = 21,
    ClosedCurve = 22,
    Stamp = 23,
    Frame = 24,
    Rectangle = 25,
    RoundRect = 26,
    Callout = 27,
    RoundRectCallout = 28,
    Notepad = 29,
    Polygon = 30,
    Ellipse = 31,
    Circle = 32,
    PaintBrush = 33,
    Clip = 34,
    Star = 35,
    ObjectBox = 36,
    Fill = 37,
    Gradient = 38,
    Hand = 39,
    ZoomBox = 41,
    Rotate = 42,
    Text = 43,
    Transparency = 44,
    TextBox = 45,
    Eyedropper = 46,
    Arrow = 47,
    Highlighter = 48,
    Pixelate = 49,
    Blur = 50,
    StepMarker = 51,
};

constexpr int ToolKindNumber(ToolKind kind)
{
    return int(kind);
}

// The "last kind" a kind is remembered as, for the commands that pick the last selection, line
// or shape tool again.
enum class ToolFamily
{
    None,
    Selection,
    Line,
    Shape,
};

// Category folder names (string ids).
constexpr UINT IDS_CATEGORY_CLIPS = 33015;
constexpr UINT IDS_CATEGORY_TEXTURES = 33016;
constexpr UINT IDS_CATEGORY_STAMPS = 33019;
constexpr UINT IDS_CATEGORY_PAINTBRUSHES = 33022;
constexpr UINT IDS_CATEGORY_CALLOUTS = 33023;
constexpr UINT IDS_CATEGORY_LINES = 33024;
constexpr UINT IDS_CATEGORY_SHAPES = 33025;
constexpr UINT IDS_CATEGORY_TEXTS = 33027;
constexpr UINT IDS_CATEGORY_EFFECT = 665;
constexpr UINT IDS_CATEGORY_CAPTURE = 676;

// The entries of a category folder: pictures, effect chains or drawing objects.
enum class CategoryMask
{
    None,
    Image,
    Effect,
    Object,
};

// The file a category entry or a browsed file gives the tool: which of the tool settings' file
// fields keeps it, and what giving it does.
enum class ToolFile
{
    None,
    // A picture whose shape becomes the selection (the selection style's file).
    Selection,
    // A drawing-object file committed as an object (kept as the last object file).
    Object,
    // The same, the file not kept.
    ObjectOnce,
    // A picture stamped on the canvas (the stamp's file).
    Stamp,
    // A picture that clips the current layer (the clip's file).
    Clip,
    // A picture the current layer is filled with (the fill's texture).
    Texture,
};

// What the right button does while the kind's tool tracks.
enum class RightButton
{
    // The drag is dropped.
    Cancels,
    // The polygon tools finish their shape.
    Finishes,
    // The tool takes the button itself, tracking or not.
    ToTool,
};

// The style record the kind's property bar edits: its family's shared one, or a line or shape
// style of the kind's own that is put in the shared record while the kind is chosen and kept
// aside while another is.
enum class ToolStyle
{
    Shared,
    OwnLine,
    OwnShape,
};

// What a view that commits tool objects does for the kinds whose objects are not simply drawn.
// Each is given the object in the coordinates the view commits in (the image editor's client
// points, the capture overlay's picture pixels), and may change it; true when the commit ends
// there.
class IToolCommitSite
{
public:
    // The zoom box: a click zooms a step, a box zooms to show it.
    virtual bool ZoomToBox(const CObj* pBox) = 0;
    // The gradient tool's line or box laid over the current layer.
    virtual bool FillGradient(std::unique_ptr<CObj> pLine) = 0;
    // The paint brush's strokes become the layer's pixels (the current object is converted).
    virtual bool ConvertCurrentObject() = 0;
    // The last object file placed into the box.
    virtual bool PlaceObjectFile(CObj* pBox) = 0;
    // The current layer clipped by the clip's picture in the box.
    virtual bool ClipToBox(CObj* pBox) = 0;
    // The selection style's picture becomes the selection in the box.
    virtual bool SelectImageInBox(CObj* pBox) = 0;
    // A rich-text box takes the rich-text editor's text as its picture; then it is drawn.
    virtual bool DrawRichText(CObj* pBox) = 0;
    // The picture under the box, pixelated or blurred, as a layer of its own.
    virtual bool CensorBox(CObj* pBox, bool bBlur) = 0;

protected:
    ~IToolCommitSite() = default;
};

// What the capture overlay does, on its accept, with the object of the kinds whose object is not
// simply the captured shape. Each is given the object in picture coordinates; true when the
// overlay has done all it does with it (else the object is the captured shape).
class IOverlayAcceptSite
{
public:
    // The window under the pointer, by its shape where it has one, becomes the captured area.
    virtual bool SelectWindowUnderPointer() = 0;
    // The profile's shape picture, fitted into the box, becomes the captured area.
    virtual bool SelectShapePictureInBox(const CObj* pBox) = 0;
    // While several areas are collected the shape is one more of them, and the capture goes on;
    // false otherwise.
    virtual bool CollectArea(std::unique_ptr<CObj>& pShape) = 0;

protected:
    ~IOverlayAcceptSite() = default;
};

struct ToolKindRow
{
    ToolKind kind;
    ToolFamily family;
    // The tool, made for a view with the row's cursor.
    std::unique_ptr<CTool> (*make)(CDrawView* pView, UINT nCursor);
    UINT cursor;
    // The property bar the tool shows in the image editor (0: none).
    UINT propertyBar;
    // The category folder's name (string id; 0: none) and its entries.
    UINT categoryFolder;
    CategoryMask categoryMask;
    // The sample object placed in a rectangle; null for kinds without one.
    std::unique_ptr<CObj> (*sample)(const DrawToolSettings& settings, const RECT& rc);
    // The caption of the tool's options group (string id; 0: none). The kind's own command
    // stands for its palette name: the text after the command tooltip's line break.
    UINT optionsCaption;
    // What the tool does with its object on commit, before it is drawn; null: it is drawn.
    bool (*commit)(IToolCommitSite& site, std::unique_ptr<CObj>& obj);
    // A category entry given to the tool, and a file browsed in its bar.
    ToolFile insertedFile;
    ToolFile browsedFile;
    RightButton rightButton;
    // A drawn shape floats as a selection while the selection style asks for it.
    bool floatsAsSelection;
    // The tool needs its stamp file to start; a click without a drag stamps it.
    bool stampsFile;
    // The tool command that chooses the kind, and the one that shows a check mark while it is
    // chosen (0: none; the two differ for a few kinds).
    UINT command;
    UINT checkedCommand;
    // The command of the last kind of a group (3036 shapes, 3037 lines, 3072 selections) that
    // shows its check mark too while the kind is chosen (0: none).
    UINT groupCommand;
    ToolStyle style;
    // What the capture overlay does with the tool's object on its accept; null: it is the
    // captured shape.
    bool (*overlayAccept)(IOverlayAcceptSite& site, std::unique_ptr<CObj>& obj);
};

// Every row, in kind order.
std::span<const ToolKindRow> ToolKindRows();
// The row of a kind; null for a number without one.
const ToolKindRow* FindToolKind(int nKind);
inline const ToolKindRow* FindToolKind(ToolKind kind)
{
    return FindToolKind(int(kind));
}

// What a tool command chooses: a kind (0 for a command of the range that chooses none, which the
// view takes as the pan tool), or the last kind chosen of a family.
struct ToolCommandChoice
{
    int kind = 0;
    ToolFamily lastOf = ToolFamily::None;
};
ToolCommandChoice ChoiceOfToolCommand(UINT nID);
// Whether a tool command shows its check mark while the kind is chosen; a command of the range
// that checks no kind shows it only while the kind is 0.
bool IsToolCommandCheckedFor(UINT nID, int nKind);
// The family whose shared style record the kind's property bar edits, and the slot its style
// has there (0, the family's own, for every kind without a style of its own).
ToolFamily StyleFamilyOf(int nKind);
int StyleSlotOf(int nKind);

// The tool of a kind for a view, null for a kind without one; nRemember is the family (0 none,
// 1 selection, 2 line, 3 shape) the view remembers the kind as.
std::unique_ptr<CTool> CreateToolForKind(CDrawView* pView, int nKind, int& nRemember);
// A sample object of a drawing tool from the tool settings, placed in rc; null for other tools.
std::unique_ptr<CObj> CreateObjectForTool(const DrawToolSettings& settings, int nToolKind,
                                          const RECT& rc);
