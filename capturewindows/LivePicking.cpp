/*
 * Runs the live picks as nested event loops steered by input notices, and draws their feedback. A
 * HookPick function starts a PickLoop, which loads the input monitor, dims the screen and grabs
 * the input, then sets the handlers and runs the loop until one of them quits it. Move handlers
 * look up what is under the pointer and pass its rectangle to the shared dimming window in
 * g_overlay; click and Esc handlers settle the result. Ring windows, kept by target window in
 * g_rings, are a separate highlight that needs no loop.
 */
#include "capturewindows/LivePicking.h"

#include "grab/InputHookLoader.h"
#include "grab/ScreenBackEnd.h"
#include "resources/StringTable.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <map>
#include <memory>

namespace {

constexpr COLORREF kCaptureColour = 0x0000FF; // red
constexpr COLORREF kOutputColour = 0x00FF00;  // green
constexpr COLORREF kObjectColour = 0x000000;
// A hint is written only into a frame larger than this.
constexpr int kHintMinWidth = 200;
constexpr int kHintMinHeight = 40;
constexpr double kDimOpacity = 127 / 255.0;
constexpr double kStretchOpacity = 12 / 255.0;
// A COLORREF keeps red in its low byte: 0x0000FF gives QColor(255, 0, 0).
QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// RECT excludes its right and bottom edges while QRect's corner constructor includes them, hence
// the -1: {10, 10, 20, 20} becomes corners 10 to 19, width 10. A RECT of zero width or height
// becomes an invalid QRect, which callers test for.
QRect ToQRect(const RECT& rc)
{
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// Every monitor together.
QRect VirtualScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

// Shared by the three window classes here. Input passes through them, the focus stays where it
// was, and on X11 the window manager neither places nor decorates them.
Qt::WindowFlags OverlayFlags()
{
    return Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
           Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
           Qt::WindowDoesNotAcceptFocus;
}

// The dimming window: a hole at the candidate with a frame and a hint around it.
class DimmingWindow : public QWidget
{
public:
    DimmingWindow() : QWidget(nullptr, OverlayFlags())
    {
        // Closing also deletes the window, so owners keep it in a QPointer and do not delete it
        // themselves.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("TransparentWindow"));
        m_composited = screen::Current().Composited();
        if (m_composited)
            setWindowOpacity(kDimOpacity);
        setGeometry(VirtualScreen());
        Reshape();
    }

    void SetHole(const QRect& screenRect) { m_hole = screenRect.translated(-pos()); }
    // Takes screen coordinates and shifts them by the window's position, which is not zero when a
    // monitor lies left of or above the primary one: with the window at x = -1920, screen x 100
    // becomes 2020. The hint's size test uses the hole grown by one pixel on each side, so a hole
    // of 199 by 39 is the smallest that still shows it.
    void SetFrame(const QRect& screenRect, COLORREF colour, const QString& hint)
    {
        m_hole = screenRect.translated(-pos());
        m_colour = ToQColor(colour);
        const QRect inflated = m_hole.adjusted(-1, -1, 1, 1);
        m_hint = inflated.width() > kHintMinWidth && inflated.height() > kHintMinHeight ? hint
                                                                                        : QString();
        Reshape();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_composited)
            p.fillRect(rect(), palette().color(QPalette::Window));
        if (!m_hole.isEmpty()) {
            // The fill covers the ring's whole bounding box, so the clip is what keeps the colour
            // out of the hole.
            p.setClipRegion(FrameRing());
            p.fillRect(FrameRing().boundingRect(), m_colour);
            p.setClipping(false);
        }
        if (!m_hint.isEmpty()) {
            p.fillRect(HintBox(), m_colour);
            p.setPen(Qt::white);
            p.drawText(HintBox(), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
        }
    }

private:
    // The 2-pixel frame just outside the hole.
    QRegion FrameRing() const
    {
        if (m_hole.isEmpty())
            return {};
        // A hole of 10 by 10 gives a 14 by 14 square less its middle, 96 pixels of frame.
        return QRegion(m_hole.adjusted(-2, -2, 2, 2)) - QRegion(m_hole);
    }
    // Placed at the window's own top-left corner, wherever the hole is, with 4 pixels of width and
    // 2 of height to spare around the text. Reshape and paintEvent both use it, so the mask and
    // the drawing agree.
    QRect HintBox() const
    {
        if (m_hint.isEmpty())
            return {};
        const QSize text = fontMetrics().size(Qt::TextSingleLine, m_hint);
        return QRect(QPoint(1, 1), text + QSize(4, 2));
    }
    void Reshape()
    {
        // Translucent where a compositor draws it so; elsewhere only the frame and the hint
        // are there, and the screen below stays as it is.
        if (m_composited) {
            // With no hole the mask is the full rectangle, so the whole screen is dimmed until a
            // candidate is found.
            setMask(m_hole.isEmpty() ? QRegion(rect()) : QRegion(rect()) - QRegion(m_hole));
            return;
        }
        QRegion shape = FrameRing() + QRegion(HintBox());
        // An empty mask means no shape at all to Qt: keep one pixel off the screen's corner.
        setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    }

    bool m_composited = false;
    QRect m_hole;
    QColor m_colour;
    QString m_hint;
};

// The stretch window of a region pick, and CreateTransparentWindow's windows.
class TransparentWindow : public QWidget
{
public:
    // Unlike the other two window classes this one does not delete itself on closing, so whoever
    // creates it must delete it.
    explicit TransparentWindow(bool border) : QWidget(nullptr, OverlayFlags()), m_border(border)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("TransparentWindow"));
        m_composited = screen::Current().Composited();
        if (m_composited)
            setWindowOpacity(kStretchOpacity);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Without a compositor the window would hide what is below, so a bordered one is cut down
        // to its outline. The cut needs more than 2 pixels each way: 3 by 3 leaves one open pixel,
        // while 2 by 2 has no inside to remove.
        if (!m_composited && m_border && width() > 2 && height() > 2)
            setMask(QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1)));
        else
            clearMask();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        if (m_border) {
            p.setPen(Qt::black);
            // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the
            // rectangle is shrunk by one to keep them inside the window.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    bool m_border;
    bool m_composited = false;
};

