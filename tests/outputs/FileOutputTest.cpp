/*
 * Runs the image, capture and text outputs against real files and checks what lands in the
 * fixture's folder. The fixture makes the folder; a test then fills a CaptureResult with a
 * picture, files or text, calls the output and reads the folder back by name, by leading bytes, by
 * loading the picture or through the identify program. Prompts go to an answerer that a test
 * installs before the call it is to serve. A return of 1 means the output succeeded, 0 that it
 * failed.
 */
#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/CCaptureImageFile.h"
#include "outputs/CImageFile.h"
#include "outputs/CTextFile.h"
#include "settings/ImageFileTypeTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A 40 x 30 picture in 1200 colours.
FCObjImage TestImage(int bits = 24)
{
    FCObjImage image(40, 30, bits);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            BYTE* p = image.GetBits(x, y);
            // Blue grows with x and green with y, and neither leaves the byte range (39 * 6 = 234,
            // 29 * 8 = 232), so no two pixels share a colour and an 8-bit copy needs a real
            // reduction.
            p[0] = BYTE(x * 6);           // blue
            p[1] = BYTE(y * 8);           // green
            p[2] = BYTE(255 - x * 3 - y); // red
            // The row decides the alpha: 128 in rows 0 to 9, 255 below.
            if (bits == 32)
                p[3] = y < 10 ? 128 : 255;
        }
    return image;
}

// Asks the identify program for format, size and colour type, as in "PNG 40 30 TrueColor". If it
// cannot start or takes over 20 seconds, the sentence returned matches no expected value.
QString Identify(const QString& path)
{
    QProcess identify;
    identify.start("identify", {"-format", "%m %w %h %[type]", path});
    if (!identify.waitForFinished(20000))
        return "(identify did not finish)";
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

QByteArray Head(const QString& path, int n)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}

class FileOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testsupport::TempPath("captures");
        QDir().mkpath(m_folder);
    }
    // Several answerers capture locals of their test by reference, so they must not outlive it.
    void TearDown() override { SetPromptAnswerer({}); }

    // An image-file output in the automatic method writing into the test's folder.
    CImageFile AutomaticOutput(int type, int depth)
    {
        CImageFile output;
        output.SetImageFileType(type);
        output.m_nImageColorDepth = depth;
        // Method 2 numbers the files by itself without a prompt; the tests also use 1 for a fixed
        // name and 0 for asking the user.
        output.m_NameTemplate.FileNamingMethod = 2;
        // With the middle component off, the name is a word and a number, as in "Quorvex 100000".
        output.m_NameTemplate.ComponentEnabled = {1, 0, 1};
        output.m_NameTemplate.Directory = m_folder;
        return output;
    }

    // Lists the files in name order, so comparing with a full list also catches a file that should
    // not be there.
    QStringList Written() const { return QDir(m_folder).entryList(QDir::Files, QDir::Name); }

    QString m_folder;
};

} // namespace

TEST_F(FileOutput, ImageIsWrittenInTheChosenTypeAndDepth)
{
    struct Case
    {
        int type;
        int depth;
        const char* file;
        const char* identified;
    };
    // Types 0 to 6 are each covered. The depth shows in the last word from identify: 8 bits is
    // Palette, 24 is TrueColor, 32 is TrueColorAlpha.
    const Case cases[] = {
        {0, 24, "Quorvex 100000.bmp", "BMP3 40 30 TrueColor"},
        {0, 8, "Quorvex 100000.bmp", "BMP3 40 30 Palette"},
        {5, 24, "Quorvex 100000.png", "PNG 40 30 TrueColor"},
        {5, 32, "Quorvex 100000.png", "PNG 40 30 TrueColorAlpha"},
        {3, 24, "Quorvex 100000.jpg", "JPEG 40 30 TrueColor"},
        {2, 24, "Quorvex 100000.tif", "TIFF 40 30 TrueColor"},
        {4, 8, "Quorvex 100000.gif", "GIF 40 30 Palette"},
        {6, 24, "Quorvex 100000.tga", "TGA 40 30 TrueColor"},
        {1, 24, "Quorvex 100000.pcx", "PCX 40 30 TrueColor"},
    };
    for (const Case& c : cases) {
        // The source has 24 bits even for the 8-bit rows, so the output has to reduce the colours
        // itself.
        FCObjImage image = TestImage(c.depth == 32 ? 32 : 24);
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.depth);
        // The folder is emptied for each case because the automatic method skips taken numbers:
        // the second BMP case would otherwise be named Quorvex 100001.bmp.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        CImageFile output = AutomaticOutput(c.type, c.depth);
        CaptureResult result;
        result.Image = &image;
        ASSERT_EQ(output.Output(result), 1);
        ASSERT_EQ(Written(), QStringList{c.file});
        const QString path = m_folder + "/" + c.file;
        EXPECT_EQ(Identify(path), c.identified);
        FCObjImage back;
        ASSERT_TRUE(back.Load(QFile::encodeName(path).constData()));
        EXPECT_EQ(back.Width(), 40);
        EXPECT_EQ(back.Height(), 30);
        if (c.type != 3 && c.type != 4) { // JPEG and GIF have depths of their own
            EXPECT_EQ(back.ColorBits(), c.depth);
        }
        // The caller's image is left as it was.
        EXPECT_EQ(image.ColorBits(), c.depth == 32 ? 32 : 24);
    }
}

