// The document's editing operations on real layers: undo levels, layer order and merging through
// the document's commands, the canvas commands, clipping with picture masks, picking a layer
// by a point, and the two small image helpers of the editor.

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "editor/ImageUtilities.h"
#include "capturewindows/CDlgPrompt.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace editor_ids;
using namespace editortest;

namespace {

// A layer of one colour (0xAARRGGBB) named by a letter, at (x, y).
FCObjLayer* Layer(int w, int h, DWORD argb, const char* name, int x = 0, int y = 0)
{
    // The tests never delete the returned layer; Fill hands it to an add command of the document.
    auto* layer = new FCObjLayer;
    layer->Create(w, h, 32);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            BYTE* p = layer->GetBits(px, py);
            // Bytes lie blue, green, red, alpha, the order in which Px puts them together again.
            p[0] = BYTE(argb);
            p[1] = BYTE(argb >> 8);
            p[2] = BYTE(argb >> 16);
            p[3] = BYTE(argb >> 24);
        }
    layer->SetGraphObjPos(x, y);
    layer->Name = name;
    return layer;
}

// A document of w x h holding the layers, each added as one undo step, history then emptied.
void Fill(CPainterDoc& doc, int w, int h, const std::vector<FCObjLayer*>& layers)
{
    // Emptying first lets a test call Fill twice on one document, as the trim test does.
    doc.ClearCanvas();
    doc.GetCanvas().SetCanvasSize(w, h);
    // Index -1 appends, so the list reads bottom first: the first layer gets index 0 and the last
    // one lies on top.
    for (FCObjLayer* layer : layers)
        doc.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
    // Without this the setup's own add commands would be in every undo count that the tests
    // compare.
    doc.GetCanvas().ClearUndoList();
    doc.SetModifiedFlag(FALSE);
}

// Joins the layer names from index 0 upwards. A layer without a name gives "+", which is how the
// order cases recognise the result of a merge.
std::string Names(const CPainterDoc& doc)
{
    std::string names;
    for (int i = 0; i < doc.GetCanvas().GetLayerCount(); ++i)
        names += doc.GetCanvas().GetLayer(i)->Name.empty() ? "+" : doc.GetCanvas().GetLayer(i)->Name;
    return names;
}

TEST(UndoLevel, OldestCommandsGoFirstAndUndoneOnesBeforeThem)
{
    TestDoc doc;
    Fill(doc, 10, 10, {});
    doc.SetCanvasUndoLevel(3);
    for (int i = 0; i < 4; ++i)
        doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    // Dropping the oldest command from the history does not take its effect back, so all four
    // layers are still there.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 3); // 4 commands at level 3
    EXPECT_EQ(doc.GetCanvas().GetLayerCount(), 4);

    // A level of 20 keeps the limit out of the way while the undo and redo lists are built up. Two
    // of the three commands are undone, leaving 1 undo and 2 redo.
    doc.SetCanvasUndoLevel(20);
    doc.Undo();
    doc.Undo();
    ASSERT_EQ(doc.GetCanvas().GetUndoCount(), 1);
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    ASSERT_EQ(doc.GetCanvas().GetRedoCount(), 0); // a new command drops the undone ones
    // The command above left 2 undo and 0 redo. This makes 3, and the two undos bring it to 1 + 2.
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    doc.Undo();
    doc.Undo();
    ASSERT_EQ(doc.GetCanvas().GetUndoCount(), 1);
    ASSERT_EQ(doc.GetCanvas().GetRedoCount(), 2);
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0); // 2 undo, 0 redo; build 2 + 2 again
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    doc.Undo();
    doc.Undo();
    ASSERT_EQ(doc.GetCanvas().GetUndoCount(), 2);
    ASSERT_EQ(doc.GetCanvas().GetRedoCount(), 2);

    // The level bounds undo and redo commands together: 2 + 2 are held against a level of 2, so
    // two must go.
    doc.SetCanvasUndoLevel(2); // both redo commands go first
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 2);
    EXPECT_EQ(doc.GetCanvas().GetRedoCount(), 0);
    doc.SetCanvasUndoLevel(1); // then the oldest undo command
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);

    // A negative level is refused and the 1 set before stays.
    doc.SetCanvasUndoLevel(-1);
    EXPECT_EQ(doc.GetCanvas().GetUndoLevel(), 1);
    doc.SetCanvasUndoLevel(9999); // the undo-level dialog's top
    EXPECT_EQ(doc.GetCanvas().GetUndoLevel(), 9999);
}

