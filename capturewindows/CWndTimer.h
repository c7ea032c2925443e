#pragma once
// The count-down before a delayed or scheduled capture: a silent wait (ticking "time.wav" in its
// first ten seconds when asked), or a large number in a shaped, topmost window in the middle of
// the screen counting down to 0. RunCaptureCountdown returns when the wait is over. From a
// worker thread, the window is made and shown by the user-interface thread while the worker
// waits.

#include "capturewindows/CWndTransparent.h"

#include <QString>

#include <functional>

// The "m_font" record of the count-down's number.
struct CountdownStyle
{
    LONG lfHeight = 64;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0, lfOutPrecision = 0,
         lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    QString lfFaceName;
    int penWidth = 16 * 4;
    COLORREF fkColor = 0x0000FF00;    // green
    COLORREF bkColor = 0x00FFFF00;    // cyan
    BYTE bkTriple[3] = {255, 255, 0}; // blue, green, red
};

// The record as the user set it under "m_font"; defaults for what is not there. A face name over
// 32 characters gives the empty name, a height outside 1..1000 is held to that range.
CountdownStyle ReadCountdownStyle();
// The number on the record's background colour, sized to it.
QImage DrawCountdownNumber(int n, const CountdownStyle& style);

// 0 when the wait is over. A second and the tick are the engine seams' (EngineSeams).
int RunCaptureCountdown(UINT seconds, BOOL bShowWindow, BOOL bTickSound);

class CWndTimer : public CWndTransparent
{
public:
    static constexpr UINT_PTR kTimerId = 1212;

    UINT m_remaining = 0;
    BOOL m_tickSound = FALSE;

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
};

// The count-down window in progress, null when none (user-interface thread).
CWndTimer* GetActiveCountdown();

namespace countdown_ids {
constexpr UINT IDS_NUMBER_FORMAT = 424; // "%d"
} // namespace countdown_ids
