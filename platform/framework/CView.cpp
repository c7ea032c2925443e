/*
 * Ties a view's life to its widget, its frame and its document. Create makes the widget through
 * the virtual CreateViewWidget, attaches it, then enters the view in the frame and the document;
 * OnDestroy undoes both entries. Painting goes the other way, from the canvas widget's paint event
 * to the view's OnDraw.
 */
#include "platform/framework/CView.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"

#include <QPainter>
#include <QScrollArea>
#include <QWidget>

namespace {

// Paints through the view's OnDraw.
class ViewCanvas : public QWidget
{
public:
    ViewCanvas(CView* view, QWidget* parent) : QWidget(parent), m_pView(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_pView->OnDraw(&painter);
    }

private:
    CView* m_pView;
};

} // namespace

CView::~CView()
{
    // Covers a view deleted without DestroyWindow, for which OnDestroy never ran.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(CFrameWnd* pFrame, CCreateContext* pContext)
{
    m_pParentWnd = pFrame;
    QWidget* widget = CreateViewWidget(nullptr);
    // Nothing is registered yet, so a failed view is in neither the frame nor the document.
    if (!widget)
        return FALSE;
    Attach(widget);
    if (pFrame) {
        pFrame->PlaceViewWidget(widget);
        pFrame->m_views.append(this);
    }
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return TRUE;
}

QWidget* CView::CreateViewWidget(QWidget* parent)
{
    return new ViewCanvas(this, parent);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra);
}

void CView::OnDestroy()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->removeView(this);
    if (m_pDocument)
        m_pDocument->RemoveView(this); // may close the document
}

void CView::PostNcDestroy()
{
    // DestroyWindow calls this last, so a view must come from new and must not be used after that
    // call.
    delete this;
}

void CScrollView::SetScrollSizes(int, QSize sizeTotal)
{
    m_totalSize = sizeTotal;
    if (m_pCanvas)
        m_pCanvas->setFixedSize(sizeTotal);
}

QWidget* CScrollView::CreateViewWidget(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    m_pCanvas = new ViewCanvas(this, nullptr);
    // SetScrollSizes may run before the window exists; the size it kept is applied here.
    if (m_totalSize.isValid())
        m_pCanvas->setFixedSize(m_totalSize);
    // The scroll area owns the canvas from here on; m_pCanvas only points to it.
    area->setWidget(m_pCanvas);
    return area;
}

QWidget* CFormView::CreateViewWidget(QWidget* parent)
{
    return new QWidget(parent);
}

void CFormView::OnInitialUpdate()
{
    // Does not call the base version, so the first fill bypasses OnUpdate.
    UpdateData(FALSE);
}
