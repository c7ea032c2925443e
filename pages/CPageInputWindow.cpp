#include "pages/CPageInputWindow.h"

#include "capture/InputOptions.h"
#include "capture/options/CAutoScrollOptions.h"
#include "controls/ReflectControls.h"
#include "engine/FrozenScreen.h"
#include "outputs/CWindowOptions.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

constexpr long kMaxScrollDelay = 10000;

// Every control of the scroll group, as the video flag hides it.
void ShowScrollGroup(CWnd* page, bool show)
{
    ShowControls(page,
                 {IDC_NO_SCROLL, IDC_SCROLL_GROUP, IDC_SCROLL_START_GROUP, IDC_SCROLL_VERTICAL,
                  IDC_SCROLL_HORIZONTAL, IDC_SCROLL_BOTH, IDC_SCROLL_FROM_TOP, IDC_SCROLL_FROM_LEFT,
                  IDC_SCROLL_DELAY_SLIDER, IDC_SCROLL_DELAY_EDIT, IDC_SCROLL_DELAY_SPIN,
                  IDC_SCROLL_DELAY_LABEL, IDC_SCROLL_WEB_DOCUMENT},
                 show);
    // The scroll style stays hidden in every case.
    ShowControls(page, {IDC_AUTO_SCROLL, IDC_CUSTOM_SCROLL}, false);
}

void SetChecked(CWnd* page, int id, bool checked)
{
    if (auto* box = qobject_cast<QAbstractButton*>(page->GetDlgItem(id)))
        box->setChecked(checked);
}

// The start checks show the stored position's bits while scrolling is on; the top check is
// enabled by topOn, the left one by leftOn; the delay with any scrolling.
void UpdateScrollControls(CWnd* page, const CAutoScrollOptions& a, bool topOn, bool leftOn)
{
    const bool scrolling = a.AutoScrollMethod != 0;
    if (scrolling) {
        SetChecked(page, IDC_SCROLL_FROM_TOP, (a.StartingPosition & 1) != 0);
        SetChecked(page, IDC_SCROLL_FROM_LEFT, (a.StartingPosition & 2) != 0);
    }
    EnableControls(page, {IDC_SCROLL_FROM_TOP}, scrolling && topOn);
    EnableControls(page, {IDC_SCROLL_FROM_LEFT}, scrolling && leftOn);
    EnableControls(page, {IDC_SCROLL_DELAY_EDIT, IDC_SCROLL_DELAY_SPIN, IDC_SCROLL_DELAY_SLIDER},
                   scrolling);
}

} // namespace

// --- scroll controls ----------------------------------------------------------------------------

void ScrollControls::Bind(CAutoScrollOptions& options)
{
    Delay.SetControlIds(IDC_SCROLL_DELAY_EDIT, IDC_SCROLL_DELAY_SPIN, IDC_SCROLL_DELAY_SLIDER);
    DelayValue = options.WindowScrollDelay;
    Delay.Bind(&DelayValue, 0, kMaxScrollDelay);
    Top = (options.StartingPosition & 1) ? 1 : 0;
    Left = (options.StartingPosition & 2) ? 1 : 0;
}

