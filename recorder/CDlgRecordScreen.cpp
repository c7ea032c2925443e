#include "recorder/CDlgRecordScreen.h"

#include "captor/CPageSCHotKey.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/ScheduledCapture.h"
#include "options/DeviceOptions.h"
#include "controls/CSectionSeparator.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/FrozenScreen.h"
#include "pages/CPageSCTimer.h"
#include "platform/framework/CWinApp.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/registry/AppProfile.h"
#include "platform/x11/X11ScreenSaver.h"
#include "platform/x11/X11Window.h"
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
#include <QLineEdit>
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
// The tool command of each drawing hotkey from 251 on; 256 shows or hides the tool options.
const UINT kScreenDrawHotkeyCommands[] = {ID_SCREENDRAW_LINES, ID_SCREENDRAW_SHAPE,
                                          ID_SCREENDRAW_STAMP, ID_SCREENDRAW_FILL,
                                          ID_SCREENDRAW_TEXT,  ID_SCREENDRAW_TOOL_OPTIONS};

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
    return icon.isNull() ? QGuiApplication::windowIcon() : icon;
}

RECT ScreenRect()
{
    return GetRecordScreenRect();
}

} // namespace

void CRecordScreenFrame::OnDragged(const RECT& rc)
{
    RECT placed = rc;
    SetRecordRect(placed);
    if (m_onMoved)
        m_onMoved();
}

void CRecordScreenFrame::OnTimer(UINT_PTR nIDEvent)
{
    CWndRecord::OnTimer(nIDEvent);
    if (m_onMoved)
        m_onMoved();
}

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
    DestroyWindow();
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

CBCGPMenuButton* CDlgRecordScreen::GetMenuButton(UINT nID) const
{
    return dynamic_cast<CBCGPMenuButton*>(GetDlgItem(int(nID)));
}

