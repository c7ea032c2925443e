#include "platform/pipewire/PipeWireReader.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <linux/dma-buf.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace pipewire {

namespace {

constexpr int kMaxSide = 16384;
constexpr int kMaxDamageRects = 16;
constexpr int kMaxCursorSide = 256;

constexpr size_t CursorMetaSize(int w, int h)
{
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + size_t(w) * size_t(h) * 4;
}

void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// The pixel orders a screen comes in, each 4 bytes a pixel; true for red first in memory.
bool Accepted(uint32_t format, bool& redFirst, bool& hasAlpha)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx: redFirst = false; hasAlpha = false; return true;
    case SPA_VIDEO_FORMAT_BGRA: redFirst = false; hasAlpha = true; return true;
    case SPA_VIDEO_FORMAT_RGBx: redFirst = true; hasAlpha = false; return true;
    case SPA_VIDEO_FORMAT_RGBA: redFirst = true; hasAlpha = true; return true;
    default: return false;
    }
}

// One row of pixels into the kept frame (0xAARRGGBB words). The fourth byte of a BGRx row is
// kept as it came: the frame is read as RGB32, whose fourth byte nobody reads.
void CopyRow(const uint8_t* from, uint32_t* to, int count, bool redFirst)
{
    if (!redFirst) {
        std::memcpy(to, from, size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i, from += 4)
        to[i] = 0xFF000000u | uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 | from[2];
}

// The enumerated formats offered: memory buffers of any size, and linear DMA-BUF buffers.
const spa_pod* BuildFormat(spa_pod_builder* b, bool linearDmaBuf)
{
    spa_pod_frame f;
    spa_pod_builder_push_object(b, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                        SPA_FORMAT_VIDEO_format,
                        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                               SPA_VIDEO_FORMAT_RGBA),
                        0);
    const spa_rectangle defSize = SPA_RECTANGLE(1920, 1080), minSize = SPA_RECTANGLE(1, 1),
                        maxSize = SPA_RECTANGLE(kMaxSide, kMaxSide);
    spa_pod_builder_add(b, SPA_FORMAT_VIDEO_size,
                        SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize), 0);
    const spa_fraction defRate = SPA_FRACTION(30, 1), minRate = SPA_FRACTION(0, 1),
                       maxRate = SPA_FRACTION(1000, 1);
    spa_pod_builder_add(b, SPA_FORMAT_VIDEO_framerate,
                        SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate), 0);
    if (linearDmaBuf) {
        spa_pod_builder_prop(b, SPA_FORMAT_VIDEO_modifier, SPA_POD_PROP_FLAG_MANDATORY);
        spa_pod_builder_long(b, 0); // DRM_FORMAT_MOD_LINEAR
    }
    return static_cast<const spa_pod*>(spa_pod_builder_pop(b, &f));
}

} // namespace

struct FrameReader::Impl
{
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    uint32_t node = 0;

    // Set on the stream's thread only.
    spa_video_info_raw format{};
    bool formatKnown = false;
    bool redFirst = false;
    bool hadWholeFrame = false;

    mutable std::mutex lock;
    std::condition_variable arrived;
    // The latest frame lives either in the newest whole-frame buffer, kept out of the queue
    // until a newer one comes (held, read through heldView without a copy), or in the kept
    // frame, which damage-only buffers change and which every pixel order other than BGRx fits.
    QImage kept;
    pw_buffer* held = nullptr;
    QImage heldView;
    quint64 number = 0;
    Pointer pointer;
    bool ended = false;
    QString endReason;

