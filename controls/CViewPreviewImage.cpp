/*
 * Lays out, scrolls and draws one picture at a zoom factor that comes from a table of steps, a
 * typed percentage or the size of the pane. The zoom commands set the fit flag and the factor, and
 * these lead to Layout(), which works out the drawn rectangle, the scroll extent and the scroll
 * position together. OnDraw() then paints from that rectangle and the converted image. Menu
 * choices come back as WM_COMMAND through the message map, while keys and the wheel call the same
 * handlers directly.
 */
#include "controls/CViewPreviewImage.h"

#include "controls/CTool.h"
#include "controls/ZToomToDlg.h"
#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"
#include "resources/UiResources.h"

#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>

IMPLEMENT_QV_DYNCREATE(CViewPreviewImage, 0)

const float CViewPreviewImage::kZoomTable[kZoomCount] = {
    0.01f, 0.02f, 0.03f, 0.05f, 0.07f, 0.1f, 0.15f, 0.2f, 0.3f, 0.5f, 0.7f, 1.0f,
    1.5f,  2.0f,  3.0f,  5.0f,  7.0f,  10.0f, 20.0f, 30.0f, 50.0f, 70.0f, 100.0f,
};

namespace {

constexpr UINT VK_ADD_KEY = 0x6B;
constexpr UINT VK_SUBTRACT_KEY = 0x6D;
constexpr UINT VK_MULTIPLY_KEY = 0x6A;
constexpr UINT VK_DIVIDE_KEY = 0x6F;

// The zoom menu: the commands of the preview panes. Nothing handles "Zoom Position", which stays
// grey.
void RegisterZoomMenu()
{
    // The initialiser of a static local runs once, so opening the menu again does not add it a
    // second time.
    static const bool done = [] {
        using M = MenuItemResource;
        uires::AddMenu({IDR_PREVIEW_ZOOM_MENU,
                        {M(0, "Zoom",
                           {M(ID_PREVIEW_ZOOM_IN, "Zoom In\tNumpad +"), M(ID_PREVIEW_ZOOM_OUT, "Zoom Out\tNumpad -"),
                            M(), M(ID_PREVIEW_ZOOM_NORMAL, "&Full Size\tNumpad /"),
                            M(ID_PREVIEW_ZOOM_FIT, "Fit &Image\tNumpad *"), M(ID_PREVIEW_ZOOM_TO, "&Zoom To...\tZ"),
                            M(), M(ID_PREVIEW_ZOOM_POSITION, "Zoom Position")})}});
        return true;
    }();
    (void)done;
}

// The index of the first table entry above the factor; -1 when none is.
int FirstEntryAbove(float factor)
{
    // The table ascends, so the first hit is the nearest entry above: 0.4 gives index 9 (0.5). A
    // factor of 100 or more gives -1.
    for (int i = 0; i < CViewPreviewImage::kZoomCount; ++i)
        if (CViewPreviewImage::kZoomTable[i] > factor)
            return i;
    return -1;
}

// One axis of the layout: where the picture starts, the extent of the drawing and the scroll
// position for a relative position (-1 centres).
struct AxisLayout
{
    int start, extent, position;
};

// A picture of 100 in a client of 300 starts at 100 and nothing scrolls. One of 500 starts at 0
// with 200 to scroll, so a relative position of 0.25 becomes 50, and -1 becomes 100.
AxisLayout LayOutAxis(int scaled, int client, double relative)
{
    if (scaled < client)
        return {(client - scaled) / 2, client, 0};
    const int room = scaled - client;
    const int position = relative < 0 ? room / 2 : int(relative * room);
    return {0, scaled, position};
}

// The relative scroll position of one axis as the view stands: -1 when the picture starts inside
// the client area, 1 when nothing scrolls, else the position over the room to scroll.
double RelativePosition(int start, int extent, int client, int position)
{
    // A start above 0 means the picture was centred with space around it, so it stays centred when
    // it outgrows the pane.
    if (start > 0)
        return -1;
    // This also keeps the division below from a room of zero.
    if (extent <= client)
        return 1;
    return double(position) / double(extent - client);
}

} // namespace

