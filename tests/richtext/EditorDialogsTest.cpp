// The editor's dialogs as a user fills them in: paragraph indents (mixed values, other units, bad
// and out-of-range entries), tab stops, date and time, Replace All, page margins without a
// printer. Each writes a screenshot to $QUORVEX_ARTIFACT_DIR.

#include "richtext/CFindReplaceDlg.h"
#include "richtext/CMainFrame.h"
#include "richtext/EditorOptions.h"
#include "richtext/FormatDialogs.h"
#include "platform/rtfcodec/RichEditFormats.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace richtext_ids;
using testsupport::ArtifactPath;

namespace {

// Runs the editor's dialogs as a user would and checks what they leave in the document. A test
// opens a small RTF text, gives withDialog a step that finds fields by label, types and presses
// buttons, then reads the paragraph back in twips or compares the messages gathered in asked.
// Steps hand results out through captured locals, which the checks read once the command has
// returned. The find and replace window stays open beside the view instead, so those tests press
// its buttons directly. Prompts pile up in asked until a test clears it.
class EditorDialogs : public EditorFixture
{
protected:
    const CRuntimeClass* FrameClass() const override { return CMainFrame::GetThisClass(); }

    void SetUp() override
    {
        EditorFixture::SetUp();
        // The unit is global state. Bare entries such as 40 or 0.5 and expected texts such as 1"
        // hold in this unit.
        theEditorState().m_nUnits = 0; // inches
    }
    // Goes through a real file and shows the frame before returning, so that its widgets can take
    // keys. Gives null when the document is refused, which callers check before using the view.
    CWordPadView* openRtf(const QByteArray& rtf)
    {
        const QString path = testsupport::TempPath("doc.rtf");
        WriteAll(path, rtf);
        CWordPadDoc* doc = openDocument(path);
        if (!doc)
            return nullptr;
        CFrameWnd* frame = doc->GetView()->GetParentFrame();
        frame->ActivateFrame(SW_SHOW);
        QTest::qWaitForWindowExposed(frame->GetSafeHwnd());
        return doc->GetView();
    }
    // The field a label names ("Left" for "&Left:"); a missing one fails the test.
    static QLineEdit* field(QWidget* dialog, const QString& name)
    {
        QStringList names;
        for (auto* edit : dialog->findChildren<QLineEdit*>()) {
            // Accessible names carry the label's colon but not its ampersand, and the match is
            // exact. Names passed over are kept for the failure text.
            if (edit->accessibleName() == name + ":")
                return edit;
            names << edit->accessibleName();
        }
        ADD_FAILURE() << "no field " << name.toStdString() << " among " << names.join(", ").toStdString();
        // Callers use the result without a null check, often inside an open dialog. An unattached
        // field lets the step run on to its closing button, with the failure already recorded.
        static QLineEdit lost;
        return &lost;
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // The selection makes the first key replace the old content. An empty text sends no keys
        // and would leave that content in place.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Runs the command with the step on the dialog it opens.
    void withDialog(CWordPadView* view, UINT command, const std::function<void(QDialog*)>& step)
    {
        // The step has to be registered before the command goes out, because the dialog opens and
        // is handled during the SendMessage call.
        testsupport::OnNextModal(step, 5000);
        view->GetParentFrame()->SendMessage(WM_COMMAND, command, 0);
    }
    QStringList messages() const
    {
        // Holds the prompts since asked was last cleared, oldest first, so comparing it with a
        // one-element list also shows that no second message came up.
        QStringList texts;
        for (const PromptRequest& r : asked)
            texts << r.text;
        return texts;
    }
    static QTextBlock block(CWordPadView* view, int n)
    {
        return view->GetTextEdit()->document()->findBlockByNumber(n);
    }
    static PARAFORMAT2 para(CWordPadView* view, int n)
    {
        // A separate cursor at the start of paragraph n, counted from 0, reads the format without
        // moving the editor's own selection.
        QTextCursor c(block(view, n));
        return GetSelectionParaFormat(c);
    }
};

TEST_F(EditorDialogs, ParagraphKeepsMixedIndentsAndTakesOtherUnits)
{
    CWordPadView* view = openRtf("{\\rtf1\\ansi\\li720 one\\par\\li1440 two\\par}");
    ASSERT_NE(view, nullptr);
    // With both paragraphs selected the left indents, 720 and 1440 twips, disagree, so the field
    // is blank; OK on the blank field must leave the two values apart.
    view->GetTextEdit()->selectAll();
    // Starts non-empty, so the check for a blank field cannot pass if the step never ran.
    QString left = "?";
    withDialog(view, ID_FORMAT_PARAGRAPH, [&](QDialog* d) {
        left = field(d, "Left")->text();
        d->grab().save(ArtifactPath("wordpad-paragraph-dialog.png"));
        type(field(d, "Right"), "2 cm");
        testsupport::PressButton(d, "OK");
    });
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
    EXPECT_EQ(para(view, 0).dxStartIndent, 720);
    EXPECT_EQ(para(view, 1).dxStartIndent, 1440);
    // 2 cm is 1136 twips, shown as 0.79" and taken as what is shown.
    EXPECT_EQ(para(view, 0).dxRightIndent, 1138);
    // 0.79 times 1440 is 1137.6, which rounds to 1138.
    EXPECT_EQ(para(view, 1).dxRightIndent, 1138);
}

TEST_F(EditorDialogs, ParagraphRefusesBadAndOutOfRangeMeasurementsKeepingTheField)
{
    struct Case
    {
        const char* typed;
        const char* message;
    };
    // The first entry is no number at all; the second parses, but 40 inches is out of range.
    const Case cases[] = {
        {"abc", "This is not a valid measurement."},
        {"40", "The measurement must be between -22\" and 22\"."},
    };
    CWordPadView* view = openRtf("{\\rtf1\\ansi\\ri360 text\\par}");
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        asked.clear();
        QString kept;
        bool open = false;
        withDialog(view, ID_FORMAT_PARAGRAPH, [&](QDialog* d) {
            type(field(d, "Right"), c.typed);
            testsupport::PressButton(d, "OK");
            // Read inside the step: a dialog still visible after OK has refused the entry.
            open = d->isVisible();
            kept = field(d, "Right")->text();
        });
        EXPECT_TRUE(open) << "the dialog closed";
        EXPECT_EQ(kept, c.typed);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(para(view, 0).dxRightIndent, 360);
    }
}

TEST_F(EditorDialogs, TabsAreSetClearedAndAThirtyThirdIsRefused)
{
    CWordPadView* view = openRtf("{\\rtf1\\ansi\\tx720 text\\par}");
    ASSERT_NE(view, nullptr);
    withDialog(view, ID_FORMAT_TABS, [&](QDialog* d) {
        auto* position = d->findChild<QComboBox*>();
        // Takes the first push button found in the dialog as Set, so this depends on the order of
        // the dialog's buttons.
        auto* set = qobject_cast<QPushButton*>(d->findChildren<QPushButton*>().value(0));
        // Typing 1 twice must not add a second stop. With the file's 0.5" the list is then 0.5, 1
        // and 2, and the two clears below leave 1.
        for (const char* typed : {"1", "2", "1"}) {
            type(position->lineEdit(), typed);
            EXPECT_TRUE(set->isDefault()) << "Return sets a typed tab";
            testsupport::PressButton(d, "Set");
        }
        type(position->lineEdit(), "0.5");
        testsupport::PressButton(d, "Clear");
        type(position->lineEdit(), "2");
        testsupport::PressButton(d, "Clear");
        type(position->lineEdit(), "3");
        d->grab().save(ArtifactPath("wordpad-tabs-dialog.png"));
        testsupport::PressButton(d, "OK");
    });
    // OK sets the typed 3" first.
    const PARAFORMAT2 pf = para(view, 0);
    ASSERT_EQ(pf.cTabCount, 2);
    EXPECT_EQ(pf.rgxTabs[0], 1440);
    EXPECT_EQ(pf.rgxTabs[1], 4320);

    // With 32 tabs a 33rd is refused.
    PARAFORMAT2 full;
    full.dwMask = PFM_TABSTOPS;
    full.cTabCount = MAX_TAB_STOPS;
    // The stops run from 90 to 2880 twips, so the 5" typed below (7200) is a new stop and not a
    // repeat of one already set.
    for (int i = 0; i < MAX_TAB_STOPS; ++i)
        full.rgxTabs[size_t(i)] = 90 * (i + 1);
    QTextCursor all(view->GetTextEdit()->document());
    all.select(QTextCursor::Document);
    SetSelectionParaFormat(all, full);
    asked.clear();
    withDialog(view, ID_FORMAT_TABS, [&](QDialog* d) {
        type(d->findChild<QComboBox*>()->lineEdit(), "5");
        testsupport::PressButton(d, "Set");
        testsupport::PressButton(d, "Cancel");
    });
    EXPECT_EQ(messages(), QStringList{"There are too many tab stops set in this paragraph."});
    EXPECT_EQ(para(view, 0).cTabCount, MAX_TAB_STOPS);
}

TEST_F(EditorDialogs, DateAndTimeOffersEachFormOnceAndInsertsTheChoice)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(6, 5, 4));
    const QStringList choices = CDateDialog::Choices(when);
    ASSERT_FALSE(choices.isEmpty());
    // A set drops duplicates, so equal sizes mean that no two formats gave the same text.
    EXPECT_EQ(QSet<QString>(choices.begin(), choices.end()).size(), choices.size());
    EXPECT_TRUE(choices.contains(QLocale::system().toString(when.date(), QLocale::ShortFormat)));

    CWordPadView* view = openRtf("{\\rtf1\\ansi Today: \\par}");
    ASSERT_NE(view, nullptr);
    view->GetTextEdit()->moveCursor(QTextCursor::EndOfBlock);
    QString chosen;
    withDialog(view, ID_INSERT_DATE_TIME, [&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>();
        list->setCurrentRow(list->count() - 1);
        // Taken from the list while the dialog is open, since the offered texts depend on the
        // moment it was opened.
        chosen = list->currentItem()->text();
        d->grab().save(ArtifactPath("wordpad-date-dialog.png"));
        testsupport::PressButton(d, "OK");
    });
    EXPECT_EQ(block(view, 0).text(), "Today: " + chosen);
}

