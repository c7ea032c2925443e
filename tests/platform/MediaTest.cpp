// The AVI frame writer and audio muxer, WAV files and the wave input, read back with ffprobe and
// ffmpeg.

#include "platform/media/AviAudioMuxer.h"
#include "platform/media/AviFrameWriter.h"
#include "platform/media/AviRepair.h"
#include "platform/media/CaptureDriver.h"
#include "platform/media/CWave.h"
#include "platform/media/CWaveIn.h"
#include "platform/media/MediaSeams.h"
#include "platform/media/VideoFileReader.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/platform/MediaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

#include <linux/videodev2.h>
#include <condition_variable>
#include <vector>

namespace {

constexpr int kW = 64, kH = 48;

// Bottom-up 24-bit rows: 16 x 16 tiles of two colours per 4 x 4 block, so every coder keeps them.
struct Pattern
{
    std::vector<BYTE> bits = std::vector<BYTE>(size_t(kW) * kH * 3);
    Pattern(int seed = 0)
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int top = kH - 1 - y; // the row as seen
                const bool on = ((x / 16) + (top / 16) + seed) % 2 == 0;
                BYTE* p = &bits[(size_t(y) * kW + x) * 3];
                p[0] = on ? 200 : 30;           // blue
                p[1] = BYTE(on ? 40 : 180);     // green
                p[2] = BYTE(on ? 16 * (x / 16) + 60 : 230); // red
            }
    }
    AviFrame Frame() const { return AviFrame{bits.data(), kW, kH, kW * 3, 24}; }
    // Top-down, as ffmpeg hands frames out.
    QByteArray TopDown() const
    {
        QByteArray out;
        for (int y = kH - 1; y >= 0; --y)
            out.append(reinterpret_cast<const char*>(&bits[size_t(y) * kW * 3]), kW * 3);
        return out;
    }
};

COMPVARS Choice(DWORD handler)
{
    COMPVARS cv{};
    cv.cbSize = sizeof(cv);
    cv.dwFlags = ICMF_COMPVARS_VALID;
    cv.fccType = ICTYPE_VIDEO;
    cv.fccHandler = handler;
    cv.lQ = -1;
    return cv;
}

// Largest and mean absolute difference of two byte arrays of the same size.
std::pair<int, double> Diff(const QByteArray& a, const QByteArray& b)
{
    int most = 0;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(uchar(a[i])) - int(uchar(b[i])));
        most = std::max(most, d);
        sum += d;
    }
    return {most, a.isEmpty() ? 0 : sum / double(a.size())};
}

struct HandlerCase
{
    DWORD handler;
    const char* tag; // as ffprobe names it
    const char* codec;
    int maxDiff;     // largest channel difference of the first frame
    double meanDiff;
};

std::string HandlerName(const ::testing::TestParamInfo<HandlerCase>& info)
{
    const DWORD h = info.param.handler;
    return std::string(1, char(h)) + char(h >> 8) + char(h >> 16);
}

class FrameWriterTest : public ::testing::TestWithParam<HandlerCase>
{
};

} // namespace

