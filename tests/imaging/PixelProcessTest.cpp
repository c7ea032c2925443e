/*
 * Drives pixel processors through FCObjImage::ApplyProcessor and checks the settings storage that
 * processors use. A recording processor and a recording sink log each callback, so a test can
 * compare the order of enter, pixels or whole image, leave and progress with an expected list.
 * Further tests cover the base class's backup image and cloning, the seeded random sequence, and
 * settings written to the registry and read back, first by chained writer and reader calls, then
 * through a field table. The settings tests build on state they stored earlier under the same key,
 * so the order of their steps matters.
 */
#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"
#include "imaging/ProcessorFields.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/RegistryDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records what the driver calls, in order.
class RecordingProcessor : public FCSinglePixelProcessBase
{
public:
    // The mode is handed back to the driver as it stands: 1 asks for a call per pixel, 0 for one
    // whole-image call, and another value such as 5 for neither.
    explicit RecordingProcessor(int mode) : m_mode(mode) {}
    int QueryProcessMode() override { return m_mode; }
    void OnEnterProcess(FCObjImage& img) override
    {
        calls.push_back("enter");
        // Replacing the image from inside the enter step shows whether the driver measures it
        // before or after that call.
        if (resizeTo > 0)
            img.Create(resizeTo, 1, img.ColorBits());
    }
    void ProcessPixel(FCObjImage& img, int x, int y, BYTE* p) override
    {
        // The driver's pointer has to be the address of this very pixel; a wrong row order or
        // stride would show here.
        EXPECT_EQ(p, img.GetBits(x, y));
        pixels.push_back({x, y});
        // Writes a value that encodes the position, so a test can tell that the write reached the
        // image: pixel (2, 3) becomes 2 + 30 = 32.
        p[0] = BYTE(x + 10 * y);
    }
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override
    {
        calls.push_back("whole");
    }
    void OnLeaveProcess(FCObjImage& img) override { calls.push_back("leave"); }

    int m_mode;
    int resizeTo = 0;
    std::vector<std::string> calls;
    std::vector<POINT> pixels;
};

class RecordingSink : public FCProgressSink
{
public:
    // A reset is logged as -1, which no percentage equals, so resets and progress share one
    // ordered list.
    void ResetProgress() override { values.push_back(-1); }
    void SetProgress(int percent) override { values.push_back(percent); }
    std::vector<int> values;
};

} // namespace

// Refusal comes before any callback: the processor is not entered and the sink is not even reset,
// so a refused image leaves no trace in either log.
TEST(PixelProcessDriver, RefusedImagesAreNeverEntered)
{
    struct Case
    {
        int width, height, bpp; // 0 width: an empty image
    } cases[] = {{0, 0, 0}, {4, 4, 8}, {4, 4, 16}, {4, 4, 1}};
    for (const auto& c : cases) {
        // A fresh image for each case; with width 0 it stays as default-constructed, without a
        // Create call.
        FCObjImage img;
        if (c.width)
            ASSERT_TRUE(img.Create(c.width, c.height, c.bpp));
        RecordingProcessor proc(1);
        RecordingSink sink;
        EXPECT_FALSE(img.ApplyProcessor(proc, &sink)) << c.bpp;
        EXPECT_TRUE(proc.calls.empty());
        EXPECT_TRUE(proc.pixels.empty());
        EXPECT_TRUE(sink.values.empty());
    }
}

TEST(PixelProcessDriver, PerPixelVisitsRowsFromTheTopAndReportsProgress)
{
    FCObjImage img(3, 4, 32);
    RecordingProcessor proc(1);
    RecordingSink sink;
    EXPECT_TRUE(img.ApplyProcessor(proc, &sink));
    ASSERT_EQ(proc.pixels.size(), 12u);
    // Twelve visits in row order: i = 7 must be x = 7 % 3 = 1, y = 7 / 3 = 2.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(proc.pixels[i].x, i % 3);
        EXPECT_EQ(proc.pixels[i].y, i / 3);
    }
    EXPECT_EQ(proc.calls, (std::vector<std::string>{"enter", "leave"}));
    // One report after each of the four rows, in steps of 100 / 4, following a single reset.
    EXPECT_EQ(sink.values, (std::vector<int>{-1, 25, 50, 75, 100}));
    EXPECT_EQ(*img.GetBits(2, 3), 32);
    // Without a sink the run is the same.
    RecordingProcessor again(1);
    EXPECT_TRUE(img.ApplyProcessor(again));
    EXPECT_EQ(again.pixels.size(), 12u);
}

