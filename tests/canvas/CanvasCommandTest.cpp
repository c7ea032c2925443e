// The layer, canvas, selection and effect commands: what each does, that undo and redo give back
// exactly what was there, and that layers taken off the canvas die with the last command that
// could restore them (the sanitizer build of this file checks that nothing leaks or is freed
// twice).

#include "CanvasTestSupport.h"

#include "tests/common/TestSupport.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjVectorLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>

using namespace canvastest;

namespace {

// Sets every pixel to one value; optionally makes the image twice as large first.
class PaintProcessor : public FCSinglePixelProcessBase
{
public:
    // Takes the colour to write and whether to grow. The tests use growing to check that a command
    // copes with an image that changes its size in the middle of an effect.
    explicit PaintProcessor(RGBQUAD px, bool grow = false) : m_px(px), m_grow(grow) {}
    void OnEnterProcess(FCObjImage& img) override
    {
        // Growing happens here, before the pixels are visited. The position is read before Create
        // and set again after it, so the larger image starts at the same canvas point whatever
        // Create does to the position.
        if (m_grow) {
            const POINT pos = img.GetGraphObjPos();
            img.Create(img.Width() * 2, img.Height() * 2, 32);
            img.SetGraphObjPos(pos);
        }
    }
    // Ignores the coordinates and the old pixel, so a changed pixel can be told from an untouched
    // one by its value. The bytes go in as blue, green, red, alpha: Bgra(1, 2, 3, 4) reads back
    // through Px as 0x04030201.
    void ProcessPixel(FCObjImage&, int, int, BYTE* p) override
    {
        p[0] = m_px.rgbBlue;
        p[1] = m_px.rgbGreen;
        p[2] = m_px.rgbRed;
        p[3] = m_px.rgbReserved;
    }

private:
    RGBQUAD m_px;
    bool m_grow;
};

// Goes through a command rather than setting the mask directly, so it leaves an entry on the undo
// list. Tests that count undo steps have to include it, and it drops whatever could still be
// redone.
void Select(FCObjCanvas& canvas, const RECT& rc)
{
    canvas.ExecuteCommand(new FCCmdSelectionCreateRect(SELECTION_REPLACE, rc));
}

// --- every command through execute, undo, redo and deletion -------------------------------

struct CommandCase
{
    // Becomes part of the test name, so it has to be unique in the suite and may hold only
    // letters, digits and underscores.
    const char* name;
    // Builds the command on the standard canvas (see the test).
    std::function<FCCmdArtPrider*(FCObjCanvas&)> make;
};

// Runs each CommandCase on a freshly built canvas. The three layers give the cases a raster layer
// that fills the canvas, a layer drawn from an object, and a small half-transparent layer away
// from the origin.
class CommandRoundTrip : public ::testing::TestWithParam<CommandCase>
{
protected:
    // Three layers (a vector layer in the middle) on a 40 × 30 canvas with a selection.
    void Build(FCObjCanvas& canvas)
    {
        FCObjLayer* bottom = MakeLayer(40, 30, Bgra(200, 100, 50, 255));
        auto* vector =
            new FCObjVectorLayer(AsObj(new TestShape(RECT{5, 5, 15, 12}, Bgra(0, 0, 255, 255))));
        // Covers x 20 to 30 and y 15 to 25. The selection below overlaps it in x 20 to 26 and y 15
        // to 20, so an effect on this layer touches 6 x 5 pixels and has to leave the rest.
        FCObjLayer* top = MakeLayer(10, 10, Bgra(10, 20, 30, 128), 20, 15);
        top->Name = "top";
        Fill(canvas, 40, 30, {bottom, vector, top});
        Select(canvas, RECT{18, 12, 26, 20});
        // Setting up the selection has filed a command. Without this the undo list would not start
        // with the command under test.
        canvas.ClearUndoList();
    }
    // A fixture member, so the services are there before a test body builds its canvas and are
    // still there when that canvas is destroyed.
    ServicesScope services;
};

// Three canvases are used in turn, for the three ways a command can end: dropped after an undo,
// destroyed with the canvas while executed, and deleted without having run. Each way may leave the
// command owning different layers or objects.
TEST_P(CommandRoundTrip, UndoAndRedoGiveBackExactlyWhatWasThere)
{
    // Taken before the first canvas and compared after the last one is gone, so shapes made by the
    // canvas and shapes made by a command are both covered.
    const int liveBefore = TestShape::live;
    {
        FCObjCanvas canvas;
        Build(canvas);
        // Must be taken before make is called: LayerSaveProperty already changes the layer's alpha
        // while it builds its command, and undo has to give back the value from before that.
        const CanvasState before = Snapshot(canvas);
        canvas.ExecuteCommand(GetParam().make(canvas));
        const CanvasState after = Snapshot(canvas);
        canvas.Undo();
        EXPECT_EQ(Compare(Snapshot(canvas), before), "") << "after undo";
        canvas.Redo();
        EXPECT_EQ(Compare(Snapshot(canvas), after), "") << "after redo";
        // The second undo works with what redo stored. A redo that looked right but kept the wrong
        // old state would show up here and not in the first round.
        canvas.Undo();
        EXPECT_EQ(Compare(Snapshot(canvas), before), "") << "after the second undo";
        // A new command deletes the undone one with whatever it held.
        canvas.ExecuteCommand(new FCCmdSelectionClear);
        // A pooled layer is one that is off the canvas but can still be restored. With the redo
        // list empty no command can restore one, so none may be left.
        EXPECT_EQ(canvas.GetPooledCount(), 0);
        EXPECT_EQ(canvas.GetRedoCount(), 0);
    }
    {
        // Executed and kept until the canvas goes.
        FCObjCanvas canvas;
        Build(canvas);
        canvas.ExecuteCommand(GetParam().make(canvas));
    }
    {
        // Never executed.
        FCObjCanvas canvas;
        Build(canvas);
        // A command built but not run still owns what it was given, such as a new layer, a mask or
        // a pixel processor, and its destructor has to free it without touching the canvas's own
        // layers.
        delete GetParam().make(canvas);
    }
    // A leaked shape leaves the counter too high, one destroyed twice leaves it too low.
    EXPECT_EQ(TestShape::live, liveBefore) << "drawing objects leaked or freed twice";
}

// The corners run clockwise from the top left. The lower edge is shifted 8 to the right, so the 40
// x 30 bottom layer becomes a parallelogram that spans 48 x 30.
const POINT kSkew[4] = {{0, 0}, {40, 0}, {48, 30}, {8, 30}};

// Together the cases take each command through the round trip with arguments that make it change
// something awkward: positions left of the canvas, lists out of order, sizes that do not match.
// The exact results are checked in the tests further down.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRoundTrip,
    ::testing::Values(
        CommandCase{"LayerAdd",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // The command is the sole holder of this new layer until it runs. In the
                        // case where it is deleted unexecuted, its destructor has to free the
                        // layer.
                        return new FCCmdLayerAdd(MakeLayer(3, 3, Bgra(1, 2, 3, 4)), 1);
                    }},
        CommandCase{
            "LayerRemove",
            [](FCObjCanvas& c) -> FCCmdArtPrider* { return new FCCmdLayerRemove(c.GetLayer(1)); }},
        CommandCase{"LayerMove",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The numbers are the new position, not an offset: the layer goes from
                        // (20, 15) to (-4, 9), partly off the left edge of the canvas.
                        return new FCCmdLayerMove(-4, 9, c.GetLayer(2));
                    }},
        CommandCase{
            "LayerExchange",
            [](FCObjCanvas& c) -> FCCmdArtPrider* {
                // The list is the complete new order, and every layer changes its place: index 2
                // goes to 0, 0 to 1 and 1 to 2.
                return new FCCmdLayerExchange({c.GetLayer(2), c.GetLayer(0), c.GetLayer(1)});
            }},
        CommandCase{"LayerStretchSmooth",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // From 10 x 10 to 17 x 5, so one command enlarges in one direction and
                        // reduces in the other.
                        return new FCCmdLayerStretch(c.GetLayer(2), 17, 5, 1);
                    }},
        CommandCase{"LayerStretchNearest",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        return new FCCmdLayerStretch(c.GetLayer(0), 5, 60, 0);
                    }},
        CommandCase{"LayerSkew",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        return new FCCmdLayerSkew(c.GetLayer(0), kSkew);
                    }},
        CommandCase{"LayerSetObject",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The layer's old shape has to survive inside the command while the new
                        // one is shown, and the other way round after undo. The live counter tells
                        // whether both are freed in the end.
                        return new FCCmdLayerSetObject(
                            c.GetLayer(1),
                            AsObj(new TestShape(RECT{0, 0, 4, 4}, Bgra(9, 9, 9, 255))), 1);
                    }},
        CommandCase{"LayerSetObjectOnRasterLayer",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The target here has pixels but no drawing object, so undo has to bring
                        // back a plain raster layer.
                        return new FCCmdLayerSetObject(
                            c.GetLayer(0),
                            AsObj(new TestShape(RECT{0, 0, 4, 4}, Bgra(9, 9, 9, 255))), 1);
                    }},
        CommandCase{"LayerSetNoObject",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // Takes the object away without giving a new one; undo has to hand the old
                        // object back to the layer.
                        return new FCCmdLayerSetObject(c.GetLayer(1), nullptr, 1);
                    }},
        CommandCase{
            "LayerTrim",
            [](FCObjCanvas& c) -> FCCmdArtPrider* { return new FCCmdLayerTrim(c.GetLayer(1), 0); }},
        CommandCase{"LayerCrop",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The command takes over the mask, since nothing here frees it. Its 4 x 4
                        // size differs on purpose from the 10 x 7 of the rectangle, so the two
                        // must not be assumed equal.
                        auto* mask = new FCObjImage(4, 4, 24);
                        return new FCCmdLayerCrop(c.GetLayer(0), mask, RECT{2, 2, 12, 9}, 0, 0, 1);
                    }},
        CommandCase{"CanvasCropLayer",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The rectangle starts left of and above the layer, which lies at (20,
                        // 15), so the cropped layer gets pixels that the old one did not have.
                        return new FCCmdCanvasCrop_Layer(c.GetLayer(2), RECT{18, 12, 26, 20});
                    }},
        CommandCase{"LayerSaveProperty",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The constructor records the properties as they are, so the command has
                        // to be built before the alpha is changed. The other way round it would
                        // record 5 and undo would change nothing.
                        auto* cmd = new FCCmdLayerSaveProperty(c.GetLayer(2));
                        c.GetLayer(2)->Alpha = 5;
                        return cmd;
                    }},
        CommandCase{"LayerMerge",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // The indexes are out of order and skip the vector layer at 1, which has
                        // to stay as it was.
                        return new FCCmdLayerMerge({2, 0});
                    }},
        CommandCase{"CanvasCropEx",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The rectangle ends at 8 while the selection starts at x 18, so the crop
                        // meets no selected pixel.
                        return new FCCmdCanvasCropEx(c, 0, 0, 8, 8, 0x80FF0000);
                    }},
        CommandCase{"CanvasResize",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        // The numbers are margins added at the left, top, right and bottom: 40 +
                        // 10 + 4 = 54 wide and 30 - 3 + 7 = 34 high. The negative one cuts three
                        // rows off the top.
                        return new FCCmdCanvasResize(c, 10, -3, 4, 7);
                    }},
        CommandCase{"CanvasAutoCrop",
                    [](FCObjCanvas& c) -> FCCmdArtPrider* {
                        c.GetLayer(0)->Visible = 1;
                        return new FCCmdCanvasAutoCrop(c);
                    }},
        CommandCase{"SelectionEllipse",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // The ellipse lies apart from the selection at (18, 12), so the mask has
                        // to grow to hold both, and undo has to shrink it back.
                        return new FCCmdSelectionCreateEllipse(SELECTION_ADD, RECT{0, 0, 9, 7});
                    }},
        CommandCase{"SelectionRegion",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // QRegion takes x, y, width and height, so this cuts a 3 x 3 notch at x 20
                        // to 23 out of the top edge of the selection.
                        return new FCCmdSelectionCreateHRGN(SELECTION_SUBTRACT,
                                                            QRegion(20, 12, 3, 3));
                    }},
        CommandCase{"SelectionMagicWand",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // The point lies inside both the selection and the top layer, so the new
                        // selection replaces one that covers the point where it starts.
                        return new FCCmdSelectionCreateMagicWand(SELECTION_REPLACE, 22, 16, 0, 1);
                    }},
        CommandCase{"SelectionInvert",
                    [](FCObjCanvas&) -> FCCmdArtPrider* { return new FCCmdSelectionInvert; }},
        CommandCase{"SelectionAll",
                    [](FCObjCanvas&) -> FCCmdArtPrider* { return new FCCmdSelectionCanvasAll; }},
        CommandCase{"SelectionBorder",
                    [](FCObjCanvas&) -> FCCmdArtPrider* { return new FCCmdSelectionBorder(2); }},
        CommandCase{"SelectionSmooth",
                    [](FCObjCanvas&) -> FCCmdArtPrider* { return new FCCmdSelectionSmooth(3); }},
        CommandCase{"SelectionImage",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // Handed over to the command, which has to free it whether it runs or not.
                        auto* pic = new FCObjImage(6, 6, 24);
                        return new FCCmdSelectionCreateImage(SELECTION_REPLACE, {}, 0, 0, RECT{},
                                                             pic);
                    }},
        CommandCase{"EffectInSelection",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // Works on the current layer, which after Fill is the last one in its
                        // list. The selection overlaps just a corner of it.
                        return new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 2, 3, 4)));
                    }},
        CommandCase{"EffectGrowingInSelection",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        // The processor doubles the image, yet within a selection the layer has to
                        // keep its size; GrowingProcessorNeverWritesPastTheLayer checks the
                        // pixels.
                        return new FCCmdImgPixelProcessor(
                            new PaintProcessor(Bgra(1, 2, 3, 4), true));
                    }},
        CommandCase{"MaskColor",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        return new FCCmdMaskColor(Bgra(0, 255, 0, 128));
                    }},
        CommandCase{"MaskGradientRadial",
                    [](FCObjCanvas&) -> FCCmdArtPrider* {
                        return new FCCmdMaskGradientRadial(Bgra(0, 0, 0, 0), Bgra(255, 255, 255, 0),
                                                           0, 200, POINT{10, 10}, POINT{30, 25});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- add, remove, pool ---------------------------------------------------------------------

TEST(LayerCommandTest, AddedLayerUndoneThenDroppedIsDeleted)
{
    FCObjCanvas canvas;
    Fill(canvas, 10, 10, {MakeLayer(2, 2, Bgra(0, 0, 0, 255))});
    FCObjLayer* added = MakeLayer(2, 2, Bgra(1, 1, 1, 255));
    canvas.ExecuteCommand(new FCCmdLayerAdd(added, -1));
    canvas.Undo();
    // Undo takes the layer off the canvas but keeps it alive, because redo must be able to put the
    // same object back.
    EXPECT_TRUE(canvas.IsLayerPooled(added));
    // Any new command empties the redo list. From here on the pointer in added is dangling, so the
    // checks below use counts and do not touch the layer.
    canvas.ExecuteCommand(new FCCmdSelectionClear);
    EXPECT_EQ(canvas.GetPooledCount(), 0) << "the pooled layer died with its command";
    EXPECT_EQ(canvas.GetLayerCount(), 1);
}

TEST(LayerCommandTest, RefusedLayerStaysWithTheCommand)
{
    FCObjCanvas canvas;
    auto* grey = new FCObjLayer;
    // The other layers in these tests have 32 bits per pixel. The canvas refuses this one, so its
    // ownership stays with the command that tried to add it.
    grey->Create(2, 2, 8);
    canvas.ExecuteCommand(new FCCmdLayerAdd(grey, -1));
    EXPECT_EQ(canvas.GetLayerCount(), 0);
    canvas.Reset(); // the sanitizer build sees the 8-bit layer freed here
}

TEST(LayerCommandTest, RemoveOnlyLayerIsFiledAndChangesNothing)
{
    FCObjCanvas canvas;
    FCObjLayer* only = MakeLayer(2, 2, Bgra(0, 0, 0, 255));
    Fill(canvas, 10, 10, {only});
    // A canvas with one layer keeps it, but the command is filed all the same.
    canvas.ExecuteCommand(new FCCmdLayerRemove(only));
    EXPECT_EQ(canvas.GetLayerCount(), 1);
    EXPECT_EQ(canvas.GetUndoCount(), 1);
    // Undoing a command that changed nothing must do no harm, such as inserting the layer a second
    // time.
    canvas.Undo();
    canvas.Reset();
}

TEST(LayerCommandTest, UndoRemovePutsTheLayerBackAtItsIndex)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* b = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* c = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    Fill(canvas, 1, 1, {a, b, c});
    // Taking out the middle one shows that undo keeps the index: a layer appended at the end would
    // give a, c, b.
    canvas.ExecuteCommand(new FCCmdLayerRemove(b));
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, c}));
    canvas.Undo();
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, b, c}));
    // After the undo the restored layer is the current one.
    EXPECT_EQ(canvas.GetCurrentLayer(), b);
}

