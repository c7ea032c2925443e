#pragma once
// What the capture road needs from the program above it: the main frames, the editors and the
// shutter sound. The program registers them at start-up. Without them a capture still writes its
// file and runs its outputs, but no other frame is hidden, no editor opens (the hand-off fails)
// and no sound plays.
//
// Also the clock the capture road waits with: the present moment, a pause that keeps the program
// painting but lets no user input through, the long wait for a scheduled start, and the count-down. Tests replace it; an empty member
// stands for the real one. User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>

class CFrameWnd;
class CImageOutputs;
class CTextOutputs;
class CVideoCapture;

struct CaptureServices
{
    // Hides (show false) or shows again every main frame but the one given.
    std::function<void(CFrameWnd* except, bool show)> showOtherFrames;
    // Opens the image file in the image editor and gives the new document a copy of the outputs;
    // brings the editor forward when asked. False when no document resulted.
    std::function<bool(const QString& path, const CImageOutputs& outputs, bool bringForward)>
        openImageInEditor;
    // Puts the text, read from the file at path, into a hidden rich-text document with a copy of
    // the outputs; brings the rich-text editor forward when asked.
    std::function<bool(const QString& text, const QString& path, const CTextOutputs& outputs,
                       bool bringForward)>
        openTextInEditor;
    // Starts the shutter sound and returns at once.
    std::function<void()> playShutterSound;
};

void SetCaptureServices(CaptureServices services);
const CaptureServices& GetCaptureServices();
// The shutter sound through the services, when the common settings' "PlayAudio" is on.
void PlayCaptureSoundIfWanted();

// The screen recorder, registered by the recorder at start-up. Without it a video profile
// records nothing: Capture returns 1 and Configure 0.
struct VideoRecorderServices
{
    // Runs a video profile: picks the area, records, previews and runs the outputs.
    std::function<BOOL(CVideoCapture& profile)> capture;
    // The cursor and highlight options of a video profile; 1 when changed.
    std::function<BOOL(CVideoCapture& profile)> configure;
};
void SetVideoRecorderServices(VideoRecorderServices services);
const VideoRecorderServices& GetVideoRecorderServices();

struct CaptureClock
{
    // The present moment as an OLE date (days, local time).
    std::function<double()> now;
    // Waits that many milliseconds; the program keeps painting, user input waits.
    std::function<void(int ms)> pause;
    // One step of the wait for a scheduled start: the program stays usable (it may take minutes).
    // Left empty beside a given pause, the pause stands in for it.
    std::function<void(int ms)> wait;
    // The count-down before a capture; 0 when it ran out.
    std::function<int(UINT seconds, BOOL bShowWindow, BOOL bTickSound)> countdown;
};

// Members left empty take the real clock, pause and count-down.
void SetCaptureClock(CaptureClock clock);
const CaptureClock& GetCaptureClock();

// The pause of the real clock: a local event loop that leaves user input queued.
void PauseExcludingUserInput(int ms);
// The scheduled wait's step of the real clock: a local event loop that handles user input too.
void PauseKeepingUserInput(int ms);
