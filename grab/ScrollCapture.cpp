#include "grab/ScrollCapture.h"

#include "options/CCursorOptions.h"
#include "grab/Ids.h"
#include "grab/ScreenBackEnd.h"
#include "grab/InputHookLoader.h"
#include "grab/ScrollStitcher.h"
#include "platform/base/Ask.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11ScreenDamage.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcScroll, "quorvex.engine.scroll", QtInfoMsg)

// Where the screen does not tell when something was drawn (a desktop's stream), the view is
// grabbed again this often. A view waited on until it holds still has held still for three times
// the longest pause between two of its frames, and at least this long (a few frames).
constexpr int kSettleMs = 25;
constexpr int kStillMs = 60;
// The screen is looked at this often for drawing while the program's events run.
constexpr int kDrawingLookMs = 5;
// A step that showed no change is waited for three times as long as the slowest change came,
// and never less than this.
constexpr int kMinPatienceMs = 60;
// Wheel notches per step towards the start, and the most such steps.
constexpr int kStartNotches = 10;
constexpr int kMaxStartSteps = 300;
// A view that showed no change before the window's pace is known is asked whether it is the
// start after this long.
constexpr int kFirstLookMs = 100;
// A window sent a notch away from its end and back is waited on for up to this many delays.
constexpr int kMaxBackWaits = 20;
// The end: this many steps in a row that changed neither the content nor the scroll bar's thumb,
// where the window's answer to a notch back tells nothing (see AtEnd). A blank view in a window without a scroll
// bar says nothing while a blank stretch passes, so it is stepped on for a while longer before its
// end is believed: at least so many steps, however slowly a busy machine lets the window draw
// them, and on for the rest of a while; so is a window that answered no notch back.
constexpr int kEndSteps = 3;
constexpr int kMinBlankSteps = 80;
constexpr int kBlankStretchMs = 15000;
constexpr int kMaxBlankSteps = 400;

std::atomic<int> g_scrollAbort{0};

// Receives the input monitor's Esc while a scrolling capture runs.
struct ScrollReceiver
{
    QEventLoop* waiting = nullptr;

    void Notice(InputNotice notice)
    {
        if (notice == InputNotice::Esc) {
            g_scrollAbort = 1;
            if (waiting)
                waiting->quit();
        }
    }
};

// What a scrolling capture reads and scrolls: the X server's screen and a window on it, or a
// Wayland desktop's screen stream and the pointer of the same remote-desktop session.
class ScrollTarget
{
public:
    virtual ~ScrollTarget() = default;
    virtual CapturedImage Grab(const RECT& area, COLORREF background) = 0;
    virtual void Wheel(POINT at, x11::WheelDirection direction, int notches) = 0;
    // A click on a scroll arrow; false where clicks cannot be sent.
    virtual bool Click(POINT at) = 0;
    // What was scrolled went away (said to the user).
    virtual bool Gone() = 0;
    // Whether a step that showed no change is waited for the whole delay: a desktop's stream
    // sends a frame only when something changed, so a late frame cannot be told from none.
    virtual bool WaitWholeDelay() const = 0;
    // Drawing on the screen: ForgetDrawing starts afresh; Drawing waits up to `ms` for drawing
    // since then (0: only what was drawn so far), the program's events running, and forgets it
    // again. Where the screen does not tell, it waits a moment and says yes.
    virtual void ForgetDrawing() = 0;
    virtual bool Drawing(int ms) = 0;
};

// The program's events for a while, without waiting on the screen (short waits: Esc is seen
// once they end).
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A window on the X server, kept on top while it is scrolled, the pointer put back after.
class X11ScrollTarget : public ScrollTarget
{
public:
    explicit X11ScrollTarget(x11::WindowId window) : m_window(window)
    {
        m_havePointer = x11::GetCursorPos(m_pointer);
        x11::SetTopmost(m_window, true);
        x11::SetForegroundWindow(m_window);
    }
    ~X11ScrollTarget() override
    {
        x11::SetTopmost(m_window, false);
        if (m_havePointer)
            x11::MovePointerTo(m_pointer.x, m_pointer.y);
        x11::RedrawWindow(m_window);
    }
    X11ScrollTarget(const X11ScrollTarget&) = delete;
    X11ScrollTarget& operator=(const X11ScrollTarget&) = delete;

