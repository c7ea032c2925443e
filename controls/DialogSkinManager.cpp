/*
 * Keeps one shared dialog background and answers three questions from it: how to fill a window,
 * which brush a control uses, and which text colour is readable on it. The single instance is
 * created and loaded on first use, so the registry is read once per instance. Loading settles the
 * mode, colour, picture and brush; the painting methods afterwards just read them. Releasing the
 * instance makes the next request load everything afresh.
 */
#include "controls/DialogSkinManager.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/CBCGPRegistry.h"

#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include <memory>

const char* const DialogSkinManager::kKey = "Skin";
const char* const DialogSkinManager::kValueMode = "Dialog";
const char* const DialogSkinManager::kValueColor = "DialogColor";
const char* const DialogSkinManager::kValuePicture = "DialogBk";

namespace {

std::unique_ptr<DialogSkinManager>& instance()
{
    static std::unique_ptr<DialogSkinManager> manager;
    return manager;
}

QColor fromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

constexpr int kMaxPath = 260;

} // namespace

// The returned pointer stays valid until Release() destroys the object, so callers should ask
// again after a release and not store it.
DialogSkinManager* DialogSkinManager::Instance()
{
    std::unique_ptr<DialogSkinManager>& manager = instance();
    if (!manager) {
        manager.reset(new DialogSkinManager);
        manager->load();
    }
    return manager.get();
}

void DialogSkinManager::Release()
{
    instance().reset();
}

DialogSkinManager::DialogSkinManager() = default;

void DialogSkinManager::load()
{
    CBCGPRegistry reg(FALSE, FALSE);
    if (reg.Open(appprofile::SectionKey(kKey))) {
        QString file;
        if (reg.Read(kValuePicture, file))
            m_strFile = file.left(kMaxPath);
        // Each number is read into a local that starts from the member's current value and is
        // copied back after a successful read, so a missing entry leaves the default in place.
        int mode = m_nMode;
        if (reg.Read(kValueMode, mode))
            m_nMode = mode;
        DWORD color = m_color;
        if (reg.Read(kValueColor, color))
            m_color = color;
        reg.Close();
    }
    if (m_nMode == SolidColor) {
        m_brush = QBrush(fromColorRef(m_color));
        m_bHasBrush = true;
    } else if (m_nMode == Picture) {
        if (m_strFile.isEmpty()) {
            m_picture = BuiltInPicture();
        } else {
            QImageReader reader(m_strFile);
            m_picture = reader.read();
            // A picture that cannot be read leaves the colour fill and unbrushed controls.
            if (m_picture.isNull())
                qWarning("dialog skin picture %s: %s", qPrintable(m_strFile),
                         qPrintable(reader.errorString()));
        }
        if (!m_picture.isNull()) {
            m_brush = QBrush(m_picture);
            m_bHasBrush = true;
        }
    }
}

QColor DialogSkinManager::GetTextColor() const
{
    QColor back = fromColorRef(m_color);
    // Smooth scaling down to a single pixel averages the whole picture. Without a usable picture
    // the plain colour decides: the default has 247 in each channel, giving luma 247 and black
    // text.
    if (m_nMode == Picture && !m_picture.isNull())
        back = m_picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    // Rec. 601 luma, the usual measure of how light a colour looks.
    const int luma = (299 * back.red() + 587 * back.green() + 114 * back.blue()) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QImage DialogSkinManager::BuiltInPicture()
{
    // A soft diagonal weave on the default colour.
    QImage tile(24, 24, QImage::Format_RGB32);
    tile.fill(fromColorRef(kDefaultColor));
    QPainter p(&tile);
    p.setPen(QColor(0xE4, 0xE8, 0xEE));
    // Starting at -24 covers the lower-left half of the tile too. The step of 6 divides 24, so the
    // diagonals meet at the seams: the line from x = 6 leaves the right edge at y = 18, where the
    // line from x = -18 enters the next tile.
    for (int i = -24; i < 24; i += 6)
        p.drawLine(i, 0, i + 24, 24);
    return tile;
}

BOOL DialogSkinManager::PaintBackground(QPainter& painter, QWidget* window)
{
    if (m_nMode == None || !window)
        return FALSE;
    const QRect client = window->rect();
    // The picture is null in solid colour mode and also after a failed load, so this one test
    // sends both to the colour fill.
    if (m_picture.isNull()) {
        painter.fillRect(client, fromColorRef(m_color));
        return TRUE;
    }
    // Whole copies of the picture, row by row from the top-left corner.
    for (int y = client.top(); y <= client.bottom(); y += m_picture.height())
        for (int x = client.left(); x <= client.right(); x += m_picture.width())
            painter.drawImage(QPoint(x, y), m_picture);
    return TRUE;
}

std::optional<QBrush> DialogSkinManager::OnCtlColor(QWidget* control, ControlType type) const
{
    if (type == CtlEdit || m_nMode == None || !m_bHasBrush)
        return std::nullopt;
    // A copy is moved, so the shared brush keeps its origin for the next control.
    QBrush brush = m_brush;
    QPoint origin;
    if (control && control->parentWidget())
        origin = control->mapTo(control->window(), QPoint(0, 0));
    else if (control)
        origin = control->pos();
    // The offset is measured to the top-level window, so nested controls line up as well. With a
    // 24-pixel tile, a control at (30, 50) starts at tile pixel (6, 2), just as the window's own
    // background does there.
    brush.setTransform(QTransform::fromTranslate(-origin.x(), -origin.y()));
    return brush;
}
