// The editor view's document commands as a user reaches them in the editor window: the 64
// effect tasks, crop, cut, paste, the refusal of a shadow on a selection and the one-click
// outputs, on a picture opened from disk.

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdSelection.h"
#include "controls/COutputBar.h"
#include "editor/CPainterView.h"
#include "effects/Ids.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/Ids.h"
#include "editor/CPainterCommands.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CTaskPanePainter.h"
#include "editor/Ids.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CImageFile.h"
#include "drawing/CBoxObj.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/RecordingProgram.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>

using namespace editor_ids;

namespace {

constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_PASTE_IMAGE = 33028;
constexpr UINT ID_ADD_SHADOW = 19053;

// Every pixel differs from its neighbours, so a moved or lost pixel shows.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 3 % 256, y * 5 % 256, (x + y) % 256, 255));
    return img;
}

QRgb pixelOf(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return qRgba(p[2], p[1], p[0], img.ColorBits() == 32 ? p[3] : 255);
}

class PainterCommands : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        path = testsupport::TempPath("picture.png");
        ASSERT_TRUE(pattern(64, 48).save(path));
        Start({path});
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        ASSERT_NE(frame, nullptr);
        doc = frame->GetActivePainterDoc();
        ASSERT_NE(doc, nullptr);
    }

    FCObjCanvas& canvas() { return doc->GetCanvas(); }
    FCObjLayer& layer() { return *canvas().GetCurrentLayer(); }
    void select(RECT rc) { doc->ExecuteCommand(new FCCmdSelectionCreateRect(0, rc)); }
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id); }
    int undoSteps() { return canvas().GetUndoCount(); }
    // Whether the command is on, as its update handler says.
    bool enabled(UINT id) { return apptest::CommandEnabled(*frame, id); }

    QString path;
    CPainterMainFrame* frame = nullptr;
    CPainterDoc* doc = nullptr;
};

TEST_F(PainterCommands, EachOfTheSixtyFourEffectTasksIsOneUndoStep)
{
    CTaskPanePainter* pane = frame->GetProcessingPane();
    int tasks = 0;
    for (int g = 1; g < pane->GetGroupCount(); ++g)
        for (int t = 0; t < pane->GetTaskCount(g); ++t) {
            QPushButton* task = pane->GetTaskButton(g, t);
            const int before = undoSteps();
            // Each effect opens its sheet, previewing it on the picture; OK keeps it.
            testsupport::AnswerNextModal("OK");
            task->click();
            EXPECT_EQ(undoSteps(), std::min(before + 1, 20)) << task->text().toStdString();
            command(ID_EDIT_UNDO);
            ++tasks;
        }
    EXPECT_EQ(tasks, 64);
}

