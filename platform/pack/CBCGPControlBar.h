#pragma once
// Panes of a frame. CBCGPControlBar is a fixed strip (a ruler, a band of controls) that a frame
// places along one edge. CBCGPDockingControlBar is a pane on a dock widget: it closes, floats,
// docks on the sides it allows, shares a side as a tab with other panes, and can be pinned
// away ("auto hide"): it then folds to a tab on its edge of the frame and slides in over the
// frame while that tab is pressed, and slides out again when it loses the mouse.

#include "platform/framework/CWnd.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolButton>

class QDockWidget;
class QMainWindow;
class QToolBar;
class QVariantAnimation;

// Sides a pane may dock on.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

class CBCGPControlBar : public CWnd
{
public:
    CBCGPControlBar();
    ~CBCGPControlBar() override;

    // Makes the strip as a child of the parent's window; its content is made by OnCreate.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    UINT GetDlgCtrlID() const { return m_nID; }
    // Places the strip along an edge of a main window, above or beside what is there already.
    void DockTo(QMainWindow* main, DWORD dwAlignment);
    // The widget the pane's controls go into.
    QWidget* GetClientWidget() const { return m_pClient; }
    virtual void ShowControlBar(BOOL bShow, BOOL bDelay = FALSE, BOOL bActivate = TRUE);
    BOOL IsVisible() const;
    DWORD GetCurrentAlignment() const { return m_dwAlign; }

protected:
    // 0 to go on, -1 to fail the creation.
    virtual int OnCreate() { return 0; }
    void setClient(QWidget* client) { m_pClient = client; }

    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwAlign = CBRS_ALIGN_TOP;

private:
    QWidget* m_pClient = nullptr;
    QToolBar* m_pStrip = nullptr;
};

class CBCGPDockingControlBar : public CBCGPControlBar
{
public:
    CBCGPDockingControlBar();
    ~CBCGPDockingControlBar() override;

    // The caption shows in the pane's title and on its edge tab; rect gives the first size.
    virtual BOOL Create(const QString& caption, CWnd* pParentWnd, const QRect& rect,
                        BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0,
                        DWORD dwBCGStyle = 0);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) override
    {
        return Create(QString(), pParentWnd, QRect(0, 0, 200, 200), TRUE, nID, dwStyle);
    }
    QDockWidget* GetDockWidget() const;
    QString GetCaption() const { return m_strCaption; }

    // The sides the pane may go to (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwAlignment);
    // Docks the pane on one side of the main window (the first allowed one for 0).
    void DockToFrame(QMainWindow* main, DWORD dwAlignment = 0);
    // Puts this pane as a tab beside the other one.
    void AttachToTabWnd(CBCGPDockingControlBar* pOther);
    void FloatControlBar(BOOL bFloat = TRUE);
    BOOL IsFloating() const;
    void ShowControlBar(BOOL bShow, BOOL bDelay = FALSE, BOOL bActivate = TRUE) override;

    // Pinned away: the pane folds to a tab on its edge. Off: docked again where it was.
    void SetAutoHideMode(BOOL bMode);
    BOOL IsAutoHideMode() const { return m_bAutoHide; }
    // The tab the folded pane leaves on its edge; null while docked.
    QToolButton* GetAutoHideTab() const { return m_pEdgeTab; }
    // Slides the folded pane in (TRUE) or out; a no-op while docked.
    void Slide(BOOL bIn);
    BOOL IsSlidIn() const { return m_bSlidIn; }
    // The slide takes this long (ms); 0 places the pane at once.
    static void SetSlideDuration(int ms);

    // Gives the docked pane the width (on a left or right side) or height (top or bottom) that
    // its content asks for, as far as the frame's centre leaves room. Nothing changes when the frame restored a
    // saved layout, or once the pane has been on the screen with a size given here: that size
    // is the user's from then on, and the frame's state keeps it.
    void AdjustToContent();

protected:
    QMainWindow* mainWindow() const;

private:
    void buildTitle();
    void foldToEdge();
    void unfoldFromEdge();
    QRect slideRect(bool in) const;
    Qt::DockWidgetArea dockArea() const;
    void updateCaptionTab();

    QString m_strCaption;
    DWORD m_dwAllowed = CBRS_ALIGN_ANY;
    BOOL m_bAutoHide = FALSE;
    BOOL m_bSlidIn = FALSE;
    Qt::DockWidgetArea m_lastArea = Qt::LeftDockWidgetArea;
    QPointer<QToolBar> m_pEdgeBar;
    // Children of the main window, which may go first.
    QPointer<QToolButton> m_pEdgeTab;
    QPointer<QWidget> m_pSlider;
    QVariantAnimation* m_pSlide = nullptr;
    QToolButton* m_pPin = nullptr;
    BOOL m_bSizedToContent = FALSE;
    BOOL m_bShownSized = FALSE;
};
