// The commands every main frame hands on to the application: the buttons that bring up the
// other windows and open profiles, pictures and multi-layer files, sent to the real frames of
// a running program the way their ribbon buttons and accelerators send them.

#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "imaging/FCObjImage.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDialog>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace app_ids;

// The helpers that look up documents read through `app`, which is null until Start has run, so a
// test calls Start before PainterDocument or Profile. The base's TearDown destroys whatever frames
// the test opened.
class ApplicationCommands : public apptest::AppFixture<CQuorvexApp>
{
protected:
    // Minimising and restoring are the window manager's work, so one has to be running first. A
    // non-empty result is a fatal failure here, and gtest then skips the test body.
    void SetUp() override { ASSERT_EQ(testsupport::StartWindowManager(), ""); }

    // On the screen, neither hidden nor minimised.
    static bool Shown(CFrameWnd* frame)
    {
        // A frame not made yet gives false rather than a crash, so this can be polled while a
        // command is still creating its window.
        QWidget* window = frame ? frame->GetSafeHwnd() : nullptr;
        // Qt keeps isVisible() true for a minimised window, so both checks are needed.
        return window && window->isVisible() && !window->isMinimized();
    }
    static bool Minimised(CFrameWnd* frame) { return frame->GetSafeHwnd()->isMinimized(); }
    // Compares absolute paths, so the path given may be relative to the current directory. Null
    // when no open document has that path.
    CDocument* PainterDocument(const QString& path) const
    {
        for (CDocument* doc : app->PainterTemplate->GetDocuments())
            if (doc->GetPathName() == QFileInfo(path).absoluteFilePath())
                return doc;
        return nullptr;
    }
    CDocument* Profile() const
    {
        // Null while no profile is open, which the conditions polled in the rows below test for.
        const auto& docs = app->ProfileTemplate->GetDocuments();
        return docs.isEmpty() ? nullptr : docs.first();
    }
};

