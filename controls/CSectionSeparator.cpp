/*
 * Folds and unfolds a dialog section by moving the dialog's direct children by hand. A click left
 * of the etched line reaches Fold or Unfold, which sort the children into those hidden and those
 * that slide, then hand the slide to runMoves. That runs the event loop between its timed steps,
 * so input can arrive mid-move; the process-wide g_running makes headings ignore clicks meanwhile.
 * SetSectionEnd has to run after the controls are placed: the height it measures is the slide
 * distance, and at 0 neither Fold nor Unfold does anything.
 */
#include "controls/CSectionSeparator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr float kStepsPerSecond = 35.0f;
constexpr int kLineId = 0xFFFF;
// The triangle is drawn in x 0 to 8, before this edge. makeLine adds the same value, so a change
// shifts the caption, the line and the clickable range together.
constexpr int kCaptionLeft = 16;

std::atomic<bool> g_running{false};

std::mutex& clockLock()
{
    static std::mutex m;
    return m;
}

CSectionSeparator::Clock& clockSlot()
{
    static CSectionSeparator::Clock clock;
    return clock;
}

// A set clock is called with the lock held, so it must not call SetClock: the mutex is not
// recursive.
double now()
{
    {
        std::lock_guard lock(clockLock());
        if (clockSlot())
            return clockSlot()();
    }
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return double(timer.nsecsElapsed()) / 1e6;
}

int roundHalfAway(double v)
{
    return int(std::lround(v));
}

void pumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

// The line.

CSeparator::CSeparator(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// At 100 x 20 the shadow is on row (20 - 1) / 2 = 9 and the highlight on row 10, both from x 2 to
// 98; paintEvent stops at 97, which makes 96 pixels.
CSeparator::Lines CSeparator::LinesFor(QSize size)
{
    const int w = size.width(), h = size.height();
    if (w >= h) {
        const int middle = (h - 1) / 2;
        // From left + 2 over width - 4 pixels.
        return {QLine(2, middle, w - 2, middle), QLine(2, middle + 1, w - 2, middle + 1)};
    }
    const int centre = (w - 1) / 2;
    return {QLine(centre, 2, centre, h - 2), QLine(centre + 1, 2, centre + 1, h - 2)};
}

void CSeparator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Lines lines = LinesFor(size());
    // QPainter's lines include their end point; the line covers width - 4 pixels.
    auto shorten = [](QLine l) {
        return l.dx() ? QLine(l.p1(), l.p2() - QPoint(1, 0)) : QLine(l.p1(), l.p2() - QPoint(0, 1));
    };
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(shorten(lines.shadow));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(shorten(lines.highlight));
}

// The heading.

void CSectionSeparator::SetClock(Clock clock)
{
    std::lock_guard lock(clockLock());
    clockSlot() = std::move(clock);
}

BOOL CSectionSeparator::IsRunning()
{
    return g_running;
}

// Halves round away from zero: the default 0.5 s gives 17.5, so 18 steps.
int CSectionSeparator::PlannedSteps(float duration)
{
    return roundHalfAway(kStepsPerSecond * (duration > 0 ? duration : 1.0f));
}

CSectionSeparator::CSectionSeparator(const QString& caption, QWidget* dialog)
    : QWidget(dialog), m_caption(caption)
{
    QFont bold = font();
    bold.setBold(true);
    // Must come before makeLine, which measures the caption in this font.
    setFont(bold);
    setAccessibleName(caption);
    makeLine();
}

CSectionSeparator::~CSectionSeparator() = default;

void CSectionSeparator::SetCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    makeLine();
    repaint();
}

// In a heading 300 wide, a caption measuring 80 puts the line at 96 with a width of 204; a caption
// too long for the heading gives width 0. The line's x is also the right limit for clicks in
// mousePressEvent.
void CSectionSeparator::makeLine()
{
    delete m_pLine;
    const QFontMetrics fm(font());
    const int captionWidth =
        m_caption.isEmpty() ? 0 : fm.horizontalAdvance(m_caption + QLatin1Char(' '));
    m_pLine = new CSeparator(this);
    m_pLine->setProperty("qvCtrlId", kLineId);
    m_pLine->setGeometry(captionWidth + kCaptionLeft, 0,
                         qMax(0, width() - captionWidth - kCaptionLeft), height());
    m_pLine->show();
}

void CSectionSeparator::resizeEvent(QResizeEvent*)
{
    makeLine();
}

void CSectionSeparator::SetSectionEnd(QWidget* endControl)
{
    m_pEnd = endControl;
    // QRect::bottom() is the last row inside, hence the 1. A heading in rows 100 to 119 with the
    // next section at 200 gives 200 - 119 - 1 - 5 = 75, so folding keeps 5 of the 80 pixels
    // between them.
    m_sectionHeight = sectionBottom() - geometry().bottom() - 1 - 5;
}

int CSectionSeparator::sectionBottom() const
{
    QWidget* dialog = parentWidget();
    if (m_pEnd)
        return m_pEnd->geometry().top();
    return dialog ? dialog->height() : 0;
}

