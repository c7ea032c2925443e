// The capture window as the program opens it: its ribbon against the window's tables, the view's
// mode switch and option buttons, and where each capture command, hotkey and tray click goes.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/COutlookBarCaptor.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/Ids.h"
#include "grab/X11HotkeyRegistrar.h"
#include "outputs/COutputs.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetInput.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "pages/CSheetOutput.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "resources/Ids.h"
#include "settings/CommonSettings.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace captor_ids;

namespace {

// A registrar that records the grabs and refuses the keys another client holds.
class RecordingRegistrar : public IHotkeyRegistrar
{
public:
    // A combination listed in taken is refused before anything is stored, so a refusal leaves
    // grabs exactly as it was. An earlier grab under the same window and id then survives unless
    // the view releases it itself.
    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) override
    {
        if (taken.contains(HotkeyEntry{modifiers, virtualKey}))
            return false;
        grabs[{window, id}] = {modifiers, virtualKey};
        return true;
    }
    // Erasing by key from a map returns 0 or 1, so releasing a pair that was never grabbed reports
    // false and changes nothing.
    bool UnregisterHotKey(HWND window, int id) override { return grabs.erase({window, id}) > 0; }
    // Print Screen monitoring is accepted without a trace; the test that needs that key calls the
    // view's OnClickPrintScreen directly.
    bool StartPrintScreenMonitor(HWND) override { return true; }
    void StopPrintScreenMonitor(HWND) override {}

    // Searches by id alone, whichever window made the grab, so a test can ask about a hotkey
    // without knowing the handle it was registered for.
    bool Holds(int id) const
    {
        for (const auto& [key, entry] : grabs)
            if (key.second == id)
                return true;
        return false;
    }

    // Keyed by window and id together: the same id may be held by two windows, while registering
    // the same pair again replaces its combination.
    std::map<std::pair<HWND, int>, HotkeyEntry> grabs;
    // Empty at the start of each test, so every grab succeeds until a test appends a combination
    // here.
    QList<HotkeyEntry> taken;
};

// Runs the program with hotkey grabs going to a recorder instead of the X server, so the tests
// neither need free keys nor take them from the desktop. The frame and view pointers are looked up
// through the application and are not owned here; no test may use them after Shutdown.
class CaptureWindow : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        Start({"-s"});
        // Set after the application has started but before the command that opens the capture
        // window, so that whatever this window grabs while opening already goes to the recorder.
        SetSettingsServices({&registrar});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use frame,
        // view and the first profile without checking them again.
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetProfile(), nullptr);
    }
    void TearDown() override
    {
        // The application goes down first, while the recorder is still installed for any hotkey
        // released on the way. Only then are the services reset, because the registrar is a member
        // of this fixture and is destroyed right after TearDown.
        Shutdown();
        SetSettingsServices({});
    }

    CBCGPRibbonBar* ribbon() const { return frame->GetRibbonBar(); }
    CCaptorDoc* doc() const { return view->GetCaptorDoc(); }
    // Sends a command as a menu or ribbon would. The tests look at the outcome on the next line,
    // so they count on the frame handling the command before SendMessage returns.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    RecordingRegistrar registrar;
    // Answers the program's prompts for the whole test, so that no message box waits for a user,
    // and keeps them in asked for the tests that check what was said.
    testsupport::AnswerPrompts prompts;
    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
};

// One expected ribbon element. An empty keys string means that the element must report an empty
// key tip, not that the check is skipped.
struct ElementRow
{
    UINT id;
    const char* text;
    const char* keys;
};

struct PanelRow
{
    const char* name;
    const char* keys;
    QList<ElementRow> elements;
};

struct TabRow
{
    const char* name;
    const char* keys;
    QList<PanelRow> panels;
};

