// The capture window's controls as a user meets them on a real X server with a window manager:
// the pointer clicks the view's option buttons and the ribbon, and the dialogs they open are
// answered as a user would. The ribbon's pictures are checked against the window's tables, and
// a screenshot of the window is written.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CVideoCapture.h"
#include "capturewindows/CWndHighlight.h"
#include "capturewindows/LivePicking.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/pack/CBCGPToolTipCtrl.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/common/ModalSteps.h"
#include <X11/extensions/XTest.h>

using namespace captor_ids;

namespace {

using testsupport::ArtifactPath;

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}


// The pointer of the X server clicks the widget's centre.
void XClick(QWidget* widget, unsigned button = 1)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    xtest::Connection x;
    XTestFakeMotionEvent(x.d, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(x.d, button, True, CurrentTime);
    XTestFakeButtonEvent(x.d, button, False, CurrentTime);
    XSync(x.d, False);
}

void Press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which); b && b->isVisible()) {
            b->click();
            return;
        }
    ADD_FAILURE() << "the dialog has no such button";
}

// Pixels an icon draws at 32 x 32 (not transparent).
QImage Drawn(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

class CaptureWindowControls : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        Start({"-s"});
    }

    // Opens the capture window as the program does and waits until it is on screen and active.
    void OpenWindow()
    {
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetProfile(), nullptr);
        frame->ShowWindow(SW_SHOW);
        frame->SetForegroundWindow();
        QWidget* window = frame->GetSafeHwnd();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
        window->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); })) << "the window never became active";
    }

    CBCGPRibbonBar* ribbon() const { return frame->GetRibbonBar(); }
    CCaptorDoc* doc() const { return view->GetCaptorDoc(); }

    // Clicks the view's button with the pointer and runs the step on the dialog it opens.
    bool ClickAndAnswer(UINT button, const std::function<void(QDialog*)>& step)
    {
        bool ran = false;
        testsupport::OnNextModal(step, 10000, &ran);
        XClick(view->GetButton(button));
        const bool closed = WaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000);
        return ran && closed;
    }

    testsupport::AnswerPrompts prompts;
    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
};

TEST_F(CaptureWindowControls, TheBackgroundButtonStoresTheChosenColourAndTransparencyInTheProfile)
{
    OpenWindow();
    auto* profile = dynamic_cast<CImageCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr);
    profile->BackgroundColor = 0x00FFFFFF;
    profile->Transparent = 1;
    doc()->SetModifiedFlag(FALSE);
    ASSERT_TRUE(view->GetButton(IDC_BACKGROUND)->isEnabled());

    // Cancel: a colour picked and the box unticked change nothing.
    ASSERT_TRUE(ClickAndAnswer(IDC_BACKGROUND, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "General");
        auto* color = dialog->findChild<CBCGPColorButton*>();
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetColor(), 0x00FFFFFFu) << "the dialog opens on the profile's colour";
        std::unique_ptr<QMenu> popup(color->BuildPopup());
        popup->findChildren<QToolButton*>().at(5)->click();
        dialog->findChild<QCheckBox*>()->click();
        Press(dialog, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(profile->BackgroundColor, 0x00FFFFFFu);
    EXPECT_EQ(profile->Transparent, 1);
    EXPECT_FALSE(doc()->IsModified());

    // OK: both go into the profile, which is modified, and a save writes them.
    COLORREF chosen = 0;
    ASSERT_TRUE(ClickAndAnswer(IDC_BACKGROUND, [&](QDialog* dialog) {
        auto* color = dialog->findChild<CBCGPColorButton*>();
        ASSERT_NE(color, nullptr);
        std::unique_ptr<QMenu> popup(color->BuildPopup());
        popup->findChildren<QToolButton*>().at(5)->click();
        chosen = color->GetColor();
        QCheckBox* transparent = dialog->findChild<QCheckBox*>();
        ASSERT_TRUE(transparent->isChecked());
        transparent->click();
        Press(dialog, QDialogButtonBox::Ok);
    }));
    ASSERT_NE(chosen, 0x00FFFFFFu) << "the grid cell picked is another colour";
    EXPECT_EQ(profile->BackgroundColor, chosen);
    EXPECT_EQ(profile->Transparent, 0);
    EXPECT_TRUE(doc()->IsModified());
    const QString path = testsupport::TempPath("background.qvp");
    ASSERT_TRUE(doc()->OnSaveDocument(path));
    std::unique_ptr<CCapture> saved = LoadCaptureProfileFile(path);
    auto* reread = dynamic_cast<CImageCapture*>(saved.get());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->BackgroundColor, chosen);
    EXPECT_EQ(reread->Transparent, 0);

    // A video profile's capture options are the recorder's sheet (tested with the recording
    // from the capture window); a text profile has none.
    XClick(view->GetButton(IDC_VIDEO_MODE));
    ASSERT_TRUE(WaitFor([&] { return view->GetProfile()->Mode == CaptureMode::Video; }));
    EXPECT_TRUE(view->GetButton(IDC_BACKGROUND)->isVisible());
    EXPECT_TRUE(view->GetButton(IDC_BACKGROUND)->isEnabled());
    XClick(view->GetButton(IDC_TEXT_MODE));
    ASSERT_TRUE(WaitFor([&] { return view->GetProfile()->Mode == CaptureMode::Text; }));
    EXPECT_FALSE(view->GetButton(IDC_BACKGROUND)->isVisible());
}

