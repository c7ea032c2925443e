/*
 * Push buttons that report to the window owning them with WM_COMMAND, together with the colour
 * conversions they share. NotifyOwner is the common way out: a plain click, a menu command and a
 * chosen colour all end there. The menu and colour buttons store the choice first and notify
 * afterwards, so the owner's handler can read the new value from the button. The colour button
 * builds its popup afresh for each click from the palette and the labels set at that moment.
 */
#include "platform/pack/CBCGPButton.h"

#include "platform/base/Ask.h"
#include "platform/framework/CCmdTarget.h"

#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Shared by the hit test and the painting, so that the arrow drawn and the area that reacts stay
// together.
constexpr int kArrowWidth = 14;

const QList<COLORREF>& defaultPalette()
{
    static const QList<COLORREF> colors = {
        RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),
        RGB(0, 51, 102),    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),
        RGB(128, 0, 0),     RGB(255, 102, 0),   RGB(128, 128, 0),   RGB(0, 128, 0),
        RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153), RGB(128, 128, 128),
        RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
        RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153),
        RGB(255, 0, 255),   RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
        RGB(0, 255, 255),   RGB(0, 204, 255),   RGB(153, 51, 102),  RGB(192, 192, 192),
        RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153), RGB(204, 255, 204),
        RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255),
    };
    return colors;
}

} // namespace

QColor ColorFromRef(COLORREF c)
{
    // CLR_AUTOMATIC is a marker and not a colour; callers replace it by the automatic colour
    // before converting.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF RefFromColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

bool AskMoreColors(COLORREF& colour, const QString& title)
{
    PromptRequest request;
    request.kind = PromptRequest::Color;
    request.caption = title;
    // The colour travels as text both ways: RGB(255, 102, 0) is sent as "#ff6600". A cancelled
    // prompt or an answer that names no colour leaves the caller's value untouched.
    request.path = ColorFromRef(colour).name();
    const PromptAnswer answer = Ask(request);
    const QColor chosen(answer.text);
    if (answer.result != IDOK || !chosen.isValid())
        return false;
    colour = RefFromColor(chosen);
    return true;
}

void NotifyOwner(QWidget* control, WORD code)
{
    // The search starts at the parent, so the control itself is not taken for its owner. Without
    // an owner the notification is dropped.
    CWnd* owner = control ? pack::OwnerWnd(control->parentWidget()) : nullptr;
    if (!owner)
        return;
    // Control id in the low word, notification code in the high word: id 1000 with code 1 gives
    // 0x103E8. Only the low 16 bits of the id survive.
    const WPARAM w = WPARAM(WORD(pack::ControlId(control))) | (WPARAM(code) << 16);
    owner->SendMessage(WM_COMMAND, w, LPARAM(control));
}

// Image buttons.

CBCGPButton::CBCGPButton(QWidget* parent) : QPushButton(parent)
{
    QObject::connect(this, &QPushButton::clicked, this, [this] { NotifyOwner(this); });
}

void CBCGPButton::SetImage(const QIcon& icon)
{
    setIcon(icon);
}

// Menu buttons.

CBCGPMenuButton::CBCGPMenuButton(QWidget* parent) : QPushButton(parent) {}

void CBCGPMenuButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QPushButton::mousePressEvent(e);
        return;
    }
    // On a button 100 wide the arrow part begins at x = 86.
    const bool onArrow = e->position().x() >= width() - kArrowWidth;
    // Until a command has been chosen m_nMenuResult is 0, and a press on the face opens the menu
    // as well.
    if (m_bDefaultClick && !onArrow && m_nMenuResult) {
        // The face repeats the kept command.
        NotifyOwner(this);
        return;
    }
    ShowMenu();
}

void CBCGPMenuButton::ShowMenu()
{
    if (!m_hMenu)
        return;
    // The base class does not see this press, so the pressed look is set by hand for as long as
    // exec keeps the menu open.
    setDown(true);
    QAction* chosen =
        m_hMenu->exec(mapToGlobal(m_bRightArrow ? QPoint(width(), 0) : QPoint(0, height())));
    setDown(false);
    // A dismissed menu gives null. An entry without a command id is ignored too, since 0 means
    // that nothing was chosen; the earlier choice is kept in both cases.
    if (chosen && GetActionCommandId(chosen))
        ChooseCommand(GetActionCommandId(chosen));
}

