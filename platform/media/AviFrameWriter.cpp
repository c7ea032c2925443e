#include "platform/media/AviFrameWriter.h"

#include "platform/base/Ask.h"
#include "platform/media/FrameEncodePool.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QLoggingCategory>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/media/Ffmpeg.h"

Q_LOGGING_CATEGORY(lcAvi, "quorvex.media.avi")

namespace {

constexpr UINT IDS_NOT_ENOUGH_MEMORY = 849;
constexpr UINT IDS_SET_COMPRESSION_FAILED = 15270;
constexpr UINT IDS_CREATE_STREAM_FAILED = 15275;
constexpr UINT IDS_CREATE_MOVIE_FAILED = 15276;

// MS Video 1's skip code: 0x8400 + n leaves the next n blocks (1..1023) as they were.
constexpr unsigned kSkipCode = 0x8400;
constexpr int kMaxSkipRun = 1023;
// Without a key-frame rate of the user's choosing, a key frame every this many seconds: a player
// seeks to them, and a damaged stretch of a file heals at the next.
constexpr int kKeyFrameSeconds = 2;

// Where the muxer ends the first RIFF of a file and starts the next.
constexpr int64_t kFirstRiffLimit = int64_t(1) << 30;
// The header lies within this many bytes of the start.
constexpr int kHeaderReadSize = 1 << 16;

// Frames beyond this side are refused rather than allocated.
constexpr int kMaxSide = 16384;
// The JPEG quality of a Motion JPEG recording when the user chose none.
constexpr int kDefaultJpegQuality = 50;

// 8-bit channel to 5 bits, rounded.
struct To5Table
{
    std::array<BYTE, 256> v{};
    To5Table()
    {
        for (int i = 0; i < 256; ++i)
            v[size_t(i)] = BYTE((i * 31 + 127) / 255);
    }
};
const To5Table kTo5;

} // namespace

namespace {

// The 16 pixels of a block in 15-bit colour, bottom row first.
void QuantizeBlock(const BYTE* bits, int stride, int step, int firstRow, int bx,
                   std::array<unsigned, 16>& px)
{
    for (int p = 0; p < 4; ++p) {
        const BYTE* row = bits + size_t(firstRow + p) * size_t(stride) + size_t(bx) * 4 * size_t(step);
        for (int x = 0; x < 4; ++x, row += step)
            px[size_t(p * 4 + x)] =
                unsigned(kTo5.v[row[2]]) << 10 | unsigned(kTo5.v[row[1]]) << 5 | kTo5.v[row[0]];
    }
}

bool SameBlockBytes(const BYTE* a, const BYTE* b, int stride, int step, int firstRow, int bx)
{
    const size_t offset = size_t(bx) * 4 * size_t(step);
    for (int p = 0; p < 4; ++p) {
        const size_t at = size_t(firstRow + p) * size_t(stride) + offset;
        if (std::memcmp(a + at, b + at, size_t(step) * 4) != 0)
            return false;
    }
    return true;
}

} // namespace