void ScrollControls::Exchange(CDataExchange* pDX, CAutoScrollOptions& options,
                              bool bothWhenMethod3)
{
    if (!pDX->m_bSaveAndValidate) {
        DelayValue = options.WindowScrollDelay;
        Top = (options.StartingPosition & 1) ? 1 : 0;
        Left = (options.StartingPosition & 2) ? 1 : 0;
    }
    Delay.DoDataExchange(pDX);
    if (pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        options.WindowScrollDelay = int(DelayValue);
    DDX_Check(pDX, IDC_SCROLL_FROM_TOP, Top);
    DDX_Check(pDX, IDC_SCROLL_FROM_LEFT, Left);
    options.StartingPosition = 0;
    if ((bothWhenMethod3 && options.AutoScrollMethod == 3) || (Top && Left)) {
        Top = Left = 1;
        SetChecked(pDX->m_pDlgWnd, IDC_SCROLL_FROM_TOP, true);
        SetChecked(pDX->m_pDlgWnd, IDC_SCROLL_FROM_LEFT, true);
        options.StartingPosition = 3;
    } else if (Left) {
        options.StartingPosition = 2;
    } else if (Top) {
        options.StartingPosition = 1;
    }
}

void ScrollControls::Build(CWnd* page, QWidget* parent, QLayout* layout, bool withBoth)
{
    auto* box = new QGroupBox("Auto Scroll", parent);
    box->setAccessibleName("Auto Scroll");
    page->SetDlgItem(IDC_SCROLL_GROUP, box);
    auto* grid = new QGridLayout(box);
    auto* direction = new QButtonGroup(box);
    grid->addWidget(Radio(page, box, direction, IDC_NO_SCROLL, "&No scroll"), 0, 0);
    grid->addWidget(Radio(page, box, direction, IDC_SCROLL_VERTICAL,
                          withBoth ? "&Vertical" : "Vertical"),
                    0, 1);
    grid->addWidget(Radio(page, box, direction, IDC_SCROLL_HORIZONTAL,
                          withBoth ? "&Horizontal" : "Horizontal"),
                    0, 2);
    if (withBoth)
        grid->addWidget(
            Radio(page, box, direction, IDC_SCROLL_BOTH, "&Both(Vertical+Horizontal)"), 1, 0, 1, 3);
    QLabel* start = Label(page, box, IDC_SCROLL_START_GROUP, "Start position:");
    grid->addWidget(start, 2, 0);
    grid->addWidget(Check(page, box, IDC_SCROLL_FROM_TOP, "Scroll from top of document"), 3, 0,
                    1, 3);
    grid->addWidget(Check(page, box, IDC_SCROLL_FROM_LEFT, "Scroll from left of document"), 4, 0,
                    1, 3);
    grid->addWidget(Label(page, box, IDC_SCROLL_DELAY_LABEL, "Scroll delay(ms):"), 5, 0);
    auto* slider = new CReflectSlider(Qt::Horizontal, box);
    slider->setAccessibleName("Scroll delay slider");
    page->SetDlgItem(IDC_SCROLL_DELAY_SLIDER, slider);
    auto* edit = new CReflectEdit(box);
    edit->setAccessibleName("Scroll delay(ms)");
    edit->setMaximumWidth(70);
    page->SetDlgItem(IDC_SCROLL_DELAY_EDIT, edit);
    auto* spin = new CReflectSpin(box);
    spin->setAccessibleName("Scroll delay spin");
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setMaximumWidth(22);
    page->SetDlgItem(IDC_SCROLL_DELAY_SPIN, spin);
    grid->addWidget(slider, 5, 1);
    auto* number = new QHBoxLayout;
    number->setSpacing(0);
    number->addWidget(edit);
    number->addWidget(spin);
    grid->addLayout(number, 5, 2);
    auto* style = new QButtonGroup(box);
    grid->addWidget(Radio(page, box, style, IDC_AUTO_SCROLL, "Auto Scroll"), 6, 0);
    grid->addWidget(Radio(page, box, style, IDC_CUSTOM_SCROLL, "Custom Scroll"), 6, 1);
    layout->addWidget(box);
}

// --- window -------------------------------------------------------------------------------------

CPageInputWindow::CPageInputWindow(int video)
    : CPageInput(IDD_INPUT_WINDOW, IDS_PAGE_WINDOW), VideoFlag(video)
{
}

CWindowOptions* CPageInputWindow::Options() const
{
    return dynamic_cast<CWindowOptions*>(Option);
}

void CPageInputWindow::SetOption(CInput* option)
{
    CPageInput::SetOption(option);
    if (CWindowOptions* o = Options(); o && !VideoFlag)
        Scroll.Bind(o->AutoScroll);
}

BOOL CPageInputWindow::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Selection", page);
    auto* grid = new QGridLayout(box);
    auto* method = new QButtonGroup(box);
    grid->addWidget(Radio(this, box, method, IDC_WINDOW_STATIC, "Static Selection"), 0, 0);
    grid->addWidget(Radio(this, box, method, IDC_WINDOW_DYNAMIC, "Dynamic Selection"), 0, 1);
    grid->addWidget(Radio(this, box, method, IDC_WINDOW_LIST, "Window List"), 1, 0);
    grid->addWidget(Radio(this, box, method, IDC_WINDOW_ACTIVE, "Active Window"), 1, 1);
    column->addWidget(box);
    column->addWidget(
        Check(this, page, IDC_WINDOW_CLIENT_AREA, "Capture window without title and frame"));
    column->addWidget(Check(this, page, IDC_SCROLL_WEB_DOCUMENT,
                            "When capturing a web page, scroll its HTML document"));
    ScrollControls::Build(this, page, column, true);
    column->addStretch(1);
    for (int id : {IDC_WINDOW_STATIC, IDC_WINDOW_DYNAMIC, IDC_WINDOW_LIST, IDC_WINDOW_ACTIVE,
                   IDC_WINDOW_CLIENT_AREA, IDC_NO_SCROLL, IDC_SCROLL_VERTICAL,
                   IDC_SCROLL_HORIZONTAL, IDC_SCROLL_BOTH, IDC_AUTO_SCROLL, IDC_CUSTOM_SCROLL})
        NotifyOnClick(id);
    return CPageInput::OnInitDialog();
}

