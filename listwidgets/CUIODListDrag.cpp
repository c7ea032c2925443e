/*
 * Drags the selected rows out of the list and marks the row a drag hovers over. BeginDrag measures
 * the rows on screen, packs their outline and the right-button flag into the MIME data, lets the
 * list or its parent complete the payload and choose the effects, and only then builds the picture
 * and starts the drag. TrackDragOver asks for an effect and hands the row to SetDropRow. Row
 * rectangles and pointer positions are in the active view's viewport coordinates.
 */
#include "listwidgets/CUIODListCtrl.h"

#include "listwidgets/CUIODListViews.h"
#include "listwidgets/DropTargets.h"
#include "shellitems/ClipboardData.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPalette>

using namespace explorerui;

// Drag and drop --------------------------------------------------------------------------------------

void CUIODListCtrl::BeginDrag(bool right, const QPoint& point)
{
    std::vector<int> rows = GetSelectedRows();
    auto* view = static_cast<QAbstractItemView*>(GetActiveView());
    if (rows.empty() || !view)
        return;
    // The outline: label and icon of every selected row on screen (rows scrolled out of view
    // are counted but not written).
    const QRect client = view->viewport()->rect();
    const bool large = GetViewType() == LVS_ICON;
    const QSize iconSize = GetImageSize(large);
    std::vector<CDragDropItem> items;
    int tail[4] = {0, 0, 0, 0};
    for (const int row : rows) {
        const QRect cell = view->visualRect(m_model->index(row, 0));
        // Only the top edge is tested: a row cut off at the bottom is kept, one whose top has
        // scrolled above the viewport is left out.
        if (cell.top() < client.top() || cell.top() > client.bottom())
            continue;
        CDragDropItem item;
        if (large) {
            item.icon = QRect(cell.left() + (cell.width() - iconSize.width()) / 2, cell.top(),
                              iconSize.width(), iconSize.height());
            // The label takes what is left below the icon. A 100 by 80 cell at (0, 0) with a 32 by
            // 32 icon puts the icon at x 34, ending at y 31, and the label on y 32 to 79.
            item.label = QRect(cell.left(), item.icon.bottom() + 1, cell.width(), cell.bottom() - item.icon.bottom());
        } else {
            item.icon = QRect(cell.left() + 2, cell.top() + (cell.height() - iconSize.height()) / 2,
                              iconSize.width(), iconSize.height());
            item.label = QRect(item.icon.right() + 3, cell.top(), std::max(cell.right() - item.icon.right() - 3, 1),
                               cell.height());
        }
        tail[3] += item.icon.bottom() + 1;
        items.push_back(item);
    }
    if (!items.empty()) {
        tail[0] = items.front().icon.left();
        tail[1] = items.front().icon.right() + 1 + items.front().label.right() + 1;
        tail[2] = items.front().icon.top();
    }
    const int mode = int(GetViewType());
    const QByteArray block = BuildDragImageBlock(mode, int(rows.size()), items, point, tail);

    auto data = std::make_unique<QMimeData>();
    data->setData(DragImageFormat(), block);
    CCF_RightMenu rightMenu(right);
    CWDClipboardData::Instance().SetData(*data, rightMenu, CF_INDEX_RIGHTMENU);
    // The receivers get a bare pointer without a length, so -1 ends the rows. The parent is asked
    // only when the list answers 0, and with the same data object, so whatever the list added
    // stays in it.
    rows.push_back(-1);
    LRESULT effects = SendMessage(WM_APP_BEGIN_DRAG, WPARAM(rows.data()), LPARAM(data.get()));
    if (effects == 0 && GetParent())
        effects = GetParent()->SendMessage(WM_APP_BEGIN_DRAG, WPARAM(rows.data()), LPARAM(data.get()));
    if (effects == 0)
        return;
    auto* drag = new QDrag(view);
    QPoint hotSpot;
    if (const QPixmap pixmap = CreateDragPixmap(rows, point, &hotSpot); !pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(hotSpot);
    }
    // QDrag takes ownership of the MIME data, hence the release; on the refusal above, the
    // unique_ptr still frees it.
    drag->setMimeData(data.release());
    Qt::DropActions actions;
    for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (DWORD(effects) & effect)
            actions |= DropActionOf(effect);
    drag->exec(actions, Qt::CopyAction);
}

