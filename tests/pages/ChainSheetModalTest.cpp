// The modal effect and output editors on a real X server: Cancel leaves the list exactly as it
// was, OK stores the chain built in the sheet; the output sheet offers no preview, load or save;
// a missing preview picture is said once and then asked for. Each sheet writes a screenshot.

#include "controls/COutputBar.h"
#include "controls/CViewPreviewImage.h"
#include "effects/Blur.h"
#include "effects/Ids.h"
#include "filters/CFilters.h"
#include "imaging/FCObjImage.h"
#include "outputs/COutputs.h"
#include "pages/CDlgAddEffectToCategory.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetOutput.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "settings/DataFolder.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/PackTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pages_ids;
using testsupport::AnswerPrompts;

namespace {

// Runs the action on the modal sheet once it shows; fails (and closes the sheet) after ten
// seconds without one. Each look that finds no sheet yet schedules a copy of itself.
struct SheetPoll
{
    // Shared by the scheduled copies, so the ten seconds count from OnModalSheet and don't start
    // afresh with each look.
    std::shared_ptr<QElapsedTimer> clock;
    std::function<void(CSheetQuorvex&, QDialog&)> action;
    // Points at the caller's own flag, which has to outlive the pending copies.
    bool* acted;

    void operator()() const
    {
        // This runs from a timer inside the sheet's own event loop, because the call that opened
        // the sheet blocks the test until the sheet closes.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock->elapsed() > 10000) {
                ADD_FAILURE() << "the sheet never showed";
                return;
            }
            QTimer::singleShot(10, *this);
            return;
        }
        *acted = true;
        auto* sheet = dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(dialog));
        if (!sheet) {
            ADD_FAILURE() << "no sheet";
            // Without this the modal loop would keep running and the test would hang instead of
            // failing.
            dialog->reject();
            return;
        }
        action(*sheet, *dialog);
        // An ASSERT that fails inside the action returns before its closing click. Rejecting here
        // lets the blocked call return.
        if (dialog->isVisible())
            dialog->reject();
    }
};

// Call this before the call that opens the sheet: the timer is only queued here and fires once an
// event loop runs. The action is copied into the poll, but acted is kept by address.
void OnModalSheet(const std::function<void(CSheetQuorvex&, QDialog&)>& action, bool& acted)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, SheetPoll{clock, action, &acted});
}

// Goes through the export file, so two chains are compared by everything the export writes and not
// only by their number of entries.
QByteArray Exported(CFilters& filters)
{
    const QString path = testsupport::TempPath("chain.qve");
    EXPECT_TRUE(filters.ExportToFile(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void Press(CSheetQuorvex& sheet, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(sheet.GetButtonBox()->button(which), Qt::LeftButton);
}

QToolButton* ChainButton(CSheetQuorvex& sheet, int id)
{
    if (auto* effects = dynamic_cast<CSheetFilter*>(&sheet))
        return effects->GetChainPanel()->GetButton(id);
    // The two sheet classes are asked for their panel separately. The cast to a reference throws
    // std::bad_cast for any other kind of sheet, where a pointer cast would give null.
    return dynamic_cast<CSheetOutput&>(sheet).GetChainPanel()->GetButton(id);
}

// Answers the preview picture prompt with nothing, so the image sheet opens without one.
PromptAnswer NoPicture(const PromptRequest& request)
{
    return SafeAnswer(request);
}

} // namespace

// Both rounds edit the same list, which starts with one Mosaic. Cancel must leave its exported
// bytes unchanged; OK must then append the Box Blur, giving two entries with the new one at index
// 1.
TEST(ModalEffectSheet, CancelKeepsTheChainAndOkStoresIt)
{
    CImageFilters filters;
    // The default filters are indexed by effect id less effectid::First, and so are the sheet's
    // pages below. Adding a clone keeps the default object itself out of the list.
    filters.AddFilter(filters.GetDefaultFilter(effectid::Mosaic - effectid::First)->Clone());
    const QByteArray before = Exported(filters);
    for (auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        AnswerPrompts prompts(NoPicture);
        bool acted = false;
        OnModalSheet(
            [&](CSheetQuorvex& sheet, QDialog& dialog) {
                EXPECT_FALSE(sheet.GetButtonBox()->button(QDialogButtonBox::Apply)->isVisible());
                sheet.SetActivePage(effectid::BoxBlur - effectid::First);
                QTest::mouseClick(ChainButton(sheet, IDC_CHAIN_ADD), Qt::LeftButton);
                for (int id : {IDC_CHAIN_PREVIEW, IDC_CHAIN_LOAD, IDC_CHAIN_SAVE})
                    EXPECT_TRUE(ChainButton(sheet, id)->isVisible()) << id;
                if (button == QDialogButtonBox::Ok) {
                    testsupport::SyncWithX("the page laid out and painted");
                    dialog.grab().save(ArtifactPath("EffectSheetModal.png"));
                }
                Press(sheet, button);
            },
            acted);
        // The call gives 1 after Cancel as well as after OK, so the result cannot tell them apart
        // and the chain itself has to be examined.
        EXPECT_EQ(EditCaptureFilters(&filters), 1);
        EXPECT_TRUE(acted);
        if (button == QDialogButtonBox::Cancel)
            EXPECT_EQ(Exported(filters), before);
    }
    ASSERT_EQ(filters.GetCount(), 2);
    EXPECT_EQ(filters.GetFilter(1)->GetFilterId(), effectid::BoxBlur);
}

TEST(ModalEffectSheet, AMissingPreviewPictureIsSaidOnceAndThenAskedFor)
{
    const QString picture = testsupport::TempPath("mine.png");
    QImage(40, 30, QImage::Format_RGB32).save(picture);
    AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::ImageFile ? testsupport::ChooseFile(picture) : SafeAnswer(r);
    });
    // No sheet is involved here: the loader is called directly, and the 40 pixel width shows that
    // the image it returns is the picture chosen in the prompt.
    auto image = LoadEffectPreviewImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 40);
    const auto boxes = prompts.Of(PromptRequest::MessageBox);
    // An ASSERT, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("The special file ")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("test.jpg"));
    EXPECT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
}

