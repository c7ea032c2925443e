// The tools' bars in the capture overlay's floating zoom window, as a user meets them on a real X
// server: the pointer moved over the frozen screen by XTest, the bar read where it shows.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "controls/ControlsServices.h"
#include "controls/PropertyBarList.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/PropertyBars.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/FrozenScreen.h"
#include "resources/StringTable.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"
#include "tests/capturewindows/OverlayTestSupport.h"

#include "tests/common/XTestWindows.h"
#include "tests/capturewindows/OverlaySteps.h"

#include <X11/keysym.h>

#include <optional>
#include <typeinfo>

namespace {

using overlaytest::ActiveView;
using overlaytest::Driver;
using overlaytest::Ready;
using overlaytest::TestProfile;

constexpr uint32_t kBackdrop = 0x204060; // red 32, green 64, blue 96
constexpr uint8_t kTag = 0x55;
constexpr UINT kZoomHint = 33223;

// The bar the zoom window shows now.
CWnd* ShownBar()
{
    CSnapShotChildView* view = ActiveView();
    CDlgOption* host = view ? view->FindOptionBar() : nullptr;
    return host && host->IsWindowVisible() ? host->GetHostedChild() : nullptr;
}

template <class W = QWidget> W* Control(const QString& name)
{
    CWnd* bar = ShownBar();
    return bar && bar->GetSafeHwnd() ? testsupport::Named<W>(*bar->GetSafeHwnd(), name) : nullptr;
}

QString Text(const QString& name)
{
    if (auto* edit = Control<QLineEdit>(name))
        return edit->text();
    if (auto* label = Control<QLabel>(name))
        return label->text();
    return QStringLiteral("(no %1)").arg(name);
}

class OverlayBars : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        x.Backdrop(kBackdrop);
        xtest::WindowSpec s = xtest::Spec(600, 300, 200, 150);
        s.overrideRedirect = true;
        s.tag = kTag;
        x.Create(s);
        XSync(x.d, False);
        ControlsServices bars;
        bars.propertyBar = MakePropertyBar;
        SetControlsServices(bars);
        // The program's pictures come from the icon theme of its (light) look.
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
    void TearDown() override { SetControlsServices({}); }

    Driver::Step Move(int px, int py) { return overlaytest::Move(x.d, px, py); }
    Driver::Step Button(bool down) { return overlaytest::Button(x.d, 1, down); }
    Driver::Step Shift(bool down) { return overlaytest::Hold(x.d, XK_Shift_L, down); }
    // Waits until the bar reads the pointer at the point, then looks.
    static Driver::Step Read(int px, int py, std::function<void()> look)
    {
        const QString at = QString::asprintf("(%5d, %5d)", px, py);
        return {[at] { return Text("Position") == at; }, std::move(look)};
    }
    static Driver::Step Command(UINT id)
    {
        return {nullptr, [id] {
                    if (CSnapShotChildView* view = ActiveView())
                        view->SendMessage(WM_COMMAND, id, 0);
                }};
    }
    static void Shot(const char* file)
    {
        if (CSnapShotChildView* view = ActiveView())
            if (CDlgOption* host = view->FindOptionBar())
                host->GetSafeHwnd()->grab().save(testsupport::ArtifactPath(file));
    }

    xtest::Connection x;
};

} // namespace

// A region capture shows the compact selection bar (no tool radios), reading the image point and
// its colour; the zoom tool's bar shows its hint there, which the editor's pane leaves out.
TEST_F(OverlayBars, TheZoomWindowReadsTheFrozenScreenAndTheZoomBarShowsItsHint)
{
    TestProfile profile;
    const QRgb pattern = xtest::Pattern(50, 50, kTag);
    const QString patternRgb =
        QString::asprintf("<%d, %d, %d>", qRed(pattern), qGreen(pattern), qBlue(pattern));
    struct Seen
    {
        bool compact = false;
        QString colour, hint;
        bool hintShown = false;
        QString barClass;
    } selection, zoom;
    auto look = [](Seen& seen) {
        seen.compact = Control("Rectangle Select") == nullptr && Control("Magic Wand") == nullptr;
        seen.colour = Text("Color under the cursor");
        seen.hint = Text("Hint");
        QWidget* hint = Control("Hint");
        seen.hintShown = hint && hint->isVisible();
        seen.barClass = ShownBar() ? typeid(*ShownBar()).name() : "";
    };
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    steps.push_back(Move(650, 350));
    steps.push_back(Read(650, 350, [&] {
        look(selection);
        Shot("overlay-bar-selection.png");
    }));
    steps.push_back({nullptr, [] { ActiveView()->SelectTool(41); }});
    steps.push_back(Move(1200, 700));
    steps.push_back(Read(1200, 700, [&] {
        look(zoom);
        Shot("overlay-bar-zoom.png");
    }));
    steps.push_back(Command(overlaycmd::Abort));
    Driver driver(std::move(steps));

    CaptureImageOnOverlay(profile);

    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(selection.compact);
    EXPECT_EQ(selection.barClass, typeid(CDlgBarSelection).name());
    EXPECT_EQ(selection.colour, "RGB = " + patternRgb);
    EXPECT_EQ(zoom.barClass, typeid(CDlgBarZoom).name());
    EXPECT_TRUE(zoom.hintShown);
    EXPECT_EQ(zoom.hint, LoadStringText(kZoomHint));
    EXPECT_EQ(zoom.colour, "<32, 64, 96>");
}

