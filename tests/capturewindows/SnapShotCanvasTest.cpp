// The capture overlay's canvas: the frozen screen cut to the chosen areas, the selections the
// overlay's tools make, fills, gradients, layers, and the one darkening of multiple areas.

#include "capturewindows/CSnapShotCanvas.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjVectorLayer.h"
#include "canvas/CanvasSeams.h"
#include "canvas/VectorObjects.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CPenObj.h"
#include "drawing/DrawStyles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

// A screen-like picture: red and green give the place, blue is constant; opaque.
FCObjImage Screen(int w, int h)
{
    FCObjImage img;
    img.Create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = img.GetBits(x, y);
            p[0] = 0x40;
            // Bytes lie in the order blue, green, red, alpha. The products wrap at 256 (x = 86
            // gives 258, stored as 2), but as 3 and 7 are odd, no two pixels within a 256 by 256
            // block share a colour, so a cut that is off by one pixel shows.
            p[1] = BYTE(y * 7);
            p[2] = BYTE(x * 3);
            p[3] = 0xFF;
        }
    return img;
}

// Packs a pixel as 0xAARRGGBB. The fill colours in these tests keep red in the low byte instead,
// so a fill of 0x0000FF reads back here as 0xFFFF0000.
DWORD Px(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// Right and bottom are exclusive once the box becomes a selection: 300 to 500 selects 200 columns,
// the last being 499.
std::unique_ptr<CObj> SelectionBox(const RECT& rc)
{
    auto box = std::make_unique<CBoxObj>(ObjSelectStyle());
    box->SetTopLeft(rc.left, rc.top);
    box->SetBottomRight(rc.right, rc.bottom);
    return box;
}

// Counts by type, so every pixel-processing command on the undo list counts, whatever it does. Use
// it only where darkening is the sole such command.
int CountDarkenings(FCObjCanvas& canvas)
{
    int n = 0;
    for (int i = 0; i < canvas.GetUndoCount(); ++i)
        n += dynamic_cast<FCCmdImgPixelProcessor*>(canvas.GetUndoCommand(i)) != nullptr;
    return n;
}

class SnapShotCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCanvasSeams({});
        // The last selection lives outside the fixture and outlasts each test, so it has to be
        // emptied here or one test's finish would leak into the next.
        LastOverlaySelection().ClearSelection();
        // Records the hints in the order they arrive, which lets a test check the sequence as well
        // as the set.
        overlay.OnUpdate = [this](int hint, const void*) { hints.push_back(hint); };
    }
    // With all set, the whole canvas starts out selected, as multiple areas need: chosen areas are
    // then taken away from the selection. The picture stays in screen as the reference for later
    // pixel comparisons.
    void Load(int w, int h, bool all = false)
    {
        screen = Screen(w, h);
        ASSERT_TRUE(overlay.LoadOverlayImage(screen, all));
    }
    FCObjCanvas& canvas() { return overlay.GetCanvas(); }

    CSnapShotCanvas overlay;
    FCObjImage screen;
    std::vector<int> hints;
};

TEST_F(SnapShotCanvas, FinishCutsTheFrozenScreenToTheSelectionAndKeepsIt)
{
    Load(1280, 1024);
    // Operation 0 replaces the current selection with the shape; operation 2, used for multiple
    // areas, takes the shape out of it.
    overlay.CommitShape(SelectionBox(RECT{300, 400, 500, 500}), 0);
    overlay.CropCanvasToSelection(0xFFFFFF);

    ASSERT_EQ(canvas().Width(), 200);
    ASSERT_EQ(canvas().Height(), 100);
    ASSERT_EQ(canvas().GetLayerCount(), 1);
    const FCObjLayer& cut = *canvas().GetLayer(0);
    ASSERT_EQ(cut.Width(), 200);
    ASSERT_EQ(cut.Height(), 100);
    // Both extreme corners and one inner point: (199, 99) of the cut must be (499, 499) of the
    // screen, which an offset or size error would miss.
    for (const POINT p : {POINT{0, 0}, POINT{199, 99}, POINT{57, 31}})
        EXPECT_EQ(Px(cut, p.x, p.y), Px(screen, 300 + p.x, 400 + p.y)) << p.x << "," << p.y;

    const FCObjSelect& last = LastOverlaySelection();
    ASSERT_TRUE(last.HasSelection());
    // The kept rectangle is in the coordinates of the uncut screen, so it starts at 300, 400 and
    // not at the cut's own origin.
    const RECT kept = last.GetCanvasRect();
    EXPECT_EQ(kept.left, 300);
    EXPECT_EQ(kept.top, 400);
    EXPECT_EQ(kept.right, 500);
    EXPECT_EQ(kept.bottom, 500);
}

