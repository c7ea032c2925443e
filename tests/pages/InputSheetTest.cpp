// The input sheet and its pages without a screen: the embedded sheet switching inputs and
// telling its parent, the start page of each mode, the page chooser, and the enabling tables
// and value rules of the pages.

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/InputOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "drawing/CTextObj.h"
#include "outputs/CWindowOptions.h"
#include "pages/CDlgImageList.h"
#include "pages/CPageInput.h"
#include "pages/CPageInputImageAddText.h"
#include "pages/CPageInputShape.h"
#include "pages/CPageInputWindow.h"
#include "pages/CSheetInput.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "platform/pack/CBCGPControlBar.h"
#include "resources/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/pages/ChainSheetRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pages_ids;
using testsupport::AnswerPrompts;

namespace {

// A window that keeps what the sheet tells it.
class Parent : public CWnd
{
public:
    Parent()
    {
        Attach(new QWidget);
        GetSafeHwnd()->resize(640, 560);
    }
    // Plays the owner's side of the sheet's messages: a description is recorded and answered with
    // 0, a page activation is counted and answered with 1, and other messages fall through to
    // CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ids::WM_SHEET_DESCRIPTION) {
            // lParam carries the address of a QString. The text is copied, so the record stays
            // valid after the sender's string is gone.
            descriptions.push_back(*reinterpret_cast<const QString*>(lParam));
            tabs.push_back(int(wParam));
            return 0;
        }
        if (message == ids::WM_INPUT_PAGE_ACTIVATED) {
            ++activations;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<QString> descriptions;
    // Filled in step with descriptions, one entry of each per message, so the last entries of both
    // belong to the same message.
    std::vector<int> tabs;
    int activations = 0;
};

// Counts the pages' notices on their way to the sheet.
class CountingSheet : public CSheetInput
{
public:
    using CSheetInput::CSheetInput;
    // The input is noted before the base class handles the notice, so each entry is the value the
    // sheet found, not the one it left. A sheet without a capture is recorded as -1.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ids::WM_INPUT_PAGE_ACTIVATED)
            inputs.push_back(GetCapture() ? GetCapture()->Input : -1);
        return CSheetInput::WindowProc(message, wParam, lParam);
    }
    std::vector<int> inputs; // "Input" as each notice arrived
};

using chainsheetrig::Enabled;
using chainsheetrig::Item;

// GetDescription fills two strings; only the first, the name, is wanted here.
QString ShortName(const CCapture& profile)
{
    QString name, text;
    profile.GetDescription(name, text);
    return name;
}

// Opens a window profile on page 1, then moves to page 3 through the navigation list, and checks
// that the profile's input and the parent's last message both follow.
TEST(EmbeddedInputSheet, SwitchingFromWindowToRegionMakesRegionTheInputAndTellsTheParent)
{
    Parent parent;
    CImageCapture profile;
    profile.Input = ImageInput::Window;
    CountingSheet sheet(3, &profile, &parent);
    ASSERT_TRUE(sheet.Create(&parent, WS_CHILD | WS_VISIBLE, 0));
    // Opening shows the start page, whose notice leaves "Input" as it was.
    ASSERT_EQ(sheet.inputs.size(), 1u);
    EXPECT_EQ(profile.Input, ImageInput::Window);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetSafeHwnd()->parentWidget(), parent.GetSafeHwnd());
    EXPECT_EQ(sheet.GetPageCount(), 14);
    // Drops the messages sent while opening, so the checks below see only what the switch to the
    // region page causes.
    parent.descriptions.clear();

    // Region is page 3: chosen in the list of pages as a user would.
    QListWidget* names = sheet.GetNavigationControl();
    ASSERT_NE(names, nullptr);
    names->setCurrentRow(3);
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_EQ(profile.Input, ImageInput::Region);
    ASSERT_FALSE(parent.descriptions.empty());
    // The expected name is asked of the profile after the switch, so the last message must
    // describe the profile as it now stands.
    EXPECT_EQ(parent.descriptions.back(), "Input > " + ShortName(profile));
    EXPECT_EQ(parent.tabs.back(), 0);
    EXPECT_TRUE(parent.descriptions.back().startsWith("Input > "));
    // "Input > " is 8 characters long, so a size above 8 proves that a name follows it; the
    // comparison with ShortName would also pass with an empty name.
    EXPECT_GT(parent.descriptions.back().size(), 8);
}

