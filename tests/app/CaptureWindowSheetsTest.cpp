// The effect and output sheets in the running capture window, on a real X server: a user picks
// the Image File page, chooses PNG and adds it; the shown profile's chain holds it, the bar's
// label names it and the profile's document is modified.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/COutlookBarCaptor.h"
#include "app/Ids.h"
#include "capture/CCapture.h"
#include "controls/CFileTypeListCtrl.h"
#include "filters/CFilters.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetOutput.h"
#include "pages/Ids.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace pages_ids;

namespace {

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