TEST_F(SnapShotCanvas, FinishWithoutSelectionChangesNothingAndForgetsTheLastSelection)
{
    Load(64, 48);
    // A selection left over from an earlier capture.
    LastOverlaySelection().Create(4, 4, 8);
    const int undo = canvas().GetUndoCount();

    // With nothing selected the canvas and its undo list stay as they are, yet the stored
    // selection is still cleared, so an old area is not offered as the latest one.
    overlay.CropCanvasToSelection(0xFFFFFF);

    EXPECT_EQ(canvas().Width(), 64);
    EXPECT_EQ(canvas().Height(), 48);
    EXPECT_EQ(canvas().GetUndoCount(), undo);
    EXPECT_EQ(Px(*canvas().GetLayer(0), 10, 10), Px(screen, 10, 10));
    EXPECT_FALSE(LastOverlaySelection().HasSelection());
}

TEST_F(SnapShotCanvas, AreasLeftOutOfTheBoxTakeTheBackgroundColour)
{
    // Multiple areas: two rectangles chosen, the selection (the rest) inverted at the finish.
    Load(100, 100, true);
    // Everything is selected at first, so each commit punches a hole; the invert below turns the
    // two holes into the selection.
    overlay.CommitShape(SelectionBox(RECT{10, 10, 30, 30}), 2);
    overlay.CommitShape(SelectionBox(RECT{50, 50, 70, 70}), 2);
    overlay.RunCanvasCommand(std::make_unique<FCCmdSelectionInvert>());
    overlay.CropCanvasToSelection(0x00FF00FF | 0xFF000000u);

    // The cut is the box around both areas, 10 to 70 each way, hence 60 by 60, and its pixel (59,
    // 59) is (69, 69) of the screen.
    ASSERT_EQ(canvas().Width(), 60);
    ASSERT_EQ(canvas().Height(), 60);
    const FCObjLayer& cut = *canvas().GetLayer(0);
    EXPECT_EQ(Px(cut, 0, 0), Px(screen, 10, 10));
    EXPECT_EQ(Px(cut, 59, 59), Px(screen, 69, 69));
    // Between the two areas: the colour (red and blue of 0x00FF00FF), opaque.
    EXPECT_EQ(Px(cut, 30, 5), 0xFFFF00FFu);
}

TEST_F(SnapShotCanvas, MagicWandSelectsAddsAndRefusesPointsOutsideTheCanvas)
{
    FCObjImage two;
    two.Create(40, 20, 32);
    // Opaque black in columns 0 to 19 and opaque white from column 20, so a wand click fills
    // exactly one half and the mask can be checked on both sides of the edge.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            *reinterpret_cast<DWORD*>(two.GetBits(x, y)) = x < 20 ? 0xFF000000 : 0xFFFFFFFF;
    ASSERT_TRUE(overlay.LoadOverlayImage(two, false));

    // No selection: adding simply selects the area.
    ASSERT_TRUE(overlay.SelectMagicWandAt(POINT{5, 5}, 10, 1, 1));
    EXPECT_EQ(canvas().GetSelection().MaskAt(19, 10), 255);
    EXPECT_EQ(canvas().GetSelection().MaskAt(20, 10), 0);
    // Shift: the second area joins the first.
    ASSERT_TRUE(overlay.SelectMagicWandAt(POINT{30, 5}, 10, 1, 1));
    EXPECT_EQ(canvas().GetSelection().MaskAt(0, 0), 255);
    EXPECT_EQ(canvas().GetSelection().MaskAt(39, 19), 255);

    const int undo = canvas().GetUndoCount();
    // One point lies left of the canvas; the other two lie just past it, as column 40 and row 20
    // are the first ones outside 40 by 20. Each must be refused before a command reaches the undo
    // list.
    for (const POINT p : {POINT{-1, 5}, POINT{40, 5}, POINT{5, 20}})
        EXPECT_FALSE(overlay.SelectMagicWandAt(p, 10, 1, 0));
    EXPECT_EQ(canvas().GetUndoCount(), undo);
}