void CDlgRecordScreen::BuildControls()
{
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle("Quorvex Recorder");
    constexpr int kLeft = 10, kWidth = 350, kRow = 28;
    int y = 6;
    const auto heading = [&](UINT id, const char* caption) {
        auto* section = new CSectionSeparator(caption, dialog);
        section->setGeometry(6, y, kWidth, 20);
        SetDlgItem(int(id), section);
        y += 24;
        return section;
    };
    const auto place = [&](QWidget* w, UINT id, int x, int width, const char* name) {
        w->setParent(dialog);
        w->setGeometry(x, y, width, 24);
        if (name)
            w->setAccessibleName(kit::PlainCaption(name));
        if (id)
            SetDlgItem(int(id), w);
        return w;
    };
    const auto label = [&](const char* text, int x, int width) {
        auto* l = new QLabel(text);
        place(l, 0, x, width, nullptr);
        return l;
    };
    const auto button = [&](UINT id, const char* caption, int x, int width) {
        auto* b = new CBCGPButton;
        b->setText(caption);
        b->setAutoDefault(false);
        return static_cast<CBCGPButton*>(place(b, id, x, width, caption));
    };
    const auto check = [&](UINT id, const char* caption, int x, int width) {
        auto* c = new QCheckBox(caption);
        QObject::connect(c, &QCheckBox::clicked, dialog,
                         [this, id] { SendMessage(WM_COMMAND, id, 0); });
        return static_cast<QCheckBox*>(place(c, id, x, width, caption));
    };
    const auto menuButton = [&](UINT id, const char* caption, int x, int width, QMenu* menu) {
        auto* b = new CBCGPMenuButton;
        b->setText(caption);
        b->m_hMenu = menu;
        b->m_bDefaultClick = TRUE;
        b->setAutoDefault(false);
        return place(b, id, x, width, caption);
    };
    const auto field = [&](UINT id, const char* name, int x, int width) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        return place(e, id, x, width, name);
    };
    const auto value = [&](UINT id, const char* name, int x, int width) {
        auto* l = new QLabel("0");
        place(l, id, x, width, name);
        return l;
    };
    const auto spin = [&](UINT id, const char* name, int x, int width, int most) {
        auto* s = new QSpinBox;
        s->setRange(16, std::max(16, most));
        QObject::connect(s, &QSpinBox::valueChanged, dialog, [this] { OnSizeEdited(); });
        return place(s, id, x, width, name);
    };
    const RECT screen = ScreenRect();

    CSectionSeparator* record = heading(IDC_SECTION_RECORD, "Record");
    button(IDC_START, "&Start", kLeft, 82);
    button(IDC_PAUSE, "&Pause", kLeft + 86, 82);
    button(IDOK, "S&top", kLeft + 172, 82);
    button(IDCANCEL, "&Cancel", kLeft + 258, 82);
    y += kRow + 4;
    check(IDC_SCHEDULE, "Schedule", kLeft, 100);
    check(IDC_TOPMOST, "TopMost", kLeft + 110, 100);
    check(IDC_BORDER, "Border", kLeft + 220, 100);
    y += kRow;
    button(IDC_HOTKEYS, "Hotkeys...", kLeft, 100);
    y += kRow + 4;

    CSectionSeparator* control = heading(IDC_SECTION_CONTROL, "Real Time Control");
    menuButton(IDC_ZOOM_BUTTON, "Zoom", kLeft, 108, m_zoomMenu.get());
    menuButton(IDC_SIZE_BUTTON, "Size", kLeft + 115, 108, m_sizeMenu.get());
    menuButton(IDC_AUTOPAN_BUTTON, "AutoPan", kLeft + 230, 108, m_autoPanMenu.get());
    y += kRow;
    menuButton(IDC_HIGHLIGHT_BUTTON, "Highlight", kLeft, 108, m_highlightMenu.get());
    menuButton(IDC_SCREEN_DRAW_BUTTON, "ScreenDraw", kLeft + 115, 108, m_screenDrawMenu.get());
    y += kRow + 4;

    CSectionSeparator* properties = heading(IDC_SECTION_PROPERTIES, "Video and Audio Properties");
    label("Width:", kLeft, 50);
    spin(IDC_BASE_WIDTH, "Width", kLeft + 50, 80, screen.right - screen.left);
    label("Height:", kLeft + 170, 50);
    spin(IDC_BASE_HEIGHT, "Height", kLeft + 220, 80, screen.bottom - screen.top);
    y += kRow;
    label("Zoomed:", kLeft, 58);
    field(IDC_ZOOM_WIDTH, "Zoomed width", kLeft + 58, 56);
    label("x", kLeft + 118, 10);
    field(IDC_ZOOM_HEIGHT, "Zoomed height", kLeft + 130, 56);
    field(IDC_ZOOM_PERCENT, "Zoom", kLeft + 220, 50);
    label("%", kLeft + 274, 20);
    y += kRow;
    label("Frame rate:", kLeft, 70);
    value(IDC_FRAME_RATE, "Frame rate", kLeft + 72, 40);
    y += kRow;
    label("Codec:", kLeft, 45);
    value(IDC_CODEC_NAME, "Codec", kLeft + 45, 205);
    button(IDC_CODEC, "Codec...", kLeft + 258, 82);
    y += kRow + 4;

    CSectionSeparator* statistics = heading(IDC_SECTION_STATISTICS, "Statistics");
    label("Frames:", kLeft, 55);
    value(IDC_FRAMES, "Frames", kLeft + 55, 60);
    label("Dropped:", kLeft + 120, 60);
    value(IDC_DROPPED, "Dropped", kLeft + 180, 60);
    y += kRow;
    label("Length:", kLeft, 55);
    value(IDC_MINUTES, "Minutes", kLeft + 55, 24)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(":", kLeft + 81, 8);
    value(IDC_SECONDS, "Seconds", kLeft + 90, 24);
    y += kRow;
    auto* end = new QLabel(dialog);
    end->setGeometry(0, y, 1, 1);
    end->hide();
    SetDlgItem(int(IDC_SECTION_END), end);
    auto* lockRatio = check(IDC_LOCK_RATIO, "Lock Ratio", kLeft, 100);
    lockRatio->move(kLeft, y);
    lockRatio->hide();

    record->SetSectionEnd(control);
    control->SetSectionEnd(properties);
    properties->SetSectionEnd(statistics);
    statistics->SetSectionEnd(end);
    dialog->resize(kWidth + 12, y + 8);
}

