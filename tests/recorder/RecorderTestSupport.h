#pragma once
// What the recorder tests share: a clock the test moves, a tone source on that clock, the
// recorder's notices, and the steps a user takes in a modal window.

#include "capture/CGeneralThread.h"
#include "platform/base/Ask.h"
#include "platform/media/CWaveIn.h"
#include "recorder/RecorderClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace rectest {

// Time moves only when the recorder sleeps (to exactly the moment asked) or the test advances
// it. Past the gate a sleep waits until the test opens it.
class FakeClock : public IRecorderClock
{
public:
    double Now() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nowCalls;
        m_changed.notify_all();
        return m_now;
    }
    // How often the time was read.
    int NowCalls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nowCalls;
    }
    // Waits until the time has been read more than `calls` times; false when it was not in time.
    [[nodiscard]] bool WaitForNowCall(int calls)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kLongest, [&] { return m_nowCalls > calls; });
    }
    // A gate the test never opens fails the test after a while instead of holding the record
    // thread (and the recorder's stop, which joins it) for ever.
    void SleepUntil(double t) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        sleeps.push_back(t);
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, kLongest, [&] { return t <= m_gate; }))
            ADD_FAILURE() << "the test clock's gate stayed shut";
        m_now = std::max(m_now, t);
        m_changed.notify_all();
    }
    void Advance(double seconds)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_now += seconds;
        m_changed.notify_all();
    }
    void SetGate(double t)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_gate = t;
        m_changed.notify_all();
    }
    // Waits until a sleep asks to pass the gate; false when none did in time.
    [[nodiscard]] bool WaitAtGate()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kLongest,
                                  [&] { return !sleeps.empty() && sleeps.back() > m_gate; });
    }
    // Waits until the time reaches t (for the tone source); false when interrupted or when the
    // time did not come in a while.
    bool WaitUntil(double t, const std::atomic<bool>& interrupted)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kLongest, [&] { return m_now >= t || interrupted; }) &&
               !interrupted;
    }
    void Wake()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_changed.notify_all();
    }

    std::vector<double> sleeps;

    static constexpr std::chrono::seconds kLongest{60};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    double m_now = 1000.0;
    double m_gate = 1e300;
    int m_nowCalls = 0;
};

// Opens the clock's gate once the recorder's stop, called next on the thread that made this,
// has read the time and waits for the record thread to end (that thread asleep): the record
// thread, waiting at the gate, sees the stop when it passes.
class GateOpenerAfterStop
{
public:
    explicit GateOpenerAfterStop(FakeClock& clock)
        : m_stopper(pid_t(::syscall(SYS_gettid))), m_calls(clock.NowCalls()),
          m_thread([this, &clock] { Run(clock); })
    {
    }
    ~GateOpenerAfterStop() { m_thread.join(); }

private:
    void Run(FakeClock& clock)
    {
        EXPECT_TRUE(clock.WaitForNowCall(m_calls)) << "waited a minute for the stop to read the time";
        // The stop's last step is the wait for the record thread; it sleeps in it.
        const std::string stat = "/proc/self/task/" + std::to_string(m_stopper) + "/stat";
        const auto deadline = std::chrono::steady_clock::now() + FakeClock::kLongest;
        while (!Asleep(stat) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(Asleep(stat)) << "waited a minute for the stop to wait for the record thread";
        clock.SetGate(1e300);
    }
    static bool Asleep(const std::string& stat)
    {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // pid (name) state ...: the name may hold spaces and parentheses, the state follows the last.
        const size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() &&
               (line[close + 2] == 'S' || line[close + 2] == 'D');
    }

    pid_t m_stopper;
    int m_calls;
    std::thread m_thread;
};

// Frames from..from+frames of a 440 Hz tone, 16-bit, in every channel.
inline void WriteTone(BYTE* data, qint64 from, int frames, int rate, int channels)
{
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(8000 * std::sin(2 * M_PI * 440 * double(from + i) / rate));
        for (int c = 0; c < channels; ++c)
            qToLittleEndian<qint16>(v, data + (size_t(i) * channels + c) * 2);
    }
}

// Runs a modal window while the steps run one after the other: each is polled from the window's
// own event loop until it returns true. A window still open a minute later is cancelled (an open
// menu closed first) and the test fails, so no step waits for ever.
template <class Dialog>
int RunWithSteps(Dialog& dialog, std::vector<std::function<bool()>> steps)
{
    size_t next = 0;
    bool running = false; // a step that opens a menu or a window runs the event loop itself
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!dialog.GetSafeHwnd())
            return;
        if (clock.elapsed() > 60000) {
            ticker.stop();
            ADD_FAILURE() << "step " << next << " did not come within a minute";
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            dialog.EndDialog(IDCANCEL);
            return;
        }
        if (running || next >= steps.size())
            return;
        running = true;
        if (steps[next]())
            ++next;
        running = false;
    });
    ticker.start();
    const int result = int(dialog.DoModal());
    ticker.stop();
    EXPECT_EQ(next, steps.size()) << "the window closed before every step ran";
    return result;
}

// 440 Hz, handed out as the clock passes the end of each period.
class ToneSource : public IPcmSource
{
public:
    // accepts: the format is taken; starts: the device starts reading.
    explicit ToneSource(FakeClock& clock, bool accepts = true, bool starts = true)
        : m_clock(clock), m_accepts(accepts), m_starts(starts)
    {
    }
    bool IsFormatSupported(int, const CWave& f) override { return m_accepts && f.wBitsPerSample == 16; }
    bool Open(int, const CWave& f) override
    {
        m_rate = int(f.nSamplesPerSec);
        m_channels = f.nChannels;
        return true;
    }
    bool Start() override
    {
        if (!m_starts)
            return false;
        m_start = m_clock.Now();
        m_interrupted = false;
        return true;
    }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    int Read(BYTE* data, int bytes) override
    {
        int frames = bytes / 2 / m_channels;
        if (!m_clock.WaitUntil(m_start + double(m_done + frames) / m_rate, m_interrupted)) {
            // Stopped: what was recorded up to now, without waiting.
            const qint64 recorded = qint64((m_clock.Now() - m_start) * m_rate);
            frames = int(std::clamp<qint64>(recorded - m_done, 0, frames));
            if (frames == 0)
                return 0;
        }
        WriteTone(data, m_done, frames, m_rate, m_channels);
        m_done += frames;
        return frames * 2 * m_channels;
    }
    void Interrupt() override
    {
        m_interrupted = true;
        m_clock.Wake();
    }
    void Close() override {}
    QString ErrorString() const override
    {
        return m_accepts ? QStringLiteral("test device: does not start")
                         : QStringLiteral("test device: format refused");
    }

private:
    FakeClock& m_clock;
    bool m_accepts;
    bool m_starts;
    int m_rate = 8000;
    int m_channels = 1;
    double m_start = 0;
    qint64 m_done = 0;
    std::atomic<bool> m_interrupted{false};
};

// The record thread's notices, as the recorder window would receive them.
class Notices
{
public:
    ThreadMessagePoster Poster()
    {
        return [this](UINT message, intptr_t w, intptr_t l) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (message == WM_RECORD_PROGRESS)
                received.emplace_back(w, l);
            m_changed.notify_all();
        };
    }
    // Waits (at most 30 s) until a notice with that first value came; false if none did.
    bool WaitFor(intptr_t w, size_t count = 1)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            size_t n = 0;
            for (const auto& r : received)
                n += r.first == w;
            return n >= count;
        });
    }
    std::vector<std::pair<intptr_t, intptr_t>> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return received;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<intptr_t, intptr_t>> received;
};

} // namespace rectest