TEST_F(SnapShotCanvas, ColourFillKeepsPixelsAtOpacityZeroAndCoversTheSelectionAtFull)
{
    Load(40, 40);
    FillProperties fill;
    fill.FillType = 0;
    fill.FillColor = 0x0000FF; // red
    // Opacity zero is still a valid fill: the call succeeds, but the pixels must come out
    // unchanged.
    fill.m_blend.Alpha = 0;
    ASSERT_TRUE(overlay.FillCurrentLayer(fill));
    EXPECT_EQ(Px(*canvas().GetLayer(0), 7, 9), Px(screen, 7, 9));

    // From here on the fill is confined to the selection, so (15, 15) turns red while (25, 25)
    // keeps the screen's colour.
    overlay.CommitShape(SelectionBox(RECT{10, 10, 20, 20}), 0);
    fill.m_blend.Alpha = 255;
    ASSERT_TRUE(overlay.FillCurrentLayer(fill));
    EXPECT_EQ(Px(*canvas().GetLayer(0), 15, 15), 0xFFFF0000u);
    EXPECT_EQ(Px(*canvas().GetLayer(0), 25, 25), Px(screen, 25, 25));
}

TEST_F(SnapShotCanvas, FillsThatCannotBeBuiltLeaveTheUndoListAlone)
{
    Load(40, 40);
    // Taken after loading, so the comparison at the end sees only what the refused fills might
    // have added.
    const int undo = canvas().GetUndoCount();
    FillProperties fill;
    fill.FillType = 3;
    fill.m_strExternalFile = QDir::temp().filePath("quorvex-no-such-pattern.png");
    EXPECT_FALSE(overlay.FillCurrentLayer(fill));
    // An empty path must be refused just like a path to a missing file.
    fill.m_strExternalFile.clear();
    EXPECT_FALSE(overlay.FillCurrentLayer(fill));
    fill.FillType = 1;
    EXPECT_FALSE(overlay.FillCurrentLayer(fill));
    EXPECT_EQ(canvas().GetUndoCount(), undo);
}

TEST_F(SnapShotCanvas, PatternAndHatchFillsChangeTheLayer)
{
    Load(32, 32);
    // The directory is deleted with its contents when this object goes out of scope, so it must
    // live until the pattern fill has read the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("pattern.png");
    QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(QColor(0, 0, 255));
    ASSERT_TRUE(pattern.save(path));

    FillProperties fill;
    fill.FillType = 3;
    fill.m_strExternalFile = path;
    fill.OnlyTexture = 0;
    ASSERT_TRUE(overlay.FillCurrentLayer(fill));
    EXPECT_EQ(Px(*canvas().GetLayer(0), 3, 3), 0xFF0000FFu);

    fill.FillType = 2;
    fill.HatchStyle = 0; // horizontal lines
    fill.HatchFore = 0x00FF00;
    fill.HatchBack = 0x000000;
    ASSERT_TRUE(overlay.FillCurrentLayer(fill));
    bool green = false, black = false;
    // Hatch patterns repeat every 8 pixels, so one column of 8 rows meets both a line and a gap
    // wherever the line falls within the pattern.
    for (int y = 0; y < 8; ++y) {
        green |= Px(*canvas().GetLayer(0), 3, y) == 0xFF00FF00u;
        black |= Px(*canvas().GetLayer(0), 3, y) == 0xFF000000u;
    }
    EXPECT_TRUE(green && black);
}

