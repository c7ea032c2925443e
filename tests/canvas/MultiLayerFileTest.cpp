// The vector layer, and the multi-layer file (".qvi") written and read back, refused, and read
// damaged (the sanitizer build of this file runs the damaged corpus).

#include "CanvasTestSupport.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "canvas/MultiLayerFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

using namespace canvastest;

namespace {

using Bytes = std::vector<BYTE>;

// Files with the same name share one path; the read cases all use "case.qvi" and depend on
// WriteBytes() to replace what the case before them left.
std::string TempFile(const char* name)
{
    return testsupport::TempPath(name).toStdString();
}

// The stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file
// that cannot be opened gives an empty vector, so a caller's size check fails.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters when a shorter file follows a longer one, since the old tail would otherwise
// remain. Empty data leaves an empty file.
void WriteBytes(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Lowest byte first, whatever the machine's own order: 0x0102 becomes 02 01 00 00.
void Put32(Bytes& b, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(v >> (8 * i)));
}

// A raster layer chunk payload for a w × h layer of one colour.
Bytes LayerPayload(int w, int h, RGBQUAD px, int bpp = 32)
{
    std::unique_ptr<FCObjLayer> layer(MakeLayer(w, h, px));
    if (bpp != 32)
        layer->Create(w, h, bpp);
    // The buffer is cut to the count that Serialize() returns, so the chunk length written later
    // covers just the bytes produced.
    Bytes p(layer->GetLayerSerializeSize());
    p.resize(size_t(layer->Serialize(true, p.data(), p.size())));
    return p;
}

// Eight bytes: the magic in bytes 0 to 3 and the version in bytes 4 to 7. Cases that damage the
// header rely on these offsets.
Bytes Header(DWORD version = 1)
{
    Bytes b{'q', 'v', 'i', ' '};
    Put32(b, version);
    return b;
}

// The length counts the payload without the 8 bytes of type and length, and nothing is padded. In
// these tests type 1 holds the canvas size, 2 a raster layer, 3 an old raster layer, 4 the
// resolution, 5 a layer name, 6 a vector layer, and 255 ends the file.
void Chunk(Bytes& b, DWORD type, const Bytes& payload)
{
    Put32(b, type);
    Put32(b, DWORD(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
}

// --- vector layer --------------------------------------------------------------------------

class VectorLayerTest : public ::testing::Test
{
protected:
    // Lives longer than the layers made in a test body, so their shapes are still deleted through
    // the test handler.
    ServicesScope services;
};

TEST_F(VectorLayerTest, NamesCountUpWhicheverConstructor)
{
    // The counter is shared by all vector layers in the process, so the test starts from its
    // present value instead of a fixed number. Looking at it does not advance it: the next layer
    // gets n itself.
    const int n = FCObjVectorLayer::PeekNextObjectNumber();
    FCObjVectorLayer empty;
    FCObjVectorLayer drawn(AsObj(new TestShape(RECT{0, 0, 2, 2}, Bgra(1, 2, 3, 255))));
    EXPECT_EQ(empty.Name, "Object - " + std::to_string(n));
    EXPECT_EQ(drawn.Name, "Object - " + std::to_string(n + 1));
    EXPECT_EQ(empty.Limited, 1);
    EXPECT_EQ(drawn.Limited, 1);
    EXPECT_FALSE(empty.IsValidImage());
}

TEST_F(VectorLayerTest, RendersAtTheObjectsBoundsAndMovesWithoutRendering)
{
    // The box from (4, 5) to (10, 8) gives 6 × 3 pixels at x = 4, and (5, 2) is the last of them.
    FCObjVectorLayer layer(AsObj(new TestShape(RECT{4, 5, 10, 8}, Bgra(1, 2, 3, 255))));
    EXPECT_EQ(layer.ColorBits(), 32);
    EXPECT_EQ(layer.Width(), 6);
    EXPECT_EQ(layer.Height(), 3);
    EXPECT_EQ(layer.GetGraphObjPos().x, 4);
    EXPECT_EQ(Px(layer, 5, 2), 0xFF030201u);
    const int renders = services.handler.renders;

    // The layer owns its object, so handing it the pointer it already holds must not delete it.
    layer.SetObject(layer.GetObject(), 0); // the same object again: moved by 0
    EXPECT_EQ(layer.GetGraphObjPos().x, 4);
    // The new box has the same size but another place and colour. The layer moves to (14, 2),
    // while its pixels keep the first shape's colour because 0 asks for no rendering.
    layer.SetObject(AsObj(new TestShape(RECT{14, 2, 20, 5}, Bgra(9, 9, 9, 255))), 0);
    EXPECT_EQ(layer.GetGraphObjPos().x, 14);
    EXPECT_EQ(layer.GetGraphObjPos().y, 2);
    EXPECT_EQ(Px(layer, 0, 0), 0xFF030201u) << "the pixels are not touched";
    EXPECT_EQ(services.handler.renders, renders);
    EXPECT_EQ(TestShape::live, 1) << "the old object was deleted";
}

TEST_F(VectorLayerTest, BlendAlphaBecomesLayerOpacity)
{
    struct Case
    {
        int blend, alpha;
    } cases[] = {{255, 100}, {128, 50}, {0, 0}, {-1, 100}};
    // The blend's range of 0 to 255 becomes a percentage: 128 * 100 / 255 is 50 in whole numbers.
    // A value of -1 means that the shape has no blend, which leaves the layer at 100.
    for (const Case& c : cases) {
        FCObjVectorLayer layer(AsObj(new TestShape(RECT{0, 0, 2, 2}, Bgra(0, 0, 0, 255), c.blend)));
        EXPECT_EQ(layer.Alpha, c.alpha) << c.blend;
    }
}

TEST_F(VectorLayerTest, NoObjectTrimsAndKeepsThePlace)
{
    // The shape is fully transparent, so the one pixel set next is all that trimming can keep. It
    // lies at (2, 3) in a layer placed at (10, 10), hence the expected place (12, 13).
    FCObjVectorLayer layer(AsObj(new TestShape(RECT{10, 10, 16, 16}, Bgra(0, 0, 0, 0))));
    *reinterpret_cast<DWORD*>(layer.GetBits(2, 3)) = 0xFF000000;
    layer.SetObject(nullptr, 1);
    EXPECT_EQ(layer.GetObject(), nullptr);
    EXPECT_EQ(layer.Width(), 1);
    EXPECT_EQ(layer.GetGraphObjPos().x, 12);
    EXPECT_EQ(layer.GetGraphObjPos().y, 13);
    EXPECT_EQ(TestShape::live, 0);
}

TEST_F(VectorLayerTest, MementoHoldsAnIndependentClone)
{
    FCObjVectorLayer layer(AsObj(new TestShape(RECT{0, 0, 3, 3}, Bgra(0, 0, 0, 255))));
    layer.Alpha = 40;
    std::unique_ptr<FCMemoLayer> memo = layer.CreateMemoObj();
    EXPECT_EQ(memo->GetMemoKind(), MEMO_VECTOR_LAYER);
    // Changes the live object after the memento was taken; the old value comes back only if the
    // memento has its own copy.
    AsShape(layer.GetObject())->box.left = -7;
    layer.Alpha = 90;
    layer.RestoreFromMemo(memo.get());
    EXPECT_EQ(layer.Alpha, 40);
    EXPECT_EQ(AsShape(layer.GetObject())->box.left, 0);
    // The second round shows that restoring hands out a fresh copy too. If the layer had received
    // the memento's own object, this edit would have changed the memento.
    AsShape(layer.GetObject())->box.left = 5;
    layer.RestoreFromMemo(memo.get());
    EXPECT_EQ(AsShape(layer.GetObject())->box.left, 0) << "the memo was not changed";
    // A null memento has to be accepted, and the object must still be there for the check further
    // down.
    layer.RestoreFromMemo(nullptr);

    FCObjLayer plain;
    std::unique_ptr<FCMemoLayer> plainMemo = plain.CreateMemoObj();
    layer.RestoreFromMemo(plainMemo.get());
    EXPECT_NE(layer.GetObject(), nullptr) << "a plain memento leaves the object";
    // The plain layer's own Alpha of 100 is taken over, so the common properties are restored even
    // though the memento holds no object.
    EXPECT_EQ(layer.Alpha, 100);
}

TEST_F(VectorLayerTest, SetObjectCommandRefusesARasterLayer)
{
    FCObjCanvas canvas;
    FCObjLayer* raster = MakeLayer(4, 4, Bgra(1, 1, 1, 255));
    Fill(canvas, 4, 4, {raster});
    // Attached after Fill(), so the events of adding the layer are not recorded and an empty list
    // means that the command changed nothing.
    EventLog events(canvas);
    canvas.ExecuteCommand(new FCCmdLayerSetObject(
        raster, AsObj(new TestShape(RECT{0, 0, 9, 9}, Bgra(0, 0, 0, 255))), 1));
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(raster->Width(), 4);
    // Clears what the canvas still holds of the command, so that the shape handed to it can be
    // counted as gone.
    canvas.Reset();
    EXPECT_EQ(TestShape::live, 0) << "the refused object died with its command";
}

// --- the file ------------------------------------------------------------------------------

TEST(MultiLayerFileTest, OneSmallLayerGivesTheKnownBytes)
{
    FCObjCanvas canvas;
    FCObjLayer* a = MakeLayer(1, 1, Bgra(1, 2, 3, 4), 7, -2);
    a->Name = "A";
    Fill(canvas, 5, 6, {a});
    // The two values differ, so swapping them would show in the file and in GetResolutionY().
    canvas.SetResolution(96, 120);
    const std::string path = TempFile("one.qvi");
    ASSERT_TRUE(canvas.SaveMultiLayerFile(path));
    const Bytes b = ReadBytes(path);
    // 8 for the header, 16 for the size, 16 for the resolution, 8 + 80 for the layer, 8 + 1 for
    // the name and 8 for the end chunk make 145.
    ASSERT_EQ(b.size(), 145u);

    Bytes expected = Header();
    Chunk(expected, 1, {5, 0, 0, 0, 6, 0, 0, 0});
    Chunk(expected, 4, {96, 0, 0, 0, 120, 0, 0, 0});
    // The copy is not given the name "A", so equal bytes also show that the layer's payload does
    // not contain its name.
    std::unique_ptr<FCObjLayer> copy(MakeLayer(1, 1, Bgra(1, 2, 3, 4), 7, -2));
    // 92 bytes is more than needed; the payload is then cut to the 80 that Serialize() reports.
    Bytes payload(92);
    payload.resize(size_t(copy->Serialize(true, payload.data(), payload.size())));
    ASSERT_EQ(payload.size(), 80u);
    Chunk(expected, 2, payload);
    Chunk(expected, 5, {'A'});
    Chunk(expected, 255, {});
    EXPECT_EQ(b, expected);

    FCObjCanvas back;
    ASSERT_TRUE(back.LoadMultiLayerFile(path));
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.GetResolutionY(), 120);
    ASSERT_EQ(back.GetLayerCount(), 1);
    EXPECT_EQ(back.GetLayer(0)->Name, "A");
    EXPECT_EQ(back.GetLayer(0)->GetGraphObjPos().x, 7);
    EXPECT_EQ(Px(*back.GetLayer(0), 0, 0), 0x04030201u);
    // After reading into an empty canvas the loaded layer is the current one, not none.
    EXPECT_EQ(back.GetCurrentLayer(), back.GetLayer(0));
}

TEST(MultiLayerFileTest, UnnamedLayerHasNoNameChunkAndReadingAdds)
{
    FCObjCanvas canvas;
    Fill(canvas, 2, 2, {MakeLayer(1, 1, Bgra(0, 0, 0, 255)), MakeLayer(2, 1, Bgra(9, 9, 9, 9))});
    const std::string path = TempFile("two.qvi");
    ASSERT_TRUE(canvas.SaveMultiLayerFile(path));
    // Header, size, resolution, two layers and end chunk. The second layer has one more pixel of 4
    // bytes, so it takes 92 bytes against 88, and a name chunk for either layer would add at least
    // 8.
    EXPECT_EQ(ReadBytes(path).size(), size_t(8 + 16 + 16 + 88 + 92 + 8));
    ASSERT_TRUE(canvas.LoadMultiLayerFile(path));
    EXPECT_EQ(canvas.GetLayerCount(), 4) << "the reader adds to the canvas";
    // Index 3 is the upper layer of the file, so the layers read are placed above the present ones
    // in their stored order.
    EXPECT_EQ(canvas.GetLayer(3)->Width(), 2);
}

TEST(MultiLayerFileTest, WriterFailures)
{
    FCObjCanvas empty;
    // A canvas without layers is refused; the next call fails because its folder does not exist.
    EXPECT_FALSE(empty.SaveMultiLayerFile(TempFile("empty.qvi")));
    FCObjCanvas canvas;
    Fill(canvas, 1, 1, {MakeLayer(1, 1, Bgra(0, 0, 0, 255))});
    EXPECT_FALSE(canvas.SaveMultiLayerFile("/nonexistent-folder/x.qvi"));
}

struct FileCase
{
    const char* name;
    std::function<Bytes()> make;
    bool ok;
    // A read that must fail leaves 1 here, "old" as lastName and 3 as width, so one set of checks
    // serves both outcomes.
    int layers;           // layers on the canvas afterwards (it starts with one named "old")
    const char* lastName; // name of the top layer afterwards
    int width;            // canvas width afterwards (starts at 3)
};

class MultiLayerReadTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(MultiLayerReadTest, Reads)
{
    const FileCase& c = GetParam();
    FCObjCanvas canvas;
    FCObjLayer* old = MakeLayer(1, 1, Bgra(0, 0, 0, 255));
    old->Name = "old";
    // The canvas starts with content of its own, so the checks can tell what the file added,
    // renamed or left alone.
    Fill(canvas, 3, 3, {old});
    const std::string path = TempFile("case.qvi");
    WriteBytes(path, c.make());
    EXPECT_EQ(canvas.LoadMultiLayerFile(path), c.ok);
    EXPECT_EQ(canvas.GetLayerCount(), c.layers);
    EXPECT_EQ(canvas.GetLayer(canvas.GetLayerCount() - 1)->Name, c.lastName);
    EXPECT_EQ(canvas.Width(), c.width);
}

// extra goes in after the size chunk and before the layer. It has to consist of whole chunks, or
// what follows it is read out of step.
Bytes GoodFile(const Bytes& extra = {})
{
    Bytes b = Header();
    Chunk(b, 1, {9, 0, 0, 0, 9, 0, 0, 0});
    b.insert(b.end(), extra.begin(), extra.end());
    Chunk(b, 2, LayerPayload(2, 2, Bgra(5, 5, 5, 255)));
    Chunk(b, 5, {'n', 'e', 'w'});
    Chunk(b, 255, {});
    return b;
}

// A name chunk applies to the layer that is on top when it is reached, which may be one the canvas
// had before. A payload that cannot be used is skipped and the read still succeeds, while a broken
// header or chunk structure fails the whole read.
INSTANTIATE_TEST_SUITE_P(
    File, MultiLayerReadTest,
    ::testing::Values(FileCase{"Good", [] { return GoodFile(); }, true, 2, "new", 9},
                      FileCase{"VersionTwo",
                               [] {
                                   Bytes b = GoodFile();
                                   // The lowest byte of the version, which makes it 2.
                                   b[4] = 2;
                                   return b;
                               },
                               false, 1, "old", 3},
                      FileCase{"WrongMagic",
                               [] {
                                   Bytes b = GoodFile();
                                   b[3] = 'x';
                                   return b;
                               },
                               false, 1, "old", 3},
                      FileCase{"Empty", [] { return Bytes{}; }, false, 1, "old", 3},
                      FileCase{"Missing",
                               [] {
                                   // One byte shorter than the magic, so it has to be refused by
                                   // its length.
                                   return Bytes{'q', 'v', 'i'};
                               },
                               false, 1, "old", 3},
                      FileCase{"UnknownChunkSkipped",
                               [] {
                                   Bytes unknown;
                                   // The layer and name behind it load only if the reader steps
                                   // over exactly these 12 bytes.
                                   Chunk(unknown, 9, Bytes(12, 0xEE));
                                   return GoodFile(unknown);
                               },
                               true, 2, "new", 9},
                      FileCase{"NameBeforeAnyLayerNamesTheCanvasTop",
                               [] {
                                   Bytes b = Header();
                                   Chunk(b, 5, {'z'});
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 1, "z", 3},
                      FileCase{"NameWithZeroEndsThere",
                               [] {
                                   Bytes b = Header();
                                   Chunk(b, 2, LayerPayload(1, 1, Bgra(1, 1, 1, 1)));
                                   // The bytes after the zero are not part of the name, though the
                                   // chunk's length counts them.
                                   Chunk(b, 5, {'a', 'b', 0, 'c'});
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 2, "ab", 3},
                      FileCase{"OldRasterLayer",
                               [] {
                                   Bytes payload{'h', 'e', 'l', 'l', 'o', 0};
                                   // The text with its zero takes 6 bytes and the filler 84, so
                                   // the layer data begins at byte 90. The filler is not zero,
                                   // which shows that its content does not matter.
                                   payload.resize(payload.size() + 84, 0x5A);
                                   const Bytes layer = LayerPayload(3, 1, Bgra(1, 1, 1, 1));
                                   payload.insert(payload.end(), layer.begin(), layer.end());
                                   Bytes b = Header();
                                   Chunk(b, 3, payload);
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 2, "", 3},
                      FileCase{"OldRasterLayerWithoutItsText",
                               [] {
                                   Bytes b = Header();
                                   // No zero byte ends the text, so the start of the layer data
                                   // cannot be found and the chunk is dropped.
                                   Chunk(b, 3, Bytes(50, 'x'));
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 1, "old", 3},
                      FileCase{"EightBitLayerDroppedItsNameGoesBelow",
                               [] {
                                   Bytes b = Header();
                                   // Layers of 8 bits are not taken in, so the name that follows
                                   // lands on "old", the top layer at that point.
                                   Chunk(b, 2, LayerPayload(2, 2, Bgra(0, 0, 0, 0), 8));
                                   Chunk(b, 5, {'g'});
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 1, "g", 3},
                      FileCase{"DamagedLayerSkippedGoodOnesLoad",
                               [] {
                                   Bytes bad = LayerPayload(2, 2, Bgra(1, 1, 1, 1));
                                   // The chunk's length is written from the shortened payload, so
                                   // the file's structure is sound and only the layer inside it is
                                   // 9 bytes short. That is why the next layer can still be
                                   // reached.
                                   bad.resize(bad.size() - 9);
                                   Bytes b = Header();
                                   Chunk(b, 2, bad);
                                   Chunk(b, 2, LayerPayload(1, 1, Bgra(2, 2, 2, 2)));
                                   Chunk(b, 5, {'k'});
                                   Chunk(b, 255, {});
                                   return b;
                               },
                               true, 2, "k", 3},
                      FileCase{"ChunkPastTheEndFailsAndChangesNothing",
                               [] {
                                   Bytes b = GoodFile();
                                   // Removes the end chunk (8), the name chunk (8 + 3) and the
                                   // last byte of the layer. The size chunk before them is whole,
                                   // yet the width stays 3, so nothing may be applied before the
                                   // structure has been checked to its end.
                                   b.resize(b.size() - 20);
                                   return b;
                               },
                               false, 1, "old", 3},
                      FileCase{"HugeLengthFails",
                               [] {
                                   Bytes b = Header();
                                   Put32(b, 2);
                                   // The payload would start at byte 16, and 16 + 0xFFFFFFF0 is 0
                                   // in 32-bit arithmetic, so a bounds check that wraps would let
                                   // this length through.
                                   Put32(b, 0xFFFFFFF0u);
                                   Bytes rest(64, 0);
                                   b.insert(b.end(), rest.begin(), rest.end());
                                   return b;
                               },
                               false, 1, "old", 3},
                      FileCase{"NoEndChunkFails",
                               [] {
                                   Bytes b = GoodFile();
                                   // Takes away just the end chunk. What remains is complete, but
                                   // without that chunk the file counts as cut off.
                                   b.resize(b.size() - 8);
                                   return b;
                               },
                               false, 1, "old", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MultiLayerFileTest, OldRasterLayerDataStartsAfterTextAndExtra)
{
    // With a five-letter text the layer data starts 5 + 1 + 84 = 90 bytes into the payload.
    Bytes payload{'h', 'e', 'l', 'l', 'o', 0};
    payload.resize(90, 0);
    const Bytes layer = LayerPayload(3, 1, Bgra(7, 8, 9, 10));
    payload.insert(payload.end(), layer.begin(), layer.end());
    Bytes b = Header();
    Chunk(b, 3, payload);
    Chunk(b, 255, {});
    FCObjCanvas canvas;
    ASSERT_TRUE(canvas.LoadMultiLayerData(b.data(), b.size()));
    ASSERT_EQ(canvas.GetLayerCount(), 1);
    // The last pixel of the row is right only if the layer data was taken from the correct byte.
    EXPECT_EQ(Px(*canvas.GetLayer(0), 2, 0), 0x0A090807u);
}

TEST(MultiLayerFileTest, RasterAndVectorLayersRoundTrip)
{
    ServicesScope services;
    const std::string path = TempFile("mixed.qvi");
    {
        // This canvas is gone before the file is read, so the second one can share no layers or
        // shapes with it.
        FCObjCanvas canvas;
        FCObjLayer* bottom = MakeLayer(8, 8, Bgra(10, 20, 30, 255), 1, 2);
        bottom->Name = "bottom";
        bottom->Locked = 1;
        auto* shape =
            new FCObjVectorLayer(AsObj(new TestShape(RECT{2, 3, 7, 9}, Bgra(0, 0, 200, 255), 128)));
        shape->Name = "my shape";
        FCObjLayer* top = MakeLayer(3, 3, Bgra(1, 2, 3, 4));
        top->Visible = 0;
        Fill(canvas, 20, 10, {bottom, shape, top});
        // Pixels that a new rendering would not give: the file must keep these.
        *reinterpret_cast<DWORD*>(shape->GetBits(0, 0)) = 0x12345678;
        ASSERT_TRUE(canvas.SaveMultiLayerFile(path));
    }
    // Taken after the shape was first rendered, so a rendering during the read would raise it.
    const int renders = services.handler.renders;
    const int next = FCObjVectorLayer::PeekNextObjectNumber();
    FCObjCanvas back;
    ASSERT_TRUE(back.LoadMultiLayerFile(path));
    ASSERT_EQ(back.GetLayerCount(), 3);
    EXPECT_EQ(back.GetLayer(0)->Name, "bottom");
    EXPECT_EQ(back.GetLayer(0)->Locked, 1);
    EXPECT_EQ(back.GetLayer(0)->GetGraphObjPos().y, 2);
    auto* shape = dynamic_cast<FCObjVectorLayer*>(back.GetLayer(1));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Name, "my shape") << "the stored name, not a new one";
    // Creating the vector layer while reading uses up one number, although the stored name then
    // replaces the generated one.
    EXPECT_EQ(FCObjVectorLayer::PeekNextObjectNumber(), next + 1) << "the counter still counts";
    // The shape's blend of 128 became 50 percent when the layer was made, and that value comes
    // back from the file.
    EXPECT_EQ(shape->Alpha, 50);
    EXPECT_EQ(shape->Limited, 1);
    EXPECT_EQ(Px(*shape, 0, 0), 0x12345678u);
    // Next to the pixel set by hand the shape's own colour is kept: red 200 is 0xC8, with alpha
    // 255.
    EXPECT_EQ(Px(*shape, 1, 1), 0xFFC80000u);
    ASSERT_NE(shape->GetObject(), nullptr);
    EXPECT_EQ(AsShape(shape->GetObject())->box.bottom, 9);
    EXPECT_EQ(services.handler.renders, renders) << "nothing is rendered again";
    EXPECT_EQ(dynamic_cast<FCObjVectorLayer*>(back.GetLayer(2)), nullptr);
    EXPECT_EQ(back.GetLayer(2)->Visible, 0);
    EXPECT_EQ(Px(*back.GetLayer(2), 2, 2), 0x04030201u);
}

TEST(MultiLayerFileTest, VectorLayerWhoseObjectCannotBeMadeKeepsItsPixels)
{
    ServicesScope services;
    auto* shape = new FCObjVectorLayer(AsObj(new TestShape(RECT{0, 0, 2, 2}, Bgra(0, 0, 9, 255))));
    std::vector<BYTE> payload(shape->GetLayerSerializeSize());
    ASSERT_GT(shape->Serialize(true, payload.data(), payload.size()), 0);
    // No canvas owns this layer, so the test deletes it; its serialized bytes are all that is used
    // from here on.
    delete shape;
    // The lengths in the payload stay right, so only the object is unreadable and the pixels after
    // it can still be found.
    payload[4] = 'X'; // "box ..." no longer parses
    Bytes b = Header();
    Chunk(b, 6, payload);
    Chunk(b, 255, {});
    FCObjCanvas canvas;
    ASSERT_TRUE(canvas.LoadMultiLayerData(b.data(), b.size()));
    auto* back = dynamic_cast<FCObjVectorLayer*>(canvas.GetLayer(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetObject(), nullptr);
    EXPECT_EQ(Px(*back, 1, 1), 0xFF090000u);
}

// Every prefix of a good file and files with random bits flipped: the reader never reads past
// its data, never leaks a layer, and a cut file (no end chunk) changes nothing.
TEST(MultiLayerFileTest, DamagedFilesFailCleanly)
{
    ServicesScope services;
    Bytes good;
    {
        FCObjCanvas canvas;
        FCObjLayer* a = MakeLayer(3, 2, Bgra(1, 2, 3, 4));
        a->Name = "alpha";
        auto* v = new FCObjVectorLayer(AsObj(new TestShape(RECT{1, 1, 3, 4}, Bgra(5, 6, 7, 255))));
        Fill(canvas, 4, 4, {a, v});
        const std::string path = TempFile("good.qvi");
        ASSERT_TRUE(canvas.SaveMultiLayerFile(path));
        good = ReadBytes(path);
    }
    // Stops one byte short of the whole file, so each length tried lacks at least part of the end
    // chunk and must fail. Length 0 is included.
    for (size_t n = 0; n < good.size(); ++n) {
        FCObjCanvas canvas;
        EXPECT_FALSE(canvas.LoadMultiLayerData(good.data(), n)) << n;
        EXPECT_EQ(canvas.GetLayerCount(), 0) << n;
    }
    // The fixed seed gives the same 400 files in each run, so a failure can be repeated.
    std::mt19937 random(20261214);
    for (int round = 0; round < 400; ++round) {
        Bytes bad = good;
        // One to four bits are flipped. Two flips can hit the same bit and undo each other, so a
        // file may come out unchanged.
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            bad[random() % bad.size()] ^= BYTE(1u << (random() % 8));
        FCObjCanvas canvas;
        // The result is not checked, since a flip inside a pixel or a name leaves a readable file.
        // What must hold either way is that the layers present afterwards have 32 bits.
        canvas.LoadMultiLayerData(bad.data(), bad.size());
        for (int i = 0; i < canvas.GetLayerCount(); ++i)
            EXPECT_EQ(canvas.GetLayer(i)->ColorBits(), 32);
    }
    // The canvases have left their scopes by now, so a shape still counted was leaked by a read,
    // and a negative count means one was deleted twice.
    EXPECT_EQ(TestShape::live, 0);
}

} // namespace
