#pragma once
// The scroll view every window that edits a picture with the mouse tools derives from: the
// editor's painter view, the capture overlay's view and the explorer's preview.
//
// The view owns the current tool and a transform handler that sees every mouse message first;
// the tool commands 3031-3072 choose the tool. Tools never draw on the screen: they change the
// object they hold and ask the view for a repaint of the area that changed. Only the paint event
// draws, into one back buffer: the subclass's picture (OnDraw), then the objects of the tools
// and the current object with its handles through a CDC over the same buffer (so R2_NOT inverts
// the picture beneath), then one copy to the screen. A repaint of the whole viewport uses the
// window's own buffer, which Qt copies to the screen, instead of the view's.
//
// Coordinates: "client" is the viewport of the view, "logical" the scrolled drawing (client plus
// scroll position), "view" the zoomed picture's coordinates (logical minus the image origin),
// "image" the canvas's pixels (view through the zoom). Client points are the widget's own
// points, or, in a view that asks for device pixels (SetClientInDevicePixels), the screen's
// pixels under the viewport whatever the scale factor: the view then paints its picture one
// picture pixel to one screen pixel, and the pointer's place is read to the pixel.
//
// Interface for subclasses (kept stable; the overlay and the explorer preview build on it):
//  - the ten tool slots below, in their order, and GetOverlayState;
//  - OnDraw (QPainter*) paints the picture into the back buffer, clipped to the exposed area;
//    GetPaintDC() is the CDC over the same buffer, null outside the paint event;
//  - SetScrollSizes / GetScrollPosition / ScrollToPosition and the coordinate conversions;
//  - OnWheel, OnViewKeyDown for the subclass's own keys, OnViewportResized.
// User-interface thread only.

#include "canvas/ZoomScale.h"
#include "controls/PropertyBarList.h"
#include "imaging/FCObjImage.h"
#include "platform/framework/CView.h"
#include "platform/gdiplus/GdiDC.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>
#include <optional>

class CObj;
class CTool;
class CTransformTool;
class FCObjCanvas;
class FCObjSelect;
class QMouseEvent;
class QPainter;
struct DrawToolSettings;
struct PictureRows;

// Messages the tools post to their view.
constexpr UINT WM_TOOL_ROTATE = 0x608;       // wParam the rotation value
constexpr UINT WM_TOOL_TRANSPARENCY = 0x609; // wParam x, lParam y
constexpr UINT WM_TOOL_POINT = 0x610;        // wParam MAKELONG(x, y) (client), lParam the code
constexpr UINT WM_PAN_OFFSET = 0x801;        // wParam dx, lParam dy (pan bar mode 1)
constexpr UINT WM_PAN_MOVE_LAYER = 0x802;    // wParam dx, lParam dy (pan bar mode 2)

// Codes of WM_TOOL_POINT.
constexpr LPARAM TOOLPOINT_GETCOLOR = 0;
constexpr LPARAM TOOLPOINT_MAGICWAND = 0x10000;
constexpr LPARAM TOOLPOINT_FILL = 0x20000;
constexpr LPARAM TOOLPOINT_BRUSH_DOWN = 0x30000;
constexpr LPARAM TOOLPOINT_BRUSH_MOVE = 0x30001;
constexpr LPARAM TOOLPOINT_BRUSH_UP = 0x30002;
constexpr LPARAM TOOLPOINT_BRUSH_END = 0x30003;

// Mouse and key flags of the handlers.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Key codes the view itself handles (cursor nudging).
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DIVIDE = 0x6F;

// What the capture overlay tells its tools: the cursor rules and the fixed-region box read it.
struct DrawOverlayState
{
    bool modeFlag = false;   // the overlay's mode flag (a second selection mode)
    bool pickActive = false; // a pick is running
    int pickMode = 0;        // the pick's two mode values (0 or 1 each)
    int pickSubMode = 0;
    int pickFlags = 0;       // the pick's flags (0..7), which choose the window cursor
    SIZE fixedSize{0, 0};    // the fixed-region size, 0 × 0 when the settings give none
    RECT fixedRect{0, 0, 0, 0}; // else the fixed rectangle, whose size is used
};

// Points through the canvas's zoom scale (canvas/ZoomScale.h): a view point to the picture point
// it shows, and a picture point to the first view point that shows it.
POINT ToImagePoint(int zoom, POINT pt);
POINT ToViewPoint(int zoom, POINT pt);
// The flags of the mouse handlers for a mouse event's buttons and keys, or for buttons and keys
// held now.
UINT DrawViewMouseFlags(const QMouseEvent* e);
UINT DrawViewMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The screen pixel under a point of a widget whose screen has the ratio.
POINT PixelUnderPoint(const QPointF& p, qreal ratio);
// How many times larger than the picture a zoom shows it.
inline double ZoomRatio(int zoom)
{
    return zoomscale::Factor(zoom);
}

