#pragma once
// "Video/Audio Options", the first page of a video profile's "Video Capture Options": the frame
// rate, normal or single-frame capture, the compressor (chosen or configured from the screen's
// depth), whether sound is recorded and its format, and the recording mixer. The page works on
// its own copies; the sheet's owner copies them in (SetOptions) and back on OK (GetOptions).
// Also the time-lapse dialog, which only this page refers to.

#include "options/DeviceOptions.h"
#include "platform/pack/CBCGPDialog.h"

class CDlgVideoAudioOptions : public CBCGPPropertyPage
{
public:
    CDlgVideoAudioOptions();

    BOOL OnInitDialog() override;

    void SetOptions(const CVideoDeviceOptions& video, const CAudioDeviceOptions& audio);
    void GetOptions(CVideoDeviceOptions& video, CAudioDeviceOptions& audio) const;

    // "Record Audio"; the owner sets and reads it.
    int m_bRecordAudio = 1;

    // The buttons' commands.
    void OnVideoCompressor();
    void OnAudioCompressor();
    void OnAutoConfigure();
    void OnTimeLapseSetup();

private:
    void RefreshDescription();

    CVideoDeviceOptions m_video;
    CAudioDeviceOptions m_audio;
};

class CDlgTimeLapseSetup : public CBCGPDialog
{
public:
    enum Unit { Seconds = 0, Minutes = 1, Hours = 2 };

    CDlgTimeLapseSetup(int singleFrame, int captureFrames, int captureAmount, int captureUnit,
                       int playbackFrames, int playbackAmount, int playbackUnit,
                       CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    // "&Default": 5 frames per 1 second, captured and played back.
    void OnDefault();

    int m_bSingleFrame;
    int m_nCaptureFrames = 5;
    int m_nCaptureAmount = 1;
    int m_nCaptureUnit = Seconds;
    int m_nPlaybackFrames = 5;
    int m_nPlaybackAmount = 1;
    int m_nPlaybackUnit = Seconds;

private:
    // A capture value changed: playback follows capture.
    void OnCaptureChanged();

    bool m_bInitialised = false;
    bool m_bFollowing = false;
};
