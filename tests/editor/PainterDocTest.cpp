// The editor document with files on disk: new documents, opening, every edit one undo step from
// start to end, saving as an image and as a multi-layer file, what a failed or refused save
// leaves, browsing a folder, the pages of GIF and TIFF files, and the capture hand-over.

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/CEllipseObj.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "imaging/FCPixelFill.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"
#include "platform/framework/Prompts.h"
#include "platform/registry/AppProfile.h"
#include "platform/shell/PathText.h"
#include "settings/CurrentFileList.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gif_lib.h>
#include <tiffio.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <sys/stat.h>
#include <sys/resource.h>
#include <typeinfo>
#include <unistd.h>

using namespace editor_ids;
using namespace editortest;
using testsupport::AnswerPrompts;
using testsupport::ChooseFile;
using testsupport::TempPath;

namespace {

// Sets the result alone and leaves the rest of the answer at its defaults, so it suits prompts
// answered by a button (IDCANCEL, IDNO, IDYES). A prompt that wants a path is answered with
// ChooseFile.
PromptAnswer Answer(int result)
{
    PromptAnswer a;
    a.result = result;
    return a;
}

// Reads the whole file for a before-and-after comparison. A file that cannot be opened gives an
// empty array, the same as an empty file, so a test that needs the file to exist has to make sure
// of that itself.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --- new documents -----------------------------------------------------------------------------

struct NewCase
{
    const char* name;
    // Stored as it stands under "transparent": 0 gives opaque pixels, 1 gives pixels of alpha 0.
    int transparent;
    DWORD expected; // 0xAARRGGBB of every pixel
};

class NewDocument : public ::testing::TestWithParam<NewCase>
{
};

// The settings have to be stored before OnNewDocument, which takes size, colour and transparency
// from them. A COLORREF keeps red in its low byte while the expected pixels keep it in bits 16 to
// 23, so 0x0000FF becomes 0xFFFF0000. With "transparent" at 1 the colour stays and only the alpha
// drops, giving 0x00FF0000.
TEST_P(NewDocument, StoredSettingsMakeTheBackgroundLayer)
{
    appprofile::WriteProfileInt("doc property", "width", 30);
    appprofile::WriteProfileInt("doc property", "height", 20);
    appprofile::WriteProfileInt("doc property", "color", 0x0000FF); // a COLORREF: red
    appprofile::WriteProfileInt("doc property", "transparent", GetParam().transparent);
    TestDoc doc;
    // Attached before the document is filled, so the one hint that OnNewDocument sends is in the
    // log.
    HintLog log(doc);
    ASSERT_TRUE(doc.OnNewDocument());
    const FCObjCanvas& canvas = doc.GetCanvas();
    ASSERT_EQ(canvas.GetLayerCount(), 1);
    EXPECT_EQ(canvas.Width(), 30);
    EXPECT_EQ(canvas.Height(), 20);
    const FCObjLayer* layer = canvas.GetLayer(0);
    EXPECT_EQ(layer->Name, "background");
    EXPECT_EQ(layer->Locked, 1);
    EXPECT_EQ(layer->GetGraphObjPos().x, 0);
    EXPECT_EQ(layer->Width(), 30);
    EXPECT_EQ(Px(*layer, 0, 0), GetParam().expected);
    // The last pixel of a 30 x 20 layer, so together with (0, 0) both ends of the pixel data are
    // checked.
    EXPECT_EQ(Px(*layer, 29, 19), GetParam().expected);
    // A new document counts as modified before any edit. The tests below that expect a question
    // about saving from a fresh document depend on this.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.hints, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Editor, NewDocument,
                         ::testing::Values(NewCase{"Opaque", 0, 0xFFFF0000},
                                           NewCase{"Transparent", 1, 0x00FF0000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a larger paste enlarges the picture and the colour it adds: read when a document is
// made, both written back when it goes; storing the editor's options writes the colour alone.
TEST(LargeImageSettings, AreReadWhenADocumentIsMadeAndWrittenUnderTheirNames)
{
    // These two values must be in the profile before the document is constructed, as the
    // constructor is what reads them.
    appprofile::WriteProfileInt("AutoLargeImage", "", 0);
    appprofile::WriteProfileInt("AutoLargeImage", "Color", 0x123456);
    {
        TestDoc doc;
        EXPECT_FALSE(doc.GetAutoEnlarge());
        EXPECT_EQ(doc.GetLargeImageColor(), 0x123456u);
        // Changes the profile behind the living document, which still holds 0. The 5 survives
        // StorePainterOptions, which shows that this call leaves the enlarge setting alone. The
        // default of 9 passed when reading is neither value, so a missing entry could not pass for
        // either.
        appprofile::WriteProfileInt("AutoLargeImage", "", 5);
        doc.StorePainterOptions(-1, 0x00FF00);
        EXPECT_EQ(appprofile::GetProfileInt("AutoLargeImage", "", 9), 5u);
        EXPECT_EQ(appprofile::GetProfileInt("AutoLargeImage", "Color", 0), 0x00FF00u);
    }
    // The destructor has run and put the document's own 0 over the 5. The colour is the one given
    // to StorePainterOptions, not the 0x123456 read at the start, so the document took the new
    // colour over as well as storing it.
    EXPECT_EQ(appprofile::GetProfileInt("AutoLargeImage", "", 9), 0u);
    EXPECT_EQ(appprofile::GetProfileInt("AutoLargeImage", "Color", 0), 0x00FF00u);
}

// The number in the title comes from a count shared by the documents and not from each document
// itself. The exact titles hold only if that count is at its start when this test runs.
TEST(NewDocumentTitle, CountsAcrossDocumentsAndASizeOfZeroMakesNoLayer)
{
    TestDoc first, second;
    ASSERT_TRUE(first.OnNewDocument());
    ASSERT_TRUE(second.OnNewDocument());
    EXPECT_EQ(first.GetTitle(), "New document 1");
    EXPECT_EQ(second.GetTitle(), "New document 2");
    appprofile::WriteProfileInt("doc property", "width", 0);
    TestDoc empty;
    // A width of 0 is no failure: the call still returns true, but the canvas is left with no
    // layer. Code that takes GetLayer(0) of a new document has to allow for that.
    ASSERT_TRUE(empty.OnNewDocument());
    EXPECT_EQ(empty.GetCanvas().GetLayerCount(), 0);
}

// --- the proposed name of a first save ---------------------------------------------------------

struct NameCase
{
    const char* title;
    // Selects the extension of the proposed name: in the cases below 3 gives .jpg, 4 gives .png
    // and 9 gives .wbm.
    int saveType;
    const char* proposed;
};

class ProposedName : public ::testing::TestWithParam<NameCase>
{
};

// Runs Save As and cancels its dialog, so the request can be examined without a file being
// written. A title holding "/" or "%" is not used in part but replaced whole by "UntitledImage":
// "a/b" with type 4 is proposed as "UntitledImage.png".
TEST_P(ProposedName, FromTheTitleAndTheSaveType)
{
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetTitle(GetParam().title);
    doc.SetSaveType(GetParam().saveType, 24);
    AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDCANCEL); });
    // The command's return value alone is not judged, as it may only say that the command was
    // handled. The check fails when the command returns true and the document has also gained a
    // path, which a cancelled dialog must not give it.
    EXPECT_FALSE(RunCommand(doc, ID_FILE_SAVE_AS) && doc.GetPathName().size());
    // Has to stop the test when it fails, because the next line takes the front of the list.
    ASSERT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
    const PromptRequest asked = prompts.Of(PromptRequest::ImageFile).front(); // Of gives a copy
    EXPECT_EQ(asked.path, GetParam().proposed);
    EXPECT_EQ(asked.text, "Save Image");
    // Only these two flags are required; the mask lets the dialog be asked for with others as
    // well.
    EXPECT_EQ(asked.flags & (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST),
              OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    EXPECT_EQ(doc.GetSaveType(), GetParam().saveType); // cancel keeps type and depth
    EXPECT_EQ(doc.GetSaveDepth(), 24);
}

INSTANTIATE_TEST_SUITE_P(Editor, ProposedName,
                         ::testing::Values(NameCase{"a/b", 4, "UntitledImage.png"},
                                           NameCase{"50%", 4, "UntitledImage.png"},
                                           NameCase{"photo", 4, "photo.png"},
                                           NameCase{"photo", 9, "photo.wbm"},
                                           NameCase{"photo", 3, "photo.jpg"}));

// --- opening -----------------------------------------------------------------------------------

TEST(Open, AnImageBecomesOneLockedLayerAndBadFilesChangeNothing)
{
    const QString png = TempPath("rgb.jpg");
    // The pixels go in with 24 bits and no alpha, yet the layer is expected to have 32 bits below:
    // opening converts whatever depth the file has.
    SaveImage(Solid(13, 7, 0xFF204060).convertToFormat(QImage::Format_RGB888), png);
    TestDoc doc;
    HintLog log(doc);
    ASSERT_TRUE(doc.OnOpenDocument(png));
    ASSERT_EQ(doc.GetCanvas().GetLayerCount(), 1);
    const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
    EXPECT_EQ(layer->ColorBits(), 32);
    EXPECT_EQ(layer->Width(), 13);
    EXPECT_EQ(layer->Locked, 1);
    // Opening is no edit. It leaves nothing to undo and does not mark the document modified,
    // unlike OnNewDocument.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QFileInfo(png).absoluteFilePath());
    EXPECT_EQ(log.hints, std::vector<int>{1});

    // Damaged, cut, empty and unknown files, and a ".qvi" that is none.
    const QString cut = TempPath("cut.png");
    QByteArray bytes = Bytes(png);
    SaveImage(Solid(13, 7, 0xFF204060), cut);
    bytes = Bytes(cut);
    QFile f(cut);
    // Opening for writing only empties the file first, so what remains after the write is exactly
    // the first half of its former bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.left(bytes.size() / 2));
    f.close();
    const QString fake = TempPath("fake.qvi");
    QFile q(fake);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("QVI but not really");
    q.close();
    const QString notes = TempPath("notes.txt");
    QFile n(notes);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write("no picture");
    n.close();
    // The picture that is open now. Each failed opening below must leave the same pixels and the
    // same title, so a document may not drop its old content until the new file has been read.
    const std::vector<BYTE> before = Flattened(doc, 0, 0);
    // Each says why: the reader's reason, or the system's.
    const std::pair<QString, QString> cases[] = {
        {cut, "png: "},
        {fake, "not a multi-layer picture"},
        {TempPath("missing.png"), "No such file or directory"},
        {notes, "damaged or not a picture"},
    };
    for (const auto& [bad, why] : cases) {
        // A new recorder for each file, so the count of one message box and the front of the list
        // belong to this file alone.
        AnswerPrompts prompts;
        EXPECT_FALSE(doc.OnOpenDocument(bad)) << bad.toStdString();
        ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
        const QString text = prompts.asked.front().text;
        // The message is built from a fixed start, the path as it was given, a blank line and then
        // the reason. Only part of the reason is compared, since the rest is the reader's own
        // wording.
        EXPECT_TRUE(text.startsWith("failed to open " + bad + "\n\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(why)) << text.toStdString();
        EXPECT_EQ(Flattened(doc, 0, 0), before);
        EXPECT_EQ(doc.GetTitle(), QFileInfo(png).absoluteFilePath());
    }
    // An empty path is refused as well.
    EXPECT_FALSE(doc.OnOpenDocument({}));
}

// A photo larger than the screen, opened to be looked at, holds no whole picture; whatever uses
// its pixels next (a save of either kind, a flattening as copy and the outputs make, an edit and
// its undo) gets the pixels of the file as it was when opened, though it changed on disk since.
TEST(Open, ALargePhotoIsReadWholeOnlyWhenItsPixelsAreUsed)
{
    // The picture has to be large enough for its pixels to be left in the file at opening, which
    // the PixelsDeferred check below confirms for every use.
    const QString path = TempPath("large-photo.jpg");
    QImage photo(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 3 + x / 5) & 0xFF, ((x ^ y) * 5) & 0xFF));
    // Decoded from the saved file and not taken from the photo in memory, because JPEG changes
    // pixels: only a decoding of the same file can be compared byte for byte.
    FCObjImage whole;
    const auto writePhoto = [&](QRgb tint) {
        // A tint of 0 writes the patterned photo, any other value a picture of that one colour.
        // qRgb sets the alpha to 255, so even black made with it would differ from 0 and count as
        // a tint.
        QImage tinted = photo;
        tinted.fill(tint);
        ASSERT_TRUE((tint ? tinted : photo).save(path, "JPG", 90));
    };
    writePhoto(0);
    ASSERT_TRUE(whole.Load(path.toStdString()));
    // Brought to the 32 bits that an opened layer has, so the two flattenings can match.
    whole.ConvertToTrueColor(32);
    TestDoc reference;
    reference.SetDocumentImage(&whole);
    // What each use must produce: the patterned photo placed in a document as a whole image and
    // flattened with the same background as in the uses.
    const std::vector<BYTE> want = Flattened(reference, 0xFFFFFF, 255);

    struct Use
    {
        const char* name;
        std::function<std::vector<BYTE>(TestDoc&)> use; // the picture the use made
    };
    const Use uses[] = {
        {"saved as a picture",
         [](TestDoc& doc) {
             // PNG loses nothing, so the reopened file has to give the very pixels of the
             // reference. A save made from a reduced picture would fail here.
             const QString saved = TempPath("large-photo-saved.png");
             EXPECT_TRUE(doc.DoSave(saved, FALSE));
             TestDoc reopened;
             EXPECT_TRUE(reopened.OnOpenDocument(saved));
             return Flattened(reopened, 0xFFFFFF, 255);
         }},
        {"saved with its layers",
         [](TestDoc& doc) {
             const QString saved = TempPath("large-photo-saved.qvi");
             // The multi-layer save answers 1 when the file was written and 0 when it was not, as
             // the refused and failed saves further down show.
             EXPECT_EQ(doc.DoSaveMultiLayer(saved, FALSE), 1);
             TestDoc reopened;
             EXPECT_TRUE(reopened.OnOpenDocument(saved));
             return Flattened(reopened, 0xFFFFFF, 255);
         }},
        {"flattened", [](TestDoc& doc) { return Flattened(doc, 0xFFFFFF, 255); }},
        {"edited and undone",
         [](TestDoc& doc) {
             doc.ExecuteCommand(new FCCmdImgPixelProcessor(
                 new FCPixelFillColor(RGBQUAD{0, 0xC0, 0, 0}, 255)));
             // Proves that the fill took effect before it is undone; otherwise an edit that did
             // nothing would pass. RGBQUAD lists blue, green, red, so {0, 0xC0, 0, 0} reads back
             // as 0x00C000. The mask leaves the alpha out.
             EXPECT_EQ(doc.GetCanvas().GetLayer(0)->GetPixelData(5, 5) & 0xFFFFFF, 0x00C000u);
             doc.Undo();
             return Flattened(doc, 0xFFFFFF, 255);
         }},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.name);
        // The turn before left the file in one flat colour, so the pattern must be written again
        // before this document opens it.
        writePhoto(0);
        TestDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        const FCObjLayer* layer = doc.GetCanvas().GetLayer(0);
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->PixelsDeferred());
        // Size and depth are already those of the whole picture while its pixels are still
        // deferred.
        EXPECT_EQ(layer->Width(), 2400);
        EXPECT_EQ(layer->ColorBits(), 32);
        // Replaces the file while the document is open. A use that simply read the path again
        // would get this red instead of the pattern.
        writePhoto(qRgb(200, 10, 10));
        EXPECT_TRUE(u.use(doc) == want);
        // After the use the layer holds its pixels itself and no longer counts as deferred.
        EXPECT_FALSE(doc.GetCanvas().GetLayer(0)->PixelsDeferred());
    }
}