// Frames at 0, 1 and 7: three coded samples over eight slots, the first frame read back as
// written (exactly raw, 16-bit rounding for MS Video 1, JPEG's loss for MJPG).
TEST_P(FrameWriterTest, WritesSlotsAndFirstFrameReadsBack)
{
    const HandlerCase c = GetParam();
    testsupport::AnswerPrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.avi");
    AviFrameWriter writer;
    writer.Open(path);
    writer.SetCompression(Choice(c.handler), 5);
    const Pattern first(0), second(1);
    const AviFrame f1 = first.Frame(), f2 = second.Frame();
    EXPECT_EQ(writer.AppendFrame(nullptr, 0), E_FAIL) << "a first frame needs a picture";
    ASSERT_EQ(writer.AppendFrame(&f1, 0), S_OK);
    EXPECT_TRUE(QFile::exists(path + ".part"));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(writer.AppendFrame(&f2, 1), S_OK);
    EXPECT_EQ(writer.AppendFrame(&f2, 1), E_FAIL) << "an index must move on";
    ASSERT_EQ(writer.AppendFrame(&f1, 7), S_OK);
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(QFile::exists(path + ".part"));
    EXPECT_TRUE(prompts.asked.empty());

    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.codec_name"], c.codec);
    EXPECT_EQ(probe["v.codec_tag_string"], c.tag);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_EQ(probe["v.nb_frames"], "8");
    EXPECT_EQ(probe["v.nb_read_packets"], "3");

    const QByteArray decoded = mediatest::FirstFrameBGR(path);
    ASSERT_EQ(decoded.size(), kW * kH * 3);
    const auto [most, mean] = Diff(decoded, first.TopDown());
    EXPECT_LE(most, c.maxDiff);
    EXPECT_LE(mean, c.meanDiff);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FrameWriterTest,
    ::testing::Values(HandlerCase{kHandlerDIB, "[0][0][0][0]", "rawvideo", 0, 0},
                      // 5 bits a channel, rounded: at most half a step (4) off.
                      HandlerCase{kHandlerMSVC, "MSVC", "msvideo1", 4, 4},
                      HandlerCase{kHandlerMJPG, "MJPG", "mjpeg", 90, 4},
                      // No 8-bit run-length encoder: written raw.
                      HandlerCase{kHandlerMRLE, "[0][0][0][0]", "rawvideo", 0, 0}),
    HandlerName);

