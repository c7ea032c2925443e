// Every page of the input, effect and output sheets, and the dialogs of the profile pages, as a
// person meets them: each opens, a screen reader can name every control it shows, and a picture
// of each is left for a person to look at.

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/VideoLists.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "pages/CDlgAppPath.h"
#include "pages/CDlgCreateSet.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/CPageInputCommon.h"
#include "pages/CPageSCTimer.h"
#include "pages/CPageVideoCaptureGeneral.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "tests/common/DialogGallery.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pages_ids;

namespace {

// A shown top-level window to build sheets, dialogs and pages on. A Qt child is visible only while
// its ancestors are, so showing the widget here lets whatever is created on it be painted and
// checked as on a screen.
class GalleryParent : public CWnd
{
public:
    GalleryParent()
    {
        Attach(new QWidget);
        GetSafeHwnd()->resize(900, 640);
        GetSafeHwnd()->show();
    }
};

// Shows each page of the sheet in turn: its picture, and no control without a name.
void ShootPages(CSheetQuorvex& sheet, const QString& prefix)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        // Lets the pending show, layout and paint events run, so that the picture is not of a page
        // still being arranged.
        QApplication::processEvents();
        CPropertyPage* page = sheet.GetPage(i);
        // In this void helper a failed ASSERT ends only ShootPages. ShootSheets then goes on with
        // its next mode.
        ASSERT_NE(page->GetSafeHwnd(), nullptr) << prefix.toStdString() << " " << i;
        // The index is padded to two digits so that the pictures sort in page order. The fourth
        // page of the image input sheet has index 3, which gives "page-input-image-03-" followed
        // by the word made from its caption.
        const QString name = QStringLiteral("%1-%2-%3.png")
                                 .arg(prefix)
                                 .arg(i, 2, 10, QChar('0'))
                                 .arg(gallery::FileWord(page->GetCaption()));
        gallery::Shoot(page->GetSafeHwnd(), name);
        // EXPECT instead of ASSERT, so a page with an unnamed control is reported and the pages
        // after it are still shown and pictured.
        EXPECT_EQ(gallery::UnnamedControls(page), std::vector<int>{}) << name.toStdString();
    }
}

// A word for the file names with a function that makes the object. A function rather than a
// finished object, so that each object exists only while its own sheet is being shown.
template <class T>
using Mode = std::pair<const char*, std::function<std::unique_ptr<T>()>>;

// The sheet of each mode's object, embedded as the capture window shows it, page by page.
template <class T>
void ShootSheets(const char* kind, std::initializer_list<Mode<T>> modes,
                 CSheetQuorvex* (*create)(T*, CWnd*, int))
{
    for (const auto& [mode, make] : modes) {
        // The order of these three locals matters: they are destroyed in reverse, so the sheet
        // goes first, while the object it was created with and its parent window still exist.
        GalleryParent parent;
        std::unique_ptr<T> object = make();
        std::unique_ptr<CSheetQuorvex> sheet(create(object.get(), &parent, 1));
        // A failure here leaves ShootSheets altogether, so the remaining modes of this kind are
        // not shown.
        ASSERT_NE(sheet, nullptr) << kind << " " << mode;
        ShootPages(*sheet, QStringLiteral("page-%1-%2").arg(kind, mode));
    }
}

// T is the base type that the sheet's create function takes and Made is the concrete class. The
// object is later deleted through a pointer to T, so T needs a virtual destructor.
template <class T, class Made>
Mode<T> Of(const char* mode)
{
    return {mode, [] { return std::unique_ptr<T>(std::make_unique<Made>()); }};
}

// The type argument fixes which base class the sheet function gets, and the words become part of
// the file names: "input" with "text" gives pictures starting with "page-input-text-".
TEST(PageGallery, EveryInputPageOfEachMode)
{
    ShootSheets<CCapture>("input",
                          {Of<CCapture, CImageCapture>("image"), Of<CCapture, CTextCapture>("text"),
                           Of<CCapture, CVideoCapture>("video")},
                          &CreateInputSheet);
}

TEST(PageGallery, EveryEffectPage)
{
    ShootSheets<CFilters>("effect",
                          {Of<CFilters, CImageFilters>("image"), Of<CFilters, CTextFilters>("text"),
                           Of<CFilters, CVideoFilters>("video")},
                          &CreateEffectSheet);
}

TEST(PageGallery, EveryOutputPageOfEachMode)
{
    ShootSheets<COutputs>("output",
                          {Of<COutputs, CImageOutputs>("image"), Of<COutputs, CTextOutputs>("text"),
                           Of<COutputs, CVideoOutputs>("video")},
                          &CreateOutputSheet);
}

TEST(PageGallery, TheDialogsOfTheProfilePages)
{
    GalleryParent parent;
    CDlgCreateSet createSet(&parent);
    CDlgFilterCaption caption(&parent);
    CPageInputCommon common(&parent);
    // One class serves both dialogs, and the template id given here decides between the start and
    // the stop variant.
    CPageSCTimer start(IDD_START_OPTIONS, &parent);
    CPageSCTimer stop(IDD_STOP_OPTIONS, &parent);
    CDlgAppPath appPath(&parent);
    const std::pair<CDialog*, const char*> dialogs[] = {
        {&createSet, "dialog-create-set.png"},
        {&caption, "dialog-filter-caption.png"},
        {&common, "dialog-input-common.png"},
        {&start, "dialog-start-options.png"},
        {&stop, "dialog-stop-options.png"},
        {&appPath, "dialog-app-path.png"},
    };
    // Each dialog is created, pictured, checked and destroyed before the next one, so no two of
    // them share the parent window at a time.
    for (const auto& [dlg, name] : dialogs) {
        ASSERT_TRUE(dlg->Create()) << name;
        gallery::Shoot(dlg->GetSafeHwnd(), name);
        EXPECT_EQ(gallery::UnnamedControls(dlg), std::vector<int>{}) << name;
        dlg->DestroyWindow();
    }

    // This page is created with two arguments, unlike the dialogs in the table, so it goes through
    // the same picture and name check on its own.
    CPageVideoCaptureGeneral video;
    ASSERT_TRUE(video.Create(0, &parent));
    gallery::Shoot(video.GetSafeHwnd(), "page-video-general.png");
    EXPECT_EQ(gallery::UnnamedControls(&video), std::vector<int>{});
}

} // namespace