void EncodeMsVideo1(const AviFrame& frame, const BYTE* previous, std::vector<BYTE>& out)
{
    const int bw = frame.width / 4, bh = frame.height / 4;
    const int step = frame.bitsPerPixel / 8;
    out.reserve(out.size() + (previous ? 256 : size_t(bw) * size_t(bh) * 6));
    auto put16 = [&out](unsigned v) {
        out.push_back(BYTE(v & 0xFF));
        out.push_back(BYTE(v >> 8));
    };
    // A run of unchanged blocks: one code per up to 1023 of them.
    int skipped = 0;
    auto putSkips = [&] {
        while (skipped > 0) {
            const int n = std::min(skipped, kMaxSkipRun);
            put16(kSkipCode + unsigned(n));
            skipped -= n;
        }
    };
    // Blocks go bottom row first; inside a block the rows go up as well. Rows of the frame are
    // bottom-up already, so the bottom coded row is the one 4 x bh rows below the top.
    const int base = frame.height - 4 * bh;
    std::array<unsigned, 16> px{}, before{};
    for (int by = 0; by < bh; ++by) {
        const int firstRow = base + 4 * by;
        for (int bx = 0; bx < bw; ++bx) {
            if (previous && SameBlockBytes(frame.bits, previous, frame.stride, step, firstRow, bx)) {
                ++skipped;
                continue;
            }
            QuantizeBlock(frame.bits, frame.stride, step, firstRow, bx, px);
            if (previous) {
                // A block whose 15-bit colours did not change codes as it did before: the
                // decoder keeps the one it has.
                QuantizeBlock(previous, frame.stride, step, firstRow, bx, before);
                if (px == before) {
                    ++skipped;
                    continue;
                }
            }
            putSkips();
            // Two colours: the darkest and the brightest; every pixel takes the nearer.
            unsigned lo = px[0], hi = px[0];
            auto luma = [](unsigned c) { return (c >> 10) * 3 + ((c >> 5) & 31) * 6 + (c & 31); };
            for (unsigned c : px) {
                if (luma(c) < luma(lo))
                    lo = c;
                if (luma(c) > luma(hi))
                    hi = c;
            }
            const unsigned red = lo >> 10;
            if (lo == hi && red != 1) {
                // One colour; a red of 1 would read as a skip code, so it goes as two colours.
                put16(lo | 0x8000);
                continue;
            }
            auto dist = [](unsigned a, unsigned b) {
                const int dr = int(a >> 10) - int(b >> 10);
                const int dg = int((a >> 5) & 31) - int((b >> 5) & 31);
                const int db = int(a & 31) - int(b & 31);
                return dr * dr + dg * dg + db * db;
            };
            // The top-right pixel (bit 15) must take colour 1, since bit 15 of the flags is 0.
            const bool topRightLo = dist(px[15], lo) <= dist(px[15], hi);
            const unsigned c1 = topRightLo ? lo : hi, c0 = topRightLo ? hi : lo;
            unsigned flags = 0;
            for (int i = 0; i < 16; ++i)
                if (dist(px[size_t(i)], c0) < dist(px[size_t(i)], c1))
                    flags |= 1u << i;
            put16(flags);
            put16(c0);
            put16(c1);
        }
    }
    // The blocks unchanged up to the end are coded too, so that the decoder reads the frame
    // to its last block.
    putSkips();
}

namespace {

quint32 Le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

bool IsTag(const uchar* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

AviHeaderSpots FindAviHeaderSpots(const QByteArray& head)
{
    AviHeaderSpots spots;
    const auto* data = reinterpret_cast<const uchar*>(head.constData());
    const qint64 size = head.size();
    if (size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "AVI "))
        return spots;
    // Walks the chunks of the first RIFF, into every list but the frames.
    std::function<void(qint64, qint64)> walk = [&](qint64 from, qint64 to) {
        for (qint64 at = from; at + 8 <= to && spots.movi < 0;) {
            const uchar* chunk = data + at;
            const qint64 length = Le32(chunk + 4);
            if (IsTag(chunk, "LIST") && at + 12 <= to) {
                if (IsTag(chunk + 8, "movi")) {
                    spots.movi = at;
                    return;
                }
                walk(at + 12, std::min(to, at + 8 + length));
            } else if (IsTag(chunk, "avih") && at + 8 + 20 <= to) {
                spots.avihFrames = at + 8 + 16;
            } else if (IsTag(chunk, "strh") && at + 8 + 36 <= to && spots.strhLength < 0 &&
                       IsTag(chunk + 8, "vids")) {
                spots.strhLength = at + 8 + 32;
            } else if (IsTag(chunk, "dmlh") && at + 8 + 4 <= to) {
                spots.dmlhFrames = at + 8;
            }
            at += 8 + length + (length & 1);
        }
    };
    walk(12, size);
    return spots;
}

struct AviFrameWriter::Impl
{
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    DWORD handler = 0;
    int keyInterval = 1; // frames from one key frame to the next
    int lastKey = -1;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    int lastIndex = -1;
    bool headerWritten = false;
    std::vector<BYTE> buffer;
    // Motion JPEG and MS Video 1 frames are coded on worker threads.
    std::unique_ptr<FrameEncodePool> pool;
    int jpegQuality = kDefaultJpegQuality;

    // The file as it grows: its header's counts and sizes are brought up to date every
    // syncEvery samples, so that a recording that is killed leaves a file that plays.
    int partFile = -1;
    AviHeaderSpots spots;
    int syncEvery = 5;
    int sinceSync = 0;

