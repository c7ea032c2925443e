/*
 * Gives a ribbon button a drop-down palette of colours. The panel button and a menu entry each get
 * a QMenu from BuildPaletteMenu, and that menu is refilled from the current settings every time it
 * opens. Cells report hovering through NotifyHighlight, which messages the parent frame, and
 * clicks through OnPick, which stores the colour, closes the menus, ends the highlight and only
 * then triggers the action. Palette widgets hold a shared link to the button instead of a plain
 * pointer; the destructor empties it, so each callback must test it first.
 */
#include "platform/pack/CBCGPRibbonElements.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/PackIds.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

namespace {

// Only the three low bytes count: 0x000000FF gives pure red, and the mark COLORREF(-1) would come
// out as white, so it has to be tested for before converting.
QColor fromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colour button

namespace {

using ColorButtonLink = std::shared_ptr<CBCGPRibbonColorButton*>;

// One colour of the palette; the pointer entering it is the highlight notice.
class ColorCell : public QToolButton
{
public:
    ColorCell(ColorButtonLink owner, int index, COLORREF color, int size, QWidget* parent)
        : QToolButton(parent), m_owner(std::move(owner)), m_index(index), m_color(color)
    {
        // The extra 4 pixels leave a 2-pixel rim around the colour for the auto-raise frame: a
        // size of 16 makes a 20-pixel cell whose fill in paintEvent is 16 by 16.
        setFixedSize(size + 4, size + 4);
        setAutoRaise(true);
        setAccessibleName(fromColorRef(color).name());
        // The link is read at the click, not when the cell is made, because the button may have
        // gone in between.
        connect(this, &QToolButton::clicked, this, [this] {
            if (CBCGPRibbonColorButton* owner = *m_owner)
                owner->OnPick(m_color);
        });
    }

protected:
    void enterEvent(QEnterEvent* e) override
    {
        if (CBCGPRibbonColorButton* owner = *m_owner)
            owner->NotifyHighlight(m_index, m_color);
        QToolButton::enterEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QToolButton::paintEvent(e);
        QPainter p(this);
        p.fillRect(rect().adjusted(2, 2, -2, -2), fromColorRef(m_color));
        p.setPen(Qt::gray);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so -3 puts the outline on the outermost pixels of the fill.
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }

private:
    ColorButtonLink m_owner;
    int m_index;
    COLORREF m_color;
};

// The palette; leaving it ends the highlight.
class ColorPalette : public QWidget
{
public:
    ColorPalette(ColorButtonLink owner, QWidget* parent) : QWidget(parent), m_owner(std::move(owner))
    {
        setAccessibleName("Color Palette");
    }

protected:
    // Qt sends no leave event to a parent when the pointer moves onto its child, so going from
    // cell to cell does not pass through -1; only leaving the whole palette does.
    void leaveEvent(QEvent* e) override
    {
        if (CBCGPRibbonColorButton* owner = *m_owner)
            owner->NotifyHighlight(-1, COLORREF(-1));
        QWidget::leaveEvent(e);
    }

private:
    ColorButtonLink m_owner;
};

} // namespace

CBCGPRibbonColorButton::CBCGPRibbonColorButton(UINT nID, const QString& text, int nSmallImage, COLORREF color)
    : CBCGPRibbonButton(nID, text, nSmallImage, -1)
    , m_color(color)
    , m_pSelf(std::make_shared<CBCGPRibbonColorButton*>(this))
{
}

CBCGPRibbonColorButton::~CBCGPRibbonColorButton()
{
    // From here on the palettes tell nobody: one may be hidden or deleted while the button's
    // widget goes, after this part of the button is gone.
    *m_pSelf = nullptr;
    // These menus can belong to another owner's menu, so deleting the button's widget would not
    // remove them. Those already deleted read as null through QPointer, and deleteLater lets a
    // menu that is still running a handler finish first.
    for (const QPointer<QMenu>& menu : std::as_const(m_paletteMenus))
        if (menu)
            menu->deleteLater();
}

void CBCGPRibbonColorButton::EnableAutomaticButton(const QString& label, COLORREF colorAutomatic, BOOL bEnable,
                                                   const QString& toolTip, BOOL bOnTop, BOOL)
{
    // An empty label is what switches the automatic button off: the palette tests the text and
    // keeps no separate flag. The change shows at the next opening.
    m_strAutomatic = bEnable ? label : QString();
    m_automaticColor = colorAutomatic;
    m_strAutomaticToolTip = toolTip;
    m_bAutomaticOnTop = bOnTop;
}

void CBCGPRibbonColorButton::EnableOtherButton(const QString& label, const QString& toolTip)
{
    m_strOther = label;
    m_strOtherToolTip = toolTip;
}

void CBCGPRibbonColorButton::EnableDocumentColors(const QString& label)
{
    m_strDocumentColors = label;
}

void CBCGPRibbonColorButton::AddColorsGroup(const QString& name, const QList<COLORREF>& colors)
{
    m_groups.append({name, colors});
}

// A position in this list is the index NotifyHighlight sends to the frame, so the order matters:
// colour groups as added, then document colours. With groups of 3 and 2 colours, the first
// document colour has index 5.
QList<CBCGPRibbonColorButton::Entry> CBCGPRibbonColorButton::CollectEntries()
{
    QList<Entry> entries;
    for (const Group& g : m_groups)
        for (COLORREF c : g.colors)
            entries.append({g.name, c});
    if (!m_strDocumentColors.isEmpty() && m_pRibbonBar && m_pRibbonBar->GetParentFrame()) {
        QList<COLORREF> document;
        // The frame receives the address of a local list, so it must fill the list before
        // SendMessage returns and must not keep the address.
        m_pRibbonBar->GetParentFrame()->SendMessage(BCGM_GETDOCUMENTCOLORS, m_nID,
                                                    LPARAM(reinterpret_cast<intptr_t>(&document)));
        for (COLORREF c : document)
            entries.append({m_strDocumentColors, c});
    }
    return entries;
}

void CBCGPRibbonColorButton::NotifyHighlight(int nIndex, COLORREF color)
{
    // Stored before the message goes out, so a handler that calls GetHighlightedColor already sees
    // the new value.
    m_highlighted = color;
    if (m_pRibbonBar && m_pRibbonBar->GetParentFrame())
        m_pRibbonBar->GetParentFrame()->SendMessage(BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM, WPARAM(nIndex),
                                                    LPARAM(reinterpret_cast<intptr_t>(this)));
}

// The order is the point here: the colour is stored first and the command sent last, so its
// handler finds the new colour in GetColor and no highlight still active.
void CBCGPRibbonColorButton::OnPick(COLORREF color)
{
    m_color = color;
    if (m_pOpenMenu) {
        // Closing the palette ends the highlight before the command runs.
        QMenu* menu = m_pOpenMenu;
        m_pOpenMenu = nullptr;
        // Climbs from the palette through the menus that contain it, closing each one. The climb
        // stops at the first parent that is not a QMenu, such as the tool button.
        for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w->parentWidget()))
            static_cast<QMenu*>(w)->close();
    }
    // Closing the menu normally resets the highlight through aboutToHide; this covers a pick made
    // while no open menu is recorded.
    if (m_highlighted != COLORREF(-1))
        NotifyHighlight(-1, COLORREF(-1));
    m_pAction->trigger();
}

