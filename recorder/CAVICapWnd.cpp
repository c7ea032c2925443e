/*
 * Reads pictures from a camera or other input on a worker thread and hands them to a preview label
 * and, during a recording, to an AVI writer. DriverConnect opens the reader and starts Worker,
 * which leaves each picture in m_newest and then passes it to Record; a timer on the label lets
 * ShowNewest fetch it from there. CaptureSequence needs a connected reader and merely installs a
 * writer for Record to find, and CaptureStop takes it out again and saves the sound. m_lock guards
 * the newest picture and the writer; the reader has no lock, so the worker must be joined before
 * the reader is replaced.
 */
#include "recorder/CAVICapWnd.h"

#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DialogKit.h"
#include "platform/media/AviFrameWriter.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/CaptureDriver.h"
#include "platform/media/VideoFileReader.h"
#include "platform/pack/CBCGPPropList.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcCapWnd, "quorvex.recorder.camera")

namespace {

constexpr int kWaveBufferSize = 4096;
constexpr UINT IDC_CAMERA_PROPERTIES = 1;
constexpr UINT IDC_CAMERA_FORMATS = 2;

// Taken from the steady clock, so a change of the system time cannot disturb the pacing in Worker.
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The device's controls: each change is set on the device at once.
class CCameraPropList : public CBCGPPropList
{
public:
    QString path;
    void OnPropertyChanged(CBCGPProp* prop) override
    {
        QString why;
        if (!SetCameraControl(path, unsigned(prop->GetData()), prop->GetValue().ToInt(), &why))
            AskMessage(QStringLiteral("%1 could not be set: %2").arg(prop->GetName(), why),
                       MB_OK | MB_ICONERROR);
    }
};

class CDlgCameraProperties : public CDialog
{
public:
    CDlgCameraProperties(const QString& path, CWnd* parent) : CDialog(0, parent), m_path(path) {}
    BOOL OnInitDialog() override
    {
        GetSafeHwnd()->setWindowTitle("Video Properties");
        kit::Build(this, {
            kit::Custom(int(IDC_CAMERA_PROPERTIES), [this](QWidget* parent) {
                // The grid needs the path before a row can change, because OnPropertyChanged sends
                // the new value to that device.
                m_grid.path = m_path;
                m_grid.Create(0, QRect(0, 0, 360, 280), CWnd::FromHandle(parent), IDC_CAMERA_PROPERTIES);
                for (const CameraControl& c : GetCameraControls(m_path)) {
                    // A control of type 2 becomes a yes/no row, where a value of 1 shows as true;
                    // other types are edited as numbers within the control's own range. The
                    // control's id travels as the row's data and is what OnPropertyChanged hands
                    // back to the device.
                    auto* prop = c.type == 2
                                     ? new CBCGPProp(c.name, COleVariant(c.value != 0), QString(), c.id)
                                     : new CBCGPProp(c.name, COleVariant(c.value), QString(), c.id);
                    if (c.type != 2)
                        prop->EnableSpinControl(TRUE, c.minimum, c.maximum);
                    m_grid.AddProperty(prop);
                }
                return m_grid.GetSafeHwnd();
            }, "Video properties").Width(360),
            kit::Buttons(kit::Close),
        });
        return CDialog::OnInitDialog();
    }

private:
    QString m_path;
    CCameraPropList m_grid;
};

class CDlgCameraFormats : public CDialog
{
public:
    CDlgCameraFormats(const std::vector<CameraFormat>& formats, CWnd* parent)
        : CDialog(0, parent), m_formats(formats)
    {
    }
    BOOL OnInitDialog() override
    {
        GetSafeHwnd()->setWindowTitle("Video Format");
        kit::Build(this, {
            kit::List(int(IDC_CAMERA_FORMATS), "Video formats").Width(360).Setup([this](QListWidget* list) {
                // Rows are added in the order of the vector, so a row number is also an index into
                // the formats the caller passed.
                for (const CameraFormat& format : m_formats)
                    list->addItem(format.line);
                m_list = list;
            }),
            kit::Buttons(kit::Ok | kit::Cancel),
        });
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        // The row is read before the base class ends the dialog. It is -1 when no row is current
        // or the list is gone.
        m_chosen = m_list ? m_list->currentRow() : -1;
        CDialog::OnOK();
    }
    // The row chosen with OK; -1 for none.
    int m_chosen = -1;

private:
    std::vector<CameraFormat> m_formats;
    QPointer<QListWidget> m_list;
};

} // namespace

