// The pictures of a program file's resources written out as files: a small program file is made
// in memory for each case, extracted into a fresh folder and the files are read back.

#include <gtest/gtest.h>

#include "grab/ResourceExtractor.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ProgramFileBuilder.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

using testsupport::BuildProgramFile;
using testsupport::PackedBitmap;
using testsupport::ProgramResource;

namespace {

uint16_t U16(const QByteArray& b, int at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }

// A 32 x 32 icon image of 4 bits: header (height counts both masks), 16 colours, colour mask,
// AND mask; 744 bytes.
QByteArray Icon4Bit(char fill)
{
    return PackedBitmap(32, 64, 4, QByteArray(64, '\x10'), QByteArray(512, fill) + QByteArray(128, '\0'), 0);
}

// A 32 x 32 monochrome cursor: hot spot, header, 2 colours, two masks; 308 bytes.
QByteArray MonoCursor()
{
    QByteArray hot(4, '\0');
    hot[0] = 7;
    hot[2] = 9;
    return hot + PackedBitmap(32, 64, 1, QByteArray(8, '\x7F'), QByteArray(256, '\x55'), 0);
}

// A 4 x 3 bitmap of 24 bits, rows bottom-up, each padded to 12 bytes.
QByteArray Bitmap24()
{
    QByteArray pixels;
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
            pixels.append(char(row * 4 + x)).append('\x20').append('\x30'); // blue, green, red
    return PackedBitmap(4, 3, 24, {}, pixels, 36);
}

class Extraction : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::TempPath("resources");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Writes the program file, extracts icons, bitmaps and cursors, and lists the folder.
    QStringList Extract(const QByteArray& program)
    {
        const QString path = testsupport::TempPath("program.exe");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(program) != program.size())
            return {"<not written>"};
        f.close();
        auto extractor = ResourceExtractor::Open(path);
        for (const uint16_t type : {resources::kIcon, resources::kBitmap, resources::kCursor})
            ExtractResourcesOfType(folder, *extractor, type);
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    QByteArray Read(const QString& name)
    {
        QFile f(folder + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString folder;
    testsupport::AnswerPrompts prompts;
};

} // namespace

TEST_F(Extraction, IconsBitmapsAndCursorsBecomeFilesNamedByNumberOrName)
{
    ProgramResource icon{resources::kIcon, 101, {}, {Icon4Bit('\x21'), Icon4Bit('\x43')}};
    ProgramResource logo{resources::kBitmap, 0, "LOGO", {Bitmap24()}};
    ProgramResource cursor{resources::kCursor, 5, {}, {MonoCursor()}};
    ProgramResource text{6, 1, {}, {QByteArray("not a picture")}};
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "64-bit" : "32-bit");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_EQ(Extract(BuildProgramFile({icon, logo, cursor, text}, {0x40, wide})),
                  (QStringList{"101.ico", "5.ico", "LOGO.bmp"}));

        // The icon: one entry of 32 x 32 with 16 colours, then the resource of its first language.
        const QByteArray ico = Read("101.ico");
        ASSERT_EQ(ico.size(), 22 + 744);
        EXPECT_EQ(U16(ico, 0), 0);
        EXPECT_EQ(U16(ico, 2), 1);
        EXPECT_EQ(U16(ico, 4), 1);
        EXPECT_EQ(uint8_t(ico[6]), 32);
        EXPECT_EQ(uint8_t(ico[7]), 32);
        EXPECT_EQ(uint8_t(ico[8]), 16);
        EXPECT_EQ(U32(ico, 14), 744u);
        EXPECT_EQ(U32(ico, 18), 22u);
        EXPECT_EQ(ico.mid(22), icon.languages[0]);

        // The cursor: a cursor directory without the hot spot, the image after it.
        const QByteArray cur = Read("5.ico");
        ASSERT_EQ(cur.size(), 22 + 304);
        EXPECT_EQ(U16(cur, 2), 2);
        EXPECT_EQ(uint8_t(cur[8]), 0);
        EXPECT_EQ(U16(cur, 10), 0);
        EXPECT_EQ(U16(cur, 12), 0);
        EXPECT_EQ(U32(cur, 14), 304u);
        EXPECT_EQ(cur.mid(22), MonoCursor().mid(4));

