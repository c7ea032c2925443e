/*
 * Runs the window that controls a screen recording, together with the frame that marks the
 * recorded area. m_nState goes from Ready to Recording and back and forth with Paused, in OnStart
 * and Pause; OnOK, OnCancel and OnStreamEnded end the dialog. Buttons and tray commands meet in
 * OnCommand, while the frame thread, tray icon, hotkeys and mouse clicks reach WindowProc as
 * messages. The frame holds the area: UpdateData(FALSE) copies its sizes into the fields and, once
 * recording has begun, passes the area to the recorder. What OnInitDialog and OnStart take from
 * the system is given back in OnDestroy.
 */
#include "recorder/CDlgRecordScreen.h"

#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/ScheduledCapture.h"
#include "options/DeviceOptions.h"
#include "capturewindows/FrozenScreen.h"
#include "capturewindows/WindowNotices.h"
#include "grab/ScreenBackEnd.h"
#include "pages/CPageSCTimer.h"
#include "platform/framework/CWinApp.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderIds.h"
#include "resources/InputHookMessageNames.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "settings/CommonSettings.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <mutex>

using namespace recorderids;
using namespace record_ids;

BEGIN_MESSAGE_MAP(CDlgRecordScreen, CBCGPDialog)
    ON_UPDATE_COMMAND_UI(ID_TRAY_START, OnUpdateTrayStart)
    ON_UPDATE_COMMAND_UI(ID_TRAY_PAUSE, OnUpdateTrayPause)
END_MESSAGE_MAP()

