// The program opened on a picture, used as a person would: a tool picked on the palette with the
// mouse, dragged over the picture, its result on the document with undo; a screenshot of the
// editor after a few tools.

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/Ids.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include "tests/controls/DrawViewTestSupport.h"

namespace {

QString WritePicture()
{
    QImage img(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(60 + x * 120 / img.width(), 90 + y * 100 / img.height(), 170));
    const QString path = testsupport::TempPath("tools.png");
    img.save(path, "PNG");
    return path;
}

class PainterToolsWindow : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_TRUE(hand.Ok());
    }

    void TearDown() override
    {
        apptest::AppFixture<CQuorvexApp>::TearDown();
        EXPECT_TRUE(hand.PointerFree());
    }

    void ClickAt(QPoint global)
    {
        hand.MoveTo(global.x(), global.y());
        hand.Button(1, true);
        hand.Button(1, false);
        drawtest::Settle();
    }

    // Picks the palette's tool by its button, as a person clicks it.
    void PickTool(UINT command, int kind)
    {
        QToolButton* button = frame->GetEditingPane()->GetPalette()->GetPaletteButton(command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_TRUE(apptest::WaitUntil([&] { return button->isVisible(); })) << command;
        ClickAt(button->mapToGlobal(button->rect().center()));
        ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == kind; }))
            << command << " gave kind " << view->GetToolKind();
    }

    // Drags between two image pixels of the view at its zoom.
    void DragImage(int x0, int y0, int x1, int y1)
    {
        auto screen = [&](int x, int y) {
            const QRect r = view->GetImageRect();
            const QPoint s = view->GetScrollPosition();
            const POINT v = ToViewPoint(doc->GetCanvas().GetZoomScale(), POINT{x, y});
            return view->ClientToScreen(POINT{r.left() + v.x - s.x(), r.top() + v.y - s.y()});
        };
        const POINT a = screen(x0, y0), b = screen(x1, y1);
        hand.MoveTo(a.x, a.y);
        hand.Button(1, true);
        for (int i = 1; i <= 5; ++i)
            hand.MoveTo(a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5);
        hand.Button(1, false);
        drawtest::Settle();
    }

    drawtest::Hand hand;
    CPainterMainFrame* frame = nullptr;
    CPainterView* view = nullptr;
    CPainterDoc* doc = nullptr;
};

TEST_F(PainterToolsWindow, PaletteToolsLeaveTheirResultsOnThePicture)
{
    BOOL ok = FALSE;
    Start({WritePicture()}, &ok);
    ASSERT_TRUE(ok);
    frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->GetSafeHwnd();
    ASSERT_TRUE(apptest::WaitUntil([&] { return window->isActiveWindow(); }));
    drawtest::Settle(20);
    view = frame->GetActivePainterView();
    doc = frame->GetActivePainterDoc();
    ASSERT_TRUE(view && doc);
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetViewport()->isVisible(); }));
    drawtest::Settle(10);

    // A rectangle and an ellipse from the palette: each a vector layer and an undo step.
    PickTool(3044, 25);
    DragImage(40, 40, 200, 150);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
    PickTool(3048, 31);
    DragImage(250, 140, 440, 280);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 3; }));
    auto* ellipse = dynamic_cast<FCObjVectorLayer*>(doc->GetCanvas().GetCurrentLayer());
    ASSERT_NE(ellipse, nullptr);
    ASSERT_NE(ellipse->GetObject(), nullptr);
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 2);

    // A rectangular selection from the palette shows its ants.
    PickTool(3051, 3);
    DragImage(120, 200, 300, 300);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().HasSelection(); }));
    EXPECT_EQ(doc->GetCanvas().GetSelection().MaskAt(200, 250), 255);
    frame->UpdateCmdUI(TRUE);
    drawtest::Settle(10);
    const QString dir = qEnvironmentVariable("QUORVEX_ARTIFACT_DIR", QDir::currentPath());
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + "/painter-window-tools.png"));

    // Undo (the ribbon's and Ctrl+Z's command) takes the selection, then the ellipse, back.
    frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return !doc->GetCanvas().HasSelection(); }));
    frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
}

} // namespace
