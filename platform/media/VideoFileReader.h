#pragma once
// Reads the pictures of a video file one after another (FFmpeg libraries), to play a recording
// back: each picture comes with the time it is due at. Used by one thread at a time.

#include <QImage>
#include <QSize>
#include <QString>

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
    QString GetError() const { return m_error; }
    QSize GetSize() const;

    // The next picture (32-bit, upright) and, in dueMs, the milliseconds from the start of the
    // file it is due at. A null image at the end of the file; a damaged part is skipped.
    QImage ReadFrame(qint64* dueMs = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_error;
};