    CapturedImage Grab(const RECT& area, COLORREF background) override
    {
        CCursorOptions noCursor;
        noCursor.CursorMethod = CCursorOptions::NoCursor;
        return CaptureScreenRect(area, noCursor, background);
    }
    void Wheel(POINT at, x11::WheelDirection direction, int notches) override
    {
        x11::SendWheel(at.x, at.y, direction, notches);
    }
    bool Click(POINT at) override { return x11::SendClickAt(at.x, at.y); }
    bool Gone() override
    {
        if (x11::IsWindow(m_window))
            return false;
        AskMessage(LoadStringText(engine_ids::IDS_CAPTURE_WINDOW_FAILED), MB_OK);
        return true;
    }
    bool WaitWholeDelay() const override { return false; }
    void ForgetDrawing() override
    {
        if (m_damage.IsWatching())
            m_damage.TakeDrawingSoFar();
    }
    bool Drawing(int ms) override
    {
        if (!m_damage.IsWatching()) {
            RunEvents(ms > 0 ? std::min(ms, kSettleMs) : kSettleMs);
            return true;
        }
        if (ms <= 0)
            return m_damage.TakeDrawingSoFar();
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 left = ms - waited.elapsed();
            if (g_scrollAbort != 0 || left <= 0)
                return m_damage.TakeDrawingSoFar();
            if (m_damage.TakeDrawing(int(std::min<qint64>(left, kDrawingLookMs))))
                return true;
        }
    }

private:
    x11::WindowId m_window;
    POINT m_pointer{0, 0};
    bool m_havePointer = false;
    // Every window's drawing reaches the root window's damage.
    x11::ScreenDamageWatch m_damage;
};

// A Wayland desktop's screen stream of a session that also moves and scrolls the pointer.
class StreamScrollTarget : public ScrollTarget
{
public:
    explicit StreamScrollTarget(std::shared_ptr<screen::Stream> stream) : m_stream(std::move(stream)) {}

    CapturedImage Grab(const RECT& area, COLORREF) override
    {
        const QImage still = m_stream->Still(area);
        if (still.isNull())
            return nullptr;
        auto img = std::make_unique<FCObjImage>();
        if (!img->FromQImage(still, 24))
            return nullptr;
        return img;
    }
    void Wheel(POINT at, x11::WheelDirection direction, int notches) override
    {
        m_stream->MovePointer(at);
        const bool horizontal = direction == x11::WheelDirection::Left ||
                                direction == x11::WheelDirection::Right;
        const bool back = direction == x11::WheelDirection::Up ||
                          direction == x11::WheelDirection::Left;
        m_stream->Scroll(back ? -notches : notches, horizontal);
    }
    bool Click(POINT) override { return false; }
    bool Gone() override
    {
        if (!m_stream->Ended())
            return false;
        qCWarning(lcScroll) << "the screen stream ended:" << m_stream->EndReason();
        AskMessage(QStringLiteral("The desktop stopped sharing the screen, so the scrolling "
                                  "capture ended."),
                   MB_OK | MB_ICONINFORMATION);
        return true;
    }
    bool WaitWholeDelay() const override { return true; }
    void ForgetDrawing() override {}
    bool Drawing(int ms) override
    {
        RunEvents(ms > 0 ? std::min(ms, kSettleMs) : kSettleMs);
        return true;
    }

private:
    std::shared_ptr<screen::Stream> m_stream;
};

// One scrolling capture's session: the area, what it scrolls and reads, and the Esc monitor.
class ScrollSession
{
public:
    ScrollSession(ScrollTarget& target, const RECT& area, int delayMs, bool useClicks,
                  const ScrollArrows& arrows, COLORREF background)
        : m_target(target), m_area(area), m_delayMs(std::max(0, delayMs)),
          m_patienceMs(m_delayMs), m_useClicks(useClicks), m_arrows(arrows),
          m_background(background)
    {
        g_scrollAbort = 0;
        m_hook.Load([this](InputNotice notice) { m_receiver.Notice(notice); });
    }
    ~ScrollSession() { m_hook.Unload(); }
    ScrollSession(const ScrollSession&) = delete;
    ScrollSession& operator=(const ScrollSession&) = delete;

