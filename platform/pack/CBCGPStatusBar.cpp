/*
 * Installs a status bar in a frame and manages what it shows, for two kinds of bar that share
 * becomeStatusBar. The classic bar keeps m_ids and m_panes in parallel: SetIndicators fills both,
 * and the other methods address a pane by its position in them. The ribbon bar owns its elements
 * in m_elements and ties each one that has an id to the frame's command as it is added. Create
 * therefore has to come before the elements, since add reads the frame stored there.
 */
#include "platform/pack/CBCGPStatusBar.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>

namespace {

// A null frame is accepted: the bar then gets its id property and is installed nowhere.
// QMainWindow takes ownership of the bar it is given.
void becomeStatusBar(QStatusBar* bar, CFrameWnd* frame, UINT nID)
{
    bar->setProperty("qvControlId", nID);
    if (QMainWindow* window = frame ? frame->GetMainWindow() : nullptr)
        window->setStatusBar(bar);
    // The cast fails for a frame without the pack's interface, which then has just the main
    // window's link to the bar.
    if (auto* pack = dynamic_cast<IBCGPFrame*>(frame))
        pack->GetFrameImpl().SetStatusBar(bar);
}

} // namespace

CBCGPStatusBar::CBCGPStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setAccessibleName("Status Bar");
}

BOOL CBCGPStatusBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    becomeStatusBar(this, pParentFrame, nID);
    return TRUE;
}

BOOL CBCGPStatusBar::SetIndicators(const QList<UINT>& ids)
{
    // A second call replaces the earlier panes, so labels got from GetPane before it are gone. The
    // list is cleared because qDeleteAll leaves the dead pointers in it.
    qDeleteAll(m_panes);
    m_panes.clear();
    m_ids = ids;
    for (int i = 0; i < ids.size(); ++i) {
        auto* pane = new QLabel(this);
        // An indicator shows its string (the first line) as it starts.
        pane->setText(ids[i] ? LoadStringText(ids[i]).section('\n', 0, 0) : QString());
        pane->setAccessibleName(QStringLiteral("Pane %1").arg(i));
        // Pane 0 is a normal widget, which QStatusBar hides while a temporary message shows; the
        // others are permanent and stay in view.
        if (i == 0) {
            pane->setMinimumWidth(100);
            addWidget(pane, 1);
        } else {
            pane->setFrameShape(QFrame::StyledPanel);
            addPermanentWidget(pane);
            // An indicator without text would show as an empty framed box.
            pane->setVisible(!pane->text().isEmpty());
        }
        m_panes.append(pane);
    }
    return TRUE;
}

// Gives the first position if an id occurs twice, and -1 if it is not there.
int CBCGPStatusBar::CommandToIndex(UINT nID) const
{
    return int(m_ids.indexOf(nID));
}

// An index out of range gives 0, the same as an indicator whose id is 0.
UINT CBCGPStatusBar::GetItemID(int nIndex) const
{
    return m_ids.value(nIndex);
}

QLabel* CBCGPStatusBar::GetPane(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_panes.size() ? m_panes[nIndex] : nullptr;
}

BOOL CBCGPStatusBar::SetPaneText(int nIndex, const QString& text)
{
    QLabel* pane = GetPane(nIndex);
    if (!pane)
        return FALSE;
    pane->setText(text);
    // Keeps the rule set in SetIndicators that an empty pane is hidden. Pane 0 is exempt, as it
    // holds the stretch that fills the bar.
    if (nIndex > 0)
        pane->setVisible(!text.isEmpty());
    return TRUE;
}

QString CBCGPStatusBar::GetPaneText(int nIndex) const
{
    QLabel* pane = GetPane(nIndex);
    return pane ? pane->text() : QString();
}

void CBCGPStatusBar::SetPaneIcon(int nIndex, const QIcon& icon)
{
    QLabel* pane = GetPane(nIndex);
    if (!pane)
        return;
    // The icon goes in front of the text.
    auto* image = pane->property("qvPaneIcon").value<QLabel*>();
    // The icon is a label of its own, remembered in a property of the pane, so a later call
    // changes the pixmap and adds no second label.
    if (!image) {
        image = new QLabel(this);
        image->setAccessibleName(pane->accessibleName() + " Icon");
        pane->setProperty("qvPaneIcon", QVariant::fromValue(image));
        if (nIndex == 0)
            insertWidget(0, image);
        else
            insertPermanentWidget(2 * (nIndex - 1), image);
    }
    image->setPixmap(icon.pixmap(16, 16));
}

CBCGPRibbonStatusBarPane::CBCGPRibbonStatusBarPane(UINT nID, const QString& text, BOOL)
    : CBCGPRibbonBaseElement(nID, text)
{
}

QWidget* CBCGPRibbonStatusBarPane::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* label = new QLabel(m_pAction->text(), parent);
    label->setAccessibleName(GetDisplayText());
    // The label is the connection's context, so the link ends when the label is destroyed.
    QObject::connect(m_pAction, &QAction::changed, label, [label, this] { label->setText(m_pAction->text()); });
    return label;
}

CBCGPRibbonStatusBar::CBCGPRibbonStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setAccessibleName("Status Bar");
}

CBCGPRibbonStatusBar::~CBCGPRibbonStatusBar()
{
    m_elements.clear();
}

BOOL CBCGPRibbonStatusBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    m_pFrame = pParentFrame;
    becomeStatusBar(this, pParentFrame, nID);
    return TRUE;
}

CBCGPRibbonBaseElement* CBCGPRibbonStatusBar::add(std::unique_ptr<CBCGPRibbonBaseElement> element,
                                                  const QString& label, BOOL bIsVisible, bool extended)
{
    // The raw pointer is taken before the element is moved into m_elements. The caller gets it
    // back but must not delete it, as the bar stays the owner.
    CBCGPRibbonBaseElement* e = element.get();
    // Update handlers set the panes' texts; a pane's label shows the text whatever its state.
    if (m_pFrame && e->GetID())
        m_pFrame->BindCommand(e->GetAction(), e->GetID());
    QWidget* w = e->CreateWidget(this, FALSE);
    if (!label.isEmpty())
        w->setAccessibleName(label);
    w->setVisible(bIsVisible);
    if (extended)
        addPermanentWidget(w);
    else
        addWidget(w);
    m_elements.push_back(std::move(element));
    return e;
}

CBCGPRibbonBaseElement* CBCGPRibbonStatusBar::AddElement(std::unique_ptr<CBCGPRibbonBaseElement> element,
                                                         const QString& label, BOOL bIsVisible)
{
    return add(std::move(element), label, bIsVisible, false);
}

CBCGPRibbonBaseElement* CBCGPRibbonStatusBar::AddExtendedElement(std::unique_ptr<CBCGPRibbonBaseElement> element,
                                                                 const QString& label, BOOL bIsVisible)
{
    return add(std::move(element), label, bIsVisible, true);
}

void CBCGPRibbonStatusBar::AddSeparator()
{
    add(std::make_unique<CBCGPRibbonSeparator>(), {}, TRUE, false);
}

// Asks the elements in the order they were added, left and right parts together, and returns the
// first hit.
CBCGPRibbonBaseElement* CBCGPRibbonStatusBar::FindByID(UINT nID) const
{
    for (auto& e : m_elements)
        if (CBCGPRibbonBaseElement* found = e->FindByID(nID))
            return found;
    return nullptr;
}
