#pragma once
// The image editor's view of a document: the layered canvas flattened once per change over a
// white and pink checkerboard, shown zoomed and scrolled on the paper colour with a frame line,
// a pixel grid from zoom 2 and the selection's marching ants; the mouse tools of the draw view
// act on the document.
//
// Zoom: the canvas's zoom scale (canvas/ZoomScale.h: whole factors, reductions and any ratio
// between), stepped by the zoom commands, the keypad's + - / * and Ctrl with the wheel through
// 12.5 % to 800 %. User-interface thread only.

#include "controls/CDrawView.h"
#include "controls/ToolKinds.h"
#include "editor/PainterViewHost.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CImageFilters;
class CLayerListCtrl;
class CPainterDoc;
class CSheetQuorvex;
class FCObjCanvas;
class FCObjLayer;

// Renders every visible layer, from the bottom up, over a checkerboard of 32-pixel cells (white
// at the top left, then pink) into a 32-bit image of the canvas's size; left empty when that
// image cannot be made.
void RenderViewImage(const FCObjCanvas& canvas, FCObjImage& img);
// Renders the area (canvas pixels) of such an image again, the rest staying: its pixels become
// what RenderViewImage gives them.
void RenderViewImageArea(const FCObjCanvas& canvas, FCObjImage& img, const QRect& area);

class CPainterView : public CDrawView, public IToolCommitSite
{
    DECLARE_QV_DYNCREATE(CPainterView)
    DECLARE_MESSAGE_MAP()

public:
    CPainterView();
    ~CPainterView() override;

    CPainterDoc* GetPainterDoc() const;
    // The effect chain of Edit > Effects, shared by every editor view: loaded with the first
    // view, released with the last; null while no view exists. User-interface thread only.
    static CImageFilters* GetImageFilters();
    // Writes the chain to the settings (each time it changes, so that the next session finds it
    // even when the program does not end well); false when there is none or it is not written.
    static bool StoreImageFilters();
    // The current layer's part under the selection (all of it without one), the unselected
    // pixels white: what the effect sheet previews. Empty without a document or layer.
    std::unique_ptr<FCObjImage> MaskedCurrentLayer();

    // --- tool slots -------------------------------------------------------------------------
    CObj* HitTestObject(POINT point, int& bClient) override;
    PropertyBarList& GetPropertyBarList() override;
    FCObjCanvas* GetCanvas() override;
    void SelectTool(int nKind) override;
    // The text is typed in place on the picture here.
    std::unique_ptr<CTool> CreateTool(int nKind, int& nRemember) override;
    void OnShowEffectCategories();
    void OnShowCaptureFolder();
    void CommitToolObject(CObj* pObj) override;
    // The selection tools share their hints with the capture overlay; here no capture runs, so
    // the line about cancelling one is left out.
    QString ToolHintText(UINT nStringId) const override;
    void ReleaseMouse() override;
    BOOL CaptureMouse(POINT point) override;
    CWnd* GetPropertyBarHost() override;
    // The view became the active image: the shared bars act on it and show its tool's bar.
    void TakePropertyBars();
    // The window holding the view, given by the frame that makes it; null outside the editor's
    // window.
    void SetHost(IPainterViewHost* pHost) { m_pHost = pHost; }
    IPainterViewHost* GetHost() const { return m_pHost; }
    // The Layer Manager's list while it shows this view's document; null otherwise (a view of
    // its own may name another list).
    virtual CLayerListCtrl* GetBoundLayerList();
    // Tells the shown bar the image point under a client point and the current layer's colour
    // there (0 outside the layer).
    void ShowCursorInfo(POINT point);
    // "Swap Color": the pairs of the eyedropper's colour list replace colours of the current
    // layer, in one undo step, after the substitution dialog's OK.
    void OnSwapColor();
    virtual double GetZoomFactor();

