/*
 * Tests the image type table through its lookup functions, then the string splitter and the
 * process-wide list of current files. Table rows are addressed by number: row 0 stands for all
 * supported files and carries id -1, while rows 1 to 18 carry their own number as id. The tests
 * check that the rows, the dialog filter and the extension table agree, so that a type comes out
 * the same whether it is reached by filter index, extension or path. The list tests share one
 * instance, so their fixture clears and refills it before each test and clears it again
 * afterwards.
 */
#include "platform/codecs/ImageExtensions.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <gtest/gtest.h>

TEST(ImageFileTypeTable, RowsAndLookupsByRowAndId)
{
    ASSERT_EQ(GetImageTypeCount(), 19);
    for (int n = 0; n < 19; ++n) {
        const ImageFileTypeRow* row = GetImageTypeRow(n);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nID, n == 0 ? -1 : n);
        EXPECT_TRUE(row->bCanLoad && row->bCanSave);
    }
    EXPECT_EQ(GetImageTypeRow(-1), nullptr);
    EXPECT_EQ(GetImageTypeRow(19), nullptr);

    EXPECT_EQ(GetImageTypeDescription(0), "Supported files");
    EXPECT_EQ(GetImageTypeDescription(17), "Multiple-image Network Graphics(*.mng;*.jng)");
    EXPECT_EQ(GetImageTypeDescription(19), "");
    EXPECT_EQ(GetImageTypeColorDepths(1), 0x1F);
    EXPECT_EQ(GetImageTypeColorDepths(7), 0x1C);
    // The id of row 0 is -1, yet asking for the depths of -1 gives 0, just as a number past the
    // last row does.
    EXPECT_EQ(GetImageTypeColorDepths(-1), 0);
    EXPECT_EQ(GetImageTypeColorDepths(19), 0);

    EXPECT_EQ(GetImageTypeFilter(3), "*.jpg;*.jpeg");
    EXPECT_EQ(GetImageTypeFilter(99), "");
    EXPECT_EQ(CanSaveImageType(6), 1);
    // Row 0 has bCanSave set, as checked above, but no row has the id 0, so type 0 cannot be
    // saved.
    EXPECT_EQ(CanSaveImageType(0), 0);

    // The stale entry shows that a successful lookup replaces the list instead of adding to it.
    QStringList list{"stale"};
    GetImageTypeExtensions(14, list);
    EXPECT_EQ(list, (QStringList{"pnm", "pgm", "ppm"}));
    GetImageTypeFilterParts(0, list);
    EXPECT_EQ(list.size(), 23);
    EXPECT_TRUE(list.contains("*.j2k"));
    EXPECT_FALSE(list.contains("*.mng"));
    GetImageTypeFilterParts(40, list);
    EXPECT_EQ(list.size(), 23); // a row outside the table leaves the list alone
}

TEST(ImageFileTypeTable, FilterIndexesAndTheDialogFilter)
{
    for (const bool loading : {true, false}) {
        EXPECT_EQ(GetImageTypeFilterIndex(4, loading), 4);
        EXPECT_EQ(GetImageTypeAtFilterIndex(4, loading), 4);
        EXPECT_EQ(GetImageTypeFilterIndex(-1, loading), 0);
        EXPECT_EQ(GetImageTypeAtFilterIndex(0, loading), -1);
        // The two directions use -1 differently. From a type, the combined row gives index 0 and
        // -1 means an unknown type; from an index, -1 answers both for the combined row at 0 and
        // for any index outside 0 to 18.
        EXPECT_EQ(GetImageTypeFilterIndex(42, loading), -1);
        EXPECT_EQ(GetImageTypeAtFilterIndex(19, loading), -1);
        EXPECT_EQ(GetImageTypeAtFilterIndex(-1, loading), -1);
    }
    const QString filter = BuildImageFileFilter(true);
    EXPECT_EQ(filter, BuildImageFileFilter(false));
    // Each row gives a description and a pattern, both closed by a null character. 19 rows make 38
    // pieces, and the split adds an empty one after the last null. Row n is found at 2n and 2n+1,
    // so row 18 has its pattern at 37.
    const QStringList parts = filter.split(QChar(0));
    ASSERT_EQ(parts.size(), 19 * 2 + 1);
    EXPECT_EQ(parts[0], "Supported files");
    EXPECT_EQ(parts[2], "Windows Bitmap(*.bmp)");
    EXPECT_EQ(parts[3], "*.bmp");
    EXPECT_EQ(parts[37], "*.ska");
    EXPECT_EQ(parts[38], "");
}

