/*
 * Edits the window and region inputs: how the target is selected and, for image captures, how it
 * is scrolled. Both pages share ScrollControls, which adds the scroll rows and exchanges the delay
 * and the start position. SetOption binds the delay controls, OnInitDialog builds the rows, and
 * DoDataExchange moves the values, the scroll method before the rest because the start position
 * depends on it. With VideoFlag set the scroll group is not shown, and scrolling is neither bound
 * nor exchanged.
 */
#include "pages/CPageInputWindow.h"

#include "capture/InputOptions.h"
#include "options/CAutoScrollOptions.h"
#include "controls/ReflectControls.h"
#include "capturewindows/FrozenScreen.h"
#include "outputs/CWindowOptions.h"
#include "pages/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QAbstractButton>

using namespace pages_ids;

namespace {

// Upper end of the delay controls, in milliseconds as their label says.
constexpr long kMaxScrollDelay = 10000;

void SetChecked(CWnd* page, int id, bool checked)
{
    // The cast gives null for an absent control or one that is no button, and the call then does
    // nothing.
    if (auto* box = qobject_cast<QAbstractButton*>(page->GetDlgItem(id)))
        box->setChecked(checked);
}

// The start checks show the stored position's bits while scrolling is on.
void ShowStartPosition(CWnd* page, const CAutoScrollOptions& a)
{
    // With scrolling off the checks are left as they are, not cleared.
    if (a.AutoScrollMethod == 0)
        return;
    SetChecked(page, IDC_SCROLL_FROM_TOP, (a.StartingPosition & 1) != 0);
    SetChecked(page, IDC_SCROLL_FROM_LEFT, (a.StartingPosition & 2) != 0);
}

} // namespace

// --- scroll controls ----------------------------------------------------------------------------

void ScrollControls::Bind(CAutoScrollOptions& options)
{
    // The delay controls are tied to DelayValue, a long held here, not to the option's field. This
    // object must therefore outlive their use, and Exchange has to copy the value to and from the
    // option.
    Delay.SetControlIds(IDC_SCROLL_DELAY_EDIT, IDC_SCROLL_DELAY_SPIN, IDC_SCROLL_DELAY_SLIDER);
    DelayValue = options.WindowScrollDelay;
    Delay.Bind(&DelayValue, 0, kMaxScrollDelay);
    // Bit 1 of the start position stands for top and bit 2 for left, so 3 means both.
    Top = (options.StartingPosition & 1) ? 1 : 0;
    Left = (options.StartingPosition & 2) ? 1 : 0;
}

