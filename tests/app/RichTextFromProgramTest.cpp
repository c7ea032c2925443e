// How a user reaches the rich-text editor in the program: a text captured from the clipboard
// opens in it, the capture window's "Rich-Text Editor" button opens it (and brings a minimised one back),
// a .rtf or .txt file named on the command line opens in it with its formatting, and the
// new-document switch opens a new text document.

#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "captor/CCaptorMainFrame.h"
#include "platform/framework/CView.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "richtext/CMainFrame.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/Ids.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"

namespace {

// Both ids go to the capture window as WM_COMMAND parameters, so they have to match the ids the
// program handles.
constexpr UINT ID_ONE_CLICK_TEXT_CLIPBOARD = 1702;
constexpr UINT ID_WORDPAD = 6898;

// The program runs inside the test's own process through `app`, so a test can send a command to a
// real frame and then look straight at the documents it produced.
class RichTextFromProgram : public apptest::AppFixture<CQuorvexApp>
{
protected:
    // StartWindowManager hands back an empty string on success and a reason otherwise. Minimising
    // and activating windows below depend on a window manager being there.
    void SetUp() override { ASSERT_EQ(testsupport::StartWindowManager(), ""); }

    // The result can be null, so each caller asserts on it before sending commands.
    CFrameWnd* startCaptureWindow()
    {
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        return app->GetCaptureMainFrame();
    }
    // The editor's document, when its frame is on the screen.
    CWordPadDoc* shownEditor() const
    {
        // Every missing stage (no template, no document, no view, no visible frame) gives null, so
        // tests can poll this both for the editor coming up and for it going away. Only the first
        // document is looked at.
        CDocTemplate* editor = app->GetEditorTemplate();
        if (!editor || editor->GetDocuments().isEmpty())
            return nullptr;
        auto* doc = dynamic_cast<CWordPadDoc*>(editor->GetDocuments().first());
        if (!doc || !doc->GetView())
            return nullptr;
        QWidget* frame = doc->GetView()->GetParentFrame()->GetSafeHwnd();
        // Qt still reports a minimised window as visible, so isMinimized() is tested as well;
        // without it the wait for the minimised editor to vanish would never succeed.
        return frame && frame->isVisible() && !frame->isMinimized() ? doc : nullptr;
    }
    static QString text(CWordPadDoc* doc) { return doc->GetView()->GetTextEdit()->toPlainText(); }

    testsupport::AnswerPrompts prompts;
};

TEST_F(RichTextFromProgram, ClipboardTextCaptureShowsTheTextInTheEditor)
{
    CFrameWnd* capture = startCaptureWindow();
    ASSERT_NE(capture, nullptr);
    // The clipboard has to be filled before the command that captures from it.
    QGuiApplication::clipboard()->setText("captured words\nsecond line");
    capture->SendMessage(WM_COMMAND, ID_ONE_CLICK_TEXT_CLIPBOARD, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() != nullptr; }));
    CWordPadDoc* doc = shownEditor();
    EXPECT_EQ(text(doc), "captured words\nsecond line");
    EXPECT_EQ(doc->m_nDocType, richtext_ids::DocTypeText);
    // The capture's text file is the document's file, holding the same words.
    ASSERT_TRUE(doc->GetPathName().endsWith(".txt")) << doc->GetPathName().toStdString();
    QFile file(doc->GetPathName());
    // Read from disk rather than from the editor: together with the unmodified flag below, this
    // shows the words were really saved and not just displayed.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "captured words\nsecond line");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(RichTextFromProgram, WordpadButtonOpensANewTextDocumentAndRestoresAMinimisedOne)
{
    CFrameWnd* capture = startCaptureWindow();
    ASSERT_NE(capture, nullptr);
    capture->SendMessage(WM_COMMAND, ID_WORDPAD, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() != nullptr; }));
    CWordPadDoc* doc = shownEditor();
    EXPECT_EQ(doc->m_nDocType, richtext_ids::DocTypeText);
    EXPECT_TRUE(text(doc).isEmpty());

    QWidget* frame = doc->GetView()->GetParentFrame()->GetSafeHwnd();
    frame->showMinimized();
    // Null here means the minimising has taken effect. Sending the command earlier could let the
    // next wait pass on a window that had never gone away.
    ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() == nullptr; }));
    capture->SendMessage(WM_COMMAND, ID_WORDPAD, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() == doc; }));
    // The pointer comparison shows the old document came back; the count also rules out a second
    // one opened beside it.
    EXPECT_EQ(app->GetEditorTemplate()->GetDocuments().size(), 1);
}