TEST_F(PainterCommands, InvertThenUndoGivesThePixelsBackExactly)
{
    const FCObjImage before = layer();
    testsupport::AnswerNextModal("OK");
    command(ID_EFFECT_FIRST + 16); // Invert
    EXPECT_EQ(undoSteps(), 1);
    const QRgb p = pixelOf(before, 10, 7);
    EXPECT_EQ(pixelOf(layer(), 10, 7), qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
    command(ID_EDIT_UNDO);
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            ASSERT_EQ(pixelOf(layer(), x, y), pixelOf(before, x, y)) << x << "," << y;
}

TEST_F(PainterCommands, CropKeepsTheSelectedPixelsAtTheOriginOrAClearLayerOffIt)
{
    const struct
    {
        RECT selection;
        bool onLayer;
    } cases[] = {{{40, 30, 64, 48}, true}, {{100, 100, 120, 110}, false}};
    for (const auto& c : cases) {
        command(ID_EDIT_UNDO); // back to the picture (nothing to undo the first time)
        while (canvas().IsUndoEnable())
            command(ID_EDIT_UNDO);
        const FCObjImage before = layer();
        select(c.selection);
        frame->UpdateCmdUI(TRUE);
        command(ID_CROP);
        const int w = c.selection.right - c.selection.left, h = c.selection.bottom - c.selection.top;
        if (c.onLayer) {
            ASSERT_EQ(layer().Width(), w);
            ASSERT_EQ(layer().Height(), h);
            EXPECT_EQ(pixelOf(layer(), 0, 0), pixelOf(before, 40, 30));
            EXPECT_EQ(pixelOf(layer(), w - 1, h - 1), pixelOf(before, 63, 47));
        } else {
            ASSERT_EQ(layer().Width(), w);
            ASSERT_EQ(layer().Height(), h);
            EXPECT_EQ(pixelOf(layer(), 3, 3), qRgba(255, 255, 255, 0));
        }
    }
}

TEST_F(PainterCommands, CutPutsThePixelsOnTheClipboardAndFillsThem)
{
    const FCObjImage before = layer();
    select({8, 8, 24, 20});
    command(ID_EDIT_CUT);
    // Another program reads what was cut.
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"});
    ASSERT_TRUE(xclip.waitForStarted());
    while (xclip.state() != QProcess::NotRunning)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QImage cut;
    ASSERT_TRUE(cut.loadFromData(xclip.readAllStandardOutput(), "PNG"));
    ASSERT_EQ(cut.size(), QSize(16, 12));
    const QRgb p = pixelOf(before, 8, 8);
    EXPECT_EQ(cut.pixel(0, 0) & 0xFFFFFF, p & 0xFFFFFF);
    // In the layer the cut part took the background colour (white).
    EXPECT_EQ(pixelOf(layer(), 10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixelOf(layer(), 30, 30), pixelOf(before, 30, 30));
}

TEST_F(PainterCommands, PasteCentresTheClipboardPictureOnTheViewsMiddleAndAnEmptyClipboardPastesNothing)
{
    QApplication::clipboard()->clear();
    const int layers = canvas().GetLayerCount();
    command(ID_PASTE_IMAGE);
    EXPECT_EQ(canvas().GetLayerCount(), layers);

    // A picture larger than the canvas.
    auto* data = new QMimeData;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    pattern(100, 80).save(&buffer, "BMP");
    data->setData("image/bmp", bmp);
    QApplication::clipboard()->setMimeData(data);

    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    const QSize client = view->GetClientSize();
    ASSERT_GT(client.width(), 64);
    // Shown whole, the canvas is centred, so the view's middle is the canvas centre (32, 24).
    command(ID_PASTE_IMAGE);
    ASSERT_EQ(canvas().GetLayerCount(), layers + 1);
    const FCObjLayer* pasted = canvas().GetLayer(canvas().GetLayerCount() - 1);
    EXPECT_EQ(pasted->Width(), 100);
    EXPECT_NEAR(pasted->GetGraphObjPos().x, 32 - 50, 1);
    EXPECT_NEAR(pasted->GetGraphObjPos().y, 24 - 40, 1);

    // At 31 times, scrolled to the top left, the view's middle is client/2/31 on the canvas.
    canvas().SetZoomScale(31);
    view->SetZoom(31);
    view->LayoutImage(0, 0);
    ASSERT_LT(client.width(), 64 * 31);
    command(ID_PASTE_IMAGE);
    ASSERT_EQ(canvas().GetLayerCount(), layers + 2);
    pasted = canvas().GetLayer(canvas().GetLayerCount() - 1);
    EXPECT_EQ(pasted->GetGraphObjPos().x, client.width() / 2 / 31 - 50);
    EXPECT_EQ(pasted->GetGraphObjPos().y, client.height() / 2 / 31 - 40);
}

TEST_F(PainterCommands, CopyAndMoveFilePutTheFileInTheChosenFolderAndAMovedDocumentSavesThere)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString folder = testsupport::TempPath(move ? "moved" : "copied");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString original = doc->GetPathName();
        testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
            PromptAnswer a = SafeAnswer(r);
            if (r.kind == PromptRequest::Folder) {
                a.result = IDOK;
                a.paths = {folder};
            }
            return a;
        });
        command(move ? 33055 : 33054);
        ASSERT_EQ(prompts.Of(PromptRequest::Folder).size(), 1u);
        EXPECT_EQ(prompts.Of(PromptRequest::Folder).front().text,
                  move ? "Move File to Folder" : "Copy File to Folder");
        const QString there = folder + "/picture.png";
        EXPECT_TRUE(QImage(there).convertToFormat(QImage::Format_ARGB32) == pattern(64, 48));
        EXPECT_EQ(QFileInfo::exists(original), !move);
        EXPECT_EQ(doc->GetPathName(), move ? there : original);
    }
    // The next save writes the moved file, and the old place stays empty.
    testsupport::AnswerNextModal("OK");
    command(ID_EFFECT_FIRST + 16); // Invert
    command(ID_FILE_SAVE);
    EXPECT_FALSE(QFileInfo::exists(path));
    const QImage saved(doc->GetPathName());
    ASSERT_FALSE(saved.isNull());
    const QRgb p = pattern(64, 48).pixel(10, 7);
    EXPECT_EQ(saved.pixel(10, 7) & 0xFFFFFF, qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)) & 0xFFFFFF);
}