// The hot spot is written only when a picture is returned, and the pointer must not be null.
QPixmap CUIODListCtrl::CreateDragPixmap(const std::vector<int>& rows, const QPoint& point, QPoint* hotSpot) const
{
    auto* view = static_cast<QAbstractItemView*>(GetActiveView());
    if (!view)
        return {};
    // The dragged rows as they look on screen (their pictures and names), side by side in the
    // icon view and one under the other elsewhere, a few at most; the count tells the rest.
    constexpr int kMostShown = 5;
    const bool across = GetViewType() == LVS_ICON;
    std::vector<QPixmap> pictures;
    int count = 0;
    QPoint grip;
    QSize size;
    for (const int row : rows) {
        if (row < 0)
            break;
        // Counted before the visibility and limit tests, so the badge tells the whole selection:
        // with 8 rows selected and 6 on screen, five are drawn and the badge says 8.
        ++count;
        const QRect cell = view->visualRect(m_model->index(row, 0)).intersected(view->viewport()->rect());
        if (cell.isEmpty() || int(pictures.size()) >= kMostShown)
            continue;
        // The first grabbed cell lies at the picture's origin, so an offset in it serves as the
        // hot spot. A cell at (10, 40) taken at (25, 48) gives (15, 8).
        if (pictures.empty())
            grip = cell.contains(point) ? point - cell.topLeft() : QPoint(cell.width() / 2, cell.height() / 2);
        pictures.push_back(view->viewport()->grab(cell));
        const QSize taken = pictures.back().size();
        size = across ? QSize(size.width() + taken.width(), std::max(size.height(), taken.height()))
                      : QSize(std::max(size.width(), taken.width()), size.height() + taken.height());
    }
    if (pictures.empty()) {
        // Nothing of the selection on screen: the first row's picture alone.
        const QIcon* icon = count > 0 ? GetRowIcon(rows.front()) : nullptr;
        if (!icon || icon->isNull())
            return {};
        *hotSpot = QPoint(0, 0);
        return icon->pixmap(GetImageSize(GetViewType() == LVS_ICON));
    }
    QPixmap pixmap(size);
    // Cells can differ in size, and a new pixmap's content is undefined, so the parts no cell
    // covers need a fill.
    pixmap.fill(view->viewport()->palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    QPoint at(0, 0);
    for (const QPixmap& picture : pictures) {
        painter.drawPixmap(at, picture);
        at += across ? QPoint(picture.width(), 0) : QPoint(0, picture.height());
    }
    if (count > 1) {
        // How many go, in a badge at the corner.
        const QString text = QString::number(count);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // Never narrower than high, so one digit gets a round badge: text 7 wide with a font
        // height of 14 gives 16 by 16.
        const int side = std::max(metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
        const QRect badge(pixmap.width() - side - 1, 1, side, metrics.height() + 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(view->palette().color(QPalette::Highlight));
        painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter.setPen(view->palette().color(QPalette::HighlightedText));
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    painter.end();
    *hotSpot = grip;
    return pixmap;
}

DWORD CUIODListCtrl::TrackDragOver(CDD_OleDropTargetInfo& info)
{
    info.m_nItem = HitTestEx(info.m_point, nullptr);
    if (info.m_nItem < 0)
        info.m_nItem = -1;
    // An unhandled message counts as no effect, whatever the record holds.
    const DWORD effect = SendDragMessage(this, WM_APP_DRAG_OVER, info) ? info.m_dropEffect : DROPEFFECT_NONE;
    // Only a row that would take the drop is framed.
    SetDropRow(effect != DROPEFFECT_NONE ? info.m_nItem : -1);
    return effect;
}

void CUIODListCtrl::SetDropRow(int row)
{
    if (row == m_nDropRow)
        return;
    const int old = m_nDropRow;
    m_nDropRow = row;
    // The member already holds the new row, so both repaints see the new state: moving from 3 to 5
    // announces 3 and 5. The range test skips -1 and an old row that is now past the end.
    for (const int changed : {old, row})
        if (changed >= 0 && changed < GetItemCount())
            m_model->RowChanged(changed);
}