CAVICapWnd::CAVICapWnd()
{
    InitWaveFormat(m_audioFormat);
}

// The recording is finished first, then the worker is joined: destroying a std::thread that is
// still joinable ends the program.
CAVICapWnd::~CAVICapWnd()
{
    CaptureStop();
    DriverDisconnect();
}

BOOL CAVICapWnd::Create(QWidget* parent, int width, int height)
{
    if (!parent)
        return FALSE;
    m_picture = new QLabel(parent);
    m_picture->setObjectName("camera picture");
    m_picture->setAccessibleName("Camera picture");
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(width, height);
    Attach(m_picture);
    // The timer is a child of the label and is deleted with it, so the two pointers must be
    // cleared together.
    m_previewTimer = new QTimer(m_picture);
    QObject::connect(m_previewTimer, &QTimer::timeout, m_picture, [this] { ShowNewest(); });
    return TRUE;
}

BOOL CAVICapWnd::DestroyWindow()
{
    // Both pointers are cleared before the base class takes the window down; Preview,
    // SetPreviewRate and ShowNewest check them and then do nothing with the window.
    if (m_previewTimer)
        m_previewTimer->stop();
    m_previewTimer = nullptr; // the picture area's child
    m_picture = nullptr;
    return CWnd::DestroyWindow();
}

BOOL CAVICapWnd::DriverConnect(int index)
{
    // The old worker and reader go first, as the same device may be opened again, which is what
    // FormatDialog does.
    DriverDisconnect();
    CaptureDriverInput input;
    QString version;
    if (!GetCaptureDriverInput(index, input) || !GetCaptureDriverDescription(index, m_name, version)) {
        m_error = QStringLiteral("there is no camera %1").arg(index);
        return FALSE;
    }
    // Format options belong to one device. Connecting the same index again keeps them, and
    // FormatDialog relies on that to open the device in the chosen format.
    if (index != m_driverIndex)
        m_formatOptions.clear();
    m_driverIndex = index;
    // The reader stays local until it is open, so IsConnected is false during the wait and after a
    // failure.
    auto reader = std::make_unique<VideoFileReader>();
    m_connecting = true;
    // Clears a cancel left from an earlier attempt; the opening would otherwise see it as its own.
    m_cancelConnect = false;
    const bool opened = reader->OpenInputServing(
        input.format, input.url, input.device ? m_formatOptions : QList<QPair<QByteArray, QByteArray>>(),
        OpenLimitMs, [this] { return m_cancelConnect; });
    m_connecting = false;
    if (!opened) {
        m_error = input.url + ": " + reader->GetError();
        return FALSE;
    }
    m_error.clear();
    m_size = reader->GetSize();
    // Record multiplies by the rate to find a picture's index, so an input that reports none gets
    // 15 pictures a second instead of 0.
    m_rate = reader->GetFrameRate() > 0 ? reader->GetFrameRate() : 15.0;
    m_devicePath = input.device ? input.url : QString();
    m_paced = !input.device;
    m_reader = std::move(reader);
    // DriverDisconnect above left the flag raised. It must be down, and the reader, rate and
    // pacing set, before the thread starts, because Worker reads them without a lock.
    m_stop = false;
    m_worker = std::thread([this] { Worker(); });
    return TRUE;
}

// The order matters: raise the flag, join, and only then drop the reader that Worker uses. The
// join lasts until a read or a pacing sleep under way has returned. Without a worker the call just
// clears the state.
void CAVICapWnd::DriverDisconnect()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    m_reader.reset();
    m_size = QSize();
    m_devicePath.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    // A picture of the old input must not reach the preview after the next connect.
    m_newest = QImage();
    m_fresh = false;
}

bool CAVICapWnd::HasSourceDialog() const
{
    // The empty path of an input that is no device is tested first, so only a device is asked for
    // its controls.
    return !m_devicePath.isEmpty() && !GetCameraControls(m_devicePath).empty();
}

bool CAVICapWnd::HasFormatDialog() const
{
    return !m_devicePath.isEmpty() && !GetCameraFormats(m_devicePath).empty();
}

int CAVICapWnd::SourceDialog()
{
    if (!HasSourceDialog())
        return IDCANCEL;
    CDlgCameraProperties dialog(m_devicePath, this);
    return int(dialog.DoModal());
}