// A handler without an encoder and a folder that cannot be written: the message once, no
// file, every later frame refused quietly.
TEST(FrameWriterFailureTest, ShowsTheMessageOnceAndWritesNothing)
{
    struct Case
    {
        DWORD handler;
        bool writableFolder;
        UINT message;
    } cases[] = {{MakeFourCC('X', 'Y', 'Z', 'W'), true, 15270}, {kHandlerMSVC, false, 15276}};
    for (const Case& c : cases) {
        testsupport::AnswerPrompts prompts;
        QTemporaryDir dir;
        const QString folder = c.writableFolder ? dir.path() : dir.filePath("missing");
        AviFrameWriter writer;
        writer.Open(folder + "/rec.avi");
        writer.SetCompression(Choice(c.handler), 5);
        const Pattern pattern;
        const AviFrame frame = pattern.Frame();
        EXPECT_EQ(writer.AppendFrame(&frame, 0), E_FAIL);
        EXPECT_EQ(writer.AppendFrame(&frame, 1), E_FAIL);
        EXPECT_FALSE(writer.Close());
        ASSERT_EQ(prompts.asked.size(), 1u) << c.message;
        EXPECT_EQ(prompts.asked[0].text, LoadStringText(c.message));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

namespace {

std::vector<QByteArray> DecodedFrames(const QString& path)
{
    return mediatest::DecodedFrames(path, kW, kH);
}

// The pattern with a square of 8 x 8 (two blocks a side) of its own colour at x, y (as seen).
Pattern WithSquare(int x, int y)
{
    Pattern p;
    for (int row = y; row < y + 8; ++row)
        for (int col = x; col < x + 8; ++col) {
            BYTE* px = &p.bits[(size_t(kH - 1 - row) * kW + col) * 3];
            px[0] = 250, px[1] = 250, px[2] = 20;
        }
    return p;
}

} // namespace

// MS Video 1 codes only the blocks that changed since the frame before: the still frames between
// are one skip code, the frames with a moving square its blocks; a key frame comes every two
// seconds (10 frames at 5 a second), so that a player seeks to within two seconds of any point.
// ffmpeg decodes every frame as given (16-bit rounding).
TEST(MsVideo1Test, CodesTheChangedBlocksWithAKeyFrameEveryTwoSeconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("delta.avi");
    AviFrameWriter writer;
    writer.Open(path);
    writer.SetCompression(Choice(kHandlerMSVC), 5);
    std::vector<Pattern> given;
    for (int i = 0; i < 60; ++i) {
        // Still, then a square moving a block a frame, then still again.
        given.push_back(i >= 20 && i < 30 ? WithSquare(4 * (i - 20), 16) : Pattern());
        const AviFrame frame = given.back().Frame();
        ASSERT_EQ(writer.AppendFrame(&frame, i), S_OK) << i;
    }
    ASSERT_TRUE(writer.Close());

    const std::vector<mediatest::PacketInfo> packets = mediatest::VideoPackets(path);
    ASSERT_EQ(packets.size(), 60u);
    constexpr int kBlocks = (kW / 4) * (kH / 4);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const bool key = i % 10 == 0;
        EXPECT_EQ(packets[size_t(i)].key, key);
        if (key)
            EXPECT_GE(packets[size_t(i)].size, kBlocks * 2) << "every block coded";
        else if (i >= 20 && i <= 30)
            EXPECT_LT(packets[size_t(i)].size, 10 * 6) << "the blocks the square left and entered";
        else
            EXPECT_EQ(packets[size_t(i)].size, 2) << "one skip code for a still frame";
    }

    const std::vector<QByteArray> decoded = DecodedFrames(path);
    ASSERT_EQ(decoded.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        const auto [most, mean] = Diff(decoded[size_t(i)], given[size_t(i)].TopDown());
        EXPECT_LE(most, 4) << "frame " << i;
    }
}

// A recording killed while it is written leaves its .part as the disk has it: the header's
// counts and sizes were kept current, so ffprobe reads the length recorded up to the last second
// of video; the repair copies it into "<name>.avi" with an index, and a .part that holds no frame
// is renamed as it is.
TEST(KilledRecordingTest, ThePartPlaysAndIsRepairedUnderItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.avi");
    AviFrameWriter writer;
    writer.Open(path);
    writer.SetCompression(Choice(kHandlerMSVC), 5);
    for (int i = 0; i < 23; ++i) {
        const Pattern p(i / 3);
        const AviFrame frame = p.Frame();
        ASSERT_EQ(writer.AppendFrame(&frame, i), S_OK);
    }
    // What a kill would leave: the file as it is on disk now, never finished.
    const QString left = dir.filePath("left.avi.part");
    {
        // The frames are coded on workers: the header is current once the 20th is written,
        // which the file shows.
        for (int tries = 0; tries < 3000; ++tries) {
            QFile part(path + ".part");
            ASSERT_TRUE(part.open(QIODevice::ReadOnly));
            const AviHeaderSpots spots = FindAviHeaderSpots(part.read(1 << 16));
            ASSERT_GE(spots.strhLength, 0);
            part.seek(spots.strhLength);
            const QByteArray length = part.read(4);
            if (qFromLittleEndian<quint32>(length.constData()) >= 20)
                break;
            QThread::msleep(10);
        }
        ASSERT_TRUE(QFile::copy(path + ".part", left));
    }
    ASSERT_TRUE(writer.Close());

    auto probe = mediatest::Probe(left);
    EXPECT_EQ(probe["v.codec_tag_string"], "MSVC");
    EXPECT_NEAR(probe["v.duration"].toDouble(), 20 / 5.0, 0.001) << "the length as recorded";

    QString why;
    const QString repaired = RepairAviPart(left, &why);
    EXPECT_EQ(repaired, dir.filePath("left.avi")) << why.toStdString();
    EXPECT_FALSE(QFile::exists(left));
    probe = mediatest::Probe(repaired);
    EXPECT_GE(probe["v.nb_frames"].toInt(), 20);
    EXPECT_NEAR(probe["v.duration"].toDouble(), probe["v.nb_frames"].toDouble() / 5, 0.001);
    const std::vector<QByteArray> decoded = DecodedFrames(repaired);
    ASSERT_GE(decoded.size(), 20u);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_LE(Diff(decoded[i], Pattern(int(i) / 3).TopDown()).first, 4) << i;

    // A name that is taken gets a number; a .part that holds nothing readable keeps its bytes.
    const QString empty = dir.filePath("left.avi.part"); // left.avi is the repaired one
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    EXPECT_EQ(RepairAviPart(empty), dir.filePath("left (2).avi"));
    QFile kept(dir.filePath("left (2).avi"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "RIFF");
}

// A recording that is still being written is left alone; once it is finished nothing is left.
TEST(KilledRecordingTest, ALiveRecordingIsNotTouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("live.avi");
    AviFrameWriter writer;
    writer.Open(path);
    writer.SetCompression(Choice(kHandlerMSVC), 5);
    const Pattern p;
    const AviFrame frame = p.Frame();
    ASSERT_EQ(writer.AppendFrame(&frame, 0), S_OK);
    EXPECT_TRUE(RepairAviPartsIn(dir.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(path + ".part"));
    ASSERT_EQ(writer.AppendFrame(&frame, 1), S_OK);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(mediatest::Probe(path)["v.nb_frames"], "2");
}

namespace {

// A canonical WAV image of a sine tone.
QByteArray WavImage(int channels, int rate, int bits, int dataBytes, double hz = 440)
{
    CWave wave;
    wave.SetFormat(channels, rate, bits);
    const int count = dataBytes / wave.nBlockAlign;
    std::vector<BYTE> data(static_cast<size_t>(dataBytes));
    for (int i = 0; i < count * channels && bits == 16; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * hz * (i / channels) / rate)),
                                &data[size_t(i) * 2]);
    wave.CopyData(data.data(), count);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.wav");
    EXPECT_TRUE(wave.Save(path));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString WriteVideo(const QTemporaryDir& dir, int frames)
{
    const QString path = dir.filePath("v.avi");
    AviFrameWriter writer;
    writer.Open(path);
    writer.SetCompression(Choice(kHandlerMSVC), 5);
    const Pattern p;
    const AviFrame frame = p.Frame();
    for (int i = 0; i < frames; ++i)
        writer.AppendFrame(&frame, i == frames - 1 ? i + 2 : i);
    writer.Close();
    return path;
}

} // namespace

TEST(AviAudioMuxerTest, AddWaveChecksInOrder)
{
    QTemporaryDir dir;
    const QString video = WriteVideo(dir, 3);
    const QByteArray good = WavImage(1, 8000, 16, 16000);
    QByteArray beyond = good;
    qToLittleEndian<quint32>(20000, beyond.data() + 40);
    QByteArray zeroAlign = good;
    qToLittleEndian<quint16>(0, zeroAlign.data() + 32);
    const QByteArray missing = dir.filePath("none.wav").toUtf8();
    const QByteArray shortImage = good.left(43);
    const QByteArray otherRate = WavImage(1, 11025, 16, 2000);

    AviAudioMuxer* record = AviAudioMuxer::Open(video);
    ASSERT_NE(record, nullptr);
    struct Case
    {
        AviAudioMuxer* record;
        const QByteArray* sound;
        DWORD flags;
        HRESULT result;
    } cases[] = {
        {nullptr, &good, SND_MEMORY, AVIERR_BADHANDLE},
        {record, &good, 0x8, AVIERR_BADFLAGS},
        {record, nullptr, SND_MEMORY, AVIERR_BADPARAM},
        {record, &shortImage, SND_MEMORY, AVIERR_BADFORMAT},
        {record, &zeroAlign, SND_MEMORY, AVIERR_BADFORMAT},
        {record, &beyond, SND_MEMORY, AVIERR_BADFORMAT},
        {record, &good, SND_MEMORY, AVIERR_OK},
        {record, &otherRate, SND_MEMORY, AVIERR_BADFORMAT},
        {record, &missing, SND_FILENAME, AVIERR_FILEOPEN},
        {record, &good, SND_MEMORY, AVIERR_ERROR}, // after a failed open every add fails
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(AviAudioMuxer::AddWave(cases[i].record, cases[i].sound, cases[i].flags),
                  cases[i].result)
            << "case " << i;
    EXPECT_EQ(AviAudioMuxer::Close(nullptr), AVIERR_BADHANDLE);
    ASSERT_EQ(AviAudioMuxer::Close(record), AVIERR_OK);
    // The one good second stays: the refused sounds left it in place.
    auto probe = mediatest::Probe(video);
    EXPECT_EQ(probe["a.codec_name"], "pcm_s16le");
    EXPECT_EQ(mediatest::AudioSeconds(video, 8000, 1), 1.0);
}

// 8000 Hz mono from a WAV file beside the video; the video keeps its slots, a stereo sound of
// 4000 bytes is 1000 blocks.
TEST(AviAudioMuxerTest, MergesPcmBesideTheVideo)
{
    struct Case
    {
        int channels;
        int bytes;
        double seconds;
    } cases[] = {{1, 16000 * 2, 2.0}, {2, 4000, 1000.0 / 8000}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString video = WriteVideo(dir, 5); // slots 0..3 and 6
        const QString wav = dir.filePath("s.wav");
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WavImage(c.channels, 8000, 16, c.bytes));
        f.close();
        AviAudioMuxer* record = AviAudioMuxer::Open(video);
        ASSERT_NE(record, nullptr);
        const QByteArray name = wav.toUtf8();
        ASSERT_EQ(AviAudioMuxer::AddWave(record, &name, SND_FILENAME), AVIERR_OK);
        ASSERT_EQ(AviAudioMuxer::Close(record), AVIERR_OK);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"s.wav", "v.avi"}));
        auto probe = mediatest::Probe(video);
        EXPECT_EQ(probe["a.codec_name"], "pcm_s16le");
        EXPECT_EQ(probe["a.sample_rate"], "8000");
        EXPECT_EQ(probe["a.channels"], QString::number(c.channels));
        EXPECT_NEAR(mediatest::AudioSeconds(video, 8000, c.channels), c.seconds, 0.001);
        EXPECT_EQ(probe["v.codec_tag_string"], "MSVC");
        EXPECT_EQ(probe["v.nb_frames"], "7");
        EXPECT_EQ(probe["v.nb_read_packets"], "5");
    }
    EXPECT_EQ(AviAudioMuxer::Open("/nonexistent/v.avi"), nullptr);
}

