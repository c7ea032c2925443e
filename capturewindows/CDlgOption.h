#pragma once
// The floating option bar: a small frameless tool window that hosts one child window (the
// current tool's property bar, announced by message 0x618) and either sticks to an anchor
// window's top-right corner or, as the capture overlay's zoom window, keeps away from the mouse:
// when the pointer comes within 100 pixels it jumps to the far corner of the pointer's monitor.
// It stays above the overlay, which the window manager does not stack, so it is not managed
// either; it never takes the focus. User-interface thread only.

#include "platform/framework/CWnd.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

// Messages of the bar.
constexpr UINT WM_OPTION_HOST_CHILD = 0x618; // wParam the CWnd* to host (0 for none)

// Where a keep-away bar goes: its current top-left unless the pointer is within 100 pixels of
// it; then the screen corner away from the pointer (left edge when the pointer is in the right
// half, else right; top edge when it is in the lower half, else bottom). All in root pixels.
QPoint KeepAwayPosition(QPoint pointer, const QRect& bar, const QRect& screen);

class CDlgOption : public CWnd
{
public:
    static constexpr UINT kTemplate = 32358;
    static constexpr UINT kTemplateHost = 32333;
    static constexpr UINT_PTR kKeepAwayTimer = 133;
    static constexpr UINT kKeepAwayInterval = 500;
    static constexpr int kKeepAwayDistance = 100;

    // The anchor whose top-right corner the bar sticks to, or none.
    explicit CDlgOption(CWnd* pAnchor = nullptr);
    ~CDlgOption() override;

    // Makes the window (hidden) at the rectangle; with the keep-away flag the timer starts.
    BOOL Create(CWnd* pParent, UINT nTemplate, const QRect& rc, UINT nID);
    // Follow the anchor or keep away from the mouse, checked every 500 ms (set before Create).
    int m_bKeepAway = 0;

    // Runs the placement once: what the timer and a mouse move over the bar do.
    void Place();
    // The hosted child, laid over the whole bar.
    // The bar shown; none once that bar is destroyed (its window then no longer names it).
    CWnd* GetHostedChild() const;
    void Show(bool bShow);
    // The widget of the overlay the bar belongs to.
    QWidget* OverlayWidget() const;
    // The monitor under the pointer (root pixels), else the first one.
    static QRect PointerScreen(QPoint pointer);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    friend class OptionBarWidget;
    void HostChild(CWnd* pChild);
    void KeepKeysForTheOverlay();
    void LayoutChild();

    CWnd* m_pAnchor;
    // The bar was made the overlay's transient window and hands it its keys.
    bool m_bKeysToOverlay = false;
    CWnd* m_pChild = nullptr;
    QPointer<QWidget> m_childWidget;
};
