#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/COutput.h"
#include "outputs/ClipboardOutput.h"
#include "outputs/Ids.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/QtPrinters.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using testsupport::WriteFile;

FCObjImage Solid(int width, int height, BYTE b, BYTE g, BYTE r)
{
    FCObjImage image(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetBits(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return image;
}

int Deliver(const CaptureResult& result)
{
    COutput clipboard(OutputKind::Clipboard);
    return clipboard.Output(result);
}

QClipboard& Clipboard()
{
    return *QGuiApplication::clipboard();
}

} // namespace

TEST(ClipboardOutput, LastItemWinsAndAnImageReadsBack)
{
    const FCObjImage red = Solid(30, 20, 0, 0, 255);
    const QString redFile = testsupport::TempPath("red.png");
    ASSERT_TRUE(red.Save(QFile::encodeName(redFile).constData()));
    FCObjImage blue = Solid(12, 8, 255, 0, 0);

    CaptureResult result;
    result.Files = QStringList{redFile};
    ASSERT_EQ(Deliver(result), 1);
    QImage back = Clipboard().image();
    ASSERT_EQ(back.size(), QSize(30, 20));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(255, 0, 0));

    // The result's image is put after the first file, so it is what the clipboard holds.
    result.Image = &blue;
    ASSERT_EQ(Deliver(result), 1);
    back = Clipboard().image();
    ASSERT_EQ(back.size(), QSize(12, 8));
    EXPECT_EQ(back.pixelColor(11, 7), QColor(0, 0, 255));

    // A capture's picture is its file's own: the file is put once and the picture not again.
    Clipboard().clear();
    result.ImageIsFile = true;
    ASSERT_EQ(Deliver(result), 1);
    back = Clipboard().image();
    ASSERT_EQ(back.size(), QSize(30, 20));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(255, 0, 0));
}

TEST(ClipboardOutput, TextFilesAndTexts)
{
    // At most 65,536 bytes of a text file, and nothing from a zero byte on.
    QByteArray big(100000, 'a');
    big[70000] = 'b';
    CaptureResult result;
    result.Files = QStringList{WriteFile("big.txt", big)};
    ASSERT_EQ(Deliver(result), 1);
    EXPECT_EQ(Clipboard().text(), QString(65536, 'a'));

    result.Files = QStringList{WriteFile("zero.txt", QByteArray("before\0after", 12))};
    ASSERT_EQ(Deliver(result), 1);
    EXPECT_EQ(Clipboard().text(), "before");

    // A result with only a text puts the text.
    CaptureResult text;
    text.Text = "captured words";
    ASSERT_EQ(Deliver(text), 1);
    EXPECT_EQ(Clipboard().text(), "captured words");

    // A first file that cannot be read, with nothing else to put, is a failure.
    result.Files = QStringList{testsupport::TempPath("missing.txt")};
    EXPECT_EQ(Deliver(result), 0);
    result.Files = QStringList{WriteFile("empty.txt", QByteArray())};
    EXPECT_EQ(Deliver(result), 0);
    EXPECT_EQ(Clipboard().text(), "captured words");
}