BEGIN_MESSAGE_MAP(CViewPreviewImage, CDrawView)
    ON_COMMAND(ID_PREVIEW_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_PREVIEW_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_PREVIEW_ZOOM_FIT, OnZoomFit)
    ON_COMMAND(ID_PREVIEW_ZOOM_NORMAL, OnZoomNormal)
    ON_COMMAND(ID_PREVIEW_ZOOM_TO, OnZoomTo)
END_MESSAGE_MAP()

CViewPreviewImage::CViewPreviewImage()
{
    SetScrollSizes(MM_TEXT, QSize(2110, 2110));
}

CViewPreviewImage::~CViewPreviewImage() = default;

BOOL CViewPreviewImage::CreatePane(CWnd* pParent, QWidget* host, UINT nID)
{
    if (GetSafeHwnd())
        return FALSE;
    QWidget* widget = CreateViewWidget(host);
    if (!widget)
        return FALSE;
    m_pParentWnd = pParent;
    Attach(widget);
    if (pParent)
        pParent->SetDlgItem(int(nID), widget);
    widget->setAccessibleName(QStringLiteral("Preview"));
    SetViewCursor(CUR_PAN);
    widget->show();
    // Comes last, as it sets scroll sizes and lays out, for which the view must already be
    // attached to its widget.
    OnInitialUpdate();
    return TRUE;
}

void CViewPreviewImage::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, QSize(40, 40));
    Layout(-1, -1);
}

void CViewPreviewImage::SetImage(FCObjImage* image)
{
    // The pointer is kept for GetImage() alone; layout and drawing use m_shown. A null or invalid
    // picture leaves m_shown null, which both of them test for.
    m_pImage = image;
    m_shown = QImage();
    if (image && image->IsValidImage()) {
        // The screen shows every depth opaque, as the picture's colours alone.
        m_shown = image->ToQImage().convertToFormat(QImage::Format_RGB32);
    }
    // Passing the present factor only repeats the layout for the new picture's size; in fit mode
    // Layout() replaces the factor.
    SetZoom(m_fZoom);
    if (QWidget* viewport = GetViewport())
        viewport->repaint();
}

void CViewPreviewImage::ShowImageWithEffect(FCObjImage* image, FCInterface_PixelProcess* processor)
{
    if (image && processor) {
        // The caller's picture itself changes, so a second call runs the processor over the result
        // of the first.
        image->ConvertToTrueColor(32);
        image->ApplyProcessor(*processor);
    }
    SetImage(image);
}

void CViewPreviewImage::SetZoom(float factor)
{
    m_fZoom = std::clamp(factor, kZoomTable[0], kZoomTable[kZoomCount - 1]);
    // The old extent, position and rectangle must be read before Layout() overwrites them, or the
    // relative position would be lost.
    const QSize client = GetClientSize();
    const QSize total = GetTotalSize();
    const QPoint position = GetScrollPosition();
    Layout(RelativePosition(m_rcDisplay.left(), total.width(), client.width(), position.x()),
           RelativePosition(m_rcDisplay.top(), total.height(), client.height(), position.y()));
}

void CViewPreviewImage::Layout(double h, double v)
{
    if (m_shown.isNull()) {
        Invalidate();
        return;
    }
    const QSize client = GetClientSize();
    // The smaller ratio lets both sides fit: a 400 x 200 picture in a 200 x 200 pane gets 0.5 and
    // is drawn 200 x 100. This factor is stored without the clamp of SetZoom(), so it usually lies
    // between table entries.
    if (m_bFit)
        m_fZoom = std::min(float(client.width()) / float(m_shown.width()),
                           float(client.height()) / float(m_shown.height()));
    const int w = int(float(m_shown.width()) * m_fZoom);
    const int hgt = int(float(m_shown.height()) * m_fZoom);
    const AxisLayout x = LayOutAxis(w, client.width(), h);
    const AxisLayout y = LayOutAxis(hgt, client.height(), v);
    const QSize extent(x.extent, y.extent);
    SetScrollSizes(MM_TEXT, extent, extent / 10, extent / 100);
    // Scrolled only after the sizes are set, because the position was worked out for the new
    // extent.
    ScrollToPosition(QPoint(x.position, y.position));
    m_rcDisplay = QRect(x.start, y.start, w, hgt);
    Invalidate();
}

