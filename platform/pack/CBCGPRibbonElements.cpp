/*
 * Implements the base ribbon element and its simpler kinds: buttons, check box, group, label,
 * separator, undo list and link. Each element owns one QAction holding its text, icon and state,
 * and at most one panel widget, which CreateWidget makes through the OnCreateWidget override and
 * tags with the element's address. Clicks, key tips and menu entries mostly end in triggering that
 * action, while changes to the action flow back to the widgets. Elements form a tree through their
 * sub-items; the bar pointer is handed down it, and menus are filled from it each time they open.
 */
#include "platform/pack/CBCGPRibbonElements.h"

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

// The key under which TagWidget stores the element's address and FromWidget reads it back.
const char* const CBCGPRibbonBaseElement::kElementProperty = "qvRibbonElement";

// ---------------------------------------------------------------------------------------------
// Base element

CBCGPRibbonBaseElement::CBCGPRibbonBaseElement(UINT nID, const QString& text)
    : m_nID(nID)
    , m_pAction(new QAction)
{
    SetText(text);
    m_pAction->setObjectName(QString::number(nID));
}

// Sub-items delete their own widgets, which may sit inside this one, before this widget goes. A
// widget already deleted by its Qt parent reads as null through the QPointer. The action goes last
// because the widgets are connected to it.
CBCGPRibbonBaseElement::~CBCGPRibbonBaseElement()
{
    m_subItems.clear();
    delete m_pWidget;
    delete m_pAction;
}

// "&Open\nFO" gives the label "&Open" and, through SetKeys, the keys "fo". A text without a line
// break leaves the earlier keys in place.
void CBCGPRibbonBaseElement::SetText(const QString& text)
{
    const int lineBreak = text.indexOf('\n');
    m_strText = lineBreak < 0 ? text : text.left(lineBreak);
    if (lineBreak >= 0)
        SetKeys(text.mid(lineBreak + 1));
    m_pAction->setText(m_strText);
}

QString CBCGPRibbonBaseElement::GetDisplayText() const
{
    // Read from the action and not from m_strText, so a rename made on the action is seen here.
    return kit::PlainCaption(m_pAction->text());
}

BOOL CBCGPRibbonBaseElement::IsEnabled() const
{
    return m_pAction->isEnabled();
}

BOOL CBCGPRibbonBaseElement::IsChecked() const
{
    return m_pAction->isChecked();
}

// Three sources in turn: the explicit text, the part of the prompt after the line break, then the
// label. The prompt "Opens a file\nOpen" gives "Open"; a prompt without a line break is passed
// over. Id 0 has no prompt to look up.
QString CBCGPRibbonBaseElement::GetToolTipText() const
{
    if (!m_strToolTip.isEmpty())
        return m_strToolTip;
    const QString prompt = m_nID ? LoadStringText(m_nID) : QString();
    const int lineBreak = prompt.indexOf('\n');
    if (lineBreak >= 0)
        return prompt.mid(lineBreak + 1);
    return GetDisplayText();
}

QString CBCGPRibbonBaseElement::GetDescription() const
{
    if (!m_strDescription.isEmpty())
        return m_strDescription;
    const QString prompt = m_nID ? LoadStringText(m_nID) : QString();
    // A prompt without a line break is returned whole, and an id without a prompt gives an empty
    // description.
    return prompt.section('\n', 0, 0);
}

void CBCGPRibbonBaseElement::SetImages(const QIcon& small, const QIcon& large)
{
    m_smallImage = small;
    m_largeImage = large;
    // The action has a single icon, so the large one stands in when there is no small one.
    m_pAction->setIcon(small.isNull() ? large : small);
}

