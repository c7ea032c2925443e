#pragma once
// A small zoomable, scrollable view of one picture, centred on grey: the pane of a preview bar
// (COutputBar), which owns the picture and hands it over. Dragging pans the picture (the drawing
// view's default tool); the zoom commands step through a table of 23 factors or fit the picture
// to the pane, which it does from the start and at every resize while fitting.
// User-interface thread only.

#include "controls/CDrawView.h"

#include <QImage>
#include <QRect>

class FCInterface_PixelProcess;
class FCObjImage;

// The zoom commands of the preview panes and their bar.
constexpr UINT ID_PREVIEW_ZOOM_POSITION = 15254;
constexpr UINT ID_PREVIEW_ZOOM_IN = 15255;
constexpr UINT ID_PREVIEW_ZOOM_OUT = 15256;
constexpr UINT ID_PREVIEW_ZOOM_TO = 15257;
constexpr UINT ID_PREVIEW_ZOOM_FIT = 15258;
constexpr UINT ID_PREVIEW_ZOOM_NORMAL = 15259;
constexpr UINT IDR_PREVIEW_ZOOM_MENU = 1310;

class CViewPreviewImage : public CDrawView
{
    DECLARE_QV_DYNCREATE(CViewPreviewImage)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int kZoomCount = 23;
    static constexpr int kNormalIndex = 11;
    static const float kZoomTable[kZoomCount];
    static constexpr QRgb kBackground = 0xFFA0A0A0;

    CViewPreviewImage();
    ~CViewPreviewImage() override;

    // Makes the view's window as a visible child of the host widget, known to the parent window
    // by the control id. FALSE when it exists already or the window cannot be made.
    BOOL CreatePane(CWnd* pParent, QWidget* host, UINT nID);

    // Shows the picture (not owned; none shows the grey alone) at the current zoom, keeping the
    // relative scroll position, and repaints at once.
    void SetImage(FCObjImage* image);
    // With both given, turns the picture into 32 bits per pixel in place and runs the processor
    // over it; then shows it.
    void ShowImageWithEffect(FCObjImage* image, FCInterface_PixelProcess* processor);
    // Clamps the factor to 0.01..100, keeps it and lays the picture out again.
    void SetZoom(float factor);

    FCObjImage* GetImage() const { return m_pImage; }
    float GetZoomFactor() const { return m_fZoom; }
    bool IsFitMode() const { return m_bFit; }
    int GetZoomIndex() const { return m_nZoomIndex; }
    // Where the picture lies in the scrolled drawing.
    QRect GetDisplayRect() const { return m_rcDisplay; }

    void OnZoomIn();
    void OnZoomOut();
    void OnZoomFit();
    void OnZoomNormal();
    // Leaves fit mode for the factor; the steps go on from the last table entry at or below it.
    void ZoomTo(float factor);
    // "Zoom To": the percent chosen in the dialog becomes the zoom.
    void OnZoomTo();
    // The zoom menu (1310) at the point on the screen, its commands going to this view.
    void ShowZoomMenu(const QPoint& globalPos);

    void OnInitialUpdate() override;
    void OnDraw(QPainter* pDC) override;
    void OnLButtonDblClk(UINT nFlags, POINT point) override;
    // The right button opens the zoom menu; the keypad's +, -, / and * and Z zoom; the wheel
    // steps the zoom in or out.
    void OnRButtonUp(UINT nFlags, POINT point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseWheel(UINT nFlags, int zDelta, POINT point) override;

protected:
    void OnViewportResized() override;
    // The bar owns its panes: a destroyed window leaves the object to it.
    void PostNcDestroy() override {}

private:
    // Lays the picture out: h and v are the relative scroll positions (0..1), -1 centres.
    void Layout(double h, double v);

    FCObjImage* m_pImage = nullptr;
    QImage m_shown; // the picture as the screen takes it
    float m_fZoom = 1.0f;
    bool m_bFit = true;
    int m_nZoomIndex = kNormalIndex;
    QRect m_rcDisplay;
};
