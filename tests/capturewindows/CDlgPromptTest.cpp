// The remembered-answer prompt on the real dialog, answered with QTest as a user would: the
// program's answerer shows the dialog for ShowPrompt's question.

#include "capturewindows/CDlgPrompt.h"

#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ArtifactPath;

// Yes, No and Ok press the button with that accessible name; Close sends Escape to the dialog
// instead.
enum class Action
{
    Yes,
    No,
    Ok,
    Close
};

// A copy of what the dialog displayed, taken while it was still open. shown stays false when no
// dialog came up, which is how a test tells a silenced prompt from an answered one.
struct Seen
{
    bool shown = false;
    QStringList buttons; // the push buttons shown, by accessible name
    QString caption;
    QString text;
};

// Runs each test with the real prompt dialog installed as the answerer. Answer queues the user's
// actions and then calls ShowPrompt; Stored reads back what that call left in the profile.
class PromptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The key and profile name are set before a test touches the "Prompt" section, since
        // ShowPrompt and Stored both go through this profile.
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        SetPromptAnswerer(PromptDialogAnswerer({}));
    }
    void TearDown() override { SetPromptAnswerer({}); }

    // Shows the prompt and answers it when it appears: ticks the box when asked, then presses.
    int Answer(const QString& name, UINT message, BOOL noButtons, bool tick, Action action,
               Seen* seen = nullptr, const QString& screenshot = {})
    {
        // Queued before ShowPrompt, which blocks in the dialog's own event loop, where the timer
        // then fires. A silenced prompt runs no such loop, so the callback stays pending after
        // Answer returns. It therefore copies its arguments, but seen is still a pointer: the Seen
        // object has to live until the callback has run.
        QTimer::singleShot(0, [=] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // Read before any click, because pressing a button closes the dialog. Only visible
            // buttons count, so one that exists but is hidden does not appear in the list.
            if (seen) {
                seen->shown = true;
                seen->caption = dlg->windowTitle();
                seen->text = dlg->findChild<QLabel*>()->text();
                for (QPushButton* b : dlg->findChildren<QPushButton*>())
                    if (b->isVisible())
                        seen->buttons << b->accessibleName();
            }
            if (!screenshot.isEmpty())
                dlg->grab().save(ArtifactPath(screenshot));
            // The tick comes before the button that ends the dialog. The click goes near the
            // corner, not to the centre QTest uses by default, because a check box reacts only on
            // its mark and text.
            if (tick)
                QTest::mouseClick(dlg->findChild<QCheckBox*>(), Qt::LeftButton, {}, QPoint(5, 5));
            for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
                if ((action == Action::Yes && b->accessibleName() == "Yes") ||
                    (action == Action::No && b->accessibleName() == "No") ||
                    (action == Action::Ok && b->accessibleName() == "OK"))
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            if (action == Action::Close)
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        return ShowPrompt(name, message, noButtons);
    }
    // The default of -1 differs from the 0 and 1 used as flags and from IDOK and IDCANCEL, so a
    // value that was never written cannot pass for a stored one.
    int Stored(const QString& entry, int def = -1)
    {
        return int(appprofile::GetProfileInt("Prompt", entry, def));
    }
};

// A prompt keeps two values: a flag under its name and the answer under its message text. No with
// the box ticked leaves 1 under kShapeToImage and IDCANCEL under the text; the No button gives
// IDCANCEL, not IDNO.
TEST_F(PromptTest, ASilencedQuestionGivesItsAnswerWithoutShowing)
{
    using namespace prompt_ids;
    const QString text = LoadStringText(IDS_SHAPE_TO_IMAGE);
    Seen seen;
    EXPECT_EQ(Answer(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, true, Action::No, &seen,
                     "prompt-dialog.png"),
              IDCANCEL);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "Confirm");
    EXPECT_EQ(seen.text, "Commit shape to an image layer?");
    EXPECT_EQ(seen.buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(Stored(kShapeToImage), 1);
    EXPECT_EQ(Stored(text), IDCANCEL);

    // The action is now Yes, yet IDCANCEL is expected: the result has to come from the profile.
    Seen again;
    EXPECT_EQ(Answer(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, false, Action::Yes, &again),
              IDCANCEL);
    EXPECT_FALSE(again.shown);
    // Lets the pending callback run now, while again still exists and no dialog is open. Left in
    // the queue, it would fire inside the next dialog and press Yes there.
    QCoreApplication::processEvents();

    // Answered Yes with the box ticked: 1 from then on.
    appprofile::WriteProfileInt("Prompt", kShapeToImage, 0);
    // With the flag back at 0 the question is shown again although the old IDCANCEL is still
    // stored, and Yes replaces that answer with IDOK.
    EXPECT_EQ(Answer(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, true, Action::Yes), IDOK);
    EXPECT_EQ(Answer(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, false, Action::No), IDOK);
    QCoreApplication::processEvents();
}

