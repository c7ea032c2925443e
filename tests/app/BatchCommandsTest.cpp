// Batch processing from the application's command into the folder of its own sources, same type:
// the results are there already, so one question comes before the run (Replace, Skip Them,
// Cancel; the sources among them counted apart). Cancel runs nothing, Skip leaves every source
// byte for byte as it was, Replace writes each result whole over its source; no temporary file
// stays behind either way.

#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "effects/Ids.h"
#include "pages/BatchWizards.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/ChainSheet.h"
#include "pages/Ids.h"
#include "settings/DataFolder.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace app_ids;
using namespace pages_ids;

// Gives an empty array when the file cannot be opened, so a source that has vanished compares
// unequal to its earlier hash. The replace case expects unequal hashes too, so there it is the
// later image load that tells a rewritten file from a missing one.
QByteArray Sha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

using BatchCommands = apptest::AppFixture<CQuorvexApp>;

// Runs the same wizard once per answer, each time with a fresh folder and fresh sources. The modal
// callbacks are armed first, the command then runs the wizard to its end, and the recorded prompts
// and the files on disk are checked afterwards.
TEST_F(BatchCommands, ResultsThatAreThereAlreadyAreAskedAboutOnceThenKeptReplacedOrLeftAlone)
{
    Start({});
    struct Row
    {
        const char* what;
        // The same numbering as the button list checked further down, because the value is handed
        // back unchanged as the prompt's result.
        int button; // the index of the button pressed: Replace, Skip Them, Cancel
    } rows[] = {{"cancel", 2}, {"skip", 1}, {"replace", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Two sources, black and white; the results go into their own folder as png.
        const QString folder = testsupport::TempPath(row.what);
        QStringList sources;
        for (const QString& name : {QStringLiteral("p.png"), QStringLiteral("q.png")}) {
            QImage image(12, 8, QImage::Format_RGB32);
            // The list is still empty on the first pass, so p.png becomes black and q.png white.
            // Inverting swaps the two colours, which makes a replaced file easy to tell from a
            // kept one.
            image.fill(sources.isEmpty() ? Qt::black : Qt::white);
            ASSERT_TRUE(QDir().mkpath(folder) && image.save(folder + "/" + name, "PNG"));
            sources << folder + "/" + name;
        }
        // Taken before the command runs, since Replace overwrites these very files.
        const QByteArray before[] = {Sha256(sources[0]), Sha256(sources[1])};
        SetDataFolder(folder, IDS_BATCH_FOLDER);

        // The handler reads the sources and the row by reference. Both are declared before it and
        // so outlive it.
        testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
            // Prompts of any other kind, such as the closing message box, keep this answer.
            PromptAnswer answer = SafeAnswer(r);
            if (r.kind == PromptRequest::ImageFile) {
                answer.result = IDOK;
                answer.paths = sources;
            } else if (r.kind == PromptRequest::Buttons) {
                answer.result = row.button;
            }
            return answer;
        });
        // A failed ASSERT inside the callback leaves only the callback, not the test. This flag is
        // set by the callback's last step, so it stays false if the wizard never opened or any
        // step before Finish failed.
        bool finished = false;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                auto* wizard = dynamic_cast<CBatchProcessingWiz97*>(CWnd::FromHandle(dialog));
                ASSERT_NE(wizard, nullptr);
                ASSERT_TRUE(testsupport::PressButton(dialog, "Add Files..."));
                ASSERT_TRUE(testsupport::PressButton(dialog, "Next"));
                // Invert, so that a replaced result differs from its source.
                testsupport::OnNextModal(
                    [](QDialog* sheetDialog) {
                        auto* effects = dynamic_cast<CSheetFilter*>(CWnd::FromHandle(sheetDialog));
                        ASSERT_NE(effects, nullptr);
                        // Pages are selected by position, which is the effect's id counted from
                        // the first effect id.
                        effects->SetActivePage(effectid::Invert - effectid::First);
                        QTest::mouseClick(effects->GetChainPanel()->GetButton(IDC_CHAIN_ADD), Qt::LeftButton);
                        QTest::mouseClick(effects->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                    },
                    10000);
                auto* effect = qobject_cast<QPushButton*>(wizard->GetActivePage()->GetDlgItem(IDC_BATCH_EDIT_LIST));
                ASSERT_NE(effect, nullptr);
                // The callback for the effect sheet has to be armed before this click. The sheet
                // is done by the time the click returns, so the button's new text can be read on
                // the next line.
                QTest::mouseClick(effect, Qt::LeftButton);
                ASSERT_TRUE(effect->text().startsWith("Effect > Invert")) << effect->text().toStdString();
                ASSERT_TRUE(testsupport::PressButton(dialog, "Next"));
                QString type;
                // The type is not chosen by the test, only checked: the results take the names of
                // the sources, and meet them in the folder, only if they are png as well.
                wizard->FolderPage.ImageFile.m_NameTemplate.GetExtension(type);
                EXPECT_EQ(type, "png");
                ASSERT_TRUE(testsupport::PressButton(dialog, "Next"));
                // No folder to show: the desktop's opener is not this test's.
                auto* show = qobject_cast<QAbstractButton*>(wizard->GetActivePage()->GetDlgItem(IDC_BATCH_SHOW_FOLDER));
                ASSERT_NE(show, nullptr);
                show->setChecked(false);
                finished = testsupport::PressButton(dialog, "Finish");
            },
            20000);
        // Returns only after the wizard has closed and the run, if there was one, is over, so
        // everything below looks at a finished state.
        app->OnCmdMsg(ID_BATCH_PROCESSING, CN_COMMAND, nullptr);
        ASSERT_TRUE(finished);

        // One question, before anything is written, naming both results as sources.
        const std::vector<PromptRequest> asked = prompts.Of(PromptRequest::Buttons);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text.toStdString(),
                  "2 files of the batch's results are there already (2 of them are source files of the "
                  "batch).\nReplace them with the results, or skip them and keep them as they are?");
        EXPECT_EQ(asked[0].buttons, (QStringList{"&Replace", "&Skip Them", "Cancel"}));
        EXPECT_EQ(asked[0].defaultButton, 1) << "Skip Them is the default";
        EXPECT_EQ(asked[0].cancelButton, 2);

        // The run's closing message (the effect sheet may have said that its preview picture is
        // missing here).
        std::vector<PromptRequest> told;
        for (const PromptRequest& r : prompts.Of(PromptRequest::MessageBox))
            if (r.text.startsWith("Batch processing"))
                told.push_back(r);
        const bool replaced = row.button == 0;
        if (row.button == 2) {
            // The streamed text is evaluated only when the expectation fails, and then the list
            // has a first element to show.
            EXPECT_TRUE(told.empty()) << "Cancel runs nothing: " << told[0].text.toStdString();
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].text.contains(replaced ? "2 of 2 files written" : "0 of 2 files written"))
                << told[0].text.toStdString();
            if (!replaced) {
                EXPECT_TRUE(told[0].text.contains("2 kept as they were")) << told[0].text.toStdString();
            }
        }
        for (int i = 0; i < 2; ++i) {
            // The hashes must match after Cancel and Skip Them and must differ after Replace.
            EXPECT_EQ(Sha256(sources[i]) == before[i], !replaced) << sources[i].toStdString();
            const QImage now(sources[i]);
            ASSERT_FALSE(now.isNull()) << sources[i].toStdString();
            // Source 1 starts white and replacing flips it: kept gives black, white for the two
            // files, replaced gives white, black. For i = 0 and a replaced file, false != true
            // yields white.
            const bool white = (i == 1) != replaced;
            EXPECT_EQ(now.pixel(5, 5), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << sources[i].toStdString();
        }
        // Hidden and system files are listed too, so that a leftover with a leading dot would also
        // show up. The default order is by name, which fixes p before q.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{"p.png", "q.png"}))
            << "a temporary file stayed";
    }
}

