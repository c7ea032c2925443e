/*
 * Draws a 256-level histogram and gives the figures for the range of levels the user drags across
 * it. The constructor counts the image and paints the colour ramps, and OnInitDialog builds the
 * controls and one bar picture for each channel. Choosing a channel resets the range to all
 * levels; a press or drag reaches the dialog through an event filter and narrows it. Both paths
 * copy the channel's bare picture to m_display, refill the figures and repaint, so
 * m_nChannelIndex, m_nLow and m_nHigh must be set first.
 */
#include "editor/DlgHistogram.h"

#include "editor/Ids.h"
#include "platform/framework/DialogKit.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace editor_ids;

namespace {

// One pixel column stands for one level, so an x in the picture is also a level.
constexpr int kLevels = 256;
constexpr int kPictureHeight = 150;
constexpr int kBarHeight = 10;
// The order is that of the channel list; kBarEnds, m_pictures and m_colourBars use the same index
// and must change with it.
const int kChannelCodes[4] = {DlgHistogram::CHANNEL_LUM, ImageHistogram::CHANNEL_RED,
                              ImageHistogram::CHANNEL_GREEN, ImageHistogram::CHANNEL_BLUE};
const QRgb kBarEnds[4] = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

// The picture area: draws the dialog's picture unscaled at its top-left corner and leaves the
// mouse to the dialog.
class PictureArea : public QFrame
{
public:
    PictureArea(DlgHistogram* dlg, QWidget* parent) : QFrame(parent), m_dlg(dlg)
    {
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        // The frame is added on both sides so that the contents are exactly 256 by 150. The shape
        // and line width must be set before this, as frameWidth depends on them.
        setFixedSize(kLevels + 2 * frameWidth(), kPictureHeight + 2 * frameWidth());
        setAccessibleName(QStringLiteral("Histogram picture"));
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.drawImage(contentsRect().topLeft(), m_dlg->GetDisplayedPicture());
    }
    // An ignored mouse event passes on to the parent, which is how it reaches the filter on the
    // dialog.
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->ignore(); }

private:
    DlgHistogram* m_dlg;
};

// Passes the dialog's left button presses and drags on to it in the picture's coordinates.
class MouseToPicture : public QObject
{
public:
    MouseToPicture(DlgHistogram* dlg, QFrame* picture, QObject* parent)
        : QObject(parent), m_dlg(dlg), m_picture(picture)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The type is tested first because the cast below holds only for mouse events.
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseMove)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* from = qobject_cast<QWidget*>(watched);
        if (!from || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = from->mapToGlobal(me->position().toPoint());
        // The frame's thickness is taken off so that x 0 is level 0. A press beside the picture
        // gives an x outside 0..255, which the dialog clamps.
        const QPoint at = m_picture->mapFromGlobal(global) - m_picture->contentsRect().topLeft();
        if (e->type() == QEvent::MouseButtonPress)
            m_dlg->OnLButtonDown(at);
        else
            m_dlg->OnMouseMove(at);
        // The event is only observed; the dialog still handles it as usual.
        return false;
    }

private:
    DlgHistogram* m_dlg;
    QFrame* m_picture;
};

void SetField(CWnd& dlg, int id, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(id)))
        label->setText(text);
}

} // namespace

DlgHistogram::DlgHistogram(const FCObjImage& img, CWnd* pParent)
    : CDialog(IDD_HISTOGRAM, pParent), m_histogram(img)
{
    for (int c = 0; c < 4; ++c) {
        QImage bar(kLevels, kBarHeight, QImage::Format_RGB888);
        const QRgb end = kBarEnds[c];
        for (int x = 0; x < kLevels; ++x) {
            // Level x gets x / 255 of the end colour: at x = 128 the red ramp is (128, 0, 0) and
            // the gray one (128, 128, 128).
            const QRgb colour =
                qRgb(qRed(end) * x / 255, qGreen(end) * x / 255, qBlue(end) * x / 255);
            for (int y = 0; y < kBarHeight; ++y)
                bar.setPixel(x, y, colour);
        }
        m_colourBars[size_t(c)] = bar;
    }
}

