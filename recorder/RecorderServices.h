#pragma once
// What the recorder needs from the program above it: the camera window and the cursor dialog of
// a video profile. The program installs them once at start-up, on the user-interface thread;
// tests install their own.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>

class CCursorOptions;
class CHighlightOptions;
class CVideoCapture;

struct RecorderServices
{
    // Records a camera profile (input 9) in the camera window into the AVI file (its sound into
    // the WAV file beside it); 1 (IDOK) when it recorded. Without it a camera recording tells
    // the user it is not available and records nothing.
    std::function<int(CVideoCapture& profile, const QString& aviPath, const QString& wavPath)>
        cameraWindow;
    // The cursor and highlight dialog on copies (cursor, then cursor, left- and right-click
    // highlights); true on OK. Without it a video profile's cursor command tells the user it is
    // not available and changes nothing.
    std::function<bool(CCursorOptions& cursor, CHighlightOptions& normal, CHighlightOptions& left,
                       CHighlightOptions& right)>
        cursorDialog;
};

inline void SetRecorderServices(RecorderServices services)
{
    ProcessWide<RecorderServices>() = std::move(services);
}
inline const RecorderServices& GetRecorderServices()
{
    return ProcessWide<RecorderServices>();
}