// The expected ribbon, compared position by position: moving an entry here means it must move in
// the ribbon too. Key tips are compared as they stand and may repeat within a panel, as "p" does
// for 6894 and 6897.
const QList<TabRow> kTabs = {
    {"Quorvex", "w",
     {{"Quorvex Components", "ws",
       {{6899, "Options", "u"}, {20005, "Painter", "f"}, {6901, "Explorer", "p"}, {6898, "Rich-Text Editor", "l"},
        {33290, "Screenpad", "m"}, {33288, "Resource Extract", ""}, {33287, "Batch Processing", ""},
        {33481, "Batch Output", ""}}},
      {"Show/Hide", "s", {{6894, "Property Bar", "p"}, {6897, "Profile List", "p"}, {6895, "Message Center", "m"}}},
      {"Help", "zh",
       {{57664, "About Quorvex", "vm"}, {57667, "Help", "d"}, {717, "Tip of the Day", "d"}, {33409, "&Website", "m"}}}}},
    {"1-Click Image Capture", "i",
     {{"Options", "zs", {{6902, "Options", ""}}},
      {"Windows", "zw",
       {{1673, "Screen", ""}, {1674, "Window", ""}, {1675, "Extended Window", ""}, {1676, "Menu", ""},
        {1677, "Object", ""}, {1678, "Cursor", ""}}},
      {"Shapes", "zs", {{1679, "Region", ""}, {1680, "Shape", ""}}},
      {"Advanced", "za",
       {{1681, "Graphic File", ""}, {1682, "Picture Address", ""}, {1683, "Program", ""}, {1684, "Camera", ""},
        {1685, "Clipboard", ""}, {1686, "Wallpaper", ""}}}}},
    {"1-Click Text Capture", "t",
     {{"Options", "zs", {{32947, "Options", ""}}},
      {"Windows", "zw", {{1700, "Object Value", ""}}},
      {"Advanced", "za", {{1703, "Color Value", ""}, {1701, "TXT File", ""}, {1702, "Clipboard", ""}}}}},
    {"1-Click Video Capture", "v",
     {{"Options", "zs", {{33143, "Options", ""}}},
      {"Windows", "zw", {{1707, "Screen", ""}, {1708, "Window", ""}, {1709, "Object", ""}}},
      {"Shapes", "zs", {{1710, "Region", ""}}}}},
};

TEST_F(CaptureWindow, TheRibbonShowsTheFourTabsWithTheirPanelsElementsAndKeyTips)
{
    // The counts are asserted at each level before the loops below it, because the loops index the
    // expected table with the ribbon's positions and a longer ribbon would run past its end.
    ASSERT_EQ(ribbon()->GetCategoryCount(), kTabs.size());
    for (int c = 0; c < kTabs.size(); ++c) {
        const TabRow& tab = kTabs[c];
        CBCGPRibbonCategory* category = ribbon()->GetCategory(c);
        // Adds the tab's name to every failure below, since panel names such as "Options" and
        // "Windows" occur on several tabs.
        SCOPED_TRACE(tab.name);
        EXPECT_EQ(category->GetName(), tab.name);
        EXPECT_EQ(category->GetKeys(), tab.keys);
        ASSERT_EQ(category->GetPanelCount(), tab.panels.size());
        for (int p = 0; p < tab.panels.size(); ++p) {
            CBCGPRibbonPanel* panel = category->GetPanel(p);
            EXPECT_EQ(panel->GetName(), tab.panels[p].name);
            EXPECT_EQ(panel->GetKeys(), tab.panels[p].keys);
            ASSERT_EQ(panel->GetCount(), tab.panels[p].elements.size()) << tab.panels[p].name;
            for (int e = 0; e < panel->GetCount(); ++e) {
                const ElementRow& row = tab.panels[p].elements[e];
                CBCGPRibbonBaseElement* element = panel->GetElement(e);
                EXPECT_EQ(element->GetID(), row.id);
                EXPECT_EQ(element->GetText(), row.text) << row.id;
                EXPECT_EQ(element->GetKeys(), row.keys) << row.id;
            }
        }
    }
    // The prompt strings give the tooltips and descriptions.
    CBCGPRibbonBaseElement* screen = ribbon()->FindByID(1673);
    EXPECT_EQ(screen->GetToolTipText(), "Screen");
    EXPECT_EQ(screen->GetDescription(),
              "1-Click Screen Capture will capture the whole desktop (everything seen on the screen).");
}