BOOL DlgHistogram::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Histogram"));
    kit::Table rows{
        kit::Combo(IDC_HISTOGRAM_CHANNEL, {"Gray", "Red", "Green", "Blue"}, "Channel").Align(Qt::AlignLeft)
            .Setup([this](QComboBox* channel) {
                QObject::connect(channel, &QComboBox::currentIndexChanged, channel, [this] { OnSelectChannel(); });
            }),
        kit::Custom(IDC_HISTOGRAM_PICTURE, [this](QWidget* parent) -> QWidget* {
            return new PictureArea(this, parent);
        }, "Histogram picture").Align(Qt::AlignLeft),
        kit::Label(IDC_HISTOGRAM_COLOUR_BAR, QString()).Name("Colour bar").Align(Qt::AlignLeft),
        kit::Panel(),
    };
    const struct
    {
        int id;
        const char* label;
    } fields[] = {{IDC_HISTOGRAM_RANGE, "Range:"},   {IDC_HISTOGRAM_COUNT, "Count:"},
                  {IDC_HISTOGRAM_MEAN, "Mean:"},     {IDC_HISTOGRAM_AVERAGE, "Average"},
                  {IDC_HISTOGRAM_PIXELS, "Pixels:"}, {IDC_HISTOGRAM_PERCENTILE, "Percentile:"}};
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(fields[i].label);
        // The value before its caption, so that a look-up by the name finds the value.
        rows.push_back(kit::Label(fields[i].id, QString()).Name(name).Width(70).At(i / 2, (i % 2) * 2 + 1));
        rows.push_back(kit::Label(name).At(i / 2, (i % 2) * 2));
    }
    rows.push_back(kit::End());
    rows.push_back(kit::Buttons(kit::Ok));
    kit::Build(this, std::move(rows));
    auto* channel = qobject_cast<QComboBox*>(GetDlgItem(IDC_HISTOGRAM_CHANNEL));
    // PictureArea has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    auto* picture = static_cast<PictureArea*>(GetDlgItem(IDC_HISTOGRAM_PICTURE));
    // Shifts the ramp by the picture's frame so that each level's colour lies under its bar.
    GetDlgItem(IDC_HISTOGRAM_COLOUR_BAR)->setContentsMargins(picture->frameWidth(), 0, 0, 0);
    dlg->installEventFilter(new MouseToPicture(this, picture, dlg));

    const int height = picture->contentsRect().height();
    for (int c = 0; c < 4; ++c)
        BuildPicture(c, height);
    CDialog::OnInitDialog();
    channel->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the index is already 0. The
    // pictures must have been built by now.
    OnSelectChannel();
    return TRUE;
}

// Scales the bars so that the highest count between m_nLow and m_nHigh fills the height; the range
// still covers every level when OnInitDialog calls this. With no counts the picture stays white,
// which also avoids dividing by zero.
void DlgHistogram::BuildPicture(int index, int height)
{
    QImage img(kLevels, std::max(height, 1), QImage::Format_RGB888);
    img.fill(Qt::white);
    const int channel = kChannelCodes[index];
    int highest = 0;
    for (int i = m_nLow; i <= m_nHigh; ++i)
        highest = std::max(highest, m_histogram.GetCount(i, channel));
    if (highest > 0)
        for (int i = 0; i < kLevels; ++i) {
            // A count of 50 against a highest of 200 gives 50 * 150 / 200 = 37 pixels; a count of
            // 1 rounds down to no bar. The product is taken in 64 bits because a large count times
            // the height can pass the range of int.
            const long long bar = 1LL * m_histogram.GetCount(i, channel) * height / highest;
            const int h = int(std::clamp<long long>(bar, 0, height));
            for (int y = height - h; y < height; ++y)
                img.setPixel(i, y, qRgb(0, 0, 0));
        }
    m_pictures[size_t(index)] = img;
}

