#include "controls/CDrawView.h"

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjSelect.h"
#include "controls/CDrawViewStretch.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "platform/codecs/DibImage.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_QV_DYNCREATE(CDrawView, 0)

namespace {

constexpr UINT ID_SELECT_LASSO = 965;
constexpr UINT ID_TOOL_FIRST = 3031;
constexpr UINT ID_TOOL_LAST = 3094;

// Command -> kind of the tool commands; -1 the last shape, -2 the last line, -3 the last
// selection kind. Commands of the range not listed select kind 0.
struct CommandKind
{
    UINT id;
    int kind;
};
constexpr CommandKind kCommandKinds[] = {
    {3031, 16}, {3033, 46}, {3034, 42}, {3036, -1}, {3037, -2}, {3040, 23}, {3041, 37},
    {3042, 34}, {3043, 33}, {3044, 25}, {3045, 32}, {3046, 30}, {3047, 17}, {3048, 31},
    {3049, 43}, {3050, 1},  {3051, 3},  {3052, 6},  {3053, 4},  {3054, 2},  {3055, 5},
    {3056, 10}, {3057, 14}, {3058, 8},  {3059, 7},  {3060, 11}, {3061, 9},  {3062, 39},
    {3063, 41}, {3067, 45}, {3070, 44}, {3071, 40}, {3072, -3},
    // The quick tools: arrow, highlighter, pixelate, blur and step markers.
    {3090, 47}, {3091, 48}, {3092, 49}, {3093, 50}, {3094, 51},
};

// Command -> the kind that shows its check mark (3036, 3037 and 3072 check groups of kinds).
constexpr CommandKind kCheckKinds[] = {
    {3031, 16}, {3033, 46}, {3034, 42}, {3035, 21}, {3038, 20}, {3039, 19}, {3040, 23},
    {3041, 37}, {3042, 34}, {3043, 33}, {3044, 25}, {3045, 32}, {3046, 30}, {3047, 17},
    {3048, 31}, {3049, 43}, {3050, 1},  {3051, 3},  {3052, 6},  {3053, 4},  {3054, 2},
    {3055, 5},  {3056, 10}, {3057, 14}, {3061, 9},  {3067, 45}, {3070, 44},
    {3090, 47}, {3091, 48}, {3092, 49}, {3093, 50}, {3094, 51},
};

// The shapes the cursor ids show.
Qt::CursorShape CursorShapeFor(UINT id)
{
    switch (id) {
    case 0:
    case IDC_ARROW:
        return Qt::ArrowCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case CUR_PAN:
        return Qt::OpenHandCursor;
    case CUR_TEXT:
        return Qt::IBeamCursor;
    case CUR_GETCOLOR:
    case CUR_FILL:
    case CUR_TRANSPARENCY:
        return Qt::PointingHandCursor;
    case CUR_ROTATE:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

UINT VirtualKeyFor(const QKeyEvent* e)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        return keypad ? VK_NUMPAD4 : VK_LEFT;
    case Qt::Key_Up:
        return keypad ? VK_NUMPAD8 : VK_UP;
    case Qt::Key_Right:
        return keypad ? VK_NUMPAD6 : VK_RIGHT;
    case Qt::Key_Down:
        return keypad ? VK_NUMPAD2 : VK_DOWN;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : UINT('+');
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : UINT('-');
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : UINT('*');
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : UINT('/');
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        break;
    }
    if (keypad && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        return 0x60 + UINT(e->key() - Qt::Key_0);
    if (e->key() >= 0x20 && e->key() <= 0x5A)
        return UINT(e->key());
    return 0;
}

// The screen copy of a view image: without its alpha, 32 bits, made in one pass over the last
// copy when that has the size.
void MakeScreenImage(const FCObjImage& picture, QImage& screen)
{
    const int w = picture.Width(), h = picture.Height();
    if (picture.ColorBits() != 32) {
        screen = picture.ToQImage().convertToFormat(QImage::Format_RGB32);
        return;
    }
    if (screen.size() != QSize(w, h) || screen.format() != QImage::Format_RGB32) {
        screen = QImage(w, h, QImage::Format_RGB32);
        // Not written yet: a large copy is first written on large pages.
        if (!screen.isNull())
            codecs::AdviseLargePages(screen.bits(), size_t(screen.sizeInBytes()));
    }
    if (screen.isNull())
        return;
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(picture.GetBits(0, y));
        auto* to = reinterpret_cast<uint32_t*>(screen.scanLine(y));
        for (int x = 0; x < w; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
}

UINT MouseFlags(const QMouseEvent* e)
{
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}


} // namespace

// The viewport: every event of the view's client area goes to the view.
class DrawViewport : public QWidget
{
public:
    DrawViewport(CDrawView* view, QWidget* parent) : QWidget(parent), m_pView(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    CDrawView* m_pView;
};

class DrawViewWidget : public QAbstractScrollArea
{
public:
    DrawViewWidget(CDrawView* view, QWidget* parent) : QAbstractScrollArea(parent), m_pView(view)
    {
        setViewport(new DrawViewport(view, this));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
    }

    void UpdateRanges()
    {
        if (!m_pView)
            return;
        const QSize vp = viewport()->size();
        const QSize total = m_pView->m_totalSize;
        horizontalScrollBar()->setRange(0, std::max(0, total.width() - vp.width()));
        verticalScrollBar()->setRange(0, std::max(0, total.height() - vp.height()));
        horizontalScrollBar()->setPageStep(std::max(1, m_page.width()));
        verticalScrollBar()->setPageStep(std::max(1, m_page.height()));
        horizontalScrollBar()->setSingleStep(std::max(1, m_line.width()));
        verticalScrollBar()->setSingleStep(std::max(1, m_line.height()));
    }

    // The view is going: its widget may outlive it for a moment and must not call it.
    void Detach() { m_pView = nullptr; }

    QSize sizeHint() const override
    {
        if (!m_pView)
            return QAbstractScrollArea::sizeHint();
        // Room for the whole drawing, within reason, so a new frame opens showing it.
        const QSize total = m_pView->m_totalSize;
        return QSize(std::clamp(total.width(), 200, 1600), std::clamp(total.height(), 150, 1000));
    }

    QSize m_page, m_line;
    QPointer<QWindow> m_pWatchedWindow;
    QPointF m_windowPoint;
    quint64 m_windowEventTime = 0;
    bool m_bWindowPoint = false;

protected:
    // Qt hands a widget the pointer's place rounded to whole points; its window gets it as the
    // server gave it. A view in device pixels reads the window's, so that a point between two
    // whole points still names its own pixel.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_pWatchedWindow) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel: {
                auto* p = static_cast<QSinglePointEvent*>(e);
                m_windowPoint = p->position();
                m_windowEventTime = p->timestamp();
                m_bWindowPoint = true;
                break;
            }
            default:
                break;
            }
        }
        return QAbstractScrollArea::eventFilter(watched, e);
    }

    void WatchWindow()
    {
        QWindow* window = viewport()->window()->windowHandle();
        if (window && window != m_pWatchedWindow) {
            if (m_pWatchedWindow)
                m_pWatchedWindow->removeEventFilter(this);
            m_pWatchedWindow = window;
            window->installEventFilter(this);
            m_bWindowPoint = false;
        }
    }

    POINT ClientPoint(const QSinglePointEvent* e)
    {
        CDrawView* v = m_pView;
        QPointF at = e->position();
        if (v->IsClientInDevicePixels()) {
            WatchWindow();
            if (m_bWindowPoint && m_windowEventTime == e->timestamp())
                at = m_windowPoint - QPointF(viewport()->mapTo(viewport()->window(), QPoint(0, 0)));
        }
        return v->ClientPointFromWidget(at);
    }

    bool viewportEvent(QEvent* e) override
    {
        CDrawView* v = m_pView;
        if (!v)
            return QAbstractScrollArea::viewportEvent(e);
        switch (e->type()) {
        case QEvent::Paint:
            v->PaintViewport(static_cast<QPaintEvent*>(e)->region());
            return true;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            viewport()->setFocus(Qt::MouseFocusReason);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonDown(MouseFlags(m), ClientPoint(m));
            else if (m->button() == Qt::RightButton)
                v->OnRButtonDown(MouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonUp(MouseFlags(m), ClientPoint(m));
            else if (m->button() == Qt::RightButton)
                v->OnRButtonUp(MouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                v->OnLButtonDblClk(MouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            v->OnMouseMove(MouseFlags(m), ClientPoint(m));
            return true;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            UINT flags = 0;
            if (w->modifiers() & Qt::ShiftModifier)
                flags |= MK_SHIFT;
            if (w->modifiers() & Qt::ControlModifier)
                flags |= MK_CONTROL;
            const int delta = w->angleDelta().y() ? w->angleDelta().y() : w->angleDelta().x();
            v->OnMouseWheel(flags, delta, ClientPoint(w));
            return true; // the wheel never scrolls the view by itself
        }
        case QEvent::Show:
            if (v->IsClientInDevicePixels())
                WatchWindow();
            return QAbstractScrollArea::viewportEvent(e);
        case QEvent::Resize:
            UpdateRanges();
            v->OnViewportResized();
            return QAbstractScrollArea::viewportEvent(e);
        default:
            return QAbstractScrollArea::viewportEvent(e);
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const UINT vk = VirtualKeyFor(e);
        if (vk && m_pView) {
            CDrawView* view = m_pView;
            view->m_keyControl = bool(e->modifiers() & Qt::ControlModifier);
            const QPointer<DrawViewWidget> alive(this);
            view->OnKeyDown(vk, UINT(e->isAutoRepeat() ? 2 : 1), 0);
            // The key may have closed the view.
            if (alive && m_pView == view)
                view->m_keyControl.reset();
        } else
            QAbstractScrollArea::keyPressEvent(e);
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (m_pView)
            m_pView->OnKeyUp(VirtualKeyFor(e), 1, 0);
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    CDrawView* m_pView;
};

// --- free functions ----------------------------------------------------------------------------

QString CDrawView::ToolHintText(UINT nStringId) const
{
    return nStringId ? LoadStringText(nStringId) : QString();
}

POINT ToImagePoint(int zoom, POINT pt)
{
    if (zoom >= 2)
        return POINT{pt.x / zoom, pt.y / zoom};
    if (zoom <= -2)
        return POINT{pt.x * -zoom, pt.y * -zoom};
    return pt;
}

POINT ToViewPoint(int zoom, POINT pt)
{
    if (zoom >= 2)
        return POINT{pt.x * zoom, pt.y * zoom};
    if (zoom <= -2)
        return POINT{pt.x / -zoom, pt.y / -zoom};
    return pt;
}

void StretchDrawImage(const FCObjImage& img, CDC* pDC, const RECT& rcDest, const RECT& rcSrc)
{
    if (!img.IsValidImage() || !pDC || !pDC->GetTarget())
        return;
    const QImage src = img.ToQImage();
    QPainter p(&pDC->GetTarget()->Surface());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                      rcDest.bottom - rcDest.top),
                src,
                QRect(rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top));
}

BYTE SelectionEdgePattern(int phase, int row)
{
    static constexpr BYTE kStripes[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
    return kStripes[(((phase + row) % 8) + 8) % 8];
}

void DrawSelectionEdge(CDC* pDC, FCObjSelect& selection, int zoom, const RECT& rcClip,
                       int offsetX, int offsetY)
{
    if (!pDC || !selection.HasSelection())
        return;
    selection.RecalculateEdge(zoom, false);
    const POINT clipTL = ToViewPoint(zoom, POINT{rcClip.left, rcClip.top});
    const POINT clipBR = ToViewPoint(zoom, POINT{rcClip.right, rcClip.bottom});
    const RECT clip{clipTL.x, clipTL.y, clipBR.x + 1, clipBR.y + 1};
    const POINT pos = ToViewPoint(zoom, selection.GetGraphObjPos());
    const int phase = selection.GetEdgePhase();
    selection.AdvanceEdgePhase();
    for (const POINT& e : selection.GetEdgeList()) {
        const int x = pos.x + e.x, y = pos.y + e.y;
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            continue;
        const BYTE pattern = SelectionEdgePattern(phase, ((y % 8) + 8) % 8);
        const bool white = pattern & (0x80 >> (((x % 8) + 8) % 8));
        pDC->SetPixelV(x + offsetX, y + offsetY, white ? 0xFFFFFF : 0);
    }
}

void UndoEntry::DeleteCommands()
{
    auto* none = reinterpret_cast<FCCmdArtPrider*>(intptr_t(-1));
    if (pUndo && pUndo != none)
        delete pUndo;
    if (pRedo && pRedo != none)
        delete pRedo;
    pUndo = pRedo = nullptr;
}

// --- CDrawView ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawView, CScrollView)
    ON_COMMAND(ID_SELECT_LASSO, OnLassoCommand)
    ON_COMMAND_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnToolCommandRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnUpdateToolCommand)
END_MESSAGE_MAP()

CDrawView::CDrawView() : m_pTransformTool(std::make_unique<CTransformTool>(this, CUR_PAN))
{
    // The preview outline of objects being drawn needs the shared preview pen.
    if (!GetPreviewPen())
        CreatePreviewPen(kDefaultPreviewColor, kDefaultWireMode);
}

CDrawView::~CDrawView()
{
    CancelTracking();
    if (m_pWidget)
        m_pWidget->Detach();
    m_pCurrentTool.reset();
    m_pTransformTool.reset();
    m_PropertyBars.DestroyBars();
}

QWidget* CDrawView::CreateViewWidget(QWidget* parent)
{
    m_pWidget = new DrawViewWidget(this, parent);
    m_pWidget->UpdateRanges();
    m_nToolKind = 0; // the window exists
    return m_pWidget;
}

QWidget* CDrawView::GetViewport() const
{
    return m_pWidget ? m_pWidget->viewport() : nullptr;
}

void CDrawView::OnDestroy()
{
    // A view going while a tool tracks must not leave the pointer grabbed.
    CancelTracking();
    CScrollView::OnDestroy();
}

void CDrawView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    GetPropertyBarList().AttachView(this);
    SelectTool(m_nToolKind);
}

