/*
 * Records sound from an ALSA capture device into memory. CWaveIn opens a source, and its worker
 * thread reads periods from it and appends them to a list guarded by m_lock; stopping interrupts
 * the source, lets it empty and joins the thread. GetRecording then strings the list together into
 * one wave. The calls go in the order SetFormat, Open, Start, Stop, GetRecording, and the recorded
 * buffers outlive Stop and Close until the next successful start clears them.
 */
#include "platform/media/CWaveIn.h"

#include "platform/media/MediaSeams.h"

#include "platform/base/LibraryLogging.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcWave, "quorvex.media.wave")

namespace {

// WAV keeps 8-bit samples unsigned and the wider ones signed. 24 bits uses the packed 3-byte form,
// which matches a block of channels * 24 / 8 bytes; S24_LE would take 4 bytes per value.
snd_pcm_format_t AlsaFormat(int bits)
{
    switch (bits) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    case 32:
        return SND_PCM_FORMAT_S32_LE;
    default:
        return SND_PCM_FORMAT_UNKNOWN;
    }
}

// ALSA prints its own error lines on standard error ("ALSA lib pcm.c:... Unknown PCM") where a
// machine has no sound card; the program gives its own reason, and ALSA's lines go to the
// libraries' log.
void AlsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    // Tested first so that nothing is formatted when the log is off.
    if (!lcLibraries().isDebugEnabled())
        return;
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    qCDebug(lcLibraries, "ALSA %s:%d %s: %s%s%s", file, line, function, text, err ? ": " : "",
            err ? snd_strerror(err) : "");
}

// The handler applies to the whole process, and the static installs it once even when threads
// arrive together. Called before the first ALSA call of each path, so that no message slips out
// earlier.
void QuietAlsa()
{
    static const bool once = [] {
        snd_lib_error_set_handler(AlsaMessage);
        return true;
    }();
    (void)once;
}

// The capture devices' names: "default" first, then every input device ALSA hints at.
std::vector<QString> InputDeviceNames()
{
    QuietAlsa();
    std::vector<QString> names;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return names;
    for (void** h = hints; *h; ++h) {
        char* name = snd_device_name_get_hint(*h, "NAME");
        char* io = snd_device_name_get_hint(*h, "IOID");
        // ALSA gives no IOID for a device that works in both directions, so a missing one counts
        // as an input.
        if (name && (!io || std::strcmp(io, "Input") == 0))
            names.push_back(QString::fromUtf8(name));
        // Both strings were allocated for the caller; free accepts the null ones.
        free(name);
        free(io);
    }
    snd_device_name_free_hint(hints);
    return names;
}

// The number is a position in a list fetched anew on each call, so it can mean another device once
// hardware is plugged in or removed. Empty when no device has that number.
QString DeviceString(int device)
{
    if (device < 0)
        return QStringLiteral("default");
    const std::vector<QString> names = InputDeviceNames();
    return size_t(device) < names.size() ? names[size_t(device)] : QString();
}

// Read runs on the recording thread while Pause, Resume and Interrupt come from another one; the
// two atomic flags tell it what happened. The device is opened non-blocking, so Read does its own
// waiting.
class AlsaPcmSource : public IPcmSource
{
public:
    ~AlsaPcmSource() override { Close(); }

