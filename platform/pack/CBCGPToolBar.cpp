/*
 * Fills toolbars from lists of command ids and keeps their actions tied to the frame's commands.
 * LoadToolBar registers the icons and passes the resource's ids through SetButtons to
 * InsertButton, which has a CBCGPToolbarButton or a derived class create the action or widget.
 * Those objects are descriptions: what they create lives on in the bar after they are gone.
 * AddCommandAction does the binding, and the command id set on an action is what CommandToIndex
 * and ReplaceButton search by. The customise button is kept at the end and does not count as a
 * button.
 */
#include "platform/pack/CBCGPToolBar.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/PackIds.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Command id -> icon name; filled at start-up on the user-interface thread.
QHash<UINT, QString>& commandImages()
{
    // One table serves all toolbars; it is made on the first call.
    static QHash<UINT, QString> images;
    return images;
}

QString commandText(UINT nID)
{
    // The tooltip line of the prompt string names the command.
    const QString prompt = LoadStringText(nID);
    // A prompt "Open a file\nOpen" gives "Open", one without a second line gives its first line,
    // and an id with no string gives its number as text.
    const QString tip = prompt.section('\n', 1, 1);
    if (!tip.isEmpty())
        return tip;
    return prompt.isEmpty() ? QString::number(nID) : prompt.section('\n', 0, 0);
}

QIcon colorIcon(COLORREF c)
{
    QPixmap pm(16, 16);
    // COLORREF holds red in its low byte, the reverse of QRgb, so the parts are taken out one by
    // one.
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return QIcon(pm);
}

} // namespace

CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, const QIcon& image, const QString& text)
    : m_nID(uiID)
    , m_image(image)
    , m_strText(text)
{
}

// Copies the object with its real type, so InsertButton and ReplaceButton need not know it. A
// derived class without its own Clone would be cut down to the base.
std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarButton::Clone() const
{
    return std::make_unique<CBCGPToolbarButton>(*this);
}