TEST(Open, AModifiedDocumentOffersToSaveFirstAndCancelKeepsIt)
{
    const QString a = TempPath("a.png");
    SaveImage(Solid(4, 4, 0xFF0000FF), a);
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Cancel on the question about the unsaved new document must stop the opening before anything
    // is replaced.
    AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDCANCEL); });
    EXPECT_FALSE(doc.OnOpenDocument(a));
    // The width a new document has when this test stores none. A "width" left in the profile by
    // another test would break this line, while the 4 of the file would mean that it was opened
    // after all.
    EXPECT_EQ(doc.GetCanvas().Width(), 640);
    EXPECT_TRUE(doc.IsModified());
}

// --- end to end --------------------------------------------------------------------------------

struct LayerFacts
{
    std::string name;
    // The run-time class of the layer, so a shape layer that came back from a file as plain pixels
    // would be noticed even if it looked the same.
    std::string kind;
    std::vector<BYTE> pixels;
    POINT pos;
    PACK_Layer props;
};

// Copies everything out of the layers, in the order of the canvas, so two documents can be
// compared field by field.
std::vector<LayerFacts> Facts(const CPainterDoc& doc)
{
    std::vector<LayerFacts> facts;
    for (int i = 0; i < doc.GetCanvas().GetLayerCount(); ++i) {
        const FCObjLayer* l = doc.GetCanvas().GetLayer(i);
        facts.push_back({l->Name, typeid(*l).name(), PixelsOf(*l), l->GetGraphObjPos(),
                         l->Properties()});
    }
    return facts;
}

