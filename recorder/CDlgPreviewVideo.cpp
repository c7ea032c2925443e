#include "recorder/CDlgPreviewVideo.h"

#include "capture/VideoLists.h"
#include "capture/options/CaptureResult.h"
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

namespace {

struct ButtonSpec
{
    UINT id;
    const char* caption;
};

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
// fitted into the widget on black. The last picture stays when the file ends.
class CDlgPreviewVideo::Player : public QWidget
{
public:
    explicit Player(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ShowNext(); });
    }

    // False, with the reason, when the file cannot be played.
    bool Play(const QString& path, QString* error)
    {
        if (!m_reader.Open(path)) {
            *error = m_reader.GetError();
            return false;
        }
        m_clock.start();
        ShowNext();
        if (m_shown == 0) {
            *error = "it holds no pictures";
            return false;
        }
        return true;
    }
    void Stop() { m_timer.stop(); }

    const QImage& GetPicture() const { return m_picture; }
    int GetShownCount() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        QSize size = m_picture.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, size != m_picture.size());
        painter.drawImage(target, m_picture);
    }

private:
    // Shows the picture that is due and waits for the next one; pictures already late when a
    // busy machine gets to them are skipped, but never the first or the last.
    void ShowNext()
    {
        qint64 due = 0;
        QImage next = m_pending.isNull() ? m_reader.ReadFrame(&due) : m_pending;
        if (!m_pending.isNull())
            due = m_pendingDue;
        m_pending = QImage();
        while (!next.isNull()) {
            if (due > m_clock.elapsed() && m_shown > 0) {
                m_pending = next;
                m_pendingDue = due;
                m_timer.start(int(qMin<qint64>(due - m_clock.elapsed(), 1000)));
                return;
            }
            qint64 afterDue = 0;
            QImage after = m_reader.ReadFrame(&afterDue);
            if (m_shown == 0 || after.isNull() || afterDue > m_clock.elapsed()) {
                m_picture = next;
                ++m_shown;
                update();
            }
            next = after;
            due = afterDue;
        }
    }

    VideoFileReader m_reader;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QImage m_picture;
    QImage m_pending;
    qint64 m_pendingDue = 0;
    int m_shown = 0;
};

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
        kit::Note(QString()).Name("Player message").Hidden().Setup([this](QLabel* label) { m_message = label; }),
        kit::Panel(),
    };
    // One row of commands: OK outputs, the others pick or set up outputs, Cancel closes.
    for (const ButtonSpec& spec : kButtons) {
        const UINT id = spec.id;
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
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->setRowStretch(0, 1);
    GetDlgItem(recorderids::IDC_OUTPUT_OPTIONS)->setEnabled(m_pOutputs != nullptr);

    CDialog::OnInitDialog();
    if (!m_strPath.isEmpty()) {
        // Started from the event loop, once the dialog is on screen.
        QTimer::singleShot(0, m_player, [this] {
            QString why;
            if (m_player->Play(m_strPath, &why))
                return;
            // The outputs still run on a file that cannot be played here.
            m_message->setText("This video cannot be played here: " + why);
            m_message->show();
        });
    }
    return TRUE;
}

const QImage& CDlgPreviewVideo::GetShownPicture() const
{
    static const QImage none;
    return m_player ? m_player->GetPicture() : none;
}

int CDlgPreviewVideo::GetShownPictureCount() const
{
    return m_player ? m_player->GetShownCount() : 0;
}

QString CDlgPreviewVideo::GetPlayerMessage() const
{
    return m_message && !m_message->isHidden() ? m_message->text() : QString();
}

void CDlgPreviewVideo::OnOK()
{
    if (!m_pOutputs || m_pOutputs->m_Result.empty()) {
        AskMessage(LoadStringText(recorderids::IDS_NO_OUTPUT_SELECTED), MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}

void CDlgPreviewVideo::OnCancel()
{
    if (AskYesNo(LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE)))
        EndDialog(IDCANCEL);
}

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
    auto* video = dynamic_cast<CVideoOutputs*>(m_pOutputs);
    if (!video)
        return;
    CVideoOutputs copy;
    copy = *video;
    const auto& seam = GetRecorderSeams().outputSheet;
    if (seam ? seam(copy, this) : OpenOutputSheet(copy, this))
        *video = copy;
}
