#pragma once
// Reads the pictures of a video file one after another (FFmpeg libraries), to play a recording
// back: each picture comes with the time it is due at. Used by one thread at a time.

#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class VideoFileReader
{
public:
    VideoFileReader();
    ~VideoFileReader();
    VideoFileReader(const VideoFileReader&) = delete;
    VideoFileReader& operator=(const VideoFileReader&) = delete;

    // Opens the file's first video stream. False (GetError says why) when the file cannot be
    // read or holds no picture a decoder here knows.
    bool Open(const QString& path);
    // Opens a live input of the FFmpeg device and filter libraries instead: "video4linux2" with a
    // device path, "lavfi" with a filter graph, and so on. The same reading follows; pictures
    // larger than 8192 pixels a side are refused. The options are the input's own ("video_size",
    // "framerate", ...).
    bool OpenInput(const QString& formatName, const QString& url,
                   const QList<QPair<QByteArray, QByteArray>>& options = {});
    // OpenInput on a worker thread while this thread keeps serving its events: false after
    // limitMs, or as soon as cancelled() says so (checked with every round of events), with the
    // reason in GetError. A source still opening is then told to stop (a network input stops at
    // its next wait); one held up in the system (a FIFO nobody writes to) is left to its thread,
    // which frees it whenever it returns.
    bool OpenInputServing(const QString& formatName, const QString& url,
                          const QList<QPair<QByteArray, QByteArray>>& options, int limitMs,
                          const std::function<bool()>& cancelled = {});
    // Frames a second the stream says it runs at; 0 when it does not say.
    double GetFrameRate() const;
    // How long the stream plays, in milliseconds; 0 when the file does not say.
    qint64 GetDurationMs() const;
    QString GetError() const { return m_error; }
    QSize GetSize() const;

    // The next picture (32-bit, upright) and, in dueMs, the milliseconds from the start of the
    // file it is due at. A null image at the end of the file (or when a device stops: GetError
    // then says why); a damaged part is skipped.
    QImage ReadFrame(qint64* dueMs = nullptr);

private:
    bool OpenWith(const void* inputFormat, const QByteArray& url,
                  const QList<QPair<QByteArray, QByteArray>>& options = {});

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_error;
    // While set, opening stops (with AVERROR_EXIT) once it turns true.
    std::shared_ptr<std::atomic<bool>> m_stopOpening;
};
