/* A screen as a desktop shares it, for tests: a PipeWire video source node in memory buffers
 * (MemFd), frames of tests/common/StreamPattern.h with the pointer as cursor metadata.
 *
 *   pipewire-test-source [--size WxH] [--rate N] [--format BGRx|BGRA|RGBx|RGBA]
 *                        [--damage] [--stepped] [--page ROWS] [--frames N] [--busy]
 *                        [--lost-until-asked]
 *                        [--resize-after N WxH] [--dmabuf memfd|refused|later] [--stall-after N]
 *                        [--still FILE]
 *
 * Prints "node ID" once the node exists. Frame n is the pattern of the n-th tick of the frame
 * clock since the first frame. --damage sends a frame only when a "change" line is read on
 * standard input (n counts the changes), whose damage names only the rectangles that changed,
 * and leaves the rest of the buffer black, as a reader that honours damage never shows.
 * --stepped sends a whole frame only when a "change" line is read (n counts the changes), so
 * that a test that moves its recorder's clock knows which frame each of its slots shows.
 * --page ROWS shows the top of a page that tall and scrolls it by 40 rows a wheel step for every
 * "scroll STEPS" line read on standard input, sending a frame at once; a reader that asks for a
 * frame (RequestProcess) gets the page's picture again, as from a desktop. --lost-until-asked
 * sends the frames that go out before a reader asked for one without their pixels, as a reader
 * whose end of the link did not run yet loses them. --frames N ends the stream
 * after N frames. --stall-after N sends nothing after N frames, asked or not, while the node and
 * the stream stay, as a desktop that hangs. --resize-after N WxH offers only the new size after
 * N frames, as a shared window that the user resized does: the stream is negotiated again and the
 * frames that follow are the pattern at the new size; a "resize" line read on standard input
 * offers the new size at once (with N 0, only then). The pointer, a 16x16 red square with its hot
 * spot at (2, 3), sits at (100 + 4n, 300); its picture comes with the first frame and every
 * rate-th one after.
 * --busy shows instead what the recorder's benchmark shows on X11: bands of colour moving down
 * the whole screen and a block of fresh noise wandering over it, as redrawn 60 times a second.
 * --dmabuf sends the frames as a desktop without shared memory does: it offers only the linear
 * DMA-BUF format (the modifier property, mandatory) and hands out buffers of type DmaBuf, which
 * a reader must map itself, and quits when the link would give it any other kind. Their
 * descriptors are memfds, which map as a linear DMA-BUF does (only the sync ioctl fails with
 * ENOTTY) for memfd; descriptors that mmap refuses for refused; for later, memfds and one buffer
 * that mmap refuses, kept back until a "refuse" line is read on standard input, when the next
 * frame goes out in it.
 * --still FILE writes the first frame to FILE as a binary PPM and ends, without a node: a
 * screenshot of the screen the stream would share. */

#define _GNU_SOURCE /* memfd_create, pipe2 */
#include "StreamPattern.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/node/command.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#define CURSOR_SIDE 16
#define CURSOR_META_SIZE (sizeof(struct spa_meta_cursor) + sizeof(struct spa_meta_bitmap) + CURSOR_SIDE * CURSOR_SIDE * 4)

struct source {
    struct pw_main_loop* loop;
    struct pw_stream* stream;
    struct spa_hook listener;
    struct spa_source* timer;
    struct spa_source* input;
    int width, height, rate, damage, page, frames, busy;
    int stepped;                 /* whole frames, sent only on "change" lines */
    int stallAfter;
    int resizeAfter, newWidth, newHeight;
    int dmabuf;                  /* one of the DmaBuf kinds below; 0 for memory buffers */
    struct pw_buffer* kept;      /* --dmabuf later: the buffer mmap refuses, not sent yet */
    int refusing;                /* --dmabuf later: a "refuse" line came */
    int planes;                  /* the DmaBuf buffers the stream has */
    uint32_t noiseState;
    uint32_t format;
    int stride;
    unsigned sent;
    int scrolled; /* page rows scrolled */
    unsigned changes; /* "change" lines read (--damage, --stepped) */
    int pending;      /* a frame asked for on standard input and not sent yet */
    int lostUntilAsked; /* the frames before a reader asked for one go out empty */
    int asked;          /* a reader asked for a frame */
    double start;
    uint8_t* base;
    int printed;
};