// compare -metric AE: the number of pixels that differ, on stderr.
QString DifferingPixels(const QString& a, const QString& b)
{
    // ImageMagick's compare reads both files with its own decoders, so a fault shared by this
    // program's writer and reader would still show. The "null:" output throws the difference
    // picture away, as only the count is wanted.
    QProcess compare;
    compare.start("compare", {"-metric", "AE", a, b, "null:"});
    // Waits up to 30 seconds. The text returned instead of a count can never equal the "0" a
    // caller expects, so a missing or hanging tool fails the test.
    if (!compare.waitForFinished(30000))
        return "compare did not finish";
    return QString::fromLocal8Bit(compare.readAllStandardError()).trimmed();
}

// Each step adds one flattened picture to a list whose first entry is the opened file, so entry i
// is the document after i edits. The list is then walked backwards by undo and forwards by redo. A
// new step belongs among the others, and each has to be exactly one undo step.
TEST(EndToEnd, EveryStepUndoesAndRedoesExactlyAndSurvivesBothFileKinds)
{
    const QString source = TempPath("ramp.png");
    SaveImage(AlphaRamp(64, 48), source);
    const QString white = TempPath("white-mask.png");
    SaveImage(Solid(8, 8, 0xFFFFFFFF), white);

    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    ASSERT_EQ(doc.GetCanvas().GetLayerCount(), 1);
    {
        // The opened pixels are the file's: the ramp's alpha and colour, unpremultiplied.
        const FCObjLayer* base = doc.GetCanvas().GetLayer(0);
        // The value is 0x28280F80: alpha 40, red 40, green 15, blue 128. Had the colour been left
        // multiplied by its alpha, the red would be near 40 * 40 / 255, about 6.
        EXPECT_EQ(Px(*base, 10, 3), DWORD(40) << 24 | DWORD(40) << 16 | DWORD(15) << 8 | 128);
    }

    std::vector<std::vector<BYTE>> states{Flattened(doc, 0xFFFFFF, 0)};
    // A blank layer is transparent: the one step that shows nothing.
    const auto step = [&](const char* what, const std::function<void()>& edit) {
        edit();
        // Taken right after the edit, so it is both the result of this step and the "before" of
        // the next.
        states.push_back(Flattened(doc, 0xFFFFFF, 0));
        if (std::string(what) != "blank layer")
            EXPECT_NE(states.back(), states[states.size() - 2]) << what << " changed nothing";
        // After n edits the list holds n + 1 pictures and the undo list must hold n commands. An
        // edit that made two commands, or none, would shift every later comparison.
        EXPECT_EQ(doc.GetCanvas().GetUndoCount(), int(states.size()) - 1) << what;
    };
    step("ellipse", [&] {
        // Covers x 8 to 40 and y 6 to 30, and so overlaps the blank layer's rectangle added next
        // (20, 10 to 60, 40). Without an overlap, changing the order of the two could not show in
        // the picture.
        auto* ellipse = new CEllipseObj(FlatStyle(0xC0FF8000));
        ellipse->SetTopLeft(8, 6);
        ellipse->SetBottomRight(40, 30);
        doc.CommitShape(ellipse, 0);
    });
    step("blank layer", [&] { doc.AddBlankLayer(RECT{20, 10, 60, 40}, 0x00FF00); });
    step("fill", [&] {
        // Filled at 128 of 255, so what lies beneath still shows through.
        doc.ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillColor(RGBQUAD{0, 0xC0, 0, 0}, 128)));
    });
    step("move down", [&] { ASSERT_TRUE(RunCommand(doc, ID_LAYER_MOVE_DOWN)); });
    step("merge down", [&] { ASSERT_TRUE(RunCommand(doc, ID_LAYER_MERGE_DOWN)); });
    step("expand", [&] { doc.ExpandCanvas(0, 0, 8, 4); });
    step("clip", [&] {
        // Merging has brought three layers (picture, ellipse, filled) down to two, so index 1 is
        // the last one there is.
        doc.SetCurrentLayer(1);
        doc.ClipLayer(white, RECT{30, 20, 50, 30}, 0, 1, 0);
    });
    const std::vector<BYTE> final = states.back();
    EXPECT_EQ(doc.GetCanvas().GetLayerCount(), 2);

    // Starts at the last entry but one, since the last is the present state. Seven edits give
    // eight entries, so i runs from 6 to 0 and seven undos must use up the list.
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(RunCommand(doc, ID_EDIT_UNDO));
        EXPECT_EQ(Flattened(doc, 0xFFFFFF, 0), states[size_t(i)]) << "undo to state " << i;
    }
    // Every command has been taken back, so the count and the enabling of the command have to
    // agree that nothing is left.
    EXPECT_FALSE(IsEnabled(doc, ID_EDIT_UNDO));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(RunCommand(doc, ID_EDIT_REDO));
        EXPECT_EQ(Flattened(doc, 0xFFFFFF, 0), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(IsEnabled(doc, ID_EDIT_REDO));

    // The multi-layer file keeps every layer as it is; the document stays bound to its file.
    const QString qvi = TempPath("work.qvi");
    {
        AnswerPrompts prompts([&](const PromptRequest&) { return ChooseFile(qvi); });
        ASSERT_TRUE(RunCommand(doc, ID_SAVE_MULTI_LAYER));
        EXPECT_EQ(prompts.asked.front().filter, "Quorvex Multi-Layer File(*.qvi)|*.qvi||");
    }
    EXPECT_FALSE(doc.IsModified());
    // A multi-layer save clears the modified flag but does not rename the document: a later plain
    // save still goes to the PNG it was opened from.
    EXPECT_EQ(doc.GetPathName(), QFileInfo(source).absoluteFilePath());
    TestDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(qvi));
    const auto a = Facts(doc), b = Facts(reopened);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name) << i;
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].pixels, b[i].pixels) << i;
        EXPECT_EQ(a[i].pos.x, b[i].pos.x) << i;
        EXPECT_EQ(a[i].props.Alpha, b[i].props.Alpha) << i;
    }
    EXPECT_EQ(Flattened(reopened, 0xFFFFFF, 0), final);

    // Saved as PNG: the flattening, uncovered pixels (the expanded margin) clear or opaque.
    for (bool transparent : {false, true}) {
        doc.SetCanvasColour(0xFFFFFF, transparent);
        const QString out = TempPath(transparent ? "clear.png" : "opaque.png");
        // Chooses the file at a depth of 32 bits, without which the transparent case could not
        // keep its alpha, and says yes to any other question on the way.
        AnswerPrompts prompts([&](const PromptRequest& r) {
            return r.kind == PromptRequest::ImageFile ? ChooseFile(out, 32) : Answer(IDYES);
        });
        ASSERT_TRUE(RunCommand(doc, ID_FILE_SAVE_AS));
        EXPECT_EQ(doc.GetPathName(), out);
        // After Save As the title is the bare file name, whereas after opening a file it is the
        // full path.
        EXPECT_EQ(doc.GetTitle(), QFileInfo(out).fileName());
        FCObjImage expected;
        doc.GetCanvas().FlattenVisibleLayers(expected, 0xFFFFFF, transparent ? 0 : 255);
        // Column 70 lies beyond the 64 columns of the opened picture, in the 8 that the expand
        // step added, and no layer covers it. It shows the background alone: alpha 0 when
        // transparent, 255 when not. The expected picture is checked first, as the file is then
        // measured against it.
        EXPECT_EQ(Px(expected, 70, 2) >> 24, transparent ? 0u : 255u);
        const QString reference = TempPath("expected.png");
        ASSERT_TRUE(expected.ToQImage().save(reference));
        EXPECT_EQ(DifferingPixels(out, reference), "0");
        FCObjImage written;
        ASSERT_TRUE(written.Load(QFile::encodeName(out).toStdString()));
        written.ConvertToTrueColor(32);
        // The same pixel read back through the program's own reader, so the alpha is known to
        // survive loading as well as saving.
        EXPECT_EQ(Px(written, 70, 2) >> 24, transparent ? 0u : 255u);
    }
}