// The start and stop buttons open their dialogs on the profile's own options; the button then
// shows what the profile holds, and only OK marks the profile modified.
TEST_F(CaptureWindowControls, TheStartAndStopButtonsEditTheProfilesOptions)
{
    OpenWindow();
    struct Row
    {
        UINT button;
        const char* enable;
        QDialogButtonBox::StandardButton press;
        bool stored;
    };
    const Row rows[] = {
        {IDC_START_OPTIONS, "Enable Start Options", QDialogButtonBox::Cancel, false},
        {IDC_START_OPTIONS, "Enable Start Options", QDialogButtonBox::Ok, true},
        {IDC_STOP_OPTIONS, "Enable Stop Options", QDialogButtonBox::Cancel, false},
        {IDC_STOP_OPTIONS, "Enable Stop Options", QDialogButtonBox::Ok, true},
    };
    CCapture* profile = view->GetProfile();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.button << " " << row.press);
        profile->StartOptions.Enable = 0;
        profile->StopOptions.Schedule.Enable = 0;
        profile->StopOptions.Repeat.EnableDelayedCapture = 0;
        view->OnUpdate(nullptr, HINT_OPTIONS, nullptr);
        view->GetButton(IDC_STOP_OPTIONS)->setChecked(false);
        doc()->SetModifiedFlag(FALSE);
        ASSERT_TRUE(ClickAndAnswer(row.button, [&](QDialog* dialog) {
            QCheckBox* enable = nullptr;
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text() == row.enable)
                    enable = box;
            ASSERT_NE(enable, nullptr);
            ASSERT_FALSE(enable->isChecked());
            enable->click();
            Press(dialog, row.press);
        }));
        const int enabled = row.button == IDC_START_OPTIONS ? profile->StartOptions.Enable
                                                             : profile->StopOptions.Schedule.Enable;
        EXPECT_EQ(enabled != 0, row.stored);
        EXPECT_EQ(view->GetButton(row.button)->isChecked(), row.stored);
        EXPECT_EQ(doc()->IsModified() != FALSE, row.stored);
    }
}

struct ImageRow
{
    UINT id;
    int small, large;
};