    // --- zoom and layout ------------------------------------------------------------------------
    // Stores the zoom value and lays the image out again, keeping the relative scroll position
    // (or centring what was centred).
    void SetZoom(int nZoom);
    int GetZoomValue() const { return m_nZoom; }
    void ZoomIn();
    void ZoomOut();
    void ZoomActualSize();
    // The largest whole zoom that shows the whole canvas in the client area (at most 1:1 when
    // it fits already).
    void ZoomFit();
    // A newly opened image is shown whole: 1:1 when it fits the client area, else reduced until
    // it does. The view keeps it whole while the window takes its size, until the user zooms.
    void ShowWholeImage();
    const FCObjImage& ShownImage() override;
    // A slider position: it becomes the zoom factor (-1 becomes 1).
    void SetZoomFromSlider(int nPos);
    // The status bar's zoom pane of the editor's frame shows the zoom as a percent (33% for a
    // third), while this view is the frame's active one. The zoom commands and the whole-image
    // layout call it; the slider writes its own position there instead.
    void ShowZoomInFrame();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The zoom steps, smallest first, and the slider's position of a zoom: the nearest step.
    static int ZoomStepCount();
    static int ZoomStep(int index);
    static int NearestZoomStepIndex(int zoom);
    // The next step above (direction > 0) or below a zoom; the zoom itself past the last step.
    static int NextZoomStep(int zoom, int direction);
    // "12.5%", "33%", "800%".
    static QString ZoomPercentText(int zoom);
    // One step in or out; about the client point when one is given (the picture's point under
    // it stays there), else keeping the relative scroll position.
    void StepZoom(int direction, const POINT* pClient);
    // Places the zoomed image: centred where it is smaller than the client area, else at 0 with
    // the scroll position at the relative place (negative: the middle).
    void LayoutImage(float fRelX, float fRelY);
    // The zoom box: the nearest whole zoom that shows the client rectangle's box whole, scrolled
    // so the box is in view.
    void ZoomToRect(const RECT& rcClient);
    QRect GetImageRect() const { return m_rcImage; }
    // A client point as an image point.
    void ClientToImagePoint(POINT& point);

    // --- what the tools do to the document ------------------------------------------------------
    // The selection mode of a commit: 1 add while Shift is held, else 2 subtract while Control
    // is held, else the selection style's own.
    int CommitMode();
    // The floating selection shape goes to the document as a selection.
    void CommitFloatingShape();
    // The fill tool: the current layer (or its selected part) filled by the fill style.
    void ApplyFill();
    // The gradient tool's line or box (client coordinates; the view owns it) laid over the
    // current layer by the fill style's gradient kind.
    void ApplyGradientFill(CObj* pObj);
    // A brush stroke: the tip from the brush style and one undo point (0: no tip); each point
    // dabs the tip along the way from the last one.
    int BeginBrushStroke();
    void ContinueBrushStroke(POINT point);
    // Only the pixels of the area (canvas pixels) changed, on layers that stay where they are:
    // the view renders and repaints that area alone (all of it again when the picture it shows
    // cannot take the change in place).
    void CanvasAreaChanged(const QRect& area);
    const FCObjImage* GetBrushTip() const { return m_pBrushTip.get(); }
    // A file given to the current tool (a category entry, the stamp click, an inserted file).
    int OnInsertCategoryItem(const QString& path);
    // The rich-text editor's text drawn into the image at its size; the editor's paper made
    // transparent when the text style culls its background. False when nothing was drawn.
    bool RenderRichText(FCObjImage& img);
    // What the tool kinds do with their objects before they are drawn (see IToolCommitSite).
    bool ZoomToBox(const CObj* pBox) override;
    bool FillGradient(std::unique_ptr<CObj> pLine) override;
    bool ConvertCurrentObject() override;
    bool PlaceObjectFile(CObj* pBox) override;
    bool ClipToBox(CObj* pBox) override;
    bool SelectImageInBox(CObj* pBox) override;
    bool DrawRichText(CObj* pBox) override;
    bool CensorBox(CObj* pBox, bool bBlur) override;
    // Typing that goes on within this time of the last change is one undo step.
    static constexpr int kTypingBurstMs = 1500;

    // --- settings -----------------------------------------------------------------------------------
    bool GetGrid() const { return m_bGrid; }
    void SetGrid(bool b);
    bool GetFrameLine() const { return m_bShadow; }
    void SetFrameLine(bool b)
    {
        m_bShadow = b;
        OnUpdate(this, 3, nullptr);
    }
    bool GetHandles() const { return m_bHandles; }
    void SetHandles(bool b)
    {
        m_bHandles = b;
        SetDrawHandles(b);
        OnUpdate(this, 3, nullptr);
    }
    bool GetSmoothView() const { return m_bViewMode; }
    void SetSmoothView(bool b);
    static COLORREF GetPaperColor();
    // -1 takes the view's own copy; the value is stored and the view repainted.
    void SetPaperColor(COLORREF cr);

