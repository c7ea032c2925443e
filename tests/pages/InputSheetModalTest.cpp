// The modal input editor driven as a user drives it, on a real X server: every page of an image
// profile gets a change through clicks and typing, then Cancel leaves the profile byte for byte
// as it was and OK stores every change; text and video profiles likewise, each opening on the
// page of its input.

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CColorOptions.h"
#include "capture/InputOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "drawing/CTextObj.h"
#include "outputs/CWindowOptions.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "capturewindows/CSnapShotFrame.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace pages_ids;

namespace {

using testsupport::ArtifactPath;

// The profile as its file holds it: every key and value.
QByteArray KeyDump(CCapture& profile)
{
    const QString path = testsupport::TempPath("dump.qvp");
    if (!SaveCaptureProfileFile(path, &profile))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One step a user takes on a page: a click on a control, text typed over a control's text, or
// (control 0) only showing the page.
struct Step
{
    int page;
    int control;
    const char* typed = nullptr;
};

class ModalSheet : public testing::Test
{
protected:
    // Runs the editor; on the shown sheet checks the start page, takes the steps, visits the
    // last page and presses the button.
    void Run(CCapture& profile, int startPage, const std::vector<Step>& steps, int lastPage,
             QDialogButtonBox::StandardButton press, const QString& screenshot = {})
    {
        bool acted = false;
        QTimer::singleShot(0, [&] { Act(startPage, steps, lastPage, press, screenshot, acted); });
        EXPECT_EQ(EditCaptureInputs(&profile), 1);
        EXPECT_TRUE(acted);
    }

    void Act(int startPage, const std::vector<Step>& steps, int lastPage,
             QDialogButtonBox::StandardButton press, const QString& screenshot, bool& acted)
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, [=, &acted] { Act(startPage, steps, lastPage, press, screenshot, acted); });
            return;
        }
        acted = true;
        auto* sheet = dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(dialog));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetActiveIndex(), startPage);
        EXPECT_FALSE(sheet->GetButtonBox()->button(QDialogButtonBox::Apply)->isVisible());
        if (!screenshot.isEmpty()) {
            testsupport::SyncWithX("the page laid out and painted");
            dialog->grab().save(ArtifactPath(screenshot));
        }
        for (const Step& s : steps) {
            ShowPage(sheet, s.page);
            if (s.control == 0)
                continue;
            QWidget* control = sheet->GetPage(s.page)->GetDlgItem(s.control);
            ASSERT_NE(control, nullptr) << "page " << s.page << " control " << s.control;
            ASSERT_TRUE(control->isEnabled()) << "page " << s.page << " control " << s.control;
            if (s.typed) {
                auto* edit = qobject_cast<QLineEdit*>(control);
                ASSERT_NE(edit, nullptr);
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, s.typed);
            } else {
                auto* button = qobject_cast<QAbstractButton*>(control);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            }
        }
        ShowPage(sheet, lastPage);
        QPushButton* button = sheet->GetButtonBox()->button(press);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Chooses the page in the list of page names.
    static void ShowPage(CSheetQuorvex* sheet, int page)
    {
        QListWidget* names = sheet->GetNavigationControl();
        ASSERT_NE(names, nullptr);
        const QRect row = names->visualItemRect(names->item(page));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, row.center());
        ASSERT_EQ(sheet->GetActiveIndex(), page);
    }
};

// A change on every page of an image profile that has options; the others are visited.
std::vector<Step> ImageSteps()
{
    return {
        {1, IDC_WINDOW_ACTIVE},      {1, IDC_WINDOW_CLIENT_AREA},
        {1, IDC_SCROLL_VERTICAL},    {2, IDC_OBJECT_DYNAMIC},
        {3, IDC_REGION_FIXED},       {3, IDC_REGION_WIDTH, "640"},
        {4, IDC_SHAPE_TYPE_6},       {4, IDC_SHAPE_RANGE_EDIT, "77"},
        {6, IDC_EXT_DEFAULT_SIZE},   {7, IDC_MENU_CASCADED},
        {12, IDC_CLIP_BOLD},         {12, IDC_CLIP_VERTICAL},
    };
}

