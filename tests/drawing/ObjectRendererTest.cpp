// The object renderer: objects into images (selection masks, layers) and onto device contexts
// (tool feedback), image boxes, colour tolerance and thumbnails.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/ObjectRenderer.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Gdiplus;

namespace {

// Pure green reads the same in ARGB and in COLORREF, whose red and blue are swapped. The screen
// tests can therefore look for RGB(0, 255, 0) without converting.
constexpr ARGB kPreview = 0xFF00FF00;
constexpr DWORD kWhite = 0xFFFFFFFF;

// The pixel at (x, y), top row first, as 0xAARRGGBB; 0 outside the image.
DWORD Pixel(const FCObjImage& img, int x, int y)
{
    // A position outside looks like a transparent pixel, so a test that expects transparency
    // should check the image size first or it may pass for the wrong reason.
    if (!img.IsInside(x, y))
        return 0;
    // The bytes lie in the order blue, green, red, alpha. A 24-bit image has no fourth byte, so
    // its pixels count as opaque.
    const BYTE* p = img.GetBits(x, y);
    const DWORD a = img.ColorBits() == 32 ? p[3] : 0xFF;
    return a << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// Stops at the first pixel that fails the test. An image without pixels passes whatever the test
// is, so callers that care check the size as well.
bool AllPixels(const FCObjImage& img, const std::function<bool(DWORD)>& test)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (!test(Pixel(img, x, y)))
                return false;
    return true;
}

// Looks at alpha alone, whatever colour lies beneath it. It makes sense for 32-bit images, as
// Pixel reports those of 24 bits as opaque.
bool NothingDrawn(const FCObjImage& img)
{
    return AllPixels(img, [](DWORD c) { return c >> 24 == 0; });
}

// A picture of w x h whose left half is red and right half blue, saved to a file.
QString SavePicture(const QString& name, int w, int h)
{
    // The middle is w / 2 in whole numbers, so an odd width gives the extra column to the blue
    // half. The alpha byte is set to 255 to make the saved picture opaque.
    FCObjImage pic(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = pic.GetBits(x, y);
            const bool left = x < w / 2;
            p[0] = left ? 0 : 255;
            p[1] = 0;
            p[2] = left ? 255 : 0;
            p[3] = 255;
        }
    const QString path = testsupport::TempPath(name);
    // A failed save marks the test as failed but still returns the path, so further failures in
    // the same test may just be its consequences.
    EXPECT_TRUE(pic.Save(path.toStdString()));
    return path;
}

// Sets both points and passes ownership on. Keeping the concrete type lets tests read or set
// members of that kind afterwards.
template <class Box>
std::unique_ptr<Box> PlacedBox(std::unique_ptr<Box> box, int l, int t, int r, int b)
{
    box->SetTopLeft(l, t);
    box->SetBottomRight(r, b);
    return box;
}

// Smoothing is switched off so that each pixel is exactly the pen colour, exactly the fill or
// untouched, which lets the tests compare colours for equality.
ObjStyle SolidStyle(ARGB pen, REAL width, ARGB fill, int usePen)
{
    ObjStyle s;
    s.m_pen = std::make_unique<Pen>(Color(pen), width);
    s.m_brush = std::make_unique<SolidBrush>(Color(fill));
    s.UsePen = usePen;
    s.SmoothingMode = 0;
    return s;
}

// The preview pen is shared state outside the objects, and drawing on screen uses it. Creating and
// deleting it around each test keeps a changed colour or wire mode from reaching the next one.
class Renderer : public ::testing::Test
{
protected:
    void SetUp() override { CreatePreviewPen(kPreview, 0); }
    void TearDown() override { DeletePreviewPen(); }
};

} // namespace

// --- into an image ---------------------------------------------------------------------------

