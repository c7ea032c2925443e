/*
 * Carries drags between Qt's events and the framework's messages, and writes, reads and draws the
 * outline block that travels with a drag. An event filter on the viewport turns each enter, move,
 * leave and drop into a virtual call, whose answer becomes the Qt drop action. The effect answered
 * to the last enter or move is kept and decides whether a drop is passed on at all. The list's
 * target wraps each call in a record and sends it to the list, then to the list's parent when the
 * list answers 0. A separate filter holds back the context menu while a right-button press may
 * still become a drag.
 */
#include "listwidgets/DropTargets.h"

#include "shellitems/ClipboardData.h"
#include "listwidgets/CUIODListCtrl.h"
#include "platform/framework/CWnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <QtEndian>

#include <algorithm>

using namespace explorerui;

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kRecordBytes = 40;
constexpr int kTailBytes = 16;

// Reads four bytes without a bounds check: the caller must make sure that at + 4 does not pass the
// end of the block.
int ReadInt(const QByteArray& block, qsizetype at)
{
    return qFromLittleEndian<qint32>(block.constData() + at);
}

void AppendInt(QByteArray& block, int value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    block.append(bytes, 4);
}

void AppendRect(QByteArray& block, const QRect& rect)
{
    // Windows rectangles: right and bottom lie outside.
    AppendInt(block, rect.left());
    AppendInt(block, rect.top());
    AppendInt(block, rect.left() + rect.width());
    AppendInt(block, rect.top() + rect.height());
}

QRect ReadRect(const QByteArray& block, qsizetype at)
{
    const int left = ReadInt(block, at);
    const int top = ReadInt(block, at + 4);
    // Takes back the one that AppendRect's outer edge adds: left 10 and width 20 are stored as 10
    // and 30, and read as 10 to 29, again 20 wide.
    return QRect(QPoint(left, top), QPoint(ReadInt(block, at + 8) - 1, ReadInt(block, at + 12) - 1));
}

} // namespace

DWORD DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= DRAG_MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= DRAG_MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= DRAG_MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= DRAG_MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= DRAG_MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= DRAG_MK_ALT;
    return state;
}

