// Layers, the selection mask, and the canvas's layer list and undo history.

#include "CanvasTestSupport.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace canvastest;

namespace {

// --- layers --------------------------------------------------------------------------------

TEST(FCObjLayerTest, NewLayerDefaultsAndSerializedForm)
{
    // The defaults come first because the short read at the end of this test relies on Alpha
    // starting at 100.
    FCObjLayer fresh;
    EXPECT_EQ(fresh.Visible, 1);
    EXPECT_EQ(fresh.Limited, 0);
    EXPECT_EQ(fresh.Alpha, 100);
    EXPECT_EQ(fresh.Locked, 0);
    EXPECT_TRUE(fresh.Name.empty());

    std::unique_ptr<FCObjLayer> layer(MakeLayer(2, 2, Bgra(1, 2, 3, 4), -3, 7));
    layer->Visible = 0;
    layer->Limited = 1;
    layer->Alpha = 42;
    layer->Locked = 1;
    layer->Name = "not stored";
    std::vector<BYTE> buf(200);
    // The 92 bytes hold four 4-byte properties at offsets 0, 4, 8 and 12 and 16 bytes of pixels (2
    // × 2 × 4). The other 60 belong to the image part, which carries the position. Name adds
    // nothing to the size.
    ASSERT_EQ(layer->Serialize(true, buf.data(), buf.size()), 92);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[4], 1);
    EXPECT_EQ(buf[8], 42);
    EXPECT_EQ(buf[12], 1);
    EXPECT_EQ(layer->Serialize(true, buf.data(), 91), 0) << "a short buffer takes nothing";

    FCObjLayer back;
    ASSERT_EQ(back.Serialize(false, buf.data(), 92), 92);
    EXPECT_EQ(back.Visible, 0);
    EXPECT_EQ(back.Alpha, 42);
    EXPECT_EQ(back.GetGraphObjPos().x, -3);
    EXPECT_EQ(back.GetGraphObjPos().y, 7);
    // Bgra(1, 2, 3, 4) read as one number has alpha in the top byte and blue in the lowest, hence
    // 0x04030201.
    EXPECT_EQ(Px(back, 1, 1), 0x04030201u);
    EXPECT_TRUE(back.Name.empty());
    // A new object shows that a refused read changes nothing: with 91 of the 92 bytes, Alpha keeps
    // 100 instead of taking the 42 in the buffer.
    FCObjLayer shortRead;
    EXPECT_EQ(shortRead.Serialize(false, buf.data(), 91), 0);
    EXPECT_EQ(shortRead.Alpha, 100) << "nothing is taken from a short read";
}

// The memo is a copy made when it is created. The later values 90 and 0 do not reach it, so
// restoring brings back 30 and 1. A null memo is ignored.
TEST(FCObjLayerTest, MementoCarriesTheFourProperties)
{
    FCObjLayer layer;
    layer.Alpha = 30;
    layer.Locked = 1;
    std::unique_ptr<FCMemoLayer> memo = layer.CreateMemoObj();
    EXPECT_EQ(memo->GetMemoKind(), MEMO_LAYER);
    layer.Alpha = 90;
    layer.Locked = 0;
    layer.RestoreFromMemo(memo.get());
    EXPECT_EQ(layer.Alpha, 30);
    EXPECT_EQ(layer.Locked, 1);
    layer.RestoreFromMemo(nullptr);
    EXPECT_EQ(layer.Alpha, 30);
}

// --- selection -----------------------------------------------------------------------------

// A mask at (x, y) from rows of characters: '#' 255, '+' 128, '.' 0.
FCObjSelect Mask(int x, int y, const std::vector<std::string>& rows)
{
    FCObjSelect sel;
    // The width comes from rows[0], so there must be at least one row, and no row may be shorter
    // than the first. At 8 bits per pixel, GetBits points at exactly one mask byte.
    sel.Create(int(rows[0].size()), int(rows.size()), 8);
    sel.SetGraphObjPos(x, y);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[0].size()); ++c)
            *sel.GetBits(c, r) = rows[r][c] == '#' ? 255 : rows[r][c] == '+' ? 128 : 0;
    return sel;
}