namespace {

constexpr const char* kRecorderSection = "Quorvex Recorder";

// The follow periods of the AutoPan menu, in ms; "High Speed" is the longer one, as it always was.
UINT AutoPanPeriod(UINT command)
{
    switch (command) {
    case ID_AUTOPAN_OFF:
        return 0;
    case ID_AUTOPAN_SLOW:
        return 901;
    case ID_AUTOPAN_HIGH:
        return 801;
    case ID_AUTOPAN_NORMAL:
        return 501;
    default: // "Immediate", or nothing chosen yet
        return 1;
    }
}

// One row of a menu table. MakeMenu puts the id on the action as its command id, and
// RegisterTrayMenu uses two of the same tables for the tray's submenus, so a row added there
// appears in both places.
struct MenuItem
{
    UINT id; // 0: a separator
    const char* text;
};

const MenuItem kZoomItems[] = {
    {ID_RECORD_ZOOMIN, "Zoom In"},   {ID_RECORD_ZOOMOUT, "Zoom Out"},  {0, nullptr},
    {ID_RECORD_50, "50%"},           {ID_RECORD_75, "75%"},            {ID_RECORD_100, "100%"},
    {ID_RECORD_125, "125%"},         {ID_RECORD_150, "150%"},          {ID_RECORD_200, "200%"},
    {0, nullptr},                    {ID_RECORD_FULLSCREEN, "Full Screen"},
    {ID_RECORD_WINDOW, "Window"},    {ID_RECORD_OBJECT, "Object"},     {ID_RECORD_REGION, "Region"}};
const MenuItem kSizeItems[] = {{ID_RECORD_FULLSCREEN, "Full Screen"},
                               {ID_RECORD_WINDOW, "Window"},
                               {ID_RECORD_OBJECT, "Object"},
                               {ID_RECORD_REGION, "Region"},
                               {0, nullptr},
                               {ID_PRESET_400X300, "400 x 300"},
                               {ID_PRESET_640X480, "640 x 480"},
                               {ID_PRESET_720X480, "720 x 480"},
                               {ID_PRESET_800X600, "800 x 600"},
                               {ID_PRESET_1024X768, "1024 x 768"}};
const MenuItem kAutoPanItems[] = {{ID_AUTOPAN_OFF, "&Disable Auto Pan"},
                                  {ID_AUTOPAN_IMMEDIATE, "&Immediate"},
                                  {ID_AUTOPAN_HIGH, "&High Speed"},
                                  {ID_AUTOPAN_NORMAL, "&Normal Speed"},
                                  {ID_AUTOPAN_SLOW, "&Slow Speed"}};
// These ids have a second use: OnCommand searches this table to find the commands it passes on to
// the application, so a new row is forwarded without further code.
const MenuItem kHighlightItems[] = {{33147, "New Text Note..."}, {33148, "New Image Note..."},
                                    {33146, "Open Layout..."},   {33005, "&Save Layout..."},
                                    {33007, "Close Layout"},     {33008, "Re&fresh Layout"}};
const MenuItem kScreenDrawItems[] = {{ID_SCREENDRAW_OFF, "Disable Screen Draw"},
                                     {ID_SCREENDRAW_LINES, "Draw &Lines..."},
                                     {ID_SCREENDRAW_SHAPE, "Draw &Shape..."},
                                     {ID_SCREENDRAW_STAMP, "Add &Stamp..."},
                                     {ID_SCREENDRAW_FILL, "&Fill..."},
                                     {ID_SCREENDRAW_TEXT, "Add &Text..."},
                                     {ID_SCREENDRAW_TOOL_OPTIONS, "Show/Hide Tool Options"}};

// The array is taken by reference so that its length N is deduced and the tables need no end mark.
// The caller owns the menu.
template <size_t N> std::unique_ptr<QMenu> MakeMenu(const MenuItem (&items)[N])
{
    auto menu = std::make_unique<QMenu>();
    for (const MenuItem& item : items) {
        if (!item.id) {
            menu->addSeparator();
            continue;
        }
        SetActionCommandId(menu->addAction(item.text), item.id);
    }
    return menu;
}

// The tray menu's table, registered with the program's menus the first time a recorder needs it.
void RegisterTrayMenu()
{
    static std::once_flag once;
    // call_once keeps a second recorder window from adding the same menu again. Rows with id 0
    // become empty entries, like the {} between Cancel and AutoPan, and an id of 0 with a list
    // after it is a submenu.
    std::call_once(once, [] {
        QList<MenuItemResource> zoom;
        for (const MenuItem& item : kZoomItems)
            zoom.append(item.id ? MenuItemResource{item.id, item.text} : MenuItemResource{});
        QList<MenuItemResource> notes;
        for (const MenuItem& item : kHighlightItems)
            notes.append(MenuItemResource{item.id, item.text});
        uires::AddMenu({IDR_RECORD_TRAY_MENU,
                        {{0,
                          "Record",
                          {{ID_TRAY_START, "&Start"},
                           {ID_TRAY_PAUSE, "&Pause"},
                           {ID_TRAY_STOP, "&Stop"},
                           {ID_TRAY_CANCEL, "&Cancel"},
                           {},
                           {ID_TRAY_AUTOPAN, "AutoPan"},
                           {ID_TRAY_SCREENDRAW, "ScreenDraw"},
                           {0, "&Zoom", zoom},
                           {0, "Screen&pad", notes}}}}});
    });
}

// Tells whether a command belongs to the frame. It relies on the ids between each pair of ends
// being frame commands too, so a new id with a value inside either range would be sent to the
// frame. ID_PRESET_400X300 is tested by itself, apart from the other presets.
bool IsFrameCommand(UINT id)
{
    return (id >= ID_RECORD_FULLSCREEN && id <= ID_RECORD_200) || id == ID_PRESET_400X300 ||
           (id >= ID_PRESET_640X480 && id <= ID_PRESET_1024X768);
}

QIcon TrayIconFor(int state)
{
    // Ready, recording and paused each look different in the tray.
    const char* name = state == CDlgRecordScreen::Paused    ? "media-playback-pause"
                       : state == CDlgRecordScreen::Recording ? "media-record"
                                                              : "media-playback-start";
    QIcon icon = QIcon::fromTheme(name);
    // An icon theme may lack the name; the program's own icon then stands in, so that the tray
    // entry can still be seen.
    return icon.isNull() ? QGuiApplication::windowIcon() : icon;
}

RECT ScreenRect()
{
    return GetRecordScreenRect();
}

} // namespace

void CRecordScreenFrame::OnDragged(const RECT& rc)
{
    // The area is set before the callback runs, because the callback reads it back from the frame.
    // The copy gives SetRecordRect a variable of its own, as rc is const.
    RECT placed = rc;
    SetRecordRect(placed);
    if (m_onMoved)
        m_onMoved();
}

void CRecordScreenFrame::OnTimer(UINT_PTR nIDEvent)
{
    // The base class handles the timer first. The callback then tells the dialog, so the fields
    // and the running recording follow the area while it pans.
    CWndRecord::OnTimer(nIDEvent);
    if (m_onMoved)
        m_onMoved();
}

// The recorder is borrowed and has to outlive the dialog, and the profile is the recorder's own. A
// null recorder gives a null profile, with which OnInitDialog stops before it builds the controls.
CDlgRecordScreen::CDlgRecordScreen(CVideoRecorder* pRecorder, const RECT& rc, CWnd* pParentWnd)
    : CBCGPDialog(IDD_RECORD_SCREEN, pParentWnd), m_pRecorder(pRecorder),
      m_pProfile(pRecorder ? &pRecorder->GetProfile() : nullptr), m_rcRecord(rc)
{
}

CDlgRecordScreen::~CDlgRecordScreen()
{
    m_trayIcon.Remove();
}