// The pictures each tab's table names by index (-1: none).
const QList<QList<ImageRow>> kTabImages = {
    {{6899, 9, 9}, {20005, 2, 2}, {6901, 1, 1}, {6898, 3, 3}, {33290, 4, 4}, {33288, 14, 14}, {33287, 13, 13},
     {33481, 13, 13}, {57664, 7, 7}, {57667, 8, 8}, {717, 11, 11}, {33409, 6, 6}},
    {{6902, -1, 14}, {1673, -1, 0}, {1674, -1, 1}, {1675, -1, 6}, {1676, -1, 7}, {1677, -1, 2}, {1678, -1, 5},
     {1679, -1, 3}, {1680, -1, 4}, {1681, -1, 8}, {1682, -1, 9}, {1683, -1, 10}, {1684, -1, 11}, {1685, -1, 12},
     {1686, -1, 13}},
    {{32947, -1, 4}, {1700, 0, 0}, {1703, 3, 3}, {1701, 2, 2}, {1702, 1, 1}},
    {{33143, -1, 4}, {1707, -1, 0}, {1708, -1, 1}, {1709, -1, 2}, {1710, 3, 3}},
};

CBCGPRibbonBaseElement* FindIn(CBCGPRibbonCategory* category, UINT id)
{
    for (int p = 0; p < category->GetPanelCount(); ++p)
        if (CBCGPRibbonBaseElement* e = category->GetPanel(p)->FindByID(id))
            return e;
    return nullptr;
}

// Every picture the tables name is drawn from the icon theme and shown on its button; two
// commands of a tab look alike only where the table gives them the same index.
TEST_F(CaptureWindowControls, TheRibbonShowsThePicturesItsTablesName)
{
    OpenWindow();
    ASSERT_EQ(ribbon()->GetCategoryCount(), kTabImages.size());
    for (int c = 0; c < kTabImages.size(); ++c) {
        CBCGPRibbonCategory* category = ribbon()->GetCategory(c);
        SCOPED_TRACE(category->GetName().toStdString());
        QMap<int, QImage> byIndex;
        for (const ImageRow& row : kTabImages[c]) {
            CBCGPRibbonBaseElement* e = FindIn(category, row.id);
            ASSERT_NE(e, nullptr) << row.id;
            EXPECT_GT(OpaquePixels(Drawn(e->GetLargeImage())), 40) << row.id << " has no large picture";
            if (row.small < 0)
                EXPECT_TRUE(e->GetSmallImage().isNull()) << row.id;
            else
                EXPECT_GT(OpaquePixels(Drawn(e->GetSmallImage())), 40) << row.id << " has no small picture";
            auto* button = qobject_cast<QAbstractButton*>(e->GetWidget());
            ASSERT_NE(button, nullptr) << row.id;
            EXPECT_FALSE(button->icon().isNull()) << row.id << " shows no picture";
            const QImage drawn = Drawn(e->GetLargeImage());
            for (auto it = byIndex.cbegin(); it != byIndex.cend(); ++it)
                EXPECT_EQ(it.key() == row.large, it.value() == drawn)
                    << row.id << " and the picture of index " << it.key();
            byIndex.insert(row.large, drawn);
        }
    }
    // The main menu's buttons and the about button on the tab row.
    const ImageRow mainMenu[] = {{5415, 0, 0}, {57603, 2, 2}, {57604, 3, 3}, {6900, 1, 1}, {33466, 24, 24},
                                 {33469, 9, 9}, {33475, 9, 9}, {57602, 8, 8}, {57665, 27, 27}};
    for (const ImageRow& row : mainMenu) {
        CBCGPRibbonBaseElement* e = ribbon()->FindByID(row.id);
        ASSERT_NE(e, nullptr) << row.id;
        EXPECT_GT(OpaquePixels(Drawn(e->GetSmallImage())), 40) << row.id;
    }
    EXPECT_FALSE(ribbon()->GetApplicationButton()->icon().isNull());
    // Each panel's icon stands for it when the ribbon is too narrow to show it.
    for (int c = 0; c < ribbon()->GetCategoryCount(); ++c)
        for (int p = 0; p < ribbon()->GetCategory(c)->GetPanelCount(); ++p)
            EXPECT_FALSE(ribbon()->GetCategory(c)->GetPanel(p)->GetCollapsedButton()->icon().isNull())
                << c << "/" << p;

    for (int c : {0, 1}) {
        XClick(ribbon()->GetCategory(c)->GetTab());
        ASSERT_TRUE(WaitFor([&] { return ribbon()->GetActiveCategory() == ribbon()->GetCategory(c); }));
        QCoreApplication::processEvents();
        frame->GetSafeHwnd()->grab().save(ArtifactPath(c == 0 ? "capture-window.png" : "capture-window-image-tab.png"));
    }
}