        // The bitmap reads back with its pixels.
        const QImage bmp(folder + "/LOGO.bmp");
        ASSERT_EQ(bmp.size(), QSize(4, 3));
        EXPECT_EQ(bmp.pixel(0, 2) & 0xFFFFFF, 0x302000u);
        EXPECT_EQ(bmp.pixel(3, 0) & 0xFFFFFF, 0x30200Bu);
    }
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Extraction, AResourceOfMoreThanOnePieceAndAZeroImageSizeAreWrittenWhole)
{
    // 128 x 128 at 32 bits: the colour mask alone is 64 KB.
    QByteArray big = PackedBitmap(128, 256, 32, {}, QByteArray(65536, '\0') + QByteArray(2048, '\0'), 0);
    for (int i = 40; i < big.size(); ++i)
        big[i] = char(i * 7);
    // A bitmap that leaves its image size at 0, as uncompressed ones may.
    QByteArray bitmap = Bitmap24();
    testsupport::PutU32(bitmap, 20, 0);
    ASSERT_EQ(Extract(BuildProgramFile({{resources::kIcon, 2, {}, {big}}, {resources::kBitmap, 3, {}, {bitmap}}})),
              (QStringList{"2.ico", "3.bmp"}));
    const QByteArray ico = Read("2.ico");
    EXPECT_EQ(uint8_t(ico[6]), 128);
    EXPECT_EQ(uint8_t(ico[7]), 128);
    EXPECT_EQ(ico.mid(22), big);
    EXPECT_EQ(QImage(folder + "/3.bmp").pixel(3, 0) & 0xFFFFFF, 0x30200Bu);
}

TEST_F(Extraction, FilesThatAreNoProgramOrPointOutsideThemselvesGiveNothing)
{
    const ProgramResource icon{resources::kIcon, 1, {}, {Icon4Bit('\x21')}};
    const QByteArray good = BuildProgramFile({icon});
    QByteArray outside = good;
    // The icon's data entry (its address, then its size of 744) points far past the file's end.
    const qsizetype size = outside.indexOf(QByteArray("\xe8\x02\x00\x00", 4));
    ASSERT_GT(size, 0x200);
    testsupport::PutU32(outside, size - 4, 0x70000000u);
    QByteArray bigHeader = BuildProgramFile({{resources::kBitmap, 9, {}, {Bitmap24()}}});
    // A bitmap whose image size is larger than the resource.
    const int header = bigHeader.indexOf(Bitmap24());
    testsupport::PutU32(bigHeader, header + 20, 1u << 20);
    const QByteArray named = BuildProgramFile({{resources::kIcon, 0, "../up", {Icon4Bit('\x21')}}});
    struct Case
    {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"relocation offset below 0x40", BuildProgramFile({icon}, {0x3F, false})},
        {"cut inside the NT headers", good.left(0x80)},
        {"cut inside the resource tree", good.left(0x210)},
        {"data outside the file", outside},
        {"image size beyond the resource", bigHeader},
        {"a name that is no file name", named},
        {"no program at all", QByteArray("MZ just text")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        EXPECT_EQ(Extract(c.file), QStringList());
    }
    EXPECT_TRUE(QDir(testsupport::TempPath("")).entryList({"up*"}).isEmpty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(Extraction, AFolderThatCannotBeWrittenIsReportedPerResource)
{
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const QStringList files = Extract(BuildProgramFile(
        {{resources::kIcon, 1, {}, {Icon4Bit('\x21')}}, {resources::kBitmap, 2, {}, {Bitmap24()}}}));
    EXPECT_TRUE(files.isEmpty());
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Error Opening ICO File");
    EXPECT_EQ(prompts.asked[1].text, "Error Creating File");
}