TEST(UndoLevel, ThePreferenceSetsTheLevelOfNewDocuments)
{
    // A fresh document is built for each check because the constructor is what picks up the
    // preference. This check has to come before the first write, while no other level has been
    // stored by the test.
    EXPECT_EQ(TestDoc().GetCanvas().GetUndoLevel(), 25);
    appprofile::WriteProfileInt("Undo Redo", "Level", 7);
    EXPECT_EQ(TestDoc().GetCanvas().GetUndoLevel(), 7);
    appprofile::WriteProfileInt("Undo Redo", "Level", 150); // out of range: ignored
    TestDoc doc;
    EXPECT_EQ(doc.GetCanvas().GetUndoLevel(), 25);
    // The preference getter falls back to the same 25 instead of returning the stored 150. The
    // limit is the preference's own, since SetCanvasUndoLevel takes 9999.
    EXPECT_EQ(doc.GetUndoLevelPreference(), 25);
    // The painter options closing with OK re-read it for open documents.
    appprofile::WriteProfileInt("Undo Redo", "Level", 4);
    doc.SetUndoLevel();
    EXPECT_EQ(doc.GetCanvas().GetUndoLevel(), 4);
}

// One command run on the layers A, B, C. An expected order of "ABC" also states that the command
// must leave no undo step and no modified mark.
struct OrderCase
{
    UINT command;
    // Index of the current layer: 0 is A at the bottom, 2 is C on top.
    int current;
    const char* order; // bottom first; "+" is a merged layer
};

class LayerOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(LayerOrder, CommandOnABCWithOneCurrent)
{
    const OrderCase& c = GetParam();
    TestDoc doc;
    Fill(doc, 8, 8,
         {Layer(8, 8, 0xFF0000FF, "A"), Layer(8, 8, 0xFF00FF00, "B"), Layer(8, 8, 0xFFFF0000, "C")});
    doc.SetCurrentLayer(c.current);
    // True only says that the command has a handler, so it holds as well for the cases where there
    // is nothing to move or merge.
    ASSERT_TRUE(RunCommand(doc, c.command));
    EXPECT_EQ(Names(doc), c.order);
    // Derived from the expected order, so the table needs no extra column for the history and the
    // modified flag.
    const bool changed = std::string(c.order) != "ABC";
    // Merging everything is also a single step, although it replaces three layers.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), changed ? 1 : 0);
    EXPECT_EQ(doc.IsModified() != FALSE, changed);
    if (changed) {
        // One undo has to bring back the separate layers with their names, after a merge too.
        ASSERT_TRUE(RunCommand(doc, ID_EDIT_UNDO));
        EXPECT_EQ(Names(doc), "ABC");
    }
}

