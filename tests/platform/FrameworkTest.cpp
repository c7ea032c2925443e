// The class-library layer: command routing and update handlers, window messages (sent, posted,
// registered, across threads), timers, dialog data exchange, property sheets, prompts, templates
// and recent-file lists.

#include "platform/framework/CDialog.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FileDialogStart.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/ScreenPlacement.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QMenu>
#include <QThread>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Which classes handle an id is set by the message maps below: ID_EVERYONE has handlers in the
// view, the document and the application, and ID_NOBODY has none. ID_FRAME_ONLY, 120, lies just
// past the range 110 to 119, so the view's range entry cannot catch it on the way to the frame.
constexpr UINT ID_VIEW_ONLY = 100;
constexpr UINT ID_DOC_ONLY = 101;
constexpr UINT ID_APP_ONLY = 102;
constexpr UINT ID_EVERYONE = 103;
constexpr UINT ID_NOBODY = 104;
constexpr UINT ID_DISABLED_BY_DOC = 105;
constexpr UINT ID_RENAMED = 106;
constexpr UINT ID_RANGE_FIRST = 110;
constexpr UINT ID_RANGE_LAST = 119;
constexpr UINT ID_FRAME_ONLY = 120;

// The command handlers of the test classes log here, which shows who answered and how often. It is
// shared by the whole file, so a test has to clear it before it counts calls.
std::vector<QString> g_calls;

class TestApp : public CWinApp
{
    DECLARE_MESSAGE_MAP()

protected:
    void OnAppOnly() { g_calls.push_back("app"); }
    void OnEveryone() { g_calls.push_back("app:everyone"); }
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_EVERYONE, OnEveryone)
END_MESSAGE_MAP()

class TestDoc : public CDocument
{
    // The run-time class made here is what lets a document template create the object from
    // GetThisClass(), without knowing its C++ type.
    DECLARE_QV_DYNCREATE(TestDoc)
    DECLARE_MESSAGE_MAP()

protected:
    void OnDocOnly() { g_calls.push_back("doc"); }
    void OnEveryone() { g_calls.push_back("doc:everyone"); }
    // ID_DISABLED_BY_DOC has this update handler but no command handler, so its state is decided
    // here.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateRenamed(CCmdUI* ui) { ui->SetText("Renamed by the document"); ui->SetCheck(1); }
};
IMPLEMENT_QV_DYNCREATE(TestDoc, 0)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
    ON_COMMAND(ID_EVERYONE, OnEveryone)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_DOC, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_RENAMED, OnUpdateRenamed)
END_MESSAGE_MAP()

class TestView : public CView
{
    DECLARE_QV_DYNCREATE(TestView)
    DECLARE_MESSAGE_MAP()

public:
    // Static because the template creates the view and the test has no typed pointer to it.
    // Nothing resets it between tests.
    static UINT s_nRangeHit;

protected:
    void OnViewOnly() { g_calls.push_back("view"); }
    void OnEveryone() { g_calls.push_back("view:everyone"); }
    // One map entry covers ten ids, so the handler is told which of them was sent.
    void OnRange(UINT id) { s_nRangeHit = id; }
};
UINT TestView::s_nRangeHit = 0;
IMPLEMENT_QV_DYNCREATE(TestView, 0)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
    ON_COMMAND(ID_EVERYONE, OnEveryone)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd
{
    DECLARE_QV_DYNCREATE(TestFrame)
    DECLARE_MESSAGE_MAP()

protected:
    void OnFrameOnly() { g_calls.push_back("frame"); }
};
IMPLEMENT_QV_DYNCREATE(TestFrame, 0)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
END_MESSAGE_MAP()

class FrameworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        app = std::make_unique<TestApp>();
        app->SetRegistryKey("Test Key");
        // The application is given the template and the fixture never deletes it; tmpl is a plain
        // pointer for the tests to use while the application lives.
        tmpl = new CSingleDocTemplate(0, TestDoc::GetThisClass(), TestFrame::GetThisClass(),
                                      TestView::GetThisClass());
        app->AddDocTemplate(tmpl);
    }
    void TearDown() override
    {
        // The main window goes while the application it belongs to still exists, and only then is
        // the application released. The test is for tests that opened no frame.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        SetPromptAnswerer({});
        // No event loop runs between tests, so objects waiting for deleteLater() are deleted here.
        // Otherwise they would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty path asks for a new document, and FALSE keeps its frame hidden. The result is null
    // when no document could be made; a document that was made must have at least one view, since
    // first() is called without a check.
    CFrameWnd* openFrame()
    {
        CDocument* doc = tmpl->OpenDocumentFile({}, FALSE);
        return doc ? doc->GetViews().first()->GetParentFrame() : nullptr;
    }

    std::unique_ptr<TestApp> app;
    CSingleDocTemplate* tmpl = nullptr;
};

TEST_F(FrameworkTest, CommandsGoToTheViewThenTheDocumentThenTheFrameThenTheApplication)
{
    CFrameWnd* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    // The ID_EVERYONE row shows that the route stops at the first handler: view, document and
    // application could all answer, yet one call is logged and it is the view's. The other rows
    // each have a single handler, so they show that the command travels on that far.
    const struct
    {
        UINT id;
        const char* expected;
    } cases[] = {
        {ID_EVERYONE, "view:everyone"}, {ID_VIEW_ONLY, "view"}, {ID_DOC_ONLY, "doc"},
        {ID_FRAME_ONLY, "frame"},       {ID_APP_ONLY, "app"},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        // The result of WM_COMMAND says whether anyone handled it, which is why ID_NOBODY below
        // must give zero.
        EXPECT_TRUE(frame->SendMessage(WM_COMMAND, c.id, 0)) << c.id;
        ASSERT_EQ(g_calls.size(), 1u) << c.id;
        EXPECT_EQ(g_calls[0], c.expected);
    }
    g_calls.clear();
    EXPECT_FALSE(frame->SendMessage(WM_COMMAND, ID_NOBODY, 0));
    EXPECT_TRUE(g_calls.empty());

    // 114 lies inside the range 110 to 119, and the handler must receive 114 itself and not the
    // first id of the range.
    EXPECT_TRUE(frame->SendMessage(WM_COMMAND, ID_RANGE_FIRST + 4, 0));
    EXPECT_EQ(TestView::s_nRangeHit, ID_RANGE_FIRST + 4);
}

