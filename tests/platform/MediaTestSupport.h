#pragma once
// Reading recorded files back with the FFmpeg command-line tools, as a user's player would.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace mediatest {

// "key=value" lines of ffprobe for the streams (and the packet count), keyed "v.width",
// "a.sample_rate" and so on.
inline std::map<QString, QString> Probe(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                        "stream=codec_type,codec_name,codec_tag_string,width,height,nb_frames,"
                        "nb_read_packets,sample_rate,channels,duration",
                        "-of", "compact=p=0", path});
    p.waitForFinished(30000);
    std::map<QString, QString> out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        std::map<QString, QString> stream;
        for (const QString& field : line.split('|')) {
            const int eq = field.indexOf('=');
            if (eq > 0)
                stream[field.left(eq)] = field.mid(eq + 1);
        }
        const QString prefix = stream["codec_type"] == "video" ? "v." : "a.";
        for (const auto& [key, value] : stream)
            out[prefix + key] = value;
    }
    return out;
}

// The first video frame as top-down blue-green-red bytes; empty when it cannot be decoded.
inline QByteArray FirstFrameBGR(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                       "bgr24", "-"});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Every frame ffmpeg decodes, as it was coded (no frame repeated or dropped), each top-down
// blue-green-red bytes of width x height; with a filter (ffmpeg's -vf), the frames it lets
// through.
inline std::vector<QByteArray> DecodedFrames(const QString& path, int width, int height,
                                              const QString& filter = {})
{
    QStringList arguments{"-v", "error", "-i", path};
    if (!filter.isEmpty())
        arguments << "-vf" << filter;
    arguments << "-vsync" << "passthrough" << "-f" << "rawvideo" << "-pix_fmt" << "bgr24" << "-";
    QProcess p;
    p.start("ffmpeg", arguments);
    p.waitForFinished(120000);
    const QByteArray all = p.readAllStandardOutput();
    const qsizetype size = qsizetype(width) * height * 3;
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; size > 0 && at + size <= all.size(); at += size)
        frames.push_back(all.mid(at, size));
    return frames;
}

// The sound decoded: seconds of 16-bit samples at the rate and channel count given.
inline double AudioSeconds(const QString& path, int rate, int channels)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-"});
    p.waitForFinished(30000);
    return double(p.readAllStandardOutput().size()) / 2 / channels / rate;
}

// The video packets of a file as ffprobe lists them: size and whether it is a key frame.
struct PacketInfo
{
    int size = 0;
    bool key = false;
};
inline std::vector<PacketInfo> VideoPackets(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                        "packet=size,flags", "-of", "csv=p=0", path});
    p.waitForFinished(30000);
    std::vector<PacketInfo> packets;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.split(',');
        if (fields.size() >= 2)
            packets.push_back({fields[0].toInt(), fields[1].startsWith('K')});
    }
    return packets;
}

} // namespace mediatest
