// The editor's view on a real X server: a document's canvas shown flattened over the
// checkerboard, zoomed and scrolled, with the zoom commands, keypad and wheel of a user.

#include "editor/CPainterView.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "canvas/ZoomScale.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PainterViewFixture.h"

#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QWidget>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "tests/controls/DrawViewTestSupport.h"

namespace {

using drawtest::WaitFor;

constexpr UINT ID_ZOOM_IN = 15255;
constexpr UINT ID_ZOOM_OUT = 15256;
constexpr UINT ID_ZOOM_FIT = 15258;
constexpr UINT ID_ZOOM_ACTUAL = 15259;

QRgb At(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

// A document shown in a view on the test's X server, with a hand on its mouse and keys.
class PainterViewTest : public editortest::PainterViewFixture
{
};

TEST(RenderViewImage, CheckerboardUnderTransparencyAndNoHiddenLayers)
{
    FCObjCanvas canvas;
    canvas.SetCanvasSize(100, 70);
    // A transparent layer with one opaque red square at (40, 40), and a hidden blue layer.
    auto clear = new FCObjLayer;
    clear->Create(100, 70, 32);
    std::memset(clear->GetMemStart(), 0, clear->GetMemBlockSize());
    for (int y = 40; y < 50; ++y)
        for (int x = 40; x < 50; ++x)
            *reinterpret_cast<DWORD*>(clear->GetBits(x, y)) = 0xFFFF0000;
    ASSERT_TRUE(canvas.AddLayer(clear, -1));
    auto hidden = new FCObjLayer;
    hidden->Create(100, 70, 32);
    std::memset(hidden->GetMemStart(), 0xFF, hidden->GetMemBlockSize());
    hidden->Visible = 0;
    ASSERT_TRUE(canvas.AddLayer(hidden, -1));

    FCObjImage img;
    RenderViewImage(canvas, img);
    ASSERT_EQ(img.Width(), 100);
    const QImage q = img.ToQImage();
    struct Case
    {
        int x, y;
        QRgb rgb;
    } const cases[] = {
        {0, 0, 0xFFFFFF},   {31, 31, 0xFFFFFF}, {32, 0, 0xFF80C0}, {0, 32, 0xFF80C0},
        {32, 32, 0xFFFFFF}, {64, 0, 0xFFFFFF},  {45, 45, 0xFF0000}, {99, 69, 0xFF80C0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(q, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

// A canvas is shown from its layer as it is only where rendering it would give those very bytes:
// one visible layer at full opacity covering the canvas, every pixel opaque.
TEST(LayerShownAsIs, OnlyWhereTheRenderingIsTheLayerItself)
{
    struct Case
    {
        const char* name;
        std::function<void(FCObjCanvas&, FCObjLayer&)> change;
        bool shown;
    } const cases[] = {
        {"opaque", [](FCObjCanvas&, FCObjLayer&) {}, true},
        {"one pixel not quite opaque",
         [](FCObjCanvas&, FCObjLayer& l) { l.GetBits(37, 20)[3] = 254; }, false},
        {"layer at 99 %", [](FCObjCanvas&, FCObjLayer& l) { l.Alpha = 99; }, false},
        {"hidden", [](FCObjCanvas&, FCObjLayer& l) { l.Visible = 0; }, false},
        {"moved", [](FCObjCanvas&, FCObjLayer& l) { l.SetGraphObjPos(1, 0); }, false},
        {"canvas larger", [](FCObjCanvas& c, FCObjLayer&) { c.SetCanvasSize(61, 40); }, false},
        {"a second layer",
         [](FCObjCanvas& c, FCObjLayer&) {
             auto* top = new FCObjLayer;
             top->Create(60, 40, 32);
             c.AddLayer(top, -1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FCObjCanvas canvas;
        canvas.SetCanvasSize(60, 40);
        auto* layer = new FCObjLayer;
        ASSERT_TRUE(layer->Create(60, 40, 32));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                *reinterpret_cast<DWORD*>(layer->GetBits(x, y)) =
                    0xFF000000u | DWORD(x * 4 << 16 | y * 6 << 8 | 77);
        ASSERT_TRUE(canvas.AddLayer(layer, -1));
        c.change(canvas, *layer);
        EXPECT_EQ(LayerShownAsIs(canvas) == layer, c.shown);
        if (c.shown) {
            FCObjImage rendered;
            RenderViewImage(canvas, rendered);
            ASSERT_EQ(rendered.GetMemBlockSize(), layer->GetMemBlockSize());
            EXPECT_EQ(
                std::memcmp(rendered.GetMemStart(), layer->GetMemStart(), layer->GetMemBlockSize()),
                0);
        }
    }
}

// An opened opaque picture is shown from its layer, no rendered copy beside it; once a pixel of
// it turns clear the canvas is rendered again and the checkerboard shows there.
TEST_F(PainterViewTest, AnOpaquePictureIsShownFromItsLayerUntilPartOfItIsClear)
{
    QImage pic(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pic.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    Open(pic, QSize(400, 300));
    FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    EXPECT_FALSE(view->GetViewImage().IsValidImage());
    EXPECT_EQ(&view->ShownImage(), static_cast<const FCObjImage*>(layer));
    QImage shot = view->GrabViewImage();
    const QRect r = view->GetImageRect();
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(20, 30)})
        EXPECT_EQ(At(shot, r.left() + p.x(), r.top() + p.y()), pic.pixel(p) & 0xFFFFFF) << p.x();
    // Zoomed, it is stretched from the layer's own rows into what scaling the picture gives.
    struct Zoomed
    {
        int zoom;
        bool smooth;
        QSize size;
    } const zoomed[] = {{-2, true, {32, 24}},
                        {-2, false, {32, 24}},
                        {2, true, {128, 96}},
                        {zoomscale::FromRatio(3, 2), true, {96, 72}},
                        {zoomscale::FromRatio(3, 2), false, {96, 72}},
                        {zoomscale::FromRatio(2, 3), false, {43, 32}}};
    for (const Zoomed& z : zoomed) {
        view->SetSmoothView(z.smooth);
        ASSERT_TRUE(editortest::RunCommand(*view, ID_ZOOM_ACTUAL));
        view->SetZoomFromSlider(CPainterView::NearestZoomStepIndex(z.zoom));
        ASSERT_EQ(Zoom(), z.zoom);
        // Smooth, as scaling the picture gives; without smoothing, each screen pixel the picture
        // pixel the pointer over it names.
        QImage want = pic.convertToFormat(QImage::Format_RGB32);
        if (z.smooth) {
            want = want.scaled(z.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            QImage replicated(z.size, QImage::Format_RGB32);
            for (int y = 0; y < z.size.height(); ++y)
                for (int x = 0; x < z.size.width(); ++x) {
                    const POINT p = ToImagePoint(z.zoom, POINT{x, y});
                    replicated.setPixel(x, y, want.pixel(p.x, p.y));
                }
            want = replicated;
        }
        shot = view->GrabViewImage();
        const QRect zr = view->GetImageRect();
        ASSERT_EQ(zr.size(), z.size);
        int differ = 0;
        for (int y = 0; y < zr.height(); ++y)
            for (int x = 0; x < zr.width(); ++x)
                differ += At(shot, zr.left() + x, zr.top() + y) != At(want, x, y);
        EXPECT_EQ(differ, 0) << z.size.width() << (z.smooth ? " smooth" : " by pixels");
    }
    ASSERT_TRUE(editortest::RunCommand(*view, ID_ZOOM_ACTUAL));

    layer->GetBits(0, 0)[3] = 0;
    doc.UpdateAllViews(nullptr, editor_ids::HINT_LAYER_CHANGED);
    EXPECT_TRUE(view->GetViewImage().IsValidImage());
    EXPECT_EQ(&view->ShownImage(), &view->GetViewImage());
    shot = view->GrabViewImage();
    // The checkerboard's first cell is white.
    EXPECT_EQ(At(shot, r.left(), r.top()), 0xFFFFFFu);
    EXPECT_EQ(At(shot, r.left() + 20, r.top() + 30), pic.pixel(20, 30) & 0xFFFFFF);
}

TEST_F(PainterViewTest, ZoomStepsAndLimits)
{
    Open(editortest::Solid(200, 100, 0xFF336699));
    const int z67 = zoomscale::FromRatio(2, 3), z150 = zoomscale::FromRatio(3, 2);
    // In and out go through 12.5, 25, 33, 50, 67, 100, 150, 200, 300, 400 and 800 %; a zoom
    // between two steps (a fit, a zoom box) goes to the next step on the side asked for.
    struct Step
    {
        int from;
        UINT command;
        int to;
    } const steps[] = {
        {1, ID_ZOOM_IN, z150},  {z150, ID_ZOOM_IN, 2}, {2, ID_ZOOM_IN, 3},     {3, ID_ZOOM_IN, 4},
        {4, ID_ZOOM_IN, 8},     {8, ID_ZOOM_IN, 8},    {1, ID_ZOOM_OUT, z67},  {z67, ID_ZOOM_OUT, -2},
        {-2, ID_ZOOM_OUT, -3},  {-3, ID_ZOOM_OUT, -4}, {-4, ID_ZOOM_OUT, -8},  {-8, ID_ZOOM_OUT, -8},
        {-2, ID_ZOOM_IN, z67},  {z67, ID_ZOOM_IN, 1},  {2, ID_ZOOM_OUT, z150}, {z150, ID_ZOOM_OUT, 1},
        {-5, ID_ZOOM_IN, -4},   {-5, ID_ZOOM_OUT, -8}, {5, ID_ZOOM_IN, 8},     {5, ID_ZOOM_OUT, 4},
        {-20, ID_ZOOM_IN, -8},  {-20, ID_ZOOM_OUT, -20},
        {zoomscale::FromRatio(4, 5), ID_ZOOM_IN, 1}, {zoomscale::FromRatio(4, 5), ID_ZOOM_OUT, z67},
        {7, ID_ZOOM_ACTUAL, 1},
    };
    for (const Step& s : steps) {
        doc.GetCanvas().SetZoomScale(s.from);
        EXPECT_TRUE(editortest::RunCommand(*view, s.command));
        EXPECT_EQ(Zoom(), s.to) << s.from << " " << s.command;
    }
    // Enabling at the ends of the steps.
    doc.GetCanvas().SetZoomScale(8);
    EXPECT_FALSE(editortest::IsEnabled(*view, ID_ZOOM_IN));
    doc.GetCanvas().SetZoomScale(-8);
    EXPECT_FALSE(editortest::IsEnabled(*view, ID_ZOOM_OUT));
    EXPECT_TRUE(editortest::IsEnabled(*view, ID_ZOOM_IN));

    // The slider's positions are the steps, the percent each shows, and the size of the
    // 200 x 100 picture at each.
    const struct
    {
        int zoom;
        const char* percent;
        QSize shown;
    } slider[] = {{-8, "12.5%", {25, 12}},  {-4, "25%", {50, 25}},    {-3, "33%", {66, 33}},
                  {-2, "50%", {100, 50}},   {z67, "67%", {134, 67}},  {1, "100%", {200, 100}},
                  {z150, "150%", {300, 150}}, {2, "200%", {400, 200}}, {3, "300%", {600, 300}},
                  {4, "400%", {800, 400}},  {8, "800%", {1600, 800}}};
    ASSERT_EQ(CPainterView::ZoomStepCount(), int(std::size(slider)));
    for (int i = 0; i < CPainterView::ZoomStepCount(); ++i) {
        view->SetZoomFromSlider(i);
        EXPECT_EQ(Zoom(), slider[i].zoom);
        EXPECT_EQ(CPainterView::ZoomPercentText(Zoom()), slider[i].percent);
        EXPECT_EQ(CPainterView::NearestZoomStepIndex(Zoom()), i);
        EXPECT_EQ(view->GetImageRect().size(), slider[i].shown) << slider[i].percent;
    }
    // Fit: the largest whole zoom showing the whole canvas in 800 x 600.
    EXPECT_TRUE(editortest::RunCommand(*view, ID_ZOOM_FIT));
    EXPECT_EQ(Zoom(), 4);
}

TEST_F(PainterViewTest, KeypadZoom)
{
    Open(editortest::Solid(200, 100, 0xFF336699));
    const POINT centre = view->ClientToScreen(POINT{400, 300});
    hand.MoveTo(centre.x, centre.y);
    view->GetViewport()->activateWindow();
    view->GetViewport()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return view->GetViewport()->hasFocus(); }));
    struct Key
    {
        KeySym key;
        int zoom;
    } const keys[] = {{XK_KP_Add, zoomscale::FromRatio(3, 2)}, {XK_KP_Add, 2},
                      {XK_KP_Subtract, zoomscale::FromRatio(3, 2)}, {XK_KP_Divide, 1},
                      {XK_KP_Subtract, zoomscale::FromRatio(2, 3)}, {XK_KP_Multiply, 4}};
    for (const Key& k : keys) {
        hand.Tap(k.key);
        EXPECT_TRUE(WaitFor([&] { return Zoom() == k.zoom; })) << k.key << " gave " << Zoom();
    }
}

TEST_F(PainterViewTest, CtrlWheelZoomsAboutThePointerAndTheWheelAloneScrolls)
{
    Open(editortest::Solid(1000, 800, 0xFF336699));
    view->SetZoomFromSlider(CPainterView::NearestZoomStepIndex(1));
    view->ScrollToPosition(QPoint(100, 100));
    const POINT over = view->ClientToScreen(POINT{300, 250});
    hand.MoveTo(over.x, over.y);
    view->GetViewport()->activateWindow();
    POINT pixel{300, 250};
    view->ClientToImagePoint(pixel);
    ASSERT_EQ(pixel.x, 400);
    // The picture's pixel under the pointer stays under it, step by step.
    const struct
    {
        bool forward;
        int zoom;
    } turns[] = {{true, zoomscale::FromRatio(3, 2)}, {true, 2}, {true, 3}, {false, 2},
                 {false, zoomscale::FromRatio(3, 2)}, {false, 1}, {true, zoomscale::FromRatio(3, 2)}};
    hand.Key(XK_Control_L, true);
    for (const auto& turn : turns) {
        hand.Wheel(turn.forward);
        EXPECT_TRUE(WaitFor([&] { return Zoom() == turn.zoom; })) << turn.zoom << " gave " << Zoom();
        POINT under{300, 250};
        view->ClientToImagePoint(under);
        EXPECT_NEAR(under.x, pixel.x, 1) << turn.zoom;
        EXPECT_NEAR(under.y, pixel.y, 1) << turn.zoom;
    }
    hand.Key(XK_Control_L, false);
    // Without Ctrl the wheel scrolls and leaves the zoom as it is.
    const QPoint scrolled = view->GetScrollPosition();
    hand.Wheel(false);
    EXPECT_TRUE(WaitFor([&] { return view->GetScrollPosition().y() > scrolled.y(); }));
    EXPECT_EQ(view->GetScrollPosition().x(), scrolled.x());
    EXPECT_EQ(Zoom(), zoomscale::FromRatio(3, 2));
}

TEST_F(PainterViewTest, CentredOrScrolledKeepingTheRelativePlace)
{
    Open(editortest::Solid(300, 200, 0xFF336699), QSize(400, 300));
    const QSize client = view->GetClientSize();
    // Smaller than the client area: centred, no scrolling.
    QRect r = view->GetImageRect();
    EXPECT_EQ(r.left(), (client.width() - 300) / 2);
    EXPECT_EQ(r.top(), (client.height() - 200) / 2);
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));
    // Zoomed in from centred: the middle of the scroll range.
    view->SetZoomFromSlider(CPainterView::NearestZoomStepIndex(2)); // 600 x 400
    r = view->GetImageRect();
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_EQ(view->GetScrollPosition(),
              QPoint((600 - client.width()) / 2, (400 - client.height()) / 2));
    // A quarter along, then zoomed again: still a quarter along.
    const int rangeX = 600 - client.width();
    view->ScrollToPosition(QPoint(rangeX / 4, 0));
    view->SetZoomFromSlider(CPainterView::NearestZoomStepIndex(3)); // 900 x 600
    EXPECT_EQ(view->GetScrollPosition().x(), int(float(rangeX / 4) / rangeX * (900 - client.width())));
    EXPECT_EQ(view->GetScrollPosition().y(), 0);
}

// A picture opened in the view (a capture, a file) is shown whole: 1:1 when it fits, else fitted
// exactly (its longer side, for the view, as long as the client area's), from its top-left
// corner. It stays whole while the window takes its size, until the user zooms.
TEST_F(PainterViewTest, AnOpenedPictureIsShownWholeUntilTheUserZooms)
{
    Open(editortest::Solid(40, 30, 0xFF000000), QSize(600, 400));
    auto fitted = [&](const char* what) {
        const QRect client(QPoint(0, 0), view->GetClientSize());
        const QRect shown = view->GetImageRect();
        EXPECT_TRUE(client.contains(shown)) << what;
        EXPECT_TRUE(shown.width() == client.width() || shown.height() == client.height())
            << what << ": " << shown.width() << "x" << shown.height() << " in " << client.width()
            << "x" << client.height();
    };
    const QSize pictures[] = {{500, 300}, {1100, 300}, {610, 390}, {1920, 1080}};
    for (const QSize& picture : pictures) {
        const QString path = testsupport::TempPath(QString("shot-%1.png").arg(picture.width()));
        editortest::SaveImage(editortest::Solid(picture.width(), picture.height(), 0xFF336699),
                              path);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        drawtest::Settle();
        const QSize client = view->GetClientSize();
        const std::string what = std::to_string(picture.width());
        if (picture.width() <= client.width() && picture.height() <= client.height()) {
            EXPECT_EQ(Zoom(), 1) << what;
        } else {
            EXPECT_LT(zoomscale::Factor(Zoom()), 1.0) << what;
            fitted(what.c_str());
        }
        EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0)) << what;
    }
    // The window grows: the picture is shown larger, still whole.
    const int small = Zoom();
    view->GetSafeHwnd()->resize(1000, 600);
    EXPECT_TRUE(WaitFor([&] { return zoomscale::Factor(Zoom()) > zoomscale::Factor(small); }));
    fitted("grown");
    // Zoomed by the user, to the next step up, a resize keeps the zoom.
    view->ZoomIn();
    ASSERT_EQ(Zoom(), zoomscale::FromRatio(2, 3));
    view->GetSafeHwnd()->resize(600, 400);
    drawtest::Settle();
    EXPECT_EQ(Zoom(), zoomscale::FromRatio(2, 3));
}

// A photo larger than the screen is shown fitted from the reduced picture decoded when it was
// opened: its whole picture is not decoded while it is only looked at. Zoomed to 100 % the view
// shows the file's very pixels, decoded then.
TEST_F(PainterViewTest, ALargePhotoIsShownFromItsReducedPictureUntilZoomedToItsPixels)
{
    Open(editortest::Solid(40, 30, 0xFF000000), QSize(800, 600));
    const QString path = testsupport::TempPath("large-photo.jpg");
    QImage photo(4000, 2400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x / 16 & 0xFF, y / 10 & 0xFF, (x / 40 + y / 40) * 9 & 0xFF));
    ASSERT_TRUE(photo.save(path, "JPG", 92));
    FCObjImage whole;
    ASSERT_TRUE(whole.Load(path.toStdString()));
    const QImage file = whole.ToQImage().convertToFormat(QImage::Format_RGB32);

    ASSERT_TRUE(doc.OnOpenDocument(path));
    drawtest::Settle();
    const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    ASSERT_LT(zoomscale::Factor(Zoom()), 1.0);
    QImage shot = view->GrabViewImage();
    EXPECT_TRUE(layer->PixelsDeferred());
    // What the view shows is the picture fitted, as scaling the file's picture gives it but for
    // the decoder's own reduction, which differs a little at sharp edges only (a picture shifted
    // by a pixel differs at every edge).
    const QRect r = view->GetImageRect();
    const QImage want = file.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int off = 0, most = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const QRgb a = shot.pixel(r.left() + x, r.top() + y), b = want.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            off += d > 12;
            most = std::max(most, d);
        }
    EXPECT_LT(off, r.width() * r.height() / 200) << "most " << most;

