/*
 * Shows tooltips for ribbon elements and runs the key tips as a small state machine held in
 * m_nKeyTipLevel. ShowKeyTips enters level 1 with labels on the visible tabs. onKeyTipKey gathers
 * the typed letters in m_strKeyTyped: a full match of a tab's keys activates that category and
 * moves on to level 2, where a match closes the tips and runs the element. HideKeyTips goes back
 * to level 0. The labels are deleted and rebuilt when the level changes, so pointers to them must
 * not be kept.
 */
#include "platform/pack/CBCGPRibbonBar.h"

#include "platform/pack/CBCGPToolTipCtrl.h"
#include "platform/pack/PackIds.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

// The ribbon's tooltips and its key tips: the letters shown over the tabs, then over the elements
// of the chosen tab, that run what they stand on when typed.

// ---------------------------------------------------------------------------------------------
// Tooltips

void CBCGPRibbonBar::EnableToolTips(BOOL bEnable, BOOL bEnableDescr)
{
    m_bToolTips = bEnable;
    m_bToolTipDescr = bEnableDescr;
    if (!bEnable && m_pToolTip)
        m_pToolTip->Hide();
}

BOOL CBCGPRibbonBar::ShowToolTipFor(CBCGPRibbonBaseElement* element, const QPoint& screenPos)
{
    if (!m_bToolTips || !element)
        return FALSE;
    // Created on the first request that gets past the check above, then reused.
    if (!m_pToolTip)
        m_pToolTip = CBCGPTooltipManager::GetInstance()->CreateToolTip(packids::BCGP_TOOLTIP_TYPE_RIBBON, this);
    const QString title = element->GetToolTipText();
    const QString description = m_bToolTipDescr ? element->GetDescription() : QString();
    if (title.isEmpty() && description.isEmpty())
        return FALSE;
    m_pToolTip->ShowTip(title, description, screenPos);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Key tips

void CBCGPRibbonBar::EnableKeyTips(BOOL bEnable)
{
    m_bKeyTips = bEnable;
    if (!bEnable)
        HideKeyTips();
}

void CBCGPRibbonBar::ShowKeyTips()
{
    if (!m_bKeyTips || !isVisible())
        return;
    // showKeyTipLabels picks its labels by level, so the level is set first. A call made at level
    // 2 goes back to the tabs.
    m_nKeyTipLevel = 1;
    m_strKeyTyped.clear();
    showKeyTipLabels();
}

void CBCGPRibbonBar::HideKeyTips()
{
    m_nKeyTipLevel = 0;
    m_strKeyTyped.clear();
    qDeleteAll(m_keyTipLabels);
    m_keyTipLabels.clear();
}

void CBCGPRibbonBar::addKeyTipLabel(QWidget* widget, const QString& keys)
{
    if (!widget || keys.isEmpty() || !widget->isVisible())
        return;
    auto* label = new QLabel(keys.toUpper(), window());
    label->setObjectName("qvKeyTip");
    label->setAccessibleName("KeyTip " + keys.toUpper());
    label->setStyleSheet("background: #FFFFE1; border: 1px solid #767676; padding: 0 2px;");
    // Sizing comes after the style sheet, so that border and padding count, and before the move,
    // which centres by the label's width. For a widget 60 wide and 66 high and a label 20 wide,
    // the label lands at (20, 58) within the widget, its top 8 pixels above the lower edge.
    label->adjustSize();
    const QPoint at = widget->mapTo(window(), QPoint(widget->width() / 2 - label->width() / 2, widget->height() - 8));
    label->move(at);
    label->show();
    label->raise();
    m_keyTipLabels.append(label);
}

void CBCGPRibbonBar::showKeyTipLabels()
{
    qDeleteAll(m_keyTipLabels);
    m_keyTipLabels.clear();
    if (m_nKeyTipLevel == 1) {
        for (auto& c : m_categories)
            if (c->m_bVisible)
                addKeyTipLabel(c->m_pTab, c->m_strKeys);
        return;
    }
    if (!m_pActive)
        return;
    for (int p = 0; p < m_pActive->GetPanelCount(); ++p) {
        CBCGPRibbonPanel* panel = m_pActive->GetPanel(p);
        if (panel->IsQATOnly())
            continue;
        // A collapsed panel gets one tip, on its button; its elements are left out here and in
        // onKeyTipKey alike.
        if (panel->IsCollapsed()) {
            addKeyTipLabel(panel->GetCollapsedButton(), panel->GetKeys());
            continue;
        }
        for (int i = 0; i < panel->GetCount(); ++i) {
            CBCGPRibbonBaseElement* e = panel->GetElement(i);
            addKeyTipLabel(e->GetWidget(), e->GetKeys());
            for (auto& sub : e->GetSubItems())
                addKeyTipLabel(sub->GetWidget(), sub->GetKeys());
        }
    }
}

void CBCGPRibbonBar::onKeyTipKey(const QString& letter)
{
    // The letter is added first and chopped off at the end if no key starts with the result. With
    // keys "fa" and "fs", f is kept, x makes "fx" and is dropped, and s then runs "fs". The
    // comparison is case-sensitive, so keys have to be stored in lower case to match.
    m_strKeyTyped += letter.toLower();
    const QString typed = m_strKeyTyped;
    bool prefix = false;
    if (m_nKeyTipLevel == 1) {
        for (auto& c : m_categories) {
            if (!c->m_bVisible || c->m_strKeys.isEmpty())
                continue;
            // An exact match wins at once, whatever longer keys begin with the same letters: with
            // "f" and "fa", typing f picks "f".
            if (c->m_strKeys == typed) {
                SetActiveCategory(c.get());
                // The pages must be showing before the labels are made, because addKeyTipLabel
                // skips widgets that are not visible.
                if (m_bMinimized) {
                    m_bDropped = TRUE;
                    m_pPages->show();
                    updateTabs();
                }
                m_nKeyTipLevel = 2;
                m_strKeyTyped.clear();
                showKeyTipLabels();
                return;
            }
            prefix |= c->m_strKeys.startsWith(typed);
        }
    } else if (m_pActive) {
        // Elements of the active category first; the first one whose letters match runs.
        for (int p = 0; p < m_pActive->GetPanelCount(); ++p) {
            CBCGPRibbonPanel* panel = m_pActive->GetPanel(p);
            if (panel->IsQATOnly())
                continue;
            if (panel->IsCollapsed()) {
                if (panel->GetKeys() == typed) {
                    HideKeyTips();
                    panel->ShowPopup();
                    return;
                }
                prefix |= panel->GetKeys().startsWith(typed);
                continue;
            }
            for (int i = 0; i < panel->GetCount(); ++i) {
                // The element stands before its sub-items, so it wins if one of them has the same
                // keys.
                QList<CBCGPRibbonBaseElement*> candidates{panel->GetElement(i)};
                for (auto& sub : panel->GetElement(i)->GetSubItems())
                    candidates.append(sub.get());
                for (CBCGPRibbonBaseElement* e : candidates) {
                    if (e->GetKeys().isEmpty() || !e->GetWidget())
                        continue;
                    if (e->GetKeys() == typed) {
                        // The tips are closed first, so the labels are gone and the level is 0 by
                        // the time the element's handler runs.
                        HideKeyTips();
                        e->OnKeyTip();
                        return;
                    }
                    prefix |= e->GetKeys().startsWith(typed);
                }
            }
        }
    }
    // Letters that start no key tip are dropped.
    if (!prefix)
        m_strKeyTyped.chop(letter.size());
}