TEST_F(FrameworkTest, UpdateHandlersEnableCheckAndRenameMenuItemsAndToolButtons)
{
    CFrameWnd* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    QMenu menu;
    QToolButton button;
    auto* disabled = menu.addAction("Disabled by the document");
    auto* renamed = menu.addAction("Old text");
    // These two actions have the menu as parent, so it deletes them, but they are not added to it.
    // One is seen through the tool button and the other only through its action.
    auto* handled = new QAction("Handled by the view", &menu);
    auto* orphan = new QAction("Nobody handles this", &menu);
    button.setDefaultAction(handled);
    frame->BindCommand(disabled, ID_DISABLED_BY_DOC);
    frame->BindCommand(renamed, ID_RENAMED);
    frame->BindCommand(handled, ID_VIEW_ONLY);
    frame->BindCommand(orphan, ID_NOBODY);

    // Disabled and renamed have update handlers that set their state. The other two have none, so
    // what counts is whether any handler exists for the command: the view has one for
    // ID_VIEW_ONLY, which enables it, and ID_NOBODY is disabled.
    frame->UpdateCmdUI();
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(button.isEnabled()); // the tool button follows its action
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_EQ(renamed->text(), "Renamed by the document");
    EXPECT_TRUE(renamed->isChecked());

    // Triggering a bound action sends its command down the route.
    g_calls.clear();
    button.click();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "view");
}

// A window that writes down the messages it gets, and the thread each arrived on, and can end an
// event loop that is waiting for them. received and threads grow together in record(), so the same
// index in both means the same message.
class MessageWnd : public CWnd
{
    DECLARE_MESSAGE_MAP()

public:
    // A registered number is known only at run time, so the message map names this variable, and a
    // test sets it before sending anything.
    static UINT s_nNamed;
    std::vector<std::pair<UINT, WPARAM>> received;
    std::vector<QThread*> threads;
    std::vector<UINT_PTR> timers;
    // Points at a loop on the waiting function's stack and is not owned. Null means nobody is
    // waiting, and the handlers then only record.
    QEventLoop* waiter = nullptr;
    // The total that received must reach, not the number of further messages to wait for.
    size_t waitFor = 0;

protected:
    LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        record(WM_USER + 7, w);
        // Both parameters go into the result, so the sender can tell that each arrived and that
        // the answer came back: 40 and 2 give 42.
        return LRESULT(w + l);
    }
    LRESULT OnNamed(WPARAM w, LPARAM)
    {
        record(s_nNamed, w);
        return 0;
    }
    void OnTimer(UINT_PTR id) override
    {
        timers.push_back(id);
        // A timer repeats until it is killed. Stopping it at the first tick keeps the list at one
        // entry, which the timer test counts on.
        KillTimer(id);
        if (waiter)
            waiter->quit();
    }

private:
    void record(UINT m, WPARAM w)
    {
        received.emplace_back(m, w);
        threads.push_back(QThread::currentThread());
        // The message is stored before the count is checked, so the message that completes the
        // count also ends the wait.
        if (waiter && received.size() >= waitFor)
            waiter->quit();
    }
};
UINT MessageWnd::s_nNamed = 0;
BEGIN_MESSAGE_MAP(MessageWnd, CWnd)
    ON_MESSAGE(WM_USER + 7, OnPrivate)
    ON_REGISTERED_MESSAGE(MessageWnd::s_nNamed, OnNamed)
END_MESSAGE_MAP()

// Runs the loop until the window says it is done, or a generous deadline passes.
void waitOn(MessageWnd& wnd, size_t count)
{
    QEventLoop loop;
    wnd.waiter = &loop;
    wnd.waitFor = count;
    // The loop is the context object of this timer, so a deadline still pending is dropped when
    // the loop goes out of scope. Passing the deadline reports nothing here; callers check the
    // number of messages afterwards.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // If the messages are already there, nothing further would end the loop before the deadline,
    // so it is not started.
    if (wnd.received.size() < count)
        loop.exec();
    // The loop is about to be destroyed, and a later message must not call quit() through a dead
    // pointer.
    wnd.waiter = nullptr;
}

