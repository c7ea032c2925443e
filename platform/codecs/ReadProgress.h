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

// While one lives on a thread, the readers that can decode colour straight into 32 bits (blue,
// green, red, 255) give colour pictures without alpha that way: for a caller that widens every
// picture to 32 bits next, which then neither converts nor holds the picture twice.
class WideColourReads
{
public:
    WideColourReads();
    ~WideColourReads();
    WideColourReads(const WideColourReads&) = delete;
    WideColourReads& operator=(const WideColourReads&) = delete;

private:
    bool m_previous;
};

// What readers ask.
bool WideColourWanted();

} // namespace codecs