    // One sample at its index; an empty one is a frame left out. Logs a failure.
    bool WritePacket(int index, const std::vector<BYTE>& data, const QString& path, bool key)
    {
        av_packet_unref(packet);
        packet->data = data.empty() ? nullptr : const_cast<BYTE*>(data.data());
        packet->size = int(data.size());
        packet->pts = packet->dts = index;
        packet->duration = 1;
        packet->stream_index = 0;
        packet->flags = !data.empty() && key ? AV_PKT_FLAG_KEY : 0;
        const int rc = av_write_frame(format, packet);
        packet->data = nullptr;
        packet->size = 0;
        if (rc < 0 || format->pb->error) {
            qCWarning(lcAvi) << "cannot write frame" << index << "to" << path
                             << AvError(rc < 0 ? rc : format->pb->error);
            return false;
        }
        if (++sinceSync >= syncEvery) {
            sinceSync = 0;
            KeepHeaderCurrent(index + 1);
        }
        return true;
    }

    // Writes what is buffered, then the sizes and frame counts of what is now in the file into
    // its header, as the trailer would. The first RIFF ends at 1 GiB, where the muxer closes it
    // with its own sizes and index; from there the header is left to the muxer.
    void KeepHeaderCurrent(int frames)
    {
        if (partFile < 0 || spots.movi < 0)
            return;
        avio_flush(format->pb);
        const int64_t end = avio_seek(format->pb, 0, SEEK_CUR);
        if (format->pb->error || end <= 0 || end > kFirstRiffLimit)
            return;
        auto put = [this](qint64 at, quint64 value) {
            if (at < 0)
                return;
            uchar le[4];
            for (int i = 0; i < 4; ++i)
                le[i] = uchar(value >> (8 * i));
            if (::pwrite(partFile, le, 4, at) != 4)
                qCWarning(lcAvi) << "cannot bring the header up to date:" << strerror(errno);
        };
        put(4, quint64(end - 8));
        put(spots.movi + 4, quint64(end - spots.movi - 8));
        put(spots.avihFrames, quint64(frames));
        put(spots.strhLength, quint64(frames));
        put(spots.dmlhFrames, quint64(frames));
    }

    // Finds where the counts and sizes lie, once the header is in the file.
    void FindHeader(const QByteArray& partName)
    {
        avio_flush(format->pb);
        partFile = ::open(partName.constData(), O_RDWR | O_CLOEXEC);
        if (partFile < 0)
            return;
        // Held while the file is written, so that the repair of killed recordings leaves it.
        ::flock(partFile, LOCK_EX | LOCK_NB);
        QByteArray head(kHeaderReadSize, '\0');
        const ssize_t got = ::pread(partFile, head.data(), size_t(head.size()), 0);
        head.resize(got > 0 ? qsizetype(got) : 0);
        spots = FindAviHeaderSpots(head);
        if (spots.movi < 0)
            qCWarning(lcAvi) << "no frame list in the header of" << partName;
    }

    ~Impl()
    {
        pool.reset(); // before what its writes use
        if (partFile >= 0)
            ::close(partFile);
        av_packet_free(&packet);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

AviFrameWriter::AviFrameWriter() = default;

AviFrameWriter::~AviFrameWriter()
{
    Close();
}

DWORD AviFrameWriter::EffectiveHandler(DWORD handler)
{
    return handler == kHandlerMRLE ? kHandlerDIB : handler;
}

void AviFrameWriter::Open(const QString& path)
{
    Release();
    m_path = path;
    m_frameRate = 5;
    std::memset(&m_choice, 0, sizeof(m_choice));
    m_choice.cbSize = sizeof(m_choice);
    m_choice.dwFlags = ICMF_COMPVARS_VALID;
    m_choice.fccType = ICTYPE_VIDEO;
    m_choice.fccHandler = kHandlerMSVC;
    m_choice.lQ = -1;
    m_sampleCounter = 0;
    m_failed = false;
    m_state = 1;
    // Before the first frame is due; a failure shows when the first frame is written.
    OpenFfmpegLibraries();
}

void AviFrameWriter::SetCompression(const COMPVARS& choice, int frameRate)
{
    m_choice = choice;
    m_frameRate = std::clamp(frameRate, 1, 100);
}

void AviFrameWriter::Fail(UINT message)
{
    if (!m_failed && message != 0)
        AskMessage(LoadStringText(message), MB_OK | MB_ICONERROR);
    m_failed = true;
    // What was written stays: Close finishes it.
    m_state = 0;
}

HRESULT AviFrameWriter::AppendFrame(const AviFrame* frame, int index)
{
    if (index < 0)
        index = m_sampleCounter;
    switch (m_state) {
    case 1:
        if (!frame || !frame->bits)
            return E_FAIL;
        return AppendFirst(*frame, index);
    case 2:
        return AppendNext(frame, index);
    default:
        return E_FAIL;
    }
}

HRESULT AviFrameWriter::AppendFirst(const AviFrame& frame, int index)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxSide ||
        frame.height > kMaxSide || (frame.bitsPerPixel != 24 && frame.bitsPerPixel != 32)) {
        Release();
        return E_FAIL;
    }
    auto impl = std::make_unique<Impl>();
    impl->handler = EffectiveHandler(m_choice.fccHandler);
    impl->width = frame.width;
    impl->height = frame.height;
    const QString part = m_path + ".part";
    const QByteArray partName = QFile::encodeName(part);