class CDrawView : public CScrollView
{
    DECLARE_QV_DYNCREATE(CDrawView)
    DECLARE_MESSAGE_MAP()

public:
    CDrawView();
    ~CDrawView() override;

    // --- the tool slots, in this order ---------------------------------------------------------
    // The object under a client point: the current object (client flag 1) when its StartDrag
    // hits; subclasses may answer objects in image coordinates with the flag left 0.
    virtual CObj* HitTestObject(POINT point, int& bClient);
    virtual PropertyBarList& GetPropertyBarList();
    // The canvas whose zoom the conversions read; none in the base.
    virtual FCObjCanvas* GetCanvas();
    virtual CToolDialogBar* ShowPropertyBar(UINT nID);
    virtual DrawToolSettings& GetToolSettings();
    virtual void SelectTool(int nKind);
    // The tool of a kind and the last-kind slot it is remembered in (CreateToolForKind); a view
    // may give a kind a tool of its own.
    virtual std::unique_ptr<CTool> CreateTool(int nKind, int& nRemember);
    // Takes the finished object (the view owns it from here); the base releases the capture and
    // deletes it.
    virtual void CommitToolObject(CObj* pObj);
    virtual void ReleaseMouse();
    // Grabs the pointer for the view; nonzero on success.
    virtual BOOL CaptureMouse(POINT point);
    // The window that hosts the tool property bars; none: tools work without bars.
    virtual CWnd* GetPropertyBarHost();
    // Null except in the capture overlay.
    virtual const DrawOverlayState* GetOverlayState() const { return nullptr; }
    // The text of a tool's hint on its property bar, as this view's user reads it.
    virtual QString ToolHintText(UINT nStringId) const;

    // --- tools ------------------------------------------------------------------------------------
    int GetToolKind() const { return m_nToolKind; }
    CTool* GetCurrentTool() const { return m_pCurrentTool.get(); }
    CTransformTool* GetTransformTool() const { return m_pTransformTool.get(); }
    // Whether the current tool or the transform handler has the mouse.
    bool IsToolTracking() const;
    // Ends any tracking (the object of the tool is dropped) and releases the grab.
    void CancelTracking();
    // The kind a tool command selects (-1: not a tool command) and whether it shows a check mark
    // for the current kind.
    int ToolKindForCommand(UINT nID) const;
    bool IsToolCommandChecked(UINT nID) const;
    void OnToolCommand(UINT nID);
    // The last chosen selection, line and shape kinds.
    int GetLastSelectionKind() const { return m_nLastSelectionKind; }
    int GetLastLineKind() const { return m_nLastLineKind; }
    int GetLastShapeKind() const { return m_nLastShapeKind; }
    void SetLastKinds(int selection, int line, int shape);

    // --- the current object (the floating shape of the editor) -----------------------------------
    CObj* GetCurrentObject() const { return m_pCurrentObject.get(); }
    void SetCurrentObject(CObj* pObj);
    // Gives up the current object without deleting it.
    CObj* TakeCurrentObject() { return m_pCurrentObject.release(); }
    // Handles of the current object are drawn (the editor's handles flag).
    void SetDrawHandles(bool b) { m_bDrawHandles = b; }
    bool GetDrawHandles() const { return m_bDrawHandles; }

    // --- the picture --------------------------------------------------------------------------------
    FCObjImage& GetViewImage() { return m_ViewImage; }
    // The picture the view shows: its view image, unless a derived view shows a picture it holds
    // anyway that is exactly what the view image would be (then the view image stays empty). Such
    // a picture is 32 bits and opaque: its rows are painted where they lie, with no screen copy.
    virtual const FCObjImage& ShownImage() { return m_ViewImage; }
    // The view image changed: its screen copy is made again at the next paint.
    void ViewImageChanged();
    // Only the area (image pixels) of the shown picture changed, its size staying: the screen
    // copy and the stretch are made again there alone, and only the client area showing it is
    // repainted. The screen then shows what ViewImageChanged would have shown.
    void ViewImageAreaChanged(const QRect& area);
    POINT GetImageOrigin() const { return m_ptImageOrigin; }
    void SetImageOrigin(POINT pt) { m_ptImageOrigin = pt; }
    // Paints the view image zoomed into its place (image origin, zoomed size) on the painter,
    // clipped to the area, smooth or by plain pixel replication. Only the visible part is
    // stretched, and kept until the zoom, the scroll position or the picture change. Returns the
    // rectangle it painted.
    QRect PaintViewImage(QPainter& painter, const QRect& area, int zoom, bool smooth);

