#pragma once
// Writes recorded frames into the video stream of a new AVI file, one sample per frame at an
// index the caller chooses; indexes left out become empty samples, so the file keeps the real
// timing. The file is written as "<name>.part" and takes its name at Close. While it grows, the
// sizes and frame counts of its header are brought up to date every second of video, so that a
// recording that is killed leaves a .part that players open with the length recorded.
//
// Handlers: "DIB " raw bottom-up rows, "MSVC" our own MS Video 1 encoder, "MJPG" a JPEG per
// frame (libjpeg-turbo); "MRLE" (8-bit screens) is written as "DIB ". MS Video 1 frames hold only
// the blocks that changed since the frame before, with a key frame every two seconds, where a
// player can seek to (or every lKey frames of the compressor choice). Any other handler is refused
// at the first frame. MSVC and MJPG frames are coded on worker threads while the caller goes on:
// a failed write shows on a later append or at Close. Used by one thread at a time.

#include "platform/media/Vfw.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A frame as the recorder holds it: 24- or 32-bit blue-green-red pixels, rows bottom-up (row 0
// is the bottom row), each row stride bytes apart.
struct AviFrame
{
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 24;
};

class AviFrameWriter
{
public:
    AviFrameWriter();
    ~AviFrameWriter();
    AviFrameWriter(const AviFrameWriter&) = delete;
    AviFrameWriter& operator=(const AviFrameWriter&) = delete;

    // Keeps the name; creates nothing yet. Frame rate 5, handler "MSVC".
    void Open(const QString& path);
    // Copies the choice and the rate (clamped to 1..100); before the first frame.
    void SetCompression(const COMPVARS& choice, int frameRate);
    // The first call creates the file (a failure shows its message once and closes the writer);
    // later calls write one sample at index (-1: the next one). S_OK or E_FAIL. An index not
    // above the last one written fails. A failed write shows string 15276 once and closes the
    // writer; what was written stays playable after Close.
    HRESULT AppendFrame(const AviFrame* frame, int index);
    // Frees everything; append fails from now on.
    void Release();
    // Finishes the file and gives it its name. False when nothing playable was written.
    bool Close();

    // The handler the file is written with ("MRLE" gives "DIB ").
    static DWORD EffectiveHandler(DWORD handler);
    const QString& GetPath() const { return m_path; }
    int GetState() const { return m_state; }

private:
    struct Impl;
    HRESULT AppendFirst(const AviFrame& frame, int index);
    HRESULT AppendNext(const AviFrame* frame, int index);
    void Fail(UINT message);

    QString m_path;
    int m_frameRate = 5;
    COMPVARS m_choice{};
    int m_sampleCounter = 0;
    int m_state = 0; // 0 closed, 1 first frame pending, 2 open
    bool m_failed = false;
    std::unique_ptr<Impl> m_impl;
};

// MS Video 1 (16-bit colour): 4x4 blocks from the bottom row up, each one colour or two, or
// skipped. Appends the coded frame to out; width and height beyond a multiple of 4 are not coded.
// With previous (the frame before, laid out as frame), the blocks whose 15-bit colours did not
// change are skipped; without it the frame is a key frame.
void EncodeMsVideo1(const AviFrame& frame, const BYTE* previous, std::vector<BYTE>& out);

// Where an AVI file's header keeps what grows with the file: the offsets of the main header's
// frame count, the video stream header's length, the extended header's frame count and the
// frame list ("LIST....movi"); -1 for what the bytes do not hold.
struct AviHeaderSpots
{
    qint64 avihFrames = -1;
    qint64 strhLength = -1;
    qint64 dmlhFrames = -1;
    qint64 movi = -1;
};
AviHeaderSpots FindAviHeaderSpots(const QByteArray& head);
