// The worker thread base and the record thread, driven by a recorder of the test's own: stop
// while waiting, stop inside a unit, pause and resume, a failing frame, and destruction of a
// thread that has ended. The same file runs under ThreadSanitizer.

#include "capture/CThreadVideoRecord.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The messages posted by a thread, with a wait for the n-th.
class Mailbox
{
public:
    ThreadMessagePoster Poster()
    {
        return [this](UINT msg, intptr_t w, intptr_t l) {
            std::lock_guard<std::mutex> g(m_lock);
            m_messages.push_back({msg, w, l});
            m_changed.notify_all();
        };
    }
    struct Message
    {
        UINT msg;
        intptr_t w;
        intptr_t l;
    };
    // Waits until a message with this wParam arrived.
    void WaitFor(UINT msg, intptr_t w)
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait(g, [&] {
            for (const Message& m : m_messages)
                if (m.msg == msg && m.w == w)
                    return true;
            return false;
        });
    }
    // The same, failing after 30 s instead of waiting for ever.
    [[nodiscard]] bool WaitFor(UINT msg, intptr_t w, std::chrono::seconds most)
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_changed.wait_for(g, most, [&] {
            for (const Message& m : m_messages)
                if (m.msg == msg && m.w == w)
                    return true;
            return false;
        });
    }
    std::vector<Message> Messages()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

// A recorder that counts frames and can fail one.
class FakeRecorder : public IVideoFrameSource
{
public:
    int GetStatisticsPeriod() const override { return 3; }
    int IsRecorderPaused() const override { return 0; }
    int GetSkippedPeriods() const override { return 7; }
    int GetFrameIndex() const override { return frames.load(); }
    int GrabFrame() override
    {
        const int n = ++frames;
        if (onFrame)
            onFrame(n);
        return failAt != 0 && n >= failAt ? 0 : 1;
    }
    int WriteFrame(int flag) override
    {
        if (flag == 0)
            ++clockRestarts;
        return 1;
    }
    std::atomic<int> frames{0};
    std::atomic<int> clockRestarts{0};
    int failAt = 0;
    // Runs on the thread inside each grab (the frame's number).
    std::function<void(int)> onFrame;
};

// A unit that counts its runs and ends the thread when told.
class CountingThread : public CGeneralThread
{
public:
    ~CountingThread() override { StopBeforeDestruction(); }
    std::atomic<int> runs{0};
    std::atomic<int> result{1};

protected:
    int Run() override
    {
        ++runs;
        return result.load();
    }
};

TEST(GeneralThread, StopWhileWaitingEndsWithoutRunningAUnit)
{
    Mailbox owner;
    CountingThread t;
    t.SetOwner(owner.Poster(), {});
    t.Start();
    owner.WaitFor(WM_THREAD_UNIT_DONE, 0);
    EXPECT_EQ(t.runs.load(), 1);
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(owner.Messages().size(), 1u);
}

TEST(GeneralThread, FailingUnitEndsTheThreadAndDestructionDoesNotWait)
{
    Mailbox owner;
    auto t = std::make_unique<CountingThread>();
    t->result = 0;
    t->SetOwner(owner.Poster(), {});
    t->Start();
    while (t->IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(t->runs.load(), 1);
    EXPECT_TRUE(owner.Messages().empty()); // no unit-done notice for a unit that failed
    t->Resume();                           // wakes nothing
    t.reset();                             // the ended thread is not waited for again
}

TEST(RecordThread, StopInsideAUnitPostsTheStoppedNotice)
{
    Mailbox window;
    FakeRecorder recorder;
    CThreadVideoRecord t;
    t.Init(&recorder, window.Poster(), window.Poster());
    t.Start();
    // Statistics after every third frame: skipped periods, then the frame index.
    window.WaitFor(WM_RECORD_PROGRESS, 7);
    t.Stop();
    const auto messages = window.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().msg, WM_RECORD_PROGRESS);
    EXPECT_EQ(messages.back().w, 0);
    EXPECT_EQ(messages.front().l % 3, 0);
    for (const auto& m : messages)
        EXPECT_NE(m.msg, WM_THREAD_UNIT_DONE);
}

TEST(RecordThread, PauseAndResumeRestartTheFrameClock)
{
    Mailbox window;
    FakeRecorder recorder;
    CThreadVideoRecord t;
    t.Init(&recorder, window.Poster(), window.Poster());
    t.PauseRequested = 1;
    t.Start();
    window.WaitFor(WM_RECORD_PROGRESS, -2);
    const int framesAtPause = recorder.frames.load();
    EXPECT_EQ(framesAtPause, 1);
    EXPECT_EQ(t.PauseRequested.load(), 0);
    EXPECT_EQ(recorder.clockRestarts.load(), 0);
    t.Resume();
    window.WaitFor(WM_RECORD_PROGRESS, 7);
    EXPECT_EQ(recorder.clockRestarts.load(), 1);
    EXPECT_GT(recorder.frames.load(), framesAtPause);
    t.Stop();
}

// A pause and a resume that both come while a frame is being grabbed: the resume withdraws the
// request and recording goes on. A pause taken first and then resumed wakes the thread.
TEST(RecordThread, AResumeBeforeThePauseIsTakenIsNotLost)
{
    Mailbox window;
    FakeRecorder recorder;
    CThreadVideoRecord t;
    recorder.onFrame = [&](int n) {
        if (n == 2) {
            t.PauseRequested = 1;
            t.ResumeFromPause();
        }
    };
    t.Init(&recorder, window.Poster(), window.Poster());
    t.Start();
    ASSERT_TRUE(window.WaitFor(WM_RECORD_PROGRESS, 7, std::chrono::seconds(30)));
    EXPECT_GE(recorder.frames.load(), 3);
    for (const auto& m : window.Messages())
        EXPECT_NE(m.w, -2) << "no pause was taken";

    t.PauseRequested = 1;
    ASSERT_TRUE(window.WaitFor(WM_RECORD_PROGRESS, -2, std::chrono::seconds(30)));
    const int framesAtPause = recorder.frames.load();
    t.ResumeFromPause();
    for (int i = 0; i < 3000 && recorder.frames.load() <= framesAtPause + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(recorder.frames.load(), framesAtPause + 2) << "the resumed thread records again";
    t.Stop();
}

TEST(RecordThread, FailingFrameReportsAndStops)
{
    Mailbox window;
    FakeRecorder recorder;
    recorder.failAt = 2;
    CThreadVideoRecord t;
    t.Init(&recorder, window.Poster(), window.Poster());
    t.Start();
    window.WaitFor(WM_RECORD_PROGRESS, 0);
    while (t.IsRunning())
        std::this_thread::yield();
    const auto messages = window.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].w, -1);
    EXPECT_EQ(messages[1].w, 0);
    EXPECT_EQ(recorder.frames.load(), 2);
}

TEST(RecordThread, WithoutNotifyWindowNothingIsPosted)
{
    FakeRecorder recorder;
    recorder.failAt = 1;
    CThreadVideoRecord t;
    t.Init(&recorder, {}, {});
    t.Start();
    while (t.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(recorder.frames.load(), 1);
}

} // namespace
