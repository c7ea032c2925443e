/*
 * Runs units of work on one thread that sleeps between them. Start or Resume sets the run event,
 * ThreadLoop wakes, checks for a stop request, calls Run and posts a message to the owner. Stop
 * uses the same wake-up with the stop event set beforehand, then waits for the stopped event.
 * m_ended records that the loop is over, so nobody waits for a signal that was already consumed.
 */
#include "capture/CGeneralThread.h"

// Events.

void ThreadEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
    }
    m_changed.notify_all();
}

void ThreadEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = false;
}

void ThreadEvent::Wait()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate covers a signal given before the wait began as well as spurious wake-ups. With
    // several waiters on an auto-reset event, the first to get the lock clears the flag and the
    // others sleep on.
    m_changed.wait(guard, [this] { return m_set; });
    if (!m_manual)
        m_set = false;
}

bool ThreadEvent::Test()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool set = m_set;
    if (set && !m_manual)
        m_set = false;
    return set;
}

// The thread.

CGeneralThread::CGeneralThread() = default;

CGeneralThread::~CGeneralThread()
{
    StopBeforeDestruction();
}

void CGeneralThread::StopBeforeDestruction()
{
    if (!m_thread)
        return;
    if (IsRunning())
        Stop();
    // The join is needed even when the loop has ended, since destroying a joinable std::thread
    // terminates the program. Resetting the pointer makes a second call, from the base destructor,
    // return at once.
    m_thread->join();
    m_thread.reset();
}

void CGeneralThread::SetOwner(ThreadMessagePoster owner, ThreadMessagePoster param)
{
    m_owner = std::move(owner);
    m_param = std::move(param);
}

void CGeneralThread::Start()
{
    if (!m_thread)
        m_thread = std::make_unique<std::thread>([this] { ThreadLoop(); });
    m_idleEvent.Set();
    m_stopEvent.Reset();
    m_stoppedEvent.Reset();
    // Set last, because the worker tests the stop event as soon as it wakes and must not find an
    // old request.
    m_runEvent.Set();
}

void CGeneralThread::Resume()
{
    if (m_thread)
        m_runEvent.Set();
}

void CGeneralThread::Stop()
{
    // The stop request goes first; the other way round, the worker could wake, find no request and
    // begin another unit.
    m_stopEvent.Set();
    m_runEvent.Set();
    // A thread that has ended already set its stopped event, which an earlier Stop may have
    // consumed; it is not waited for again.
    if (m_thread && !m_ended.load())
        m_stoppedEvent.Wait();
}

bool CGeneralThread::IsRunning() const
{
    return m_thread && !m_ended.load();
}

void CGeneralThread::ThreadLoop()
{
    for (;;) {
        m_runEvent.Wait();
        if (m_stopEvent.Test())
            break;
        m_idleEvent.Reset();
        const int result = Run();
        m_idleEvent.Set();
        // A result of 0 ends the thread without the unit-done message.
        if (result == 0)
            break;
        if (m_owner)
            m_owner(WM_THREAD_UNIT_DONE, 0, 0);
    }
    // Stored before the stopped event is set, so IsRunning is already false when Stop returns from
    // its wait.
    m_ended.store(true);
    m_stoppedEvent.Set();
}
