/*
 * Draws push, check and radio buttons from pictures, and a word-wrapped static text. Mouse, key
 * and focus handlers maintain the hover, pressing and checked flags, and paintEvent() picks the
 * picture from these and Qt's own down state. Checking a radio posts an event to the others of its
 * group, which clear themselves when the event loop delivers it. Check and radio states change
 * before the owner is notified, so the owner reads the new state.
 */
#include "controls/CxSkinButton.h"

#include "controls/Ids.h"
#include "platform/pack/CBCGPButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// The button's own message: another radio of its group asks it to uncheck.
const QEvent::Type kUncheckEvent = QEvent::Type(QEvent::User + int(controls::WM_SKIN_UNCHECK));

// One colour draws the top and left sides, the other the bottom and right; swapping them turns a
// raised edge into a sunken one.
void drawEdge(QPainter& p, const QRect& r, bool sunken, const QPalette& pal)
{
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    p.setPen(sunken ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

CxSkinButton::CxSkinButton(QWidget* parent) : QPushButton(parent)
{
    m_textColor = palette().color(QPalette::ButtonText);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void CxSkinButton::SubclassStyle(DWORD style)
{
    // All bits of the pattern must be set: 9 & 3 is 1, so style 9 passes this test by and becomes
    // a radio. A style with both patterns, such as 11, is a check button because this test comes
    // first.
    if ((style & 3) == 3)
        m_behaviour = Check;
    else if ((style & 9) == 9)
        m_behaviour = Radio;
    else
        m_behaviour = Push;
}

// Every run of non-white pixels in a row becomes a rectangle one pixel high. A row of black,
// black, white, black adds one rectangle of width 2 and one of width 1. Alpha is ignored, and a
// null mask gives an empty region.
QRegion CxSkinButton::RegionFromMask(const QImage& mask)
{
    QRegion region;
    if (mask.isNull())
        return region;
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            while (x < rgb.width() && (row[x] & 0xFFFFFF) == 0xFFFFFF)
                ++x;
            const int start = x;
            while (x < rgb.width() && (row[x] & 0xFFFFFF) != 0xFFFFFF)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void CxSkinButton::SetSkinBitmaps(const QImage& normal, const QImage& pressed, const QImage& hover,
                                  const QImage& disabled, const QImage& focus, const QImage& mask,
                                  int drawMode, int border, int focusMargin)
{
    m_normal = normal;
    m_pressed = pressed;
    m_hover = hover;
    // Without a picture of its own the disabled state uses the normal one, so it is null only if
    // both are.
    m_disabled = disabled.isNull() ? normal : disabled;
    m_focus = focus;
    m_mask = mask;
    // Out-of-range modes are brought into range: -1 becomes Normal and 5 becomes Tile, while 0 and
    // 1 pass unchanged.
    m_drawMode = drawMode < 0 ? Normal : (drawMode > 1 ? Tile : drawMode);
    m_border = border;
    m_focusMargin = focusMargin < 0 ? 0 : focusMargin;
    m_region = RegionFromMask(mask);
    if (!mask.isNull()) {
        if (m_drawMode == Normal)
            resize(mask.size());
        setMask(m_region);
    } else {
        // Removes the shape that an earlier call with a mask may have left.
        clearMask();
    }
    update();
}

void CxSkinButton::SetCheck(int nCheck)
{
    // A push button never stays checked, whatever is passed.
    const bool on = nCheck != 0 && m_behaviour != Push;
    m_checked = on;
    if (on && m_behaviour == Radio && parentWidget()) {
        // The group is made up of direct children of the same parent with an equal m_group. The
        // events are posted, not sent, so until they are delivered another radio can still read as
        // checked.
        for (auto* other : parentWidget()->findChildren<CxSkinButton*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->m_group == m_group)
                QApplication::postEvent(other, new QEvent(kUncheckEvent));
    }
    update();
}

// Follows the same order as paintEvent(): disabled, pressed or checked, hover, focus, normal.
// Change both together. FaceNone stands for the plain fill, and without a normal picture neither
// hover nor focus has a face.
CxSkinButton::Face CxSkinButton::CurrentFace() const
{
    if (!isEnabled())
        return m_disabled.isNull() ? FaceNone : FaceDisabled;
    if (isDown() || m_checked)
        return m_pressed.isNull() ? FaceNone : FacePressed;
    if (m_normal.isNull())
        return FaceNone;
    if (m_hovering && !m_hover.isNull())
        return FaceHover;
    if (hasFocus() && !m_focus.isNull())
        return FaceFocus;
    return FaceNormal;
}

QRect CxSkinButton::TextRect() const
{
    QRect r = rect();
    // With a margin of 3 and a width of 100 the text runs from 5 to 94. Below, the rectangle moves
    // one pixel right and down while the button is down or checked, so the caption sinks with the
    // face.
    r.setLeft(r.left() + m_focusMargin + 2);
    r.setRight(r.right() - m_focusMargin - 2);
    if (isEnabled() && (isDown() || m_checked))
        r.translate(1, 1);
    return r;
}

bool CxSkinButton::event(QEvent* e)
{
    if (e->type() == kUncheckEvent) {
        // Clears the flag directly: no owner is notified and no further events are posted to the
        // group.
        if (m_checked) {
            m_checked = false;
            update();
        }
        return true;
    }
    return QPushButton::event(e);
}

void CxSkinButton::drawPicture(QPainter& p, const QImage& picture)
{
    const QRect r = rect();
    if (m_drawMode == Tile) {
        // The last tile in each direction is cut at the button's edge: a picture 20 wide on a
        // button 50 wide is drawn at 0, 20 and 40, the last one 10 wide. The picture must not be
        // null, or the loops would not advance; paintEvent() tests for that before calling.
        for (int y = 0; y < r.height(); y += picture.height())
            for (int x = 0; x < r.width(); x += picture.width())
                p.drawImage(QPoint(x, y), picture,
                            QRect(0, 0, qMin(picture.width(), r.width() - x),
                                  qMin(picture.height(), r.height() - y)));
        return;
    }
    // The mask's white parts show what lies behind the button (the parent paints there).
    QImage face = m_drawMode == Stretch ? picture.scaled(r.size()) : picture;
    if (!m_mask.isNull()) {
        // The format needs an alpha channel, so that the 0 written below is transparent and not
        // black.
        face = face.convertToFormat(QImage::Format_ARGB32);
        const QImage mask = (m_drawMode == Stretch ? m_mask.scaled(r.size()) : m_mask)
                                .convertToFormat(QImage::Format_RGB32);
        // Limited to the area both images cover, since unscaled they may differ in size.
        for (int y = 0; y < qMin(face.height(), mask.height()); ++y) {
            auto* out = reinterpret_cast<QRgb*>(face.scanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < qMin(face.width(), mask.width()); ++x)
                if ((m[x] & 0xFFFFFF) == 0xFFFFFF)
                    out[x] = 0;
        }
    }
    p.drawImage(QPoint(0, 0), face);
}

void CxSkinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    const QRect edge = r.adjusted(0, 0, -1, -1);
    const QString caption = text();
    const int align = Qt::AlignCenter | Qt::TextSingleLine;
    if (!isEnabled()) {
        if (m_disabled.isNull())
            p.fillRect(r, pal.color(QPalette::Button));
        else
            drawPicture(p, m_disabled);
        if (m_border)
            drawEdge(p, edge, false, pal);
        // Engraved: highlight, then grey one pixel up and left.
        const QRect t = TextRect();
        p.setPen(pal.color(QPalette::Light));
        p.drawText(t, align, caption);
        p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(t.translated(-1, -1), align, caption);
        return;
    }
    const bool down = isDown() || m_checked;
    if (down) {
        if (m_pressed.isNull())
            p.fillRect(r, pal.color(QPalette::Button));
        else
            drawPicture(p, m_pressed);
        if (m_border)
            drawEdge(p, edge, true, pal);
    } else {
        if (m_normal.isNull())
            p.fillRect(r, pal.color(QPalette::Button));
        else if (m_hovering && !m_hover.isNull())
            drawPicture(p, m_hover);
        else if (hasFocus() && !m_focus.isNull())
            drawPicture(p, m_focus);
        else
            drawPicture(p, m_normal);
        if (m_border)
            drawEdge(p, edge, false, pal);
    }
    // The focus frame needs a margin above zero; a disabled button has already returned and shows
    // none.
    if (hasFocus() && m_focusMargin > 0) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = r.adjusted(m_focusMargin, m_focusMargin, -m_focusMargin, -m_focusMargin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
    p.setPen(m_textColor);
    p.drawText(TextRect(), align, caption);
}

void CxSkinButton::mousePressEvent(QMouseEvent* e)
{
    // Hover ends with the press, and a later mouse move or entry sets it again.
    if (m_hovering) {
        m_hovering = false;
    }
    QPushButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        m_pressing = true;
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* e)
{
    // While the left button is held, the base class does not see the moves; the down state is set
    // here, so dragging off the button raises it and dragging back lowers it.
    if (m_pressing) {
        // The face follows whether the pressed mouse is over the button.
        const bool over = hitButton(e->position().toPoint());
        if (over != isDown()) {
            setDown(over);
            update();
        }
        return;
    }
    if (!m_hovering) {
        m_hovering = true;
        update();
    }
    QPushButton::mouseMoveEvent(e);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool over = hitButton(e->position().toPoint());
    // Toggled before the base class handles the release, because that emits clicked() and its
    // slots should find the new state. A release outside the button neither toggles nor notifies.
    if (e->button() == Qt::LeftButton && over && m_behaviour != Push)
        toggleByUser();
    m_pressing = false;
    QPushButton::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && over)
        NotifyOwner(this);
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click counts as an ordinary one, so the face and the tracking
    // work for it too.
    mousePressEvent(e);
}

void CxSkinButton::toggleByUser()
{
    // A check button flips, but a radio can only be turned on: clicking a checked one leaves it
    // checked.
    if (m_behaviour == Check)
        SetCheck(!m_checked);
    else if (m_behaviour == Radio)
        SetCheck(1);
}

void CxSkinButton::keyPressEvent(QKeyEvent* e)
{
    // Check and radio buttons act when Space goes down, not on its release. Repeats are left out,
    // so holding the key toggles once.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && m_behaviour != Push) {
        toggleByUser();
        NotifyOwner(this);
        return;
    }
    QPushButton::keyPressEvent(e);
}

void CxSkinButton::focusOutEvent(QFocusEvent* e)
{
    // Losing the focus in mid-press drops the press; otherwise later moves would still be treated
    // as a drag.
    if (m_pressing) {
        m_pressing = false;
        setDown(false);
    }
    QPushButton::focusOutEvent(e);
}

void CxSkinButton::enterEvent(QEnterEvent* e)
{
    // No hover is set while a press is being tracked, as the moves then control the down state.
    if (!m_pressing && !m_hovering) {
        m_hovering = true;
        update();
    }
    QPushButton::enterEvent(e);
}

void CxSkinButton::leaveEvent(QEvent* e)
{
    m_hovering = false;
    update();
    QPushButton::leaveEvent(e);
}

// Static text.

CxStaticText::CxStaticText(QWidget* parent) : QLabel(parent)
{
    m_textColor = palette().color(QPalette::ButtonText);
}

QStringList CxStaticText::BreakLines(const QString& text, const QFontMetrics& fm, int width)
{
    // The added space ends the last word like any other, so the loop needs to look only at spaces.
    const QString all = text + QLatin1Char(' ');
    QStringList lines;
    int start = 0;
    int lastFit = -1; // the space after the last word that fits on the current line
    for (int p = all.indexOf(QLatin1Char(' '), start); p >= 0;) {
        // The text from the line's start up to this space must be narrower than the width; an
        // equal width does not fit. If "aa bb" fits but "aa bb cc" does not, lastFit is at the
        // space after "bb", the line "aa bb" is stored, and "cc" is measured afresh on the next
        // line.
        if (fm.horizontalAdvance(all.mid(start, p - start)) < width) {
            lastFit = p;
            p = all.indexOf(QLatin1Char(' '), p + 1);
            continue;
        }
        if (lastFit < 0) {
            // A word too wide on its own has a line of its own, clipped.
            lines << all.mid(start, p - start);
            start = p + 1;
            p = all.indexOf(QLatin1Char(' '), start);
        } else {
            lines << all.mid(start, lastFit - start);
            start = lastFit + 1;
            p = all.indexOf(QLatin1Char(' '), start);
        }
        lastFit = -1;
    }
    // Stores the words left at the end. An empty remainder adds no line.
    if (lastFit >= 0 && lastFit > start)
        lines << all.mid(start, lastFit - start);
    return lines;
}

void CxStaticText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRect(rect());
    const QFontMetrics fm(font());
    const QPalette& pal = palette();
    int top = 0;
    for (const QString& line : BreakLines(text(), fm, width())) {
        // drawText() with a point takes the baseline, so the ascent is added to the top of the
        // line.
        const int base = top + fm.ascent();
        if (isEnabled()) {
            // Styles 1 and 2 put a dark or light copy one pixel up and left, drawn first so that
            // the text lies over it.
            if (m_3dStyle == 1 || m_3dStyle == 2) {
                p.setPen(pal.color(m_3dStyle == 1 ? QPalette::Dark : QPalette::Light));
                p.drawText(-1, base - 1, line);
            }
            p.setPen(m_textColor);
            p.drawText(0, base, line);
        } else {
            p.setPen(pal.color(QPalette::Light));
            p.drawText(0, base, line);
            p.setPen(pal.color(QPalette::Disabled, QPalette::WindowText));
            p.drawText(-1, base - 1, line);
        }
        top += fm.height();
    }
}

void CxStaticText::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // paintEvent() draws only the text, so the parent is asked to repaint the area behind it
        // as well.
        if (parentWidget())
            parentWidget()->update(geometry());
        update();
    }
    QLabel::changeEvent(e);
}