// --- slots -----------------------------------------------------------------------------------------

CObj* CDrawView::HitTestObject(POINT point, int& bClient)
{
    if (m_pCurrentObject && m_pCurrentObject->StartDrag(point.x, point.y)) {
        bClient = 1;
        return m_pCurrentObject.get();
    }
    return nullptr;
}

PropertyBarList& CDrawView::GetPropertyBarList()
{
    return m_PropertyBars;
}

FCObjCanvas* CDrawView::GetCanvas()
{
    return nullptr;
}

CToolDialogBar* CDrawView::ShowPropertyBar(UINT nID)
{
    return GetPropertyBarList().ShowBar(nID);
}

DrawToolSettings& CDrawView::GetToolSettings()
{
    return ::GetToolSettings();
}

void CDrawView::SelectTool(int nKind)
{
    if (nKind == 0)
        nKind = 16;
    if (m_pCurrentTool) {
        m_pCurrentTool->EndTracking();
        m_pCurrentTool.reset();
    }
    int remember = 0;
    m_pCurrentTool = CreateTool(nKind, remember);
    if (remember == 1)
        m_nLastSelectionKind = nKind;
    else if (remember == 2)
        m_nLastLineKind = nKind;
    else if (remember == 3)
        m_nLastShapeKind = nKind;
    m_nToolKind = nKind;
    if (m_pCurrentTool) {
        m_pCurrentTool->ActivatePropertyBar();
        SetViewCursor(m_pCurrentTool->GetCursor());
    } else {
        SetViewCursor(IDC_ARROW);
    }
}