    // Works on a handle of its own and leaves m_pcm alone. Each property is tested against the
    // device's full range, which snd_pcm_hw_params_any has to fill in first; nothing is set.
    bool IsFormatSupported(int device, const CWave& format) override
    {
        snd_pcm_t* pcm = nullptr;
        if (!OpenDevice(device, pcm))
            return false;
        snd_pcm_hw_params_t* params = nullptr;
        snd_pcm_hw_params_alloca(&params);
        const bool ok = snd_pcm_hw_params_any(pcm, params) >= 0 &&
                        snd_pcm_hw_params_test_access(pcm, params,
                                                      SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
                        snd_pcm_hw_params_test_format(pcm, params,
                                                      AlsaFormat(format.wBitsPerSample)) >= 0 &&
                        snd_pcm_hw_params_test_channels(pcm, params, format.nChannels) >= 0 &&
                        snd_pcm_hw_params_test_rate(pcm, params, format.nSamplesPerSec, 0) >= 0;
        snd_pcm_close(pcm);
        if (!ok)
            m_error = QStringLiteral("%1 does not take PCM %2 Hz, %3 channel(s), %4 bits")
                          .arg(DeviceString(device))
                          .arg(format.nSamplesPerSec)
                          .arg(format.nChannels)
                          .arg(format.wBitsPerSample);
        return ok;
    }

    bool Open(int device, const CWave& format) override
    {
        Close();
        if (!OpenDevice(device, m_pcm))
            return false;
        // The 1 lets ALSA resample when the hardware lacks the rate. 500000 is the latency in
        // microseconds, half a second: 22050 frames at 44100 Hz.
        const int rc = snd_pcm_set_params(m_pcm, AlsaFormat(format.wBitsPerSample),
                                          SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                                          format.nSamplesPerSec, 1, 500000);
        if (rc < 0) {
            m_error = DeviceString(device) + ": " + QString::fromLocal8Bit(snd_strerror(rc));
            qCWarning(lcWave) << "cannot set the capture format:" << m_error;
            Close();
            return false;
        }
        m_frameBytes = format.nBlockAlign;
        return true;
    }

    bool Start() override
    {
        // Clears what the last Interrupt left; otherwise the first Read would drain the device at
        // once.
        m_interrupted = false;
        if (!m_pcm)
            return false;
        // A stream that was drained has to be prepared again before it can start.
        int rc = snd_pcm_prepare(m_pcm);
        if (rc >= 0)
            rc = snd_pcm_start(m_pcm);
        if (rc < 0)
            m_error = QString::fromLocal8Bit(snd_strerror(rc));
        return rc >= 0;
    }
    // Capture stops but keeps what it recorded for the reader (a drop would throw away what
    // the reader had not fetched yet, up to the buffer's half second).
    bool Pause() override
    {
        // Set before the drain, so that a Read meeting the stopped stream takes its error for a
        // pause and not for a failure.
        m_paused = true;
        if (!m_pcm)
            return true;
        const int rc = snd_pcm_drain(m_pcm);
        // A non-blocking drain may answer -EAGAIN because it does not wait for the end; that
        // counts as paused.
        return rc >= 0 || rc == -EAGAIN;
    }
    bool Resume() override
    {
        m_paused = false;
        return !m_pcm || (snd_pcm_prepare(m_pcm) >= 0 && snd_pcm_start(m_pcm) >= 0);
    }

    // Returns the bytes read, fewer than asked for after an interrupt, a failure or without a
    // device, and -1 for a failure with nothing read. During a pause it stays in the loop. bytes
    // must be a multiple of m_frameBytes: with 10 bytes and frames of 4, the last 2 would ask for
    // 0 frames again and again. CWaveIn::Start rounds its size for this.
    int Read(BYTE* data, int bytes) override
    {
        int got = 0;
        bool draining = false;
        while (got < bytes) {
            if (!m_pcm)
                break;
            // The local flag limits the drain to once per call, as m_interrupted stays set until
            // the next Start.
            if (m_interrupted && !draining) {
                // Stop capturing, then hand out what the device still holds.
                draining = true;
                snd_pcm_drain(m_pcm);
            }
            // The 50 ms limit bounds how long an interrupt goes unnoticed. The result is not
            // needed, since the read below reports any error itself.
            if (!draining && !m_paused)
                snd_pcm_wait(m_pcm, 50);
            const snd_pcm_sframes_t frames =
                snd_pcm_readi(m_pcm, data + got, snd_pcm_uframes_t((bytes - got) / m_frameBytes));
            if (frames == 0 || frames == -EAGAIN || (frames < 0 && (m_paused || draining))) {
                // Nothing more for now: the end of what a stop or a pause left.
                if (draining)
                    break;
                if (m_paused)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            // snd_pcm_recover only prepares the stream again, so capture has to be started anew.
            if (frames < 0) {
                // An overrun loses a little sound; anything else ends the recording.
                if (snd_pcm_recover(m_pcm, int(frames), 1) < 0 || snd_pcm_start(m_pcm) < 0) {
                    qCWarning(lcWave) << "capture failed:" << snd_strerror(int(frames));
                    // Sound already fetched is handed out first; a failure that lasts shows as -1
                    // on the next call.
                    return got > 0 ? got : -1;
                }
                continue;
            }
            got += int(frames) * m_frameBytes;
        }
        return got;
    }

    void Interrupt() override { m_interrupted = true; }
    QString ErrorString() const override { return m_error; }

    void Close() override
    {
        if (m_pcm)
            snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }

private:
    // Opens the capture device (-1 the default) without waiting for it; on failure pcm is null
    // and the reason is kept.
    bool OpenDevice(int device, snd_pcm_t*& pcm)
    {
        pcm = nullptr;
        QuietAlsa();
        const QString name = DeviceString(device);
        if (name.isEmpty()) {
            m_error = QStringLiteral("no sound input %1").arg(device);
            return false;
        }
        // Non-blocking, so a device in use gives an error at once instead of holding up the
        // caller.
        const int rc = snd_pcm_open(&pcm, name.toUtf8().constData(), SND_PCM_STREAM_CAPTURE,
                                    SND_PCM_NONBLOCK);
        if (rc < 0) {
            // Nulled again so that Close never gets a handle that was not opened.
            pcm = nullptr;
            m_error = name + ": " + QString::fromLocal8Bit(snd_strerror(rc));
            return false;
        }
        return true;
    }

    snd_pcm_t* m_pcm = nullptr;
    QString m_error;
    int m_frameBytes = 1;
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_paused{false};
};

} // namespace

std::unique_ptr<IPcmSource> CreatePcmSource()
{
    // A source supplied through the seams takes the place of ALSA. Callers check the result for
    // null.
    if (const auto& make = GetMediaSeams().pcmSource)
        return make();
    return CreateAlsaPcmSource();
}

std::unique_ptr<IPcmSource> CreateAlsaPcmSource()
{
    return std::make_unique<AlsaPcmSource>();
}

int GetWaveInDeviceCount()
{
    return int(InputDeviceNames().size());
}

// Unlike DeviceString, a negative number gives an empty name and not "default".
QString GetWaveInDeviceName(int device)
{
    const std::vector<QString> names = InputDeviceNames();
    return device >= 0 && size_t(device) < names.size() ? names[size_t(device)] : QString();
}

bool CWaveDevice::IsFormatSupported(const CWave& format, QString* why) const
{
    // Asks a source of its own, so one that is already open for recording is not touched.
    std::unique_ptr<IPcmSource> source = CreatePcmSource();
    if (source && source->IsFormatSupported(m_nDevice, format))
        return true;
    if (why)
        *why = source ? source->ErrorString() : QString();
    return false;
}

CWaveIn::CWaveIn() = default;

CWaveIn::~CWaveIn()
{
    // Joins the worker: destroying a std::thread that is still joinable ends the program.
    Close();
}

void CWaveIn::SetFormat(const CWave& format)
{
    // Takes only the three basic values and derives the rest, so a block size set by hand in
    // format has no effect.
    m_wave.SetFormat(format.nChannels, int(format.nSamplesPerSec), format.wBitsPerSample);
}

bool CWaveIn::Open()
{
    // An open device keeps its format; a changed one takes effect after Close and another Open.
    if (m_open)
        return true;
    m_source = CreatePcmSource();
    // The block size must be above 0 because the reading code divides by it.
    m_open = m_source && m_wave.nBlockAlign > 0 && m_source->Open(m_device.m_nDevice, m_wave);
    if (!m_open) {
        // Fetched before the reset, which destroys the source and its text.
        m_error = m_source ? m_source->ErrorString() : QString();
        m_source.reset();
    }
    return m_open;
}

bool CWaveIn::Start(int bufferSize)
{
    // Stop comes first because assigning to a std::thread that is still joinable ends the program.
    // The size is in bytes and has to hold at least one block.
    if (!Stop() || !m_open || bufferSize < m_wave.nBlockAlign)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_buffers.clear();
    }
    // Same format again, set to drop the samples that an earlier GetRecording left in m_wave.
    m_wave.SetFormat(m_wave.nChannels, int(m_wave.nSamplesPerSec), m_wave.wBitsPerSample);
    // Rounded down to whole blocks: 1003 bytes with blocks of 4 become 1000.
    m_bufferSize = bufferSize - bufferSize % m_wave.nBlockAlign;
    if (!m_source->Start()) {
        m_error = m_source->ErrorString();
        return false;
    }
    // Stop has just set this to 1; it must be 0 before the thread starts, or the first empty read
    // would end the worker.
    m_stopping = 0;
    m_worker = std::thread([this] { Worker(); });
    return true;
}

