/*
 * Turns a tool bar's commands into a wrapping grid of buttons, with a framed information box under
 * the last row when there is room. Loading moves the actions out of the base tool bar's row into
 * buttons kept in m_buttons. The column count, the cell size and the number of buttons then decide
 * the preferred size, each button's place and the box. A load, a resize or a new column count runs
 * the layout again, and painting relies on the rectangle the layout left.
 */
#include "editor/CToolBarPalette.h"

#include "platform/framework/CCmdTarget.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMargin = 5;
constexpr int kMinInfoHeight = 11;

} // namespace

CToolBarPalette::CToolBarPalette(QWidget* parent) : CBCGPToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

BOOL CToolBarPalette::LoadToolBar(UINT nResId, UINT nImagesId)
{
    AddToolBarForImageCollection(nResId, nImagesId);
    if (!CBCGPToolBar::LoadToolBar(nResId, nImagesId))
        return FALSE;
    // Old buttons go only after the base load succeeds, so a failed load leaves m_buttons as it
    // was. Menus set on them by SetKindMenu go too and must be set again after a reload.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The tool bar's own row gives way to the grid: its actions move to buttons placed here.
    const QList<QAction*> commands = actions();
    for (QAction* action : commands) {
        if (action->isSeparator())
            continue;
        removeAction(action);
        // The action leaves the tool bar's row but stays a child of the palette, which keeps it
        // alive for its button.
        action->setParent(this);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setAccessibleName(action->text());
        button->setObjectName(QStringLiteral("tool-%1").arg(GetActionCommandId(action)));
        // A child widget made while its parent is already visible stays hidden until it is shown.
        button->show();
        m_buttons.append(button);
    }
    updateGeometry();
    AdjustLocations();
    return TRUE;
}

int CToolBarPalette::GetRows() const
{
    // Rounds up, so a part-filled row counts: 20 buttons in 9 columns give (20 + 8) / 9 = 3. The
    // division relies on m_nColumns being at least 1, which SetColumns keeps.
    return m_buttons.isEmpty() ? 0 : int((m_buttons.size() + m_nColumns - 1) / m_nColumns);
}

void CToolBarPalette::SetColumns(int nColumns)
{
    nColumns = std::max(1, nColumns);
    if (nColumns == m_nColumns)
        return;
    m_nColumns = nColumns;
    updateGeometry();
    AdjustLocations();
}

QSize CToolBarPalette::CalcSize() const
{
    // Nine columns and 20 buttons give 9 * 28 + 10 = 262 by 3 * 28 + 10 = 94.
    return {m_cell.width() * m_nColumns + 2 * kMargin, GetRows() * m_cell.height() + 2 * kMargin};
}

void CToolBarPalette::AdjustLocations()
{
    const QRect client = rect();
    QPoint at(client.left() + kMargin, client.top() + kMargin);
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setGeometry(QRect(at, m_cell));
        // The last button starts no new row, even when it fills its own.
        const bool endsRow = (i + 1) % m_nColumns == 0;
        if (endsRow && i + 1 < m_buttons.size())
            at = QPoint(client.left() + kMargin, at.y() + m_cell.height());
        else
            at.rx() += m_cell.width();
    }
    const int rowsBottom = client.top() + kMargin + GetRows() * m_cell.height();
    // With three rows rowsBottom is 89, so a client 94 high (bottom 93) has no room for 28 more
    // pixels and the box is empty; one 150 high gets a box 60 - 10 = 50 high.
    if (rowsBottom + m_cell.height() > client.bottom())
        m_rcInfo = QRect();
    else
        m_rcInfo = QRect(client.left(), rowsBottom, client.width(), client.bottom() - rowsBottom)
                       .adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QToolButton* CToolBarPalette::GetPaletteButton(UINT nID) const
{
    for (QToolButton* button : m_buttons)
        if (button->defaultAction() && GetActionCommandId(button->defaultAction()) == nID)
            return button;
    return nullptr;
}

bool CToolBarPalette::SetKindMenu(UINT nID, const QList<KindChoice>& kinds,
                                  std::function<void(int)> choose)
{
    QToolButton* button = GetPaletteButton(nID);
    if (!button)
        return false;
    // The menu is a child of the button because setMenu does not take ownership.
    auto* menu = new QMenu(button);
    for (const KindChoice& choice : kinds) {
        QAction* entry = menu->addAction(QIcon::fromTheme(choice.icon), choice.text);
        entry->setData(choice.kind);
        // Each entry keeps its own copy of choose and its kind, so neither the list nor the
        // caller's function has to outlive this call.
        QObject::connect(entry, &QAction::triggered, button,
                         [choose, kind = choice.kind] { choose(kind); });
    }
    button->setMenu(menu);
    // A click on the button keeps choosing its own tool; the arrow opens the other kinds.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return true;
}

void CToolBarPalette::resizeEvent(QResizeEvent* event)
{
    CBCGPToolBar::resizeEvent(event);
    AdjustLocations();
}

void CToolBarPalette::paintEvent(QPaintEvent* event)
{
    CBCGPToolBar::paintEvent(event);
    // An empty box has height 0 and stops here too.
    if (m_rcInfo.height() < kMinInfoHeight)
        return;
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(m_rcInfo.topLeft(), m_rcInfo.topRight());
    painter.drawLine(m_rcInfo.topLeft(), m_rcInfo.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(m_rcInfo.bottomLeft(), m_rcInfo.bottomRight());
    painter.drawLine(m_rcInfo.topRight(), m_rcInfo.bottomRight());
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(m_rcInfo, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Info"));
}

int CToolBarPalette::PlaceAtTop(int nWidth)
{
    // The 10 is the margin on both sides: a width of 200 gives 190 / 28 = 6 columns, and a width
    // too small for one cell still gives 1. The columns must be set before CalcSize, whose height
    // depends on them.
    SetColumns(std::max(1, (nWidth - 10) / std::max(1, m_cell.width())));
    const int height = CalcSize().height();
    setGeometry(0, 0, nWidth, height);
    return height;
}