    // --- scrolling -------------------------------------------------------------------------------------
    void SetScrollSizes(int nMapMode, QSize total, QSize page = {}, QSize line = {});
    QSize GetTotalSize() const { return m_totalSize; }
    QPoint GetScrollPosition() const;
    void ScrollToPosition(QPoint pos);
    QSize GetClientSize() const;
    QRect GetClientRect() const { return QRect(QPoint(0, 0), GetClientSize()); }

    // --- coordinates -----------------------------------------------------------------------------------
    // Client points in the screen's pixels (true) or the widget's own points (the default).
    void SetClientInDevicePixels(bool b);
    bool IsClientInDevicePixels() const { return m_bDevicePixels; }
    // Screen pixels per widget point of the viewport: its device pixel ratio in a view whose
    // client points are device pixels, else 1.
    qreal ClientPixelRatio() const;
    // A pointer position in widget points as a client point (the pixel under it).
    POINT ClientPointFromWidget(const QPointF& p) const;
    // A client rectangle (right and bottom exclusive) as the widget points that cover it.
    QRect WidgetRectFromClient(const QRect& rc) const;
    POINT ClientToLogical(POINT pt) const;
    RECT ClientToLogicalRect(const RECT& rc) const;
    POINT ViewToImagePoint(POINT pt);
    RECT ViewToImageRect(const RECT& rc);
    int GetZoom();
    void ObjectClientToLogical(CObj* pObj) const;
    void ObjectLogicalToClient(CObj* pObj) const;
    void ObjectViewToImage(CObj* pObj);
    void ObjectImageToView(CObj* pObj);
    // The client point in screen coordinates and back (root pixels in a view whose client
    // points are device pixels).
    POINT ClientToScreen(POINT pt) const;
    POINT ScreenToClient(POINT pt) const;

    // --- painting ----------------------------------------------------------------------------------------
    // The context over the back buffer while the paint event runs; null at any other time, so
    // nothing can draw on the view outside it.
    CDC* GetPaintDC() const { return m_pPaintDC; }
    bool IsPainting() const { return m_pPaintDC != nullptr; }
    // Asks for a repaint of a client rectangle (right and bottom exclusive); the view counts the
    // asks (tests read the count and the last area).
    void InvalidateClientRect(const RECT& rc);
    // Asks for a repaint of the whole client area.
    void Invalidate();
    int GetRepaintRequests() const { return m_nRepaintRequests; }
    // How many paints went straight into the window's buffer (whole repaints) instead of
    // through the view's own buffer.
    int GetDirectPaints() const { return m_nDirectPaints; }
    RECT GetLastRepaintRect() const { return m_rcLastRepaint; }
    // A copy of what the view shows (the whole client area painted into an image).
    QImage GrabViewImage();
    // Draws what the view shows over the client area the target stands for (its origin and
    // size, in client coordinates, which may lie outside the viewport): the picture, then the
    // tools' objects. Another window showing more of the same drawing paints itself with it.
    void RenderPart(Gdiplus::Bitmap& target);
    // The client area being painted while OnDraw runs (the target's, at its origin).
    QRect PaintedClientArea() const { return m_rcPainted; }

    // The cursor the view shows (a cursor id).
    void SetViewCursor(UINT nCursorId);
    UINT GetViewCursor() const { return m_nCursorId; }

    // The shift and control keys as the server knows them now.
    static bool IsShiftDown();
    static bool IsControlDown();
    // Control as it was held when the key being handled went down (a key can be handled after
    // the user let go of Control); outside a key event the server's state now.
    bool IsControlDownForKey() const;

