#include "editor/CPainterView.h"

#include "canvas/FCObjCanvas.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "imaging/AlphaComposite.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/registry/AppProfile.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

IMPLEMENT_QV_DYNCREATE(CPainterView, 0)

namespace {

using namespace editor_ids;

constexpr UINT ID_ZOOM_IN = 15255;
constexpr UINT ID_ZOOM_OUT = 15256;
constexpr UINT ID_ZOOM_FIT = 15258;
constexpr UINT ID_ZOOM_ACTUAL = 15259;

constexpr int kZoomMax = 100;
constexpr int kZoomMin = -100;
constexpr int kRedrawTimer = 12;
constexpr UINT kRedrawPeriod = 1000;

// Settings of the view.
constexpr const char* kSettings = "Settings";
constexpr const char* kGrid = "Grid";
constexpr const char* kHandles = "Handles";
constexpr const char* kBackgroundValue = "Background";
constexpr const char* kShadow = "Shadow";
constexpr const char* kEffect = "Effect";
constexpr const char* kDocProperty = "doc property";
constexpr const char* kPaper = "wordpad paper";
constexpr COLORREF kDefaultPaper = 0x808080;

// The checkerboard under transparent pixels.
constexpr int kCheckerCell = 32;
constexpr QRgb kCheckerWhite = 0xFFFFFFFF;
constexpr QRgb kCheckerPink = 0xFFFF80C0; // RGB(255, 128, 192)

// The grid's pattern: alternating white and navy pixels.
constexpr QRgb kGridWhite = 0xFFFFFFFF;
constexpr QRgb kGridNavy = 0xFF000080;

COLORREF g_crPaper = kDefaultPaper;
int g_nInitialisedViews = 0;

PropertyBarList& SharedBarList()
{
    static PropertyBarList list;
    return list;
}

int ReadSetting(const char* section, const char* entry, int def)
{
    return int(appprofile::GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry),
                                         def));
}

void WriteSetting(const char* section, const char* entry, int value)
{
    appprofile::WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), value);
}

QColor FromColorref(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

void RenderViewImage(const FCObjCanvas& canvas, FCObjImage& img)
{
    if (!img.Create(canvas.Width(), canvas.Height(), 32)) {
        img.Destroy();
        return;
    }
    for (int y = 0; y < img.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.GetBits(0, y));
        for (int x = 0; x < img.Width(); ++x)
            row[x] = ((x / kCheckerCell + y / kCheckerCell) % 2) ? kCheckerPink : kCheckerWhite;
    }
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = canvas.GetLayer(i);
        if (!layer->Visible)
            continue;
        const POINT p = layer->GetGraphObjPos();
        BlendImage(img, *layer, p.x, p.y, layer->Alpha);
    }
}

BEGIN_MESSAGE_MAP(CPainterView, CDrawView)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ZOOM_ACTUAL, OnZoomActualSize)
    ON_COMMAND(ID_ZOOM_FIT, OnZoomFit)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_ACTUAL, OnUpdateZoomActualSize)
END_MESSAGE_MAP()

CPainterView::CPainterView()
{
    m_nEffect = ReadSetting(kSettings, kEffect, 0);
    m_crBackground = COLORREF(ReadSetting(kSettings, kBackgroundValue, int(kDefaultPaper)));
    m_bGrid = ReadSetting(kSettings, kGrid, 0) != 0;
    m_bHandles = ReadSetting(kSettings, kHandles, 1) != 0;
    m_bShadow = ReadSetting(kSettings, kShadow, 1) != 0;
    m_crPaper = g_crPaper;
    SetDrawHandles(m_bHandles);
}

CPainterView::~CPainterView() = default;

CPainterDoc* CPainterView::GetPainterDoc() const
{
    return dynamic_cast<CPainterDoc*>(GetDocument());
}

// --- tool slots -------------------------------------------------------------------------------------

CObj* CPainterView::HitTestObject(POINT point, int& bClient)
{
    if (CObj* obj = CDrawView::HitTestObject(point, bClient))
        return obj;
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return nullptr;
    const POINT pt = ViewToImagePoint(ClientToLogical(point));
    FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
    if (!layer || layer->Locked)
        return nullptr;
    CObj* obj = doc->GetCurrentObject();
    if (obj && obj->StartDrag(pt.x, pt.y)) {
        bClient = 0;
        return obj;
    }
    return nullptr;
}

PropertyBarList& CPainterView::GetPropertyBarList()
{
    return SharedBarList();
}

FCObjCanvas* CPainterView::GetCanvas()
{
    CPainterDoc* doc = GetPainterDoc();
    return doc ? &doc->GetCanvas() : nullptr;
}

void CPainterView::SelectTool(int nKind)
{
    CDrawView::SelectTool(nKind);
}

