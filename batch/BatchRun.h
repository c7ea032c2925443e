#pragma once
// A batch run over image files: every source is read, made true colour, passed through a filter
// list and written to its target in one file type and colour depth, on one worker per processor.
//
// Targets are named before the run, on the caller's thread and in source order, so that an
// automatic number advances once per file whatever order the workers finish in. Two sources of
// one title get "title (2).ext" and so on; a name that is another source of the batch is never
// used for a result (that source might not be read yet). A target that exists already is the
// caller's question (PlanBatch lists them): replaced or skipped.
//
// Each worker takes the next file, with its own copy of the filters (processors keep state), and
// runs the pixel loops on itself, leaving the shared pool to the editor. Cancel is read before
// each file: a file in progress is finished, the others are not started. Results are written
// through a temporary name and renamed, so a failed or cancelled file leaves nothing.

#include "filters/CFilters.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CNameTemplate;

struct BatchItem
{
    QString source;
    QString target;
    bool exists = false;         // the target is there before the run
    bool targetIsSource = false; // ... and it is this item's own source
};

// Names the targets of the sources. With automatic (not null, naming method 2) each name is the
// template's next one in folder, which the template's counter follows; otherwise a result is named
// after its source's title. extension is the result's file type.
std::vector<BatchItem> PlanBatch(const QStringList& sources, const QString& folder,
                                 const QString& extension, CNameTemplate* automatic);

struct BatchOutcome
{
    enum State
    {
        NotRun,     // cancelled before its turn
        Written,
        Kept,       // the target was there and the user kept it
        Unreadable, // the source is no picture the program reads
        NotWritten, // the result could not be written
    };
    State state = NotRun;
    QString reason;
};

class BatchRun
{
public:
    // items whose target exists are skipped unless replaceExisting. depth is the colour depth
    // of every result. workers 0: one per processor.
    BatchRun(std::vector<BatchItem> items, const CImageFilters& filters, int depth,
             bool replaceExisting, int workers = 0);
    // Cancels and waits.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Starts the workers; finished(index) runs on a worker after each item that was worked on,
    // and finished(-1) as each worker ends (GetWorkerCount of them).
    void Start(std::function<void(int)> finished = {});
    void Cancel() { m_bCancel = true; }
    // Blocks until every worker has ended.
    void Wait();
    bool IsCancelled() const { return m_bCancel; }
    int GetWorkerCount() const { return m_nWorkers; }
    int GetCount() const { return int(m_Items.size()); }
    // Items worked on so far (written, kept or failed).
    int GetDoneCount() const { return m_nDone; }
    const BatchItem& GetItem(int index) const { return m_Items[size_t(index)]; }
    // Read once the run has ended.
    const BatchOutcome& GetOutcome(int index) const { return m_Outcomes[size_t(index)]; }

private:
    void Work();
    BatchOutcome Process(const BatchItem& item) const;

    std::vector<BatchItem> m_Items;
    std::vector<BatchOutcome> m_Outcomes;
    CImageFilters m_Filters;
    mutable std::mutex m_filtersLock; // copies are made one at a time
    int m_nDepth;
    bool m_bReplace;
    int m_nWorkers;
    std::function<void(int)> m_finished;
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nNext{0};
    std::atomic<int> m_nDone{0};
    std::vector<std::thread> m_threads;
};