std::unique_ptr<CTool> CDrawView::CreateTool(int nKind, int& nRemember)
{
    return CreateToolForKind(this, nKind, nRemember);
}

void CDrawView::CommitToolObject(CObj* pObj)
{
    ReleaseMouse();
    delete pObj;
}

void CDrawView::ReleaseMouse()
{
    if (QWidget* vp = GetViewport())
        vp->releaseMouse();
}

BOOL CDrawView::CaptureMouse(POINT)
{
    if (QWidget* vp = GetViewport()) {
        if (vp->isVisible())
            vp->grabMouse();
    }
    return TRUE;
}

CWnd* CDrawView::GetPropertyBarHost()
{
    return nullptr;
}

// --- tools ------------------------------------------------------------------------------------------

bool CDrawView::IsToolTracking() const
{
    return (m_pCurrentTool && m_pCurrentTool->IsTracking()) ||
           (m_pTransformTool && m_pTransformTool->IsTracking());
}

void CDrawView::CancelTracking()
{
    const bool tracking = IsToolTracking();
    if (m_pCurrentTool)
        m_pCurrentTool->EndTracking();
    if (m_pTransformTool)
        m_pTransformTool->EndTracking();
    if (QWidget* vp = GetViewport()) {
        vp->releaseMouse();
        if (tracking)
            vp->update();
    }
}

