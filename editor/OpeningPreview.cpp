#include "editor/OpeningPreview.h"

#include "editor/PainterDocShared.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegReduced.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

// How long the window may take to be painted before the opening goes on without it.
constexpr int kMostWaitMs = 3000;

class PreviewWidget : public QWidget
{
public:
    PreviewWidget(const QImage& picture, QSize full, const QColor& paper)
        : m_picture(picture), m_full(full), m_paper(paper)
    {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setAccessibleName(QStringLiteral("Opening picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool Painted() const { return m_painted; }

    // Where the picture stands: the full size fitted into the widget (never enlarged), centred.
    QRect Target() const
    {
        const QSize fitted = m_full.width() <= width() && m_full.height() <= height()
                                 ? m_full
                                 : m_full.scaled(size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                     fitted);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_paper);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(Target(), m_picture);
        m_painted = true;
    }

private:
    QImage m_picture;
    QSize m_full;
    QColor m_paper;
    bool m_painted = false;
};

// The decoder's rows (blue, green, red, or grey) as an image Qt paints.
QImage ToQImage(const codecs::DibImage& dib)
{
    const bool grey = dib.Bpp() == 8;
    QImage img(dib.Width(), dib.Height(), grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    if (img.isNull())
        return {};
    const size_t rowBytes = size_t(dib.Width()) * (grey ? 1 : 3);
    for (int y = 0; y < dib.Height(); ++y)
        std::memcpy(img.scanLine(y), dib.Row(y), rowBytes);
    return img;
}

} // namespace

OpeningPreview::OpeningPreview(const QString& path, const QSize& box)
{
    if (box.isEmpty())
        return;
    const std::filesystem::path file = FsPath(path);
    m_worker = std::thread([this, file, box] {
        const codecs::MappedFile mapped(file);
        codecs::DibImage dib;
        int fullWidth = 0, fullHeight = 0;
        if (!mapped.IsValid() ||
            !codecs::DecodeJpegReduced(mapped.Data(), mapped.Size(), box.width(), box.height(),
                                       dib, &fullWidth, &fullHeight))
            return;
        // Only a picture larger than the box is worth it: at full scale the editor's own read
        // costs the same.
        if (dib.Width() >= fullWidth || (dib.Bpp() != 8 && dib.Bpp() != 24))
            return;
        m_picture = ToQImage(dib);
        m_fullSize = QSize(fullWidth, fullHeight);
    });
}

OpeningPreview::~OpeningPreview()
{
    if (m_worker.joinable())
        m_worker.join();
    Remove();
}

bool OpeningPreview::Ready()
{
    if (m_worker.joinable())
        m_worker.join();
    return !m_picture.isNull();
}

bool OpeningPreview::Show(const QRect& workArea, const QColor& paper)
{
    if (workArea.isEmpty() || !Ready())
        return false;
    Remove();
    auto* shown = new PreviewWidget(m_picture, m_fullSize, paper);
    m_shown = shown;
    shown->setGeometry(workArea);
    shown->show();
    // Until the picture is painted: window-system and timer events only, so no command of the
    // user's runs before the document is there.
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(kMostWaitMs);
    while (!shown->Painted() && !late)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    if (!shown->Painted())
        return false;
    // The painted window reaches the display before the long read starts.
    QGuiApplication::sync();
    return true;
}

void OpeningPreview::Remove()
{
    delete m_shown.data();
}
