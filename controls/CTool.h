#pragma once
// The mouse tools of a draw view. A creation tool builds a drawing object from the tool settings
// while the mouse is dragged and hands it to the view's CommitToolObject; the point tools post
// their point to the view instead. A tool never draws: a track step changes the object and asks
// the view to repaint the union of its old and new extent; the view paints the object.
//
// Class tree: CTool > CCreationTool > CBoxTool > CFixedRegionTool > CWindowTool;
// CCreationTool > CLassoTool, CPolygonTool, CLineTool > CRotateTool; CCreationTool >
// CFillGradientTool; CTool > CTransformTool, CPanTool, CSetTransparencyTool, CGetColorTool,
// CPaintBrushTool, CClickPickTool. User-interface thread only.

#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CDrawView;
class CObj;
class CToolDialogBar;
class IToolCommitSite;
struct DrawToolSettings;
struct ToolKindRow;

// Cursor ids of the tools (the view turns them into shapes).
enum ToolCursorId : UINT
{
    CUR_PAN = 3031,
    CUR_GETCOLOR = 3033,
    CUR_ROTATE = 3034,
    CUR_CURVE = 3035,
    CUR_BEZIER = 3038,
    CUR_POLYLINE = 3039,
    CUR_STAMP = 3040,
    CUR_FILL = 3041,
    CUR_CLIP = 3042,
    CUR_BRUSH = 3043,
    CUR_SHAPE = 3044,
    CUR_CIRCLE = 3045,
    CUR_POLYGON = 3046,
    CUR_LINE = 3047,
    CUR_ELLIPSE = 3048,
    CUR_TEXT = 3049,
    CUR_SEL_LASSO = 3050,
    CUR_SEL_RECT = 3051,
    CUR_SEL_CIRCLE = 3052,
    CUR_SEL_POLYGON = 3053,
    CUR_SEL_LINE = 3054,
    CUR_SEL_ELLIPSE = 3055,
    CUR_SELECTION = 3072,
    CUR_FIXED_REGION = 3078,
    CUR_WINDOW = 3080,
    CUR_FREEHAND = 31023,
    CUR_ZOOM = 32337,
    CUR_ZOOM_BOX = 33223,
    CUR_TRANSPARENCY = 1339,
    // The capture overlay's cursors.
    CUR_OVERLAY_SHIFT = 4123,
    CUR_OVERLAY_MODE = 5705,
    CUR_OVERLAY_WINDOW = 1799,
    CUR_OVERLAY_WINDOW_ELEMENT = 1804,
    CUR_OVERLAY_WINDOW_SHIFT = 4122,
    CUR_OVERLAY_ELEMENT_SHIFT = 31012,
    CUR_OVERLAY_WINDOW_MODE = 5704,
    CUR_OVERLAY_ELEMENT_MODE = 31013,
};

// Usage hints (string ids) the selection bar shows.
enum ToolHintId : UINT
{
    HINT_POLYGON = 3073,
    HINT_LASSO = 3074,
    HINT_LINE = 3075,
    HINT_BOX = 3077,
    HINT_FIXED_REGION = 3078,
    HINT_WINDOW = 3080,
    HINT_PAN = 3199,
    HINT_ZOOM_BOX = 33223,
    HINT_GETCOLOR = 31022,
};

// Box kinds of CBoxTool.
enum BoxKind
{
    BOX_RECT = 1,
    BOX_ROUNDRECT = 2,
    BOX_ELLIPSE = 3,
    BOX_CIRCLE = 4,
    BOX_EXTENDED_CIRCLE = 5,
    BOX_CALLOUT = 16,
    BOX_ROUNDRECT_CALLOUT = 17,
    BOX_NOTEPAD = 18,
    BOX_ZOOM = 21,
    BOX_NONE = 22,
    BOX_CLIP = 23,
    BOX_IMAGE_TYPE3 = 24,
    BOX_FRAME = 25,
    BOX_STAMP = 26,
    BOX_TEXT = 27,
    BOX_FIXED_REGION = 28,
};

class CTool
{
public:
    CTool(CDrawView* pView, UINT nCursorId);
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    virtual BOOL OnLButtonDown(POINT point) { return FALSE; }
    virtual BOOL OnLButtonUp(POINT point) { return FALSE; }
    virtual BOOL OnMouseMove(POINT point) { return FALSE; }
    virtual BOOL OnRButtonDown(POINT point) { return FALSE; }
    virtual BOOL OnRButtonUp(POINT point) { return FALSE; }
    virtual BOOL OnLButtonDblClk(POINT point) { return FALSE; }
    // The cursor id the view shows for the tool.
    virtual UINT GetCursor() const { return m_nCursorId; }
    // Ends tracking: the view's grab is released.
    virtual void EndTracking();
    virtual BOOL BeginTracking(POINT point);
    // Hands the object to the view; the view owns it from here.
    virtual void Commit(POINT point);
    virtual void TrackTo(POINT point) {}
    virtual CToolDialogBar* ShowPropertyBar() { return nullptr; }

    // What the tool does with the object it commits, before the view draws it: the tool kind's
    // own commit (see ToolKinds.h); true when the commit ends there. obj may be taken.
    virtual bool CommitObject(IToolCommitSite& site, std::unique_ptr<CObj>& obj);
    // The row of the kind the tool was made for; null for a tool made by hand.
    const ToolKindRow* GetKindRow() const { return m_pKindRow; }
    void SetKindRow(const ToolKindRow* pRow) { m_pKindRow = pRow; }

