/*
 * Lets the user pick a camera, see its picture and record it with optional sound into the AVI and
 * sound paths handed in. The constructor reads the stored settings, OnInitDialog lists the
 * sources, binds the controls to the profile and puts the capture window m_wndCap inside the
 * preview window, and a posted call then connects the source. OnStart hands the profile's sound
 * and compressor choices to m_wndCap, and Stop, Cancel or a lost camera end the run through
 * EndRecording. Opening a source can let clicks through, so Connect, OnOK and OnCancel first ask
 * m_wndCap whether it is still connecting.
 */
#include "recorder/CDlgRecordCamera.h"

#include "capture/CVideoCapture.h"
#include "grab/ScreenBackEnd.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DialogKit.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/CaptureDriver.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "recorder/ChooseCompression.h"
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace recorderids;

namespace {

constexpr const char* kSection = "General";
constexpr const char* kDevice = "Device";
constexpr const char* kPreview = "Preview";
constexpr const char* kMainWndPos = "MainWndPos";
constexpr const char* kMotionDetection = "MotionDetection";
constexpr const char* kReconnect = "Reconnect";
constexpr const char* kReconnectTime = "ReconnectTime";
constexpr const char* kArchiveAVI = "ArchiveAVI";
constexpr const char* kUseAVI = "UseAVI";
constexpr const char* kFramesPerSecond = "FramesPerSecond";
constexpr const char* kAVIChangeInterval = "AVIChangeInterval";

constexpr const char* kTitle = "Record Camera";
constexpr const char* kCameraIcon = "camera-web"; // the window's icon, shown while minimised
constexpr const char* kPreviewTitle = "Preview window";
constexpr const char* kConnectFailed = "Failed to connect to device!";
constexpr const char* kNoDevice = "No device selected!";
constexpr const char* kDeviceLost = "The camera stopped (%1). The recording ends; what was recorded is kept.";
constexpr int kPreviewFramesPerSecond = 15;
constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;

// The saves that write a row of the window's settings.
enum : unsigned
{
    // Each value is a bit of its own, given to In() on a settings row and to WriteSection() when
    // saving: the device row is written by OnDeviceChanged, the position row by OnDestroy. Rows
    // marked In(0) carry neither bit.
    kDeviceChoice = 1,
    kWindowPlace = 2,
};

// Keys typed into the preview window go nowhere.
class SwallowKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // True from an event filter ends the event's delivery, so key presses and releases stop
        // here while paint, mouse and close events go on to the window.
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

// Puts window to the right of beside, else to its left, else below it, else above it: the first
// side where it fits in the screen's available area (the right side, clipped, when none does).
void PlaceBeside(QWidget* window, QWidget* beside)
{
    // The frame geometry includes the title bar and borders, so the gap is measured from the
    // visible edge of the other window.
    const QRect by = beside->frameGeometry();
    const QScreen* screen = beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds, as this window has it.
    const QSize frame = beside->frameGeometry().size() - beside->geometry().size();
    const QSize size = window->size() + frame;
    const int gap = 8;
    // QRect::right() is the last column inside, hence the + 1. A neighbour at left 100 and 400
    // wide has right() 499, so the first try starts at 499 + 1 + 8 = 508. The order of the entries
    // is the order of preference.
    const QPoint tries[] = {
        {by.right() + 1 + gap, by.top()},
        {by.left() - gap - size.width(), by.top()},
        {by.left(), by.bottom() + 1 + gap},
        {by.left(), by.top() - gap - size.height()},
    };
    QPoint at = tries[0];
    for (const QPoint& p : tries)
        if (area.contains(QRect(p, size))) {
            at = p;
            break;
        }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a window wider than the area then sits at its left edge. In an area from 0 to
    // 1919, a window 656 wide is moved to x = 1264 at most.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    window->move(at);
}

} // namespace

CRecordPreviewDlg::CRecordPreviewDlg(CWnd* pParentWnd) : CDialog(IDD_RECORD_PREVIEW, pParentWnd) {}

// The filter is a child of the window and is deleted with it. The layout has no margins so that
// the picture reaches the window's edges; CDlgRecordCamera::OnInitDialog finds this layout again
// and adds the capture window to it, so it must exist once Create has returned.
BOOL CRecordPreviewDlg::OnInitDialog()
{
    QWidget* window = GetSafeHwnd();
    window->setWindowTitle(kPreviewTitle);
    window->installEventFilter(new SwallowKeys(window));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    return CDialog::OnInitDialog();
}

