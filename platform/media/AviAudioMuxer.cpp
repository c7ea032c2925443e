/*
 * Gathers WAV samples in memory and puts them into the AVI in one pass at the end. Open only
 * proves that the path can be written and read as AVI and keeps the path; AddWave may then be
 * called repeatedly, the first accepted sound fixing the format for the rest. Close ends the
 * record's life whatever the result, and leaves the work to Write, which opens the path afresh.
 */
#include "platform/media/AviAudioMuxer.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <filesystem>
#include <memory>

#include "platform/media/AviCopy.h"

Q_LOGGING_CATEGORY(lcMux, "quorvex.media.mux")

namespace {

// Samples are taken from this byte on and the fields before it from fixed offsets; no chunk is
// searched for.
constexpr int kHeaderSize = 44;

using avicopy::Input;
using avicopy::OpenInput;
using avicopy::Output;

// AV_CODEC_ID_NONE makes AddWave refuse the sound, so Write can use the result unchecked.
AVCodecID PcmCodec(WORD bits)
{
    switch (bits) {
    case 8:
        return AV_CODEC_ID_PCM_U8;
    case 16:
        return AV_CODEC_ID_PCM_S16LE;
    case 24:
        return AV_CODEC_ID_PCM_S24LE;
    case 32:
        return AV_CODEC_ID_PCM_S32LE;
    default:
        return AV_CODEC_ID_NONE;
    }
}

} // namespace

AviAudioMuxer* AviAudioMuxer::Open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return nullptr;
    file.close();
    Input in = OpenInput(path);
    if (!in || std::string_view(in->iformat->name) != "avi")
        return nullptr;
    auto* record = new AviAudioMuxer;
    record->m_path = path;
    return record;
}

HRESULT AviAudioMuxer::AddWave(AviAudioMuxer* record, const QByteArray* sound, DWORD flags)
{
    if (!record)
        return AVIERR_BADHANDLE;
    if (flags != SND_MEMORY && flags != SND_FILENAME)
        return AVIERR_BADFLAGS;
    if (!sound)
        return AVIERR_BADPARAM;
    // Only a sound file that could not be opened sets this; a bad format leaves the record usable.
    // Close does not look at it, so sounds added earlier are still written.
    if (record->m_error)
        return AVIERR_ERROR;
    QByteArray image;
    if (flags == SND_FILENAME) {
        QFile file(QString::fromUtf8(*sound));
        if (!file.open(QIODevice::ReadOnly)) {
            record->m_error = true;
            return AVIERR_FILEOPEN;
        }
        image = file.readAll();
    } else {
        image = *sound;
    }
    // Keeps the reads below, which reach byte 43, inside the image, and the subtraction in the
    // size check from going negative.
    if (image.size() < kHeaderSize)
        return AVIERR_BADFORMAT;
    const auto* p = reinterpret_cast<const uchar*>(image.constData());
    Format format;
    format.formatTag = qFromLittleEndian<quint16>(p + 20);
    format.channels = qFromLittleEndian<quint16>(p + 22);
    format.samplesPerSec = qFromLittleEndian<quint32>(p + 24);
    format.avgBytesPerSec = qFromLittleEndian<quint32>(p + 28);
    format.blockAlign = qFromLittleEndian<quint16>(p + 32);
    format.bitsPerSample = qFromLittleEndian<quint16>(p + 34);
    const quint32 dataSize = qFromLittleEndian<quint32>(p + 40);
    // Zero channels would read as "no sound yet", and block align is a divisor below. A 1044-byte
    // image may declare at most 1000 bytes of data.
    if (format.blockAlign == 0 || format.channels == 0 ||
        quint64(dataSize) > quint64(image.size() - kHeaderSize) ||
        PcmCodec(format.bitsPerSample) == AV_CODEC_ID_NONE)
        return AVIERR_BADFORMAT;
    if (record->m_format.channels != 0 && !(record->m_format == format))
        return AVIERR_BADFORMAT;
    record->m_format = format;
    // An incomplete last block is dropped: 1003 bytes at a block align of 4 give 250 blocks, 1000
    // bytes. This keeps m_samples a whole number of blocks, on which Write's offsets rely.
    const int blocks = int(dataSize / format.blockAlign);
    record->m_samples.append(image.constData() + kHeaderSize, qsizetype(blocks) * format.blockAlign);
    record->m_samplePosition += blocks;
    return AVIERR_OK;
}

HRESULT AviAudioMuxer::Close(AviAudioMuxer* record)
{
    if (!record)
        return AVIERR_BADHANDLE;
    // Frees the record on each path from here, also when Write fails.
    std::unique_ptr<AviAudioMuxer> owned(record);
    if (record->m_format.channels == 0 || record->m_samples.isEmpty())
        return AVIERR_OK;
    return record->Write();
}

