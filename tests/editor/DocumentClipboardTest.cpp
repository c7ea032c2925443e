// The document's picture leaving the editor on a real X server: what another program reads from
// the clipboard, the desktop wallpaper, and the user's mail program.

#include "canvas/ClipboardLayer.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "editor/Ids.h"
#include "outputs/COutput.h"
#include "outputs/Ids.h"
#include "outputs/Wallpaper.h"
#include "platform/base/QuorvexPaths.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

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

// Without a selection Copy takes the picture as it shows, as Copy Canvas does, also while a mark
// drawn last is the current layer; a layer the user chose is copied as it is.
TEST_F(DocumentClipboard, WithoutASelectionThePictureOrTheChosenLayerAndCopyCanvasFlattensOverWhite)
{
    auto* mark = new FCObjLayer;
    mark->Create(10, 10, 32);
    std::memset(mark->GetMemStart(), 0xFF, size_t(mark->GetPitch()) * 10);
    mark->SetGraphObjPos(40, 40);
    doc.GetCanvas().ExecuteCommand(new FCCmdLayerAdd(mark, -1));
    ASSERT_EQ(doc.GetCanvas().GetCurrentLayer(), mark);
    FCObjImage dib;
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_COPY));
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(dib.Height(), 100);
    EXPECT_EQ(Px(dib, 0, 0) >> 24, 255u);
    EXPECT_GE(Px(dib, 0, 0) & 0xFF, 250u);
    EXPECT_EQ(Px(dib, 45, 45), 0xFFFFFFFFu); // the mark, white

    doc.ChooseLayer(0);
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_COPY));
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 100);
    EXPECT_EQ(Px(dib, 99, 0) >> 24, 199u); // the layer's own alpha
    doc.ChooseLayer(1);
    ASSERT_TRUE(RunCommand(doc, ID_EDIT_COPY));
    ASSERT_TRUE(ReadClipboardDib(dib));
    EXPECT_EQ(dib.Width(), 10);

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

// The colour the root window's background pixmap shows at (x, y), as the desktop draws it.
QRgb RootWallpaperPixel(int x, int y)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    QRgb pixel = 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_XROOTPMAP_ID", True), 0,
                           1, False, XA_PIXMAP, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        const Pixmap pixmap = *reinterpret_cast<Pixmap*>(data);
        if (XImage* image = XGetImage(dpy, pixmap, x, y, 1, 1, AllPlanes, ZPixmap)) {
            pixel = QRgb(XGetPixel(image, 0, 0)) | 0xFF000000u;
            XDestroyImage(image);
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return pixel;
}

// The edited picture becomes the wallpaper, centred or tiled, and Remove takes it away; without a
// picture the commands are disabled.
TEST_F(DocumentClipboard, WallpaperCommandsPutTheEditedPictureOnTheDesktop)
{
    testsupport::AnswerPrompts prompts;
    FCObjImage flat;
    doc.GetCanvas().FlattenVisibleLayers(flat, CPainterDoc::GetCanvasBackground(), 255);
    const auto shown = [&](int x, int y) { return Px(flat, x, y) | 0xFF000000u; };

    EXPECT_TRUE(IsEnabled(doc, ID_WALLPAPER_CENTERED));
    ASSERT_TRUE(RunCommand(doc, ID_WALLPAPER_CENTERED));
    // 100 x 100 centred on 1920 x 1080: from (910, 490).
    for (const QPoint p : {QPoint(0, 0), QPoint(99, 0), QPoint(40, 77), QPoint(99, 99)})
        EXPECT_EQ(RootWallpaperPixel(910 + p.x(), 490 + p.y()), shown(p.x(), p.y())) << p.x();
    EXPECT_EQ(RootWallpaperPixel(909, 490), qRgb(0, 0, 0));
    EXPECT_EQ(GetWallpaperPath(), GetWallpaperFilePath());

    ASSERT_TRUE(RunCommand(doc, ID_WALLPAPER_TILED));
    EXPECT_EQ(RootWallpaperPixel(1, 2), shown(1, 2));
    EXPECT_EQ(RootWallpaperPixel(1801, 1002), shown(1, 2));
    EXPECT_TRUE(prompts.asked.empty());

    ASSERT_TRUE(RunCommand(doc, ID_WALLPAPER_REMOVE));
    EXPECT_EQ(GetWallpaperPath(), "");

    TestDoc empty;
    EXPECT_FALSE(IsEnabled(empty, ID_WALLPAPER_TILED));
    EXPECT_TRUE(IsEnabled(empty, ID_WALLPAPER_REMOVE));
}

QString TextOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Send Mail opens the user's mail program with the picture attached: the saved file when it is
// unchanged, else the edited picture written beside the program's data under a plain name.
TEST_F(DocumentClipboard, SendMailAttachesTheFileOrTheEditedPicture)
{
    const QString bin = testsupport::TempPath("bin");
    QDir().mkpath(bin);
    const QString args = testsupport::TempPath("mail-args");
    {
        QFile tool(bin + "/xdg-email");
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + "'\n")
                       .toUtf8());
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(IsEnabled(doc, ID_FILE_SEND_MAIL)) << "no mail program";
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    testsupport::AnswerPrompts prompts;

    // Never saved: the edited picture, named after the title without its folders.
    doc.SetTitle("../../holiday.png");
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(IsEnabled(doc, ID_FILE_SEND_MAIL));
    ASSERT_TRUE(RunCommand(doc, ID_FILE_SEND_MAIL));
    const QString written = QDir(quorvex::DataFolder()).filePath("holiday.png");
    EXPECT_EQ(TextOf(args), "--utf8\n--subject\n../../holiday.png\n--attach\n" + written + "\n");
    // As a save would write it: over the background, clear or not as the document says.
    FCObjImage flat;
    doc.GetCanvas().FlattenVisibleLayers(flat, CPainterDoc::GetCanvasBackground(),
                                         CPainterDoc::IsTransparentBackground() ? 0 : 255);
    const QImage attached(written);
    ASSERT_EQ(attached.size(), QSize(100, 100));
    for (const QPoint p : {QPoint(0, 0), QPoint(30, 40), QPoint(99, 99)})
        EXPECT_EQ(attached.pixel(p), Px(flat, p.x(), p.y())) << p.x();

    // Saved and unchanged: the file itself.
    const QString saved = testsupport::TempPath("saved.png");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    doc.SetPathName(saved, FALSE);
    doc.SetModifiedFlag(FALSE);
    ASSERT_TRUE(RunCommand(doc, ID_FILE_SEND_MAIL));
    EXPECT_TRUE(TextOf(args).endsWith("--attach\n" + saved + "\n")) << TextOf(args).toStdString();
    qputenv("PATH", path);
    EXPECT_TRUE(prompts.asked.empty());
}

} // namespace
