/*
 * Shows a borderless window whose outline is a region worked out from its picture, and also makes
 * a plain pop-up. SetBitmap and SetImage turn a picture into a region and pass both to Apply,
 * which stores them, sizes and masks the widget and shows it. The widget paints straight from the
 * owner's m_picture and m_under and moves itself during a drag, so it needs a living owner
 * whenever it handles an event. With blending on, m_under must always match the window's present
 * place, which sets the order of steps in MoveTo and Apply.
 */
#include "capturewindows/CWndTransparent.h"

#include "imaging/FCObjImage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

// An inverted rectangle gets size 0 instead of a negative one: left 50 and right 20 give width 0.
QRect RectOf(const RECT& rc)
{
    return QRect(rc.left, rc.top, std::max(rc.right - rc.left, 0), std::max(rc.bottom - rc.top, 0));
}

} // namespace

// The widget of a CWndTransparent: paints the picture and drags the window.
class TransparentWidget : public QWidget
{
public:
    TransparentWidget(CWndTransparent* owner, Qt::WindowFlags flags)
        : QWidget(nullptr, flags), m_owner(owner)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The screen copy goes down first, so the picture's partly clear pixels mix with it and
        // not with the widget's background.
        if (m_owner->m_blend && !m_owner->m_under.isNull())
            painter.drawImage(0, 0, m_owner->m_under);
        painter.drawImage(0, 0, m_owner->m_picture);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            m_dragging = true;
            m_pressGlobal = e->globalPosition().toPoint();
            m_pressPos = pos();
            // One copy of the desktop taken at the press serves the whole drag; mouseMoveEvent
            // only cuts pieces out of it.
            if (m_owner->m_blend)
                m_owner->m_dragScreen = m_owner->ScreenWithoutWindow();
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_dragging || !(e->buttons() & Qt::LeftButton))
            return;
        // Measured from the press and not from the last move, so no error adds up: pressed at x
        // 500 with the window at 100, a cursor at 530 puts it at 130.
        move(m_pressPos + e->globalPosition().toPoint() - m_pressGlobal);
        if (!m_owner->m_dragScreen.isNull()) {
            // The copy's offset is the desktop's top-left corner. With a desktop that starts at x
            // -1920, a window at -1900 is cut from column 20.
            m_owner->m_under = m_owner->m_dragScreen.copy(geometry().translated(-m_owner->m_dragScreen.offset()));
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        m_dragging = false;
        m_owner->m_dragScreen = QImage();
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        m_owner->OnContextMenu(this, e->globalPos().x(), e->globalPos().y());
    }

private:
    CWndTransparent* m_owner;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_pressPos;
};