    void End(const QString& why)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (ended)
                return;
            ended = true;
            endReason = why;
        }
        arrived.notify_all();
    }

    void OnFormat(const spa_pod* param)
    {
        uint32_t mediaType = 0, mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
            mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        bool alpha = false;
        if (!Accepted(info.format, redFirst, alpha) || info.size.width == 0 ||
            info.size.height == 0 || info.size.width > kMaxSide || info.size.height > kMaxSide) {
            End(QStringLiteral("the stream's pixel format is not one this program reads"));
            return;
        }
        format = info;
        formatKnown = true;
        hadWholeFrame = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (Latest().size() != QSize(int(info.size.width), int(info.size.height))) {
                // The buffers of the old size go with the negotiation.
                Forget();
                kept = QImage(int(info.size.width), int(info.size.height), QImage::Format_RGB32);
                kept.fill(Qt::black);
            }
        }

        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[4];
        const int dataTypes = (1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_DmaBuf);
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(8, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(dataTypes)));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(int(sizeof(spa_meta_region) * kMaxDamageRects),
                                     int(sizeof(spa_meta_region)),
                                     int(sizeof(spa_meta_region) * kMaxDamageRects))));
        params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(int(CursorMetaSize(64, 64)), int(CursorMetaSize(1, 1)),
                                     int(CursorMetaSize(kMaxCursorSide, kMaxCursorSide)))));
        pw_stream_update_params(stream, params, 4);
    }

    // The pointer as the buffers read so far tell it (the stream's thread only); it becomes the
    // shared one together with the pixels of the same buffer.
    Pointer pending;

    void ReadCursor(spa_buffer* b)
    {
        auto* cursor = static_cast<spa_meta_cursor*>(
            spa_buffer_find_meta_data(b, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        if (!cursor)
            return;
        Pointer& pointer = pending;
        pointer.known = true;
        if (!spa_meta_cursor_is_valid(cursor)) {
            // No news of the pointer in this buffer: it stays as it was.
            return;
        }
        pointer.position = QPoint(cursor->position.x, cursor->position.y);
        pointer.visible = !formatKnown || QRect(0, 0, int(format.size.width), int(format.size.height))
                                               .contains(pointer.position);
        if (cursor->bitmap_offset < sizeof(spa_meta_cursor))
            return;
        const auto* bitmap = SPA_PTROFF(cursor, cursor->bitmap_offset, spa_meta_bitmap);
        bool red = false, alpha = false;
        if (!spa_meta_bitmap_is_valid(bitmap) || !Accepted(bitmap->format, red, alpha) ||
            bitmap->size.width == 0 || bitmap->size.height == 0 ||
            bitmap->size.width > kMaxCursorSide || bitmap->size.height > kMaxCursorSide ||
            bitmap->stride < int32_t(bitmap->size.width * 4))
            return;
        // The metadata block holds the bitmap; a size beyond it is not trusted.
        const spa_meta* meta = spa_buffer_find_meta(b, SPA_META_Cursor);
        const size_t end = size_t(cursor->bitmap_offset) + bitmap->offset +
                           size_t(bitmap->stride) * bitmap->size.height;
        if (!meta || end > meta->size)
            return;
        pointer.hotSpot = QPoint(cursor->hotspot.x, cursor->hotspot.y);
        QImage image(int(bitmap->size.width), int(bitmap->size.height), QImage::Format_ARGB32);
        const auto* pixels = SPA_PTROFF(bitmap, bitmap->offset, const uint8_t);
        for (int y = 0; y < image.height(); ++y) {
            const uint8_t* from = pixels + size_t(y) * size_t(bitmap->stride);
            auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x, from += 4) {
                const uint32_t r = red ? from[0] : from[2], b2 = red ? from[2] : from[0];
                const uint32_t a = alpha ? from[3] : 0xFF;
                to[x] = a << 24 | r << 16 | uint32_t(from[1]) << 8 | b2;
            }
        }
        pointer.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // The damaged rectangles the buffer names, within the frame; empty when it names none.
    std::vector<QRect> Damage(spa_buffer* b) const
    {
        std::vector<QRect> rects;
        spa_meta* meta = spa_buffer_find_meta(b, SPA_META_VideoDamage);
        if (!meta)
            return rects;
        const QRect whole(0, 0, int(format.size.width), int(format.size.height));
        spa_meta_region* region;
        spa_meta_for_each(region, meta)
        {
            if (!spa_meta_region_is_valid(region))
                break;
            const QRect r = QRect(region->region.position.x, region->region.position.y,
                                  int(std::min<uint32_t>(region->region.size.width, kMaxSide)),
                                  int(std::min<uint32_t>(region->region.size.height, kMaxSide)))
                                .intersected(whole);
            if (!r.isEmpty())
                rects.push_back(r);
        }
        return rects;
    }

    // The latest frame (under the lock).
    const QImage& Latest() const { return held ? heldView : kept; }

    // Stops reading the held buffer (under the lock); whoever called hands it back, unless the
    // stream is taking its buffers away.
    void Forget()
    {
        held = nullptr;
        heldView = QImage();
    }

    // Copies the held buffer's frame into the kept one and stops reading the buffer (under the
    // lock).
    void KeepHeld()
    {
        if (held && kept.size() == heldView.size())
            for (int y = 0; y < kept.height(); ++y)
                std::memcpy(kept.scanLine(y), heldView.constScanLine(y), size_t(kept.width()) * 4);
        Forget();
    }

    // The stream takes a buffer away (renegotiation, or its end): one held is read no more.
    void OnRemoveBuffer(pw_buffer* b)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (b == held)
            KeepHeld();
    }

    // Reads the buffer's pixels into the latest frame; true when the buffer itself became the
    // latest frame and stays out of the queue until a newer one comes.
    bool ReadPixels(pw_buffer* newest)
    {
        spa_buffer* b = newest->buffer;
        if (b->n_datas < 1)
            return false;
        if (const auto* header = static_cast<spa_meta_header*>(
                spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
            header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
            return false;
        spa_data& d = b->datas[0];
        if (!d.chunk || d.chunk->size == 0 || (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
            return false; // a buffer with only the pointer's news
        const int width = int(format.size.width), height = int(format.size.height);
        const int32_t stride = d.chunk->stride > 0 ? d.chunk->stride : width * 4;
        if (stride < width * 4)
            return false;
        const size_t offset = d.chunk->offset % std::max<uint32_t>(d.maxsize, 1);
        const size_t need = offset + size_t(stride) * size_t(height - 1) + size_t(width) * 4;

        const uint8_t* base = static_cast<const uint8_t*>(d.data);
        void* mapped = MAP_FAILED;
        size_t mappedSize = 0;
        if (!base && d.type == SPA_DATA_DmaBuf && d.fd >= 0) {
            // A DMA-BUF the stream did not map: mapped here for reading, between the sync calls
            // that make the device's writes visible.
            mappedSize = size_t(d.mapoffset) + d.maxsize;
            mapped = mmap(nullptr, mappedSize, PROT_READ, MAP_SHARED, int(d.fd), 0);
            if (mapped == MAP_FAILED) {
                End(QStringLiteral("the desktop's DMA-BUF frames cannot be mapped for reading"));
                return false;
            }
            dma_buf_sync sync{DMA_BUF_SYNC_START | DMA_BUF_SYNC_READ};
            ioctl(int(d.fd), DMA_BUF_IOCTL_SYNC, &sync);
            base = static_cast<const uint8_t*>(mapped) + d.mapoffset;
        }
        bool keep = false;
        pw_buffer* released = nullptr;
        if (base && need <= d.maxsize) {
            const QRect whole(0, 0, width, height);
            std::vector<QRect> damage = hadWholeFrame ? Damage(b) : std::vector<QRect>{};
            if (std::any_of(damage.begin(), damage.end(), [&](const QRect& r) { return r == whole; }))
                damage.clear();
            const uint8_t* pixels = base + offset;
            // A whole frame in the order the readers read, in memory that stays while the
            // buffer is held: read where it lies, not copied. A QImage wants its rows 4-byte
            // aligned.
            keep = damage.empty() && !redFirst && mapped == MAP_FAILED && stride % 4 == 0 &&
                   reinterpret_cast<uintptr_t>(pixels) % 4 == 0;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (kept.width() == width && kept.height() == height) {
                    if (keep) {
                        released = held;
                        held = newest;
                        heldView = QImage(pixels, width, height, stride, QImage::Format_RGB32);
                    } else {
                        released = held;
                        if (damage.empty()) {
                            Forget();
                            for (int y = 0; y < height; ++y)
                                CopyRow(pixels + size_t(y) * size_t(stride),
                                        reinterpret_cast<uint32_t*>(kept.scanLine(y)), width, redFirst);
                        } else {
                            // The damaged rectangles change the frame the held buffer holds.
                            KeepHeld();
                            for (const QRect& r : damage)
                                for (int y = r.top(); y <= r.bottom(); ++y)
                                    CopyRow(pixels + size_t(y) * size_t(stride) + size_t(r.left()) * 4,
                                            reinterpret_cast<uint32_t*>(kept.scanLine(y)) + r.left(),
                                            r.width(), redFirst);
                        }
                    }
                    ++number;
                    hadWholeFrame = true;
                    pointer = pending;
                } else {
                    keep = false;
                }
            }
            arrived.notify_all();
        }
        if (released)
            pw_stream_queue_buffer(stream, released);
        if (mapped != MAP_FAILED) {
            dma_buf_sync sync{DMA_BUF_SYNC_END | DMA_BUF_SYNC_READ};
            ioctl(int(d.fd), DMA_BUF_IOCTL_SYNC, &sync);
            munmap(mapped, mappedSize);
        }
        return keep;
    }

    // Asks the desktop for a frame while none has come (the stream's thread only), at the start
    // of streaming and then every tenth of a second: a desktop sends a frame when the screen
    // changes and one when it starts streaming, but that one may go out before this end of the
    // link is scheduled and be lost, and a still screen sends no other. The asking stops at the
    // first frame.
    spa_source* asking = nullptr;

    void AskForFrame()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (number == 0 && !ended) {
                pw_stream_trigger_process(stream);
                return;
            }
        }
        timespec off{0, 0};
        if (asking)
            pw_loop_update_timer(pw_thread_loop_get_loop(loop), asking, &off, &off, false);
    }

    void OnProcess()
    {
        // Only the newest buffer counts; older ones go straight back.
        pw_buffer* newest = nullptr;
        while (pw_buffer* next = pw_stream_dequeue_buffer(stream)) {
            if (newest) {
                // Its pointer news would be lost with it.
                ReadCursor(newest->buffer);
                pw_stream_queue_buffer(stream, newest);
            }
            newest = next;
        }
        if (!newest)
            return;
        if (formatKnown) {
            ReadCursor(newest->buffer);
            const quint64 before = number;
            if (ReadPixels(newest))
                return; // held as the latest frame
            if (number == before) {
                // A buffer with only the pointer's news.
                std::lock_guard<std::mutex> guard(lock);
                pointer = pending;
            }
        }
        pw_stream_queue_buffer(stream, newest);
    }
};

namespace {

void OnStreamState(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* impl = static_cast<FrameReader::Impl*>(data);
    if (state == PW_STREAM_STATE_ERROR)
        impl->End(QStringLiteral("the stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
    if (state == PW_STREAM_STATE_STREAMING)
        impl->AskForFrame();
}

void OnAskTimer(void* data, uint64_t)
{
    static_cast<FrameReader::Impl*>(data)->AskForFrame();
}

void OnStreamParam(void* data, uint32_t id, const spa_pod* param)
{
    if (param && id == SPA_PARAM_Format)
        static_cast<FrameReader::Impl*>(data)->OnFormat(param);
}

void OnStreamProcess(void* data)
{
    static_cast<FrameReader::Impl*>(data)->OnProcess();
}

void OnStreamRemoveBuffer(void* data, pw_buffer* buffer)
{
    static_cast<FrameReader::Impl*>(data)->OnRemoveBuffer(buffer);
}

void OnCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    auto* impl = static_cast<FrameReader::Impl*>(data);
    if (id == PW_ID_CORE && res == -EPIPE)
        impl->End(QStringLiteral("the connection to PipeWire was lost"));
}

void OnGlobalRemove(void* data, uint32_t id)
{
    auto* impl = static_cast<FrameReader::Impl*>(data);
    if (id == impl->node)
        impl->End(QStringLiteral("the shared screen or window went away"));
}

void OnGlobal(void*, uint32_t, uint32_t, const char*, uint32_t, const spa_dict*) {}

const pw_stream_events kStreamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = OnStreamState;
    e.param_changed = OnStreamParam;
    e.process = OnStreamProcess;
    e.remove_buffer = OnStreamRemoveBuffer;
    return e;
}();

const pw_core_events kCoreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.error = OnCoreError;
    return e;
}();

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global = OnGlobal;
    e.global_remove = OnGlobalRemove;
    return e;
}();

} // namespace

