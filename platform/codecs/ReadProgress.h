#pragma once
// How far the reads on a thread have come, and whether to go on. A reader tells the observer
// installed on its thread every few rows; when the observer answers that the person cancelled,
// the reader stops and refuses its file. Without an observer a read costs nothing more.

#include <cstdint>

namespace codecs {

class ReadObserver
{
public:
    virtual ~ReadObserver() = default;
    // done of total units (rows, strips) read; false stops the read.
    virtual bool Progress(uint64_t done, uint64_t total) = 0;
};

// Observes the reads made on this thread while it lives (nesting restores the one before).
class ObservedReads
{
public:
    explicit ObservedReads(ReadObserver& observer);
    ~ObservedReads();
    ObservedReads(const ObservedReads&) = delete;
    ObservedReads& operator=(const ObservedReads&) = delete;

private:
    ReadObserver* m_previous;
};

// What readers call: true (go on) when nobody observes.
bool ReadGoesOn(uint64_t done, uint64_t total);

} // namespace codecs
