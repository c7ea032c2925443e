// The image editor's rich-text object as a user makes it: the text tool set to rich text draws a
// box, the rich-text editor opens beside it, and what is typed there shows in the box while it is
// typed; a burst of typing is one undo step, and culling the background leaves only the letters.

#include "app/CQuorvexApp.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/CTool.h"
#include "drawing/DrawStyles.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "richtext/CWordPadView.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <X11/Xutil.h>

#include "tests/controls/DrawViewTestSupport.h"

namespace {

constexpr UINT ID_TOOL_TEXT = 3049;
constexpr int kTextTool = 43;

QString WritePicture()
{
    QImage img(360, 240, QImage::Format_RGB32);
    img.fill(qRgb(40, 110, 190));
    const QString path = testsupport::TempPath("under-text.png");
    img.save(path, "PNG");
    return path;
}

class RichTextObject : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_TRUE(hand.Ok());
    }

    void OpenEditor()
    {
        BOOL ok = FALSE;
        Start({WritePicture()}, &ok);
        ASSERT_TRUE(ok);
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        ASSERT_NE(frame, nullptr);
        QWidget* window = frame->GetSafeHwnd();
        ASSERT_TRUE(apptest::WaitUntil([&] { return window->isActiveWindow(); }));
        view = frame->GetActivePainterView();
        doc = frame->GetActivePainterDoc();
        ASSERT_TRUE(view && doc);
        ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetViewport()->isVisible(); }));
        drawtest::Settle(10);
    }

    void ClickAt(QPoint global)
    {
        hand.MoveTo(global.x(), global.y());
        hand.Button(1, true);
        hand.Button(1, false);
        drawtest::Settle();
    }

    POINT ScreenOf(int x, int y)
    {
        const QRect r = view->GetImageRect();
        const QPoint s = view->GetScrollPosition();
        const POINT v = ToViewPoint(doc->GetCanvas().GetZoomScale(), POINT{x, y});
        return view->ClientToScreen(POINT{r.left() + v.x - s.x(), r.top() + v.y - s.y()});
    }

    void DragImage(int x0, int y0, int x1, int y1)
    {
        const POINT a = ScreenOf(x0, y0), b = ScreenOf(x1, y1);
        hand.MoveTo(a.x, a.y);
        hand.Button(1, true);
        for (int i = 1; i <= 5; ++i)
            hand.MoveTo(a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5);
        hand.Button(1, false);
        drawtest::Settle();
    }

    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            hand.Tap(KeySym(*c));
    }

    // The rich-text editor's last change has been told to the image editor, and drawn.
    void WaitUntilDrawn(QTextEdit* edit)
    {
        const QList<QTimer*> notice = edit->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(notice.size(), 1);
        ASSERT_TRUE(apptest::WaitUntil([&] { return !notice[0]->isActive(); }));
        drawtest::Settle();
    }

    // The current layer's dark pixels: the letters, black on the paper.
    int Ink()
    {
        const FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
        if (!layer)
            return 0;
        const QImage img = layer->ToQImage();
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                ink += qAlpha(p) > 200 && qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90;
            }
        return ink;
    }

    // Both windows as the user sees them, side by side.
    void Screenshot(const QString& name)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        screen->grabWindow(0).save(testsupport::ArtifactPath(name));
    }

    drawtest::Hand hand;
    CPainterMainFrame* frame = nullptr;
    CPainterView* view = nullptr;
    CPainterDoc* doc = nullptr;
};