void CPainterView::CommitToolObject(CObj* pObj)
{
    CDrawView::ReleaseMouse();
    std::unique_ptr<CObj> obj(pObj);
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !obj)
        return;
    RECT rc{0, 0, 0, 0};
    obj->GetBoundingRect(&rc);
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    ObjectClientToLogical(obj.get());
    ObjectViewToImage(obj.get());
    const int mode = IsShiftDown() ? 1 : IsControlDown() ? 2 : GetToolSettings().SelectStyle.SelectMode;
    doc->CommitShape(obj.release(), mode);
}

void CPainterView::ReleaseMouse()
{
    CDrawView::ReleaseMouse();
    OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
}

BOOL CPainterView::CaptureMouse(POINT point)
{
    return CDrawView::CaptureMouse(point);
}

CWnd* CPainterView::GetPropertyBarHost()
{
    return nullptr;
}

double CPainterView::GetZoomFactor()
{
    return double(GetZoom());
}

// --- zoom and layout -----------------------------------------------------------------------------------

void CPainterView::SetZoom(int nZoom)
{
    m_nZoom = nZoom;
    const QPoint scroll = GetScrollPosition();
    const QSize total = GetTotalSize(), client = GetClientSize();
    float relX = -1.0f, relY = -1.0f;
    if (m_rcImage.left() <= 0 && total.width() > client.width())
        relX = float(scroll.x()) / float(total.width() - client.width());
    if (m_rcImage.top() <= 0 && total.height() > client.height())
        relY = float(scroll.y()) / float(total.height() - client.height());
    if (m_rcImage.left() <= 0 && total.width() <= client.width())
        relX = 0.0f;
    if (m_rcImage.top() <= 0 && total.height() <= client.height())
        relY = 0.0f;
    LayoutImage(relX, relY);
}

void CPainterView::LayoutImage(float fRelX, float fRelY)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const POINT z = ToViewPoint(canvas->GetZoomScale(), POINT{canvas->Width(), canvas->Height()});
    const QSize client = GetClientSize();
    auto axis = [](int zoomed, int clientSize, float rel, int& origin, int& total, int& pos) {
        if (zoomed < clientSize) {
            origin = (clientSize - zoomed) / 2;
            total = clientSize;
            pos = 0;
        } else {
            origin = 0;
            total = zoomed;
            pos = rel < 0 ? (zoomed - clientSize) / 2 : int(rel * float(zoomed - clientSize));
        }
    };
    int left = 0, top = 0, totalW = 0, totalH = 0, posX = 0, posY = 0;
    axis(z.x, client.width(), fRelX, left, totalW, posX);
    axis(z.y, client.height(), fRelY, top, totalH, posY);
    SetScrollSizes(MM_TEXT, QSize(totalW, totalH), QSize(totalW / 10, totalH / 10),
                   QSize(totalW / 100, totalH / 100));
    ScrollToPosition(QPoint(posX, posY));
    m_rcImage = QRect(left, top, z.x, z.y);
    SetImageOrigin(POINT{left, top});
    if (QWidget* vp = GetViewport())
        vp->update();
}

bool CPainterView::CanZoomIn() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && canvas->GetZoomScale() < kZoomMax;
}

bool CPainterView::CanZoomOut() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && canvas->GetZoomScale() >= kZoomMin + 1;
}

void CPainterView::ZoomIn()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    int z = canvas->GetZoomScale();
    if (z < kZoomMax)
        z = z == -1 ? 2 : z + 1;
    canvas->SetZoomScale(z);
    SetZoom(z);
}

void CPainterView::ZoomOut()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    int z = canvas->GetZoomScale();
    if (z <= kZoomMin)
        return;
    z = z == 1 ? -2 : z - 1;
    canvas->SetZoomScale(z);
    SetZoom(z);
}

void CPainterView::ZoomActualSize()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    canvas->SetZoomScale(1);
    m_nZoom = 1;
    LayoutImage(-1, -1);
}

void CPainterView::ZoomFit()
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0 || client.isEmpty())
        return;
    int z = 1;
    if (canvas->Width() <= client.width() && canvas->Height() <= client.height()) {
        // Enlarge while the whole canvas still fits.
        z = std::min(client.width() / canvas->Width(), client.height() / canvas->Height());
        z = std::clamp(z, 1, kZoomMax);
    } else {
        // Reduce until it fits.
        int r = 2;
        while (r < -kZoomMin &&
               (canvas->Width() / r > client.width() || canvas->Height() / r > client.height()))
            ++r;
        z = -r;
    }
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(-1, -1);
}

void CPainterView::SetZoomFromSlider(int nPos)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    if (nPos < 100)
        canvas->SetZoomScale(nPos == -1 ? 1 : nPos);
    SetZoom(nPos);
}

