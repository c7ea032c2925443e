#pragma once
// What tests replace in the recorder: the window that drives a recording and the output sheet
// of the preview. The program uses the defaults. Set on the user-interface thread while no
// recording runs.

#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <functional>

class COutputs;
class CVideoRecorder;
class CWnd;

struct RecorderSeams
{
    // Drives one recording of the rectangle; 1 (IDOK) when something was recorded and stopped
    // normally. Empty: the record window (RunRecordScreenWindow).
    std::function<int(CVideoRecorder& recorder, const RECT& rect)> recorderWindow;
    // "Output Options..." of the preview: edits a copy of the list; true when the user confirmed.
    // Empty: the profile's output sheet (OpenOutputSheet).
    std::function<bool(COutputs& outputs, CWnd* parent)> outputSheet;
};

inline void SetRecorderSeams(RecorderSeams seams)
{
    ProcessWide<RecorderSeams>() = std::move(seams);
}
inline const RecorderSeams& GetRecorderSeams()
{
    return ProcessWide<RecorderSeams>();
}
