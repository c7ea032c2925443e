// The capture window's "Shortcuts" bar on a real X server: on a fresh start it opens wide enough
// for every control of the input sheet's page to be seen whole, and a width the user gives it by
// dragging its splitter comes back at the next start.

#include "app/Ids.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/COutlookBarCaptor.h"
#include "platform/framework/CPropertyPage.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/platform/PackTestSupport.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

// Xlib's macros last, after every Qt header.
#include "tests/common/XTestWindows.h"

namespace {

class CaptureWindowShortcuts : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open()); }

    // Starts the program's capture window and shows it.
    void Open()
    {
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetOutlookBar(), nullptr);
        frame->GetSafeHwnd()->show();
        ASSERT_TRUE(apptest::WaitUntil([this] { return dock()->isVisible() && dock()->width() > 0; }));
    }

    QDockWidget* dock() const { return frame->GetOutlookBar()->GetDockWidget(); }
    QMainWindow* window() const { return frame->GetMainWindow(); }
    QScrollArea* pageArea() const { return dock()->findChild<QScrollArea*>(); }

    // The shown controls of the input sheet's page that the bar's viewport cuts or hides.
    QStringList cutControls() const
    {
        auto* sheet = dynamic_cast<CBCGPPropertySheet*>(frame->GetOutlookBar()->GetInputSheet());
        CPropertyPage* page = sheet ? sheet->GetActivePage() : nullptr;
        QWidget* viewport = pageArea() ? pageArea()->viewport() : nullptr;
        if (!page || !page->GetSafeHwnd() || !viewport)
            return {"no input page"};
        QStringList cut;
        const QRect seen = viewport->rect();
        for (QWidget* control : page->GetSafeHwnd()->findChildren<QWidget*>()) {
            if (!control->isVisible() ||
                !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)))
                continue;
            const QRect at(control->mapTo(viewport, QPoint(0, 0)), control->size());
            // The page scrolls up and down in a short bar; across, nothing may be cut.
            if (at.left() < seen.left() || at.right() > seen.right())
                cut << control->accessibleName() + QStringLiteral(" at %1..%2 of %3")
                                                       .arg(at.left())
                                                       .arg(at.right())
                                                       .arg(seen.width());
        }
        return cut;
    }

    testsupport::AnswerPrompts prompts;
    CCaptorMainFrame* frame = nullptr;
};

} // namespace

TEST_F(CaptureWindowShortcuts, AFreshStartShowsEveryControlOfTheInputPageWhole)
{
    EXPECT_TRUE(apptest::WaitUntil([this] { return cutControls().isEmpty(); })) << cutControls().join("\n").toStdString();
    EXPECT_FALSE(pageArea()->horizontalScrollBar()->isVisible());
    // The page is taller than the bar and scrolls up and down.
    EXPECT_TRUE(apptest::WaitUntil([this] { return pageArea()->verticalScrollBar()->isVisible(); }));
    // The view beside the bar keeps its own controls.
    QWidget* centre = window()->centralWidget();
    EXPECT_GE(centre->width(), centre->minimumSizeHint().width());
    // What the screen shows of the window. Repaints reach the server on a timer of the window
    // system's, which no signal announces: the picture is taken a moment later.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    const QRect shown = frame->GetSafeHwnd()->frameGeometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
        .save(ArtifactPath("capture-window-shortcuts.png"));
}

TEST_F(CaptureWindowShortcuts, TheWidthTheUserDragsComesBackAtTheNextStart)
{
    ASSERT_TRUE(apptest::WaitUntil([this] { return cutControls().isEmpty(); }));
    const int fitted = dock()->width();
    // The user drags the splitter left of the bar 120 pixels to the right, holding the button
    // until the bar follows.
    const QPoint grip = window()->mapToGlobal(
        QPoint(dock()->geometry().left() - 2, dock()->geometry().center().y()));
    xtest::Connection x;
    XTestFakeMotionEvent(x.d, -1, grip.x(), grip.y(), CurrentTime);
    XSync(x.d, False);
    ASSERT_TRUE(apptest::WaitUntil([&] { return window()->cursor().shape() == Qt::SplitHCursor; }));
    XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
    XTestFakeMotionEvent(x.d, -1, grip.x() + 120, grip.y(), CurrentTime);
    XSync(x.d, False);
    const bool followed = apptest::WaitUntil([&] { return dock()->width() <= fitted - 100; });
    XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
    XSync(x.d, False);
    ASSERT_TRUE(followed) << dock()->width();
    const int dragged = dock()->width();

    Shutdown();
    ASSERT_NO_FATAL_FAILURE(Open());
    // The narrower width the user chose, not the content's.
    EXPECT_TRUE(apptest::WaitUntil([&] { return std::abs(dock()->width() - dragged) <= 2; }))
        << dock()->width() << " after " << dragged;
    QCoreApplication::processEvents();
    EXPECT_LE(std::abs(dock()->width() - dragged), 2);
}
