#pragma once
// Running a video profile: pick the area, hand it to the recorder window, merge the sound,
// preview the recording and run the video outputs. The recorder window and the cursor dialog
// are windows of their own, registered as hooks; without the window a run records nothing.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>

class CCursorOptions;
class CHighlightOptions;
class CVideoCapture;
class CVideoRecorder;

// Drives one recording of the rectangle with the recorder; 1 (IDOK) when something was recorded
// and stopped normally.
using RecorderWindowHook = std::function<int(CVideoRecorder& recorder, const RECT& rect)>;
void SetRecorderWindowHook(RecorderWindowHook hook);
// The camera window for input 9; 1 when it recorded.
using CameraWindowHook = std::function<int(CVideoCapture& profile)>;
void SetCameraWindowHook(CameraWindowHook hook);
// The cursor and highlight dialog on copies (cursor, then cursor, left- and right-click
// highlights); true on OK.
using VideoCursorDialog = std::function<bool(CCursorOptions& cursor, CHighlightOptions& normal,
                                             CHighlightOptions& left, CHighlightOptions& right)>;
void SetVideoCursorDialog(VideoCursorDialog dialog);
bool HasRecorderWindowHook();
bool HasCameraWindowHook();
bool HasVideoCursorDialog();

// The profile's capture: 1 when it ran to the end or the user cancelled before recording, 0
// when the preview was declined (the recording stays in the capture folder).
BOOL RunVideoCapture(CVideoCapture& profile);
// The cursor and highlight options: 1 when changed (on OK), else 0 and nothing changes.
BOOL ConfigureVideoCapture(CVideoCapture& profile);
// The screen rectangle for the input kind; empty when cancelled or for a kind that cannot record.
RECT SelectRecordRect(CVideoCapture& profile, int inputKind);
// Adds the WAV file's sound to the AVI file (names in the capture folder). The WAV is deleted
// only when its sound went in; otherwise the user is told where it stays. 1 on success.
BOOL MergeAudioIntoVideo(const QString& wavName, const QString& aviName);
// The capture folder (the data folder "Capture").
QString GetVideoCaptureFolder();

// Registers the recorder with the program: the video profile's capture and configure, the
// video file output and the caption filter.
void InstallRecorder();