TEST(PixelProcessDriver, SizeIsTakenAfterEnterAndOtherModesVisitNothing)
{
    FCObjImage img(3, 4, 24);
    RecordingProcessor grow(1);
    // The enter step turns 3 × 4 into 7 × 1, so 7 visits prove the new size is used; the old one
    // would give 12.
    grow.resizeTo = 7;
    img.ApplyProcessor(grow);
    EXPECT_EQ(grow.pixels.size(), 7u);

    RecordingProcessor whole(0);
    img.ApplyProcessor(whole);
    EXPECT_EQ(whole.calls, (std::vector<std::string>{"enter", "whole", "leave"}));
    EXPECT_TRUE(whole.pixels.empty());

    // An unknown mode still gets its enter and leave calls, so setup and cleanup stay paired.
    RecordingProcessor other(5);
    img.ApplyProcessor(other);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_TRUE(other.pixels.empty());
}

TEST(PixelProcessBase, BackupAndCloneAreIndependentCopies)
{
    FCObjImage img(2, 2, 32);
    img.SetGraphObjPos(5, 6);
    *img.GetBits(1, 1) = 77;
    FCSinglePixelProcessBase base;
    // A null backup is accepted and leaves none set.
    base.SetBackupImage(nullptr);
    EXPECT_EQ(base.GetBackupImage(), nullptr);
    base.SetBackupImage(&img);
    ASSERT_NE(base.GetBackupImage(), nullptr);
    *img.GetBits(1, 1) = 1;
    // The original now holds 1, so reading 77 shows that the pixels were copied and not shared;
    // the position travels with them.
    EXPECT_EQ(*base.GetBackupImage()->GetBits(1, 1), 77);
    EXPECT_EQ(base.GetBackupImage()->GetGraphObjPos().x, 5);

    auto clone = base.Clone();
    ASSERT_NE(clone->GetBackupImage(), nullptr);
    // Different addresses alone would not rule out shared pixels, hence the write to the base's
    // backup and the second look at the clone's.
    EXPECT_NE(clone->GetBackupImage(), base.GetBackupImage());
    *base.GetBackupImage()->GetBits(1, 1) = 9;
    EXPECT_EQ(*clone->GetBackupImage()->GetBits(1, 1), 77);

    FCPixelWholeImageBase whole;
    EXPECT_EQ(whole.QueryProcessMode(), 0);
    EXPECT_EQ(whole.Clone()->QueryProcessMode(), 0);
}

TEST(PixelProcessRandom, SeedFixesTheSequenceAndDrawsStayInRange)
{
    FCRandom::Seed(1234);
    std::vector<int> a;
    for (int i = 0; i < 1000; ++i)
        a.push_back(FCRandom::Draw());
    FCRandom::Seed(1234);
    // Each draw falls in exactly one half, so the counts add up to 1000 and requiring over 400 in
    // both keeps each below 600. With a fixed seed the outcome does not vary between runs.
    int low = 0, high = 0;
    for (int i = 0; i < 1000; ++i) {
        const int v = FCRandom::Draw();
        EXPECT_EQ(v, a[i]);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, FCRandom::kMax);
        low += v < 16384;
        high += v >= 16384;
    }
    // Both halves of the range are drawn.
    EXPECT_GT(low, 400);
    EXPECT_GT(high, 400);
}

TEST(ProcessorSettings, FractionsReloadEqualAndOldIntegersStillRead)
{
    const std::string key = "Software\\Quorvex\\Test\\Proc";
    ASSERT_TRUE(FCProcessorSettingsWriter(key)
                    .Int("A", -7)
                    .Double("F", 0.1 + 0.2)
                    .Bytes("B", "\x01\x02\x03", 3)
                    .Text("T", "x/y")
                    .Ok());
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey(QString::fromStdString(key)));
        // Stored as an integer, bypassing the writer, so that Double("Old") has to convert 3 to
        // 3.0.
        ASSERT_TRUE(reg.Write("Old", 3));
    }
    int a = 0;
    double f = 0, old = 0;
    BYTE b[3] = {};
    std::string t;
    EXPECT_TRUE(FCProcessorSettingsReader(key)
                    .Int("A", a)
                    .Double("F", f)
                    .Bytes("B", b, 3)
                    .Text("T", t)
                    .Double("Old", old)
                    .Ok());
    EXPECT_EQ(a, -7);
    // Exact equality is meant: 0.1 + 0.2 is not the double nearest 0.3, so a value stored with too
    // few digits would fail here.
    EXPECT_EQ(f, 0.1 + 0.2);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(t, "x/y");
    EXPECT_EQ(old, 3.0);

    // Reading stops at the first missing value; a byte value of another size fails.
    int before = 1, after = 2;
    BYTE wrong[4] = {9, 9, 9, 9};
    // "A" exists, yet the third read leaves its target at 2 because the chain has already failed
    // at "Missing".
    EXPECT_FALSE(FCProcessorSettingsReader(key).Int("A", before).Int("Missing", a).Int("A", after).Ok());
    EXPECT_EQ(before, -7);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(FCProcessorSettingsReader(key).Bytes("B", wrong, 4).Ok());
    EXPECT_EQ(wrong[0], 9);
    EXPECT_FALSE(FCProcessorSettingsReader("Software\\Quorvex\\Test\\Nothing").Int("A", a).Ok());
}