TEST(WindowMessages, RegisteredNamesGetOneNumberEachFrom0xC000OnEveryThread)
{
    const UINT first = RegisterWindowMessage("Framework test message A");
    EXPECT_GE(first, kFirstRegisteredNumber);
    EXPECT_EQ(RegisterWindowMessage("Framework test message A"), first);
    EXPECT_NE(RegisterWindowMessage("Framework test message B"), first);
    // An empty name is refused with 0, which is not a registered number; the test of a zero number
    // below shows that a map entry holding 0 stays silent.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(GetRegisteredName(first), "Framework test message A");
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat("UniformResourceLocator")),
              "application/x-quorvex-UniformResourceLocator");

    // Eight threads registering the same twenty names at once agree on every number.
    std::vector<std::vector<UINT>> seen(8);
    std::vector<std::thread> workers;
    // Each worker writes only to its own element of seen. The outer vector keeps its eight
    // elements while the threads run, so the references stay valid and no lock is needed here.
    for (auto& numbers : seen)
        workers.emplace_back([&numbers] {
            for (int i = 0; i < 20; ++i)
                numbers.push_back(RegisterWindowMessage(QString("Threaded name %1").arg(i)));
        });
    for (auto& t : workers)
        t.join();
    for (const auto& numbers : seen)
        EXPECT_EQ(numbers, seen.front());
    // Agreement alone would also hold if the names shared a number. A set drops repeats, so a size
    // of 20 proves twenty different ones.
    EXPECT_EQ(std::set<UINT>(seen.front().begin(), seen.front().end()).size(), 20u);
}

TEST(WindowMessages, SendCallsAtOncePostQueuesAndAWorkerPostReachesTheUserInterfaceThread)
{
    MessageWnd::s_nNamed = RegisterWindowMessage("Framework test worker notice");
    MessageWnd wnd;
    wnd.Attach(new QWidget);

    // The result is there as soon as the call returns, with no event loop run, which is what sets
    // sending apart from posting.
    EXPECT_EQ(wnd.SendMessage(WM_USER + 7, 40, 2), 42);
    ASSERT_EQ(wnd.received.size(), 1u);

    EXPECT_TRUE(wnd.PostMessage(WM_USER + 7, 5, 0));
    EXPECT_EQ(wnd.received.size(), 1u); // not yet: it waits in the queue
    waitOn(wnd, 2);
    ASSERT_EQ(wnd.received.size(), 2u);
    EXPECT_EQ(wnd.received[1].second, 5u);

    const HWND handle = wnd.GetSafeHwnd();
    // The worker gets the handle and not the CWnd, and posts through the free function. The handle
    // is read here on the main thread, before the worker starts.
    std::thread worker([handle] { PostMessage(handle, MessageWnd::s_nNamed, 77, 0); });
    // Joining before the wait is fine: the message is queued by then, and it is delivered only
    // when waitOn runs the loop on this thread.
    worker.join();
    waitOn(wnd, 3);
    ASSERT_EQ(wnd.received.size(), 3u);
    EXPECT_EQ(wnd.received[2], std::make_pair(MessageWnd::s_nNamed, WPARAM(77)));
    // The worker did the posting, but the handler must have run on the application's thread, where
    // widgets may be touched.
    EXPECT_EQ(wnd.threads[2], QCoreApplication::instance()->thread());

    // Once the window is gone, posting to its handle fails instead of reaching freed memory.
    wnd.DestroyWindow();
    EXPECT_FALSE(PostMessage(handle, MessageWnd::s_nNamed, 1, 0));
    EXPECT_FALSE(IsWindow(handle));
}

TEST(WindowMessages, AZeroRegisteredNumberMatchesNoMessage)
{
    // The map entry now holds 0, the same number as the message sent below. A plain comparison
    // would call OnNamed, for instance for a window whose name was never registered.
    MessageWnd::s_nNamed = 0;
    MessageWnd wnd;
    wnd.Attach(new QWidget);
    wnd.SendMessage(0, 0, 0);
    EXPECT_TRUE(wnd.received.empty());
}

TEST(WindowMessages, TimersSendWmTimerWithTheirId)
{
    MessageWnd wnd;
    wnd.Attach(new QWidget);
    QEventLoop loop;
    wnd.waiter = &loop;
    // Id 9 with an interval of one millisecond. OnTimer ends the loop, and the ten-second shot is
    // there in case it is never called.
    wnd.SetTimer(9, 1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(wnd.timers.size(), 1u);
    EXPECT_EQ(wnd.timers[0], 9u);
}

// A dialog with a number edit limited to 1..100 and a check box.
class NumberDialog : public CDialog
{
public:
    int m_nValue = 10;
    int m_bFlag = 0;

    BOOL OnInitDialog() override
    {
        auto* layout = new QVBoxLayout(GetSafeHwnd());
        auto* edit = new QLineEdit;
        auto* check = new QCheckBox("Flag");
        layout->addWidget(edit);
        layout->addWidget(check);
        // The ids are what DoDataExchange looks controls up by, so they are set before the base
        // OnInitDialog makes the first exchange.
        SetDlgItem(1001, edit);
        SetDlgItem(1002, check);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_nValue);
        // A DDV check belongs directly after the DDX call of the same control, because a failure
        // is reported against the control exchanged last.
        DDV_MinMaxInt(pDX, m_nValue, 1, 100);
        DDX_Check(pDX, 1002, m_bFlag);
    }
    QLineEdit* edit() { return qobject_cast<QLineEdit*>(GetDlgItem(1001)); }
    QCheckBox* check() { return qobject_cast<QCheckBox*>(GetDlgItem(1002)); }
};

// Answers every prompt with a fixed answer and keeps what was asked.
struct PromptRecorder
{
    std::vector<PromptRequest> asked;
    PromptAnswer answer;

    PromptRecorder()
    {
        // The hook captures this, so the recorder must not be copied or moved while installed, and
        // the destructor removes the hook. The answer is read at each prompt, so a test can change
        // it between prompts.
        SetPromptAnswerer([this](const PromptRequest& r) {
            asked.push_back(r);
            return answer;
        });
    }
    ~PromptRecorder() { SetPromptAnswerer({}); }
};

