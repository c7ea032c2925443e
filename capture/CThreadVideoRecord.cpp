#include "capture/CThreadVideoRecord.h"

namespace {

constexpr intptr_t kGrabFailed = -1;
constexpr intptr_t kPaused = -2;
constexpr intptr_t kStopped = 0;

} // namespace

CThreadVideoRecord::~CThreadVideoRecord()
{
    StopBeforeDestruction();
}

void CThreadVideoRecord::Init(IVideoFrameSource* recorder, ThreadMessagePoster owner,
                              ThreadMessagePoster notify)
{
    SetOwner(std::move(owner), std::move(notify));
    m_recorder = recorder;
}

void CThreadVideoRecord::PostToOwner(intptr_t wParam, intptr_t lParam)
{
    if (m_param)
        m_param(WM_RECORD_PROGRESS, wParam, lParam);
}

void CThreadVideoRecord::ResumeFromPause()
{
    PauseRequested.store(0);
    Resume();
}

int CThreadVideoRecord::Run()
{
    if (!m_recorder)
        return 0;
    const int period = m_recorder->GetStatisticsPeriod();
    int count = period;
    for (;;) {
        if (m_idleEvent.Test())
            return 1;
        --count;
        if (!m_recorder->GrabFrame()) {
            PostToOwner(kGrabFailed, 0);
            m_stopEvent.Set();
        } else if (count == 0) {
            count = period;
            PostToOwner(m_recorder->GetSkippedPeriods(), m_recorder->GetFrameIndex());
        }
        if (m_stopEvent.Test()) {
            PostToOwner(kStopped, 0);
            return 0;
        }
        // The run event is cleared before the request is taken: a resume after the taking
        // (even before the notice) wakes the wait, one before it withdraws the request.
        m_runEvent.Reset();
        if (PauseRequested.exchange(0) || m_recorder->IsRecorderPaused() == 1) {
            // A stop that came since the test above set the run event now cleared.
            if (m_stopEvent.Test()) {
                PostToOwner(kStopped, 0);
                return 0;
            }
            PostToOwner(kPaused, 0);
            m_runEvent.Wait();
            m_recorder->WriteFrame(0);
        }
    }
}