// A processor's table in the one form: each member kept the way its type is, the block of its
// own size only, a value worked out from the others read last, and the settling step after every
// load, whole or not.
struct TableProcessor
{
    // The defaults differ from what the table test saves, so a member still holding its default
    // shows that a load did not reach it.
    int level = 5;
    double ratio = 0.5;
    BYTE block[3] = {1, 2, 3};
    std::string name = "plain";
    bool flag = false;
    int derived = 0; // level + 1, worked out when "Derived" is read
    int settled = 0; // how many loads have ended

    static const OptionFields<TableProcessor>& Fields()
    {
        using namespace processorfields;
        using C = TableProcessor;
        // Built once, on first use, and shared by every load and save. "Derived" is listed first
        // on purpose: only ReadLast puts it after "Level", which its setter needs. That setter
        // ignores the stored number.
        static const OptionFields<C> fields(
            {
                ReadLast(Number<C>(
                    "Derived", [](const C& p) { return p.derived; }, [](C& p, int) { p.derived = p.level + 1; })),
                Value("Level", &C::level),
                Value("Ratio", &C::ratio),
                Value("Block", &C::block),
                Value("Name", &C::name),
                Value("Flag", &C::flag),
            },
            [](C& p) { ++p.settled; });
        return fields;
    }
};

TEST(ProcessorSettings, ATableKeepsEachKindAsTheWriterDidAndSettlesAfterEveryLoad)
{
    const std::string key = "Software\\Quorvex\\Test\\Table";
    const QString qkey = QString::fromStdString(key);
    TableProcessor saved;
    saved.level = -7;
    saved.ratio = 0.1 + 0.2;
    saved.block[2] = 9;
    saved.name = "x/y";
    saved.flag = true;
    // Deliberately not level + 1: saving must store 40 as it is, while loading must arrive at -7 +
    // 1 = -6 instead.
    saved.derived = 40;
    ASSERT_TRUE(TableProcessor::Fields().Save(key, saved));
    // Looks at the raw registry values, past the table, so that the stored form is checked and not
    // just a round trip.
    const auto value = [&](const char* name) { return registry::QueryValue(registry::Root::CurrentUser, qkey, name); };
    // The values are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(value("Ratio") && value("Block") && value("Derived") && value("Flag"));
    EXPECT_EQ(value("Ratio")->type, registry::ValueType::String);
    // Seventeen significant digits are needed here for the text to parse back to the same double.
    EXPECT_EQ(value("Ratio")->text, "0.30000000000000004");
    EXPECT_EQ(value("Block")->type, registry::ValueType::Binary);
    EXPECT_EQ(value("Block")->bytes, QByteArray("\x01\x02\x09", 3));
    EXPECT_EQ(value("Flag")->number, 1u);
    EXPECT_EQ(value("Derived")->number, 40u);

    TableProcessor loaded;
    ASSERT_TRUE(TableProcessor::Fields().Load(key, loaded));
    EXPECT_EQ(loaded.level, -7);
    EXPECT_EQ(loaded.ratio, 0.1 + 0.2);
    EXPECT_EQ(loaded.block[2], 9);
    EXPECT_EQ(loaded.name, "x/y");
    EXPECT_TRUE(loaded.flag);
    EXPECT_EQ(loaded.derived, -6); // worked out from the level read before it
    EXPECT_EQ(loaded.settled, 1);

    // A fraction an older version stored as an integer still reads.
    ASSERT_TRUE(registry::SetValue(registry::Root::CurrentUser, qkey, "Ratio", registry::Value::Dword(3)));
    // The block is still whole at this point, so the load can succeed; it is damaged only
    // afterwards.
    TableProcessor old;
    ASSERT_TRUE(TableProcessor::Fields().Load(key, old));
    EXPECT_EQ(old.ratio, 3.0);

    // A block of another size fails the load there: it and the values after it keep what they
    // held, those before it are read, and the settling step still runs.
    ASSERT_TRUE(registry::SetValue(registry::Root::CurrentUser, qkey, "Block", registry::Value::Binary("\x07\x07")));
    TableProcessor partial;
    EXPECT_FALSE(TableProcessor::Fields().Load(key, partial));
    EXPECT_EQ(partial.level, -7);
    EXPECT_EQ(partial.block[0], 1);
    EXPECT_EQ(partial.name, "plain");
    // Being read last, the derived value comes after the failed block and keeps its default,
    // although "Level" was read.
    EXPECT_EQ(partial.derived, 0);
    EXPECT_EQ(partial.settled, 1);

    TableProcessor none;
    EXPECT_FALSE(TableProcessor::Fields().Load(std::string("Software\\Quorvex\\Test\\NoTable"), none));
    EXPECT_EQ(none.level, 5);
    // Even a key that does not exist counts as a load that ended, so the settling step runs once
    // on untouched defaults.
    EXPECT_EQ(none.settled, 1);
}