CWriteAVI::CWriteAVI() : Day(CTM().GetSystemTime().wDay)
{
    using namespace optionfields;
    static const OptionFields<CWriteAVI> settings{
        Field(kUseAVI, &CWriteAVI::UseAVI).In(0),
        Field(kArchiveAVI, &CWriteAVI::ArchiveAVI).In(0),
        Field(kFramesPerSecond, &CWriteAVI::FramesPerSecond).In(0),
        Field(kAVIChangeInterval, &CWriteAVI::AVIChangeInterval).In(0),
    };
    settings.ReadSection(kSection, *this);
}

// One table serves the full read in the constructor and both partial writes. It is a local static,
// built at the first call and shared by later windows, so it holds pointers to members and no
// values of a particular window.
const OptionFields<CDlgRecordCamera>& CDlgRecordCamera::Settings()
{
    using namespace optionfields;
    using D = CDlgRecordCamera;
    static const OptionFields<D> settings{
        Field(kDevice, &D::m_nDevice).In(kDeviceChoice),
        Field(kPreview, &D::m_bPreviewAtStart).In(0),
        // Where the window stood, as "left,top"; never read back.
        Written<D>(kMainWndPos, FieldType::Text,
                   [](const D& d) { return QVariant(QStringLiteral("%1,%2").arg(d.m_place.x()).arg(d.m_place.y())); })
            .In(kWindowPlace),
        Field(kMotionDetection, &D::MotionDetection).In(0),
        Field(kReconnect, &D::Reconnect).In(0),
        Field(kReconnectTime, &D::ReconnectTime).In(0),
    };
    return settings;
}

CDlgRecordCamera::CDlgRecordCamera(CVideoCapture* profile, const QString& aviPath,
                                   const QString& wavPath, CWnd* pParentWnd)
    : CBCGPDialog(IDD_RECORD_CAMERA, pParentWnd), m_pProfile(profile), m_aviPath(aviPath),
      m_wavPath(wavPath)
{
    // Read here and not in OnInitDialog, because the device list is compared with the stored
    // m_nDevice while it is being filled.
    Settings().ReadSection(kSection, *this);
}

CDlgRecordCamera::~CDlgRecordCamera() = default;