// The command names do not all point the same way in the list. MOVE_UP steps to the next higher
// index and MOVE_DOWN to the lower one, but MOVE_TOP goes to index 0 and MOVE_BOTTOM to the last
// index. MERGE_UP joins with the lower index and MERGE_DOWN with the higher: with B current,
// MERGE_UP gives "+C" and MERGE_DOWN "A+". A command whose target lies past the end of the list
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Editor, LayerOrder,
    ::testing::Values(OrderCase{ID_LAYER_MOVE_UP, 1, "ACB"}, OrderCase{ID_LAYER_MOVE_DOWN, 1, "BAC"},
                      OrderCase{ID_LAYER_MOVE_TOP, 1, "BAC"},
                      OrderCase{ID_LAYER_MOVE_BOTTOM, 1, "ACB"},
                      OrderCase{ID_LAYER_MERGE_UP, 1, "+C"}, OrderCase{ID_LAYER_MERGE_DOWN, 1, "A+"},
                      OrderCase{ID_LAYER_MOVE_TOP, 0, "ABC"}, OrderCase{ID_LAYER_MOVE_DOWN, 0, "ABC"},
                      OrderCase{ID_LAYER_MERGE_UP, 0, "ABC"},
                      OrderCase{ID_LAYER_MOVE_BOTTOM, 2, "ABC"},
                      OrderCase{ID_LAYER_MOVE_UP, 2, "ABC"},
                      OrderCase{ID_LAYER_MERGE_DOWN, 2, "ABC"},
                      OrderCase{ID_LAYER_MOVE_TOP, 2, "CAB"},
                      OrderCase{ID_LAYER_MOVE_BOTTOM, 0, "BCA"},
                      OrderCase{ID_LAYER_MERGE_ALL, 0, "+"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
        // Test names must be unique and made of letters, digits or underscores. The command number
        // with the current index is enough, as no pair occurs twice in the table.
        return "Command" + std::to_string(info.param.command) + "Current" +
               std::to_string(info.param.current);
    });

TEST(CanvasCommands, AutoExpandGrowsToHoldEveryLayer)
{
    TestDoc doc;
    // The layer covers x from -10 to 40 and y from 5 to 125, so it sticks out at the left and at
    // the bottom only.
    Fill(doc, 100, 100, {Layer(50, 120, 0xFF102030, "L", -10, 5)});
    // Attached after Fill, so the hints sent while the layer was added are not in the log.
    HintLog log(doc);
    ASSERT_TRUE(RunCommand(doc, ID_CANVAS_AUTO_EXPAND));
    // 10 more at the left, 25 at the bottom (5 + 120 - 100); the layer moves with the left edge.
    EXPECT_EQ(doc.GetCanvas().Width(), 110);
    EXPECT_EQ(doc.GetCanvas().Height(), 125);
    EXPECT_EQ(doc.GetCanvas().GetLayer(0)->GetGraphObjPos().x, 0);
    EXPECT_EQ(doc.GetCanvas().GetLayer(0)->GetGraphObjPos().y, 5);
    // Both the hints and their order are fixed here; the log is read before the second run can add
    // to it.
    EXPECT_EQ(log.hints, (std::vector<int>{3, 16}));
    // Everything inside now: nothing to do.
    RunCommand(doc, ID_CANVAS_AUTO_EXPAND);
    // Still the one step of the first run: a run that finds nothing to expand records no command.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);
}

TEST(CanvasCommands, ExpandTakesMarginsWithinBounds)
{
    TestDoc doc;
    Fill(doc, 20, 10, {Layer(20, 10, 0xFFFFFFFF, "L")});
    // The first and third margins widen the canvas, 20 + 1 + 3 = 24, and the second and fourth
    // heighten it, 10 + 2 + 4 = 16.
    doc.ExpandCanvas(1, 2, 3, 4);
    EXPECT_EQ(doc.GetCanvas().Width(), 24);
    EXPECT_EQ(doc.GetCanvas().Height(), 16);
    // Each set is refused as a whole: a margin of 501, one of -501, no change at all, and -12 on
    // both sides, which would leave 24 - 12 - 12 = 0 columns.
    for (auto margins : {std::array{501, 0, 0, 0}, std::array{0, 0, 0, -501},
                         std::array{0, 0, 0, 0}, std::array{-12, 0, -12, 0}}) {
        doc.ExpandCanvas(margins[0], margins[1], margins[2], margins[3]);
        EXPECT_EQ(doc.GetCanvas().Width(), 24);
        EXPECT_EQ(doc.GetCanvas().Height(), 16);
    }
    // Only the first call is in the history; the refused ones must not leave empty undo steps.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);
    // Without the border dialog installed the command is disabled and does nothing.
    EXPECT_FALSE(IsEnabled(doc, ID_CANVAS_EXPAND));
    RunCommand(doc, ID_CANVAS_EXPAND);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);
}