// The pointer rests on ribbon elements: with the program's tooltips switched off nothing shows,
// neither the ribbon's tip nor Qt's own; with them on the element's tip and description show.
TEST_F(CaptureWindowControls, WithTooltipsSwitchedOffNoElementShowsATip)
{
    app->ShowToolTips = FALSE;
    OpenWindow();
    ASSERT_FALSE(ribbon()->IsToolTipEnabled());

    // Sees each tooltip request before the ribbon does.
    struct Seen : QObject
    {
        QWidget* target = nullptr;
        bool asked = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == target && event->type() == QEvent::ToolTip)
                asked = true;
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    auto restOn = [&](QWidget* widget) {
        seen.target = widget;
        seen.asked = false;
        xtest::Connection x;
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        x.WarpPointer(at.x() - 2, at.y());
        x.WarpPointer(at.x(), at.y());
        return WaitFor([&] { return seen.asked; }, 15000);
    };
    auto tipShown = [&] {
        CBCGPToolTipCtrl* tip = ribbon()->GetToolTip();
        return (tip && tip->IsVisible()) || QToolTip::isVisible();
    };

    QList<QWidget*> targets = {ribbon()->GetApplicationButton()};
    for (UINT id : {6899u, 6901u, 33290u})
        targets << FindIn(ribbon()->GetCategory(0), id)->GetWidget();
    for (QWidget* target : targets) {
        ASSERT_TRUE(restOn(target)) << "no tooltip request reached " << target->accessibleName().toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(tipShown()) << target->accessibleName().toStdString();
    }

    // The same rest with the tips on shows the element's tip with its description.
    ribbon()->EnableToolTips(TRUE, TRUE);
    QWidget* explorer = FindIn(ribbon()->GetCategory(0), 6901)->GetWidget();
    ASSERT_TRUE(restOn(FindIn(ribbon()->GetCategory(0), 6899)->GetWidget()));
    ASSERT_TRUE(restOn(explorer));
    ASSERT_TRUE(WaitFor(tipShown));
    ASSERT_NE(ribbon()->GetToolTip(), nullptr);
    EXPECT_EQ(ribbon()->GetToolTip()->GetTitle(), "Open Explorer");
    EXPECT_EQ(ribbon()->GetToolTip()->GetDescription(), "Open Quorvex Explorer");
    qApp->removeEventFilter(&seen);
}

// A right click on a ribbon element offers "Customize Quick Access Toolbar...", which opens the
// customise dialog with the program's skin and file-type pages after its own.
TEST_F(CaptureWindowControls, TheRibbonsCustomizeEntryOpensTheDialogWithTheProgramsPages)
{
    OpenWindow();
    QWidget* options = FindIn(ribbon()->GetCategory(0), 6899)->GetWidget();
    bool chosen = false;
    auto* timer = new QTimer(frame->GetSafeHwnd());
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        for (QAction* action : menu->actions())
            if (action->text() == "&Customize Quick Access Toolbar...") {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    });
    timer->start(20);
    XClick(options, 3);
    CBCGPToolbarCustomize* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CBCGPToolbarCustomize*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    })) << (chosen ? "the entry opened no dialog" : "no context menu with the entry showed");
    QTabWidget* tabs = dialog->GetTabs();
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Commands", "Toolbars", "Quick Access Toolbar", "Skin Setting", "Shell"}));
    dialog->grab().save(ArtifactPath("capture-window-customize.png"));
    dialog->reject();
}