TEST_F(PainterCommands, TheViewSwitchesTurnOverAndTheRibbonChecksFollow)
{
    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    const struct
    {
        UINT id;
        bool (CPainterView::*state)() const;
        bool inRibbon;
    } switches[] = {{ID_VIEW_GRID, &CPainterView::GetGrid, false},
                    {ID_VIEW_FRAME_LINE, &CPainterView::GetFrameLine, true},
                    {ID_VIEW_HANDLES, &CPainterView::GetHandles, true},
                    {ID_VIEW_SMOOTH, &CPainterView::GetSmoothView, true}};
    for (const auto& s : switches)
        for (int turn = 0; turn < 2; ++turn) {
            const bool was = (view->*s.state)();
            command(s.id);
            EXPECT_EQ((view->*s.state)(), !was) << s.id;
            frame->UpdateCmdUI(TRUE);
            if (s.inRibbon && s.id != ID_VIEW_SMOOTH) {
                EXPECT_EQ(frame->GetRibbonBar()->FindByID(s.id)->GetAction()->isChecked(), !was) << s.id;
            }
        }
    // The frame line is what the user sees 2 pixels outside the picture's corner.
    const QRect image = view->GetImageRect();
    for (const bool on : {false, true}) {
        if (view->GetFrameLine() != on)
            command(ID_VIEW_FRAME_LINE);
        const QImage shown = view->GetViewport()->grab().toImage();
        const QRgb corner = shown.pixel(image.left() - 2, image.top() - 2) & 0xFFFFFF;
        EXPECT_EQ(corner == 0, on);
    }
}

TEST_F(PainterCommands, AShapeBecomesPixelsOrASelectionAndTheCommandsWantAShape)
{
    // The question before a shape becomes pixels, answered Yes once and remembered.
    appprofile::WriteProfileInt("Prompt", "ShapeToImage", 1);
    appprofile::WriteProfileInt("Prompt", LoadStringText(15279), IDOK);
    const ObjStyle style;
    for (const UINT id : {33024u, 33026u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(enabled(id)); // the picture's own layer is no shape
        auto* box = new CBoxObj(style);
        box->SetTopLeft(10, 8);
        box->SetBottomRight(30, 20);
        doc->AddObjectLayer(box);
        ASSERT_TRUE(doc->GetCurrentObject() && doc->GetCurrentObject()->HasStyle());
        EXPECT_TRUE(enabled(id));
        FCObjImage drawn;
        canvas().FlattenVisibleLayers(drawn, 0xFFFFFF, 255);
        command(id);
        EXPECT_FALSE(doc->GetCurrentObject()->HasStyle());
        // The shape's pixels stay as they were drawn.
        FCObjImage after;
        canvas().FlattenVisibleLayers(after, 0xFFFFFF, 255);
        EXPECT_EQ(pixelOf(after, 10, 8), pixelOf(drawn, 10, 8));
        EXPECT_EQ(pixelOf(after, 20, 14), pixelOf(drawn, 20, 14));
        EXPECT_EQ(canvas().HasSelection(), id == 33026);
        if (id == 33026) {
            const RECT rc = canvas().GetSelection().GetCanvasRect();
            EXPECT_EQ(rc.left, 10);
            EXPECT_EQ(rc.top, 8);
        }
    }
}

TEST_F(PainterCommands, AShadowOnASelectionIsRefusedWithItsMessage)
{
    select({4, 4, 20, 20});
    testsupport::AnswerPrompts prompts;
    command(ID_ADD_SHADOW);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.front().text, "Can't add shadow to selection");
    EXPECT_EQ(undoSteps(), 1); // the selection only
}