void CPainterView::ZoomToRect(const RECT& rcClient)
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || client.isEmpty())
        return;
    POINT a{std::min(rcClient.left, rcClient.right), std::min(rcClient.top, rcClient.bottom)};
    POINT b{std::max(rcClient.left, rcClient.right), std::max(rcClient.top, rcClient.bottom)};
    ClientToImagePoint(a);
    ClientToImagePoint(b);
    const int bw = std::max<LONG>(1, b.x - a.x), bh = std::max<LONG>(1, b.y - a.y);
    // The nearest whole zoom that shows the whole box.
    const double s = std::min(double(client.width()) / bw, double(client.height()) / bh);
    int z;
    if (s >= 2.0)
        z = std::min(kZoomMax, int(std::floor(s)));
    else if (s >= 1.0)
        z = 1;
    else
        z = -std::min(-kZoomMin, int(std::ceil(1.0 / s)));
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    // Scroll so the box's centre lies in the middle of the client area.
    const POINT centre = ToViewPoint(z, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    ScrollToPosition(QPoint(std::max(0, int(centre.x + m_rcImage.left() - client.width() / 2)),
                            std::max(0, int(centre.y + m_rcImage.top() - client.height() / 2))));
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CPainterView::ClientToImagePoint(POINT& point)
{
    const QPoint s = GetScrollPosition();
    point = ToImagePoint(GetZoom(), POINT{point.x + s.x() - m_rcImage.left(),
                                          point.y + s.y() - m_rcImage.top()});
}

void CPainterView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomIn());
}

void CPainterView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomOut());
}

void CPainterView::OnUpdateZoomActualSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetViewImage().IsValidImage());
}

// --- settings --------------------------------------------------------------------------------------

void CPainterView::SetGrid(bool b)
{
    m_bGrid = b;
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CPainterView::SetSmoothView(bool b)
{
    m_bViewMode = b;
    if (QWidget* vp = GetViewport())
        vp->update();
}

COLORREF CPainterView::GetPaperColor()
{
    return g_crPaper;
}

void CPainterView::SetPaperColor(COLORREF cr)
{
    if (cr == COLORREF(-1))
        cr = m_crPaper;
    g_crPaper = cr;
    m_crPaper = cr;
    WriteSetting(kDocProperty, kPaper, int(cr));
    if (QWidget* vp = GetViewport())
        vp->repaint();
}

// --- life cycle -------------------------------------------------------------------------------------

void CPainterView::OnInitialUpdate()
{
    m_bInitialised = true;
    m_crPaper = COLORREF(ReadSetting(kDocProperty, kPaper, int(kDefaultPaper)));
    g_crPaper = m_crPaper;
    CDrawView::OnInitialUpdate(); // hint 0: nothing; the document's content arrives below
    ++g_nInitialisedViews;
    OnUpdate(this, HINT_PAGE_SHOWN, nullptr);
    SetTimer(kRedrawTimer, kRedrawPeriod);
}

void CPainterView::OnDestroy()
{
    WriteSetting(kSettings, kGrid, m_bGrid ? 1 : 0);
    WriteSetting(kSettings, kHandles, m_bHandles ? 1 : 0);
    WriteSetting(kSettings, kBackgroundValue, int(m_crBackground));
    WriteSetting(kSettings, kShadow, m_bShadow ? 1 : 0);
    WriteSetting(kSettings, kEffect, m_nEffect);
    if (m_bInitialised && --g_nInitialisedViews == 0)
        SharedBarList().DestroyBars();
    if (SharedBarList().GetOwnerView() == this)
        SharedBarList().AttachView(nullptr);
    KillTimer(kRedrawTimer);
    CDrawView::OnDestroy();
}

void CPainterView::OnViewportResized()
{
    if (m_bInitialised)
        LayoutImage(-1, -1);
}

void CPainterView::RenderAgain()
{
    FCObjCanvas* canvas = GetCanvas();
    GetViewImage().Destroy();
    if (canvas)
        RenderViewImage(*canvas, GetViewImage());
    ViewImageChanged();
}

void CPainterView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (!GetPainterDoc())
        return;
    switch (lHint) {
    case HINT_CONTENT_REPLACED:
    case HINT_PAGE_SHOWN:
        RenderAgain();
        LayoutImage(-1, -1);
        break;
    case HINT_CANVAS_CHANGED:
    case HINT_LAYER_ADDED:
    case HINT_LAYER_CHANGED:
    case HINT_LAYER_STRUCTURE:
    case HINT_LAYER_REMOVED:
        // Every change of the pictures of the layers is shown: flattened once per change.
        RenderAgain();
        SetZoom(m_nZoom);
        break;
    case 7:
        LayoutImage(-1, -1);
        break;
    case 9:
        if (QWidget* vp = GetViewport())
            vp->update();
        break;
    default:
        break;
    }
}

