/*
 * Lays out a ribbon page: a category holds a row of panels, and a panel holds its elements in a
 * grid. AddPanel builds a slot containing a frame for the elements and a button that replaces the
 * frame when the panel is collapsed. RecalcLayout measures both forms and decides which panels to
 * collapse for a given width. The button of a collapsed panel opens a pop-up that borrows the
 * frame and gives it back when it is destroyed. The main panel just stores its elements and the
 * settings for the recent files list.
 */
#include "platform/pack/CBCGPRibbonBar.h"

#include "platform/pack/RibbonCaption.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

using ribboncaption::DisplayName;

// The ribbon's panels, the pop-up a collapsed panel opens, its categories and the main panel.

namespace {

constexpr int kRows = 3;          // small elements per column
constexpr int kPanelHeight = 96;  // a panel's elements, without the caption

// The key-tip letters: the second line of the text.
QString KeysOf(const QString& text)
{
    // "Home\nH" gives "h", and text without a line break gives a null string. The constructors
    // take the part before the break as the name.
    const int lineBreak = text.indexOf('\n');
    return lineBreak < 0 ? QString() : text.mid(lineBreak + 1).toLower();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panel menu bar

CBCGPRibbonPanelMenuBar::CBCGPRibbonPanelMenuBar(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setObjectName("qvRibbonPanelMenuBar");
    new QVBoxLayout(this);
    layout()->setContentsMargins(2, 2, 2, 2);
}

CBCGPRibbonBaseElement* CBCGPRibbonPanelMenuBar::HitTest(const QPoint& point) const
{
    // childAt finds the innermost child under the point, and FromWidget looks up the element it
    // belongs to. A point over no child gives null.
    QWidget* child = childAt(point);
    return child ? CBCGPRibbonBaseElement::FromWidget(child) : nullptr;
}

void CBCGPRibbonPanelMenuBar::CloseOnClicks(QWidget* content)
{
    // The buttons are collected once, at the time of the call, so the content has to be complete
    // by then. ShowPopup calls this again for each new pop-up.
    for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
        // A button with a menu of its own opens the menu instead.
        auto* tool = qobject_cast<QToolButton*>(button);
        if (!tool || !tool->menu())
            button->installEventFilter(this);
    }
}

bool CBCGPRibbonPanelMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Closing needs a left release over the button that is held down; if the mouse is dragged off
    // first, the pop-up stays open. The event is passed on afterwards, so the button still
    // receives it. Deletion on close is deferred by Qt, which keeps the button alive for that.
    if (button && event->type() == QEvent::MouseButtonRelease && button->isEnabled() && button->isDown()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && button->rect().contains(mouse->position().toPoint()))
            close();
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Panel

CBCGPRibbonPanel::CBCGPRibbonPanel(CBCGPRibbonCategory* pCategory, const QString& name, const QIcon& icon)
    : m_pCategory(pCategory)
    , m_strName(name.section('\n', 0, 0))
    , m_strKeys(KeysOf(name))
    , m_icon(icon)
{
}

CBCGPRibbonPanel::~CBCGPRibbonPanel()
{
    m_elements.clear();
    // An open pop-up goes now, with the panel's frame in it: the window around the slot the
    // frame would go back to may be going too.
    m_bGoing = true;
    // Deleted directly, because close() would defer the deletion and the destroyed handler, which
    // uses this panel, could then run after the panel is gone. If no pop-up is open the pointer is
    // null and nothing happens.
    delete m_pPopup.data();
}

void CBCGPRibbonPanel::build(QWidget* page)
{
    // The slot is what the page's layout holds. Frame and collapsed button both sit in it, and
    // setCollapsed shows one of them, so the panel keeps its place on the page in either form.
    m_pSlot = new QWidget(page);
    m_pSlot->setAccessibleName(DisplayName(m_strName) + " Panel");
    auto* slotLayout = new QHBoxLayout(m_pSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);

    m_pFrame = new QFrame(m_pSlot);
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(m_pFrame);
    frameLayout->setContentsMargins(2, 2, 2, 0);
    frameLayout->setSpacing(0);
    m_pContent = new QWidget(m_pFrame);
    m_pContent->setFixedHeight(kPanelHeight);
    auto* grid = new QGridLayout(m_pContent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    frameLayout->addWidget(m_pContent);
    // This row has to stay item 1 of the frame's layout, after the content, because
    // EnableLaunchButton finds it by that index. The caption takes the stretch, which leaves the
    // launcher at the right end.
    auto* captionRow = new QHBoxLayout;
    auto* caption = new QLabel(DisplayName(m_strName), m_pFrame);
    caption->setObjectName("qvRibbonPanelCaption");
    caption->setAlignment(Qt::AlignCenter);
    captionRow->addWidget(caption, 1);
    frameLayout->addLayout(captionRow);
    slotLayout->addWidget(m_pFrame);

    m_pCollapsedButton = new QToolButton(m_pSlot);
    m_pCollapsedButton->setText(DisplayName(m_strName));
    m_pCollapsedButton->setAccessibleName(DisplayName(m_strName));
    m_pCollapsedButton->setIcon(m_icon);
    m_pCollapsedButton->setIconSize(QSize(32, 32));
    m_pCollapsedButton->setToolButtonStyle(m_icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    m_pCollapsedButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pCollapsedButton->setAutoRaise(true);
    m_pCollapsedButton->hide();
    QObject::connect(m_pCollapsedButton, &QToolButton::clicked, m_pCollapsedButton, [this] { ShowPopup(); });
    slotLayout->addWidget(m_pCollapsedButton);
    if (m_bQATOnly)
        m_pSlot->hide();
}

void CBCGPRibbonPanel::EnableLaunchButton(UINT nID)
{
    // Add recognises the launcher by this ID. An ID of 0 means no launcher.
    m_nLaunchID = nID;
    if (!m_pFrame || !nID)
        return;
    auto launcher = std::make_unique<CBCGPRibbonButton>(nID, QStringLiteral("..."));
    launcher->SetToolTipText(QString());
    // A button shows its action's icon text, which drops a trailing "...": without this the
    // launcher is an empty square nobody sees.
    launcher->GetAction()->setIconText(QStringLiteral("..."));
    CBCGPRibbonBar* bar = m_pCategory->GetParentRibbonBar();
    launcher->SetParentRibbonBar(bar);
    launcher->SetParentPanel(this);
    bar->BindElement(launcher.get());
    QWidget* button = launcher->CreateWidget(m_pFrame, FALSE);
    button->setAccessibleName(DisplayName(m_strName) + " Launcher");
    // The button goes into the caption row and takes no grid cell, but the element still joins
    // m_elements, where FindByID can reach it.
    static_cast<QBoxLayout*>(m_pFrame->layout()->itemAt(1)->layout())->addWidget(button);
    m_elements.push_back(std::move(launcher));
}

CBCGPRibbonBaseElement* CBCGPRibbonPanel::Add(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    // The pointer is taken before the element moves into m_elements. The panel owns the element
    // from then on, and the caller must not delete what is returned.
    CBCGPRibbonBaseElement* e = element.get();
    CBCGPRibbonBar* bar = m_pCategory->GetParentRibbonBar();
    e->SetParentRibbonBar(bar);
    e->SetParentPanel(this);
    for (auto& sub : e->GetSubItems())
        sub->SetParentPanel(this);
    bar->BindElement(e);
    // The launcher stays last.
    auto at = m_elements.end();
    // With A and the launcher in the list, adding B gives A, B, launcher.
    if (!m_elements.empty() && m_nLaunchID && m_elements.back()->GetID() == m_nLaunchID)
        at = m_elements.end() - 1;
    m_elements.insert(at, std::move(element));
    if (m_pContent)
        placeElement(e);
    return e;
}

void CBCGPRibbonPanel::placeElement(CBCGPRibbonBaseElement* element)
{
    // Small elements fill a column from the top, and a large one takes a whole column. Two small,
    // one large and one small element land at row 0 and row 1 of column 0, across column 1, and at
    // row 0 of column 2. m_nRow and m_nColumn always name the next free cell.
    auto* grid = static_cast<QGridLayout*>(m_pContent->layout());
    const bool large = element->IsLarge();
    QWidget* widget = element->CreateWidget(m_pContent, TRUE);
    // An element that makes no widget takes no cell, so the next one gets its place.
    if (!widget)
        return;
    if (large) {
        if (m_nRow > 0) {
            ++m_nColumn;
            m_nRow = 0;
        }
        grid->addWidget(widget, 0, m_nColumn, kRows, 1);
        ++m_nColumn;
        return;
    }
    grid->addWidget(widget, m_nRow, m_nColumn, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (++m_nRow == kRows) {
        m_nRow = 0;
        ++m_nColumn;
    }
}

CBCGPRibbonBaseElement* CBCGPRibbonPanel::FindByID(UINT nID) const
{
    for (auto& e : m_elements)
        if (CBCGPRibbonBaseElement* found = e->FindByID(nID))
            return found;
    return nullptr;
}

void CBCGPRibbonPanel::setCollapsed(BOOL bCollapsed)
{
    // RecalcLayout calls this on each pass, so leaving early when nothing changes keeps an open
    // pop-up open.
    if (m_bCollapsed == bCollapsed)
        return;
    m_bCollapsed = bCollapsed;
    // Closing defers the deletion, so the frame can still be inside the pop-up on the lines below.
    // The destroyed handler moves it back later and sets its visibility from m_bCollapsed, which
    // is why that is updated first.
    if (m_pPopup)
        m_pPopup->close();
    m_pFrame->setVisible(!bCollapsed);
    m_pCollapsedButton->setVisible(bCollapsed);
}

int CBCGPRibbonPanel::expandedWidth() const
{
    // The size hint is available while the frame is hidden, so RecalcLayout can ask what a
    // collapsed panel would need when opened.
    return m_pFrame->sizeHint().width();
}

int CBCGPRibbonPanel::collapsedWidth() const
{
    return m_pCollapsedButton->sizeHint().width();
}

CBCGPRibbonPanelMenuBar* CBCGPRibbonPanel::ShowPopup()
{
    if (!m_bCollapsed)
        return nullptr;
    auto* popup = new CBCGPRibbonPanelMenuBar(m_pCollapsedButton);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAccessibleName(DisplayName(m_strName));
    m_pPopup = popup;
    // The panel's frame moves into the pop-up while it is open, and back afterwards.
    popup->layout()->addWidget(m_pFrame);
    // setCollapsed hid the frame explicitly, and it would stay hidden in the pop-up without this.
    m_pFrame->show();
    // The frame is now a child of the pop-up and would be deleted with it, so it is taken out
    // here. Index 0 puts it ahead of the collapsed button, as build had it.
    QObject::connect(popup, &QObject::destroyed, m_pSlot, [this] {
        if (m_bGoing)
            return;
        m_pFrame->setParent(m_pSlot);
        static_cast<QBoxLayout*>(m_pSlot->layout())->insertWidget(0, m_pFrame);
        m_pFrame->setVisible(!m_bCollapsed);
    });
    popup->CloseOnClicks(m_pFrame);
    popup->adjustSize();
    popup->move(m_pCollapsedButton->mapToGlobal(QPoint(0, m_pCollapsedButton->height())));
    popup->show();
    return popup;
}

// ---------------------------------------------------------------------------------------------
// Category

CBCGPRibbonCategory::CBCGPRibbonCategory(CBCGPRibbonBar* pBar, const QString& name, const QStringList& smallImages,
                                         const QStringList& largeImages)
    : m_pBar(pBar)
    , m_strName(name.section('\n', 0, 0))
    , m_strKeys(KeysOf(name))
    , m_smallImages(smallImages)
    , m_largeImages(largeImages)
{
}

CBCGPRibbonCategory::~CBCGPRibbonCategory()
{
    m_panels.clear();
}

CBCGPRibbonPanel* CBCGPRibbonCategory::AddPanel(const QString& name, const QIcon& icon)
{
    m_panels.push_back(std::make_unique<CBCGPRibbonPanel>(this, name, icon));
    CBCGPRibbonPanel* panel = m_panels.back().get();
    // The page and its layout must exist before panels are added. The slot goes in ahead of the
    // layout's last item, which stays at the end.
    panel->build(m_pPage);
    m_pPageLayout->insertWidget(m_pPageLayout->count() - 1, panel->GetWidget());
    return panel;
}

int CBCGPRibbonCategory::GetPanelIndex(const CBCGPRibbonPanel* pPanel) const
{
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i].get() == pPanel)
            return int(i);
    return -1;
}

QIcon CBCGPRibbonCategory::GetSmallImage(int nIndex) const
{
    // An index outside the strip, such as -1, gives a null icon.
    return nIndex >= 0 && nIndex < m_smallImages.size() ? CBCGPRibbonBar::LoadIcon(m_smallImages[nIndex]) : QIcon();
}

QIcon CBCGPRibbonCategory::GetLargeImage(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_largeImages.size() ? CBCGPRibbonBar::LoadIcon(m_largeImages[nIndex]) : QIcon();
}

void CBCGPRibbonCategory::RecalcLayout(int nWidth)
{
    // Showing and hiding panels can resize the bar at once; that nested call changes nothing.
    if (m_bInRecalc)
        return;
    m_bInRecalc = TRUE;
    // Each pass starts by assuming expanded panels, so a wider bar opens them again. The
    // collapsing is worked out in these vectors, and the panels themselves change in the last
    // loop.
    const int n = GetPanelCount();
    std::vector<int> expanded(size_t(n), 0);
    std::vector<int> collapsed(size_t(n), 0);
    std::vector<bool> isCollapsed(size_t(n), false);
    const int spacing = m_pPageLayout->spacing();
    int total = m_pPageLayout->contentsMargins().left() + m_pPageLayout->contentsMargins().right();
    for (int i = 0; i < n; ++i) {
        if (m_panels[size_t(i)]->IsQATOnly())
            continue;
        expanded[size_t(i)] = m_panels[size_t(i)]->expandedWidth();
        collapsed[size_t(i)] = m_panels[size_t(i)]->collapsedWidth();
        total += expanded[size_t(i)] + spacing;
    }
    auto collapse = [&](int i) {
        // Skipping a panel that is already collapsed means its width is taken off once, even if
        // the order names it twice.
        if (i < 0 || i >= n || isCollapsed[size_t(i)] || m_panels[size_t(i)]->IsQATOnly())
            return;
        isCollapsed[size_t(i)] = true;
        total -= expanded[size_t(i)] - collapsed[size_t(i)];
    };
    // Whole steps of the collapse order first, then the remaining panels from the right.
    QList<int> step;
    // A -1 ends a step, and a step is applied whole. Take three panels of 200 that collapse to 60,
    // no margins or spacing, a width of 400 and the order 2, -1, 1, 0, -1. Collapsing panel 2
    // brings 600 down to 460, still too wide, so panels 1 and 0 both collapse and the total is
    // 180.
    for (int entry : m_collapseOrder) {
        if (total <= nWidth)
            break;
        if (entry != -1) {
            step.append(entry);
            continue;
        }
        for (int i : step)
            collapse(i);
        step.clear();
    }
    // The last step may lack a closing -1; it is applied here if the panels are still too wide.
    if (total > nWidth)
        for (int i : step)
            collapse(i);
    // Unlike the steps, this stops as soon as the panels fit.
    for (int i = n - 1; i >= 0 && total > nWidth; --i)
        collapse(i);
    for (int i = 0; i < n; ++i)
        m_panels[size_t(i)]->setCollapsed(isCollapsed[size_t(i)]);
    m_bInRecalc = FALSE;
}

// ---------------------------------------------------------------------------------------------
// Main panel

CBCGPRibbonBaseElement* CBCGPRibbonMainPanel::Add(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    // The element is neither bound nor given a widget here, unlike in CBCGPRibbonPanel::Add;
    // LoadFromTable binds it beforehand.
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

void CBCGPRibbonMainPanel::AddRecentFilesList(const QString& label, int nWidth)
{
    m_strRecentLabel = label;
    m_nRecentWidth = nWidth;
}

CBCGPRibbonBaseElement* CBCGPRibbonMainPanel::AddToBottom(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    m_bottom.push_back(std::move(element));
    return m_bottom.back().get();
}