TEST_F(EditorDialogs, ReplaceAllSaysHowManyIsOneUndoStepAndNothingFoundSaysSo)
{
    CWordPadView* view = openRtf("{\\rtf1\\ansi cat Cat dog cat\\par}");
    ASSERT_NE(view, nullptr);
    QTextEdit* edit = view->GetTextEdit();
    view->GetParentFrame()->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
    CFindReplaceDlg* dialog = view->GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    QWidget* window = dialog->GetSafeHwnd();
    ASSERT_TRUE(window->isVisible());
    type(field(window, "Find what"), "cat");
    type(field(window, "Replace with"), "cow");
    window->grab().save(ArtifactPath("wordpad-replace-dialog.png"));
    asked.clear();
    testsupport::PressButton(window, "Replace All");
    // The search ignores case: Cat is replaced too, which makes three.
    EXPECT_EQ(edit->toPlainText(), "cow cow dog cow");
    EXPECT_EQ(messages(), QStringList{"3 occurrences were replaced."});
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), "cat Cat dog cat");

    asked.clear();
    type(field(window, "Find what"), "bird");
    testsupport::PressButton(window, "Find Next");
    EXPECT_EQ(messages(), QStringList{"The rich-text editor has finished searching the document."});
}

TEST_F(EditorDialogs, FindNextGoesOnFromTheStartOnceUpToWhereTheSearchBegan)
{
    CWordPadView* view = openRtf("{\\rtf1\\ansi cat dog cat bird\\par}");
    ASSERT_NE(view, nullptr);
    QTextEdit* edit = view->GetTextEdit();
    // The caret after "cat dog ", as a user leaves it there.
    QTextCursor caret(edit->document());
    // The text has cat at 0-3, dog at 4-7, cat at 8-11 and bird from 12, so position 8 lies just
    // before the second cat.
    caret.setPosition(8);
    edit->setTextCursor(caret);
    view->GetParentFrame()->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
    QWidget* window = view->GetFindDialog()->GetSafeHwnd();
    ASSERT_TRUE(window->isVisible());
    type(field(window, "Find what"), "dog");
    asked.clear();
    // Each press: where the selection is, or the message.
    auto press = [&] {
        testsupport::PressButton(window, "Find Next");
        const QTextCursor c = edit->textCursor();
        const QString said = messages().join("");
        asked.clear();
        // Clearing asked after every press ties a message to the press that caused it.
        return (said.isEmpty() ? QString("%1-%2").arg(c.selectionStart()).arg(c.selectionEnd()) : said)
            .toStdString();
    };
    const std::string finished = "The rich-text editor has finished searching the document.";
    EXPECT_EQ(press(), "4-7") << "a word before the caret is found from the start";
    // The wrapped search stops at position 8, where it began, and finds no other dog on the way.
    EXPECT_EQ(press(), finished);
    type(field(window, "Find what"), "cat");
    caret.setPosition(8);
    edit->setTextCursor(caret);
    EXPECT_EQ(press(), "8-11");
    EXPECT_EQ(press(), "0-3");
    EXPECT_EQ(press(), finished) << "the search ends where it began";
    EXPECT_EQ(press(), "8-11") << "and the next one starts anew";
}

TEST_F(EditorDialogs, PageMarginsWithoutAPrinterUseTheEditorsOwnDialog)
{
    // The editor's own margin dialog comes up only where no printer is installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the system's page setup runs";
    CWordPadView* view = openRtf("{\\rtf1\\ansi text\\par}");
    ASSERT_NE(view, nullptr);
    QString top;
    withDialog(view, ID_FILE_PAGE_SETUP, [&](QDialog* d) {
        top = field(d, "Top")->text();
        type(field(d, "Left"), "1 in");
        d->grab().save(ArtifactPath("wordpad-page-setup-dialog.png"));
        testsupport::PressButton(d, "OK");
    });
    EXPECT_EQ(top, "1\"");
    EXPECT_EQ(view->m_rectMargin.left(), 1440);
    EXPECT_EQ(theEditorState().m_rectPageMargin.left(), 1440);
    // The untouched right margin keeps 1800 twips, 1.25".
    EXPECT_EQ(view->m_rectMargin.right(), 1800);
}

} // namespace