TEST(ModalEffectSheet, ThePaneRightOfThePageShowsThePageEffectOnThePicture)
{
    // Stripes one pixel wide, so any blur shows.
    const QString picture = testsupport::TempPath("stripes.png");
    QImage stripes(64, 48, QImage::Format_RGB32);
    // The stripes shift by one pixel every eight rows: pixel (0, 0) is blue and (1, 0) yellow,
    // while at row 8 y / 8 is 1 and (0, 8) is yellow.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, (x + y / 8) % 2 ? qRgb(250, 240, 20) : qRgb(20, 30, 160));
    ASSERT_TRUE(stripes.save(picture));
    AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::ImageFile ? testsupport::ChooseFile(picture) : SafeAnswer(r);
    });
    CImageFilters filters;
    bool acted = false;
    OnModalSheet(
        [&](CSheetQuorvex& sheet, QDialog& dialog) {
            COutputBar* bar = sheet.GetPreviewBar();
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(bar->GetSourceImage(), nullptr);
            EXPECT_EQ(bar->GetSourceImage()->Width(), 64);
            QWidget* pane = bar->GetDockWidget();
            EXPECT_TRUE(pane->isVisible());
            sheet.SetActivePage(effectid::BoxBlur - effectid::First);
            QWidget* page = sheet.GetActivePage()->GetSafeHwnd();
            // Both edges are mapped into the dialog's coordinates, as the pane and the page need
            // not share a parent: the pane's left edge must lie beyond the page's right edge.
            EXPECT_GT(pane->mapTo(&dialog, QPoint(0, 0)).x(),
                      page->mapTo(&dialog, QPoint(page->width(), 0)).x());

            QLineEdit* value = nullptr;
            for (QLineEdit* edit : page->findChildren<QLineEdit*>())
                if (edit->accessibleName() == "Blur")
                    value = edit;
            ASSERT_NE(value, nullptr);
            // Taken before the value is typed, so the later comparison shows that the pane was
            // repainted and not just that the image behind it changed.
            const QImage before = bar->GetPreviewPane()->GrabViewImage();
            // With the old value selected, the typed 7 replaces it and is not added to its digits.
            value->selectAll();
            QTest::keyClicks(value, "7");
            // The expected picture is made apart from the sheet: the same file, brought to 32 bits
            // and blurred with the 7 that was typed. PNG is lossless, so the pixels can be
            // compared byte for byte.
            FCObjImage expected;
            ASSERT_TRUE(expected.Load(picture.toStdString()));
            expected.ConvertToTrueColor(32);
            FCPixelBlur_Box blur(7, true);
            expected.ApplyProcessor(blur);
            const FCObjImage* shown = bar->GetPreviewImage();
            ASSERT_NE(shown, nullptr);
            // Equal sizes are required first, or memcmp could read past the end of the smaller
            // block.
            ASSERT_EQ(shown->GetMemBlockSize(), expected.GetMemBlockSize());
            EXPECT_EQ(memcmp(shown->GetMemStart(), expected.GetMemStart(),
                             expected.GetMemBlockSize()), 0);
            EXPECT_NE(bar->GetPreviewPane()->GrabViewImage(), before);
            testsupport::SyncWithX("the page laid out and painted");
            dialog.grab().save(ArtifactPath("EffectSheetModalPreview.png"));
            Press(sheet, QDialogButtonBox::Cancel);
        },
        acted);
    EXPECT_EQ(EditCaptureFilters(&filters), 1);
    EXPECT_TRUE(acted);
    // The picture is asked for once; changing the page and typing a value must not bring the
    // prompt back.
    EXPECT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
    EXPECT_EQ(filters.GetCount(), 0);
}