TEST(LayerCommandTest, MoveSendsLayerChangedAtEveryStep)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(0, 0, 0, 255), 3, 4);
    Fill(canvas, 10, 10, {a});
    // Created after Fill, so the log holds the command's events and not those of adding the layer.
    EventLog events(canvas);
    canvas.ExecuteCommand(new FCCmdLayerMove(7, 8, a));
    canvas.Undo();
    EXPECT_EQ(a->GetGraphObjPos().x, 3);
    canvas.Redo();
    EXPECT_EQ(a->GetGraphObjPos().x, 7);
    EXPECT_EQ(a->GetGraphObjPos().y, 8);
    // One event each for execute, undo and redo.
    ASSERT_EQ(events.events.size(), 3u);
    for (const auto& e : events.events)
        EXPECT_TRUE(e.event == CANVAS_LAYER_CHANGED && e.object == a && e.extra == 0);
}

TEST(LayerCommandTest, ExchangeHandsThePreviousOrderWithItsEvent)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* b = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* c = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    Fill(canvas, 1, 1, {a, b, c});
    canvas.SetCurrentLayer(b);
    EventLog events(canvas);
    canvas.ExecuteCommand(new FCCmdLayerExchange({a, c, b})); // Move Up of B
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, c, b}));
    EXPECT_EQ(canvas.GetCurrentLayer(), b);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].event, CANVAS_LAYERS_EXCHANGED);
    // The canvas already has the new order when the event arrives, so the old one travels with it.
    // A listener can work out from the two lists which layer went where.
    EXPECT_EQ(events.events[0].order, (std::vector<FCObjLayer*>{a, b, c}));
    canvas.Undo();
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, b, c}));

    // An order that is not the canvas's layers is refused.
    canvas.ExecuteCommand(new FCCmdLayerExchange({a, a, c}));
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, b, c}));
}