INT_PTR CDlgRecordScreen::DoModal()
{
    if (!Create())
        return IDCANCEL;
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    // A result of -1 means that EndDialog has not run. It is tested here because OnInitDialog may
    // already have ended the dialog, and again after show(), which can run handlers. Entering the
    // loop after the finished signal has passed would wait for good.
    if (dialog && m_nModalResult == -1) {
        // The caller waits here as for any modal window, but not in QDialog::exec: hiding the
        // window while recording must not end it, and the frame's Window, Object and Region
        // commands pick on the frozen screen, which a modal window would block.
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        dialog->show();
        if (m_nModalResult == -1)
            loop.exec(QEventLoop::DialogExec);
    }
    // Runs OnDestroy, which releases the recorder, hotkeys, frame and tray icon, before the caller
    // gets the result.
    DestroyWindow();
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

// Null when there is no such control or it is of another type; callers test for that.
CBCGPMenuButton* CDlgRecordScreen::GetMenuButton(UINT nID) const
{
    return dynamic_cast<CBCGPMenuButton*>(GetDlgItem(int(nID)));
}

BOOL CDlgRecordScreen::OnInitDialog()
{
    // A window's stream is recorded whole, wherever it is: a ring would surround some other place.
    m_bPlaceUnknown = m_pRecorder && m_pRecorder->GetStream() && m_pRecorder->GetStream()->IsWindow();
    // The last argument is whether the ring is shown. The check box below is set from the same
    // flag, so the two agree from the start.
    if (!m_wndRecord.Create(m_rcRecord, m_pRecorder, !m_bPlaceUnknown)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_wndRecord.m_pOwner = this;
    // The recorder is to hold its notices back; OnStart asks for them with TellPendingNotice once
    // the recording is under way.
    if (m_pRecorder)
        m_pRecorder->SetNoticesLater(true);
    // UpdateData(FALSE) leads to DoDataExchange, which reads the sizes from the frame and hands
    // the new area to the recorder. Each drag and each pan step takes this way.
    m_wndRecord.m_onMoved = [this] {
        UpdateData(FALSE);
    };
    ReadSizesFromFrame();
    // The height as a whole percentage of the width, rounded down: 640 x 480 gives 75, 1920 x 1080
    // gives 56. The test avoids a division by zero.
    if (m_nBaseWidth > 0 && m_nBaseHeight > 0)
        m_nAspect = m_nBaseHeight * 100 / m_nBaseWidth;
    // Comes before the controls are built and filled, so that they start with the stored values,
    // and before ApplyTopMost, which uses one of them.
    LoadSettings();
    if (!m_pProfile)
        return TRUE;

    m_zoomMenu = MakeMenu(kZoomItems);
    m_sizeMenu = MakeMenu(kSizeItems);
    m_autoPanMenu = MakeMenu(kAutoPanItems);
    m_highlightMenu = MakeMenu(kHighlightItems);
    m_screenDrawMenu = MakeMenu(kScreenDrawItems);
    BuildControls();
    CBCGPDialog::OnInitDialog();

    ShowRateAndCodec();
    static_cast<QCheckBox*>(GetDlgItem(int(IDC_BORDER)))->setChecked(!m_bPlaceUnknown);
    static_cast<QCheckBox*>(GetDlgItem(int(IDC_SCHEDULE)))
        ->setChecked(m_pProfile->StartOptions.Enable != 0);

    AddTray(false);
    QWidget* window = GetSafeHwnd();
    if (CommonSettings* common = CommonSettings::Instance()) {
        m_bHotkeysRegistered = common->RegisterVideoCaptureHotkeys(window) >= 0;
        common->RegisterScreenDrawHotkeys(window);
    }
    m_nLeftClickMessage = RegisterWindowMessage(msgnames::kLButtonDown);
    m_nRightClickMessage = RegisterWindowMessage(msgnames::kRButtonDown);
    LoadInputHook(m_inputHook, window);
    // The window is the connection's context, so Qt drops the connection with it and the captured
    // this is not used afterwards.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QObject::connect(screen, &QScreen::virtualGeometryChanged, window,
                         [this](const QRect& r) { OnDisplayChange(r.width(), r.height()); });

    EnableControls();
    PlaceBesideFrame();
    ApplyTopMost();
    // Set last: until then OnSizeEdited ignores the changes that building and filling the spin
    // boxes cause.
    m_bInitialised = TRUE;
    return TRUE;
}

void CDlgRecordScreen::PlaceBesideFrame()
{
    // Beside the frame where the screen has room, so that the window is not recorded.
    QWidget* window = GetSafeHwnd();
    const RECT screen = ScreenRect();
    const RECT rc = m_wndRecord.GetRecordRect();
    const int w = window->width(), h = window->height(), gap = 12;
    // Level with the area's top but kept on the screen, with 40 pixels left free below. On a
    // screen 1080 high, a window 300 high starts at 740 at the lowest. The max keeps the bounds in
    // order for a window taller than the screen.
    const int top = std::clamp(int(rc.top), int(screen.top), std::max(int(screen.top), int(screen.bottom) - h - 40));
    // The right side is tried first, then the left; if neither has room, the window stays where it
    // is. With the area's right edge at 800 and a window 400 wide on a 1920 screen, 800 + 12 + 400
    // fits and the window goes to x = 812.
    if (rc.right + gap + w <= screen.right)
        window->move(rc.right + gap, top);
    else if (rc.left - gap - w >= screen.left)
        window->move(rc.left - gap - w, top);
}

void CDlgRecordScreen::ReadSizesFromFrame()
{
    const RecordFrameSizes& sizes = m_wndRecord.Sizes();
    m_nBaseWidth = sizes.baseWidth;
    m_nBaseHeight = sizes.baseHeight;
    m_nZoomWidth = sizes.currentWidth;
    m_nZoomHeight = sizes.currentHeight;
    m_nZoom = sizes.zoom;
}

// Works both ways, with the frame as the master when the fields are filled: whatever the size
// members held is replaced by the frame's sizes. A caller that wants another size must therefore
// set it on the frame before UpdateData(FALSE).
void CDlgRecordScreen::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        // The frame changed (a command, a drag, a pan): the fields and the recording follow it.
        ReadSizesFromFrame();
        // In the Ready state the recorder has no running area to move; StartRecorder is given the
        // area when recording starts.
        if (m_pRecorder && m_nState != Ready)
            m_pRecorder->MoveArea(m_wndRecord.GetRecordRect());
    }
    const RECT screen = ScreenRect();
    // Filling the spin boxes must not read them back half set.
    const BOOL initialised = m_bInitialised;
    m_bInitialised = FALSE;
    DDX_Text(pDX, int(IDC_BASE_WIDTH), m_nBaseWidth);
    DDV_MinMaxInt(pDX, m_nBaseWidth, 16, screen.right - screen.left);
    DDX_Text(pDX, int(IDC_BASE_HEIGHT), m_nBaseHeight);
    DDV_MinMaxInt(pDX, m_nBaseHeight, 16, screen.bottom - screen.top);
    // The zoomed sizes and the percentage follow from the frame, so they are shown but not read
    // back from the controls.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, int(IDC_ZOOM_WIDTH), m_nZoomWidth);
        DDX_Text(pDX, int(IDC_ZOOM_HEIGHT), m_nZoomHeight);
        DDX_Text(pDX, int(IDC_ZOOM_PERCENT), m_nZoom);
    }
    DDX_Check(pDX, int(IDC_LOCK_RATIO), m_bLockRatio);
    DDX_Check(pDX, int(IDC_TOPMOST), m_bTopMost);
    m_bInitialised = initialised;
}