enum { kDmaBufMemFd = 1, kDmaBufRefused, kDmaBufLater };

/* What a buffer's descriptor is, in its user data. */
struct plane {
    int fd;
    uint8_t* map; /* NULL for a descriptor mmap refuses */
    size_t size;
};

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void Put(const struct source* s, uint8_t* p, uint32_t rgb)
{
    const uint8_t r = rgb >> 16, g = rgb >> 8, b = rgb;
    const int redFirst = s->format == SPA_VIDEO_FORMAT_RGBx || s->format == SPA_VIDEO_FORMAT_RGBA;
    p[0] = redFirst ? r : b;
    p[1] = g;
    p[2] = redFirst ? b : r;
    p[3] = 0xFF;
}

/* The rows a damage-only frame after the first one changes: the code's band and the bar's rows. */
static int Damaged(int y)
{
    return (y >= kCodeTop && y < kCodeTop + kCodeSide) || y >= 160;
}

/* The benchmark's busy screen at 60ths of a second t (bench/RecorderBench.cpp draws the same). */
static void DrawBusy(struct source* s, uint8_t* data, unsigned t)
{
    enum { kNoiseW = 320, kNoiseH = 240, kBands = 12 };
    const int band = (s->height + kBands - 1) / kBands;
    const int shift = (int)t * 3;
    for (int y = 0; y < s->height; ++y) {
        const int k = (y - shift % band + band) / band - 1 - shift / band;
        const uint32_t rgb = ((uint32_t)(k * 53) & 0xFF) << 16 | ((uint32_t)(k * 97) & 0xFF) << 8 |
                             ((uint32_t)(k * 151) & 0xFF);
        uint8_t* row = data + (size_t)y * s->stride;
        Put(s, row, rgb);
        for (int x = 1; x < s->width; ++x)
            memcpy(row + (size_t)x * 4, row, 4);
    }
    const int nx = (int)(t * 7) % (s->width - kNoiseW), ny = (int)(t * 5) % (s->height - kNoiseH);
    for (int y = 0; y < kNoiseH; ++y)
        for (int x = 0; x < kNoiseW; ++x) {
            s->noiseState = s->noiseState * 1664525u + 1013904223u;
            Put(s, data + (size_t)(ny + y) * s->stride + (size_t)(nx + x) * 4, s->noiseState >> 8);
        }
}

static void Draw(struct source* s, uint8_t* data, unsigned n, int whole)
{
    if (s->busy) {
        DrawBusy(s, data, (unsigned)((Now() - s->start) * 60));
        return;
    }
    if (s->page) {
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x)
                Put(s, data + (size_t)y * s->stride + (size_t)x * 4, StreamPagePixel(x, y + s->scrolled));
        return;
    }
    if (!s->base) {
        /* Frame 0's pattern: n changes only the code's squares and the bar's columns. */
        s->base = malloc((size_t)s->stride * s->height);
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x)
                Put(s, s->base + (size_t)y * s->stride + (size_t)x * 4,
                    StreamPatternPixel(x, y, 0, s->width, s->height));
    }
    for (int y = 0; y < s->height; ++y) {
        uint8_t* row = data + (size_t)y * s->stride;
        if (s->damage && !whole && !Damaged(y)) {
            memset(row, 0, (size_t)s->width * 4);
            continue;
        }
        memcpy(row, s->base + (size_t)y * s->stride, (size_t)s->width * 4);
        /* What n changes: the code's squares and the bar. */
        if (y >= kCodeTop && y < kCodeTop + kCodeSide) {
            for (int x = kCodeLeft; x < kCodeLeft + kCodeBits * kCodeStep && x < s->width; ++x)
                Put(s, row + (size_t)x * 4, StreamPatternPixel(x, y, n, s->width, s->height));
        } else if (y >= 160) {
            const int bar = StreamPatternBar(n, s->width);
            for (int x = 0; x < kBarWidth && x < s->width; ++x)
                Put(s, row + (size_t)x * 4, StreamPatternPixel(x, y, n, s->width, s->height));
            for (int x = bar; x < bar + kBarWidth && x < s->width; ++x)
                Put(s, row + (size_t)x * 4, StreamPatternPixel(x, y, n, s->width, s->height));
        }
    }
}