TEST(LayerCommandTest, SavePropertyExchangesTheRecordedProperties)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    Fill(canvas, 1, 1, {a});
    // Built before the two changes below, so it holds the values Visible 1 and Alpha 100.
    auto* cmd = new FCCmdLayerSaveProperty(a);
    a->Visible = 0;
    a->Alpha = 10;
    // Executing leaves the layer as the caller has already set it. The exchange comes with undo,
    // which swaps the recorded values with the current ones; redo swaps them again, so a single
    // record serves both directions.
    canvas.ExecuteCommand(cmd);
    EXPECT_EQ(a->Alpha, 10);
    canvas.Undo();
    EXPECT_EQ(a->Alpha, 100);
    EXPECT_EQ(a->Visible, 1);
    canvas.Redo();
    EXPECT_EQ(a->Alpha, 10);
    EXPECT_EQ(a->Visible, 0);
}

// --- crop, resize, auto-crop ---------------------------------------------------------------

TEST(CanvasCommandTest, CropAndResizeSizes)
{
    struct Case
    {
        const char* name;
        std::function<FCCmdArtPrider*(FCObjCanvas&)> make;
        // Canvas size expected after the command, starting from 800 x 600.
        int w, h;
    } cases[] = {
        {"crop beyond the corner",
         [](FCObjCanvas& c) -> FCCmdArtPrider* {
             // The right and bottom edges are cut to the canvas: 800 - 100 = 700 and 600 - 100 =
             // 500.
             return new FCCmdCanvasCropEx(c, 100, 100, 900, 700, 0);
         },
         700, 500},
        {"crop wholly outside",
         [](FCObjCanvas& c) -> FCCmdArtPrider* {
             // Nothing of the rectangle is left after cutting it to the canvas, so the size stays.
             return new FCCmdCanvasCropEx(c, 900, 0, 950, 50, 0);
         },
         800, 600},
        {"resize by margins",
         [](FCObjCanvas& c) -> FCCmdArtPrider* {
             // 800 + 10 + 30 = 840 and 600 + 20 - 40 = 580.
             return new FCCmdCanvasResize(c, 10, 20, 30, -40);
         },
         840, 580},
        {"resize to nothing",
         [](FCObjCanvas& c) -> FCCmdArtPrider* {
             // 800 - 400 - 400 = 0, and a canvas without width is refused.
             return new FCCmdCanvasResize(c, -400, 0, -400, 0);
         },
         800, 600},
        {"resize past int",
         [](FCObjCanvas& c) -> FCCmdArtPrider* {
             // The sum of the width and both margins does not fit an int. It has to be refused,
             // not wrapped round to some small or negative width.
             return new FCCmdCanvasResize(c, INT_MAX, 0, INT_MAX, 0);
         },
         800, 600},
    };
    for (const Case& c : cases) {
        FCObjCanvas canvas;
        Fill(canvas, 800, 600, {MakeLayer(800, 600, Bgra(0, 0, 0, 255))});
        canvas.ExecuteCommand(c.make(canvas));
        EXPECT_EQ(canvas.Width(), c.w) << c.name;
        EXPECT_EQ(canvas.Height(), c.h) << c.name;
        EXPECT_EQ(canvas.GetUndoCount(), 1) << c.name << ": filed even when it does nothing";
        // For the refused cases this undoes a command that did nothing, and the size must still be
        // 800.
        canvas.Undo();
        EXPECT_EQ(canvas.Width(), 800) << c.name;
    }
}