void CBCGPRibbonColorButton::OnMoreColors()
{
    // The mark -1 is no real colour, so the dialog starts from the automatic colour in that case.
    // When AskMoreColors returns false, the colour stays and no command is sent.
    COLORREF colour = m_color == COLORREF(-1) ? m_automaticColor : m_color;
    if (AskMoreColors(colour, m_strOther.isEmpty() ? QString() : kit::PlainCaption(m_strOther)))
        OnPick(colour);
}

QMenu* CBCGPRibbonColorButton::BuildPaletteMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(GetDisplayText());
    // Drops the entries whose menus have been deleted since, so the list does not grow with each
    // palette built.
    m_paletteMenus.removeAll(nullptr);
    m_paletteMenus.append(menu);
    const ColorButtonLink self = m_pSelf;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, self, menu] {
        if (!*self)
            return;
        // Clearing deletes the previous QWidgetAction, which the menu owns, and with it the old
        // palette and its cells.
        menu->clear();
        m_pOpenMenu = menu;
        auto* palette = new ColorPalette(self, menu);
        auto* layout = new QVBoxLayout(palette);
        layout->setContentsMargins(4, 4, 4, 4);
        // Called at once, either before or after the cells, so capturing the locals by reference
        // is fine.
        auto addAutomatic = [&] {
            if (m_strAutomatic.isEmpty())
                return;
            auto* automatic = new QToolButton(palette);
            automatic->setText(m_strAutomatic);
            automatic->setAccessibleName(kit::PlainCaption(m_strAutomatic));
            automatic->setToolTip(m_strAutomaticToolTip);
            automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            QObject::connect(automatic, &QToolButton::clicked, automatic, [self] {
                if (*self)
                    (*self)->OnPick(COLORREF(-1));
            });
            layout->addWidget(automatic);
        };
        if (m_bAutomaticOnTop)
            addAutomatic();
        const QList<Entry> entries = CollectEntries();
        QString group = "\x01";
        QGridLayout* grid = nullptr;
        int column = 0;
        for (int i = 0; i < entries.size(); ++i) {
            // A new grid starts when the group name changes, so neighbouring groups with the same
            // name share one heading. The test of grid covers the first entry, and a nameless
            // group gets a grid without a heading.
            if (entries[i].group != group || !grid) {
                group = entries[i].group;
                if (!group.isEmpty())
                    layout->addWidget(new QLabel("<b>" + group.toHtmlEscaped() + "</b>", palette));
                grid = new QGridLayout;
                grid->setSpacing(0);
                layout->addLayout(grid);
                column = 0;
            }
            // The lower limit of 1 prevents a division by zero. With 5 columns, the seventh colour
            // of a group has column 6 and lands in row 1, column 1, counted from 0.
            const int columns = qMax(1, m_nColumns);
            grid->addWidget(new ColorCell(self, i, entries[i].color, m_nBoxSize, palette), column / columns,
                            column % columns);
            ++column;
        }
        if (!m_bAutomaticOnTop)
            addAutomatic();
        if (!m_strOther.isEmpty()) {
            auto* other = new QToolButton(palette);
            other->setText(m_strOther);
            other->setAccessibleName(kit::PlainCaption(m_strOther));
            other->setToolTip(m_strOtherToolTip);
            other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            QObject::connect(other, &QToolButton::clicked, other, [self] {
                CBCGPRibbonColorButton* button = *self;
                if (!button)
                    return;
                if (button->m_pOpenMenu)
                    button->m_pOpenMenu->close();
                button->OnMoreColors();
            });
            layout->addWidget(other);
        }
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(palette);
        menu->addAction(action);
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [self] {
        CBCGPRibbonColorButton* button = *self;
        // Leaving the palette may already have reported -1; the test keeps the frame from being
        // told twice.
        if (button && button->m_highlighted != COLORREF(-1))
            button->NotifyHighlight(-1, COLORREF(-1));
    });
    return menu;
}

QWidget* CBCGPRibbonColorButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("qvRibbonButton");
    button->setAutoRaise(true);
    const bool large = bLarge && IsLarge();
    button->setText(m_pAction->text());
    button->setIcon(large && !m_largeImage.isNull() ? m_largeImage : m_smallImage);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly
                               : large                ? Qt::ToolButtonTextUnderIcon
                                                      : Qt::ToolButtonTextBesideIcon);
    // The button copies the action's text and is not given it as default action, since a click
    // must be free to open the palette instead of sending the command.
    button->setMenu(BuildPaletteMenu(button));
    // With a default command, the face sends the command for the current colour and the arrow
    // opens the palette; without one, the whole button opens it.
    if (m_bDefaultCommand) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        QObject::connect(button, &QToolButton::clicked, button, [this] { m_pAction->trigger(); });
    } else {
        button->setPopupMode(QToolButton::InstantPopup);
    }
    FollowAction(button);
    return button;
}

void CBCGPRibbonColorButton::AddToMenu(QMenu* menu)
{
    // Making the target menu the parent is what lets OnPick find and close the enclosing menus.
    QMenu* palette = BuildPaletteMenu(menu);
    palette->setTitle(m_pAction->text());
    menu->addMenu(palette)->setObjectName(QString::number(m_nID));
}

void CBCGPRibbonColorButton::OnKeyTip()
{
    if (auto* button = qobject_cast<QToolButton*>(m_pWidget.data()))
        button->showMenu();
}
