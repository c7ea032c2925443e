#pragma once
// A window to scroll: numbered coloured lines, taller than the window, in a scroll area with a
// vertical scroll bar and no frame. Every row of the content has its own known pixels.

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>

namespace testsupport {

// Lines of 24 rows, each row of a line a little different.
inline uint32_t LinePixel(int x, int y)
{
    const int line = y / 24;
    return uint32_t((line * 53) & 0xFF) << 16 | uint32_t((y % 24) * 10) << 8 | uint32_t(x & 0xFF);
}

class LinesWidget : public QWidget
{
public:
    LinesWidget(int width, int height) : m_image(width, height, QImage::Format_RGB32)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_image.setPixel(x, y, 0xFF000000 | LinePixel(x, y));
        setFixedSize(width, height);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.drawImage(event->rect(), m_image, event->rect());
    }

private:
    QImage m_image;
};

// The scroll area, `viewHeight` rows tall, as wide as the lines or, given `viewWidth`, that wide
// with a horizontal scroll bar too; one wheel notch moves it 120 rows (columns).
inline void SetUpScrollingLines(QScrollArea& area, int contentWidth, int contentHeight,
                                int viewHeight, int viewWidth = 0)
{
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(viewWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setWidget(new LinesWidget(contentWidth, contentHeight));
    area.verticalScrollBar()->setSingleStep(40);
    area.horizontalScrollBar()->setSingleStep(40);
    area.resize(viewWidth ? viewWidth : contentWidth + area.verticalScrollBar()->sizeHint().width(),
                viewHeight);
}

} // namespace testsupport
