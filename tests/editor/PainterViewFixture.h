#pragma once
// A document shown in an editor view on the test's X server, and a hand on its mouse and keys:
// each press, move and release waits until the view has handled it.

#include "editor/CPainterView.h"

#include "canvas/FCObjCanvas.h"
#include "editor/CPainterDoc.h"
#include "tests/editor/EditorTestSupport.h"

#include <QImage>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/controls/DrawViewTestSupport.h"

namespace editortest {

// Counts the mouse messages it is given, so a test knows when the server's event arrived.
class CountingPainterView : public CPainterView
{
public:
    int mouseEvents = 0;
    // Where the tools' bars go; none: the tools work without bars.
    CWnd* barHost = nullptr;
    CWnd* GetPropertyBarHost() override { return barHost; }
    void OnMouseMove(UINT f, POINT p) override { ++mouseEvents, CPainterView::OnMouseMove(f, p); }
    void OnLButtonDown(UINT f, POINT p) override { ++mouseEvents, CPainterView::OnLButtonDown(f, p); }
    void OnLButtonUp(UINT f, POINT p) override { ++mouseEvents, CPainterView::OnLButtonUp(f, p); }
    void OnRButtonDown(UINT f, POINT p) override { ++mouseEvents, CPainterView::OnRButtonDown(f, p); }
    void OnRButtonUp(UINT f, POINT p) override { ++mouseEvents, CPainterView::OnRButtonUp(f, p); }
    // Key presses the view handles and every key release.
    int keyEvents = 0;
    void OnKeyDown(UINT c, UINT r, UINT f) override { ++keyEvents, CPainterView::OnKeyDown(c, r, f); }
    void OnKeyUp(UINT c, UINT r, UINT f) override { ++keyEvents, CPainterView::OnKeyUp(c, r, f); }
};

class PainterViewFixture : public ::testing::Test
{
protected:
    // A document of the picture in a view of the size given, shown at the screen's top left.
    void Open(const QImage& picture, QSize client = QSize(800, 600))
    {
        ASSERT_TRUE(hand.Ok());
        FCObjImage img;
        ASSERT_TRUE(img.FromQImage(picture, 32));
        doc.SetDocumentImage(&img);
        view = new CountingPainterView;
        CCreateContext ctx;
        ctx.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, &ctx));
        QWidget* w = view->GetSafeHwnd();
        w->setGeometry(0, 0, client.width(), client.height());
        w->show();
        ASSERT_TRUE(drawtest::WaitFor([&] { return view->GetViewport()->isVisible(); }));
        // The server's expose of the new window repaints it whole: waited for here, so that no
        // late one counts as a repaint of what the test does next.
        ASSERT_TRUE(drawtest::WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        drawtest::Settle();
        view->OnInitialUpdate();
        drawtest::Settle();
    }

    void TearDown() override
    {
        if (view)
            view->DestroyWindow();
        EXPECT_TRUE(hand.PointerFree());
    }

    int Zoom() { return doc.GetCanvas().GetZoomScale(); }

    // The client point showing an image pixel (its top-left corner's screen pixel).
    POINT ClientOf(int x, int y)
    {
        const QRect r = view->GetImageRect();
        const QPoint s = view->GetScrollPosition();
        const POINT v = ToViewPoint(Zoom(), POINT{x, y});
        return POINT{r.left() + v.x - s.x(), r.top() + v.y - s.y()};
    }

    void Move(POINT client)
    {
        const int before = view->mouseEvents;
        const POINT s = view->ClientToScreen(client);
        hand.MoveTo(s.x, s.y, [&] { return view->mouseEvents > before; });
    }
    void Press(int button = 1)
    {
        const int before = view->mouseEvents;
        hand.Button(button, true, [&] { return view->mouseEvents > before; });
    }
    void Release(int button = 1)
    {
        const int before = view->mouseEvents;
        hand.Button(button, false, [&] { return view->mouseEvents > before; });
    }
    // A click of its own: the pointer comes from elsewhere, since a press where the last one was
    // makes a double click of the two however slowly the test goes.
    void Click(POINT client, int button = 1)
    {
        Move(POINT{client.x + 20, client.y + 20});
        Move(client);
        Press(button);
        Release(button);
        drawtest::Settle();
    }
    // Press at from, five moves to to, release there (client points).
    void Drag(POINT from, POINT to)
    {
        Move(from);
        Press();
        for (int i = 1; i <= 5; ++i)
            Move(POINT{from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5});
        Release();
        drawtest::Settle();
    }
    // The same between two image pixels.
    void DragImage(int x0, int y0, int x1, int y1) { Drag(ClientOf(x0, y0), ClientOf(x1, y1)); }

    FCObjLayer* Layer(int i) { return doc.GetCanvas().GetLayer(i); }
    int Layers() { return doc.GetCanvas().GetLayerCount(); }
    int Undos() { return doc.GetCanvas().GetUndoCount(); }

    drawtest::Hand hand;
    TestDoc doc;
    CountingPainterView* view = nullptr;
};

} // namespace editortest