TEST(WaveFileTest, SavesTheCanonicalLayoutAndRefusesOthers)
{
    QTemporaryDir dir;
    CWave wave;
    wave.SetFormat(1, 8000, 16);
    std::vector<BYTE> data(40960, 7);
    wave.CopyData(data.data(), 20480);
    const QString path = dir.filePath("a.wav");
    ASSERT_TRUE(wave.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    ASSERT_EQ(bytes.size(), 44 + 40960);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 40996u);
    CWave back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.GetNumSamples(), 20480);
    EXPECT_EQ(back.nAvgBytesPerSec, 16000u);

    // Cut short, an 18-byte format chunk and a block align of 0 are refused; nothing changes.
    QByteArray fmt18 = bytes.left(36) + QByteArray(2, 0) + bytes.mid(36);
    qToLittleEndian<quint32>(18, fmt18.data() + 16);
    QByteArray zero = bytes;
    qToLittleEndian<quint16>(0, zero.data() + 32);
    for (const QByteArray& bad : {bytes.left(44 + 100), fmt18, zero}) {
        QFile out(dir.filePath("bad.wav"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        out.close();
        EXPECT_FALSE(back.Load(out.fileName()));
        EXPECT_EQ(back.GetNumSamples(), 20480);
    }
}

namespace {

// A source handing out a fixed list of period sizes, then blocking until interrupted.
class ScriptedSource : public IPcmSource
{
public:
    explicit ScriptedSource(std::vector<int> periods) : m_periods(std::move(periods)) {}
    bool IsFormatSupported(int, const CWave& f) override { return f.wBitsPerSample == 16; }
    bool Open(int, const CWave&) override { return true; }
    bool Start() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_interrupted = false;
        return true;
    }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    int Read(BYTE* data, int bytes) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_next < m_periods.size()) {
            const int n = std::min(bytes, m_periods[m_next++]);
            std::memset(data, 1, size_t(n));
            if (m_next == m_periods.size())
                m_done.notify_all();
            return n;
        }
        m_done.notify_all();
        m_changed.wait(lock, [this] { return m_interrupted; });
        return 0;
    }
    void Interrupt() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void Close() override {}
    void WaitDone()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_next == m_periods.size(); });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed, m_done;
    std::vector<int> m_periods;
    size_t m_next = 0;
    bool m_interrupted = false;
};

} // namespace

