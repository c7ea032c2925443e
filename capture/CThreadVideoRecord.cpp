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
        if (PauseRequested.load() || m_recorder->IsRecorderPaused() == 1) {
            // The run event is reset before the notice goes out, so a Resume that answers the
            // notice at once is not lost.
            PauseRequested.store(0);
            m_runEvent.Reset();
            PostToOwner(kPaused, 0);
            m_runEvent.Wait();
            m_recorder->WriteFrame(0);
        }
    }
}