// Takes ownership of the item, which must not be null. Bar and panel are set before BindElement
// runs, so it sees the item in its place; with no bar yet, nothing is bound here. With three
// sub-items, index 1 inserts after the first, while -1 or 3 appends.
void CBCGPRibbonBaseElement::AddSubItem(std::unique_ptr<CBCGPRibbonBaseElement> item, int nIndex)
{
    item->SetParentRibbonBar(m_pRibbonBar);
    item->SetParentPanel(m_pPanel);
    if (m_pRibbonBar)
        m_pRibbonBar->BindElement(item.get());
    if (nIndex < 0 || nIndex >= int(m_subItems.size()))
        m_subItems.push_back(std::move(item));
    else
        m_subItems.insert(m_subItems.begin() + nIndex, std::move(item));
}

// Takes the item over in either case: on FALSE it is destroyed on return.
BOOL CBCGPRibbonBaseElement::ReplaceSubItemByID(UINT nID, std::unique_ptr<CBCGPRibbonBaseElement> item)
{
    for (auto& sub : m_subItems) {
        if (sub->GetID() == nID) {
            item->SetParentRibbonBar(m_pRibbonBar);
            item->SetParentPanel(m_pPanel);
            if (m_pRibbonBar)
                m_pRibbonBar->BindElement(item.get());
            // The assignment destroys the old element together with its widget and action, so
            // pointers to them must not be used afterwards.
            sub = std::move(item);
            return TRUE;
        }
        // Looks before descending, because the item can be moved only once and must go into the
        // branch that holds the command.
        if (sub->FindByID(nID))
            return sub->ReplaceSubItemByID(nID, std::move(item));
    }
    return FALSE;
}

namespace {

std::unique_ptr<CBCGPRibbonBaseElement> elementFromMenuItem(const MenuItemResource& item)
{
    if (item.IsSeparator())
        return std::make_unique<CBCGPRibbonSeparator>();
    auto button = std::make_unique<CBCGPRibbonButton>(item.id, item.text);
    for (const MenuItemResource& sub : item.popup)
        button->AddSubItem(elementFromMenuItem(sub));
    // An entry that only opens a pop-up has id 0 and no command to send. One with both an id and a
    // pop-up keeps its default command, so its button shows a separate arrow.
    if (!item.popup.isEmpty() && item.id == 0)
        button->SetDefaultCommand(FALSE);
    return button;
}

} // namespace

BOOL CBCGPRibbonBaseElement::SetMenu(UINT nMenuResource, BOOL bRightAlign)
{
    const std::optional<MenuResource> menu = uires::FindMenu(nMenuResource);
    if (!menu || menu->items.isEmpty())
        return FALSE;
    m_bRightAlign = bRightAlign;
    // Sub-items already present stay; the menu's entries are appended after them.
    for (const MenuItemResource& item : menu->items.first().popup)
        AddSubItem(elementFromMenuItem(item));
    return TRUE;
}

// Depth first, the element itself before its sub-items, so the first of several with the same id
// wins. Id 0 is never found, since separators, labels and groups all share it.
CBCGPRibbonBaseElement* CBCGPRibbonBaseElement::FindByID(UINT nID)
{
    if (m_nID == nID && nID != 0)
        return this;
    for (auto& sub : m_subItems)
        if (CBCGPRibbonBaseElement* found = sub->FindByID(nID))
            return found;
    return nullptr;
}

BOOL CBCGPRibbonBaseElement::IsCommandElement() const
{
    return m_nID != 0;
}

// Reaches sub-items that were added before the element had a bar. It only sets the pointers and
// binds no action.
void CBCGPRibbonBaseElement::SetParentRibbonBar(CBCGPRibbonBar* pBar)
{
    m_pRibbonBar = pBar;
    for (auto& sub : m_subItems)
        sub->SetParentRibbonBar(pBar);
}

QWidget* CBCGPRibbonBaseElement::CreateWidget(QWidget* parent, BOOL bLarge)
{
    // Once the widget exists, parent and bLarge have no effect on later calls. If Qt has deleted
    // the widget with its parent, the QPointer is null and a new one is made.
    if (!m_pWidget) {
        m_pWidget = OnCreateWidget(parent, bLarge);
        if (m_pWidget)
            TagWidget(m_pWidget);
    }
    return m_pWidget;
}

