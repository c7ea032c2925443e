#pragma once
// Two small windows of the capture-time family. CWndTransparent is borderless and shaped by its
// picture: the pixels of the top-left pixel's colour (SetBitmap) or of alpha 0 (SetImage) are not
// part of it, so the desktop shows through. It is dragged by its picture with the left button.
// CWndUpdate is a plain pop-up laid over a rectangle so that the windows below repaint it.
// User-interface thread only.

#include "platform/framework/CWnd.h"

#include <QImage>
#include <QRegion>

class FCObjImage;
class QWidget;

class CWndTransparent : public CWnd
{
public:
    CWndTransparent();
    ~CWndTransparent() override;

    // The class name is not used; every window of this kind is made the same way.
    BOOL CreateEx(DWORD dwExStyle, const QString& className, const QString& windowName,
                  DWORD dwStyle, const RECT& rc, CWnd* pParent = nullptr, UINT nID = 0,
                  void* param = nullptr);
    // Shapes, sizes and paints the window from the picture; the top-left pixel's colour is
    // transparent. FALSE for a null picture (the window keeps its shape).
    BOOL SetBitmap(const QImage& bitmap);
    // The same from an image with alpha: alpha 0 is transparent. The image becomes 32-bit.
    BOOL SetImage(FCObjImage& image);
    // The right button's menu; nothing here.
    virtual void OnContextMenu(QWidget* pWnd, int x, int y) {}
    // The picture's partly clear pixels (smoothed edges, soft shadows) drawn over what the screen
    // shows under the window, not over the window's own background: smooth without a
    // compositing manager. Kept up to date as the window is dragged; on X11 only.
    void BlendWithScreen(bool on) { m_blend = on; }
    // Moves the window, taking along what the screen shows under it where it goes.
    void MoveTo(const QPoint& topLeft);

    // The shape last applied, in window coordinates.
    const QRegion& GetShape() const { return m_region; }
    const QImage& GetPicture() const { return m_picture; }

    // Rows of runs that differ from the top-left pixel / that are not fully transparent.
    static QRegion RegionFromColourKey(const QImage& picture);
    static QRegion RegionFromAlpha(const QImage& picture);

private:
    friend class TransparentWidget;
    void Apply(const QImage& picture, const QRegion& region);
    // The screen as it would be without this window, where its picture stands now.
    QImage ScreenWithoutWindow() const;
    // What the screen shows under the rectangle (global coordinates), this window left out.
    QImage ScreenUnder(const QRect& rect) const;

    QImage m_picture;
    QRegion m_region;
    bool m_blend = false;
    QImage m_under;      // the screen under the window, while blending
    QImage m_dragScreen; // the screen without the window, while it is dragged
};

class CWndUpdate : public CWnd
{
public:
    BOOL CreateEx(DWORD dwExStyle, const QString& className, const QString& windowName,
                  DWORD dwStyle, const RECT& rc, CWnd* pParent = nullptr, UINT nID = 0,
                  void* param = nullptr);
};

// The window flags of the system's styles.
Qt::WindowFlags WindowFlagsFromStyles(DWORD dwExStyle, DWORD dwStyle);
