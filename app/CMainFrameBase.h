#pragma once
// What every main frame does for the application: selects its settings section before it loads,
// restores its placement, applies the look and joins the frame list when created, hands the
// main-window role on when it closes, saves its placement and leaves the list when destroyed.

#include "app/CQuorvexApp.h"
#include "platform/framework/CFrameWnd.h"

template <class Base>
class CMainFrameBase : public Base
{
public:
    explicit CMainFrameBase(int nSection) : m_nSection(nSection) {}

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override
    {
        if (CQuorvexApp* app = QuorvexApp())
            app->SelectSettingsSection(m_nSection);
        return Base::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
    }

    int GetSettingsSection() const { return m_nSection; }

protected:
    int OnCreate(CCreateContext* pContext) override
    {
        if (Base::OnCreate(pContext) == -1)
            return -1;
        if (CQuorvexApp* app = QuorvexApp()) {
            app->LoadFramePlacement(this);
            ApplyLook(*app);
            app->AddMainFrame(this);
        }
        return 0;
    }

    // The editors repaint only themselves; the capture frame and the explorer reach every frame.
    virtual void ApplyLook(CQuorvexApp& app) { app.ApplyApplicationLook(UINT(app.ApplicationLook), this); }
    // Whether the frame agrees to close.
    virtual BOOL CanCloseMainFrame() { return TRUE; }
    // The frame has left the list.
    virtual void OnRemovedFromApp(CQuorvexApp&) {}

    void OnClose() override
    {
        if (!CanCloseMainFrame())
            return;
        if (CQuorvexApp* app = QuorvexApp())
            app->ChooseNextMainWindow(this);
        Base::OnClose();
    }

    void OnDestroy() override
    {
        CQuorvexApp* app = QuorvexApp();
        if (app) {
            app->SelectSettingsSection(m_nSection);
            app->SaveFramePlacement(this);
        }
        Base::OnDestroy();
        if (app) {
            app->RemoveMainFrame(this);
            OnRemovedFromApp(*app);
        }
    }

private:
    int m_nSection;
};