TEST(EmbeddedInputSheet, TheFactoryMakesAChildWithoutButtons)
{
    Parent parent;
    CVideoCapture profile;
    // Declared after the parent and the profile, so it is destroyed before both of the objects it
    // was given pointers to.
    std::unique_ptr<CSheetQuorvex> sheet(CreateInputSheet(&profile, &parent, 1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsEmbedded());
    EXPECT_EQ(sheet->GetPageCount(), 5) << "screen, window, object, region and camera";
    // Activating the page from code has the same effect as choosing it in the list: the input
    // changes with the page.
    sheet->SetActivePage(4);
    EXPECT_EQ(profile.Input, VideoInput::Camera) << "the camera page makes the input the camera";
    EXPECT_EQ(sheet->GetPage(4)->GetCaption(), "Camera");
    // isVisibleTo answers relative to the sheet's own window, so the result does not depend on the
    // parent being on the screen.
    EXPECT_FALSE(sheet->GetButtonBox()->isVisibleTo(sheet->GetSafeHwnd()));
    EXPECT_FALSE(parent.descriptions.empty());
    // A null profile is a legal argument: the factories return no sheet, and the editors return 0
    // where an editor that ran to its end returns 1.
    EXPECT_EQ(CreateEffectSheet(nullptr, &parent, 1), nullptr);
    EXPECT_EQ(CreateOutputSheet(nullptr, &parent, 1), nullptr);
    EXPECT_EQ(EditCaptureFilters(nullptr), 0);
    EXPECT_EQ(EditCaptureOutputs(nullptr), 0);
}

// One profile to open: mode 1 builds an image profile, 2 a text profile and any other value a
// video profile. inputAfter differs from input only where the input has no page of its own.
struct StartCase
{
    const char* name;
    int mode;
    int input;
    int page;
    int inputAfter;
};

class StartPage : public testing::TestWithParam<StartCase>
{
};

TEST_P(StartPage, OpensThePageOfTheInput)
{
    const StartCase& c = GetParam();
    std::unique_ptr<CCapture> profile;
    if (c.mode == 1)
        profile = std::make_unique<CImageCapture>();
    else if (c.mode == 2)
        profile = std::make_unique<CTextCapture>();
    else
        profile = std::make_unique<CVideoCapture>();
    // Set before the sheet is made, because the start page is chosen from the input while the
    // sheet is being created.
    profile->Input = c.input;
    Parent parent;
    std::unique_ptr<CSheetQuorvex> sheet(CreateInputSheet(profile.get(), &parent, 1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetActiveIndex(), c.page);
    EXPECT_EQ(profile->Input, c.inputAfter);
}

// Page numbers are not input numbers: text input 4 opens page 2 while input 5 opens page 1. The
// name of each case becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartPage,
    testing::Values(StartCase{"TextFile", 2, 4, 2, 4}, StartCase{"TextClipboard", 2, 5, 1, 5},
                    StartCase{"TextColor", 2, 6, 3, 6},
                    // Screen text has no page: the first page opens and becomes the input.
                    StartCase{"TextScreen", 2, 0, 0, 3}, StartCase{"ImageClipboard", 1, 12, 12, 12},
                    StartCase{"ImageWallpaper", 1, 13, 13, 13}, StartCase{"VideoRegion", 3, 3, 3, 3},
                    StartCase{"VideoCamera", 3, 9, 4, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the default list, where row and page index agree, then a click on it, and last a category
// in which the two differ.
TEST(PageChooser, HidesItsEmptyCategoriesAndListsEveryPageByIndex)
{
    Parent parent;
    CImageCapture profile;
    profile.Input = ImageInput::Screen;
    std::unique_ptr<CSheetQuorvex> sheet(CreateInputSheet(&profile, &parent, 1));
    CDlgImageList* chooser = sheet->GetPageChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->GetCategoryCombo()->isVisibleTo(chooser->GetSafeHwnd()));
    QListWidget* list = chooser->GetPageList();
    ASSERT_EQ(list->count(), 14);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i);
        EXPECT_EQ(list->item(i)->text(), sheet->GetPage(i)->GetCaption());
        EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
    }
    // A click on an item shows its page, which becomes the input.
    const QRect menu = list->visualItemRect(list->item(7));
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, menu.center());
    EXPECT_EQ(sheet->GetActiveIndex(), 7);
    EXPECT_EQ(profile.Input, ImageInput::Menu);

    // A category listing pages out of order: each item still carries its own page index.
    sheet->imageCategories = {{"Later", {9, 2}}};
    QListWidget other;
    sheet->FillPageList(&other, "Later");
    ASSERT_EQ(other.count(), 2);
    EXPECT_EQ(other.item(0)->data(Qt::UserRole).toInt(), 9);
    EXPECT_EQ(other.item(0)->text(), "URL");
    EXPECT_EQ(other.item(1)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(other.item(1)->text(), "Object");
    // Category names are matched with their case, and the list is emptied before it is filled: the
    // unknown "later" leaves 0 items, not the 2 from the call before.
    sheet->FillPageList(&other, "later");
    EXPECT_EQ(other.count(), 0);
}

// --- pages on their own ------------------------------------------------------------------------

class PageFixture : public testing::Test
{
protected:
    // Binds the option first, so the page is created with its values already there. The page
    // writes to that same object, so the option must outlive it; the tests declare it before the
    // page. A failed assertion here leaves only this helper, not the test that called it.
    template <class P>
    void Open(P& page, CInput* option)
    {
        page.SetOption(option);
        ASSERT_TRUE(page.Create(0, &m_parent));
        page.GetSafeHwnd()->resize(460, 420);
    }
    // click() needs no shown window and runs the button's normal click handling, but does nothing
    // on a disabled button; a control wrongly disabled therefore shows up as an option that did
    // not change.
    void Click(CWnd& page, int id)
    {
        auto* button = Item<QAbstractButton>(&page, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // A fixture member, so it outlives the pages that the tests create on it as locals.
    Parent m_parent;
};

// The stored flag when the page opens, and whether the size fields and the preview are then
// usable.
struct ExtendedCase
{
    int specified;
    bool enabled;
};

TEST_F(PageFixture, ExtendedWindowSizeFollowsTheDefaultSizeCheck)
{
    for (const ExtendedCase& c : {ExtendedCase{1, true}, ExtendedCase{0, false}}) {
        CExtendedWindowOptions options;
        options.SpecifiedSize = c.specified;
        CPageExtendedWindow page;
        Open(page, &options);
        for (int id : {IDC_EXT_WIDTH, IDC_EXT_HEIGHT, IDC_EXT_PREVIEW})
            EXPECT_EQ(Enabled(&page, id), c.enabled) << id << " specified " << c.specified;
        Click(page, IDC_EXT_DEFAULT_SIZE);
        // The click flips the flag, 1 to 0 or 0 to 1, and the width field must change its state at
        // once, without the page being opened again.
        EXPECT_EQ(options.SpecifiedSize, 1 - c.specified);
        EXPECT_EQ(Enabled(&page, IDC_EXT_WIDTH), !c.enabled);
        page.DestroyWindow();
    }
}

// sizeOn covers width, height and the start point check; pointOn covers only the X and Y fields.
struct RegionCase
{
    int method;
    BYTE useStart;
    bool sizeOn;
    bool pointOn;
};

// The size needs method 2, and the point needs method 2 together with the start point check. The
// case {1, 1} shows that the check alone enables nothing.
TEST_F(PageFixture, RegionFixedControlsFollowTheMethodAndTheStartPoint)
{
    const RegionCase cases[] = {
        {0, 1, false, false}, {1, 1, false, false}, {2, 0, true, false}, {2, 1, true, true}};
    for (const RegionCase& c : cases) {
        CRegionOptions options;
        options.SelectionMethod = c.method;
        options.UseStartPosition = c.useStart;
        CPageInputRegion page(0);
        Open(page, &options);
        for (int id : {IDC_REGION_WIDTH, IDC_REGION_HEIGHT, IDC_REGION_USE_START})
            EXPECT_EQ(Enabled(&page, id), c.sizeOn) << id << " method " << c.method;
        for (int id : {IDC_REGION_X, IDC_REGION_Y})
            EXPECT_EQ(Enabled(&page, id), c.pointOn) << id << " method " << c.method;
        page.DestroyWindow();
    }
}

struct StartingCase
{
    const char* name;
    int method; // the radio clicked: 1 vertical, 2 horizontal, 3 both (window page only)
    bool top;
    bool left;
    int stored;
};

// The position is a sum of bits, 1 for the top and 2 for the left, so both checks give 3. It
// starts at 0, so the stored value can only come from the checks.
TEST_F(PageFixture, RegionStartingPositionFollowsTheChecks)
{
    const StartingCase cases[] = {
        {"TopOnly", 3, true, false, 1},
        {"LeftOnly", 3, false, true, 2},
        {"Both", 3, true, true, 3},
    };
    for (const StartingCase& c : cases) {
        CRegionOptions options;
        options.AutoScroll.AutoScrollMethod = c.method;
        options.AutoScroll.StartingPosition = 0;
        CPageInputRegion page(0);
        Open(page, &options);
        Item<QCheckBox>(&page, IDC_SCROLL_FROM_TOP)->setChecked(c.top);
        Item<QCheckBox>(&page, IDC_SCROLL_FROM_LEFT)->setChecked(c.left);
        // setChecked emits no clicked signal, so the test itself asks the page to read its
        // controls into the options.
        ASSERT_TRUE(page.UpdateAndNotify());
        EXPECT_EQ(options.AutoScroll.StartingPosition, c.stored) << c.name;
        page.DestroyWindow();
    }
}

// On the window page, scrolling both ways fixes the start at the corner: position 3, with both
// checks ticked but locked. The region page differs, since there the checks still choose the
// position under method 3.
TEST_F(PageFixture, WindowBothDirectionsStartAtTheCornerWithTheChecksOff)
{
    CWindowOptions options;
    options.AutoScroll.AutoScrollMethod = 1;
    options.AutoScroll.StartingPosition = 1;
    CPageInputWindow page(0);
    Open(page, &options);
    EXPECT_TRUE(Enabled(&page, IDC_SCROLL_FROM_TOP));
    EXPECT_FALSE(Enabled(&page, IDC_SCROLL_FROM_LEFT));
    Click(page, IDC_SCROLL_BOTH);
    EXPECT_EQ(options.AutoScroll.AutoScrollMethod, 3);
    EXPECT_EQ(options.AutoScroll.StartingPosition, 3);
    EXPECT_TRUE(Item<QCheckBox>(&page, IDC_SCROLL_FROM_TOP)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&page, IDC_SCROLL_FROM_LEFT)->isChecked());
    EXPECT_FALSE(Enabled(&page, IDC_SCROLL_FROM_TOP));
    EXPECT_FALSE(Enabled(&page, IDC_SCROLL_FROM_LEFT));
    EXPECT_TRUE(Enabled(&page, IDC_SCROLL_DELAY_EDIT));
    // Without scrolling the whole group is off, including the delay field that was usable a moment
    // before.
    Click(page, IDC_NO_SCROLL);
    EXPECT_EQ(options.AutoScroll.AutoScrollMethod, 0);
    for (int id : {IDC_SCROLL_FROM_TOP, IDC_SCROLL_FROM_LEFT, IDC_SCROLL_DELAY_EDIT,
                   IDC_SCROLL_DELAY_SLIDER, IDC_SCROLL_WEB_DOCUMENT})
        EXPECT_FALSE(Enabled(&page, id)) << id;
}

TEST_F(PageFixture, TheVideoFlagHidesTheScrollGroupAndLeavesAutoScrollAlone)
{
    CWindowOptions window;
    window.AutoScroll.AutoScrollMethod = 2;
    window.AutoScroll.StartingPosition = 1;
    window.AutoScroll.WindowScrollDelay = 777;
    CPageInputWindow windowPage(1);
    Open(windowPage, &window);
    CRegionOptions region;
    // Both pages start from the same three settings, so one loop at the end can check them both.
    region.AutoScroll = window.AutoScroll;
    CPageInputRegion regionPage(1);
    Open(regionPage, &region);
    for (CWnd* page : {static_cast<CWnd*>(&windowPage), static_cast<CWnd*>(&regionPage)}) {
        page->GetSafeHwnd()->show();
        for (int id : {IDC_NO_SCROLL, IDC_SCROLL_VERTICAL, IDC_SCROLL_FROM_TOP,
                       IDC_SCROLL_DELAY_EDIT, IDC_SCROLL_DELAY_SLIDER, IDC_SCROLL_GROUP})
            EXPECT_FALSE(page->GetDlgItem(id)->isVisible()) << id;
    }
    EXPECT_FALSE(windowPage.GetDlgItem(IDC_WINDOW_CLIENT_AREA)->isVisible());
    // Each click makes its page store its controls. That is the moment when the hidden scroll
    // controls could overwrite the settings, so the checks on 2, 1 and 777 come after it.
    Click(windowPage, IDC_WINDOW_LIST);
    Click(regionPage, IDC_REGION_FIXED);
    EXPECT_EQ(window.SelectionMethod, 2);
    EXPECT_EQ(region.SelectionMethod, 2);
    for (const CAutoScrollOptions* a : {&window.AutoScroll, &region.AutoScroll}) {
        EXPECT_EQ(a->AutoScrollMethod, 2);
        EXPECT_EQ(a->StartingPosition, 1);
        EXPECT_EQ(a->WindowScrollDelay, 777);
    }
}

// The limit is inclusive: 10001 is refused with a message naming 10000 and the stored 500 stays,
// while 10000 itself is accepted.
TEST_F(PageFixture, AScrollDelayAboveTenSecondsIsRefusedAndTheDelayKept)
{
    CRegionOptions options;
    options.AutoScroll.AutoScrollMethod = 1;
    options.AutoScroll.WindowScrollDelay = 500;
    CPageInputRegion page(0);
    Open(page, &options);
    // In place before the refused update, so that it is there to record the message box.
    AnswerPrompts prompts;
    Item<QLineEdit>(&page, IDC_SCROLL_DELAY_EDIT)->setText("10001");
    EXPECT_FALSE(page.UpdateData(TRUE));
    EXPECT_EQ(options.AutoScroll.WindowScrollDelay, 500);
    ASSERT_FALSE(prompts.Of(PromptRequest::MessageBox).empty());
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).front().text.contains("10000"));
    Item<QLineEdit>(&page, IDC_SCROLL_DELAY_EDIT)->setText("10000");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(options.AutoScroll.WindowScrollDelay, 10000);
}