TEST(CanvasCommandTest, CropKeepsTheSelectedPixelsRelativeToTheRectangle)
{
    FCObjCanvas canvas;
    FCObjLayer* big = MakeLayer(20, 20, Bgra(50, 60, 70, 255), 0, 0);
    FCObjLayer* away = MakeLayer(3, 3, Bgra(1, 1, 1, 255), 15, 15);
    Fill(canvas, 20, 20, {big, away});
    canvas.ExecuteCommand(new FCCmdSelectionCreateEllipse(SELECTION_REPLACE, RECT{4, 4, 10, 10}));
    // The crop rectangle is the box of the ellipse, so the corners of the 6 x 6 result are
    // unselected and its middle is selected. The fill colour has red in its low byte while Px
    // gives blue there, so 0x00112233 reads back as 0x00332211, with alpha 0 from the top byte.
    canvas.ExecuteCommand(new FCCmdCanvasCropEx(canvas, 4, 4, 10, 10, 0x00112233));
    EXPECT_EQ(canvas.Width(), 6);
    EXPECT_FALSE(canvas.HasSelection()) << "the crop clears the selection";
    ASSERT_EQ(big->Width(), 6);
    EXPECT_EQ(big->GetGraphObjPos().x, 0);
    // Pixel (3, 3) is canvas point (7, 7) before the crop. The colour 50, 60, 70 is 0x32, 0x3C,
    // 0x46 in hexadecimal.
    EXPECT_EQ(Px(*big, 3, 3), 0xFF463C32u) << "selected pixel kept";
    EXPECT_EQ(Px(*big, 0, 0), 0x00332211u) << "unselected corner takes the fill with its alpha";
    ASSERT_EQ(away->Width(), 6) << "a layer outside becomes a blank of the crop's size";
    EXPECT_EQ(Px(*away, 2, 2), 0x00332211u);
    EXPECT_EQ(away->GetGraphObjPos().x, 0);

    // Canvas crop of one layer: a rectangle missing the layer gives transparent white.
    FCObjLayer* top = canvas.GetLayer(1);
    // The layer is now 6 x 6 at the origin, far from this rectangle. The result still takes the
    // rectangle's size, 104 - 100 = 4 by 103 - 100 = 3.
    canvas.ExecuteCommand(new FCCmdCanvasCrop_Layer(top, RECT{100, 100, 104, 103}));
    EXPECT_EQ(top->Width(), 4);
    EXPECT_EQ(top->Height(), 3);
    EXPECT_EQ(Px(*top, 0, 0), 0x00FFFFFFu);
}

TEST(CanvasCommandTest, AutoCropCutsToTheOpaqueUnion)
{
    FCObjCanvas canvas;
    FCObjLayer* clear = MakeLayer(100, 100, Bgra(9, 9, 9, 0));
    Fill(canvas, 100, 100, {clear});
    // With no opaque pixel the union is empty. Cropping to it would leave a canvas without size.
    canvas.ExecuteCommand(new FCCmdCanvasAutoCrop(canvas));
    EXPECT_EQ(canvas.Width(), 100) << "all transparent: nothing changes";

    // The layer is transparent but for the pixel (1, 2) set below, which lies at canvas point (31,
    // 42). The crop has to go by that pixel and not by the layer's box at (30, 40).
    FCObjLayer* dot = MakeLayer(4, 4, Bgra(0, 0, 0, 0), 30, 40);
    *reinterpret_cast<DWORD*>(dot->GetBits(1, 2)) = 0xFF000000;
    FCObjLayer* bar = MakeLayer(10, 2, Bgra(0, 0, 0, 255), 95, 60); // half off the canvas
    canvas.ExecuteCommand(new FCCmdLayerAdd(dot, -1));
    canvas.ExecuteCommand(new FCCmdLayerAdd(bar, -1));
    canvas.ExecuteCommand(new FCCmdCanvasAutoCrop(canvas));
    // The union runs from the dot at x 31 to x 100, because the bar, which reaches to 105, is cut
    // at the canvas edge. Downwards it runs from the dot at y 42 to the bar's lower edge at 62, so
    // the canvas becomes 69 x 20.
    EXPECT_EQ(canvas.Width(), 100 - 31);
    EXPECT_EQ(canvas.Height(), 62 - 42);
    // Layers are moved, not cut: the dot goes from (30, 40) by (-31, -42) to (-1, -2), which
    // brings its opaque pixel to the origin.
    EXPECT_EQ(dot->GetGraphObjPos().x, -1);
    EXPECT_EQ(dot->GetGraphObjPos().y, -2);
    canvas.Undo();
    EXPECT_EQ(canvas.Width(), 100);
    EXPECT_EQ(dot->GetGraphObjPos().x, 30);
}

TEST(CanvasCommandTest, ResizeUndoPutsVectorObjectsBack)
{
    ServicesScope services;
    FCObjCanvas canvas;
    auto* vector =
        new FCObjVectorLayer(AsObj(new TestShape(RECT{5, 6, 15, 16}, Bgra(0, 0, 255, 255))));
    Fill(canvas, 50, 50, {MakeLayer(50, 50, Bgra(1, 1, 1, 255)), vector});
    // Taken after Fill, so a first rendering of the new layer does not count against the resize.
    const int renders = services.handler.renders;
    canvas.ExecuteCommand(new FCCmdCanvasResize(canvas, 10, 20, 0, 0));
    // Asks the layer for its object on each call, so the checks hold even if a command puts
    // another object in place of the first.
    auto bounds = [&] { return AsShape(vector->GetObject())->box; };
    EXPECT_EQ(bounds().left, 15);
    EXPECT_EQ(bounds().top, 26);
    // The layer's bitmap and the object it was drawn from have to move together. If one stayed
    // behind, the next rendering would make the picture jump.
    EXPECT_EQ(vector->GetGraphObjPos().x, 15);
    EXPECT_EQ(vector->GetGraphObjPos().y, 26);
    EXPECT_EQ(canvas.GetLayer(0)->GetGraphObjPos().x, 10);
    canvas.Undo();
    EXPECT_EQ(bounds().left, 5) << "the object is back where it was";
    EXPECT_EQ(bounds().top, 6);
    EXPECT_EQ(vector->GetGraphObjPos().x, 5);
    canvas.Redo();
    EXPECT_EQ(bounds().left, 15);
    EXPECT_EQ(vector->GetGraphObjPos().y, 26);
    EXPECT_EQ(services.handler.renders, renders) << "moving never re-renders";

    // A resize built but never run leaves the object alone.
    delete new FCCmdCanvasResize(canvas, 100, 100, 0, 0);
    // Building the command must not move the object yet: it still stands at 15, where the redo
    // left it, and not at 115.
    EXPECT_EQ(bounds().left, 15);
}