// A one-pixel frame over a foreign window's edge, letting every click through.
class RingWindow : public QWidget
{
public:
    RingWindow(const QRect& screenRect, const QColor& colour, const QString& hint)
        : QWidget(nullptr, OverlayFlags()), m_colour(colour)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setGeometry(screenRect);
        m_hint = screenRect.width() > kHintMinWidth && screenRect.height() > kHintMinHeight
                     ? hint
                     : QString();
        // paintEvent fills the whole rectangle, so this mask alone leaves the target window
        // visible inside the ring. The hint box is added to it, or the text would be cut away.
        QRegion shape = QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1));
        if (!m_hint.isEmpty())
            shape += HintBox();
        setMask(shape);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_colour);
        if (!m_hint.isEmpty()) {
            p.setPen(Qt::white);
            p.drawText(HintBox(), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
        }
    }

private:
    QRect HintBox() const
    {
        return QRect(QPoint(1, 1), fontMetrics().size(Qt::TextSingleLine, m_hint) + QSize(4, 2));
    }
    QColor m_colour;
    QString m_hint;
};

// Weak pointers, since these windows delete themselves when closed. There is at most one dimming
// window, and one ring for a target window.
QPointer<DimmingWindow> g_overlay;
std::map<screen::WindowId, QPointer<RingWindow>> g_rings;

// Looks through the windows registered for it, SelectionOverlay's among them; otherwise the
// dimming window would be the one found under the pointer.
screen::WindowId WindowUnderCursor()
{
    POINT pt{};
    screen::Current().Pointer(pt);
    return WindowAtPointLookingThrough(pt);
}

// The handlers of a loop: the notices reach them while the loop runs.
struct PickReceiver
{
    // Callers set these after Start, so a notice that finds its handler still empty is dropped.
    std::function<void()> onMove, onCtrlClick, onEsc;

    void Notice(InputNotice notice) const
    {
        if (notice == InputNotice::MouseMove && onMove)
            onMove();
        else if (notice == InputNotice::LButtonDownAndCtrl && onCtrlClick)
            onCtrlClick();
        else if (notice == InputNotice::Esc && onEsc)
            onEsc();
    }
};

// The frame of the three live loops: bound to the input monitor, the screen dimmed, the input
// ours, until a handler ends the loop.
class PickLoop
{
public:
    PickReceiver receiver;