TEST(EndToEnd, HiddenLayersAreLeftOutAndHalfOpacityBlendsHalf)
{
    TestDoc doc;
    const QString base = TempPath("base.png");
    SaveImage(Solid(4, 4, 0xFF000000), base);
    ASSERT_TRUE(doc.OnOpenDocument(base));
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    doc.ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillColor(RGBQUAD{0xFF, 0xFF, 0xFF, 0}, 255)));
    // Layer opacity is a percentage here, not a value up to 255: 50 lets half through.
    doc.GetCanvas().GetLayer(1)->Alpha = 50;
    FCObjImage flat;
    doc.GetCanvas().FlattenVisibleLayers(flat, 0xFFFFFF, 255);
    // White at half over black is 255 / 2 = 127.5. The range 126 to 129 leaves room for rounding
    // but not for a different opacity. One channel is enough, the colours being grey.
    const DWORD half = Px(flat, 1, 1) & 0xFF;
    EXPECT_GE(half, 126u);
    EXPECT_LE(half, 129u);
    // With the white layer hidden the result must be the black base exactly, with no trace of the
    // earlier flattening held in the same image.
    doc.GetCanvas().GetLayer(1)->Visible = 0;
    doc.GetCanvas().FlattenVisibleLayers(flat, 0xFFFFFF, 255);
    EXPECT_EQ(Px(flat, 1, 1), 0xFF000000u);
}