    bool Aborted() const { return g_scrollAbort != 0; }
    // What was scrolled went away: said, and the capture gives nothing.
    bool WindowGone() const { return m_target.Gone(); }

    // The program's events for a while; Esc ends the wait early.
    void Pump(int ms)
    {
        QEventLoop loop;
        m_receiver.waiting = &loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        if (!Aborted())
            loop.exec();
        m_receiver.waiting = nullptr;
    }

    CapturedImage Grab() const { return m_target.Grab(m_area, m_background); }

    // What changes in the view by itself (an animation, a spinner), seen before anything moves.
    void WatchView()
    {
        CapturedImage first = Grab();
        for (int i = 0; first && i < 3 && !Aborted(); ++i) {
            Pump(kSettleMs);
            CapturedImage again = Grab();
            if (!again)
                break;
            m_changes.Learn(*first, *again);
            first = std::move(again);
        }
    }

    // The area once the window has drawn the last step, waited on as the screen shows it. The
    // delay is the longest wait. The view is taken once it differs from `before` (outside what
    // changes by itself) and nothing was drawn on the screen after it was grabbed, or two grabs of
    // it agree: a window that scrolls smoothly is taken on its way, each frame being the content
    // moved whole, and the stitcher measures how far. With `still`, the view is taken once it has
    // also held still for three times the longest pause between two of its frames: where it
    // comes to rest. A view that shows no change is given up on once the window has had three
    // times as long as its slowest change took (at most `lookMs` when that is not negative), or
    // the whole delay when `wholeDelay` (a step that would end the capture: a busy machine may
    // have let the window draw nothing for a while).
    CapturedImage GrabSettled(const FCObjImage* before, bool wholeDelay = false, bool still = false,
                              int lookMs = -1)
    {
        QElapsedTimer waited;
        waited.start();
        m_target.ForgetDrawing();
        CapturedImage grab = Grab();
        int grabs = 1;
        bool changed = !before || (grab && !m_changes.Same(*grab, *before));
        qint64 changedAt = changed ? 0 : -1;
        // When the view last changed, and the longest pause between two of its changes.
        qint64 lastChange = changed ? 0 : -1;
        qint64 longestPause = 0;
        while (grab && !Aborted()) {
            const qint64 now = waited.elapsed();
            if (changed && !still) {
                // Only what was drawn since the grab.
                if (!m_target.Drawing(0))
                    break;
            } else {
                qint64 until = m_delayMs;
                if (!changed && !wholeDelay)
                    until = std::min<qint64>(lookMs >= 0 ? std::min(lookMs, m_patienceMs)
                                                         : m_patienceMs,
                                             m_delayMs);
                else if (changed)
                    until = std::min<qint64>(
                        m_delayMs, lastChange + std::max<qint64>(kStillMs, 3 * longestPause));
                if (now >= until)
                    break;
                if (!m_target.Drawing(int(until - now))) {
                    if (changed)
                        break;
                    continue;
                }
            }
            CapturedImage again = Grab();
            ++grabs;
            if (!again)
                break;
            const qint64 at = waited.elapsed();
            const bool moved = !m_changes.Same(*again, *grab);
            grab = std::move(again);
            if (moved && (!before || !m_changes.Same(*grab, *before))) {
                if (changed)
                    longestPause = std::max(longestPause, at - lastChange);
                else
                    changedAt = at;
                changed = true;
                lastChange = at;
            } else if (changed && !still) {
                break; // two grabs agree
            }
        }
        if (before && changedAt >= 0) {
            m_slowestChangeMs = std::max(m_slowestChangeMs, changedAt);
            if (!m_target.WaitWholeDelay())
                m_patienceMs =
                    int(std::clamp<qint64>(3 * m_slowestChangeMs, kMinPatienceMs, m_delayMs));
        }
        m_waitedMs += waited.elapsed();
        m_grabs += grabs;
        qCDebug(lcScroll) << "taken after" << grabs << "grabs," << waited.elapsed() << "ms,"
                          << (changed ? "changed at" : "unchanged") << changedAt << "ms, held still"
                          << (lastChange >= 0 ? waited.elapsed() - lastChange : -1) << "ms";
        return grab;
    }

