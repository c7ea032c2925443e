/*
 * Draws a ring around a rectangle of the screen and lets the user drag it, resize it from a menu
 * or have it follow the pointer. The widget reports drags and right clicks to its CRingFrame,
 * which holds the rectangle and the border. A new rectangle for the record frame goes through
 * SetRecordRect: FitRecordRect clips or scales it and updates the sizes, then PlaceRing moves,
 * masks and shows the widget. The state picks the ring's colour and menu, and decides whether a
 * rectangle starts a new base size or is scaled to the old one.
 */
#include "capturewindows/CWndRecord.h"

#include "capturewindows/EngineServices.h"
#include "grab/ScreenBackEnd.h"
#include "settings/CStorageList.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int Width(const RECT& rc)
{
    return rc.right - rc.left;
}
int Height(const RECT& rc)
{
    return rc.bottom - rc.top;
}

// The ring's widget: paints the ring, drags the frame and asks for its menu.
class RingWidget : public QWidget
{
public:
    explicit RingWidget(CRingFrame* owner)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          m_owner(owner)
    {
        // Showing the ring must leave the keyboard focus where it was.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Fills the whole widget; the mask set in PlaceRing leaves only the ring of it visible.
        QPainter(this).fillRect(rect(), m_owner->RingColour());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            m_dragging = true;
            // Moves are counted from the press position, not from the last move, so no error adds
            // up during a drag.
            m_pressGlobal = e->globalPosition().toPoint();
            m_pressPos = pos();
        } else if (e->button() == Qt::RightButton) {
            m_owner->ShowContextMenu(e->globalPosition().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_dragging && (e->buttons() & Qt::LeftButton))
            move(m_pressPos + e->globalPosition().toPoint() - m_pressGlobal);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_dragging || e->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        // The drag moved only the widget; the frame learns its new rectangle here. The widget's
        // corner lies one border outside it, so with a border of 4 a widget at 96 means a left
        // edge of 100. The size is the old one, as a drag only moves.
        const int b = m_owner->GetBorder();
        const RECT old = m_owner->GetRecordRect();
        const int left = x() + b, top = y() + b;
        m_owner->OnDragged(RECT{left, top, left + Width(old), top + Height(old)});
    }

private:
    CRingFrame* m_owner;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_pressPos;
};

} // namespace

RECT GetRecordScreenRect()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->virtualGeometry() : QRect();
    // Built from left plus width because QRect::right() is one less than the exclusive edge a RECT
    // needs: 1920 pixels from 0 give 1919 there. With no screen the result is empty.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool CoversScreen(const RECT& rc, const RECT& screen)
{
    // Only an exact match counts; a rectangle one pixel short on one side keeps its ring.
    return rc.left == screen.left && rc.top == screen.top && rc.right == screen.right &&
           rc.bottom == screen.bottom;
}