    // The monitor comes first: if it cannot be loaded, the screen is not dimmed and the input is
    // not grabbed. The callback keeps this object's address, so a PickLoop must stay where it was
    // made.
    bool Start()
    {
        if (!m_loader.Load([this](InputNotice notice) { receiver.Notice(notice); }))
            return false;
        SelectionOverlay();
        m_grab = std::make_unique<PickInputGrab>();
        return true;
    }
    void Run() { m_loop.exec(); }
    void Quit() { m_loop.quit(); }
    // Also runs after a failed Start, when there is no grab to release. It closes the shared
    // dimming window, so highlights in it end with the pick.
    ~PickLoop()
    {
        m_grab.reset();
        m_loader.Unload();
        CloseSelectionOverlay();
    }

private:
    InputHookLoader m_loader;
    QEventLoop m_loop;
    std::unique_ptr<PickInputGrab> m_grab;
};

// A rectangle of the window, or an empty one when it is gone.
RECT WindowRect(screen::WindowId window)
{
    RECT rc{};
    if (!screen::Current().WindowRect(window, rc))
        return RECT{};
    return rc;
}

} // namespace

screen::WindowId HookPickWindow(BOOL bCapture)
{
    const COLORREF colour = bCapture ? kCaptureColour : kOutputColour;
    const QString hint =
        LoadStringText(bCapture ? pickids::IDS_PICK_CAPTURE_HINT : pickids::IDS_PICK_OUTPUT_HINT);
    PickLoop loop;
    if (!loop.Start())
        return kPickCancelled;
    // Starts as cancelled, so a Ctrl+click before any move has found a window returns cancelled.
    screen::WindowId current = kPickCancelled;
    screen::WindowId result = kPickCancelled;
    loop.receiver.onMove = [&] {
        const screen::WindowId under = WindowUnderCursor();
        // Moves within one window change nothing, which spares a new mask and repaint for each of
        // them.
        if (under == current)
            return;
        current = under;
        HighlightWindowInOverlay(current, colour, hint);
    };
    loop.receiver.onCtrlClick = [&] {
        EraseWindowHighlight(current);
        result = current;
        loop.Quit();
    };
    loop.receiver.onEsc = [&] {
        EraseWindowHighlight(WindowUnderCursor());
        result = kPickCancelled;
        loop.Quit();
    };
    loop.Run();
    // The window may have closed between the click and this point; asking for its rectangle shows
    // whether it still exists.
    RECT gone{};
    if (result != kPickCancelled && !screen::Current().WindowRect(result, gone))
        result = kPickCancelled;
    return result;
}

namespace {

// The flag tells a real pick from a cancelled one, since a point of (0, 0) and an empty rectangle
// can both belong to a click.
struct ObjectPicked
{
    RECT rect{};
    POINT point{};
    bool taken = false;
};

// The frame follows the object under the pointer. Over nothing the pick either ends empty or
// just loses its frame and goes on.
ObjectPicked PickObjectLive(COLORREF colour, const QString& hint, bool endOverNothing)
{
    PickLoop loop;
    if (!loop.Start())
        return {};
    RECT shown{};
    ObjectPicked result;
    loop.receiver.onMove = [&] {
        POINT pt{};
        screen::Current().Pointer(pt);
        RECT rc{};
        // The lookup stands first in the condition because it must run in both modes: its
        // rectangle is used below. When the pick goes on over nothing, an empty rectangle there
        // removes the frame.
        if (!GetAccessibleRectAtPoint(pt, rc) && endOverNothing) {
            result = {};
            loop.Quit();
            return;
        }
        if (rc.left == shown.left && rc.top == shown.top && rc.right == shown.right &&
            rc.bottom == shown.bottom)
            return;
        shown = rc;
        // Measured on the object itself, not on the frame drawn around it.
        const bool roomy = rc.right - rc.left > kHintMinWidth && rc.bottom - rc.top > kHintMinHeight;
        HighlightRectInOverlay(shown, colour, roomy ? hint : QString());
    };
    loop.receiver.onCtrlClick = [&] {
        // The rectangle is the one last framed, while the point is read afresh at the click. With
        // no object framed the rectangle is empty, yet the pick still counts as taken.
        result.rect = shown;
        screen::Current().Pointer(result.point);
        result.taken = true;
        loop.Quit();
    };
    loop.receiver.onEsc = [&] {
        result = {};
        loop.Quit();
    };
    loop.Run();
    return result;
}

} // namespace

RECT HookPickObject()
{
    // Esc, leaving all objects and a missing input monitor look alike to the caller: an empty
    // rectangle.
    return PickObjectLive(kObjectColour, QString(), true).rect;
}

std::optional<POINT> HookPickObjectPoint()
{
    const ObjectPicked picked =
        PickObjectLive(kCaptureColour, LoadStringText(pickids::IDS_PICK_CAPTURE_HINT), false);
    if (!picked.taken)
        return std::nullopt;
    return picked.point;
}