TEST(CanvasCommands, TrimCanvasOnTransparentLayersChangesNothing)
{
    TestDoc doc;
    // The two layers differ in colour, white and black, but both have alpha 0 everywhere, so
    // colour alone must not count as content.
    Fill(doc, 30, 20, {Layer(30, 20, 0x00FFFFFF, "A"), Layer(10, 10, 0x00000000, "B", 5, 5)});
    // The pixels are compared as well as the size, since a trim could keep the size and still
    // shift or alter the layers.
    const std::vector<BYTE> before = Flattened(doc, 0xFFFFFF, 255);
    ASSERT_TRUE(RunCommand(doc, ID_CANVAS_TRIM));
    EXPECT_EQ(doc.GetCanvas().Width(), 30);
    EXPECT_EQ(doc.GetCanvas().Height(), 20);
    EXPECT_EQ(Flattened(doc, 0xFFFFFF, 255), before);
    // One opaque layer inside: the canvas is cut to it.
    Fill(doc, 30, 20, {Layer(30, 20, 0x00FFFFFF, "A"), Layer(4, 3, 0xFF000000, "B", 7, 6)});
    // Layer A spans the whole canvas but is clear, so it does not hold the trim back: what counts
    // is visible pixels, not layer bounds.
    RunCommand(doc, ID_CANVAS_TRIM);
    EXPECT_EQ(doc.GetCanvas().Width(), 4);
    EXPECT_EQ(doc.GetCanvas().Height(), 3);
}

TEST(CanvasCommands, GetLayerAtPointSkipsClearPixels)
{
    TestDoc doc;
    FCObjLayer* top = Layer(10, 10, 0xFF00FF00, "T", 5, 5);
    top->GetBits(2, 2)[3] = 0; // canvas (7, 7) is clear on the top layer
    Fill(doc, 20, 20, {Layer(20, 20, 0xFF0000FF, "B"), top});
    // Canvas (6, 6) is pixel (1, 1) of the top layer, which is opaque, so the search ends there.
    // At (7, 7) it goes on to the layer below.
    EXPECT_EQ(doc.GetLayerAtPoint(6, 6), 1);
    EXPECT_EQ(doc.GetLayerAtPoint(7, 7), 0);
    EXPECT_EQ(doc.GetLayerAtPoint(1, 1), 0);
    // Points off the canvas give -1. With a width of 20 the last column is 19, so x = 20 is
    // already outside.
    EXPECT_EQ(doc.GetLayerAtPoint(-1, 3), -1);
    EXPECT_EQ(doc.GetLayerAtPoint(20, 3), -1);
}

// One mask colour with its clip settings, and the alpha that must be left in the layer.
struct ClipCase
{
    const char* name;
    QRgb mask;
    int clipAlpha;
    int invert;
    int expectedAlpha; // of a layer pixel of alpha 200
};

class ClipLayer : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P(ClipLayer, MaskDecidesWhatStays)
{
    const ClipCase& c = GetParam();
    const QString mask = testsupport::TempPath("mask.png");
    // The mask is 4 x 4 while the pixel checked below is (5, 5), so the test also needs the mask
    // to reach over the larger layer.
    SaveImage(Solid(4, 4, c.mask), mask);
    TestDoc doc;
    // 0xC8 is 200, the starting alpha that the expected values are worked out from.
    Fill(doc, 20, 20, {Layer(12, 10, 0xC8336699, "L", 4, 2)});
    // The empty rectangle sets no region: the layer keeps its full width of 12.
    doc.ClipLayer(mask, RECT{0, 0, 0, 0}, c.clipAlpha, 1, c.invert);
    const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    ASSERT_EQ(layer->Width(), 12);
    EXPECT_EQ(Px(*layer, 5, 5) >> 24, DWORD(c.expectedAlpha));
    EXPECT_EQ(Px(*layer, 5, 5) & 0xFFFFFF, 0x336699u); // colour stays
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);
}

