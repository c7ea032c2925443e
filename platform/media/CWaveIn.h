#pragma once
// Recording sound: a PCM source (ALSA, or a test's own) read by a worker in buffer-size periods,
// each period kept as one recorded buffer; the buffers are joined into a wave when asked.

#include "platform/media/CWave.h"

#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Where recorded bytes come from. Open, Start, Pause, Resume and Close come from the owner's
// thread, Read from the recorder's worker; Interrupt may come from any thread.
class IPcmSource
{
public:
    virtual ~IPcmSource() = default;
    // Whether the device (-1 the default) takes the format.
    virtual bool IsFormatSupported(int device, const CWave& format) = 0;
    virtual bool Open(int device, const CWave& format) = 0;
    // Starts reading; an earlier Interrupt no longer holds.
    virtual bool Start() = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    // Blocks until bytes were read; the count read, -1 on a device error. Once interrupted it
    // no longer waits: it hands out what was recorded up to then, and 0 when nothing is left.
    virtual int Read(BYTE* data, int bytes) = 0;
    // Ends the recording: a blocked Read returns, and later ones only empty what is left.
    virtual void Interrupt() = 0;
    virtual void Close() = 0;
    // Why the last IsFormatSupported, Open or Start failed, in the device's words; empty when
    // the source cannot say.
    virtual QString ErrorString() const { return QString(); }
};

// The sources the program makes: ALSA unless a test set one (MediaSeams).
std::unique_ptr<IPcmSource> CreatePcmSource();
std::unique_ptr<IPcmSource> CreateAlsaPcmSource();

// Capture devices: ALSA's input devices by name hint.
int GetWaveInDeviceCount();
// Empty beyond the count.
QString GetWaveInDeviceName(int device);

class CWaveDevice
{
public:
    explicit CWaveDevice(int device = -1) : m_nDevice(device) {}
    virtual ~CWaveDevice() = default;
    // why, when given, receives the device's reason for a refusal.
    bool IsFormatSupported(const CWave& format, QString* why = nullptr) const;

    int m_nDevice;
};

class CWaveIn
{
public:
    CWaveIn();
    virtual ~CWaveIn();

    void SetFormat(const CWave& format);
    void SetDevice(const CWaveDevice& device) { m_device = device; }
    bool Open();
    // Frees what was recorded and starts reading periods of bufferSize bytes.
    bool Start(int bufferSize);
    bool Pause();
    bool Resume();
    // Ends the worker once it has read everything recorded up to now; all of it is kept.
    bool Stop();
    bool Close();
    // Why the last Open or Start failed, in the device's words.
    QString ErrorString() const { return m_error; }
    // The buffers joined, in order.
    void GetRecording(CWave& wave);
    int GetBufferCount() const;

private:
    void Worker();

    std::unique_ptr<IPcmSource> m_source;
    std::atomic<int> m_stopping{1};
    bool m_open = false;
    mutable std::mutex m_lock;
    std::list<CWaveBuffer> m_buffers;
    int m_bufferSize = 0;
    CWave m_wave;
    CWaveDevice m_device;
    QString m_error;
    std::thread m_worker;
};
