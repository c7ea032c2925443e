// The text layer: its defaults, undo of its properties through a canvas command, and its trip
// through a multi-layer file, which keeps only what a plain layer has.

#include "CanvasTestSupport.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjTextLayer.h"
#include "canvas/MultiLayerFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using namespace canvastest;

namespace {

// A text layer of w × h whose pixels differ from each other, so a file that mixed them up shows.
FCObjTextLayer* MakeTextLayer(int w, int h)
{
    // The caller gets a raw pointer; the tests pass it on to a canvas through Fill and never
    // delete it themselves.
    auto* layer = new FCObjTextLayer;
    layer->Create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = layer->GetBits(x, y);
            // Pixel (3, 2) gets the bytes 30, 20, 5 and 103, so swapped axes or swapped channels
            // change the result. Alpha stays well below 255, which would expose a path that forces
            // pixels opaque.
            p[0] = BYTE(x * 10);
            p[1] = BYTE(y * 10);
            p[2] = BYTE(x + y);
            p[3] = BYTE(100 + x);
        }
    return layer;
}

// Each field has its own EXPECT, so one run reports all the differing fields together instead of
// ending at the first.
void ExpectPackEq(const PACK_TextLayer& a, const PACK_TextLayer& b)
{
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.SecondText, b.SecondText);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Color, b.Color);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.Flags[i], b.Flags[i]) << "flag " << i;
    EXPECT_EQ(a.ShadowSmoothDepth, b.ShadowSmoothDepth);
    EXPECT_EQ(a.ShadowColor, b.ShadowColor);
    EXPECT_EQ(a.ShadowOpacity, b.ShadowOpacity);
    EXPECT_EQ(a.ShadowOffsetX, b.ShadowOffsetX);
    EXPECT_EQ(a.ShadowOffsetY, b.ShadowOffsetY);
    EXPECT_EQ(a.LastFlag, b.LastFlag);
}

// Writes straight to the fields, so no command learns of the change by itself. Name, Flags[1] and
// Flags[2] keep their values, while Flags[0] goes from its default 1 to 0 and Flags[3] becomes 1.
void ChangeEverything(FCObjTextLayer& l)
{
    l.Visible = 0;
    l.Limited = 0;
    l.Alpha = 33;
    l.Locked = 1;
    l.Text = "second thoughts";
    l.SecondText = "more";
    l.Size = 9;
    l.Color = 0x11223344;
    l.Flags[0] = 0;
    l.Flags[3] = 1;
    l.ShadowSmoothDepth = 1;
    l.ShadowColor = 0x01020304;
    l.ShadowOpacity = 12;
    l.ShadowOffsetX = -3;
    l.ShadowOffsetY = 8;
    l.LastFlag = 1;
}

} // namespace

TEST(TextLayerTest, NewLayerKeepsItsAlphaAndHoldsTheTextDefaults)
{
    const FCObjTextLayer layer;
    EXPECT_EQ(layer.Visible, 1);
    EXPECT_EQ(layer.Limited, 1);
    EXPECT_EQ(layer.Alpha, 100);
    EXPECT_EQ(layer.Locked, 0);
    EXPECT_TRUE(layer.Name.empty());

    // Starts from the pack's own defaults and overrides just the three fields where a new text
    // layer is expected to differ. The shadow values therefore come from the pack itself.
    PACK_TextLayer expected;
    expected.Size = 24;
    expected.Color = 0xFFFFFFFF;
    expected.Flags[0] = 1;
    ExpectPackEq(layer.TextProperties(), expected);
    // Comparing layer and pack would still pass if both took on a new shadow default, so these two
    // values are pinned as numbers.
    EXPECT_EQ(expected.ShadowColor, 0xFF4B4B4Bu);
    EXPECT_EQ(expected.ShadowOpacity, 75);

    const std::unique_ptr<FCMemoLayer> memo = layer.CreateMemoObj();
    EXPECT_EQ(memo->GetMemoKind(), MEMO_TEXT_LAYER);
    EXPECT_EQ(memo->Limited, 1);
}