BOOL CDlgRecordCamera::OnInitDialog()
{
    QWidget* window = GetSafeHwnd();
    window->setWindowTitle(kTitle);
    window->setWindowIcon(QIcon::fromTheme(kCameraIcon));
    // The controls below are bound to fields of the profile and Refresh reads it without a check,
    // so without a profile the window gets no controls, no preview and no capture window.
    if (!m_pProfile)
        return CBCGPDialog::OnInitDialog();
    CVideoCapture& p = *m_pProfile;

    // The devices, each "name\tversion" (the name alone without a version).
    QStringList devices;
    // The combo's rows and m_drivers grow together, so row n is the driver m_drivers[n]. The row
    // is taken before push_back, when the size is still the index of the new entry: with drivers 0
    // and 2 and a stored device 2, m_nDeviceChoice becomes 1. A stored device that is not in the
    // list leaves it at -1.
    for (int index : GetCaptureDriverIndexes()) {
        QString name, version;
        GetCaptureDriverDescription(index, name, version);
        if (index == m_nDevice)
            m_nDeviceChoice = int(m_drivers.size());
        m_drivers.push_back(index);
        devices << (version.isEmpty() ? name : name + "\t" + version);
    }
    // A single source is the one the user will record from: chosen, so that Start is ready.
    if (m_nDeviceChoice < 0 && m_drivers.size() == 1) {
        m_nDeviceChoice = 0;
        m_nDevice = m_drivers.front();
    }
    // The sound devices, after the default one; a device no longer there is the default again.
    QStringList audio;
    const int inputs = GetWaveInDeviceCount();
    if (inputs > 0 && p.AudioDevice.CameraDevice >= inputs)
        p.AudioDevice.CameraDevice = -1;
    // Row 0 is the default device, stored as -1, so rows are one higher than device numbers:
    // device 2 is row 3. OnStart subtracts the one again.
    m_nAudioChoice = p.AudioDevice.CameraDevice + 1;
    if (inputs > 0) {
        audio << LoadStringText(IDS_USE_DEFAULT_RECORDING_DEVICE);
        for (int i = 0; i < inputs; ++i)
            audio << GetWaveInDeviceName(i);
    }
    const QStringList mixer = RecordingMixerCommand();
    const auto withAudio = [this] { return m_pProfile->IncludeAudio != 0; };
    const auto simple = [this] { return m_pProfile->StreamCapture == 0; };
    // The enabling rules look at the profile and not at the controls, so the controls are read
    // into it first. When that reading fails, the rules are left as they were.
    const auto refresh = [this] {
        if (UpdateData(TRUE))
            Refresh();
    };
    // Stop is the dialog's Ok button under another label, so it arrives in OnOK. The rules given
    // to EnableWhen are lambdas that read the profile anew at each call; a handler that changes a
    // field they use has to call Refresh afterwards.
    kit::Build(this, {
        kit::Label("Available Camera"),
        kit::Combo(IDC_CAM_DEVICE, devices).Beside().Span(3).Width(300)
            .Bind(kit::Index(m_nDeviceChoice)).Action([this] { OnDeviceChanged(); }),
        kit::Button(IDC_CAM_PREVIEW, "&Preview").Action([this] { OnPreview(); }),
        kit::Button(IDC_CAM_PROPERTIES, "Video Properties...").Beside()
            .Action([this] { m_wndCap.SourceDialog(); }),
        kit::Button(IDC_CAM_FORMAT, "Video Format...").Beside().Action([this] {
            // The format dialog may change the size of the picture. The preview is fitted again
            // when the size differs, so that otherwise a size the user gave the window is kept.
            const QSize before = m_wndCap.GetStatus();
            m_wndCap.FormatDialog();
            if (m_wndCap.GetStatus() != before)
                FitPreview();
        }),
        kit::Button(IDC_CAM_DISPLAY, "&Display").Beside().EnableWhen([] { return false; }),
        kit::Group("Video"),
            kit::Radio(IDC_CAM_SIMPLE, "Simple Capture ").Bind(kit::Choice(p.StreamCapture)).Action(refresh),
            kit::Radio(IDC_CAM_STREAM, "Stream Capture").Beside().Hidden().Action(refresh),
            kit::Edit(IDC_VA_FRAME_RATE, "Frame rate").Beside().Hidden()
                .Bind(kit::Number(p.VideoDevice.FrameRate, 1, 100)).EnableWhen(simple),
            kit::Check(IDC_VA_AUTO_CONFIGURE, "Auto &Configure").Bind(kit::Checked(p.VideoDevice.AutoConfigure))
                .EnableWhen(simple),
            kit::Button(IDC_CAM_COMPRESSION, "Video Compressor...").Beside()
                .EnableWhen([this] { return m_pProfile->StreamCapture != 0; })
                .Action([this] { ChooseVideoCompressor(this, m_pProfile->VideoDevice.Compressor); Refresh(); }),
            kit::Button(IDC_VA_VIDEO_COMPRESSOR, "Video Compressor...").Beside().Hidden().EnableWhen(simple)
                .Action([this] { ChooseVideoCompressor(this, m_pProfile->VideoDevice.Compressor); Refresh(); }),
            kit::MultiLine(IDC_VA_DESCRIPTION, "Description").Hidden(),
        kit::End(),
        kit::Group("Audio"),
            kit::Check(IDC_CAM_CAPTURE_AUDIO, "Capture Audio").Bind(kit::Checked(p.IncludeAudio)).Action(refresh),
            kit::Label("Available audio devices:"),
            kit::Combo(IDC_CAM_AUDIO_DEVICE, audio).Beside().Span(2).Bind(kit::Index(m_nAudioChoice))
                .EnableWhen(withAudio),
            kit::Button(IDC_CAM_AUDIO_COMPRESSOR, "Audio Compressor...").EnableWhen(withAudio).Action([this] {
                if (ChooseAudioFormat(m_pProfile->AudioDevice.WaveFormat, this) && UpdateData(TRUE))
                    Refresh();
            }),
            kit::Button(IDC_VA_SOURCE_VOLUME, "&Volume...").Beside()
                .EnableWhen([withAudio, mixer] { return withAudio() && !mixer.isEmpty(); })
                .Tip(mixer.isEmpty() ? NoRecordingMixerText() : QString())
                .Action([] { StartRecordingMixer(); }),
        kit::End(),
        kit::Button(IDC_CAM_START, "Start").Action([this] { OnStart(); }),
        kit::Buttons(kit::Ok | kit::Cancel | kit::NoDefault).Relabel(kit::Ok, "Stop"),
    });
    CBCGPDialog::OnInitDialog();

    m_preview = std::make_unique<CRecordPreviewDlg>(this);
    m_preview->Create(IDD_RECORD_PREVIEW, this);
    QWidget* previewWindow = m_preview->GetSafeHwnd();
    // Without a capture window the dialog stays open but opens no source; OnStart finds nothing
    // connected and returns.
    if (!m_wndCap.Create(previewWindow, kPreviewWidth, kPreviewHeight)) {
        AskMessage("Failed to create the preview window", MB_OK | MB_ICONERROR);
        return TRUE;
    }
    previewWindow->layout()->addWidget(m_wndCap.GetSafeHwnd());
    m_wndCap.onDeviceLost = [this](const QString& why) { OnDeviceLost(why); };

    if (m_nDeviceChoice >= 0) {
        // Once the window shows: a source that takes long to open (or never does) keeps a
        // window on the screen that answers, and Cancel ends it.
        EnableDeviceButtons(false);
        m_bOpening = true;
        // The timer is tied to the window, so the call is dropped if the window goes first.
        // m_bOpening covers the wait until it fires and IsConnecting() the opening itself, which
        // together make IsOpeningSource() true without a gap. OnPreview toggles, but here the
        // preview has not been shown yet, so it shows it.
        QTimer::singleShot(0, GetSafeHwnd(), [this] {
            m_bOpening = false;
            if (Connect() && m_bPreviewAtStart)
                OnPreview();
        });
    } else {
        m_nDevice = -1;
        EnableDeviceButtons(false);
    }
    Refresh();
    return TRUE;
}

