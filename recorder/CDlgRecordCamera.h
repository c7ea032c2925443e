#pragma once
// "Record Camera": records a camera profile (input 9). Lists the cameras, connects the chosen one,
// shows its picture in the floating "Preview window", opens its properties and formats, sets the
// sound, and records the profile's AVI file (the one the run previews and hands to the outputs)
// from Start to Stop. Its choices are kept in the profile section "General".

#include "platform/framework/CDialog.h"
#include "platform/pack/CBCGPDialog.h"
#include "platform/registry/OptionFields.h"
#include "recorder/CAVICapWnd.h"
#include "recorder/CTM.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class CVideoCapture;

// The preview window: the capture window's picture; keys typed into it do nothing.
class CRecordPreviewDlg : public CDialog
{
public:
    explicit CRecordPreviewDlg(CWnd* pParentWnd = nullptr);
    BOOL OnInitDialog() override;
};

// The archive settings of the camera window: read from "General", not used for recording.
struct CWriteAVI
{
    CWriteAVI();
    int UseAVI = 0;
    QString ArchiveAVI;
    int FramesPerSecond = 1;
    int AVIChangeInterval = 0;
    int Day = 0; // today's day of the month
};

class CDlgRecordCamera : public CBCGPDialog
{
public:
    // Records into aviPath (and the sound into wavPath) when the user starts and stops.
    CDlgRecordCamera(CVideoCapture* profile, const QString& aviPath, const QString& wavPath,
                     CWnd* pParentWnd = nullptr);
    ~CDlgRecordCamera() override;

    BOOL OnInitDialog() override;
    // Stop: the recording is finished; OK when something was recorded, else Cancel.
    void OnOK() override;
    void OnCancel() override;

    void OnPreview();
    void OnStart();
    void OnDeviceChanged();

    CAVICapWnd& GetCaptureWindow() { return m_wndCap; }
    CRecordPreviewDlg* GetPreviewWindow() const { return m_preview.get(); }
    int GetDevice() const { return m_nDevice; }
    // The chosen source is still being opened (from the window's start until it opened or failed).
    bool IsOpeningSource() const { return m_bOpening || m_wndCap.IsConnecting(); }

    // Read from "General" at construction; nothing uses them.
    int MotionDetection = 0;
    int Reconnect = 0;
    int ReconnectTime = 1;

protected:
    void OnDestroy() override;
    // Minimised, a shown preview is hidden and stops; restored, it is shown and runs again.
    void OnShowStateChanged() override;
    // Active, a shown preview stays above every window; inactive, it is an ordinary window again
    // (the window manager keeps it just above this one, its owner).
    void OnActivate(BOOL bActive) override;

private:
    // The window's settings in "General", read at construction: the chosen device, whether the
    // preview shows from the start, where the window stood, and the three values above.
    static const OptionFields<CDlgRecordCamera>& Settings();
    bool Connect();
    void EnableDeviceButtons(bool on);
    void FitPreview();
    void Refresh();
    void OnDeviceLost(const QString& why);
    void EndRecording(int result);
    void ShowPreview();

    CVideoCapture* m_pProfile;
    QString m_aviPath;
    QString m_wavPath;
    std::unique_ptr<CRecordPreviewDlg> m_preview;
    CAVICapWnd m_wndCap;
    CWriteAVI m_archive;
    CTM m_time; // when the window was opened
    std::vector<int> m_drivers; // the device combo's driver indexes, in its order
    int m_nDevice = -1;
    int m_bPreviewAtStart = 0;
    QPoint m_place; // the window's normal top-left when it closed
    int m_nDeviceChoice = -1;
    int m_nAudioChoice = 0;
    bool m_bPreviewShown = false;
    bool m_bPreviewPlaced = false; // put beside this window once
    bool m_bEnded = false;
    bool m_bCancelled = false; // Cancel came while a source was opening
    bool m_bOpening = false;   // the first opening waits for the window to show
    bool m_bMinimised = false;
    QPoint m_previewPlace; // the preview's place while this window is minimised
};

// The camera window of every camera recording (RecorderServices::cameraWindow): IDOK when
// something was recorded into aviPath.
int RunRecordCameraWindow(CVideoCapture& profile, const QString& aviPath, const QString& wavPath);