// --- merge ---------------------------------------------------------------------------------

TEST(LayerCommandTest, MergeSortsIndexesAndIncludesHiddenLayers)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(2, 2, Bgra(0, 0, 255, 255), 0, 0);
    FCObjLayer* b = MakeLayer(1, 1, Bgra(0, 255, 0, 255), 5, 5);
    FCObjLayer* c = MakeLayer(2, 2, Bgra(255, 0, 0, 255), 3, 1);
    // Hidden layers are left out of the display but not out of a merge that names them.
    c->Visible = 0;
    Fill(canvas, 10, 10, {a, b, c});
    EventLog events(canvas);
    canvas.ExecuteCommand(new FCCmdLayerMerge({2, 0}));
    // One layer is added and two are taken away: 3 + 1 - 2 = 2.
    ASSERT_EQ(canvas.GetLayerCount(), 2);
    FCObjLayer* merged = canvas.GetLayer(0);
    // The merged layer goes in first, then the merged ones leave from the top down.
    ASSERT_EQ(events.events.size(), 3u);
    EXPECT_TRUE(events.events[0].event == CANVAS_LAYER_ADDED && events.events[0].object == merged);
    // Removing from the top down keeps the lower indexes valid while layers leave.
    EXPECT_TRUE(events.events[1].event == CANVAS_LAYER_REMOVED && events.events[1].object == c);
    EXPECT_TRUE(events.events[2].event == CANVAS_LAYER_REMOVED && events.events[2].object == a);
    EXPECT_EQ(canvas.GetLayer(1), b);
    EXPECT_EQ(canvas.GetCurrentLayer(), merged);
    // The box round both layers: a covers x 0 to 2 and y 0 to 2, c covers x 3 to 5 and y 1 to 3,
    // which makes 5 x 3. The layer b at (5, 5) adds nothing to it.
    EXPECT_EQ(merged->Width(), 5);
    EXPECT_EQ(merged->Height(), 3);
    EXPECT_EQ(Px(*merged, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Px(*merged, 4, 2), 0xFF0000FFu) << "the hidden layer's pixels are in";
    EXPECT_EQ(Px(*merged, 2, 0), 0u) << "uncovered: transparent black";
    EXPECT_TRUE(canvas.IsLayerPooled(a));
    canvas.Undo();
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{a, b, c}));
    // After undo the roles change: a and c are back on the canvas and the merged layer waits in
    // the pool for a redo.
    EXPECT_TRUE(canvas.IsLayerPooled(merged));
    // An empty list merges nothing, but as a new command it drops the redo list. The pooled merged
    // layer dies with it, and the pointer must not be used after this.
    canvas.ExecuteCommand(new FCCmdLayerMerge({}));
    EXPECT_EQ(canvas.GetLayerCount(), 3);
    EXPECT_EQ(canvas.GetPooledCount(), 0);
}

// --- selection commands --------------------------------------------------------------------

struct SelectionCase
{
    const char* name;
    RECT start; // empty: no selection before
    // Builds the command under test. The first argument of the shape commands is the way to
    // combine with the old selection: 0 replaces it, 1 adds to it and 2 subtracts from it.
    std::function<FCCmdArtPrider*()> make;
    RECT rect;                     // expected mask rectangle on the canvas; empty: no selection
    std::vector<POINT> unselected; // canvas points inside the rectangle that must be 0
};

// Each case gets a new canvas with the same picture, so its expected rectangle depends on nothing
// but the case's own start selection and command.
class SelectionCommandTest : public ::testing::TestWithParam<SelectionCase>
{
protected:
    ServicesScope services;
};

TEST_P(SelectionCommandTest, MaskAfterTheCommand)
{
    const SelectionCase& c = GetParam();
    FCObjCanvas canvas;
    // A layer with a red square (10..19, 10..19) and one red pixel at (21, 21) touching only
    // its corner... at (20, 20): diagonal from (19, 19).
    FCObjLayer* layer = MakeLayer(30, 30, Bgra(255, 255, 255, 255), 0, 0);
    // The near red differs from red by 255 - 245 = 10 in one channel. A tolerance of 9 has to miss
    // it and one of 10 has to take it, which pins the limit as inclusive.
    const BYTE red[4] = {0, 0, 255, 255}, nearRed[4] = {0, 0, 245, 255};
    FillRectWithPixel(*layer, RECT{10, 10, 20, 20}, red);
    // Touches the square only diagonally. A contiguous wand started in the square must not step
    // over to it, while a global one takes it, which moves the right and bottom edges from 20 to
    // 21.
    FillRectWithPixel(*layer, RECT{20, 20, 21, 21}, red);
    FillRectWithPixel(*layer, RECT{25, 25, 26, 26}, nearRed);
    const BYTE clear[4] = {0, 0, 0, 0};
    // This transparent patch ends at x 30, where the layer ends, so it borders on the uncovered
    // part of the canvas. A wand started outside the layer at (35, 5) takes both as one area, and
    // stops at the white pixel (27, 1).
    FillRectWithPixel(*layer, RECT{28, 0, 30, 2}, clear);
    // The canvas is 10 larger than the layer each way, which leaves a strip at the right and
    // bottom that no layer covers.
    Fill(canvas, 40, 40, {layer});
    if (!IsRectEmpty(c.start))
        Select(canvas, c.start);
    // Taken after the start selection is made, since undo has to return to that selection and not
    // to an empty one.
    const CanvasState before = Snapshot(canvas);
    canvas.ExecuteCommand(c.make());
    const FCObjSelect& sel = canvas.GetSelection();
    if (IsRectEmpty(c.rect)) {
        EXPECT_FALSE(sel.HasSelection());
    } else {
        // Stops the case here if there is no selection, because the rectangle and mask read below
        // would mean nothing.
        ASSERT_TRUE(sel.HasSelection());
        // Right and bottom are the first column and row past the mask, as in every RECT here: {10,
        // 10, 20, 15} covers 10 x 5 pixels.
        const RECT r = sel.GetCanvasRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        // The rectangle alone would not tell a full box from a ring or an L, so the holes are
        // checked point by point.
        for (const POINT& p : c.unselected)
            EXPECT_EQ(sel.MaskAt(p.x, p.y), 0) << p.x << "," << p.y;
        EXPECT_FALSE(sel.GetEdgeList().empty()) << "the edge list is built";
    }
    canvas.Undo();
    EXPECT_EQ(Compare(Snapshot(canvas), before), "") << "undo restores the selection exactly";
}

// Stands for no selection, both as the state before a command and as its expected result.
constexpr RECT kNone{0, 0, 0, 0};