/* Frame 0 as a binary PPM; 0 when written. */
static int WriteStill(struct source* s, const char* path)
{
    s->format = SPA_VIDEO_FORMAT_RGBx;
    s->stride = s->width * 4;
    uint8_t* frame = malloc((size_t)s->stride * s->height);
    FILE* f = fopen(path, "wb");
    if (!frame || !f) {
        free(frame);
        if (f)
            fclose(f);
        return 1;
    }
    Draw(s, frame, 0, 1);
    fprintf(f, "P6\n%d %d\n255\n", s->width, s->height);
    for (size_t i = 0; i < (size_t)s->width * s->height; ++i)
        fwrite(frame + i * 4, 1, 3, f);
    free(frame);
    free(s->base);
    return fclose(f) == 0 ? 0 : 1;
}

static void Meta(struct source* s, struct spa_buffer* buf, unsigned n, int whole)
{
    struct spa_meta* damage = spa_buffer_find_meta(buf, SPA_META_VideoDamage);
    if (damage) {
        struct spa_meta_region* r = spa_meta_first(damage);
        struct spa_meta_region* end = spa_meta_end(damage);
        if (whole || s->page || !s->damage) {
            if (r < end) {
                r->region = SPA_REGION(0, 0, s->width, s->height);
                ++r;
            }
        } else {
            /* the code's band, and everything from the bar's rows down */
            if (r < end) {
                r->region = SPA_REGION(0, kCodeTop, s->width, kCodeSide);
                ++r;
            }
            if (r < end) {
                r->region = SPA_REGION(0, 160, s->width, s->height - 160);
                ++r;
            }
        }
        if (r < end)
            r->region = SPA_REGION(0, 0, 0, 0);
    }
    struct spa_meta_cursor* cursor = spa_buffer_find_meta_data(buf, SPA_META_Cursor, sizeof(*cursor));
    if (cursor) {
        cursor->id = 1;
        cursor->flags = 0;
        cursor->position.x = 100 + 4 * (int)n;
        cursor->position.y = 300;
        cursor->hotspot.x = 2;
        cursor->hotspot.y = 3;
        cursor->bitmap_offset = 0;
        /* The picture with the first frame and again every second, as a desktop sends it when
         * the pointer's picture changes: a reader whose link came up after the first frame gets
         * it too. */
        if (s->sent % (unsigned)s->rate == 0) {
            struct spa_meta_bitmap* bitmap;
            cursor->bitmap_offset = sizeof(*cursor);
            bitmap = SPA_PTROFF(cursor, cursor->bitmap_offset, struct spa_meta_bitmap);
            bitmap->format = SPA_VIDEO_FORMAT_BGRA;
            bitmap->size.width = CURSOR_SIDE;
            bitmap->size.height = CURSOR_SIDE;
            bitmap->stride = CURSOR_SIDE * 4;
            bitmap->offset = sizeof(*bitmap);
            uint8_t* px = SPA_PTROFF(bitmap, bitmap->offset, uint8_t);
            for (int i = 0; i < CURSOR_SIDE * CURSOR_SIDE; ++i) {
                px[i * 4 + 0] = 0;
                px[i * 4 + 1] = 0;
                px[i * 4 + 2] = 0xFF;
                px[i * 4 + 3] = 0xFF;
            }
        }
    }
}

static void OfferSize(struct source* s, int width, int height);

static void OnProcess(void* data)
{
    struct source* s = data;
    if (s->stallAfter > 0 && (int)s->sent >= s->stallAfter)
        return;
    /* A cycle of the graph that no one asked for (a second timer tick before the first frame
     * went out): the screen did not change. */
    if ((s->damage || s->stepped || s->page) && s->sent > 0 && !s->pending)
        return;
    struct pw_buffer* b;
    if (s->refusing && s->kept) {
        b = s->kept;
        s->kept = NULL;
    } else {
        b = pw_stream_dequeue_buffer(s->stream);
        const struct plane* plane = b ? b->user_data : NULL;
        if (s->dmabuf == kDmaBufLater && !s->refusing && plane && !plane->map) {
            s->kept = b; /* until it is asked for */
            b = pw_stream_dequeue_buffer(s->stream);
        }
    }
    if (!b)
        return;
    struct spa_buffer* buf = b->buffer;
    const struct plane* plane = b->user_data;
    uint8_t* p = s->dmabuf ? (plane ? plane->map : NULL) : buf->datas[0].data;
    /* a buffer of the size before a new one was negotiated */
    if (buf->datas[0].maxsize < (uint32_t)(s->stride * s->height) ||
        (!p && !(s->dmabuf && plane && plane->fd >= 0))) {
        pw_stream_queue_buffer(s->stream, b);
        return;
    }
    if (s->start == 0)
        s->start = Now();
    const double elapsed = Now() - s->start;
    const unsigned n = s->damage || s->stepped ? s->changes : (unsigned)(elapsed * s->rate + 0.5);
    const int whole = s->sent == 0;
    if (p) /* a buffer mmap refuses goes out as it is */
        Draw(s, p, n, whole);
    Meta(s, buf, n, whole);
    buf->datas[0].chunk->offset = 0;
    /* lost on the way, as to a reader whose end of the link did not run yet */
    buf->datas[0].chunk->size = s->lostUntilAsked && !s->asked ? 0 : (uint32_t)(s->stride * s->height);
    buf->datas[0].chunk->stride = s->stride;
    pw_stream_queue_buffer(s->stream, b);
    ++s->sent;
    s->pending = 0;
    if (s->resizeAfter > 0 && (int)s->sent == s->resizeAfter)
        OfferSize(s, s->newWidth, s->newHeight);
    if (s->frames > 0 && (int)s->sent >= s->frames)
        pw_main_loop_quit(s->loop);
}

