/*
 * Plays a video file in a dialog and lets the user send it to an output. The nested Player reads
 * pictures on the user-interface thread, timed by a clock and a single-shot timer, and calls
 * onChanged, from which ShowPlayerState refreshes the Play button and the position. OnInitDialog
 * builds the controls and leaves the start of playing to the event loop. The FTP, HTTP, Mail, Tool
 * and File buttons run one output at once and leave the dialog open, while OK only checks that an
 * output is selected and closes.
 */
#include "recorder/CDlgPreviewVideo.h"

#include "capture/VideoLists.h"
#include "options/CaptureResult.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CMailOptions.h"
#include "outputs/COutput.h"
#include "outputs/COutputs.h"
#include "pages/CSheetQuorvex.h"
#include "pages/ProfileSheets.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "platform/media/VideoFileReader.h"
#include "recorder/RecorderIds.h"
#include "recorder/RecorderSeams.h"
#include "resources/StringTable.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// One command button: the id decides in OnInitDialog what a click does, and the & in a caption
// marks its shortcut letter.
struct ButtonSpec
{
    UINT id;
    const char* caption;
};

// The order here is the order on screen. IDOK must stay first, because it opens the row and the
// others are placed beside the one before.
const ButtonSpec kButtons[] = {
    {IDOK, "Output Now!"},
    {recorderids::IDC_OUTPUT_OPTIONS, "Output Options..."},
    {recorderids::IDC_OUTPUT_FTP, "&FTP"},
    {recorderids::IDC_OUTPUT_HTTP, "&HTTP"},
    {recorderids::IDC_OUTPUT_MAIL, "&Mail"},
    {recorderids::IDC_OUTPUT_TOOL, "&Tool"},
    {recorderids::IDC_OUTPUT_FILE, "&File"},
    {IDCANCEL, "Cancel"},
};

} // namespace

// The player: shows the file's pictures one after another, each at its own time from the start,
// fitted into the widget on black. The last picture stays when the file ends; Play then plays it
// again from the start, and Pause holds the picture on screen.
class CDlgPreviewVideo::Player : public QWidget
{
public:
    explicit Player(QWidget* parent) : QWidget(parent)
    {
        // Qt does not clear the background of such a widget, so paintEvent has to cover its whole
        // area, which the black fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // One shot per picture: ShowNext starts the timer again when it holds a picture that is
        // not yet due.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ShowNext(); });
    }

    // Told whenever playing starts or stops and whenever another picture is shown.
    std::function<void()> onChanged;

    // False, with the reason, when the file cannot be played.
    bool Play(const QString& path, QString* error)
    {
        // Kept because Restart opens the file anew, also when Toggle replays it after the end.
        m_path = path;
        if (!Restart()) {
            *error = m_reader.GetError();
            return false;
        }
        // Restart has already run ShowNext, so a count of 0 here means that the file opened but
        // its first read gave no picture.
        if (m_shown == 0) {
            *error = "it holds no pictures";
            m_playing = false;
            return false;
        }
        return true;
    }
    void Stop() { m_timer.stop(); }

    // Play or Pause, as the button says.
    void Toggle()
    {
        if (m_playing) {
            m_timer.stop();
            // Now() adds the running clock only while m_playing is set, so the position must be
            // taken before the flag falls. Paused 1500 ms after going on from 2000, it becomes
            // 3500.
            m_position = Now();
            m_playing = false;
        } else if (m_ended) {
            Restart();
        } else {
            // Goes on from m_position: the clock starts again at 0, and ShowNext picks up the
            // picture held back before the pause.
            m_playing = true;
            m_clock.start();
            ShowNext();
        }
        Changed();
    }