// A capture hands on its file and the picture it wrote there: the output writes the picture
// from memory and does not read the file back. An editor's picture beside its document's file is
// not the file's: the file is converted.
TEST_F(FileOutput, APictureIsTakenFromMemoryOnlyWhenItIsItsFilesOwn)
{
    const QString source = testsupport::TempPath("source.bmp");
    ASSERT_TRUE(TestImage().Save(QFile::encodeName(source).constData()));
    // Same colours as the file but with an alpha byte, so the alpha of the written picture tells
    // which of the two was used.
    const FCObjImage inMemory = TestImage(32);
    struct Case
    {
        const char* name;
        bool imageIsFile;
        bool fileThere;
        int result;
        int topAlpha; // the in-memory picture's top rows are half transparent, the file's opaque
    };
    // The first case succeeds from memory although its file is missing. In the last the same
    // missing file is a failure even with a picture at hand, because ImageIsFile is false.
    const Case cases[] = {
        {"capture, file not read", true, false, 1, 128},
        {"editor, file converted", false, true, 1, 255},
        {"editor, file gone", false, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        const QString file = c.fileThere ? source : testsupport::TempPath("gone.bmp");
        CImageFile output = AutomaticOutput(5, 32);
        CaptureResult result;
        result.Files = {file};
        result.Image = &inMemory;
        result.ImageIsFile = c.imageIsFile;
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(output.Output(result), c.result);
        if (c.topAlpha < 0) {
            EXPECT_TRUE(Written().isEmpty());
            continue;
        }
        ASSERT_EQ(Written(), QStringList{"Quorvex 100000.png"});
        FCObjImage back;
        ASSERT_TRUE(back.Load(QFile::encodeName(m_folder + "/Quorvex 100000.png").constData()));
        // Row 2 lies in the half-transparent top rows, so the memory picture gives 128. With fewer
        // than 32 bits there is no fourth byte to read, and the picture counts as opaque.
        const int alpha = back.ColorBits() == 32 ? back.GetBits(5, 2)[3] : 255;
        EXPECT_EQ(alpha, c.topAlpha);
        EXPECT_EQ(back.GetBits(5, 2)[2], BYTE(255 - 15 - 2)); // the same red in both
    }
}

TEST_F(FileOutput, FilesAreConvertedAndACancelledPromptEndsTheRun)
{
    const FCObjImage image = TestImage();
    QStringList sources;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        sources << testsupport::TempPath(name);
        ASSERT_TRUE(image.Save(QFile::encodeName(sources.back()).constData()));
    }
    int prompts = 0;
    // Answers the first prompt with out1.png at 8 bits and cancels the second. The third source
    // must then not be asked about, which the count of 2 confirms.
    SetPromptAnswerer([&](const PromptRequest& r) {
        EXPECT_EQ(r.kind, PromptRequest::ImageFile);
        EXPECT_EQ(r.defaultExt, "png");
        EXPECT_EQ(r.imageType, GetImageTypeFromExtension("png")); // the row the prompt starts on
        EXPECT_EQ(r.path, m_folder) << "the prompt starts in the output's folder";
        ++prompts;
        PromptAnswer a = testsupport::ChooseFile(m_folder + QStringLiteral("/out%1.png").arg(prompts), 8);
        if (prompts == 2)
            a.result = IDCANCEL;
        return a;
    });
    CImageFile output;
    output.m_NameTemplate.FileNamingMethod = 0;
    output.m_NameTemplate.Directory = m_folder;
    CaptureResult result;
    result.Files = sources;
    // Cancelling stops the run over the files but is not a failure: the file already written stays
    // and the result is 1.
    EXPECT_EQ(output.Output(result), 1);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(Written(), QStringList{"out1.png"});
    EXPECT_EQ(output.m_nImageColorDepth, 8); // the depth chosen in the prompt is kept
    EXPECT_EQ(Identify(m_folder + "/out1.png"), "PNG 40 30 Palette");

    // A source that does not load makes no file and fails the run.
    CImageFile automatic = AutomaticOutput(5, 24);
    result.Files = QStringList{testsupport::TempPath("missing.bmp")};
    EXPECT_EQ(automatic.Output(result), 0);
}

