#pragma once
// The capture manager: the one process-wide object through which every interactive capture runs.
// It refuses a second capture while one runs, works on a private copy of the profile, tells the
// owner frame to step out of the way, hides the other main frames, waits for the start options,
// captures, repeats on the profile's timer and brings the frames back. It also keeps the three
// one-click profiles and the capture image file that names and writes every captured image.
// User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CCapture;
class CFrameWnd;
class CImageCapture;
class CCaptureImageFile;
class CTextCapture;
class CVideoCapture;

class CaptureManager
{
public:
    // Reads "Delay" from the application section "CaptureManager".
    CaptureManager();
    // Writes "Delay" back.
    ~CaptureManager();
    CaptureManager(const CaptureManager&) = delete;
    CaptureManager& operator=(const CaptureManager&) = delete;

    // Runs one capture request and returns when it is over, repeats included. A request that
    // arrives while a capture runs is dropped and changes nothing.
    void RunCapture(CCapture* profile, CFrameWnd* owner);

    // Runs the last capture again, as the repeat hotkey does (there must be one): with its own
    // owner, or the one given when it had none.
    void RepeatLastCapture(CFrameWnd* owner);

    // The two halves around a run.
    void BeginCapture();
    void EndCapture();

    // Whether the profile's input waits for the screen to settle before the grab.
    static bool NeedsSettlingDelay(const CCapture& profile);

    std::unique_ptr<CCapture> Current; // the working copy, kept after the run
    CFrameWnd* Owner = nullptr;
    int Busy = 0;
    int RepeatLast = 0;
    // The longest wait, in milliseconds, for the screen to settle once the program's windows are
    // hidden: the grab starts as soon as they are off the screen and nothing more is drawn.
    int Delay = 300;

private:
    // After a successful capture: the repeat interval, then whether to go on.
    bool RepeatAgain();
    void NotifyOwner(WPARAM state);

    QPointer<QWidget> m_ownerWindow;
};

// None before LoadOneClickCaptures.
CaptureManager* GetCaptureManager();
CImageCapture* GetOneClickImageCapture();
CTextCapture* GetOneClickTextCapture();
CVideoCapture* GetOneClickVideoCapture();

// Counted: the first call creates the manager and the one-click profiles; each profile is read
// from the settings when it is first asked for. The last SaveOneClickCaptures saves the profiles
// that were read and frees them all. 1, or 0 after the memory message.
int LoadOneClickCaptures();
void SaveOneClickCaptures();

// The capture image file: PNG, 32 bits, named "Quorvex" + date + time in the captures' folder
// (Quorvex in the user's pictures folder) unless the stored template says otherwise. Never none.
CCaptureImageFile* GetCaptureImageFile();
int InitCaptureImageFile();
// Saves the template and frees the object; the program's exit calls it.
void ReleaseCaptureImageFile();

// The key of the one-click profiles and the capture image file: the application's key + "\".
QString CaptureSettingsPrefix();
