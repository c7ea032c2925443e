/*
 * Lets the user edit when a capture starts or when a timed series stops. One dialog class serves
 * three templates: the template id decides the title, the notes and whether the repeat timer group
 * is added. The rows are bound to fields of Options, so UpdateData moves values between controls
 * and record, and the enabling rules read the record rather than the controls. EditStartOptions
 * and EditStopOptions have to fill Options before DoModal, as the rows are set up from it.
 */
#include "pages/CPageSCTimer.h"

#include "pages/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPDateTimeCtrl.h"

#include <cmath>

using namespace pages_ids;

namespace {

// The widest span a duration may hold, in days.
constexpr double kMaxSpanDays = 3615897.0;

// Moves a duration between its control and a field in days. Reading a span beyond the limit, in
// either direction, keeps the old field value; showing one puts 0 in the control, as 3615898 days
// would. NaN fails the same comparison and is treated alike.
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

// Does nothing when the control is missing or of another type, or when an earlier field of this
// exchange has failed, so later values are not taken over after a failure.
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
    "capture. Use when you need extra time to set up a capture, such as for a menu or dropdown "
    "list.";
const char* const kStopNote =
    "Automatic timer-activated captures will start immediately after the next capture you "
    "perform. The timer will stop automatically when the capture meet the stop criteria.";
const char* const kStopManually =
    "To stop the timer manually, press the Capture button, or the Capture hotkey.";

} // namespace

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
    // False for the start and the video stop templates, whose dialogs get no repeat rows.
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
    // The rows below keep references and pointers into Options, a member of the dialog, so they
    // stay valid while it runs.
    CStartOptions& s = Options.Schedule;
    CDelayOptions& r = Options.Repeat;
    CStartOptions* schedule = &s;
    // The enabling rules look at the record, so a click has to store the controls' values before
    // the rules can see it.
    auto changed = [this] { UpdateData(TRUE); };
    auto enabled = [schedule] { return schedule->Enable != 0; };
    // Option 0 is the fixed date and time, 1 the delay. The controls bound to a rule work only
    // while the main check is ticked and that option is chosen.
    auto atTime = [schedule] { return schedule->Enable != 0 && schedule->Option == 0; };
    auto after = [schedule] { return schedule->Enable != 0 && schedule->Option == 1; };
    // The parameter is a reference, so &days is the address of the record's own field and stays
    // valid after this lambda returns.
    auto duration = [](double& days) {
        return kit::Exchange([span = &days](CDataExchange* pDX, int id) { DDX_Duration(pDX, id, *span); });
    };
    // The stop dialogs keep the count-down and the sound exchanged but out of sight.
    auto startOnly = [this] { return IsStart(); };
    // The two radios share the binding given to the first, so their order gives Option its value:
    // 0 for the date, 1 for the delay.
    kit::Table rows = {
        kit::Note(IsStart() ? kStartNote : kStopNote),
        kit::Check(IDC_SC_ENABLE, IsStart() ? "Enable Start Options" : "Enable Stop Options")
            .Bind(kit::Checked(s.Enable)).Action(changed),
        kit::Group(QString()),
            kit::Radio(IDC_SC_AT_TIME, IsStart() ? "At a specific Date &/ Time" : "At a spe&cific Date / Time")
                .At(0, 0, 1, 2).Bind(kit::Choice(s.Option)).Action(changed).EnableWhen(enabled),
            kit::Check(IDC_SC_USE_DATE, "Date (unchecked for any date)").At(1, 0)
                .Bind(kit::Checked(s.UseDate)).Action([this] { OnDateChanged(); }).EnableWhen(atTime),
            kit::Custom<CBCGPDateTimeCtrl>(IDC_SC_DATE_TIME, "Date and time").At(1, 1)
                .Bind(kit::Exchange([schedule](CDataExchange* pDX, int id) {
                    DDX_DateTime(pDX, id, schedule->ScheduledTime);
                }))
                .EnableWhen(atTime)
                .Setup([schedule](CBCGPDateTimeCtrl* when) { when->SetState(schedule->UseDate, TRUE); }),
            kit::Radio(IDC_SC_AFTER, "A&fter:").At(2, 0).Action(changed),
            kit::Custom<CBCGPDurationCtrl>(IDC_SC_DURATION, "days/hours/minutes/seconds").At(2, 1)
                .Bind(duration(s.Delay.Span)).EnableWhen(after),
            kit::Label("days/hours/minutes/seconds").At(3, 1),
            kit::Check(IDC_SC_COUNTDOWN, "Display a &countdown").At(4, 1)
                .Bind(kit::Checked(s.Delay.EnableCountdownWindow)).EnableWhen(after).ShowWhen(startOnly),
            kit::Check(IDC_SC_AUDIO, "Play a sound in 10 seconds").At(5, 1)
                .Bind(kit::Checked(s.Delay.EnableAudio)).EnableWhen(after).ShowWhen(startOnly),
        kit::End(),
    };
    // Without these rows Repeat is not exchanged, so the video stop dialog hands it back as it got
    // it.
    if (HasTimer()) {
        rows.insert(rows.end(), {
            kit::Group(QString()),
                kit::Check(IDC_SC_TIMER_ENABLE, "&Enable timer-activated capture").At(0, 0, 1, 2)
                    .Bind(kit::Checked(r.EnableDelayedCapture)),
                kit::Label("Timer:").At(1, 0),
                kit::Custom<CBCGPDurationCtrl>(IDC_SC_TIMER).At(1, 1).Bind(duration(r.Span)),
                kit::Check(IDC_SC_TIMER_AUDIO, "Play a sound in 10 seconds").At(2, 1)
                    .Bind(kit::Checked(r.EnableAudio)),
                kit::Check(IDC_SC_TIMER_COUNTDOWN, "Display a &countdown").At(3, 1)
                    .Bind(kit::Checked(r.EnableCountdownWindow)),
            kit::End(),
        });
    }
    if (!IsStart())
        rows.push_back(kit::Note(kStopManually));
    rows.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    kit::Build(this, std::move(rows));
    GetSafeHwnd()->setMinimumWidth(420);
    return CBCGPDialog::OnInitDialog();
}

void CPageSCTimer::OnDateChanged()
{
    // The order matters: UseDate is stored first, the control is then switched to it, and the last
    // call shows the stored date in the control's new state.
    UpdateData(TRUE);
    if (auto* when = dynamic_cast<CBCGPDateTimeCtrl*>(GetDlgItem(IDC_SC_DATE_TIME)))
        when->SetState(Options.Schedule.UseDate, TRUE);
    UpdateData(FALSE);
}

int EditStartOptions(CStartOptions& options, CWnd* pParentWnd)
{
    CPageSCTimer dlg(IDD_START_OPTIONS, pParentWnd);
    // Only the schedule is filled in and copied back; Repeat keeps its defaults in a start dialog.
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
