// The effect and output sheets in the running capture window, on a real X server: a user picks
// the Image File page, chooses PNG and adds it; the shown profile's chain holds it, the bar's
// label names it and the profile's document is modified. The effect sheet's Preview floats the
// picture left of the sheet, and every change of the Box Blur value shows on the screen exactly
// as the effect itself blurs that picture; the preview hides while a capture runs.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/COutlookBarCaptor.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CCapture.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "controls/CFileTypeListCtrl.h"
#include "controls/COutputBar.h"
#include "controls/CViewPreviewImage.h"
#include "effects/Blur.h"
#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "imaging/FCObjImage.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "pages/CPageFilter.h"
#include "pages/CPageInputWindow.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetInput.h"
#include "pages/CSheetOutput.h"
#include "pages/Ids.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/platform/PackTestSupport.h"

#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace pages_ids;

namespace {

const QString kPicture = QStringLiteral(QUORVEX_PREVIEW_PICTURE);

// The picture as the effect makes it.
FCObjImage Processed(FCInterface_PixelProcess& effect)
{
    FCObjImage image;
    EXPECT_TRUE(image.Load(kPicture.toStdString()));
    image.ConvertToTrueColor(32);
    image.ApplyProcessor(effect);
    return image;
}

// Whether the screen under the pane shows the picture at 1:1 where the pane lays it out.
bool ScreenShows(CViewPreviewImage* pane, const FCObjImage& expected)
{
    QWidget* viewport = pane->GetViewport();
    const QRect shown = pane->GetDisplayRect().translated(-pane->GetScrollPosition());
    if (shown.size() != QSize(expected.Width(), expected.Height()) || !viewport->isVisible())
        return false;
    const QPoint at = viewport->mapToGlobal(shown.topLeft());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), shown.width(), shown.height())
                              .toImage();
    if (screen.size() != shown.size())
        return false;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            const BYTE* p = expected.GetBits(x, y);
            if ((screen.pixel(x, y) & 0xFFFFFF) != (qRgb(p[2], p[1], p[0]) & 0xFFFFFF))
                return false;
        }
    return true;
}

class CaptureWindowSheets : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        frame->GetSafeHwnd()->show();
        ASSERT_TRUE(apptest::WaitUntil([this] { return frame->GetSafeHwnd()->isVisible(); }));
    }

    testsupport::AnswerPrompts prompts;
    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
};

// Clicks the tab of the outlook page with the label.
void ShowOutlookPage(CBCGPOutlookWnd* outlook, int index)
{
    QToolButton* tab = outlook->GetTabButton(index);
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton);
    ASSERT_TRUE(apptest::WaitUntil([&] { return outlook->GetActiveTab() == index; }));
}

} // namespace

TEST_F(CaptureWindowSheets, AddingThePngImageFileReachesTheLiveProfile)
{
    COutlookBarCaptor* bar = frame->GetOutlookBar();
    CBCGPOutlookWnd* outlook = bar->GetUnderlinedWindow();
    ASSERT_EQ(outlook->GetTabCount(), 3);
    auto* sheet = dynamic_cast<CSheetOutput*>(bar->GetOutputSheet());
    ASSERT_NE(sheet, nullptr);
    CCapture* profile = view->GetProfile();
    ASSERT_EQ(sheet->GetOutputs(), profile->GetOutputs());
    view->GetCaptorDoc()->SetModifiedFlag(FALSE);
    profile->GetOutputs()->ClearResults();
    ShowOutlookPage(outlook, 2);

    // The "Image File" page, chosen in the list of page names.
    QListWidget* names = sheet->GetNavigationControl();
    QListWidgetItem* imageFile = names->findItems("Image File", Qt::MatchExactly).value(0);
    ASSERT_NE(imageFile, nullptr);
    names->scrollToItem(imageFile);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(imageFile).center());
    ASSERT_TRUE(apptest::WaitUntil([&] { return sheet->GetActiveIndex() == 4; }));
    CPropertyPage* page = sheet->GetActivePage();
    auto* types = dynamic_cast<CFileTypeListCtrl*>(page->GetDlgItem(IDC_OUT_TYPES));
    ASSERT_NE(types, nullptr);
    QTreeWidgetItem* png = types->findItems("png", Qt::MatchExactly, 0).value(0);
    ASSERT_NE(png, nullptr);
    types->scrollToItem(png);
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(png).center());
    QTest::mouseClick(sheet->GetChainPanel()->GetButton(IDC_CHAIN_ADD), Qt::LeftButton);

    COutputs* outputs = profile->GetOutputs();
    ASSERT_EQ(outputs->m_Result.size(), 1u);
    auto* file = dynamic_cast<CImageFile*>(outputs->m_Result[0].get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_NameTemplate.Extension, "png");
    QListWidget* chain = sheet->GetChainPanel()->GetChainList();
    ASSERT_EQ(chain->count(), 1);
    EXPECT_EQ(chain->item(0)->text(), "File");
    EXPECT_TRUE(outlook->GetTabLabel(2).startsWith("Output > ")) << outlook->GetTabLabel(2).toStdString();
    EXPECT_TRUE(outlook->GetTabLabel(2).contains("File"));
    EXPECT_TRUE(view->GetCaptorDoc()->IsModified());
}