void CSectionSeparator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kCaptionLeft, 0, width() - kCaptionLeft, height()),
               Qt::AlignLeft | Qt::AlignTop, m_caption);
    p.setBrush(palette().color(QPalette::WindowText));
    const QPolygon tri = m_bCollapsed ? QPolygon({QPoint(0, 3), QPoint(8, 7), QPoint(0, 11)})
                                      : QPolygon({QPoint(0, 3), QPoint(8, 3), QPoint(4, 11)});
    p.drawPolygon(tri);
}

void CSectionSeparator::mousePressEvent(QMouseEvent* e)
{
    if (!g_running && e->button() == Qt::LeftButton && e->position().x() < m_pLine->x()) {
        if (m_bCollapsed)
            Unfold();
        else
            Fold();
    }
    QWidget::mousePressEvent(e);
}

void CSectionSeparator::Fold()
{
    QWidget* dialog = parentWidget();
    if (m_bCollapsed || m_sectionHeight == 0 || !dialog)
        return;
    g_running = true;
    const int top = geometry().top();
    const int bottom = sectionBottom();
    QList<Move> moves;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == this || child->isWindow())
            continue;
        const QRect g = child->geometry();
        if (g.top() < top)
            continue;
        // A control ending above the section's bottom is hidden and its offset kept for Unfold;
        // one that reaches the bottom slides with the rest.
        if (g.bottom() + 1 < bottom) {
            // Inside the section: folded away to the section's top.
            m_hidden[child] = g.top() - top;
            child->hide();
            child->move(g.left(), top);
        } else {
            moves.append({child, g, QRect(0, -m_sectionHeight, 0, 0)});
        }
    }
    const QSize shrink = m_bResizeParent ? QSize(0, -m_sectionHeight) : QSize(0, 0);
    runMoves(moves, dialog->size(), shrink, m_bAnimate);
    m_bCollapsed = TRUE;
    g_running = false;
    dialog->repaint();
}

void CSectionSeparator::Unfold()
{
    QWidget* dialog = parentWidget();
    if (!m_bCollapsed || m_sectionHeight == 0 || !dialog)
        return;
    g_running = true;
    const int top = geometry().top();
    QList<Move> moves;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Folded controls sit at the heading's top and would pass the test below; they are placed
        // after the slide has made room.
        if (child == this || child->isWindow() || m_hidden.contains(child))
            continue;
        const QRect g = child->geometry();
        if (g.top() >= top)
            moves.append({child, g, QRect(0, m_sectionHeight, 0, 0)});
    }
    const QSize grow = m_bResizeParent ? QSize(0, m_sectionHeight) : QSize(0, 0);
    runMoves(moves, dialog->size(), grow, true);
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it) {
        QWidget* w = it.key();
        w->move(w->x(), top + it.value());
        w->show();
    }
    m_hidden.clear();
    m_bCollapsed = FALSE;
    g_running = false;
    dialog->repaint();
}

void CSectionSeparator::runMoves(const QList<Move>& moves, QSize dialogStart, QSize dialogDelta,
                                 bool animate)
{
    QWidget* dialog = parentWidget();
    // Works from the stored start geometry, so rounding does not add up over the steps.
    auto place = [&](double fraction) {
        for (const Move& m : moves) {
            // The event loop may have deleted the control since the move began, which leaves the
            // QPointer null.
            if (!m.w)
                continue;
            m.w->setGeometry(m.start.x() + roundHalfAway(m.delta.x() * fraction),
                             m.start.y() + roundHalfAway(m.delta.y() * fraction),
                             m.start.width() + roundHalfAway(m.delta.width() * fraction),
                             m.start.height() + roundHalfAway(m.delta.height() * fraction));
        }
        dialog->resize(dialogStart.width() + roundHalfAway(dialogDelta.width() * fraction),
                       dialogStart.height() + roundHalfAway(dialogDelta.height() * fraction));
    };
    m_stepsDrawn = 0;
    if (animate && dialog->isVisible()) {
        const int steps = PlannedSteps(m_duration);
        const double durationMs = double(m_duration) * 1000.0;
        const double start = now();
        // Step i is due at i / steps of the duration: with 0.5 s and 18 steps, step 9 is due at
        // 250 ms. A duration of 0 neither waits nor skips and draws 34 steps.
        for (int i = 1; i < steps; ++i) {
            const double fraction = double(i) / steps;
            place(fraction);
            dialog->repaint();
            ++m_stepsDrawn;
            if (m_onStep)
                m_onStep(i);
            pumpMessages();
            double elapsed = now() - start;
            if (durationMs * fraction > elapsed) {
                while (durationMs * fraction > (elapsed = now() - start))
                    pumpMessages();
            } else if (durationMs > 0) {
                // Behind time: skip ahead to where the clock says the move should be.
                const int at = roundHalfAway(elapsed / durationMs * steps) - 1;
                if (at > i)
                    i = at;
            }
        }
    }
    place(1.0);
}
