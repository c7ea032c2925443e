/*
 * Demuxes and decodes one video stream with the FFmpeg libraries and hands its pictures out as
 * QImages with their due times. File and live input both go through OpenWith, which builds a local
 * Impl and moves it into d at the very end, so a null d means that nothing is open. ReadFrame then
 * alternates between asking the decoder for a picture and feeding it packets, until the source
 * ends and the decoder has given up the pictures it still held. OpenInputServing does the opening
 * in a second reader on a detached thread and takes over that reader's d once it has succeeded.
 */
#include "platform/media/VideoFileReader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <thread>

#include <sys/stat.h>

#include "platform/media/Ffmpeg.h"

namespace {

// A live input's pictures beyond this side are refused rather than allocated.
constexpr int kMaxInputSide = 8192;

// How often a wait for an opening input looks at it (and at the caller's cancel).
constexpr int kOpeningPollMs = 20;

// FFmpeg calls this again and again while it waits on a source; a non-zero answer makes the
// waiting call give up. The flag is atomic because another thread sets it.
int StopOpening(void* flag)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

// Owns the FFmpeg objects of one open input. OpenWith fills it step by step and may return after
// any step, so a partly filled Impl must be destroyable.
struct VideoFileReader::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scale = nullptr;
    int stream = -1;
    // Set once the decoder has been told that no more packets come; it may still give pictures it
    // was holding back.
    bool draining = false;
    // Set when the decoder has nothing left; from then on ReadFrame returns null images without
    // calling it.
    bool ended = false;
    // The due time given last, used again for a picture that carries no timestamp.
    qint64 lastDue = 0;

    ~Impl()
    {
        // These calls accept null, which is what lets a half-opened input be freed here.
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The decoded frame as an upright 32-bit picture.
    QImage Convert()
    {
        const int w = frame->width, h = frame->height;
        // The cached context is kept while size and pixel format stay the same and is replaced
        // when the stream changes them midway. Both sides have the same size, so the pictures are
        // converted but not scaled.
        scale = sws_getCachedContext(scale, w, h, AVPixelFormat(frame->format), w, h,
                                     AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scale)
            return {};
        // Format_RGB32 lies in little-endian memory as blue, green, red, filler, which is the BGRA
        // order asked of the scaler.
        QImage image(w, h, QImage::Format_RGB32);
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scale, frame->data, frame->linesize, 0, h, planes, strides);
        return image;
    }

    // Milliseconds from the start of the stream. With a time base of 1/90000, a start of 9000 and
    // a timestamp of 54000, 45000 units remain, which gives 500 ms. A timestamp before the start
    // gives 0.
    qint64 DueMs()
    {
        const int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            return lastDue;
        const AVRational base = format->streams[stream]->time_base;
        const int64_t start = format->streams[stream]->start_time;
        const int64_t from = start == AV_NOPTS_VALUE ? 0 : start;
        lastDue = qMax<qint64>(0, av_rescale_q(pts - from, base, AVRational{1, 1000}));
        return lastDue;
    }
};

VideoFileReader::VideoFileReader() = default;
VideoFileReader::~VideoFileReader() = default;

bool VideoFileReader::Open(const QString& path)
{
    // Without a named input format FFmpeg works out the container from the contents.
    return OpenWith(nullptr, QFile::encodeName(path));
}

bool VideoFileReader::OpenInput(const QString& formatName, const QString& url,
                                const QList<QPair<QByteArray, QByteArray>>& options)
{
    d.reset();
    if (!OpenFfmpegDevices()) {
        m_error = AvError(AVERROR(ENOSYS));
        return false;
    }
    const AVInputFormat* format = av_find_input_format(formatName.toUtf8().constData());
    if (!format) {
        m_error = QStringLiteral("no input \"%1\"").arg(formatName);
        return false;
    }
    if (!OpenWith(format, url.toUtf8(), options))
        return false;
    // The size is known only after opening, so the check comes here and has to close the input
    // again. A side of exactly 8192 still passes. Open does not go through this limit.
    if (d->codec->width > kMaxInputSide || d->codec->height > kMaxInputSide) {
        m_error = QStringLiteral("its pictures of %1 x %2 are larger than %3 pixels a side")
                      .arg(d->codec->width)
                      .arg(d->codec->height)
                      .arg(kMaxInputSide);
        d.reset();
        return false;
    }
    return true;
}