int CDrawView::ToolKindForCommand(UINT nID) const
{
    if (nID == ID_SELECT_LASSO)
        return 1;
    if (nID < ID_TOOL_FIRST || nID > ID_TOOL_LAST)
        return -1;
    for (const CommandKind& c : kCommandKinds) {
        if (c.id != nID)
            continue;
        switch (c.kind) {
        case -1:
            return m_nLastShapeKind;
        case -2:
            return m_nLastLineKind;
        case -3:
            return m_nLastSelectionKind;
        default:
            return c.kind;
        }
    }
    return 0;
}

bool CDrawView::IsToolCommandChecked(UINT nID) const
{
    const int k = m_nToolKind;
    switch (nID) {
    case 3036:
        return k == 25 || k == 30 || k == 31 || k == 32;
    case 3037:
        return k == 17 || k == 19 || k == 20;
    case 3072:
        return k == 1 || k == 2 || k == 3 || k == 4 || k == 5 || k == 6 || k == 9 || k == 10;
    default:
        break;
    }
    for (const CommandKind& c : kCheckKinds)
        if (c.id == nID)
            return k == c.kind;
    return k == 0;
}

void CDrawView::OnToolCommand(UINT nID)
{
    const int kind = ToolKindForCommand(nID);
    if (kind >= 0)
        SelectTool(kind);
}

void CDrawView::OnToolCommandRange(UINT nID)
{
    OnToolCommand(nID);
}

void CDrawView::OnLassoCommand()
{
    SelectTool(1);
}

void CDrawView::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsToolCommandChecked(pCmdUI->m_nID) ? 1 : 0);
}

void CDrawView::SetLastKinds(int selection, int line, int shape)
{
    m_nLastSelectionKind = selection;
    m_nLastLineKind = line;
    m_nLastShapeKind = shape;
}

void CDrawView::SetCurrentObject(CObj* pObj)
{
    if (pObj == m_pCurrentObject.get())
        return;
    m_pCurrentObject.reset(pObj);
    if (QWidget* vp = GetViewport())
        vp->update();
}

// --- mouse and keys ----------------------------------------------------------------------------------

void CDrawView::OnLButtonDown(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONDOWN, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonDown(point))
        return;
    if (!m_pCurrentTool->OnLButtonDown(point))
        DefaultMouse(WM_LBUTTONDOWN, nFlags, point);
}

void CDrawView::OnLButtonUp(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONUP, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonUp(point))
        return;
    if (!m_pCurrentTool->OnLButtonUp(point))
        DefaultMouse(WM_LBUTTONUP, nFlags, point);
}

void CDrawView::OnMouseMove(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_MOUSEMOVE, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnMouseMove(point))
        return;
    if (!m_pCurrentTool->OnMouseMove(point))
        DefaultMouse(WM_MOUSEMOVE, nFlags, point);
}

void CDrawView::OnLButtonDblClk(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONDBLCLK, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonDblClk(point))
        return;
    if (!m_pCurrentTool->OnLButtonDblClk(point))
        DefaultMouse(WM_LBUTTONDBLCLK, nFlags, point);
}

void CDrawView::OnRButtonUp(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_RBUTTONUP, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnRButtonUp(point))
        return;
    if (!m_pCurrentTool->OnRButtonUp(point))
        DefaultMouse(WM_RBUTTONUP, nFlags, point);
}

void CDrawView::OnRButtonDown(UINT nFlags, POINT point)
{
    if (m_pCurrentTool) {
        if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnRButtonDown(point))
            return;
        m_pCurrentTool->OnRButtonDown(point);
    }
    DefaultMouse(WM_RBUTTONDOWN, nFlags, point);
}

void CDrawView::OnKeyDown(UINT nChar, UINT, UINT)
{
    QWidget* vp = GetViewport();
    if (!vp)
        return;
    int dx = 0, dy = 0;
    switch (nChar) {
    case VK_LEFT:
    case VK_NUMPAD4:
        dx = -m_nKeyStep;
        break;
    case VK_UP:
    case VK_NUMPAD8:
        dy = -m_nKeyStep;
        break;
    case VK_RIGHT:
    case VK_NUMPAD6:
        dx = m_nKeyStep;
        break;
    case VK_DOWN:
    case VK_NUMPAD2:
        dy = m_nKeyStep;
        break;
    default:
        return;
    }
    POINT root{0, 0};
    if (m_bDevicePixels && !x11::GetCursorPos(root))
        return;
    const QPoint at = m_bDevicePixels ? [&] {
        const POINT c = ScreenToClient(root);
        return QPoint(c.x, c.y);
    }()
                                      : vp->mapFromGlobal(QCursor::pos());
    ++m_nKeyStep;
    const QSize cs = GetClientSize();
    const int x = std::clamp(at.x() + dx, 0, std::max(0, cs.width() - 1));
    const int y = std::clamp(at.y() + dy, 0, std::max(0, cs.height() - 1));
    if (m_bDevicePixels) {
        const POINT to = ClientToScreen(POINT{x, y});
        x11::MovePointerTo(to.x, to.y);
    } else {
        QCursor::setPos(vp->mapToGlobal(QPoint(x, y)));
    }
}