// The address is stored as a plain number and keeps nothing alive, so a tagged widget must not be
// hit-tested after its element is gone. Names set by OnCreateWidget, such as "Group", are kept.
void CBCGPRibbonBaseElement::TagWidget(QWidget* widget)
{
    widget->setProperty(kElementProperty, QVariant::fromValue(quintptr(this)));
    // Widgets are known by their label, or by their tooltip where they show none.
    if (widget->accessibleName().isEmpty())
        widget->setAccessibleName(GetDisplayText().isEmpty() ? GetToolTipText() : GetDisplayText());
    if (m_pRibbonBar)
        m_pRibbonBar->AttachElementWidget(this, widget);
}

// The nearest tagged ancestor wins: from a button inside a group this finds the button's element
// and not the group's, and from an untagged child it finds the element around it.
CBCGPRibbonBaseElement* CBCGPRibbonBaseElement::FromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kElementProperty);
        if (v.isValid())
            return reinterpret_cast<CBCGPRibbonBaseElement*>(v.value<quintptr>());
    }
    return nullptr;
}

QWidget* CBCGPRibbonBaseElement::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(m_pAction);
    return button;
}

// Returns null without sub-items, so callers must test the result or check the list first.
QMenu* CBCGPRibbonBaseElement::BuildMenu(QWidget* parent)
{
    if (m_subItems.empty())
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(GetDisplayText());
    // Filled as it opens, so sub-items replaced later show.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        // clear() removes the entries but not the sub-menus, which are child objects of this menu;
        // without this step each opening would leave another set behind.
        for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        for (auto& sub : m_subItems)
            sub->AddToMenu(menu);
    });
    return menu;
}

void CBCGPRibbonBaseElement::AddToMenu(QMenu* menu)
{
    if (!m_subItems.empty()) {
        QMenu* sub = BuildMenu(menu);
        sub->setTitle(m_pAction->text());
        sub->setIcon(m_smallImage);
        // With sub-items the entry is the sub-menu's own action, so it carries neither the command
        // nor its object name; the id is set by hand to keep it findable.
        QAction* entry = menu->addMenu(sub);
        entry->setObjectName(QString::number(m_nID));
        return;
    }
    // The shared action itself goes into the menu, so its text, mark and enabled state need no
    // copying.
    menu->addAction(m_pAction);
}

void CBCGPRibbonBaseElement::OnKeyTip()
{
    if (m_pAction->isEnabled())
        m_pAction->trigger();
}

// The widget is the context of the connection, so Qt drops it when the widget dies. The extra work
// does not run on this first call, so callers must set the starting state themselves.
void CBCGPRibbonBaseElement::FollowAction(QWidget* widget, const std::function<void()>& extra) const
{
    QAction* action = m_pAction;
    widget->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, widget, [widget, action, extra] {
        widget->setEnabled(action->isEnabled());
        if (extra)
            extra();
    });
}

// ---------------------------------------------------------------------------------------------
// Buttons

CBCGPRibbonButton::CBCGPRibbonButton(UINT nID, const QString& text, int nSmallImage, int nLargeImage)
    : CBCGPRibbonBaseElement(nID, text)
    , m_nSmallImage(nSmallImage)
    , m_nLargeImage(nLargeImage)
{
}

BOOL CBCGPRibbonButton::IsLarge() const
{
    // Goes by the image index, not by whether an icon is loaded, so a button may count as large
    // while its large icon is null.
    return m_bAlwaysLarge || m_nLargeImage >= 0;
}

BOOL CBCGPRibbonButton::IsCommandElement() const
{
    // A button whose click only opens its menu sends nothing, so it stays enabled.
    return m_nID != 0 && (m_bDefaultCommand || m_subItems.empty());
}