int CAVICapWnd::FormatDialog()
{
    if (!HasFormatDialog())
        return IDCANCEL;
    // The dialog's row is an index into this very list, so the same vector is shown and then
    // looked up.
    const std::vector<CameraFormat> formats = GetCameraFormats(m_devicePath);
    CDlgCameraFormats dialog(formats, this);
    if (dialog.DoModal() != IDOK || dialog.m_chosen < 0 || dialog.m_chosen >= int(formats.size()))
        return IDCANCEL;
    // Kept so that the device can go back to its former format when it refuses the new one.
    const auto before = m_formatOptions;
    m_formatOptions = CameraFormatOptions(formats[size_t(dialog.m_chosen)]);
    if (DriverConnect(m_driverIndex))
        return IDOK;
    // The message uses m_error before the second DriverConnect below overwrites or clears it. Tabs
    // in the format's line become blanks.
    AskMessage(QStringLiteral("The device cannot deliver %1: %2")
                   .arg(QString(formats[size_t(dialog.m_chosen)].line).replace(QChar('\t'), QChar(' ')), m_error),
               MB_OK | MB_ICONERROR);
    m_formatOptions = before;
    DriverConnect(m_driverIndex);
    return IDCANCEL;
}

void CAVICapWnd::Preview(bool on)
{
    if (!m_previewTimer)
        return;
    if (on)
        m_previewTimer->start();
    else
        m_previewTimer->stop();
}

void CAVICapWnd::SetPreviewRate(int ms)
{
    // At least 1 ms: a QTimer with interval 0 fires whenever the event loop has nothing else to
    // do.
    if (m_previewTimer)
        m_previewTimer->setInterval(std::max(1, ms));
}

// Shows the newest picture once. When the camera is faster than the timer, the pictures in between
// are overwritten in m_newest and not shown. The lock covers just the cheap, implicitly shared
// copy; the conversion to a pixmap runs outside it and does not hold up the worker.
void CAVICapWnd::ShowNewest()
{
    QImage picture;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_fresh)
            return;
        picture = m_newest;
        m_fresh = false;
    }
    m_shown = picture;
    ++m_shownCount;
    if (m_picture)
        m_picture->setPixmap(QPixmap::fromImage(picture));
}

// The thread's loop: read, wait if paced, publish, record. It ends quietly when m_stop is raised,
// and with a notice when the reader gives a null picture.
void CAVICapWnd::Worker()
{
    double start = -1;
    for (;;) {
        if (m_stop)
            return;
        qint64 due = 0;
        QImage picture = m_reader->ReadFrame(&due);
        if (picture.isNull())
            break;
        if (m_paced) {
            // A file or a generated input runs at its own time, as a camera would.
            const double now = SteadySeconds();
            // The clock time at which the input's time 0 falls. A first picture due at 200 ms and
            // read at 50.0 s gives 49.8 s, so one due at 700 ms waits until 50.5 s. A late picture
            // is not delayed further.
            if (start < 0)
                start = now - due / 1000.0;
            const double wait = start + due / 1000.0 - now;
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        {
            // The lock is released before Record, which takes it again; std::mutex cannot be
            // locked twice by one thread.
            std::lock_guard<std::mutex> guard(m_lock);
            m_newest = picture;
            m_fresh = true;
        }
        Record(picture, due);
    }
    // A null picture after a requested stop is no lost device and is not reported.
    if (m_stop)
        return;
    const QString why = m_reader->GetError().isEmpty() ? QStringLiteral("the input ended")
                                                        : m_reader->GetError();
    qCWarning(lcCapWnd) << m_name << "stopped:" << why;
    QPointer<QLabel> picture = m_picture;
    // The call is queued to the label, so onDeviceLost runs on the label's thread and not on the
    // worker. Without a label nothing is told beyond the log.
    if (picture)
        QMetaObject::invokeMethod(picture, [this, picture, why] {
            if (picture && onDeviceLost)
                onDeviceLost(m_name + ": " + why);
        }, Qt::QueuedConnection);
}

// Writes one picture at the index its time gives, and does nothing while no writer is installed.
// It holds m_lock throughout, so CaptureStop cannot take the writer away in the middle of a frame.
void CAVICapWnd::Record(const QImage& picture, qint64 dueMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_writer)
        return;
    // The first picture recorded gets index 0, however long the input has been running.
    if (m_recordStart < 0)
        m_recordStart = dueMs;
    // At 15 pictures a second and a start of 1000 ms, a picture due at 1400 ms gets index 6. One
    // due at 1430 ms rounds to 6 as well and is dropped; one due at 1600 ms gets 9, leaving 7 and
    // 8 unwritten.
    const int index = int(std::llround(double(dueMs - m_recordStart) * m_rate / 1000.0));
    if (index <= m_lastIndex)
        return;
    // The writer takes rows bottom-up.
    const QImage rows = picture.convertToFormat(QImage::Format_RGB32).mirrored(false, true);
    // The frame only points into rows, which must outlive the AppendFrame call. The 32 is the bits
    // per pixel of Format_RGB32.
    const AviFrame frame{rows.constBits(), rows.width(), rows.height(), int(rows.bytesPerLine()), 32};
    if (m_writer->AppendFrame(&frame, index) != S_OK) {
        // The writer has said why; what was written stays.
        m_writer->Close();
        m_writer.reset();
        return;
    }
    m_lastIndex = index;
    ++m_recorded;
}