void CPageInputWindow::DoDataExchange(CDataExchange* pDX)
{
    CWindowOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, {IDC_WINDOW_STATIC, IDC_WINDOW_DYNAMIC, IDC_WINDOW_LIST, IDC_WINDOW_ACTIVE},
              o->SelectionMethod);
    DDX_Check(pDX, IDC_WINDOW_CLIENT_AREA, o->ClientArea);
    if (VideoFlag)
        return;
    CAutoScrollOptions& a = o->AutoScroll;
    DDX_Check(pDX, IDC_SCROLL_WEB_DOCUMENT, a.ScrollIEDocument);
    DDX_Radio(pDX, {IDC_NO_SCROLL, IDC_SCROLL_VERTICAL, IDC_SCROLL_HORIZONTAL, IDC_SCROLL_BOTH},
              a.AutoScrollMethod);
    DDX_Radio(pDX, {IDC_AUTO_SCROLL, IDC_CUSTOM_SCROLL}, a.CustomScrollArrows);
    Scroll.Exchange(pDX, a, true);
}

void CPageInputWindow::UpdateControls()
{
    CWindowOptions* o = Options();
    if (VideoFlag) {
        ShowScrollGroup(this, false);
        ShowControls(this, {IDC_WINDOW_CLIENT_AREA}, false);
        return;
    }
    ShowScrollGroup(this, true);
    if (!o)
        return;
    const int m = o->AutoScroll.AutoScrollMethod;
    UpdateScrollControls(this, o->AutoScroll, m == 1, m == 2);
    EnableControls(this, {IDC_SCROLL_WEB_DOCUMENT}, m != 0);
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
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Selection", page);
    auto* grid = new QGridLayout(box);
    auto* method = new QButtonGroup(box);
    grid->addWidget(Radio(this, box, method, IDC_REGION_STATIC, "Static Selection"), 0, 0);
    grid->addWidget(Radio(this, box, method, IDC_REGION_DYNAMIC, "Dynamic Selection"), 0, 1);
    grid->addWidget(Radio(this, box, method, IDC_REGION_FIXED, "Fixed Region"), 1, 0);
    column->addWidget(box);

    auto* fixed = new QGroupBox("Fixed Region", page);
    auto* form = new QGridLayout(fixed);
    auto labelled = [&](const char* text, int id, int row, int col) {
        QLineEdit* edit = Edit(this, fixed, id, text);
        auto* label = new QLabel(text, fixed);
        label->setBuddy(edit);
        form->addWidget(label, row, col);
        form->addWidget(edit, row, col + 1);
    };
    labelled("&Width:", IDC_REGION_WIDTH, 0, 0);
    labelled("&Height:", IDC_REGION_HEIGHT, 0, 2);
    form->addWidget(Check(this, fixed, IDC_REGION_USE_START, "&Use fixed starting point"), 1, 0,
                    1, 4);
    labelled("&X:", IDC_REGION_X, 2, 0);
    labelled("&Y:", IDC_REGION_Y, 2, 2);
    QPushButton* select = Button(this, fixed, IDC_REGION_SELECT, "&Select");
    form->addWidget(select, 3, 3);
    QObject::connect(select, &QPushButton::clicked, select, [this] { OnSelect(); });
    column->addWidget(fixed);
    ScrollControls::Build(this, page, column, false);
    column->addStretch(1);
    for (int id : {IDC_REGION_STATIC, IDC_REGION_FIXED, IDC_REGION_DYNAMIC, IDC_REGION_USE_START,
                   IDC_NO_SCROLL, IDC_SCROLL_VERTICAL, IDC_SCROLL_HORIZONTAL, IDC_AUTO_SCROLL})
        NotifyOnClick(id);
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
    Scroll.Exchange(pDX, a, false);
}

void CPageInputRegion::UpdateControls()
{
    CRegionOptions* o = Options();
    ShowScrollGroup(this, !VideoFlag);
    if (!o)
        return;
    const bool fixed = o->SelectionMethod == 2;
    EnableControls(this, {IDC_REGION_WIDTH, IDC_REGION_HEIGHT, IDC_REGION_USE_START, IDC_REGION_SELECT},
                   fixed);
    EnableControls(this, {IDC_REGION_X, IDC_REGION_Y}, fixed && o->UseStartPosition);
    if (VideoFlag)
        return;
    const int m = o->AutoScroll.AutoScrollMethod;
    UpdateScrollControls(this, o->AutoScroll, (m & 1) != 0, (m & 2) != 0);
}

void CPageInputRegion::OnSelect()
{
    CRegionOptions* o = Options();
    if (!o)
        return;
    const RECT rc = SelectRegionOnScreen();
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    o->StartX = rc.left;
    o->StartY = rc.top;
    o->Width = rc.right - rc.left;
    o->Height = rc.bottom - rc.top;
    UpdateData(FALSE);
}