QWidget* CBCGPRibbonButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("qvRibbonButton");
    button->setAutoRaise(true);
    const bool large = bLarge && IsLarge();
    // Each size falls back to the other icon, so text alone appears only when both are missing.
    const QIcon icon = large ? (m_largeImage.isNull() ? m_smallImage : m_largeImage)
                             : (m_smallImage.isNull() ? m_largeImage : m_smallImage);
    if (IsCommandElement()) {
        // The default action makes a click trigger the command and brings its own icon, so the
        // chosen icon has to be set after this.
        button->setDefaultAction(m_pAction);
    } else {
        button->setText(m_pAction->text());
        button->setEnabled(true);
    }
    button->setIcon(icon);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    if (icon.isNull())
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // Lets a large button stretch to the height its layout offers.
    if (large)
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (QMenu* menu = BuildMenu(button)) {
        button->setMenu(menu);
        // A separate arrow appears only when there is a command for the face to send. With id 0,
        // or with the default command off, a click anywhere opens the menu.
        button->setPopupMode(m_bDefaultCommand && m_nID ? QToolButton::MenuButtonPopup
                                                        : QToolButton::InstantPopup);
    }
    return button;
}

// The key tip does what a click on the face would: it opens the menu only when there is no command
// to send, so a button with a separate arrow sends its command.
void CBCGPRibbonButton::OnKeyTip()
{
    auto* button = qobject_cast<QToolButton*>(m_pWidget.data());
    if (button && button->menu() && !IsCommandElement()) {
        button->showMenu();
        return;
    }
    CBCGPRibbonBaseElement::OnKeyTip();
}

// ---------------------------------------------------------------------------------------------
// Check box

CBCGPRibbonCheckBox::CBCGPRibbonCheckBox(UINT nID, const QString& text) : CBCGPRibbonBaseElement(nID, text) {}

QWidget* CBCGPRibbonCheckBox::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* box = new QCheckBox(m_pAction->text(), parent);
    box->setChecked(m_pAction->isChecked());
    // setChecked does not emit clicked, so copying the action's mark to the box cannot send the
    // command again.
    FollowAction(box, [box, this] {
        box->setChecked(m_pAction->isChecked());
        box->setText(m_pAction->text());
    });
    // The update handler decides the mark; a click only sends the command.
    QObject::connect(box, &QCheckBox::clicked, box, [box, this] {
        // Qt has already flipped the box when clicked arrives, so the action's mark is restored
        // first; a change of the action then reaches the box through FollowAction.
        box->setChecked(m_pAction->isChecked());
        m_pAction->trigger();
    });
    return box;
}

void CBCGPRibbonCheckBox::OnKeyTip()
{
    if (auto* box = qobject_cast<QCheckBox*>(m_pWidget.data()))
        box->click();
    else
        CBCGPRibbonBaseElement::OnKeyTip();
}

// ---------------------------------------------------------------------------------------------
// Group, label, separator

CBCGPRibbonButtonsGroup::CBCGPRibbonButtonsGroup() : CBCGPRibbonBaseElement(0, {}) {}

QWidget* CBCGPRibbonButtonsGroup::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    holder->setAccessibleName("Group");
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Going through CreateWidget tags each member as well, so hit tests find the member and not
    // just the group. FALSE asks for the small form.
    for (auto& sub : m_subItems)
        layout->addWidget(sub->CreateWidget(holder, FALSE));
    return holder;
}

CBCGPRibbonLabel::CBCGPRibbonLabel(const QString& text) : CBCGPRibbonBaseElement(0, text) {}

QWidget* CBCGPRibbonLabel::OnCreateWidget(QWidget* parent, BOOL)
{
    return new QLabel(m_pAction->text(), parent);
}