FrameReader::FrameReader() : m_impl(std::make_unique<Impl>()) {}

FrameReader::~FrameReader()
{
    Close();
}

bool FrameReader::Open(int remoteFd, uint32_t node, QString* why)
{
    Close();
    InitOnce();
    auto fail = [&](const QString& reason) {
        if (remoteFd >= 0 && !m_impl->core)
            ::close(remoteFd);
        remoteFd = -1;
        if (why)
            *why = reason;
        Close();
        return false;
    };
    Impl& p = *m_impl;
    p.node = node;
    p.loop = pw_thread_loop_new("quorvex-screen", nullptr);
    if (!p.loop)
        return fail(QStringLiteral("no PipeWire loop"));
    p.context = pw_context_new(pw_thread_loop_get_loop(p.loop), nullptr, 0);
    if (!p.context)
        return fail(QStringLiteral("no PipeWire context"));
    if (pw_thread_loop_start(p.loop) < 0)
        return fail(QStringLiteral("the PipeWire loop does not start"));
    pw_thread_loop_lock(p.loop);
    p.core = remoteFd >= 0 ? pw_context_connect_fd(p.context, remoteFd, nullptr, 0)
                           : pw_context_connect(p.context, nullptr, 0);
    remoteFd = -1; // the core owns it now, or closed it on failure
    if (!p.core) {
        pw_thread_loop_unlock(p.loop);
        return fail(QStringLiteral("cannot connect to PipeWire: %1").arg(QString::fromUtf8(strerror(errno))));
    }
    pw_core_add_listener(p.core, &p.coreListener, &kCoreEvents, &p);
    p.registry = pw_core_get_registry(p.core, PW_VERSION_REGISTRY, 0);
    if (p.registry)
        pw_registry_add_listener(p.registry, &p.registryListener, &kRegistryEvents, &p);
    p.stream = pw_stream_new(p.core, "Quorvex screen",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                               "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!p.stream) {
        pw_thread_loop_unlock(p.loop);
        return fail(QStringLiteral("no PipeWire stream"));
    }
    pw_stream_add_listener(p.stream, &p.streamListener, &kStreamEvents, &p);
    uint8_t buffer[2048];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const spa_pod* params[2] = {BuildFormat(&b, false), BuildFormat(&b, true)};
    const int res = pw_stream_connect(
        p.stream, PW_DIRECTION_INPUT, node,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 2);
    p.asking = pw_loop_add_timer(pw_thread_loop_get_loop(p.loop), OnAskTimer, &p);
    if (p.asking) {
        timespec first{0, 100000000}, every{0, 100000000};
        pw_loop_update_timer(pw_thread_loop_get_loop(p.loop), p.asking, &first, &every, false);
    }
    pw_thread_loop_unlock(p.loop);
    if (res < 0)
        return fail(QStringLiteral("cannot read the stream: %1").arg(QString::fromUtf8(spa_strerror(res))));
    return true;
}

