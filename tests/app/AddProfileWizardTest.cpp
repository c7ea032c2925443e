// The add-profile wizard as a user meets it from the capture window's New Profile: the mode
// step's choices and what a change of mode keeps, the options step of each mode, the comment,
// the hotkey and last steps' buttons, Cancel at any step, and the save question asked first.
// Every page leaves a screenshot.

#include "app/Ids.h"
#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "pages/CAddProfileWiz97.h"
#include "pages/HotkeyField.h"
#include "pages/Ids.h"
#include "settings/VirtualKeyTable.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace pages_ids;

// Page indices run from 0 to 6, while the comments and screenshot names count steps from 1.
constexpr int kStepCount = 7;

// Gives each test a running program with a capture window and its profile. A test sets the answer
// to prompts if it needs one, then passes RunWizard a function that works on the open wizard and
// closes it with Cancel or Finish; what the wizard left behind is checked after RunWizard returns.
class AddProfileWizard : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        Start({"-s"});
        // After the program's own answerers, which open its text dialog.
        prompts = std::make_unique<testsupport::AnswerPrompts>(
            [this](const PromptRequest& r) { return answer ? answer(r) : SafeAnswer(r); });
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        // A fatal failure in SetUp keeps the test body from running, so tests use the view and its
        // profile without checking them again.
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetProfile(), nullptr);
    }

    CCaptorDoc* doc() const { return view->GetCaptorDoc(); }

    // New Profile as the ribbon sends it; the step runs on the wizard. False when no wizard came.
    bool RunWizard(const std::function<void(CAddProfileWiz97&)>& step)
    {
        bool ran = false;
        // The step is registered before the command is sent, because the wizard is modal and the
        // code after SendMessage cannot drive it.
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                auto* wizard = dynamic_cast<CAddProfileWiz97*>(CWnd::FromHandle(dialog));
                // A fatal assertion leaves just this lambda: the step is then skipped, and the
                // test is marked as failed.
                ASSERT_NE(wizard, nullptr);
                apptest::RunIdle(); // the wizard has laid out its first page
                step(*wizard);
            },
            3000, &ran);
        view->SendMessage(WM_COMMAND, captor_ids::ID_ADD_PROFILE_WIZARD);
        return ran;
    }

    std::unique_ptr<testsupport::AnswerPrompts> prompts;
    // Empty unless a test assigns it.
    PromptAnswerer answer;
    CCaptorView* view = nullptr;
};

