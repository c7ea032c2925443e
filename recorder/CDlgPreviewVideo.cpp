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
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <mutex>

namespace {

std::mutex g_sheetLock;
OutputSheetOpener g_sheetOpener;

OutputSheetOpener SheetOpener()
{
    std::lock_guard<std::mutex> guard(g_sheetLock);
    return g_sheetOpener;
}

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

QString Plain(const char* caption)
{
    return QString(caption).remove('&');
}

} // namespace

void SetOutputSheetOpener(OutputSheetOpener opener)
{
    std::lock_guard<std::mutex> guard(g_sheetLock);
    g_sheetOpener = std::move(opener);
}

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
        m_player->stop();
}

BOOL CDlgPreviewVideo::OnInitDialog()
{
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle("Preview Video");
    auto* layout = new QVBoxLayout(dialog);
    m_video = new QVideoWidget(dialog);
    m_video->setAccessibleName("Preview Video");
    m_video->setMinimumSize(480, 300);
    layout->addWidget(m_video, 1);
    m_message = new QLabel(dialog);
    m_message->setAccessibleName("Player message");
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    auto* row = new QHBoxLayout;
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(spec.caption, dialog);
        button->setAccessibleName(Plain(spec.caption));
        button->setAutoDefault(false);
        SetDlgItem(spec.id, button);
        row->addWidget(button);
        const UINT id = spec.id;
        QObject::connect(button, &QPushButton::clicked, dialog, [this, id] {
            if (id == IDOK)
                OnOK();
            else if (id == IDCANCEL)
                OnCancel();
            else if (id == recorderids::IDC_OUTPUT_OPTIONS)
                OnOutputOptions();
            else
                OnOutputButton(id);
        });
    }
    GetDlgItem(recorderids::IDC_OUTPUT_OPTIONS)->setEnabled(bool(SheetOpener()) && m_pOutputs);
    layout->addLayout(row);

    m_player = new QMediaPlayer(dialog);
    m_player->setVideoOutput(m_video);
    QObject::connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, dialog,
                     [this](const QVideoFrame& frame) {
                         if (frame.isValid())
                             m_bPictureShown = true;
                     });
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, dialog,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::LoadedMedia ||
                             status == QMediaPlayer::BufferedMedia)
                             m_bLoaded = true;
                         if (status == QMediaPlayer::EndOfMedia)
                             RetryWithoutPicture();
                     });
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, dialog,
                     [this](QMediaPlayer::Error, const QString& text) {
                         if (RetryWithoutPicture())
                             return;
                         // The outputs still run on a file that cannot be played here.
                         m_message->setText("This video cannot be played here: " + text);
                         m_message->show();
                     });
    CDialog::OnInitDialog();
    if (!m_strPath.isEmpty()) {
        m_player->setSource(QUrl::fromLocalFile(m_strPath));
        // Started from the event loop, once the dialog is on screen and the thread is free to
        // answer the back end.
        QTimer::singleShot(0, m_player, [this] {
            ++m_nPlayAttempts;
            m_player->play();
        });
    }
    return TRUE;
}

bool CDlgPreviewVideo::RetryWithoutPicture()
{
    constexpr int kMostAttempts = 4;
    if (m_bPictureShown || !m_bLoaded || m_nPlayAttempts >= kMostAttempts)
        return false;
    ++m_nPlayAttempts;
    m_player->stop();
    QTimer::singleShot(200, m_player, [this] { m_player->play(); });
    return true;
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
    const OutputSheetOpener opener = SheetOpener();
    auto* video = dynamic_cast<CVideoOutputs*>(m_pOutputs);
    if (!opener || !video)
        return;
    CVideoOutputs copy;
    copy = *video;
    if (opener(copy, this))
        *video = copy;
}
