#pragma once
// A large JPEG shown at once, at about the size the editor shows it, while the editor's frame is
// made and the whole picture read. The decoder scales by eighths as it decodes, which costs a
// fraction of the full decode, on a thread of its own. The picture stands in a window of its own
// over the screen's work area, without a frame, until the editor shows the full picture; the
// document never holds the reduced picture.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class OpeningPreview
{
public:
    // The file's picture decoded elsewhere at a reduced scale (32-bit or grey), with the full
    // size; a null image when there is none.
    using DecodedElsewhere = std::function<QImage(QSize& fullSize)>;

    // Starts decoding `path` at the smallest scale that still covers `box` (the screen's work
    // area), then fits it into the box as the editor fits a picture into its view. A file that
    // is no JPEG, or whose picture fits the box whole, gives no preview. A picture `given` at
    // that scale is taken instead of decoding the file; one at another scale is not used.
    OpeningPreview(const QString& path, const QSize& box, DecodedElsewhere given = {});
    // Waits for the decoding thread; takes the picture off the screen.
    ~OpeningPreview();
    OpeningPreview(const OpeningPreview&) = delete;
    OpeningPreview& operator=(const OpeningPreview&) = delete;

    // Waits for the decoding; true when there is a reduced picture to show.
    bool Ready();
    // The picture in a window over `workArea` (screen coordinates, of the box's size), centred on
    // `paper`. Returns once it has been painted and the
    // display has it, taking no user input meanwhile; a window that is never exposed is not
    // waited for long. False when there is no picture, or it could not be shown in time.
    bool Show(const QRect& workArea, const QColor& paper);
    // Takes the picture off the screen (its area is painted again with the next paint).
    void Remove();

    // A preview started before the application object, for the editor to take when it opens
    // the same file. Both on the main thread; one that is never taken ends with the program.
    static void StartEarly(const QString& path, const QSize& box, DecodedElsewhere given = {});
    static std::unique_ptr<OpeningPreview> TakeEarly(const QString& path);

    // Once Ready(): the picture as shown (fitted into the box), the size the decoder gave, and the
    // full picture's size.
    const QImage& Picture() const { return m_picture; }
    QSize DecodedSize() const { return m_decodedSize; }
    QSize FullSize() const { return m_fullSize; }

private:
    std::thread m_worker;
    QImage m_picture;
    QSize m_decodedSize;
    QSize m_fullSize;
    QPointer<QWidget> m_shown;
};