QAction* CBCGPToolbarButton::Create(CBCGPToolBar* pBar, QAction* before)
{
    // Text and image given to the button win; the string resource and the icon table fill in for
    // what is missing.
    return pBar->AddCommandAction(m_nID, m_strText.isEmpty() ? commandText(m_nID) : m_strText,
                                  m_image.isNull() ? CBCGPToolBar::GetCommandImage(m_nID) : m_image, before);
}

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, const QList<MenuItemResource>& menu, const QIcon& image,
                                               const QString& text)
    : CBCGPToolbarButton(uiID, image, text)
    , m_menu(menu)
{
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarMenuButton::Clone() const
{
    return std::make_unique<CBCGPToolbarMenuButton>(*this);
}

QAction* CBCGPToolbarMenuButton::Create(CBCGPToolBar* pBar, QAction* before)
{
    auto* button = new QToolButton(pBar);
    button->setText(m_strText);
    button->setAccessibleName(kit::PlainCaption(m_strText));
    button->setIcon(m_image);
    button->setToolButtonStyle(m_image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    CWnd* owner = pBar->GetFrame() ? pBar->GetFrame()->GetFrame() : nullptr;
    button->setMenu(CBCGPFrameImpl::BuildMenu(m_menu, owner, button));
    // With a command the button is split: the face runs the command and the arrow opens the menu.
    // Without one the whole button opens the menu.
    if (m_nID) {
        QAction* face = pBar->AddCommandAction(m_nID, m_strText, m_image, nullptr);
        // AddCommandAction puts its action on the bar, where it would show as a second button. It
        // is taken off again and given to the tool button, so that both are destroyed together.
        pBar->removeAction(face);
        face->setParent(button);
        // The default action lends the button its text, icon and enabled state, so the button
        // greys out with the command.
        button->setDefaultAction(face);
        button->setToolButtonStyle(m_image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
        button->setPopupMode(QToolButton::InstantPopup);
    }
    QAction* action = before ? pBar->insertWidget(before, button) : pBar->addWidget(button);
    // The bar holds the widget's action, not the command's, so it needs the id too for lookups to
    // find the button.
    SetActionCommandId(action, m_nID);
    return action;
}

CBCGPToolbarComboBoxButton::CBCGPToolbarComboBoxButton(UINT uiID, int nWidth, const QStringList& items, BOOL bEdit)
    : CBCGPToolbarButton(uiID)
    , m_nWidth(nWidth)
    , m_items(items)
    , m_bEdit(bEdit)
{
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarComboBoxButton::Clone() const
{
    return std::make_unique<CBCGPToolbarComboBoxButton>(*this);
}

QComboBox* CBCGPToolbarComboBoxButton::CreateCombo(CBCGPToolBar* pBar) const
{
    return new QComboBox(pBar);
}

void CBCGPToolbarComboBoxButton::ConnectCommand(QComboBox* combo, QAction* command) const
{
    // activated is sent when the user picks an entry, not when code changes the current one, so
    // updating the combo does not run the command.
    QObject::connect(combo, &QComboBox::activated, command, [command] { command->trigger(); });
}

QAction* CBCGPToolbarComboBoxButton::Create(CBCGPToolBar* pBar, QAction* before)
{
    QComboBox* combo = CreateCombo(pBar);
    combo->setEditable(m_bEdit);
    // Text typed by the user does not become a new entry in the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(m_items);
    combo->setMinimumWidth(m_nWidth);
    combo->setAccessibleName(commandText(m_nID).isEmpty() ? QString::number(m_nID) : commandText(m_nID));
    // Shows each font name in its own font.
    if (dynamic_cast<const CBCGPToolbarFontCombo*>(this))
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemData(i, QFont(combo->itemText(i)), Qt::FontRole);
    // This command action stays off the bar: it runs the command when an entry is picked, and its
    // enabled state is copied to the combo by the changed handler below.
    QAction* command = pBar->AddCommandAction(m_nID, commandText(m_nID), {}, nullptr);
    pBar->removeAction(command);
    command->setParent(combo);
    ConnectCommand(combo, command);
    QObject::connect(command, &QAction::changed, combo, [combo, command] { combo->setEnabled(command->isEnabled()); });
    QAction* action = before ? pBar->insertWidget(before, combo) : pBar->addWidget(combo);
    SetActionCommandId(action, m_nID);
    return action;
}

CBCGPToolbarFontCombo::CBCGPToolbarFontCombo(UINT uiID, int nWidth)
    : CBCGPToolbarComboBoxButton(uiID, nWidth, QFontDatabase::families(), TRUE)
{
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarFontCombo::Clone() const
{
    return std::make_unique<CBCGPToolbarFontCombo>(*this);
}

CBCGPToolbarFontSizeCombo::CBCGPToolbarFontSizeCombo(UINT uiID, int nWidth)
    : CBCGPToolbarComboBoxButton(uiID, nWidth,
                                 {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                                  "48", "72"},
                                 TRUE)
{
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarFontSizeCombo::Clone() const
{
    return std::make_unique<CBCGPToolbarFontSizeCombo>(*this);
}

CBCGPColorMenuButton::CBCGPColorMenuButton(UINT uiID, const QString& text, const QList<COLORREF>& colors)
    : CBCGPToolbarButton(uiID, {}, text)
    , m_colors(colors)
{
}

std::unique_ptr<CBCGPToolbarButton> CBCGPColorMenuButton::Clone() const
{
    return std::make_unique<CBCGPColorMenuButton>(*this);
}

QAction* CBCGPColorMenuButton::Create(CBCGPToolBar* pBar, QAction* before)
{
    auto* button = new QToolButton(pBar);
    button->setText(m_strText);
    button->setAccessibleName(kit::PlainCaption(m_strText));
    button->setIcon(colorIcon(m_color));
    QAction* command = pBar->AddCommandAction(m_nID, m_strText, colorIcon(m_color), nullptr);
    pBar->removeAction(command);
    command->setParent(button);
    auto* menu = new QMenu(button);
    for (COLORREF c : m_colors) {
        // The entry's text is the colour in hex: RGB(255, 0, 0) reads "#ff0000".
        QAction* pick = menu->addAction(colorIcon(c), QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name());
        QObject::connect(pick, &QAction::triggered, button, [button, command, c] {
            // The colour must be in the action's data before the trigger, since that is where a
            // handler can read it. The lambda captures values and widgets but not this, because
            // the description may be gone by then.
            command->setData(uint(c));
            button->setIcon(colorIcon(c));
            command->trigger();
        });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    QAction* action = before ? pBar->insertWidget(before, button) : pBar->addWidget(button);
    SetActionCommandId(action, m_nID);
    return action;
}

// ---------------------------------------------------------------------------------------------

CBCGPToolBar::CBCGPToolBar(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(16, 16));
}

QIcon CBCGPToolBar::GetCommandImage(UINT nID)
{
    return CBCGPRibbonBar::LoadIcon(commandImages().value(nID));
}

void CBCGPToolBar::SetCommandImage(UINT nID, const QString& iconName)
{
    // A later name for the same command replaces the earlier one. Buttons already created keep
    // their icon, as the table is read when a button is made.
    commandImages().insert(nID, iconName);
}

BOOL CBCGPToolBar::AddToolBarForImageCollection(UINT nResId, UINT nImagesId)
{
    const std::optional<ToolBarResource> bar = uires::FindToolBar(nResId);
    const QStringList strip = uires::FindImageStrip(nImagesId ? nImagesId : nResId);
    if (!bar || strip.isEmpty())
        return FALSE;
    int image = 0;
    // Separators have id 0 and use up no image, while an empty name in the strip does. Buttons
    // {10, 0, 11} with the strip {a, b} give a to 10 and b to 11.
    for (UINT id : bar->buttons)
        if (id != 0) {
            if (image < strip.size() && !strip[image].isEmpty())
                SetCommandImage(id, strip[image]);
            ++image;
        }
    return TRUE;
}

QAction* CBCGPToolBar::AddCommandAction(UINT nID, const QString& text, const QIcon& image, QAction* before)
{
    auto* action = new QAction(image, text, this);
    action->setObjectName(QString::number(nID));
    if (image.isNull())
        action->setIconText(text);
    if (before)
        insertAction(before, action);
    else
        addAction(action);
    // Without a frame the action just carries its id, so lookups by command still work.
    if (CFrameWnd* frame = m_pFrame ? m_pFrame->GetFrame() : nullptr)
        frame->BindCommand(action, nID);
    else
        SetActionCommandId(action, nID);
    // The bar makes the button when the action is added, so this has to come after the insertion.
    if (QWidget* w = widgetForAction(action))
        w->setAccessibleName(text);
    return action;
}

BOOL CBCGPToolBar::LoadToolBar(UINT nResId, UINT nImagesId)
{
    if (!uires::FindToolBar(nResId))
        return FALSE;
    m_nResId = nResId;
    m_nImagesId = nImagesId;
    // The icons go into the table before load, because the buttons look them up as they are
    // created. A missing image strip does not stop the toolbar from loading.
    AddToolBarForImageCollection(nResId, nImagesId);
    setObjectName(QStringLiteral("ToolBar-%1").arg(nResId));
    load();
    // OnReset and the frame's message come once the buttons exist, so code that replaces some of
    // them finds them in place.
    OnReset();
    if (CFrameWnd* frame = m_pFrame ? m_pFrame->GetFrame() : nullptr)
        frame->SendMessage(BCGM_RESETTOOLBAR, nResId, 0);
    return TRUE;
}

void CBCGPToolBar::load()
{
    clearButtons();
    const std::optional<ToolBarResource> bar = uires::FindToolBar(m_nResId);
    if (bar)
        SetButtons(bar->buttons);
}

void CBCGPToolBar::RestoreOriginalState()
{
    // A user-defined bar has no resource to go back to, so it is emptied.
    if (m_bUserDefined) {
        clearButtons();
        return;
    }
    load();
    OnReset();
    if (CFrameWnd* frame = m_pFrame ? m_pFrame->GetFrame() : nullptr)
        frame->SendMessage(BCGM_RESETTOOLBAR, m_nResId, 0);
}

void CBCGPToolBar::SetButtons(const QList<UINT>& ids)
{
    clearButtons();
    for (UINT id : ids)
        InsertButton(id);
}

// The positions used by InsertButton and CommandToIndex refer to this list, in which separators
// count and the customise button does not.
QList<QAction*> CBCGPToolBar::buttons() const
{
    QList<QAction*> all = actions();
    all.removeOne(m_pCustomize);
    return all;
}

void CBCGPToolBar::clearButtons()
{
    // clear also takes the customise button off the bar, so it is made anew when a command for it
    // has been set.
    clear();
    if (m_nCustomizeCmd)
        addCustomizeButton();
}

void CBCGPToolBar::EnableCustomizeButton(UINT nCmd, const QString& text)
{
    m_nCustomizeCmd = nCmd;
    m_strCustomize = text;
    addCustomizeButton();
}

QWidget* CBCGPToolBar::GetCustomizeButton() const
{
    return m_pCustomize ? widgetForAction(m_pCustomize) : nullptr;
}

void CBCGPToolBar::addCustomizeButton()
{
    if (m_pCustomize) {
        removeAction(m_pCustomize);
        // Deleting the widget action also deletes the tool button it holds, with its menu.
        delete m_pCustomize;
    }
    auto* button = new QToolButton(this);
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setToolTip(kit::PlainCaption(m_strCustomize));
    button->setAccessibleName(kit::PlainCaption(m_strCustomize));
    auto* menu = new QMenu(button);
    QAction* command = menu->addAction(m_strCustomize);
    if (CFrameWnd* frame = m_pFrame ? m_pFrame->GetFrame() : nullptr)
        frame->BindCommand(command, m_nCustomizeCmd);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_pCustomize = addWidget(button);
    m_pCustomize->setObjectName(QStringLiteral("CustomizeButton"));
}

void CBCGPToolBar::InsertButton(UINT nID, int nIndex)
{
    // With three buttons, index 1 inserts before the second one; an index of 3 or a negative one
    // appends. Without a customise button, before is null and the new button goes to the very end.
    const QList<QAction*> current = buttons();
    // Appended buttons go before the customise button.
    QAction* before = nIndex >= 0 && nIndex < current.size() ? current[nIndex] : m_pCustomize;
    if (nID == 0) {
        QAction* sep = new QAction(this);
        sep->setSeparator(true);
        before ? insertAction(before, sep) : addAction(sep);
        return;
    }
    if (const CBCGPToolbarButton* own = m_pFrame ? m_pFrame->GetCommandButton(nID) : nullptr) {
        // The frame's description is cloned because it serves other insertions too. The clone
        // lasts for this statement only, so nothing that Create connects may refer back to it.
        own->Clone()->Create(this, before);
        return;
    }
    CBCGPToolbarButton(nID).Create(this, before);
}

QList<UINT> CBCGPToolBar::GetButtonIds() const
{
    QList<UINT> ids;
    // Writes separators as 0, the form that SetButtons takes.
    for (QAction* a : buttons())
        ids.append(a->isSeparator() ? 0 : GetActionCommandId(a));
    return ids;
}

int CBCGPToolBar::CommandToIndex(UINT nID) const
{
    const QList<QAction*> all = buttons();
    for (int i = 0; i < all.size(); ++i)
        if (!all[i]->isSeparator() && GetActionCommandId(all[i]) == nID)
            return i;
    return -1;
}

QAction* CBCGPToolBar::GetButtonAction(UINT nID) const
{
    const int i = CommandToIndex(nID);
    return i < 0 ? nullptr : buttons()[i];
}

int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button)
{
    int replaced = 0;
    // actions() returns a copy of the list, so the loop neither skips entries nor meets the
    // buttons it adds.
    for (QAction* a : actions()) {
        if (a->isSeparator() || GetActionCommandId(a) != uiCmd)
            continue;
        // The new button goes in before the old one is removed, and so takes over its place.
        button.Clone()->Create(this, a);
        removeAction(a);
        // Deletion is deferred, so the call may come from the old action's own signal.
        a->deleteLater();
        ++replaced;
    }
    return replaced;
}

void CBCGPToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pFrame)
        m_pFrame->OnToolbarContextMenu(event->globalPos());
    // Accepting the event keeps it from going on to the parent widget, with or without a frame.
    event->accept();
}