TEST_F(RichTextFromProgram, EveryCommandTheEditorsRibbonShowsEnabledHasAHandler)
{
    CFrameWnd* capture = startCaptureWindow();
    ASSERT_NE(capture, nullptr);
    capture->SendMessage(WM_COMMAND, ID_WORDPAD, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() != nullptr; }));
    auto* frame = dynamic_cast<CMainFrame*>(shownEditor()->GetView()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    // Refreshes the elements' enabled state before the walk below reads it.
    frame->UpdateCmdUI();
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();

    // Through the whole routing of the program: view, document, frame, application.
    int enabled = 0;
    // A std::function rather than a plain lambda, because the body calls itself by name for nested
    // elements.
    std::function<void(CBCGPRibbonBaseElement*)> check = [&](CBCGPRibbonBaseElement* e) {
        if (e->IsCommandElement() && e->GetID() != 0 && e->HasDefaultCommand() && e->IsEnabled()) {
            ++enabled;
            // By MFC's convention, a non-null handler info makes OnCmdMsg only look the handler
            // up, so the walk does not carry out the commands it checks.
            AFX_CMDHANDLERINFO info{};
            EXPECT_TRUE(frame->OnCmdMsg(e->GetID(), CN_COMMAND, &info))
                << e->GetID() << " " << e->GetDisplayText().toStdString() << " looks enabled and does nothing";
        }
        // Sub-items are visited even when their parent was not counted, so a disabled or
        // non-command menu still has its contents checked.
        for (const auto& sub : e->GetSubItems())
            check(sub.get());
    };
    for (int c = 0; c < ribbon->GetCategoryCount(); ++c)
        for (int p = 0; p < ribbon->GetCategory(c)->GetPanelCount(); ++p)
            for (int i = 0; i < ribbon->GetCategory(c)->GetPanel(p)->GetCount(); ++i)
                check(ribbon->GetCategory(c)->GetPanel(p)->GetElement(i));
    // The main panel is reached separately from the categories, so it needs a walk of its own.
    for (const auto& e : ribbon->GetMainPanel()->GetElements())
        check(e.get());
    // Guards against an empty pass: if the walk found few or no enabled elements, the expectations
    // inside it would hold without proving much.
    EXPECT_GT(enabled, 40);
    EXPECT_FALSE(ribbon->FindByID(richtext_ids::ID_HELP)->IsEnabled()) << "there is no help to show";
    EXPECT_TRUE(ribbon->FindByID(richtext_ids::ID_TIP_OF_THE_DAY)->IsEnabled());
}

TEST_F(RichTextFromProgram, CommandLineOpensFilesAndNewTextDocumentsInTheEditor)
{
    struct Row
    {
        const char* name; // a file to open, else the new-document switch
        QByteArray bytes;
        int type;
        QString shown;
        bool bold; // the first word
    };
    // In the first row \b is confined to its braces, so "Dear" is bold and " reader" is not, and
    // the closing \par adds no line to the shown text.
    const Row rows[] = {
        {"letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 {\\b Dear} reader\\par}",
         richtext_ids::DocTypeRtf, "Dear reader", true},
        {"notes.txt", "plain notes", richtext_ids::DocTypeText, "plain notes", false},
        {nullptr, {}, richtext_ids::DocTypeText, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name ? row.name : "-t");
        QString argument = "-t";
        if (row.name) {
            argument = testsupport::TempPath(row.name);
            // The file object ends with this block, which closes and flushes it before the program
            // starts and reads it.
            QFile file(argument);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.bytes);
        }
        Start({argument});
        ASSERT_TRUE(apptest::WaitUntil([&] { return shownEditor() != nullptr; }));
        CWordPadDoc* doc = shownEditor();
        EXPECT_EQ(doc->m_nDocType, row.type);
        EXPECT_EQ(text(doc), row.shown);
        if (row.name) {
            const QTextBlock block = doc->GetView()->GetTextEdit()->document()->firstBlock();
            // A block without text has no fragment to dereference. The new-document row is empty,
            // so it skips this part altogether.
            ASSERT_TRUE(block.begin() != block.end());
            EXPECT_EQ(block.begin().fragment().charFormat().fontWeight() >= QFont::Bold, row.bold);
        }
        // Each row gets a fresh program; otherwise shownEditor() could find the previous row's
        // document.
        Shutdown();
    }
}