// Ten full periods join to 20480 samples; a period of 0 bytes adds no buffer; a second start
// frees the first recording.
TEST(WaveInTest, JoinsThePeriodsInOrder)
{
    // The first source answers the format question only.
    std::vector<std::vector<int>> scripts = {
        {},
        {4096, 4096, 4096, 4096, 4096, 0, 4096, 4096, 4096, 4096, 4096}, {4096}};
    size_t made = 0;
    ScriptedSource* current = nullptr;
    SetMediaSeams({[&] {
        auto s = std::make_unique<ScriptedSource>(scripts[std::min(made++, scripts.size() - 1)]);
        current = s.get();
        return s;
    }});
    CWave format;
    format.SetFormat(1, 8000, 16);
    EXPECT_TRUE(CWaveDevice(-1).IsFormatSupported(format));
    CWaveIn in;
    in.SetFormat(format);
    ASSERT_TRUE(in.Open());
    ASSERT_TRUE(in.Start(4096));
    current->WaitDone();
    ASSERT_TRUE(in.Stop());
    EXPECT_EQ(in.GetBufferCount(), 10);
    CWave recorded;
    in.GetRecording(recorded);
    EXPECT_EQ(recorded.GetNumSamples(), 20480);
    EXPECT_EQ(recorded.nBlockAlign, 2);
    ASSERT_TRUE(in.Close());
    // Opened again: a fresh source, a fresh recording.
    ASSERT_TRUE(in.Open());
    ASSERT_TRUE(in.Start(4096));
    current->WaitDone();
    in.Stop();
    EXPECT_EQ(in.GetBufferCount(), 1);
    in.Close();
    SetMediaSeams({});
}