// Columns 2 to 3 and rows 2 to 4 are at 255, so the trimmed mask is 2 × 3. Its position moves by
// the margin cut off, from (5, 5) to (7, 7), which keeps the selected pixels in place on the
// canvas.
TEST(FCObjSelectTest, TrimToMaskKeepsTheFullySelectedRectangle)
{
    std::vector<std::string> rows(10, std::string(10, '.'));
    for (int y = 2; y <= 4; ++y)
        rows[y][2] = rows[y][3] = '#';
    rows[8][8] = '+'; // below 255: dropped
    FCObjSelect sel = Mask(5, 5, rows);
    // Builds an edge list for the trim to throw away; without it the check for an empty list would
    // pass even if the trim left old edges alone.
    sel.RecalculateEdge(1, true);
    sel.TrimToMask();
    ASSERT_TRUE(sel.HasSelection());
    EXPECT_EQ(sel.Width(), 2);
    EXPECT_EQ(sel.Height(), 3);
    EXPECT_EQ(sel.GetGraphObjPos().x, 7);
    EXPECT_EQ(sel.GetGraphObjPos().y, 7);
    EXPECT_TRUE(sel.GetEdgeList().empty());
    EXPECT_EQ(sel.GetEdgeZoom(), FCObjSelect::kNoEdgeZoom);

    // With no pixel at 255 there is no rectangle to keep, so the selection goes away altogether.
    FCObjSelect faint = Mask(0, 0, {"++", "+."});
    faint.TrimToMask();
    EXPECT_FALSE(faint.HasSelection());
}

