// Copy and Copy Canvas on a real X server: what another program reads from the clipboard.

#include "canvas/ClipboardLayer.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "editor/Ids.h"
#include "outputs/COutput.h"
#include "outputs/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

using namespace editor_ids;
using namespace editortest;

namespace {

// What xclip gives for a target of the clipboard.
QByteArray XclipOutput(const char* target)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    // The clipboard owner is this process: let it answer while xclip waits.
    while (!xclip.waitForFinished(20))
        QCoreApplication::processEvents();
    return xclip.readAllStandardOutput();
}

// A 100 x 100 layer whose pixel (x, y) is colour (x, y, 7) with alpha 2 * x + 1.
FCObjLayer* Gradient()
{
    auto* layer = new FCObjLayer;
    layer->Create(100, 100, 32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            BYTE* p = layer->GetBits(x, y);
            p[0] = 7;
            p[1] = BYTE(y);
            p[2] = BYTE(x);
            p[3] = BYTE(2 * x + 1);
        }
    return layer;
}

class DocumentClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.GetCanvas().SetCanvasSize(100, 100);
        doc.GetCanvas().ExecuteCommand(new FCCmdLayerAdd(Gradient(), -1));
    }
    TestDoc doc;
};

TEST_F(DocumentClipboard, CopyOfASelectionKeepsItsSizeAndAlphaForEveryReader)
{
    doc.GetCanvas().ExecuteCommand(new FCCmdSelectionCreateRect(0, RECT{20, 30, 30, 40}));
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_COPY));

    FCObjImage dib;
    ASSERT_TRUE(ReadClipboardDib(dib));
    ASSERT_EQ(dib.Width(), 10);
    ASSERT_EQ(dib.Height(), 10);
    // Its top-left is the layer's (20, 30): red 20, green 30, alpha 41.
    EXPECT_EQ(Px(dib, 0, 0), 0x29141E07u);
    EXPECT_EQ(Px(dib, 9, 9), DWORD(2 * 29 + 1) << 24 | 29u << 16 | 39u << 8 | 7u);

    const QByteArray png = XclipOutput("image/png");
    QImage read;
    ASSERT_TRUE(read.loadFromData(png, "PNG")) << png.size();
    EXPECT_EQ(read.size(), QSize(10, 10));
    EXPECT_TRUE(read.hasAlphaChannel());
    EXPECT_EQ(qAlpha(read.pixel(0, 0)), 41);
    EXPECT_EQ(qRed(read.pixel(0, 0)), 20);
    const QByteArray bmp = XclipOutput("image/bmp");
    ASSERT_GE(bmp.size(), 14 + 40 + 400);
    EXPECT_TRUE(bmp.startsWith("BM"));
}

TEST_F(DocumentClipboard, WithoutASelectionTheLayerAndCopyCanvasFlattensOverWhite)
{
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_COPY));
    FCObjImage dib;
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(Px(dib, 99, 0) >> 24, 199u);

    ASSERT_TRUE(RunCommand(doc, ID_COPY_CANVAS));
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(Px(dib, 0, 0) >> 24, 255u); // opaque over white
    // Pixel (0, 0) has alpha 1: almost all white.
    EXPECT_GE(Px(dib, 0, 0) & 0xFF, 250u);
}

TEST_F(DocumentClipboard, OutputNowOfANeverSavedDocumentHandsTheOutputsItsPicture)
{
    doc.SetModifiedFlag(TRUE);
    doc.GetOutputs().ClearResults();
    doc.GetOutputs().AddResult(new COutput(OutputKind::Clipboard));
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer no;
        no.result = IDNO; // do not save first
        return no;
    });
    ASSERT_TRUE(RunCommand(doc, ID_OUTPUT_NOW));
    ASSERT_EQ(prompts.asked.size(), 1u); // the save offer, and no complaint from the output
    FCObjImage dib;
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(dib.Height(), 100);
    // The flattened canvas over the clear background: the layer's own alpha shows.
    EXPECT_EQ(Px(dib, 99, 0) >> 24, 199u);
}

} // namespace