TEST_F(CaptureWindow, TheQuickAccessBarShowsNewSaveSaveAsAndOpenAndOffersTheFolders)
{
    // 57601 names no element of this ribbon and adds nothing.
    EXPECT_EQ(ribbon()->GetQuickAccessCommands(), (QList<UINT>{5415, 57603, 57604, 6900}));
    // Only membership is checked for the folder commands, so the ribbon may offer further
    // candidates without failing here.
    const QList<UINT> offered = ribbon()->GetQuickAccessCandidates();
    for (UINT id : {33466u, 33469u, 33475u})
        EXPECT_TRUE(offered.contains(id)) << id;
    // The style menu holds the looks and, in place of the custom entry, the look colour button.
    CBCGPRibbonBaseElement* style = ribbon()->FindByID(ID_STYLE);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->IsMenuRightAligned());
    // Eight looks and the colour button make nine entries. The count is asserted first because the
    // next line reads index 8, the last one.
    ASSERT_EQ(style->GetSubItems().size(), 9u);
    EXPECT_NE(dynamic_cast<CBCGPRibbonColorButton*>(style->GetSubItems()[8].get()), nullptr);
}

TEST_F(CaptureWindow, TheStyleMenuNamesTheLooksByTheirColoursAndMarksTheCurrentOne)
{
    struct LookRow
    {
        UINT id;
        const char* text;
    };
    // The menu's order; 33345 is listed but selects no look.
    const LookRow kLooks[] = {{32827, "B&eige"}, {32826, "Classic &Grey"}, {32828, "&Light Blue"},
                              {33345, "&Ivory"}, {33591, "&Blue"},         {33592, "Blac&k"},
                              {33594, "&Silver"}, {33593, "&Aqua"}};
    CBCGPRibbonBaseElement* style = ribbon()->FindByID(ID_STYLE);
    ASSERT_NE(style, nullptr);
    // kLooks has 8 rows, so 9 entries are expected; the extra one at index 8 is the colour button,
    // checked after the loop.
    ASSERT_EQ(style->GetSubItems().size(), std::size(kLooks) + 1);
    for (size_t i = 0; i < std::size(kLooks); ++i) {
        EXPECT_EQ(style->GetSubItems()[i]->GetID(), kLooks[i].id);
        EXPECT_EQ(style->GetSubItems()[i]->GetText(), kLooks[i].text);
    }
    EXPECT_EQ(style->GetSubItems()[8]->GetText(), "&Custom Color...");

    // Each look chosen from the menu is the one marked, and the stored look is its command as before.
    for (UINT chosen : {33592u, 33594u, 32828u, 33591u, 32826u}) {
        // The five looks chosen leave out 32827, 33593 and 33345, yet the inner loop still expects
        // those three to be unmarked in every round.
        SCOPED_TRACE(chosen);
        CBCGPRibbonBaseElement* entry = ribbon()->FindByID(chosen);
        ASSERT_NE(entry, nullptr);
        // Triggering the entry's own action takes the same path as a click in the menu, so the
        // connection from menu to command is tested along with the handler.
        entry->GetAction()->trigger();
        EXPECT_EQ(app->ApplicationLook, int(chosen));
        // The marks are read from the ribbon's command state, so that state is refreshed between
        // the choice and the check. Going through all the looks then also shows that the previous
        // one lost its mark.
        frame->UpdateCmdUI();
        for (const LookRow& look : kLooks)
            EXPECT_EQ(bool(ribbon()->FindByID(look.id)->IsChecked()), look.id == chosen) << look.text;
    }
}

TEST_F(CaptureWindow, EveryElementReachesItsHandlerOrIsDisabled)
{
    // Whether an element is enabled depends on someone handling its command, and this refresh asks
    // for it; without it the checks below would read whatever state the ribbon had before.
    frame->UpdateCmdUI();
    // Handled by the view, the frame, the document and the application.
    for (UINT id : {1673u, 1686u, 1700u, 1703u, 1707u, 1710u, 6894u, 6895u, 6897u, 33469u,
                    33475u, 57603u, 57604u, 6901u, 5415u})
        EXPECT_TRUE(ribbon()->FindByID(id)->IsEnabled()) << id;
    // The screen-note commands go on to the program, which makes the notes.
    for (UINT id : {33147u, 33148u, 33146u, 33005u, 33007u, 33008u})
        EXPECT_TRUE(ribbon()->FindByID(id)->IsEnabled()) << id;
    // Nobody answers these yet, and "Get More Profiles" has no address.
    for (UINT id : {33446u, 33448u, 33466u})
        EXPECT_FALSE(ribbon()->FindByID(id)->IsEnabled()) << id;
    // The panes' check boxes follow the panes.
    EXPECT_TRUE(ribbon()->FindByID(6894)->IsChecked());
    // Command 6894 toggles the outlook bar, which starts visible. The second refresh lets the
    // check box catch up, and the bar itself is checked too, so a mark that changes alone would
    // not pass.
    command(6894);
    frame->UpdateCmdUI();
    EXPECT_FALSE(ribbon()->FindByID(6894)->IsChecked());
    EXPECT_FALSE(frame->GetOutlookBar()->IsVisible());
}

