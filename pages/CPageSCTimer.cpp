#include "pages/CPageSCTimer.h"

#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPDateTimeCtrl.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

// The widest span a duration may hold, in days.
constexpr double kMaxSpanDays = 3615897.0;

void DDX_Duration(CDataExchange* pDX, int id, double& days)
{
    auto* control = dynamic_cast<CBCGPDurationCtrl*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        const double read = control->GetDuration();
        if (std::fabs(read) <= kMaxSpanDays)
            days = read;
    } else {
        control->SetDuration(std::fabs(days) <= kMaxSpanDays ? days : 0.0);
    }
}

void DDX_DateTime(CDataExchange* pDX, int id, double& oleDate)
{
    auto* control = dynamic_cast<CBCGPDateTimeCtrl*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        oleDate = control->GetDate();
    else
        control->SetDate(oleDate);
}

const char* const kStartNote =
    "Invoke a capture to start the delayed capture. Quorvex will countdown before performing the "
    "capture.Use when you need extra time to set up a capture, such as for a menu or dropdown "
    "list.";
const char* const kStopNote =
    "Automatic timer-activated captures will start immediately after the next capture you "
    "perform. The timer will stop automatically when the capture meet the stop criteria.";
const char* const kStopManually =
    "To stop the timer manually, press the Capture button, or the Capture hotkey.";

} // namespace

BEGIN_MESSAGE_MAP(CPageSCTimer, CBCGPDialog)
    ON_COMMAND(IDC_SC_ENABLE, OnChanged)
    ON_COMMAND(IDC_SC_AT_TIME, OnChanged)
    ON_COMMAND(IDC_SC_AFTER, OnChanged)
    ON_COMMAND(IDC_SC_DATE_TIME, OnChanged)
    ON_COMMAND(IDC_SC_USE_DATE, OnDateChanged)
END_MESSAGE_MAP()

CPageSCTimer::CPageSCTimer(UINT nIDTemplate, CWnd* pParentWnd)
    : CBCGPDialog(nIDTemplate, pParentWnd)
{
}

bool CPageSCTimer::IsStart() const
{
    return m_nIDTemplate == IDD_START_OPTIONS;
}

bool CPageSCTimer::HasTimer() const
{
    return m_nIDTemplate == IDD_STOP_OPTIONS;
}

QWidget* CPageSCTimer::CreateDialogWidget(QWidget* parent)
{
    QWidget* dialog = CBCGPDialog::CreateDialogWidget(parent);
    dialog->setWindowTitle(IsStart() ? "Start Options" : "Stop Options");
    return dialog;
}

BOOL CPageSCTimer::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    auto* column = new QVBoxLayout(dlg);
    auto clickSends = [this](QAbstractButton* button, int id) {
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [this, id] { SendMessage(WM_COMMAND, WPARAM(id), 0); });
    };
    auto* note = new QLabel(IsStart() ? kStartNote : kStopNote, dlg);
    note->setWordWrap(true);
    column->addWidget(note);

    QCheckBox* enable = Check(this, dlg, IDC_SC_ENABLE,
                              IsStart() ? "Enable Start Options" : "Enable Stop Options");
    clickSends(enable, IDC_SC_ENABLE);
    column->addWidget(enable);
    auto* box = new QGroupBox(dlg);
    auto* grid = new QGridLayout(box);
    auto* option = new QButtonGroup(box);
    QRadioButton* at = Radio(this, box, option, IDC_SC_AT_TIME,
                             IsStart() ? "At a specific Date &/ Time" : "At a spe&cific Date / Time");
    clickSends(at, IDC_SC_AT_TIME);
    grid->addWidget(at, 0, 0, 1, 2);
    QCheckBox* useDate = Check(this, box, IDC_SC_USE_DATE, "Date (unchecked for any date)");
    clickSends(useDate, IDC_SC_USE_DATE);
    grid->addWidget(useDate, 1, 0);
    auto* when = new CBCGPDateTimeCtrl(box);
    when->setAccessibleName("Date and time");
    SetDlgItem(IDC_SC_DATE_TIME, when);
    grid->addWidget(when, 1, 1);
    QRadioButton* after = Radio(this, box, option, IDC_SC_AFTER, "A&fter:");
    clickSends(after, IDC_SC_AFTER);
    grid->addWidget(after, 2, 0);
    auto* span = new CBCGPDurationCtrl(box);
    span->setAccessibleName("days/hours/minutes/seconds");
    SetDlgItem(IDC_SC_DURATION, span);
    grid->addWidget(span, 2, 1);
    grid->addWidget(new QLabel("days/hours/minutes/seconds", box), 3, 1);
    QCheckBox* countdown = Check(this, box, IDC_SC_COUNTDOWN, "Display a &countdown");
    QCheckBox* audio = Check(this, box, IDC_SC_AUDIO, "Play a sound in 10 seconds");
    grid->addWidget(countdown, 4, 1);
    grid->addWidget(audio, 5, 1);
    // The stop dialogs keep these two exchanged but out of sight.
    countdown->setVisible(IsStart());
    audio->setVisible(IsStart());
    column->addWidget(box);

    if (HasTimer()) {
        auto* timer = new QGroupBox(dlg);
        auto* inner = new QGridLayout(timer);
        inner->addWidget(Check(this, timer, IDC_SC_TIMER_ENABLE, "&Enable timer-activated capture"),
                         0, 0, 1, 2);
        inner->addWidget(new QLabel("Timer:", timer), 1, 0);
        auto* repeat = new CBCGPDurationCtrl(timer);
        repeat->setAccessibleName("Timer:");
        SetDlgItem(IDC_SC_TIMER, repeat);
        inner->addWidget(repeat, 1, 1);
        inner->addWidget(Check(this, timer, IDC_SC_TIMER_AUDIO, "Play a sound in 10 seconds"), 2, 1);
        inner->addWidget(Check(this, timer, IDC_SC_TIMER_COUNTDOWN, "Display a &countdown"), 3, 1);
        column->addWidget(timer);
    }
    if (!IsStart()) {
        auto* manual = new QLabel(kStopManually, dlg);
        manual->setWordWrap(true);
        column->addWidget(manual);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    auto* dialog = qobject_cast<QDialog*>(dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, [this] { OnCancel(); });
    column->addWidget(buttons);
    if (dialog)
        dialog->setMinimumWidth(420);

    when->SetState(Options.Schedule.UseDate, TRUE);
    const BOOL result = CBCGPDialog::OnInitDialog();
    UpdateControls();
    return result;
}