namespace {

// A device that recorded 3.5 periods which the worker, held up (a busy machine), had not read
// when the recording stopped: a read waits until the stop, then hands out what the device holds.
class LaggingSource : public IPcmSource
{
public:
    bool IsFormatSupported(int, const CWave& f) override { return f.wBitsPerSample == 16; }
    bool Open(int, const CWave&) override { return true; }
    bool Start() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    int Read(BYTE* data, int bytes) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_interrupted; }))
            ADD_FAILURE() << "the recording was never stopped";
        const int n = std::min(bytes, m_held);
        std::memset(data, 2, size_t(n));
        m_held -= n;
        return n;
    }
    void Interrupt() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void Close() override {}

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_held = 3 * 4096 + 1000;
    bool m_interrupted = false;
};

} // namespace

TEST(WaveInTest, AStopKeepsWhatTheDeviceHeldForALaggingWorker)
{
    SetMediaSeams({[] { return std::make_unique<LaggingSource>(); }});
    CWave format;
    format.SetFormat(1, 8000, 16);
    CWaveIn in;
    in.SetFormat(format);
    ASSERT_TRUE(in.Open());
    ASSERT_TRUE(in.Start(4096));
    ASSERT_TRUE(in.Close());
    CWave recorded;
    in.GetRecording(recorded);
    // 3 x 2048 + 500 samples of 2 bytes: everything the device held.
    EXPECT_EQ(recorded.GetNumSamples(), 3 * 2048 + 500);
    EXPECT_EQ(in.GetBufferCount(), 4);
    SetMediaSeams({});
}