    // One step down (or right): a click on the arrow when its point is known, else one notch.
    void Step(bool horizontal)
    {
        ++m_steps;
        const POINT arrow = horizontal ? m_arrows.horizontal : m_arrows.vertical;
        if (m_useClicks && arrow.x >= 0 && arrow.y >= 0 && m_target.Click(arrow))
            return;
        m_target.Wheel(Centre(), horizontal ? x11::WheelDirection::Right : x11::WheelDirection::Down,
                       1);
    }

    // Rows the content went forward from one view to the other, measured on it; 0 when it did
    // not or could not be measured.
    static int ForwardBy(const FCObjImage& from, const FCObjImage& to, bool horizontal)
    {
        ScrollStitcher measure;
        if (!measure.Start(horizontal ? *TransposeImage(from) : from))
            return 0;
        const int rows = measure.Add(horizontal ? *TransposeImage(to) : to);
        return measure.LastSeen() == ScrollStitcher::Seen::Moved && !measure.LastShiftEstimated()
                   ? rows
                   : 0;
    }

    enum class End
    {
        Reached,    // the window is at the end
        Moved,      // the window went elsewhere, shown at rest
        Unclear,    // the view changed, but not as at the end
        Unanswered, // the window showed nothing: busy, or it does not scroll
    };

    // Whether the window, showing `view` after a step towards one of its ends (`towards`) that
    // changed nothing, lies at that end. A change that does not come can only be waited out, and
    // a busy machine may keep the window from drawing for longer than any wait; so the window is
    // asked something it answers with a change: a notch away from the end. The window takes the
    // notches in the order sent, so its content shown away from `view`, beyond where any of the
    // notches towards the end could have put it, means those moved nothing: the end (by the
    // rows of `wheelStep` when it is known). At the start the window is sent back there, and
    // Reached once it shows `view` again (a window that was less than a notch from the start
    // shows something else: Moved, shown at rest). At the end it is sent the notch back again,
    // so the user's window is left at its end, where the capture ended.
    End AtEnd(const FCObjImage& view, x11::WheelDirection towards, bool horizontal,
              CapturedImage& moved, int wheelStep = 0)
    {
        using x11::WheelDirection;
        const bool toEnd = towards == WheelDirection::Down || towards == WheelDirection::Right;
        const WheelDirection away = towards == WheelDirection::Up     ? WheelDirection::Down
                                    : towards == WheelDirection::Down ? WheelDirection::Up
                                    : towards == WheelDirection::Left ? WheelDirection::Right
                                                                      : WheelDirection::Left;
        m_target.Wheel(Centre(), away, 1);
        CapturedImage shown = GrabSettled(&view, true, true);
        if (!shown || m_changes.Same(*shown, view))
            return End::Unanswered;
        // Away, measured one way and not the other (views of mostly one colour match either
        // way), and by a notch where the wheel's step is known.
        const FCObjImage& ahead = toEnd ? view : *shown;
        const FCObjImage& behind = toEnd ? *shown : view;
        const int rows = ForwardBy(behind, ahead, horizontal);
        if (rows <= 0 || ForwardBy(ahead, behind, horizontal) > 0 ||
            (wheelStep > 0 && std::abs(rows - wheelStep) > std::max(2, wheelStep / 10)))
            return End::Unclear;
        if (toEnd) {
            m_target.Wheel(Centre(), towards, 1);
            return End::Reached;
        }
        m_target.Wheel(Centre(), towards, kStartNotches);
        // The window has moved away from the start and certainly goes back: waited on as long as
        // it takes, and until it has stopped elsewhere.
        bool went = false;
        for (int waits = 0; waits < kMaxBackWaits && !Aborted(); ++waits) {
            CapturedImage again = GrabSettled(shown.get(), true, true);
            if (!again)
                return End::Unclear;
            const bool changed = !m_changes.Same(*again, *shown);
            shown = std::move(again);
            if (changed && m_changes.Same(*shown, view))
                return End::Reached;
            if (!changed && went)
                break;
            went = went || changed;
        }
        moved = std::move(shown);
        return End::Moved;
    }