// Each step after the first goes back to the one before it, in both batch wizards; the first
// offers no Back.
TEST_F(BatchCommands, BackWorksOnEveryStepThatHasAStepBeforeIt)
{
    Start({});
    const QString picture = testsupport::TempPath("back.png");
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(picture, "PNG"));
    SetDataFolder(testsupport::TempPath("results"), IDS_BATCH_FOLDER);
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        PromptAnswer answer = SafeAnswer(r);
        if (r.kind == PromptRequest::ImageFile) {
            answer.result = IDOK;
            answer.paths = {picture};
        }
        return answer;
    });
    const struct
    {
        const char* wizard;
        UINT command;
        // The number of pages, so the last page's index is one less.
        int steps;
    } rows[] = {{"batch-processing", ID_BATCH_PROCESSING, 4}, {"batch-output", ID_BATCH_OUTPUT, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wizard);
        // Filled by the callback with the index of each page that Back left. It stays empty if the
        // wizard never opens, which the comparison at the end then reports.
        QList<int> visited;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                // Both wizards are driven through their common base class, so one callback serves
                // both rows.
                auto* wizard = dynamic_cast<CBCGPPropertySheet*>(CWnd::FromHandle(dialog));
                ASSERT_NE(wizard, nullptr);
                QPushButton* back = wizard->GetWizardButton(ID_WIZBACK);
                ASSERT_NE(back, nullptr);
                EXPECT_FALSE(back->isEnabled()) << "the first step has none before it";
                // The pages after the first are reached only with a file in the list, since an
                // empty one is refused at Next.
                ASSERT_TRUE(testsupport::PressButton(dialog, "Add Files..."));
                // With 4 steps this presses Next three times, going from index 0 to index 3.
                while (wizard->GetActiveIndex() + 1 < row.steps)
                    ASSERT_TRUE(testsupport::PressButton(dialog, "Next"));
                dialog->grab().save(testsupport::ArtifactPath(QString(row.wizard) + "-last-step.png"));
                while (wizard->GetActiveIndex() > 0) {
                    const int from = wizard->GetActiveIndex();
                    EXPECT_TRUE(back->isEnabled() && back->isVisible()) << "step " << from + 1;
                    QTest::mouseClick(back, Qt::LeftButton);
                    // A click that does not land exactly one page back ends the loop instead of
                    // repeating forever. The page is then not recorded, so the comparison below
                    // fails.
                    if (wizard->GetActiveIndex() != from - 1)
                        break;
                    visited << from;
                }
                // Closes the wizard without a run, which lets the command below return.
                wizard->PressButton(PSBTN_CANCEL);
            },
            20000);
        app->OnCmdMsg(row.command, CN_COMMAND, nullptr);
        QList<int> expected;
        // Counts down to 1, as page 0 is never left by Back: 3, 2, 1 for four steps and 2, 1 for
        // three.
        for (int step = row.steps - 1; step > 0; --step)
            expected << step;
        EXPECT_EQ(visited, expected) << "the steps Back left";
    }
}

} // namespace
