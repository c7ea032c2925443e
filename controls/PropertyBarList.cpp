/*
 * Keeps one window per property bar id and swaps which one is visible as the tool changes. A
 * request first looks in the map; a hit is refreshed and shown again, a miss goes through the
 * program's bar maker. The map owns the bars, and the current bar is a plain pointer into it.
 * After a bar is shown, the host and the outermost frame are told by message.
 */
#include "controls/PropertyBarList.h"

#include "controls/CDrawView.h"
#include "controls/ControlsServices.h"
#include "platform/framework/CFrameWnd.h"

#include <QVariant>
#include <QWidget>

void CToolDialogBar::ShowBar(bool bShow)
{
    if (QWidget* w = GetSafeHwnd())
        w->setVisible(bShow);
}

CToolDialogBar* PropertyBarList::FindBar(UINT nID) const
{
    const auto it = m_Bars.find(nID);
    return it == m_Bars.end() ? nullptr : it->second.get();
}

void PropertyBarList::Announce(CToolDialogBar* pBar, CWnd* pHost)
{
    const LPARAM kind = m_pOwnerView ? m_pOwnerView->GetToolKind() : 0;
    pHost->SendMessage(WM_PROPERTY_BAR_SHOWN, WPARAM(pBar), kind);
    CWnd* frame = m_pOwnerView ? m_pOwnerView->GetParentFrame() : nullptr;
    // Climbs from the view's frame to the one that has no parent frame.
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    // When the host is itself that frame, it has already had the message and must not get it
    // twice.
    if (frame && frame != pHost)
        frame->SendMessage(WM_PROPERTY_BAR_SHOWN, WPARAM(pBar), kind);
}

CToolDialogBar* PropertyBarList::ShowBar(UINT nID)
{
    CWnd* pHost = m_pOwnerView ? m_pOwnerView->GetPropertyBarHost() : nullptr;
    if (!pHost)
        return nullptr;
    if (CToolDialogBar* bar = FindBar(nID)) {
        if (m_pCurrentBar && m_pCurrentBar != bar)
            m_pCurrentBar->ShowBar(false);
        // One bar serves several tools (the arrow and the lines): it shows the coming tool's kind
        // and settings, not those of the tool it was last shown for.
        bar->UpdateData(FALSE);
        bar->UpdateControls();
        bar->ShowBar(true);
        m_pCurrentBar = bar;
        Announce(bar, pHost);
        return bar;
    }
    CToolDialogBar* made = nullptr;
    if (const auto& makeBar = GetControlsServices().propertyBar) {
        const bool compact = pHost->GetSafeHwnd() &&
                             pHost->GetSafeHwnd()->property(kCompactBarsProperty).toBool();
        std::unique_ptr<CToolDialogBar> bar = makeBar(nID, m_pOwnerView, compact);
        // Only the dialog template changes for a compact host. The map key and window id stay nID,
        // so a selection bar built from template 32340 is still found under 32274.
        UINT templateId = nID;
        if (compact && nID == IDD_BAR_SELECTION)
            templateId = IDD_BAR_SELECTION_COMPACT;
        else if (compact && nID == IDD_BAR_GETCOLOR)
            templateId = IDD_BAR_GETCOLOR_COMPACT;
        if (bar && bar->CreateBar(pHost, templateId, kPropertyBarStyle, nID)) {
            made = bar.get();
            m_Bars[nID] = std::move(bar);
            if (m_pCurrentBar && m_pCurrentBar != made)
                m_pCurrentBar->ShowBar(false);
            Announce(made, pHost);
        }
    }
    m_pCurrentBar = made;
    return made;
}

void PropertyBarList::AttachView(CDrawView* pView)
{
    if (pView == m_pOwnerView)
        return;
    m_pOwnerView = pView;
    for (auto& [id, bar] : m_Bars) {
        bar->SetOwnerView(pView);
        bar->UpdateData(FALSE);
        bar->UpdateControls();
    }
}

void PropertyBarList::DestroyBars()
{
    // Cleared before the bars are destroyed, so the pointer never refers to a deleted bar.
    m_pCurrentBar = nullptr;
    m_Bars.clear();
}