TEST_F(CaptureWindow, SwitchingModesKeepsTheCommonPartAndLosesFiltersAndOutputs)
{
    CCapture* image = view->GetProfile();
    image->Description = "my profile";
    image->VirtualKey = 'K';
    image->Modifier = MOD_CONTROL | MOD_ALT;
    image->StartOptions.Enable = 1;
    image->StopOptions.Repeat.EnableDelayedCapture = 1;
    COutputs* outputs = image->GetOutputs();
    // The next steps clone the first default output, and front() on an empty list would be
    // undefined.
    ASSERT_FALSE(outputs->m_Default.empty());
    outputs->m_Result.clear();
    // A clone is added, so the list of defaults keeps its own object. With the results cleared
    // before, the profile now holds exactly one chosen output, whose loss can be seen after the
    // switches.
    outputs->AddResult(outputs->m_Default.front()->Clone());
    // Rebuilds are counted from here, because opening the window may already have built the bar's
    // pages.
    const int rebuilds = frame->GetOutlookBar()->GetRebuildCount();

    struct Step
    {
        UINT button;
        int mode;
    };
    std::map<int, int> pagesOfMode;
    // The window opens in image mode, so Text first and Image second are both real switches.
    // Starting with Image would do nothing and spoil the count of two rebuilds.
    for (const Step& step : {Step{IDC_TEXT_MODE, CaptureMode::Text}, Step{IDC_IMAGE_MODE, CaptureMode::Image}}) {
        view->GetButton(step.button)->click();
        // Fetched anew after each click, because a switch puts another profile object in place of
        // the old one. The pointers image and outputs from above must not be used any more.
        CCapture* now = view->GetProfile();
        ASSERT_EQ(now->Mode, step.mode);
        // The bar shows the new profile's input, effect and output sheets.
        auto* inputs = dynamic_cast<CSheetInput*>(frame->GetOutlookBar()->GetInputSheet());
        ASSERT_NE(inputs, nullptr);
        EXPECT_EQ(frame->GetOutlookBar()->GetShownProfile(), now);
        auto* effects = dynamic_cast<CSheetFilter*>(frame->GetOutlookBar()->GetEffectSheet());
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->GetFilters(), now->GetFilters());
        auto* outputSheet = dynamic_cast<CSheetOutput*>(frame->GetOutlookBar()->GetOutputSheet());
        ASSERT_NE(outputSheet, nullptr);
        EXPECT_EQ(outputSheet->GetOutputs(), now->GetOutputs());
        // Kept per mode so that the page counts can be compared after the loop, when only the
        // image sheet is left.
        pagesOfMode[step.mode] = inputs->GetPageCount();
        EXPECT_EQ(now->Description, "my profile");
        EXPECT_EQ(now->VirtualKey, 'K');
        EXPECT_EQ(now->Modifier, MOD_CONTROL | MOD_ALT);
        EXPECT_EQ(now->StartOptions.Enable, 1);
        EXPECT_EQ(now->StopOptions.Repeat.EnableDelayedCapture, 1);
        EXPECT_TRUE(view->GetButton(step.button)->isChecked());
        EXPECT_TRUE(doc()->IsModified());
    }
    // Back in image mode the output added at the start is gone: the switch to text dropped it, and
    // returning does not bring it back.
    EXPECT_TRUE(view->GetProfile()->GetOutputs()->m_Result.empty());
    EXPECT_EQ(frame->GetOutlookBar()->GetRebuildCount(), rebuilds + 2);
    EXPECT_GT(pagesOfMode[CaptureMode::Text], 0);
    EXPECT_GT(pagesOfMode[CaptureMode::Image], pagesOfMode[CaptureMode::Text]);

    // The mode already shown: no message to the bar and the flag stays as it was.
    doc()->SetModifiedFlag(FALSE);
    // The address is kept to show that a click on the active mode leaves the very same object in
    // place, not an equal copy.
    CCapture* same = view->GetProfile();
    view->GetButton(IDC_IMAGE_MODE)->click();
    EXPECT_EQ(view->GetProfile(), same);
    EXPECT_FALSE(doc()->IsModified());
    EXPECT_EQ(frame->GetOutlookBar()->GetRebuildCount(), rebuilds + 2);
}

