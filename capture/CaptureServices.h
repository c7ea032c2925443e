#pragma once
// What the capture road needs from the program above it: the main frames, the editors, the
// shutter sound and the screen recorder. The program installs them once at start-up, on the
// user-interface thread, before anything reads them; tests install their own. A capture without
// them still writes its file and runs its outputs.

#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class CFrameWnd;
class CWnd;
class FCObjImage;
class CImageOutputs;
class CTextOutputs;
class CVideoCapture;

struct CaptureServices
{
    // Hides (show false) or shows again every main frame but the one given. Without it no other
    // frame is hidden while a capture runs.
    std::function<void(CFrameWnd* except, bool show)> showOtherFrames;
    // Opens the image file in the image editor and gives the new document a copy of the outputs
    // and where on the screen the picture was captured (none for a picture that was no part of
    // the screen); brings the editor forward when asked. The picture, when given, is what the
    // file holds pixel for pixel (the capture that has just written it): the document takes it
    // instead of reading the file. False when no document resulted. Without it the hand-off to
    // the editor fails.
    std::function<bool(const QString& path, const CImageOutputs& outputs, bool bringForward,
                       std::optional<QPoint> screenPos, const FCObjImage* picture)>
        openImageInEditor;
    // Opens the picture (a capture that could not be written) in the image editor as a new
    // document not saved yet, with a copy of the outputs; brings the editor forward when asked.
    // False when no document resulted. Without it such a capture is kept only where a file can
    // still be written.
    std::function<bool(const FCObjImage& picture, const CImageOutputs& outputs, bool bringForward)>
        openPictureInEditor;
    // Puts the text, read from the file at path, into a hidden rich-text document with a copy of
    // the outputs; brings the rich-text editor forward when asked. Without it no rich-text
    // document is made.
    std::function<bool(const QString& text, const QString& path, const CTextOutputs& outputs,
                       bool bringForward)>
        openTextInEditor;
    // Starts the shutter sound and returns at once. Without it no sound plays.
    std::function<void()> playShutterSound;
    // Runs a video profile: picks the area, records, previews and runs the outputs. Without it a
    // video profile records nothing: Capture returns 1.
    std::function<BOOL(CVideoCapture& profile)> recordVideo;
    // The cursor and highlight options of a video profile; 1 when changed. Without it Configure
    // returns 0.
    std::function<BOOL(CVideoCapture& profile)> configureVideo;
    // "Video Capture Options" of a video profile (frame rate, compressor, sound, the recorder's
    // general options) over the parent window; 1 when changed (on OK). Without it
    // EditCaptureOptions returns 0 and changes nothing.
    std::function<BOOL(CVideoCapture& profile, CWnd* parent)> editVideoOptions;
};

inline void SetCaptureServices(CaptureServices services)
{
    ProcessWide<CaptureServices>() = std::move(services);
}
inline const CaptureServices& GetCaptureServices()
{
    return ProcessWide<CaptureServices>();
}

// The shutter sound through the services, when the common settings' "PlayAudio" is on.
void PlayCaptureSoundIfWanted();
