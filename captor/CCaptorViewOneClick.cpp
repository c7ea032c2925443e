/*
 * Starts the one-click captures and looks after the tray icon, the popup menus and the screen
 * highlights. A table turns each one-click command id into an input kind, which is written into a
 * separate one-click profile and run through RunProfile, so the document's own profile is neither
 * used nor marked modified. The update handlers for image and text use the same lookups, so
 * greying and running agree. The tray icon reports the mouse to OnTrayNotify.
 */
#include "captor/CCaptorView.h"

#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/SessionAbilities.h"
#include "capturewindows/CWndHighlight.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QMenu>

// The capture view's one-click commands, the tray icon with its menu, the view's own menu and
// the desktop highlights.

using namespace captor_ids;

namespace {

// One flag for the whole process, shared by every view; it starts out pending each time the
// program starts.
bool s_bMenuHintPending = true;

// Must match the entry in kImageInputs that stands for a menu: OnOneClickImage tests the looked-up
// value, not the command id.
constexpr int kMenuInput = 7;

// One-click commands to input kinds.
const int kImageInputs[] = {0, 1, 6, 7, 2, 5, 3, 4, 8, 9, 10, 11, 12, 13};
const int kTextInputs[] = {3, 4, 5, 6};
const int kVideoInputs[] = {0, 1, 2, 3};


// The position of the id in its range picks the entry, so table order must follow id order. For
// images, first + 4 gives 2, while first + 14 lies past the 14 entries and gives the fallback.
template <size_t N>
int InputOf(const int (&table)[N], UINT nID, UINT first, int fallback)
{
    return nID >= first && nID - first < N ? table[nID - first] : fallback;
}


} // namespace

int OneClickImageInput(UINT nID)
{
    return InputOf(kImageInputs, nID, ID_ONECLICK_IMAGE_FIRST, 1);
}

int OneClickTextInput(UINT nID)
{
    return InputOf(kTextInputs, nID, ID_ONECLICK_TEXT_FIRST, 3);
}

int OneClickVideoInput(UINT nID)
{
    return InputOf(kVideoInputs, nID, ID_ONECLICK_VIDEO_FIRST, 1);
}

bool CCaptorView::IsMenuHintPending()
{
    return s_bMenuHintPending;
}

void CCaptorView::ResetMenuHint()
{
    s_bMenuHintPending = true;
}

BOOL CCaptorView::OnOneClickImage(UINT nID)
{
    // This profile is kept between commands, so Input is set again on every run. TRUE is returned
    // even without a profile, which ends the command's routing here.
    CImageCapture* profile = GetOneClickImageCapture();
    if (!profile)
        return TRUE;
    profile->Input = OneClickImageInput(nID);
    if (profile->Input == kMenuInput && !profile->StartOptions.Delay.EnableDelayedCapture) {
        if (s_bMenuHintPending) {
            // Cleared before the message opens, so a second menu capture started while it is up
            // does not show it again.
            s_bMenuHintPending = false;
            AskMessage(LoadStringText(IDS_MENU_CAPTURE_HINT), MB_OK | MB_ICONINFORMATION);
        }
        profile->StartOptions.Option = 1;
        profile->StartOptions.Enable = 1;
    }
    RunProfile(profile);
    return TRUE;
}

// Greyed where the desktop does not let a program take the input (on Wayland).
void CCaptorView::OnUpdateOneClickImage(CCmdUI* pCmdUI)
{
    // Enabled only when nothing is reported missing for the very input the command would set.
    pCmdUI->Enable(!MissingForImageInput(OneClickImageInput(pCmdUI->m_nID), GetOneClickImageCapture()));
}

void CCaptorView::OnUpdateOneClickText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!MissingForTextInput(OneClickTextInput(pCmdUI->m_nID)));
}

BOOL CCaptorView::OnOneClickText(UINT nID)
{
    if (CTextCapture* profile = GetOneClickTextCapture()) {
        profile->Input = OneClickTextInput(nID);
        RunProfile(profile);
    }
    return TRUE;
}

BOOL CCaptorView::OnOneClickVideo(UINT nID)
{
    if (CVideoCapture* profile = GetOneClickVideoCapture()) {
        profile->Input = OneClickVideoInput(nID);
        RunProfile(profile);
    }
    return TRUE;
}

// The tray icon.

void CCaptorView::ShowTrayIcon(BOOL bShow)
{
    if (!bShow) {
        m_pTrayIcon.reset();
        return;
    }
    if (m_pTrayIcon)
        return;
    m_pTrayIcon = std::make_unique<TrayIcon>();
    // If the icon cannot be added the object is dropped, so a non-null m_pTrayIcon means the icon
    // is there and a later call may try again.
    if (!m_pTrayIcon->AddWithIconResource(uires::IDI_PROGRAM, GetSafeHwnd(), WM_TRAY_NOTIFY, IDS_TRAY_TIP))
        m_pTrayIcon.reset();
}

QMenu* CCaptorView::CreateTrayMenu(QWidget* parent)
{
    // The tray menu is the workspace's "Capture Context menu".
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    CBCGPContextMenuManager* menus = workspace ? workspace->GetContextMenuManager() : nullptr;
    return menus ? menus->CreatePopupMenu(IDR_TRAY_MENU, ownerFrame(), parent) : nullptr;
}

QMenu* CCaptorView::CreateViewMenu(QWidget* parent)
{
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_CAPTOR_VIEW_MENU);
    // The view's menu is the popup of the resource's first item. Null tells the caller to show
    // nothing.
    if (!menu || menu->items.isEmpty())
        return nullptr;
    return CBCGPFrameImpl::BuildMenu(menu->items.first().popup, ownerFrame(), parent);
}

BOOL CCaptorView::OnHighlight(UINT nID)
{
    using namespace highlight_ids;
    // Any id other than the first two counts as a region; the message map sends only the three
    // highlight ids here.
    CreateHighlightWindow(nID == ID_HIGHLIGHT_WINDOW ? 1 : nID == ID_HIGHLIGHT_OBJECT ? 2 : 3);
    return TRUE;
}

void CCaptorView::OnHighlightColor()
{
    ChooseHighlightColor();
}

LRESULT CCaptorView::OnTrayNotify(WPARAM, LPARAM lParam)
{
    const UINT mouse = UINT(lParam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONUP) {
        OnToggleMainWindow();
        return 1;
    }
    if (mouse == WM_RBUTTONUP) {
        QMenu* menu = CreateTrayMenu(nullptr);
        if (menu) {
            // The tray menu has no parent to free it, and popup() does not wait, so it deletes
            // itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(QCursor::pos());
        }
        return 1;
    }
    return 0;
}

void CCaptorView::OnToggleMainWindow()
{
    CFrameWnd* frame = ownerFrame();
    if (!frame)
        return;
    // A minimised window counts as not shown, so it is restored here, whereas the show-or-hide
    // hotkey hides it if it is still visible. This path also brings the window to the front.
    if (frame->IsWindowVisible() && !frame->IsIconic()) {
        frame->ShowWindow(SW_HIDE);
    } else {
        frame->ShowWindow(frame->IsIconic() ? SW_RESTORE : SW_SHOW);
        frame->SetForegroundWindow();
    }
}

void CCaptorView::OnExitFromTray()
{
    // The program's Exit, not only this window's close: the editors go too, each modified
    // document asked about once, and the process ends.
    if (CFrameWnd* frame = ownerFrame())
        frame->PostMessage(WM_COMMAND, ID_APP_EXIT);
}
