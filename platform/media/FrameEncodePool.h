#pragma once
// Compressing recorded frames on worker threads while the recording thread grabs the next ones:
// each frame is copied in, coded by whichever worker is free, and handed to the writer strictly in
// the order the frames came, one write at a time. At most a few frames wait; the one that would be
// one too many waits for a free place. A frame that is not a key frame is coded against the
// picture submitted before it, which the pool keeps until then. Submit, Finish and the destructor
// on one thread.

#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FrameEncodePool
{
public:
    // Codes the pixels of one frame (rows stride bytes apart, as submitted) into out; previous is
    // the picture submitted before it (same layout), or null for a key frame. False when it
    // cannot. Each worker gets a coder of its own from the factory.
    using Coder = std::function<bool(const BYTE* bits, const BYTE* previous, int stride,
                                     std::vector<BYTE>& out)>;
    // Writes one sample (empty: a frame left out) at its index, marked as a key frame or not;
    // false when the write failed.
    using Writer = std::function<bool(int index, const std::vector<BYTE>& coded, bool key)>;

    FrameEncodePool(int workers, std::function<Coder()> makeCoder, Writer write);
    // Waits for the workers; frames not yet written are dropped.
    ~FrameEncodePool();
    FrameEncodePool(const FrameEncodePool&) = delete;
    FrameEncodePool& operator=(const FrameEncodePool&) = delete;

    // Queues a frame of rows bytes of height rows (copied), or an empty sample when bits is null.
    // A key frame is coded by itself; any other picture against the last picture queued (the
    // first picture is always a key frame). False once a coding or a write has failed: nothing
    // more is written.
    bool Submit(int index, const BYTE* bits, int stride, int rowBytes, int height, bool key = true);
    // Waits until every queued frame is written; false when one failed.
    bool Finish();

private:
    struct Pending
    {
        int index = 0;
        bool picture = false;
        bool key = false;
        std::shared_ptr<std::vector<BYTE>> pixels;
        std::shared_ptr<std::vector<BYTE>> previous; // null for a key frame
        int stride = 0;
        std::vector<BYTE> coded;
        bool ready = false;
    };
    void Work(Coder code);
    // Writes the ready frames at the head of the order; the lock is held on entry and exit.
    void WriteReady(std::unique_lock<std::mutex>& lock);

    Writer m_write;
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_progress;
    std::deque<std::unique_ptr<Pending>> m_order; // queued and not yet written, in order
    std::deque<Pending*> m_todo;                  // waiting for a worker
    std::vector<std::vector<BYTE>> m_spare;       // pixel buffers to use again
    std::shared_ptr<std::vector<BYTE>> m_last;    // the picture queued last
    size_t m_capacity;
    bool m_stopping = false;
    bool m_writing = false;
    bool m_failed = false;
};

// Motion JPEG: one baseline JPEG (4:2:0) per frame, from 24- or 32-bit blue-green-red rows stored
// bottom-up, at a quality of 1..100. One thread at a time.
class MotionJpegCoder
{
public:
    MotionJpegCoder(int width, int height, int bitsPerPixel, int quality);
    ~MotionJpegCoder();
    MotionJpegCoder(const MotionJpegCoder&) = delete;
    MotionJpegCoder& operator=(const MotionJpegCoder&) = delete;

    bool Code(const BYTE* bits, int stride, std::vector<BYTE>& out);

    struct State;

private:
    std::unique_ptr<State> m_state;
};