TEST_F(FileOutput, ExistingCapturesAreNotOverwrittenUnlessTheUserSaysSo)
{
    FCObjImage image = TestImage();
    CaptureResult result;
    result.Image = &image;

    // The automatic method skips numbers that are taken, without asking.
    QFile taken(m_folder + "/Quorvex 100000.png");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("earlier capture");
    taken.close();
    int questions = 0;
    bool answer = false;
    // The answerer reads answer through a reference, so setting it to true further down changes
    // the reply without a new answerer.
    SetPromptAnswerer([&](const PromptRequest& r) {
        EXPECT_EQ(r.kind, PromptRequest::YesNo);
        ++questions;
        PromptAnswer a;
        a.result = answer ? IDYES : IDNO;
        return a;
    });
    CImageFile automatic = AutomaticOutput(5, 24);
    ASSERT_EQ(automatic.Output(result), 1);
    EXPECT_EQ(Written(), (QStringList{"Quorvex 100000.png", "Quorvex 100001.png"}));
    EXPECT_EQ(Head(m_folder + "/Quorvex 100000.png", 100), "earlier capture");
    EXPECT_EQ(questions, 0);

    // A fixed name asks; "no" keeps the file and reports the output as failed.
    CImageFile fixed = AutomaticOutput(5, 24);
    fixed.m_NameTemplate.FileNamingMethod = 1;
    fixed.m_NameTemplate.Filename = "Quorvex 100000";
    EXPECT_EQ(fixed.Output(result), 0);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Head(m_folder + "/Quorvex 100000.png", 100), "earlier capture");
    answer = true;
    EXPECT_EQ(fixed.Output(result), 1);
    EXPECT_EQ(Head(m_folder + "/Quorvex 100000.png", 4), QByteArray("\x89PNG"));
}

TEST_F(FileOutput, CaptureImageIsNamedAutomaticallyAndFailuresAreReported)
{
    FCObjImage image = TestImage();
    CaptureResult result;
    result.Image = &image;
    // The program-wide capture file, named as the automatic output is.
    CCaptureImageFile capture;
    // The template comes from the automatic output and its method is then set to 0, the prompting
    // one. SaveCaptureImage must still name the file by number without asking, and must leave the
    // stored method at 0.
    capture.m_CaptureTemplate = AutomaticOutput(5, 24).m_NameTemplate;
    capture.SetImageFileType(5);
    capture.m_nImageColorDepth = 24;
    capture.m_CaptureTemplate.FileNamingMethod = 0;
    int prompts = 0;
    SetPromptAnswerer([&](const PromptRequest& r) { return ++prompts, SafeAnswer(r); });

    QString path;
    EXPECT_EQ(capture.SaveCaptureImage(result, path), 1);
    EXPECT_EQ(path, m_folder + "/Quorvex 100000.png");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(capture.m_CaptureTemplate.FileNamingMethod, 0);

    // A folder that cannot be made, or nothing to write, gives no path and a failure.
    capture.m_CaptureTemplate.Directory = m_folder + "/no/such/folder";
    EXPECT_EQ(capture.SaveCaptureImage(result, path), 0);
    // The path from the successful save above would still be here if the failed call did not clear
    // it.
    EXPECT_TRUE(path.isEmpty());
    capture.m_CaptureTemplate.Directory = m_folder;
    // An empty result fails with path already filled in, though no file exists. The return value,
    // not path, tells whether there is a picture.
    EXPECT_EQ(capture.SaveCaptureImage(CaptureResult(), path), 0);
    EXPECT_TRUE(path.startsWith(m_folder + "/Quorvex ")) << "the file it was to be";
    EXPECT_FALSE(QFile::exists(path));
}