    bool IsPlaying() const { return m_playing; }
    bool CanPlay() const { return m_opened; }
    const QImage& GetPicture() const { return m_picture; }
    int GetShownCount() const { return m_shown; }
    // Milliseconds from the start of the file of the picture shown, and the file's length.
    qint64 GetShownAt() const { return m_shownAt; }
    qint64 GetLength() const { return m_length; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        // A picture is shrunk to fit but not enlarged. One of 1920 x 1080 in a 480 x 300 widget
        // becomes 480 x 270 and sits 15 pixels from the top; one of 320 x 200 keeps its size and
        // is centred.
        QSize size = m_picture.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        // Smoothing is needed only when the picture is scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, size != m_picture.size());
        painter.drawImage(target, m_picture);
    }

private:
    // Opens the file again and plays it from its first picture.
    bool Restart()
    {
        // A waiting timer and a held picture belong to the previous reading and would otherwise
        // mix into the new one.
        m_timer.stop();
        m_pending = QImage();
        m_ended = false;
        m_opened = m_reader.Open(m_path);
        if (!m_opened)
            return false;
        m_length = m_reader.GetDurationMs();
        m_position = 0;
        m_playing = true;
        // Makes ShowNext show the first picture at once, even when its time is later than 0.
        m_first = true;
        m_clock.start();
        // Runs directly, not through the timer, so the first picture is set before Restart
        // returns.
        ShowNext();
        return true;
    }

    // Milliseconds into the file now.
    qint64 Now() const { return m_position + (m_playing ? m_clock.elapsed() : 0); }

    // The callback is optional; the dialog sets it before it calls Play.
    void Changed()
    {
        if (onChanged)
            onChanged();
    }

    // Shows the picture that is due and waits for the next one; pictures already late when a
    // busy machine gets to them are skipped, but never the first or the last.
    void ShowNext()
    {
        // A pause ends the chain here, and Toggle starts it again.
        if (!m_playing)
            return;
        qint64 due = 0;
        // A held picture has already been read from the file, so it is used before another is
        // read; its time comes from m_pendingDue.
        QImage next = m_pending.isNull() ? m_reader.ReadFrame(&due) : m_pending;
        if (!m_pending.isNull())
            due = m_pendingDue;
        m_pending = QImage();
        while (!next.isNull()) {
            if (due > Now() && !m_first) {
                m_pending = next;
                m_pendingDue = due;
                // Waits one second at most and then looks again. A picture due in 2500 ms is
                // reached after waits of about 1000, 1000 and 500 ms.
                m_timer.start(int(qMin<qint64>(due - Now(), 1000)));
                return;
            }
            // Reads one picture ahead to learn whether this one is already overtaken. At 500 ms,
            // with pictures due at 400, 440, 480 and 520, the first two are skipped because their
            // successors are due too; 480 is shown and 520 is held for the timer.
            qint64 afterDue = 0;
            QImage after = m_reader.ReadFrame(&afterDue);
            // A null successor marks the last picture, which is shown however late it is.
            if (m_first || after.isNull() || afterDue > Now()) {
                m_first = false;
                m_picture = next;
                m_shownAt = due;
                ++m_shown;
                update();
                Changed();
            }
            next = after;
            due = afterDue;
        }
        // The end: the last picture stays.
        m_playing = false;
        m_ended = true;
        // The last picture starts before the file ends, say at 9960 of 10000 ms; the position then
        // reads 10000. The larger value is kept if the reported length is the shorter one.
        m_shownAt = std::max(m_shownAt, m_length);
        Changed();
    }

    VideoFileReader m_reader;
    QString m_path;
    QElapsedTimer m_clock;
    qint64 m_position = 0; // where playing went on from
    QTimer m_timer;
    QImage m_picture;
    QImage m_pending;
    // Meaningful only while m_pending holds a picture.
    qint64 m_pendingDue = 0;
    qint64 m_shownAt = 0;
    qint64 m_length = 0;
    // Counts on through replays; Restart does not set it back.
    int m_shown = 0;
    bool m_opened = false;
    bool m_playing = false;
    bool m_ended = false;
    bool m_first = true;
};