TEST_F(RichTextObject, TheBoxFollowsTheRichTextAsItIsTypedOneUndoStepABurst)
{
    OpenEditor();
    ObjTextStyle& style = view->GetToolSettings().TextStyle;
    style.UseRichEdit = 1;
    style.TransparentBackground = 0;
    QToolButton* button = frame->GetEditingPane()->GetPalette()->GetPaletteButton(ID_TOOL_TEXT);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return button->isVisible(); }));
    ClickAt(button->mapToGlobal(button->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == kTextTool; }));

    FCObjCanvas& canvas = doc->GetCanvas();
    const int layers = canvas.GetLayerCount();
    DragImage(30, 30, 330, 110);
    // The box is a new layer on the editor's paper, and the rich-text editor has opened.
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetLayerCount() == layers + 1; }));
    ASSERT_TRUE(apptest::WaitUntil([&] { return app->m_pWordPadView != nullptr; }));
    CWordPadView* wordpad = app->m_pWordPadView;
    const COLORREF paperRef = wordpad->GetPaperColor();
    const QRgb paper = qRgb(GetRValue(paperRef), GetGValue(paperRef), GetBValue(paperRef));
    {
        const QImage box = canvas.GetCurrentLayer()->ToQImage();
        ASSERT_GE(box.width(), 250);
        EXPECT_EQ(box.pixel(box.width() / 2, box.height() / 2), paper);
        EXPECT_EQ(Ink(), 0);
    }
    const int steps = canvas.GetUndoCount();

    // Typed in the rich-text editor's window, as a user types.
    QTextEdit* edit = wordpad->GetTextEdit();
    QWidget* wordpadWindow = edit->window();
    ASSERT_TRUE(apptest::WaitUntil([&] { return wordpadWindow->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wordpadWindow));
    ClickAt(edit->mapToGlobal(edit->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return edit->hasFocus(); }));
    Type("rich ");
    // It shows while the typing goes on.
    ASSERT_TRUE(apptest::WaitUntil([&] { return Ink() > 0; })) << "nothing drawn after 5 keys";
    const int firstInk = Ink();
    // The program is held up by other work right after the last key, before it draws it (a
    // busy machine): the burst is still one step, since the user typed it as one. The key is
    // let go before the program reads it, so the server makes no repeats while it is held up.
    bool held = false;
    const QMetaObject::Connection hold = QObject::connect(edit, &QTextEdit::textChanged, edit, [&] {
        if (!held && edit->toPlainText() == "rich text follows it") {
            held = true;
            QThread::msleep(CPainterView::kTypingBurstMs + 300);
        }
    });
    Type("text follows i");
    hand.Keys({{XK_t, true}, {XK_t, false}}, [&] { return held; });
    QObject::disconnect(hold);
    ASSERT_TRUE(held);
    WaitUntilDrawn(edit);
    EXPECT_GT(Ink(), firstInk * 2);
    EXPECT_EQ(canvas.GetUndoCount(), steps + 1) << "20 keystrokes, one burst";
    Screenshot("rich-text-object-typed.png");
    canvas.GetCurrentLayer()->ToQImage().save(testsupport::ArtifactPath("rich-text-object-layer.png"));

    // After a pause the next burst is a step of its own; undoing it gives the text before it.
    QTest::qWait(CPainterView::kTypingBurstMs + 300);
    const int before = Ink();
    Type(" now");
    WaitUntilDrawn(edit);
    EXPECT_EQ(canvas.GetUndoCount(), steps + 2);
    EXPECT_GT(Ink(), before);
    doc->Undo();
    EXPECT_EQ(Ink(), before);

    // Culling the background: the paper's pixels become transparent, the letters stay.
    style.TransparentBackground = 1;
    Type("s");
    ASSERT_TRUE(apptest::WaitUntil([&] {
        // Paper below the line of text, inside the box (the layer has the box's shadow too).
        const QImage box = canvas.GetCurrentLayer()->ToQImage();
        return qAlpha(box.pixel(box.width() / 2, 60)) == 0;
    }));
    const QImage culled = canvas.GetCurrentLayer()->ToQImage();
    culled.save(testsupport::ArtifactPath("rich-text-object-culled.png"));
    int opaque = 0, paperLeft = 0;
    for (int y = 0; y < culled.height(); ++y)
        for (int x = 0; x < culled.width(); ++x) {
            const QRgb p = culled.pixel(x, y);
            opaque += qAlpha(p) == 255;
            paperLeft += qAlpha(p) > 0 && (p & 0xFFFFFF) == (paper & 0xFFFFFF);
        }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(paperLeft, 0);
    EXPECT_GT(Ink(), 0);
    Screenshot("rich-text-object-culled-screen.png");
}

} // namespace
