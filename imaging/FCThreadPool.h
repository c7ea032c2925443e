#pragma once
// The program's own small pool of worker threads for pixel loops that split into independent
// pieces (strips of rows or columns). One thread per processor unless told otherwise; with one
// thread everything runs on the caller, which keeps tests and single-threaded benchmarks
// comparable. Workers sleep between jobs; a pool that cannot start its threads runs on the caller.
// Any thread may hand it work; jobs from two threads run one after the other.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FCThreadPool
{
public:
    static FCThreadPool& Instance();

    ~FCThreadPool();
    FCThreadPool(const FCThreadPool&) = delete;
    FCThreadPool& operator=(const FCThreadPool&) = delete;

    // 0 or less: one per processor. Waits for the running job, if any.
    void SetThreadCount(int nThreads);
    // The threads a job runs on, the caller's included.
    int GetThreadCount() const;

    // Calls work(i) for every i in 0..nCount-1, spread over the threads (the caller's among
    // them), and returns when all are done. afterEach(done), when given, runs on the calling
    // thread only, after each piece the caller finished, with the number of pieces finished so
    // far by all threads: progress reports stay on the caller's thread. Called from inside a piece,
    // it runs everything on the calling thread.
    void ForEach(int nCount, const std::function<void(int)>& work,
                 const std::function<void(int)>& afterEach = {});

    // A thread that is itself one of several workers (a batch run's) runs every ForEach inline,
    // leaving the pool to the editor; the mark lasts until the thread clears it or ends.
    static void RunInlineOnThisThread(bool inline_);

private:
    FCThreadPool();
    void StartWorkers(int nWorkers);
    void StopWorkers();
    void WorkerLoop(unsigned long seen);
    // Takes pieces of the current job until none is left.
    void RunPieces(const std::function<void(int)>* afterEach);

    std::mutex m_submit; // one job at a time
    std::atomic<int> m_nThreads{1};
    bool m_bStarted = false;

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_workers;
    bool m_bStop = false;
    unsigned long m_nGeneration = 0;
    const std::function<void(int)>* m_pWork = nullptr;
    int m_nCount = 0, m_nNext = 0, m_nFinished = 0, m_nBusy = 0;
};