// AutoScrollMethod must already be exchanged when this is called. With bothWhenMethod3 set, method
// 3 forces both start checks; the region page passes false, as it has no radio for that method.
void ScrollControls::Exchange(CDataExchange* pDX, CAutoScrollOptions& options,
                              bool bothWhenMethod3)
{
    // Loading refreshes the working values first, because the option may have changed since Bind.
    if (!pDX->m_bSaveAndValidate) {
        DelayValue = options.WindowScrollDelay;
        Top = (options.StartingPosition & 1) ? 1 : 0;
        Left = (options.StartingPosition & 2) ? 1 : 0;
    }
    Delay.DoDataExchange(pDX);
    // A failed exchange leaves the stored delay and start position untouched.
    if (pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        options.WindowScrollDelay = int(DelayValue);
    DDX_Check(pDX, IDC_SCROLL_FROM_TOP, Top);
    DDX_Check(pDX, IDC_SCROLL_FROM_LEFT, Left);
    // The position is rebuilt from the two checks in both directions: top alone gives 1, left
    // alone 2, both 3 and neither 0. Loading can therefore change the option too: method 3 with a
    // stored position of 1 becomes 3 on the window page.
    options.StartingPosition = 0;
    if ((bothWhenMethod3 && options.AutoScrollMethod == 3) || (Top && Left)) {
        Top = Left = 1;
        // Top and Left were exchanged before they were forced to 1, so the boxes have to be ticked
        // directly.
        SetChecked(pDX->m_pDlgWnd, IDC_SCROLL_FROM_TOP, true);
        SetChecked(pDX->m_pDlgWnd, IDC_SCROLL_FROM_LEFT, true);
        options.StartingPosition = 3;
    } else if (Left) {
        options.StartingPosition = 2;
    } else if (Top) {
        options.StartingPosition = 1;
    }
}

// Appends the scroll group to the caller's table. The grid rows are fixed, so row 1 just stays
// empty when there is no "Both" radio.
void ScrollControls::AddRows(kit::Table& rows, const Rules& rules)
{
    // The delay with any scrolling.
    auto scrolling = [options = rules.options] {
        const CAutoScrollOptions* a = options();
        return a && a->AutoScrollMethod != 0;
    };
    // Joins the page's test for a start check with the condition that scrolling is on, so topOn
    // and leftOn need not deal with method 0.
    auto method = [options = rules.options](auto test) {
        return [options, test] {
            const CAutoScrollOptions* a = options();
            return a && a->AutoScrollMethod != 0 && test(a->AutoScrollMethod);
        };
    };
    const bool both = rules.withBoth;
    rows.insert(rows.end(), {
        kit::Group(IDC_SCROLL_GROUP, "Auto Scroll").ShowWhen(rules.shown),
            kit::Radio(IDC_NO_SCROLL, "&No scroll").At(0, 0).Action(rules.changed),
            kit::Radio(IDC_SCROLL_VERTICAL, both ? "&Vertical" : "Vertical").At(0, 1).Action(rules.changed),
            kit::Radio(IDC_SCROLL_HORIZONTAL, both ? "&Horizontal" : "Horizontal").At(0, 2).Action(rules.changed),
    });
    if (both)
        rows.push_back(kit::Radio(IDC_SCROLL_BOTH, "&Both(Vertical+Horizontal)").At(1, 0, 1, 3).Action(rules.changed));
    rows.insert(rows.end(), {
            kit::Label(IDC_SCROLL_START_GROUP, "Start position:").At(2, 0),
            kit::Check(IDC_SCROLL_FROM_TOP, "Scroll from top of document").At(3, 0, 1, 3)
                .EnableWhen(method(rules.topOn)),
            kit::Check(IDC_SCROLL_FROM_LEFT, "Scroll from left of document").At(4, 0, 1, 3)
                .EnableWhen(method(rules.leftOn)),
            kit::Label(IDC_SCROLL_DELAY_LABEL, "Scroll delay(ms):").At(5, 0),
            kit::Custom(IDC_SCROLL_DELAY_SLIDER, [](QWidget* parent) -> QWidget* {
                return new CReflectSlider(Qt::Horizontal, parent);
            }, "Scroll delay slider").At(5, 1).EnableWhen(scrolling),
            kit::Panel().At(5, 2),
                kit::Custom<CReflectEdit>(IDC_SCROLL_DELAY_EDIT, "Scroll delay(ms)").MaxWidth(70).EnableWhen(scrolling),
                kit::Custom<CReflectSpin>(IDC_SCROLL_DELAY_SPIN, "Scroll delay spin").Beside().MaxWidth(22)
                    .EnableWhen(scrolling).Setup([](CReflectSpin* spin) {
                        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
                    }),
            kit::End(),
            // The scroll style stays hidden in every case.
            kit::Radio(IDC_AUTO_SCROLL, "Auto Scroll").At(6, 0).NewGroup().Hidden().Action(rules.changed),
            kit::Radio(IDC_CUSTOM_SCROLL, "Custom Scroll").At(6, 1).Hidden().Action(rules.changed),
        kit::End(),
    });
}

// --- window -------------------------------------------------------------------------------------

CPageInputWindow::CPageInputWindow(int video)
    : CPageInput(IDD_INPUT_WINDOW, IDS_PAGE_WINDOW), VideoFlag(video)
{
}

// Null without an option or with one of another kind; the exchange, the rules and the updates all
// test for that.
CWindowOptions* CPageInputWindow::Options() const
{
    return dynamic_cast<CWindowOptions*>(Option);
}

void CPageInputWindow::SetOption(CInput* option)
{
    // The base goes first, because Options() looks at the base's Option. The delay is then bound
    // to the new option's values.
    CPageInput::SetOption(option);
    if (CWindowOptions* o = Options(); o && !VideoFlag)
        Scroll.Bind(o->AutoScroll);
}

BOOL CPageInputWindow::OnInitDialog()
{
    auto changed = [this] { UpdateAndNotify(); };
    // A function rather than a value, as ShowWhen and the rules take a condition to call.
    auto image = [this] { return !VideoFlag; };
    kit::Table rows = {
        kit::Group("Selection"),
            kit::Radio(IDC_WINDOW_STATIC, "Static Selection").At(0, 0).Action(changed),
            kit::Radio(IDC_WINDOW_DYNAMIC, "Dynamic Selection").At(0, 1).Action(changed),
            kit::Radio(IDC_WINDOW_LIST, "Window List").At(1, 0).Action(changed),
            kit::Radio(IDC_WINDOW_ACTIVE, "Active Window").At(1, 1).Action(changed),
        kit::End(),
        kit::Check(IDC_WINDOW_CLIENT_AREA, "Capture window without title and frame").ShowWhen(image).Action(changed),
        kit::Check(IDC_SCROLL_WEB_DOCUMENT, "When capturing a web page, scroll its HTML document").ShowWhen(image)
            .EnableWhen([this] {
                CWindowOptions* o = Options();
                return o && o->AutoScroll.AutoScrollMethod != 0;
            }),
    };
    // With "Both", method 3, neither test holds, so the two start checks are disabled. They still
    // appear ticked, because Exchange forces them for that method.
    ScrollControls::AddRows(rows, {
        .withBoth = true,
        .options = [this]() -> const CAutoScrollOptions* {
            CWindowOptions* o = Options();
            return o ? &o->AutoScroll : nullptr;
        },
        .topOn = [](int m) { return m == 1; },
        .leftOn = [](int m) { return m == 2; },
        .changed = changed,
        .shown = image,
    });
    rows.push_back(kit::Stretch());
    // The rows are built before the base's OnInitDialog, so the controls exist by the time it
    // runs.
    kit::Build(this, std::move(rows));
    return CPageInput::OnInitDialog();
}

void CPageInputWindow::DoDataExchange(CDataExchange* pDX)
{
    CWindowOptions* o = Options();
    if (!o)
        return;
    // The position in each id list is the stored number, so the order of the ids must not change.
    DDX_Radio(pDX, {IDC_WINDOW_STATIC, IDC_WINDOW_DYNAMIC, IDC_WINDOW_LIST, IDC_WINDOW_ACTIVE},
              o->SelectionMethod);
    DDX_Check(pDX, IDC_WINDOW_CLIENT_AREA, o->ClientArea);
    // SetOption does not bind the delay controls for video, so their exchange has to be skipped as
    // well.
    if (VideoFlag)
        return;
    CAutoScrollOptions& a = o->AutoScroll;
    DDX_Check(pDX, IDC_SCROLL_WEB_DOCUMENT, a.ScrollIEDocument);
    // Gives 0 for no scrolling, 1 vertical, 2 horizontal and 3 both. It comes before
    // Scroll.Exchange, which reads the method.
    DDX_Radio(pDX, {IDC_NO_SCROLL, IDC_SCROLL_VERTICAL, IDC_SCROLL_HORIZONTAL, IDC_SCROLL_BOTH},
              a.AutoScrollMethod);
    // These two radios are hidden but still take part, carrying the stored choice through the
    // exchange.
    DDX_Radio(pDX, {IDC_AUTO_SCROLL, IDC_CUSTOM_SCROLL}, a.CustomScrollArrows);
    Scroll.Exchange(pDX, a, true);
}

// Sets the start checks again from the stored position, which Exchange may have changed from what
// was ticked.
void CPageInputWindow::UpdateControls()
{
    if (CWindowOptions* o = Options(); o && !VideoFlag)
        ShowStartPosition(this, o->AutoScroll);
}

// --- region -------------------------------------------------------------------------------------

CPageInputRegion::CPageInputRegion(int video)
    : CPageInput(IDD_INPUT_REGION, IDS_PAGE_REGION), VideoFlag(video)
{
}

CRegionOptions* CPageInputRegion::Options() const
{
    return dynamic_cast<CRegionOptions*>(Option);
}

void CPageInputRegion::SetOption(CInput* option)
{
    CPageInput::SetOption(option);
    if (CRegionOptions* o = Options(); o && !VideoFlag)
        Scroll.Bind(o->AutoScroll);
}

BOOL CPageInputRegion::OnInitDialog()
{
    auto changed = [this] { UpdateAndNotify(); };
    // Selection method 2 is the third radio, "Fixed Region"; size, start check and Select button
    // depend on it.
    auto fixed = [this] {
        CRegionOptions* o = Options();
        return o && o->SelectionMethod == 2;
    };
    // The coordinates also need the fixed start to be switched on, and it is read from the option,
    // not from the check box.
    auto fixedStart = [this] {
        CRegionOptions* o = Options();
        return o && o->SelectionMethod == 2 && o->UseStartPosition;
    };
    kit::Table rows = {
        kit::Group("Selection"),
            kit::Radio(IDC_REGION_STATIC, "Static Selection").At(0, 0).Action(changed),
            kit::Radio(IDC_REGION_DYNAMIC, "Dynamic Selection").At(0, 1).Action(changed),
            kit::Radio(IDC_REGION_FIXED, "Fixed Region").At(1, 0).Action(changed),
        kit::End(),
        kit::Group("Fixed Region"),
            kit::Label("&Width:").At(0, 0),
            kit::Edit(IDC_REGION_WIDTH).At(0, 1).EnableWhen(fixed),
            kit::Label("&Height:").At(0, 2),
            kit::Edit(IDC_REGION_HEIGHT).At(0, 3).EnableWhen(fixed),
            kit::Check(IDC_REGION_USE_START, "&Use fixed starting point").At(1, 0, 1, 4).EnableWhen(fixed).Action(changed),
            kit::Label("&X:").At(2, 0),
            kit::Edit(IDC_REGION_X).At(2, 1).EnableWhen(fixedStart),
            kit::Label("&Y:").At(2, 2),
            kit::Edit(IDC_REGION_Y).At(2, 3).EnableWhen(fixedStart),
            kit::Button(IDC_REGION_SELECT, "&Select").At(3, 3).EnableWhen(fixed).Action([this] { OnSelect(); }),
        kit::End(),
    };
    // Here the method is tested by its bits: 1 enables only the top check, 2 only the left one.
    ScrollControls::AddRows(rows, {
        .withBoth = false,
        .options = [this]() -> const CAutoScrollOptions* {
            CRegionOptions* o = Options();
            return o ? &o->AutoScroll : nullptr;
        },
        .topOn = [](int m) { return (m & 1) != 0; },
        .leftOn = [](int m) { return (m & 2) != 0; },
        .changed = changed,
        .shown = [this] { return !VideoFlag; },
    });
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return CPageInput::OnInitDialog();
}

void CPageInputRegion::DoDataExchange(CDataExchange* pDX)
{
    CRegionOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, {IDC_REGION_STATIC, IDC_REGION_DYNAMIC, IDC_REGION_FIXED}, o->SelectionMethod);
    DDX_Text(pDX, IDC_REGION_WIDTH, o->Width);
    DDX_Text(pDX, IDC_REGION_HEIGHT, o->Height);
    // The option keeps this switch in a BYTE, so an int member stands in for DDX_Check. It is
    // copied back only when saving has not failed up to this point.
    UseStartPosition = o->UseStartPosition;
    DDX_Check(pDX, IDC_REGION_USE_START, UseStartPosition);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        o->UseStartPosition = BYTE(UseStartPosition);
    DDX_Text(pDX, IDC_REGION_X, o->StartX);
    DDX_Text(pDX, IDC_REGION_Y, o->StartY);
    if (VideoFlag)
        return;
    CAutoScrollOptions& a = o->AutoScroll;
    DDX_Radio(pDX, {IDC_NO_SCROLL, IDC_SCROLL_VERTICAL, IDC_SCROLL_HORIZONTAL}, a.AutoScrollMethod);
    DDX_Radio(pDX, {IDC_AUTO_SCROLL, IDC_CUSTOM_SCROLL}, a.CustomScrollArrows);
    // Passes false, so here the start position depends on the two checks alone.
    Scroll.Exchange(pDX, a, false);
}

void CPageInputRegion::UpdateControls()
{
    if (CRegionOptions* o = Options(); o && !VideoFlag)
        ShowStartPosition(this, o->AutoScroll);
}

// Fills the fixed region from a rectangle picked on the screen and then shows it in the edits.
void CPageInputRegion::OnSelect()
{
    CRegionOptions* o = Options();
    if (!o)
        return;
    const RECT rc = SelectRegionOnScreen();
    // An empty or inverted rectangle keeps the former region.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // The option holds corner and size, not two corners: (100, 50) to (740, 530) becomes X 100, Y
    // 50, width 640 and height 480.
    o->StartX = rc.left;
    o->StartY = rc.top;
    o->Width = rc.right - rc.left;
    o->Height = rc.bottom - rc.top;
    UpdateData(FALSE);
}