    // The background setting the painter options edit; no drawing uses it. Set, it is stored.
    COLORREF GetBackgroundSetting() const { return m_crBackground; }
    void SetBackgroundSetting(COLORREF cr);

    // Prints the view image to the painter of a printer: from (100, 100) at the printer's
    // resolution over the canvas's (0 counts as 90 dots per inch).
    void PrintViewImage(QPainter& painter, int printerDpiX, int printerDpiY);

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(QPainter* pDC) override;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseWheel(UINT nFlags, int zDelta, POINT point) override;
    void OnMouseMove(UINT nFlags, POINT point) override;

    void OnRButtonDown(UINT nFlags, POINT point) override;

    // The client rectangles the redraw timer repaints: each handle of the current object where
    // the view draws it, then the selection's (its ants step on at each paint); none when neither
    // shows. An object as large as the view asks for its handles only, not for all of it.
    std::vector<RECT> AnimatedRects();
    // All of them in one rectangle; empty when none.
    RECT AnimatedArea();

protected:
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnViewportResized() override;
    // The paper, the picture and the window colour where neither lies.
    bool DrawsWholeArea() const override { return true; }

    LRESULT OnToolPoint(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolStyleChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectionBarCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnMoveLayer(WPARAM wParam, LPARAM lParam);
    LRESULT OnRotate(WPARAM, LPARAM) { return 0; }
    LRESULT OnInsertFileMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBrowseItemSelected(WPARAM wParam, LPARAM lParam);
    // 0x601: every view of the document lays its picture out again.
    LRESULT OnRelayoutViews(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewIdle(WPARAM, LPARAM) { return 0; }
    // 0x4C8: page wParam of a multi-page file, unless it is the one shown.
    LRESULT OnShowPage(WPARAM wParam, LPARAM lParam);
    // 0x615: the rich text changed; the current rich-text object is drawn again.
    LRESULT OnRichTextChanged(WPARAM wParam, LPARAM lParam);
    // 0x62D from an effect sheet (wParam): with lParam set, its preview pane shows the picture
    // as it is now. The effects themselves run on the picture only when the sheet closes with
    // OK, so a preview never applies them twice.
    LRESULT OnEffectPreview(WPARAM wParam, LPARAM lParam);

    void OnZoomIn() { ZoomIn(); }
    void OnZoomOut() { ZoomOut(); }
    void OnZoomActualSize() { ZoomActualSize(); }
    void OnZoomFit() { ZoomFit(); }
    // "Zoom To": the percent chosen in the dialog becomes the nearest zoom.
    void OnZoomTo();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnUpdateZoomActualSize(CCmdUI* pCmdUI);

private:
    // Renders the canvas again, or shows its one layer as it is when that is the rendered picture.
    void RenderAgain();
    // A click without a drag: the topmost layer with a visible pixel under the cursor becomes
    // the current layer.
    void PickLayerAtCursor();
    void ShowContextMenu(POINT point);
    void DrawImageFrame(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawPaper(QPainter& p, const QRect& clip);

    // The rich-text object the last change drew and the undo step that holds it: a change made
    // within kTypingBurstMs of the one before joins that step (none after a pause, even one whose
    // changes drew nothing new). The time the last change told was made, steady clock ms.
    const CObj* m_pRichTextObj = nullptr;
    const void* m_pRichTextStep = nullptr;
    qint64 m_lastRichTextChange = 0;

    IPainterViewHost* m_pHost = nullptr;
    int m_nEffect = 0;
    COLORREF m_crBackground = 0x808080;
    bool m_bActive = false;
    bool m_bViewMode = true;
    // The layer shown as it is in place of a rendered copy (see RenderAgain); compared, never
    // followed, until it is found to be the canvas's one layer still.
    const FCObjLayer* m_pShownLayer = nullptr;
    bool m_bInitialised = false;
    bool m_bGrid = false;
    bool m_bHandles = true;
    bool m_bShadow = true;
    COLORREF m_crPaper = 0x808080;
    int m_nZoom = 1;
    bool m_bShowWhole = false;
    QRect m_rcImage;

    // The brush stroke.
    std::unique_ptr<FCObjImage> m_pBrushTip;
    POINT m_ptLastDab{0, 0};
    int m_nDabStepX = 1;
    int m_nDabStepY = 1;
    bool m_bStrokeStarted = false;
};
