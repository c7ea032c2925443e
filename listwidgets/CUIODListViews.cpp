/*
 * Shows one list control on screen and hands the user's drags and keys back to it. The views ask
 * the model for a cell's text, colours, font and tip by role, and the delegate paints the cell
 * from those answers and from the list's own row state. Keys pass the filter before the view sees
 * them, and drags begin through the list. The model, delegate, views and filter share nothing but
 * a plain pointer to the list, so the list has to outlive their use of it.
 */
#include "listwidgets/CUIODListViews.h"

#include "listwidgets/ControlKeys.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

using namespace explorerui;

namespace {

// Takes the channels out one by one because a COLORREF and a QRgb order them differently.
// CLR_INVALID is no colour, so data() tests row and cell colours for it before calling.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The text shortened to the width with "..." (at least its first character stays).
QString ShortenText(const QFontMetrics& metrics, const QString& text, int width, int offset,
                    bool* shortened)
{
    *shortened = false;
    // The offset is the padding on both sides together. A 97 pixel text with offset 4 needs 101,
    // so a width of 100 shortens it.
    if (text.isEmpty() || metrics.horizontalAdvance(text) + offset <= width)
        return text;
    *shortened = true;
    // With dots 9 pixels wide, width 100 and offset 4, the kept part may take 87 pixels at most.
    const int dots = metrics.horizontalAdvance("...");
    // Starts one short of the full length, since the whole text is known not to fit. A
    // one-character text gives n = 0, skips the loop and is kept whole before the dots.
    int n = int(text.size()) - 1;
    while (n > 1 && metrics.horizontalAdvance(text.left(n)) + offset + dots > width)
        --n;
    return text.left(std::max(n, 1)) + "...";
}

} // namespace