void CWaveIn::Worker()
{
    std::vector<BYTE> period(static_cast<size_t>(m_bufferSize));
    for (;;) {
        // After a stop the source only empties what it holds: read on until it is empty, so a
        // worker that lagged behind (a busy machine) loses nothing that was recorded.
        const int got = m_source->Read(period.data(), m_bufferSize);
        if (got < 0)
            break;
        const int count = got / m_wave.nBlockAlign;
        if (count == 0) {
            if (m_stopping)
                break;
            continue;
        }
        // Locked only for the append and not during Read, so GetBufferCount need not wait for the
        // device. A buffer holds what was really read, so the last one may be shorter than the
        // period.
        std::lock_guard<std::mutex> guard(m_lock);
        m_buffers.emplace_back();
        m_buffers.back().Allocate(count, m_wave.nBlockAlign);
        std::memcpy(m_buffers.back().GetBuffer(), period.data(), size_t(count) * m_wave.nBlockAlign);
    }
}

bool CWaveIn::Pause()
{
    return !m_source || m_source->Pause();
}

bool CWaveIn::Resume()
{
    return !m_source || m_source->Resume();
}

bool CWaveIn::Stop()
{
    // Set before the interrupt: the worker looks at it when a read comes back empty, and by then
    // it has to say stop. Without a worker there is nothing to join, so repeated calls do no harm.
    m_stopping = 1;
    if (m_source)
        m_source->Interrupt();
    if (m_worker.joinable())
        m_worker.join();
    return true;
}