// Finds a control on the active page only, so it has to be asked again after each change of page.
// Null when there is no active page, no such id on it, or the control is of another type than W.
template <class W> W* Control(CPropertySheet& sheet, UINT id)
{
    CPropertyPage* page = sheet.GetActivePage();
    return page ? qobject_cast<W*>(page->GetDlgItem(int(id))) : nullptr;
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    // A radio button takes clicks on its mark and caption only.
    const QPoint at = qobject_cast<QRadioButton*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    // A real mouse event at a point, unlike click(), also depends on where the button accepts the
    // mouse.
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Clicks Next and checks that the wizard moved on by exactly one page, so a step that refuses to
// be left or skips one shows up here.
void Next(CAddProfileWiz97& wizard)
{
    const int from = wizard.GetActiveIndex();
    Click(wizard.GetWizardButton(ID_WIZNEXT));
    ASSERT_EQ(wizard.GetActiveIndex(), from + 1);
}

// Goes forward only, through every page between. When the wizard is already at the step or past
// it, nothing is clicked.
void GoTo(CAddProfileWiz97& wizard, int step)
{
    while (wizard.GetActiveIndex() < step)
        Next(wizard);
}

void Shot(CAddProfileWiz97& wizard, const QString& name)
{
    // Pending layout and painting are done first, so that the picture shows the state just
    // reached.
    apptest::RunIdle();
    wizard.GetSafeHwnd()->grab().save(testsupport::ArtifactPath(name));
}

// Switches from Image to Text and back. Each switch must hand the common fields to the new profile
// and leave the outputs behind, and a click on the mode already chosen must leave the profile
// object alone.
TEST_F(AddProfileWizard, AModeChangeKeepsTheCommonPartAndResetsTheListsAndTheSameModeChangesNothing)
{
    ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
        // The wizard starts with an image profile of its own, the Image button ticked.
        ASSERT_NE(wizard.WizardCapture, nullptr);
        EXPECT_EQ(wizard.WizardCapture->Mode, CaptureMode::Image);
        EXPECT_TRUE(Control<QRadioButton>(wizard, IDC_IMAGE_MODE)->isChecked());
        Shot(wizard, "add-profile-wizard-1-mode.png");

        // This pointer is used only until the first change of mode; after that each round takes
        // the wizard's current profile afresh, since a change may put another object in its place.
        CCapture* first = wizard.WizardCapture.get();
        first->Description = "kept";
        first->Modifier = 6;
        first->VirtualKey = 0x78; // F9
        first->bEnablePreviewWindow = 0;
        first->CursorOptions.CursorMethod = 2;
        first->StartOptions.Enable = 1;
        first->StopOptions.Schedule.Enable = 1;
        first->GetOutputs()->AddResult(new CImageFile);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // Round 0 goes to Text, round 1 back to Image. The second round starts from the
            // profile the first one ended with, so the common fields must survive two changes in a
            // row.
            Click(Control<QRadioButton>(wizard, round == 0 ? IDC_TEXT_MODE : IDC_IMAGE_MODE));
            const int mode = round == 0 ? CaptureMode::Text : CaptureMode::Image;
            CCapture* now = wizard.WizardCapture.get();
            ASSERT_EQ(now->Mode, mode);
            EXPECT_EQ(now->Description, "kept");
            EXPECT_EQ(now->Modifier, 6);
            EXPECT_EQ(now->VirtualKey, 0x78);
            EXPECT_EQ(now->bEnablePreviewWindow, 0);
            EXPECT_EQ(now->CursorOptions.CursorMethod, 2);
            EXPECT_EQ(now->StartOptions.Enable, 1);
            EXPECT_EQ(now->StopOptions.Schedule.Enable, 1);
            // Round 0 is the telling one: the image file output added above must be gone.
            EXPECT_TRUE(now->GetOutputs()->m_Result.empty()) << "the outputs are the new class's";
            EXPECT_TRUE(Control<QRadioButton>(wizard, mode == 2 ? IDC_TEXT_MODE : IDC_IMAGE_MODE)->isChecked());
            EXPECT_FALSE(Control<QRadioButton>(wizard, mode == 2 ? IDC_IMAGE_MODE : IDC_TEXT_MODE)->isChecked());

            // The mode the profile has: the same object, as it was.
            now->Description = "same";
            Click(Control<QRadioButton>(wizard, mode == 2 ? IDC_TEXT_MODE : IDC_IMAGE_MODE));
            // A new object would have taken over the description as well, so it is the pointer
            // that shows nothing was replaced.
            EXPECT_EQ(wizard.WizardCapture.get(), now);
            EXPECT_EQ(now->Description, "same");
            // Put back because the next round expects "kept" to be carried over.
            now->Description = "kept";
        }
        wizard.PressButton(PSBTN_CANCEL);
    }));
}

// Steps 2 to 4 name what the profile holds, also after a mode change made meanwhile.
TEST_F(AddProfileWizard, TheListStepsNameTheProfilesInputEffectsAndOutputs)
{
    ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
        Next(wizard);
        // The three list steps use the same control id, each on its own page, so this reads the
        // caption of whichever of them is active.
        auto caption = [&] { return Control<QPushButton>(wizard, IDC_BATCH_EDIT_LIST)->text(); };
        EXPECT_TRUE(caption().startsWith("Input > ")) << caption().toStdString();
        // Remembered so that the text profile's input can be shown to have a different name.
        const QString imageInput = caption();
        Shot(wizard, "add-profile-wizard-2-input.png");
        Click(wizard.GetWizardButton(ID_WIZBACK));
        Click(Control<QRadioButton>(wizard, IDC_TEXT_MODE));
        QString name, text;
        // The expected name comes from the profile itself, so a reworded input name does not break
        // the test.
        wizard.WizardCapture->GetDescription(name, text);
        Next(wizard);
        EXPECT_EQ(caption(), "Input > " + name);
        EXPECT_NE(caption(), imageInput);

        // Added while step 2 is showing: step 4 must name what the profile holds on arrival there,
        // not what it held when the wizard opened.
        wizard.WizardCapture->GetOutputs()->AddResult(new CImageFile);
        QString outputs, descriptions;
        wizard.WizardCapture->GetOutputs()->GetSummary(outputs, descriptions);
        // With an empty summary the comparison at step 4 would pass without naming any output.
        ASSERT_FALSE(outputs.isEmpty());
        Next(wizard);
        EXPECT_TRUE(caption().startsWith("Effect > ")) << caption().toStdString();
        Shot(wizard, "add-profile-wizard-3-effects.png");
        Next(wizard);
        EXPECT_EQ(caption(), "Output > " + outputs);
        Shot(wizard, "add-profile-wizard-4-outputs.png");
        wizard.PressButton(PSBTN_CANCEL);
    }));
}