// Black keeps a pixel and white clears it; invert swaps the two. A clip alpha lowers what is kept:
// 51 leaves 204 of 255, and 200 * 204 / 255 = 160.
INSTANTIATE_TEST_SUITE_P(
    Editor, ClipLayer,
    ::testing::Values(ClipCase{"Black", 0xFF000000, 0, 0, 200},
                      ClipCase{"White", 0xFFFFFFFF, 0, 0, 0},
                      ClipCase{"BlackInverted", 0xFF000000, 0, 1, 0},
                      ClipCase{"WhiteInverted", 0xFFFFFFFF, 0, 1, 200},
                      // 200 * 255 * (255 - 51) / 65025
                      ClipCase{"BlackWithClipAlpha", 0xFF000000, 51, 0, 160}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

TEST(ClipLayerRegion, RectangleCutsTheLayerAndAMissingMaskChangesNothing)
{
    const QString mask = testsupport::TempPath("black.png");
    SaveImage(Solid(2, 2, 0xFF000000), mask);
    TestDoc doc;
    Fill(doc, 20, 20, {Layer(12, 10, 0xFF336699, "L", 4, 2)});
    // No file was written under this name. The call has to give up before it records a command or
    // touches the layer, although the rectangle itself is valid.
    doc.ClipLayer(testsupport::TempPath("none.png"), RECT{6, 4, 10, 8}, 0, 0, 0);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    // Canvas (6, 4)-(10, 8) is layer (2, 2)-(6, 6): the layer becomes that block, placed there.
    doc.ClipLayer(mask, RECT{6, 4, 10, 8}, 0, 0, 0);
    const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    // The right and bottom edges are not included: 10 - 6 = 4 columns and 8 - 4 = 4 rows.
    EXPECT_EQ(layer->Width(), 4);
    EXPECT_EQ(layer->Height(), 4);
    EXPECT_EQ(layer->GetGraphObjPos().x, 6);
    EXPECT_EQ(layer->GetGraphObjPos().y, 4);
}

TEST(ShapeToImage, AVectorLayerIsTurnedIntoPixelsOnlyWhenTheUserAgrees)
{
    // The prompt is silenced with a remembered answer: 2 (No) first, then 1 (Yes).
    const QString text = LoadStringText(prompt_ids::IDS_SHAPE_TO_IMAGE);
    // Two entries work together: this one, under the prompt's number, silences it, and the answer
    // is stored under the prompt's text. With either missing the test could not rely on an answer
    // without a dialog.
    appprofile::WriteProfileInt("Prompt", prompt_ids::kShapeToImage, 1);
    TestDoc doc;
    Fill(doc, 40, 40, {});
    ObjStyle style;
    // Passing a style makes the ellipse a drawn shape with a layer of its own; without one it
    // would become a selection.
    auto* ellipse = new CEllipseObj(style);
    ellipse->SetTopLeft(5, 5);
    ellipse->SetBottomRight(30, 25);
    doc.CommitShape(ellipse, 0);
    ASSERT_NE(dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetLayer(0)), nullptr);
    const int width = doc.GetCanvas().GetLayer(0)->Width();

    appprofile::WriteProfileInt("Prompt", text, 2);
    doc.TrimCurrentLayer(0);
    // After No the layer still holds its object and the history only the commit, so the trim did
    // not run on the shape.
    EXPECT_NE(dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetLayer(0))->GetObject(), nullptr);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);

    appprofile::WriteProfileInt("Prompt", text, 1);
    doc.TrimCurrentLayer(0);
    // The object gave way to its pixels (one step), then the trim ran (another).
    EXPECT_EQ(dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetLayer(0))->GetObject(), nullptr);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 3);
    EXPECT_LE(doc.GetCanvas().GetLayer(0)->Width(), width);
}

