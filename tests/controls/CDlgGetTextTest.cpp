// The text prompt on a real X server: a name template's prompt opens it, typed text and Enter come
// back, a prompt's label stands over the field ("Text:" without one), Escape keeps the old text,
// and the multi-line form (also when a prompt asks for several lines) takes Return as a new line.

#include "options/CNameTemplate.h"
#include "controls/CDlgGetText.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the dialog once it is shown (the modal loop is running then).
void WhenDialogShows(std::function<void(QWidget*)> action)
{
    // Arm this before the call that opens the dialog: that call blocks, and the timer fires from
    // inside its event loop. If no modal dialog is visible after 10 ms, the function arms itself
    // again with a copy of the action. Tests may capture locals by reference, since the blocking
    // call keeps them alive while the action runs.
    QTimer::singleShot(10, [action] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            WhenDialogShows(action);
            return;
        }
        // The result is not checked, so the action runs even if the wait ends without the window
        // being exposed.
        QTest::qWaitForWindowExposed(dialog);
        action(dialog);
    });
}

using testsupport::ArtifactPath;

// Prompts go through one answerer held outside the tests. Each test swaps in the dialog-backed one
// and puts the previous one back, so tests that run later in the same program keep theirs.
class GetTextDialog : public testing::Test
{
protected:
    void SetUp() override { m_previous = SetPromptAnswerer(TextDialogAnswerer({})); }
    void TearDown() override { SetPromptAnswerer(m_previous); }
    PromptAnswerer m_previous;
};

} // namespace

TEST_F(GetTextDialog, NameTemplatePromptTakesTypedTextAndEnter)
{
    QString caption;
    QString shownText;
    QString label;
    WhenDialogShows([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        // Without a QLabel in the dialog the string stays empty, and the comparison with "Text:"
        // after the prompt fails.
        if (auto* shown = dialog->findChild<QLabel*>())
            label = shown->text();
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        shownText = edit->text();
        // Typed into the edit itself: without a window manager the dialog may not hold the
        // keyboard focus yet when it is first shown.
        QTest::keyClicks(edit, "holiday shot");
        // The picture is taken before Return, because Return closes the dialog.
        dialog->grab().save(ArtifactPath("CDlgGetText.png"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    CNameTemplate t;
    QString name;
    // Blocks until the action has sent Return, so the captured strings are filled in by the time
    // they are compared below.
    ASSERT_TRUE(t.GetFileName(name));
    EXPECT_EQ(caption, "Input String");
    EXPECT_EQ(label, "Text:") << "a prompt without a label of its own";
    EXPECT_EQ(shownText, "");
    EXPECT_EQ(name, "holiday shot");
}

TEST_F(GetTextDialog, APromptsLabelStandsOverTheField)
{
    QString label;
    QString shownText;
    WhenDialogShows([&](QWidget* dialog) {
        if (auto* shown = dialog->findChild<QLabel*>())
            label = shown->text();
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        shownText = edit->text();
        dialog->grab().save(ArtifactPath("CDlgGetText-label.png"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    PromptRequest request;
    request.kind = PromptRequest::Text;
    request.caption = "Comment";
    request.text = "Describe the profile";
    // For a text prompt, path carries the field's starting text. Return is pressed without typing,
    // so "Screens" goes in, is shown, and comes back in answer.text.
    request.path = "Screens";
    const PromptAnswer answer = Ask(request);
    EXPECT_EQ(answer.result, IDOK);
    EXPECT_EQ(label, "Describe the profile");
    EXPECT_EQ(shownText, "Screens");
    EXPECT_EQ(answer.text, "Screens");
}

TEST_F(GetTextDialog, APromptForSeveralLinesOpensTheSeveralLineForm)
{
    // Starts as true so that the check below also fails if the action never runs.
    bool singleLine = true;
    WhenDialogShows([&](QWidget* dialog) {
        singleLine = dialog->findChild<QLineEdit*>() != nullptr;
        auto* edit = dialog->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(edit);
        // Typing happens at the cursor, so it goes to the end first: "Screens", then a line break
        // from Return, then "and the web".
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "and the web");
        // Return only adds a line in this form, so the OK button has to be clicked to accept the
        // text.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK")
                QTest::mouseClick(b, Qt::LeftButton);
    });
    PromptRequest request;
    request.kind = PromptRequest::Text;
    request.caption = "Comment";
    request.path = "Screens";
    request.multiLine = true;
    const PromptAnswer answer = Ask(request);
    EXPECT_FALSE(singleLine);
    EXPECT_EQ(answer.result, IDOK);
    EXPECT_EQ(answer.text, "Screens\nand the web");
}

TEST_F(GetTextDialog, EscapeKeepsTheOldText)
{
    WhenDialogShows([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, "thrown away");
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    QString text = "old text";
    // The typed "thrown away" must not reach the caller's string: AskText returns false and text
    // is still "old text".
    EXPECT_FALSE(AskText("Rename", text));
    EXPECT_EQ(text, "old text");
}

TEST_F(GetTextDialog, MultiLineTakesReturnAndLabelAndCaptionAreTheCallers)
{
    // TRUE selects the several-line form; the untitled dialog further down leaves the argument
    // out.
    CDlgGetText dlg("Notes", TRUE);
    dlg.m_strText = "first";
    dlg.m_strLabel = "Your notes:";
    QString label;
    WhenDialogShows([&](QWidget* dialog) {
        auto* edit = dialog->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(edit);
        // Looked up by control id through the dialog object, and read through the generic "text"
        // property, so the test does not depend on the label's widget class.
        label = dlg.GetDlgItem(IDC_GET_TEXT_LABEL)->property("text").toString();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "second");
        dialog->grab().save(ArtifactPath("CDlgGetText-multiline.png"));
        EXPECT_TRUE(dialog->isVisible()); // Return did not close it
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK")
                QTest::mouseClick(b, Qt::LeftButton);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(label, "Your notes:");
    EXPECT_EQ(dlg.m_strText, "first\nsecond");

    // An empty caption must stay empty. The title starts as "unset" so that an action that never
    // ran is not mistaken for an empty window title.
    CDlgGetText untitled("");
    QString title = "unset";
    WhenDialogShows([&](QWidget* dialog) {
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(untitled.DoModal(), IDCANCEL);
    EXPECT_EQ(title, "");
}