TEST_F(PageFixture, ShapeRangeAndFileFollowTheTickedKind)
{
    CShapeOptions options;
    // Starts on a kind that none of the cases use, so the first click is a real change too.
    options.ShapeType = 5;
    CPageInputShape page;
    Open(page, &options);
    EXPECT_TRUE(Item<QRadioButton>(&page, IDC_SHAPE_TYPE_5)->isChecked());
    const struct
    {
        int radio;
        int type;
        bool range;
        bool file;
    } cases[] = {{IDC_SHAPE_TYPE_6, 6, true, false},
                 {IDC_SHAPE_TYPE_7, 7, false, true},
                 {IDC_SHAPE_TYPE_0, 0, false, false}};
    // The cases share one page, so their order matters: type 7 must switch off the range that type
    // 6 switched on, and type 0 must switch off the file controls again.
    for (const auto& c : cases) {
        Click(page, c.radio);
        EXPECT_EQ(options.ShapeType, c.type);
        for (int id : {IDC_SHAPE_RANGE_SLIDER, IDC_SHAPE_RANGE_EDIT, IDC_SHAPE_RANGE_SPIN})
            EXPECT_EQ(Enabled(&page, id), c.range) << id << " type " << c.type;
        for (int id : {IDC_SHAPE_FILE, IDC_SHAPE_PREVIEW})
            EXPECT_EQ(Enabled(&page, id), c.file) << id << " type " << c.type;
    }
}