TEST(TextLayerTest, UndoAndRedoOfAPropertyChangeRestoreLayerAndTextProperties)
{
    FCObjCanvas canvas;
    FCObjTextLayer* layer = MakeTextLayer(4, 3);
    // A text other than the default, so Undo has to bring back this layer's own value and cannot
    // pass by resetting it.
    layer->Text = "first";
    Fill(canvas, 10, 10, {MakeLayer(10, 10, Bgra(1, 2, 3, 255)), layer});

    const PACK_TextLayer packBefore = layer->TextProperties();
    // The command has to run before the fields are written, because it keeps the state that Undo
    // returns to. It changes nothing itself.
    canvas.ExecuteCommand(new FCCmdLayerSaveProperty(layer));
    ChangeEverything(*layer);
    // Taken before Undo, as the layer loses these values there. The command ran before they
    // existed, so for Redo it has to pick them up from the layer when it is undone.
    const PACK_Layer propsAfter = layer->Properties();
    const PACK_TextLayer packAfter = layer->TextProperties();

    canvas.Undo();
    EXPECT_EQ(layer->Visible, 1);
    EXPECT_EQ(layer->Limited, 1);
    EXPECT_EQ(layer->Alpha, 100);
    EXPECT_EQ(layer->Locked, 0);
    ExpectPackEq(layer->TextProperties(), packBefore);

    canvas.Redo();
    EXPECT_EQ(layer->Visible, propsAfter.Visible);
    EXPECT_EQ(layer->Limited, propsAfter.Limited);
    EXPECT_EQ(layer->Alpha, propsAfter.Alpha);
    EXPECT_EQ(layer->Locked, propsAfter.Locked);
    ExpectPackEq(layer->TextProperties(), packAfter);
}

TEST(TextLayerTest, PlainMementoRestoresOnlyTheLayerPropertiesAndNoneNothing)
{
    FCObjTextLayer layer;
    FCObjLayer plain;
    plain.Alpha = 40;
    plain.Limited = 0;
    // This memento comes from a plain layer and so carries Alpha 40 and Limited 0 but no text
    // properties.
    const std::unique_ptr<FCMemoLayer> memo = plain.CreateMemoObj();
    ChangeEverything(layer);
    const PACK_TextLayer pack = layer.TextProperties();

    layer.RestoreFromMemo(memo.get());
    EXPECT_EQ(layer.Alpha, 40);
    EXPECT_EQ(layer.Limited, 0);
    // ChangeEverything had set Visible to 0 and Locked to 1, so the 1 and 0 seen here were
    // restored from the plain layer's defaults.
    EXPECT_EQ(layer.Visible, 1);
    EXPECT_EQ(layer.Locked, 0);
    ExpectPackEq(layer.TextProperties(), pack);

    // A null memento is accepted and leaves both groups of properties as the previous restore left
    // them.
    layer.RestoreFromMemo(nullptr);
    EXPECT_EQ(layer.Alpha, 40);
    ExpectPackEq(layer.TextProperties(), pack);
}

TEST(TextLayerTest, MultiLayerFileGivesBackAPlainLayerWithPixelsPropertiesAndName)
{
    const std::string path = testsupport::TempPath("text.qvi").toStdString();
    FCObjTextLayer* text = MakeTextLayer(5, 4);
    text->SetGraphObjPos(3, 2);
    text->Name = "Caption";
    text->Alpha = 60;
    text->Text = "not kept";
    // Copies just the plain layer part, which is all the file is expected to give back. The copy
    // is also needed later: the canvas holding the text layer ends with the block below, before
    // the pixels are compared.
    const FCObjLayer expected = *text;
    {
        FCObjCanvas canvas;
        Fill(canvas, 12, 9, {text});
        ASSERT_TRUE(canvas.SaveMultiLayerFile(path));
    }
    FCObjCanvas back;
    ASSERT_TRUE(back.LoadMultiLayerFile(path));
    ASSERT_EQ(back.GetLayerCount(), 1);
    const FCObjLayer* layer = back.GetLayer(0);
    // The type itself is lost on the way, and the text "not kept" with it; what remains is the
    // picture of the text.
    EXPECT_EQ(dynamic_cast<const FCObjTextLayer*>(layer), nullptr);
    EXPECT_EQ(layer->Name, "Caption");
    EXPECT_EQ(layer->Visible, 1);
    EXPECT_EQ(layer->Limited, 1);
    EXPECT_EQ(layer->Alpha, 60);
    EXPECT_EQ(layer->Locked, 0);
    EXPECT_EQ(layer->GetGraphObjPos().x, 3);
    EXPECT_EQ(layer->GetGraphObjPos().y, 2);
    // The size checks are fatal because the loop below would otherwise read outside a smaller
    // image.
    ASSERT_EQ(layer->Width(), 5);
    ASSERT_EQ(layer->Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Px(*layer, x, y), Px(expected, x, y)) << x << "," << y;
}