BOOL CDlgRecordScreen::OnInitDialog()
{
    if (!m_wndRecord.Create(m_rcRecord, m_pRecorder)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_wndRecord.m_pOwner = this;
    if (m_pRecorder)
        m_pRecorder->SetNoticesLater(true);
    m_wndRecord.m_onMoved = [this] {
        UpdateData(FALSE);
    };
    ReadSizesFromFrame();
    if (m_nBaseWidth > 0 && m_nBaseHeight > 0)
        m_nAspect = m_nBaseHeight * 100 / m_nBaseWidth;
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
    static_cast<QCheckBox*>(GetDlgItem(int(IDC_BORDER)))->setChecked(true);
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
    m_inputHook.Load(window);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QObject::connect(screen, &QScreen::virtualGeometryChanged, window,
                         [this](const QRect& r) { OnDisplayChange(r.width(), r.height()); });

    EnableControls();
    PlaceBesideFrame();
    ApplyTopMost();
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
    const int top = std::clamp(int(rc.top), int(screen.top), std::max(int(screen.top), int(screen.bottom) - h - 40));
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

void CDlgRecordScreen::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        // The frame changed (a command, a drag, a pan): the fields and the recording follow it.
        ReadSizesFromFrame();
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
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, int(IDC_ZOOM_WIDTH), m_nZoomWidth);
        DDX_Text(pDX, int(IDC_ZOOM_HEIGHT), m_nZoomHeight);
        DDX_Text(pDX, int(IDC_ZOOM_PERCENT), m_nZoom);
    }
    DDX_Check(pDX, int(IDC_LOCK_RATIO), m_bLockRatio);
    DDX_Check(pDX, int(IDC_TOPMOST), m_bTopMost);
    m_bInitialised = initialised;
}

void CDlgRecordScreen::EnableControls()
{
    struct Rule
    {
        UINT id;
        bool ready, recording, paused;
    };
    static const Rule kRules[] = {
        {IDC_START, true, false, true},           {IDC_PAUSE, false, true, false},
        {IDOK, false, true, true},                {IDC_ZOOM_BUTTON, false, true, true},
        {IDC_SIZE_BUTTON, true, false, false},    {IDC_BASE_WIDTH, true, false, false},
        {IDC_BASE_HEIGHT, true, false, false},    {IDC_HOTKEYS, true, false, false},
        {IDC_SCHEDULE, true, false, false},       {IDC_AUTOPAN_BUTTON, true, true, true},
        {IDC_CODEC, true, false, false},
    };
    for (const Rule& rule : kRules)
        if (QWidget* w = GetDlgItem(int(rule.id)))
            w->setEnabled(m_nState == Ready ? rule.ready
                          : m_nState == Recording ? rule.recording
                                                  : rule.paused);
}