    // Undoes the notch away of an AtEnd that found no end: a notch towards it, and the window
    // waited on until it rests where it shows no content behind `view` (the notch away and this
    // one reach it in either order). What it shows then; null when the area could not be grabbed.
    CapturedImage Undo(const FCObjImage& view, x11::WheelDirection towards, bool horizontal)
    {
        m_target.Wheel(Centre(), towards, 1);
        CapturedImage shown = GrabSettled(&view, true, true);
        for (int waits = 0; shown && waits < kMaxBackWaits && !Aborted(); ++waits) {
            if (ForwardBy(*shown, view, horizontal) <= 0)
                break;
            shown = GrabSettled(shown.get(), true, true);
        }
        return shown;
    }

    // Scrolls to the top (or the left edge) until the content stops moving; what changes by
    // itself (a caret, an animated header) does not count as moving. A view that did not move
    // is the start when AtEnd says so; otherwise it may be a blank stretch or a busy window:
    // the next steps go twice as far each, and a few in a row that change nothing are the top.
    void ToStart(bool horizontal)
    {
        const x11::WheelDirection back =
            horizontal ? x11::WheelDirection::Left : x11::WheelDirection::Up;
        CapturedImage last = Grab();
        int steps = 0, unchanged = 0, notches = kStartNotches;
        // Once the window has moved, steps that showed nothing and went unanswered (a busy
        // machine) are believed to be the start only after a long while.
        bool moved = false, unanswered = false;
        QElapsedTimer unchangedFor;
        const auto atStart = [&] {
            return unchanged >= kEndSteps &&
                   (!moved || !unanswered || unchangedFor.elapsed() >= kBlankStretchMs);
        };
        for (; last && steps < kMaxStartSteps && !atStart() && !Aborted(); ++steps) {
            m_target.Wheel(Centre(), back, notches);
            // Before the window's pace is known, a view that shows no change is soon asked
            // whether it is the start: asking costs nothing where it is not.
            CapturedImage now = GrabSettled(last.get(), unchanged > 0, false,
                                            m_slowestChangeMs > 0 ? -1 : kFirstLookMs);
            if (!now)
                break;
            if (m_changes.Moved(*now, *last)) {
                unchanged = 0;
                notches = kStartNotches;
                moved = true;
                last = std::move(now);
                continue;
            }
            CapturedImage went;
            const End end = AtEnd(*now, back, horizontal, went);
            unanswered = end == End::Unanswered;
            // The notch away that showed nothing yet is taken back: a busy window takes both in
            // order, and is left where it was (at the start, rather than a notch below it).
            if (unanswered)
                m_target.Wheel(Centre(), back, 1);
            if (end == End::Reached) {
                ++steps;
                break;
            }
            if (end == End::Moved) {
                unchanged = 0;
                notches = kStartNotches;
                moved = true;
                last = std::move(went);
                continue;
            }
            if (unchanged++ == 0)
                unchangedFor.start();
            notches *= 2;
            last = std::move(now);
        }
        qCInfo(lcScroll) << "at the start after" << steps << "steps," << WaitedMs() << "ms waited";
    }

    // Back up by the notches a strip went down: a wheel-scrolled window is at its top again
    // without the wait that finding the top by trying costs.
    void Up(int notches, const FCObjImage* before)
    {
        m_target.Wheel(Centre(), x11::WheelDirection::Up, notches);
        GrabSettled(before, false, true);
    }

    const RECT& Area() const { return m_area; }
    const ViewChanges& Changes() const { return m_changes; }
    int Steps() const { return m_steps; }
    qint64 WaitedMs() const { return m_waitedMs; }
    int Grabs() const { return m_grabs; }

private:
    POINT Centre() const
    {
        return {(m_area.left + m_area.right) / 2, (m_area.top + m_area.bottom) / 2};
    }
    ScrollTarget& m_target;
    RECT m_area;
    int m_delayMs;
    int m_patienceMs;
    qint64 m_slowestChangeMs = 0;
    qint64 m_waitedMs = 0;
    int m_grabs = 0;
    int m_steps = 0;
    bool m_useClicks;
    ScrollArrows m_arrows;
    COLORREF m_background;
    ViewChanges m_changes;
    ScrollReceiver m_receiver;
    InputHookLoader m_hook;
};

CapturedImage Transposed(CapturedImage img)
{
    return img ? TransposeImage(*img) : nullptr;
}

