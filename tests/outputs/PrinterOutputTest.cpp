/*
 * Prints picture files through the real output code into PDF files and checks what would reach the
 * paper. The seam set by the fixture turns each QPrinter into a numbered PDF job, while the prompt
 * answerer collects message texts. A test then has pdftoppm turn a job back into pixels and
 * pdfinfo count its pages, so both tools must be on the path. Job numbers start at 1 in each test
 * and tie printing, rendering and counting together.
 */
#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/COutput.h"
#include "outputs/CPrinterOptions.h"
#include "outputs/Ids.h"
#include "outputs/OutputSeams.h"
#include "platform/base/Ask.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int kDpi = 300;

// Colours as rendered from the PDF, which may be a step off.
bool IsRed(const QColor& c)
{
    return c.red() > 240 && c.green() < 16 && c.blue() < 16;
}

bool IsWhite(const QColor& c)
{
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

class PrinterOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every job goes to a PDF file of its own, 300 dots per inch, origin at the page corner.
        SetOutputSeams({[this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(
                testsupport::TempPath(QStringLiteral("job%1.pdf").arg(++m_jobs)));
            printer.setResolution(kDpi);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setFullPage(true);
            return true;
        }});
        // Message boxes are noted by their text; other kinds of prompt are answered without
        // leaving a trace in m_messages.
        SetPromptAnswerer([this](const PromptRequest& r) {
            if (r.kind == PromptRequest::MessageBox)
                m_messages << r.text;
            return SafeAnswer(r);
        });
    }
    void TearDown() override
    {
        // Both callbacks may hold this fixture's pointer, so they must be gone before it is
        // destroyed.
        SetOutputSeams({});
        SetPromptAnswerer({});
    }

    QString ImageFile(const QString& name, int width, int height)
    {
        FCObjImage image(width, height, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Bytes lie in blue, green, red order, so 255 in the third makes the pure red that
                // IsRed looks for.
                BYTE* p = image.GetBits(x, y);
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
            }
        const QString path = testsupport::TempPath(name);
        EXPECT_TRUE(image.Save(QFile::encodeName(path).constData()));
        return path;
    }

    // The first page of a job as the printer would put it on paper.
    QImage RenderedPage(int job)
    {
        const QString pdf = testsupport::TempPath(QStringLiteral("job%1.pdf").arg(job));
        const QString png = testsupport::TempPath(QStringLiteral("page%1").arg(job));
        QProcess render;
        // With -singlefile the tool adds ".png" to the given name but no page number, hence the
        // suffix when the image is loaded.
        render.start("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile", pdf, png});
        EXPECT_TRUE(render.waitForFinished(30000));
        return QImage(png + ".png");
    }

    int PageCount(int job)
    {
        QProcess info;
        info.start("pdfinfo", {testsupport::TempPath(QStringLiteral("job%1.pdf").arg(job))});
        info.waitForFinished(30000);
        for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
            if (line.startsWith("Pages:"))
                return line.mid(6).trimmed().toInt();
        // A pdfinfo that fails or cannot start ends up here too, and -1 matches no expected count.
        return -1;
    }

    int m_jobs = 0;
    QStringList m_messages;
};

} // namespace

TEST_F(PrinterOutput, ImageIsPrintedAtNinetyPixelsPerInchFromTheCorner)
{
    // 90 x 60 pixels at 90 per inch: one inch by two thirds, from (100, 100) device pixels.
    CaptureResult result;
    result.Files = QStringList{ImageFile("shot.png", 90, 60)};
    COutput printer(OutputKind::Printer);
    ASSERT_EQ(printer.Output(result), 1);
    ASSERT_EQ(m_jobs, 1);
    EXPECT_EQ(PageCount(1), 1);

    const QImage page = RenderedPage(1);
    ASSERT_FALSE(page.isNull());
    // At 300 / 90 dots per pixel the picture covers 300 x 200 dots: x from 100 to 400, y from 100
    // to 300. The probes near an edge stay three or four dots away from it, so a soft border does
    // not matter.
    EXPECT_TRUE(IsRed(page.pixelColor(103, 103)));
    EXPECT_TRUE(IsRed(page.pixelColor(250, 200)));
    EXPECT_TRUE(IsRed(page.pixelColor(396, 296)));
    EXPECT_TRUE(IsWhite(page.pixelColor(96, 200)));
    EXPECT_TRUE(IsWhite(page.pixelColor(250, 96)));
    EXPECT_TRUE(IsWhite(page.pixelColor(404, 200)));
    EXPECT_TRUE(IsWhite(page.pixelColor(250, 304)));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PrinterOutput, EveryFileIsAJobOfOnePage)
{
    const QString text = testsupport::TempPath("notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    CaptureResult result;
    result.Files = QStringList{ImageFile("a.png", 9, 9), text, ImageFile("c.png", 18, 9)};
    CPrinterOptions printer;
    ASSERT_EQ(printer.Output(result), 1);
    ASSERT_EQ(m_jobs, 3);
    for (int job = 1; job <= 3; ++job)
        EXPECT_EQ(PageCount(job), 1) << job;
    // A text file prints an empty page.
    const QImage empty = RenderedPage(2);
    ASSERT_FALSE(empty.isNull());
    // A 9 x 9 picture would cover dots 100 to 130 both ways, so (115, 115) is where one would
    // show.
    EXPECT_TRUE(IsWhite(empty.pixelColor(115, 115)));
    EXPECT_TRUE(IsRed(RenderedPage(3).pixelColor(150, 115))); // 18 x 9 pixels: 60 x 30 dots

    // A result with only a text prints nothing.
    CaptureResult words;
    words.Text = "words";
    EXPECT_EQ(printer.Output(words), 1);
    EXPECT_EQ(m_jobs, 3);
}

TEST_F(PrinterOutput, WithoutAPrinterEachFileSaysSo)
{
    SetOutputSeams({[](QPrinter&) { return false; }});
    CaptureResult result;
    result.Files = QStringList{ImageFile("a.png", 9, 9), ImageFile("b.png", 9, 9)};
    // The return value is 1 even without a printer, so the messages are what tells the cases
    // apart. Two of them show that the first file's failure does not end the run.
    EXPECT_EQ(COutput(OutputKind::Printer).Output(result), 1);
    EXPECT_EQ(m_messages, (QStringList{"No printer found!", "No printer found!"}));
}
