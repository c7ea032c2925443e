#pragma once
// The pack's frames: the framework's frame (CBCGPFrameWnd) and MDI frame (CBCGPMDIFrameWnd) with
// a ribbon or menus and tool bars from tables, a status bar, docking panes and their state in the
// workspace section: loaded right after the frame is created, saved when it is destroyed.

#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPFrameImpl.h"

class CBCGPFrameWnd : public CFrameWnd, public IBCGPFrame
{
public:
    CBCGPFrameWnd();
    ~CBCGPFrameWnd() override;

    // Creates the frame, then loads its state from the workspace section.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CBCGPFrameImpl& GetFrameImpl() override { return m_Impl; }
    BOOL OnShowPopupMenu(QMenu* pMenuPopup) override;
    // The tool bars' right-click menu; the frame's BCGM_TOOLBARMENU handler comes first.
    void ShowToolbarsMenu(const QPoint& globalPos) { m_Impl.OnToolbarContextMenu(globalPos); }

protected:
    void OnDestroy() override;

    CBCGPFrameImpl m_Impl;
};

class CBCGPMDIFrameWnd : public CMDIFrameWnd, public IBCGPFrame
{
public:
    CBCGPMDIFrameWnd();
    ~CBCGPMDIFrameWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CBCGPFrameImpl& GetFrameImpl() override { return m_Impl; }
    BOOL OnShowPopupMenu(QMenu* pMenuPopup) override;

    // MDI tabs: the child frames as tabs of the MDI area (closable, movable). Tabbed groups are
    // shown as one tab row.
    void EnableMDITabs(BOOL bEnable = TRUE);
    void EnableMDITabbedGroups(BOOL bEnable = TRUE) { EnableMDITabs(bEnable); }
    BOOL AreMDITabs() const;

protected:
    void OnDestroy() override;

    CBCGPFrameImpl m_Impl;
};