// Opens a new wizard for each mode, since the mode chosen on the first page decides what the
// options page offers.
TEST_F(AddProfileWizard, TheOptionsStepShowsTheButtonsOfEachMode)
{
    struct Row
    {
        // The id of the mode's radio button, not a CaptureMode value.
        UINT mode;
        // The first three say whether a button is shown, startStop standing for both Start and
        // Stop. The last says whether Background is enabled, as that button is shown in every
        // mode.
        bool startStop, multiple, cursor, background;
    };
    const Row rows[] = {
        {IDC_IMAGE_MODE, true, true, true, true},
        {IDC_TEXT_MODE, true, false, false, false},
        {IDC_VIDEO_MODE, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
            Click(Control<QRadioButton>(wizard, row.mode));
            // Index 4 is step 5, the options.
            GoTo(wizard, 4);
            // isVisibleTo tells whether the button itself or a parent below the wizard was hidden,
            // whatever the state of the wizard's own window.
            auto shown = [&](UINT id) { return Control<QToolButton>(wizard, id)->isVisibleTo(wizard.GetSafeHwnd()); };
            auto enabled = [&](UINT id) { return Control<QToolButton>(wizard, id)->isEnabled(); };
            EXPECT_EQ(shown(IDC_START_OPTIONS), row.startStop);
            EXPECT_EQ(shown(IDC_STOP_OPTIONS), row.startStop);
            EXPECT_EQ(shown(IDC_MULTIPLE_AREAS), row.multiple);
            EXPECT_EQ(shown(IDC_CURSOR), row.cursor);
            for (UINT always : {IDC_PREVIEW, IDC_COMMENT, IDC_BACKGROUND})
                EXPECT_TRUE(shown(always)) << always;
            EXPECT_EQ(enabled(IDC_BACKGROUND), row.background);
            if (row.mode == IDC_IMAGE_MODE)
                Shot(wizard, "add-profile-wizard-5-options.png");
            wizard.PressButton(PSBTN_CANCEL);
        }));
    }
}

TEST_F(AddProfileWizard, TheCommentTakesATextAndAnEmptyOneKeepsTheDescription)
{
    // The answerer below holds this by reference, so changing it between clicks changes what the
    // next text box returns.
    QString typed;
    answer = [&](const PromptRequest& r) {
        PromptAnswer a;
        // Prompts of other kinds get a default answer, so only the comment box is confirmed.
        if (r.kind == PromptRequest::Text) {
            a.result = IDOK;
            a.text = typed;
        }
        return a;
    };
    ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
        GoTo(wizard, 4);
        auto* comment = Control<QToolButton>(wizard, IDC_COMMENT);
        auto* preview = Control<QToolButton>(wizard, IDC_PREVIEW);
        // The button is ticked exactly when there is a description, and the new profile has none
        // yet.
        EXPECT_FALSE(comment->isChecked());
        EXPECT_EQ(comment->toolTip(), "Comment");
        ASSERT_TRUE(preview->isChecked());
        // The preview starts ticked, so one click turns it off.
        Click(preview);
        EXPECT_EQ(wizard.WizardCapture->bEnablePreviewWindow, 0);

        typed = "Screens for the manual";
        Click(comment);
        EXPECT_EQ(wizard.WizardCapture->Description, typed);
        EXPECT_TRUE(comment->isChecked());
        EXPECT_EQ(comment->toolTip(), typed);
        // back() on an empty list is undefined, so the test must stop here if no text box was
        // opened.
        ASSERT_FALSE(prompts->Of(PromptRequest::Text).empty());
        // For a text prompt, path holds the text the box opens with.
        EXPECT_EQ(prompts->Of(PromptRequest::Text).back().path, "") << "the box starts with the description";
        EXPECT_TRUE(prompts->Of(PromptRequest::Text).back().multiLine) << "the comment takes several lines";

        // The box is still answered with OK, now with no text. This is not a Cancel, yet the old
        // description must stay.
        typed.clear();
        Click(comment);
        EXPECT_EQ(prompts->Of(PromptRequest::Text).back().path, "Screens for the manual");
        EXPECT_EQ(wizard.WizardCapture->Description, "Screens for the manual");
        EXPECT_TRUE(comment->isChecked()) << "the click's toggle is undone: there is a description";
        wizard.PressButton(PSBTN_CANCEL);
    }));
}