Qt::WindowFlags WindowFlagsFromStyles(DWORD dwExStyle, DWORD dwStyle)
{
    Qt::WindowFlags flags = Qt::Window;
    if (dwStyle & WS_POPUP)
        flags |= Qt::FramelessWindowHint;
    if (dwExStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (dwExStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

CWndTransparent::CWndTransparent() = default;
CWndTransparent::~CWndTransparent() = default;

BOOL CWndTransparent::CreateEx(DWORD dwExStyle, const QString&, const QString& windowName,
                               DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT, void*)
{
    auto* widget = new TransparentWidget(this, WindowFlagsFromStyles(dwExStyle, dwStyle));
    widget->setWindowTitle(windowName);
    // A pop-up of no size shows nothing until it gets a picture.
    widget->setGeometry(RectOf(rc));
    Attach(widget);
    m_pParentWnd = pParent;
    // An empty rectangle stays hidden even with WS_VISIBLE; Apply shows the window once there is a
    // picture.
    if ((dwStyle & WS_VISIBLE) && !RectOf(rc).isEmpty())
        widget->show();
    return TRUE;
}

// Adds one rectangle, a pixel high, for each run that differs from the key. A row K K A A K B,
// with K the key, gives x 2 width 2 and x 5 width 1.
QRegion CWndTransparent::RegionFromColourKey(const QImage& picture)
{
    QRegion region;
    if (picture.isNull())
        return region;
    // In this format the alpha byte is the same for every pixel, so whole 32-bit values can be
    // compared as colours.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && row[x] == key)
                ++x;
            const int start = x;
            while (x < img.width() && row[x] != key)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// Works the other way round from the colour key: it starts with the full rectangle and cuts out
// the runs of alpha 0. A picture without an alpha channel keeps its whole rectangle.
QRegion CWndTransparent::RegionFromAlpha(const QImage& picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return QRegion(picture.rect());
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    QRegion region(img.rect());
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && qAlpha(row[x]) != 0)
                ++x;
            const int start = x;
            while (x < img.width() && qAlpha(row[x]) == 0)
                ++x;
            if (x > start)
                region -= QRect(start, y, x - start, 1);
        }
    }
    return region;
}

QImage CWndTransparent::ScreenWithoutWindow() const
{
    QWidget* w = GetSafeHwnd();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!w || !screen || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // The whole desktop in global coordinates; where the window stands, what stood there before.
    const QRect desktop = screen->virtualGeometry();
    QImage whole(desktop.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    for (QScreen* s : screen->virtualSiblings())
        painter.drawImage(s->geometry().topLeft() - desktop.topLeft(),
                          s->grabWindow(0).toImage().scaled(s->geometry().size()));
    // The grab contains this window too; its place is painted over with m_under, which is right
    // only while m_under belongs to the present position.
    if (w->isVisible() && !m_under.isNull())
        painter.drawImage(w->geometry().topLeft() - desktop.topLeft(), m_under);
    painter.end();
    whole.setOffset(desktop.topLeft());
    return whole;
}

QImage CWndTransparent::ScreenUnder(const QRect& rect) const
{
    const QImage whole = ScreenWithoutWindow();
    return whole.isNull() ? QImage() : whole.copy(rect.translated(-whole.offset()));
}

void CWndTransparent::MoveTo(const QPoint& topLeft)
{
    QWidget* w = GetSafeHwnd();
    if (!w || w->pos() == topLeft)
        return;
    // Taken before the move, because ScreenWithoutWindow covers the window's present place with
    // the present m_under.
    if (m_blend)
        m_under = ScreenUnder(QRect(topLeft, w->size()));
    w->move(topLeft);
    w->update();
}

void CWndTransparent::Apply(const QImage& picture, const QRegion& region)
{
    QWidget* w = GetSafeHwnd();
    // Uses the new picture's size, since the widget is resized only further down.
    if (w && m_blend)
        m_under = ScreenUnder(QRect(w->pos(), picture.size()));
    m_picture = picture;
    m_region = region;
    if (!w)
        return;
    w->resize(picture.size());
    // An empty shape hides every pixel; Qt reads an empty mask as none, so the shape is kept
    // to a point outside the window.
    w->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
    if (!w->isVisible())
        w->show();
    w->raise();
    w->update();
}

BOOL CWndTransparent::SetBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return FALSE;
    Apply(bitmap, RegionFromColourKey(bitmap));
    return TRUE;
}

BOOL CWndTransparent::SetImage(FCObjImage& image)
{
    if (!image.IsValidImage())
        return FALSE;
    image.ConvertToTrueColor(32);
    const QImage picture = image.ToQImage();
    if (picture.isNull())
        return FALSE;
    Apply(picture, RegionFromAlpha(picture));
    return TRUE;
}

BOOL CWndUpdate::CreateEx(DWORD dwExStyle, const QString&, const QString& windowName, DWORD dwStyle,
                          const RECT& rc, CWnd* pParent, UINT, void*)
{
    auto* widget = new QWidget(nullptr, WindowFlagsFromStyles(dwExStyle, dwStyle));
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setWindowTitle(windowName);
    widget->setGeometry(RectOf(rc));
    // The desktop's colour, as the window class paints its background.
    widget->setAutoFillBackground(true);
    Attach(widget);
    m_pParentWnd = pParent;
    if (dwStyle & WS_VISIBLE)
        widget->show();
    return TRUE;
}
