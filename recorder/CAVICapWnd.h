#pragma once
// The capture window of a camera: connects a capture driver (platform/media/CaptureDriver.h),
// reads its pictures on a worker, shows the newest at the preview rate, and records them into
// one AVI file (the writer's compressor at the device's rate, each picture at the index of its
// time) with the sound of a wave input beside it in a WAV file. Its calls come from the
// user-interface thread; a device that stops is told there through onDeviceLost.

#include "options/DeviceOptions.h"
#include "platform/framework/CWnd.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class AviFrameWriter;
class CWaveIn;
class QLabel;
class QTimer;
class VideoFileReader;

class CAVICapWnd : public CWnd
{
public:
    CAVICapWnd();
    ~CAVICapWnd() override;

    // A picture area in the parent, size width x height; false when it cannot be made.
    BOOL Create(QWidget* parent, int width, int height);
    // Takes the picture area away (before its parent window goes).
    BOOL DestroyWindow() override;
    // Opens the driver and starts reading; false with GetError's reason (and nothing read). The
    // opening runs off this thread while its events are served, and ends after OpenLimitMs or on
    // CancelConnect.
    BOOL DriverConnect(int index);
    bool IsConnecting() const { return m_connecting; }
    void CancelConnect() { m_cancelConnect = true; }
    // How long a source may take to open (tests shorten it).
    static inline int OpenLimitMs = 10000;
    void DriverDisconnect();
    bool IsConnected() const { return m_reader != nullptr; }
    QString GetError() const { return m_error; }
    // The picture's width and height; empty when not connected.
    QSize GetStatus() const { return m_size; }
    double GetFrameRate() const { return m_rate; }
    // Whether the driver has controls (a device's properties), formats, a display to set.
    bool HasSourceDialog() const;
    bool HasFormatDialog() const;
    bool HasDisplayDialog() const { return false; }
    // The device's properties in a property grid, each change set at once.
    int SourceDialog();
    // The device's formats; the one chosen with OK opens the device again in it (a format the
    // device refuses is told, and the device opened again as it was).
    int FormatDialog();

    void Preview(bool on);
    void SetPreviewRate(int ms);
    // The picture the preview shows last, and how many it has shown.
    QImage GetShownPicture() const { return m_shown; }
    int GetShownCount() const { return m_shownCount; }

    void SetAudioFormat(const WAVEFORMATEX40& format) { m_audioFormat = format; }
    // Sound from the wave input device (-1 the default) beside the pictures, or none.
    void SetCaptureAudio(bool on, int device);
    // Starts recording into the AVI file (and the WAV file when sound is on); false with the
    // reason told. Sound that cannot be opened leaves the pictures alone, told once.
    BOOL CaptureSequence(const QString& aviPath, const QString& wavPath, const COMPVARS& compressor);
    // Ends the recording: the AVI file is finished, the sound saved. False when nothing was recorded.
    BOOL CaptureStop();
    bool IsCapturing() const { return m_capturing; }
    int GetRecordedFrames() const { return m_recorded; }

    // The device stopped (unplugged, taken): its reason. Called on the user-interface thread.
    std::function<void(const QString& why)> onDeviceLost;

private:
    void Worker();
    void Record(const QImage& picture, qint64 dueMs);
    void ShowNewest();

    std::unique_ptr<VideoFileReader> m_reader;
    QString m_devicePath; // a Video4Linux device's path; empty for other inputs
    int m_driverIndex = -1;
    // The chosen format's options for the device of m_driverIndex; none: the device's own.
    QList<QPair<QByteArray, QByteArray>> m_formatOptions;
    QString m_name;
    QString m_error;
    bool m_connecting = false;
    bool m_cancelConnect = false;
    QSize m_size;
    double m_rate = 0;
    bool m_paced = false; // an input that is not live: pictures are handed out at their time
    std::thread m_worker;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_lock; // the newest picture and the writer, shared with the worker
    QImage m_newest;
    bool m_fresh = false;
    std::unique_ptr<AviFrameWriter> m_writer;
    qint64 m_recordStart = -1;
    int m_lastIndex = -1;
    std::atomic<int> m_recorded{0};
    std::atomic<bool> m_capturing{false};

    QLabel* m_picture = nullptr;
    QTimer* m_previewTimer = nullptr;
    QImage m_shown;
    int m_shownCount = 0;

    WAVEFORMATEX40 m_audioFormat;
    bool m_captureAudio = false;
    int m_audioDevice = -1;
    std::unique_ptr<CWaveIn> m_waveIn;
    QString m_wavPath;
};