QVariant CUIODListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // The row data may be null, so each role below tests it before use. The row itself is not
    // checked against the list's size, so the index must belong to the current rows.
    CUIListCtrlData* data = m_pList->m_rows[size_t(row)].data;
    switch (role) {
    case Qt::DisplayRole:
        return m_pList->GetItemText(row, column);
    case Qt::DecorationRole:
        if (column == 0)
            if (const QIcon* icon = m_pList->GetRowIcon(row))
                return *icon;
        return {};
    case Qt::ForegroundRole:
        if (data && data->GetTextColor(column) != CLR_INVALID)
            return ToQColor(data->GetTextColor(column));
        return ToQColor(m_pList->m_crTextColor);
    case Qt::BackgroundRole:
        // A colour for the whole row wins over the cell's own, and the list's background is the
        // last resort.
        if (const COLORREF row = m_pList->GetRowBkColor(index.row()); row != CLR_INVALID)
            return ToQColor(row);
        if (data && data->GetBkColor(column) != CLR_INVALID)
            return ToQColor(data->GetBkColor(column));
        return ToQColor(m_pList->m_crTextBkColor);
    case Qt::FontRole:
        // Without a font of its own the cell answers with an empty QVariant, which leaves the
        // view's font in place.
        if (data && data->GetFont(column))
            return *data->GetFont(column);
        return {};
    case Qt::TextAlignmentRole:
        return int(Alignment(column) | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
        const QString tip = m_pList->GetItemTip(row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

namespace {

// Paints every cell of both views: the row's colours and fonts, its cell drawers, cut rows
// faded, and texts shortened with "..." (a shortened text is always left-aligned).
class CUIODListDelegate : public QStyledItemDelegate
{
public:
    explicit CUIODListDelegate(CUIODListCtrl* list) : QStyledItemDelegate(nullptr), m_pList(list) {}

    // The icon view goes through Qt's standard item painting with adjusted options, while the
    // details view is painted by hand. Each path out restores the painter, as opacity, pen or font
    // would otherwise leak into the next cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int row = index.row();
        const int column = index.column();
        const bool details = qobject_cast<const QTreeView*>(option.widget) != nullptr;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool cut = (m_pList->GetItemState(row) & LVIS_CUT) != 0;
        if (!details) {
            painter->save();
            if (cut)
                painter->setOpacity(0.5);
            // The row a drag would drop on shows as chosen.
            if (row == m_pList->GetDropRow())
                opt.state |= QStyle::State_Selected | QStyle::State_Active;
            QStyledItemDelegate::paint(painter, opt, index);
            painter->restore();
            return;
        }
        const bool selected = opt.state & QStyle::State_Selected;
        // The row a drag would drop on shows as chosen.
        const bool focused = (option.widget && option.widget->hasFocus()) || row == m_pList->GetDropRow();
        CUIListCtrlData* data = m_pList->GetItemData(row);
        painter->save();
        const QColor back = index.data(Qt::BackgroundRole).value<QColor>();
        QColor text = index.data(Qt::ForegroundRole).value<QColor>();
        // A selected row is filled when it counts as focused. Otherwise it keeps its own
        // background and text colour and gets a frame in the highlight colour.
        if (selected && focused) {
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Active, QPalette::Highlight));
            text = opt.palette.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            painter->fillRect(opt.rect, back);
            if (selected) {
                painter->setPen(opt.palette.color(QPalette::Active, QPalette::Highlight));
                // A one pixel pen draws drawRect one pixel past the width and height, so the
                // rectangle is cut by one to stay inside the cell.
                painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            }
        }
        if (CCellDrawer* drawer = data ? data->GetCellDrawer(column) : nullptr) {
            const QRect r = opt.rect;
            // QRect::right() is the last pixel inside, so 1 is added to pass an outer edge: a cell
            // at 10 with width 50 gives right() 59 and passes 60. The return below leaves out
            // icon, text and grid lines for such a cell.
            drawer->Draw(*painter, r.left(), r.top(), r.right() + 1, r.bottom() + 1, selected);
            painter->restore();
            return;
        }
        QRect area = opt.rect;
        const int lineHeight = odlist::kSmallIcon + 1;
        const bool ownerDrawn = m_pList->GetStyle() & LVS_OWNERDRAWFIXED;
        // An owner-drawn row has two lines: the first takes the top 17 pixels (16 + 1), the
        // description the space beneath.
        QRect line = ownerDrawn ? QRect(area.left(), area.top(), area.width(), lineHeight) : area;
        if (column == 0 && !opt.icon.isNull()) {
            const QRect iconRect(line.left() + 2, line.top() + (line.height() - odlist::kSmallIcon) / 2,
                                 odlist::kSmallIcon, odlist::kSmallIcon);
            if (cut)
                painter->setOpacity(0.5);
            opt.icon.paint(painter, iconRect);
            painter->setOpacity(1.0);
            // The text starts after the icon: with the line at 0 the icon covers 2 to 17, so the
            // line now begins at 20.
            line.setLeft(iconRect.right() + 3);
        }
        painter->setFont(opt.font);
        painter->setPen(text);
        // The offset must stay twice the inset below, or ShortenText would measure a different
        // width from the one drawn into.
        const int offset = column == 0 ? 4 : 12;
        const int inset = column == 0 ? 2 : 6;
        bool shortened = false;
        const QString shown = ShortenText(opt.fontMetrics, opt.text, line.width(), offset, &shortened);
        Qt::Alignment align = shortened ? Qt::AlignLeft : (opt.displayAlignment & Qt::AlignHorizontal_Mask);
        painter->drawText(line.adjusted(inset, 0, -inset, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                          shown);
        // The description is placed in the whole cell area, so the icon does not push it right. A
        // null data pointer gives a null cast and draws nothing.
        if (ownerDrawn && column == 0)
            if (auto* textRow = dynamic_cast<CUIStrListCtrlData*>(data);
                textRow && !textRow->GetDescription().isEmpty())
                painter->drawText(area.adjusted(inset, lineHeight, -inset, 0),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                  textRow->GetDescription());
        // Drawn last so that neither background nor text covers the lines. Each cell draws its
        // right and bottom edges, and its neighbours supply the other two.
        if (m_pList->GetExtendedStyle() & LVS_EX_GRIDLINES) {
            painter->setPen(opt.palette.color(QPalette::Midlight));
            painter->drawLine(area.topRight(), area.bottomRight());
            painter->drawLine(area.bottomLeft(), area.bottomRight());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Just the owner-drawn details rows take the list's measured height; the icon view keeps
        // Qt's hint.
        if (qobject_cast<const QTreeView*>(option.widget) && (m_pList->GetStyle() & LVS_OWNERDRAWFIXED))
            size.setHeight(m_pList->MeasureItem());
        return size;
    }

private:
    CUIODListCtrl* m_pList;
};

// Paints the empty-list text below the header (the details view) or at the top.
void PaintEmptyText(QWidget* viewport, const QString& text, int top)
{
    QPainter painter(viewport);
    const QRect area = viewport->rect().adjusted(0, top, 0, 0);
    painter.fillRect(area, viewport->palette().color(QPalette::Base));
    if (text.isEmpty())
        return;
    painter.setPen(viewport->palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// One of the list's two views: paints the empty-list text and starts its drags through the list,
// which builds the payload.
template <class View> class ODView : public View
{
public:
    explicit ODView(CUIODListCtrl* list) : m_pList(list) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base view paints first, because the empty-list fill would otherwise be painted over,
        // and its painter has to end before another opens on the same viewport.
        View::paintEvent(event);
        if (m_pList->GetItemCount() == 0)
            PaintEmptyText(this->viewport(), m_pList->GetEmptyListText(), 10);
    }
    // The actions offered by Qt are ignored. The list gets whether the right button is down and
    // the cursor in viewport coordinates.
    void startDrag(Qt::DropActions) override
    {
        m_pList->BeginDrag(QGuiApplication::mouseButtons() & Qt::RightButton,
                           this->viewport()->mapFromGlobal(QCursor::pos()));
    }

private:
    CUIODListCtrl* m_pList;
};

// The list's own keys, taken before any frame shortcut, and the Enter notice.
class ListKeyFilter : public QObject
{
public:
    explicit ListKeyFilter(CUIODListCtrl* list) : QObject(nullptr), m_pList(list) {}

    static UINT MessageFor(const QKeyEvent* key) { return ControlKeyMessage(key, true); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Accepting the override makes Qt send the key on as an ordinary KeyPress instead of
        // firing a shortcut, and the message is posted from there.
        if (event->type() == QEvent::ShortcutOverride) {
            if (MessageFor(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (const UINT message = MessageFor(key)) {
                // wParam 1: Shift was held (Shift+Delete deletes for good).
                m_pList->PostMessage(message, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
                return true;
            }
            // Enter is reported to the list but not swallowed, so the view still handles the key
            // afterwards.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && key->modifiers() == Qt::NoModifier)
                m_pList->OnReturnKey();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CUIODListCtrl* m_pList;
};

} // namespace

namespace odlist {

// The delegate, views and key filter are created without a parent, so the caller has to give them
// an owner or delete them.
QAbstractItemDelegate* NewDelegate(CUIODListCtrl* list)
{
    return new CUIODListDelegate(list);
}

QListView* NewIconView(CUIODListCtrl* list)
{
    return new ODView<QListView>(list);
}

QTreeView* NewDetailsView(CUIODListCtrl* list)
{
    return new ODView<QTreeView>(list);
}

QObject* NewKeyFilter(CUIODListCtrl* list)
{
    return new ListKeyFilter(list);
}

} // namespace odlist