TEST_F(ApplicationCommands, EachFrameButtonOpensItsWindowOrDocument)
{
    // A picture, a multi-layer file and a saved profile for the open commands.
    const QString png = testsupport::TempPath("picture.png");
    {
        FCObjImage image;
        ASSERT_TRUE(image.Create(32, 24, 24));
        ASSERT_TRUE(image.Save(png.toStdString()));
    }
    const QString qvi = testsupport::TempPath("layers.qvi");
    ASSERT_TRUE(apptest::WriteMultiLayerFile(qvi));
    // Only a path so far: the row that opens the profile writes the file just before its command
    // is sent.
    const QString qvp = testsupport::TempPath("saved.qvp");

    // Started with the new-image switch: the image editor alone, no capture window yet.
    Start({"-i"});
    CFrameWnd* painter = app->PainterFrame;
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(app->GetCaptureMainFrame(), nullptr);
    // A function, not a pointer like `painter`, because the first row is what creates this window.
    auto capture = [&] { return app->GetCaptureMainFrame(); };

    PromptAnswer answer;
    // The answer is captured by reference, so a prompt gets whatever `answer` holds when it is
    // asked. A row sets it in `before`, and it stays in force until another assignment.
    testsupport::AnswerPrompts prompts([&](const PromptRequest&) { return answer; });
    const int painterDocsAtStart = int(app->PainterTemplate->GetDocuments().size());
    int painterDocs = painterDocsAtStart;

    struct Row
    {
        const char* what;
        // Called when the row runs: the capture window does not exist yet while the table is being
        // built.
        std::function<CFrameWnd*()> sender;
        UINT command;
        std::function<void()> before; // puts the windows in the row's state, sets the answer
        std::function<bool()> done;   // what a user sees afterwards
        std::function<void()> after;  // further checks
    };
    auto none = [] {};
    // The order matters: the first row makes the window later rows send from, and the explorer is
    // shown before it is minimised. The functions capture by reference and so see the values of
    // the moment they run.
    const Row rows[] = {
        {"the editor's Quorvex button makes the capture window", [&] { return painter; },
         ID_SHOW_CAPTURE_WINDOW, none, [&] { return Shown(capture()); },
         [&] { EXPECT_TRUE(Profile()->GetPathName().isEmpty()); }},
        {"and brings a hidden one back", [&] { return painter; }, ID_SHOW_CAPTURE_WINDOW,
         [&] { capture()->ShowWindow(SW_HIDE); }, [&] { return Shown(capture()); }, none},
        {"and restores a minimised one", [&] { return painter; }, ID_SHOW_CAPTURE_WINDOW,
         [&] {
             capture()->ShowWindow(SW_MINIMIZE);
             // Without this wait the window could still count as shown when `done` is first
             // polled, and the row would pass with nothing restored.
             ASSERT_TRUE(apptest::WaitUntil([&] { return Minimised(capture()); }));
         },
         [&] { return Shown(capture()); },
         [&] { EXPECT_EQ(app->ProfileTemplate->GetDocuments().size(), 1); }},
        {"the capture window's Painter button brings the hidden editor back",
         capture, ID_SHOW_PAINTER, [&] { painter->ShowWindow(SW_HIDE); },
         [&] { return Shown(painter); }, none},
        {"and restores it minimised", capture, ID_SHOW_PAINTER,
         [&] {
             painter->ShowWindow(SW_MINIMIZE);
             ASSERT_TRUE(apptest::WaitUntil([&] { return Minimised(painter); }));
         },
         [&] { return Shown(painter); }, none},
        {"Explorer (6901) shows the explorer", capture, ID_SHOW_EXPLORER_2, none,
         [&] { return Shown(app->ExplorerFrame); }, none},
        {"Explorer (32847) restores it minimised", capture, ID_SHOW_EXPLORER,
         [&] {
             app->ExplorerFrame->ShowWindow(SW_MINIMIZE);
             ASSERT_TRUE(apptest::WaitUntil([&] { return Minimised(app->ExplorerFrame); }));
         },
         [&] { return Shown(app->ExplorerFrame); }, none},
        {"New Image (32848) adds an editor document", capture, ID_NEW_IMAGE, none,
         [&] { return int(app->PainterTemplate->GetDocuments().size()) == painterDocs + 1; },
         none},
        {"New Image (20006) too, after its dialog", capture, ID_NEW_IMAGE_DIALOG,
         [&] {
             // Set before the command goes out, because a modal dialog keeps SendMessage from
             // returning until it is closed.
             testsupport::OnNextModal(
                 [](QDialog* dialog) {
                     EXPECT_EQ(dialog->windowTitle(), "New");
                     dialog->accept();
                 },
                 5000);
         },
         [&] { return int(app->PainterTemplate->GetDocuments().size()) == painterDocs + 1; },
         none},
        {"Open Image opens the chosen picture in the editor", capture, ID_OPEN_IMAGE,
         [&] { answer = testsupport::ChooseFile(png); },
         [&] { return PainterDocument(png) && Shown(painter); },
         [&] {
             ASSERT_FALSE(prompts.asked.empty());
             EXPECT_EQ(prompts.asked.back().kind, PromptRequest::ImageFile);
             EXPECT_TRUE(prompts.asked.back().imageOpen);
             EXPECT_TRUE(prompts.asked.back().flags & OFN_FILEMUSTEXIST);
         }},
        {"Open Multi-Layer File opens the chosen file in the editor", capture,
         ID_OPEN_MULTI_LAYER_FILE, [&] { answer = testsupport::ChooseFile(qvi); },
         [&] { return PainterDocument(qvi) != nullptr; },
         [&] {
             EXPECT_EQ(prompts.asked.back().filter, "Quorvex Multi-Layer File(*.qvi)|*.qvi||");
         }},
        {"Open... (profile) from the editor opens the chosen profile", [&] { return painter; },
         ID_OPEN_PROFILE,
         [&] {
             // Writes the file that the prompt's answer then names, from the profile the first row
             // opened.
             ASSERT_TRUE(Profile()->OnSaveDocument(qvp));
             answer = testsupport::ChooseFile(qvp);
         },
         [&] {
             return Profile() && Profile()->GetPathName() == QFileInfo(qvp).absoluteFilePath() &&
                    Shown(capture());
         },
         [&] {
             EXPECT_EQ(prompts.asked.back().kind, PromptRequest::OpenFile);
             EXPECT_EQ(prompts.asked.back().filter, "Quorvex(*.qvp)|*.qvp||");
             EXPECT_EQ(prompts.asked.back().text, "Open");
         }},
        {"New (profile) from the editor gives a new untitled profile", [&] { return painter; },
         ID_NEW_PROFILE, none, [&] { return Profile() && Profile()->GetPathName().isEmpty(); },
         none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken again for each row, so the New Image rows want exactly one more: with 2 documents
        // here, `done` waits for 3.
        painterDocs = int(app->PainterTemplate->GetDocuments().size());
        row.before();
        // A failed ASSERT inside a row's function leaves only that function. This check stops the
        // test for it, and also for one that failed in the previous row's `after`.
        if (testing::Test::HasFatalFailure())
            return;
        CFrameWnd* sender = row.sender();
        ASSERT_NE(sender, nullptr);
        sender->SendMessage(WM_COMMAND, row.command, 0);
        ASSERT_TRUE(apptest::WaitUntil(row.done)); // later rows start from this state
        row.after();
    }
    // Measured from the count at the start, since `painterDocs` now holds the count from just
    // before the last row.
    EXPECT_GT(int(app->PainterTemplate->GetDocuments().size()), painterDocsAtStart);

    // Extract Resource: the program-file dialog, which asks for the program file at once.
    answer = PromptAnswer{IDCANCEL};
    QString caption;
    // The step only reads the title. If no dialog comes up, `caption` stays empty and the
    // comparison below fails.
    testsupport::OnNextModal([&](QDialog* dialog) { caption = dialog->windowTitle(); }, 5000);
    capture()->SendMessage(WM_COMMAND, ID_EXTRACT_RESOURCE, 0);
    EXPECT_EQ(caption, "Capture from Program File");
    ASSERT_FALSE(prompts.asked.empty());
    // The list still holds the earlier rows' prompts, so it is this filter that shows the dialog
    // asked for a file itself.
    EXPECT_EQ(prompts.asked.back().filter,
              "Resource File (*.exe; *.dll;*.ocx;*.cpl)|*.exe;*.dll;*.ocx;*.cpl||");
}

} // namespace