TEST_F(CaptureWindow, TheBarKeepsItsPagesForAnEditAndRebuildsThemForAnotherProfile)
{
    COutlookBarCaptor* bar = frame->GetOutlookBar();
    CBCGPOutlookWnd* outlook = bar->GetUnderlinedWindow();
    ASSERT_NE(outlook, nullptr);
    ASSERT_GT(outlook->GetTabCount(), 0);
    // The input sheet announced its label once its page existed.
    EXPECT_TRUE(outlook->GetTabLabel(0).startsWith("Input > ")) << outlook->GetTabLabel(0).toStdString();
    const int rebuilds = bar->GetRebuildCount();
    // Kept only to compare addresses: an unchanged pointer after the edit shows that the sheet was
    // not replaced.
    CWnd* inputs = bar->GetInputSheet();

    // An option edited on the same profile keeps the pages.
    view->GetButton(IDC_MULTIPLE_AREAS)->click();
    ASSERT_TRUE(doc()->IsModified());
    EXPECT_EQ(bar->GetRebuildCount(), rebuilds);
    EXPECT_EQ(bar->GetInputSheet(), inputs);

    // Another profile file of the same mode: a new object, so new pages bound to it.
    const QString path = testsupport::TempPath("other.qvp");
    CImageCapture other;
    other.Description = "the other one";
    ASSERT_TRUE(SaveCaptureProfileFile(path, &other));
    // The edit above left the document modified. Clearing the flag lets the change of file start
    // from an unmodified document.
    doc()->SetModifiedFlag(FALSE);
    // The message carries the address of the path, not a copy, so the string has to live until
    // SendMessage returns.
    view->SendMessage(WM_PROFILE_CHOSEN, WPARAM(&path), 0);
    ASSERT_EQ(view->GetProfile()->Description, "the other one");
    EXPECT_EQ(view->GetProfile()->Mode, CaptureMode::Image);
    EXPECT_EQ(bar->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(bar->GetShownProfile(), view->GetProfile());

    // Image to video rebuilds them as well.
    view->GetButton(IDC_VIDEO_MODE)->click();
    // Two in total since the baseline: one for the chosen file and one for this mode switch. The
    // edited option added none.
    EXPECT_EQ(bar->GetRebuildCount(), rebuilds + 2);

    // A sheet's label message names the page it is about.
    const QString label = "Input > Somewhere";
    // The first parameter is the tab's index and the second the address of the label. Tab 0 takes
    // the text and the bar answers true; index 7 below names no tab and is answered with false.
    EXPECT_TRUE(bar->SendMessage(ids::WM_SHEET_DESCRIPTION, 0, LPARAM(&label)));
    EXPECT_EQ(outlook->GetTabLabel(0), label);
    EXPECT_FALSE(bar->SendMessage(ids::WM_SHEET_DESCRIPTION, 7, LPARAM(&label)));
}

TEST_F(CaptureWindow, TheOptionButtonsFollowTheMode)
{
    // The expected visibility of each optional button in one mode. The start options have no
    // column because they show in all three.
    struct Row
    {
        UINT mode;
        bool stop, multiple, cursor, background;
    };
    for (const Row& row : {Row{IDC_IMAGE_MODE, true, true, true, true}, Row{IDC_TEXT_MODE, true, true, false, false},
                           Row{IDC_VIDEO_MODE, false, false, true, true}}) {
        view->GetButton(row.mode)->click();
        SCOPED_TRACE(row.mode);
        // isVisibleTo tells whether the button would show if the view did, so the result does not
        // depend on the frame being on the screen, which this fixture does not ensure.
        EXPECT_TRUE(view->GetButton(IDC_START_OPTIONS)->isVisibleTo(view->GetSafeHwnd()));
        EXPECT_EQ(view->GetButton(IDC_STOP_OPTIONS)->isVisibleTo(view->GetSafeHwnd()), row.stop);
        EXPECT_EQ(view->GetButton(IDC_MULTIPLE_AREAS)->isVisibleTo(view->GetSafeHwnd()), row.multiple);
        EXPECT_EQ(view->GetButton(IDC_CURSOR)->isVisibleTo(view->GetSafeHwnd()), row.cursor);
        EXPECT_EQ(view->GetButton(IDC_BACKGROUND)->isVisibleTo(view->GetSafeHwnd()), row.background);
        // The tooltip follows the button: it must be empty exactly in the mode that hides the
        // background option, which is text.
        EXPECT_EQ(view->GetButton(IDC_BACKGROUND)->toolTip().isEmpty(), !row.background);
    }
}

// The cursor dialog of a video profile is not built yet: its button says so instead of doing
// nothing, and the profile stays as it was.
TEST_F(CaptureWindow, TheHotkeyLabelShowsTheProfileKeyTheDefaultOrAKeyAnotherClientHolds)
{
    CCapture* profile = view->GetProfile();
    // A zero key means that the profile has none of its own: the label names the default
    // combination with its suffix, and nothing is grabbed under the profile's id.
    view->SetProfileHotkey(0, 0);
    EXPECT_EQ(view->GetHotkeyLabel()->text(), "Control+Shift+S(Default)");
    EXPECT_FALSE(registrar.Holds(HOTKEY_PROFILE));

    profile->VirtualKey = 'J';
    profile->Modifier = MOD_CONTROL | MOD_SHIFT;
    // The call gets the same key and modifiers as the profile fields set just before, so the label
    // and the grab agree with what the profile stores.
    view->SetProfileHotkey('J', MOD_CONTROL | MOD_SHIFT);
    EXPECT_EQ(view->GetHotkeyLabel()->text(), "Control+Shift+J");
    EXPECT_TRUE(registrar.Holds(HOTKEY_PROFILE));

    registrar.taken.append(HotkeyEntry{MOD_CONTROL | MOD_ALT, 'Q'});
    view->SetProfileHotkey('Q', MOD_CONTROL | MOD_ALT);
    EXPECT_EQ(view->GetHotkeyLabel()->text(), "Control+Alt+Q(?)");
    // Control+Shift+J was held under this id a moment ago, and a refused registration removes
    // nothing from the recorder. So this also shows that the view releases the old key before it
    // tries the new one.
    EXPECT_FALSE(registrar.Holds(HOTKEY_PROFILE));
}

TEST_F(CaptureWindow, PreviewOffWithoutAnOutputIsRefused)
{
    CCapture* profile = view->GetProfile();
    profile->GetOutputs()->m_Result.clear();
    profile->bEnablePreviewWindow = 1;
    // The profile was changed behind the view's back, so the view is told to reload its option
    // buttons; otherwise the click below might start from an unchecked Preview button.
    view->OnUpdate(nullptr, HINT_OPTIONS, nullptr);
    ASSERT_TRUE(view->GetButton(IDC_PREVIEW)->isChecked());
    doc()->SetModifiedFlag(FALSE);
    view->GetButton(IDC_PREVIEW)->click();
    // Asserted before the text is read, since asked[0] needs an entry. Exactly one prompt also
    // means that the refusal does not set off a second one when the button is put back.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("The preview option must be on when no output is selected."));
    // The click itself unchecks a checkable button, so finding it checked shows that the refusal
    // restored it. Profile and document must be untouched as well.
    EXPECT_TRUE(view->GetButton(IDC_PREVIEW)->isChecked());
    EXPECT_EQ(profile->bEnablePreviewWindow, 1);
    EXPECT_FALSE(doc()->IsModified());

    // With an output chosen the preview goes off and the profile is modified.
    COutputs* outputs = profile->GetOutputs();
    outputs->AddResult(outputs->m_Default.front()->Clone());
    view->GetButton(IDC_PREVIEW)->click();
    EXPECT_EQ(profile->bEnablePreviewWindow, 0);
    EXPECT_TRUE(doc()->IsModified());
}

// Every capture command and hotkey while the manager is busy: the request is refused, the running
// profile is told to stop after its round, and the one-click profile keeps the input kind.
TEST_F(CaptureWindow, OneClickCommandsAndHotkeysSetTheirProfilesInputAndStopARunningCapture)
{
    CaptureManager* manager = GetCaptureManager();
    ASSERT_NE(manager, nullptr);
    // While Busy is set the manager refuses new captures, so all the commands below can be sent
    // without anything being captured.
    manager->Busy = 1;
    // Stands for the running capture. It has to exist because the hotkey checks below read its
    // CancelRepeat; the manager owns it.
    manager->Current = std::make_unique<CImageCapture>();
    // A run of consecutive command ids starting at first; the position in inputs is the offset
    // from it. For the image row, 1675 is offset 2 and must give input 6, while 1685 is offset 12
    // and gives input 12.
    struct Row
    {
        UINT first;
        QList<int> inputs;
        CCapture* profile;
    };
    const QList<Row> commands = {
        {1673, {0, 1, 6, 7, 2, 5, 3, 4, 8, 9, 10, 11, 12, 13}, GetOneClickImageCapture()},
        {1700, {3, 4, 5, 6}, GetOneClickTextCapture()},
        {1707, {0, 1, 2, 3}, GetOneClickVideoCapture()},
    };
    GetOneClickImageCapture()->StartOptions.Delay.EnableDelayedCapture = 1; // no menu hint here
    for (const Row& row : commands)
        for (int i = 0; i < row.inputs.size(); ++i) {
            // No expected list holds -1, so a command that fails to set the input cannot pass on
            // the value left by the one before.
            row.profile->Input = -1;
            command(row.first + UINT(i));
            EXPECT_EQ(row.profile->Input, row.inputs[i]) << row.first + UINT(i);
        }
    // 1699 lies between the image and text commands and belongs to none of the three ranges, so
    // these calls show the fallback input of each kind: 1, 3 and 1.
    EXPECT_EQ(OneClickImageInput(1699), 1);
    EXPECT_EQ(OneClickTextInput(1699), 3);
    EXPECT_EQ(OneClickVideoInput(1699), 1);

    // Hotkeys 300.., 400.., 500..: the kind's list of inputs gives the entry's input.
    CommonSettings* common = CommonSettings::Instance();
    struct HotkeyRow
    {
        int firstId;
        int kind;
        CCapture* profile;
    };
    for (const HotkeyRow& row : {HotkeyRow{300, hotkeys::kOneClickImage, GetOneClickImageCapture()},
                                 HotkeyRow{400, hotkeys::kOneClickText, GetOneClickTextCapture()},
                                 HotkeyRow{500, hotkeys::kOneClickVideo, GetOneClickVideoCapture()}}) {
        // The expected inputs are read from the settings, not written out here, so the test holds
        // for whatever list the settings provide. An empty list would check nothing, hence the
        // assertion.
        const std::vector<int>& targets = common->OneClickTargets(row.kind);
        ASSERT_FALSE(targets.empty());
        for (size_t i = 0; i < targets.size(); ++i) {
            // Cleared in every round, so that the 1 found afterwards was set by this hotkey and
            // not by an earlier one.
            manager->Current->CancelRepeat = 0;
            row.profile->Input = -1;
            view->OnHotKey(WPARAM(row.firstId + int(i)), 0);
            EXPECT_EQ(row.profile->Input, targets[i]) << row.firstId + int(i);
            EXPECT_EQ(manager->Current->CancelRepeat, 1);
        }
        row.profile->Input = -1;
        // The first id past the list: with three targets, for instance, 300 to 302 would be valid
        // and 303 ignored. The input must keep its -1.
        view->OnHotKey(WPARAM(row.firstId + int(targets.size())), 0); // not listed: ignored
        EXPECT_EQ(row.profile->Input, -1);
    }
    // Print Screen always uses the clipboard input of the one-click image profile.
    view->OnClickPrintScreen(0, 0);
    // Input 12 is also what command 1685, the ribbon's "Clipboard" element, selects in the table
    // above.
    EXPECT_EQ(GetOneClickImageCapture()->Input, 12);
    manager->Busy = 0;
}

TEST_F(CaptureWindow, TheFirstMenuCaptureShowsTheHintOnceAndSwitchesTheDelayOn)
{
    CaptureManager* manager = GetCaptureManager();
    manager->Busy = 1; // the captures themselves are refused
    CImageCapture* profile = GetOneClickImageCapture();
    // The hint belongs to a menu capture without a delay, so both switches start off; their values
    // after the commands then come from the hint.
    profile->StartOptions.Delay.EnableDelayedCapture = 0;
    profile->StartOptions.Enable = 0;
    // The record that the hint was shown belongs to the class, not to one view, so an earlier menu
    // capture in the same process could have used it up.
    CCaptorView::ResetMenuHint();
    command(1676);
    // The same command a second time: with only one prompt asked in all, the hint did not come
    // back.
    command(1676);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("You can capture menu:"));
    EXPECT_EQ(profile->StartOptions.Option, 1);
    EXPECT_EQ(profile->StartOptions.Enable, 1);
    manager->Busy = 0;
}