TEST_F(PainterCommands, TheOneClickOutputsSendTheSavedPictureAndOnlyKindsThatCanSendAreOn)
{
    // The file output asks where to write.
    auto* file = dynamic_cast<CImageFile*>(doc->GetOutputs().m_Default[4].get());
    ASSERT_NE(file, nullptr);
    file->m_NameTemplate.FileNamingMethod = 0;
    const QString target = testsupport::TempPath("sent.png");
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::ImageFile) {
            a.result = IDOK;
            a.paths = {target};
        }
        return a;
    });
    command(40002);
    QImage sent(target);
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.size(), QSize(64, 48));
    EXPECT_EQ(sent.pixel(5, 5) & 0xFFFFFF, pattern(64, 48).pixel(5, 5) & 0xFFFFFF);

    QApplication::clipboard()->clear();
    command(40003);
    QImage clip = QApplication::clipboard()->image();
    ASSERT_FALSE(clip.isNull());
    EXPECT_EQ(clip.size(), QSize(64, 48));

    const struct
    {
        UINT id;
        bool on;
    } kinds[] = {{40001, true}, {40002, true},  {40003, true},  {40004, true}, {40009, true},
                 {40023, true},  {40024, true},  {40026, true},  {40007, true},  {40028, false}};
    for (const auto& k : kinds)
        EXPECT_EQ(CPainterCommands::CanSendOneClick(k.id), k.on) << k.id;
}

// Email hands the saved file to the desktop's mail program, as Send Mail does; without a mail
// program the command is grey.
TEST_F(PainterCommands, EmailOpensTheMailProgramWithTheSavedPicture)
{
    {
        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        EXPECT_FALSE(enabled(40004)) << "no mail program";
        qputenv("PATH", searchPath);
    }
    testsupport::RecordingProgram mailer("xdg-email");
    EXPECT_TRUE(enabled(40004));
    testsupport::AnswerPrompts prompts;
    command(40004);
    EXPECT_TRUE(mailer.Arguments().endsWith("--attach\n" + path + "\n")) << mailer.Arguments().toStdString();
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PainterCommands, AFailingOutputReportsItselfAndLeavesTheDocumentAsItWas)
{
    // An upload to a port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    auto* ftp = dynamic_cast<CFTPOptions*>(doc->GetOutputs().m_Default[0].get());
    ASSERT_NE(ftp, nullptr);
    ftp->m_strHostname = "127.0.0.1";
    ftp->m_nHostPort = port;
    ftp->m_strUsername = "user";
    testsupport::AnswerNextModal("OK");
    command(ID_EFFECT_FIRST + 16); // Invert, then saved as the output asks
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::YesNo || (r.type & 0xF) == MB_YESNOCANCEL || (r.type & 0xF) == MB_YESNO)
            a.result = IDYES;
        return a;
    });
    const FCObjImage before = layer();
    const int steps = undoSteps();
    command(40006);
    // Asked to save first, then told the upload failed.
    const auto told = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told.back().text.startsWith("Failed to Log on to the ftp-server")) << told.back().text.toStdString();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(doc->GetPathName(), path);
    for (const QPoint p : {QPoint(0, 0), QPoint(10, 7), QPoint(63, 47)})
        EXPECT_EQ(pixelOf(layer(), p.x(), p.y()), pixelOf(before, p.x(), p.y()));
}