// Takes the window's buttons and the tray's commands alike, which is why most cases carry two ids.
// What is not handled here goes to the frame, then to the application for the note commands, and
// last to the base class.
BOOL CDlgRecordScreen::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const auto menuResult = [this](UINT button) {
        CBCGPMenuButton* b = GetMenuButton(button);
        // 0 stands for nothing chosen, or for no such button.
        return b ? b->m_nMenuResult : 0u;
    };
    switch (id) {
    case IDC_START:
    case ID_TRAY_START:
        OnStart();
        return TRUE;
    case IDC_PAUSE:
    case ID_TRAY_PAUSE:
        Pause();
        return TRUE;
    case IDOK:
    case ID_TRAY_STOP:
        OnOK();
        return TRUE;
    case IDCANCEL:
    case ID_TRAY_CANCEL:
        OnCancel();
        return TRUE;
    case IDC_BORDER:
        m_wndRecord.ShowBorder(static_cast<QCheckBox*>(GetDlgItem(int(IDC_BORDER)))->isChecked());
        UpdateData(FALSE);
        return TRUE;
    case IDC_ZOOM_BUTTON:
    case IDC_SIZE_BUTTON:
    case IDC_HIGHLIGHT_BUTTON:
        // The chosen command is posted, so it comes through this function again as a command of
        // its own after the button's handling has ended. A zoom of 150%, for example, then reaches
        // the frame through IsFrameCommand.
        if (const UINT command = menuResult(id))
            PostMessage(WM_COMMAND, command);
        return TRUE;
    case IDC_AUTOPAN_BUTTON:
    case ID_TRAY_AUTOPAN:
        OnAutoPan();
        return TRUE;
    case IDC_SCREEN_DRAW_BUTTON:
    case ID_TRAY_SCREENDRAW:
        OnScreenDrawButton();
        return TRUE;
    case IDC_HOTKEYS:
        OnHotkeySheet();
        return TRUE;
    case IDC_CODEC:
        OnCodec();
        return TRUE;
    case IDC_SCHEDULE:
        OnSchedule();
        return TRUE;
    case IDC_TOPMOST:
        // The check box has to be read first, as ApplyTopMost works from m_bTopMost.
        UpdateData(TRUE);
        ApplyTopMost();
        return TRUE;
    default:
        break;
    }
    if (IsFrameCommand(id)) {
        m_wndRecord.OnCommand(id);
        return TRUE;
    }
    // The screen-note commands are the application's.
    if (std::any_of(std::begin(kHighlightItems), std::end(kHighlightItems),
                    [id](const MenuItem& item) { return item.id == id; }))
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, CN_COMMAND, nullptr))
            return TRUE;
    return CBCGPDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgRecordScreen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RECORD_PROGRESS) {
        // WPARAM is unsigned; the cast brings back the sign that the poster's intptr_t had. -1 and
        // -2 are signals, and other values are the count of dropped frames, with the frame's index
        // in lParam.
        const auto w = intptr_t(wParam);
        if (w == -1) {
            // A frame could not be made: the stream ended, or the window or the file failed.
            const QString why = m_pRecorder ? m_pRecorder->StreamEndReason() : QString();
            if (!why.isEmpty())
                OnStreamEnded(why);
            else
                OnCancel();
        } else if (w == -2) {
            // The thread's own pause after each frame of single-frame mode. In normal mode it
            // only answers a pause asked here, and may arrive after a quick resume.
            if (m_pProfile && m_pProfile->VideoDevice.CaptureMode == 1)
                Pause();
        }
        else
            ShowStatistics(int(w), int(intptr_t(lParam)));
        return 0;
    }
    if (message == WM_TRAY_RECORDER) {
        OnTrayNotify(lParam);
        return 0;
    }
    if (message == WM_HOTKEY_MESSAGE) {
        OnHotKey(int(wParam));
        return 0;
    }
    if (message == WM_APPLY_AUTOPAN) {
        OnAutoPan();
        return 0;
    }
    // Registered messages get their numbers at run time, so they cannot be cases of a switch.
    // RegisterWindowMessage returns 0 when it fails, and the test against 0 keeps such a failure
    // from matching message 0.
    if (m_pRecorder && message != 0 && message == m_nLeftClickMessage) {
        m_pRecorder->OnLeftClick();
        return 0;
    }
    if (m_pRecorder && message != 0 && message == m_nRightClickMessage) {
        m_pRecorder->OnRightClick();
        return 0;
    }
    return CBCGPDialog::WindowProc(message, wParam, lParam);
}

