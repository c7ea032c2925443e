#pragma once
// Views: the window of a document inside a frame. CView paints through OnDraw; CScrollView
// scrolls a drawing of a set size; CFormView holds dialog controls.

#include "platform/framework/CWnd.h"

#include <QSize>

class CDocument;
class CFrameWnd;
class QPainter;
class QWidget;

struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    class CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd
{
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Makes the view's window inside the frame.
    virtual BOOL Create(CFrameWnd* pFrame, CCreateContext* pContext);

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(QPainter* pDC) {}
    // The view became the frame's active view, or stopped being it.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}

    // The view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

protected:
    virtual QWidget* CreateViewWidget(QWidget* parent);
    void OnDestroy() override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};

class CScrollView : public CView
{
public:
    // The size of the whole drawing in pixels.
    void SetScrollSizes(int nMapMode, QSize sizeTotal);
    QSize GetTotalSize() const { return m_totalSize; }
    QWidget* GetCanvasWidget() const { return m_pCanvas; }

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;

private:
    QSize m_totalSize;
    QWidget* m_pCanvas = nullptr;
};

class CFormView : public CView
{
public:
    explicit CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Fills the controls from the members.
    void OnInitialUpdate() override;

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;

private:
    UINT m_nIDTemplate;
};

constexpr int MM_TEXT = 1;