int DlgHistogram::Channel() const
{
    return kChannelCodes[m_nChannelIndex];
}

void DlgHistogram::OnSelectChannel()
{
    auto* channel = qobject_cast<QComboBox*>(GetDlgItem(IDC_HISTOGRAM_CHANNEL));
    // A list with no choice reports -1, which becomes 0, so the index always fits the four-entry
    // arrays.
    m_nChannelIndex = channel ? std::clamp(channel->currentIndex(), 0, 3) : 0;
    if (auto* bar = qobject_cast<QLabel*>(GetDlgItem(IDC_HISTOGRAM_COLOUR_BAR)))
        bar->setPixmap(QPixmap::fromImage(m_colourBars[size_t(m_nChannelIndex)]));
    m_nLow = 0;
    m_nHigh = kLevels - 1;
    m_display = m_pictures[size_t(m_nChannelIndex)].copy();
    FillValues();
    if (QWidget* picture = GetDlgItem(IDC_HISTOGRAM_PICTURE))
        picture->update();
}

void DlgHistogram::OnLButtonDown(QPoint point)
{
    // The raw x is kept as the drag's anchor and clamped on each move; the range starts as the
    // single level pressed.
    m_nPressX = point.x();
    m_nLow = m_nHigh = std::clamp(point.x(), 0, kLevels - 1);
    ShowRange();
}

void DlgHistogram::OnMouseMove(QPoint point)
{
    const int press = std::clamp(m_nPressX, 0, kLevels - 1);
    const int now = std::clamp(point.x(), 0, kLevels - 1);
    // Ordered so that a drag to the left works: a press at 200 moved to 120 gives 120..200.
    m_nLow = std::min(press, now);
    m_nHigh = std::max(press, now);
    ShowRange();
}

void DlgHistogram::ShowRange()
{
    // Starts from the bare picture each time, as inverting over the last display would leave the
    // earlier range marked.
    m_display = m_pictures[size_t(m_nChannelIndex)].copy();
    for (int y = 0; y < m_display.height(); ++y)
        for (int x = m_nLow; x <= m_nHigh; ++x)
            m_display.setPixel(x, y, m_display.pixel(x, y) ^ 0x00FFFFFF);
    FillValues();
    if (QWidget* picture = GetDlgItem(IDC_HISTOGRAM_PICTURE))
        picture->update();
}

void DlgHistogram::FillValues()
{
    long long count = 0, sum = 0;
    for (int i = m_nLow; i <= m_nHigh; ++i) {
        const int n = m_histogram.GetCount(i, Channel());
        count += n;
        // Summed in 64 bits: at level 255 about 8.4 million pixels already pass the range of int.
        sum += 1LL * i * n;
    }
    const long long pixels = m_histogram.GetPixelCount();
    SetField(*this, IDC_HISTOGRAM_RANGE, QString("%1 .. %2").arg(m_nLow).arg(m_nHigh));
    // This is the middle of the range whatever the counts, 160 for 120..200. The average below is
    // weighted: three pixels at 10 and one at 20 give 50 / 4 = 12.
    SetField(*this, IDC_HISTOGRAM_MEAN, QString::number((m_nLow + m_nHigh) / 2));
    SetField(*this, IDC_HISTOGRAM_PIXELS, QString::number(pixels));
    SetField(*this, IDC_HISTOGRAM_COUNT, QString::number(count));
    SetField(*this, IDC_HISTOGRAM_AVERAGE, QString::number(count ? sum / count : 0));
    // An image that was not counted (no pixels, or fewer than 24 bits) has no share to show.
    SetField(*this, IDC_HISTOGRAM_PERCENTILE,
             QString::number(pixels ? count * 100 / pixels : 0) + " %");
}

void DlgHistogram::OnOK()
{
    // The colour bar keeps no picture once the dialog goes.
    if (auto* bar = qobject_cast<QLabel*>(GetDlgItem(IDC_HISTOGRAM_COLOUR_BAR)))
        bar->clear();
    EndDialog(IDOK);
}
