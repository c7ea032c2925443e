#pragma once
// The video profile: the capture part, the video filter and output lists, the highlight sets,
// the sound and video device options and the recorder's general options. Recording itself
// belongs to the recorder.

#include "capture/CCapture.h"
#include "options/CHighlightOptions.h"
#include "options/DeviceOptions.h"

#include <memory>

class CVideoFilters;
class CVideoOutputs;
class CWnd;

namespace VideoInput {
constexpr int Screen = 0;
constexpr int Window = 1;
constexpr int Object = 2;
constexpr int Region = 3;
constexpr int Camera = 9;
} // namespace VideoInput

class CVideoCapture : public CCapture
{
public:
    CVideoCapture();
    ~CVideoCapture() override;

    // The base, then "StreamCapture", "IncludeKeyboard", "IncludeAudio", the highlights under
    // key + "Normal", key + "Left" and key + "Right", then "PauseBeforeStart", "4Pixels",
    // "DisableScreenSaver", "RestorePointOnPause", "Start"; then the device options (frame rate,
    // compressor, capture mode, wave format), which a profile without them loads as defaults.
    BOOL Save(const QString& key) override;
    static const OptionFields<CVideoCapture>& Fields();
    void CopyFrom(const CCapture& other) override;
    std::unique_ptr<CCapture> NewProfile() const override;

    int MapCommandToInput(UINT commandId) const override;
    int SetInputFromCommand(UINT commandId) override;
    COutputs* GetOutputs() override;
    CFilters* GetFilters() override;
    CRegionOptions* GetRegionOptions() override;
    CWindowOptions* GetWindowOptions() override;
    CObjectOptions* GetObjectOptions() override;
    void GetDescription(QString& name, QString& text) const override;
    void GetInputCommand(UINT& commandId, UINT& scrollCommandId) const override;
    // Through the recorder (CaptureServices::recordVideo, configureVideo); 1 and 0 without it.
    BOOL Capture() override;
    BOOL Configure() override;
    // "Video Capture Options" through the recorder (CaptureServices::editVideoOptions); 1 when
    // the user changed them, 0 without the recorder.
    BOOL EditCaptureOptions(CWnd* parent = nullptr);

    std::unique_ptr<CVideoFilters> Filters;
    std::unique_ptr<CVideoOutputs> Outputs;
    int IncludeAudio = 1;
    int MergeAudio = 1; // not stored, not copied
    int IncludeKeyboard = 0;
    CHighlightOptions CursorHighlight;
    CHighlightOptions LeftClickHighlight;
    CHighlightOptions RightClickHighlight;
    CAudioDeviceOptions AudioDevice;
    CVideoDeviceOptions VideoDevice;
    int StreamCapture = 0;
    int PauseBeforeStart = 0;
    int FourPixels = 1; // "4Pixels"
    int DisableScreenSaver = 1;
    int RestorePointOnPause = 1;
    int Start = 0;

protected:
    BOOL LoadKeys(const QString& key) override;

private:
    template <class T> T* InputAt(int index) const;
};

// Every setting of one video profile into another.
void CopyVideoCaptureSettings(CVideoCapture& target, const CVideoCapture& source);