// --- what saving promises ----------------------------------------------------------------------

TEST(SaveMends, SaveThenUndoLeavesTheDocumentModifiedAndClosingAsks)
{
    const QString path = TempPath("shot.png");
    SaveImage(Solid(8, 8, 0xFF336699), path);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.AddBlankLayer(RECT{0, 0, 4, 4}, 0);
    doc.ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillColor(RGBQUAD{0, 0, 0, 0}, 255)));
    // Saving keeps the undo list, so the fill can still be undone afterwards, and from then on the
    // document no longer matches its file.
    ASSERT_TRUE(RunCommand(doc, ID_FILE_SAVE));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_UNDO));
    EXPECT_TRUE(doc.IsModified());
    AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDCANCEL); });
    // False means that closing must not go on: the user cancelled.
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(prompts.asked.size(), 1u);
    // The type also carries an icon and a default button; the mask leaves only the set of buttons.
    EXPECT_EQ(prompts.asked.front().type & MB_TYPEMASK, MB_YESNOCANCEL);
    // Redo marks it too.
    doc.SetModifiedFlag(FALSE);
    // This redo leads back to the very picture that was saved, and the document still counts as
    // modified: the flag follows the action, not a comparison with the file.
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_REDO));
    EXPECT_TRUE(doc.IsModified());
}

TEST(SaveMends, SaveAsOntoAFileAnsweredNoLeavesItAlone)
{
    const QString existing = TempPath("keep.png");
    SaveImage(Solid(5, 5, 0xFF00FF00), existing);
    const QByteArray before = Bytes(existing);
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::ImageFile ? ChooseFile(existing) : Answer(IDNO);
    });
    // With an empty path the document asks for one. The chosen file exists, so a second question
    // follows, and a No to it ends the save with the file, the flag and the missing path all as
    // they were.
    EXPECT_FALSE(doc.DoSave({}, TRUE));
    ASSERT_EQ(prompts.Of(PromptRequest::YesNo).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::YesNo).front().text,
              existing + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().isEmpty());

    // The multi-layer save asks too.
    const QString qvi = TempPath("keep.qvi");
    QFile file(qvi);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    AnswerPrompts again([&](const PromptRequest& r) {
        // This save asks through the SaveFile kind of prompt and not ImageFile, so it needs
        // answers of its own.
        return r.kind == PromptRequest::SaveFile ? ChooseFile(qvi) : Answer(IDNO);
    });
    EXPECT_EQ(doc.DoSaveMultiLayer({}, TRUE), 0);
    EXPECT_EQ(Bytes(qvi), QByteArray("mine"));
}

