#pragma once
// What the explorer's lists and trees share about dragging: the record every drag event carries,
// the outline block a list's drag offers (the items' label and icon rectangles) with the picture
// drawn from it, and the drop targets that turn Qt's drag events over a view into the drag
// messages of the control (enter, over, leave, drop).
//
// A drag is Qt's own: between programs it travels as XDND, its payload as MIME types.

#include "listwidgets/Ids.h"
#include "platform/base/CObject.h"

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CWnd;
class CUIODListCtrl;
class QPainter;
class QAbstractItemView;
class QDropEvent;
class QMimeData;
class QWidget;
struct CUITreeNode;

// The record of one drag event; the receiver fills in the effect it allows.
class CDD_OleDropTargetInfo : public CObject
{
public:
    CWnd* m_pWnd = nullptr;
    // In the client coordinates of the view under the drag.
    QPoint m_point;
    DWORD m_dropEffect = explorerui::DROPEFFECT_NONE;
    const QMimeData* m_pDataObject = nullptr;
    DWORD m_keyState = 0;
    DWORD m_reserved = 0;
    // The list row under the point, -1 when none; the tree item under it for a tree.
    int m_nItem = -1;
    CUITreeNode* m_hItem = nullptr;
};

// The key state of a drag from Qt's buttons and modifiers.
DWORD DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// One Qt action for one effect (link before move before copy); Qt's actions as effects.
Qt::DropAction DropActionOf(DWORD effect);
DWORD DropEffectsOf(Qt::DropActions actions);

// The outline of the dragged items: their label and icon rectangles in the source's client
// coordinates, as the list's drag offers them.
struct CDragDropItem
{
    QRect label;
    QRect icon;
};

class CDragDropImage
{
public:
    CDragDropImage(int count, int viewMode) : m_nCount(count), m_nViewMode(viewMode) {}
    void AddItem(const QRect& label, const QRect& icon) { m_items.push_back({label, icon}); }
    int GetCount() const { return m_nCount; }
    int GetViewMode() const { return m_nViewMode; }
    const std::vector<CDragDropItem>& Items() const { return m_items; }
    // Each item's icon outline at (x - hotX, y - hotY); in the report and list views a dashed
    // line runs on from the icon as far as the label is wide.
    void DrawImage(QPainter& painter, int x, int y, int hotX, int hotY) const;

private:
    int m_nCount;
    int m_nViewMode;
    std::vector<CDragDropItem> m_items;
};

// The outline block: view mode, record count, 40-byte records (label, icon, drag point), then
// four ints. Records past the block's end are not read, however many it announces.
QByteArray BuildDragImageBlock(int viewMode, int announced, const std::vector<CDragDropItem>& items,
                               const QPoint& dragPoint, const int tail[4]);
// Null when the block has no header or a view mode outside 0-3 (the drag is refused then). The
// hot spot is the first record's drag point.
std::unique_ptr<CDragDropImage> ReadDragImageBlock(const QByteArray& block, QPoint* hotSpot);
// The MIME type of the outline block.
QString DragImageFormat();
// The picture of an outline, for the drag's cursor; its hot spot in *hotSpot.
QPixmap DragImagePixmap(const CDragDropImage& image, const QPoint& dragPoint, QPoint* hotSpot);

// Turns Qt's drag events over a view's viewport into the drop target's four operations; each
// answers the effect allowed (0: none). The last answer also rides on the drop.
class CUI_ImageDropTarget : public QObject
{
public:
    CUI_ImageDropTarget() = default;
    // Watches the view's viewport and lets it take drops.
    void Register(QWidget* viewport);

    virtual DWORD OnDragEnter(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point);
    virtual DWORD OnDragOver(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point);
    virtual void OnDragLeave(QWidget* viewport);
    virtual DWORD OnDrop(QWidget* viewport, const QMimeData* data, DWORD effect, const QPoint& point);

    // The outline read at the drag's entry; null for a drag without one (another program's).
    const CDragDropImage* GetImage() const { return m_pImage.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A record for the window, with the effects the source allows.
    CDD_OleDropTargetInfo Record(CWnd* wnd, const QPoint& point, const QMimeData* data, DWORD keyState) const;
    // Reads the outline of the drag's payload; false when its block refuses the drag.
    bool ReadImage(const QMimeData* data);

    std::unique_ptr<CDragDropImage> m_pImage;
    QPoint m_hotSpot;
    QPoint m_current;
    // The effects the drag's source allows, as offered at the last event.
    DWORD m_allowed = 0;
    // The key state of the last drag event: a drop carries no keys of its own.
    DWORD m_lastKeyState = 0;
    DWORD m_lastEffect = 0;
    bool m_bRefused = false;
};

// On a view's viewport: a right button may start a drag, so its context menu waits for the
// button's release (X11 asks for it at the press), and a drag begun meanwhile shows none.
class RightButtonDragFilter : public QObject
{
public:
    explicit RightButtonDragFilter(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_pView;
    QPoint m_at;
    bool m_bPending = false;
};

// Sends 0x87D1..0x87D4 to the window under the drag and, when it answers 0, to its parent.
LRESULT SendDragMessage(CWnd* wnd, UINT message, CDD_OleDropTargetInfo& info);

// The list's drop target: the enter, leave and drop messages go to the list (then its parent);
// a drag over asks the list, which finds the row under the point.
class CListDropTarget : public CUI_ImageDropTarget
{
public:
    explicit CListDropTarget(CUIODListCtrl* list) : m_pList(list) {}

    DWORD OnDragEnter(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point) override;
    DWORD OnDragOver(QWidget* viewport, const QMimeData* data, DWORD keyState, const QPoint& point) override;
    void OnDragLeave(QWidget* viewport) override;
    DWORD OnDrop(QWidget* viewport, const QMimeData* data, DWORD effect, const QPoint& point) override;

private:
    CUIODListCtrl* m_pList;
};