TEST_F(PromptTest, TheTableOfNoticesAndTheirRemembering)
{
    using namespace prompt_ids;
    struct Case
    {
        const char* name;
        UINT message;
        bool tick;
        Action action;
        int result;
        // The flag expected under the prompt's name afterwards. An unticked box must write 0,
        // because Stored would return -1 for an absent value.
        int silenced;
    } cases[] = {
        // A notice closed without the box: shown next time.
        {kNote, IDS_NOTE, false, Action::Close, IDCANCEL, 0},
        {kBrushTexture, IDS_BRUSH_TEXTURE, true, Action::Close, IDCANCEL, 1},
        {kRound4Pixels, IDS_ROUND_4_PIXELS, false, Action::Ok, IDOK, 0},
        {kAntiAliasing, IDS_ANTIALIASING, true, Action::Ok, IDOK, 1},
    };
    for (const Case& c : cases) {
        Seen seen;
        EXPECT_EQ(Answer(c.name, c.message, TRUE, c.tick, c.action, &seen,
                         c.action == Action::Ok && !c.tick ? "prompt-notice.png" : ""),
                  c.result)
            << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        // Its one button closes it; it asks nothing.
        EXPECT_EQ(seen.buttons, QStringList({"OK"})) << c.name;
        EXPECT_EQ(Stored(c.name), c.silenced) << c.name;
    }
    // kNote was left unticked in the first row, so it has to appear again.
    Seen note;
    Answer(kNote, IDS_NOTE, TRUE, false, Action::Close, &note);
    EXPECT_TRUE(note.shown);
}

TEST_F(PromptTest, TheMessageTextNamesTheAnswer)
{
    using namespace prompt_ids;
    // Silenced, with no answer kept: No.
    appprofile::WriteProfileInt("Prompt", kShapeToImage, 1);
    Seen seen;
    EXPECT_EQ(Answer(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, false, Action::Yes, &seen),
              IDCANCEL);
    EXPECT_FALSE(seen.shown);
    QCoreApplication::processEvents();

    // A message of several lines is a value name like any other; a new wording starts afresh
    // while the silenced flag stays.
    const QString multiLine = LoadStringText(IDS_NOTE);
    appprofile::WriteProfileInt("Prompt", multiLine, IDOK);
    appprofile::WriteProfileInt("Prompt", kNote, 1);
    // Called directly, with no queued answer: the flag set above must keep the dialog from
    // opening, or nobody would close it.
    EXPECT_EQ(ShowPrompt(kNote, IDS_NOTE, TRUE), IDOK);
    appprofile::WriteProfileInt("Prompt", "first line\nsecond line", IDOK);
    EXPECT_EQ(Stored("first line\nsecond line"), IDOK);
    // The flag under kNote still silences the prompt, but the answer is looked up under the other
    // message's text, where this test stored nothing, so the result is IDCANCEL and not the IDOK
    // kept for IDS_NOTE.
    EXPECT_EQ(ShowPrompt(kNote, IDS_SHAPE_TO_IMAGE, TRUE), IDCANCEL);
}

} // namespace

namespace {

// PromptDialogAnswerer wraps another answerer and hands it the questions that are not remembered
// prompts. Here AskYesNo reaches the inner one exactly once, and its IDYES comes back as true.
TEST(PromptDialogAnswerer, LeavesEveryOtherQuestionToTheOthers)
{
    int others = 0;
    SetPromptAnswerer(PromptDialogAnswerer([&](const PromptRequest& r) {
        ++others;
        EXPECT_FALSE(IsRememberedPrompt(r));
        PromptAnswer answer;
        answer.result = IDYES;
        return answer;
    }));
    EXPECT_TRUE(AskYesNo("Overwrite?"));
    EXPECT_EQ(others, 1);
    // The installed lambda refers to the local counter, so it is removed before the counter goes
    // out of scope.
    SetPromptAnswerer({});
}

} // namespace