// A write limit the process cannot pass, even as root: the write fails part way.
class FileSizeLimit
{
public:
    // The limit holds for every file the process writes while the object lives, so keep its scope
    // down to the one save under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return with the error
        // EFBIG ("File too large"), which the program can then report. It has to be in place
        // before the limit is.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first and the handler second, so there is no moment at which the limit is
        // on and the signal could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(SaveMends, AFailedWriteSaysWhyKeepsTheOldFileAndTheFlag)
{
    const QString path = TempPath("big.png");
    SaveImage(Solid(8, 8, 0xFF112233), path);
    const QByteArray before = Bytes(path);
    appprofile::WriteProfileInt("doc property", "width", 400);
    appprofile::WriteProfileInt("doc property", "height", 300);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Grows the 8 x 8 picture so that its PNG cannot fit in 64 bytes: the signature and header
    // chunk take 33, the end chunk 12 and the frame of a data chunk 12, which leaves 7 for all the
    // pixels.
    doc.ExpandCanvas(0, 0, 300, 300);
    doc.ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillColor(RGBQUAD{1, 2, 3, 0}, 255)));
    AnswerPrompts prompts;
    {
        FileSizeLimit limit(64);
        // Fails only if the command returned true and the flag was cleared too, that is, if the
        // document believes it was saved.
        EXPECT_FALSE(RunCommand(doc, ID_FILE_SAVE) && !doc.IsModified());
    }
    EXPECT_TRUE(doc.IsModified());
    // The old picture must still be there byte for byte, so the new one may not be written
    // straight over it.
    EXPECT_EQ(Bytes(path), before);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    const QString text = prompts.Of(PromptRequest::MessageBox).front().text;
    EXPECT_TRUE(text.startsWith("Can not save this file.\nFile: " + QFileInfo(path).absoluteFilePath()))
        << text.toStdString();
    // The system's text for EFBIG, which shows that the reason for the failed write reaches the
    // user.
    EXPECT_TRUE(text.contains("File too large")) << text.toStdString();
    // No file was left beside it either.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);

    {
        FileSizeLimit limit(64);
        EXPECT_EQ(doc.DoSaveMultiLayer(TempPath("big.qvi"), FALSE), 0);
    }
    // The multi-layer save had no older file to keep, so after a failure nothing at all may be
    // left under the name.
    EXPECT_FALSE(QFileInfo::exists(TempPath("big.qvi")));
    EXPECT_TRUE(doc.IsModified());
}

TEST(SaveMends, MultiLayerFilesOpenAndSaveWhateverTheCase)
{
    // Both the opening and the later plain save decide by the extension, and must know it in
    // capitals too.
    const QString upper = TempPath("PIC.QVI");
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.AddBlankLayer(RECT{3, 3, 9, 9}, 0x123456);
    ASSERT_EQ(doc.DoSaveMultiLayer(upper, FALSE), 1);
    TestDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(upper));
    // The background and the blank layer. A file written flattened would come back with one.
    EXPECT_EQ(reopened.GetCanvas().GetLayerCount(), 2);
    // Save on that path writes the multi-layer file again.
    reopened.AddBlankLayer(RECT{0, 0, 2, 2}, 0);
    ASSERT_TRUE(RunCommand(reopened, ID_FILE_SAVE));
    EXPECT_FALSE(reopened.IsModified());
    TestDoc third;
    ASSERT_TRUE(third.OnOpenDocument(upper));
    // Three layers show that the plain save kept the multi-layer form; a flat picture under this
    // name would have one.
    EXPECT_EQ(third.GetCanvas().GetLayerCount(), 3);
}

// --- browsing a folder -------------------------------------------------------------------------

TEST(Browse, TheFolderOfTheFileSortedAndOpenedInTheSameDocument)
{
    const QString folder = TempPath("shots");
    QDir().mkpath(folder);
    SaveImage(Solid(4, 4, 0xFF0000FF), folder + "/c.jpg");
    SaveImage(Solid(6, 6, 0xFFFF0000), folder + "/a.png");
    QFile text(folder + "/b.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    // With another current directory, a sequence that kept bare file names could not open its next
    // picture.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath())); // elsewhere

    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder + "/a.png"));
    ASSERT_TRUE(doc.HasImageSequence());
    // The text file is left out, and the order is by name although c.jpg was written first.
    EXPECT_EQ(doc.GetImageSequence().GetFiles(),
              (QStringList{folder + "/a.png", folder + "/c.jpg"}));
    EXPECT_EQ(doc.GetImageSequence().GetCurrentIndex(), 0);
    EXPECT_FALSE(IsEnabled(doc, ID_PREVIOUS_IMAGE));
    EXPECT_FALSE(IsEnabled(doc, ID_FIRST_IMAGE));
    EXPECT_TRUE(IsEnabled(doc, ID_NEXT_IMAGE));
    // Adding a layer and undoing it leaves one command to redo and a modified document, so the
    // step to the next picture has to ask and then clear both lists.
    doc.AddBlankLayer(RECT{0, 0, 2, 2}, 0);
    doc.Undo();
    ASSERT_EQ(doc.GetCanvas().GetRedoCount(), 1);

    {
        // No means go on without saving; Cancel would have kept the document where it was.
        AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDNO); });
        ASSERT_TRUE(RunCommand(doc, ID_NEXT_IMAGE));
    }
    EXPECT_EQ(doc.GetPathName(), folder + "/c.jpg");
    EXPECT_EQ(doc.GetCanvas().Width(), 4);
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 0);
    // A command left over from the former picture would otherwise be redone on this one.
    EXPECT_EQ(doc.GetCanvas().GetRedoCount(), 0);
    EXPECT_EQ(doc.GetImageSequence().GetCurrentIndex(), 1);
    EXPECT_FALSE(IsEnabled(doc, ID_NEXT_IMAGE));
    EXPECT_TRUE(IsEnabled(doc, ID_PREVIOUS_IMAGE));
    // No answers are needed here: the picture just opened is unmodified, so nothing is asked.
    ASSERT_TRUE(RunCommand(doc, ID_FIRST_IMAGE));
    EXPECT_EQ(doc.GetPathName(), folder + "/a.png");
    // Go to has no list dialog installed: disabled, and nothing happens.
    EXPECT_FALSE(IsEnabled(doc, ID_GOTO_IMAGE));
    RunCommand(doc, ID_GOTO_IMAGE);
    EXPECT_EQ(doc.GetPathName(), folder + "/a.png");
}