static void OnTimer(void* data, uint64_t expirations)
{
    struct source* s = data;
    /* Asked again while no buffer was free to send it in. */
    if ((s->damage || s->stepped || s->page) && s->sent > 0 && !s->pending)
        return;
    pw_stream_trigger_process(s->stream);
}

static void OnInput(void* data, int fd, uint32_t mask)
{
    struct source* s = data;
    char line[128];
    ssize_t got = read(fd, line, sizeof(line) - 1);
    if (got <= 0) {
        pw_loop_update_io(pw_main_loop_get_loop(s->loop), s->input, 0);
        return;
    }
    line[got] = 0;
    for (char* at = line; (at = strstr(at, "scroll ")) != NULL; ++at) {
        const int steps = atoi(at + 7);
        s->scrolled += steps * 40;
        if (s->scrolled > s->page - s->height)
            s->scrolled = s->page - s->height;
        if (s->scrolled < 0)
            s->scrolled = 0;
        s->pending = 1;
    }
    if (strstr(line, "refuse") && s->dmabuf == kDmaBufLater) {
        s->refusing = 1;
        s->pending = 1;
    }
    if (strstr(line, "resize") && s->newWidth > 0 && s->newHeight > 0)
        OfferSize(s, s->newWidth, s->newHeight);
    for (char* at = line; (at = strstr(at, "change")) != NULL; ++at) {
        ++s->changes;
        s->pending = 1;
    }
    if (s->pending)
        pw_stream_trigger_process(s->stream);
}

static void OnState(void* data, enum pw_stream_state old, enum pw_stream_state state, const char* error)
{
    struct source* s = data;
    if (state == PW_STREAM_STATE_ERROR) {
        fprintf(stderr, "pipewire-test-source: %s\n", error ? error : "error");
        pw_main_loop_quit(s->loop);
        return;
    }
    if (!s->printed && (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)) {
        const uint32_t id = pw_stream_get_node_id(s->stream);
        if (id != SPA_ID_INVALID) {
            printf("node %u\n", id);
            fflush(stdout);
            s->printed = 1;
        }
    }
    struct timespec value = {0, 0}, interval = {0, 0};
    if (state == PW_STREAM_STATE_STREAMING) {
        value.tv_nsec = 1;
        interval.tv_nsec = s->damage || s->stepped || s->page ? 10000000 : 1000000000 / s->rate;
    }
    pw_loop_update_timer(pw_main_loop_get_loop(s->loop), s->timer, &value, &interval, false);
}

/* A reader asks for a frame (its link came up after the first one went out): a page sends its
 * picture again; a source that sends at its rate sends anyway. */
static void OnCommand(void* data, const struct spa_command* command)
{
    struct source* s = data;
    if (SPA_NODE_COMMAND_ID(command) != SPA_NODE_COMMAND_RequestProcess)
        return;
    s->asked = 1;
    if (!s->page)
        return;
    s->pending = 1;
    pw_stream_trigger_process(s->stream);
}