TEST(DialogDataExchange, OkKeepsTheDialogOpenWhileAValueIsOutOfRangeOrNoNumber)
{
    PromptRecorder prompts;
    prompts.answer.result = IDOK;
    NumberDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.edit()->text(), "10"); // filled from the member

    // 500 lies above the range, 0 is the first value below it, and "ten" is no number at all. The
    // last fails while the text is read, before the range check, and so gets the shorter message.
    const struct
    {
        const char* text;
        const char* message;
    } bad[] = {
        {"500", "Please enter an integer between 1 and 100."},
        {"0", "Please enter an integer between 1 and 100."},
        {"ten", "Please enter an integer."},
    };
    for (const auto& b : bad) {
        // Emptied for each row, so that exactly one prompt per refused OK can be asserted.
        prompts.asked.clear();
        dlg.edit()->setText(b.text);
        dlg.OnOK();
        // -1 means the dialog has not been ended, although OnOK was called.
        EXPECT_EQ(dlg.GetModalResult(), -1) << b.text;
        ASSERT_EQ(prompts.asked.size(), 1u) << b.text;
        EXPECT_EQ(prompts.asked[0].text, b.message);
    }

    dlg.edit()->setText("42");
    dlg.check()->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(dlg.m_nValue, 42);
    EXPECT_EQ(dlg.m_bFlag, 1);
}

TEST(DialogDataExchange, DoModalReturnsTheButtonPressed)
{
    NumberDialog dlg;
    // DoModal blocks, so the input is queued beforehand. A zero timer fires once the modal loop
    // runs, when the dialog and its edit exist.
    QTimer::singleShot(0, [&dlg] {
        dlg.edit()->setText("7");
        dlg.OnOK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nValue, 7);
    // The window is gone when DoModal returns, while the object and its members stay; callers read
    // results from the members and not from the controls.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

// A page that takes numbers from 1 to 9 and counts its OnApply calls, so the sheet tests can
// provoke a refusal and see which pages were applied.
class NumberPage : public CPropertyPage
{
public:
    int m_nValue = 5;
    int applied = 0;

    explicit NumberPage(const QString& caption) { SetCaption(caption); }
    BOOL OnInitDialog() override
    {
        auto* layout = new QVBoxLayout(GetSafeHwnd());
        auto* edit = new QLineEdit;
        layout->addWidget(edit);
        SetDlgItem(1001, edit);
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 9);
    }
    BOOL OnApply() override
    {
        ++applied;
        return TRUE;
    }
    QLineEdit* edit() { return qobject_cast<QLineEdit*>(GetDlgItem(1001)); }
};

TEST(PropertySheet, ABadPageKeepsTheFocusAndOkAppliesEveryShownPage)
{
    PromptRecorder prompts;
    prompts.answer.result = IDOK;
    NumberPage first("First"), second("Second"), never("Never shown");
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&never);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetActivePage(), &first);

    // 99 is outside 1 to 9. Leaving a page exchanges its data first, so the refusal must keep the
    // sheet at index 0 and ask once.
    first.edit()->setText("99");
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Please enter an integer between 1 and 9.");

    first.edit()->setText("3");
    EXPECT_TRUE(sheet.SetActivePage(1));
    // Changing pages was enough to store the value; neither Apply nor OK has been pressed yet.
    EXPECT_EQ(first.m_nValue, 3);
    EXPECT_EQ(second.edit()->text(), "5");

    EXPECT_FALSE(sheet.IsApplyEnabled());
    // Only a page that reports a change turns Apply on; switching pages above did not.
    second.SetModified();
    EXPECT_TRUE(sheet.IsApplyEnabled());
    EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_EQ(second.applied, 1);
    EXPECT_EQ(sheet.GetModalResult(), -1); // Apply keeps the sheet open

    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(sheet.GetModalResult(), IDOK);
    // Apply reached the first page too, though only the second was marked as modified, and OK then
    // applied both again: one and one make two. The third page was never shown, so it has neither
    // a window nor a call.
    EXPECT_EQ(first.applied, 2);
    EXPECT_EQ(second.applied, 2);
    EXPECT_EQ(never.applied, 0);
    EXPECT_EQ(never.GetSafeHwnd(), nullptr);
}

// Pages are often members of a derived sheet or locals made after it, so they go first.
TEST(PropertySheet, APageThatGoesLeavesTheSheetAndTheActivePageKeepsItsPlace)
{
    CPropertySheet sheet("Sheet");
    NumberPage first("First"), third("Third"), fourth("Fourth");
    auto second = std::make_unique<NumberPage>("Second");
    for (NumberPage* page : {&first, second.get(), &third, &fourth})
        sheet.AddPage(page);
    ASSERT_TRUE(sheet.Create());
    // Visiting the second and third pages gives them windows, so the removals below also deal with
    // pages already shown. Fourth stays unvisited until after that.
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.SetActivePage(2));

    // The two pages leave in different ways: this one is destroyed while still in the sheet, the
    // next is taken out by a call. Both stood before the active page, so Third moves from index 2
    // to 0 and must remain the active one, in the tab control too.
    second.reset();
    sheet.RemovePage(&first);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0), &third);
    EXPECT_EQ(sheet.GetActivePage(), &third);
    QTabWidget* tabs = sheet.GetTabControl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Third");
    EXPECT_EQ(tabs->tabText(1), "Fourth");
    EXPECT_EQ(tabs->currentIndex(), 0);

    // The sheet still leaves and applies the pages it has.
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(sheet.GetModalResult(), IDOK);
    EXPECT_EQ(third.applied, 1);
    // Fourth counts as shown because it was activated just before OK. First was shown as well, but
    // it is no longer in the sheet and gets no call.
    EXPECT_EQ(fourth.applied, 1);
    EXPECT_EQ(first.applied, 0);
}