void CBCGPMenuButton::ChooseCommand(UINT nID)
{
    m_nMenuResult = nID;
    NotifyOwner(this);
}

void CBCGPMenuButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // Ends 2 pixels short of the right edge, which keeps the arrow off the button's frame.
    opt.rect = QRect(width() - kArrowWidth, 0, kArrowWidth - 2, height());
    style()->drawPrimitive(m_bRightArrow ? QStyle::PE_IndicatorArrowRight
                                         : QStyle::PE_IndicatorArrowDown,
                           &opt, &p, this);
}

// Colour buttons.

CBCGPColorButton::CBCGPColorButton(QWidget* parent)
    : QPushButton(parent), m_palette(defaultPalette())
{
    setMinimumWidth(48);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        QMenu* popup = BuildPopup();
        popup->exec(mapToGlobal(QPoint(0, height())));
        // exec returns once the popup has closed; the deletion is left to the event loop, so a
        // popup is not destroyed under its own handlers.
        popup->deleteLater();
    });
}

void CBCGPColorButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

void CBCGPColorButton::EnableAutomaticButton(const QString& label, COLORREF colorAutomatic,
                                             BOOL bEnable)
{
    // An empty label is what marks the entry as switched off, so enabling it with an empty label
    // hides it as well. The colour is kept either way, because it is what CLR_AUTOMATIC is drawn
    // with.
    m_strAutomatic = bEnable ? label : QString();
    m_automatic = colorAutomatic;
}

void CBCGPColorButton::EnableOtherButton(const QString& label, BOOL, BOOL bEnable)
{
    m_strOther = bEnable ? label : QString();
}

void CBCGPColorButton::choose(COLORREF color)
{
    // SetColor alone does not notify, so a program can set the colour without getting a command
    // back.
    SetColor(color);
    NotifyOwner(this);
}

QMenu* CBCGPColorButton::BuildPopup()
{
    auto* menu = new QMenu(this);
    menu->setAccessibleName(accessibleName() + " colours");
    if (!m_strAutomatic.isEmpty()) {
        QAction* a = menu->addAction(m_strAutomatic);
        // The marker is stored rather than the colour behind it, so the swatch follows a later
        // change of the automatic colour.
        QObject::connect(a, &QAction::triggered, this, [this] { choose(CLR_AUTOMATIC); });
    }
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < m_palette.size(); ++i) {
        const COLORREF c = m_palette[i];
        auto* cell = new QToolButton(grid);
        cell->setFixedSize(16, 16);
        cell->setAutoRaise(true);
        cell->setStyleSheet(
            QStringLiteral("background:%1;border:1px solid gray").arg(ColorFromRef(c).name()));
        cell->setAccessibleName(ColorFromRef(c).name());
        // A tool button inside the menu is not a menu entry and does not close it, so the menu is
        // closed here before the owner is told.
        QObject::connect(cell, &QToolButton::clicked, menu, [this, c, menu] {
            menu->close();
            choose(c);
        });
        // Filled row by row: with 8 columns, entry 10 lands in row 1, column 2. m_nColumns must
        // not be 0.
        layout->addWidget(cell, i / m_nColumns, i % m_nColumns);
    }
    // A menu holds actions only, so the grid is wrapped in one; the action takes over the widget.
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(grid);
    menu->addAction(holder);
    if (!m_strOther.isEmpty()) {
        QAction* a = menu->addAction(m_strOther);
        QObject::connect(a, &QAction::triggered, this, [this] {
            // The prompt needs a real colour to start from, so the marker is resolved first.
            COLORREF colour = m_color == CLR_AUTOMATIC ? m_automatic : m_color;
            if (AskMoreColors(colour))
                choose(colour);
        });
    }
    AddExtraEntries(menu);
    return menu;
}

void CBCGPColorButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    const COLORREF shown = m_color == CLR_AUTOMATIC ? m_automatic : m_color;
    p.fillRect(swatch, ColorFromRef(shown));
    p.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so it is
    // shrunk to stay on the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