    AVCodecID codec = AV_CODEC_ID_NONE;
    uint32_t tag = 0;
    int bits = 24;
    if (impl->handler == kHandlerDIB) {
        codec = AV_CODEC_ID_RAWVIDEO;
    } else if (impl->handler == kHandlerMSVC) {
        codec = AV_CODEC_ID_MSVIDEO1;
        tag = kHandlerMSVC;
        bits = 16;
    } else if (impl->handler == kHandlerMJPG) {
        codec = AV_CODEC_ID_MJPEG;
        tag = kHandlerMJPG;
    }
    if (codec == AV_CODEC_ID_NONE) {
        qCWarning(lcAvi) << "no encoder for the handler" << Qt::hex << m_choice.fccHandler;
        Fail(IDS_SET_COMPRESSION_FAILED);
        Release();
        return E_FAIL;
    }
    if (avformat_alloc_output_context2(&impl->format, nullptr, "avi", partName.constData()) < 0 ||
        !(impl->packet = av_packet_alloc())) {
        Fail(IDS_NOT_ENOUGH_MEMORY);
        Release();
        return E_FAIL;
    }
    impl->stream = avformat_new_stream(impl->format, nullptr);
    if (!impl->stream) {
        Fail(IDS_CREATE_STREAM_FAILED);
        Release();
        return E_FAIL;
    }
    AVCodecParameters* par = impl->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = codec;
    par->codec_tag = tag;
    par->width = frame.width;
    par->height = frame.height;
    par->bits_per_coded_sample = bits;
    if (codec == AV_CODEC_ID_RAWVIDEO)
        par->format = AV_PIX_FMT_BGR24;
    impl->stream->time_base = AVRational{1, m_frameRate};
    impl->stream->avg_frame_rate = AVRational{m_frameRate, 1};