TEST(Prompts, AnsweringHookReplacesThePersonForEveryKindOfPrompt)
{
    PromptRecorder prompts;
    prompts.answer.result = IDNO;
    EXPECT_EQ(AfxMessageBox("Keep going?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::MessageBox);
    EXPECT_EQ(prompts.asked[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);

    // The overload that takes an id loads its text from the string table, and the hook receives
    // the finished text.
    EXPECT_EQ(AfxMessageBox(AFX_IDP_PARSE_INT), IDNO);
    EXPECT_EQ(prompts.asked.back().text, "Please enter an integer.");

    prompts.answer = PromptAnswer{IDOK, {"/tmp/chosen.qvp"}, false};
    // The path goes in as the starting name and comes out as the chosen file. The request keeps
    // what went in, so the recorder still sees the old name.
    QString path = "start.qvp";
    EXPECT_TRUE(AfxPromptFileName(TRUE, path, "Open", OFN_FILEMUSTEXIST, "Quorvex(*.qvp)|*.qvp||"));
    EXPECT_EQ(path, "/tmp/chosen.qvp");
    EXPECT_EQ(prompts.asked.back().kind, PromptRequest::OpenFile);
    EXPECT_EQ(prompts.asked.back().path, "start.qvp");

    prompts.answer.result = IDCANCEL;
    QString folder = "/start";
    EXPECT_FALSE(AfxPromptFolder(folder, "Pick"));
    // A cancelled prompt must leave the caller's value as it was, even though the answer still
    // carries a path from before.
    EXPECT_EQ(folder, "/start");

    prompts.answer = PromptAnswer{IDYES, {}, true};
    bool dontAsk = false;
    EXPECT_EQ(AfxPromptYesNo("Overwrite?", "Quorvex", &dontAsk), IDYES);
    EXPECT_TRUE(dontAsk);

    // The filter is read as pairs of description and patterns between bars, and two bars end it.
    // Each pair becomes one Qt filter: semicolons between patterns turn into spaces, the patterns
    // go in brackets after the description, and ";;" joins the pairs.
    EXPECT_EQ(ConvertFileFilter("Pictures(*.png;*.jpg)|*.png;*.jpg|All|*.*||"),
              "Pictures(*.png;*.jpg) (*.png *.jpg);;All (*.*)");
}

TEST(Prompts, AButtonBoxShowsTheCallersButtonsAndAnswersTheIndexPressed)
{
    PromptRequest request;
    request.kind = PromptRequest::Buttons;
    request.text = "Save as";
    request.type = MB_ICONQUESTION;
    request.buttons = {"&Word 6.0 Document", "&Rich Text Document", "&Text Document", "Cancel"};
    // Both this and cancelButton are zero-based places in the list above: 2 is the text document,
    // 3 is Cancel.
    request.defaultButton = 2;
    request.cancelButton = 3;
    // Nobody to ask: the box's cancel button.
    EXPECT_EQ(Ask(request).result, 3);

    struct Row
    {
        const char* press; // a caption to click, else Escape
        int answer;
    };
    for (const Row row : {Row{"Rich Text Document", 1}, Row{nullptr, 3}}) {
        QStringList shown;
        // AnswerWithDialogs blocks in the box's own loop, so the press is queued first and runs
        // once the box is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The names are collected before anything is pressed, since a click closes the box.
            for (QAbstractButton* b : box->buttons())
                shown << b->accessibleName();
            // Buttons are matched by accessible name, which has no mnemonic mark: "&Rich Text
            // Document" is found as "Rich Text Document" and answers its index, 1. With no caption
            // to press, Escape must give the cancel button, 3.
            for (QAbstractButton* b : box->buttons())
                if (row.press && b->accessibleName() == row.press)
                    return b->click();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // A box nobody found is closed, failing rather than waiting.
        QTimer::singleShot(5000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        EXPECT_EQ(AnswerWithDialogs(request).result, row.answer) << (row.press ? row.press : "Escape");
        EXPECT_EQ(shown.size(), 4);
        EXPECT_TRUE(shown.contains("Text Document"));
    }
}

// A dialog belongs to the window it sits over. When that window is destroyed while the dialog is
// open (a frame closed by its owner, a timer, another program), the dialog goes with it and the
// caller gets the safe answer instead of a crash.
TEST(Prompts, AnOwnerWindowDestroyedUnderAnOpenDialogGivesTheSafeAnswer)
{
    PromptRequest buttons;
    buttons.kind = PromptRequest::Buttons;
    buttons.text = "Save as";
    buttons.buttons = {"&Rich Text Document", "&Text Document", "Cancel"};
    buttons.defaultButton = 1;
    buttons.cancelButton = 2;
    PromptRequest message;
    message.kind = PromptRequest::MessageBox;
    message.text = "Replace it?";
    message.type = MB_YESNOCANCEL;
    PromptRequest yesNo;
    yesNo.kind = PromptRequest::YesNo;
    yesNo.text = "Overwrite?";
    yesNo.offerDontAskAgain = true;
    PromptRequest open;
    open.kind = PromptRequest::OpenFile;
    open.filter = "All|*.*||";
    PromptRequest colour;
    colour.kind = PromptRequest::Color;
    colour.path = "#102030";

    struct Row
    {
        const char* name;
        const PromptRequest* request;
        int result;
    };
    // The expected result depends on the kind: a button box answers the index of its cancel
    // button, here 2, the yes/no prompt answers IDNO, and the others answer IDCANCEL.
    for (const Row row : {Row{"buttons", &buttons, 2}, Row{"message box", &message, IDCANCEL},
                          Row{"yes/no", &yesNo, IDNO}, Row{"open file", &open, IDCANCEL},
                          Row{"colour", &colour, IDCANCEL}}) {
        // A plain pointer, because the owner has to die in the middle of the prompt. It is deleted
        // either by the poll below or, if no dialog came up, at the end of the round.
        auto* owner = new QWidget;
        owner->resize(200, 100);
        owner->show();
        owner->activateWindow();
        QApplication::setActiveWindow(owner);
        // The request names no owner, and the dialog is expected on the active window, so the
        // prompt must wait until this window really is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner)) << row.name;
        bool sawDialog = false;
        // The owner goes once the dialog is up; a dialog that never shows is closed so the test
        // fails instead of waiting.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                sawDialog = true;
                // Stopped before the delete, so the poll cannot fire again and delete the owner a
                // second time.
                poll.stop();
                EXPECT_EQ(modal->parentWidget(), owner) << row.name;
                // This runs inside the dialog's own event loop. The dialog is a child of the owner
                // and is destroyed with it, so AnswerWithDialogs has to return without touching
                // the dialog again.
                delete owner;
            }
        });
        poll.start();
        QTimer::singleShot(5000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        const PromptAnswer answer = AnswerWithDialogs(*row.request);
        poll.stop();
        EXPECT_TRUE(sawDialog) << row.name;
        EXPECT_EQ(answer.result, row.result) << row.name;
        // An interrupted prompt must not hand back a half-made choice: no path and no tick in
        // "don't ask again", even for the prompt that offers it.
        EXPECT_TRUE(answer.paths.isEmpty()) << row.name;
        EXPECT_FALSE(answer.dontAskAgain) << row.name;
        if (!sawDialog)
            delete owner;
    }
}

TEST_F(FrameworkTest, SingleDocumentTemplateReusesItsFrameAndMatchesWholeExtensionsOnly)
{
    CFrameWnd* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    // Nothing in the fixture sets the main window; opening the first frame did.
    EXPECT_EQ(app->m_pMainWnd, frame);
    CDocument* doc = tmpl->GetDocuments().first();
    EXPECT_FALSE(frame->IsWindowVisible());

    // A single-document template keeps one document, so opening again returns the same object in
    // the same frame. This time TRUE is passed, and the frame that was hidden becomes visible.
    CDocument* again = tmpl->OpenDocumentFile({}, TRUE);
    EXPECT_EQ(again, doc);
    EXPECT_EQ(doc->GetViews().first()->GetParentFrame(), frame);
    EXPECT_TRUE(frame->IsWindowVisible());
}

class TestChildFrame : public CMDIChildWnd
{
    DECLARE_QV_DYNCREATE(TestChildFrame)
};
IMPLEMENT_QV_DYNCREATE(TestChildFrame, 0)

TEST(MultiDocTemplate, EachDocumentGetsAChildFrameAndCommandsReachTheActiveChildsView)
{
    // This test does not use the fixture, so it has to clear the shared log itself.
    g_calls.clear();
    TestApp app;
    auto* tmpl = new CMultiDocTemplate(0, TestDoc::GetThisClass(), TestChildFrame::GetThisClass(),
                                       TestView::GetThisClass());
    app.AddDocTemplate(tmpl);
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(0));
    // A template for several documents makes only child frames, so the main frame is created and
    // set by hand, before the first document is opened.
    app.m_pMainWnd = main;

    CDocument* first = tmpl->OpenDocumentFile({}, TRUE);
    CDocument* second = tmpl->OpenDocumentFile({}, TRUE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(main->GetChildFrames().size(), 2);
    EXPECT_EQ(first->GetTitle(), "Untitled1");
    EXPECT_EQ(second->GetTitle(), "Untitled2");

    auto* firstChild = dynamic_cast<CMDIChildWnd*>(first->GetViews().first()->GetParentFrame());
    ASSERT_NE(firstChild, nullptr);
    // The second document was opened last, so activating the first child shows that the main
    // frame's routing follows the activation and not the order of opening.
    firstChild->MDIActivate();
    EXPECT_EQ(main->MDIGetActive(), firstChild);
    EXPECT_EQ(main->GetActiveDocument(), first);
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_VIEW_ONLY, 0));
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_APP_ONLY, 0));
    EXPECT_EQ(g_calls, (std::vector<QString>{"view", "app"}));

    // Closing a child closes its document; destroying the main frame takes the rest.
    firstChild->SendMessage(WM_CLOSE);
    // The first document went with its child frame, so first and firstChild must not be used from
    // here on.
    EXPECT_EQ(tmpl->GetDocuments(), QList<CDocument*>{second});
    main->DestroyWindow();
    EXPECT_TRUE(tmpl->GetDocuments().isEmpty());
    // Destroying the main frame also clears the application's pointer to it and asks the
    // application to quit.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_bQuitPosted);
}