TEST(Shapes, StyledShapesBecomeLayersOthersSelections)
{
    TestDoc doc;
    Fill(doc, 40, 40, {Layer(40, 40, 0xFFFFFFFF, "bg")});
    HintLog log(doc);
    // Made without a style, so committing it sets the selection and adds no layer.
    auto* selection = new CEllipseObj();
    selection->SetTopLeft(10, 10);
    selection->SetBottomRight(20, 20);
    doc.CommitShape(selection, 0);
    EXPECT_EQ(doc.GetCanvas().GetLayerCount(), 1);
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(15, 15), 255);
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(10, 10), 0); // outside the ellipse's corner

    auto* more = new CEllipseObj();
    more->SetTopLeft(30, 30);
    more->SetBottomRight(36, 36);
    doc.CommitShape(more, 1); // Shift: added to the selection
    // The first ellipse must still be selected; without the Shift argument the new shape would not
    // be added to it.
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(15, 15), 255);
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(33, 33), 255);

    auto* empty = new CEllipseObj();
    doc.CommitShape(empty, 0); // an empty shape clears the selection
    EXPECT_FALSE(doc.GetCanvas().HasSelection());

    ObjStyle style;
    auto* styled = new CEllipseObj(style);
    styled->SetTopLeft(2, 2);
    styled->SetBottomRight(12, 9);
    doc.CommitShape(styled, 0);
    ASSERT_EQ(doc.GetCanvas().GetLayerCount(), 2);
    EXPECT_NE(dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetLayer(1)), nullptr);
    // The very same object is expected, not an equal copy: for a vector layer the document hands
    // out the object that the layer holds.
    EXPECT_EQ(doc.GetCurrentObject(),
              dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetLayer(1))->GetObject());
    // The hints of all four commits in order. The one before Fill finished is not among them, as
    // the log was attached afterwards.
    EXPECT_EQ(log.hints, (std::vector<int>{3, 3, 3, 3, 14}));
}

// After drawing, the last shape's layer is current. A selection then goes to the layer it was made
// over, as a click there would: a region of the picture selects the picture, so that an effect
// changes its pixels without first asking to turn a shape into pixels.
struct SelectionCase
{
    const char* name;
    RECT selection; // canvas coordinates; a magic-wand click at its centre when wand is set
    bool wand;
    int pickedFirst; // a layer made current before the selection, -1: none (the last shape)
    int current;     // the current layer afterwards
};

class SelectionAfterDrawing : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionAfterDrawing, GoesToTheLayerItWasMadeOver)
{
    const SelectionCase& c = GetParam();
    // Collects the prompts that come up, so that the end of the test can show there were none.
    testsupport::AnswerPrompts prompts;
    TestDoc doc;
    // 0 the picture, 1 a small picture pasted at the bottom right, then two shapes at the top.
    Fill(doc, 60, 40, {Layer(60, 40, 0xFF204060, "P"), Layer(10, 10, 0xFF808080, "Q", 50, 30)});
    auto* ellipse = new CEllipseObj(FlatStyle(0xFFFF0000));
    ellipse->SetTopLeft(2, 2);
    ellipse->SetBottomRight(20, 15);
    doc.CommitShape(ellipse, 0);
    auto* box = new CBoxObj(FlatStyle(0xFF00FF00));
    box->SetTopLeft(30, 2);
    box->SetBottomRight(50, 15);
    doc.CommitShape(box, 0);
    // The starting point of every case: the last shape is current, so any other index later comes
    // from the selection or from pickedFirst.
    ASSERT_EQ(doc.GetCanvas().GetCurrentLayerIndex(), 3);
    if (c.pickedFirst >= 0)
        doc.SetCurrentLayer(c.pickedFirst);

