/*
 * Codes frames on several threads and hands them to one writer callback in the order they were
 * submitted. Submit copies a picture into a Pending owned by m_order, while m_todo holds plain
 * pointers to the same frames for the workers. A worker codes outside m_lock, marks the frame
 * ready and calls WriteReady, which writes from the front of m_order as far as frames are ready.
 * Once m_failed is set, Submit and Finish return false. Submit calls must not overlap, as m_last
 * and the order depend on them. MotionJpegCoder turns one bottom-up picture into a JPEG.
 */
#include "platform/media/FrameEncodePool.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

FrameEncodePool::FrameEncodePool(int workers, std::function<Coder()> makeCoder, Writer write)
    : m_write(std::move(write)), m_capacity(size_t(std::max(1, workers)) + 2)
{
    // makeCoder runs on the constructing thread, once for each worker, so a coder can keep state
    // of its own without a lock.
    for (int i = 0; i < std::max(1, workers); ++i)
        m_workers.emplace_back([this, code = makeCoder()] { Work(code); });
}

FrameEncodePool::~FrameEncodePool()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        m_failed = true; // nothing more is written
        // Work returns only when this list is empty. A frame already being coded is finished
        // first, its Pending still held by m_order.
        m_todo.clear();
    }
    m_work.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

bool FrameEncodePool::Submit(int index, const BYTE* bits, int stride, int rowBytes, int height,
                             bool key)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Holds the caller back while workers + 2 frames are waiting, 6 with 4 workers, which bounds
    // the memory the copies take.
    m_progress.wait(lock, [this] { return m_failed || m_order.size() < m_capacity; });
    if (m_failed)
        return false;
    auto frame = std::make_unique<Pending>();
    frame->index = index;
    frame->picture = bits != nullptr;
    if (frame->picture) {
        // The first picture has nothing before it, so it is a key one. Otherwise previous shares
        // ownership of the earlier pixels, as that frame may be written and gone before this one
        // is coded.
        frame->key = key || !m_last;
        if (!frame->key)
            frame->previous = m_last;
        frame->pixels = std::make_shared<std::vector<BYTE>>();
        if (!m_spare.empty()) {
            *frame->pixels = std::move(m_spare.back());
            m_spare.pop_back();
        }
        m_last = frame->pixels;
        std::vector<BYTE>& pixels = *frame->pixels;
        lock.unlock();
        // The copy is made outside the lock: the workers go on meanwhile.
        pixels.resize(size_t(rowBytes) * size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(rowBytes),
                        bits + size_t(y) * size_t(stride), size_t(rowBytes));
        frame->stride = rowBytes;
        lock.lock();
        m_todo.push_back(frame.get());
    } else {
        // With nothing to code the frame is ready at once but keeps its place in the order. No
        // worker will come to it, so this thread calls WriteReady itself.
        frame->ready = true;
    }
    m_order.push_back(std::move(frame));
    if (m_order.back()->picture)
        m_work.notify_one();
    else
        WriteReady(lock);
    return !m_failed;
}

bool FrameEncodePool::Finish()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A frame leaves m_order before it is written, so an empty order is not enough: m_writing
    // covers the last write.
    m_progress.wait(lock, [this] { return m_failed || (m_order.empty() && !m_writing); });
    return !m_failed;
}

void FrameEncodePool::Work(Coder code)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_todo.empty(); });
        if (m_todo.empty())
            return;
        Pending* frame = m_todo.front();
        m_todo.pop_front();
        lock.unlock();
        const bool ok = code(frame->pixels->data(),
                             frame->previous ? frame->previous->data() : nullptr, frame->stride,
                             frame->coded);
        lock.lock();
        // Both flags change under the lock before WriteReady looks, so a frame whose coding failed
        // is not written.
        frame->ready = true;
        if (!ok)
            m_failed = true;
        WriteReady(lock);
    }
}

void FrameEncodePool::WriteReady(std::unique_lock<std::mutex>& lock)
{
    // One writer at a time; the one writing picks up what became ready meanwhile.
    if (m_writing)
        return;
    m_writing = true;
    while (!m_failed && !m_order.empty() && m_order.front()->ready) {
        std::unique_ptr<Pending> frame = std::move(m_order.front());
        m_order.pop_front();
        lock.unlock();
        const bool ok = m_write(frame->index, frame->coded, frame->key);
        lock.lock();
        if (!ok)
            m_failed = true;
        // The picture this one was coded against is free once nothing else holds it.
        if (frame->previous && frame->previous.use_count() == 1)
            m_spare.push_back(std::move(*frame->previous));
        m_progress.notify_all();
    }
    m_writing = false;
    m_progress.notify_all();
}