void CDlgRecordScreen::ShowStatistics(int dropped, int frameIndex)
{
    if (!m_pProfile)
        return;
    // The clamp keeps the divisor at 1 or more. The index counts from 0: at 15 frames a second,
    // index 1000 shows 1001 frames and 1000 / 15 = 66 seconds, that is 1 minute and 6 seconds.
    const unsigned rate = unsigned(std::clamp(m_pProfile->VideoDevice.FrameRate, 1, 100));
    const unsigned seconds = unsigned(frameIndex) / rate;
    const auto show = [this](UINT id, qint64 v) {
        if (auto* l = qobject_cast<QLabel*>(GetDlgItem(int(id))))
            l->setText(QString::number(v));
    };
    show(IDC_DROPPED, dropped);
    show(IDC_FRAMES, qint64(frameIndex) + 1);
    show(IDC_MINUTES, seconds / 60);
    show(IDC_SECONDS, seconds % 60);
}

// Both Start and Resume. From Ready it waits for the schedule, fixes the area and sets the
// recorder up before it begins; from Paused it skips that part and goes on. The state changes to
// Recording after the recorder has agreed, so a failed set-up leaves the window in Ready.
void CDlgRecordScreen::OnStart()
{
    if (!m_pRecorder || !UpdateData(TRUE))
        return;
    m_trayIcon.Remove();
    if (m_nState == Ready) {
        if (m_pProfile->StartOptions.Enable) {
            // The window is out of sight while the scheduled time is awaited and comes back before
            // the recorder is set up.
            HideWindow();
            WaitForScheduledCapture(m_pProfile->StartOptions);
            ShowWindowInFront();
        }
        if (auto* start = GetDlgItem(int(IDC_START)))
            start->setProperty("text", LoadStringText(IDS_RESUME));
        // Rounds both sides down to a multiple of 4 and keeps the top left corner: 643 x 481
        // becomes 640 x 480. It has to happen before StartRecorder, which is handed the frame's
        // area.
        if (m_pProfile->FourPixels) {
            m_nBaseWidth -= m_nBaseWidth % 4;
            m_nBaseHeight -= m_nBaseHeight % 4;
            RECT rc = m_wndRecord.GetRecordRect();
            rc.right = rc.left + m_nBaseWidth;
            rc.bottom = rc.top + m_nBaseHeight;
            m_wndRecord.SetRecordRect(rc);
        }
        UpdateData(FALSE);
        // The earlier state is read one time. If StartRecorder fails and the user starts again,
        // the saver is already off because of this code, and reading it anew would make OnDestroy
        // leave it off.
        if (m_pProfile->DisableScreenSaver && !m_bScreenSaverOff) {
            m_bScreenSaverWasActive = screen::Current().ScreenSaverOn();
            screen::Current().SetScreenSaverOn(false);
            m_bScreenSaverOff = true;
        }
        QWidget* window = GetSafeHwnd();
        // The recorder reports through posted messages, so WindowProc handles them in the window's
        // own thread and the frame thread does not touch the controls.
        const ThreadMessagePoster poster = [window](UINT message, intptr_t w, intptr_t l) {
            ::PostMessage(window, message, WPARAM(w), LPARAM(l));
        };
        if (!m_pRecorder->StartRecorder(RecordArea{0, m_wndRecord.GetRecordRect(), true}, poster)) {
            // A desktop that refused the screen has said so in one message.
            if (!m_pRecorder->ToldWhyNot())
                AskMessage(LoadStringText(IDS_RECORDER_INIT_FAILED), MB_OK | MB_ICONERROR);
            m_pRecorder->ReleaseRecorder();
            return;
        }
    }
    if (m_nState != Ready && m_nState != Paused)
        return;
    UpdateData(TRUE);
    // 0 keeps the window on the screen with a tray icon, 1 hides it and leaves the icon, and other
    // values hide it without an icon. Pause brings the window back for values other than 0.
    switch (m_pProfile->Start) {
    case 0:
        AddTray(true);
        break;
    case 1:
        AddTray(true);
        HideWindow();
        break;
    default:
        HideWindow();
        break;
    }
    BOOL started;
    // Kept because m_nState is overwritten below, while the steps after it still need to tell a
    // beginning from a resume.
    const bool beginning = m_nState == Ready;
    if (beginning) {
        started = m_pRecorder->BeginRecording();
    } else {
        // Put back before the recorder goes on, so that the recording continues with the pointer
        // where Pause found it.
        if (m_pProfile->RestorePointOnPause)
            QCursor::setPos(m_savedCursor);
        started = m_pRecorder->ResumeRecording();
    }
    if (!started) {
        AskMessage(LoadStringText(IDS_START_FAILED), MB_OK | MB_ICONERROR);
        OnCancel();
        return;
    }
    m_nState = Recording;
    m_wndRecord.SetState(Recording);
    // Goes through the Recording state on purpose, as Pause does nothing in any other state.
    if (beginning && m_pProfile->PauseBeforeStart)
        Pause();
    EnableControls();
    // What the start has to tell (a recording without sound) comes once this window shows the
    // recording going on, while the frames are recorded.
    if (beginning)
        QTimer::singleShot(0, GetSafeHwnd(), [recorder = m_pRecorder] { recorder->TellPendingNotice(); });
}