// The pixel of the X server's screen (0xRRGGBB).
uint32_t ScreenPixel(int px, int py)
{
    xtest::Connection x;
    XImage* image = XGetImage(x.d, x.Root(), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const uint32_t rgb = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return rgb;
}

// Right-clicks the view and chooses the entry of its menu with the pointer; false when no menu
// with that entry showed.
bool ChooseFromViewMenu(CCaptorView* view, const QString& text)
{
    QWidget* form = view->GetSafeHwnd();
    xtest::Connection x;
    const QPoint at = form->mapToGlobal(QPoint(form->width() / 2, form->height() - 20));
    XTestFakeMotionEvent(x.d, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(x.d, 3, True, CurrentTime);
    XTestFakeButtonEvent(x.d, 3, False, CurrentTime);
    XSync(x.d, False);
    QMenu* menu = nullptr;
    if (!WaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }))
        return false;
    for (QAction* action : menu->actions())
        if (action->text() == text && action->isEnabled()) {
            const QPoint item = menu->mapToGlobal(menu->actionGeometry(action).center());
            XTestFakeMotionEvent(x.d, -1, item.x(), item.y(), CurrentTime);
            XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
            XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
            XSync(x.d, False);
            return true;
        }
    menu->close();
    return false;
}

// The view's right-click menu holds the highlight commands: Highlight Color... sets the colour
// of the next highlight, and Highlight Region lets the user draw a region on the live screen
// (Ctrl+click, move, Ctrl+click) that a ring in that colour then outlines.
TEST_F(CaptureWindowControls, TheViewsMenuPlacesAHighlightOnARegionDrawnOnTheScreen)
{
    OpenWindow();
    ResetHighlightIds();
    testsupport::AnswerPrompts colours([](const PromptRequest& r) {
        PromptAnswer answer = SafeAnswer(r);
        if (r.kind == PromptRequest::Color) {
            answer.result = IDOK;
            answer.text = "#0000ff";
        }
        return answer;
    });
    ASSERT_TRUE(ChooseFromViewMenu(view, "Highlight &Color..."));
    ASSERT_TRUE(WaitFor([&] { return !colours.Of(PromptRequest::Color).empty(); }));
    EXPECT_EQ(colours.Of(PromptRequest::Color)[0].path, "#000000");

    // The pick runs in its own event loop once the entry is chosen: the steps act from timers.
    xtest::Connection x;
    auto ctrlClickAt = [&](int px, int py) {
        XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
        x.Key(XK_Control_L, true);
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
        x.Key(XK_Control_L, false);
    };
    int step = 0;
    QElapsedTimer clock;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (step == 0 && GetSelectionOverlay() && GetSelectionOverlay()->isVisible()) {
            ctrlClickAt(300, 200);
            step = 1;
            clock.restart();
        } else if (step == 1 && clock.elapsed() > 300) {
            ctrlClickAt(503, 301);
            step = 2;
        } else if (step == 0 && clock.elapsed() > 10000) {
            x.Key(XK_Escape, true); // no pick showed: end it rather than hang
            x.Key(XK_Escape, false);
            step = 3;
        }
    });
    clock.start();
    script.start(20);
    ASSERT_TRUE(ChooseFromViewMenu(view, "Highlight &Region"));
    ASSERT_TRUE(WaitFor([&] { return GetOpenHighlights().size() == 1; }, 20000)) << "pick step " << step;
    script.stop();
    CWndHighlight* h = GetOpenHighlights().front();
    EXPECT_EQ(h->m_nID, highlight_ids::kFirstHighlightId);
    EXPECT_EQ(h->m_colour, COLORREF(0xFF0000)); // blue
    // 203 x 101 drawn: a 200 x 100 ring just outside it, above the capture window.
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(298, 198) == 0x0000FF; }));
    EXPECT_EQ(ScreenPixel(501, 301), 0x0000FFu);
    EXPECT_NE(ScreenPixel(505, 305), 0x0000FFu);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 250, 150, 320, 220);
    shot.save(ArtifactPath("capture-window-highlight.png"));
    CloseAllHighlights();
}

} // namespace