TEST_F(CaptureWindowSheets, TheEffectSheetChainsAnEffectOfTheLiveProfile)
{
    COutlookBarCaptor* bar = frame->GetOutlookBar();
    auto* sheet = dynamic_cast<CSheetFilter*>(bar->GetEffectSheet());
    ASSERT_NE(sheet, nullptr);
    view->GetCaptorDoc()->SetModifiedFlag(FALSE);
    ShowOutlookPage(bar->GetUnderlinedWindow(), 1);
    sheet->SetActivePage(19017 - 19006);
    QTest::mouseClick(sheet->GetChainPanel()->GetButton(IDC_CHAIN_ADD), Qt::LeftButton);
    ASSERT_EQ(view->GetProfile()->GetFilters()->GetCount(), 1);
    EXPECT_TRUE(bar->GetUnderlinedWindow()->GetTabLabel(1).startsWith("Effect > Box Blur"));
    EXPECT_TRUE(view->GetCaptorDoc()->IsModified());
}

TEST_F(CaptureWindowSheets, BoxBlurChangesShowInTheFloatingPreviewAsTheEffectBlurs)
{
    // The picture the user set for previews (no "test.jpg" lies beside the test program).
    AfxGetApp()->WriteProfileString("PreviewImagePath", "File", kPicture);
    frame->GetSafeHwnd()->move(400, 60);
    COutlookBarCaptor* outlookBar = frame->GetOutlookBar();
    CBCGPOutlookWnd* outlook = outlookBar->GetUnderlinedWindow();
    ShowOutlookPage(outlook, 1);
    auto* sheet = dynamic_cast<CSheetFilter*>(outlookBar->GetEffectSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return sheet->GetSafeHwnd()->isVisible(); }));

    // The "Box Blur" page, chosen in the list of page names.
    QListWidget* names = sheet->GetNavigationControl();
    QListWidgetItem* boxBlur = names->findItems("Box Blur", Qt::MatchExactly).value(0);
    ASSERT_NE(boxBlur, nullptr);
    names->scrollToItem(boxBlur);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(boxBlur).center());
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return sheet->GetActiveIndex() == effectid::BoxBlur - effectid::First; }));
    EXPECT_EQ(sheet->GetPreviewBar(), nullptr);

    QTest::mouseClick(sheet->GetChainPanel()->GetButton(IDC_CHAIN_PREVIEW), Qt::LeftButton);
    COutputBar* bar = sheet->GetPreviewBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(outlookBar->GetEffectPreviewWindow(), bar);
    QDockWidget* dock = bar->GetDockWidget();
    ASSERT_TRUE(apptest::WaitUntil([&] { return dock->isVisible(); }));
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(dock->windowTitle(), "Preview");
    // Floating beside the sheet, its right edge at the sheet's left edge, on the screen.
    const QRect screenRect = frame->GetSafeHwnd()->screen()->availableGeometry();
    EXPECT_TRUE(screenRect.contains(dock->frameGeometry().topLeft()));
    EXPECT_LE(dock->geometry().right(), sheet->GetSafeHwnd()->mapToGlobal(QPoint(0, 0)).x());

    // The page's value as the picture shows it, seen at 1:1.
    QTest::mouseClick(bar->GetButton(4), Qt::LeftButton);
    CViewPreviewImage* pane = bar->GetPreviewPane();
    QLineEdit* value = nullptr;
    for (QLineEdit* edit : sheet->GetActivePage()->GetSafeHwnd()->findChildren<QLineEdit*>())
        if (edit->accessibleName() == "Blur")
            value = edit;
    ASSERT_NE(value, nullptr);
    auto* page = dynamic_cast<CPageFilter*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    const FCObjImage before = Processed(*page->GetImageFilter()->GetProcessor()->Clone());
    EXPECT_TRUE(apptest::WaitUntil([&] { return ScreenShows(pane, before); }))
        << "the preview does not show the page's Box Blur";

    // The user types a new size: "1" lies outside 2..32 and changes nothing, "12" shows.
    for (int size : {12, 5}) {
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QString::number(size));
        FCPixelBlur_Box blur(size, true);
        const FCObjImage expected = Processed(blur);
        const FCObjImage* shown = bar->GetPreviewImage();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->GetMemBlockSize(), expected.GetMemBlockSize());
        EXPECT_EQ(memcmp(shown->GetMemStart(), expected.GetMemStart(), expected.GetMemBlockSize()), 0)
            << "size " << size;
        EXPECT_TRUE(apptest::WaitUntil([&] { return ScreenShows(pane, expected); }))
            << "the screen does not show Box Blur " << size;
        EXPECT_FALSE(ScreenShows(pane, before));
    }
    // The source the previews start from is the picture as it was loaded.
    FCObjImage original;
    ASSERT_TRUE(original.Load(kPicture.toStdString()));
    ASSERT_EQ(bar->GetSourceImage()->GetMemBlockSize(), original.GetMemBlockSize());
    EXPECT_EQ(memcmp(bar->GetSourceImage()->GetMemStart(), original.GetMemStart(),
                     original.GetMemBlockSize()), 0);

    apptest::RunIdle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(ArtifactPath("EffectPreviewFloating.png"));

    // A capture hides the floating preview with the window and shows both again after it.
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 0, 0);
    EXPECT_FALSE(dock->isVisible());
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 1, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return dock->isVisible(); }));

    // Closed by the user, Preview brings it back on the same picture.
    dock->hide();
    QTest::mouseClick(sheet->GetChainPanel()->GetButton(IDC_CHAIN_PREVIEW), Qt::LeftButton);
    EXPECT_TRUE(apptest::WaitUntil([&] { return dock->isVisible(); }));
    EXPECT_EQ(sheet->GetPreviewBar(), bar);
    EXPECT_TRUE(prompts.asked.empty());
}