TEST_F(Renderer, SelectionShapesBecomeWhiteOpaqueMasksWithoutOutline)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CObj>()> make;
        RECT image;            // position and far corner
        POINT inside, outside; // image coordinates; outside (-1, -1) when all is inside
    };
    // The expected sizes follow from the points. The circle's rim is (3, 4) from its centre, so
    // its radius is 5 and its box runs from 45 to 55. The lasso's long side is the line x + y = 50
    // on the page: image pixel (35, 35) is page point (40, 40) and lies beyond it.
    const Case cases[] = {
        {"box",
         [] { return PlacedBox(std::make_unique<CBoxObj>(ObjSelectStyle()), 10, 20, 50, 60); },
         {10, 20, 50, 60},
         {0, 0},
         {-1, -1}},
        {"ellipse",
         [] { return PlacedBox(std::make_unique<CEllipseObj>(), 0, 0, 40, 40); },
         {0, 0, 40, 40},
         {20, 20},
         {1, 1}},
        {"circle",
         [] {
             auto circle = std::make_unique<CCircleObj>(ObjSelectStyle());
             circle->SetTopLeft(50, 50);     // centre
             circle->SetBottomRight(53, 54); // rim: radius 5
             return circle;
         },
         {45, 45, 55, 55},
         {5, 5},
         {0, 0}},
        {"lasso",
         [] {
             auto pen = std::make_unique<CPenObj>();
             for (POINT p : {POINT{5, 5}, POINT{45, 5}, POINT{5, 45}})
                 pen->AddPoint(p.x, p.y);
             return pen;
         },
         {5, 5, 45, 45},
         {5, 5},
         {35, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = c.make();
        // Starts with the wrong size and depth, so the checks below also prove that rendering sets
        // up the image anew.
        FCObjImage img(3, 3, 24); // old content is discarded
        obj->RenderToImage(img);
        ASSERT_EQ(img.ColorBits(), 32);
        // The image carries its place on the page with it. Inside the image the coordinates start
        // at 0, so page points have to be reduced by this position before a pixel is looked up.
        EXPECT_EQ(img.GetGraphObjPos().x, c.image.left);
        EXPECT_EQ(img.GetGraphObjPos().y, c.image.top);
        EXPECT_EQ(img.Width(), c.image.right - c.image.left);
        EXPECT_EQ(img.Height(), c.image.bottom - c.image.top);
        EXPECT_EQ(Pixel(img, c.inside.x, c.inside.y), kWhite);
        if (c.outside.x >= 0)
            EXPECT_EQ(Pixel(img, c.outside.x, c.outside.y) >> 24, 0u);
        // Only white or transparent: no outline colour and, unstyled, no smoothing.
        EXPECT_TRUE(AllPixels(img, [](DWORD p) { return p == kWhite || p >> 24 == 0; }));
    }
}

// A box's outline is drawn inwards: the image keeps the 40 x 30 pixels of the box with the pen 4
// wide or unused. What changes is the rim, which shows the pen's red or else the blue fill up to
// the last pixel (39, 29).
TEST_F(Renderer, BoxOutlineStaysInsideAndOnlyWhenThePenIsUsed)
{
    for (int usePen : {1, 0}) {
        SCOPED_TRACE(usePen);
        auto box = PlacedBox(std::make_unique<CBoxObj>(SolidStyle(0xFFFF0000, 4, 0xFF0000FF, usePen)),
                          30, 40, 70, 70);
        FCObjImage img;
        box->RenderToImage(img);
        EXPECT_EQ(img.GetGraphObjPos().x, 30);
        EXPECT_EQ(img.GetGraphObjPos().y, 40);
        EXPECT_EQ(img.Width(), 40);
        EXPECT_EQ(img.Height(), 30);
        EXPECT_EQ(Pixel(img, 0, 15), usePen ? 0xFFFF0000 : 0xFF0000FF);
        EXPECT_EQ(Pixel(img, 39, 29), usePen ? 0xFFFF0000 : 0xFF0000FF);
        EXPECT_EQ(Pixel(img, 20, 15), 0xFF0000FFu);
    }
}

TEST_F(Renderer, StyleSmoothingDecidesTheEdges)
{
    for (int smoothing : {1, 0}) {
        SCOPED_TRACE(smoothing);
        // Fill and pen are both white and the pen is unused, so the rim can differ from the inside
        // in alpha alone. A pixel that is neither clear nor opaque is then proof of smoothing.
        ObjStyle style = SolidStyle(0xFFFFFFFF, 1, 0xFFFFFFFF, 0);
        style.SmoothingMode = smoothing;
        auto ellipse = PlacedBox(std::make_unique<CEllipseObj>(style), 0, 0, 41, 31);
        FCObjImage img;
        ellipse->RenderToImage(img);
        const bool partial =
            !AllPixels(img, [](DWORD p) { return p >> 24 == 0 || p >> 24 == 0xFF; });
        EXPECT_EQ(partial, smoothing != 0);
    }
}

// Unlike a box, a line has its pen on both sides of the geometry, so the bounds must grow or the
// stroke would be cut off. Without the pen the bounds are the bare 40 x 30, and nothing shows
// because a line has no inside to fill.
TEST_F(Renderer, LinePenWidensTheBoundsOnlyWhenUsed)
{
    for (int usePen : {1, 0}) {
        SCOPED_TRACE(usePen);
        PenObjStyle style;
        style.m_pen = std::make_unique<Pen>(Color(0xFFFF0000), 6.0f);
        style.UsePen = usePen;
        CLineObj line(style);
        line.SetStartPoint(10, 20);
        line.SetEndPoint(50, 50);
        FCObjImage img;
        line.RenderToImage(img);
        if (usePen) {
            EXPECT_LT(img.GetGraphObjPos().x, 10);
            EXPECT_LT(img.GetGraphObjPos().y, 20);
            EXPECT_GT(img.Width(), 40);
            EXPECT_GT(img.Height(), 30);
            // The middle of the line is page point (30, 35). It is reduced by the image position,
            // which the test cannot know exactly because it depends on the widening.
            const POINT mid{30 - img.GetGraphObjPos().x, 35 - img.GetGraphObjPos().y};
            EXPECT_EQ(Pixel(img, mid.x, mid.y), 0xFFFF0000u);
        } else {
            EXPECT_EQ(img.GetGraphObjPos().x, 10);
            EXPECT_EQ(img.GetGraphObjPos().y, 20);
            EXPECT_EQ(img.Width(), 40);
            EXPECT_EQ(img.Height(), 30);
            EXPECT_TRUE(NothingDrawn(img));
        }
    }
}

TEST_F(Renderer, TurnedBoxKeepsItsCentreOnTheCanvas)
{
    auto box = PlacedBox(std::make_unique<CBoxObj>(ObjSelectStyle()), 100, 100, 140, 120);
    // The turn is made around the centre of the box, here (120, 110). A quarter turn swaps 40 x 20
    // into 20 x 40, so the corner moves to (120 - 10, 110 - 20) = (110, 90).
    box->Transform.Rotate(90);
    FCObjImage img;
    box->RenderToImage(img);
    EXPECT_EQ(img.Width(), 20);
    EXPECT_EQ(img.Height(), 40);
    EXPECT_EQ(img.GetGraphObjPos().x, 110);
    EXPECT_EQ(img.GetGraphObjPos().y, 90);
    EXPECT_TRUE(AllPixels(img, [](DWORD p) { return p == kWhite; }));

    // Rotate adds to the transform that is already there. Without the reset the box would stand at
    // 135° and not at 45°.
    box->Transform.Reset();
    box->Transform.Rotate(45);
    box->RenderToImage(img);
    // 40 x 20 turned by 45° spans (40 + 20) / √2 = 42.4 each way around the same centre
    // (120, 110), widened to whole pixels: 98.8 .. 141.2 and 88.8 .. 131.2.
    EXPECT_EQ(img.Width(), 44);
    EXPECT_EQ(img.Height(), 44);
    EXPECT_EQ(img.GetGraphObjPos().x, 98);
    EXPECT_EQ(img.GetGraphObjPos().y, 88);
    EXPECT_EQ(Pixel(img, img.Width() / 2, img.Height() / 2), kWhite);
    // The image is the upright rectangle around the tilted box, so its corners lie outside the
    // shape and stay transparent.
    EXPECT_EQ(Pixel(img, 1, 1) >> 24, 0u);
}

TEST_F(Renderer, ShapelessObjectsDrawNothing)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CObj>()> make;
    };
    // Three ways to have no outline: too few points, a polygon type that builds no path, and text
    // without letters. Rendering has to leave an empty picture in all of them and must not fail.
    const Case cases[] = {
        {"pen with one point",
         [] {
             auto pen = std::make_unique<CPenObj>(PenObjStyle());
             pen->AddPoint(10, 10);
             return pen;
         }},
        {"polygon kind 5",
         [] {
             auto poly = std::make_unique<CPolygonObj>(PenObjStyle(), POLYGON_NO_PATH);
             for (POINT p : {POINT{0, 0}, POINT{40, 0}, POINT{20, 30}})
                 poly->AddPoint(p.x, p.y);
             return poly;
         }},
        {"empty text",
         [] {
             ObjTextStyle style;
             style.Text.clear();
             return PlacedBox(std::make_unique<CTextObj>(style), 0, 0, 60, 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = c.make();
        FCObjImage img(8, 8, 32);
        obj->RenderToImage(img);
        EXPECT_TRUE(NothingDrawn(img));
    }
    // A stamp holds no shape style: the renderer itself leaves its picture empty.
    StampProperties stamp;
    stamp.m_strExternalFile = SavePicture("stamp.png", 8, 8);
    auto box = PlacedBox(std::make_unique<CImageBoxObj>(stamp, STAMP_FILE), 0, 0, 20, 20);
    FCObjImage img;
    // Calls the renderer directly, past RenderToImage, which for a stamp loads and shows the file.
    // The file exists here, so the empty result is not due to a missing picture.
    RenderObject(box.get(), &img, nullptr, 1);
    EXPECT_TRUE(NothingDrawn(img));
}

TEST_F(Renderer, TwoPointCurvesRunThroughTheFirstPointAgain)
{
    // Through p0, p1, p0 the closed curve swings round beyond p0; the open curve goes out and
    // comes back along the segment, and two points of a polygon or a Bezier make a line.
    struct Case
    {
        int type;
        bool beyond;
    };
    // Two points are too few for a real polygon, curve or Bezier, so each type falls back on
    // something. Only the closed curve leaves the segment between x = 20 and x = 90.
    for (const Case& c : {Case{POLYGON_CLOSED_CURVE, true}, Case{POLYGON_CURVE, false},
                          Case{POLYGON_CLOSED, false}, Case{POLYGON_BEZIER, false}}) {
        SCOPED_TRACE(c.type);
        CPolygonObj poly(ObjSelectStyle(), c.type);
        poly.AddPoint(20, 50);
        poly.AddPoint(90, 50);
        Bitmap screen(100, 100, PixelFormat32bppARGB);
        CDC dc(&screen);
        poly.Draw(&dc);
        int outside = 0, along = 0;
        // Looks at three rows above and below the segment at y = 50. Pixels left of x = 17, more
        // than the pen's reach from the first point at 20, count as the swing beyond it; the rest
        // count as the line itself.
        for (int y = 47; y <= 53; ++y)
            for (int x = 0; x < 100; ++x)
                if (dc.GetPixel(x, y) == RGB(0, 255, 0))
                    ++(x < 17 ? outside : along);
        EXPECT_GT(along, 20);
        EXPECT_EQ(outside > 0, c.beyond);
    }
}

TEST_F(Renderer, RegionIsFilledWhereItLies)
{
    CRegionObj region{ObjSelectStyle()};
    // The two squares leave a gap from x = 60 to 70. The image spans both, 50 to 80, so pixel 15
    // is page column 65 in the gap and must stay clear even though it lies within the bounds.
    region.SetRegion({RECT{50, 50, 60, 60}, RECT{70, 50, 80, 60}});
    FCObjImage img;
    region.RenderToImage(img);
    EXPECT_EQ(img.GetGraphObjPos().x, 50);
    EXPECT_EQ(img.GetGraphObjPos().y, 50);
    EXPECT_EQ(img.Width(), 30);
    EXPECT_EQ(Pixel(img, 5, 5), kWhite);
    EXPECT_EQ(Pixel(img, 25, 5), kWhite);
    EXPECT_EQ(Pixel(img, 15, 5) >> 24, 0u);
}

// The same object has two appearances: rendered into an image it shows its letters, while drawing
// on screen fills the box with the text brush. Pixels near two opposite corners, where a single
// narrow letter cannot reach, tell the two apart.
TEST_F(Renderer, TextRendersLettersIntoImagesAndItsBoxOnScreen)
{
    ObjTextStyle style;
    style.Text = QStringLiteral("I");
    style.m_brush = std::make_unique<SolidBrush>(Color(0xFF0000FF));
    style.m_font =
        std::make_unique<Font>(QStringLiteral("DejaVu Sans"), 30.0f, FontStyleRegular, UnitPixel);
    auto text = PlacedBox(std::make_unique<CTextObj>(style), 10, 10, 70, 50);

    FCObjImage img;
    text->RenderToImage(img);
    EXPECT_FALSE(NothingDrawn(img));
    EXPECT_EQ(Pixel(img, 58, 38) >> 24, 0u); // far from the one letter

    Bitmap screen(100, 100, PixelFormat32bppARGB);
    CDC dc(&screen);
    text->Draw(&dc);
    EXPECT_EQ(dc.GetPixel(68, 48), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(0, 0, 255));
    // Five pixels right of the box's edge at 70, so the fill must stop at the box.
    EXPECT_NE(dc.GetPixel(75, 48), RGB(0, 0, 255));
}

TEST_F(Renderer, RichTextPictureIsFittedToTheBox)
{
    auto text = PlacedBox(std::make_unique<CTextObj>(ObjTextStyle()), 5, 6, 45, 26);
    auto picture = std::make_unique<FCObjImage>(10, 10, 32);
    // A single colour survives any scaling unchanged, so the comparison at the end can be exact
    // although the picture is stretched from 10 x 10 to 40 x 20.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            *reinterpret_cast<DWORD*>(picture->GetBits(x, y)) = 0xFF336699;
    // Ownership of the picture passes to the text object here. From then on the picture is drawn
    // in place of the letters.
    text->SetPicture(std::move(picture));
    FCObjImage img;
    text->RenderToImage(img);
    EXPECT_EQ(img.Width(), 40);
    EXPECT_EQ(img.Height(), 20);
    EXPECT_EQ(img.GetGraphObjPos().x, 5);
    EXPECT_EQ(img.GetGraphObjPos().y, 6);
    EXPECT_TRUE(AllPixels(img, [](DWORD p) { return p == 0xFF336699; }));
}

// --- onto a device context -------------------------------------------------------------------

TEST_F(Renderer, WireModeShowsOnlyThePreviewOutlineOnScreen)
{
    for (int wire : {1, 0}) {
        SCOPED_TRACE(wire);
        // Sets the wire mode that the fixture had switched off. In wire mode neither the fill nor
        // the pen of the object's own style may appear.
        SetPreviewPen(kPreview, wire);
        auto box = PlacedBox(std::make_unique<CBoxObj>(SolidStyle(0xFFFF0000, 2, 0xFF0000FF, 1)), 20,
                          20, 80, 80);
        Bitmap screen(100, 100, PixelFormat32bppARGB);
        CDC dc(&screen);
        box->Draw(&dc);
        const COLORREF inside = dc.GetPixel(50, 50);
        if (wire) {
            EXPECT_NE(inside, RGB(0, 0, 255));
            // Searches along the whole top edge for one preview pixel, so the check does not
            // depend on the pen marking every pixel.
            bool preview = false;
            for (int x = 20; x < 80; ++x)
                preview = preview || dc.GetPixel(x, 20) == RGB(0, 255, 0);
            EXPECT_TRUE(preview);
            EXPECT_NE(dc.GetPixel(21, 50), RGB(255, 0, 0));
        } else {
            EXPECT_EQ(inside, RGB(0, 0, 255));
            EXPECT_EQ(dc.GetPixel(20, 50), RGB(255, 0, 0));
            // Never smoothed: only the style's two colours and the untouched background.
            for (int x = 0; x < 100; ++x) {
                // The pixel at (5, 5) lies outside the box and stands for the untouched
                // background. Any fourth colour along the row would be a blended edge.
                const COLORREF c = dc.GetPixel(x, 50);
                EXPECT_TRUE(c == RGB(0, 0, 255) || c == RGB(255, 0, 0) || c == dc.GetPixel(5, 5))
                    << x;
            }
        }
    }
}

TEST_F(Renderer, LassoOnScreenIsClosedAndAFreehandTrackerDrawsItself)
{
    // The points give two sides of a triangle. The third, from (10, 50) back to (10, 10), is drawn
    // only if the outline is closed, so green in column 10 proves it. The loop leaves out the rows
    // next to the corners, where the other sides would count too.
    auto lasso = std::make_unique<CPenObj>();
    for (POINT p : {POINT{10, 10}, POINT{50, 10}, POINT{10, 50}})
        lasso->AddPoint(p.x, p.y);
    Bitmap screen(60, 60, PixelFormat32bppARGB);
    CDC dc(&screen);
    lasso->Draw(&dc);
    bool closing = false;
    for (int y = 12; y < 48; ++y)
        closing = closing || dc.GetPixel(10, y) == RGB(0, 255, 0);
    EXPECT_TRUE(closing);

    PenObjStyle style;
    style.m_pen = std::make_unique<Pen>(Color(0xFFFF0000), 3.0f);
    CPenObj pen(style);
    pen.AddPoint(5, 30);
    pen.AddPoint(55, 30);
    Bitmap tracker(60, 60, PixelFormat32bppARGB);
    CDC trackerDC(&tracker);
    // The tracker of a freehand line is the line in its own pen: the middle of the stroke is the
    // style's red and not the preview green.
    pen.DrawTracker(&trackerDC);
    EXPECT_EQ(trackerDC.GetPixel(30, 30), RGB(255, 0, 0));
    pen.Draw(nullptr); // nothing to draw on
}

// --- image boxes -----------------------------------------------------------------------------

TEST_F(Renderer, StampWithoutBoxTakesThePicturesSize)
{
    const QString path = SavePicture("stamp.png", 12, 8);
    for (int type : {STAMP_FILE, STAMP_FILE_FRAME}) {
        SCOPED_TRACE(type);
        StampProperties stamp;
        stamp.m_strExternalFile = path;
        stamp.AddFrame = 1; // no box: no frame either
        // Both points are the same, so the box has no size of its own. Rendering then writes back
        // to the object: DownRight becomes (30 + 12, 40 + 8) = (42, 48), and later calls see a box
        // of the picture's size.
        auto box = PlacedBox(std::make_unique<CImageBoxObj>(stamp, type), 30, 40, 30, 40);
        FCObjImage img;
        box->RenderToImage(img);
        EXPECT_EQ(img.Width(), 12);
        EXPECT_EQ(img.Height(), 8);
        EXPECT_EQ(img.ColorBits(), 32);
        EXPECT_EQ(img.GetGraphObjPos().x, 30);
        EXPECT_EQ(img.GetGraphObjPos().y, 40);
        EXPECT_EQ(box->DownRight.x, 42);
        EXPECT_EQ(box->DownRight.y, 48);
        EXPECT_EQ(Pixel(img, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Pixel(img, 11, 7), 0xFF0000FFu);
    }
}

TEST_F(Renderer, StampIsResizedToItsBoxAndOthersAreLeftAlone)
{
    StampProperties stamp;
    stamp.m_strExternalFile = SavePicture("stamp.png", 10, 10);
    auto box = PlacedBox(std::make_unique<CImageBoxObj>(stamp, STAMP_FILE), 0, 0, 40, 20);
    FCObjImage img;
    box->RenderToImage(img);
    EXPECT_EQ(img.Width(), 40);
    EXPECT_EQ(img.Height(), 20);
    // The samples lie near the left and right ends, far from the middle where red and blue meet
    // and scaling may mix them.
    EXPECT_EQ(Pixel(img, 2, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 37, 10), 0xFF0000FFu);

    // Kinds that do not show a file, a missing file and a clip leave the image as it was.
    FCObjImage before(5, 5, 24);
    // Works on a copy, so each check starts from the same 5 x 5 image of 24 bits. A rendered stamp
    // would be 40 x 20 with 32 bits, so width and depth are enough to notice one.
    const auto untouched = [&](CImageBoxObj& obj) {
        FCObjImage out(before);
        obj.RenderToImage(out);
        return out.Width() == 5 && out.ColorBits() == 24;
    };
    auto other = PlacedBox(std::make_unique<CImageBoxObj>(stamp, STAMP_TYPE3), 0, 0, 40, 20);
    EXPECT_TRUE(untouched(*other));
    StampProperties missing;
    missing.m_strExternalFile = testsupport::TempPath("none.png");
    auto gone = PlacedBox(std::make_unique<CImageBoxObj>(missing, STAMP_FILE), 0, 0, 40, 20);
    EXPECT_TRUE(untouched(*gone));
    ClipProperties clip;
    // Uses the stamp's existing file and the type that shows files, so it is the clip properties
    // alone that keep the image from changing.
    clip.m_strExternalFile = stamp.m_strExternalFile;
    auto clipBox = PlacedBox(std::make_unique<CImageBoxObj>(clip, STAMP_FILE), 0, 0, 40, 20);
    EXPECT_TRUE(untouched(*clipBox));
}

TEST_F(Renderer, FrameLaysTheTextureAroundAnEmptyMiddle)
{
    for (int flip : {0, 1}) {
        SCOPED_TRACE(flip);
        StampProperties stamp;
        // The texture's height sets the thickness of the frame, so 6 rows give bands of 6 pixels.
        // Pixel (7, 7) is then just inside the frame and clear, while the four samples in the loop
        // lie within 6 pixels of a side.
        stamp.m_strExternalFile = SavePicture("texture.png", 16, 6);
        stamp.AddFrame = 1;
        stamp.FlipFrameTexture = flip;
        auto box = PlacedBox(std::make_unique<CImageBoxObj>(stamp, STAMP_FILE_FRAME), 10, 10, 70, 50);
        FCObjImage img;
        box->RenderToImage(img);
        EXPECT_EQ(box->FrameWidth, 6); // the texture's height
        ASSERT_EQ(img.Width(), 60);
        ASSERT_EQ(img.Height(), 40);
        EXPECT_EQ(img.GetGraphObjPos().x, 10);
        EXPECT_EQ(img.GetGraphObjPos().y, 10);
        EXPECT_EQ(Pixel(img, 30, 20) >> 24, 0u);
        EXPECT_EQ(Pixel(img, 7, 7) >> 24, 0u);
        for (POINT band : {POINT{30, 2}, POINT{30, 37}, POINT{2, 20}, POINT{57, 20}})
            EXPECT_EQ(Pixel(img, band.x, band.y) >> 24, 0xFFu) << band.x << "," << band.y;
        // The top band shows the texture as it is (red first), or mirrored.
        EXPECT_EQ(Pixel(img, 4, 3), flip ? 0xFF0000FFu : 0xFFFF0000u);
    }
}

TEST_F(Renderer, ImageBoxFeedbackInvertsItsOutline)
{
    struct Case
    {
        int handleType;
        double rotate;
        bool outline;
    };
    // The handle type decides whether an outline is drawn: 0 and 2 show one, 3 and 4 do not, and 1
    // does so once the box is turned.
    for (const Case& c : {Case{0, 0, true}, Case{2, 0, true}, Case{3, 0, false}, Case{4, 0, false},
                          Case{1, 0, false}, Case{1, 0.3, true}}) {
        SCOPED_TRACE(c.handleType);
        auto box = PlacedBox(std::make_unique<CImageBoxObj>(STAMP_FILE), 20, 20, 60, 50);
        box->HandleType = c.handleType;
        box->Rotate = c.rotate;
        Bitmap screen(80, 80, PixelFormat32bppARGB);
        CDC dc(&screen);
        // Inverting needs a known background: on white the outline comes out pure black, which the
        // counting below looks for.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                dc.SetPixelV(x, y, RGB(255, 255, 255));
        // Sets a known drawing mode before the call, so the check at the end can tell that Draw
        // puts it back after inverting. The brush is checked for the same reason, since an outline
        // without fill needs an empty one.
        dc.SetROP2(R2_COPYPEN);
        box->Draw(&dc);
        int inverted = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                inverted += dc.GetPixel(x, y) == RGB(0, 0, 0);
        EXPECT_EQ(inverted > 0, c.outline);
        EXPECT_EQ(dc.GetPixel(40, 35), RGB(255, 255, 255)); // nothing filled
        // A turned box no longer has its left side at x = 20, so the exact position is checked for
        // the upright cases alone.
        if (c.outline && c.handleType != 1)
            EXPECT_EQ(dc.GetPixel(20, 35), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
        EXPECT_FALSE(dc.CurrentBrush().null);
    }
}

// --- colours and thumbnails ------------------------------------------------------------------

TEST(ColorTolerance, EachOfTheFirstThreeBytesWithinTheTolerance)
{
    struct Case
    {
        BYTE pixel[4];
        COLORREF color;
        int tolerance;
        bool within;
    };
    // The colour 0x1E140A holds 10, 20 and 30 from the lowest byte up. The tolerance is inclusive
    // and applies to each byte by itself: 15 against 10 passes at 5 and 16 does not, however close
    // the other two are.
    const Case cases[] = {
        {{10, 20, 30, 0}, 0x1E140A, 0, true},  // byte i against bits 8i..8i+7
        {{10, 20, 30, 99}, 0x1E140A, 0, true}, // the fourth byte is not looked at
        {{10, 20, 30, 0}, 0x0A141E, 0, false}, // blue and red are not swapped
        {{15, 20, 30, 0}, 0x1E140A, 5, true},  // at the tolerance
        {{16, 20, 30, 0}, 0x1E140A, 5, false}, // one beyond
        {{10, 14, 30, 0}, 0x1E140A, 5, false}, // below, on the second byte
        {{10, 20, 36, 0}, 0x1E140A, 5, false}, // above, on the third
        {{0, 0, 0, 0}, 0xFFFFFF, 255, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsColorWithinTolerance(c.pixel, c.color, c.tolerance), c.within)
            << int(c.pixel[0]) << " " << c.tolerance;
}

TEST(Thumbnail, FitsStretchesOrCentresOnTheWindowBackground)
{
    FCObjImage wide(200, 100, 32);
    FCObjImage small(20, 10, 32);
    // Alpha is 0 in all source pixels, yet the thumbnails below must show opaque red. Blending by
    // alpha would leave nothing but background.
    for (FCObjImage* img : {&wide, &small})
        for (int y = 0; y < img->Height(); ++y)
            for (int x = 0; x < img->Width(); ++x)
                *reinterpret_cast<DWORD*>(img->GetBits(x, y)) = 0x00FF0000; // alpha is ignored
    struct Case
    {
        const FCObjImage* img;
        bool stretch;
        int w, h;
        int outW, outH;
        POINT red, background; // background (-1, -1): none
    };
    // Without stretching the image keeps its proportions. The wide one becomes 50 x 25 and starts
    // at row 12, so row 5 is background. For a width of 1 its height would be 0.5 and is raised to
    // 1, placed at (40 - 1) / 2 = 19.
    const Case cases[] = {
        {&wide, false, 50, 50, 50, 50, {25, 25}, {25, 5}},       // 50 x 25 centred
        {&wide, true, 50, 50, 50, 50, {25, 2}, {-1, -1}},        // stretched over all
        {&small, false, 100, 100, 100, 100, {50, 50}, {35, 50}}, // never enlarged: 20 x 10 at 40,
                                                                 // 45
        {&small, false, 0, 0, 20, 10, {0, 0}, {-1, -1}},         // zero: the image's own size
        {&wide, false, 1, 40, 1, 40, {0, 19}, {0, 5}},           // at least one pixel high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.stretch ? " stretch" : ""));
        const auto thumb = CreateThumbnailBitmap(*c.img, c.stretch, c.w, c.h);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->ColorBits(), 24);
        EXPECT_EQ(thumb->Width(), c.outW);
        EXPECT_EQ(thumb->Height(), c.outH);
        // The thumbnail has 24 bits, so Pixel adds the alpha of 0xFF itself, and the expected
        // values for red and for the white background include it.
        EXPECT_EQ(Pixel(*thumb, c.red.x, c.red.y), 0xFFFF0000u);
        if (c.background.x >= 0)
            EXPECT_EQ(Pixel(*thumb, c.background.x, c.background.y), 0xFFFFFFFFu);
        else
            EXPECT_TRUE(AllPixels(*thumb, [](DWORD p) { return p == 0xFFFF0000; }));
    }
    // An image without pixels gives no thumbnail, so callers have to test the result before using
    // it.
    EXPECT_FALSE(CreateThumbnailBitmap(FCObjImage(), false, 10, 10));
}
