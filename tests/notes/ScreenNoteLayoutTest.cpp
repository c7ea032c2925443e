// Screen notes as files and pictures: layout files written and read back, notes made from image
// and text files, what a note's picture looks like after zoom, rotation and mirroring, and
// layouts whose values no editing window would write.

#include "notes/CWndScreenPad.h"
#include "notes/ScreenNoteList.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "effects/SkewRotate.h"
#include "imaging/FCObjImage.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::TempPath;
using testsupport::WriteFile;

// 200 x 100: the left quarter transparent, the rest blue with a red 10 x 10 block at the top
// left of the opaque part, so that turns and mirrors can be told apart.
QString MakePicture(const QString& name = "note.png")
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(qRgba(32, 96, 200, 255));
    // Clears columns 0 to 49, so opaque blue starts at x = 50. The transparent part lets a test
    // read alpha 0 at a known place and follow it through a turn.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    // The block covers x 50 to 59 and y 0 to 9, off centre both ways. Each quarter turn, mirror or
    // flip therefore lands it somewhere else, which a block at the centre would not show.
    for (int y = 0; y < 10; ++y)
        for (int x = 50; x < 60; ++x)
            image.setPixel(x, y, qRgba(220, 20, 20, 255));
    const QString path = TempPath(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so need
    // a void function. A failed save is reported and the path is still returned.
    EXPECT_TRUE(image.save(path));
    return path;
}

// A file that cannot be opened is recorded as a failure, but the call goes on and hands back an
// empty string.
QString ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Call this before rendering or refreshing when a test expects exact sizes, since a shadow makes
// the picture larger than its source.
void NoShadow(ScreenNoteItem* note)
{
    note->NoteObj->GetShadow()->UseShadow = 0;
}

// Renders from the note's current fields instead of taking the pad's stored picture, so a test may
// change zoom, rotation or mirroring and call this without Refresh.
QImage Rendered(ScreenNoteItem* note)
{
    FCObjImage img;
    EXPECT_TRUE(note->RenderImage(img));
    return img.ToQImage();
}

// The list is one shared instance, so TearDown releases it to keep notes from reaching the next
// test. gtest builds a new fixture object per test, which fetches the instance again each time.
class ScreenNotes : public testing::Test
{
protected:
    void TearDown() override { ScreenNoteList::Release(); }
    ScreenNoteList* list = ScreenNoteList::Instance();
};

TEST_F(ScreenNotes, ALayoutOfThreeNotesIsWrittenInOrderAndOpensAgainWhereTheyStood)
{
    const QString picture = MakePicture();
    ScreenNoteItem* first = list->NewImageNote(picture);
    ScreenNoteItem* text = list->NewTextNoteFromText("Call back");
    ScreenNoteItem* third = list->NewImageNote(picture);
    ASSERT_TRUE(first && text && third);
    // The test sets no X or Y field, so the positions compared after loading must have been taken
    // from the pad windows when the layout was saved.
    first->Pad->GetSafeHwnd()->move(300, 200);
    third->Pad->GetSafeHwnd()->move(40, 500);
    first->Name = "first";
    first->Rotation = 90;
    text->Width = 420;
    third->UseAlpha = 1;
    third->Alpha = 40;

    const QString path = TempPath("three.spl");
    ASSERT_TRUE(list->SaveLayoutFile(path));
    const QString file = ReadFile(path);
    EXPECT_TRUE(file.contains("<Count>\"3\"</Count>")) << file.toStdString();
    // One key per note, "0" to "2", and the values of each in their order, Width and Height once.
    const QStringList order = {"X", "Y", "xRatio", "yRatio", "Width", "Height", "Name",
                               "IsImageNote", "Alpha", "UseAlpha", "Rotation", "Mirror", "Flip",
                               "NoteObj"};
    for (int i = 0; i < 3; ++i) {
        // The lazy group ends at the first closing tag of the same number, and the dot has to
        // match line breaks because a note's body may span lines.
        const QRegularExpression key(QString("<%1>(.*?)</%1>").arg(i),
                                     QRegularExpression::DotMatchesEverythingOption);
        const QString body = key.match(file).captured(1);
        ASSERT_FALSE(body.isEmpty()) << i;
        QStringList names;
        // A name is collected when its tag opens at depth 0. For instance <X> is noted and raises
        // the depth to 1, </X> lowers it to 0 again; tags nested in NoteObj open at depth 1 or
        // more and are passed over.
        int depth = 0;
        for (auto it = QRegularExpression("<(/?)([A-Za-z0-9_]+)>").globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == "/")
                --depth;
            else if (depth++ == 0)
                names << m.captured(2);
        }
        // Comparing whole lists catches a changed order, an absent value and a value written
        // twice.
        EXPECT_EQ(names, order) << i;
    }

    // Emptied first, so that the three notes counted after the load come from the file.
    list->CloseAll();
    EXPECT_EQ(list->GetCount(), 0);
    ASSERT_TRUE(list->LoadLayoutFile(path));
    ASSERT_EQ(list->GetCount(), 3);
    const ScreenNoteItem* back[] = {list->GetAt(0), list->GetAt(1), list->GetAt(2)};
    EXPECT_EQ(back[0]->Pad->GetSafeHwnd()->pos(), QPoint(300, 200));
    EXPECT_EQ(back[0]->Name, "first");
    EXPECT_EQ(back[0]->Rotation, 90);
    EXPECT_EQ(back[1]->IsImageNote, 0);
    EXPECT_EQ(back[1]->Width, 420);
    EXPECT_EQ(dynamic_cast<CTextObj*>(back[1]->NoteObj.get())->GetTextStyle()->Text, "Call back");
    EXPECT_EQ(back[2]->Pad->GetSafeHwnd()->pos(), QPoint(40, 500));
    EXPECT_EQ(back[2]->Alpha, 40);
    EXPECT_EQ(back[2]->UseAlpha, 1);
    // A turned note's pad is the turned picture.
    EXPECT_EQ(back[0]->Pad->GetPicture().size(), Rendered(list->GetAt(0)).size());
}