TEST_F(SnapShotCanvas, FillOnAVectorLayerWithADrawingDoesNothing)
{
    Load(40, 40);
    ObjStyle style;
    style.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF00FF00));
    auto box = std::make_unique<CBoxObj>(style);
    box->SetTopLeft(5, 5);
    box->SetBottomRight(25, 25);
    // This box has a solid brush and is a drawing, so the commit puts it on a vector layer of its
    // own instead of making a selection.
    overlay.CommitShape(std::move(box), 0);
    ASSERT_EQ(canvas().GetLayerCount(), 2);
    // Makes sure the drawing's layer is the current one; otherwise the refusal below would say
    // nothing about vector layers.
    ASSERT_NE(dynamic_cast<FCObjVectorLayer*>(canvas().GetCurrentLayer()), nullptr);

    const int undo = canvas().GetUndoCount();
    FillProperties fill;
    EXPECT_FALSE(overlay.FillCurrentLayer(fill));
    EXPECT_EQ(canvas().GetUndoCount(), undo);
}

TEST_F(SnapShotCanvas, ObjectLayerWithoutObjectIsATransparentLayerOfTheCanvasSize)
{
    Load(30, 20);
    // Drops the hints that came with loading, so the list compared below holds just those of
    // adding the layer, in order.
    hints.clear();
    overlay.AddOverlayObjectLayer(nullptr);
    ASSERT_EQ(canvas().GetLayerCount(), 2);
    const FCObjLayer& top = *canvas().GetLayer(1);
    EXPECT_EQ(canvas().GetCurrentLayer(), &top);
    EXPECT_EQ(top.Width(), 30);
    EXPECT_EQ(top.Height(), 20);
    // The last pixel of the layer: white in its colour bytes but with alpha 0, so merging it down
    // must leave the screen's pixels as they were.
    EXPECT_EQ(Px(top, 29, 19), 0x00FFFFFFu);
    EXPECT_EQ(hints, (std::vector<int>{overlayhint::Refresh, overlayhint::LayerAdded}));

    overlay.MergeAllLayers();
    EXPECT_EQ(canvas().GetLayerCount(), 1);
    EXPECT_EQ(Px(*canvas().GetLayer(0), 4, 4), Px(screen, 4, 4));
}

TEST_F(SnapShotCanvas, RadialGradientReachesItsEndColourOnTheInscribedEllipse)
{
    Load(120, 70);
    FillProperties fill;
    fill.GradientKind = 4;
    fill.GradientFore = 0xFF0000FF; // red, opaque (red in the low byte)
    fill.GradientBack = 0xFFFF0000; // blue
    fill.m_blend.Alpha = 255;
    // The two points span a box with its centre at (60, 35) and radii of 50 and 25, so the ellipse
    // passes through (110, 35) and (60, 60). GradientFore belongs to the centre and GradientBack
    // to the rim. Without a selection the gradient also covers the layer outside the box.
    ASSERT_TRUE(overlay.CommitGradient(fill, POINT{10, 10}, POINT{110, 60}));
    const FCObjLayer& layer = *canvas().GetLayer(0);
    EXPECT_EQ(Px(layer, 60, 35), 0xFFFF0000u);  // the centre: start colour
    EXPECT_EQ(Px(layer, 110, 35), 0xFF0000FFu); // on the ellipse: end colour
    EXPECT_EQ(Px(layer, 60, 60), 0xFF0000FFu);
    EXPECT_EQ(Px(layer, 115, 65), 0xFF0000FFu); // beyond it: clamped

    // A kind that cannot be drawn is refused without leaving an undo entry.
    fill.GradientKind = 6;
    const int undo = canvas().GetUndoCount();
    EXPECT_FALSE(overlay.CommitGradient(fill, POINT{10, 10}, POINT{110, 60}));
    EXPECT_EQ(canvas().GetUndoCount(), undo);
}

TEST_F(SnapShotCanvas, PictureSelectionOfAMissingFileBuildsNoCommand)
{
    Load(40, 40);
    const int undo = canvas().GetUndoCount();
    EXPECT_FALSE(overlay.CommitImageFileAsSelection(
        QDir::temp().filePath("quorvex-no-such-shape.png"), 10, 0, RECT{0, 0, 10, 10}, 0xFFFFFF));
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.png");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by junk: the file exists and looks like a PNG, but cannot
    // be decoded. This covers a different failure from the missing file above.
    file.write("\x89PNG\r\n\x1a\nnot really");
    // Closing flushes the bytes to disk before the overlay opens the file by its path.
    file.close();
    EXPECT_FALSE(overlay.CommitImageFileAsSelection(damaged, 10, 0, RECT{0, 0, 10, 10}, 0));
    EXPECT_EQ(canvas().GetUndoCount(), undo);
}