TEST(ImageFileTypeTable, TypeOfAnExtensionOrPath)
{
    // Each text goes through both functions. The extension lookup wants a bare extension in any
    // case, the path lookup needs a dot in the last name with something before it: a dot in a
    // folder name or a name that is only ".png" gives 0. The extension "j2k" also gives 0,
    // although the combined row lists its pattern.
    const struct
    {
        const char* text;
        int fromExtension;
        int fromPath;
    } cases[] = {
        {"JPG", 3, 0},
        {"jpeg", 3, 0},
        {"tiff", 6, 0},
        {"j2k", 0, 0},
        {"", 0, 0},
        {"mng", 17, 0},
        {"x.PNG", 0, 4},
        {"/shots/a.b/readme", 0, 0},
        {"C:\\pics\\scan.Tif", 0, 6},
        {"/home/ann/.png", 0, 0},
        {"/tmp/cap.ska", 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetImageTypeFromExtension(c.text), c.fromExtension);
        EXPECT_EQ(GetImageTypeFromPath(c.text), c.fromPath);
    }
    EXPECT_EQ(GetExtensionAfterDot("/a/b.tar.gz"), "gz");
    EXPECT_EQ(GetExtensionAfterDot("/a/b"), "");
}

// The dialog rows spell their patterns out; the extension table must give each row exactly its
// patterns, in order, or a listed type would open as another (or not at all).
TEST(ImageFileTypeTable, RowPatternsAreTheExtensionTablesListedNames)
{
    for (int n = 1; n < GetImageTypeCount(); ++n) {
        QStringList fromTable;
        // Extensions without the kListedType use are skipped, as the dialog rows do not show them.
        // Order counts: the first listed name must also be what ImageTypeExtension returns.
        for (const codecs::ImageExtension& e : codecs::ImageExtensions())
            if (e.type == n && (e.uses & codecs::kListedType))
                fromTable << QString::fromLatin1(e.extension);
        QStringList fromRow;
        GetImageTypeExtensions(n, fromRow);
        EXPECT_EQ(fromRow, fromTable) << "row " << n;
        EXPECT_EQ(QString::fromLatin1(codecs::ImageTypeExtension(n)), fromRow.value(0));
    }
}

TEST(ImageFileTypeTable, SplitStringSkipsLeadingBlanksAndEmptyPieces)
{
    // Blanks are dropped at the start of a piece but kept at its end, so "*.c " keeps its space. A
    // piece of blanks alone counts as empty, so ";;  ;" gives no pieces.
    const struct
    {
        const char* text;
        QChar separator;
        QStringList pieces;
    } cases[] = {
        {" *.a; *.b;;*.c ", u';', {"*.a", "*.b", "*.c "}},
        {"", u';', {}},
        {";;  ;", u';', {}},
        {"one|two words|", u'|', {"one", "two words"}},
        {"Zoë;Ærø", u';', {"Zoë", "Ærø"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList list{"stale"};
        SplitString(QString::fromUtf8(c.text), c.separator, list);
        EXPECT_EQ(list, c.pieces);
    }
}

class CurrentFileListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Position -1 appends and 0 puts in front, so the three inserts leave a.png, b.png, c.png
        // in that order.
        list.Clear();
        list.Insert("/p/b.png");
        list.Insert("/p/c.png", -1);
        list.Insert("/p/a.png", 0);
    }
    void TearDown() override { list.Clear(); }

    CurrentFileList& list = CurrentFileList::Instance();
};

TEST_F(CurrentFileListTest, StepsForwardAndBackWithinTheList)
{
    QString path = "unchanged";
    // Filling the list selects nothing. The index stays at -1, from which the first Next goes to
    // entry 0.
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_FALSE(list.Previous(path));
    EXPECT_EQ(path, "unchanged");
    ASSERT_TRUE(list.Next(path));
    EXPECT_EQ(path, "/p/a.png");
    EXPECT_FALSE(list.Previous(path));
    EXPECT_TRUE(list.Next(path));
    EXPECT_TRUE(list.Next(path));
    EXPECT_EQ(path, "/p/c.png");
    // A step past either end returns false and leaves the index where it was, here at 2.
    EXPECT_FALSE(list.Next(path));
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_TRUE(list.Previous(path));
    EXPECT_EQ(path, "/p/b.png");
    EXPECT_TRUE(list.GetCurrent(path));
    EXPECT_EQ(path, "/p/b.png");
}

TEST_F(CurrentFileListTest, FindGetAtInsertAndClear)
{
    EXPECT_EQ(list.Find("/p/c.png"), 2);
    EXPECT_EQ(list.Find("/P/C.PNG"), -1);
    EXPECT_EQ(list.GetAt(1), "/p/b.png");
    // GetAt makes the entry it returns the current one; a position outside the list returns an
    // empty text and does not move the index.
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.GetAt(3), "");
    EXPECT_EQ(list.GetAt(-1), "");
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // Inserting keeps the current index, which then names the entry now there.
    list.Insert("/p/0.png", 0);
    // A position past the end appends. The list is now 0, a, b, c, z, so index 1 names a.png where
    // it named b.png before.
    list.Insert("/p/z.png", 99);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.Find("/p/z.png"), 4);
    QString path;
    list.GetCurrent(path);
    EXPECT_EQ(path, "/p/a.png");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_FALSE(list.Next(path));
    // On an empty list GetCurrent still returns true and empties the path, unlike Next, so its
    // result does not tell whether there is an entry.
    EXPECT_TRUE(list.GetCurrent(path));
    EXPECT_EQ(path, "");
}