// A picture whose name is no UTF-8 (bytes 0xff 0xfe) is a step of the walk like any other, and
// opens by its own bytes; a pipe named like a picture is no step (it would never answer).
TEST(Browse, APictureNamedWithBytesThatAreNoUtf8IsWalkedThroughByItsOwnName)
{
    const QString folder = TempPath("walk-bytes");
    // Clears what an earlier run left, since mkfifo fails when the name is already taken.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    SaveImage(Solid(6, 6, 0xFFFF0000), folder + "/a.png");
    SaveImage(Solid(4, 4, 0xFF0000FF), folder + "/c.png");
    // The bytes 0xff and 0xfe occur in no valid UTF-8, so the name is put together as bytes. The
    // dot right after the last escape matters: a hexadecimal digit there would be read as part of
    // it.
    const QByteArray odd = QFile::encodeName(folder) + "/b-\xff\xfe.png";
    SaveImage(Solid(5, 3, 0xFF00FF00), folder + "/staged.png");
    // The picture is first saved under a plain name and then renamed by its bytes, which avoids
    // passing such a name through the image writer.
    ASSERT_EQ(::rename(QFile::encodeName(folder + "/staged.png").constData(), odd.constData()), 0);
    // Opening a pipe for reading waits until something opens it for writing, so a walk that tried
    // this one would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/d.png").constData(), 0600), 0);
    // The form in which the document reports such a path; it must lead back to the same bytes, or
    // the file could not be opened again.
    const QString oddText = shell::PathText(odd.toStdString());

    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(folder + "/a.png"));
    EXPECT_EQ(doc.GetImageSequence().GetFiles(), (QStringList{folder + "/a.png", oddText, folder + "/c.png"}));
    ASSERT_TRUE(RunCommand(doc, ID_NEXT_IMAGE));
    EXPECT_EQ(doc.GetPathName(), oddText);
    // Each picture has its own size (6 x 6, 5 x 3, 4 x 4), so 5 x 3 shows that the oddly named one
    // was really read.
    EXPECT_EQ(doc.GetCanvas().Width(), 5);
    EXPECT_EQ(doc.GetCanvas().Height(), 3);
    // The title is for reading: each of the two bad bytes appears as one replacement character,
    // while the path above keeps its own form.
    EXPECT_EQ(doc.GetTitle(), folder + QString::fromUtf16(u"/b-\uFFFD\uFFFD.png"));
    ASSERT_TRUE(RunCommand(doc, ID_NEXT_IMAGE));
    EXPECT_EQ(doc.GetPathName(), folder + "/c.png");
    // c.png is the end of the walk, though d.png sorts after it, because the pipe was not taken
    // in.
    EXPECT_FALSE(IsEnabled(doc, ID_NEXT_IMAGE));
    ASSERT_TRUE(RunCommand(doc, ID_PREVIOUS_IMAGE));
    EXPECT_EQ(doc.GetPathName(), oddText);
    EXPECT_EQ(doc.GetCanvas().Width(), 5);
}

// --- pages -------------------------------------------------------------------------------------

// Frames of one colour each (index into red, green, blue), w x h, on one screen.
void WriteGif(const QString& path, int w, int h, const std::vector<int>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    ASSERT_NE(gif, nullptr);
    // Only the first three are used as frames. The fourth is there because giflib accepts colour
    // maps whose size is a power of two.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, map), GIF_OK);
    std::vector<GifPixelType> line(static_cast<size_t>(w), 0);
    for (int colour : frames) {
        // With no map of its own, each frame takes its colours from the screen's map, so 0, 1 and
        // 2 mean red, green and blue in all of them.
        ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), GIF_OK);
        std::fill(line.begin(), line.end(), GifPixelType(colour));
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
    }
    // giflib made its own copy of the map with the screen description, so this one has to be freed
    // here.
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

// Pages of one RGB colour each, of their own sizes.
void WriteTiff(const QString& path, const std::vector<std::array<int, 5>>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tif, nullptr);
    for (const auto& page : pages) {
        const int w = page[0], h = page[1];
        // TIFFWriteDirectory begins a new directory without the former tags, so all of them are
        // set again for each page.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
        // Three bytes a pixel, with no padding. All rows of a page are alike, so one buffer serves
        // for each.
        std::vector<BYTE> row(size_t(w) * 3);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = BYTE(page[2]);
            row[size_t(x) * 3 + 1] = BYTE(page[3]);
            row[size_t(x) * 3 + 2] = BYTE(page[4]);
        }
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
        // Ends the page. Without it the next page's tags and rows would go into the same
        // directory.
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

struct PageExpectation
{
    bool next, previous, first, last;
};

// Only asks whether the commands are enabled and runs none of them, so it may be called between
// page turns. The page number serves the failure messages alone.
void ExpectPageCommands(CPainterDoc& doc, const PageExpectation& e, int page)
{
    EXPECT_EQ(IsEnabled(doc, ID_NEXT_PAGE), e.next) << "page " << page;
    EXPECT_EQ(IsEnabled(doc, ID_PREVIOUS_PAGE), e.previous) << "page " << page;
    EXPECT_EQ(IsEnabled(doc, ID_FIRST_PAGE), e.first) << "page " << page;
    EXPECT_EQ(IsEnabled(doc, ID_LAST_PAGE), e.last) << "page " << page;
}