HRESULT AviAudioMuxer::Write()
{
    Input in = OpenInput(m_path);
    if (!in)
        return AVIERR_FILEREAD;
    // Not ".part": that is what a recording cut off leaves, which the recorder repairs.
    const QString temp = m_path + ".merging";
    const QByteArray tempName = QFile::encodeName(temp);
    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, nullptr, "avi", tempName.constData()) < 0)
        return AVIERR_MEMORY;
    // Owns the context from here, so the early returns free it; rawOut stays usable until out is
    // reset.
    Output out(rawOut);
    // Output index for each input stream; -1 marks one to leave out. Only video is mapped, so
    // sound already in the file is replaced, not kept.
    std::vector<int> map(in->nb_streams, -1);
    bool rawVideo = false;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* src = in->streams[i];
        if (src->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        AVStream* dst = avicopy::AddCopiedStream(rawOut, src, rawVideo);
        if (!dst)
            return AVIERR_MEMORY;
        map[i] = dst->index;
    }
    AVStream* audio = avformat_new_stream(rawOut, nullptr);
    if (!audio)
        return AVIERR_MEMORY;
    AVCodecParameters* par = audio->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = PcmCodec(m_format.bitsPerSample);
    par->codec_tag = 1; // PCM
    par->sample_rate = int(m_format.samplesPerSec);
    av_channel_layout_default(&par->ch_layout, m_format.channels);
    par->block_align = m_format.blockAlign;
    par->bits_per_coded_sample = m_format.bitsPerSample;
    par->bit_rate = int64_t(m_format.samplesPerSec) * m_format.blockAlign * 8;
    // One tick is one block, so a block's index serves as its timestamp.
    audio->time_base = AVRational{1, int(m_format.samplesPerSec)};

    if (avio_open(&rawOut->pb, tempName.constData(), AVIO_FLAG_WRITE) < 0)
        return AVIERR_FILEWRITE;
    AVDictionary* options = nullptr;
    if (rawVideo)
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    const int header = avformat_write_header(rawOut, &options);
    av_dict_free(&options);
    // avio_closep also nulls pb, which keeps the deleter of out from closing it again.
    auto fail = [&] {
        avio_closep(&rawOut->pb);
        QFile::remove(temp);
        return AVIERR_FILEWRITE;
    };
    if (header < 0)
        return fail();

    // Sound goes in chunks of a tenth of a second, each before the video that follows it.
    const int chunkBlocks = std::max<int>(1, int(m_format.samplesPerSec / 10));
    const int totalBlocks = int(m_samples.size() / m_format.blockAlign);
    int nextBlock = 0;
    AVPacket* packet = av_packet_alloc();
    // Writes each chunk that starts at or before the given time, going on from where the last call
    // stopped. At 44100 Hz a chunk is 4410 blocks, so a limit of 0.25 s covers those starting at
    // 0, 0.1 and 0.2 s.
    auto writeAudioUpTo = [&](double seconds) {
        while (nextBlock < totalBlocks &&
               double(nextBlock) / m_format.samplesPerSec <= seconds) {
            const int count = std::min(chunkBlocks, totalBlocks - nextBlock);
            AVPacket* a = av_packet_alloc();
            if (!a || av_new_packet(a, count * m_format.blockAlign) < 0) {
                av_packet_free(&a);
                return false;
            }
            memcpy(a->data, m_samples.constData() + qsizetype(nextBlock) * m_format.blockAlign,
                   size_t(count) * m_format.blockAlign);
            a->pts = a->dts = nextBlock;
            a->duration = count;
            a->stream_index = audio->index;
            a->flags = AV_PKT_FLAG_KEY;
            const int rc = av_interleaved_write_frame(rawOut, a);
            av_packet_free(&a);
            if (rc < 0)
                return false;
            nextBlock += count;
        }
        return true;
    };
    bool ok = packet != nullptr;
    while (ok && av_read_frame(in.get(), packet) >= 0) {
        const int target = map[size_t(packet->stream_index)];
        if (target < 0) {
            av_packet_unref(packet);
            continue;
        }
        const AVRational tb = in->streams[packet->stream_index]->time_base;
        const double at = packet->dts == AV_NOPTS_VALUE ? 0 : packet->dts * av_q2d(tb);
        ok = writeAudioUpTo(at);
        av_packet_rescale_ts(packet, tb, rawOut->streams[target]->time_base);
        packet->stream_index = target;
        if (ok && packet->size > 0)
            ok = av_interleaved_write_frame(rawOut, packet) >= 0;
        av_packet_unref(packet);
    }
    // A limit beyond any real length: sound that outlasts the video is written out here.
    ok = ok && writeAudioUpTo(1e18);
    av_packet_free(&packet);
    if (!ok || av_write_trailer(rawOut) < 0 || rawOut->pb->error)
        return fail();
    // Closing flushes the last bytes, so it comes before the rename; until then the old AVI is
    // untouched.
    avio_closep(&rawOut->pb);
    out.reset();
    in.reset();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(m_path).toStdString(), ec);
    if (ec) {
        qCWarning(lcMux) << "cannot rename" << temp << "to" << m_path;
        return AVIERR_FILEWRITE;
    }
    return AVIERR_OK;
}