TEST_F(PainterCommands, PrintingPutsTheViewPictureAtTheCornerAtThePrintersResolution)
{
    ASSERT_NE(frame->GetActivePainterView(), nullptr);
    // Print asks for the printer of one page; the answer sends it to a PDF file.
    const QString pdf = testsupport::TempPath("printed.pdf");
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::Print && r.printer) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setResolution(300);
            r.printer->setFullPage(true);
            r.printer->setOutputFileName(pdf);
            a.result = IDOK;
        }
        return a;
    });
    command(ID_FILE_PRINT);
    ASSERT_EQ(prompts.Of(PromptRequest::Print).size(), 1u);
    EXPECT_EQ(prompts.asked[0].minPage, 1);
    EXPECT_EQ(prompts.asked[0].maxPage, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    // The page, read back by another program at the printer's resolution.
    QProcess render;
    const QString png = testsupport::TempPath("page");
    render.start("pdftoppm", {"-png", "-r", "300", "-singlefile", pdf, png});
    ASSERT_TRUE(render.waitForFinished(20000));
    const QImage page = QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // 100 printer pixels in, the picture stretched by 300 / the canvas's dots per inch.
    const int dpi = canvas().GetResolutionX() ? canvas().GetResolutionX() : 90;
    const int w = 64 * 300 / dpi, h = 48 * 300 / dpi;
    const QImage picture = pattern(64, 48);
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 &&
               std::abs(qBlue(a) - qBlue(b)) < 8;
    };
    EXPECT_EQ(page.pixel(95, 95), qRgb(255, 255, 255));
    EXPECT_TRUE(near(page.pixel(100 + w * 10 / 64 + 1, 100 + h * 7 / 48 + 1), picture.pixel(10, 7)));
    EXPECT_TRUE(near(page.pixel(100 + w - 2, 100 + h - 2), picture.pixel(63, 47)));
    EXPECT_EQ(page.pixel(100 + w + 3, 100 + h + 3), qRgb(255, 255, 255));
}

TEST_F(PainterCommands, ThePaperColourIsTheRibbonsChoiceAndGreyForAutomatic)
{
    auto* button = dynamic_cast<CBCGPRibbonColorButton*>(frame->GetRibbonBar()->FindByID(ID_PAPER_COLOR));
    ASSERT_NE(button, nullptr);
    const struct
    {
        COLORREF chosen;
        COLORREF paper;
    } cases[] = {{0x00336699, 0x00336699}, {COLORREF(-1), 0xA0A0A0}};
    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        button->SetColor(c.chosen);
        command(ID_PAPER_COLOR);
        EXPECT_EQ(CPainterView::GetPaperColor(), c.paper);
        // The view's corner, beside the centred picture, shows it.
        const QImage shown = view->GetViewport()->grab().toImage();
        EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF,
                  qRgb(GetRValue(c.paper), GetGValue(c.paper), GetBValue(c.paper)) & 0xFFFFFF);
    }
}

TEST_F(PainterCommands, TheViewMessagesRenderEveryViewAgainAndShowAPageOfAMultiPageFile)
{
    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    // A pixel changed behind the view's back shows on the screen once 0x601 asks for a new
    // layout. The picture has a clear pixel, so the view shows a rendered copy of it (an opaque
    // one it shows from the layer itself, always as the layer is).
    layer().GetBits(layer().Width() - 1, layer().Height() - 1)[3] = 0;
    EXPECT_EQ(view->SendMessage(WM_RELAYOUT_VIEWS), 0);
    ASSERT_TRUE(view->GetViewImage().IsValidImage());
    const auto shownAtOrigin = [&] {
        const QRect r = view->GetImageRect();
        const QPoint s = view->GetScrollPosition();
        return view->GrabViewImage().pixel(r.left() - s.x(), r.top() - s.y()) & 0xFFFFFF;
    };
    const QRgb before = shownAtOrigin();
    ASSERT_NE(before, qRgb(3, 2, 1) & 0xFFFFFF);
    BYTE* p = layer().GetBits(0, 0);
    p[0] = 1, p[1] = 2, p[2] = 3;
    EXPECT_EQ(shownAtOrigin(), before);
    EXPECT_EQ(view->SendMessage(WM_RELAYOUT_VIEWS), 0);
    EXPECT_EQ(shownAtOrigin(), qRgb(3, 2, 1) & 0xFFFFFF);
    EXPECT_EQ(view->SendMessage(WM_VIEW_IDLE), 0);

    // 0x4C8 shows the page of its index; an index past the last page changes nothing.
    const QString tif = testsupport::TempPath("pages.tif");
    ASSERT_EQ(QProcess::execute("convert", {"-size", "6x5", "xc:red", "xc:lime", tif}), 0);
    frame->OpenDroppedFiles({tif});
    CPainterDoc* pages = frame->GetActivePainterDoc();
    CPainterView* pageView = frame->GetActivePainterView();
    ASSERT_TRUE(pages && pageView && pages != doc);
    ASSERT_EQ(pages->GetFrameCount(), 2);
    const struct
    {
        int index;
        int shown;
        QRgb colour;
    } cases[] = {{1, 1, qRgba(0, 255, 0, 255)}, {5, 1, qRgba(0, 255, 0, 255)}, {0, 0, qRgba(255, 0, 0, 255)}};
    for (const auto& c : cases) {
        EXPECT_EQ(pageView->SendMessage(WM_SHOW_PAGE, WPARAM(c.index)), 0);
        EXPECT_EQ(pages->GetFrame(), c.shown) << c.index;
        ASSERT_EQ(pages->GetCanvas().GetLayerCount(), 1);
        EXPECT_EQ(pixelOf(*pages->GetCanvas().GetLayer(0), 3, 2), c.colour) << c.index;
    }
}