// Without a base the rectangle is clipped to the screen and becomes the base; with one it is
// scaled to the base's shape. The result is written back to rc. On false the caller must not place
// rc, which may already have been clipped.
bool FitRecordRect(RECT& rc, RecordFrameSizes& sizes, bool resetBase, bool roundFirst,
                   const RECT& screen)
{
    if (Width(rc) <= 0 || Height(rc) <= 0)
        return false;
    // With the base cleared, the call takes the clipping path below and the rectangle sets its own
    // shape.
    if (resetBase)
        sizes.baseWidth = sizes.baseHeight = sizes.currentWidth = 0;
    if (sizes.baseWidth > 0 && sizes.baseHeight > 0) {
        // Keep the base's aspect: the larger of the two ratios, in single precision.
        const float ratio = std::max(float(Width(rc)) / float(sizes.baseWidth),
                                     float(Height(rc)) / float(sizes.baseHeight));
        // Base 400x300 and a request of 600x300 give ratios 1.5 and 1, so the result is 600x450 at
        // zoom 150.
        const int width = int(float(sizes.baseWidth) * ratio);
        const int height = int(float(sizes.baseHeight) * ratio);
        // Refused before rc or the sizes are touched.
        if (width > Width(screen) || height > Height(screen))
            return false;
        rc.left = std::max(rc.left, screen.left);
        rc.top = std::max(rc.top, screen.top);
        // A request that reaches past the right or bottom edge is slid back, not cut: on a screen
        // from 0 to 1920, a width of 400 asked for at 1700 lands at 1520.
        if (rc.right >= screen.right)
            rc.left = screen.right - width;
        if (rc.bottom >= screen.bottom)
            rc.top = screen.bottom - height;
        rc.right = rc.left + width;
        rc.bottom = rc.top + height;
        sizes.currentWidth = width;
        sizes.currentHeight = height;
        sizes.zoom = width * 100 / sizes.baseWidth;
        return true;
    }
    rc.left = std::max(rc.left, screen.left);
    rc.top = std::max(rc.top, screen.top);
    rc.right = std::min(rc.right, screen.right);
    rc.bottom = std::min(rc.bottom, screen.bottom);
    if (roundFirst) {
        rc.right = rc.left + Width(rc) / 4 * 4;
        rc.bottom = rc.top + Height(rc) / 4 * 4;
    }
    // Catches a rectangle wholly off the screen, and a side under 4 pixels that the rounding
    // turned into 0.
    if (Width(rc) <= 0 || Height(rc) <= 0)
        return false;
    sizes.baseWidth = sizes.currentWidth = Width(rc);
    sizes.baseHeight = sizes.currentHeight = Height(rc);
    sizes.zoom = 100;
    return true;
}

RECT PickRecordFrameRect(int kind)
{
    // With no picker set the empty rectangle makes OnCommand leave the frame as it is.
    const auto& pick = GetEngineServices().recordFramePicker;
    return pick ? pick(kind) : RECT{};
}

CRingFrame::CRingFrame() = default;
CRingFrame::~CRingFrame() = default;

BOOL CRingFrame::CreateRing(const QString& title)
{
    auto* widget = new RingWidget(this);
    widget->setWindowTitle(title);
    // Lasts only until PlaceRing sets the real geometry and shows the widget.
    widget->setGeometry(0, 0, 10, 10);
    Attach(widget);
    return TRUE;
}

void CRingFrame::PlaceRing(const RECT& rc)
{
    // Stored before the checks below, so the frame knows its rectangle even while its ring is
    // hidden.
    m_rect = rc;
    QWidget* w = GetSafeHwnd();
    if (!w)
        return;
    const int b = m_border;
    if (b == 0 || CoversScreen(rc, GetRecordScreenRect())) {
        // No room outside the rectangle: the frame would show in what is recorded.
        w->setGeometry(rc.left, rc.top, std::max(Width(rc), 1), std::max(Height(rc), 1));
        w->hide();
        return;
    }
    const QRect outer(rc.left - b, rc.top - b, Width(rc) + 2 * b, Height(rc) + 2 * b);
    w->setGeometry(outer);
    // The hole is in the widget's own coordinates. A 400x300 rectangle at 100,100 with border 4
    // gives a 408x308 widget at 96,96 with the hole at 4,4.
    w->setMask(QRegion(0, 0, outer.width(), outer.height()) - QRegion(b, b, Width(rc), Height(rc)));
    w->show();
    w->raise();
    w->update();
}

BOOL CWndRecord::Create(RECT rc, void* pRecorder, BOOL bBorder)
{
    // The recorder is only tested for null here, not stored.
    if (!pRecorder)
        return FALSE;
    const RECT screen = GetRecordScreenRect();
    rc.left = std::max(rc.left, screen.left);
    rc.top = std::max(rc.top, screen.top);
    rc.right = std::min(rc.right, screen.right);
    rc.bottom = std::min(rc.bottom, screen.bottom);
    if (!CreateRing(QStringLiteral("Quorvex Record")))
        return FALSE;
    // Kept even when the frame starts without a border, so that ShowBorder can bring it back. Both
    // values must be set before SetRecordRect, which places the ring by them.
    m_savedBorder = kBorder;
    m_border = bBorder ? kBorder : 0;
    SetRecordRect(rc);
    return TRUE;
}