// Every step after the first goes back to the one before it. Step 6 stores the typed key and
// leaves Alt+N to Next; step 7 shows what will be saved and offers Finish, Capture and Save
// Profile; Finish makes the profile the document's, untitled and modified.
TEST_F(AddProfileWizard, EveryStepGoesBackTheHotkeyLeavesTheWizardsKeysAndTheLastStepSumsUp)
{
    ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
        Click(Control<QRadioButton>(wizard, IDC_TEXT_MODE));
        EXPECT_FALSE(wizard.GetWizardButton(ID_WIZBACK)->isEnabled()) << "step 1 has none before it";
        // Walks to the last page, index 6, so that the loop can go back over all the pages.
        GoTo(wizard, kStepCount - 1);
        // step is the index of the page being left: 6 down to 1, each click landing on step - 1.
        // The trace adds one to give the step's number.
        for (int step = kStepCount - 1; step > 0; --step) {
            SCOPED_TRACE(step + 1);
            ASSERT_TRUE(wizard.GetWizardButton(ID_WIZBACK)->isEnabled());
            Click(wizard.GetWizardButton(ID_WIZBACK));
            ASSERT_EQ(wizard.GetActiveIndex(), step - 1);
        }
        // The loop ended on the first page, so this goes forward again to index 5, the hotkey
        // step.
        GoTo(wizard, 5);
        EXPECT_TRUE(wizard.GetWizardButton(ID_WIZNEXT)->isEnabled());
        auto* field = dynamic_cast<HotkeyField*>(wizard.GetActivePage()->GetDlgItem(IDC_WIZARD_HOTKEY));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        // The one chord is the whole hotkey at once: the field waits for no second one.
        ASSERT_NE(field->findChild<QLineEdit*>(), nullptr);
        EXPECT_EQ(field->findChild<QLineEdit*>()->text().toStdString(), "Ctrl+Shift+F9");
        Shot(wizard, "add-profile-wizard-6-hotkey.png");
        // Next's own key goes Next; the field keeps the hotkey typed before. The key comes as the
        // window system gives it, through the window's shortcuts.
        wizard.GetSafeHwnd()->activateWindow();
        // The window system answers a request for activation later, and a window's shortcuts work
        // only while it is active.
        ASSERT_TRUE(apptest::WaitUntil([&] { return QApplication::activeWindow() == wizard.GetSafeHwnd(); }));
        // Alt+N proves something only if the hotkey field has the focus and could have taken the
        // key for itself.
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(wizard.GetSafeHwnd()->windowHandle(), Qt::Key_N, Qt::AltModifier);
        // A button's key clicks it as a mouse would, once its pressed look has shown.
        ASSERT_TRUE(apptest::WaitUntil([&] { return wizard.GetActiveIndex() == 6; })) << "Alt+N did not go Next";
        // The field sits on the page just left and is still read, so this relies on pages living
        // until the wizard closes.
        EXPECT_EQ(field->findChild<QLineEdit*>()->text().toStdString(), "Ctrl+Shift+F9");
        EXPECT_EQ(wizard.WizardCapture->VirtualKey, 0x78);
        // 2 | 4 is 6, Ctrl and Shift. The Alt of Alt+N must not have been added.
        EXPECT_EQ(wizard.WizardCapture->Modifier, 2 | 4);
        EXPECT_TRUE(wizard.GetWizardButton(ID_WIZBACK)->isEnabled());
        // On the last page Finish takes the place of Next.
        EXPECT_TRUE(wizard.GetWizardButton(ID_WIZFINISH)->isVisible());
        EXPECT_FALSE(wizard.GetWizardButton(ID_WIZNEXT)->isVisible());
        EXPECT_TRUE(Control<QPushButton>(wizard, ID_CAPTURE)->isVisible());
        EXPECT_TRUE(Control<QPushButton>(wizard, ID_SAVE_PROFILE)->isVisible());
        auto* summary = Control<QLabel>(wizard, IDC_WIZARD_SUMMARY);
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->isVisible());
        // Split so that each expected text has to be a whole line of the summary, not a part of
        // one.
        const QStringList lines = summary->text().split('\n');
        for (const char* line : {"Name: Untitled (Save Profile asks for a file name)", "Mode: Text",
                                 "Hotkey: Control+Shift+F9"})
            EXPECT_TRUE(lines.contains(line)) << line << " in " << summary->text().toStdString();
        QString input, outputs, unused;
        wizard.WizardCapture->GetDescription(input, unused);
        wizard.WizardCapture->GetOutputs()->GetSummary(outputs, unused);
        ASSERT_FALSE(input.isEmpty());
        EXPECT_TRUE(lines.contains("Input: " + input.trimmed())) << summary->text().toStdString();
        // Output names come one to a line. Empty parts are dropped, so "A\nB\n" reads "A, B" and
        // an empty summary reads "none".
        const QStringList outputNames = outputs.split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains("Outputs: " + (outputNames.isEmpty() ? "none" : outputNames.join(", "))))
            << summary->text().toStdString();
        Shot(wizard, "add-profile-wizard-7-finish.png");
        Click(wizard.GetWizardButton(ID_WIZFINISH));
    }));
    // The wizard must be gone before the document is looked at.
    ASSERT_TRUE(apptest::WaitUntil([&] { return !QApplication::activeModalWidget(); }));
    // Asked for only now, because Finish gives the document the wizard's profile.
    CCapture* profile = view->GetProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Mode, CaptureMode::Text);
    EXPECT_EQ(profile->VirtualKey, 0x78);
    // No path and a modified flag: the new profile has not been written to a file yet.
    EXPECT_TRUE(doc()->GetPathName().isEmpty());
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_TRUE(view->GetButton(IDC_TEXT_MODE)->isChecked()) << "the views show the new profile";
}