TEST_F(SnapShotCanvas, ShapesBecomeTheirSelections)
{
    Load(100, 100);
    auto ellipse = std::make_unique<CEllipseObj>();
    ellipse->SetTopLeft(10, 10);
    ellipse->SetBottomRight(50, 30);
    overlay.CommitShape(std::move(ellipse), 0);
    const FCObjSelect& sel = canvas().GetSelection();
    EXPECT_EQ(sel.MaskAt(30, 20), 255);
    EXPECT_EQ(sel.MaskAt(11, 11), 0); // a corner of the box lies outside the ellipse

    auto pen = std::make_unique<CPenObj>(ObjSelectStyle());
    // Three points are enough, as the outline is closed from the last back to the first. The long
    // side runs where x + y = 150, so (65, 65) with 130 is inside and (85, 85) with 170 is
    // outside.
    for (const POINT p : {POINT{60, 60}, POINT{90, 60}, POINT{60, 90}})
        pen->AddPoint(p.x, p.y);
    overlay.CommitShape(std::move(pen), 0);
    EXPECT_EQ(canvas().GetSelection().MaskAt(65, 65), 255);
    EXPECT_EQ(canvas().GetSelection().MaskAt(85, 85), 0); // beyond the triangle's long side

    // An empty box replaces the triangle's selection with nothing, so no selection remains.
    overlay.CommitShape(SelectionBox(RECT{5, 5, 5, 5}), 0);
    EXPECT_FALSE(canvas().HasSelection());
}

TEST_F(SnapShotCanvas, MultipleAreasKeepOneDarkeningAndRestartBringsTheScreenBack)
{
    Load(200, 100, true);
    for (const RECT rc : {RECT{0, 0, 20, 20}, RECT{50, 50, 70, 70}, RECT{100, 10, 150, 40}}) {
        // The old darkening has to go before the selection changes, and the new one follows for
        // what is still selected. Without this step the rounds would stack up, darkening the rest
        // again each time and leaving newly chosen areas dark.
        overlay.UndoDarkening();
        overlay.CommitShape(SelectionBox(rc), 2);
        overlay.Darken();
    }
    EXPECT_EQ(CountDarkenings(canvas()), 1);
    const FCObjLayer& shown = *canvas().GetLayer(0);
    EXPECT_EQ(Px(shown, 10, 10), Px(screen, 10, 10)); // chosen: as it was
    const BYTE* dark = shown.GetBits(180, 90);
    // The cast applies before the division: 180 * 3 is 540, stored as 28, and half of that is 14.
    EXPECT_EQ(dark[2], BYTE(180 * 3) / 2); // the rest: half as bright

    // Restarting with true selects the whole canvas again, including (10, 10), which the first
    // area had taken out, and removes the darkening from the undo list as well as from the pixels.
    overlay.RestartCapture(true);
    EXPECT_FALSE(overlay.IsDarkened());
    EXPECT_EQ(canvas().GetLayerCount(), 1);
    EXPECT_EQ(Px(*canvas().GetLayer(0), 180, 90), Px(screen, 180, 90));
    EXPECT_EQ(canvas().GetSelection().MaskAt(10, 10), 255);
    EXPECT_EQ(canvas().GetSelection().MaskAt(199, 99), 255);
    EXPECT_EQ(CountDarkenings(canvas()), 0);
}

TEST_F(SnapShotCanvas, AnEmptyScreenshotLoadsNothing)
{
    // An image on which Create was never called has no pixels; loading must report failure and add
    // no layer.
    EXPECT_FALSE(overlay.LoadOverlayImage(FCObjImage(), false));
    EXPECT_EQ(canvas().GetLayerCount(), 0);
}

} // namespace