BOOL CDlgRecordScreen::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const auto menuResult = [this](UINT button) {
        CBCGPMenuButton* b = GetMenuButton(button);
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
        const auto w = intptr_t(wParam);
        if (w == -1) {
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

void CDlgRecordScreen::OnStart()
{
    if (!m_pRecorder || !UpdateData(TRUE))
        return;
    m_trayIcon.Remove();
    if (m_nState == Ready) {
        if (m_pProfile->StartOptions.Enable) {
            HideWindow();
            WaitForScheduledCapture(m_pProfile->StartOptions);
            ShowWindowInFront();
        }
        if (auto* start = GetDlgItem(int(IDC_START)))
            start->setProperty("text", LoadStringText(IDS_RESUME));
        if (m_pProfile->FourPixels) {
            m_nBaseWidth -= m_nBaseWidth % 4;
            m_nBaseHeight -= m_nBaseHeight % 4;
            RECT rc = m_wndRecord.GetRecordRect();
            rc.right = rc.left + m_nBaseWidth;
            rc.bottom = rc.top + m_nBaseHeight;
            m_wndRecord.SetRecordRect(rc);
        }
        UpdateData(FALSE);
        if (m_pProfile->DisableScreenSaver && !m_bScreenSaverOff) {
            m_bScreenSaverWasActive = x11::IsScreenSaverActive();
            x11::SetScreenSaverActive(false);
            m_bScreenSaverOff = true;
        }
        QWidget* window = GetSafeHwnd();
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
    const bool beginning = m_nState == Ready;
    if (beginning) {
        started = m_pRecorder->BeginRecording();
    } else {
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
    if (beginning && m_pProfile->PauseBeforeStart)
        Pause();
    EnableControls();
    // What the start has to tell (a recording without sound) comes once this window shows the
    // recording going on, while the frames are recorded.
    if (beginning)
        QTimer::singleShot(0, GetSafeHwnd(), [recorder = m_pRecorder] { recorder->TellPendingNotice(); });
}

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
    m_nState = Paused;
    m_trayIcon.Remove();
    AddTray(false);
    if (m_pProfile->Start != 0)
        ShowWindowInFront();
    EnableControls();
}

void CDlgRecordScreen::OnOK()
{
    if (m_nState != Recording && m_nState != Paused) {
        OnCancel();
        return;
    }
    if (!m_pRecorder->StopRecording())
        return;
    m_wndRecord.SetState(Ready);
    EndDialog(IDOK);
}

void CDlgRecordScreen::OnCancel()
{
    if (m_pRecorder && !m_pRecorder->CancelRecording())
        return;
    m_wndRecord.SetState(Ready);
    EndDialog(IDCANCEL);
}

void CDlgRecordScreen::OnAutoPan()
{
    CBCGPMenuButton* button = GetMenuButton(IDC_AUTOPAN_BUTTON);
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
            menu->setAttribute(Qt::WA_DeleteOnClose);
            GetSafeHwnd()->activateWindow();
            menu->popup(QCursor::pos());
        }
    }
}

QMenu* CDlgRecordScreen::BuildTrayMenu()
{
    RegisterTrayMenu();
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    CBCGPContextMenuManager* menus = workspace ? workspace->GetContextMenuManager() : nullptr;
    return menus ? menus->CreatePopupMenu(IDR_RECORD_TRAY_MENU, this, GetSafeHwnd()) : nullptr;
}

void CDlgRecordScreen::OnUpdateTrayStart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nState != Recording);
}

void CDlgRecordScreen::OnUpdateTrayPause(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nState != Paused);
}

void CDlgRecordScreen::OnHotKey(int id)
{
    switch (id) {
    case HOTKEY_START_PAUSE:
        if (m_nState == Recording) {
            Pause();
            ShowWindowInFront();
        } else {
            OnStart();
        }
        break;
    case HOTKEY_STOP:
        OnOK();
        break;
    case HOTKEY_CANCEL:
        OnCancel();
        break;
    default:
        if (id == HOTKEY_SCREENDRAW_OFF) {
            ScreenDrawOff();
        } else if (id > HOTKEY_SCREENDRAW_OFF) {
            const size_t n = size_t(id - HOTKEY_SCREENDRAW_LINES);
            ScreenDrawOn(n < std::size(kScreenDrawHotkeyCommands) ? kScreenDrawHotkeyCommands[n]
                                                                   : ID_SCREENDRAW_LINES);
        }
        break;
    }
}

void CDlgRecordScreen::OnScreenDrawButton()
{
    CBCGPMenuButton* button = GetMenuButton(IDC_SCREEN_DRAW_BUTTON);
    const UINT command = button && button->m_nMenuResult ? button->m_nMenuResult
                                                         : ID_SCREENDRAW_LINES;
    if (command == ID_SCREENDRAW_OFF)
        ScreenDrawOff();
    else
        ScreenDrawOn(command);
}

CSnapShotFrame* CDlgRecordScreen::GetScreenDrawFrame() const
{
    return m_bScreenDrawOn ? m_pScreenDraw : nullptr;
}