// Expected rectangles that need a second look: a shrink by 2 takes three pixels off each side
// here, so 10 to 20 becomes 13 to 17, while an expand by 3 takes one pixel at 10 to 7 to 14.
// Inverting nothing stays nothing instead of selecting the canvas. An empty shape removes the
// selection when it replaces, but keeps it when it is added.
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionCommandTest,
    ::testing::Values(
        SelectionCase{"Rect", kNone,
                      [] { return new FCCmdSelectionCreateRect(0, RECT{10, 10, 20, 15}); },
                      RECT{10, 10, 20, 15}, {}},
        SelectionCase{"EmptyRectRemoves", RECT{1, 1, 5, 5},
                      [] { return new FCCmdSelectionCreateRect(0, RECT{5, 5, 5, 9}); }, kNone, {}},
        SelectionCase{"EmptyShapeAddedKeeps", RECT{1, 1, 5, 5},
                      [] { return new FCCmdSelectionCreateRect(1, RECT{5, 5, 5, 9}); },
                      RECT{1, 1, 5, 5}, {}},
        SelectionCase{"AddBeside", RECT{0, 0, 4, 4},
                      [] { return new FCCmdSelectionCreateRect(1, RECT{6, 0, 8, 4}); },
                      RECT{0, 0, 8, 4}, {{4, 0}, {5, 3}}},
        SelectionCase{"AddInside", RECT{0, 0, 8, 8},
                      [] { return new FCCmdSelectionCreateRect(1, RECT{2, 2, 4, 4}); },
                      RECT{0, 0, 8, 8}, {}},
        SelectionCase{"SubtractAll", RECT{2, 2, 6, 6},
                      [] { return new FCCmdSelectionCreateRect(2, RECT{0, 0, 10, 10}); }, kNone,
                      {}},
        SelectionCase{"SubtractCorner", RECT{0, 0, 6, 6},
                      [] { return new FCCmdSelectionCreateRect(2, RECT{4, 4, 9, 9}); },
                      RECT{0, 0, 6, 6}, {{4, 4}, {5, 5}}},
        SelectionCase{"EllipseTwoByTwo", kNone,
                      [] { return new FCCmdSelectionCreateEllipse(0, RECT{3, 3, 5, 5}); },
                      RECT{3, 3, 5, 5}, {}},
        SelectionCase{"EllipseOnePixel", kNone,
                      [] { return new FCCmdSelectionCreateEllipse(0, RECT{3, 3, 4, 4}); },
                      RECT{3, 3, 4, 4}, {}},
        SelectionCase{"EllipseCorners", kNone,
                      [] { return new FCCmdSelectionCreateEllipse(0, RECT{0, 0, 10, 6}); },
                      RECT{0, 0, 10, 6}, {{0, 0}, {9, 0}, {0, 5}, {9, 5}}},
        SelectionCase{"RegionL", kNone,
                      [] {
                          // An L made of x 2 to 8, y 2 to 4 and x 2 to 4, y 4 to 8. Its box is 6 x
                          // 6, and the points (5, 5) and (7, 7) lie in the box but in neither
                          // part.
                          return new FCCmdSelectionCreateHRGN(
                              0, QRegion(2, 2, 6, 2).united(QRegion(2, 4, 2, 4)));
                      },
                      RECT{2, 2, 8, 8}, {{5, 5}, {7, 7}}},
        SelectionCase{"EmptyRegion", RECT{1, 1, 3, 3},
                      [] { return new FCCmdSelectionCreateHRGN(0, QRegion()); }, kNone, {}},
        SelectionCase{"WandContiguousSkipsCornerTouch", kNone,
                      [] { return new FCCmdSelectionCreateMagicWand(0, 12, 12, 0, 1); },
                      RECT{10, 10, 20, 20}, {}},
        SelectionCase{"WandGlobalTakesBoth", kNone,
                      [] { return new FCCmdSelectionCreateMagicWand(0, 12, 12, 0, 0); },
                      RECT{10, 10, 21, 21}, {{20, 10}}},
        SelectionCase{"WandToleranceNineMissesTenOff", kNone,
                      [] { return new FCCmdSelectionCreateMagicWand(0, 12, 12, 9, 0); },
                      RECT{10, 10, 21, 21}, {{25, 25}}},
        SelectionCase{"WandToleranceTenTakesTenOff", kNone,
                      [] { return new FCCmdSelectionCreateMagicWand(0, 12, 12, 10, 0); },
                      RECT{10, 10, 26, 26}, {{22, 22}}},
        SelectionCase{"WandOutsideTakesTransparentAndUncovered", kNone,
                      [] { return new FCCmdSelectionCreateMagicWand(0, 35, 5, 0, 1); },
                      RECT{0, 0, 40, 40}, {{0, 0}, {27, 1}}},
        SelectionCase{"InvertNothing", kNone, [] { return new FCCmdSelectionInvert; }, kNone, {}},
        SelectionCase{"InvertAll", RECT{0, 0, 40, 40}, [] { return new FCCmdSelectionInvert; },
                      kNone, {}},
        SelectionCase{"InvertPart", RECT{0, 0, 40, 20}, [] { return new FCCmdSelectionInvert; },
                      RECT{0, 20, 40, 40}, {}},
        SelectionCase{"All", kNone, [] { return new FCCmdSelectionCanvasAll; }, RECT{0, 0, 40, 40},
                      {}},
        SelectionCase{"Clear", RECT{0, 0, 3, 3}, [] { return new FCCmdSelectionClear; }, kNone, {}},
        SelectionCase{"BorderRing", RECT{10, 10, 20, 20}, [] { return new FCCmdSelectionBorder(1); },
                      RECT{9, 9, 21, 21}, {{12, 12}, {17, 17}, {15, 15}}},
        SelectionCase{"ExpandPixel", RECT{10, 10, 11, 11},
                      [] { return new FCCmdSelectionExpand(3); }, RECT{7, 7, 14, 14}, {}},
        SelectionCase{"ShrinkAway", RECT{10, 10, 15, 15}, [] { return new FCCmdSelectionShrink(3); },
                      kNone, {}},
        SelectionCase{"ShrinkSquare", RECT{10, 10, 20, 20},
                      [] { return new FCCmdSelectionShrink(2); }, RECT{13, 13, 17, 17}, {}},
        SelectionCase{"HaloWidthZeroKeeps", RECT{4, 4, 8, 8},
                      [] { return new FCCmdSelectionExpand(0); }, RECT{4, 4, 8, 8}, {}},
        // The box of the blur (2 × 2 for radius 1, 4 × 4 for 4) reaches one pixel further up
        // and left than down and right.
        SelectionCase{"SmoothSquare", RECT{10, 10, 20, 20},
                      [] { return new FCCmdSelectionSmooth(1); }, RECT{11, 11, 20, 20}, {}},
        SelectionCase{"SmoothWide", RECT{10, 10, 20, 20},
                      [] { return new FCCmdSelectionSmooth(4); }, RECT{11, 11, 20, 20}, {}},
        SelectionCase{"LoadStoredMask", RECT{1, 1, 4, 4},
                      [] {
                          // This mask is destroyed when the lambda returns, before the command is
                          // executed, so the command has to keep a copy of its own.
                          FCObjSelect notched;
                          notched.Create(10, 10, 8);
                          notched.SetGraphObjPos(10, 10);
                          const BYTE full = 255;
                          // Fills the mask; the line below then clears its pixel (5, 5), which is
                          // canvas point (15, 15) because the mask stands at (10, 10).
                          FillRectWithPixel(notched, RECT{0, 0, 10, 10}, &full);
                          *notched.GetBits(5, 5) = 0;
                          return new FCCmdSelectionLoad(notched);
                      },
                      RECT{10, 10, 20, 20}, {{15, 15}}},
        SelectionCase{"SmoothDropsAPixel", RECT{10, 10, 11, 11},
                      [] { return new FCCmdSelectionSmooth(1); }, kNone, {}},
        SelectionCase{"ImageByKeyColour", kNone,
                      [] {
                          auto* pic = new FCObjImage(8, 8, 24);
                          const BYTE white[3] = {255, 255, 255};
                          FillRectWithPixel(*pic, RECT{0, 0, 8, 8}, white);
                          // The picture covers x 3 to 11 and y 4 to 12. Every pixel matches the
                          // key colour and is selected, and the expected mask lacks just the
                          // leftmost column and the top row.
                          pic->SetGraphObjPos(3, 4);
                          return new FCCmdSelectionCreateImage(0, {}, 0, 0x00FFFFFF, RECT{}, pic);
                      },
                      RECT{4, 5, 11, 12}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionCommandTest, ImageSelectionFromAFileResizedToTheRectangle)
{
    // A plain TEST does not use the fixture of the same name, so it needs its own scope.
    ServicesScope services;
    FCObjImage pic(4, 4, 24);
    const BYTE black[3] = {0, 0, 0};
    FillRectWithPixel(pic, RECT{0, 0, 4, 4}, black);
    const std::string path = testsupport::TempPath("key.bmp").toStdString();
    ASSERT_TRUE(pic.Save(path));
    FCObjCanvas canvas;
    Fill(canvas, 50, 50, {MakeLayer(50, 50, Bgra(0, 0, 0, 255))});
    // The 4 x 4 picture is stretched to the 20 x 20 rectangle. All of it matches the black key, so
    // the selection fills the rectangle but for the first column and row.
    canvas.ExecuteCommand(new FCCmdSelectionCreateImage(0, path, 10, 0x000000, RECT{5, 6, 25, 26}));
    ASSERT_TRUE(canvas.HasSelection());
    const RECT r = canvas.GetSelection().GetCanvasRect();
    EXPECT_EQ(r.left, 6) << "the smoothing box reaches up and left";
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 26);
    EXPECT_EQ(canvas.GetSelection().MaskAt(15, 16), 255);

    // The picture cannot be loaded, so there is no shape, and in replace mode the old selection
    // goes too.
    canvas.ExecuteCommand(new FCCmdSelectionCreateImage(0, "/no/such/file.bmp", 10, 0, RECT{}));
    EXPECT_FALSE(canvas.HasSelection());
}

