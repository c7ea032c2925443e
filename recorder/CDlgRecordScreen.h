#pragma once
// "Quorvex Recorder": the modal control window of a screen recording. It puts the record frame
// around the rectangle, shows the frame size, rate and codec, starts, pauses, resumes, stops and
// cancels the recording, shows the record thread's statistics, keeps a tray icon, answers the
// recorder hotkeys and offers the frame's zoom and size commands and automatic panning. It ends
// with OK when the user stops (the recording remains) and with Cancel when it is discarded.
// User-interface thread only; the record thread reaches it by posted notices.

#include "captor/TrayIcon.h"
#include "capturewindows/CWndRecord.h"
#include "grab/InputHookLoader.h"
#include "platform/pack/CBCGPDialog.h"
#include "platform/registry/OptionFields.h"

#include <QPoint>

#include <functional>
#include <memory>

class CBCGPButton;
class CBCGPMenuButton;
class CSnapShotFrame;
class CVideoCapture;
class CVideoRecorder;
class QMenu;

// The record frame of the window: tells the window whenever the user drags it or it follows the
// cursor, so that the recording follows it too.
class CRecordScreenFrame : public CWndRecord
{
public:
    std::function<void()> m_onMoved;
    void OnDragged(const RECT& rc) override;

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
};

class CDlgRecordScreen : public CBCGPDialog
{
    DECLARE_MESSAGE_MAP()

public:
    enum State { Ready = 1, Recording = 2, Paused = 3 };

    CDlgRecordScreen(CVideoRecorder* pRecorder, const RECT& rc, CWnd* pParentWnd = nullptr);
    ~CDlgRecordScreen() override;

    // Modal, but the window may hide while recording (the profile's Start value) and come back.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Stop: the recording remains (Cancel outside recording or pause).
    void OnOK() override;
    // Cancel: the recording is discarded.
    void OnCancel() override;
    // The desktop's stream ended while recording: the recording remains as at a Stop, and the
    // user learns why it stopped.
    void OnStreamEnded(const QString& why);

    // Start, or resume from a pause.
    void OnStart();
    void Pause();
    // The follow period of the AutoPan button's last choice, applied to the frame.
    void OnAutoPan();
    // A screen of that size: the base size is clipped to it.
    void OnDisplayChange(int width, int height);
    // Drawing on the recorded area: a tool command (or the tool options window) on the frozen
    // area, which shows until drawing is switched off.
    void ScreenDrawOn(UINT nCommand);
    void ScreenDrawOff();
    // The drawing pad while drawing is on, else null.
    CSnapShotFrame* GetScreenDrawFrame() const;

    int GetState() const { return m_nState; }
    CRecordScreenFrame& GetRecordFrame() { return m_wndRecord; }
    const TrayIcon& GetTrayIcon() const { return m_trayIcon; }
    // The tray icon's menu: the workspace's menu 30769, its commands sent to this window; null
    // when the application has not named it.
    QMenu* BuildTrayMenu();
    int GetAutoPanSpeed() const { return m_nAutoPanSpeed; }
    CBCGPMenuButton* GetMenuButton(UINT nID) const;

    // The values of the size fields.
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nZoomWidth = 0;
    int m_nZoomHeight = 0;
    int m_nZoom = 100;
    int m_bLockRatio = 1;
    int m_bTopMost = 1;

protected:
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildControls();
    void EnableControls();
    void ReadSizesFromFrame();
    void PlaceBesideFrame();
    void ShowStatistics(int dropped, int frameIndex);
    void OnTrayNotify(LPARAM mouse);
    void OnUpdateTrayStart(CCmdUI* pCmdUI);
    void OnUpdateTrayPause(CCmdUI* pCmdUI);
    void OnHotKey(int id);
    // The ScreenDraw button's (and the tray entry's) last chosen command.
    void OnScreenDrawButton();
    void OnSizeEdited();
    void OnSchedule();
    void OnHotkeySheet();
    // "Codec...": the profile's "Video Capture Options"; the rate and codec shown follow.
    void OnCodec();
    void ShowRateAndCodec();
    void ApplyTopMost();
    void AddTray(bool recording);
    void HideWindow();
    void ShowWindowInFront();
    void LoadSettings();
    void SaveSettings() const;
    static const OptionFields<CDlgRecordScreen>& Settings();

    CVideoRecorder* m_pRecorder;
    CVideoCapture* m_pProfile;
    RECT m_rcRecord;
    CRecordScreenFrame m_wndRecord;
    std::unique_ptr<QMenu> m_zoomMenu;
    std::unique_ptr<QMenu> m_sizeMenu;
    std::unique_ptr<QMenu> m_autoPanMenu;
    std::unique_ptr<QMenu> m_highlightMenu;
    std::unique_ptr<QMenu> m_screenDrawMenu;
    int m_nState = Ready;
    TrayIcon m_trayIcon;
    int m_nAspect = 0;
    BOOL m_bInitialised = FALSE;
    QPoint m_savedCursor;
    // Whether the screen saver was on before a recording switched it off.
    bool m_bScreenSaverWasActive = false;
    bool m_bScreenSaverOff = false;
    int m_nAutoPanSpeed = 100;
    int m_nAutoZoomSpeed = 250;
    InputHookLoader m_inputHook;
    UINT m_nLeftClickMessage = 0;
    UINT m_nRightClickMessage = 0;
    bool m_bHotkeysRegistered = false;
    CSnapShotFrame* m_pScreenDraw = nullptr;
    // Cleared by the pad when it goes (the user's Esc, a monitor change).
    int m_bScreenDrawOn = 0;
    // The recording is one window's stream, whose place on the screen the desktop does not tell:
    // the frame shows no ring, and its size and place commands are off.
    bool m_bPlaceUnknown = false;
};

// Runs the window for one recording of the rectangle, owned by the capture window: the recorder
// window of every recording (IDOK when the user stopped a recording).
int RunRecordScreenWindow(CVideoRecorder& recorder, const RECT& rc);
// The record frame's Window, Object and Region commands (kind 1, 2, 3): picked on the frozen
// screen; empty when cancelled.
RECT PickRecordFrameOnScreen(int kind);
