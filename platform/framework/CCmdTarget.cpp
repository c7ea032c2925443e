/*
 * Finds the handler for a command, an update request or a window message by walking static tables,
 * from the object's own class towards its bases, and calls it through a stored function pointer.
 * Commands and updates both go through OnCmdMsg, told apart by the code; window messages take a
 * separate path. CCmdUI::DoUpdate drives the update side: it sends itself along the target's
 * route, and the handler reached changes the QAction through it.
 */
#include "platform/framework/CCmdTarget.h"

#include <QAction>
#include <QVariant>

namespace {

const char* const kCommandIdProperty = "qvCommandId";

bool inRange(const AFX_MSGMAP_ENTRY& e, UINT nID)
{
    return nID >= e.nID && nID <= e.nLastID;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of each chain: no entries and no base getter, which is what ends the walks below.
    static const AFX_MSGMAP_ENTRY entries[] = {
        {AFX_MSGMAP_ENTRY::End, 0, 0, nullptr, nullptr, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AFX_MSGMAP_ENTRY::End; ++e) {
            if (!inRange(*e, nID))
                continue;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                if (e->kind != AFX_MSGMAP_ENTRY::UpdateUI &&
                    e->kind != AFX_MSGMAP_ENTRY::UpdateUIRange)
                    continue;
                auto* ui = static_cast<CCmdUI*>(pExtra);
                // Cleared first, so only this handler's own ContinueRouting() call makes the
                // result FALSE and lets a routing caller ask further.
                ui->m_bContinueRouting = FALSE;
                e->pfnUpdate(this, ui);
                return !ui->m_bContinueRouting;
            }
            if (nCode != CN_COMMAND || !e->pfnCommand)
                continue;
            // A query stops at the first command entry without running it, so an entry whose
            // handler might decline the id still counts as found.
            if (pExtra) {
                static_cast<AFX_CMDHANDLERINFO*>(pExtra)->pTarget = this;
                return TRUE;
            }
            if (e->pfnCommand(this, nID))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AFX_MSGMAP_ENTRY::End; ++e) {
            // A registered number still at 0 is skipped, or message 0 would match it.
            const bool match =
                (e->kind == AFX_MSGMAP_ENTRY::Message && e->nID == message) ||
                (e->kind == AFX_MSGMAP_ENTRY::RegisteredMessage && *e->pnRegistered != 0 &&
                 *e->pnRegistered == message);
            if (match) {
                const LRESULT r = e->pfnMessage(this, wParam, lParam);
                if (pResult)
                    *pResult = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pAction)
        m_pAction->setEnabled(bOn != FALSE);
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (!m_pAction)
        return;
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(const QString& text)
{
    if (m_pAction)
        m_pAction->setText(text);
}

void CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    m_bEnableChanged = FALSE;
    if (pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this))
        return;
    // A handler may call Enable(FALSE) and then ContinueRouting(): the route reports FALSE, but
    // the flag keeps this fallback from overriding its choice.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, &info));
    }
}

UINT GetActionCommandId(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toUInt() : 0;
}

void SetActionCommandId(QAction* action, UINT nID)
{
    if (action)
        action->setProperty(kCommandIdProperty, nID);
}