    const RECT& r = c.selection;
    if (c.wand) {
        // The click goes to the centre: (5, 20)-(40, 38) gives (22, 29), where only the large
        // picture lies.
        doc.CreateMagicWandSelection((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 1, 0);
    } else {
        auto* selection = new CBoxObj;
        selection->SetTopLeft(r.left, r.top);
        selection->SetBottomRight(r.right, r.bottom);
        doc.CommitShape(selection, 0);
    }
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    EXPECT_EQ(doc.GetCanvas().GetCurrentLayerIndex(), c.current);
    // Over the picture nothing stands between the selection and an effect.
    if (c.current < 2) {
        // Layers 0 and 1 are pictures, so the check passes with 1 at once. For the shape layers it
        // is left out, because there a prompt may come.
        EXPECT_EQ(doc.ConfirmShapeToImage(), 1);
        EXPECT_TRUE(prompts.asked.empty());
    }
}

// The shape cases lie wholly inside their shape. The last case has the same rectangle as the first
// and differs only in pickedFirst: a picture layer chosen beforehand stays current, even though
// the selection is not over it.
INSTANTIATE_TEST_SUITE_P(
    Editor, SelectionAfterDrawing,
    ::testing::Values(SelectionCase{"OverThePicture", {5, 20, 40, 38}, false, -1, 0},
                      SelectionCase{"WandOnThePicture", {5, 20, 40, 38}, true, -1, 0},
                      SelectionCase{"OverThePastedPicture", {50, 30, 58, 38}, false, -1, 1},
                      SelectionCase{"OverTheLastShape", {32, 4, 48, 13}, false, -1, 3},
                      SelectionCase{"OverTheFirstShape", {5, 4, 17, 13}, false, -1, 2},
                      SelectionCase{"APictureChosenStaysChosen", {5, 20, 40, 38}, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentObject, AnImageLayerIsStoodForByItsBoxAndDraggingTheBoxMovesIt)
{
    TestDoc doc;
    Fill(doc, 40, 40, {Layer(10, 8, 0xFF000000, "L", 3, 4)});
    CObj* obj = doc.GetCurrentObject();
    auto* box = dynamic_cast<CBoundingBoxObj*>(obj);
    ASSERT_NE(box, nullptr);
    RECT rc;
    box->GetBoundingRect(&rc);
    EXPECT_EQ(rc.left, 3);
    // The box spans the layer: top 4 plus height 8 gives 12.
    EXPECT_EQ(rc.bottom, 12);
    auto* moved = new CBoundingBoxObj;
    moved->SetTopLeft(6, 7);
    moved->SetBottomRight(26, 15); // moved and twice as wide
    // The new box is 20 x 8 at (6, 7) against 10 x 8 at (3, 4), so the layer is both moved and
    // stretched. Both go into one undo step, and a single undo restores them.
    doc.ReplaceCurrentObject(moved, 0);
    const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    EXPECT_EQ(layer->GetGraphObjPos().x, 6);
    EXPECT_EQ(layer->GetGraphObjPos().y, 7);
    EXPECT_EQ(layer->Width(), 20);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 1);
    doc.Undo();
    EXPECT_EQ(doc.GetCanvas().GetLayer(0)->Width(), 10);
    EXPECT_EQ(doc.GetCanvas().GetLayer(0)->GetGraphObjPos().x, 3);
}

TEST(LayerProperties, RecordedChangesUndoAndMarkTheDocument)
{
    TestDoc doc;
    Fill(doc, 8, 8, {Layer(8, 8, 0xFF000000, "L")});
    // Has to come before the change, as it records the values that undo returns to. Writing the
    // field below is no command and adds nothing to the history.
    doc.SaveLayerProperties();
    doc.GetCanvas().GetLayer(0)->Alpha = 40;
    EXPECT_TRUE(doc.IsModified());
    // Cleared so that the last check shows the mark set by the undo itself.
    doc.SetModifiedFlag(FALSE);
    doc.Undo();
    EXPECT_EQ(doc.GetCanvas().GetLayer(0)->Alpha, 100);
    EXPECT_TRUE(doc.IsModified());
}

TEST(Duplicate, CopiesPixelsPropertiesAndName)
{
    TestDoc doc;
    // The pixels' alpha (0x80) and the layer's own Alpha (70) are separate values, and the copy
    // must keep both.
    FCObjLayer* layer = Layer(6, 5, 0x80112233, "orig", 2, 3);
    layer->Alpha = 70;
    Fill(doc, 20, 20, {layer});
    ASSERT_TRUE(RunCommand(doc, ID_LAYER_DUPLICATE));
    ASSERT_EQ(doc.GetCanvas().GetLayerCount(), 2);
    const FCObjLayer* copy = doc.GetCanvas().GetLayer(1);
    EXPECT_EQ(copy->Name, "orig");
    EXPECT_EQ(copy->Alpha, 70);
    EXPECT_EQ(copy->GetGraphObjPos().y, 3);
    EXPECT_EQ(PixelsOf(*copy), PixelsOf(*doc.GetCanvas().GetLayer(0)));
    ASSERT_TRUE(RunCommand(doc, ID_LAYER_DELETE));
    EXPECT_EQ(doc.GetCanvas().GetLayerCount(), 1);
}

TEST(ImageUtilities, CropUniformBorder)
{
    FCObjImage img(10, 10, 32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool square = x >= 3 && x < 7 && y >= 3 && y < 7;
            // All four bytes are set, alpha included: a clear 4 x 4 square at 3 to 6 within an
            // opaque white border 3 wide.
            std::memset(img.GetBits(x, y), square ? 0 : 0xFF, 4);
        }
    CropUniformBorder(img);
    ASSERT_EQ(img.Width(), 4);
    ASSERT_EQ(img.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(img, x, y), 0u);

    // No uniform edge, and one colour only: unchanged.
    FCObjImage stripes(4, 3, 32);
    // A checkerboard, so each edge row and column holds both values and none can be taken for a
    // border.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            std::memset(stripes.GetBits(x, y), (x + y) % 2 ? 0xFF : 0, 4);
    const std::vector<BYTE> before = PixelsOf(stripes);
    CropUniformBorder(stripes);
    EXPECT_EQ(PixelsOf(stripes), before);
    FCObjImage plain(5, 5, 24);
    // In an image of one colour everything would count as border; cropping must not reduce it to
    // nothing.
    CropUniformBorder(plain);
    EXPECT_EQ(plain.Width(), 5);
}

TEST(ImageUtilities, MakeColorTransparentClearsOnlyThatColour)
{
    FCObjImage img(3, 1, 32);
    // The third pixel differs from the colour by 1 in blue, which shows that the match is exact.
    const DWORD pixels[] = {0xFFD0D0D0, 0xFF000000, 0xFFD0D0D1};
    for (int x = 0; x < 3; ++x)
        std::memcpy(img.GetBits(x, 0), &pixels[x], 4);
    MakeColorTransparent(img, 0xD0D0D0);
    // Only the alpha goes to 0; the colour bytes stay.
    EXPECT_EQ(Px(img, 0, 0), 0x00D0D0D0u);
    EXPECT_EQ(Px(img, 1, 0), 0xFF000000u);
    EXPECT_EQ(Px(img, 2, 0), 0xFFD0D0D1u);
    FCObjImage rgb(2, 2, 24);
    MakeColorTransparent(rgb, 0); // nothing at 24 bits
    EXPECT_EQ(rgb.ColorBits(), 24);
}

} // namespace