static void OnParam(void* data, uint32_t id, const struct spa_pod* param)
{
    struct source* s = data;
    if (!param || id != SPA_PARAM_Format)
        return;
    struct spa_video_info_raw info = {0};
    if (spa_format_video_raw_parse(param, &info) >= 0 && info.size.width > 0 && info.size.height > 0 &&
        ((int)info.size.width != s->width || (int)info.size.height != s->height)) {
        s->width = (int)info.size.width;
        s->height = (int)info.size.height;
        free(s->base); /* the pattern is drawn again at the new size */
        s->base = NULL;
    }
    uint8_t buffer[1024];
    struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const struct spa_pod* params[4];
    s->stride = s->width * 4;
    params[0] = spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
        SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
        SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(s->stride * s->height),
        SPA_PARAM_BUFFERS_stride, SPA_POD_Int(s->stride),
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << (s->dmabuf ? SPA_DATA_DmaBuf : SPA_DATA_MemFd)));
    params[1] = spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(struct spa_meta_header)));
    params[2] = spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(sizeof(struct spa_meta_region) * 4,
                                                      sizeof(struct spa_meta_region) * 1,
                                                      sizeof(struct spa_meta_region) * 4));
    params[3] = spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size, SPA_POD_Int(CURSOR_META_SIZE));
    pw_stream_update_params(s->stream, params, 4);
}

static const struct spa_pod* EnumFormat(const struct source* s, struct spa_pod_builder* b, int width, int height)
{
    struct spa_pod_frame f;
    spa_pod_builder_push_object(b, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(b,
        SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_Id(s->format),
        SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&SPA_RECTANGLE(width, height)),
        SPA_FORMAT_VIDEO_framerate,
        SPA_POD_Fraction(&SPA_FRACTION(s->damage || s->stepped ? 0 : s->rate, 1)), 0);
    if (s->dmabuf) {
        /* DRM_FORMAT_MOD_LINEAR; a reader that offers no modifier does not match */
        spa_pod_builder_prop(b, SPA_FORMAT_VIDEO_modifier, SPA_POD_PROP_FLAG_MANDATORY);
        spa_pod_builder_long(b, 0);
    }
    return spa_pod_builder_pop(b, &f);
}

/* The buffers are the source's own when it sends DMA-BUF: a descriptor for each. */
static void OnAddBuffer(void* data, struct pw_buffer* b)
{
    struct source* s = data;
    struct spa_data* d = &b->buffer->datas[0];
    if (!(d->type & (1u << SPA_DATA_DmaBuf))) {
        fprintf(stderr, "pipewire-test-source: the link offers no DMA-BUF buffers (types %#x)\n", d->type);
        pw_main_loop_quit(s->loop);
        return;
    }
    struct plane* plane = calloc(1, sizeof(*plane));
    plane->size = (size_t)s->stride * (size_t)s->height;
    /* --dmabuf later: the first buffer of the set is the one mmap refuses */
    if (s->dmabuf == kDmaBufRefused || (s->dmabuf == kDmaBufLater && s->planes == 0)) {
        int pipes[2];
        if (pipe2(pipes, O_CLOEXEC) < 0) {
            free(plane);
            fprintf(stderr, "pipewire-test-source: no pipe: %s\n", strerror(errno));
            pw_main_loop_quit(s->loop);
            return;
        }
        close(pipes[1]);
        plane->fd = pipes[0];
    } else {
        plane->fd = memfd_create("pipewire-test-source", MFD_CLOEXEC);
        plane->map = plane->fd < 0 || ftruncate(plane->fd, (off_t)plane->size) < 0
                         ? MAP_FAILED
                         : mmap(NULL, plane->size, PROT_READ | PROT_WRITE, MAP_SHARED, plane->fd, 0);
        if (plane->map == MAP_FAILED) {
            fprintf(stderr, "pipewire-test-source: no memfd: %s\n", strerror(errno));
            if (plane->fd >= 0)
                close(plane->fd);
            free(plane);
            pw_main_loop_quit(s->loop);
            return;
        }
    }
    d->type = SPA_DATA_DmaBuf;
    d->flags = SPA_DATA_FLAG_READWRITE;
    d->fd = plane->fd;
    d->mapoffset = 0;
    d->maxsize = (uint32_t)plane->size;
    d->data = NULL;
    b->user_data = plane;
    ++s->planes;
}

static void OnRemoveBuffer(void* data, struct pw_buffer* b)
{
    struct source* s = data;
    struct plane* plane = b->user_data;
    if (s->kept == b)
        s->kept = NULL;
    if (!plane)
        return;
    --s->planes;
    if (plane->map)
        munmap(plane->map, plane->size);
    close(plane->fd);
    free(plane);
    b->user_data = NULL;
}

