#pragma once
// Running a video profile: pick the area, hand it to the recorder window, merge the sound,
// preview the recording and run the video outputs. The program gives these to the capture road
// (CaptureServices::recordVideo and configureVideo); the camera window and the cursor dialog
// come from the program (RecorderServices).

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>

class CVideoCapture;
class CWnd;

// The profile's capture: 1 when it ran to the end or the user cancelled before recording, 0
// when the preview was declined (the recording stays in the capture folder).
BOOL RunVideoCapture(CVideoCapture& profile);
// The cursor and highlight options: 1 when changed (on OK), else 0 and nothing changes. Without
// the cursor dialog the user is told it is not available.
BOOL ConfigureVideoCapture(CVideoCapture& profile);
// "Video Capture Options": the video and audio page and the general page on copies of the
// profile's values, copied back on OK (1); Cancel changes nothing (0).
BOOL EditVideoCaptureOptions(CVideoCapture& profile, CWnd* parent);
// The screen rectangle for the input kind; empty when cancelled or for a kind that cannot record.
RECT SelectRecordRect(CVideoCapture& profile, int inputKind);
// Adds the WAV file's sound to the AVI file (names in the capture folder). The WAV is deleted
// only when its sound went in; otherwise the user is told where it stays. 1 on success.
BOOL MergeAudioIntoVideo(const QString& wavName, const QString& aviName);
// Repairs (or renames) the recordings that a killed recording left in the folder as .part files
// and tells the user, once, the names they now have; the names, empty when there were none.
QStringList RecoverCutOffRecordings(const QString& folder);
// The captures' folder (the data sub-folder "Capture", by default in the user's pictures).
QString GetVideoCaptureFolder();