TEST_F(ScreenNotes, ALayoutWhoseSecondNoteLacksAValueKeepsTheFirstAndFails)
{
    const QString picture = MakePicture();
    list->NewImageNote(picture);
    list->NewImageNote(picture);
    const QString path = TempPath("broken.spl");
    ASSERT_TRUE(list->SaveLayoutFile(path));
    QString file = ReadFile(path);
    // The search for Flip starts at the second note's key; from the start of the text it would hit
    // the first note's Flip and spoil the wrong one.
    const int second = file.indexOf("<1>");
    const int flip = file.indexOf("<Flip>", second);
    // The 7 is the length of the closing tag, so the element goes as a whole and the text around
    // it stays well formed. Count still says 2.
    file.remove(flip, file.indexOf("</Flip>", flip) + 7 - flip);
    WriteFile("broken.spl", file.toUtf8());

    list->CloseAll();
    EXPECT_FALSE(list->LoadLayoutFile(path));
    // A failing load is not rolled back: the note read before the error stays in the list.
    EXPECT_EQ(list->GetCount(), 1);
}

// A layout whose picture cannot be read fails with the picture's name and the reason.
TEST_F(ScreenNotes, ALayoutWhosePictureFailsSaysWhichAndWhy)
{
    struct Case
    {
        const char* what;
        // Runs after the layout is saved and the notes are closed, so the picture is intact while
        // the note is made and the failure belongs to the load.
        std::function<void(const QString&)> spoil;
        const char* reason; // a part of the reason
    } cases[] = {
        {"gone", [](const QString& p) { QFile::remove(p); }, "No such file or directory"},
        {"no picture inside",
         [](const QString& p) { WriteFile(QFileInfo(p).fileName(), QByteArray(300, 'x')); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the case's index, giving spoilt-0.png and spoilt-1.png, so the
        // cases do not share a picture file.
        const QString picture = MakePicture(QString("spoilt-%1.png").arg(&c - cases));
        list->NewImageNote(picture);
        const QString path = TempPath("spoilt.spl");
        ASSERT_TRUE(list->SaveLayoutFile(path));
        list->CloseAll();
        c.spoil(picture);
        QString why;
        EXPECT_FALSE(list->LoadLayoutFile(path, &why));
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_TRUE(why.startsWith(picture + ": ")) << why.toStdString();
        // The 2 stands for the colon and space after the path; at least one more character has to
        // follow.
        EXPECT_GT(why.size(), picture.size() + 2) << "no reason";
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
    }
}

TEST_F(ScreenNotes, HostileLayoutValuesAreClampedAndTheCountIsNotBelieved)
{
    list->NewImageNote(MakePicture());
    const QString path = TempPath("hostile.spl");
    ASSERT_TRUE(list->SaveLayoutFile(path));
    QString file = ReadFile(path);
    const std::pair<const char*, const char*> values[] = {
        {"Count", "1000000000"}, {"Alpha", "1000"}, {"xRatio", "100000"}, {"Width", "-5"},
        {"Height", "99999999"}, {"Rotation", "-720"}};
    // replace changes every match in the text, at whatever depth the tag stands. The pattern stops
    // at the next tag, so elements holding other elements are left alone.
    for (const auto& [name, value] : values)
        file.replace(QRegularExpression(QString("<%1>[^<]*</%1>").arg(name)),
                     QString("<%1>\"%2\"</%1>").arg(name, value));
    WriteFile("hostile.spl", file.toUtf8());
    list->CloseAll();

    // One note key is there: the second of a billion is missing and ends the load.
    EXPECT_FALSE(list->LoadLayoutFile(path));
    ASSERT_EQ(list->GetCount(), 1);
    const ScreenNoteItem* note = list->GetAt(0);
    // Each value comes back at a limit: Alpha 1000 as 100, xRatio 100000 as 600, Width -5 as 1,
    // Height 99999999 as 1536. Rotation -720 is two full turns and comes back as 0.
    EXPECT_EQ(note->Alpha, 100);
    EXPECT_EQ(note->xRatio, 600);
    EXPECT_EQ(note->Width, 1);
    EXPECT_EQ(note->Height, 1536);
    EXPECT_EQ(note->Rotation, 0);
    // 600 % of 200 x 100 fits the largest pad.
    ASSERT_TRUE(note->HasWindow());
    EXPECT_LE(note->Pad->GetPicture().width(), ScreenNoteItem::kMaxPadSide);
}

TEST_F(ScreenNotes, AZoomBeyondTheLargestPadIsCutAndSaysSo)
{
    QImage big(3000, 20, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(TempPath("wide.png")));
    ScreenNoteItem* note = list->NewImageNote(TempPath("wide.png"));
    ASSERT_TRUE(note);
    // The shadow would add its offset to the picture and upset the exact width and height below.
    NoShadow(note);
    note->xRatio = 600;
    // The checks read the pad's stored picture, so the new zoom has to be applied with Refresh
    // first.
    note->Refresh();
    EXPECT_TRUE(note->m_bCut);
    EXPECT_EQ(note->Pad->GetPicture().width(), ScreenNoteItem::kMaxPadSide);
    // Zoomed, the picture would be 18000 x 120. The height shrinks by the same factor as the
    // width, in whole numbers: 120 * 8192 / 18000 = 54, rounded down from 54.6.
    EXPECT_EQ(note->Pad->GetPicture().height(), 20 * 6 * 8192 / 18000);
}

TEST_F(ScreenNotes, ZoomRotationAndMirrorShapeThePicture)
{
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    NoShadow(note);
    const QRgb red = qRgb(220, 20, 20);
    struct Case
    {
        int zoom, rotation, mirror, flip;
        QSize size;
        // Worked from (52, 2), two pixels inside the block's corner: 90 degrees sends (x, y) to
        // (99 - y, x) = (97, 52), 180 to (199 - x, 99 - y) = (147, 97), and 270 to (y, 199 - x) =
        // (2, 147).
        QPoint redAt; // a pixel of the red block
        QPoint clearAt; // a pixel of the transparent quarter
    } cases[] = {
        {100, 0, 0, 0, {200, 100}, {52, 2}, {10, 50}},
        {200, 0, 0, 0, {400, 200}, {104, 4}, {20, 100}},
        {0, 0, 0, 0, {200, 100}, {52, 2}, {10, 50}},       // zoom 0: the rendered size
        {100, 90, 0, 0, {100, 200}, {97, 52}, {50, 10}},   // clockwise: the top row goes right
        {100, 180, 0, 0, {200, 100}, {147, 97}, {190, 50}},
        {100, 270, 0, 0, {100, 200}, {2, 147}, {50, 190}},
        {100, 0, 1, 0, {200, 100}, {147, 2}, {190, 50}},   // mirror: left and right exchanged
        {100, 0, 0, 1, {200, 100}, {52, 97}, {10, 50}},    // flip: top and bottom exchanged
    };
    for (const Case& c : cases) {
        // One note serves all cases, so each sets all four fields and nothing carries over from
        // the case before.
        note->xRatio = c.zoom;
        note->Rotation = c.rotation;
        note->Mirror = c.mirror;
        note->Flip = c.flip;
        const QImage image = Rendered(note);
        const auto label = testing::Message() << "zoom " << c.zoom << " rotation " << c.rotation
                                              << " mirror " << c.mirror << " flip " << c.flip;
        EXPECT_EQ(image.size(), c.size) << label;
        // The mask drops the alpha byte, leaving the colour to be compared.
        EXPECT_EQ(image.pixel(c.redAt) & 0xFFFFFF, red & 0xFFFFFF) << label;
        EXPECT_EQ(qAlpha(image.pixel(c.clearAt)), 0) << label;
    }
    // Any other angle is the free rotation's picture.
    note->xRatio = 100;
    // The last case leaves Flip at 1, which would turn the 45 degree picture over and break the
    // comparison.
    note->Mirror = note->Flip = 0;
    note->Rotation = 45;
    FCObjImage expected;
    ASSERT_TRUE(expected.Load(MakePicture("again.png").toStdString()));
    expected.ConvertToTrueColor(32);
    FCPixelRotate rotate(45);
    expected.ApplyProcessor(rotate);
    // Equality covers size and pixels, so it also relies on the shadow being off and the zoom
    // being 100.
    EXPECT_EQ(Rendered(note), expected.ToQImage());
}

TEST_F(ScreenNotes, TheDefaultShadowWidensThePictureByItsOffset)
{
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    const ObjShadow* shadow = note->NoteObj->GetShadow();
    // The later checks mean nothing without a shadow, so the test stops here if the default has
    // none.
    ASSERT_TRUE(shadow->UseShadow);
    const QImage image = Rendered(note);
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 100);
    // Below the opaque part's bottom-right corner lies its shadow, not the desktop.
    EXPECT_GT(qAlpha(image.pixel(200 + shadow->xShadow / 2, 100 + shadow->yShadow / 2)), 0);
}

TEST_F(ScreenNotes, TextNotesReadAtMost65536BytesAndNothingBadMakesANote)
{
    testsupport::AnswerPrompts prompts;
    // 70000 bytes of lines, the cut falling inside a two-byte letter.
    QByteArray bytes = QByteArray("note line\n").repeated(6553) + "abcde";
    ASSERT_EQ(bytes.size(), 65535);
    // Taken before the two-byte letter is added. Its first byte is the 65536th and its second
    // falls past the limit, so the expected text has neither the letter nor a replacement
    // character.
    const QString kept = QString::fromUtf8(bytes);
    bytes += "\xC3\xA9";
    // Adds 4463 more bytes; reading beyond the limit would show up as a run of b.
    bytes += QByteArray(70000 - bytes.size(), 'b');
    ScreenNoteItem* note = list->NewTextNote(WriteFile("long.txt", bytes));
    ASSERT_TRUE(note);
    const QString text = dynamic_cast<CTextObj*>(note->NoteObj.get())->GetTextStyle()->Text;
    EXPECT_EQ(text, kept);
    // Bad sequences are shown replaced.
    ScreenNoteItem* bad = list->NewTextNote(WriteFile("bad.txt", "ok \xFF done"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(dynamic_cast<CTextObj*>(bad->NoteObj.get())->GetTextStyle()->Text,
              QString("ok %1 done").arg(QChar(0xFFFD)));

    // The count is compared as well as the null results, to catch a note that is left in the list
    // although the call reports failure.
    const int before = list->GetCount();
    EXPECT_EQ(list->NewTextNote(WriteFile("empty.txt", "")), nullptr);
    EXPECT_EQ(list->NewTextNote(TempPath("missing.txt")), nullptr);
    EXPECT_EQ(list->NewImageNote(WriteFile("not-a-picture.png", "plain words")), nullptr);
    EXPECT_EQ(list->NewImageNote(TempPath("missing.png")), nullptr);
    EXPECT_EQ(list->GetCount(), before);
}

TEST_F(ScreenNotes, ACloneStandsAtTheCornerWithTheSamePictureAndNoName)
{
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->Name = "original";
    note->Rotation = 90;
    // Brings the original's pad up to date with the rotation, since the two pads' pictures are
    // compared below.
    note->Refresh();
    // Moved away from the corner so that a clone copying the original's position would fail the
    // check for (0, 0).
    note->Pad->GetSafeHwnd()->move(500, 300);
    ASSERT_TRUE(list->CloneNote(note));
    ASSERT_EQ(list->GetCount(), 2);
    const ScreenNoteItem* clone = list->GetAt(1);
    EXPECT_EQ(clone->Name, "");
    EXPECT_EQ(clone->Rotation, 90);
    ASSERT_TRUE(clone->HasWindow());
    EXPECT_EQ(clone->Pad->GetSafeHwnd()->pos(), QPoint(0, 0));
    EXPECT_EQ(clone->Pad->GetPicture(), note->Pad->GetPicture());
    // The copy is its own: changing the original's object leaves the clone's.
    EXPECT_NE(clone->NoteObj.get(), note->NoteObj.get());
}

} // namespace
