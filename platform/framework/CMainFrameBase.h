#pragma once
// What every main frame does for the application: selects its settings section before it loads,
// restores its placement, applies the look and joins the frame list when created, hands the
// main-window role on when it closes, saves its placement and leaves the list when destroyed.
// The frames reach the application through CMainFrameHost only, so a frame's folder never needs
// the application's.

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace frame_ids {
// Settings sections of the main frames (SelectSettingsSection).
constexpr int SECTION_CAPTOR = 0;
constexpr int SECTION_EXPLORER = 1;
constexpr int SECTION_WORDPAD = 2;
constexpr int SECTION_PAINTER = 3;
constexpr int SECTION_RECORDER = 4;
constexpr int SECTION_APPLICATION = 5;
// Sent to every main frame after the look changed: wParam look id, lParam custom colour.
constexpr UINT WM_LOOK_CHANGED = WM_USER + 538; // 1562
} // namespace frame_ids

// The application's look and tooltip settings as a frame's ribbon shows them.
struct FrameLookChoices
{
    COLORREF customColor = 0;
    COLORREF defaultColor = 0xC0DFC1;
    QList<COLORREF> presets;
    BOOL showToolTips = TRUE;
    BOOL showToolTipDescr = TRUE;
    BOOL showKeyTips = TRUE;
};

// What a main frame needs of the application: the frame list, the settings sections, the
// placement of frames and the look.
class CMainFrameHost
{
public:
    virtual ~CMainFrameHost() = default;

    virtual void SelectSettingsSection(int nSection) = 0;
    virtual void LoadFramePlacement(CFrameWnd* frame) = 0;
    virtual void SaveFramePlacement(CFrameWnd* frame) = 0;

    virtual void AddMainFrame(CFrameWnd* frame) = 0;
    virtual void ChooseNextMainWindow(CFrameWnd* frame) = 0;
    virtual void RemoveMainFrame(CFrameWnd* frame) = 0;
    virtual void SetActiveFrame(CFrameWnd* frame) = 0;
    virtual void ShowOtherFrames(CFrameWnd* frame, BOOL bShow) = 0;
    virtual void MinimizeRestoreOtherFrames(CFrameWnd* frame) = 0;

    // Applies the application's look to one frame, or to every frame when null.
    virtual void ApplyLookTo(CFrameWnd* frame) = 0;

    // The look colour choices and tooltip switches; the custom look in the colour applied to
    // every frame.
    virtual FrameLookChoices GetFrameLookChoices() = 0;
    virtual void ApplyCustomLookColor(COLORREF color) = 0;

    // Frames made on demand (the editor's children open in the editor frame).
    virtual CFrameWnd* GetPainterMainFrame() = 0;
    virtual CFrameWnd* GetCaptureMainFrame() = 0;
    // The image editor's frame when it has been made; never makes it.
    virtual CFrameWnd* FindPainterMainFrame() const = 0;

    // Opens the picture in the image editor, whose previous and next then walk the files from
    // the index; the editor comes to the front when asked. FALSE when it did not open.
    virtual BOOL OpenImageFromList(const QString& path, const QStringList& files, int index, BOOL bringToTop) = 0;
    // The program's option pages that a frame's customise dialog shows after its own.
    virtual void AddOptionPageClasses(QList<const CRuntimeClass*>& classes) = 0;
};

// The running application's frame host; null where the application is not the program's (tests).
inline CMainFrameHost* MainFrameHost()
{
    return dynamic_cast<CMainFrameHost*>(AfxGetApp());
}

template <class Base>
class CMainFrameBase : public Base
{
public:
    explicit CMainFrameBase(int nSection) : m_nSection(nSection) {}

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override
    {
        if (CMainFrameHost* host = MainFrameHost())
            host->SelectSettingsSection(m_nSection);
        return Base::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
    }

    int GetSettingsSection() const { return m_nSection; }

protected:
    int OnCreate(CCreateContext* pContext) override
    {
        if (Base::OnCreate(pContext) == -1)
            return -1;
        if (CMainFrameHost* host = MainFrameHost()) {
            host->LoadFramePlacement(this);
            ApplyLook(*host);
            host->AddMainFrame(this);
        }
        return 0;
    }

    // The editors repaint only themselves; the capture frame and the explorer reach every frame.
    virtual void ApplyLook(CMainFrameHost& host) { host.ApplyLookTo(this); }
    // Whether the frame agrees to close.
    virtual BOOL CanCloseMainFrame() { return TRUE; }

    void OnClose() override
    {
        if (!CanCloseMainFrame())
            return;
        if (CMainFrameHost* host = MainFrameHost())
            host->ChooseNextMainWindow(this);
        Base::OnClose();
    }

    void OnDestroy() override
    {
        CMainFrameHost* host = MainFrameHost();
        if (host) {
            host->SelectSettingsSection(m_nSection);
            host->SaveFramePlacement(this);
        }
        Base::OnDestroy();
        if (host)
            host->RemoveMainFrame(this);
    }

private:
    int m_nSection;
};