// Read when CaptureSequence starts, so a change during a recording counts for the next one.
void CAVICapWnd::SetCaptureAudio(bool on, int device)
{
    m_captureAudio = on;
    m_audioDevice = device;
}

BOOL CAVICapWnd::CaptureSequence(const QString& aviPath, const QString& wavPath,
                                 const COMPVARS& compressor)
{
    if (!m_reader || m_capturing)
        return FALSE;
    // A capture folder that is missing is made, as for the screen; one that cannot be made is
    // reported and nothing starts.
    if (!QDir().mkpath(QFileInfo(aviPath).absolutePath())) {
        AskMessage(LoadStringText(recorderids::IDS_FILE_NOT_FOUND).arg(aviPath),
                   MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_wavPath.clear();
    // Optional, so that a failure whose error text is empty still counts as one.
    std::optional<QString> noSound;
    if (m_captureAudio) {
        CWave format;
        format.SetFormat(m_audioFormat.nChannels, int(m_audioFormat.nSamplesPerSec),
                         m_audioFormat.wBitsPerSample);
        auto wave = std::make_unique<CWaveIn>();
        wave->SetFormat(format);
        wave->SetDevice(CWaveDevice(m_audioDevice));
        // m_waveIn is set only once the input is running, so for CaptureStop a non-null m_waveIn
        // means there is sound to collect.
        if (wave->Open() && wave->Start(kWaveBufferSize)) {
            m_waveIn = std::move(wave);
            m_wavPath = wavPath;
        } else {
            noSound = wave->ErrorString();
        }
    }
    auto writer = std::make_unique<AviFrameWriter>();
    writer->Open(aviPath);
    // The writer is given a whole number of pictures a second: 29.97 becomes 30.
    writer->SetCompression(compressor, int(std::lround(m_rate)));
    {
        // The writer and its counters change together under the lock; the worker's next picture
        // then starts the recording at index 0.
        std::lock_guard<std::mutex> guard(m_lock);
        m_writer = std::move(writer);
        m_recordStart = -1;
        m_lastIndex = -1;
        m_recorded = 0;
    }
    m_capturing = true;
    // Told while the frames are recorded, not before: the notice holds nothing back.
    if (noSound)
        TellRecordingWithoutSound(*noSound);
    return TRUE;
}

BOOL CAVICapWnd::CaptureStop()
{
    if (!m_capturing)
        return FALSE;
    m_capturing = false;
    // The writer is taken out under the lock but closed outside it. Record finds none from then
    // on, and the worker is not held up while the file is finished.
    std::unique_ptr<AviFrameWriter> writer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        writer = std::move(m_writer);
    }
    const bool written = writer && writer->Close();
    if (m_waveIn && m_waveIn->Close()) {
        CWave recorded;
        m_waveIn->GetRecording(recorded);
        if (!recorded.SaveToFile(m_wavPath))
            qCWarning(lcCapWnd) << "cannot save the sound to" << m_wavPath;
    }
    m_waveIn.reset();
    // The writer is already gone if Record closed it after an error. With 40 pictures written
    // before that, written is false but the result is still TRUE.
    return written || m_recorded > 0;
}