// Reached from the button, the tray and the frame thread's -2 message. If the recorder refuses,
// the state stays Recording and the window unchanged. Asking twice does no harm, because the
// second call no longer finds the Recording state.
void CDlgRecordScreen::Pause()
{
    if (m_nState != Recording || !m_pRecorder)
        return;
    if (!m_pRecorder->PauseRecording()) {
        AskMessage(LoadStringText(IDS_PAUSE_FAILED), MB_OK | MB_ICONERROR);
        return;
    }
    if (m_pProfile->RestorePointOnPause)
        m_savedCursor = QCursor::pos();
    m_wndRecord.SetState(Paused);
    // Must be set before AddTray(false), which chooses the icon from m_nState.
    m_nState = Paused;
    m_trayIcon.Remove();
    AddTray(false);
    if (m_pProfile->Start != 0)
        ShowWindowInFront();
    EnableControls();
}

void CDlgRecordScreen::OnOK()
{
    // In the Ready state nothing has been recorded, so Stop ends the dialog as Cancel does and the
    // caller does not get IDOK.
    if (m_nState != Recording && m_nState != Paused) {
        OnCancel();
        return;
    }
    // If the recorder does not stop, the window stays open and the state is unchanged, so the user
    // can try again.
    if (!m_pRecorder->StopRecording())
        return;
    m_wndRecord.SetState(Ready);
    EndDialog(IDOK);
}