void CBCGPRibbonLabel::AddToMenu(QMenu* menu)
{
    const QString text = m_pAction->text();
    menu->addSection(text);
    // A menu sizes itself by its items only: a heading wider than them was cut off.
    const QMargins margins = menu->contentsMargins();
    // Allowance for the space around the heading. With a menu margin of 2, contents margins of 1
    // and 1 and an "M" 10 wide, it is 8 + 2 + 20 = 30, so a text 120 wide asks for 150.
    const int room = 4 * menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu) + margins.left()
                     + margins.right() + menu->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2;
    // Taking the larger value keeps the width an earlier, longer heading in the same menu asked
    // for.
    menu->setMinimumWidth(std::max(menu->minimumWidth(), menu->fontMetrics().horizontalAdvance(text) + room));
}

CBCGPRibbonSeparator::CBCGPRibbonSeparator() : CBCGPRibbonBaseElement(0, {}) {}

QWidget* CBCGPRibbonSeparator::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setAccessibleName("Separator");
    return line;
}

void CBCGPRibbonSeparator::AddToMenu(QMenu* menu)
{
    menu->addSeparator();
}

// ---------------------------------------------------------------------------------------------
// Undo button and link

CBCGPRibbonUndoButton::CBCGPRibbonUndoButton(UINT nID, const QString& text, int nSmallImage, int nLargeImage)
    : CBCGPRibbonButton(nID, text, nSmallImage, nLargeImage)
{
}

// Appends in calling order, and the position later becomes the count, so the most recent action
// must be added first. CleanUpUndoList has to come before a refill.
void CBCGPRibbonUndoButton::AddUndoAction(const QString& text)
{
    m_actions.append(text);
}

void CBCGPRibbonUndoButton::CleanUpUndoList()
{
    m_actions.clear();
}

QWidget* CBCGPRibbonUndoButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    // The cast holds because the base method creates a QToolButton. The menu set below takes the
    // place of one the base may have built from sub-items.
    auto* button = static_cast<QToolButton*>(CBCGPRibbonButton::OnCreateWidget(parent, bLarge));
    auto* menu = new QMenu(button);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        for (int i = 0; i < m_actions.size(); ++i)
            menu->addAction(m_actions[i], menu, [this, i] {
                // The count is set only while the command runs, so its handler must read
                // GetActionNumber during the trigger. The third entry has i = 2 and gives 3;
                // afterwards the value returns to 1, which a plain click relies on.
                m_nActionNumber = i + 1;
                m_pAction->trigger();
                m_nActionNumber = 1;
            });
    });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

CBCGPRibbonLinkCtrl::CBCGPRibbonLinkCtrl(UINT nID, const QString& text, const QString& link)
    : CBCGPRibbonBaseElement(nID, text)
    , m_strLink(link)
{
}

void CBCGPRibbonLinkCtrl::OpenLink()
{
    if (m_pAction->isEnabled() && m_pRibbonBar && m_pRibbonBar->GetParentFrame()) {
        AFX_CMDHANDLERINFO info;
        // As in MFC, passing a handler info asks whether the route has a handler without running
        // it; the trigger then sends the command. With no handler, no frame or a disabled action,
        // the link is opened instead.
        if (m_pRibbonBar->GetParentFrame()->OnCmdMsg(m_nID, CN_COMMAND, &info)) {
            m_pAction->trigger();
            return;
        }
    }
    QDesktopServices::openUrl(QUrl(m_strLink));
}

QWidget* CBCGPRibbonLinkCtrl::OnCreateWidget(QWidget* parent, BOOL)
{
    // Both texts are escaped because the label reads HTML, where a quote in the link would end the
    // attribute. Passing them in one arg call fills both places in a single pass, so a "%2" inside
    // the link stays as it is.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(m_strLink.toHtmlEscaped(),
                                                                       GetDisplayText().toHtmlEscaped()),
                             parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // By default QLabel only reports an activated link and does not open it, so mouse and keyboard
    // take the same path through OpenLink as the key tip.
    QObject::connect(label, &QLabel::linkActivated, label, [this] { OpenLink(); });
    return label;
}