void CPageSCTimer::DoDataExchange(CDataExchange* pDX)
{
    CStartOptions& s = Options.Schedule;
    DDX_Check(pDX, IDC_SC_ENABLE, s.Enable);
    DDX_Radio(pDX, {IDC_SC_AT_TIME, IDC_SC_AFTER}, s.Option);
    DDX_Check(pDX, IDC_SC_USE_DATE, s.UseDate);
    DDX_DateTime(pDX, IDC_SC_DATE_TIME, s.ScheduledTime);
    DDX_Duration(pDX, IDC_SC_DURATION, s.Delay.Span);
    DDX_Check(pDX, IDC_SC_COUNTDOWN, s.Delay.EnableCountdownWindow);
    DDX_Check(pDX, IDC_SC_AUDIO, s.Delay.EnableAudio);
    if (!HasTimer())
        return;
    CDelayOptions& r = Options.Repeat;
    DDX_Check(pDX, IDC_SC_TIMER_ENABLE, r.EnableDelayedCapture);
    DDX_Duration(pDX, IDC_SC_TIMER, r.Span);
    DDX_Check(pDX, IDC_SC_TIMER_AUDIO, r.EnableAudio);
    DDX_Check(pDX, IDC_SC_TIMER_COUNTDOWN, r.EnableCountdownWindow);
}

void CPageSCTimer::UpdateControls()
{
    const CStartOptions& s = Options.Schedule;
    const bool enabled = s.Enable != 0;
    EnableControls(this, {IDC_SC_DURATION, IDC_SC_COUNTDOWN, IDC_SC_AUDIO},
                   enabled && s.Option == 1);
    EnableControls(this, {IDC_SC_AT_TIME}, enabled);
    EnableControls(this, {IDC_SC_USE_DATE, IDC_SC_DATE_TIME}, enabled && s.Option == 0);
}

void CPageSCTimer::OnChanged()
{
    UpdateData(TRUE);
    UpdateControls();
}

void CPageSCTimer::OnDateChanged()
{
    UpdateData(TRUE);
    if (auto* when = dynamic_cast<CBCGPDateTimeCtrl*>(GetDlgItem(IDC_SC_DATE_TIME)))
        when->SetState(Options.Schedule.UseDate, TRUE);
    UpdateData(FALSE);
    UpdateControls();
}

int EditStartOptions(CStartOptions& options, CWnd* pParentWnd)
{
    CPageSCTimer dlg(IDD_START_OPTIONS, pParentWnd);
    dlg.Options.Schedule = options;
    if (dlg.DoModal() != IDOK)
        return 0;
    options = dlg.Options.Schedule;
    return 1;
}

int EditStopOptions(CStopOptions& options, int mode, CWnd* pParentWnd)
{
    CPageSCTimer dlg(mode == 3 ? IDD_VIDEO_STOP_OPTIONS : IDD_STOP_OPTIONS, pParentWnd);
    dlg.Options = options;
    if (dlg.DoModal() != IDOK)
        return 0;
    options = dlg.Options;
    return 1;
}