void CWndRecord::SetRecordRect(RECT& rc)
{
    // In states 0 and 1 each accepted rectangle becomes the new base; from 2 on the shape is held
    // and a request is scaled to it.
    if (!FitRecordRect(rc, m_sizes, m_state <= 1, false, GetRecordScreenRect()))
        return;
    PlaceRing(rc);
}

void CWndRecord::SetState(UINT state)
{
    m_state = state;
    // The colour is asked for at each paint, so a repaint is enough to show the new state.
    if (QWidget* w = GetSafeHwnd())
        w->update();
}

QColor CWndRecord::RingColour() const
{
    switch (m_state) {
    case 2:
        return QColor(0, 255, 0);
    case 3:
        return QColor(255, 255, 0);
    default:
        return QColor(255, 0, 0);
    }
}

// Each command only works out a candidate rectangle; an empty one means the frame stays as it is.
// The one call at the end applies it, so the limits of FitRecordRect hold for menu sizes, picks
// and history alike.
BOOL CWndRecord::OnCommand(UINT nID)
{
    using namespace record_ids;
    const RECT cur = m_rect;
    const int w = Width(cur), h = Height(cur);
    const int bw = m_sizes.baseWidth, bh = m_sizes.baseHeight;
    RECT rc{};
    // Resizing keeps the top-left corner and moves the other two edges.
    const auto atOrigin = [&](int width, int height) {
        rc = RECT{cur.left, cur.top, cur.left + width, cur.top + height};
    };
    switch (nID) {
    case ID_RECORD_ZOOMIN:
        // Multiplied before dividing, since 3 / 4 alone is 0 in integers: 400x300 becomes 300x225,
        // and zooming out gives 400x300 again.
        atOrigin(w * 3 / 4, h * 3 / 4);
        break;
    case ID_RECORD_ZOOMOUT:
        atOrigin(w * 4 / 3, h * 4 / 3);
        break;
    case ID_RECORD_50:
        // The percentages are of the base, not of the current size. In state 1 the result becomes
        // the base in turn, so choosing 50% twice takes a width of 400 to 200 and then 100.
        atOrigin(bw / 2, bh / 2);
        break;
    case ID_RECORD_75:
        atOrigin(bw * 3 / 4, bh * 3 / 4);
        break;
    case ID_RECORD_100:
        atOrigin(bw, bh);
        break;
    case ID_RECORD_125:
        atOrigin(bw * 5 / 4, bh * 5 / 4);
        break;
    case ID_RECORD_150:
        atOrigin(bw * 3 / 2, bh * 3 / 2);
        break;
    case ID_RECORD_200:
        atOrigin(bw * 2, bh * 2);
        break;
    case ID_RECORD_FULLSCREEN:
        // At exactly this size PlaceRing hides the ring.
        rc = GetRecordScreenRect();
        break;
    case ID_RECORD_WINDOW:
        rc = PickRecordFrameRect(1);
        break;
    case ID_RECORD_OBJECT:
        rc = PickRecordFrameRect(2);
        break;
    case ID_RECORD_REGION:
        rc = PickRecordFrameRect(3);
        break;
    case ID_PRESET_400X300:
        // The presets start at 0,0, not at the frame's current corner.
        rc = RECT{0, 0, 400, 300};
        break;
    case ID_PRESET_640X480:
        rc = RECT{0, 0, 640, 480};
        break;
    case ID_PRESET_720X480:
        rc = RECT{0, 0, 720, 480};
        break;
    case ID_PRESET_800X600:
        rc = RECT{0, 0, 800, 600};
        break;
    case ID_PRESET_1024X768:
        rc = RECT{0, 0, 1024, 768};
        break;
    case ID_SIZE_HISTORY_CLEAR:
        CHistroyOfSize::Instance().Clear();
        break;
    default:
        if (nID >= ID_SIZE_HISTORY_FIRST && nID <= ID_SIZE_HISTORY_LAST) {
            CHistroyOfSize& history = CHistroyOfSize::Instance();
            const int n = int(nID - ID_SIZE_HISTORY_FIRST);
            RECT entry{};
            // An entry that cannot be unpacked changes neither the history's current entry nor the
            // frame.
            if (CHistroyOfSize::UnpackRect(history.GetAt(n), entry)) {
                history.SetCurrent(n);
                rc = entry;
            }
        }
        break;
    }
    if (Width(rc) > 0 && Height(rc) > 0)
        SetRecordRect(rc);
    // The owner is refreshed even when the rectangle was empty or refused.
    if (m_pOwner)
        m_pOwner->UpdateData(FALSE);
    return TRUE;
}