class NameForm : public CFormView
{
    DECLARE_QV_DYNCREATE(NameForm)

public:
    NameForm() : CFormView(42) {}
    QString m_strName = "from the member";
    void OnInitialUpdate() override
    {
        // The edit is made and given its id before the base OnInitialUpdate, which makes the first
        // exchange. In the other order the exchange would look for control 7 before it exists.
        auto* edit = new QLineEdit(GetSafeHwnd());
        SetDlgItem(7, edit);
        CFormView::OnInitialUpdate();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 7, m_strName); }
};
IMPLEMENT_QV_DYNCREATE(NameForm, 0)

TEST(Views, AFormFillsItsControlsAtTheFirstUpdateAndAScrollViewSizesItsDrawing)
{
    TestApp app;
    auto* tmpl = new CSingleDocTemplate(0, TestDoc::GetThisClass(), TestFrame::GetThisClass(),
                                        NameForm::GetThisClass());
    app.AddDocTemplate(tmpl);
    CDocument* doc = tmpl->OpenDocumentFile({}, FALSE);
    ASSERT_NE(doc, nullptr);
    auto* form = dynamic_cast<NameForm*>(doc->GetViews().first());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTemplateId(), 42u);
    auto* edit = qobject_cast<QLineEdit*>(form->GetDlgItem(7));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "from the member");
    edit->setText("typed");
    // Called without an argument, UpdateData goes from the controls to the members.
    EXPECT_TRUE(form->UpdateData());
    EXPECT_EQ(form->m_strName, "typed");
    app.m_pMainWnd->DestroyWindow();

    auto* scroll = new CScrollView; // a view deletes itself once its window is gone
    ASSERT_TRUE(scroll->Create(nullptr, nullptr));
    // In MM_TEXT one unit is one pixel, so the canvas takes the given size unchanged.
    scroll->SetScrollSizes(MM_TEXT, QSize(900, 1200));
    EXPECT_EQ(scroll->GetCanvasWidget()->size(), QSize(900, 1200));
    scroll->DestroyWindow();
}

