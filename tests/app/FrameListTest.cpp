// The main-frame list on real frames: which frame becomes the main window, which hidden frames
// close by themselves, when the loop is asked to end; and the application looks.

#include "captor/CCaptorMainFrame.h"
#include "explorer/CExplorerMainFrame.h"
#include "richtext/CMainFrame.h"
#include "editor/CPainterMainFrame.h"
#include "app/Ids.h"
#include "platform/framework/CView.h"
#include "settings/CommonSettings.h"
#include "tests/app/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace app_ids;

namespace {

// Runs the real application with frames of several kinds and checks its bookkeeping as they open,
// hide, activate and close: the frame list and its order, the main window, the selected settings
// section and the request to end the loop. The open helpers return listed frames, closeByUser
// waits until the list has dropped one, and settle drains follow-up messages before a test asserts
// that nothing more closed. The look tests reuse this fixture with bare recording frames and
// compare the process-wide palette after each look command.
class FrameList : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override { Start({"-s"}); }

    CFrameWnd* openCapture()
    {
        app->RunStartCommand(ID_NEW_PROFILE);
        return app->GetCaptureMainFrame();
    }
    CFrameWnd* openPainter()
    {
        // Shown explicitly, because which hidden frames close by themselves depends on what is
        // still visible.
        CFrameWnd* frame = app->GetPainterMainFrame();
        frame->ShowWindow(SW_SHOW);
        return frame;
    }
    CFrameWnd* openExplorer()
    {
        app->ShowExplorerFrame();
        return app->ExplorerFrame;
    }
    // The frame is reached through the document's first view, so the new document must already
    // have a view when the template returns.
    CFrameWnd* openWordPad()
    {
        CDocument* doc = app->WordPadTemplate->OpenDocumentFile({}, TRUE);
        return doc->GetViews().first()->GetParentFrame();
    }
    // The user closes the frame with the window's close button.
    void closeByUser(CFrameWnd* frame)
    {
        frame->GetSafeHwnd()->close();
        // The frame may leave the list only after close() has returned, hence the wait. The
        // pointer is merely compared here, never followed, so it does not matter if the frame is
        // already gone.
        EXPECT_TRUE(apptest::WaitUntil([&] { return !app->MainFrameList.contains(frame); }));
    }
    // Lets every posted message run, so that nothing further is pending.
    void settle()
    {
        // Repeated so that messages posted while others are handled get their turn too. The
        // callers check that something did not happen, which leaves no condition to wait for.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents();
    }
};

TEST_F(FrameList, ClosingTheCaptureFrameHandsTheMainWindowToTheEditorWhoseCloseEndsTheLoop)
{
    CFrameWnd* capture = openCapture();
    CFrameWnd* painter = openPainter();
    // Opening a second frame does not take over the main window; the list keeps the order of
    // opening.
    EXPECT_EQ(app->m_pMainWnd, capture);
    EXPECT_EQ(app->MainFrameList, (QList<CFrameWnd*>{capture, painter}));

    closeByUser(capture);
    EXPECT_EQ(app->m_pMainWnd, painter);
    EXPECT_TRUE(app->ProfileTemplate->GetDocuments().isEmpty());
    EXPECT_FALSE(app->m_bQuitPosted);

    closeByUser(painter);
    EXPECT_TRUE(app->MainFrameList.isEmpty());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->PainterFrame, nullptr);
    EXPECT_TRUE(app->m_bQuitPosted);
}

TEST_F(FrameList, AHiddenCaptureFrameKeepsTheProcessAliveAfterTheLastVisibleFrameCloses)
{
    CFrameWnd* capture = openCapture();
    CFrameWnd* painter = openPainter();
    // Opening the painter leaves the capture frame as main window, so the painter is made active
    // first; the checks after its close then cover the way back to the capture frame.
    app->SetActiveFrame(painter);
    capture->ShowWindow(SW_HIDE);

    closeByUser(painter);
    settle();
    EXPECT_EQ(app->MainFrameList, QList<CFrameWnd*>{capture});
    EXPECT_EQ(app->m_pMainWnd, capture);
    EXPECT_FALSE(app->m_bQuitPosted);
}

TEST_F(FrameList, AHiddenCaptureFrameAndAHiddenEditorAreLeftAlone)
{
    CFrameWnd* capture = openCapture();
    CFrameWnd* painter = openPainter();
    CFrameWnd* explorer = openExplorer();
    capture->ShowWindow(SW_HIDE);
    painter->ShowWindow(SW_HIDE);

    closeByUser(explorer);
    settle();
    // The listed capture frame is what spares the hidden painter: without one, as in the next
    // test, hidden editors close once no visible frame is left.
    EXPECT_EQ(app->MainFrameList, (QList<CFrameWnd*>{capture, painter}));
    EXPECT_FALSE(app->m_bQuitPosted);
}