void CWndRecord::SetFollowTimer(UINT period)
{
    // Stopped first, so a new period replaces the old one and a period of 0 just ends the
    // following.
    KillTimer(record_ids::kFollowTimerId);
    if (period != 0)
        SetTimer(record_ids::kFollowTimerId, period);
}

void CWndRecord::ShowBorder(BOOL bShow)
{
    // With its border hidden the frame stays hidden: there is nothing left of it to show.
    m_border = bShow ? m_savedBorder : 0;
    // A copy, because SetRecordRect writes the fitted rectangle back into its argument.
    RECT rc = m_rect;
    SetRecordRect(rc);
}

void CWndRecord::FollowStep(POINT cursor)
{
    const int b = m_border;
    const int centreX = (m_rect.left - b) + (Width(m_rect) + 2 * b) / 2;
    const int centreY = (m_rect.top - b) + (Height(m_rect) + 2 * b) / 2;
    // Each axis moves by at most m_panStep a tick: with the centre at 300, the pointer at 700 and
    // a step of 20, the frame moves 20. The step must not be negative, as std::clamp needs its low
    // bound below or equal to its high one.
    const int dx = std::clamp(cursor.x - centreX, -m_panStep, m_panStep);
    const int dy = std::clamp(cursor.y - centreY, -m_panStep, m_panStep);
    if (dx == 0 && dy == 0)
        return;
    RECT rc{m_rect.left + dx, m_rect.top + dy, m_rect.left + dx + Width(m_rect),
            m_rect.top + dy + Height(m_rect)};
    SetRecordRect(rc);
}

void CWndRecord::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != record_ids::kFollowTimerId)
        return;
    POINT pt{};
    // When the pointer's position cannot be read, this tick is skipped.
    if (screen::Current().Pointer(pt))
        FollowStep(pt);
}

void CWndRecord::OnDestroy()
{
    KillTimer(record_ids::kFollowTimerId);
}

void CWndRecord::ShowContextMenu(QPoint global)
{
    using namespace record_ids;
    struct Item
    {
        UINT id;
        const char* text;
    };
    // An entry with null text stands for a separator.
    static const Item kRecord[] = {{ID_RECORD_ZOOMIN, "Zoom In"},
                                   {ID_RECORD_ZOOMOUT, "Zoom Out"},
                                   {0, nullptr},
                                   {ID_RECORD_50, "50%"},
                                   {ID_RECORD_75, "75%"},
                                   {ID_RECORD_100, "100%"},
                                   {ID_RECORD_125, "125%"},
                                   {ID_RECORD_150, "150%"},
                                   {ID_RECORD_200, "200%"},
                                   {ID_RECORD_FULLSCREEN, "Full Screen"},
                                   {ID_RECORD_WINDOW, "Window"},
                                   {ID_RECORD_OBJECT, "Object"},
                                   {ID_RECORD_REGION, "Region"}};
    static const Item kVideoSize[] = {{ID_RECORD_FULLSCREEN, "Full Screen"},
                                      {ID_RECORD_WINDOW, "Window"},
                                      {ID_RECORD_OBJECT, "Object"},
                                      {ID_RECORD_REGION, "Region"}};
    QMenu menu(GetSafeHwnd());
    const auto add = [&](const Item* items, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (!items[i].text) {
                menu.addSeparator();
                continue;
            }
            // Copied by value into the action, which runs after this loop has ended.
            const UINT id = items[i].id;
            menu.addAction(QString::fromLatin1(items[i].text), [this, id] { OnCommand(id); });
        }
    };
    // State 0 offers no zoom or percentage commands.
    if (m_state != 0)
        add(kRecord, std::size(kRecord));
    else
        add(kVideoSize, std::size(kVideoSize));
    menu.exec(global);
}