// Edit > Effects with an ellipse selected: the sheet previews the selected part with white
// around it; Box Blur, Add Shadow and Invert chosen, OK refuses the shadow once and runs the
// other two as one undo step, exactly as the two effects run by hand; the chain is kept for the
// next time, and Cancel keeps neither a change of the chain nor of the picture.
TEST_F(PainterCommands, EditEffectsRunsTheChainOnTheSelectionAsOneStepLeavingOutTheShadow)
{
    doc->ExecuteCommand(new FCCmdSelectionCreateEllipse(0, RECT{8, 6, 40, 30}));
    const FCObjImage before = layer();
    const int steps = undoSteps();
    ASSERT_NE(CPainterView::GetImageFilters(), nullptr);
    ASSERT_TRUE(enabled(ID_EFFECTS));
    testsupport::AnswerPrompts prompts;

    // Chooses each effect's page and adds it to the chain, then presses the button.
    const auto chooseAndClose = [&](std::vector<int> effects, const QString& button,
                                    const std::function<void(CSheetFilter*)>& look) {
        testsupport::OnNextModal(
            [=](QDialog* dialog) {
                auto* sheet = dynamic_cast<CSheetFilter*>(CWnd::FromHandle(dialog));
                ASSERT_NE(sheet, nullptr);
                for (int id : effects) {
                    sheet->SetActivePage(id - effectid::First);
                    sheet->GetChainPanel()->GetButton(pages_ids::IDC_CHAIN_ADD)->click();
                }
                look(sheet);
                ASSERT_TRUE(testsupport::PressButton(dialog, button));
            },
            5000);
        command(ID_EFFECTS);
    };

    chooseAndClose({effectid::BoxBlur, effectid::AddShadow, effectid::Invert}, "OK",
                   [&](CSheetFilter* sheet) {
                       COutputBar* bar = sheet->GetPreviewBar();
                       ASSERT_TRUE(bar && bar->GetSourceImage());
                       const FCObjImage& source = *bar->GetSourceImage();
                       // The ellipse's box: its corners lie outside the ellipse.
                       EXPECT_EQ(source.Width(), 32);
                       EXPECT_EQ(source.Height(), 24);
                       EXPECT_EQ(pixelOf(source, 0, 0), qRgba(255, 255, 255, 255));
                       EXPECT_EQ(pixelOf(source, 16, 12), pixelOf(before, 24, 18));
                       EXPECT_TRUE(sheet->GetSafeHwnd()->grab().save(
                           testsupport::ArtifactPath("edit-effects-sheet.png")));
                       // The sheet's preview command shows the picture as it is now.
                       doc->ExecuteCommand(new FCCmdSelectionCreateRect(0, RECT{0, 0, 10, 5}));
                       sheet->Preview();
                       EXPECT_EQ(bar->GetSourceImage()->Width(), 10);
                       EXPECT_EQ(bar->GetSourceImage()->Height(), 5);
                       command(ID_EDIT_UNDO);
                   });
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.front().text, "Can't add shadow to selection");
    ASSERT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(CPainterView::GetImageFilters()->GetCount(), 3);
    // The chain is kept for the next session.
    CImageFilters stored;
    ASSERT_TRUE(stored.Load(appprofile::ApplicationKey() + "\\ImageFiltersOfDoc"));
    EXPECT_EQ(stored.GetCount(), 3);
    const FCObjImage applied = layer();
    EXPECT_EQ(pixelOf(applied, 2, 2), pixelOf(before, 2, 2)); // outside the selection
    EXPECT_NE(pixelOf(applied, 24, 18), pixelOf(before, 24, 18));

    command(ID_EDIT_UNDO);
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            ASSERT_EQ(pixelOf(layer(), x, y), pixelOf(before, x, y)) << x << "," << y;
    // The chain's own Box Blur and Invert, run by hand.
    auto byHand = std::make_unique<FCCmdComposite>();
    CImageFilters& chain = *CPainterView::GetImageFilters();
    for (int i : {0, 2}) {
        auto* filter = dynamic_cast<CFilterImage*>(chain.GetFilter(i));
        ASSERT_NE(filter, nullptr);
        byHand->PCL_PushObject(new FCCmdImgPixelProcessor(filter->GetProcessor()->Clone().release()));
    }
    doc->ExecuteCommand(byHand.release());
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            ASSERT_EQ(pixelOf(layer(), x, y), pixelOf(applied, x, y)) << x << "," << y;
    command(ID_EDIT_UNDO);

    prompts.asked.clear();
    chooseAndClose({effectid::Invert}, "Cancel", [](CSheetFilter*) {});
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(CPainterView::GetImageFilters()->GetCount(), 3);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(pixelOf(layer(), 24, 18), pixelOf(before, 24, 18));
}