TEST_F(FrameList, TwoHiddenEditorsCloseOneAfterTheOtherAndEndTheLoop)
{
    CFrameWnd* painter = openPainter();
    CFrameWnd* wordpad = openWordPad();
    CFrameWnd* explorer = openExplorer();
    painter->ShowWindow(SW_HIDE);
    wordpad->ShowWindow(SW_HIDE);

    closeByUser(explorer);
    // Only the explorer is closed by hand; the two hidden editors follow through the message loop,
    // so the test waits for an empty list.
    EXPECT_TRUE(apptest::WaitUntil([&] { return app->MainFrameList.isEmpty(); }));
    EXPECT_EQ(app->PainterFrame, nullptr);
    EXPECT_TRUE(app->WordPadTemplate->GetDocuments().isEmpty());
    EXPECT_TRUE(app->m_bQuitPosted);
    EXPECT_EQ(app->GetRegistryBase(), "WordPad Settings"); // the last to close selected its own
}

TEST_F(FrameList, ActivatingAFrameMakesItTheMainWindowAndSelectsItsSection)
{
    CFrameWnd* capture = openCapture();
    CFrameWnd* painter = openPainter();
    EXPECT_EQ(app->m_pMainWnd, capture);
    // Sent straight to the window, so the test needs no window manager to activate it, and the
    // handler has run when sendEvent returns.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(painter->GetSafeHwnd(), &activate);
    EXPECT_EQ(app->m_pMainWnd, painter);
    EXPECT_EQ(app->GetRegistryBase(), "Painter Settings");
    EXPECT_EQ(app->m_pRecentFileList, app->PainterTemplate->GetRecentFileList());

    app->SetActiveFrame(capture);
    EXPECT_EQ(app->GetRegistryBase(), "Captor Settings");
    app->SelectSettingsSection(SECTION_EXPLORER);
    // The explorer's section has no recent-file list, so the pointer must be cleared and not keep
    // the previous section's list.
    EXPECT_EQ(app->m_pRecentFileList, nullptr);
    app->SelectSettingsSection(7);
    EXPECT_EQ(app->GetRegistryBase(), "Settings");

    app->ShowOtherFrames(capture, FALSE);
    EXPECT_FALSE(painter->IsWindowVisible());
    EXPECT_TRUE(capture->IsWindowVisible());
    app->ShowOtherFrames(capture, TRUE);
    EXPECT_TRUE(painter->IsWindowVisible());
    // A frame hidden before a capture stays hidden after it.
    painter->ShowWindow(SW_HIDE);
    // The hiding call has to remember which frames it hid itself: the painter was hidden before
    // it, so the showing call must pass it over.
    app->ShowOtherFrames(capture, FALSE);
    app->ShowOtherFrames(capture, TRUE);
    EXPECT_FALSE(painter->IsWindowVisible());
}

TEST_F(FrameList, RepaintingTheOtherFramesLeavesAHiddenFrameHidden)
{
    CFrameWnd* capture = openCapture();
    CFrameWnd* painter = openPainter();
    capture->ShowWindow(SW_HIDE);
    app->MinimizeRestoreOtherFrames(nullptr);
    EXPECT_FALSE(capture->IsWindowVisible());
    EXPECT_TRUE(painter->IsWindowVisible());
    EXPECT_FALSE(painter->IsIconic());
}

TEST_F(FrameList, MinimisingTheCaptureFrameWithoutATrayKeepsItReachable)
{
    auto* capture = dynamic_cast<CCaptorMainFrame*>(openCapture());
    ASSERT_NE(capture, nullptr);
    // Both conditions are needed for this case: the setting asks for the tray, yet the desktop has
    // none. Hiding the frame then would leave no tray icon to bring it back with.
    ASSERT_TRUE(CommonSettings::Instance()->UseTray);
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(capture->MinimizeHidesFrame());
    capture->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(capture->IsWindowVisible());
}

// A listed frame that records the look notices it receives.
class LookFrame : public CFrameWnd
{
    DECLARE_MESSAGE_MAP()

public:
    // One entry for each notice in order of arrival, the look's command id first and the look
    // colour second, so the size counts deliveries.
    std::vector<std::pair<WPARAM, LPARAM>> notices;

protected:
    LRESULT OnLookChanged(WPARAM w, LPARAM l)
    {
        notices.emplace_back(w, l);
        return 0;
    }
};
BEGIN_MESSAGE_MAP(LookFrame, CFrameWnd)
    ON_MESSAGE(WM_LOOK_CHANGED, OnLookChanged)
END_MESSAGE_MAP()