void CDrawView::OnKeyUp(UINT, UINT, UINT)
{
    m_nKeyStep = 1;
}

// --- scrolling and coordinates ----------------------------------------------------------------------

void CDrawView::SetScrollSizes(int nMapMode, QSize total, QSize page, QSize line)
{
    m_totalSize = total;
    CScrollView::SetScrollSizes(nMapMode, total);
    if (m_pWidget) {
        m_pWidget->m_page = page.isValid() && !page.isEmpty() ? page : total / 10;
        m_pWidget->m_line = line.isValid() && !line.isEmpty() ? line : total / 100;
        m_pWidget->UpdateRanges();
    }
}

QPoint CDrawView::GetScrollPosition() const
{
    if (!m_pWidget)
        return {};
    return QPoint(m_pWidget->horizontalScrollBar()->value(),
                  m_pWidget->verticalScrollBar()->value());
}

void CDrawView::ScrollToPosition(QPoint pos)
{
    if (!m_pWidget)
        return;
    m_pWidget->horizontalScrollBar()->setValue(pos.x());
    m_pWidget->verticalScrollBar()->setValue(pos.y());
}

QSize CDrawView::GetClientSize() const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return QSize();
    if (!m_bDevicePixels)
        return vp->size();
    const qreal r = ClientPixelRatio();
    return QSize(qRound(vp->width() * r), qRound(vp->height() * r));
}

void CDrawView::SetClientInDevicePixels(bool b)
{
    m_bDevicePixels = b;
    m_pBackBuffer.reset();
    if (QWidget* vp = GetViewport())
        vp->update();
}

qreal CDrawView::ClientPixelRatio() const
{
    QWidget* vp = GetViewport();
    return m_bDevicePixels && vp ? vp->devicePixelRatioF() : 1.0;
}

POINT CDrawView::ClientPointFromWidget(const QPointF& p) const
{
    // The server reports the pointer on whole screen pixels; in points that is a pixel over the
    // ratio, which the product brings back to the pixel within rounding.
    const qreal r = ClientPixelRatio();
    const qreal slack = r == 1.0 ? 0.0 : 1e-3;
    return POINT{LONG(std::floor(p.x() * r + slack)), LONG(std::floor(p.y() * r + slack))};
}

QRect CDrawView::WidgetRectFromClient(const QRect& rc) const
{
    const qreal r = ClientPixelRatio();
    if (r == 1.0)
        return rc;
    const int left = int(std::floor(rc.left() / r)), top = int(std::floor(rc.top() / r));
    const int right = int(std::ceil((rc.left() + rc.width()) / r));
    const int bottom = int(std::ceil((rc.top() + rc.height()) / r));
    return QRect(left, top, right - left, bottom - top);
}

POINT CDrawView::ClientToLogical(POINT pt) const
{
    const QPoint s = GetScrollPosition();
    return POINT{pt.x + s.x(), pt.y + s.y()};
}

RECT CDrawView::ClientToLogicalRect(const RECT& rc) const
{
    const QPoint s = GetScrollPosition();
    return RECT{rc.left + s.x(), rc.top + s.y(), rc.right + s.x(), rc.bottom + s.y()};
}

int CDrawView::GetZoom()
{
    FCObjCanvas* canvas = GetCanvas();
    return canvas ? canvas->GetZoomScale() : 1;
}

POINT CDrawView::ViewToImagePoint(POINT pt)
{
    return ToImagePoint(GetZoom(), POINT{pt.x - m_ptImageOrigin.x, pt.y - m_ptImageOrigin.y});
}