    // --- mouse and keys, as the window delivers them (tests may call them directly) ---------------
    virtual void OnLButtonDown(UINT nFlags, POINT point);
    virtual void OnLButtonUp(UINT nFlags, POINT point);
    virtual void OnMouseMove(UINT nFlags, POINT point);
    virtual void OnLButtonDblClk(UINT nFlags, POINT point);
    virtual void OnRButtonDown(UINT nFlags, POINT point);
    virtual void OnRButtonUp(UINT nFlags, POINT point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Wheel turned (delta > 0 forward); the base does nothing.
    virtual void OnMouseWheel(UINT nFlags, int zDelta, POINT point) {}

    void OnInitialUpdate() override;

    // The view's own widget pieces.
    QWidget* GetViewport() const;

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    void OnDestroy() override;
    // The viewport's size changed.
    virtual void OnViewportResized() {}
    // Moves the pointer by an arrow key's step (client points); false when the pointer could not
    // be read. The base moves the live pointer, kept on the client area.
    virtual bool NudgePointer(int dx, int dy);
    // What the default window handling does with a mouse message nobody took: nothing.
    virtual void DefaultMouse(UINT message, UINT nFlags, POINT point) {}
    // Draws the tools' objects, the current object and its handles on the context.
    virtual void DrawToolObjects(CDC* pDC);
    // A repaint of a client rectangle (right and bottom exclusive) was asked for; none: of the
    // whole view. For a subclass whose drawing other windows show too.
    virtual void OnRepaintAsked(const RECT* pClientRect) {}
    // Whether OnDraw paints every pixel of the area it is given itself; else the window colour is
    // laid under it first.
    virtual bool DrawsWholeArea() const { return false; }
    // Fills the area with the window colour (what lies under a drawing that leaves pixels out).
    void FillWithWindowColour(QPainter& painter, const QRegion& area) const;

    void OnToolCommandRange(UINT nID);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    void OnLassoCommand();

private:
    friend class DrawViewWidget;
    friend class DrawViewport;
    void PaintViewport(const QRegion& exposed);
    bool RenderBackBuffer(const QRect& exposed);
    // Draws the area of the view (client coordinates) on the target: picture, tools' objects.
    void RenderInto(Gdiplus::Bitmap& target, const QRect& exposed);
    // A repaint of the whole viewport drawn straight into the window's buffer when that is
    // plain 32-bit memory; false (nothing drawn) otherwise.
    bool PaintIntoWindowBuffer(const QRegion& exposed);
    // The buffer Qt copies the window from, while it is plain 32-bit memory whose pixels are the
    // client's (a pure offset, at the view's ratio): the client's top-left pixel lies at `at`,
    // and the paint event under way may change only `clip` (device pixels).
    bool WindowBufferUnderViewport(QImage*& image, QPoint& at, QRegion& clip);
    // Whether the picture is painted from its own rows rather than from the screen copy.
    bool ShowsPictureRows(const FCObjImage& shown) const;
    // The screen copy of the picture, made again when stale.
    const QImage& ScreenImage(const FCObjImage& shown);
    // The rows a stretch of the picture reads: its own, or its screen copy's.
    PictureRows StretchSource(const FCObjImage& shown);
    void RebuildStretch(const FCObjImage& shown, const QRect& visibleLogical, int zoom,
                        bool smooth);
    void ApplyCursor();

    std::unique_ptr<CObj> m_pCurrentObject;
    FCObjImage m_ViewImage;
    POINT m_ptImageOrigin{0, 0};
    std::unique_ptr<CTool> m_pCurrentTool;
    std::unique_ptr<CTransformTool> m_pTransformTool;
    int m_nKeyStep = 1;
    // While a key is handled: whether Control was held with it.
    std::optional<bool> m_keyControl;
    int m_nToolKind = 0;
    int m_nLastShapeKind = 25;
    int m_nLastSelectionKind = 1;
    int m_nLastLineKind = 17;
    PropertyBarList m_PropertyBars;

    bool m_bDrawHandles = true;
    bool m_bDevicePixels = false;
    UINT m_nCursorId = 0;
    QSize m_totalSize;
    QPointer<class DrawViewWidget> m_pWidget;
    CDC* m_pPaintDC = nullptr;
    QRect m_rcPainted;
    std::unique_ptr<Gdiplus::Bitmap> m_pBackBuffer;
    int m_nRepaintRequests = 0;
    int m_nDirectPaints = 0;
    RECT m_rcLastRepaint{0, 0, 0, 0};

    // The view image as the screen shows it (none while the picture is shown from its own rows and
    // no stretch needs it), and its stretch over the visible area.
    QImage m_ScreenImage;
    bool m_bScreenImageStale = true;
    QImage m_Stretch;
    QRect m_rcStretch;       // logical area the stretch covers
    QRect m_rcStretchSource; // the picture's part it is made from
    bool m_bStretchBands = false; // made by the smooth stretches, which remake bands of rows
    int m_nStretchZoom = 0x7FFF;
    bool m_bStretchSmooth = false;
    QPoint m_ptStretchOrigin;
};

// Copies the source rectangle of the image into the destination rectangle of the context,
// smoothly (halftone). Nothing for an image without pixels or outside the paint event.
void StretchDrawImage(const FCObjImage& img, CDC* pDC, const RECT& rcDest, const RECT& rcSrc);
// The marching ants of a selection: its edge for the zoom, every edge point inside the clip
// rectangle (image coordinates) drawn at (offset + view position) in white or black by the
// phase's diagonal stripes; the phase then advances by one, unless the caller steps it itself
// (a drawing painted by several windows at each step).
void DrawSelectionEdge(CDC* pDC, FCObjSelect& selection, int zoom, const RECT& rcClip, int offsetX,
                       int offsetY, bool bAdvance = true);
// The pattern byte of the marching ants for a phase and a row.
BYTE SelectionEdgePattern(int phase, int row);

// One entry of an undo list: the commands to undo and to redo it (either may be none).
struct UndoEntry
{
    class FCCmdArtPrider* pUndo = nullptr;
    class FCCmdArtPrider* pRedo = nullptr;
    // Deletes both commands unless they are none or -1.
    void DeleteCommands();
};
