#pragma once
// What the overlay tests share: a profile and steps on the program's event loop.

#include "options/CCursorOptions.h"
#include "capturewindows/COverlayProfile.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/OverlayTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace overlaytest {

// A profile as the overlay sees it (an image profile unless told), recording what the overlay
// asks of it.
class TestProfile : public COverlayProfile
{
public:
    int GetMode() const override { return mode; }
    int GetInput() const override { return input; }
    void SetObjectInput() override { input = 2; }
    bool GetMultipleAreas() const override { return multiple; }
    void SetMultipleAreas(bool b) override { multiple = b; }
    int GetRegionSelectionMethod() const override { return 0; }
    SIZE GetRegionSize() const override { return SIZE{0, 0}; }
    int GetShapeType() const override { return 1; }
    QString GetShapeImageFile() const override { return {}; }
    COLORREF GetBackgroundColor() const override { return background; }
    const CCursorOptions& GetCursorOptions() const override { return cursor; }
    bool IsForegroundScrollWindow() override { return scrollWindow; }
    bool IsForegroundScrollRegion() override { return scrollRegion; }
    void SetWindowAutoScroll(int m, int s) override { scrollModes.emplace_back(m, s); }
    void SetRegionAutoScroll(int, int) override {}
    CAutoScrollOptions GetAutoScroll(bool) const override { return autoScroll; }
    QString FormatColor(COLORREF c) const override
    {
        return QString::asprintf("%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
    }
    void PlayCaptureSound() override { ++sounds; }

    int mode = overlaymode::Image;
    int input = 3;
    bool multiple = false;
    bool scrollWindow = false;
    bool scrollRegion = false;
    CAutoScrollOptions autoScroll;
    COLORREF background = 0x00332211;
    CCursorOptions cursor;
    int sounds = 0;
    std::vector<std::pair<int, int>> scrollModes;
};

// Steps run one after the other on the program's event loop while the overlay's wait runs it,
// each once its condition holds. Steps that have not all run within a minute close the overlay,
// so that the capture waiting on it returns and the test fails instead of hanging.
class Driver
{
public:
    using Step = std::pair<std::function<bool()>, std::function<void()>>;
    explicit Driver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_clock.elapsed() > kDeadlineMs) {
                m_timer.stop();
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                if (CSnapShotFrame* frame = CSnapShotFrame::GetActive())
                    frame->PostMessage(WM_CLOSE);
                return;
            }
            while (m_next < m_steps.size()) {
                Step& step = m_steps[m_next];
                if (step.first && !step.first())
                    return;
                ++m_next;
                step.second();
                return;
            }
            m_timer.stop();
        });
        m_timer.start(40);
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static constexpr qint64 kDeadlineMs = 60000;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

inline CSnapShotChildView* ActiveView()
{
    CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame ? dynamic_cast<CSnapShotChildView*>(frame->GetActiveView()) : nullptr;
}

// The overlay shows and holds the pointer and the keyboard.
inline bool Ready()
{
    CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame && frame->IsInputGrabbed();
}

} // namespace overlaytest