TEST(ModalOutputSheet, OkStoresTheChainAndTheSheetOffersNoPreview)
{
    CImageOutputs outputs;
    for (auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        bool acted = false;
        OnModalSheet(
            [&](CSheetQuorvex& sheet, QDialog& dialog) {
                // The output sheet has these buttons too but keeps them hidden, so the check is on
                // visibility and not on a null pointer.
                for (int id : {IDC_CHAIN_PREVIEW, IDC_CHAIN_LOAD, IDC_CHAIN_SAVE})
                    EXPECT_FALSE(ChainButton(sheet, id)->isVisible()) << id;
                sheet.SetActivePage(12); // Clipboard
                QTest::mouseClick(ChainButton(sheet, IDC_CHAIN_ADD), Qt::LeftButton);
                if (button == QDialogButtonBox::Ok) {
                    // Nothing is added from here on. Pages are shown only for the screenshots, and
                    // the stored list must still hold just the one output.
                    sheet.SetActivePage(4);
                    testsupport::SyncWithX("the page laid out and painted");
                    dialog.grab().save(ArtifactPath("OutputSheetModal.png"));
                    // The FTP page saying what plain FTP means.
                    sheet.SetActivePage(0);
                    auto* plain = qobject_cast<QAbstractButton*>(
                        sheet.GetPage(0)->GetDlgItem(pages_ids::IDC_FTP_ALLOW_PLAIN));
                    ASSERT_NE(plain, nullptr);
                    QTest::mouseClick(plain, Qt::LeftButton);
                    testsupport::SyncWithX("the page laid out and painted");
                    dialog.grab().save(ArtifactPath("OutputSheetModalFtpPlain.png"));
                }
                Press(sheet, button);
            },
            acted);
        EXPECT_EQ(EditCaptureOutputs(&outputs), 1);
        EXPECT_TRUE(acted);
        // The Cancel round has to leave the list empty, so that OK in the next round gives exactly
        // one entry.
        EXPECT_EQ(outputs.m_Result.size(), button == QDialogButtonBox::Ok ? 1u : 0u);
    }
    // The output added from page 12 has kind 3: page positions and output kinds are numbered
    // separately.
    EXPECT_EQ(outputs.m_Result[0]->GetOutputKind(), 3);
}

TEST(AddEffectToCategory, TheEntryIsAPlainFileInItsTagFolderAndIsReplacedOnlyWhenAsked)
{
    // Path separators of both styles become underscores, while dots inside a longer name stay. A
    // bare ".." has no separator to replace but would name the parent folder, so it gets an
    // underscore in front.
    EXPECT_EQ(PlainFileName("../a/b"), ".._a_b");
    EXPECT_EQ(PlainFileName(".."), "_..");
    EXPECT_EQ(PlainFileName("a\\b"), "a_b");
    CImageFilters filters;
    filters.AddFilter(filters.GetDefaultFilter(effectid::Mosaic - effectid::First)->Clone());
    // The name typed below is "../a/b". The entry must land inside the "mine" folder under its
    // plain name and not climb out of it.
    const QString expected = QDir(GetDataFolder(IDS_EFFECT_SHEET)).filePath("mine/.._a_b.qve");
    for (bool replace : {true, false}) {
        bool yesNoAsked = false;
        AnswerPrompts prompts([&](const PromptRequest& r) {
            // Every prompt starts from the default answer, and only the yes/no question is
            // overridden. In the first round that question must not come up, so it is the IDNO of
            // the second that matters.
            PromptAnswer answer = SafeAnswer(r);
            if (r.kind == PromptRequest::YesNo) {
                yesNoAsked = true;
                answer.result = replace ? IDYES : IDNO;
            }
            return answer;
        });
        CDlgAddEffectToCategory dialog(&filters);
        bool acted = false;
        // Fires inside DoModal's event loop. Capturing locals by reference works because DoModal
        // doesn't return until the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            acted = true;
            qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CATEGORY_NAME))->setText("../a/b");
            // The tag is typed as free text, not picked from the list.
            qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CATEGORY_TAG))->setEditText("mine");
            if (replace) {
                testsupport::SyncWithX("the page laid out and painted");
                window->grab().save(ArtifactPath("AddEffectToCategory.png"));
            }
            // The question about replacing is asked and answered within this call, so the window's
            // visibility afterwards tells whether the entry was accepted.
            dialog.OnOK();
            // Refused to replace: the dialog stays open until it is cancelled.
            if (window->isVisible())
                window->reject();
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(acted);
        EXPECT_EQ(result, replace ? IDOK : IDCANCEL);
        // After a refusal the dialog reports no path, yet the entry saved in the first round must
        // still be there.
        EXPECT_EQ(dialog.SavedPath(), replace ? expected : QString());
        EXPECT_TRUE(QFileInfo::exists(expected));
        // The first save writes a new entry without asking; the second finds it and asks.
        EXPECT_EQ(yesNoAsked, !replace);
    }
}
