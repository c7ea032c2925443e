// The region overlay and the window pick on two monitors side by side (Xorg's dummy driver:
// 1024 x 768 at 0,0 and beside it 800 x 600, or 1024 x 768 with QUORVEX_TEST_SECOND, which puts
// the seam in the desktop's middle) under a scale factor, the whole desktop's or one per monitor
// (QUORVEX_TEST_SCALES: "1.25", or "1,1.5" for the first and the second), either monitor the
// primary one (QUORVEX_TEST_PRIMARY names it), the server's Xft.dpi multiplying them when
// QUORVEX_TEST_XFT_DPI gives one. The overlay
// shows the frozen screen pixel for pixel, without the pointer; a drag from any pixel, odd or
// even, in either monitor or across the seam, saves exactly the root's pixels under it (no
// pointer: a region shows it only when asked), as
// `import -window root -crop` has them; the area outside the box being drawn is dimmed; a
// window with an X border that straddles the seam is captured whole wherever it is clicked.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "capturewindows/CSnapShotFrame.h"
#include "outputs/CWindowOptions.h"
#include "settings/CommonSettings.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/capturewindows/OverlayTestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include <cstdlib>
#include <optional>

#include <unistd.h>

// Xlib last: its macros clash with Qt.
#include "tests/common/XTestWindows.h"
#include "tests/capturewindows/OverlaySteps.h"

// The monitors, and the scale factors Qt reads as it starts: they must be there before the
// program connects.
extern "C" void QuorvexTestBeforeApplication()
{
    const QString second = qEnvironmentVariable("QUORVEX_TEST_SECOND", QStringLiteral("800x600"));
    const QString primary = qEnvironmentVariable("QUORVEX_TEST_PRIMARY", QStringLiteral("DUMMY0"));
    std::system(qPrintable(QStringLiteral("xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 && "
                                          "xrandr --addmode DUMMY1 %1; "
                                          "xrandr --output DUMMY1 --mode %1 --pos 1024x0 && "
                                          "xrandr --output %2 --primary")
                               .arg(second, primary)));
    const QString dpi = qEnvironmentVariable("QUORVEX_TEST_XFT_DPI");
    if (!dpi.isEmpty())
        std::system(qPrintable(QStringLiteral("echo 'Xft.dpi: %1' | xrdb -merge").arg(dpi)));
    const QStringList f = qEnvironmentVariable("QUORVEX_TEST_SCALES").split(',');
    if (f.size() == 2)
        setenv("QT_SCREEN_SCALE_FACTORS",
               qPrintable(QStringLiteral("DUMMY0=%1;DUMMY1=%2").arg(f[0], f[1])), 1);
    else
        setenv("QT_SCALE_FACTOR", qPrintable(f.value(0, QStringLiteral("1"))), 1);
}

namespace {

using namespace overlaytest;

constexpr uint8_t kTag = 0x37;
constexpr COLORREF kBackground = 0x00332211;
// The monitors' rectangles on the root.
std::vector<QRect> Monitors()
{
    const QStringList second =
        qEnvironmentVariable("QUORVEX_TEST_SECOND", QStringLiteral("800x600")).split('x');
    return {QRect(0, 0, 1024, 768), QRect(1024, 0, second[0].toInt(), second[1].toInt())};
}
const std::vector<QRect> kMonitors = Monitors();
const QRect kDesktop = kMonitors[0].united(kMonitors[1]);

// The root's pixels in the rectangle as ImageMagick's import grabs them.
QImage ImportCrop(const QRect& r)
{
    const QString file = QDir::temp().filePath(QStringLiteral("quorvex-import-%1.png").arg(getpid()));
    QProcess import;
    import.start("import", {"-window", "root", "-crop",
                            QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()),
                            "+repage", file});
    if (!import.waitForFinished(30000) || import.exitCode() != 0)
        return {};
    QImage img(file);
    QFile::remove(file);
    return img.convertToFormat(QImage::Format_RGB32);
}