// Opens Edit > Effects on the effect's page and presses OK without adding it to the chain; the
// preview the sheet showed comes back in *preview.
void effectAloneWithOK(CPainterMainFrame* frame, int effect, FCObjImage* preview)
{
    testsupport::OnNextModal(
        [=](QDialog* dialog) {
            auto* sheet = dynamic_cast<CSheetFilter*>(CWnd::FromHandle(dialog));
            ASSERT_NE(sheet, nullptr);
            sheet->SetActivePage(effect - effectid::First);
            // The page sets itself up, then its preview follows.
            QApplication::processEvents();
            COutputBar* bar = sheet->GetPreviewBar();
            ASSERT_TRUE(bar && bar->GetPreviewImage());
            *preview = *bar->GetPreviewImage();
            ASSERT_TRUE(testsupport::PressButton(dialog, "OK"));
        },
        5000);
    frame->SendMessage(WM_COMMAND, ID_EFFECTS);
}

// Every effect of the sheet, chosen alone and confirmed with OK, changes the selected rectangle
// of the saved picture to what its preview showed and nothing outside it, as one undo step that
// gives every pixel back; the two a selection refuses say why and change nothing.
TEST_F(PainterCommands, EveryEffectChosenAloneAppliesItsPreviewToTheSelectionWithOneUndo)
{
    const RECT sel{8, 6, 40, 30};
    select(sel);
    const FCObjImage before = layer();
    const int steps = undoSteps();
    const QString saved = testsupport::TempPath("effect.png");
    int changed = 0;
    for (int effect = effectid::First; effect <= effectid::Last; ++effect) {
        SCOPED_TRACE(effect);
        CPainterView::GetImageFilters()->RemoveAll();
        testsupport::AnswerPrompts prompts;
        FCObjImage preview;
        effectAloneWithOK(frame, effect, &preview);
        if (!prompts.asked.empty()) {
            // A shadow or an expanding frame: refused on a selection, nothing applied.
            EXPECT_TRUE(effect == ID_ADD_SHADOW || prompts.asked.front().text.contains("selection"))
                << prompts.asked.front().text.toStdString();
            EXPECT_EQ(undoSteps(), steps);
            continue;
        }
        ASSERT_EQ(undoSteps(), steps + 1);
        ASSERT_TRUE(doc->OnSaveDocument(saved));
        const QImage file(saved);
        ASSERT_EQ(file.size(), QSize(64, 48));
        // An effect that changes the size (a turn, a perspective) cannot show its preview in a
        // selection, which keeps its size: there only the outside is checked.
        const bool sameSize = preview.Width() == sel.right - sel.left
                              && preview.Height() == sel.bottom - sel.top;
        bool differs = false;
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x) {
                const bool inside = x >= sel.left && x < sel.right && y >= sel.top && y < sel.bottom;
                const QRgb got = file.pixel(x, y);
                differs = differs || got != pixelOf(before, x, y);
                if (inside && !sameSize)
                    continue;
                const QRgb want = inside ? pixelOf(preview, x - sel.left, y - sel.top)
                                         : pixelOf(before, x, y);
                // A pixel the effect left wholly clear has no colour to compare.
                if (qAlpha(got) == 0 && qAlpha(want) == 0)
                    continue;
                ASSERT_EQ(got, want) << x << "," << y;
            }
        changed += differs;
        command(ID_EDIT_UNDO);
        EXPECT_EQ(undoSteps(), steps);
        for (int y = 0; y < before.Height(); ++y)
            for (int x = 0; x < before.Width(); ++x)
                ASSERT_EQ(pixelOf(layer(), x, y), pixelOf(before, x, y)) << x << "," << y;
    }
    // Most effects change this picture; those that leave it (a colour adjustment at its neutral
    // setting, a frame without its picture) showed it unchanged in their preview too.
    EXPECT_GE(changed, 48);
}

