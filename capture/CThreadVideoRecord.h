#pragma once
// The screen recorder's frame thread: grabs and writes frames until it is told to pause or stop,
// and reports progress to the recorder's window.

#include "capture/CGeneralThread.h"

#include <atomic>

// What the frame thread needs of the recorder. Called on the frame thread; the recorder keeps
// its own counters safe to read from there.
class IVideoFrameSource
{
public:
    virtual ~IVideoFrameSource() = default;
    // Frames per statistics period (the frame rate).
    virtual int GetStatisticsPeriod() const = 0;
    // 1 while the recording is paused.
    virtual int IsRecorderPaused() const = 0;
    virtual int GetSkippedPeriods() const = 0;
    virtual int GetFrameIndex() const = 0;
    // Grabs, decorates and writes one frame; 0 on failure.
    virtual int GrabFrame() = 0;
    // Paces the recording; with 0 the frame clock starts again.
    virtual int WriteFrame(int flag) = 0;
};

class CThreadVideoRecord : public CGeneralThread
{
public:
    ~CThreadVideoRecord() override;

    // The recorder passes its window as both the owner and the notify window.
    void Init(IVideoFrameSource* recorder, ThreadMessagePoster owner, ThreadMessagePoster notify);
    // Posts the progress message to the notify window when there is one.
    void PostToOwner(intptr_t wParam, intptr_t lParam);

    // Set by the recorder to pause after the current frame; cleared by the thread.
    std::atomic<int> PauseRequested{0};
    // Ends a pause: a request the thread has not taken yet is withdrawn (it records on), and a
    // thread that paused, or is about to, is woken.
    void ResumeFromPause();

protected:
    int Run() override;

private:
    IVideoFrameSource* m_recorder = nullptr;
};