// The root's pixels now, read on the test's own connection.
QImage RootNow(Display* d, const QRect& r)
{
    XImage* xi = XGetImage(d, DefaultRootWindow(d), r.x(), r.y(), unsigned(r.width()),
                           unsigned(r.height()), AllPlanes, ZPixmap);
    if (!xi)
        return {};
    QImage img(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            img.setPixel(x, y, 0xFF000000u | uint32_t(XGetPixel(xi, x, y)));
    XDestroyImage(xi);
    return img;
}

// Where two pictures of one size first differ; none when they are the same.
std::optional<QPoint> FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

// The first pixel where the shown picture is not the screen dimmed (half of every colour value,
// give or take the rounding); none when it is that everywhere.
std::optional<QPoint> FirstUndimmed(const QImage& shown, const QImage& screen)
{
    const auto off = [](int a, int b) { return std::abs(a - b * 127 / 255) > 1; };
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = screen.pixel(x, y);
            if (off(qRed(a), qRed(b)) || off(qGreen(a), qGreen(b)) || off(qBlue(a), qBlue(b)))
                return QPoint(x, y);
        }
    return std::nullopt;
}

// The program's own connection to the server: what it sent has been done once this returns.
void SyncProgram()
{
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        XSync(x11->display(), False);
}

// Counts the paints of a widget.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class ScaledOverlay : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        EXPECT_EQ(QGuiApplication::primaryScreen()->name(),
                  qEnvironmentVariable("QUORVEX_TEST_PRIMARY", QStringLiteral("DUMMY0")));
        // Each monitor at the factor asked for.
        const QStringList factors = qEnvironmentVariable("QUORVEX_TEST_SCALES").split(',');
        for (const QScreen* screen : QGuiApplication::screens()) {
            const int i = screen->name() == "DUMMY1" ? 1 : 0;
            EXPECT_EQ(screen->devicePixelRatio(),
                      factors.value(i, factors[0]).toDouble() *
                          qEnvironmentVariable("QUORVEX_TEST_XFT_DPI", QStringLiteral("96")).toDouble() / 96)
                << qPrintable(screen->name());
        }
        // Every root pixel its own colour (within 256 pixels): a picture one pixel off shows.
        xtest::WindowSpec s = xtest::Spec(0, 0, kDesktop.width(), kDesktop.height());
        s.tag = kTag;
        s.overrideRedirect = true;
        x.Create(s);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
        // The overlay alone on the screen: its zoom window stays hidden.
        ASSERT_NE(CommonSettings::Instance(), nullptr);
        CommonSettings::Instance()->UseZoomWindow = 0;
        profile.bEnablePreviewWindow = 0;
        profile.BackgroundColor = kBackground;
        // The profile draws the pointer, as it does by default; a region leaves it out unless
        // its own option asks for it.
        ASSERT_EQ(profile.CursorOptions.CursorMethod, CCursorOptions::ActualCursor);
        ASSERT_EQ(profile.GetRegionOptions()->ShowCursor, 0);
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
    }

    // Runs the profile with the driver's steps after the overlay is ready and has painted;
    // the one picture written, or a null one.
    QImage Capture(std::vector<Driver::Step> steps)
    {
        const QString folder = testsupport::CaptureFolder();
        QDir(folder).removeRecursively();
        std::vector<Driver::Step> all{{[this] {
                                           CSnapShotChildView* view = ActiveView();
                                           if (!Ready() || !view || !view->GetViewport())
                                               return false;
                                           if (!watching) {
                                               view->GetViewport()->installEventFilter(&paint);
                                               watching = true;
                                               return false;
                                           }
                                           return paint.paints > 0 || view->GetDirectPaints() > 0;
                                       },
                                       [] {}}};
        all.insert(all.end(), steps.begin(), steps.end());
        paint.paints = 0;
        watching = false;
        Driver driver(std::move(all));
        testsupport::AnswerPrompts prompts;
        const bool ran = profile.Capture();
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_TRUE(driver.Done());
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        if (!ran || names.size() != 1)
            return {};
        return QImage(folder + "/" + names[0]).convertToFormat(QImage::Format_RGB32);
    }

    QImage Drag(QPoint from, QPoint to, std::vector<Driver::Step> whileHeld = {})
    {
        profile.Input = ImageInput::Region;
        profile.GetRegionOptions()->SelectionMethod = 0;
        // The pointer inside the box as the screen freezes: it must not show in the picture.
        x.WarpPointer((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        std::vector<Driver::Step> steps{Move(x.d, from.x(), from.y()), Button(x.d, 1, true),
                                        Move(x.d, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2),
                                        Move(x.d, to.x(), to.y())};
        steps.insert(steps.end(), whileHeld.begin(), whileHeld.end());
        steps.push_back(Button(x.d, 1, false));
        return Capture(std::move(steps));
    }

    xtest::Connection x;
    CImageCapture profile;
    PaintCount paint;
    bool watching = false;
};

// The case's scales and layout, for the names of the pictures a failure leaves.
std::string Scales()
{
    return (qEnvironmentVariable("QUORVEX_TEST_SCALES").replace(',', '-') + '-' +
            qEnvironmentVariable("QUORVEX_TEST_SECOND", QStringLiteral("800x600")) + '-' +
            qEnvironmentVariable("QUORVEX_TEST_PRIMARY", QStringLiteral("DUMMY0")) +
            qEnvironmentVariable("QUORVEX_TEST_XFT_DPI"))
        .toStdString();
}

TEST_F(ScaledOverlay, ADragFromAnyPixelSavesExactlyTheRootPixelsUnderIt)
{
    const struct
    {
        const char* what;
        QPoint from, to;
    } cases[] = {
        {"first monitor, even", {100, 100}, {300, 240}},
        {"first monitor, odd", {101, 77}, {302, 199}},
        {"second monitor, odd", {1101, 51}, {1333, 277}},
        {"second monitor, even", {1500, 300}, {1700, 480}},
        {"across the seam, odd", {901, 301}, {1201, 501}},
        {"across the seam, even to odd", {960, 500}, {1087, 597}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect box(c.from, QSize(c.to.x() - c.from.x(), c.to.y() - c.from.y()));
        const QImage root = ImportCrop(box);
        ASSERT_EQ(root.size(), box.size());
        const QImage saved = Drag(c.from, c.to);
        ASSERT_EQ(saved.size(), box.size());
        const std::optional<QPoint> diff = FirstDifference(saved, root);
        if (diff)
            saved.save(testsupport::ArtifactPath(
                QStringLiteral("scaled-drag-%1-%2-%3.png").arg(QString::fromStdString(Scales())).arg(box.x()).arg(box.y())));
        EXPECT_FALSE(diff) << "first differs at " << diff->x() << "," << diff->y();
    }
}

// While the box is drawn, the frozen screen outside it is dimmed and inside it is the screen; the
// saved picture has no dimming.
TEST_F(ScaledOverlay, OutsideTheBoxBeingDrawnTheScreenIsDimmed)
{
    const QPoint from(901, 101), to(1151, 301);
    const QRect box(from, QSize(to.x() - from.x(), to.y() - from.y()));
    const QRect whole = kDesktop;
    const QImage before = RootNow(x.d, whole);
    QImage during;
    int paintsAtEnd = 0;
    const QImage saved = Drag(
        from, to,
        {{[&] {
              // The box reaches the end point (client points are root pixels here).
              CSnapShotChildView* view = ActiveView();
              CObj* obj = view && view->GetCurrentTool() ? view->GetCurrentTool()->GetObject() : nullptr;
              RECT r{0, 0, 0, 0};
              if (obj)
                  obj->GetBoundingRect(&r);
              return obj && std::max(r.left, r.right) == to.x() && std::max(r.top, r.bottom) == to.y();
          },
          [&] {
              // A paint from here on shows the box where it ends.
              paintsAtEnd = paint.paints + ActiveView()->GetDirectPaints();
              ActiveView()->Invalidate();
          }},
         {[&] { return paint.paints + ActiveView()->GetDirectPaints() > paintsAtEnd; },
          [&] {
              SyncProgram();
              during = RootNow(x.d, whole);
          }}});
    ASSERT_FALSE(during.isNull());
    during.save(testsupport::ArtifactPath(
        QStringLiteral("scaled-overlay-dimmed-%1.png").arg(QString::fromStdString(Scales()))));
    auto dimmed = [](QRgb c) {
        return qRgb(qRed(c) * 127 / 255, qGreen(c) * 127 / 255, qBlue(c) * 127 / 255);
    };
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    // Inside, clear of the outline the tool draws: the screen itself.
    for (const QPoint p : {QPoint(920, 120), QPoint(1130, 280), QPoint(1030, 200)})
        EXPECT_EQ(during.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    // Outside, on both monitors: the screen dimmed.
    for (const QPoint p : {QPoint(10, 10), QPoint(880, 200), QPoint(1200, 320), QPoint(1800, 590),
                           QPoint(1000, 700)})
        EXPECT_TRUE(near(during.pixel(p), dimmed(before.pixel(p))))
            << p.x() << "," << p.y() << ": " << std::hex << during.pixel(p) << " for "
            << before.pixel(p);
    ASSERT_EQ(saved.size(), box.size());
    EXPECT_FALSE(FirstDifference(saved, before.copy(box)));
}

// The overlay's first paint is the screen as it was, dimmed, pixel for pixel, on both monitors,
// and the pointer is not frozen into it; where the region asks for the pointer, the picture kept
// has it where it was as the screen froze.
TEST_F(ScaledOverlay, TheFirstPaintIsTheScreenDimmedAndThePointerIsDrawnOnlyIntoThePicture)
{
    profile.GetRegionOptions()->ShowCursor = 1;
    const QPoint pointer(1301, 201);
    x.WarpPointer(pointer.x(), pointer.y());
    std::vector<QImage> before, first;
    for (const QRect& m : kMonitors)
        before.push_back(RootNow(x.d, m));
    const QPoint from(1251, 151), to(1401, 301);
    profile.Input = ImageInput::Region;
    profile.GetRegionOptions()->SelectionMethod = 0;
    const QImage saved = Capture({{nullptr,
                                   [&] {
                                       SyncProgram();
                                       for (const QRect& m : kMonitors)
                                           first.push_back(RootNow(x.d, m));
                                   }},
                                  Move(x.d, from.x(), from.y()), Button(x.d, 1, true),
                                  Move(x.d, to.x(), to.y()), Button(x.d, 1, false)});
    ASSERT_EQ(first.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        first[i].save(testsupport::ArtifactPath(
            QStringLiteral("scaled-overlay-first-paint-%1-%2.png").arg(QString::fromStdString(Scales())).arg(i)));
        const std::optional<QPoint> diff = FirstUndimmed(first[i], before[i]);
        EXPECT_FALSE(diff) << "first differs at " << diff->x() << "," << diff->y();
    }
    // The saved picture differs from the screen only in the pointer's cell at its frozen place.
    const QRect box(from, QSize(to.x() - from.x(), to.y() - from.y()));
    const QImage root = before[1].copy(box.translated(-kMonitors[1].topLeft()));
    ASSERT_EQ(saved.size(), box.size());
    const QRect cell(pointer - box.topLeft() - QPoint(32, 32), QSize(64, 64));
    int inCell = 0, outside = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int px = 0; px < saved.width(); ++px)
            if (saved.pixel(px, y) != root.pixel(px, y))
                ++(cell.contains(px, y) ? inCell : outside);
    EXPECT_GT(inCell, 0);
    EXPECT_EQ(outside, 0);
}

// A window with a 2-pixel border across the seam is captured whole, border included, whichever
// monitor the click lands on.
TEST_F(ScaledOverlay, AWindowAcrossTheSeamIsCapturedWholeWithItsBorder)
{
    xtest::WindowSpec s = xtest::Spec(951, 401, 150, 100);
    s.tag = 0x5C;
    s.border = 2;
    s.borderColour = 0x00C0A0;
    s.overrideRedirect = true;
    x.Create(s);
    const QRect outer(951, 401, 154, 104);
    const QImage root = ImportCrop(outer);
    ASSERT_EQ(root.size(), outer.size());
    // A window's picture shows the pointer as the profile asks: not here.
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.Input = ImageInput::Window;
    profile.GetWindowOptions()->SelectionMethod = 0;
    profile.GetWindowOptions()->ClientArea = 0;
    for (const QPoint click : {QPoint(990, 450), QPoint(1071, 477)}) {
        SCOPED_TRACE(click.x());
        const QImage saved = Capture({Move(x.d, click.x(), click.y()), Button(x.d, 1, true),
                                      Button(x.d, 1, false)});
        ASSERT_EQ(saved.size(), outer.size());
        EXPECT_FALSE(FirstDifference(saved, root));
    }
}

} // namespace