// A word selected on the picture, then a rectangle drawn, undone and drawn again: the effect
// chosen next reaches the selected picture, not the rectangle, and no question about turning the
// rectangle into pixels comes first; the single-effect command does the same.
TEST_F(PainterCommands, ARectangleDrawnAfterTheSelectionDoesNotTakeTheEffect)
{
    const RECT word{20, 10, 44, 22};
    select(word);
    const FCObjImage picture = layer();
    FCObjLayer* pictureLayer = &layer();
    auto* box = new CBoxObj(ObjStyle());
    box->SetTopLeft(4, 30);
    box->SetBottomRight(30, 44);
    doc->CommitShape(box, 0);
    ASSERT_NE(&layer(), pictureLayer);
    command(ID_EDIT_UNDO);
    command(ID_EDIT_REDO);
    command(ID_EDIT_UNDO);
    command(ID_EDIT_REDO);
    ASSERT_EQ(canvas().GetLayerCount(), 2);
    FCObjLayer* rectangle = canvas().GetLayer(1);
    ASSERT_EQ(&layer(), rectangle);
    const FCObjImage drawn = *rectangle;
    const int steps = undoSteps();

    testsupport::AnswerPrompts prompts;
    CPainterView::GetImageFilters()->RemoveAll();
    FCObjImage preview;
    effectAloneWithOK(frame, effectid::Mosaic, &preview);
    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_EQ(undoSteps(), steps + 1);
    // The preview showed the word, and the word took it.
    EXPECT_EQ(pixelOf(preview, 3, 3) & 0xFFFFFF,
              pixelOf(*pictureLayer, word.left + 3, word.top + 3) & 0xFFFFFF);
    EXPECT_NE(pixelOf(*pictureLayer, word.left + 1, word.top + 1),
              pixelOf(picture, word.left + 1, word.top + 1));
    ASSERT_EQ(canvas().FindLayer(rectangle), 1);
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x)
            ASSERT_EQ(pixelOf(*rectangle, x, y), pixelOf(drawn, x, y)) << x << "," << y;
    command(ID_EDIT_UNDO);
    EXPECT_EQ(pixelOf(*pictureLayer, word.left + 1, word.top + 1),
              pixelOf(picture, word.left + 1, word.top + 1));

    // The same through the effect's own command, over the rectangle made current again.
    doc->SetCurrentLayer(1);
    testsupport::AnswerNextModal("OK");
    command(ID_EFFECT_FIRST + 16); // Invert
    EXPECT_TRUE(prompts.asked.empty());
    const QRgb p = pixelOf(picture, word.left + 2, word.top + 2);
    EXPECT_EQ(pixelOf(*pictureLayer, word.left + 2, word.top + 2),
              qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)));
    EXPECT_EQ(canvas().FindLayer(rectangle), 1);
    EXPECT_EQ(pixelOf(*rectangle, 10, 5), pixelOf(drawn, 10, 5));
}

} // namespace