// --- Motion JPEG ------------------------------------------------------------------------------

struct MotionJpegCoder::State
{
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jmp_buf failed{};
    jpeg_destination_mgr destination{};
    std::vector<BYTE>* out = nullptr;
    std::vector<JSAMPROW> rows;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    int quality = 75;
    int chromaQuality = 100;
};

namespace {

MotionJpegCoder::State* StateOf(j_common_ptr jpeg)
{
    return static_cast<MotionJpegCoder::State*>(jpeg->client_data);
}

// The coded bytes go straight into the output vector, which grows as needed.
void StartOutput(j_compress_ptr jpeg)
{
    std::vector<BYTE>& out = *StateOf(j_common_ptr(jpeg))->out;
    out.resize(std::max<size_t>(out.capacity(), 1 << 16));
    jpeg->dest->next_output_byte = out.data();
    jpeg->dest->free_in_buffer = out.size();
}

boolean GrowOutput(j_compress_ptr jpeg)
{
    std::vector<BYTE>& out = *StateOf(j_common_ptr(jpeg))->out;
    // libjpeg calls this when the whole buffer is full: 65536 bytes become 131072, and writing
    // goes on at offset 65536. The pointer is taken after the resize, which may move the data.
    const size_t used = out.size();
    out.resize(used * 2);
    jpeg->dest->next_output_byte = out.data() + used;
    jpeg->dest->free_in_buffer = out.size() - used;
    return TRUE;
}

void EndOutput(j_compress_ptr jpeg)
{
    std::vector<BYTE>& out = *StateOf(j_common_ptr(jpeg))->out;
    out.resize(out.size() - jpeg->dest->free_in_buffer);
}

[[noreturn]] void Fail(j_common_ptr jpeg)
{
    // libjpeg's default handler ends the process; the jump back into Code turns a coding error
    // into a false result.
    std::longjmp(StateOf(jpeg)->failed, 1);
}

void Quiet(j_common_ptr, int) {}

} // namespace

MotionJpegCoder::MotionJpegCoder(int width, int height, int bitsPerPixel, int quality)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bitsPerPixel;
    s.quality = std::clamp(quality, 1, 100);
    s.chromaQuality = std::min(100, s.quality + 30);
    s.jpeg.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = Fail;
    s.errors.emit_message = Quiet;
    jpeg_create_compress(&s.jpeg);
    s.jpeg.client_data = &s;
    s.destination.init_destination = StartOutput;
    s.destination.empty_output_buffer = GrowOutput;
    s.destination.term_destination = EndOutput;
    s.jpeg.dest = &s.destination;
    s.rows.resize(size_t(std::max(0, height)));
}

MotionJpegCoder::~MotionJpegCoder()
{
    jpeg_destroy_compress(&m_state->jpeg);
}

bool MotionJpegCoder::Code(const BYTE* bits, int stride, std::vector<BYTE>& out)
{
    State& s = *m_state;
    if (!bits || s.width <= 0 || s.height <= 0)
        return false;
    s.out = &out;
    // Rows are stored bottom-up; the picture is coded from the top.
    for (int y = 0; y < s.height; ++y)
        s.rows[size_t(y)] = const_cast<BYTE*>(bits) + size_t(s.height - 1 - y) * size_t(stride);
    if (setjmp(s.failed)) {
        jpeg_abort_compress(&s.jpeg);
        return false;
    }
    s.jpeg.image_width = JDIMENSION(s.width);
    s.jpeg.image_height = JDIMENSION(s.height);
    s.jpeg.input_components = s.bitsPerPixel == 32 ? 4 : 3;
    s.jpeg.in_color_space = s.bitsPerPixel == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&s.jpeg);
    // The colour tables at a higher quality than brightness: small saturated marks (a click's
    // highlight, a red underline) keep their colour while the file stays small.
    jpeg_set_quality(&s.jpeg, s.chromaQuality, TRUE);
    // jpeg_set_quality fills both tables, so the colour one is set aside and put back. A quality
    // of 50 codes brightness at 50 and colour at 80; from 70 up colour is at 100.
    JQUANT_TBL colour = *s.jpeg.quant_tbl_ptrs[1];
    jpeg_set_quality(&s.jpeg, s.quality, TRUE);
    *s.jpeg.quant_tbl_ptrs[1] = colour;
    jpeg_start_compress(&s.jpeg, TRUE);
    jpeg_write_scanlines(&s.jpeg, s.rows.data(), JDIMENSION(s.height));
    jpeg_finish_compress(&s.jpeg);
    return true;
}
