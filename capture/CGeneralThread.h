#pragma once
// A small reusable worker: one thread that sleeps until it is told to run, runs one unit of work,
// reports the end of each unit to its owner and can be stopped and waited for. The owner talks
// to the worker only through four events; the worker answers by posted messages.

#include "platform/base/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

constexpr UINT WM_THREAD_UNIT_DONE = WM_USER + 550; // 0x626: a unit finished normally
constexpr UINT WM_RECORD_PROGRESS = WM_USER + 549;  // 0x625: the record thread's notices

// Posts a message to a window; the user-interface layer binds it to the window's queue. An empty
// one stands for no window.
using ThreadMessagePoster = std::function<void(UINT message, intptr_t wParam, intptr_t lParam)>;

// An event as the worker needs it: manual- or auto-reset, waited on without a time-out.
class ThreadEvent
{
public:
    ThreadEvent(bool manualReset, bool signalled) : m_manual(manualReset), m_set(signalled) {}

    void Set();
    void Reset();
    // Waits until signalled; an auto-reset event is reset by the wait that it ends.
    void Wait();
    // Tests without waiting; an auto-reset event is reset when the test finds it set.
    bool Test();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    const bool m_manual;
    bool m_set;
};

class CGeneralThread
{
public:
    CGeneralThread();
    CGeneralThread(const CGeneralThread&) = delete;
    CGeneralThread& operator=(const CGeneralThread&) = delete;
    // Stops a thread that still runs, then frees it. A thread that has ended is not waited for.
    virtual ~CGeneralThread();

    void SetOwner(ThreadMessagePoster owner, ThreadMessagePoster param);
    // Creates the thread on first use, then asks it for one unit of work.
    void Start();
    // Asks a started thread for another unit.
    void Resume();
    // Asks the thread to end and waits until it has; never call it from the worker itself.
    void Stop();
    // Whether the thread exists and has not ended.
    bool IsRunning() const;

protected:
    // One unit of work: nonzero when it finished normally, 0 when the thread should end.
    virtual int Run() = 0;
    // Derived destructors call this first, so that Run never runs on a half-destroyed object.
    void StopBeforeDestruction();

    ThreadMessagePoster m_owner;
    ThreadMessagePoster m_param;
    ThreadEvent m_runEvent{false, false};
    ThreadEvent m_idleEvent{true, true};
    ThreadEvent m_stopEvent{false, false};
    ThreadEvent m_stoppedEvent{false, false};

private:
    void ThreadLoop();

    std::unique_ptr<std::thread> m_thread;
    std::atomic<bool> m_ended{false};
};