TEST_F(AddProfileWizard, CancelAtAnyStepLeavesTheDocumentAsItWas)
{
    const QString path = testsupport::TempPath("kept.qvp");
    ASSERT_TRUE(doc()->OnSaveDocument(path));
    // Saved and named, the document starts out unmodified with a known path, which the checks
    // after each Cancel compare against.
    doc()->SetPathName(path);
    CCapture* before = view->GetProfile();
    // Set on the object after the save, so the document still counts as unmodified, while a
    // profile read back from the file would lack this text.
    before->Description = "mine";
    // At step 0 GoTo clicks nothing and Cancel comes on the first page; at 6 it comes on the last.
    for (int step = 0; step < kStepCount; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(RunWizard([&](CAddProfileWiz97& wizard) {
            // The document's profile is an Image one, so choosing Video makes a wizard change that
            // leaked into it visible in Mode.
            Click(Control<QRadioButton>(wizard, IDC_VIDEO_MODE));
            GoTo(wizard, step);
            wizard.PressButton(PSBTN_CANCEL);
        }));
        // The same object must still be there, not an equal copy.
        EXPECT_EQ(view->GetProfile(), before);
        EXPECT_EQ(before->Mode, CaptureMode::Image);
        EXPECT_EQ(before->Description, "mine");
        EXPECT_EQ(doc()->GetPathName(), path);
        EXPECT_FALSE(doc()->IsModified());
    }
}

// Unsaved changes are asked about before the wizard: Cancel opens no wizard.
TEST_F(AddProfileWizard, NewProfileAsksTheSaveQuestionFirst)
{
    // An unmodified document has nothing to ask about, so the flag is set by hand.
    doc()->SetModifiedFlag(TRUE);
    answer = [](const PromptRequest&) { PromptAnswer a; a.result = IDCANCEL; return a; };
    EXPECT_FALSE(RunWizard([](CAddProfileWiz97&) {}));
    // Exactly one question: none would lose the changes silently, and a second would ask the user
    // twice.
    ASSERT_EQ(prompts->Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_TRUE(doc()->IsModified());

    // No gives up the changes but goes on, so this time the wizard must open.
    answer = [](const PromptRequest&) { PromptAnswer a; a.result = IDNO; return a; };
    EXPECT_TRUE(RunWizard([](CAddProfileWiz97& wizard) { wizard.PressButton(PSBTN_CANCEL); }));
}

} // namespace