// Scrolls one way from where the window stands and stitches the views: rows for vertical,
// columns for horizontal (worked on as rows of the transposed grabs). It ends when the
// picture is full, at Esc, when the view shows something else than the last one moved, or when
// steps stop changing anything: a few with a scroll bar (its thumb is at the end), more without
// one, since a blank stretch and the end look alike there.
CapturedImage ScrollStrip(ScrollSession& session, bool horizontal, int* steps = nullptr)
{
    CapturedImage last = session.GrabSettled(nullptr);
    if (!last)
        return nullptr;
    ScrollStitcher stitcher;
    if (!stitcher.Start(horizontal ? *TransposeImage(*last) : *last))
        return nullptr;
    stitcher.WatchChanges(&session.Changes(), horizontal);
    int unchanged = 0;
    bool movedOnce = false;
    // Whether the next step may end the capture when it shows nothing: it is given the whole delay.
    bool endInSight = false;
    QElapsedTimer unchangedFor;
    const char* end = "Esc";
    // A view not taken (grabbed on its way) is looked at again without another step: taken where
    // the window has moved on, or where a look saw no change (it rests).
    CapturedImage waiting;
    // Notches sent and rows taken: a window that scrolls smoothly is sent no notch while it is
    // this many behind, so that it never runs far ahead of the views taken.
    constexpr int kNotchesAhead = 3;
    long long notches = 0, rows = 0;
    constexpr int kMaxLooks = 20;
    int looks = 0;
    const x11::WheelDirection forward =
        horizontal ? x11::WheelDirection::Right : x11::WheelDirection::Down;
    while (!session.Aborted()) {
        // The first step is taken where the window comes to rest: it shows the wheel's step. So
        // is a step from a blank view, whose place only the thumb tells.
        bool atRest = !movedOnce || stitcher.ViewBlank();
        const int wheel = stitcher.WheelStep();
        bool stepped = false;
        if (!waiting &&
            (atRest || wheel <= 0 || notches * wheel - rows < kNotchesAhead * wheel)) {
            session.Step(horizontal);
            ++notches;
            stepped = true;
            if (steps)
                *steps += 1; // every notch, so that going back up passes the top
        }
        CapturedImage next = waiting ? session.GrabSettled(waiting.get())
                                     : session.GrabSettled(last.get(), endInSight, atRest);
        // A view that keeps changing without being taken (something else than the content
        // drawn there over and over) counts as at rest after a while.
        looks = waiting ? looks + 1 : 0;
        if (waiting && next)
            atRest = looks > kMaxLooks || session.Changes().Same(*next, *waiting);
        waiting.reset();
        if (!next) {
            end = "the area could not be grabbed";
            break;
        }
        if (session.WindowGone())
            return nullptr;
        // At rest, a window that took every notch sent lies that many wheel steps on.
        const long long restAt = atRest && wheel > 0 ? notches * wheel : -1;
        const int moved =
            stitcher.Add(horizontal ? *TransposeImage(*next) : *next, atRest, restAt);
        const ScrollStitcher::Seen seen = stitcher.LastSeen();
        qCDebug(lcScroll) << "step" << session.Steps() << "moved" << moved << "seen" << int(seen)
                          << (atRest ? "at rest" : "");
        if (seen == ScrollStitcher::Seen::Waiting) {
            waiting = std::move(next);
            continue;
        }
        rows += moved;
        if (seen == ScrollStitcher::Seen::Unchanged && !stepped) {
            // Nothing was sent and the window rests: it is not behind as the notches counted
            // said (it moved less for some than the wheel's step), and this says nothing about
            // its end. The count is taken from where it rests, so that the next look follows a
            // step.
            qCDebug(lcScroll) << "at rest" << notches * wheel - rows
                              << "rows short of the notches sent: stepping on";
            if (wheel > 0)
                notches = rows / wheel;
            continue;
        }
        if (seen == ScrollStitcher::Seen::Unchanged) {
            if (unchanged++ == 0)
                unchangedFor.start();
            // A blank view without a scroll bar may be a blank stretch still passing.
            // (Only once something moved: before that there is no step to measure it by.)
            const bool blankStretch = movedOnce && !stitcher.HasScrollBar() && stitcher.ViewBlank();
            endInSight = !blankStretch;
            // Content that would show a notch back: the window is asked whether this is its end.
            ScrollSession::End found = ScrollSession::End::Unclear;
            if (!stitcher.ViewBlank()) {
                CapturedImage unused;
                found = session.AtEnd(*next, forward, horizontal, unused, stitcher.WheelStep());
                if (found == ScrollSession::End::Reached) {
                    end = "a notch back showed the content a notch back";
                    break;
                }
                // Not the end, or no answer yet: the window is brought back, and a view it
                // shows farther on is taken without another step.
                CapturedImage back = session.Undo(*next, forward, horizontal);
                if (!back) {
                    end = "the area could not be grabbed";
                    break;
                }
                if (!session.Changes().Same(*back, *next)) {
                    waiting = std::move(back);
                    continue;
                }
            }
            // A window that has scrolled and showed nothing even for a notch back is kept from
            // drawing by a busy machine: its end is believed only after a long while, as a blank
            // stretch's. Otherwise content (or a scroll bar's thumb) that a few steps did not
            // move is at its end.
            const qint64 waited = unchangedFor.elapsed();
            const bool waitedOut =
                blankStretch ? (unchanged >= kMinBlankSteps && waited >= kBlankStretchMs) ||
                                   unchanged >= kMaxBlankSteps
                : movedOnce && found == ScrollSession::End::Unanswered ? waited >= kBlankStretchMs
                                                                       : true;
            const bool believed = unchanged >= kEndSteps && waitedOut;
            if (believed) {
                end = blankStretch              ? "a blank view stopped changing"
                      : stitcher.HasScrollBar() ? "the scroll bar's thumb stayed at its end"
                                                : "steps stopped moving the content";
                break;
            }
            continue;
        }
        if (seen != ScrollStitcher::Seen::Moved) {
            end = stitcher.Full() ? "the picture is full" : "the view changed to something else";
            break;
        }
        unchanged = 0;
        endInSight = false;
        movedOnce = true;
        if (stitcher.LastShiftEstimated())
            qCInfo(lcScroll) << "nothing to measure by in the view: taken as moved by" << moved
                             << (stitcher.HasScrollBar() ? "from the scroll bar's thumb"
                                                         : "from the wheel's step");
        last = std::move(next);
    }
    qCInfo(lcScroll) << "ended:" << end << "-" << session.Steps() << "steps," << session.Grabs()
                     << "grabs," << session.WaitedMs() << "ms waited," << stitcher.Length()
                     << (horizontal ? "columns" : "rows");
    CapturedImage strip = stitcher.Finish();
    return horizontal ? Transposed(std::move(strip)) : std::move(strip);
}