// --- painting ------------------------------------------------------------------------------------------

void CPainterView::DrawPaper(QPainter& p, const QRect& clip)
{
    const QRegion outside = QRegion(clip).subtracted(QRegion(m_rcImage));
    for (const QRect& r : outside)
        p.fillRect(r, FromColorref(g_crPaper));
}

void CPainterView::DrawImageFrame(QPainter& p)
{
    if (m_rcImage.isEmpty())
        return;
    QPen pen(Qt::black, 2.0);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int l = m_rcImage.left(), t = m_rcImage.top();
    const int r = m_rcImage.left() + m_rcImage.width(), b = m_rcImage.top() + m_rcImage.height();
    const QPoint pts[5] = {{l - 2, t - 2}, {r + 2, t - 2}, {r + 2, b + 2}, {l - 2, b + 2},
                           {l - 2, t - 2}};
    p.drawPolyline(pts, 5);
}

void CPainterView::DrawGrid(QPainter& p)
{
    FCObjCanvas* canvas = GetCanvas();
    const double zoom = GetZoomFactor();
    if (!canvas || zoom < 2)
        return;
    // The grid counts the canvas's pixels; its 2-pixel pattern keeps its phase with the image.
    static const QImage pattern = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, ((x + y) % 2) ? kGridNavy : kGridWhite);
        return img;
    }();
    QBrush brush(pattern);
    brush.setTransform(QTransform::fromTranslate(m_rcImage.left() % 2, m_rcImage.top() % 2));
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    double x = m_rcImage.left();
    for (int i = 0; i < canvas->Width(); ++i) {
        const int xi = int(x);
        if (xi >= clip.left() - 1 && xi <= clip.right() + 1)
            p.fillRect(QRect(xi, m_rcImage.top(), 1, m_rcImage.height()), brush);
        x += zoom;
    }
    double y = m_rcImage.top();
    for (int i = 0; i < canvas->Height(); ++i) {
        const int yi = int(y);
        if (yi >= clip.top() - 1 && yi <= clip.bottom() + 1)
            p.fillRect(QRect(m_rcImage.left(), yi, m_rcImage.width(), 1), brush);
        y += zoom;
    }
}

void CPainterView::OnDraw(QPainter* pDC)
{
    if (!GetPainterDoc() || !GetViewImage().IsValidImage())
        return;
    QPainter& p = *pDC;
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    DrawPaper(p, clip);
    PaintViewImage(p, clip, GetZoom(), m_bViewMode);
    if (m_bShadow)
        DrawImageFrame(p);
    if (m_bGrid)
        DrawGrid(p);
    FCObjCanvas* canvas = GetCanvas();
    if (canvas && canvas->HasSelection() && GetPaintDC()) {
        const QPoint s = GetScrollPosition();
        DrawSelectionEdge(GetPaintDC(), canvas->GetSelection(), GetZoom(),
                          RECT{0, 0, canvas->Width(), canvas->Height()}, m_rcImage.left() - s.x(),
                          m_rcImage.top() - s.y());
    }
}

void CPainterView::PrintViewImage(QPainter& painter, int printerDpiX, int printerDpiY)
{
    FCObjCanvas* canvas = GetCanvas();
    const FCObjImage& img = GetViewImage();
    if (!canvas || !img.IsValidImage())
        return;
    const int dpiX = canvas->GetResolutionX() ? canvas->GetResolutionX() : 90;
    const int dpiY = canvas->GetResolutionY() ? canvas->GetResolutionY() : 90;
    const int w = img.Width() * printerDpiX / dpiX, h = img.Height() * printerDpiY / dpiY;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(100, 100, w, h), img.ToQImage());
}

// --- mouse and keys -------------------------------------------------------------------------------------

void CPainterView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ADD:
        ZoomIn();
        return;
    case VK_SUBTRACT:
        ZoomOut();
        return;
    case VK_DIVIDE:
        ZoomActualSize();
        return;
    case VK_MULTIPLY:
        ZoomFit();
        return;
    default:
        CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CPainterView::OnMouseWheel(UINT, int zDelta, POINT)
{
    if (zDelta > 0)
        ZoomIn();
    else
        ZoomOut();
}

void CPainterView::OnMouseMove(UINT nFlags, POINT point)
{
    if (!GetPainterDoc())
        return;
    if (IsToolTracking()) {
        CDrawView::OnMouseMove(nFlags, point);
        return;
    }
    int bClient = 0;
    if (CObj* hit = HitTestObject(point, bClient))
        SetViewCursor(hit->GetHandleCursor());
    else if (GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
    CDrawView::OnMouseMove(nFlags, point);
}