TEST_F(CaptureWindow, RepeatWithoutALastCaptureRunsTheCurrentProfile)
{
    CaptureManager* manager = GetCaptureManager();
    // Without a last capture there is nothing to repeat, which forces the command to fall back on
    // the profile shown in the window.
    manager->Current.reset();
    // The current profile's clipboard input finds nothing to capture here and ends at once.
    view->GetProfile()->Input = 12;
    view->GetProfile()->Description = "the current one";
    command(ID_REPEAT_LAST_CAPTURE);
    // The manager keeps the profile it ran after the capture has ended. The description tells it
    // apart from any other, and Busy at 0 shows that the run was over before the command returned.
    ASSERT_NE(manager->Current, nullptr);
    EXPECT_EQ(manager->Current->Description, "the current one");
    EXPECT_EQ(manager->Busy, 0);
}

TEST_F(CaptureWindow, TheTrayMenuListsTheCommandsAndItsEntriesReachTheView)
{
    // Created without a parent, so the menu belongs to the caller and the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(view->CreateTrayMenu(nullptr));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts.mid(0, 5), (QStringList{"E&xit Quorvex", "Show/Hide &Quorvex\t", "Quorvex &Options...\t", "-",
                                            "1-Click Video Capture"}));
    EXPECT_EQ(texts.last(), "&Repeat Last Capture");
    // Separators are counted too, since each was added to the list as "-".
    EXPECT_EQ(texts.size(), 25);
    // It is the workspace's menu, named with the other two before the frame loaded its state.
    EXPECT_EQ(app->GetContextMenuManager()->GetMenuNames(),
              (QStringList{"Text Context menu", "Record Context menu", "Capture Context menu"}));
    EXPECT_EQ(app->GetContextMenuManager()->GetMenuByName("Text Context menu"), 257u);
    EXPECT_EQ(app->GetContextMenuManager()->GetMenuByName("Record Context menu"), 30769u);
    EXPECT_EQ(app->GetContextMenuManager()->GetMenuByName("Capture Context menu"), 30757u);
    // A right click on the icon shows it; its Show/Hide toggles the frame.
    frame->ShowWindow(SW_SHOW);
    view->OnTrayNotify(0, WM_RBUTTONUP);
    QMenu* shown = nullptr;
    // The popup comes up through the event loop, so each pass handles events for 20 ms; 250 passes
    // allow about 5 seconds, and the loop ends as soon as a menu is there.
    for (int i = 0; i < 250 && !shown; ++i) {
        QTest::qWait(20);
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 25);
    // Index 1 is the Show/Hide entry, as the list of texts above established. The popup is closed
    // by hand because triggering an action from code does not close it.
    shown->actions()[1]->trigger();
    shown->close();
    EXPECT_FALSE(frame->IsWindowVisible());
    // The frame is hidden at this point, so a left press on the icon has to show it again.
    view->OnTrayNotify(0, WM_LBUTTONDOWN);
    EXPECT_TRUE(frame->IsWindowVisible());
}

TEST_F(CaptureWindow, TheCaptureStateHidesAVisibleFrameAndRestoresIt)
{
    frame->ShowWindow(SW_SHOW);
    // The first parameter is 0 when a capture begins and 1 when it has ended; the two come as a
    // pair, and the frame remembers in between whether it was visible.
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 0, 0);
    EXPECT_FALSE(frame->IsWindowVisible());
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 1, 0);
    EXPECT_TRUE(frame->IsWindowVisible());

    // Hidden at the start: left hidden.
    frame->ShowWindow(SW_HIDE);
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 0, 0);
    frame->SendMessage(captureids::WM_CAPTURE_STATE, 1, 0);
    // The end of a capture restores the earlier state and does not simply show the frame: a window
    // the user had hidden must not appear after a hotkey capture.
    EXPECT_FALSE(frame->IsWindowVisible());
}

} // namespace