// Opens m_nDevice and starts its picture; false when no device is chosen, when it fails, or when
// another opening is under way. The last case is real: OnDeviceChanged and OnPreview can be called
// while DriverConnect still runs. Errors are reported here, so callers need not tell the user
// again.
bool CDlgRecordCamera::Connect()
{
    if (m_wndCap.IsConnecting())
        return false;
    if (m_nDevice < 0) {
        EnableDeviceButtons(false);
        return false;
    }
    {
        CWaitCursor wait;
        // No other device is chosen while this one opens.
        if (QWidget* devices = GetDlgItem(IDC_CAM_DEVICE))
            devices->setEnabled(false);
        if (!m_wndCap.DriverConnect(m_nDevice)) {
            // This also enables the device list again, which was switched off above, so that the
            // user can choose another source after a failure.
            EnableDeviceButtons(false);
            // OnCancel leaves the ending to this place while a source opens. It comes before the
            // error message, since an opening the user gave up is no failure to report.
            if (m_bCancelled) {
                EndRecording(IDCANCEL);
                return false;
            }
            AskMessage(QString::fromLatin1(kConnectFailed) + "\n" + m_wndCap.GetError(),
                       MB_OK | MB_ICONERROR);
            return false;
        }
    }
    FitPreview();
    EnableDeviceButtons(true);
    // The rate is a period in milliseconds, rounded to the nearest: (1000 + 7) / 15 = 67.
    m_wndCap.SetPreviewRate((1000 + kPreviewFramesPerSecond / 2) / kPreviewFramesPerSecond);
    m_wndCap.Preview(true);
    return true;
}

// Sets the buttons from the capture window's present state, so it has to be called after each
// change of that state. With on false the source's buttons go off whatever the state is. During a
// recording Start, the format and the device list are off, because each would disturb the running
// capture; the properties stay usable.
void CDlgRecordCamera::EnableDeviceButtons(bool on)
{
    const bool connected = on && m_wndCap.IsConnected();
    const bool capturing = m_wndCap.IsCapturing();
    const auto set = [this](int id, bool enabled) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(enabled);
    };
    set(IDC_CAM_START, connected && !capturing);
    set(IDC_CAM_PROPERTIES, connected && m_wndCap.HasSourceDialog());
    set(IDC_CAM_FORMAT, connected && !capturing && m_wndCap.HasFormatDialog());
    set(IDC_CAM_DISPLAY, connected && m_wndCap.HasDisplayDialog());
    set(IDC_CAM_DEVICE, !capturing);
}