    // Shows the tool's bar and keeps it.
    void ActivatePropertyBar();
    CToolDialogBar* GetPropertyBar() const { return m_pPropertyBar; }
    bool IsTracking() const { return m_bTracking; }
    CObj* GetObject() const { return m_pObject.get(); }
    UINT GetCursorId() const { return m_nCursorId; }
    CDrawView* GetView() const { return m_pView; }
    // The client rectangle the object covers with its outline and handles (empty without one).
    RECT ObjectExtent() const;
    // A client point as the view's point messages carry it: x in the low word, y in the high.
    static WPARAM PackPoint(POINT p);

protected:
    // What a tool that commits on release and tracks on move does: nothing (FALSE) unless it
    // tracks.
    BOOL CommitWhileTracking(POINT point);
    BOOL TrackWhileTracking(POINT point);
    // One track step: the object changes through change(), and the view repaints the union of
    // the object's extent before and after.
    void TrackStep(const std::function<void()>& change);
    void AskRepaint(const RECT& before);

    std::unique_ptr<CObj> m_pObject;
    CDrawView* m_pView;
    UINT m_nCursorId;
    CToolDialogBar* m_pPropertyBar = nullptr;
    bool m_bTracking = false;
    const ToolKindRow* m_pKindRow = nullptr;
};

class CCreationTool : public CTool
{
public:
    CCreationTool(CDrawView* pView, UINT nCursorId, int bDrawing);

    // The object the tool makes from the settings; none when the kind makes none.
    virtual std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) = 0;
    UINT GetCursor() const override;
    void EndTracking() override;
    BOOL BeginTracking(POINT point) override;
    // While tracking, a release commits the object and a move tracks it.
    BOOL OnLButtonUp(POINT point) override { return CommitWhileTracking(point); }
    BOOL OnMouseMove(POINT point) override { return TrackWhileTracking(point); }
    int IsDrawing() const { return m_bDrawing; }

protected:
    // One track step placing the object's start, or stretching it, to the point.
    void PlaceObjectAt(POINT point);
    void StretchObjectTo(POINT point);

    int m_bDrawing;
};

class CBoxTool : public CCreationTool
{
public:
    CBoxTool(CDrawView* pView, UINT nCursorId, int nBoxKind, int bDrawing);

    BOOL OnLButtonDown(POINT point) override;
    UINT GetCursor() const override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
    void StartBox(POINT point);
    void SetBoxEnd(POINT point);
    virtual void TrackBoxTo(POINT point);
    int GetBoxKind() const { return m_nBoxKind; }

protected:
    int m_nBoxKind;
};

class CFixedRegionTool : public CBoxTool
{
public:
    CFixedRegionTool(CDrawView* pView, UINT nCursorId, int bDrawing);

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
    void TrackBoxTo(POINT point) override;
};

// The window under the pointer: a top-level window and its shape, or an element rectangle.
class CWindowTool : public CFixedRegionTool
{
public:
    CWindowTool(CDrawView* pView, UINT nCursorId, int bElement);

    UINT GetCursor() const override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
    void TrackBoxTo(POINT point) override;
    int IsElement() const { return m_bElement; }

private:
    int m_bElement;
    unsigned long m_LastWindow = 0;
};

class CLassoTool : public CCreationTool
{
public:
    CLassoTool(CDrawView* pView, UINT nCursorId, int bDrawing);

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    void Commit(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
};

class CPolygonTool : public CCreationTool
{
public:
    CPolygonTool(CDrawView* pView, UINT nCursorId, int nPolygonType, int bDrawing);

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    BOOL OnRButtonDown(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    void Commit(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
    int GetPolygonType() const { return m_nPolygonType; }

private:
    int m_nPolygonType;
    bool m_bPointPending = false;
};

class CLineTool : public CCreationTool
{
public:
    CLineTool(CDrawView* pView, UINT nCursorId, int bDrawing);

    BOOL OnLButtonDown(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
};

class CRotateTool : public CLineTool
{
public:
    CRotateTool(CDrawView* pView, UINT nCursorId);

    void Commit(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override { return nullptr; }
};

// The rotation value the rotate tool posts for a release point and the line's centre: the arc
// tangent of the slope, truncated to a whole number; 0 when the point is straight above or
// below the centre.
int RotationValue(POINT point, POINT centre);

class CFillGradientTool : public CCreationTool
{
public:
    CFillGradientTool(CDrawView* pView, UINT nCursorId);

    BOOL OnLButtonDown(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
};

class CTransformTool : public CTool
{
public:
    CTransformTool(CDrawView* pView, UINT nCursorId);

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    void TrackTo(POINT point) override;
    // The handle of the clone being dragged (-1 while idle).
    int GetDragHandle() const;
};

class CPanTool : public CTool
{
public:
    CPanTool(CDrawView* pView, UINT nCursorId);

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;

private:
    POINT m_ptLast{0, 0};
};

class CSetTransparencyTool : public CTool
{
public:
    CSetTransparencyTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

    BOOL OnLButtonDown(POINT point) override;
    BOOL BeginTracking(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
};

class CGetColorTool : public CTool
{
public:
    CGetColorTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;

private:
    LPARAM m_nPointCode = 0;
};

class CClickPickTool : public CTool
{
public:
    CClickPickTool(CDrawView* pView, UINT nCursorId, int nMode)
        : CTool(pView, nCursorId), m_nMode(nMode)
    {
    }

    BOOL OnLButtonDown(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
    int GetMode() const { return m_nMode; }

private:
    int m_nMode;
};

class CPaintBrushTool : public CTool
{
public:
    CPaintBrushTool(CDrawView* pView, UINT nCursorId) : CTool(pView, nCursorId) {}

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    void EndTracking() override;
    BOOL BeginTracking(POINT point) override;
    void Commit(POINT point) override;
    void TrackTo(POINT point) override;
    CToolDialogBar* ShowPropertyBar() override;
};