// ALSA's "null" device takes the default format and records silence.
TEST(WaveInTest, AlsaNullDeviceRecordsSilence)
{
    int null = -1;
    for (int i = 0; i < GetWaveInDeviceCount(); ++i)
        if (GetWaveInDeviceName(i) == "null")
            null = i;
    EXPECT_EQ(GetWaveInDeviceName(GetWaveInDeviceCount()), "");
    if (null < 0)
        GTEST_SKIP() << "ALSA offers no null device here";
    CWave format;
    format.SetFormat(1, 8000, 16);
    ASSERT_TRUE(CWaveDevice(null).IsFormatSupported(format));
    CWaveIn in;
    in.SetFormat(format);
    in.SetDevice(CWaveDevice(null));
    ASSERT_TRUE(in.Open());
    ASSERT_TRUE(in.Start(4096));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (in.GetBufferCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(in.GetBufferCount(), 2) << "waited 30 s for two buffers from the null device";
    ASSERT_TRUE(in.Close());
    CWave recorded;
    in.GetRecording(recorded);
    EXPECT_GE(recorded.GetNumSamples(), 4096);
}

// A camera format chosen in Video Format... opens the device with the video4linux2 input's own
// options: the pixel format by FFmpeg's name where it has one, the size and the rate where the
// format gives them.
TEST(CameraFormatTest, AFormatGivesTheInputsPixelFormatSizeAndRate)
{
    using Options = QList<QPair<QByteArray, QByteArray>>;
    const struct
    {
        uint32_t fourcc;
        int width, height, fpsNum, fpsDen;
        Options expected;
    } cases[] = {
        {v4l2_fourcc('Y', 'U', 'Y', 'V'), 640, 480, 30, 1,
         {{"input_format", "yuyv422"}, {"video_size", "640x480"}, {"framerate", "30/1"}}},
        {v4l2_fourcc('M', 'J', 'P', 'G'), 1280, 720, 0, 0,
         {{"input_format", "mjpeg"}, {"video_size", "1280x720"}}},
        // A format FFmpeg has no name for, and a range of sizes: the device's own.
        {v4l2_fourcc('A', 'B', 'C', 'D'), 0, 0, 15, 2, {{"framerate", "15/2"}}},
    };
    for (const auto& c : cases) {
        CameraFormat format;
        format.fourcc = c.fourcc;
        format.width = c.width;
        format.height = c.height;
        format.fpsNum = c.fpsNum;
        format.fpsDen = c.fpsDen;
        EXPECT_EQ(CameraFormatOptions(format), c.expected) << c.width << "x" << c.height;
    }
}

// A live input is opened with the options given (here the raw video reader, which knows its
// pictures only from them); an option the input does not take is refused by name rather than
// left unused.
TEST(LiveInputTest, TheInputsOptionsAreGivenAndAnUnknownOneIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frames.rgb");
    {
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        for (int frame = 0; frame < 3; ++frame)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) {
                    const char rgb[3] = {char(x * 8), char(y * 16), char(frame * 100)};
                    raw.write(rgb, 3);
                }
    }
    VideoFileReader reader;
    EXPECT_FALSE(reader.OpenInput("rawvideo", path)) << "the raw reader needs the size";
    ASSERT_TRUE(reader.OpenInput("rawvideo", path,
                                 {{"video_size", "32x16"}, {"pixel_format", "rgb24"}, {"framerate", "10"}}))
        << reader.GetError().toStdString();
    EXPECT_EQ(reader.GetSize(), QSize(32, 16));
    EXPECT_DOUBLE_EQ(reader.GetFrameRate(), 10.0);
    const QImage first = reader.ReadFrame();
    ASSERT_EQ(first.size(), QSize(32, 16));
    EXPECT_EQ(first.pixel(3, 5) & 0xFFFFFF, qRgb(24, 80, 0) & 0xFFFFFF);

    VideoFileReader refusing;
    EXPECT_FALSE(refusing.OpenInput("rawvideo", path, {{"video_size", "32x16"}, {"no_such_option", "1"}}));
    EXPECT_TRUE(refusing.GetError().contains("no_such_option")) << refusing.GetError().toStdString();
}