RECT CDrawView::ViewToImageRect(const RECT& rc)
{
    const POINT a = ViewToImagePoint(POINT{rc.left, rc.top});
    const POINT b = ViewToImagePoint(POINT{rc.right, rc.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

void CDrawView::ObjectClientToLogical(CObj* pObj) const
{
    const QPoint s = GetScrollPosition();
    if (pObj)
        pObj->Offset(s.x(), s.y());
}

void CDrawView::ObjectLogicalToClient(CObj* pObj) const
{
    const QPoint s = GetScrollPosition();
    if (pObj)
        pObj->Offset(-s.x(), -s.y());
}

void CDrawView::ObjectViewToImage(CObj* pObj)
{
    if (!pObj)
        return;
    const int z = GetZoom();
    pObj->Offset(-m_ptImageOrigin.x, -m_ptImageOrigin.y);
    if (z >= 2)
        pObj->Scale(1.0f / float(z), 1.0f / float(z));
    else if (z <= -2)
        pObj->Scale(float(-z), float(-z));
}

void CDrawView::ObjectImageToView(CObj* pObj)
{
    if (!pObj)
        return;
    const int z = GetZoom();
    if (z >= 2)
        pObj->Scale(float(z), float(z));
    else if (z <= -2)
        pObj->Scale(-1.0f / float(z), -1.0f / float(z));
    pObj->Offset(m_ptImageOrigin.x, m_ptImageOrigin.y);
}

namespace {

// Where the viewport's top-left pixel lies on the root, for a view in device pixels: its window's
// place as the server has it, plus the viewport's offset in the window at the window's ratio.
QPoint ViewportRootOrigin(QWidget* vp)
{
    QWidget* top = vp->window();
    RECT rc{0, 0, 0, 0};
    if (!top->testAttribute(Qt::WA_WState_Created) ||
        !x11::GetClientRect(x11::WindowId(top->winId()), rc))
        return QPoint(0, 0);
    const QPoint inside = vp->mapTo(top, QPoint(0, 0));
    const qreal r = vp->devicePixelRatioF();
    return QPoint(rc.left + qRound(inside.x() * r), rc.top + qRound(inside.y() * r));
}

} // namespace

POINT CDrawView::ClientToScreen(POINT pt) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return pt;
    if (m_bDevicePixels) {
        const QPoint o = ViewportRootOrigin(vp);
        return POINT{pt.x + o.x(), pt.y + o.y()};
    }
    const QPoint g = vp->mapToGlobal(QPoint(pt.x, pt.y));
    return POINT{g.x(), g.y()};
}

POINT CDrawView::ScreenToClient(POINT pt) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return pt;
    if (m_bDevicePixels) {
        const QPoint o = ViewportRootOrigin(vp);
        return POINT{pt.x - o.x(), pt.y - o.y()};
    }
    const QPoint c = vp->mapFromGlobal(QPoint(pt.x, pt.y));
    return POINT{c.x(), c.y()};
}

bool CDrawView::IsShiftDown()
{
    return x11::GetModifierState().shift;
}

bool CDrawView::IsControlDown()
{
    return x11::GetModifierState().control;
}

bool CDrawView::IsControlDownForKey() const
{
    return m_keyControl ? *m_keyControl : IsControlDown();
}

// --- painting ------------------------------------------------------------------------------------------

void CDrawView::ViewImageChanged()
{
    m_bScreenImageStale = true;
    m_Stretch = QImage();
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CDrawView::ViewImageAreaChanged(const QRect& area)
{
    const FCObjImage& shown = ShownImage();
    const QRect picture(0, 0, shown.Width(), shown.Height());
    const QRect part = area.intersected(picture);
    QWidget* vp = GetViewport();
    if (part.isEmpty() || !vp)
        return;
    // The screen copy, when there is one up to date, is made again over the part alone.
    if (!m_bScreenImageStale && !m_ScreenImage.isNull()) {
        if (shown.ColorBits() != 32 || m_ScreenImage.size() != picture.size() ||
            m_ScreenImage.format() != QImage::Format_RGB32) {
            ViewImageChanged();
            return;
        }
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(shown.GetBits(part.left(), y));
            auto* to = reinterpret_cast<uint32_t*>(m_ScreenImage.scanLine(y)) + part.left();
            for (int x = 0; x < part.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    const int zoom = GetZoom();
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    // The client area showing the part; a smooth stretch mixes each pixel with its neighbours,
    // so two picture pixels more on every side.
    const POINT a = ToViewPoint(zoom, POINT{part.left() - 2, part.top() - 2});
    const POINT b = ToViewPoint(zoom, POINT{part.right() + 3, part.bottom() + 3});
    QRect shows = QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).translated(origin);
    if (!m_Stretch.isNull() && (zoom != m_nStretchZoom || origin != m_ptStretchOrigin)) {
        // A stretch for another zoom or place is not shown; the next paint makes its own.
        m_Stretch = QImage();
    } else if (!m_Stretch.isNull()) {
        // The stretch's rows that read the part's rows (two more on each side) are made again
        // from its own source and sizes, so they get the pixels a whole stretch gives them.
        const QRect& src = m_rcStretchSource;
        const int sh = src.height(), dh = m_Stretch.height();
        const int first = part.top() - src.top() - 2, last = part.bottom() - src.top() + 3;
        const int from = std::max(0, int(std::floor(double(first) * dh / sh)) - 1);
        const int to = std::min(dh, int(std::ceil(double(last) * dh / sh)) + 2);
        // No row of a smooth stretch reads the part when the band is empty.
        bool made = m_bStretchBands && from >= to;
        if (m_bStretchBands && from < to) {
            const PictureRows rows = StretchSource(shown);
            made = zoom >= 2 ? SmoothEnlarge(rows, src, m_Stretch.size(), m_Stretch, from, to)
                             : SmoothReduce(rows, src, m_Stretch.size(), m_Stretch, from, to);
            shows |= QRect(m_rcStretch.left(), m_rcStretch.top() + from, m_rcStretch.width(),
                           to - from);
        }
        // Any other stretch is made again over the visible area at the next paint.
        if (!made)
            m_Stretch = QImage();
    }
    const QRect client =
        shows.translated(-GetScrollPosition()).intersected(QRect(QPoint(0, 0), GetClientSize()));
    if (!client.isEmpty())
        InvalidateClientRect(RECT{client.left(), client.top(), client.right() + 1,
                                  client.bottom() + 1});
}

void CDrawView::InvalidateClientRect(const RECT& rc)
{
    ++m_nRepaintRequests;
    m_rcLastRepaint = rc;
    if (QWidget* vp = GetViewport())
        vp->update(WidgetRectFromClient(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top)));
}

void CDrawView::Invalidate()
{
    ++m_nRepaintRequests;
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CDrawView::SetViewCursor(UINT nCursorId)
{
    m_nCursorId = nCursorId;
    if (QWidget* vp = GetViewport())
        vp->setCursor(CursorShapeFor(nCursorId));
}

bool CDrawView::ShowsPictureRows(const FCObjImage& shown) const
{
    return &shown != &m_ViewImage && shown.ColorBits() == 32;
}

const QImage& CDrawView::ScreenImage(const FCObjImage& shown)
{
    if (m_bScreenImageStale || m_ScreenImage.isNull()) {
        MakeScreenImage(shown, m_ScreenImage);
        m_bScreenImageStale = false;
    }
    return m_ScreenImage;
}

PictureRows CDrawView::StretchSource(const FCObjImage& shown)
{
    // A picture shown as it is is stretched from its own rows, where they lie.
    if (ShowsPictureRows(shown))
        return PictureRows{shown.GetBits(0, 0),
                           shown.Height() > 1 ? shown.GetBits(0, 1) - shown.GetBits(0, 0) : 0,
                           QSize(shown.Width(), shown.Height())};
    return PictureRows::Of(ScreenImage(shown));
}

void CDrawView::RebuildStretch(const FCObjImage& shown, const QRect& visible, int zoom, bool smooth)
{
    // The visible part of the zoomed image, in image pixels (whole pixels around it).
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    const QRect viewArea = visible.translated(-origin);
    const POINT a = ToImagePoint(zoom, POINT{viewArea.left(), viewArea.top()});
    const POINT b = ToImagePoint(zoom, POINT{viewArea.right() + 1, viewArea.bottom() + 1});
    QRect src = QRect(QPoint(a.x - 1, a.y - 1), QPoint(b.x + 1, b.y + 1))
                    .intersected(QRect(0, 0, shown.Width(), shown.Height()));
    // The old stretch's pixels are written over when the new one has its size.
    QImage stretch;
    stretch.swap(m_Stretch);
    m_rcStretch = QRect();
    if (src.isEmpty())
        return;
    const POINT ta = ToViewPoint(zoom, POINT{src.left(), src.top()});
    const POINT tb = ToViewPoint(zoom, POINT{src.right() + 1, src.bottom() + 1});
    const QRect target(QPoint(ta.x, ta.y), QPoint(tb.x - 1, tb.y - 1));
    if (target.isEmpty())
        return;
    const PictureRows rows = StretchSource(shown);
    m_bStretchBands = smooth && (SmoothEnlarge(rows, src, target.size(), stretch) ||
                                 SmoothReduce(rows, src, target.size(), stretch));
    if (!m_bStretchBands) {
        // The part read where it lies, without a copy.
        const QImage& screen = ScreenImage(shown);
        const QImage part(screen.constScanLine(src.top()) + src.left() * 4, src.width(),
                          src.height(), screen.bytesPerLine(), screen.format());
        stretch = part.scaled(target.size(), Qt::IgnoreAspectRatio,
                              smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    }
    m_Stretch = stretch;
    m_rcStretch = target.translated(origin);
    m_rcStretchSource = src;
    m_nStretchZoom = zoom;
    m_bStretchSmooth = smooth;
    m_ptStretchOrigin = origin;
}

QRect CDrawView::PaintViewImage(QPainter& painter, const QRect& area, int zoom, bool smooth)
{
    const FCObjImage& shown = ShownImage();
    if (!shown.IsValidImage())
        return {};
    const bool rows = ShowsPictureRows(shown);
    if (m_bScreenImageStale) {
        m_Stretch = QImage();
        // Shown from its own rows, the picture needs no screen copy, unless a stretch asks for
        // one later.
        if (rows) {
            m_ScreenImage = QImage();
            m_bScreenImageStale = false;
        }
    }
    if (!rows)
        ScreenImage(shown);
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    const POINT zs = ToViewPoint(zoom, POINT{shown.Width(), shown.Height()});
    const QRect imageRect(origin, QSize(zs.x, zs.y));
    const QRect need = area.intersected(imageRect);
    if (need.isEmpty())
        return {};
    if (zoom >= -1 && zoom <= 1) {
        if (!rows) {
            painter.drawImage(need.topLeft(), m_ScreenImage, need.translated(-origin));
            return need;
        }
        // Row by row where the rows lie: as quick as one copy of a top-down picture.
        const QRect part = need.translated(-origin);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const QImage row(shown.GetBits(part.left(), y), part.width(), 1, part.width() * 4,
                             QImage::Format_RGB32);
            painter.drawImage(QPoint(need.left(), origin.y() + y), row);
        }
        return need;
    }
    // Stretch the whole visible part once; later paints of the same view only copy from it.
    const QRect visible = QRect(QPoint(GetScrollPosition()), GetClientSize()).intersected(imageRect);
    if (m_Stretch.isNull() || zoom != m_nStretchZoom || smooth != m_bStretchSmooth ||
        origin != m_ptStretchOrigin || !m_rcStretch.contains(need))
        RebuildStretch(shown, visible.united(need), zoom, smooth);
    if (m_Stretch.isNull())
        return {};
    painter.drawImage(need.topLeft(), m_Stretch, need.translated(-m_rcStretch.topLeft()));
    return need.intersected(m_rcStretch);
}

void CDrawView::DrawToolObjects(CDC* pDC)
{
    if (m_pCurrentObject) {
        m_pCurrentObject->Draw(pDC);
        if (!m_pCurrentObject->HasStyle())
            m_pCurrentObject->DrawTracker(pDC);
        if (m_bDrawHandles)
            m_pCurrentObject->DrawHandles(pDC);
    }
    if (m_pTransformTool && m_pTransformTool->GetObject()) {
        m_pTransformTool->GetObject()->Draw(pDC);
        m_pTransformTool->GetObject()->DrawHandles(pDC);
    }
    if (m_pCurrentTool && m_pCurrentTool->GetObject())
        m_pCurrentTool->GetObject()->Draw(pDC);
}

bool CDrawView::RenderBackBuffer(const QRect& exposed)
{
    QWidget* vp = GetViewport();
    const QSize cs = GetClientSize();
    if (!vp || cs.isEmpty())
        return false;
    if (!m_pBackBuffer || int(m_pBackBuffer->GetWidth()) != cs.width() ||
        int(m_pBackBuffer->GetHeight()) != cs.height())
        m_pBackBuffer = std::make_unique<Gdiplus::Bitmap>(cs.width(), cs.height(),
                                                          Gdiplus::PixelFormat32bppRGB);
    if (m_pBackBuffer->Surface().isNull())
        return false;
    RenderInto(*m_pBackBuffer, exposed);
    return true;
}

void CDrawView::RenderInto(Gdiplus::Bitmap& target, const QRect& exposed)
{
    CDC dc(&target);
    m_pPaintDC = &dc;
    {
        QPainter p(&target.Surface());
        p.setClipRect(exposed);
        if (!DrawsWholeArea())
            p.fillRect(exposed, GetViewport()->palette().color(QPalette::Window));
        // The subclass draws in logical coordinates, as the scrolled drawing lies.
        p.translate(-GetScrollPosition());
        OnDraw(&p);
    }
    DrawToolObjects(&dc);
    m_pPaintDC = nullptr;
}

bool CDrawView::WindowBufferUnderViewport(QImage*& image, QPoint& at, QRegion& clip)
{
    QWidget* vp = GetViewport();
    if (!vp)
        return false;
    QPainter probe(vp);
    QPaintEngine* engine = probe.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    image = static_cast<QImage*>(device);
    // Points are the buffer's pixels (or, in device pixels, the ratio's scale and no more).
    const QTransform& t = probe.deviceTransform();
    const qreal r = ClientPixelRatio();
    at = QPoint(int(t.dx()), int(t.dy()));
    // Opaque 32-bit pixels (the premultiplied form is what Qt keeps for an opaque window on
    // most X servers) take the same drawing to the same colours as the view's buffer.
    const QImage::Format f = image->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != r || t.type() > QTransform::TxScale || t.m11() != r ||
        t.m22() != r || t.dx() != at.x() || t.dy() != at.y() ||
        !image->rect().contains(QRect(at, GetClientSize())))
        return false;
    clip = engine->systemClip();
    return true;
}

bool CDrawView::PaintIntoWindowBuffer(const QRegion& exposed)
{
    // Only a repaint of the whole viewport: drawing lies over the window's buffer unclipped (the
    // inverting pen would change pixels Qt does not copy to the screen otherwise).
    QWidget* vp = GetViewport();
    if (!vp || exposed != QRegion(vp->rect()))
        return false;
    QImage* image = nullptr;
    QPoint at;
    QRegion clip;
    if (!WindowBufferUnderViewport(image, at, clip))
        return false;
    const QRect area(at, GetClientSize());
    if (clip != QRegion(area))
        return false;
    uchar* first = image->bits() + qsizetype(area.top()) * image->bytesPerLine() +
                   qsizetype(area.left()) * 4;
    Gdiplus::Bitmap over(area.width(), area.height(), int(image->bytesPerLine()),
                         image->format() == QImage::Format_RGB32 ? Gdiplus::PixelFormat32bppRGB
                                                                 : Gdiplus::PixelFormat32bppPARGB,
                         first);
    if (over.Surface().isNull())
        return false;
    RenderInto(over, QRect(QPoint(0, 0), area.size()));
    ++m_nDirectPaints;
    return true;
}

void CDrawView::FillWithWindowColour(QPainter& painter, const QRegion& area) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return;
    const QColor colour = vp->palette().color(QPalette::Window);
    for (const QRect& r : area)
        painter.fillRect(r, colour);
}

void CDrawView::PaintViewport(const QRegion& exposed)
{
    // A whole repaint draws straight into the buffer Qt copies to the screen; a part goes
    // through the view's own buffer and is copied from there.
    if (PaintIntoWindowBuffer(exposed))
        return;
    if (!m_bDevicePixels) {
        const QRect area = exposed.boundingRect();
        if (!RenderBackBuffer(area))
            return;
        QPainter screen(GetViewport());
        screen.drawImage(area.topLeft(), m_pBackBuffer->Surface(), area);
        return;
    }
    // The screen pixels under the exposed points, copied one to one.
    const qreal r = ClientPixelRatio();
    const QRect points = exposed.boundingRect();
    const QRect area =
        QRect(QPoint(int(std::floor(points.left() * r)), int(std::floor(points.top() * r))),
              QPoint(int(std::ceil((points.right() + 1) * r)) - 1,
                     int(std::ceil((points.bottom() + 1) * r)) - 1))
            .intersected(QRect(QPoint(0, 0), GetClientSize()));
    if (area.isEmpty() || !RenderBackBuffer(area))
        return;
    const QImage& from = m_pBackBuffer->Surface();
    QImage* image = nullptr;
    QPoint at;
    QRegion clip;
    if (WindowBufferUnderViewport(image, at, clip)) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(image->scanLine(at.y() + y) + qsizetype(at.x() + area.left()) * 4,
                        from.constScanLine(y) + qsizetype(area.left()) * 4,
                        size_t(area.width()) * 4);
        return;
    }
    // Another kind of window buffer: the part drawn at the ratio, which lands on the same pixels.
    const QImage part = from.copy(area);
    QImage scaled(part.constBits(), part.width(), part.height(), part.bytesPerLine(), part.format());
    scaled.setDevicePixelRatio(r);
    QPainter screen(GetViewport());
    screen.drawImage(QPointF(area.left() / r, area.top() / r), scaled);
}

QImage CDrawView::GrabViewImage()
{
    QWidget* vp = GetViewport();
    if (!vp || !RenderBackBuffer(QRect(QPoint(0, 0), GetClientSize())))
        return {};
    return m_pBackBuffer->Surface().copy();
}