// The output's folder is gone (its parent deleted): the user hears which and why, and where the
// capture still is.
TEST_F(FileOutput, AFolderThatCannotBeWrittenIsToldWithTheReasonAndWhereTheCaptureIs)
{
    const QString source = testsupport::TempPath("capture.bmp");
    FCObjImage image = TestImage();
    ASSERT_TRUE(image.Save(QFile::encodeName(source).constData()));
    CImageFile output = AutomaticOutput(5, 24);
    output.m_NameTemplate.Directory = m_folder + "/gone/shots";
    struct Case
    {
        const char* name;
        CaptureResult result;
        const char* kept;
    };
    CaptureResult withFile;
    withFile.Files = {source};
    CaptureResult withImage;
    withImage.Image = &image;
    for (const Case& c : {Case{"file", withFile, "It is kept in "}, Case{"image", withImage, ""}}) {
        SCOPED_TRACE(c.name);
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(output.Output(c.result), 0);
        ASSERT_EQ(prompts.asked.size(), 1u);
        const QString text = prompts.asked[0].text;
        EXPECT_TRUE(text.startsWith("The capture could not be written: " + m_folder
                                    + "/gone/shots: No such file or directory."))
            << text.toStdString();
        // An empty kept turns the check round: for the image case the text must not contain the
        // source path at all.
        EXPECT_EQ(text.contains(QString(c.kept) + source), *c.kept != 0) << text.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/gone"));
}

TEST_F(FileOutput, FileTypeSetThroughAutomationFollowsWithTheExtension)
{
    CImageFile output;
    const auto& table = CImageFile::Dispatch();
    // Setting the type by name also moves the template's extension to match: type 1 gives pcx.
    // Without that, a file's contents and its extension would disagree.
    ASSERT_TRUE(table.Put(output, "ImageFileType", 1));
    EXPECT_EQ(output.m_NameTemplate.Extension, "pcx");
    // A type the output page does not list is refused, and changes nothing.
    EXPECT_FALSE(table.Put(output, "ImageFileType", 9));
    EXPECT_EQ(output.m_nImageFileType, 1);
    EXPECT_EQ(output.m_NameTemplate.Extension, "pcx");
    QVariant value;
    // Names are looked up without regard to case: the value was put under ImageFileType.
    ASSERT_TRUE(table.Get(output, "imagefiletype", value));
    EXPECT_EQ(value.toInt(), 1);
}

TEST_F(FileOutput, TextFileIsWrittenThenAppendedTo)
{
    CTextFile output;
    output.m_NameTemplate.FileNamingMethod = 1;
    output.m_NameTemplate.Filename = "notes";
    output.m_NameTemplate.Extension = "txt";
    output.m_NameTemplate.Directory = m_folder;
    // While this is set, a second run adds to the file with nothing between the two texts; the
    // line break comes from the text itself.
    output.m_bAppendToFile = 1;
    CaptureResult result;
    result.Text = "first line\n";
    ASSERT_EQ(output.Output(result), 1);
    result.Text = "zweite Zeile\n";
    ASSERT_EQ(output.Output(result), 1);
    EXPECT_EQ(Head(m_folder + "/notes.txt", 1000), QByteArray("first line\nzweite Zeile\n"));

    // Without appending, the text files of a result replace the file once the user agrees.
    const QString source = testsupport::TempPath("captured.txt");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from a file");
    file.close();
    output.m_bAppendToFile = 0;
    SetPromptAnswerer([](const PromptRequest& r) {
        PromptAnswer a;
        a.result = r.kind == PromptRequest::YesNo ? IDYES : IDCANCEL;
        return a;
    });
    CaptureResult files;
    files.Files = QStringList{source};
    ASSERT_EQ(output.Output(files), 1);
    EXPECT_EQ(Head(m_folder + "/notes.txt", 1000), QByteArray("from a file"));

    // The prompt method writes where the user said.
    SetPromptAnswerer([&](const PromptRequest& r) {
        if (r.kind == PromptRequest::YesNo) {
            PromptAnswer a;
            a.result = IDYES;
            return a;
        }
        EXPECT_EQ(r.kind, PromptRequest::SaveFile);
        EXPECT_EQ(r.filter, "Text File (*.txt)|*.txt||");
        EXPECT_EQ(r.defaultExt, "txt");
        EXPECT_EQ(r.path, m_folder) << "the prompt starts in the output's folder";
        return testsupport::ChooseFile(m_folder + "/chosen.txt");
    });
    output.m_NameTemplate.FileNamingMethod = 0;
    // result still holds the second text, and with appending off the chosen file gets that alone.
    ASSERT_EQ(output.Output(result), 1);
    EXPECT_EQ(Head(m_folder + "/chosen.txt", 1000), QByteArray("zweite Zeile\n"));
}