// --- effect and overlay commands -----------------------------------------------------------

TEST(EffectCommandTest, ColourOverlayValues)
{
    struct Case
    {
        // Strength of the overlay. It decides the mix and does not become the alpha of the layer,
        // which stays at 255 even for an overlay alpha of 0.
        BYTE alpha;
        DWORD expected;
    } cases[] = {
        {128, 0xFF000000 | DWORD((0 * 128 + 255 * 127) / 255) << 16 |
                  DWORD((200 * 128 + 255 * 127) / 255) << 8 | DWORD((100 * 128 + 255 * 127) / 255)},
        {0, 0xFFFFFFFF},
        {255, 0xFF00C864},
    };
    // The expected mix is (overlay * alpha + old * (255 - alpha)) / 255. For alpha 128 over white,
    // green is (200 * 128 + 255 * 127) / 255 = 227 and blue is 177. The check allows a difference
    // of 1 for rounding, but the layer's own alpha has to be exact.
    for (const Case& c : cases) {
        FCObjCanvas canvas;
        FCObjLayer* white = MakeLayer(3, 3, Bgra(255, 255, 255, 255));
        Fill(canvas, 3, 3, {white});
        canvas.ExecuteCommand(new FCCmdMaskColor(Bgra(100, 200, 0, c.alpha)));
        const DWORD p = Px(*white, 1, 1);
        EXPECT_EQ(p >> 24, 0xFFu) << int(c.alpha);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(p >> shift & 0xFF), int(c.expected >> shift & 0xFF), 1)
                << "alpha " << int(c.alpha) << " channel " << shift;
    }
}

TEST(EffectCommandTest, SelectionOnLimitedLayerKeepsAlpha)
{
    for (int limited : {1, 0}) {
        FCObjCanvas canvas;
        FCObjLayer* layer = MakeLayer(10, 10, Bgra(50, 50, 50, 200));
        // A limited layer takes the new colours and keeps its old alpha; otherwise the processor's
        // alpha of 9 is written too.
        layer->Limited = limited;
        Fill(canvas, 10, 10, {layer});
        // A 4 × 4 mask at (2, 2), all 255 but a faint pixel (a mask of 1 is replaced as fully
        // as 255) and an unselected one.
        FCObjSelect stored;
        stored.Create(4, 4, 8);
        stored.SetGraphObjPos(2, 2);
        const BYTE full = 255;
        FillRectWithPixel(stored, RECT{0, 0, 4, 4}, &full);
        *stored.GetBits(1, 1) = 1;
        *stored.GetBits(2, 1) = 0;
        // The mask pixel (1, 1) lands on canvas point (3, 3) and (2, 1) on (4, 3), since the mask
        // starts at (2, 2) and the layer at the origin.
        canvas.ExecuteCommand(new FCCmdSelectionLoad(stored));
        canvas.ExecuteCommand(new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 2, 3, 9))));
        const BYTE alpha = limited ? 200 : 9;
        EXPECT_EQ(Px(*layer, 2, 2), DWORD(alpha) << 24 | 0x030201u) << limited;
        EXPECT_EQ(Px(*layer, 3, 3), DWORD(alpha) << 24 | 0x030201u) << "mask value 1";
        // The untouched pixel: alpha 200 is 0xC8 and 50 is 0x32.
        EXPECT_EQ(Px(*layer, 4, 3), 0xC8323232u) << "mask 0 never changes";
        EXPECT_EQ(Px(*layer, 0, 0), 0xC8323232u);
    }
}

TEST(EffectCommandTest, SelectionPartlyOutsideTheLayer)
{
    FCObjCanvas canvas;
    FCObjLayer* layer = MakeLayer(10, 10, Bgra(50, 50, 50, 255), 20, 20);
    Fill(canvas, 40, 40, {layer});
    Select(canvas, RECT{15, 25, 24, 35});
    EventLog events(canvas);
    auto* cmd = new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 1, 1, 1)));
    canvas.ExecuteCommand(cmd);
    // The selection covers x 15 to 24 and y 25 to 35, the layer starts at 20 and ends at 30. They
    // share 4 columns and 5 rows, with 4 bytes for each pixel: 80 bytes.
    EXPECT_EQ(cmd->GetHeldBytes(), size_t(4 * 5 * 4)) << "only the overlap is kept";
    // In layer coordinates the overlap is x 0 to 4 and y 5 to 10. This point and the next are its
    // opposite corners; the two after them lie just right of it and just above it.
    EXPECT_EQ(Px(*layer, 0, 5), 0x01010101u);
    EXPECT_EQ(Px(*layer, 3, 9), 0x01010101u);
    EXPECT_EQ(Px(*layer, 4, 5), 0xFF323232u);
    EXPECT_EQ(Px(*layer, 0, 4), 0xFF323232u);
    canvas.Undo();
    EXPECT_EQ(Px(*layer, 0, 5), 0xFF323232u);
    // One event for the execution and one for the undo.
    ASSERT_EQ(events.events.size(), 2u);

    // A selection that misses the layer changes nothing and sends nothing, but is filed.
    Select(canvas, RECT{0, 0, 5, 5});
    // Making the selection may have sent events of its own, which must not count here.
    events.events.clear();
    canvas.ExecuteCommand(new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 1, 1, 1))));
    EXPECT_TRUE(events.events.empty());
    // The first selection, the second one and this effect. The effect undone above is gone,
    // because the second selection dropped the redo list.
    EXPECT_EQ(canvas.GetUndoCount(), 3);
}