TEST(FCObjSelectTest, EdgeListForEachZoom)
{
    // At zoom 3 one mask pixel becomes a 3 × 3 block. Its edge is the eight outer points in row
    // order, without the centre (1, 1). Points count from the mask's own corner, not from its
    // canvas position (4, 4).
    FCObjSelect one = Mask(4, 4, {"#"});
    one.RecalculateEdge(3, true);
    const std::vector<POINT> ring{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    ASSERT_EQ(one.GetEdgeList().size(), ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(one.GetEdgeList()[i].x, ring[i].x);
        EXPECT_EQ(one.GetEdgeList()[i].y, ring[i].y);
    }
    // The zoom differs from the 3 used before, so the list is rebuilt even without force. At -2
    // the single pixel still yields one point.
    one.RecalculateEdge(-2, false);
    ASSERT_EQ(one.GetEdgeList().size(), 1u);
    EXPECT_EQ(one.GetEdgeList()[0].x, 0);

    // At 100 % an inner pixel touching the unselected only across a corner is not drawn.
    FCObjSelect notch = Mask(0, 0, {"###.", "####", "####", "####"});
    // The only unselected pixel is (3, 0). It touches (2, 1) across a corner but (2, 0) along a
    // side, so of these two only (2, 0) is an edge. All eight neighbours of (1, 1) are selected.
    notch.RecalculateEdge(1, true);
    std::set<std::pair<int, int>> pts;
    for (const POINT& p : notch.GetEdgeList())
        pts.insert({p.x, p.y});
    EXPECT_EQ(pts.count({2, 1}), 0u) << "corner neighbour only";
    EXPECT_EQ(pts.count({2, 0}), 1u);
    EXPECT_EQ(pts.count({1, 1}), 0u);

    // Same zoom without force keeps list and phase.
    notch.AdvanceEdgePhase();
    notch.AdvanceEdgePhase();
    const size_t n = notch.GetEdgeList().size();
    notch.RecalculateEdge(1, false);
    EXPECT_EQ(notch.GetEdgePhase(), 2);
    EXPECT_EQ(notch.GetEdgeList().size(), n);
    // Zoom 0 is a change of zoom, so the kept list is dropped. It yields no edge points, and the
    // phase starts again at 0.
    notch.RecalculateEdge(0, false);
    EXPECT_TRUE(notch.GetEdgeList().empty());
    EXPECT_EQ(notch.GetEdgePhase(), 0);
}

TEST(FCObjSelectTest, LogicalBlendOperations)
{
    // The first three combine bits: 0xF0 and 0x3C give 0x30, 0xFC and 0xCC. Add and subtract act
    // only where the source is exactly 255: 128 leaves the 0 alone and 254 leaves the 200.
    // Operations 5 and 14 leave the target as it is.
    struct Case
    {
        int op;
        BYTE d, s, expected;
    } cases[] = {
        {LOGI_AND, 0xF0, 0x3C, 0x30},
        {LOGI_OR, 0xF0, 0x3C, 0xFC},
        {LOGI_XOR, 0xF0, 0x3C, 0xCC},
        {LOGI_SEL_ADD, 0, 128, 0},
        {LOGI_SEL_ADD, 7, 255, 255},
        {LOGI_SEL_SUB, 200, 255, 0},
        {LOGI_SEL_SUB, 200, 254, 200},
        {5, 9, 255, 9},
        {14, 9, 255, 9},
    };
    for (const Case& c : cases) {
        // The one-pixel source is placed at x = 1 of a three-pixel row, so only the middle byte
        // may change.
        FCObjImage d(3, 1, 8), s(1, 1, 8);
        std::fill(d.GetBits(0, 0), d.GetBits(0, 0) + 3, c.d);
        *s.GetBits(0, 0) = c.s;
        LogicalBlend(d, s, c.op, 1, 0);
        EXPECT_EQ(*d.GetBits(1, 0), c.expected) << "op " << c.op;
        EXPECT_EQ(*d.GetBits(0, 0), c.d) << "outside the overlap";
    }
    FCObjImage d(2, 2, 8), s(2, 2, 8), s32(2, 2, 32);
    std::fill(s.GetMemStart(), s.GetMemStart() + s.GetMemBlockSize(), 255);
    // At (5, 5) the source lies wholly outside the 2 × 2 target, so even an OR with 255 has no
    // effect.
    LogicalBlend(d, s, LOGI_OR, 5, 5);
    LogicalBlend(d, s32, LOGI_OR, 0, 0);
    LogicalBlend(d, d, LOGI_XOR, 0, 0);
    EXPECT_EQ(*d.GetBits(0, 0), 0);
    // Offset (-1, -1) cuts off the first row and column of the source. Its pixel (1, 1) lands on
    // target (0, 0), the only pixel in common, and target (1, 1) stays 0.
    LogicalBlend(d, s, LOGI_OR, -1, -1);
    EXPECT_EQ(*d.GetBits(0, 0), 255);
    EXPECT_EQ(*d.GetBits(1, 1), 0);
}

TEST(FCObjSelectTest, MaskedImageOfALayer)
{
    std::unique_ptr<FCObjLayer> layer(MakeLayer(4, 3, Bgra(10, 20, 30, 255), 10, 10));
    FCObjSelect none;
    FCObjImage out;
    // With no selection the whole layer comes out, still at its canvas position.
    none.GetMaskedImage(*layer, out, 0);
    EXPECT_EQ(out.Width(), 4);
    EXPECT_EQ(out.GetGraphObjPos().x, 10);

    FCObjSelect far = Mask(100, 100, {"#"});
    // The image still holds the layer from the call before, so a mask that misses the layer has to
    // clear it. Otherwise a caller would take old pixels for the result.
    far.GetMaskedImage(*layer, out, 0);
    EXPECT_FALSE(out.IsValidImage());

    // Mask at (12, 9) of 3 × 2: its second row overlaps layer pixels (2, 0) and (3, 0).
    FCObjSelect sel = Mask(12, 9, {"###", "+.#"});
    // The layer covers x 10 to 13 and y 10 to 12, the mask x 12 to 14 and y 9 to 10, which leaves
    // 2 × 1 pixels. The last '#' falls at x = 14, outside the layer. Here the result's position
    // counts from the layer's corner, hence (2, 0).
    sel.GetMaskedImage(*layer, out, 0x11223344);
    ASSERT_EQ(out.Width(), 2);
    ASSERT_EQ(out.Height(), 1);
    EXPECT_EQ(out.GetGraphObjPos().x, 2);
    EXPECT_EQ(out.GetGraphObjPos().y, 0);
    EXPECT_EQ(Px(out, 0, 0), 0xFF1E140Au) << "mask 128 keeps the layer";
    EXPECT_EQ(Px(out, 1, 0), 0x11223344u) << "mask 0 takes the fill";
}

// --- undo history --------------------------------------------------------------------------

// A command that logs what happens to it.
struct Logged : FCCmdArtPrider
{
    // The log is held by reference and the destructor writes to it, so it must outlive the canvas
    // that owns the command. That is why the tests declare the log before the canvas.
    Logged(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
    ~Logged() override { log.push_back("delete " + name); }
    void Execute(FCObjCanvas&, FCProgressSink*) override { log.push_back("execute " + name); }
    void Undo(FCObjCanvas&) override { log.push_back("undo " + name); }
    void Redo(FCObjCanvas&) override { log.push_back("redo " + name); }
    std::string name;
    std::vector<std::string>& log;
};

// Every command in the chosen list must be a Logged, since the cast is not checked at run time.
std::string Names(const FCObjCanvas& c, bool redo)
{
    std::string s;
    for (int i = 0; i < (redo ? c.GetRedoCount() : c.GetUndoCount()); ++i)
        s += static_cast<Logged*>(redo ? c.GetRedoCommand(i) : c.GetUndoCommand(i))->name;
    return s;
}

// Commands have one-letter names, so a list such as "BC" gives both the order and, by its length,
// the number of commands held.
struct HistoryCase
{
    // Becomes part of the test's name, so it must be unique within the suite and made of letters,
    // digits or underscores.
    const char* name;
    int level;
    const char* steps; // "xA" execute A, "u" undo, "r" redo, "l1" set level 1
    const char* undo;  // undo list, oldest first
    const char* redo;  // redo list, most recently undone first
    const char* log;   // the calls after the steps, in order
};

class HistoryTest : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(HistoryTest, ListsAndCalls)
{
    const HistoryCase& c = GetParam();
    std::vector<std::string> log;
    {
        // The inner block ends the canvas while the log still exists, so the deletes made by its
        // destructor can be counted afterwards.
        FCObjCanvas canvas(c.level);
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step) {
            // For 'x' and 'l' the rest of the word is the argument: "xA" hands a new command A
            // over to the canvas, and "l-1" asks for level -1.
            if (step[0] == 'x')
                canvas.ExecuteCommand(new Logged(step.substr(1), log));
            else if (step == "u")
                canvas.Undo();
            else if (step == "r")
                canvas.Redo();
            else if (step[0] == 'l')
                canvas.SetUndoLevel(std::stoi(step.substr(1)));
        }
        EXPECT_EQ(Names(canvas, false), c.undo);
        EXPECT_EQ(Names(canvas, true), c.redo);
        std::string joined;
        for (const std::string& s : log)
            joined += s + ",";
        EXPECT_EQ(joined, c.log);
        // Drops the calls already checked, so that only the destructor's deletes are counted. With
        // undo "BC" and redo "" there must be 2.
        log.clear();
    }
    // The canvas deletes what it still holds, and nothing twice.
    EXPECT_EQ(log.size(), std::string(c.undo).size() + std::string(c.redo).size());
}

// The level limits both lists together. When it is lowered, redo entries go first, starting with
// the earliest undone, then the oldest undo entries. With A and B done, C undone and level 1, C is
// deleted, then A, and B stays. A new command deletes the redo list before it runs, hence "delete
// B,execute C". At level 0 it is deleted right after it has run.
INSTANTIATE_TEST_SUITE_P(
    Canvas, HistoryTest,
    ::testing::Values(
        HistoryCase{"LevelTwoKeepsTheNewestTwo", 2, "xA xB xC", "BC", "",
                    "execute A,execute B,execute C,delete A,"},
        HistoryCase{"RedoRunsTheMostRecentlyUndone", 20, "xA xB u u r", "A", "B",
                    "execute A,execute B,undo B,undo A,redo A,"},
        HistoryCase{"UndoneTwiceRedoListOrder", 20, "xA xB u u", "", "AB",
                    "execute A,execute B,undo B,undo A,"},
        HistoryCase{"NewCommandDeletesTheUndoneBranch", 20, "xA xB u xC", "AC", "",
                    "execute A,execute B,undo B,delete B,execute C,"},
        HistoryCase{"LevelZeroRunsButKeepsNothing", 0, "xA xB", "", "",
                    "execute A,delete A,execute B,delete B,"},
        HistoryCase{"LevelZeroEmptiesTheRedoList", 5, "xA u l0 xB", "", "",
                    "execute A,undo A,delete A,execute B,delete B,"},
        HistoryCase{"SetLevelOneDropsRedoThenOldest", 20, "xA xB xC u l1", "B", "",
                    "execute A,execute B,execute C,undo C,delete C,delete A,"},
        HistoryCase{"SetLevelTwoDropsBothRedoFirst", 20, "xA xB xC xD u u l2", "AB", "",
                    "execute A,execute B,execute C,execute D,undo D,undo C,delete D,delete C,"},
        HistoryCase{"RedoDeletedEarliestUndoneFirst", 20, "xA xB xC u u u l2", "", "AB",
                    "execute A,execute B,execute C,undo C,undo B,undo A,delete C,"},
        HistoryCase{"NegativeLevelIgnored", 2, "xA l-1 xB xC", "BC", "",
                    "execute A,execute B,execute C,delete A,"},
        HistoryCase{"EmptyListsDoNothing", 3, "u r", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FCObjCanvasTest, NotUndoableCommandIsDeletedAfterRunning)
{
    std::vector<std::string> log;
    FCObjCanvas canvas;
    auto* cmd = new Logged("A", log);
    cmd->m_bNotUndoable = 1;
    // The command is gone when this call returns, so `cmd` must not be used afterwards.
    canvas.ExecuteCommand(cmd);
    EXPECT_EQ(canvas.GetUndoCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"execute A", "delete A"}));
}

// --- layer list ----------------------------------------------------------------------------

TEST(FCObjCanvasTest, AddLayerIndexesAndRefusals)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* b = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* c = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    // Index -1 puts a layer on top and 0 puts it below the others. The list grows from a to b, a
    // and then to b, c, a, and the layer added last is current.
    ASSERT_TRUE(canvas.AddLayer(a, -1));
    ASSERT_TRUE(canvas.AddLayer(b, 0)); // new bottom
    ASSERT_TRUE(canvas.AddLayer(c, 1));
    EXPECT_EQ(canvas.GetLayerOrder(), (std::vector<FCObjLayer*>{b, c, a}));
    EXPECT_EQ(canvas.GetCurrentLayer(), c);
    EXPECT_FALSE(canvas.AddLayer(c, 0)) << "already in the list";

    FCObjLayer* d = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    // An index outside the list, whether 7 or -5, is not refused: the layer goes on top, first at
    // 3 and then at 4.
    ASSERT_TRUE(canvas.AddLayer(d, 7));
    EXPECT_EQ(canvas.GetLayer(3), d);
    FCObjLayer* e = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    ASSERT_TRUE(canvas.AddLayer(e, -5));
    EXPECT_EQ(canvas.GetLayer(4), e);

    // This layer lives on the stack and ends before the canvas does. If it got into the list, the
    // canvas would be left with a dangling pointer.
    FCObjLayer grey;
    grey.Create(1, 1, 8);
    EXPECT_FALSE(canvas.AddLayer(&grey, -1)) << "only 32-bit layers";
    EXPECT_EQ(canvas.GetLayerCount(), 5);
    EXPECT_EQ(canvas.GetLayer(-1), nullptr);
    EXPECT_EQ(canvas.GetLayer(5), nullptr);
}