void CDlgRecordScreen::OnStreamEnded(const QString& why)
{
    // The frame thread stops by itself after a failed frame; this waits for it and keeps the
    // sound recorded up to here.
    m_pRecorder->StopRecording();
    m_wndRecord.SetState(Ready);
    AskMessage(QStringLiteral("The recording stopped: %1. The file keeps what was recorded up to "
                              "then.")
                   .arg(why),
               MB_OK | MB_ICONWARNING);
    // IDOK although the recording broke off, because the file with what was recorded up to then is
    // to be used.
    EndDialog(IDOK);
}

void CDlgRecordScreen::OnCancel()
{
    // A recorder that does not agree to cancel keeps the window open.
    if (m_pRecorder && !m_pRecorder->CancelRecording())
        return;
    m_wndRecord.SetState(Ready);
    EndDialog(IDCANCEL);
}

void CDlgRecordScreen::OnAutoPan()
{
    CBCGPMenuButton* button = GetMenuButton(IDC_AUTOPAN_BUTTON);
    // The period comes from the last choice in the button's menu, also when the tray or a message
    // asked for it. With nothing chosen the result is 0, which gives the period of "Immediate".
    // The period is kept in m_nAutoPanSpeed, which SaveSettings stores.
    const UINT period = AutoPanPeriod(button ? button->m_nMenuResult : 0);
    m_nAutoPanSpeed = int(period);
    m_wndRecord.SetFollowTimer(period);
}

void CDlgRecordScreen::OnDisplayChange(int width, int height)
{
    bool changed = false;
    if (width < m_nBaseWidth) {
        m_nBaseWidth = width;
        changed = true;
    }
    if (height < m_nBaseHeight) {
        m_nBaseHeight = height;
        changed = true;
    }
    if (!changed)
        return;
    RECT rc{0, 0, width, height};
    m_wndRecord.SetRecordRect(rc);
    UpdateData(FALSE);
}

void CDlgRecordScreen::OnSizeEdited()
{
    // Filling the spin boxes fires this as well; the first test stops it from setting the frame
    // half way through an exchange. Once recording has begun, the size is no longer taken from
    // these boxes.
    if (!m_bInitialised || m_nState != Ready)
        return;
    auto* width = static_cast<QSpinBox*>(GetDlgItem(int(IDC_BASE_WIDTH)));
    auto* height = static_cast<QSpinBox*>(GetDlgItem(int(IDC_BASE_HEIGHT)));
    RECT rc = m_wndRecord.GetRecordRect();
    rc.right = rc.left + width->value();
    rc.bottom = rc.top + height->value();
    // In the ready state a new size becomes the frame's 100 %.
    m_wndRecord.SetRecordRect(rc);
    UpdateData(FALSE);
}

void CDlgRecordScreen::OnTrayNotify(LPARAM mouse)
{
    if (mouse == LPARAM(WM_LBUTTONDOWN) || mouse == LPARAM(WM_LBUTTONUP)) {
        if (m_nState == Recording) {
            Pause();
            ShowWindowInFront();
        } else {
            OnStart();
        }
    } else if (mouse == LPARAM(WM_RBUTTONDOWN) || mouse == LPARAM(WM_RBUTTONUP)) {
        if (QMenu* menu = BuildTrayMenu()) {
            // popup() returns at once, while the menu is still open, so the menu cannot be deleted
            // here; it deletes itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            GetSafeHwnd()->activateWindow();
            menu->popup(QCursor::pos());
        }
    }
}

// Makes a new menu at each call, and the caller has to see to its deletion. The table is
// registered first, as CreatePopupMenu looks it up by its id. Null when there is no workspace or
// no menu manager.
QMenu* CDlgRecordScreen::BuildTrayMenu()
{
    RegisterTrayMenu();
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    CBCGPContextMenuManager* menus = workspace ? workspace->GetContextMenuManager() : nullptr;
    return menus ? menus->CreatePopupMenu(IDR_RECORD_TRAY_MENU, this, GetSafeHwnd()) : nullptr;
}

void CDlgRecordScreen::OnUpdateTrayStart(CCmdUI* pCmdUI)
{
    // Enabled in Ready and in Paused, since the same command starts and resumes.
    pCmdUI->Enable(m_nState != Recording);
}

void CDlgRecordScreen::OnUpdateTrayPause(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nState != Paused);
}

void CDlgRecordScreen::OnSchedule()
{
    auto* check = static_cast<QCheckBox*>(GetDlgItem(int(IDC_SCHEDULE)));
    // The check shows the options' state, whatever the click did to it.
    if (EditStartOptions(m_pProfile->StartOptions, this))
        check->setChecked(m_pProfile->StartOptions.Enable != 0);
    else
        check->setChecked(!check->isChecked());
}

void CDlgRecordScreen::ShowRateAndCodec()
{
    GetDlgItem(int(IDC_FRAME_RATE))->setProperty("text", QString::number(m_pProfile->VideoDevice.FrameRate));
    static_cast<QLabel*>(GetDlgItem(int(IDC_CODEC_NAME)))
        ->setText(GetVideoCompressorName(m_pProfile->VideoDevice.Compressor));
}