void CDlgRecordScreen::ScreenDrawOn(UINT nCommand)
{
    if (!GetScreenDrawFrame()) {
        // The pad covers the recorded area; this window stays above it, usable.
        m_pScreenDraw = OpenScreenDrawing(m_wndRecord.GetRecordRect(), &m_bScreenDrawOn);
        if (!m_pScreenDraw)
            return;
        m_bScreenDrawOn = 1;
        QWidget* window = GetSafeHwnd();
        ApplyTopMost();
        if (window->isVisible())
            x11::StackBelow(x11::WindowId(m_pScreenDraw->GetSafeHwnd()->winId()),
                            x11::WindowId(window->winId()));
    }
    auto* view = dynamic_cast<CSnapShotChildView*>(m_pScreenDraw->GetActiveView());
    if (!view)
        return;
    if (nCommand == ID_SCREENDRAW_TOOL_OPTIONS)
        view->OnZoomWindow();
    else
        view->OnToolCommand(nCommand);
}

void CDlgRecordScreen::ScreenDrawOff()
{
    if (CSnapShotFrame* frame = GetScreenDrawFrame())
        frame->DestroyWindow();
    m_pScreenDraw = nullptr;
    m_bScreenDrawOn = 0;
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
    if (m_nState == Ready && m_pProfile && m_pProfile->Mode == CaptureMode::Video &&
        m_pProfile->EditCaptureOptions(this))
        ShowRateAndCodec();
}

void CDlgRecordScreen::OnHotkeySheet()
{
    CommonSettings* common = CommonSettings::Instance();
    if (!common)
        return;
    QWidget* window = GetSafeHwnd();
    common->UnregisterVideoCaptureHotkeys(window);
    common->UnregisterScreenDrawHotkeys(window);
    CPropertySheet sheet(QString(), this);
    CPageSCHotKey video(CPageSCHotKey::IDD_VIDEO_CAPTURE);
    video.m_table = common->VCHotkeys;
    video.m_bActive = common->ActiveVCHotkeys;
    sheet.AddPage(&video);
    CPageSCHotKey drawing(CPageSCHotKey::IDD_SCREEN_DRAW);
    drawing.m_table = common->SDHotkeys;
    drawing.m_bActive = common->ActiveScreenDrawHotkeys;
    sheet.AddPage(&drawing);
    if (sheet.DoModal() == IDOK) {
        common->VCHotkeys = video.m_table;
        common->ActiveVCHotkeys = video.m_bActive;
        common->SDHotkeys = drawing.m_table;
        common->ActiveScreenDrawHotkeys = drawing.m_bActive;
    }
    common->RegisterVideoCaptureHotkeys(window);
    common->RegisterScreenDrawHotkeys(window);
}

void CDlgRecordScreen::ApplyTopMost()
{
    QWidget* window = GetSafeHwnd();
    const bool wasVisible = window->isVisible();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == bool(m_bTopMost))
        return;
    window->setWindowFlag(Qt::WindowStaysOnTopHint, m_bTopMost != 0);
    if (wasVisible)
        window->show();
}

void CDlgRecordScreen::AddTray(bool recording)
{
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
const CDlgRecordScreen::Setting (&CDlgRecordScreen::Settings())[3]
{
    static const Setting settings[] = {
        {"AutoPanSpeed", &CDlgRecordScreen::m_nAutoPanSpeed},
        {"AutoZoomSpeed", &CDlgRecordScreen::m_nAutoZoomSpeed},
        {"TopMost", &CDlgRecordScreen::m_bTopMost},
    };
    return settings;
}

void CDlgRecordScreen::LoadSettings()
{
    appprofile::ReadProfileNumbers(kRecorderSection, *this, Settings());
}

void CDlgRecordScreen::SaveSettings() const
{
    appprofile::WriteProfileNumbers(kRecorderSection, *this, Settings());
}

void CDlgRecordScreen::OnDestroy()
{
    if (m_bScreenSaverOff && m_bScreenSaverWasActive)
        x11::SetScreenSaverActive(true);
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
    CDlgRecordScreen dialog(&recorder, rc, manager ? manager->Owner : nullptr);
    return int(dialog.DoModal());
}

RECT PickRecordFrameOnScreen(int kind)
{
    switch (kind) {
    case 1: {
        const x11::WindowId window = PickWindowOnFrozenScreen();
        RECT rc{0, 0, 0, 0};
        if (window == 0 || window == x11::WindowId(-1) || !x11::GetWindowRect(window, rc))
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
