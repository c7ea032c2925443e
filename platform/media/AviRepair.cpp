/*
 * Rebuilds a killed recording's .part as a complete AVI by copying its packets from one container
 * to another, without decoding a frame. The folder function hands over one .part at a time; each
 * is locked first, then copied into a temporary file that takes the final name only once at least
 * one packet has come through. Otherwise the .part itself is given that name. The lock is held
 * until after the rename, and the .part is deleted only when its copy is in place.
 */
#include "platform/media/AviRepair.h"

#include "platform/media/AviCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRepair, "quorvex.media.repair")

namespace avicopy {

Input OpenInput(const QString& path)
{
    OpenFfmpegLibraries();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    // Ownership starts only here: when avformat_open_input fails it has already freed the context
    // itself.
    Input in(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return nullptr;
    return in;
}

// The new stream belongs to out. rawVideo is only ever set to true here, so the caller starts it
// at false and can pass it through several calls.
AVStream* AddCopiedStream(AVFormatContext* out, const AVStream* source, bool& rawVideo)
{
    AVStream* dst = avformat_new_stream(out, nullptr);
    if (!dst || avcodec_parameters_copy(dst->codecpar, source->codecpar) < 0)
        return nullptr;
    if (dst->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        dst->codecpar->codec_id == AV_CODEC_ID_RAWVIDEO) {
        // Pointer and size are cleared together, as the muxer would otherwise read that many bytes
        // from null.
        av_freep(&dst->codecpar->extradata);
        dst->codecpar->extradata_size = 0;
        rawVideo = true;
    }
    // Only a proposal: avformat_write_header may choose another time base, which is why
    // CopyPackets rescales each packet.
    dst->time_base = source->time_base;
    dst->avg_frame_rate = source->avg_frame_rate;
    return dst;
}

} // namespace avicopy

namespace {

// The first free name of "<base>.avi", "<base> (2).avi", ...
QString FreeName(const QString& base)
{
    // With "a.avi" and "a (2).avi" present, base "a" gives "a (3).avi".
    QString name = base + ".avi";
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1 (%2).avi").arg(base).arg(n);
    return name;
}

bool RenameFile(const QString& from, const QString& to, QString* why)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), ec);
    if (ec && why)
        *why = QString::fromStdString(ec.message());
    return !ec;
}

// Copies every packet that can be read into target, with the index the writer adds at its end.
// The number of packets copied; -1 when target could not be written.
int CopyPackets(const QString& part, const QString& target)
{
    avicopy::Input in = avicopy::OpenInput(part);
    // An unreadable input counts as 0 packets, and target has not been created yet.
    if (!in)
        return 0;
    const QByteArray targetName = QFile::encodeName(target);
    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, nullptr, "avi", targetName.constData()) < 0)
        return -1;
    avicopy::Output out(rawOut);
    // Input stream number to output stream number, -1 for a stream left out: video, subtitle,
    // audio gives 0, -1, 1.
    std::vector<int> map(in->nb_streams, -1);
    bool rawVideo = false;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* src = in->streams[i];
        const AVMediaType type = src->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* dst = avicopy::AddCopiedStream(rawOut, src, rawVideo);
        if (!dst)
            return -1;
        map[i] = dst->index;
    }
    if (avio_open(&rawOut->pb, targetName.constData(), AVIO_FLAG_WRITE) < 0)
        return -1;
    AVDictionary* options = nullptr;
    // Tells the AVI muxer that the raw rows are stored bottom-up, so the header describes them
    // that way and the picture is not turned over.
    if (rawVideo)
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    const int header = avformat_write_header(rawOut, &options);
    // The muxer leaves the options it did not use in the dictionary, so it is freed whether or not
    // the header was written.
    av_dict_free(&options);
    if (header < 0)
        return -1;
    AVPacket* packet = av_packet_alloc();
    int copied = 0;
    bool ok = packet != nullptr;
    // The read ends at the end of what was written: a chunk cut short by the kill ends it too.
    while (ok && av_read_frame(in.get(), packet) >= 0) {
        // The output stream number, hiding the path of the same name. Empty packets are skipped;
        // those after them keep their own timestamps, so the timing holds.
        const int target = map[size_t(packet->stream_index)];
        if (target >= 0 && packet->size > 0) {
            // Must come before stream_index is overwritten, since that index still selects the
            // input's time base.
            av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base,
                                 rawOut->streams[target]->time_base);
            packet->stream_index = target;
            ok = av_interleaved_write_frame(rawOut, packet) >= 0;
            copied += ok;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The trailer writes the index. The error kept in pb also shows a failed write that the calls
    // before did not return.
    if (!ok || av_write_trailer(rawOut) < 0 || rawOut->pb->error)
        return -1;
    return copied;
}

} // namespace

QString RepairAviPart(const QString& part, QString* why)
{
    if (why)
        why->clear();
    if (!part.endsWith(QLatin1String(".avi.part")))
        return {};
    // A recording that is still going on holds a lock on its .part.
    const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the recording to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("the recording is still being written");
        return {};
    }
    const QString base = part.chopped(int(qstrlen(".avi.part")));
    QString result;
    const QString target = FreeName(base);
    // The same folder keeps the rename within one file system, and the ending does not match the
    // "*.avi.part" filter.
    const QString temp = target + ".repair";
    const int copied = CopyPackets(part, temp);
    if (copied > 0 && RenameFile(temp, target, why)) {
        QFile::remove(part);
        result = target;
    } else {
        QFile::remove(temp);
        // Nothing could be copied: the file keeps what it holds under its own name.
        qCWarning(lcRepair) << "no frame of" << part << "could be copied; renamed as it is";
        if (RenameFile(part, target, why))
            result = target;
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return result;
}

QStringList RepairAviPartsIn(const QString& folder)
{
    QStringList made;
    const QDir dir(folder);
    // The list is complete before the loop starts, so the renames and deletions inside do not
    // disturb it.
    for (const QString& name : dir.entryList({QStringLiteral("*.avi.part")}, QDir::Files, QDir::Name)) {
        QString why;
        const QString path = RepairAviPart(dir.filePath(name), &why);
        if (!path.isEmpty())
            made << path;
        else if (!why.isEmpty())
            qCWarning(lcRepair) << "cannot recover" << dir.filePath(name) << why;
    }
    return made;
}