// A set of effects is reduced to one action, link before move before copy: copy and move together
// give MoveAction.
Qt::DropAction DropActionOf(DWORD effect)
{
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

DWORD DropEffectsOf(Qt::DropActions actions)
{
    DWORD effects = 0;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

// Outline block ----------------------------------------------------------------------------------

QString DragImageFormat()
{
    return RegisteredFormatName(QStringLiteral("APP_CF_DD_LISTCTRL_IMAGE"));
}

// Layout: view mode and announced count (8 bytes), then per item the label, the icon and the drag
// point (16 + 16 + 8 bytes), then four tail integers. Two items make 8 + 80 + 16 = 104 bytes. The
// announced count is written as given and may differ from the number of items.
QByteArray BuildDragImageBlock(int viewMode, int announced, const std::vector<CDragDropItem>& items,
                               const QPoint& dragPoint, const int tail[4])
{
    QByteArray block;
    block.reserve(kHeaderBytes + kRecordBytes * qsizetype(items.size()) + kTailBytes);
    AppendInt(block, viewMode);
    AppendInt(block, announced);
    for (const CDragDropItem& item : items) {
        AppendRect(block, item.label);
        AppendRect(block, item.icon);
        AppendInt(block, dragPoint.x());
        AppendInt(block, dragPoint.y());
    }
    for (int i = 0; i < 4; ++i)
        AppendInt(block, tail[i]);
    return block;
}

// Gives null for a block shorter than its header or a view mode outside 0 to 3. The hot spot comes
// from the first record alone and is left untouched when no record is read.
std::unique_ptr<CDragDropImage> ReadDragImageBlock(const QByteArray& block, QPoint* hotSpot)
{
    if (block.size() < kHeaderBytes)
        return nullptr;
    const int mode = ReadInt(block, 0);
    if (mode < 0 || mode > 3)
        return nullptr;
    // The source may announce more records than it wrote: only whole records inside the block
    // are read.
    const qint64 announced = std::max(0, ReadInt(block, 4));
    // The tail is counted in but is too short to pass for a record: 104 bytes give 96 / 40 = 2. A
    // block cut off inside a record loses that record.
    const qint64 present = (block.size() - kHeaderBytes) / kRecordBytes;
    const qint64 count = std::min(announced, present);
    auto image = std::make_unique<CDragDropImage>(int(announced), mode);
    for (qint64 k = 0; k < count; ++k) {
        const qsizetype at = kHeaderBytes + qsizetype(k) * kRecordBytes;
        image->AddItem(ReadRect(block, at), ReadRect(block, at + 16));
        if (k == 0 && hotSpot)
            *hotSpot = QPoint(ReadInt(block, at + 32), ReadInt(block, at + 36));
    }
    return image;
}

void CDragDropImage::DrawImage(QPainter& painter, int x, int y, int hotX, int hotY) const
{
    // Moves the items so that the hot point lands on x, y: with x 50 and hotX 130, an icon at 120
    // is drawn at 40.
    const QPoint offset(x - hotX, y - hotY);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const CDragDropItem& item : m_items) {
        const QRect icon = item.icon.translated(offset);
        // Sets a solid pen again, since the item before may have left the dashed one; the colour
        // is the one the caller set.
        painter.setPen(QPen(painter.pen().color(), 1));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // shrunken one stays within the icon.
        painter.drawRect(icon.adjusted(0, 0, -1, -1));
        if (m_nViewMode == LVS_REPORT || m_nViewMode == LVS_LIST) {
            painter.setPen(QPen(painter.pen().color(), 1, Qt::DashLine));
            const int middle = icon.center().y();
            painter.drawLine(icon.right() + 1, middle, icon.left() + item.label.width(), middle);
        }
    }
    painter.restore();
}

QPixmap DragImagePixmap(const CDragDropImage& image, const QPoint& dragPoint, QPoint* hotSpot)
{
    QRect bounds;
    for (const CDragDropItem& item : image.Items()) {
        bounds |= item.icon;
        // The dashed line ends on the pixel at icon left + label width, hence the extra one: left
        // 10 and width 50 end at 60, and 10 to 60 is 51 pixels.
        bounds |= QRect(item.icon.topLeft(), QSize(item.label.width() + 1, item.icon.height()));
    }
    if (bounds.isEmpty())
        return {};
    // A drag over many rows stays a hand-sized picture.
    bounds = bounds.intersected(QRect(dragPoint - QPoint(400, 300), QSize(800, 600)));
    QPixmap pixmap(bounds.size() + QSize(1, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPalette().color(QPalette::Text));
    image.DrawImage(painter, dragPoint.x() - bounds.left(), dragPoint.y() - bounds.top(), dragPoint.x(),
                    dragPoint.y());
    painter.end();
    *hotSpot = dragPoint - bounds.topLeft();
    return pixmap;
}

// Right-button drags -------------------------------------------------------------------------------

RightButtonDragFilter::RightButtonDragFilter(QAbstractItemView* view) : QObject(view), m_pView(view) {}

// Where the platform asks for the menu at the press, the request is held until the button comes
// up, and dropped if the mouse has moved far enough for a drag. Presses, moves and releases are
// only watched and still reach the view.
bool RightButtonDragFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            m_bPending = false;
        break;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // A request from the keyboard, or one that comes after the button is up, cannot turn into
        // a drag and passes straight on.
        if (menu->reason() == QContextMenuEvent::Mouse && (QGuiApplication::mouseButtons() & Qt::RightButton)) {
            m_bPending = true;
            m_at = menu->pos();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        // The view starts its drag from here on; the menu is off then.
        if (m_bPending && (static_cast<QMouseEvent*>(event)->position().toPoint() - m_at).manhattanLength()
                              >= QApplication::startDragDistance())
            m_bPending = false;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && m_bPending) {
            // Cleared before the signal, because a slot may run a menu with its own event loop and
            // bring further mouse events here.
            m_bPending = false;
            emit m_pView->customContextMenuRequested(m_at);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Drop targets -----------------------------------------------------------------------------------

LRESULT SendDragMessage(CWnd* wnd, UINT message, CDD_OleDropTargetInfo& info)
{
    if (!wnd)
        return 0;
    const LRESULT result = wnd->SendMessage(message, WPARAM(&info));
    if (result == 0 && wnd->GetParent())
        return wnd->GetParent()->SendMessage(message, WPARAM(&info));
    return result;
}

void CUI_ImageDropTarget::Register(QWidget* viewport)
{
    // Qt delivers drag events only to a widget that accepts drops, and in an item view they arrive
    // at the viewport.
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

bool CUI_ImageDropTarget::ReadImage(const QMimeData* data)
{
    m_pImage.reset();
    // A drag without an outline is an ordinary one and is let in; false is kept for an outline
    // that is there but cannot be read.
    if (!data || !data->hasFormat(DragImageFormat()))
        return true;
    m_pImage = ReadDragImageBlock(data->data(DragImageFormat()), &m_hotSpot);
    return m_pImage != nullptr;
}

DWORD CUI_ImageDropTarget::OnDragEnter(QWidget*, const QMimeData*, DWORD, const QPoint& point)
{
    m_current = point;
    // Returns the source's whole set, which eventFilter stores before it calls here; DropActionOf
    // then picks one action from it.
    return m_allowed;
}

DWORD CUI_ImageDropTarget::OnDragOver(QWidget*, const QMimeData*, DWORD, const QPoint& point)
{
    m_current = point;
    return m_allowed;
}

void CUI_ImageDropTarget::OnDragLeave(QWidget*)
{
    m_pImage.reset();
}

DWORD CUI_ImageDropTarget::OnDrop(QWidget*, const QMimeData*, DWORD effect, const QPoint&)
{
    m_pImage.reset();
    return effect;
}

// Drag events are consumed here, so the view's own drag and drop handling does not see them.
bool CUI_ImageDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    auto* viewport = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both cases, as Qt's enter event derives from its move event.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool enter = event->type() == QEvent::DragEnter;
        // Must be set before the handlers run: the base answers with it and Record copies it.
        m_allowed = DropEffectsOf(drag->possibleActions());
        m_lastKeyState = DragKeyState(drag->buttons(), drag->modifiers());
        const QPoint point = drag->position().toPoint();
        if (enter && !ReadImage(drag->mimeData())) {
            // An outline of an unknown view refuses the whole drag.
            m_bRefused = true;
            drag->ignore();
            return true;
        }
        m_bRefused = false;
        m_lastEffect = enter ? OnDragEnter(viewport, drag->mimeData(), m_lastKeyState, point)
                             : OnDragOver(viewport, drag->mimeData(), m_lastKeyState, point);
        const Qt::DropAction action = DropActionOf(m_lastEffect);
        drag->setDropAction(action);
        // The entry is taken even where nothing may drop, so that the moves keep coming; each
        // move answers for its point alone (no rectangle of equal answers).
        if (enter || action != Qt::IgnoreAction)
            drag->accept(QRect());
        else
            drag->ignore(QRect());
        return true;
    }
    case QEvent::DragLeave:
        // A refused entry never reached OnDragEnter, so its leave is not reported either.
        if (!m_bRefused)
            OnDragLeave(viewport);
        m_pImage.reset();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_allowed = DropEffectsOf(drop->possibleActions());
        // The drop is not negotiated afresh: it takes the effect of the last enter or move, and
        // where that was none, OnDrop is not called.
        const DWORD effect = m_lastEffect == DROPEFFECT_NONE
                                 ? DROPEFFECT_NONE
                                 : OnDrop(viewport, drop->mimeData(), m_lastEffect, drop->position().toPoint());
        // Keeps the next drag from starting with this one's effect.
        m_lastEffect = DROPEFFECT_NONE;
        const Qt::DropAction action = DropActionOf(effect);
        drop->setDropAction(action);
        drop->setAccepted(action != Qt::IgnoreAction);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// The list's drop target ---------------------------------------------------------------------------

CDD_OleDropTargetInfo CUI_ImageDropTarget::Record(CWnd* wnd, const QPoint& point, const QMimeData* data,
                                                  DWORD keyState) const
{
    CDD_OleDropTargetInfo info;
    info.m_pWnd = wnd;
    info.m_point = point;
    info.m_pDataObject = data;
    info.m_keyState = keyState;
    // Starts as everything the source allows; OnDrop replaces it with the effect decided on.
    info.m_dropEffect = m_allowed;
    return info;
}

DWORD CListDropTarget::OnDragEnter(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point)
{
    CUI_ImageDropTarget::OnDragEnter(viewport, data, keyState, point);
    CDD_OleDropTargetInfo info = Record(m_pList, point, data, keyState);
    // The answer to the enter message is not used; what counts is the effect TrackDragOver
    // returns.
    SendDragMessage(m_pList, WM_APP_DRAG_ENTER, info);
    // The entry is answered by the first drag-over at the same point.
    return m_pList->TrackDragOver(info);
}

DWORD CListDropTarget::OnDragOver(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point)
{
    CUI_ImageDropTarget::OnDragOver(viewport, data, keyState, point);
    CDD_OleDropTargetInfo info = Record(m_pList, point, data, keyState);
    return m_pList->TrackDragOver(info);
}

void CListDropTarget::OnDragLeave(QWidget* viewport)
{
    CUI_ImageDropTarget::OnDragLeave(viewport);
    // A leave has no point, payload or keys, so a handler of this message must expect a null data
    // object.
    CDD_OleDropTargetInfo info = Record(m_pList, {}, nullptr, 0);
    SendDragMessage(m_pList, WM_APP_DRAG_LEAVE, info);
    m_pList->SetDropRow(-1);
}

DWORD CListDropTarget::OnDrop(QWidget* viewport, const QMimeData* data, DWORD effect, const QPoint& point)
{
    CUI_ImageDropTarget::OnDrop(viewport, data, effect, point);
    // The key state is that of the last enter or move, since the drop event does not refresh it.
    CDD_OleDropTargetInfo info = Record(m_pList, point, data, m_lastKeyState);
    info.m_dropEffect = effect;
    info.m_nItem = m_pList->HitTestEx(point, nullptr);
    // The row is reset before the message goes out; handlers find the target in m_nItem, taken
    // just above.
    m_pList->SetDropRow(-1);
    // A handler may change the effect in the record, and that value is reported to the source. If
    // list and parent both answer 0, the drop counts as not taken.
    return SendDragMessage(m_pList, WM_APP_DROP, info) ? info.m_dropEffect : DROPEFFECT_NONE;
}