// A fixed region's size and starting point typed on the Region page and saved at once: the fields
// tell nobody of a change, yet the saved profile holds what was typed.
TEST_F(CaptureWindowSheets, ARegionTypedOnTheInputPageIsWhatSaveWrites)
{
    COutlookBarCaptor* bar = frame->GetOutlookBar();
    CBCGPOutlookWnd* outlook = bar->GetUnderlinedWindow();
    auto* sheet = dynamic_cast<CSheetInput*>(bar->GetInputSheet());
    ASSERT_NE(sheet, nullptr);
    // A fixed region from a starting point, chosen before.
    CRegionOptions* live = view->GetProfile()->GetRegionOptions();
    ASSERT_NE(live, nullptr);
    live->SelectionMethod = 2;
    live->UseStartPosition = 1;
    ShowOutlookPage(outlook, 0);
    QListWidget* names = sheet->GetNavigationControl();
    QListWidgetItem* region = names->findItems("Region", Qt::MatchExactly).value(0);
    ASSERT_NE(region, nullptr);
    names->scrollToItem(region);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(region).center());
    CPageInputRegion* page = nullptr;
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return (page = dynamic_cast<CPageInputRegion*>(sheet->GetActivePage())) != nullptr; }));
    const auto control = [&](int id) { return page->GetDlgItem(id); };
    // Typed last, as a hand does: each field's text replaced.
    for (const auto& [id, text] : {std::pair{IDC_REGION_WIDTH, "400"}, std::pair{IDC_REGION_HEIGHT, "300"},
                                   std::pair{IDC_REGION_X, "120"}, std::pair{IDC_REGION_Y, "90"}}) {
        auto* edit = qobject_cast<QLineEdit*>(control(id));
        ASSERT_NE(edit, nullptr) << id;
        ASSERT_TRUE(apptest::WaitUntil([&] { return edit->isEnabled(); })) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Save As, the file named in its prompt.
    const QString path = testsupport::TempPath("typed-region.qvp");
    testsupport::AnswerPrompts saveAs([&](const PromptRequest& request) {
        return request.kind == PromptRequest::SaveFile ? testsupport::ChooseFile(path)
                                                       : SafeAnswer(request);
    });
    frame->SendMessage(WM_COMMAND, captor_ids::ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFile::exists(path));
    const std::unique_ptr<CCapture> saved = LoadCaptureProfileFile(path);
    ASSERT_NE(saved, nullptr);
    CRegionOptions* options = saved->GetRegionOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->SelectionMethod, 2);
    EXPECT_EQ(options->Width, 400);
    EXPECT_EQ(options->Height, 300);
    EXPECT_EQ(options->UseStartPosition, 1);
    EXPECT_EQ(options->StartX, 120);
    EXPECT_EQ(options->StartY, 90);
}