namespace {

// "m:ss".
QString Clock(qint64 ms)
{
    // Parts of a second are cut off and minutes run on past 59: 125900 ms gives "2:05" and 3725000
    // ms gives "62:05".
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The sheet gets the caller's outputs themselves, so a caller that wants Cancel to undo changes
// passes a copy, as OnOutputOptions does. False also when no sheet could be made.
bool OpenOutputSheet(COutputs& outputs, CWnd* parent)
{
    std::unique_ptr<CSheetQuorvex> sheet(CreateOutputSheet(&outputs, parent, 0));
    return sheet && sheet->DoModal() == IDOK;
}

CDlgPreviewVideo::CDlgPreviewVideo(COutputs* outputs, const QString& path, CWnd* pParentWnd)
    : CDialog(recorderids::IDD_PREVIEW_VIDEO, pParentWnd), m_pOutputs(outputs), m_strPath(path)
{
}

CDlgPreviewVideo::~CDlgPreviewVideo()
{
    // Stops the timer, so that no further picture is read while the dialog goes down.
    if (m_player)
        m_player->Stop();
}

BOOL CDlgPreviewVideo::OnInitDialog()
{
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle("Preview Video");
    kit::Table rows{
        kit::Custom(0, [this](QWidget* parent) -> QWidget* {
            m_player = new Player(parent);
            m_player->setMinimumSize(480, 300);
            return m_player;
        }, "Preview Video"),
        kit::Button(recorderids::IDC_PREVIEW_PLAY, "&Pause").MaxWidth(90).Action([this] { m_player->Toggle(); })
            .Setup([this](QPushButton* b) { b->setAutoDefault(false); m_play = b; }),
        kit::Note(QString()).Name("Position").Beside().Setup([this](QLabel* label) { m_position = label; }),
        kit::Note(QString()).Name("Player message").Hidden().Setup([this](QLabel* label) { m_message = label; }),
        kit::Panel(),
    };
    // One row of commands: OK outputs, the others pick or set up outputs, Cancel closes.
    for (const ButtonSpec& spec : kButtons) {
        const UINT id = spec.id;
        // Auto-default is turned off because Enter in a QDialog presses such a button, and these
        // commands should need a deliberate choice.
        kit::Control button = kit::Button(int(id), spec.caption).Setup([](QPushButton* b) { b->setAutoDefault(false); })
                                  .Action([this, id] {
                                      if (id == IDOK)
                                          OnOK();
                                      else if (id == IDCANCEL)
                                          OnCancel();
                                      else if (id == recorderids::IDC_OUTPUT_OPTIONS)
                                          OnOutputOptions();
                                      else
                                          OnOutputButton(id);
                                  });
        rows.push_back(id == IDOK ? button : button.Beside());
    }
    rows.push_back(kit::End());
    kit::Build(this, std::move(rows));
    // Row 0 holds the player, the first control built, so it takes the spare height when the
    // dialog grows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->setRowStretch(0, 1);
    // Without outputs there is nothing to set up.
    GetDlgItem(recorderids::IDC_OUTPUT_OPTIONS)->setEnabled(m_pOutputs != nullptr);

    CDialog::OnInitDialog();
    if (!m_strPath.isEmpty()) {
        // Started from the event loop, once the dialog is on screen.
        m_player->onChanged = [this] { ShowPlayerState(); };
        // The player is the timer's context object: if it is destroyed first, Qt drops the call
        // and the lambda does not touch a dead widget.
        QTimer::singleShot(0, m_player, [this] {
            QString why;
            if (m_player->Play(m_strPath, &why))
                return;
            // A file that does not open fails before ShowNext runs, so onChanged was not called
            // and the button must be refreshed here.
            ShowPlayerState();
            // The outputs still run on a file that cannot be played here.
            m_message->setText("This video cannot be played here: " + why);
            m_message->show();
        });
    }
    return TRUE;
}

void CDlgPreviewVideo::ShowPlayerState()
{
    // Both controls are filled in by the Setup steps of OnInitDialog; until then there is nothing
    // to update.
    if (!m_play || !m_position)
        return;
    const bool playing = m_player->IsPlaying();
    m_play->setText(playing ? "&Pause" : "&Play");
    m_play->setAccessibleName(playing ? "Pause" : "Play");
    // A file that did not open leaves the button disabled and the position empty.
    m_play->setEnabled(m_player->CanPlay());
    m_position->setText(m_player->CanPlay()
                            ? Clock(m_player->GetShownAt()) + " / " + Clock(m_player->GetLength())
                            : QString());
}

bool CDlgPreviewVideo::IsPlaying() const
{
    return m_player && m_player->IsPlaying();
}

const QImage& CDlgPreviewVideo::GetShownPicture() const
{
    // A reference is returned, so the empty picture must live on after the call.
    static const QImage none;
    return m_player ? m_player->GetPicture() : none;
}

int CDlgPreviewVideo::GetShownPictureCount() const
{
    return m_player ? m_player->GetShownCount() : 0;
}

QString CDlgPreviewVideo::GetPlayerMessage() const
{
    // isHidden asks about the label itself, so the text is also given while the dialog as a whole
    // is not on screen.
    return m_message && !m_message->isHidden() ? m_message->text() : QString();
}

void CDlgPreviewVideo::OnOK()
{
    // With no output selected the dialog stays open after the message, so the user can pick one or
    // cancel.
    if (!m_pOutputs || m_pOutputs->m_Result.empty()) {
        AskMessage(LoadStringText(recorderids::IDS_NO_OUTPUT_SELECTED), MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}

void CDlgPreviewVideo::OnCancel()
{
    // Any answer but yes keeps the dialog and its video open.
    if (AskYesNo(LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE)))
        EndDialog(IDCANCEL);
}

// Runs a single output on the file at once, whether or not it is among those selected for OK.
// Without a file or outputs, or with an id that has no output, it does nothing.
void CDlgPreviewVideo::OnOutputButton(UINT id)
{
    if (m_strPath.isEmpty() || !m_pOutputs)
        return;
    COutput* output = nullptr;
    switch (id) {
    case recorderids::IDC_OUTPUT_FILE:
        output = m_pOutputs->GetFileOutput();
        break;
    case recorderids::IDC_OUTPUT_MAIL:
        output = static_cast<COutput*>(m_pOutputs->GetMailOptions());
        break;
    case recorderids::IDC_OUTPUT_TOOL:
        output = static_cast<COutput*>(m_pOutputs->GetExternalToolOptions());
        break;
    case recorderids::IDC_OUTPUT_FTP:
        output = static_cast<COutput*>(m_pOutputs->GetFTPOptions());
        break;
    case recorderids::IDC_OUTPUT_HTTP:
        output = static_cast<COutput*>(m_pOutputs->GetHTTPOptions());
        break;
    default:
        break;
    }
    if (!output)
        return;
    CaptureResult result;
    result.Files << m_strPath;
    output->Output(result);
}

void CDlgPreviewVideo::OnOutputOptions()
{
    // Only video outputs can be edited here; the cast also gives null when there are no outputs.
    auto* video = dynamic_cast<CVideoOutputs*>(m_pOutputs);
    if (!video)
        return;
    // The sheet works on a copy that is written back only when it is confirmed, so Cancel leaves
    // the dialog's outputs as they were.
    CVideoOutputs copy;
    copy = *video;
    // A sheet function set in the recorder's seams takes the place of OpenOutputSheet and must
    // likewise return true to accept the changes.
    const auto& seam = GetRecorderSeams().outputSheet;
    if (seam ? seam(copy, this) : OpenOutputSheet(copy, this))
        *video = copy;
}