    ASSERT_TRUE(editortest::RunCommand(*view, ID_ZOOM_ACTUAL));
    ASSERT_EQ(Zoom(), 1);
    shot = view->GrabViewImage();
    EXPECT_FALSE(layer->PixelsDeferred());
    const QPoint scroll = view->GetScrollPosition();
    const QRect shown = view->GetImageRect().translated(-scroll).intersected(
        QRect(QPoint(0, 0), view->GetClientSize()));
    ASSERT_FALSE(shown.isEmpty());
    int differ = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QPoint at = QPoint(x, y) - view->GetImageRect().topLeft() + scroll;
            differ += At(shot, x, y) != At(file, at.x(), at.y());
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(PainterViewTest, PictureGridAndFrameOnScreen)
{
    // A picture whose left half is transparent.
    QImage pic(64, 48, QImage::Format_ARGB32);
    pic.fill(0xFF2040A0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            pic.setPixel(x, y, 0);
    Open(pic, QSize(400, 300));
    view->SetGrid(true);
    QImage shot = view->GrabViewImage();
    const QRect r = view->GetImageRect();
    // 1:1: no grid; the checkerboard's first cell is white, the picture's right half blue.
    EXPECT_EQ(At(shot, r.left() + 3, r.top() + 3), 0xFFFFFFu);
    EXPECT_EQ(At(shot, r.left() + 40, r.top() + 3), 0x2040A0u);
    // The frame line lies 1 to 3 pixels outside the image; the paper beyond it.
    EXPECT_EQ(At(shot, r.left() - 2, r.top() + 10), 0u);
    EXPECT_EQ(At(shot, r.left() - 6, r.top() + 10), 0x808080u);

    // From zoom 2 the grid shows on the pixel borders, white and navy.
    view->SetZoom(4);
    doc.GetCanvas().SetZoomScale(4);
    view->LayoutImage(-1, -1);
    shot = view->GrabViewImage();
    const QRect z = view->GetImageRect();
    const QPoint s = view->GetScrollPosition();
    int gridPixels = 0;
    for (int y = 1; y < 40; ++y) {
        const QRgb c = At(shot, z.left() - s.x() + 40 * 4, z.top() - s.y() + y);
        gridPixels += c == 0x000080 || c == 0xFFFFFF;
    }
    EXPECT_EQ(gridPixels, 39);
    EXPECT_EQ(At(shot, z.left() - s.x() + 40 * 4 + 2, z.top() - s.y() + 2), 0x2040A0u);
    shot.save(drawtest::ArtifactPath("painter-view-zoom4-grid.png"));
}

TEST_F(PainterViewTest, PrintedAt600DpiFromThePrintersCorner)
{
    Open(editortest::Solid(72, 36, 0xFFFF0000), QSize(400, 300));
    doc.GetCanvas().SetResolution(72, 72);
    const QString pdf = testsupport::TempPath("view.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(3, 2), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        view->PrintViewImage(painter, 600, 600);
    }
    const QString out = testsupport::TempPath("page");
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "600", "-png", "-singlefile", pdf, out}), 0);
    QImage page(out + ".png");
    ASSERT_FALSE(page.isNull());
    // 72 pixels at 72 dpi are one inch: 600 printer pixels from (100, 100).
    EXPECT_EQ(At(page, 98, 150), 0xFFFFFFu);
    // (pdftoppm's colour conversion may take red a step down)
    auto red = [&](int x, int y) {
        const QRgb c = page.pixel(x, y);
        return qRed(c) > 0xF0 && qGreen(c) < 0x10 && qBlue(c) < 0x10;
    };
    EXPECT_TRUE(red(102, 102));
    EXPECT_TRUE(red(100 + 598, 100 + 298));
    EXPECT_EQ(At(page, 100 + 603, 150), 0xFFFFFFu);
    EXPECT_EQ(At(page, 150, 100 + 303), 0xFFFFFFu);
}

} // namespace