bool CWaveIn::Close()
{
    // The worker reads through m_source, so it must have ended before the source is closed and
    // destroyed.
    Stop();
    if (m_source)
        m_source->Close();
    m_source.reset();
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen;
}

int CWaveIn::GetBufferCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_buffers.size());
}

// Leaves m_buffers as they are, so a second call gives the same recording. The result is kept in
// m_wave and copied to wave.
void CWaveIn::GetRecording(CWave& wave)
{
    std::lock_guard<std::mutex> guard(m_lock);
    qint64 total = 0;
    for (const CWaveBuffer& b : m_buffers)
        total += b.GetNumSamples();
    const size_t block = m_wave.nBlockAlign;
    // Adding up first allows a single allocation: buffers of 250, 250 and 100 samples with blocks
    // of 4 need 2400 bytes and are copied to offsets 0, 1000 and 2000. Without buffers the array
    // stays null and the loop does not run.
    auto data = total ? std::make_unique<BYTE[]>(size_t(total) * block) : nullptr;
    size_t at = 0;
    for (const CWaveBuffer& b : m_buffers) {
        std::memcpy(data.get() + at, b.GetBuffer(), size_t(b.GetNumSamples()) * block);
        at += size_t(b.GetNumSamples()) * block;
    }
    m_wave.SetData(std::move(data), int(total));
    wave = m_wave;
}
