// The capture window's settings pages and its folder dialog as a person meets them: each opens, a
// screen reader can name every control it shows, and a picture of each is left for a person to
// look at.

#include "captor/CDlgFolder.h"
#include "captor/CPagePainterUndo.h"
#include "captor/CPageSCHotKey.h"
#include "captor/CPageSCSetup.h"
#include "captor/CPageSkinSetting.h"
#include "tests/common/DialogGallery.h"

#include <gtest/gtest.h>

namespace {

class Parent : public CWnd
{
public:
    Parent()
    {
        Attach(new QWidget);
        GetSafeHwnd()->resize(520, 460);
        GetSafeHwnd()->show();
    }
};

TEST(CaptorGallery, TheSettingsPagesAndTheFolderDialog)
{
    Parent parent;
    CPageSCSetup setup;
    CPageSCHotKey common(CPageSCHotKey::IDD_COMMON);
    CPageSCHotKey video(CPageSCHotKey::IDD_VIDEO_CAPTURE);
    CPageSCHotKey draw(CPageSCHotKey::IDD_SCREEN_DRAW);
    CPageSkinSetting skin;
    CPagePainterUndo painter;
    const std::pair<CPropertyPage*, const char*> pages[] = {
        {&setup, "page-captor-general.png"},
        {&common, "page-captor-common-hotkey.png"},
        {&video, "page-captor-video-hotkey.png"},
        {&draw, "page-captor-screen-draw-hotkey.png"},
        {&skin, "page-captor-skin.png"},
        {&painter, "page-captor-painter.png"},
    };
    for (const auto& [page, name] : pages) {
        ASSERT_TRUE(page->Create(0, &parent)) << name;
        page->GetSafeHwnd()->resize(520, 460);
        gallery::Shoot(page->GetSafeHwnd(), name);
        EXPECT_EQ(gallery::UnnamedControls(page), std::vector<int>{}) << name;
        page->DestroyWindow();
    }

    CDlgFolder folder(0); // the data folder itself
    ASSERT_TRUE(folder.Create());
    gallery::Shoot(folder.GetSafeHwnd(), "dialog-captor-folder.png");
    EXPECT_EQ(gallery::UnnamedControls(&folder), std::vector<int>{});
    folder.DestroyWindow();
}

} // namespace
