/*
 * Shows and edits paragraph indents and tab stops on a scale that lines up with the text view.
 * UpdateFromText reads page, unit, selection format and scroll position into the marker items,
 * which Paint then draws. A drag runs from OnLButtonDown through OnMouseMove and track, which
 * change the items alone; OnLButtonUp writes them to the selection through applyToView, which then
 * reads the result back. m_hit names the dragged marker and keeps UpdateFromText out until the
 * drag ends. Items hold twips, and pixels appear only in drawing and hit testing.
 */
#include "richtext/CRulerBar.h"

#include "platform/framework/CWnd.h"
#include "platform/rtfcodec/RtfFormats.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPolygon>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// Drawing coordinates start 4 pixels down the canvas; the scale is 17 pixels high.
constexpr int kOriginY = 4;
constexpr int kScaleHeight = 17;
constexpr int kCanvasHeight = 30;
// Half an inch in twips, which is 48 pixels at 15 twips a pixel.
constexpr int kDefaultTab = 720;

int px(int twips)
{
    return int(rtf::TwipsToPixels(twips));
}

// The widget that is painted and clicked; it keeps no state and hands its events to the bar. Moves
// are passed on without a button check because the bar ignores them while no marker is held.
class RulerCanvas : public QWidget
{
public:
    RulerCanvas(CRulerBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        setFixedHeight(kCanvasHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(QStringLiteral("Ruler"));
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_bar->Paint(this); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_bar->OnLButtonDown(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_bar->OnMouseMove(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_bar->OnLButtonUp(e->position().toPoint());
    }

private:
    CRulerBar* m_bar;
};

} // namespace

// Turns a position into the marker's pixel box, in drawing coordinates where x 0 is the left
// margin. For position 1440 (96 pixels) and width 9, centre alignment starts the box at 92, right
// alignment at 87 and left alignment at 96.
QRect CRulerBar::Item::Rect() const
{
    int left = px(pos);
    if (align == 6)
        left -= width / 2;
    else if (align == 2)
        left -= width;
    return QRect(left, top, width, height);
}

CRulerBar::CRulerBar(bool bBevel) : m_bBevel(bBevel)
{
    // The triangle under the first-line indent sits at 9 with its box right below it.
    m_leftTriangle = {.top = 9, .width = 9, .height = 8};
    m_leftBox = {.top = 17, .width = 9, .height = 6};
    m_first = {.top = -1, .width = 9, .height = 8};
    m_right = {.top = 9, .width = 9, .height = 8};
    // Tabs are left-aligned, so their upright stroke stands at the tab position. The limits given
    // here are replaced by setRanges when a drag starts.
    for (Item& tab : m_tabs)
        tab = {.top = 8, .width = 6, .height = 6, .align = 0, .max = 100};
}

// The focus line is a child of the text's viewport, not of this bar, so it would outlive the bar
// if it were not deleted here.
CRulerBar::~CRulerBar()
{
    showFocusLine(false);
}

// The canvas does not exist before this runs, which is why UpdateFromText and RefreshColors check
// the pointer.
int CRulerBar::OnCreate()
{
    auto* layout = new QHBoxLayout(GetClientWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    m_pCanvas = new RulerCanvas(this, GetClientWidget());
    layout->addWidget(m_pCanvas);
    GetClientWidget()->setAccessibleName(QStringLiteral("Ruler"));
    RefreshColors();
    return 0;
}

void CRulerBar::RefreshColors()
{
    if (m_pCanvas) {
        m_pCanvas->setBackgroundRole(QPalette::Button);
        m_pCanvas->update();
    }
}

// Position 0 marks a free slot, so a tab at the left margin cannot be represented. Sorting is
// needed because a new tab takes the first free slot, whatever its position.
QList<int> CRulerBar::GetTabs() const
{
    QList<int> tabs;
    for (const Item& tab : m_tabs)
        if (tab.pos != 0)
            tabs.append(tab.pos);
    std::sort(tabs.begin(), tabs.end());
    return tabs;
}

// The reverse of the x conversion in toDrawing. With a left offset of 10 and the text scrolled by
// 30, position 1440 lies at 96 + 10 - 30 = 76.
int CRulerBar::XOfTwips(int twips) const
{
    return px(twips) + m_nLeftOffset - m_nScroll;
}

// The array order is the marker numbering promised to callers. Numbers outside 0 to 3 are clamped
// to the nearest marker.
QRect CRulerBar::MarkerRect(int marker) const
{
    const Item* items[] = {&m_first, &m_leftBox, &m_leftTriangle, &m_right};
    return items[std::clamp(marker, 0, 3)]->Rect().translated(m_nLeftOffset - m_nScroll, kOriginY);
}

void CRulerBar::UpdateFromText(QTextEdit* edit, const QSize& paper, const QRect& margins)
{
    // While a marker is held the items run ahead of the text; reading the text now would throw the
    // marker back to its old place.
    if (m_hit != Hit::None || !edit || !m_pCanvas)
        return;
    m_pEdit = edit;
    bool changed = false;
    if (paper != m_paper || margins != m_margins) {
        m_paper = paper;
        m_margins = margins;
        changed = true;
    }
    const MeasureUnit& unit = theEditorState().GetUnit();
    // Units are compared by their twips per unit, the same number that is zero until a first unit
    // has been read.
    if (unit.m_nTPU != m_unit.m_nTPU) {
        m_unit = unit;
        changed = true;
    }
    const PARAFORMAT2 pf = GetSelectionParaFormat(m_pEdit->textCursor());
    const int first = pf.dxStartIndent;
    // The format gives the left indent relative to the first line, and the right indent as a
    // distance from the right margin. The ruler measures everything from the left margin: with a
    // text width of 9360, a right indent of 1440 becomes position 7920.
    const int left = pf.dxStartIndent + pf.dxOffset;
    const int right = textWidth() - pf.dxRightIndent;
    if (first != m_first.pos || left != m_leftBox.pos || right != m_right.pos)
        changed = true;
    m_first.pos = first;
    m_leftBox.pos = m_leftTriangle.pos = left;
    m_right.pos = right;
    for (int i = 0; i < MAX_TAB_STOPS; ++i) {
        // The low 24 bits of a tab entry are its position; the bits above hold alignment and
        // leader. Slots beyond the count, or all of them when the format carries no tabs, are set
        // to 0 and so become free.
        const int pos = (pf.dwMask & PFM_TABSTOPS) && i < pf.cTabCount ? int(pf.rgxTabs[size_t(i)] & 0xFFFFFF) : 0;
        changed |= pos != m_tabs[size_t(i)].pos;
        m_tabs[size_t(i)].pos = pos;
    }
    // Where the text's left margin lies on the canvas, and how far the text is scrolled.
    QWidget* viewport = m_pEdit->viewport();
    const int docMargin = int(m_pEdit->document()->documentMargin());
    // Canvas and viewport sit in different branches of the widget tree, so the text's left edge is
    // carried over through screen coordinates.
    const int offset = m_pCanvas->mapFromGlobal(viewport->mapToGlobal(QPoint(docMargin, 0))).x();
    const int scroll = m_pEdit->horizontalScrollBar()->value();
    changed |= offset != m_nLeftOffset || scroll != m_nScroll;
    m_nLeftOffset = offset;
    m_nScroll = scroll;
    if (changed)
        m_pCanvas->update();
}

void CRulerBar::Paint(QWidget* canvas)
{
    QPainter p(canvas);
    const QPalette pal = canvas->palette();
    p.fillRect(canvas->rect(), pal.color(QPalette::Button));
    // Without a unit the divisions are 0: the tick loops below would not advance, and the numbers
    // would divide by zero.
    if (!IsUnitKnown())
        return;
    // From here on x 0 is the left margin and y 0 the top of the scale, the same coordinates that
    // Item::Rect and HitTest use.
    p.translate(m_nLeftOffset - m_nScroll, kOriginY);
    const int W = px(textWidth());
    const int R = px(paperRight());
    const QColor window = pal.color(QPalette::Base);
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    const QColor text = pal.color(QPalette::Text);

    // The page: the text area white, the right margin in the bar's face, framed.
    p.fillRect(QRect(QPoint(1, 2), QPoint(W - 1, 15)), window);
    p.fillRect(QRect(QPoint(W + 2, 2), QPoint(R - 1, 15)), face);
    p.setPen(shadow);
    p.drawPolyline(QPolygon({{0, 0}, {R - 1, 0}, {R - 1, 15}, {W - 1, 15}, {W - 1, 1}, {W, 1}, {W, 15}}));
    p.setPen(light);
    p.drawLine(W, 16, R, 16);
    p.drawPolyline(QPolygon({{W + 1, 14}, {W + 1, 1}, {R - 1, 1}}));
    p.setPen(text);
    p.drawPolyline(QPolygon({{0, 15}, {0, 1}, {W - 1, 1}}));
    if (m_bBevel) {
        // L and Q are the canvas's own left and right edges in the shifted coordinates, so the
        // bevel line spans the whole widget however far the text is scrolled. Its y of 25 plus the
        // origin of 4 is the last row of the 30 pixel canvas.
        const int L = m_nScroll - m_nLeftOffset;
        const int Q = L + canvas->width();
        p.setPen(shadow);
        p.drawLine(L, 19 + 6, Q, 19 + 6);
    }

    // The scale: small and medium ticks, numbers at every large division.
    QFont font = canvas->font();
    font.setPixelSize(8);
    p.setFont(font);
    p.setPen(text);
    const int large = m_unit.m_nLargeDiv;
    // Ticks are left out at large divisions, where a number stands, and at the text width, where
    // the margin edge is drawn.
    for (int pos = m_unit.m_nSmallDiv; pos < paperRight(); pos += m_unit.m_nSmallDiv)
        if (pos != textWidth() && pos % large != 0)
            p.drawLine(px(pos), 7, px(pos), 9);
    for (int pos = m_unit.m_nMediumDiv; pos < paperRight(); pos += m_unit.m_nMediumDiv)
        if (pos != textWidth() && pos % large != 0)
            p.drawLine(px(pos), 6, px(pos), 11);
    for (int pos = large; pos < paperRight(); pos += large) {
        if (pos == textWidth())
            continue;
        // The label counts whole units: at 1440 twips a unit, position 2880 is labelled 2. The box
        // is 24 pixels wide and begins 12 to the left, which centres the number on its position.
        const QString number = QString::number(pos / m_unit.m_nTPU);
        const QRect box(px(pos) - 12, 2, 24, 12);
        p.drawText(box, Qt::AlignCenter, number);
    }

    // Tabs, then the default tab stops every half inch after the last tab.
    int lastTab = 0;
    for (const Item& tab : m_tabs) {
        if (tab.pos == 0)
            continue;
        lastTab = std::max(lastTab, tab.pos);
        const QRect r = tab.Rect();
        p.setPen(QPen(text, 2));
        p.drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
        p.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
    }
    p.setPen(shadow);
    // Takes the first multiple of 720 beyond the last set tab: with a last tab at 1000 the marks
    // start at 1440, with one at 720 also at 1440, and with none at 720.
    for (int pos = (lastTab / kDefaultTab + 1) * kDefaultTab; pos < textWidth(); pos += kDefaultTab)
        p.drawLine(px(pos), 16, px(pos), 18);

    // Indent markers: the first-line triangle points down, the others up.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(text);
    p.setBrush(face);
    const auto down = [&](const QRect& r) {
        p.drawPolygon(QPolygon({r.topLeft(), r.topRight(), {r.center().x(), r.bottom()}}));
    };
    const auto up = [&](const QRect& r) {
        p.drawPolygon(QPolygon({r.bottomLeft(), r.bottomRight(), {r.center().x(), r.top()}}));
    };
    up(m_leftTriangle.Rect());
    // A pen outline reaches one pixel past the rectangle's width and height, so the box is shrunk
    // by one to stay inside the area that is hit-tested.
    p.drawRect(m_leftBox.Rect().adjusted(0, 0, -1, -1));
    down(m_first.Rect());
    up(m_right.Rect());
}

QPoint CRulerBar::toDrawing(const QPoint& canvas) const
{
    return {canvas.x() + m_nScroll - m_nLeftOffset, canvas.y() - kOriginY};
}

// The ruler reaches to the right edge of the paper, not just of the text, so a tab held over the
// right margin still counts as on it. The extra pixel takes in the edge itself.
bool CRulerBar::onRuler(const QPoint& canvas) const
{
    const QRect ruler(QPoint(m_nLeftOffset - m_nScroll, kOriginY),
                      QSize(px(paperRight()) + 1, kScaleHeight + 1));
    return ruler.contains(canvas);
}

// Rounds to the nearest step by adding half a step and cutting off the remainder. With a step of
// 90, 100 twips becomes 145 and then 90, while 140 becomes 185 and then 180. The lower limit of 1
// on the step avoids a remainder by zero.
int CRulerBar::snapped(int x) const
{
    const int twips = rtf::PixelsToTwips(x + m_nScroll - m_nLeftOffset);
    const int step = std::max(1, m_unit.m_nMinMove);
    const int value = twips + step / 2;
    return value - value % step; // the remainder goes towards zero
}

// Taken once at the start of a drag. That is enough because the markers that limit the dragged one
// stand still meanwhile: the indents are bounded by the right marker, and the right marker by the
// larger of the two indents.
void CRulerBar::setRanges()
{
    m_leftBox.min = m_leftTriangle.min = m_first.min = 0;
    m_leftBox.max = m_leftTriangle.max = m_first.max = m_right.pos;
    m_right.min = std::max(m_leftBox.pos, m_first.pos);
    m_right.max = paperRight();
    for (Item& tab : m_tabs) {
        tab.min = 0;
        tab.max = paperRight();
    }
}

void CRulerBar::OnLButtonDown(const QPoint& point)
{
    if (!IsUnitKnown() || !m_pEdit)
        return;
    const QPoint d = toDrawing(point);
    m_nTab = -1;
    // The indent markers are tested before the tabs, so where they overlap an indent is picked up
    // and the tab beneath is not.
    if (m_leftBox.HitTest(d))
        m_hit = Hit::LeftBox;
    else if (m_leftTriangle.HitTest(d))
        m_hit = Hit::LeftTriangle;
    else if (m_first.HitTest(d))
        m_hit = Hit::First;
    else if (m_right.HitTest(d))
        m_hit = Hit::Right;
    else {
        for (int i = 0; i < MAX_TAB_STOPS && m_nTab < 0; ++i)
            if (m_tabs[size_t(i)].pos != 0 && m_tabs[size_t(i)].HitTest(d))
                m_nTab = i;
        // A click elsewhere makes a new tab in the first free slot; all 32 in use: nothing.
        for (int i = 0; i < MAX_TAB_STOPS && m_nTab < 0; ++i)
            if (m_tabs[size_t(i)].pos == 0)
                m_nTab = i;
        // m_hit is still None here, so the moves and the release that follow are ignored.
        if (m_nTab < 0)
            return;
        m_hit = Hit::Tab;
    }
    GrabMouseWhereAllowed(m_pCanvas);
    setRanges();
    showFocusLine(true);
    // Runs the first step of the drag at once, which is what gives a new tab its position. If the
    // press was off the ruler the position stays 0 and the slot stays free.
    OnMouseMove(point);
}

void CRulerBar::track(int pos)
{
    switch (m_hit) {
    case Hit::LeftBox: {
        // The box moves both indents as far as the one nearer its limit may go.
        const int lower = m_leftBox.pos - std::min(m_leftBox.pos - m_leftBox.min, m_first.pos - m_first.min);
        const int upper = m_leftBox.pos + std::min(m_leftBox.max - m_leftBox.pos, m_first.max - m_first.pos);
        // With the box at 720, the first line at 1440 and the right marker at 9360, the range is 0
        // to 8640. A drag to 9000 stops at 8640, and the first line arrives at 9360.
        const int moved = std::clamp(pos, lower, upper);
        // Must come before the next line, since the distance is measured from the box's old
        // position.
        m_first.pos += moved - m_leftBox.pos;
        m_leftBox.pos = m_leftTriangle.pos = moved;
        break;
    }
    case Hit::LeftTriangle:
        // Box and triangle share one position in both kinds of drag; here the first line stays
        // where it is.
        m_leftBox.pos = m_leftTriangle.pos = std::clamp(pos, m_leftTriangle.min, m_leftTriangle.max);
        break;
    case Hit::First:
        m_first.pos = std::clamp(pos, m_first.min, m_first.max);
        break;
    case Hit::Right:
        m_right.pos = std::clamp(pos, m_right.min, m_right.max);
        break;
    case Hit::Tab: {
        Item& tab = m_tabs[size_t(m_nTab)];
        // A tab pushed to the left margin or beyond is clamped to 0, which frees its slot just as
        // dragging it off the ruler does.
        tab.pos = std::clamp(pos, tab.min, tab.max);
        break;
    }
    case Hit::None:
        break;
    }
}

void CRulerBar::OnMouseMove(const QPoint& point)
{
    if (m_hit == Hit::None)
        return;
    int pos = snapped(point.x());
    // m_nTab is kept, so a tab dragged off the ruler comes back if the pointer returns before the
    // button is released.
    if (m_hit == Hit::Tab && !onRuler(point))
        pos = 0; // off the ruler: the tab goes
    track(pos);
    showFocusLine(true);
    // Paints at once instead of queueing an update, so the marker keeps up with the pointer.
    m_pCanvas->repaint();
}

void CRulerBar::OnLButtonUp(const QPoint& point)
{
    if (m_hit == Hit::None)
        return;
    OnMouseMove(point);
    showFocusLine(false);
    m_pCanvas->releaseMouse();
    // Has to be cleared before applyToView, whose closing UpdateFromText returns early while a
    // marker is held.
    m_hit = Hit::None;
    applyToView();
}

// Writes the markers to the selected paragraphs. The mask limits the change to the indents and
// tabs, leaving other paragraph settings alone.
void CRulerBar::applyToView()
{
    if (!m_pEdit)
        return;
    PARAFORMAT2 pf;
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS;
    pf.dxStartIndent = m_first.pos;
    // Negative for an ordinary first-line indent: with the first line at 720 and the left indent
    // at 0, the start is 720 and the offset -720.
    pf.dxOffset = m_leftBox.pos - m_first.pos;
    pf.dxRightIndent = textWidth() - m_right.pos;
    // Sorted, without the empty slots and without a second tab at one place.
    const QList<int> tabs = GetTabs();
    int previous = 0;
    for (int pos : tabs) {
        // Equal positions are neighbours after sorting, so comparing with the one before is
        // enough: 720, 720, 1440 gives two stops.
        if (pos != previous)
            pf.rgxTabs[size_t(pf.cTabCount++)] = pos;
        previous = pos;
    }
    QTextCursor cursor = m_pEdit->textCursor();
    SetSelectionParaFormat(cursor, pf);
    // textCursor() returned a copy, so the cursor is handed back to the edit.
    m_pEdit->setTextCursor(cursor);
    UpdateFromText(m_pEdit, m_paper, m_margins);
}

void CRulerBar::showFocusLine(bool show)
{
    int pos = 0;
    switch (m_hit) {
    case Hit::LeftBox:
    case Hit::LeftTriangle: pos = m_leftBox.pos; break;
    case Hit::First: pos = m_first.pos; break;
    case Hit::Right: pos = m_right.pos; break;
    case Hit::Tab: pos = m_tabs[size_t(m_nTab)].pos; break;
    case Hit::None: break;
    }
    // With position 0 there is nothing to point at, so the line is hidden but kept for the rest of
    // the drag. It is deleted when the caller asks for no line.
    if (!show || !m_pEdit || pos == 0) {
        if (m_pFocusLine)
            m_pFocusLine->hide();
        if (!show && m_pFocusLine)
            delete m_pFocusLine.data();
        return;
    }
    QWidget* viewport = m_pEdit->viewport();
    if (!m_pFocusLine) {
        // Parented to the viewport so that it crosses the text. The guarded pointer turns null if
        // the viewport is destroyed first, and a new line is then made on demand.
        m_pFocusLine = new QFrame(viewport);
        m_pFocusLine->setFrameShape(QFrame::VLine);
        m_pFocusLine->setFrameShadow(QFrame::Plain);
        m_pFocusLine->setLineWidth(1);
        m_pFocusLine->setObjectName(QStringLiteral("RulerFocusLine"));
    }
    const int x = viewport->mapFromGlobal(m_pCanvas->mapToGlobal(QPoint(XOfTwips(pos), 0))).x();
    m_pFocusLine->setGeometry(x, 0, 1, viewport->height());
    m_pFocusLine->show();
    m_pFocusLine->raise();
}