double VideoFileReader::GetFrameRate() const
{
    if (!d)
        return 0;
    const AVStream* stream = d->format->streams[d->stream];
    // The average rate is preferred and the stream's base rate is the fallback; a rate with a zero
    // part counts as not given. 30000/1001 comes out as about 29.97.
    for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return double(rate.num) / rate.den;
    return 0;
}

qint64 VideoFileReader::GetDurationMs() const
{
    if (!d)
        return 0;
    const AVStream* stream = d->format->streams[d->stream];
    // The stream's own length counts in its time base. The container's length, used when the
    // stream has none, counts in microseconds, so 2500000 becomes 2500 ms.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0)
        return d->format->duration / (AV_TIME_BASE / 1000);
    return 0;
}

bool VideoFileReader::OpenWith(const void* inputFormat, const QByteArray& url,
                               const QList<QPair<QByteArray, QByteArray>>& options)
{
    d.reset();
    m_error.clear();
    auto impl = std::make_unique<Impl>();
    if (m_stopOpening) {
        // The callback must be in place before avformat_open_input begins to wait, hence a context
        // made beforehand. Without a stop flag the pointer stays null and FFmpeg allocates the
        // context. A failed open frees the context and nulls the pointer, so Impl does not free it
        // twice.
        impl->format = avformat_alloc_context();
        if (!impl->format) {
            m_error = AvError(AVERROR(ENOMEM));
            return false;
        }
        impl->format->interrupt_callback = {StopOpening, m_stopOpening.get()};
    }
    AVDictionary* given = nullptr;
    for (const auto& [name, value] : options)
        av_dict_set(&given, name.constData(), value.constData(), 0);
    // The call removes the options it used from the dictionary, so whatever is still in there was
    // not recognised.
    int rc = avformat_open_input(&impl->format, url.constData(),
                                 static_cast<const AVInputFormat*>(inputFormat), &given);
    // An option the input does not know is left in the dictionary: it would be ignored unseen.
    const AVDictionaryEntry* unknown = av_dict_get(given, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    // Copied because the entry belongs to the dictionary, which is freed next.
    const QString unknownName = unknown ? QString::fromUtf8(unknown->key) : QString();
    av_dict_free(&given);
    // Reported only when the opening itself worked; otherwise FFmpeg's own error is the more
    // useful reason.
    if (rc >= 0 && !unknownName.isEmpty()) {
        m_error = QStringLiteral("the input takes no option \"%1\"").arg(unknownName);
        return false;
    }
    if (rc < 0) {
        m_error = AvError(rc);
        return false;
    }
    // Some containers do not state size or rate in their header; this reads ahead into the stream
    // to find them.
    rc = avformat_find_stream_info(impl->format, nullptr);
    if (rc < 0) {
        m_error = AvError(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        if (impl->stream == AVERROR_DECODER_NOT_FOUND) {
            // Named, so that the user learns which format the input gives.
            const AVStream* video = nullptr;
            for (unsigned i = 0; i < impl->format->nb_streams && !video; ++i)
                if (impl->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                    video = impl->format->streams[i];
            m_error = QStringLiteral("no decoder for its pictures (%1)")
                          .arg(video ? avcodec_get_name(video->codecpar->codec_id) : "unknown");
        } else {
            m_error = "it holds no pictures";
        }
        return false;
    }
    impl->codec = avcodec_alloc_context3(decoder);
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->codec || !impl->packet || !impl->frame) {
        m_error = AvError(AVERROR(ENOMEM));
        return false;
    }
    // Hands the decoder the size, format and setup data the container holds, which it needs before
    // it is opened.
    rc = avcodec_parameters_to_context(impl->codec, impl->format->streams[impl->stream]->codecpar);
    if (rc >= 0)
        rc = avcodec_open2(impl->codec, decoder, nullptr);
    if (rc < 0) {
        m_error = AvError(rc);
        return false;
    }
    if (impl->codec->width <= 0 || impl->codec->height <= 0) {
        m_error = "its pictures have no size";
        return false;
    }
    // Reading afterwards waits for the source as long as it takes.
    impl->format->interrupt_callback = {nullptr, nullptr};
    // From here on the other methods may rely on format, codec, packet, frame and stream being
    // valid whenever d is set.
    d = std::move(impl);
    return true;
}

bool VideoFileReader::OpenInputServing(const QString& formatName, const QString& url,
                                       const QList<QPair<QByteArray, QByteArray>>& options,
                                       int limitMs, const std::function<bool()>& cancelled)
{
    d.reset();
    m_error.clear();
    // Shared with the worker, which may outlive this call.
    struct Opening
    {
        VideoFileReader reader;
        std::atomic<bool> done{false};
        bool opened = false;
    };
    auto opening = std::make_shared<Opening>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    opening->reader.m_stopOpening = stop;
    // The thread holds its own reference to opening, so the reader stays alive if this call gives
    // up first; the last holder then frees it.
    std::thread([opening, formatName, url, options] {
        opening->opened = opening->reader.OpenInput(formatName, url, options);
        // Must come after opened is written: the other thread reads opened only once it has seen
        // done turn true, and that order makes the plain bool safe to read.
        opening->done = true;
    }).detach();

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Runs every 20 ms, so a limit or a cancel is noticed with about that delay. timedOut
        // stays false when the opening has finished, which later tells a time limit from a cancel.
        timedOut = !opening->done && clock.elapsed() >= limitMs;
        if (opening->done || timedOut || (cancelled && cancelled()))
            loop.quit();
    });
    poll.start(kOpeningPollMs);
    // Events of this thread are dispatched in here, so other handlers of the program can run
    // before this call returns.
    loop.exec();
    // done is read afresh: an opening that finished just after the last poll still counts, even if
    // the caller had cancelled.
    if (!opening->done) {
        *stop = true;
        // Only chooses the wording of the message. A url that is not a path makes stat fail and
        // gets the general text.
        struct stat st{};
        const bool fifo = ::stat(QFile::encodeName(url).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        const QString seconds = QString::number(limitMs / 1000.0);
        if (!timedOut)
            m_error = QStringLiteral("opening it was cancelled");
        else if (fifo)
            m_error = QStringLiteral("it is a FIFO (named pipe) that nothing was written to within "
                                     "%1 seconds")
                          .arg(seconds);
        else
            m_error = QStringLiteral("it sent nothing to read within %1 seconds").arg(seconds);
        return false;
    }
    // OpenWith took the callback out before it succeeded, so nothing points at the flag any more.
    opening->reader.m_stopOpening.reset();
    m_error = opening->reader.m_error;
    if (!opening->opened)
        return false;
    d = std::move(opening->reader.d);
    return true;
}

QSize VideoFileReader::GetSize() const
{
    return d ? QSize(d->codec->width, d->codec->height) : QSize();
}

QImage VideoFileReader::ReadFrame(qint64* dueMs)
{
    if (!d || d->ended)
        return {};
    for (;;) {
        // The decoder is asked before it is fed, since one packet can yield several pictures and
        // others come out only after later packets.
        const int got = avcodec_receive_frame(d->codec, d->frame);
        if (got == 0) {
            // Time and picture are both read from the frame, so both must be taken before it is
            // released.
            const qint64 due = d->DueMs();
            QImage image = d->Convert();
            av_frame_unref(d->frame);
            if (image.isNull())
                continue;
            if (dueMs)
                *dueMs = due;
            return image;
        }
        // While packets remain, any other result just means feeding the next one. Once draining
        // there is nothing left to feed, so any failure ends the reading.
        if (got == AVERROR_EOF || d->draining) {
            d->ended = true;
            return {};
        }
        // Feed the decoder the next packet of the stream; at the end of the file, drain it.
        for (;;) {
            const int rc = av_read_frame(d->format, d->packet);
            if (rc < 0) {
                // A plain end of file leaves the error text alone, so a caller can tell it from a
                // device that stopped.
                if (rc != AVERROR_EOF)
                    m_error = AvError(rc);
                d->draining = true;
                // The null packet starts the draining; the outer loop then collects the remaining
                // pictures.
                avcodec_send_packet(d->codec, nullptr);
                break;
            }
            const bool ours = d->packet->stream_index == d->stream;
            // A damaged packet is skipped; the decoder goes on with the next one.
            const bool sent = ours && avcodec_send_packet(d->codec, d->packet) >= 0;
            // Packets of other streams are released too, because the same packet object is filled
            // again by the next read.
            av_packet_unref(d->packet);
            if (sent)
                break;
        }
    }
}
