#pragma once
// The program opened on a picture for tests that use it as a person would: tools picked on the
// palette with the mouse, the shown property bar's controls found by accessible name, drags on
// the picture and the screen read back.

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/CImageBoxObj.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "capturewindows/CDlgOption.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <X11/Xutil.h>

#include <vector>

#include "tests/controls/DrawViewTestSupport.h"

namespace {

// The picture's pixel (x, y): a gradient over 480 x 320 pixels.
QRgb WritePictureColour(int x, int y)
{
    return qRgb(60 + x * 120 / 480, 90 + y * 100 / 320, 170);
}

QString WritePicture()
{
    QImage img(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, WritePictureColour(x, y));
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

    // Scrolls the pane, as a person would, until the control shows.
    void Reveal(QWidget* control)
    {
        for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(control);
                drawtest::Settle();
            }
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
        // As a person does: the pointer on the button, which shows it is under it, then the
        // click (a pane that moved or anything over the button would take the click).
        const QPoint at = button->mapToGlobal(button->rect().center());
        hand.MoveTo(at.x(), at.y());
        ASSERT_TRUE(apptest::WaitUntil([&] {
            return button->underMouse() && QApplication::widgetAt(at) == button;
        })) << command << " is not under the pointer";
        hand.Button(1, true);
        hand.Button(1, false);
        drawtest::Settle();
        if (!apptest::WaitUntil([&] { return view->GetToolKind() == kind; })) {
            frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath(
                QStringLiteral("tool-%1-not-picked.png").arg(command)));
            FAIL() << command << " gave kind " << view->GetToolKind();
        }
    }

    // Picks a kind from the drop-down of a palette button: its arrow, then the entry.
    void PickFromMenu(UINT command, int kind)
    {
        QToolButton* button = frame->GetEditingPane()->GetPalette()->GetPaletteButton(command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_NE(button->menu(), nullptr) << command;
        QMenu* menu = button->menu();
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == kind)
                entry = a;
        ASSERT_NE(entry, nullptr) << kind;
        // The open menu runs its own loop: the entry is chosen from inside it (and the menu
        // closed if that fails).
        bool clicked = false;
        const QMetaObject::Connection shown = QObject::connect(menu, &QMenu::aboutToShow, [&] {
            QTimer::singleShot(0, menu, [&] {
                if (drawtest::WaitFor([&] { return menu->isVisible(); })) {
                    // The entry is clicked inside the open menu.
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(entry).center());
                    clicked = true;
                }
                menu->close();
            });
        });
        ClickAt(button->mapToGlobal(QPoint(button->width() - 3, button->height() / 2)));
        const bool chosen = apptest::WaitUntil([&] { return clicked; });
        QObject::disconnect(shown);
        ASSERT_TRUE(chosen) << "the drop-down of " << command;
        ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == kind; }))
            << kind << " gave kind " << view->GetToolKind();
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
        // A picture opens in a maximised editor: maximised before anything is aimed at on the
        // screen, and the frame laid out at that size.
        ASSERT_TRUE(apptest::WaitUntil([&] { return window->isMaximized(); }))
            << "the editor was not maximised";
        apptest::RunIdle(5);
        drawtest::Settle(20);
        view = frame->GetActivePainterView();
        doc = frame->GetActivePainterDoc();
        ASSERT_TRUE(view && doc);
        ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetViewport()->isVisible(); }));
        drawtest::Settle(10);
    }

    POINT ScreenOf(int x, int y)
    {
        const QRect r = view->GetImageRect();
        const QPoint s = view->GetScrollPosition();
        const POINT v = ToViewPoint(doc->GetCanvas().GetZoomScale(), POINT{x, y});
        return view->ClientToScreen(POINT{r.left() + v.x - s.x(), r.top() + v.y - s.y()});
    }

    // Drags between two image pixels of the view at its zoom.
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

    // The control of the shown property bar with that accessible name.
    template <class W = QWidget>
    W* BarControl(const QString& name)
    {
        CDlgOption* host = frame->GetEditingPane()->GetOptionBar();
        CWnd* bar = host ? host->GetHostedChild() : nullptr;
        if (!bar || !bar->GetSafeHwnd())
            return nullptr;
        for (W* w : bar->GetSafeHwnd()->findChildren<W*>())
            if (w->accessibleName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    // Replaces the text of the bar's edit of that name, typed as a person types it.
    void TypeInto(const QString& name, const char* digits)
    {
        QLineEdit* edit = BarControl<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        Reveal(edit);
        ClickAt(edit->mapToGlobal(edit->rect().center()));
        ASSERT_TRUE(apptest::WaitUntil([&] { return edit->hasFocus(); })) << name.toStdString();
        hand.Key(XK_Control_L, true);
        hand.Tap(XK_a);
        hand.Key(XK_Control_L, false);
        for (const char* c = digits; *c; ++c)
            hand.Tap(XK_0 + (*c - '0'));
        ASSERT_TRUE(apptest::WaitUntil([&] { return edit->text() == QString::fromLatin1(digits); }));
        drawtest::Settle(10);
    }

    // The screen's pixels on a row, between two screen x positions.
    std::vector<QRgb> ScreenRow(int y, int x0, int x1)
    {
        std::vector<QRgb> row;
        Display* d = XOpenDisplay(nullptr);
        if (!d)
            return row;
        if (XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y, unsigned(x1 - x0), 1,
                                    AllPlanes, ZPixmap)) {
            for (int x = 0; x < x1 - x0; ++x)
                row.push_back(QRgb(XGetPixel(img, x, 0)) & 0xFFFFFF);
            XDestroyImage(img);
        }
        XCloseDisplay(d);
        return row;
    }

    QImage Layer0() { return doc->GetCanvas().GetLayer(0)->ToQImage(); }

    // The picture box (stamp, frame or clip) of the current layer; null when it holds none.
    CImageBoxObj* CurrentPictureBox()
    {
        auto* vector = dynamic_cast<FCObjVectorLayer*>(doc->GetCanvas().GetCurrentLayer());
        return vector ? dynamic_cast<CImageBoxObj*>(vector->GetObject()) : nullptr;
    }

    QString ToolsCaption()
    {
        CTaskPanePainter* pane = frame->GetEditingPane();
        return pane->GetGroupName(pane->GetSecondGroup());
    }

    drawtest::Hand hand;
    CPainterMainFrame* frame = nullptr;
    CPainterView* view = nullptr;
    CPainterDoc* doc = nullptr;
};

} // namespace