// Words typed into a text file opened in the editor, and the editor's window closed as the window
// manager closes it: the title marks the change and the question comes each time. Cancel keeps
// the window and the words, Don't Save leaves the file as it was, Save writes the words into it.
TEST_F(RichTextFromProgram, ClosingAfterTypingAsksAndEachAnswerDoesWhatItSays)
{
    // The questions go to the program's real dialogs, answered below as a user does.
    SetPromptAnswerer(AnswerWithDialogs);
    const QString path = testsupport::TempPath("notes.txt");
    // Opens the file anew on each call, so it sees what is on disk now; a file that cannot be
    // opened reads as empty.
    const auto fileText = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain notes");
    }
    Start({"-s"});
    xtest::Connection x;
    const auto openAndType = [&]() -> CWordPadDoc* {
        if (!app->WordPadTemplate->OpenDocumentFile(path, TRUE) ||
            !apptest::WaitUntil([&] { return shownEditor() != nullptr; }))
            return nullptr;
        CWordPadDoc* doc = shownEditor();
        QTextEdit* edit = doc->GetView()->GetTextEdit();
        // The keys go through the X server to whichever window has the focus, so typing must wait
        // until the editor is active.
        if (!apptest::WaitUntil([&] { return edit->window()->isActiveWindow(); }))
            return nullptr;
        edit->setFocus();
        // Typed at the start instead, the keys would give " okplain notes" and the exact match
        // below would time out.
        edit->moveCursor(QTextCursor::End);
        for (KeySym key : {XK_space, XK_o, XK_k}) {
            x.Key(key, true);
            x.Key(key, false);
        }
        return apptest::WaitUntil([&] { return text(doc) == "plain notes ok"; }) ? doc : nullptr;
    };
    const auto closeAnswering = [&](CWordPadDoc* doc, const QString& answer,
                                    const QString& screenshot) {
        QString question;
        // Armed before close(), because the question is modal and nothing after close() can be
        // relied on to run until it is answered.
        testsupport::AnswerNextModal(answer, screenshot, &question);
        doc->GetView()->GetParentFrame()->GetSafeHwnd()->close();
        EXPECT_TRUE(apptest::WaitUntil([&] { return !question.isEmpty(); })) << "no question";
        EXPECT_EQ(question, "Save changes to " + QFileInfo(path).absoluteFilePath() + "?");
        // Ten rounds of about 20 ms at most let the answer take effect, so a window wrongly closed
        // after Cancel has a chance to disappear before the caller checks.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    CWordPadDoc* doc = openAndType();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    QWidget* frame = doc->GetView()->GetParentFrame()->GetSafeHwnd();
    EXPECT_TRUE(frame->windowTitle().startsWith("notes.txt * - "))
        << frame->windowTitle().toStdString();

    closeAnswering(doc, "Cancel", "wordpad-close-question.png");
    // An assertion that stops the test, since the next steps go on using this document.
    ASSERT_EQ(shownEditor(), doc) << "Cancel closed the editor";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(fileText(), "plain notes");

    closeAnswering(doc, "Don't Save", {});
    EXPECT_TRUE(apptest::WaitUntil([&] { return shownEditor() == nullptr; }));
    EXPECT_EQ(fileText(), "plain notes");

    // Matching "plain notes ok" again needs the reopened text to be "plain notes", so this also
    // shows that the discarded words did not come back. The old pointer is replaced, as its editor
    // has been closed.
    doc = openAndType();
    ASSERT_NE(doc, nullptr);
    closeAnswering(doc, "Save", {});
    EXPECT_TRUE(apptest::WaitUntil([&] { return shownEditor() == nullptr; }));
    EXPECT_EQ(fileText(), "plain notes ok");
}

} // namespace
