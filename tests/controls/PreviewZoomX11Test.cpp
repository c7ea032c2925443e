// A preview pane driven with the real pointer and keys: the right button opens the zoom menu, Z
// asks "Zoom To" and takes its choice, the wheel steps the zoom from the fitted factor, and the
// pointer over the pane is the open hand.

#include "controls/COutputBar.h"
#include "controls/CViewPreviewImage.h"
#include "imaging/FCObjImage.h"
#include "tests/common/EventSync.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"

#include <X11/extensions/XTest.h>

namespace {

struct Pane
{
    Pane() : bar(0)
    {
        EXPECT_TRUE(bar.Create("Preview", nullptr, QRect(0, 0, 300, 400), TRUE, 31082, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(bar.CreatePreviewPane());
        bar.GetDockWidget()->setFloating(true);
        bar.GetDockWidget()->show();
        bar.GetClientWidget()->setFixedSize(200, 200 + COutputBar::kBand);
        bar.SetSourceImage(new FCObjImage(400, 300, 24));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.GetDockWidget()));
        testsupport::SyncWithX();
    }
    CViewPreviewImage* view() const { return bar.GetPreviewPane(); }
    // The pane's centre on the screen.
    QPoint Centre() const
    {
        QWidget* w = view()->GetSafeHwnd();
        return w->mapToGlobal(w->rect().center());
    }
    COutputBar bar;
};

void Button(xtest::Connection& x, unsigned button, QPoint at)
{
    x.WarpPointer(at.x(), at.y());
    XTestFakeButtonEvent(x.d, button, True, CurrentTime);
    XTestFakeButtonEvent(x.d, button, False, CurrentTime);
    XSync(x.d, False);
}

TEST(PreviewZoomX11, TheRightButtonOpensTheZoomMenuWithZoomPositionGrey)
{
    Pane p;
    xtest::Connection x;
    QStringList items;
    bool positionEnabled = true;
    bool answered = false;
    // The menu runs a loop of its own: a timer looks for it there.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            look.stop();
            answered = true;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    items << a->text();
                    if (a->data().toUInt() == ID_PREVIEW_ZOOM_POSITION)
                        positionEnabled = a->isEnabled();
                }
            menu->grab().save(testsupport::ArtifactPath("preview-zoom-menu.png"));
            // Full Size from the menu, clicked.
            for (QAction* a : menu->actions())
                if (a->data().toUInt() == ID_PREVIEW_ZOOM_NORMAL)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
    });
    look.start();
    EXPECT_TRUE(p.view()->IsFitMode());
    Button(x, 3, p.Centre());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answered && !QApplication::activePopupWidget(); },
                                       "the zoom menu to open and take the click"));
    testsupport::SyncWithX();
    EXPECT_EQ(items, QStringList({"Zoom In\tNumpad +", "Zoom Out\tNumpad -", "&Full Size\tNumpad /",
                                  "Fit &Image\tNumpad *", "&Zoom To...\tZ", "Zoom Position"}));
    EXPECT_FALSE(positionEnabled);
    EXPECT_FALSE(p.view()->IsFitMode());
    EXPECT_FLOAT_EQ(p.view()->GetZoomFactor(), 1.0f);
    EXPECT_EQ(p.view()->GetViewport()->cursor().shape(), Qt::OpenHandCursor);
}

TEST(PreviewZoomX11, ZAsksZoomToAndTheChosenEntryBecomesTheZoom)
{
    Pane p;
    xtest::Connection x;
    Button(x, 1, p.Centre());
    testsupport::SyncWithX();
    bool asked = false;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            auto* list = dialog->findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentText(), "70");
            list->setCurrentIndex(13);
            dialog->grab().save(testsupport::ArtifactPath("preview-zoom-to.png"));
            ASSERT_TRUE(testsupport::PressButton(dialog, "OK"));
        },
        5000, &asked);
    x.Key(XK_z, true);
    x.Key(XK_z, false);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return asked && !QApplication::activeModalWidget(); },
                                       "Zoom To to be asked and closed"));
    testsupport::SyncWithX();
    EXPECT_EQ(p.view()->GetZoomIndex(), 13);
    EXPECT_FLOAT_EQ(p.view()->GetZoomFactor(), 2.0f);
    EXPECT_FALSE(p.view()->IsFitMode());
}

TEST(PreviewZoomX11, TheWheelStepsFromTheFittedFactor)
{
    Pane p;
    xtest::Connection x;
    // 400 x 300 in a 200 x 200 pane fits at 0.5; a notch forward goes two entries above it.
    ASSERT_FLOAT_EQ(p.view()->GetZoomFactor(), 0.5f);
    Button(x, 1, p.Centre());
    Button(x, 4, p.Centre());
    testsupport::SyncWithX();
    EXPECT_FALSE(p.view()->IsFitMode());
    EXPECT_FLOAT_EQ(p.view()->GetZoomFactor(), 1.0f);
    Button(x, 5, p.Centre());
    testsupport::SyncWithX();
    EXPECT_FLOAT_EQ(p.view()->GetZoomFactor(), 0.7f);
    // The keypad's * fits again.
    x.Key(XK_KP_Multiply, true);
    x.Key(XK_KP_Multiply, false);
    testsupport::SyncWithX();
    EXPECT_TRUE(p.view()->IsFitMode());
    EXPECT_FLOAT_EQ(p.view()->GetZoomFactor(), 0.5f);
}

} // namespace