// The whole area in both directions: a vertical strip, then steps right until about half the
// width is new, back to the top and the next strip, until a step right moves nothing. Each seam
// lies in the middle of the overlap of two neighbouring strips; the picture is as tall as the
// first strip.
CapturedImage ScrollBoth(ScrollSession& session)
{
    struct Strip
    {
        CapturedImage image;
        int x;
        int seam;
    };
    std::vector<Strip> strips;
    const int width = session.Area().right - session.Area().left;
    int down = 0;
    CapturedImage first = ScrollStrip(session, false, &down);
    if (!first)
        return nullptr;
    strips.push_back({std::move(first), 0, 0});
    int x = 0;
    bool moved = true;
    while (moved && !session.Aborted()) {
        int advance = 0;
        CapturedImage last = session.GrabSettled(nullptr);
        while (last && advance * 2 < width && !session.Aborted()) {
            session.Step(true);
            CapturedImage next = session.GrabSettled(last.get(), false, true);
            if (!next)
                break;
            ScrollStitcher measure;
            const int step = measure.Start(*TransposeImage(*last))
                                 ? measure.Add(*TransposeImage(*next))
                                 : 0;
            if (step == 0)
                break;
            advance += step;
            last = std::move(next);
        }
        moved = advance > 0;
        if (!moved || session.Aborted())
            break;
        x += advance;
        if (down > 0)
            session.Up(down + 1, last.get());
        down = 0;
        CapturedImage strip = ScrollStrip(session, false, &down);
        if (!strip)
            return nullptr;
        strips.push_back({std::move(strip), x, (width - advance) / 2});
    }
    const int height = strips.front().image->Height();
    auto out = std::make_unique<FCObjImage>();
    if (!out->Create(strips.back().x + width, height, strips.front().image->ColorBits()))
        return nullptr;
    const int bpp = out->ColorBits() / 8;
    for (const Strip& s : strips) {
        const int rows = std::min(height, s.image->Height());
        const int columns = std::min(width, s.image->Width()) - s.seam;
        for (int y = 0; y < rows && columns > 0; ++y)
            std::memcpy(out->GetBits(s.x + s.seam, y), s.image->GetBits(s.seam, y),
                        size_t(columns) * size_t(bpp));
    }
    return out;
}

} // namespace

