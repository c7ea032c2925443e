/*
 * Gives the plain frame and the MDI frame the same life cycle around m_Impl. The base class
 * creates the frame, the workspace then loads the saved state into m_Impl, and OnDestroy saves it
 * again before the base handler runs. Without a workspace instance both steps are skipped and the
 * frame works without stored state. The MDI frame can also switch its area between tabs and
 * sub-windows.
 */
#include "platform/pack/CBCGPFrameWnd.h"

#include "platform/pack/CBCGPWorkspace.h"

#include <QMdiArea>
#include <QTabBar>

namespace {

// Loads the frame's state once it exists; the section is the workspace's current one.
void loadFrameState(CBCGPFrameImpl& impl)
{
    if (CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance())
        workspace->LoadState(impl);
}

void saveFrameState(CBCGPFrameImpl& impl)
{
    if (CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance())
        workspace->SaveState(impl);
}

} // namespace

CBCGPFrameWnd::CBCGPFrameWnd() : m_Impl(this) {}
CBCGPFrameWnd::~CBCGPFrameWnd() = default;

BOOL CBCGPFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // Cleared before creation starts, so an error left by an earlier frame is not taken for this
    // one's.
    CBCGPFrameImpl::SetLastCreationError({});
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    loadFrameState(m_Impl);
    return TRUE;
}

BOOL CBCGPFrameWnd::OnShowPopupMenu(QMenu*)
{
    return TRUE;
}

void CBCGPFrameWnd::OnDestroy()
{
    saveFrameState(m_Impl);
    CFrameWnd::OnDestroy();
}

CBCGPMDIFrameWnd::CBCGPMDIFrameWnd() : m_Impl(this) {}
CBCGPMDIFrameWnd::~CBCGPMDIFrameWnd() = default;

BOOL CBCGPMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                 CCreateContext* pContext)
{
    CBCGPFrameImpl::SetLastCreationError({});
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    loadFrameState(m_Impl);
    return TRUE;
}

BOOL CBCGPMDIFrameWnd::OnShowPopupMenu(QMenu*)
{
    return TRUE;
}

void CBCGPMDIFrameWnd::EnableMDITabs(BOOL bEnable)
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    // Going back to sub-windows leaves the three tab settings below as they are; QMdiArea uses
    // them only in tabbed view.
    area->setViewMode(bEnable ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (bEnable) {
        area->setTabsClosable(true);
        area->setTabsMovable(true);
        area->setDocumentMode(true);
    }
}

BOOL CBCGPMDIFrameWnd::AreMDITabs() const
{
    QMdiArea* area = GetMdiArea();
    return area && area->viewMode() == QMdiArea::TabbedView;
}

void CBCGPMDIFrameWnd::OnDestroy()
{
    saveFrameState(m_Impl);
    CMDIFrameWnd::OnDestroy();
}
