#include "editor/OpeningPreview.h"

#include "editor/PainterDocShared.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegReduced.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

// How long the window may take to be painted before the opening goes on without it.
constexpr int kMostWaitMs = 3000;

// The full size fitted into the box as the editor fits a picture into its view: never enlarged.
QSize Fitted(QSize full, QSize box)
{
    return full.width() <= box.width() && full.height() <= box.height()
               ? full
               : full.scaled(box, Qt::KeepAspectRatio);
}

class PreviewWidget : public QWidget
{
public:
    PreviewWidget(const QImage& picture, const QColor& paper) : m_picture(picture), m_paper(paper)
    {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setAccessibleName(QStringLiteral("Opening picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool Painted() const { return m_painted; }

protected:
    // The picture centred on the paper: as it is, unless it was fitted into a larger box.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_paper);
        const QSize shown = Fitted(m_picture.size(), size());
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                           shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform, shown != m_picture.size());
        p.drawImage(target, m_picture);
        m_painted = true;
    }

private:
    QImage m_picture;
    QColor m_paper;
    bool m_painted = false;
};

// Whether a picture decoded elsewhere has the size the reduced reader gives for the box, and is
// worth showing (larger than the box).
bool AtScaleFor(const QImage& img, QSize full, QSize box)
{
    const int eighths =
        codecs::JpegReducedScale(full.width(), full.height(), box.width(), box.height());
    return eighths < 8 && img.width() == codecs::JpegScaledLength(full.width(), eighths) &&
           img.height() == codecs::JpegScaledLength(full.height(), eighths) &&
           (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_Grayscale8);
}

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

// The preview started before the application object, and the file it is of.
struct EarlyPreview
{
    QString path;
    std::unique_ptr<OpeningPreview> preview;
};

EarlyPreview& Early()
{
    static EarlyPreview early;
    return early;
}

} // namespace

void OpeningPreview::StartEarly(const QString& path, const QSize& box, DecodedElsewhere given)
{
    Early().path = QFileInfo(path).absoluteFilePath();
    Early().preview = std::make_unique<OpeningPreview>(path, box, std::move(given));
}

std::unique_ptr<OpeningPreview> OpeningPreview::TakeEarly(const QString& path)
{
    EarlyPreview& early = Early();
    if (!early.preview || early.path != QFileInfo(path).absoluteFilePath())
        return nullptr;
    return std::move(early.preview);
}

OpeningPreview::OpeningPreview(const QString& path, const QSize& box, DecodedElsewhere given)
{
    if (box.isEmpty())
        return;
    const std::filesystem::path file = FsPath(path);
    m_worker = std::thread([this, file, box, given = std::move(given)] {
        QSize full;
        QImage decoded = given ? given(full) : QImage();
        if (decoded.isNull() || !AtScaleFor(decoded, full, box)) {
            decoded = QImage();
            const codecs::MappedFile mapped(file);
            codecs::DibImage dib;
            int fullWidth = 0, fullHeight = 0;
            if (!mapped.IsValid() ||
                !codecs::DecodeJpegReduced(mapped.Data(), mapped.Size(), box.width(),
                                           box.height(), dib, &fullWidth, &fullHeight))
                return;
            // Only a picture larger than the box is worth it: at full scale the editor's own
            // read costs the same.
            if (dib.Width() >= fullWidth || (dib.Bpp() != 8 && dib.Bpp() != 24))
                return;
            full = QSize(fullWidth, fullHeight);
            decoded = ToQImage(dib);
        }
        m_fullSize = full;
        m_decodedSize = decoded.size();
        // Scaled here, off the window's thread: the window then only copies it to the screen.
        // Qt's smooth scaling has a fast road for 32-bit pixels only; the same pixels come out
        // of scaling the 24-bit rows, at more than twice the time.
        m_picture = decoded.convertToFormat(QImage::Format_RGB32)
                        .scaled(Fitted(m_fullSize, box), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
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
    auto* shown = new PreviewWidget(m_picture, paper);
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
