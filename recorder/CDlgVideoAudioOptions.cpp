/*
 * Lays out the options page and the time-lapse dialog as lists of controls bound to member fields,
 * with UpdateData moving the values either way. The page's handlers bring the fields up to date
 * first and then call RefreshDescription, which rewrites the codec text and applies the enabling
 * rules again. SetOptions belongs before OnInitDialog, which checks the stored device and binds
 * the copies. In the time-lapse dialog a changed capture value is copied to playback, and two
 * flags keep that from happening during setup or from inside itself.
 */
#include "recorder/CDlgVideoAudioOptions.h"

#include "platform/framework/DialogKit.h"
#include "platform/media/CWaveIn.h"
#include "recorder/ChooseCompression.h"
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"
#include "settings/ShowPrompt.h"

#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>

using namespace recorderids;

namespace {

constexpr const char* kPageCaption = "Video/Audio Options";
constexpr const char* kTimeLapseTitle = "Time-lapse Capture Setup";

} // namespace

CDlgVideoAudioOptions::CDlgVideoAudioOptions() : CBCGPPropertyPage(IDD_VIDEO_AUDIO_OPTIONS, 0)
{
    SetCaption(kPageCaption);
}

void CDlgVideoAudioOptions::SetOptions(const CVideoDeviceOptions& video,
                                       const CAudioDeviceOptions& audio)
{
    m_video.CopyFrom(video);
    m_audio = audio;
}

// Hands out the copies without reading the controls, so the fields must already be current. The
// "Record Audio" switch is not part of either structure; it stays in m_bRecordAudio.
void CDlgVideoAudioOptions::GetOptions(CVideoDeviceOptions& video, CAudioDeviceOptions& audio) const
{
    video.CopyFrom(m_video);
    audio = m_audio;
}

BOOL CDlgVideoAudioOptions::OnInitDialog()
{
    // A device the machine no longer has is the default device again.
    const int devices = GetWaveInDeviceCount();
    // Devices count from 0 and -1 is the default. With 2 devices a stored 2 becomes -1 and a
    // stored 1 stays. With none reported the stored choice is left alone.
    if (devices > 0 && m_audio.CameraDevice >= devices)
        m_audio.CameraDevice = -1;
    // The default takes entry 0, so device 0 is at entry 1 and each device sits one place later
    // than its number.
    QStringList deviceNames{LoadStringText(IDS_USE_DEFAULT_RECORDING_DEVICE)};
    for (int i = 0; i < devices; ++i)
        deviceNames << GetWaveInDeviceName(i);

    // Asked once while building: without a mixer command the volume button stays disabled and its
    // tip gives the reason.
    const bool mixer = !RecordingMixerCommand().isEmpty();
    // The rule looks at the field, not at the check box, so the field has to be read from the
    // controls before the rules are applied.
    const auto audio = [this] { return m_bRecordAudio != 0; };
    // If UpdateData refuses an entry, such as a frame rate outside 1 to 100, nothing is refreshed
    // and the rules stay as they were.
    const auto readAndRefresh = [this] {
        if (UpdateData(TRUE))
            RefreshDescription();
    };
    // The two capture radios share the binding on the first of them: CaptureMode is 0 for normal
    // and 1 for single frame, the value OnTimeLapseSetup tests for. The compressor button follows
    // AutoConfigure in the same way as the audio controls follow their switch.
    kit::Build(this, {
        kit::Group("Video"),
            kit::Label("Screen Capture frame &rate:"),
            kit::Edit(IDC_VA_FRAME_RATE).Beside().Width(50).MaxWidth(70)
                .Bind(kit::Number(m_video.FrameRate, 1, 100)),
            kit::Label("frames/sec").Beside(),
            kit::Radio(IDC_VA_NORMAL_CAPTURE, "&Normal Screen Capture (recommended)").Span(3)
                .Bind(kit::Choice(m_video.CaptureMode)),
            kit::Radio(IDC_VA_SINGLE_FRAME, "Single Frame Capture").Span(3),
            kit::Check(IDC_VA_TIME_LAPSE, "Time &Lapse Capture").Hidden()
                .Bind(kit::Checked(m_video.TimeLapse)).Action(readAndRefresh),
            kit::Button(IDC_VA_TIME_LAPSE_SETUP, "Time-Lapse Setup...").Beside().Hidden()
                .Action([this] { OnTimeLapseSetup(); }),
            kit::Check(IDC_VA_AUTO_CONFIGURE, "Auto &Configure").Bind(kit::Checked(m_video.AutoConfigure))
                .Action([this] { OnAutoConfigure(); }),
            kit::Button(IDC_VA_VIDEO_COMPRESSOR, "&Video Compressor...").Beside().Span(2)
                .EnableWhen([this] { return m_video.AutoConfigure == 0; })
                .Action([this] { OnVideoCompressor(); }),
        kit::End(),
        kit::Group("Audio"),
            kit::Check(IDC_VA_RECORD_AUDIO, "Record Audio").Bind(kit::Checked(m_bRecordAudio))
                .Action(readAndRefresh),
            kit::Combo(IDC_VA_AUDIO_DEVICE, deviceNames, "Recording device").Beside().Hidden()
                .EnableWhen(audio),
            kit::Button(IDC_VA_AUDIO_COMPRESSOR, "&Audio Compressor...").EnableWhen(audio)
                .Action([this] { OnAudioCompressor(); }),
            kit::Button(IDC_VA_SOURCE_VOLUME, "&Source and Volume...").Beside()
                .EnableWhen([audio, mixer] { return audio() && mixer; })
                .Tip(mixer ? QString() : NoRecordingMixerText())
                .Action([] { StartRecordingMixer(); }),
        kit::End(),
        kit::Group("Description:"),
            kit::MultiLine(IDC_VA_DESCRIPTION, "Description").Setup([](QPlainTextEdit* text) {
                text->setReadOnly(true);
                text->setMaximumHeight(60);
            }),
        kit::End(),
        kit::Stretch(),
    });
    // The base class fills the controls from the bound fields, so they have to be built by now.
    CBCGPPropertyPage::OnInitDialog();
    RefreshDescription();
    return TRUE;
}