/* Offers only this size from now on: the stream is negotiated again. */
static void OfferSize(struct source* s, int width, int height)
{
    uint8_t buffer[1024];
    struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const struct spa_pod* params[1] = {EnumFormat(s, &b, width, height)};
    pw_stream_update_params(s->stream, params, 1);
}

static const struct pw_stream_events kEvents = {
    PW_VERSION_STREAM_EVENTS,
    .state_changed = OnState,
    .param_changed = OnParam,
    .process = OnProcess,
    .command = OnCommand,
};

static const struct pw_stream_events kDmaBufEvents = {
    PW_VERSION_STREAM_EVENTS,
    .state_changed = OnState,
    .param_changed = OnParam,
    .process = OnProcess,
    .command = OnCommand,
    .add_buffer = OnAddBuffer,
    .remove_buffer = OnRemoveBuffer,
};

int main(int argc, char* argv[])
{
    struct source s = {0};
    s.width = 1920;
    s.height = 1080;
    s.rate = 30;
    s.format = SPA_VIDEO_FORMAT_BGRx;
    const char* still = NULL;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--size") && i + 1 < argc)
            sscanf(argv[++i], "%dx%d", &s.width, &s.height);
        else if (!strcmp(argv[i], "--rate") && i + 1 < argc)
            s.rate = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--busy"))
            s.busy = 1;
        else if (!strcmp(argv[i], "--lost-until-asked"))
            s.lostUntilAsked = 1;
        else if (!strcmp(argv[i], "--damage"))
            s.damage = 1;
        else if (!strcmp(argv[i], "--stepped"))
            s.stepped = 1;
        else if (!strcmp(argv[i], "--page") && i + 1 < argc)
            s.page = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--resize-after") && i + 2 < argc) {
            s.resizeAfter = atoi(argv[++i]);
            sscanf(argv[++i], "%dx%d", &s.newWidth, &s.newHeight);
        } else if (!strcmp(argv[i], "--still") && i + 1 < argc)
            still = argv[++i];
        else if (!strcmp(argv[i], "--frames") && i + 1 < argc)
            s.frames = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--stall-after") && i + 1 < argc)
            s.stallAfter = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--dmabuf") && i + 1 < argc) {
            const char* kind = argv[++i];
            s.dmabuf = !strcmp(kind, "refused") ? kDmaBufRefused
                     : !strcmp(kind, "later") ? kDmaBufLater : kDmaBufMemFd;
        } else if (!strcmp(argv[i], "--format") && i + 1 < argc) {
            const char* f = argv[++i];
            s.format = !strcmp(f, "BGRA") ? SPA_VIDEO_FORMAT_BGRA
                     : !strcmp(f, "RGBx") ? SPA_VIDEO_FORMAT_RGBx
                     : !strcmp(f, "RGBA") ? SPA_VIDEO_FORMAT_RGBA : SPA_VIDEO_FORMAT_BGRx;
        }
    }
    if (s.rate <= 0 || s.width <= 0 || s.height <= 0)
        return 2;
    if (still)
        return WriteStill(&s, still);
    pw_init(&argc, &argv);
    s.loop = pw_main_loop_new(NULL);
    struct pw_loop* loop = pw_main_loop_get_loop(s.loop);
    s.timer = pw_loop_add_timer(loop, OnTimer, &s);
    if (s.page || s.damage || s.stepped || s.dmabuf == kDmaBufLater || s.newWidth > 0)
        s.input = pw_loop_add_io(loop, STDIN_FILENO, SPA_IO_IN, false, OnInput, &s);
    s.stream = pw_stream_new_simple(loop, "quorvex-test-screen",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME, "quorvex-test-screen", NULL),
        s.dmabuf ? &kDmaBufEvents : &kEvents, &s);
    uint8_t buffer[1024];
    struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const struct spa_pod* params[1] = {EnumFormat(&s, &b, s.width, s.height)};
    pw_stream_connect(s.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                      PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS |
                          (s.dmabuf ? PW_STREAM_FLAG_ALLOC_BUFFERS : 0), params, 1);
    pw_main_loop_run(s.loop);
    pw_stream_destroy(s.stream);
    pw_main_loop_destroy(s.loop);
    pw_deinit();
    return 0;
}