TEST(EffectCommandTest, UndoAfterTheLayerLeftDoesNothing)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(4, 4, Bgra(0, 0, 0, 255));
    FCObjLayer* b = MakeLayer(4, 4, Bgra(9, 9, 9, 255));
    Fill(canvas, 4, 4, {a, b});
    auto* effect = new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 1, 1, 1)));
    canvas.ExecuteCommand(effect);
    canvas.ExecuteCommand(new FCCmdLayerRemove(b));
    // Created after the removal, so an entry in the log can come only from the two direct calls
    // below.
    EventLog events(canvas);
    // Undo through the command directly: the canvas would first undo the removal.
    effect->Undo(canvas);
    effect->Redo(canvas);
    EXPECT_TRUE(events.events.empty());
    // The layer still shows the painted colour: neither undo nor redo touched it while it was off
    // the canvas.
    EXPECT_EQ(Px(*b, 0, 0), 0x01010101u);
}

TEST(EffectCommandTest, GrowingProcessorNeverWritesPastTheLayer)
{
    // Inside a selection the grown result is not taken over as the layer's size, without one it
    // is. Both paths copy pixels between images of different size, where mixing up the two widths
    // would run past the buffer.
    for (bool selected : {true, false}) {
        FCObjCanvas canvas;
        FCObjLayer* layer = MakeLayer(6, 6, Bgra(50, 50, 50, 77));
        layer->Limited = 1;
        Fill(canvas, 6, 6, {layer});
        if (selected)
            Select(canvas, RECT{3, 3, 10, 10});
        canvas.ExecuteCommand(
            new FCCmdImgPixelProcessor(new PaintProcessor(Bgra(1, 1, 1, 1), true)));
        if (selected) {
            EXPECT_EQ(layer->Width(), 6) << "inside a selection the layer keeps its size";
            // The selection reaches to 10 but the layer ends at 6, so this last pixel is the
            // furthest one that may be painted. Alpha 77, which is 0x4D, is kept because the layer
            // is limited.
            EXPECT_EQ(Px(*layer, 5, 5), 0x4D010101u);
            EXPECT_EQ(Px(*layer, 2, 2), 0x4D323232u);
        } else {
            EXPECT_EQ(layer->Width(), 12);
            EXPECT_EQ(Px(*layer, 5, 5), 0x4D010101u) << "alpha set back where there was one";
            // This pixel did not exist before the growth, so there is no old alpha to keep and the
            // processor's value of 1 stays.
            EXPECT_EQ(Px(*layer, 11, 11), 0x01010101u);
        }
        canvas.Undo();
        // Undo has to bring back the old size as well as the old pixels.
        EXPECT_EQ(layer->Width(), 6);
        EXPECT_EQ(Px(*layer, 5, 5), 0x4D323232u);
    }
}

TEST(EffectCommandTest, GradientKeepsItsCanvasGeometry)
{
    ServicesScope services;
    for (bool selected : {false, true}) {
        FCObjCanvas canvas;
        FCObjLayer* layer = MakeLayer(60, 4, Bgra(0, 0, 0, 255), 50, 0);
        Fill(canvas, 120, 4, {layer});
        if (selected)
            Select(canvas, RECT{70, 0, 120, 4});
        // The end points are canvas coordinates and the layer starts at x 50, so its first column
        // must show the middle of the gradient and not its start.
        canvas.ExecuteCommand(new FCCmdMaskGradientLine(Bgra(0, 0, 0, 0), Bgra(200, 200, 200, 0), 0,
                                                        255, POINT{0, 0}, POINT{100, 0}));
        // Canvas x 50 is half way, x 80 at 80 %.
        if (!selected) {
            // Layer x 0 is canvas x 50: 200 * 50 / 100 = 100. With the selection, which starts at
            // 70, this pixel is not painted, so it is checked in the other case alone.
            EXPECT_NEAR(int(Px(*layer, 0, 1) & 0xFF), 100, 3);
        }
        // Layer x 30 is canvas x 80: 200 * 80 / 100 = 160. The value is the same with the
        // selection, so the gradient is not squeezed into the selected part.
        EXPECT_NEAR(int(Px(*layer, 30, 1) & 0xFF), 160, 3) << selected;
    }
}

// --- memory of one-layer commands ----------------------------------------------------------

TEST(EffectCommandTest, TwentyOneLayerCommandsOnAFullHdCanvas)
{
    ServicesScope services;
    FCObjCanvas canvas;
    FCObjLayer* layer = MakeLayer(1920, 1080, Bgra(10, 20, 30, 255));
    Fill(canvas, 1920, 1080, {layer});
    const size_t layerBytes = layer->GetMemBlockSize();
    size_t held = 0;
    for (int i = 0; i < 20; ++i) {
        // Stretching to the same size keeps each step's pixel data as large as the layer itself,
        // so held bytes can be compared directly with layerBytes.
        auto* cmd = new FCCmdLayerStretch(layer, 1920, 1080, FCCmdLayerStretch::STRETCH_NEAREST);
        canvas.ExecuteCommand(cmd);
        held += cmd->GetHeldBytes();
        // The limit leaves room for the layer before and after the step, and for no further copy.
        EXPECT_LE(cmd->GetHeldBytes(), 2 * layerBytes);
    }
    for (int i = 0; i < 20; ++i)
        canvas.Undo();
    // Undone commands are measured apart, because they hold what a redo needs instead of what an
    // undo needs. The cast below is valid since the list holds nothing but the stretch commands
    // made above.
    size_t heldUndone = 0;
    for (int i = 0; i < canvas.GetRedoCount(); ++i)
        heldUndone += static_cast<FCCmdLayerOperation*>(canvas.GetRedoCommand(i))->GetHeldBytes();
    ::testing::Test::RecordProperty("LayerBytes", std::to_string(layerBytes));
    ::testing::Test::RecordProperty("HeldBytesExecuted", std::to_string(held));
    ::testing::Test::RecordProperty("HeldBytesUndone", std::to_string(heldUndone));
    std::printf("layer %zu bytes; 20 executed commands hold %zu bytes (%.2f layers each); "
                "undone %zu bytes\n",
                layerBytes, held, double(held) / double(layerBytes) / 20.0, heldUndone);
    // The same limit over the sum of the 20 commands, before and after the undo.
    EXPECT_LE(held, 20 * 2 * layerBytes);
    EXPECT_LE(heldUndone, 20 * 2 * layerBytes);
}

} // namespace