TEST(WaitCursor, ShowsTheWaitCursorWhileAnyHolderLives)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner holder is gone but the outer one still lives, so the cursor must stay. Only
        // the end of the last holder brings the normal cursor back.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RecentFileList, NewestFirstWithoutRepeatsAndWrittenAsNumberedEntries)
{
    appprofile::SetRegistryKey("Test Key");
    appprofile::SetProfileName("Recent");
    CRecentFileList list(0, "Recent Files", "File%d", 3, 30);
    // The list holds three. Adding "one" again moves it to the front instead of repeating it: one,
    // two. Then "three" gives three, one, two, and "four" pushes the oldest out: four, three, one.
    list.Add("/a/one.txt");
    list.Add("/a/two.txt");
    list.Add("/a/one.txt");
    list.Add("/a/three.txt");
    list.Add("/a/four.txt");
    EXPECT_EQ(list[0], "/a/four.txt");
    EXPECT_EQ(list[1], "/a/three.txt");
    EXPECT_EQ(list[2], "/a/one.txt");
    list.WriteList();
    // Entries are numbered from 1, so list[0] is written as File1 and list[2] as File3.
    EXPECT_EQ(appprofile::GetProfileString("Recent Files", "File1"), "/a/four.txt");
    EXPECT_EQ(appprofile::GetProfileString("Recent Files", "File3"), "/a/one.txt");

    // Two paths remain, so writing must also clear File3, which still holds the last path of the
    // longer list. A list read later would otherwise bring it back.
    list.Remove(0);
    list.WriteList();
    EXPECT_EQ(appprofile::GetProfileString("Recent Files", "File3"), ""); // no stale entry
    CRecentFileList read(0, "Recent Files", "File%d", 3, 30);
    read.ReadList();
    EXPECT_EQ(read[0], "/a/three.txt");
    EXPECT_EQ(read[1], "/a/one.txt");

    // Shown in menus: a path that fits whole, else the file name alone, whole even when it is
    // longer than the limit (cut, two captures of one day would read the same).
    list.Add("/a/very/long/folder/name/that/goes/on/picture-name.png");
    list.Add("/a/short.png");
    list.Add("/a/long/folder/Quorvex Wednesday 2026-12-16 23-00-01.png");
    // After the three additions above the newest is at index 0, so index 2 is the first one added.
    // Its full path is over the limit of 30 and only the file name is shown; the short path at
    // index 1 fits whole.
    EXPECT_EQ(list.GetDisplayName(2), "picture-name.png");
    EXPECT_EQ(list.GetDisplayName(1), "/a/short.png");
    EXPECT_EQ(list.GetDisplayName(0), "Quorvex Wednesday 2026-12-16 23-00-01.png");
}

// A remembered place is kept while a monitor shows it; one no monitor shows moves to the nearest
// monitor, in far enough for the window to show whole.
TEST(ScreenPlacement, KeepsAPlaceAMonitorShowsAndBringsAnOtherBackToTheNearestOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With a second monitor, some places below that count as off the screen could be on it, and
    // the expected results would no longer hold.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QSize window(200, 100);
    // QRect::right() is the last column inside the rectangle, not the edge after it, hence the 1.
    // On a monitor 800 wide starting at 0, right() is 799, and a window 200 wide fits whole at
    // 600.
    const int right = screen.right() + 1 - window.width();
    const int bottom = screen.bottom() + 1 - window.height();
    const struct
    {
        QPoint asked, placed;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{40, 30}, {40, 30}},
        // Its corner is shown: the window may reach past the edge, as the user left it.
        {{screen.right() - 10, 30}, {screen.right() - 10, 30}},
        {{screen.right() + 500, 30}, {right, 30}},
        {{-300, -20}, {0, 0}},
        {{50, screen.bottom() + 900}, {50, bottom}},
        {{screen.right() + 5, screen.bottom() + 5}, {right, bottom}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOnNearestScreen(c.asked, window), c.placed) << c.asked.x() << "," << c.asked.y();
    // A window larger than the monitor starts at its corner.
    EXPECT_EQ(PlaceOnNearestScreen({-50, -50}, screen.size() * 2), screen.topLeft());
}

