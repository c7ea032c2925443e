#include "recorder/CVideoRecorder.h"

#include "capture/CVideoCapture.h"
#include "capture/VideoLists.h"
#include "grab/ScreenBackEnd.h"
#include "platform/base/Ask.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/media/CWaveIn.h"
#include "platform/pipewire/PipeWireReader.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "recorder/RecorderClock.h"
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"
#include "settings/ShowPrompt.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

Q_LOGGING_CATEGORY(lcRecorder, "quorvex.recorder")

namespace {

class SteadyClock : public IRecorderClock
{
public:
    double Now() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepUntil(double seconds) override
    {
        const double wait = seconds - Now();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
};

// Frames larger than this side are refused rather than allocated.
constexpr int kMaxFrameSide = 16384;

constexpr const char* kNoSoundText =
    "No sound input could be opened (%1); the video is recorded without sound.";

// The area's pixels into the frame (24 bits, width × height): copied as they are when the area
// has the frame's size, stretched into it when the area changed size.
void AreaIntoFrame(const x11::PixelView& view, FCObjImage& frame, int width, int height)
{
    const int cw = view.width, ch = view.height;
    if (cw == width && ch == height) {
        for (int y = 0; y < height; ++y)
            view.RowToBGR24(y, frame.GetBits(0, y));
        return;
    }
    std::vector<BYTE> row(size_t(cw) * 3);
    int lastSource = -1;
    for (int y = 0; y < height; ++y) {
        const int sy = int(qint64(y) * ch / height);
        if (sy != lastSource)
            view.RowToBGR24(sy, row.data());
        lastSource = sy;
        BYTE* dst = frame.GetBits(0, y);
        for (int x = 0; x < width; ++x, dst += 3)
            std::memcpy(dst, &row[size_t(qint64(x) * cw / width) * 3], 3);
    }
}

} // namespace

IRecorderClock& SteadyRecorderClock()
{
    static SteadyClock clock;
    return clock;
}

CVideoRecorder::CVideoRecorder(CVideoCapture& profile, const QString& folder,
                               const QString& aviName, const QString& wavName)
    : m_profile(profile), m_folder(folder), m_aviName(aviName), m_wavName(wavName),
      m_clock(&SteadyRecorderClock())
{
}

CVideoRecorder::~CVideoRecorder()
{
    if (m_thread)
        m_thread->Stop();
    ReleaseRecorder();
}

int CVideoRecorder::GetStatisticsPeriod() const
{
    return std::clamp(m_profile.VideoDevice.FrameRate, 1, 100);
}

int CVideoRecorder::IsRecorderPaused() const
{
    return m_profile.VideoDevice.CaptureMode == 1 ? 1 : 0;
}

bool CVideoRecorder::AreaRect(RECT& rc) const
{
    if (m_area.streamWindow && m_stream) {
        // The shared window as it is now: its frames follow it, and change size with it.
        bool any = false;
        m_stream->Read([&](const QImage& frame, quint64, const pipewire::Pointer&) {
            const RECT r = m_stream->Rect();
            rc = RECT{r.left, r.top, r.left + frame.width(), r.top + frame.height()};
            any = !frame.isNull();
        });
        return any;
    }
    if (!m_area.window) {
        std::lock_guard<std::mutex> guard(m_areaLock);
        rc = m_area.rect;
        return true;
    }
    return m_area.useClientArea ? x11::GetClientRect(m_area.window, rc)
                                : x11::GetWindowRect(m_area.window, rc);
}

BOOL CVideoRecorder::StartRecorder(const RecordArea& area, ThreadMessagePoster owner)
{
    ReleaseRecorder();
    m_toldWhyNot = false;
    RecordArea wanted = area;
    const screen::BackEnd& backEnd = screen::Current();
    if (backEnd.Streams() && !m_stream) {
        // Asked before the file is made: a refusal leaves no file behind.
        screen::Stream::Options options;
        options.source = area.streamWindow ? screen::Stream::Source::Window
                                           : screen::Stream::Source::Monitor;
        m_stream = backEnd.OpenStream(options);
        if (!m_stream) {
            m_toldWhyNot = true;
            return FALSE;
        }
        m_ownStream = true;
    }
    if (m_stream) {
        wanted.window = 0;
        // A window's stream records the whole window, wherever the record frame was put.
        wanted.streamWindow = wanted.streamWindow || m_stream->IsWindow();
        if (wanted.streamWindow || IsRectEmpty(wanted.rect))
            wanted.rect = m_stream->Rect();
    } else if (area.window && !x11::IsWindow(area.window)) {
        return FALSE;
    }
    if (!PrepareFrameResources(wanted)) {
        ReleaseFrameResources();
        return FALSE;
    }
    m_thread = std::make_unique<CThreadVideoRecord>();
    m_thread->Init(this, owner, owner);
    // Sound that cannot be opened leaves a recording of the video alone.
    if (m_profile.IncludeAudio)
        StartAudio();
    return TRUE;
}

void CVideoRecorder::MoveArea(const RECT& rc)
{
    std::lock_guard<std::mutex> guard(m_areaLock);
    m_area.rect = rc;
}

BOOL CVideoRecorder::PrepareFrameResources(const RecordArea& area)
{
    {
        std::lock_guard<std::mutex> guard(m_areaLock);
        m_area = area;
    }
    RECT rc;
    if (!AreaRect(rc))
        return FALSE;
    m_frameWidth = rc.right - rc.left;
    m_frameHeight = rc.bottom - rc.top;
    if (m_frameWidth <= 0 || m_frameHeight <= 0 || m_frameWidth > kMaxFrameSide ||
        m_frameHeight > kMaxFrameSide || !m_frame.Create(m_frameWidth, m_frameHeight, 24))
        return FALSE;
    // The drawing surface lies over the frame's own rows, which are stored bottom-up.
    m_frameBitmap = std::make_unique<Gdiplus::Bitmap>(
        m_frameWidth, m_frameHeight, -m_frame.GetPitch(), Gdiplus::PixelFormat24bppRGB,
        m_frame.GetBits(0, 0));
    m_frameDC = std::make_unique<CDC>(m_frameBitmap.get());
    m_profile.Filters->Prepare(m_frameDC.get(), m_frameWidth, m_frameHeight);

    m_frameIndex = -1;
    m_dropped = 0;
    m_begin = -1;
    m_stopAt = -1;
    // A capture folder that is missing is made; one that cannot be made is reported.
    if (!QDir().mkpath(m_folder)) {
        AskMessage(LoadStringText(recorderids::IDS_FILE_NOT_FOUND).arg(GetAviPath()),
                   MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (m_profile.VideoDevice.AutoConfigure)
        FillVideoCompressOptions(m_profile.VideoDevice.Compressor);
    m_writer = std::make_unique<AviFrameWriter>();
    m_writer->Open(GetAviPath());
    m_writer->SetCompression(m_profile.VideoDevice.Compressor, GetStatisticsPeriod());

    m_profile.CursorHighlight.Prepare(m_frameDC.get(), m_frameWidth, m_frameHeight);
    m_profile.LeftClickHighlight.Prepare(m_frameDC.get(), m_frameWidth, m_frameHeight);
    m_profile.RightClickHighlight.Prepare(m_frameDC.get(), m_frameWidth, m_frameHeight);
    m_profile.CursorOptions.InitCursorSize();
    m_prepared = true;
    return TRUE;
}

void CVideoRecorder::ReleaseFrameResources()
{
    m_profile.Filters->Release();
    if (m_writer)
        m_writer->Close();
    m_writer.reset();
    m_frameDC.reset();
    m_frameBitmap.reset();
    m_frame = FCObjImage();
    {
        std::lock_guard<std::mutex> guard(m_areaLock);
        m_area = RecordArea();
    }
    m_profile.CursorHighlight.Release();
    m_profile.LeftClickHighlight.Release();
    m_profile.RightClickHighlight.Release();
    m_frameIndex = -1;
    m_dropped = 0;
    m_prepared = false;
}

BOOL CVideoRecorder::StartAudio()
{
    int device = m_profile.AudioDevice.RecorderDevice;
    if (unsigned(device) >= unsigned(GetWaveInDeviceCount()))
        device = -1;
    const WAVEFORMATEX40& f = m_profile.AudioDevice.WaveFormat;
    m_wave = std::make_unique<CWave>();
    m_wave->SetFormat(f.nChannels, int(f.nSamplesPerSec), f.wBitsPerSample);
    const CWaveDevice waveDevice(device);
    QString why;
    if (m_wave->nBlockAlign <= 0) {
        why = QStringLiteral("the sound format is not valid");
    } else if (waveDevice.IsFormatSupported(*m_wave, &why)) {
        m_waveIn = std::make_unique<CWaveIn>();
        m_waveIn->SetFormat(*m_wave);
        m_waveIn->SetDevice(waveDevice);
        if (m_waveIn->Open())
            return TRUE;
        why = m_waveIn->ErrorString();
    }
    TellNoSound(why);
    m_wave.reset();
    m_waveIn.reset();
    return FALSE;
}

void TellRecordingWithoutSound(const QString& why)
{
    qCWarning(lcRecorder) << "recording without sound:" << why;
    const QString reason = why.isEmpty() ? QStringLiteral("no reason given") : why;
    // The recording goes on under the notice, and its window's Stop stops it.
    ShowPromptText(QString::fromLatin1(prompt_ids::kNoSoundInput),
                   QString::fromLatin1(kNoSoundText).arg(reason), TRUE, true);
}

void CVideoRecorder::TellNoSound(const QString& why)
{
    if (m_toldNoSound || m_noSoundPending) {
        qCWarning(lcRecorder) << "recording without sound:" << why;
        return;
    }
    // Told once the frames are being recorded, so that the notice never holds them back.
    m_noSoundPending = true;
    m_noSoundReason = why;
}

void CVideoRecorder::TellPendingNotice()
{
    if (!m_noSoundPending)
        return;
    m_noSoundPending = false;
    m_toldNoSound = true;
    TellRecordingWithoutSound(m_noSoundReason);
}

BOOL CVideoRecorder::BeginRecording()
{
    if (!m_thread)
        return FALSE;
    if (m_waveIn && !m_waveIn->Start(kWaveBufferSize)) {
        TellNoSound(m_waveIn->ErrorString());
        m_waveIn.reset();
        m_wave.reset();
    }
    // The slots count from now, not from the thread's first frame.
    if (m_frameIndex < 0)
        m_begin = m_clock->Now();
    m_thread->Start();
    if (!m_noticesLater)
        TellPendingNotice();
    return TRUE;
}

BOOL CVideoRecorder::PauseRecording()
{
    if (m_waveIn)
        m_waveIn->Pause();
    if (!m_thread || !m_thread->IsRunning())
        return FALSE;
    m_thread->PauseRequested = 1;
    return TRUE;
}

BOOL CVideoRecorder::ResumeRecording()
{
    if (m_waveIn)
        m_waveIn->Resume();
    if (!m_thread || !m_thread->IsRunning())
        return FALSE;
    m_thread->ResumeFromPause();
    return TRUE;
}

BOOL CVideoRecorder::StopRecording()
{
    // The recording is as long as the user recorded: to this moment.
    m_stopAt = m_clock->Now();
    if (m_waveIn && m_waveIn->Close()) {
        CWave recorded;
        m_waveIn->GetRecording(recorded);
        if (!recorded.SaveToFile(GetWavPath()))
            qCWarning(lcRecorder) << "cannot save the sound to" << GetWavPath();
    }
    if (!m_thread || !m_thread->IsRunning())
        return FALSE;
    m_thread->Stop();
    // The thread has ended: the slot the stop fell in gets a frame of its own.
    WriteLastSlot();
    return TRUE;
}

QString CVideoRecorder::StreamEndReason() const
{
    return m_stream && m_stream->Ended() ? m_stream->EndReason() : QString();
}

BOOL CVideoRecorder::CancelRecording()
{
    if (m_waveIn)
        m_waveIn->Close();
    if (m_thread)
        m_thread->Stop();
    return TRUE;
}

void CVideoRecorder::ReleaseRecorder()
{
    if (m_thread)
        m_thread->Stop();
    m_thread.reset();
    m_waveIn.reset();
    m_wave.reset();
    ReleaseFrameResources();
    // A stream the recorder was given stays for the next recording.
    if (m_ownStream)
        m_stream.reset();
    m_ownStream = false;
}

void CVideoRecorder::OnLeftClick()
{
    m_profile.LeftClickHighlight.m_nClickCount = kClickFrames;
}

void CVideoRecorder::OnRightClick()
{
    m_profile.RightClickHighlight.m_nClickCount = kClickFrames;
}

bool CVideoRecorder::GrabInto(const RECT& rc)
{
    const int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
    if (cw <= 0 || ch <= 0)
        return false;
    return x11::GrabScreenRect(rc, [&](const x11::PixelView& view) {
        AreaIntoFrame(view, m_frame, m_frameWidth, m_frameHeight);
    });
}

bool CVideoRecorder::ReadStreamInto(const RECT& rc, POINT& pointer, bool& pointerKnown)
{
    const int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
    if (cw <= 0 || ch <= 0 || m_stream->Ended())
        return false;
    const RECT origin = m_stream->Rect();
    // The stream's pixels are copied as they are when the area keeps its size, stretched
    // into the frame when it changed; what lies outside the stream is black.
    m_stream->Read([&](const QImage& frame, quint64, const pipewire::Pointer& p) {
        const int left = rc.left - origin.left, top = rc.top - origin.top;
        const bool inside = left >= 0 && top >= 0 && left + cw <= frame.width() && top + ch <= frame.height();
        if (inside) {
            // The usual case: the area within the stream, whose RGB32 pixels are blue, green,
            // red, unused bytes.
            x11::PixelView view;
            view.data = frame.constScanLine(top) + size_t(left) * 4;
            view.width = cw;
            view.height = ch;
            view.bytesPerLine = int(frame.bytesPerLine());
            view.bitsPerPixel = 32;
            view.redMask = 0xFF0000;
            view.greenMask = 0xFF00;
            view.blueMask = 0xFF;
            AreaIntoFrame(view, m_frame, m_frameWidth, m_frameHeight);
        } else {
            for (int y = 0; y < m_frameHeight; ++y) {
                BYTE* dst = m_frame.GetBits(0, y);
                const int sy = top + (ch == m_frameHeight ? y : int(qint64(y) * ch / m_frameHeight));
                if (sy < 0 || sy >= frame.height()) {
                    std::memset(dst, 0, size_t(m_frameWidth) * 3);
                    continue;
                }
                const auto* row = reinterpret_cast<const uint32_t*>(frame.constScanLine(sy));
                for (int x = 0; x < m_frameWidth; ++x, dst += 3) {
                    const int sx = left + (cw == m_frameWidth ? x : int(qint64(x) * cw / m_frameWidth));
                    const uint32_t c = sx >= 0 && sx < frame.width() ? row[sx] : 0;
                    dst[0] = BYTE(c);
                    dst[1] = BYTE(c >> 8);
                    dst[2] = BYTE(c >> 16);
                }
            }
        }
        pointerKnown = p.known && p.visible;
        pointer = POINT{origin.left + p.position.x(), origin.top + p.position.y()};
        if (p.known && !p.image.isNull() && p.image.cacheKey() != m_streamPointerKey) {
            // Made again only when the stream sends another picture.
            m_streamPointerKey = p.image.cacheKey();
            x11::CursorImage& image = m_streamPointer;
            image.width = p.image.width();
            image.height = p.image.height();
            image.xhot = p.hotSpot.x();
            image.yhot = p.hotSpot.y();
            image.argb.resize(size_t(image.width) * size_t(image.height));
            for (int row = 0; row < image.height; ++row)
                std::memcpy(&image.argb[size_t(row) * size_t(image.width)],
                            p.image.constScanLine(row), size_t(image.width) * 4);
        }
    });
    return true;
}

void CVideoRecorder::DrawStreamPointer(int x, int y, float sx, float sy)
{
    if (m_profile.CursorOptions.CursorMethod != CCursorOptions::ActualCursor) {
        m_profile.CursorOptions.DrawCursor(m_frame, x, y, sx, sy);
        return;
    }
    // The pointer's own picture, as the stream sent it.
    if (m_streamPointer.argb.empty())
        return;
    const x11::CursorImage& image = m_streamPointer;
    DrawCursorImage(m_frame, image, int(float(x - image.xhot) * sx), int(float(y - image.yhot) * sy),
                    int(float(image.width) * sx), int(float(image.height) * sy), sx, sy);
}

bool CVideoRecorder::DrawFrame()
{
    RECT rc;
    POINT cursor{0, 0};
    bool cursorKnown = true;
    if (!AreaRect(rc))
        return false;
    if (m_stream ? !ReadStreamInto(rc, cursor, cursorKnown) : !GrabInto(rc))
        return false;
    const int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
    if (!m_stream)
        x11::GetCursorPos(cursor);
    const int x = cursor.x - rc.left, y = cursor.y - rc.top;
    const float sx = float(m_frameWidth) / float(cw), sy = float(m_frameHeight) / float(ch);
    CDC* dc = m_frameDC.get();
    // A stream that does not tell where the pointer is has it drawn in by the desktop, or not at
    // all: no highlight then.
    if (m_profile.LeftClickHighlight.m_nClickCount > 0) {
        --m_profile.LeftClickHighlight.m_nClickCount;
        if (cursorKnown)
            m_profile.LeftClickHighlight.Draw(dc, x, y, sx, sy);
    } else if (m_profile.RightClickHighlight.m_nClickCount > 0) {
        --m_profile.RightClickHighlight.m_nClickCount;
        if (cursorKnown)
            m_profile.RightClickHighlight.Draw(dc, x, y, sx, sy);
    } else if (cursorKnown) {
        m_profile.CursorHighlight.Draw(dc, x, y, sx, sy);
    }
    if (!m_stream)
        m_profile.CursorOptions.DrawCursor(m_frame, x, y, sx, sy);
    else if (cursorKnown)
        DrawStreamPointer(x, y, sx, sy);
    m_profile.Filters->Apply();
    return true;
}

int CVideoRecorder::GrabFrame()
{
    if (!m_prepared || !DrawFrame())
        return 0;
    return WriteFrame(1);
}

AviFrame CVideoRecorder::FrameToWrite() const
{
    return AviFrame{m_frame.GetMemStart(), m_frameWidth, m_frameHeight, m_frame.GetPitch(), 24};
}

int CVideoRecorder::LastSlot() const
{
    const double stop = m_stopAt.load();
    if (stop < 0 || m_begin < 0)
        return -1;
    // A slot counts when more than half of it was recorded.
    return int(std::lround((stop - m_begin) / m_period)) - 1;
}

int CVideoRecorder::WriteFrame(int withBitmap)
{
    if (!m_writer)
        return 0;
    const AviFrame frame = FrameToWrite();
    const AviFrame* bitmap = withBitmap ? &frame : nullptr;
    if (m_frameIndex < 0) {
        m_frameIndex = 0;
        m_period = 1.0 / GetStatisticsPeriod();
        // The slots count from the moment the recording began; the first frame fills the first
        // slot even when the thread's start and the file's creation made it late.
        if (m_begin < 0)
            m_begin = m_clock->Now();
        return m_writer->AppendFrame(bitmap, 0) == S_OK ? 1 : 0;
    }
    // After a pause the next frame comes a period from now: the pause is not recorded.
    if (!withBitmap)
        m_begin = m_clock->Now() - (m_frameIndex + 0.5) * m_period;
    // Each frame waits for the middle of its slot, on a grid fixed at the beginning, so that
    // late wake-ups do not add up over the recording. Not its start: a slot counts only when
    // more than half of it was recorded, and a stop in its first half must find it unwritten.
    const int next = m_frameIndex + 1;
    if (const int last = LastSlot(); last >= 0 && next > last)
        return 1; // the recording was stopped before this slot
    const double due = m_begin + (next + 0.5) * m_period;
    double now = m_clock->Now();
    if (now < due) {
        m_clock->SleepUntil(due);
        now = std::max(m_clock->Now(), due);
    }
    const int index = std::max(next, int((now - m_begin) / m_period));
    // A stop that came during the wait: its own slot is filled by the stop.
    if (const int last = LastSlot(); last >= 0 && index > last)
        return 1;
    m_dropped += index - next;
    m_frameIndex = index;
    // A failed write (a full disk) ends the recording like a failed grab; the writer has said so.
    return m_writer->AppendFrame(bitmap, index) == S_OK ? 1 : 0;
}

void CVideoRecorder::WriteLastSlot()
{
    // Single frames and a stop during a pause have no slot left to fill.
    const int last = LastSlot();
    if (!m_writer || m_frameIndex < 0 || last <= m_frameIndex || IsRecorderPaused() ||
        !DrawFrame())
        return;
    const AviFrame frame = FrameToWrite();
    if (m_writer->AppendFrame(&frame, last) != S_OK)
        return;
    m_dropped += last - m_frameIndex - 1;
    m_frameIndex = last;
}
