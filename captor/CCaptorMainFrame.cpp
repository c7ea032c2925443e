#include "captor/CCaptorMainFrame.h"

#include <QSystemTrayIcon>
#include <QWidget>

IMPLEMENT_QV_DYNCREATE(CCaptorMainFrame, 0)

BEGIN_MESSAGE_MAP(CCaptorMainFrame, CFrameWnd)
    ON_MESSAGE(frame_ids::WM_LOOK_CHANGED, OnLookChanged)
END_MESSAGE_MAP()

CCaptorMainFrame::CCaptorMainFrame() : CMainFrameBase(frame_ids::SECTION_CAPTOR) {}

void CCaptorMainFrame::ApplyLook(CMainFrameHost& host)
{
    host.ApplyLookTo(nullptr);
}

BOOL CCaptorMainFrame::CanCloseMainFrame()
{
    // The profile documents are saved or dropped as their user says before the frame goes.
    CDocument* doc = GetActiveDocument();
    return !doc || !doc->GetDocTemplate() || doc->GetDocTemplate()->SaveAllModified();
}

bool CCaptorMainFrame::MinimizeHidesFrame() const
{
    // Hidden without a tray icon, the frame could never be brought back, yet would keep the
    // process alive.
    return UseTray && QSystemTrayIcon::isSystemTrayAvailable();
}

void CCaptorMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_MINIMIZE && MinimizeHidesFrame()) {
        if (QWidget* widget = GetSafeHwnd()) {
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
            widget->hide();
        }
        return;
    }
    CMainFrameBase::OnSysCommand(nID, lParam);
}

LRESULT CCaptorMainFrame::OnLookChanged(WPARAM, LPARAM)
{
    // The view's background follows the new palette at its next paint.
    Invalidate();
    return 0;
}
