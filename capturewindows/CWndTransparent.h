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

    // The shape last applied, in window coordinates.
    const QRegion& GetShape() const { return m_region; }
    const QImage& GetPicture() const { return m_picture; }

    // Rows of runs that differ from the top-left pixel / that are not fully transparent.
    static QRegion RegionFromColourKey(const QImage& picture);
    static QRegion RegionFromAlpha(const QImage& picture);

private:
    friend class TransparentWidget;
    void Apply(const QImage& picture, const QRegion& region);

    QImage m_picture;
    QRegion m_region;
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
