#pragma once
// The frozen screen's view: the screenshot on a layered canvas, worked on with the editor's mouse
// tools. What an accepted tool object means depends on the mode: a picked window (1), a
// rectangle (2), part of the capture area of an image (0) or text (3) capture, or a drawing on
// the screen (4). With multiple areas the user adds areas (Shift adds, Ctrl subtracts) and
// finishes; otherwise the first area finishes. The result is handed over when the view goes.
// User-interface thread only.

#include "options/CCursorOptions.h"
#include "controls/CDrawView.h"
#include "controls/ToolKinds.h"
#include "capturewindows/CSnapShotCanvas.h"
#include "capturewindows/FrozenScreenOverlay.h"
#include "capturewindows/OverlayTables.h"
#include "capturewindows/OverlayViewHost.h"
#include "capturewindows/OverlayOutputs.h"
#include "grab/ScreenBackEnd.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CDlgOption;
class QObject;
class COverlayProfile;
class CaptureEvent;
class CCursorOptions;

class CSnapShotChildView : public CDrawView,
                           public IFrozenScreenOverlay,
                           public IToolCommitSite,
                           public IOverlayAcceptSite
{
    DECLARE_QV_DYNCREATE(CSnapShotChildView)
    DECLARE_MESSAGE_MAP()

public:
    CSnapShotChildView();
    ~CSnapShotChildView() override;

    // The frame the view asks to show, hide and close the overlay (the overlay's frame hands
    // itself as it makes the view).
    void SetHost(IOverlayViewHost* pHost) { m_pHost = pHost; }

    // --- the ways the overlay opens (each takes its screenshot first) -----------------------------
    bool InitForWindowPick(screen::WindowId* pResult) override;
    bool InitForSelection(RECT* pResult, int nToolKind) override;
    bool InitFromRect(const RECT& rc) override;
    bool InitForTextCapture(COverlayProfile* pProfile, QString* pText) override;
    // False for an empty screenshot: the caller closes the frame.
    bool InitForImageCapture(COverlayProfile* pProfile, std::unique_ptr<FCObjImage>* pImage,
                             CaptureEvent* pEvent) override;
    // The screenshot the initialisers take; tests may put a picture in its place.
    bool LoadOverlayImage(FCObjImage image);
    // On a Wayland desktop with several monitors, once the frame shows on its own: the frozen
    // screen on every other output too, in windows of their own (which the view closes).
    const std::vector<QPointer<OverlayOutputWindow>>& ShowOnOtherOutputs();

    // --- commands -----------------------------------------------------------------------------
    void OnAbortCapture() override;
    void OnRestartCapture();
    void OnFinishCapture();
    void OnMultipleAreas();
    void OnZoomWindow();
    void OnScrollMode(UINT nID);
    void OnObjectInput();
    // The tool's finished object (the view owns it).
    void OnAcceptObject(CObj* pObj);
    // The click-pick tools: 1 magic wand, 2 fill, at a client point.
    void OnToolPoint(POINT pt, int nAction);
    // Mode 4: the drawing tools' objects go onto the canvas. The object-box tool's box takes the
    // drawing of the object file in the tool settings' stamp file; with the selection style's
    // flag set a selection shape stays as the current object instead.
    void CommitScreenDrawing(CObj* pObj);

    int GetMode() const { return m_nMode; }
    CSnapShotCanvas& GetOverlay() { return m_Overlay; }
    CDlgOption* GetOptionBar();
    // Shows the option bar (made when the first tool bar was asked for, before the overlay
    // showed) when the settings use the zoom window.
    void ShowZoomWindow() override;
    CDlgOption* FindOptionBar() const { return m_pOptionBar.get(); }
    bool IsDarkened() const { return m_Overlay.IsDarkened(); }
    const QString& GetCapturedText() const { return m_strText; }
    // The context menu's id in the present situation.
    UINT GetContextMenuId();
    // The scroll command the next Ctrl applies (process-wide, for the window and region inputs).
    static UINT GetNextAutoScrollCommand();
    static UINT GetNextScrollRegionCommand();

    // --- draw view slots ----------------------------------------------------------------------------
    FCObjCanvas* GetCanvas() override;
    void CommitToolObject(CObj* pObj) override;
    BOOL CaptureMouse(POINT point) override;
    void ReleaseMouse() override;
    CWnd* GetPropertyBarHost() override;
    const DrawOverlayState* GetOverlayState() const override { return &m_OverlayState; }
    void OnInitialUpdate() override;
    // The frozen screen as it shows: the canvas's one opaque layer itself while it is that (no
    // flattened copy), else the flattened canvas.
    const FCObjImage& ShownImage() override;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, POINT point) override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnLButtonUp(UINT nFlags, POINT point) override;
    void OnRButtonDown(UINT nFlags, POINT point) override;
    void OnRButtonUp(UINT nFlags, POINT point) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDraw(QPainter* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDestroy() override;
    QWidget* CreateViewWidget(QWidget* parent) override;
    void OnRepaintAsked(const RECT* pClientRect) override;
    void OnViewportResized() override;
    bool NudgePointer(int dx, int dy) override;
    // Moves the point the overlay takes for the pointer on a Wayland desktop by a step.
    void StepPointer(int dx, int dy);

    void OnUpdateMultipleAreas(CCmdUI* pCmdUI);
    void OnUpdateZoomWindow(CCmdUI* pCmdUI);
    BOOL OnToolMenuCommand(UINT nID);

private:
    bool TakeScreenshot(const CCursorOptions& cursor, COLORREF background);
    void SelectOverlayTool(int nKind);
    void RefreshDisplay();
    void CloseFrame();
    void ShowContextMenu(POINT point);
    // The pointer in client and canvas coordinates.
    POINT CursorClientPoint() const;
    // Where a click picks: the point of the button event being handled, or the pointer outside
    // one. A busy program reads a click late, when the pointer may have gone elsewhere.
    POINT PickClientPoint() const;
    // The windows on the other outputs: hidden, or closed for good.
    void HideOtherOutputs();
    void CloseOtherOutputs();
    // On a Wayland desktop with several outputs the view shows the still from its own output's
    // place in it: scrolled there, its logical points are the still's pixels.
    void ScrollToOwnOutput();
    POINT ClientToImage(POINT pt);
    static RECT ObjectImageBox(const CObj* pObj);
    // The deepest window under a client point, the overlay's own windows left out.
    screen::WindowId WindowUnder(POINT client) const;
    // The selection mode of the keys: Shift adds, Ctrl subtracts, else the fallback.
    static int KeyMode(int nFallback, bool bCtrlSubtracts = true);
    int DefaultSelectionMode();
    bool MultipleAreas() const;
    void AcceptForImage(std::unique_ptr<CObj> obj);
    // What the tool kinds' objects do on the accept of an image capture (see IOverlayAcceptSite).
    bool SelectWindowUnderPointer() override;
    bool SelectShapePictureInBox(const CObj* pBox) override;
    bool CollectArea(std::unique_ptr<CObj>& pShape) override;
    // A screen drawing's object as it is drawn: onto the canvas, or kept as the current object
    // while the selection style floats it; nothing for a box of a single point.
    void CommitDrawnObject(std::unique_ptr<CObj> obj);
    // What the drawing tools' objects do on the screen (see IToolCommitSite).
    bool ZoomToBox(const CObj* pBox) override;
    bool FillGradient(std::unique_ptr<CObj> pLine) override;
    bool ConvertCurrentObject() override;
    bool PlaceObjectFile(CObj* pBox) override;
    bool ClipToBox(CObj* pBox) override;
    bool SelectImageInBox(CObj* pBox) override;
    bool DrawRichText(CObj* pBox) override;
    bool CensorBox(CObj* pBox, bool bBlur) override;
    // The window (region) input that scrolls the live window under the pointer: the overlay goes
    // away and the scrolled picture is the result. False when the input does not scroll.
    bool AcceptForegroundScroll(CObj* obj);
    void AcceptForText(std::unique_ptr<CObj> obj);
    void SoundAndFinish();
    QString ReadTextAt(POINT screen);
    void ApplyScrollCommand(UINT nID);
    // The part of the frozen screen left bright while an area is being chosen (client points):
    // the box of the shape or window the tool holds, or of the chosen area; everything else is
    // dimmed. Empty (everything dimmed) before the user starts choosing; none (nothing dimmed) in
    // the modes that pick a point, draw on the screen or darken areas of their own.
    std::optional<QRect> BrightArea();
    // Repaints the whole view when the dimming comes or goes; the tools repaint what a change
    // of the bright area touches.
    void UpdateDimming();
    // The pointer's place and the colour under it in the option bar's fields.
    void ShowCursorInfo(POINT client);
    // The pointer drawn into the frozen screen where it was when the screen froze, when the
    // profile asks for it.
    void DrawFrozenPointer();
    // The tool settings' object file, scaled and moved into the box; null when it does not load.
    std::unique_ptr<CObj> LoadObjectIntoBox(const RECT& box);

    IOverlayViewHost* m_pHost = nullptr;
    CSnapShotCanvas m_Overlay;
    // The layer shown as it is, while the flattened canvas would be its very pixels.
    const FCObjLayer* m_pShownLayer = nullptr;
    int m_nMode = overlayview::ImageCapture;
    COverlayProfile* m_pProfile = nullptr;
    CaptureEvent* m_pEvent = nullptr;
    screen::WindowId* m_pWindowResult = nullptr;
    RECT* m_pRectResult = nullptr;
    std::unique_ptr<FCObjImage>* m_pImageResult = nullptr;
    QString* m_pTextResult = nullptr;
    QString m_strPickText;
    QString m_strText;
    std::vector<POINT> m_PickPoints;
    std::unique_ptr<CDlgOption> m_pOptionBar;
    bool m_bOptionBarOwnedByFrame = true;
    DrawOverlayState m_OverlayState;
    bool m_bMenuTracking = false;
    bool m_bRightTaken = false;
    bool m_bHandedOver = false;
    // A picture taken from the live screen instead of the canvas (a scrolled window).
    std::unique_ptr<FCObjImage> m_pDirectResult;
    bool m_bFinished = false;
    bool m_bDimmed = false;
    // The profile's pointer and where it was as the screen froze (root pixels); drawn only into
    // what a finished image capture keeps, never on the frozen screen.
    std::optional<POINT> m_ptFrozenPointer;
    CCursorOptions m_FrozenPointerOptions;
    // The frozen screen on the other outputs of a Wayland desktop, and the pointer's client
    // point as the last event of any of the overlay's windows gave it, or an arrow key moved it
    // to (a Wayland desktop lets no program move the pointer itself).
    std::vector<QPointer<OverlayOutputWindow>> m_OtherOutputs;
    std::optional<POINT> m_ptLastPointer;
    // The client point of the left button event being handled (PickClientPoint).
    std::optional<POINT> m_ptButton;
    // Owns the view's timer and vouches for the view to its widget's key filter; it goes with
    // the window, while the widget itself is deleted later by the loop.
    std::unique_ptr<QObject> m_pAlive;
};