int ScrollAbortFlag()
{
    return g_scrollAbort;
}

int GetScrollableDirections(x11::WindowId hWnd)
{
    return hWnd && x11::IsWindow(hWnd) ? 3 : 0;
}

RECT GetScrollViewArea(x11::WindowId hWnd, const RECT& rc)
{
    RECT client{0, 0, 0, 0};
    if (!x11::GetClientRect(hWnd, client) || IsRectEmpty(client)) {
        AskMessage(LoadStringText(engine_ids::IDS_INVALID_RECTANGLE), MB_OK);
        return {0, 0, 0, 0};
    }
    RECT area = client;
    if (!IsRectEmpty(rc) && !IntersectRect(&area, client, rc))
        return {0, 0, 0, 0};
    RECT screen{0, 0, 0, 0};
    if (!x11::GetClientRect(x11::GetDesktopWindow(), screen))
        return area;
    RECT shown{0, 0, 0, 0};
    return IntersectRect(&shown, area, screen) ? shown : RECT{0, 0, 0, 0};
}

namespace {

// Scrolls to the start where asked and takes the directions wanted: both as columns of strips
// when `both`, else one (vertical first).
CapturedImage ScrollDirections(ScrollSession& session, bool both, bool vertical, bool fromTop,
                               bool fromLeft)
{
    session.WatchView();
    if (both) {
        if (fromLeft)
            session.ToStart(true);
        if (fromTop)
            session.ToStart(false);
        return ScrollBoth(session);
    }
    if (vertical) {
        if (fromTop)
            session.ToStart(false);
        return ScrollStrip(session, false);
    }
    if (fromLeft)
        session.ToStart(true);
    return ScrollStrip(session, true);
}

} // namespace

CapturedImage ScrollCapture(x11::WindowId hWnd, const RECT& rc, bool vertical, bool fromTop,
                            bool horizontal, bool fromLeft, int delayMs, bool useClicks,
                            const ScrollArrows& arrows, COLORREF background)
{
    if (!hWnd)
        hWnd = x11::WindowFromPoint({rc.left, rc.top});
    if (!hWnd || !x11::IsWindow(hWnd))
        return nullptr;
    if (!x11::HasXTest()) {
        AskMessage(QStringLiteral("Cannot scroll: the X server offers no XTest extension."),
                   MB_OK | MB_ICONERROR);
        return nullptr;
    }
    const RECT area = GetScrollViewArea(hWnd, rc);
    if (IsRectEmpty(area))
        return nullptr;
    X11ScrollTarget target(hWnd);
    ScrollSession session(target, area, delayMs, useClicks, arrows, background);
    return ScrollDirections(session, IsRectEmpty(rc) && vertical == horizontal, vertical, fromTop,
                            fromLeft);
}

CapturedImage ScrollStreamCapture(const RECT& area, bool wholeWindow, bool vertical, bool fromTop,
                                  bool horizontal, bool fromLeft, int delayMs, COLORREF background)
{
    if (IsRectEmpty(area) || (!vertical && !horizontal))
        return nullptr;
    const screen::BackEnd& backEnd = screen::Current();
    if (!backEnd.Can(screen::Ability::ScrollingCapture)) {
        screen::TellCannot(screen::Ability::ScrollingCapture);
        return nullptr;
    }
    screen::Stream::Options options;
    options.controlPointer = true;
    options.pointerHidden = true;
    const std::shared_ptr<screen::Stream> stream = backEnd.OpenStream(options);
    if (!stream)
        return nullptr;
    RECT shown{0, 0, 0, 0};
    if (!IntersectRect(&shown, area, stream->Rect()))
        return nullptr;
    StreamScrollTarget target(stream);
    ScrollSession session(target, shown, delayMs, false, ScrollArrows{}, background);
    return ScrollDirections(session, wholeWindow && vertical == horizontal, vertical, fromTop,
                            fromLeft);
}