TEST(Pages, EachGifFrameIsShownInTheCanvas)
{
    const QString gif = TempPath("three.gif");
    WriteGif(gif, 6, 5, {0, 1, 2});
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(gif));
    EXPECT_EQ(doc.GetFrameCount(), 3);
    const DWORD colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // On the first of three pages only next and last are offered, in the middle all four, on the
    // last only previous and first.
    const PageExpectation enabling[] = {
        {true, false, false, true}, {true, true, true, true}, {false, true, true, false}};
    // Attached after the opening, so only page turns are logged. Two turns give two hints of 2,
    // not the 1 that opening a file sends.
    HintLog log(doc);
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            ASSERT_TRUE(RunCommand(doc, ID_NEXT_PAGE));
        EXPECT_EQ(doc.GetFrame(), page);
        ASSERT_EQ(doc.GetCanvas().GetLayerCount(), 1);
        EXPECT_EQ(Px(*doc.GetCanvas().GetLayer(0), 3, 2), colours[page]) << page;
        ExpectPageCommands(doc, enabling[page], page);
    }
    EXPECT_EQ(log.hints, (std::vector<int>{2, 2}));
    // Marks the page as edited, so leaving it raises the question about saving, answered with No
    // below.
    doc.AddBlankLayer(RECT{0, 0, 2, 2}, 0);
    {
        AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDNO); });
        ASSERT_TRUE(RunCommand(doc, ID_FIRST_PAGE));
    }
    EXPECT_EQ(doc.GetFrame(), 0);
    // The edit belonged to the page that was left; its undo must not be offered on another page.
    EXPECT_EQ(doc.GetCanvas().GetUndoCount(), 0);
    EXPECT_EQ(Px(*doc.GetCanvas().GetLayer(0), 0, 0), colours[0]);
    ASSERT_TRUE(RunCommand(doc, ID_LAST_PAGE));
    EXPECT_EQ(doc.GetFrame(), 2);

    // Saving one edited page never writes it over the file's other pages unasked.
    const QByteArray before = Bytes(gif);
    doc.AddBlankLayer(RECT{0, 0, 2, 2}, 0);
    AnswerPrompts prompts([](const PromptRequest&) { return Answer(IDCANCEL); });
    // A plain save of a page from a file of several must ask for a name, as the single request
    // below shows. Cancelling it leaves the document modified and the file as it was.
    EXPECT_FALSE(RunCommand(doc, ID_FILE_SAVE) && !doc.IsModified());
    EXPECT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
    EXPECT_EQ(Bytes(gif), before);
}

TEST(Pages, TiffPagesOfTheirOwnSizesAndOnePageFilesHaveNoPages)
{
    const QString tif = TempPath("two.tif");
    WriteTiff(tif, {{7, 4, 10, 20, 30}, {3, 9, 200, 100, 50}});
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(tif));
    EXPECT_EQ(doc.GetFrameCount(), 2);
    ExpectPageCommands(doc, {true, false, false, true}, 0);
    // The last pixel of the 7 x 4 page: 10, 20, 30 are 0x0A, 0x14, 0x1E.
    EXPECT_EQ(Px(*doc.GetCanvas().GetLayer(0), 6, 3), 0xFF0A141Eu);
    ASSERT_TRUE(RunCommand(doc, ID_LAST_PAGE));
    // The canvas takes the size of the page shown, so a page turn may change both sides, here from
    // 7 x 4 to 3 x 9.
    EXPECT_EQ(doc.GetCanvas().Width(), 3);
    EXPECT_EQ(doc.GetCanvas().Height(), 9);
    EXPECT_EQ(Px(*doc.GetCanvas().GetLayer(0), 2, 8), 0xFFC86432u);
    ExpectPageCommands(doc, {false, true, true, false}, 1);

    const QString png = TempPath("one.png");
    SaveImage(Solid(3, 3, 0xFF000000), png);
    // Opened in the same document, so the page count of the TIFF has to be replaced and not
    // carried over.
    ASSERT_TRUE(doc.OnOpenDocument(png));
    ExpectPageCommands(doc, {false, false, false, false}, 0);
}

// --- the capture hand-over and the outputs -------------------------------------------------------

TEST(HandOver, TheDocumentKeepsItsOwnCopyOfTheProfilesOutputs)
{
    CImageOutputs profile;
    // Starts from an empty list, so the counts of 1 below refer to the clipboard output alone.
    profile.ClearResults();
    profile.AddResult(new COutput(OutputKind::Clipboard));
    profile.m_nSelectionMask = 0x4;
    TestDoc doc;
    doc.SetOutputs(profile);
    ASSERT_EQ(doc.GetOutputs().m_Result.size(), 1u);
    EXPECT_NE(doc.GetOutputs().m_Result[0].get(), profile.m_Result[0].get()); // a clone
    EXPECT_EQ(doc.GetOutputs().m_Result[0]->GetOutputKind(), OutputKind::Clipboard);
    // Emptied after the hand-over: outputs shared with the profile would vanish from the document
    // too.
    profile.ClearResults();
    profile.m_nSelectionMask = 0;
    EXPECT_EQ(doc.GetOutputs().m_Result.size(), 1u);
    EXPECT_EQ(doc.GetOutputs().m_nSelectionMask, 0x4);
}

TEST(Outputs, OutputKindsToggleAndShowTheirCheck)
{
    TestDoc doc;
    const UINT first = ID_OUTPUT_KIND_FIRST, second = ID_OUTPUT_KIND_FIRST + 1;
    doc.GetOutputs().m_nSelectionMask = 0;
    // With multiple selection on, the second kind is added to the first.
    doc.GetOutputs().m_bMultipleSelection = 1;
    ASSERT_TRUE(RunCommand(doc, first));
    ASSERT_TRUE(RunCommand(doc, second));
    EXPECT_EQ(CheckOf(doc, first), 1);
    EXPECT_EQ(CheckOf(doc, second), 1);
    doc.GetOutputs().m_bMultipleSelection = 0;
    // The first kind is already checked. With multiple selection off, choosing it does not switch
    // it off but makes it the only one, so the second loses its check.
    ASSERT_TRUE(RunCommand(doc, first));
    EXPECT_EQ(CheckOf(doc, first), 1);
    EXPECT_EQ(CheckOf(doc, second), 0);
}

TEST(Lifetime, ClosingWithFullUndoAndRedoListsFreesEverything)
{
    auto* doc = new CPainterDoc; // deletes itself on close
    ASSERT_TRUE(doc->OnNewDocument());
    for (int i = 0; i < 6; ++i)
        doc->AddBlankLayer(RECT{0, 0, 20 + i, 10}, 0);
    // One more command on top of the six added layers, so the undo list holds seven. Three undos
    // then leave four to undo and three to redo, and closing meets both lists filled, with layers
    // held by commands on either side.
    doc->MergeAllLayers();
    doc->Undo();
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(doc->GetCanvas().GetRedoCount(), 3);
    // The document is gone after this call, so the pointer must not be used again, not even in an
    // expectation.
    doc->OnCloseDocument();
}

} // namespace