TEST(FCObjCanvasTest, RemoveLayerEventsAndCurrentLayer)
{
    FCObjCanvas canvas;
    EventLog events(canvas);
    FCObjLayer* only = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    canvas.AddLayer(only, -1);
    canvas.RemoveLayer(only);
    EXPECT_EQ(canvas.GetLayerCount(), 1) << "the last layer stays";

    FCObjLayer* mid = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    FCObjLayer* top = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    canvas.AddLayer(mid, -1);
    canvas.AddLayer(top, -1);
    canvas.RemoveLayer(top);
    EXPECT_EQ(canvas.GetCurrentLayer(), mid) << "the new top becomes current";
    // A removed layer moves to the pool instead of being deleted, so `top` stays a valid pointer
    // until DeletePooledLayer.
    EXPECT_TRUE(canvas.IsLayerPooled(top));
    canvas.SetCurrentLayer(only);
    canvas.RemoveLayer(mid);
    EXPECT_EQ(canvas.GetCurrentLayer(), only) << "another current layer stays";

    // Three adds and two removals make five. The refused removal of the last layer and the call to
    // SetCurrentLayer send nothing to the listener.
    ASSERT_EQ(events.events.size(), 5u);
    EXPECT_EQ(events.events[4].object, mid);
    for (int i : {0, 1, 2})
        EXPECT_TRUE(events.events[size_t(i)].event == CANVAS_LAYER_ADDED &&
                    events.events[size_t(i)].inList && events.events[size_t(i)].extra == -1);
    EXPECT_EQ(events.events[3].event, CANVAS_LAYER_REMOVED);
    EXPECT_EQ(events.events[3].object, top);
    EXPECT_TRUE(events.events[3].inList) << "sent before the removal";
    EXPECT_EQ(events.events[3].extra, 0);

    canvas.DeletePooledLayer(only); // not pooled: nothing
    EXPECT_EQ(canvas.GetLayerCount(), 1);
    // The pool holds top and mid at this point, so one is left.
    canvas.DeletePooledLayer(top);
    EXPECT_EQ(canvas.GetPooledCount(), 1);
}