// A window's place is kept under the names earlier versions used ("Width" the left edge,
// "Height" the top); a place never stored, or half stored, takes the fallback's edges.
TEST(ScreenPlacement, AStoredPlaceIsKeptAsWidthAndHeightAndMissingEdgesTakeTheFallback)
{
    appprofile::SetRegistryKey("Test Key");
    appprofile::SetProfileName("Place");
    EXPECT_EQ(ReadStoredPlace("SomeDlg", {7, 9}), QPoint(7, 9));
    WriteStoredPlace("SomeDlg", {-120, 340});
    // Profile numbers are read as unsigned, so -120 comes back as 4294967176. ReadStoredPlace has
    // to turn that into a signed number again, or a window left of the main monitor would be lost.
    EXPECT_EQ(appprofile::GetProfileInt("SomeDlg", "Width", 0), UINT(-120));
    EXPECT_EQ(appprofile::GetProfileInt("SomeDlg", "Height", 0), 340u);
    EXPECT_EQ(ReadStoredPlace("SomeDlg", {7, 9}), QPoint(-120, 340));
    appprofile::WriteProfileInt("OtherDlg", "Height", 55);
    // Each edge falls back on its own: the left edge was never stored and takes 7, while the
    // stored top, 55, is kept.
    EXPECT_EQ(ReadStoredPlace("OtherDlg", {7, 9}), QPoint(7, 55));
}

// A window's frame moved in, and made smaller where it is larger, to lie inside the area; its
// own rectangle, inside the frame, comes back.
TEST(ScreenPlacement, FitInsideMovesAndShrinksTheFramedWindowIntoTheArea)
{
    const QRect area(0, 0, 1024, 768);
    // The order is left, top, right, bottom. A window that fills the area is therefore at most
    // 1024 - 2 = 1022 wide and 768 - 25 = 743 high, and starts at 1,20.
    const QMargins frame(1, 20, 1, 5);
    // In the row past the right and bottom edges the size is kept and the place moves: 1024 - 1 -
    // 400 = 623 and 768 - 5 - 300 = 463. Width and height are treated apart, so the last row is
    // narrowed to 1022 but keeps its height of 300.
    const struct
    {
        QRect window, fitted;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},       // inside: kept
        {{1, 20, 1100, 760}, {1, 20, 1022, 743}},           // larger than the screen
        {{900, 600, 400, 300}, {623, 463, 400, 300}},       // past the right and bottom edges
        {{-50, -10, 400, 300}, {1, 20, 400, 300}},          // past the left and top edges
        {{500, 20, 2000, 300}, {1, 20, 1022, 300}},         // too wide only
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitInside(c.window, frame, area), c.fitted) << c.window.x() << "," << c.window.y();
}

// Where a file dialog opens for the starting name a caller gives: a name with a folder keeps it;
// a bare name or none opens in the working folder only when it holds files the dialog lists, else
// in the documents folder; once a file was chosen, in that file's folder.
TEST(FileDialogStart, ANameWithAFolderKeepsItOthersOpenInTheUsersFolders)
{
    const QString home = testsupport::TempPath("home");
    const QString documents = home + "/Documents";
    const QString started = testsupport::TempPath("started");
    const QString album = testsupport::TempPath("album");
    for (const QString& folder : {documents, started, album})
        ASSERT_TRUE(QDir().mkpath(folder));
    // Opening for writing is enough to create the files. The working folder then holds a text but
    // no picture, and the album a picture but no text, which the cases below rely on.
    for (const QString& file : {started + "/notes.txt", album + "/red.png"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Kept for the restore at the end. A null array means the variable was not set, which is
    // different from set and empty.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Moves the user's folders into the test's own space. The configuration folder is moved as
    // well, because on Linux Qt reads the place of the documents folder from a file there, and
    // without that file uses Documents under HOME.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    const QString oldWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    const QStringList pictures{"Pictures (*.png *.jpg)"};
    const QStringList texts{"Text Document (*.txt)", "Rich Text (*.rtf)"};
    // With no path, pictures lead to the documents folder because the working folder has only
    // notes.txt, while texts open the working folder. With no filters nothing counts as listed, so
    // the documents folder is used. A path that is itself a folder gives no name, and a folder
    // that does not exist is replaced by the documents folder while its file name is kept.
    const struct
    {
        QString path;
        QStringList filters;
        QString folder, name;
    } cases[] = {
        {"", pictures, documents, ""},
        {"", texts, started, ""},
        {"", {}, documents, ""},
        {"Untitled.rtf", pictures, documents, "Untitled.rtf"},
        {album + "/new.png", pictures, album, "new.png"},
        {album, pictures, album, ""},
        {home + "/gone/new.png", pictures, documents, "new.png"},
    };
    for (const auto& c : cases) {
        const FileDialogStart start = FileDialogStartFor(c.path, c.filters);
        EXPECT_EQ(start.folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(start.name, c.name) << c.path.toStdString();
    }
    // The remembered choice changes the later answers, so it comes after the table. From here the
    // album wins for an empty or bare name, even though the working folder has a matching text,
    // but a name with an existing folder still keeps that folder.
    RememberFileDialogChoice({album + "/red.png"});
    EXPECT_EQ(FileDialogStartFor("", texts).folder, album);
    EXPECT_EQ(FileDialogStartFor("Untitled.rtf", texts).folder, album);
    EXPECT_EQ(FileDialogStartFor(documents + "/a.png", texts).folder, documents);
    QDir::setCurrent(oldWorking);
    // A variable that was not set before is removed again and not left as an empty string, which
    // other code could take for a real value.
    for (const auto& [name, value] : {std::pair{"HOME", oldHome}, std::pair{"XDG_CONFIG_HOME", oldConfig}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

} // namespace