void CViewPreviewImage::OnDraw(QPainter* pDC)
{
    // The painter is in the scrolled drawing's coordinates.
    const QRect visible(GetScrollPosition(), GetClientSize());
    pDC->fillRect(visible, QColor::fromRgb(kBackground));
    if (m_shown.isNull() || m_rcDisplay.isEmpty())
        return;
    // Without smoothing, enlarged pixels keep hard edges.
    pDC->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pDC->drawImage(m_rcDisplay, m_shown);
}

void CViewPreviewImage::OnZoomIn()
{
    // Fitting changes the factor without touching the index, so the index is first matched to the
    // factor on screen.
    if (m_bFit) {
        const int above = FirstEntryAbove(m_fZoom);
        if (above >= 0)
            m_nZoomIndex = above;
    }
    if (m_nZoomIndex + 1 > kZoomCount - 1)
        return;
    ++m_nZoomIndex;
    m_bFit = false;
    SetZoom(kZoomTable[m_nZoomIndex]);
}

void CViewPreviewImage::OnZoomOut()
{
    if (m_bFit) {
        const int above = FirstEntryAbove(m_fZoom);
        if (above >= 0)
            m_nZoomIndex = std::max(0, above - 1);
    } else {
        if (m_nZoomIndex - 1 <= 0)
            return;
        --m_nZoomIndex;
    }
    m_bFit = false;
    SetZoom(kZoomTable[m_nZoomIndex]);
}

void CViewPreviewImage::OnZoomFit()
{
    m_bFit = true;
    Layout(-1, -1);
}

void CViewPreviewImage::OnZoomNormal()
{
    // The index stays where it was; the steps go on from there.
    m_bFit = false;
    SetZoom(1.0f);
}

void CViewPreviewImage::ZoomTo(float factor)
{
    const int above = FirstEntryAbove(factor);
    // For 0.4 the entry above is 9, so the index becomes 8 (0.3) and the next step in goes to 0.5.
    // With no entry above, kZoomCount stands in and the index is the last one, 22.
    m_nZoomIndex = std::max(0, (above < 0 ? kZoomCount : above) - 1);
    m_bFit = false;
    SetZoom(factor);
}

void CViewPreviewImage::OnViewportResized()
{
    // The picture is centred again after a resize; outside fit mode the factor itself stays.
    Layout(-1, -1);
}

void CViewPreviewImage::OnLButtonDblClk(UINT nFlags, POINT point)
{
    OnZoomFit();
    CDrawView::OnLButtonDblClk(nFlags, point);
}

void CViewPreviewImage::OnZoomTo()
{
    const int percent = ZToomToDlg::AskPercent(this);
    // A result of zero or less changes nothing; 150 becomes a factor of 1.5.
    if (percent > 0)
        ZoomTo(float(percent) / 100.0f);
}

void CViewPreviewImage::ShowZoomMenu(const QPoint& globalPos)
{
    RegisterZoomMenu();
    const auto menu = uires::FindMenu(IDR_PREVIEW_ZOOM_MENU);
    if (!menu || menu->items.isEmpty())
        return;
    QMenu popup(GetSafeHwnd());
    popup.setObjectName(QStringLiteral("PreviewZoomMenu"));
    // The resource holds a single top entry, "Zoom", whose popup supplies the items shown here.
    for (const MenuItemResource& item : menu->items.front().popup) {
        if (item.IsSeparator()) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.id != ID_PREVIEW_ZOOM_POSITION);
    }
    // A menu closed without a choice returns null and sends nothing.
    if (QAction* chosen = popup.exec(globalPos))
        SendMessage(WM_COMMAND, WPARAM(chosen->data().toUInt()), 0);
}

void CViewPreviewImage::OnRButtonUp(UINT, POINT point)
{
    if (QWidget* widget = GetViewport())
        ShowZoomMenu(widget->mapToGlobal(QPoint(point.x, point.y)));
}

void CViewPreviewImage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ADD_KEY: OnZoomIn(); return;
    case VK_SUBTRACT_KEY: OnZoomOut(); return;
    case VK_DIVIDE_KEY: OnZoomNormal(); return;
    case VK_MULTIPLY_KEY: OnZoomFit(); return;
    case 'Z': OnZoomTo(); return;
    default: CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CViewPreviewImage::OnMouseWheel(UINT, int zDelta, POINT)
{
    // One step of the table a notch, as the editor's view zooms.
    if (zDelta > 0)
        OnZoomIn();
    else if (zDelta < 0)
        OnZoomOut();
}
