// The recorder window's hotkeys and its drawing on the screen being recorded: the keys that
// start, pause, stop, cancel and pick a drawing tool, the hotkey sheet, and the drawing pad over
// the recorded area.
#include "recorder/CDlgRecordScreen.h"

#include "captor/CPageSCHotKey.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/FrozenScreen.h"
#include "grab/ScreenBackEnd.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/pack/CBCGPButton.h"
#include "recorder/RecorderIds.h"
#include "settings/CommonSettings.h"

#include <iterator>

using namespace recorderids;

namespace {

// The tool command of each drawing hotkey from 251 on; 256 shows or hides the tool options.
const UINT kScreenDrawHotkeyCommands[] = {ID_SCREENDRAW_LINES, ID_SCREENDRAW_SHAPE,
                                          ID_SCREENDRAW_STAMP, ID_SCREENDRAW_FILL,
                                          ID_SCREENDRAW_TEXT,  ID_SCREENDRAW_TOOL_OPTIONS};

} // namespace

// Start/pause, stop and cancel have their own cases. The drawing keys are told apart by order: the
// off key itself closes the pad, a higher id picks a tool, and a lower unknown id does nothing.
void CDlgRecordScreen::OnHotKey(int id)
{
    switch (id) {
    case HOTKEY_START_PAUSE:
        // One key toggles. Only the Recording state pauses and brings this window forward; any
        // other state, paused included, goes to OnStart.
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
            // The distance from the first tool key indexes the table: two past
            // HOTKEY_SCREENDRAW_LINES gives n = 2, the stamp. The table has six entries, so n = 6
            // or more falls back to lines.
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
    // A menu result of 0 means no command to run, so a missing button or an empty result starts
    // with lines.
    const UINT command = button && button->m_nMenuResult ? button->m_nMenuResult
                                                         : ID_SCREENDRAW_LINES;
    if (command == ID_SCREENDRAW_OFF)
        ScreenDrawOff();
    else
        ScreenDrawOn(command);
}

CSnapShotFrame* CDlgRecordScreen::GetScreenDrawFrame() const
{
    // The flag decides whether the pad counts as open, not the pointer. OpenScreenDrawing receives
    // the flag's address, so read the pointer through this method.
    return m_bScreenDrawOn ? m_pScreenDraw : nullptr;
}

// The first call opens the pad; while it is open, later calls only change its tool.
void CDlgRecordScreen::ScreenDrawOn(UINT nCommand)
{
    if (!GetScreenDrawFrame()) {
        // The pad covers the recorded area; this window stays above it, usable.
        m_pScreenDraw = OpenScreenDrawing(m_wndRecord.GetRecordRect(), &m_bScreenDrawOn);
        // When opening fails the flag is not set here, so the next command tries to open again.
        if (!m_pScreenDraw)
            return;
        m_bScreenDrawOn = 1;
        QWidget* window = GetSafeHwnd();
        ApplyTopMost();
        if (window->isVisible())
            screen::Current().StackOwnWindowBelow(
                screen::WindowId(m_pScreenDraw->GetSafeHwnd()->winId()),
                screen::WindowId(window->winId()));
    }
    auto* view = dynamic_cast<CSnapShotChildView*>(m_pScreenDraw->GetActiveView());
    if (!view)
        return;
    // The options command goes to its own view method. With the pad closed, that hotkey has
    // already opened it above.
    if (nCommand == ID_SCREENDRAW_TOOL_OPTIONS)
        view->OnZoomWindow();
    else
        view->OnToolCommand(nCommand);
}

void CDlgRecordScreen::ScreenDrawOff()
{
    // With no pad open the frame is null and just the two fields are reset, so a repeated call
    // does no harm.
    if (CSnapShotFrame* frame = GetScreenDrawFrame())
        frame->DestroyWindow();
    m_pScreenDraw = nullptr;
    m_bScreenDrawOn = 0;
}

void CDlgRecordScreen::OnHotkeySheet()
{
    CommonSettings* common = CommonSettings::Instance();
    if (!common)
        return;
    QWidget* window = GetSafeHwnd();
    // Both sets are released while the sheet is up, so a combination pressed there does not start
    // or stop a recording.
    common->UnregisterVideoCaptureHotkeys(window);
    common->UnregisterScreenDrawHotkeys(window);
    CPropertySheet sheet(QString(), this);
    CPageSCHotKey video(CPageSCHotKey::IDD_VIDEO_CAPTURE);
    // The pages edit copies of the tables and switches; leaving with Cancel drops them.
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
    // Runs after OK and Cancel alike: the new tables take effect, or the old ones come back. An
    // early return above would leave the window without hotkeys.
    common->RegisterVideoCaptureHotkeys(window);
    common->RegisterScreenDrawHotkeys(window);
}