void FrameReader::Close()
{
    Impl& p = *m_impl;
    if (p.loop)
        pw_thread_loop_stop(p.loop);
    {
        // The held buffer's memory goes with the stream.
        std::lock_guard<std::mutex> guard(p.lock);
        p.Forget();
    }
    if (p.asking)
        pw_loop_destroy_source(pw_thread_loop_get_loop(p.loop), p.asking);
    p.asking = nullptr;
    if (p.stream) {
        spa_hook_remove(&p.streamListener);
        pw_stream_destroy(p.stream);
    }
    if (p.registry) {
        spa_hook_remove(&p.registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(p.registry));
    }
    if (p.core) {
        spa_hook_remove(&p.coreListener);
        pw_core_disconnect(p.core);
    }
    if (p.context)
        pw_context_destroy(p.context);
    if (p.loop)
        pw_thread_loop_destroy(p.loop);
    p.stream = nullptr;
    p.registry = nullptr;
    p.core = nullptr;
    p.context = nullptr;
    p.loop = nullptr;
    p.formatKnown = false;
    std::lock_guard<std::mutex> guard(p.lock);
    p.kept = QImage();
    p.number = 0;
    p.pointer = Pointer();
    p.pending = Pointer();
    p.ended = false;
    p.endReason.clear();
}

quint64 FrameReader::WaitForFrame(quint64 after, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_impl->lock);
    m_impl->arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_impl->number > after || m_impl->ended; });
    return m_impl->number;
}

bool FrameReader::Ended() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->ended;
}

QString FrameReader::EndReason() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->endReason;
}

void FrameReader::Read(const std::function<void(const QImage&, quint64, const Pointer&)>& use) const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    use(m_impl->Latest(), m_impl->number, m_impl->pointer);
}

} // namespace pipewire
