#pragma once
// One screen recording of a video profile: the frame, its device context and the AVI writer, the
// record thread and the sound. Grabs the area, draws the highlights, the cursor and the video
// filters into the frame, paces the frames to the frame rate and writes them; records sound
// beside them and saves it as a WAV file at the end. The recorder window drives it.
//
// Threads: Start/Begin/Pause/Resume/Stop/Cancel/Release on the user-interface thread; GrabFrame
// and WriteFrame on the record thread. The record thread reports through its notices only.

#include "capture/CThreadVideoRecord.h"
#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"
#include "platform/media/AviFrameWriter.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Display.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CDC;
class CVideoCapture;
class CWave;
class CWaveIn;
class IRecorderClock;
namespace Gdiplus {
class Bitmap;
}
namespace screen {
class Stream;
}

// What is recorded: the client area (or whole window) of a record window, which follows the
// window while it moves; or, without a window, a fixed screen rectangle.
// On a Wayland desktop the frames come from the screen back end's stream: the rectangle is cut
// from the shared monitor, or, with streamWindow, the whole of the window the user shares is
// recorded wherever it moves.
struct RecordArea
{
    x11::WindowId window = 0;
    RECT rect{0, 0, 0, 0};
    bool useClientArea = true;
    bool streamWindow = false;
};

// Tells the user, through the prompt that can be silenced, that a recording goes on without
// sound, and why (the sound input's reason).
void TellRecordingWithoutSound(const QString& why);

class CVideoRecorder : public IVideoFrameSource
{
public:
    // aviName and wavName are file names in folder (the capture folder).
    CVideoRecorder(CVideoCapture& profile, const QString& folder, const QString& aviName,
                   const QString& wavName);
    ~CVideoRecorder() override;

    void SetClock(IRecorderClock* clock) { m_clock = clock; }
    // The stream the frames come from (on a Wayland desktop StartRecorder opens one when none
    // was given; on X11 the screen is grabbed for each frame).
    void SetStream(std::shared_ptr<screen::Stream> stream) { m_stream = std::move(stream); }
    const std::shared_ptr<screen::Stream>& GetStream() const { return m_stream; }
    // After a StartRecorder that failed: the user was told why already (the desktop refused the
    // stream, or gave none).
    bool ToldWhyNot() const { return m_toldWhyNot; }
    // Why the stream the frames come from ended; empty while it runs, and without a stream.
    QString StreamEndReason() const;

    // Prepares everything for the area; the notices go to owner. 1 on success; a failure has
    // told the user and freed what was made. Sound that cannot be opened leaves the video to be
    // recorded alone, which is told once the recording has begun.
    BOOL StartRecorder(const RecordArea& area, ThreadMessagePoster owner);
    // Starts the frames; then tells what the start found (sound that cannot be recorded), unless
    // the owner tells it later with TellPendingNotice.
    BOOL BeginRecording();
    void SetNoticesLater(bool later) { m_noticesLater = later; }
    // The notice of a recording without sound, once, when one is waiting to be told.
    void TellPendingNotice();
    BOOL PauseRecording();
    BOOL ResumeRecording();
    // Ends the frames and saves the sound to the WAV file.
    BOOL StopRecording();
    // Ends the frames and drops the sound; always 1.
    BOOL CancelRecording();
    // Frees the sound and the frame resources; the AVI file is finished here.
    void ReleaseRecorder();

    // IVideoFrameSource (record thread).
    int GetStatisticsPeriod() const override;
    int IsRecorderPaused() const override;
    int GetSkippedPeriods() const override { return m_dropped.load(); }
    int GetFrameIndex() const override { return m_frameIndex.load(); }
    int GrabFrame() override;
    int WriteFrame(int withBitmap) override;

    // A click seen by the recorder window: the click highlight for the next 5 frames.
    void OnLeftClick();
    void OnRightClick();

    CVideoCapture& GetProfile() const { return m_profile; }
    // Moves a fixed area (one without a window) while recording, as the record frame moves; the
    // frame keeps its size and a new size is stretched into it.
    void MoveArea(const RECT& rc);

    QString GetAviPath() const { return m_folder + "/" + m_aviName; }
    QString GetWavPath() const { return m_folder + "/" + m_wavName; }
    bool HasSound() const { return m_waveIn != nullptr; }
    // The frame as drawn last (tests and previews); only while prepared and not recording.
    const FCObjImage& GetFrame() const { return m_frame; }
    CDC* GetFrameDC() const { return m_frameDC.get(); }

    static constexpr int kClickFrames = 5;
    static constexpr int kWaveBufferSize = 4096;

private:
    BOOL PrepareFrameResources(const RecordArea& area);
    void ReleaseFrameResources();
    // Opens the sound input; one that cannot be opened is told (TellNoSound) and left out.
    BOOL StartAudio();
    // Keeps, for the notice told once the recording has begun, that it goes on without sound
    // and why.
    void TellNoSound(const QString& why);
    bool AreaRect(RECT& rc) const;
    bool GrabInto(const RECT& rc);
    // The rectangle of the stream's latest frame into the frame; the pointer as the stream
    // tells it (screen pixels), false when it does not.
    bool ReadStreamInto(const RECT& rc, POINT& pointer, bool& pointerKnown);
    void DrawStreamPointer(int x, int y, float sx, float sy);
    // Grabs the area into the frame and draws the highlights, the cursor and the filters.
    bool DrawFrame();
    AviFrame FrameToWrite() const;
    // The slot the stop fell in; -1 while recording.
    int LastSlot() const;
    // After the thread has stopped: a frame for the last slot when the thread left it empty.
    void WriteLastSlot();

    CVideoCapture& m_profile;
    QString m_folder;
    QString m_aviName;
    QString m_wavName;
    IRecorderClock* m_clock;

    RecordArea m_area;
    std::shared_ptr<screen::Stream> m_stream;
    bool m_ownStream = false; // opened by StartRecorder, closed by ReleaseRecorder
    bool m_toldWhyNot = false;
    x11::CursorImage m_streamPointer; // the stream's pointer picture (record thread)
    qint64 m_streamPointerKey = 0;    // the QImage::cacheKey it was made from
    mutable std::mutex m_areaLock; // the area's rectangle: moved by the UI thread, read by the record thread
    bool m_prepared = false;
    FCObjImage m_frame;
    std::unique_ptr<Gdiplus::Bitmap> m_frameBitmap;
    std::unique_ptr<CDC> m_frameDC;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::unique_ptr<CThreadVideoRecord> m_thread;
    std::unique_ptr<CWaveIn> m_waveIn;
    std::unique_ptr<CWave> m_wave;
    std::unique_ptr<AviFrameWriter> m_writer;
    bool m_toldNoSound = false;
    bool m_noSoundPending = false;
    QString m_noSoundReason;
    bool m_noticesLater = false;
    std::atomic<int> m_frameIndex{-1};
    std::atomic<int> m_dropped{0};
    // Pacing: the slots' grid (set before the record thread starts, then moved by it only) and
    // the moment of the stop.
    double m_period = 0.2;
    double m_begin = -1;
    std::atomic<double> m_stopAt{-1};
};