    if (codec == AV_CODEC_ID_MJPEG) {
        // Baseline JPEG, 4:2:0, full-range YCbCr.
        par->format = AV_PIX_FMT_YUVJ420P;
        par->color_range = AVCOL_RANGE_JPEG;
        // Quality 0..10000 (-1 the default) to JPEG's 1..100.
        impl->jpegQuality = m_choice.lQ < 0 ? kDefaultJpegQuality
                                            : std::clamp(int(m_choice.lQ) / 100, 1, 100);
    }
    impl->bitsPerPixel = frame.bitsPerPixel;
    int rc = avio_open(&impl->format->pb, partName.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        qCWarning(lcAvi) << "cannot create" << part << AvError(rc);
        Fail(IDS_CREATE_MOVIE_FAILED);
        Release();
        return E_FAIL;
    }
    AVDictionary* options = nullptr;
    // Our raw rows are bottom-up, as bitmaps keep them.
    av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    rc = avformat_write_header(impl->format, &options);
    av_dict_free(&options);
    if (rc < 0 || impl->format->pb->error) {
        qCWarning(lcAvi) << "cannot write the header of" << part << AvError(rc);
        avio_closep(&impl->format->pb);
        QFile::remove(part);
        Fail(IDS_CREATE_MOVIE_FAILED);
        Release();
        return E_FAIL;
    }
    impl->headerWritten = true;
    impl->syncEvery = m_frameRate;
    impl->FindHeader(partName);
    // MS Video 1 codes the blocks that changed since the frame before, with a key frame now and
    // then; every Motion JPEG and raw frame stands alone.
    if (codec == AV_CODEC_ID_MSVIDEO1)
        impl->keyInterval = m_choice.lKey > 0 ? int(m_choice.lKey) : kKeyFrameSeconds * m_frameRate;
    if (codec == AV_CODEC_ID_MJPEG || codec == AV_CODEC_ID_MSVIDEO1) {
        Impl* owner = impl.get();
        const QString path = m_path;
        auto coder = [owner]() -> FrameEncodePool::Coder {
            const int w = owner->width, h = owner->height, bits = owner->bitsPerPixel;
            if (owner->handler == kHandlerMSVC)
                    return [w, h, bits](const BYTE* pixels, const BYTE* previous, int stride,
                                    std::vector<BYTE>& out) {
                    out.clear();
                    EncodeMsVideo1(AviFrame{pixels, w, h, stride, bits}, previous, out);
                    return true;
                };
            auto jpeg = std::make_shared<MotionJpegCoder>(w, h, bits, owner->jpegQuality);
            return [jpeg](const BYTE* pixels, const BYTE*, int stride, std::vector<BYTE>& out) {
                return jpeg->Code(pixels, stride, out);
            };
        };
        const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
        impl->pool = std::make_unique<FrameEncodePool>(
            workers, coder, [owner, path](int index, const std::vector<BYTE>& coded, bool key) {
                return owner->WritePacket(index, coded, path, key);
            });
    }
    m_impl = std::move(impl);
    m_state = 2;
    return AppendNext(&frame, index);
}

HRESULT AviFrameWriter::AppendNext(const AviFrame* frame, int index)
{
    Impl& impl = *m_impl;
    if (index <= impl.lastIndex)
        return E_FAIL;
    const bool picture = frame && frame->bits;
    if (picture && (frame->width != impl.width || frame->height != impl.height ||
                    (frame->bitsPerPixel != 24 && frame->bitsPerPixel != 32)))
        return E_FAIL;
    if (impl.pool) {
        // The coder of each worker was made for the first frame's pixel size.
        if (picture && frame->bitsPerPixel != impl.bitsPerPixel)
            return E_FAIL;
        const int rowBytes = impl.width * impl.bitsPerPixel / 8;
        const bool key = picture && (impl.lastKey < 0 || index - impl.lastKey >= impl.keyInterval);
        if (key)
            impl.lastKey = index;
        if (!impl.pool->Submit(index, picture ? frame->bits : nullptr,
                               picture ? frame->stride : 0, rowBytes, impl.height, key)) {
            Fail(IDS_CREATE_MOVIE_FAILED);
            return E_FAIL;
        }
    } else {
        impl.buffer.clear();
        if (picture) {
            // Bitmap rows: 24 bits, padded to 4 bytes, bottom-up.
            const size_t rowBytes = (size_t(impl.width) * 3 + 3) & ~size_t(3);
            impl.buffer.assign(rowBytes * size_t(impl.height), 0);
            const int step = frame->bitsPerPixel / 8;
            for (int y = 0; y < impl.height; ++y) {
                const BYTE* src = frame->bits + size_t(y) * size_t(frame->stride);
                BYTE* dst = impl.buffer.data() + size_t(y) * rowBytes;
                if (step == 3) {
                    std::memcpy(dst, src, size_t(impl.width) * 3);
                } else {
                    for (int x = 0; x < impl.width; ++x, src += 4, dst += 3)
                        std::memcpy(dst, src, 3);
                }
            }
        }
        if (!impl.WritePacket(index, impl.buffer, m_path, true)) {
            Fail(IDS_CREATE_MOVIE_FAILED);
            return E_FAIL;
        }
    }
    impl.lastIndex = index;
    m_sampleCounter = index + 1;
    return S_OK;
}

void AviFrameWriter::Release()
{
    m_state = 0;
    if (!m_impl)
        return;
    const QString part = m_path + ".part";
    m_impl.reset();
    QFile::remove(part);
}

bool AviFrameWriter::Close()
{
    if (!m_impl) {
        Release();
        return false;
    }
    Impl& impl = *m_impl;
    const QString part = m_path + ".part";
    bool ok = impl.lastIndex >= 0;
    // The frames still being coded are written first; a failed one ends the file before it.
    if (impl.pool && !impl.pool->Finish())
        qCWarning(lcAvi) << "the last frames of" << part << "could not be written";
    impl.pool.reset();
    if (impl.headerWritten) {
        // A full disk may refuse the index; the frames before it are still readable.
        const int rc = av_write_trailer(impl.format);
        if (rc < 0)
            qCWarning(lcAvi) << "cannot finish" << part << AvError(rc);
        avio_closep(&impl.format->pb);
    }
    m_impl.reset();
    m_state = 0;
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(m_path).toStdString(), ec);
        ok = !ec;
        if (!ok)
            qCWarning(lcAvi) << "cannot rename" << part << "to" << m_path;
    } else {
        QFile::remove(part);
    }
    return ok;
}