TEST_F(ModalSheet, ImageProfileCancelKeepsEveryKeyAndOkStoresEveryChange)
{
    CImageCapture profile;
    profile.Input = ImageInput::Region;
    const QByteArray before = KeyDump(profile);
    ASSERT_FALSE(before.isEmpty());

    std::vector<Step> steps = ImageSteps();
    // The banner pages are shown on the way (each makes its input the profile's for a moment).
    for (int page : {0, 5, 8, 9, 10, 11})
        steps.push_back({page, 0});
    Run(profile, 3, steps, 13, QDialogButtonBox::Cancel, "InputSheetModal.png");
    EXPECT_EQ(KeyDump(profile), before);

    Run(profile, 3, steps, 13, QDialogButtonBox::Ok);
    EXPECT_EQ(profile.Input, ImageInput::Wallpaper);
    const CWindowOptions* window = profile.GetWindowOptions();
    EXPECT_EQ(window->SelectionMethod, 3);
    EXPECT_EQ(window->ClientArea, 1);
    EXPECT_EQ(window->AutoScroll.AutoScrollMethod, 1);
    EXPECT_EQ(profile.GetObjectOptions()->SelectionMethod, 1);
    EXPECT_EQ(profile.GetRegionOptions()->SelectionMethod, 2);
    EXPECT_EQ(profile.GetRegionOptions()->Width, 640);
    EXPECT_EQ(profile.GetShapeOptions()->ShapeType, 6);
    EXPECT_EQ(profile.GetShapeOptions()->SelectStyle.SelectNumber, 77);
    EXPECT_EQ(profile.GetExtendedWindowOptions()->SpecifiedSize, 0);
    EXPECT_EQ(profile.GetMenuOptions()->CascadedMenu, 0);
    const ObjTextStyle* text = profile.GetClipboardOptions()->TextObj->GetTextStyle();
    EXPECT_TRUE(text->m_font->GetStyle() & Gdiplus::FontStyleBold);
    EXPECT_EQ(text->m_format->GetFormatFlags(), 2);
    // The stored file says the same.
    const QString path = testsupport::TempPath("after.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(path, &profile));
    std::unique_ptr<CCapture> reread = LoadCaptureProfileFile(path);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(KeyDump(*reread), KeyDump(profile));
}

TEST_F(ModalSheet, TextProfileOpensOnItsInputAndStoresItsChanges)
{
    CTextCapture profile;
    profile.Input = TextInput::File;
    const QByteArray before = KeyDump(profile);
    const std::vector<Step> steps = {
        {0, IDC_OBJECT_DYNAMIC}, {0, IDC_TEXT_NAME}, {3, IDC_COLOR_HSL}};
    Run(profile, 2, steps, 1, QDialogButtonBox::Cancel);
    EXPECT_EQ(KeyDump(profile), before);
    Run(profile, 2, steps, 1, QDialogButtonBox::Ok);
    EXPECT_EQ(profile.Input, TextInput::Clipboard);
    EXPECT_EQ(profile.GetObjectTextOptions()->SelectionMethod, 1);
    EXPECT_EQ(profile.GetObjectTextOptions()->ShowName, 0);
    EXPECT_EQ(profile.GetColorOptions()->ColorFormat, 2);
}

TEST_F(ModalSheet, VideoProfileStoresItsChanges)
{
    CVideoCapture profile;
    profile.Input = 1;
    const QByteArray before = KeyDump(profile);
    const std::vector<Step> steps = {{1, IDC_WINDOW_LIST}, {3, IDC_REGION_DYNAMIC}};
    Run(profile, 1, steps, 2, QDialogButtonBox::Cancel);
    EXPECT_EQ(KeyDump(profile), before);
    Run(profile, 1, steps, 3, QDialogButtonBox::Ok);
    EXPECT_EQ(profile.Input, 3);
    EXPECT_EQ(profile.GetWindowOptions()->SelectionMethod, 2);
    EXPECT_EQ(profile.GetRegionOptions()->SelectionMethod, 1);
}

struct SelectCase
{
    const char* name;
    bool drag; // a rectangle dragged from (1000, 700) to (1100, 760); else Escape
    const char* x;
    const char* y;
    const char* width;
    const char* height;
};

// "&Select" on the region page: the user draws the fixed region on the frozen screen and the
// page's fields show it; Escape on the screen leaves them as they were.
TEST_F(ModalSheet, RegionSelectPutsTheRectangleDrawnOnTheScreenIntoTheFields)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    auto fake = [x](const std::function<void()>& act) {
        act();
        XSync(x, False);
    };
    auto move = [&](int px, int py) { fake([&] { XTestFakeMotionEvent(x, -1, px, py, CurrentTime); }); };
    auto button = [&](bool down) { fake([&] { XTestFakeButtonEvent(x, 1, down, CurrentTime); }); };
    auto escape = [&] {
        const KeyCode code = XKeysymToKeycode(x, XK_Escape);
        fake([&] {
            XTestFakeKeyEvent(x, code, True, CurrentTime);
            XTestFakeKeyEvent(x, code, False, CurrentTime);
        });
    };

    const SelectCase cases[] = {{"drag", true, "1000", "700", "100", "60"},
                                {"escape", false, "1000", "700", "100", "60"}};
    CImageCapture profile;
    profile.Input = ImageInput::Region;
    CRegionOptions* region = profile.GetRegionOptions();
    region->SelectionMethod = 2;
    for (const SelectCase& c : cases) {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            auto* sheet = dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(dialog));
            ASSERT_NE(sheet, nullptr);
            CWnd* page = sheet->GetPage(3);
            auto* select = qobject_cast<QPushButton*>(page->GetDlgItem(IDC_REGION_SELECT));
            ASSERT_NE(select, nullptr);
            ASSERT_TRUE(select->isEnabled());
            // The steps run once the overlay holds the pointer and the keyboard; past the
            // deadline Escape ends the overlay so the test fails instead of waiting.
            int step = 0;
            QElapsedTimer clock;
            clock.start();
            QTimer driver;
            QObject::connect(&driver, &QTimer::timeout, [&] {
                CSnapShotFrame* frame = CSnapShotFrame::GetActive();
                if (!frame || !frame->IsInputGrabbed()) {
                    if (clock.elapsed() > 60000)
                        ADD_FAILURE() << c.name << ": the overlay did not show";
                    return;
                }
                if (clock.elapsed() > 60000) {
                    ADD_FAILURE() << c.name << ": the overlay stayed";
                    escape();
                    return;
                }
                if (!c.drag) {
                    if (step++ == 0)
                        escape();
                    return;
                }
                switch (step++) {
                case 0: move(1000, 700); break;
                case 1: button(true); break;
                case 2: move(1050, 730); break;
                case 3: move(1100, 760); break;
                case 4: button(false); break;
                default: break;
                }
            });
            driver.start(40);
            QTest::mouseClick(select, Qt::LeftButton);
            driver.stop();
            EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr) << c.name;
            auto text = [&](int id) { return qobject_cast<QLineEdit*>(page->GetDlgItem(id))->text(); };
            EXPECT_EQ(text(IDC_REGION_X), c.x) << c.name;
            EXPECT_EQ(text(IDC_REGION_Y), c.y) << c.name;
            EXPECT_EQ(text(IDC_REGION_WIDTH), c.width) << c.name;
            EXPECT_EQ(text(IDC_REGION_HEIGHT), c.height) << c.name;
            QTest::mouseClick(sheet->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        EXPECT_EQ(EditCaptureInputs(&profile), 1) << c.name;
        EXPECT_TRUE(acted) << c.name;
        region = profile.GetRegionOptions();
        EXPECT_EQ(region->StartX, 1000) << c.name;
        EXPECT_EQ(region->StartY, 700) << c.name;
        EXPECT_EQ(region->Width, 100) << c.name;
        EXPECT_EQ(region->Height, 60) << c.name;
    }
    XCloseDisplay(x);
}

} // namespace