RECT HookPickRegion()
{
    const QString hint = LoadStringText(pickids::IDS_PICK_CAPTURE_HINT);
    PickLoop loop;
    if (!loop.Start())
        return RECT{};
    // Doubles as the state of the pick: empty until the first Ctrl+click sets the start corner,
    // after which the next Ctrl+click ends the pick.
    std::unique_ptr<QWidget> stretch;
    POINT start{};
    RECT result{};
    // Sorts the corners so the pointer may move in any direction: a start of (300, 200) and a
    // pointer at (100, 250) give {100, 200, 300, 250}. Two clicks on the same spot give an empty
    // rectangle, which reads as cancelled.
    const auto spanned = [&] {
        POINT pt{};
        screen::Current().Pointer(pt);
        return RECT{std::min(start.x, pt.x), std::min(start.y, pt.y), std::max(start.x, pt.x),
                    std::max(start.y, pt.y)};
    };
    loop.receiver.onMove = [&] {
        if (!stretch)
            return;
        const RECT rc = spanned();
        // While the pointer is level with the start in either direction the span has no area, so a
        // single pixel stands in for it.
        stretch->setGeometry(ToQRect(rc).isValid() ? ToQRect(rc) : QRect(rc.left, rc.top, 1, 1));
        stretch->show();
        stretch->raise();
        HighlightRectInOverlay(rc, kCaptureColour, hint);
    };
    loop.receiver.onCtrlClick = [&] {
        if (!stretch) {
            screen::Current().Pointer(start);
            // Created hidden, at one pixel; the next move sizes and shows it.
            stretch.reset(CreateTransparentWindow(start.x, start.y, 0, 0, TRUE));
            return;
        }
        result = spanned();
        loop.Quit();
    };
    loop.receiver.onEsc = [&] {
        result = RECT{};
        loop.Quit();
    };
    loop.Run();
    return result;
}

void SelectionOverlay()
{
    if (g_overlay)
        return;
    g_overlay = new DimmingWindow;
    g_overlay->show();
    g_overlay->raise();
    AddLookThroughWindow(g_overlay->winId());
}

void CloseSelectionOverlay()
{
    if (g_overlay) {
        // The id must be taken off the list while the window still exists to give it.
        RemoveLookThroughWindow(g_overlay->winId());
        g_overlay->close(); // deletes itself
    }
    // Deletion on close is deferred by Qt, so the pointer would stay set for a while and a
    // SelectionOverlay call in that time would make no new window.
    g_overlay = nullptr;
}

QWidget* GetSelectionOverlay()
{
    return g_overlay;
}

void SetOverlayHoleRect(const RECT& rc)
{
    if (g_overlay)
        g_overlay->SetHole(ToQRect(rc));
}

void HighlightWindowInOverlay(screen::WindowId window, COLORREF colour, const QString& hint)
{
    // A window that is gone gives an empty rectangle, which removes the hole and the frame and
    // leaves the screen dimmed.
    HighlightRectInOverlay(WindowRect(window), colour, hint);
}

void HighlightRectInOverlay(const RECT& rc, COLORREF colour, const QString& hint)
{
    if (!g_overlay)
        return;
    const QRect r = ToQRect(rc);
    g_overlay->SetFrame(r.isValid() ? r : QRect(), colour, hint);
    // Stay above whatever came up meanwhile.
    g_overlay->raise();
}

void HighlightWindowFrame(screen::WindowId window, COLORREF colour, const QString& hint)
{
    // Removes an earlier ring first, so calling again moves the ring instead of stacking a second
    // one. If the window is gone, no ring is left.
    EraseWindowHighlight(window);
    RECT rc{};
    if (!screen::Current().WindowRect(window, rc))
        return;
    auto* ring = new RingWindow(ToQRect(rc), ToQColor(colour), hint);
    g_rings[window] = ring;
    ring->show();
}

void EraseWindowHighlight(screen::WindowId window)
{
    if (!window || window == kPickCancelled)
        return;
    if (const auto it = g_rings.find(window); it != g_rings.end()) {
        if (it->second)
            it->second->close();
        g_rings.erase(it);
    }
    // Reached even when there was no ring, so HookPickWindow can use this just to have the window
    // repaint.
    screen::Current().Redraw(window);
}

// The window is returned hidden and belongs to the caller. Sizes below one are raised to one.
QWidget* CreateTransparentWindow(int x, int y, int width, int height, BOOL bBorder)
{
    auto* w = new TransparentWindow(bBorder);
    w->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
    return w;
}