// Call this after a change to the compressor or to a field that an EnableWhen rule reads. If the
// text control is not there, the rules are still applied.
void CDlgVideoAudioOptions::RefreshDescription()
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_VA_DESCRIPTION)))
        text->setPlainText(LoadStringText(IDS_VIDEO_CODEC_DESCRIPTION)
                               .arg(GetVideoCompressorName(m_video.Compressor)));
    kit::ApplyRules(this);
}

void CDlgVideoAudioOptions::OnVideoCompressor()
{
    if (ChooseVideoCompressor(this, m_video.Compressor))
        RefreshDescription();
}

void CDlgVideoAudioOptions::OnAudioCompressor()
{
    // The format is chosen first; the controls are then read so that the refresh works with what
    // the page shows now.
    if (ChooseAudioFormat(m_audio.WaveFormat, this) && UpdateData(TRUE))
        RefreshDescription();
}

void CDlgVideoAudioOptions::OnAutoConfigure()
{
    // The tick is read directly and the field set by hand, so an invalid entry elsewhere on the
    // page cannot block the switch.
    if (kit::Ticked(this, IDC_VA_AUTO_CONFIGURE)) {
        // The notice explains the choice; whatever the user answers, the choice is made.
        ShowPrompt(prompt_ids::kAutoConfigureVideo, prompt_ids::IDS_AUTO_CONFIGURE_VIDEO, TRUE);
        // Replaces the compressor chosen by hand. Unticking later does not bring that one back; it
        // keeps the filled-in values and enables the compressor button.
        FillVideoCompressOptions(m_video.Compressor);
        m_video.AutoConfigure = 1;
    } else {
        m_video.AutoConfigure = 0;
    }
    RefreshDescription();
}

void CDlgVideoAudioOptions::OnTimeLapseSetup()
{
    // Each array keeps frames, amount and unit in that order, matching the constructor's
    // parameters.
    const int* lapse = m_video.Reserved1;
    const int* playback = m_video.Reserved2;
    CDlgTimeLapseSetup dialog(m_video.CaptureMode == 1, lapse[0], lapse[1], lapse[2], playback[0],
                              playback[1], playback[2], this);
    dialog.DoModal();
}

CDlgTimeLapseSetup::CDlgTimeLapseSetup(int singleFrame, int captureFrames, int captureAmount,
                                       int captureUnit, int playbackFrames, int playbackAmount,
                                       int playbackUnit, CWnd* pParentWnd)
    : CBCGPDialog(IDD_TIME_LAPSE_SETUP, pParentWnd), m_bSingleFrame(singleFrame),
      m_nCaptureFrames(captureFrames), m_nCaptureAmount(captureAmount),
      m_nCaptureUnit(captureUnit), m_nPlaybackFrames(playbackFrames),
      m_nPlaybackAmount(playbackAmount), m_nPlaybackUnit(playbackUnit)
{
}