void CDlgRecordScreen::OnCodec()
{
    // Rate and compressor can be changed until the recording begins. The labels are refreshed when
    // the edit was confirmed.
    if (m_nState == Ready && m_pProfile && m_pProfile->Mode == CaptureMode::Video &&
        m_pProfile->EditCaptureOptions(this))
        ShowRateAndCodec();
}

void CDlgRecordScreen::ApplyTopMost()
{
    QWidget* window = GetSafeHwnd();
    const bool wasVisible = window->isVisible();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == bool(m_bTopMost))
        return;
    // Qt hides a visible window when its flags change, so it has to be shown again. While
    // OnInitDialog runs the window is not visible yet, and showing it is left to DoModal.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, m_bTopMost != 0);
    if (wasVisible)
        window->show();
}

void CDlgRecordScreen::AddTray(bool recording)
{
    // OnStart asks for the recording icon while m_nState is still Ready or Paused, which is why
    // the caller says so instead of the state being read.
    m_trayIcon.AddWithIcon(TrayIconFor(recording ? Recording : m_nState), GetSafeHwnd(),
                           WM_TRAY_RECORDER,
                           recording ? IDS_TRAY_TIP_RECORDING : IDS_TRAY_TIP_READY);
}

void CDlgRecordScreen::HideWindow()
{
    GetSafeHwnd()->hide();
}

void CDlgRecordScreen::ShowWindowInFront()
{
    QWidget* window = GetSafeHwnd();
    window->show();
    window->raise();
    window->activateWindow();
}

// The window's own settings, each kept under its entry of the recorder's section.
const OptionFields<CDlgRecordScreen>& CDlgRecordScreen::Settings()
{
    using optionfields::Field;
    static const OptionFields<CDlgRecordScreen> settings{
        Field("AutoPanSpeed", &CDlgRecordScreen::m_nAutoPanSpeed),
        Field("AutoZoomSpeed", &CDlgRecordScreen::m_nAutoZoomSpeed),
        Field("TopMost", &CDlgRecordScreen::m_bTopMost),
    };
    return settings;
}

void CDlgRecordScreen::LoadSettings()
{
    Settings().ReadSection(kRecorderSection, *this);
}

void CDlgRecordScreen::SaveSettings() const
{
    Settings().WriteSection(kRecorderSection, *this);
}

// Undoes the set-up while the window still exists. The recorder is released early because its
// poster holds this window's pointer, and the hotkeys are unregistered with the same window they
// were registered for. The base class comes last.
void CDlgRecordScreen::OnDestroy()
{
    // Turns the screen saver on again if this window switched it off and it had been on before; a
    // saver the user keeps off stays off.
    if (m_bScreenSaverOff && m_bScreenSaverWasActive)
        screen::Current().SetScreenSaverOn(true);
    m_bScreenSaverOff = false;
    if (m_pRecorder)
        m_pRecorder->ReleaseRecorder();
    m_inputHook.Unload();
    if (CommonSettings* common = CommonSettings::Instance()) {
        common->UnregisterVideoCaptureHotkeys(GetSafeHwnd());
        common->UnregisterScreenDrawHotkeys(GetSafeHwnd());
    }
    ScreenDrawOff();
    m_wndRecord.SetFollowTimer(0);
    m_wndRecord.DestroyWindow();
    m_trayIcon.Remove();
    SaveSettings();
    CBCGPDialog::OnDestroy();
}

int RunRecordScreenWindow(CVideoRecorder& recorder, const RECT& rc)
{
    CaptureManager* manager = GetCaptureManager();
    // Without a capture manager the window has no owner.
    CDlgRecordScreen dialog(&recorder, rc, manager ? manager->Owner : nullptr);
    return int(dialog.DoModal());
}

// Lets the user pick the area on the screen: 1 picks a window, 2 an object, 3 a region. An empty
// rectangle means that no area was obtained or that the kind is another number, so callers have to
// test for it.
RECT PickRecordFrameOnScreen(int kind)
{
    switch (kind) {
    case 1: {
        const screen::WindowId window = PickWindowOnFrozenScreen();
        RECT rc{0, 0, 0, 0};
        // 0 and -1 both stand for no window. A window whose rectangle cannot be read, for instance
        // because it has closed in the meantime, gives the same empty result.
        if (window == 0 || window == screen::WindowId(-1) ||
            !screen::Current().WindowRect(window, rc))
            return RECT{0, 0, 0, 0};
        return rc;
    }
    case 2:
        return SelectObjectOnScreen();
    case 3:
        return SelectRegionOnScreen();
    default:
        return RECT{0, 0, 0, 0};
    }
}