// Gives the preview the size of the camera's picture. An empty size leaves the window as it is, as
// a resize to nothing would make it vanish.
void CDlgRecordCamera::FitPreview()
{
    const QSize size = m_wndCap.GetStatus();
    if (!m_preview || size.isEmpty())
        return;
    m_wndCap.GetSafeHwnd()->setMinimumSize(size);
    m_preview->GetSafeHwnd()->resize(size);
}

void CDlgRecordCamera::Refresh()
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_VA_DESCRIPTION)))
        text->setPlainText(LoadStringText(IDS_VIDEO_CODEC_DESCRIPTION)
                               .arg(GetVideoCompressorName(m_pProfile->VideoDevice.Compressor)));
    kit::ApplyRules(this);
}

// The row is checked against m_drivers before it is used; no row means device -1, for which
// Connect just turns the buttons off. The choice is stored before connecting, so it is kept even
// when the device does not open. The old source is let go before the new one is opened.
void CDlgRecordCamera::OnDeviceChanged()
{
    if (!UpdateData(TRUE))
        return;
    m_nDevice = m_nDeviceChoice >= 0 && size_t(m_nDeviceChoice) < m_drivers.size()
                    ? m_drivers[size_t(m_nDeviceChoice)]
                    : -1;
    Settings().WriteSection(kSection, *this, kDeviceChoice);
    m_wndCap.DriverDisconnect();
    Connect();
}

