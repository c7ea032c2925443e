#pragma once
// Two owner-drawn buttons: CPreviewButton shows a picture scaled to fit, centred on white;
// CZoomButton shows the screen around the mouse cursor magnified three times, with a cross-hair
// on the cursor's pixel. The zoom button's owner repaints it whenever the view should follow
// the cursor.

#include <QImage>
#include <QPushButton>

#include <functional>

class CDC;
class CxImage;

class CPreviewButton : public QPushButton
{
public:
    explicit CPreviewButton(QWidget* parent = nullptr);

    // Not owned: the caller keeps the picture alive while the button may draw it, and repaints
    // the button itself.
    void SetImage(const CxImage* image) { m_pImage = image; }
    const CxImage* GetImage() const { return m_pImage; }
    // Where a picture of that size is drawn in an item of that size; empty for an empty picture.
    static QRect PreviewRect(QSize item, QSize image);
    // A library picture as a Qt image (null for an invalid one).
    static QImage ToQImage(const CxImage& image);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CxImage* m_pImage = nullptr;
};

// A button whose face its owner draws through a device context over white, the size of the
// button (a video filter's frame drawing, for instance). Without a drawing the face is left as
// the button draws it.
class CDrawnPreviewButton : public QPushButton
{
public:
    using Drawing = std::function<void(CDC& dc, int width, int height)>;

    explicit CDrawnPreviewButton(QWidget* parent = nullptr);
    void SetDrawing(Drawing drawing) { m_drawing = std::move(drawing); }
    // The face as it is drawn now.
    QImage RenderFace() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Drawing m_drawing;
};

class CZoomButton : public QPushButton
{
public:
    static constexpr int kZoom = 3;

    explicit CZoomButton(QWidget* parent = nullptr);

    // The screen square shown for the cursor at that point: side / 3 pixels, centred on the
    // cursor and kept inside the screen.
    static QRect SourceRect(QPoint cursor, int side, QSize screen);
    // The magnified view side x side for the cursor there: the screen read through the X
    // server, each pixel three times, the cross-hair drawn. A null image when the screen
    // cannot be read.
    QImage RenderZoom(QPoint cursor) const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
