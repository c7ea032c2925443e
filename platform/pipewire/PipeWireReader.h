#pragma once
// Reads the frames of one PipeWire video node (a screen or a window the desktop shares) and keeps
// the latest: memory buffers (MemFd, MemPtr) and DMA-BUF buffers mapped for reading, in BGRx,
// BGRA, RGBx or RGBA. A frame that names its damaged rectangles changes only those in the kept
// frame; the pointer's place and picture come from the cursor metadata when the desktop sends
// them beside the frames. The frames arrive on PipeWire's own thread; readers read under a lock.
// A whole BGRx frame is not copied: its buffer is kept from the desktop while it is the latest.

#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace pipewire {

// The pointer as the stream's metadata tells it, in the frame's pixels.
struct Pointer
{
    bool known = false;   // the stream sends cursor metadata
    bool visible = false; // on the shared area
    QPoint position;
    QPoint hotSpot;
    QImage image; // premultiplied ARGB32; null until the stream sent one
};

class FrameReader
{
public:
    FrameReader();
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Connects to the PipeWire remote (the descriptor the portal opened, taken over here; -1 for
    // the session's own daemon) and starts reading the node. False with the reason when the
    // connection or the stream cannot be made.
    bool Open(int remoteFd, uint32_t node, QString* why);
    void Close();

    // Waits until a frame later than the one numbered `after` (0 before any) has come, or the
    // stream ended, or the time ran out; the number of the latest frame (0 when none).
    quint64 WaitForFrame(quint64 after, int timeoutMs);
    // True once the node went away or failed; the reason then.
    bool Ended() const;
    QString EndReason() const;

    // Calls `use` with the latest frame (RGB32, the stream's size), its number and the pointer,
    // under the lock the stream's thread writes under: keep it short. The frame may lie in the
    // stream's own buffer, which goes back to the desktop once a newer frame comes: it is good
    // for the call only, and what is kept of it is copied (QImage::copy).
    void Read(const std::function<void(const QImage&, quint64, const Pointer&)>& use) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace pipewire