TEST(FCObjCanvasTest, ResetKeepsLevelListenersAndZoom)
{
    std::vector<std::string> log;
    FCObjCanvas canvas(7);
    EventLog events(canvas);
    canvas.SetZoomScale(3);
    Fill(canvas, 10, 10, {MakeLayer(2, 2, Bgra(1, 1, 1, 255))});
    canvas.SetResolution(300, 200);
    // Fill has emptied the undo list, so A is the only command held when Reset runs.
    canvas.ExecuteCommand(new Logged("A", log));
    canvas.Reset();
    EXPECT_EQ(canvas.GetLayerCount(), 0);
    EXPECT_EQ(canvas.Width(), 0);
    EXPECT_EQ(canvas.GetResolutionX(), 72);
    EXPECT_EQ(canvas.GetCurrentLayer(), nullptr);
    EXPECT_EQ(canvas.GetUndoCount(), 0);
    EXPECT_EQ(log.back(), "delete A");
    EXPECT_EQ(canvas.GetUndoLevel(), 7);
    EXPECT_EQ(canvas.GetZoomScale(), 3);
    // Only an event sent after the reset can show that the listener is still attached.
    canvas.AddLayer(MakeLayer(1, 1, Bgra(0, 0, 0, 255)), -1);
    EXPECT_EQ(events.events.back().event, CANVAS_LAYER_ADDED);
}

TEST(FCObjCanvasTest, FlattenDrawsVisibleLayersOverWhite)
{
    FCObjCanvas canvas;
    // The red layer covers x 1 and 2, the hidden one would paint all three pixels blue, and the
    // black one covers x 2 at half strength. The row must come out white, pure red and dark red.
    FCObjLayer* red = MakeLayer(2, 1, Bgra(0, 0, 255, 255), 1, 0);
    FCObjLayer* hidden = MakeLayer(3, 1, Bgra(255, 0, 0, 255));
    hidden->Visible = 0;
    FCObjLayer* half = MakeLayer(1, 1, Bgra(0, 0, 0, 255), 2, 0);
    half->Alpha = 50;
    Fill(canvas, 3, 1, {red, hidden, half});
    FCObjImage flat;
    FlattenCanvasLayers(canvas, flat);
    ASSERT_EQ(flat.ColorBits(), 32);
    EXPECT_EQ(Px(flat, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Px(flat, 1, 0), 0xFFFF0000u);
    const DWORD p = Px(flat, 2, 0);
    // Half of 255 is 127.5, so the tolerance leaves room for rounding in the blend.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 128, 2) << "half of black over red";
    EXPECT_NEAR(int(p & 0xFF), 0, 1);
}

} // namespace
