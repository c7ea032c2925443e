#include "imaging/FCThreadPool.h"

#include <algorithm>
#include <system_error>

namespace {
// Set on the pool's workers and on a caller while it runs pieces: work handed to the pool from
// there runs on that thread, so that a piece never waits for threads that wait for it.
thread_local bool t_inPiece = false;
// Set by a thread that is a worker of its own kind: everything it hands the pool runs on it.
thread_local bool t_inline = false;

int Processors()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}
} // namespace

FCThreadPool& FCThreadPool::Instance()
{
    static FCThreadPool pool;
    return pool;
}

FCThreadPool::FCThreadPool() : m_nThreads(Processors()) {}

FCThreadPool::~FCThreadPool()
{
    StopWorkers();
}

void FCThreadPool::SetThreadCount(int nThreads)
{
    std::lock_guard submit(m_submit);
    StopWorkers();
    m_nThreads = nThreads > 0 ? nThreads : Processors();
}

void FCThreadPool::RunInlineOnThisThread(bool inline_)
{
    t_inline = inline_;
}

int FCThreadPool::GetThreadCount() const
{
    return m_nThreads;
}

void FCThreadPool::ForEach(int nCount, const std::function<void(int)>& work,
                           const std::function<void(int)>& afterEach)
{
    if (nCount <= 0)
        return;
    const auto serial = [&] {
        for (int i = 0; i < nCount; ++i) {
            work(i);
            if (afterEach)
                afterEach(i + 1);
        }
    };
    if (t_inPiece || t_inline || nCount == 1) {
        serial();
        return;
    }
    std::lock_guard submit(m_submit);
    if (m_nThreads > 1 && !m_bStarted)
        StartWorkers(m_nThreads - 1);
    if (m_workers.empty()) {
        serial();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pWork = &work;
        m_nCount = nCount;
        m_nNext = 0;
        m_nFinished = 0;
        ++m_nGeneration;
    }
    m_wake.notify_all();
    t_inPiece = true;
    RunPieces(afterEach ? &afterEach : nullptr);
    t_inPiece = false;
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_nFinished == m_nCount && m_nBusy == 0; });
    m_pWork = nullptr;
}

void FCThreadPool::RunPieces(const std::function<void(int)>* afterEach)
{
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        int i = 0;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pWork || m_nNext >= m_nCount)
                break;
            work = m_pWork;
            i = m_nNext++;
        }
        (*work)(i);
        int finished = 0;
        {
            std::lock_guard lock(m_mutex);
            finished = ++m_nFinished;
        }
        if (afterEach)
            (*afterEach)(finished);
    }
}

void FCThreadPool::WorkerLoop(unsigned long seen)
{
    t_inPiece = true;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_bStop || m_nGeneration != seen; });
            if (m_bStop)
                return;
            seen = m_nGeneration;
            ++m_nBusy;
        }
        RunPieces(nullptr);
        {
            std::lock_guard lock(m_mutex);
            --m_nBusy;
        }
        m_done.notify_all();
    }
}

void FCThreadPool::StartWorkers(int nWorkers)
{
    m_bStarted = true;
    // A worker takes on jobs from the next one on, however late it starts running.
    unsigned long generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = m_nGeneration;
    }
    try {
        for (int i = 0; i < nWorkers; ++i)
            m_workers.emplace_back(&FCThreadPool::WorkerLoop, this, generation);
    } catch (const std::system_error&) {
        // Fewer threads than asked for (none at worst): the caller's thread does the rest.
    }
}

void FCThreadPool::StopWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
    m_workers.clear();
    std::lock_guard lock(m_mutex);
    m_bStop = false;
    m_bStarted = false;
}