// A colour capture with several picks: the compact colour bar in the zoom window collects each
// pick, a Shift pick into the second colour of the row.
TEST_F(OverlayBars, TheColourBarTakesEachPickOnTheFrozenScreen)
{
    TestProfile profile;
    profile.mode = overlaymode::Text;
    profile.input = 6;
    profile.multiple = true;
    const QRgb pattern = xtest::Pattern(50, 50, kTag);
    std::optional<CColorListCtrl::ColorPair> first, second;
    int rows = -1;
    bool swapOffered = true;
    auto click = [&](std::vector<Driver::Step>& steps, int px, int py) {
        steps.push_back(Move(px, py));
        steps.push_back(Read(px, py, [] {}));
        steps.push_back(Button(true));
        steps.push_back(Button(false));
    };
    auto list = [] { return Control<CColorListCtrl>("Colors"); };
    // A text capture opens without the zoom window: the user shows it from the menu's command.
    std::vector<Driver::Step> steps{{Ready, [] {}}, Command(overlaycmd::ZoomWindow)};
    click(steps, 650, 350);
    steps.push_back({[&] { return list() && list()->GetItemCount() == 1; }, [] {}});
    steps.push_back(Shift(true));
    click(steps, 1200, 700);
    steps.push_back(
        {[&] { return list() && list()->GetPair(0) && list()->GetPair(0)->hasColor2; }, [] {}});
    steps.push_back(Shift(false));
    click(steps, 700, 400);
    steps.push_back({[&] { return list() && list()->GetItemCount() == 2; },
                     [&] {
                         rows = list()->GetItemCount();
                         swapOffered = Control("Swap Colors...") != nullptr;
                         first = list()->GetPair(0);
                         second = list()->GetPair(1);
                         Shot("overlay-bar-getcolor.png");
                     }});
    steps.push_back(Command(overlaycmd::Finish));
    Driver driver(std::move(steps));

    const QString text = CaptureTextOnOverlay(profile);

    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(swapOffered) << "the overlay has no layer to swap colours in";
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->color1, RGB(qRed(pattern), qGreen(pattern), qBlue(pattern)));
    EXPECT_TRUE(first->hasColor1);
    EXPECT_EQ(first->color2, RGB(32, 64, 96));
    const QRgb third = xtest::Pattern(100, 100, kTag);
    EXPECT_EQ(second->color1, RGB(qRed(third), qGreen(third), qBlue(third)));
    EXPECT_FALSE(second->hasColor2);
    // The capture's own text: each pick in the profile's format.
    EXPECT_EQ(
        text.split('\n', Qt::SkipEmptyParts),
        QStringList({QString::asprintf("%d,%d,%d", qRed(pattern), qGreen(pattern), qBlue(pattern)),
                     "32,64,96",
                     QString::asprintf("%d,%d,%d", qRed(third), qGreen(third), qBlue(third))}));
}

// The zoom window comes up away from the pointer (at the screen's top left, where it would start),
// already reading the point under it and its colour: the user sees where they are before the
// mouse moves.
TEST_F(OverlayBars, TheZoomWindowReadsThePointerBeforeTheMouseMoves)
{
    XTestFakeMotionEvent(x.d, -1, 40, 40, CurrentTime);
    XSync(x.d, False);
    QString position, colour;
    QRect zoom;
    std::vector<Driver::Step> steps{{Ready, [&] {
        position = Text("Position");
        colour = Text("Color under the cursor");
        if (CDlgOption* host = ActiveView()->FindOptionBar())
            zoom = host->GetSafeHwnd()->frameGeometry();
        Shot("overlay-bar-before-a-move.png");
    }}};
    steps.push_back(Command(overlaycmd::Abort));
    Driver driver(std::move(steps));
    TestProfile profile;
    CaptureImageOnOverlay(profile);

    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(position, QString::asprintf("(%5d, %5d)", 40, 40));
    EXPECT_EQ(colour, "RGB = <32, 64, 96>"); // the backdrop
    ASSERT_FALSE(zoom.isEmpty()) << "no zoom window";
    EXPECT_FALSE(zoom.contains(40, 40)) << "the zoom window holds the pointer";
}