BOOL CDlgTimeLapseSetup::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(kTimeLapseTitle);
    // In single-frame mode the whole capture group is disabled, while playback can still be set.
    const auto capture = [this] { return m_bSingleFrame == 0; };
    const auto changed = [this] { OnCaptureChanged(); };
    // The spin boxes follow every change of their value, typed, stepped or set.
    const auto follow = [this](QSpinBox* spin) {
        // The spin box is also the connection's context object, so the connection ends with it.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this] { OnCaptureChanged(); });
    };
    // Only the capture controls report changes. Playback can therefore be edited by itself and
    // keeps its value until capture changes again. The unit radios follow the order of Unit:
    // seconds 0, minutes 1, hours 2.
    kit::Build(this, {
        kit::Group("Capture"),
            kit::Spin(IDC_TL_CAPTURE_FRAMES, 1, 9999, "Capture frames").Bind(kit::Position(m_nCaptureFrames))
                .EnableWhen(capture).Setup(follow),
            kit::Label("frame(s) every").Beside(),
            kit::Spin(IDC_TL_CAPTURE_AMOUNT, 1, 9999, "Capture every").Beside()
                .Bind(kit::Position(m_nCaptureAmount)).EnableWhen(capture).Setup(follow),
            kit::Radio(IDC_TL_CAPTURE_SECONDS, "&Seconds").Bind(kit::Choice(m_nCaptureUnit))
                .EnableWhen(capture).Action(changed),
            kit::Radio(IDC_TL_CAPTURE_MINUTES, "&Minutes").Beside().EnableWhen(capture).Action(changed),
            kit::Radio(IDC_TL_CAPTURE_HOURS, "&Hours").Beside().EnableWhen(capture).Action(changed),
        kit::End(),
        kit::Group("Playback"),
            kit::Spin(IDC_TL_PLAYBACK_FRAMES, 1, 9999, "Playback frames").Bind(kit::Position(m_nPlaybackFrames)),
            kit::Label("frame(s) every").Beside(),
            kit::Spin(IDC_TL_PLAYBACK_AMOUNT, 1, 9999, "Playback every").Beside()
                .Bind(kit::Position(m_nPlaybackAmount)),
            kit::Radio(IDC_TL_PLAYBACK_SECONDS, "S&econds").Bind(kit::Choice(m_nPlaybackUnit)),
            kit::Radio(IDC_TL_PLAYBACK_MINUTES, "M&inutes").Beside(),
            kit::Radio(IDC_TL_PLAYBACK_HOURS, "H&ours").Beside(),
        kit::End(),
        kit::Button(IDC_TL_DEFAULT, "&Default").Action([this] { OnDefault(); }),
        kit::Stretch(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    // Filling the spin boxes fires their change signals. The flag is still false at this point, so
    // the stored playback values are not overwritten by the capture values.
    CBCGPDialog::OnInitDialog();
    m_bInitialised = true;
    return TRUE;
}

// Reads all the controls, copies capture over playback and writes everything back. Setting capture
// to 10 frames every 2 minutes makes playback 10, 2 and Minutes, whatever it was before.
void CDlgTimeLapseSetup::OnCaptureChanged()
{
    if (!m_bInitialised || m_bFollowing)
        return;
    // Writing the controls below changes no capture value, but a spin box told of its own value
    // again must not start over.
    m_bFollowing = true;
    // The guard clears the flag on the early return too; left set, it would stop playback from
    // following for good.
    const auto done = qScopeGuard([this] { m_bFollowing = false; });
    if (!UpdateData(TRUE))
        return;
    m_nPlaybackFrames = m_nCaptureFrames;
    m_nPlaybackAmount = m_nCaptureAmount;
    m_nPlaybackUnit = m_nCaptureUnit;
    UpdateData(FALSE);
}

void CDlgTimeLapseSetup::OnDefault()
{
    m_nCaptureFrames = m_nPlaybackFrames = 5;
    m_nCaptureAmount = m_nPlaybackAmount = 1;
    m_nCaptureUnit = m_nPlaybackUnit = Seconds;
    // The boxes are written one after another. Without the flag, the first change would read the
    // dialog back while the amount box still showed, say, 30, and that 30 would replace the
    // default of 1.
    m_bFollowing = true;
    UpdateData(FALSE);
    m_bFollowing = false;
}