TEST_F(PageFixture, ClipboardTextFontSizeZeroKeepsTheFont)
{
    CClipboardOptions options;
    ObjTextStyle* style = options.TextObj->GetTextStyle();
    style->m_font = std::make_unique<Gdiplus::Font>("DejaVu Sans", Gdiplus::REAL(14),
                                                    Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    CPageInputImageAddText page;
    Open(page, &options);
    EXPECT_EQ(Item<QComboBox>(&page, IDC_CLIP_SIZE)->currentText().trimmed(), "14");
    EXPECT_TRUE(Item<QCheckBox>(&page, IDC_CLIP_BOLD)->isChecked());
    // Kept to compare identity: a size of 0 must leave the very same font object, not an equal
    // copy. The style owns the font, so this pointer must not be followed once the font is
    // replaced.
    const Gdiplus::Font* before = style->m_font.get();
    Item<QComboBox>(&page, IDC_CLIP_SIZE)->setEditText("0");
    ASSERT_TRUE(page.UpdateAndNotify());
    EXPECT_EQ(style->m_font.get(), before);
    EXPECT_EQ(style->m_font->GetSize(), 14);
    // The leading space must not spoil the number. Setting the text stores nothing that is checked
    // here; the size is checked after the italic click, which makes the page read its controls.
    Item<QComboBox>(&page, IDC_CLIP_SIZE)->setEditText(" 20");
    Click(page, IDC_CLIP_ITALIC);
    EXPECT_EQ(style->m_font->GetSize(), 20);
    // Italic is added to the bold the font already had, so a rebuilt font must carry over the
    // styles that were not touched.
    EXPECT_EQ(style->m_font->GetStyle(), Gdiplus::FontStyleBold | Gdiplus::FontStyleItalic);
}

// "Drop Shadow" opens while the shadow is ticked and edits the style's shadow; Cancel keeps it.
TEST_F(PageFixture, ClipboardTextDropShadowEditsTheStylesShadow)
{
    CClipboardOptions options;
    ObjTextStyle* style = options.TextObj->GetTextStyle();
    style->m_shadow = std::make_unique<ObjShadow>();
    // The shadow exists but is off, so its button must be disabled until the check is ticked.
    style->m_shadow->UseShadow = 0;
    style->m_shadow->xShadow = 10;
    CPageInputImageAddText page;
    Open(page, &options);
    EXPECT_FALSE(Enabled(&page, IDC_CLIP_DROP_SHADOW));
    Click(page, IDC_CLIP_SHADOW);
    ASSERT_TRUE(style->m_shadow->UseShadow);
    ASSERT_TRUE(Enabled(&page, IDC_CLIP_DROP_SHADOW));

    // Finds the offset field through the label it is the buddy of; the ampersand is part of the
    // label's text. Both openings must show 10, so the second one also proves that the cancelled 3
    // was not kept.
    auto setX = [](QDialog* dialog, const char* value, const char* button) {
        QLineEdit* x = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == "Offset &X:")
                x = qobject_cast<QLineEdit*>(label->buddy());
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->text(), "10");
        x->selectAll();
        QTest::keyClicks(x, value);
        dialog->grab().save(testsupport::ArtifactPath("dialog-clipboard-drop-shadow.png"));
        EXPECT_TRUE(testsupport::PressButton(dialog, button));
    };
    // Registered before the click, because the click opens a modal dialog and does not return
    // until that dialog is closed.
    testsupport::OnNextModal([&](QDialog* d) { setX(d, "3", "Cancel"); }, 5000);
    Click(page, IDC_CLIP_DROP_SHADOW);
    EXPECT_EQ(style->m_shadow->xShadow, 10);
    testsupport::OnNextModal([&](QDialog* d) { setX(d, "7", "OK"); }, 5000);
    Click(page, IDC_CLIP_DROP_SHADOW);
    EXPECT_EQ(style->m_shadow->xShadow, 7);
    EXPECT_TRUE(style->m_shadow->UseShadow);
}

} // namespace