class Looks : public FrameList
{
protected:
    // Notices go to listed frames, so the bare frame is added to the application's list by hand.
    // Hand it to destroy() before the test ends.
    LookFrame* listedFrame()
    {
        auto* frame = new LookFrame;
        EXPECT_TRUE(frame->LoadFrame(0));
        app->AddMainFrame(frame);
        return frame;
    }
    QColor window() const { return QApplication::palette().color(QPalette::Window); }
    void destroy(LookFrame* frame)
    {
        // Off the list first, so that the application never holds a pointer to a frame whose
        // window is destroyed.
        app->RemoveMainFrame(frame);
        frame->DestroyWindow();
    }
};

TEST_F(Looks, ALookChangeReachesEveryListedFrameOrOnlyTheGivenOne)
{
    LookFrame* first = listedFrame();
    LookFrame* second = listedFrame();
    // Set before the look is applied, because the notice carries this colour as its second value.
    app->LookColor = 0x00336699;
    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_AQUA);
    EXPECT_EQ(app->ApplicationLook, int(ID_VIEW_APPLOOK_2007_AQUA));
    for (LookFrame* f : {first, second}) {
        ASSERT_EQ(f->notices.size(), 1u);
        EXPECT_EQ(f->notices[0], std::make_pair(WPARAM(ID_VIEW_APPLOOK_2007_AQUA), LPARAM(0x00336699)));
    }
    const QColor aqua = window();

    // With a frame given, only that one is notified: the first stays at one notice, the second
    // goes to two. The palette still changes for the whole process.
    app->ApplyApplicationLook(ID_VIEW_APPLOOK_XP, second);
    EXPECT_EQ(first->notices.size(), 1u);
    EXPECT_EQ(second->notices.size(), 2u);
    EXPECT_NE(window(), aqua); // the whole process changed look
    EXPECT_EQ(window(), CQuorvexApp::LookPalette(ID_VIEW_APPLOOK_XP, 0, 0).color(QPalette::Window));
    destroy(first);
    destroy(second);
}

TEST_F(Looks, WindowsXpKeepsThe2007StyleAndTheRadioMarkFollowsTheLook)
{
    LookFrame* frame = listedFrame();
    auto* xp = new QAction("&Windows XP", frame->GetSafeHwnd());
    auto* office2003 = new QAction("Office &2003", frame->GetSafeHwnd());
    frame->BindCommand(xp, ID_VIEW_APPLOOK_WIN_XP);
    frame->BindCommand(office2003, ID_VIEW_APPLOOK_2003);

    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_SILVER);
    const QColor silver = window();
    xp->trigger(); // the command goes down the route to the application
    EXPECT_EQ(app->ApplicationLook, int(ID_VIEW_APPLOOK_WIN_XP));
    // The style is still the one the silver look selected, and so is the window colour: this look
    // changes the current command id but not the 2007 style.
    EXPECT_EQ(app->GetLook2007Style(), 3);
    EXPECT_EQ(window(), silver);

    // The radio marks are worked out here from the current look, so this must run after each
    // command before they are read.
    frame->UpdateCmdUI();
    EXPECT_TRUE(xp->isChecked());
    EXPECT_FALSE(office2003->isChecked());
    office2003->trigger();
    frame->UpdateCmdUI();
    EXPECT_FALSE(xp->isChecked());
    EXPECT_TRUE(office2003->isChecked());
    destroy(frame);
}

TEST_F(Looks, TheCustomLookIsTintedByTheChosenColourOrTheDefault)
{
    // -1 means no colour was chosen, and the default tint 0xC0DFC1 takes its place.
    app->LookColor = -1;
    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_CUSTOM);
    const QColor byDefault = window();
    EXPECT_EQ(byDefault, CQuorvexApp::LookPalette(ID_VIEW_APPLOOK_2007_CUSTOM, 0, 0xC0DFC1)
                             .color(QPalette::Window));
    // The middle byte is green: 0xDF is 223, against 192 and 193 for the outer two.
    EXPECT_GT(byDefault.green(), byDefault.red()); // 0xC0DFC1 is a green
    EXPECT_GT(byDefault.green(), byDefault.blue());

    app->LookColor = int(RGB(220, 30, 30));
    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_CUSTOM);
    // Compares channels instead of an exact colour, since the look derives its window shade from
    // the tint: red 220 against 30 must still dominate.
    EXPECT_GT(window().red(), window().green());
    EXPECT_GT(window().red(), window().blue());
}

TEST_F(Looks, OtherCommandsOfTheLookRangeAreNotLooks)
{
    // A known look is set first, so that the last check can tell an ignored command from one that
    // changed the look.
    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_BLUE);
    constexpr UINT kScreenpad = 33290; // inside the range, no command of the application
    // An id inside the range but without a look must come back as unhandled, not be taken for a
    // look by its position.
    EXPECT_FALSE(app->OnCmdMsg(kScreenpad, CN_COMMAND, nullptr));
    EXPECT_EQ(app->ApplicationLook, int(ID_VIEW_APPLOOK_2007_BLUE));
}

} // namespace