void CDlgRecordCamera::OnPreview()
{
    QWidget* preview = m_preview ? m_preview->GetSafeHwnd() : nullptr;
    if (!preview)
        return;
    if (preview->isVisible()) {
        preview->hide();
        m_wndCap.Preview(false);
        // Records what the user wants rather than what is visible: minimising hides the preview
        // without touching this flag, and OnShowStateChanged reads it to decide whether to bring
        // the preview back.
        m_bPreviewShown = false;
        return;
    }
    if (m_nDevice < 0) {
        AskMessage(kNoDevice, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_wndCap.IsConnected() && !Connect())
        return;
    ShowPreview();
    m_bPreviewShown = true;
}

void CDlgRecordCamera::ShowPreview()
{
    QWidget* preview = m_preview->GetSafeHwnd();
    // Set while hidden: the window is made anew with it, and shown above every other one.
    if (!preview->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        preview->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The first time, beside this window rather than over its controls.
    const auto place = [this, preview] {
        // Runs at once and perhaps again from the timer. The flag makes the placing happen one
        // time, so later showings leave the preview where the user moved it.
        QWidget* window = GetSafeHwnd();
        if (m_bPreviewPlaced || !window || !window->isVisible())
            return;
        PlaceBeside(preview, window);
        m_bPreviewPlaced = true;
    };
    place();
    // Shown with this window's start-up, before this window has its place: placed once it has.
    if (!m_bPreviewPlaced)
        QTimer::singleShot(0, preview, place);
    // The window manager may have minimised it with this window: it comes back as it was.
    preview->showNormal();
    // Comes after the showing, because the window may have been made anew above and its id with
    // it.
    screen::Current().KeepOwnWindowOnTop(screen::WindowId(preview->winId()), true);
    m_wndCap.Preview(true);
}

void CDlgRecordCamera::OnShowStateChanged()
{
    QWidget* window = GetSafeHwnd();
    QWidget* preview = m_preview ? m_preview->GetSafeHwnd() : nullptr;
    // Acts on the change between minimised and not; other state changes, such as maximising,
    // compare equal and return.
    if (!window || !preview || window->isMinimized() == m_bMinimised)
        return;
    m_bMinimised = window->isMinimized();
    if (!m_bPreviewShown)
        return;
    if (m_bMinimised) {
        m_previewPlace = preview->geometry().topLeft();
        preview->hide();
        m_wndCap.Preview(false);
    } else {
        // Back where the user left it: shown again, it would be placed as a new window.
        preview->setGeometry(QRect(m_previewPlace, preview->size()));
        ShowPreview();
    }
}

void CDlgRecordCamera::OnActivate(BOOL bActive)
{
    QWidget* preview = m_preview ? m_preview->GetSafeHwnd() : nullptr;
    if (!preview || !preview->isVisible() || m_bMinimised)
        return;
    if (!bActive && QApplication::activeWindow() == preview)
        return; // the user went to the preview itself
    // The window manager's state, not the widget's flag: a changed flag would make the window
    // anew the next time it is shown.
    screen::Current().KeepOwnWindowOnTop(screen::WindowId(preview->winId()), bActive != FALSE);
}

// Starts recording with what the controls say now. Without a connected source, or when a field
// does not validate, nothing happens.
void CDlgRecordCamera::OnStart()
{
    if (!m_wndCap.IsConnected() || !UpdateData(TRUE))
        return;
    CVideoCapture& p = *m_pProfile;
    p.AudioDevice.CameraDevice = m_nAudioChoice - 1;
    // The options must be filled in before CaptureSequence, which is handed the compressor.
    if (p.VideoDevice.AutoConfigure)
        FillVideoCompressOptions(p.VideoDevice.Compressor);
    CWaitCursor wait;
    if (p.IncludeAudio)
        m_wndCap.SetAudioFormat(p.AudioDevice.WaveFormat);
    // Called with sound off as well, so that a choice made for an earlier start does not stay in
    // force.
    m_wndCap.SetCaptureAudio(p.IncludeAudio != 0, p.AudioDevice.CameraDevice);
    m_wndCap.CaptureSequence(m_aviPath, m_wavPath, p.VideoDevice.Compressor);
    // Reads the state after the start: Start goes grey if the capture runs and stays ready if it
    // did not begin.
    EnableDeviceButtons(true);
}

// Several paths lead here: Stop, Cancel, a lost camera and a cancelled opening. The first result
// counts and later calls do nothing, so the dialog is not ended twice.
void CDlgRecordCamera::EndRecording(int result)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    EndDialog(result);
}

void CDlgRecordCamera::OnOK()
{
    // While a source opens there is nothing to stop, so Stop acts as Cancel.
    if (m_wndCap.IsConnecting()) {
        OnCancel();
        return;
    }
    EndRecording(m_wndCap.CaptureStop() ? IDOK : IDCANCEL);
}

void CDlgRecordCamera::OnCancel()
{
    // Cancel while a source opens ends the opening, and the window once it has.
    if (m_wndCap.IsConnecting()) {
        // Connect is still waiting in DriverConnect, so the dialog is not ended from here. The
        // flag tells Connect to end it with IDCANCEL once the opening has failed.
        m_bCancelled = true;
        m_wndCap.CancelConnect();
        return;
    }
    m_wndCap.CaptureStop();
    EndRecording(IDCANCEL);
}

void CDlgRecordCamera::OnDeviceLost(const QString& why)
{
    // Asked before CaptureStop, which ends the capture and with it the answer. If nothing was
    // being recorded, the window stays open after the message and another source can be chosen.
    const bool recording = m_wndCap.IsCapturing();
    const bool kept = m_wndCap.CaptureStop();
    m_wndCap.DriverDisconnect();
    EnableDeviceButtons(false);
    AskMessage(QString::fromLatin1(kDeviceLost).arg(why), MB_OK | MB_ICONWARNING);
    if (recording)
        EndRecording(kept ? IDOK : IDCANCEL);
}

// Lets go in the reverse order of the set-up: the capture first, then the device, then the capture
// window, and last the preview window that contains it. The position is taken while the window
// still exists; normalGeometry gives the place of the unminimised window, so closing it while
// minimised stores a usable position.
void CDlgRecordCamera::OnDestroy()
{
    m_wndCap.CaptureStop();
    m_wndCap.DriverDisconnect();
    m_wndCap.DestroyWindow();
    if (m_preview)
        m_preview->DestroyWindow();
    if (QWidget* window = GetSafeHwnd()) {
        m_place = window->normalGeometry().topLeft();
        Settings().WriteSection(kSection, *this, kWindowPlace);
    }
    CBCGPDialog::OnDestroy();
}

int RunRecordCameraWindow(CVideoCapture& profile, const QString& aviPath, const QString& wavPath)
{
    CDlgRecordCamera dialog(&profile, aviPath, wavPath, AfxGetMainWnd());
    return int(dialog.DoModal());
}
