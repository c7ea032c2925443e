// The image editor worked as a person works it, with the X server's own pointer and keys: a
// picture opened from the command line, the palette's rectangle drawn on it, Invert from the
// "Image Processing" pane, undone and redone from the keyboard, Ctrl+S, and the saved file read
// back by ImageMagick.

#include "editor/CPainterMainFrame.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "effects/DisplacementPattern.h"
#include "capturewindows/CDlgPrompt.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include <X11/keysym.h>

namespace {

constexpr UINT kRectangleTool = 3044;
constexpr int kRectangleKind = 25;
constexpr UINT kEllipseTool = 3048;
constexpr int kEllipseKind = 31;
constexpr UINT kRectangleSelectionTool = 3051;
constexpr int kRectangleSelectionKind = 3;
// The picture: one colour, so its inverse is one colour too.
const QRgb kPicture = qRgb(40, 120, 200);

// Runs the event loop until the condition holds; fails after ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QRgb inverse(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

// ImageMagick's reading of a PNG: its size, and its pixels as 8-bit RGBA.
struct Read
{
    QSize size;
    QByteArray rgba;
    QRgb At(int x, int y) const
    {
        const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + (y * size.width() + x) * 4;
        return qRgba(p[0], p[1], p[2], p[3]);
    }
};

Read readWithImageMagick(const QString& path)
{
    Read r;
    QProcess identify;
    identify.start("identify", {"-format", "%w %h", path});
    if (!identify.waitForFinished(20000))
        return r;
    const QStringList wh = QString::fromLatin1(identify.readAllStandardOutput()).split(' ');
    if (wh.size() != 2)
        return r;
    r.size = QSize(wh[0].toInt(), wh[1].toInt());
    QProcess convert;
    convert.start("convert", {path, "-depth", "8", "rgba:-"});
    if (convert.waitForFinished(20000))
        r.rgba = convert.readAllStandardOutput();
    return r;
}

class PainterEndToEnd : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_NE(x.d, nullptr);
    }

    // The pointer to a widget's point, on the server.
    void moveTo(QWidget* widget, QPoint at)
    {
        const QPoint g = widget->mapToGlobal(at);
        XTestFakeMotionEvent(x.d, -1, g.x(), g.y(), CurrentTime);
        XSync(x.d, False);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(x.d, 1, down, CurrentTime);
        XSync(x.d, False);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The pointer is on the widget before the press: the widgets of a frame still being
    // maximised move.
    void click(QWidget* widget)
    {
        ASSERT_TRUE(WaitFor([&] {
            moveTo(widget, widget->rect().center());
            return widget->underMouse() &&
                   QApplication::widgetAt(widget->mapToGlobal(widget->rect().center())) == widget;
        }));
        button(true);
        button(false);
    }
    // A tool of the palette, clicked.
    void chooseTool(CPainterMainFrame* frame, UINT id, int kind)
    {
        QToolButton* tool = frame->GetEditingPane()->GetPalette()->GetPaletteButton(id);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(WaitFor([&] { return tool->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(click(tool));
        ASSERT_TRUE(WaitFor([&] { return frame->GetActivePainterView()->GetToolKind() == kind; }));
    }
    // A drag over the picture shown 1:1, in image coordinates; it makes one more undo step.
    void drag(CPainterView* view, QPoint from, QPoint to)
    {
        FCObjCanvas& canvas = *view->GetCanvas();
        const int steps = canvas.GetUndoCount();
        QWidget* viewport = view->GetViewport();
        const QPoint origin = view->GetImageRect().topLeft();
        moveTo(viewport, origin + from);
        button(true);
        for (int i = 1; i <= 10; ++i)
            moveTo(viewport, origin + from + (to - from) * i / 10);
        button(false);
        ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == steps + 1; }));
    }
    // A task of the "Image Processing" pane, scrolled into view as a person does.
    QPushButton* invertTask(CPainterMainFrame* frame) { return processingTask(frame, "Invert"); }
    QPushButton* processingTask(CPainterMainFrame* frame, const QString& name)
    {
        QPushButton* invert = nullptr;
        CTaskPanePainter* pane = frame->GetProcessingPane();
        for (int g = 0; g < pane->GetGroupCount() && !invert; ++g)
            for (int t = 0; t < pane->GetTaskCount(g) && !invert; ++t)
                if (pane->GetTaskButton(g, t)->text() == name)
                    invert = pane->GetTaskButton(g, t);
        if (!invert)
            return nullptr;
        for (QWidget* w = invert->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(invert);
                break;
            }
        return WaitFor([&] { return invert->isVisible() && !invert->visibleRegion().isEmpty(); })
                   ? invert
                   : nullptr;
    }
    // Answers the next modal dialog as a person does, clicking its button on the server from
    // inside the dialog's own event loop. A dialog still open after ten seconds is rejected, so a
    // missed button fails the test instead of hanging it.
    void clickInNextDialog(const QString& buttonName)
    {
        answered = false;
        auto* timer = new QTimer(qApp);
        auto* clock = new QElapsedTimer;
        auto* clicked = new QElapsedTimer;
        // The dialog this call clicked in: the call ends when it has gone, whatever dialog comes
        // next (the shared flag is reset by the next call, which may come before this one ends).
        struct Answered
        {
            bool clicked = false;
            QPointer<QWidget> in;
        };
        auto* answeredIn = new Answered;
        clock->start();
        QObject::connect(timer, &QTimer::timeout, timer, [=, this] {
            QWidget* dialog = QApplication::activeModalWidget();
            QPushButton* target = nullptr;
            if (dialog && dialog->isVisible())
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->accessibleName() == buttonName && b->isVisible())
                        target = b;
            // Clicked again while it stays open: the first click may come before it is placed.
            if (target && target->window()->isActiveWindow() && !clicked->isValid()) {
                clicked->start();
            } else if (target && clicked->isValid() && clicked->elapsed() > 200) {
                answered = true;
                answeredIn->clicked = true;
                answeredIn->in = dialog;
                clicked->start();
                const QPoint g = target->mapToGlobal(target->rect().center());
                XTestFakeMotionEvent(x.d, -1, g.x(), g.y(), CurrentTime);
                XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
                XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
                XSync(x.d, False);
            }
            const bool gone = answeredIn->clicked &&
                              (answeredIn->in.isNull() || !dialog || dialog != answeredIn->in.data());
            if (clock->elapsed() > 10000 || gone) {
                if (dialog && !gone)
                    if (auto* d = qobject_cast<QDialog*>(dialog))
                        d->reject();
                timer->stop();
                timer->deleteLater();
                delete clock;
                delete clicked;
                delete answeredIn;
            }
        });
        timer->start(50);
    }
    // The keys go where the X server's focus is: to the frame once the sheet has gone and the
    // frame has the focus again (the step a sheet's OK makes comes before that).
    bool frameHasTheKeys(CPainterMainFrame* frame)
    {
        return WaitFor([&] {
            return !QApplication::activeModalWidget() && frame->GetSafeHwnd()->isActiveWindow();
        });
    }
    void ctrlKey(KeySym key)
    {
        x.Key(XK_Control_L, true);
        x.Key(key, true);
        x.Key(key, false);
        x.Key(XK_Control_L, false);
    }

    xtest::Connection x;
    bool answered = false;
};

TEST_F(PainterEndToEnd, RectangleThenInvertUndoRedoAndCtrlSSaveWhatImageMagickReads)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(kPicture);
    const QString path = testsupport::TempPath("picture.png");
    ASSERT_TRUE(picture.save(path));
    // The remembered-answer question is left to the program's prompt dialog, clicked below.
    const PromptAnswerer promptDialog = PromptDialogAnswerer({});
    testsupport::AnswerPrompts prompts([promptDialog](const PromptRequest& r) {
        if (IsRememberedPrompt(r))
            return promptDialog(r);
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::YesNo || (r.type & 0xF) == MB_YESNO)
            a.result = IDYES;
        else if (r.kind == PromptRequest::MessageBox)
            a.result = IDOK;
        return a;
    });
    Start({path});
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->GetSafeHwnd();
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    CPainterView* view = frame->GetActivePainterView();
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_TRUE(view && doc);
    FCObjCanvas& canvas = doc->GetCanvas();

    // The rectangle tool from the palette, dragged over the picture from (40, 30) to (140, 100)
    // at 1:1.
    chooseTool(frame, kRectangleTool, kRectangleKind);
    ASSERT_EQ(view->GetImageRect().size(), QSize(200, 150));
    const int steps = canvas.GetUndoCount();
    drag(view, QPoint(40, 30), QPoint(140, 100));

    // Invert from the pane: nothing is selected, so it reaches the picture under the rectangle,
    // with no question about the rectangle; OK in its sheet keeps it as one more step, and Ctrl+Z
    // gives every pixel back.
    ASSERT_TRUE(WaitFor([&] { return doc->GetCurrentObject() && doc->GetCurrentObject()->HasStyle(); }));
    const int withRectangle = canvas.GetUndoCount();
    ASSERT_GT(withRectangle, steps);
    FCObjImage before;
    canvas.FlattenVisibleLayers(before, 0xFFFFFF, 255);
    QPushButton* invert = invertTask(frame);
    ASSERT_NE(invert, nullptr);
    clickInNextDialog("OK");
    click(invert);
    ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == withRectangle + 1; }));
    EXPECT_TRUE(answered);
    const auto undoThenRedo = [&](const std::function<void()>& redo) {
        ASSERT_TRUE(frameHasTheKeys(frame));
        ctrlKey(XK_z);
        ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == withRectangle; }));
        FCObjImage undone;
        canvas.FlattenVisibleLayers(undone, 0xFFFFFF, 255);
        ASSERT_EQ(undone.Width(), before.Width());
        ASSERT_EQ(undone.Height(), before.Height());
        for (int y = 0; y < before.Height(); ++y)
            ASSERT_EQ(0, memcmp(undone.GetBits(0, y), before.GetBits(0, y), size_t(before.Width()) * 4)) << y;
        redo();
        ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == withRectangle + 1; }));
    };
    // Both of the desktop's Redo keys.
    undoThenRedo([&] { ctrlKey(XK_y); });
    undoThenRedo([&] {
        x.Key(XK_Control_L, true);
        x.Key(XK_Shift_L, true);
        x.Key(XK_z, true);
        x.Key(XK_z, false);
        x.Key(XK_Shift_L, false);
        x.Key(XK_Control_L, false);
    });

    // Ctrl+S writes the file; another program reads it: the inverted picture around the
    // rectangle, and the rectangle as it was drawn.
    ctrlKey(XK_s);
    ASSERT_TRUE(WaitFor([&] { return !doc->IsModified(); }));
    const Read saved = readWithImageMagick(path);
    ASSERT_EQ(saved.size, QSize(200, 150));
    ASSERT_EQ(saved.rgba.size(), 200 * 150 * 4);
    const auto drawn = [&](int x, int y) {
        const BYTE* p = before.GetBits(x, y);
        return qRgb(p[2], p[1], p[0]);
    };
    for (const QPoint p : {QPoint(5, 5), QPoint(90, 20), QPoint(20, 65), QPoint(195, 145)})
        EXPECT_EQ(saved.At(p.x(), p.y()), inverse(kPicture)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(90, 30), QPoint(40, 65), QPoint(90, 65), QPoint(130, 90)}) {
        EXPECT_NE(drawn(p.x(), p.y()), kPicture) << p.x() << "," << p.y();
        EXPECT_EQ(saved.At(p.x(), p.y()), drawn(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // The outline and the inside were drawn in different colours.
    EXPECT_NE(drawn(90, 30), drawn(90, 65));

    EXPECT_TRUE(window->grab().save(testsupport::ArtifactPath("painter-end-to-end.png")));
}

// The picture as a file: its bytes, to tell whether a close wrote it.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A capture opened in the editor, a rectangle drawn on it, and the editor's window closed as the
// window manager closes it: the title marks the change, and the question comes each time. Cancel
// keeps the window and the change, Don't Save closes and leaves the file, Save writes it; a save
// that fails says which file and why, and the window stays with the change.
TEST_F(PainterEndToEnd, ClosingAChangedPictureAsksAndEachAnswerDoesWhatItSays)
{
    InstallPromptDialogs();
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(kPicture);
    const QString folder = testsupport::TempPath("shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/capture.png";
    ASSERT_TRUE(picture.save(path));
    const QByteArray original = FileBytes(path);
    Start({"-s"});

    const auto openAndDraw = [&]() -> CPainterMainFrame* {
        CDocument* opened = app->OpenImageInPainter(path);
        auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        if (!opened || !frame || !WaitFor([&] { return frame->GetSafeHwnd()->isActiveWindow(); }))
            return nullptr;
        chooseTool(frame, kRectangleTool, kRectangleKind);
        drag(frame->GetActivePainterView(), QPoint(40, 30), QPoint(140, 100));
        return frame;
    };
    const auto closeAnswering = [&](CPainterMainFrame* frame, const QString& answer,
                                    const QString& screenshot) {
        QString question;
        testsupport::AnswerNextModal(answer, screenshot, &question);
        frame->GetSafeHwnd()->close();
        EXPECT_TRUE(WaitFor([&] { return !question.isEmpty(); })) << "no question on closing";
        EXPECT_EQ(question, "Save changes to " + QFileInfo(path).absoluteFilePath() + "?");
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    CPainterMainFrame* frame = openAndDraw();
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->GetSafeHwnd()->windowTitle(), "capture.png * - Quorvex Painter");
    EXPECT_EQ(frame->GetActiveChild()->GetSafeHwnd()->windowTitle(), "capture.png *");

    closeAnswering(frame, "Cancel", "painter-close-question.png");
    ASSERT_TRUE(app->MainFrameList.contains(frame)) << "Cancel closed the editor";
    EXPECT_EQ(frame->GetActivePainterDoc(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FileBytes(path), original);

    closeAnswering(frame, "Don't Save", {});
    EXPECT_TRUE(WaitFor([&] { return !app->MainFrameList.contains(frame); }));
    EXPECT_EQ(FileBytes(path), original);

    frame = openAndDraw();
    ASSERT_NE(frame, nullptr);
    closeAnswering(frame, "Save", {});
    EXPECT_TRUE(WaitFor([&] { return !app->MainFrameList.contains(frame); }));
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(200, 150));
    EXPECT_EQ(saved.pixel(5, 5), kPicture);
    EXPECT_NE(saved.pixel(90, 65), kPicture) << "the rectangle was not saved";

    // The folder is gone when the answer is Save.
    frame = openAndDraw();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QString question, failure;
    testsupport::OnNextModal(
        [&](QDialog* box) {
            question = static_cast<QMessageBox*>(box)->text();
            testsupport::AnswerNextModal("OK", "painter-close-save-failed.png", &failure);
            EXPECT_TRUE(testsupport::PressButton(box, "Save"));
        },
        10000);
    frame->GetSafeHwnd()->close();
    EXPECT_TRUE(WaitFor([&] { return !failure.isEmpty(); })) << "the failure was not told";
    EXPECT_TRUE(failure.startsWith("Can not save this file.\nFile: " + path))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("No such file or directory")) << failure.toStdString();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(app->MainFrameList.contains(frame)) << "the editor closed without the picture";
    EXPECT_TRUE(frame->GetActivePainterDoc()->IsModified());
}

// Two shapes drawn, then a rectangle selected on the picture below them: Invert changes the
// picture's pixels inside the selection and nothing else, without asking to turn a shape into
// pixels first. The saved file is read back by another program.
TEST_F(PainterEndToEnd, InvertOnASelectionOfThePictureAfterDrawingShapesChangesThePicture)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(kPicture);
    const QString path = testsupport::TempPath("picture.png");
    ASSERT_TRUE(picture.save(path));
    testsupport::AnswerPrompts prompts;
    Start({path});
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] { return frame->GetSafeHwnd()->isActiveWindow(); }));
    CPainterView* view = frame->GetActivePainterView();
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_TRUE(view && doc);
    FCObjCanvas& canvas = doc->GetCanvas();

    chooseTool(frame, kRectangleTool, kRectangleKind);
    drag(view, QPoint(20, 10), QPoint(80, 50));
    chooseTool(frame, kEllipseTool, kEllipseKind);
    drag(view, QPoint(120, 10), QPoint(180, 50));
    ASSERT_EQ(canvas.GetLayerCount(), 3);
    FCObjImage shapes;
    canvas.FlattenVisibleLayers(shapes, 0xFFFFFF, 255);
    chooseTool(frame, kRectangleSelectionTool, kRectangleSelectionKind);
    drag(view, QPoint(30, 80), QPoint(130, 140));
    EXPECT_EQ(canvas.GetCurrentLayerIndex(), 0) << "the selection did not go to the picture";

    const int steps = canvas.GetUndoCount();
    QPushButton* invert = invertTask(frame);
    ASSERT_NE(invert, nullptr);
    clickInNextDialog("OK");
    click(invert);
    ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == steps + 1; }));
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
    ASSERT_TRUE(frameHasTheKeys(frame));
    ctrlKey(XK_s);
    ASSERT_TRUE(WaitFor([&] { return !doc->IsModified(); }));
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(
        testsupport::ArtifactPath("painter-invert-selection.png")));

    const Read saved = readWithImageMagick(path);
    ASSERT_EQ(saved.size, QSize(200, 150));
    // Inside the selection: the picture inverted.
    for (const QPoint p : {QPoint(32, 82), QPoint(80, 110), QPoint(128, 138)})
        EXPECT_EQ(saved.At(p.x(), p.y()), inverse(kPicture)) << p.x() << "," << p.y();
    // Outside it: the picture as it was.
    for (const QPoint p :
         {QPoint(28, 110), QPoint(80, 78), QPoint(132, 110), QPoint(195, 145), QPoint(100, 30)})
        EXPECT_EQ(saved.At(p.x(), p.y()), kPicture) << p.x() << "," << p.y();
    // The shapes as they were drawn.
    for (const QPoint p : {QPoint(50, 30), QPoint(150, 30)}) {
        const BYTE* px = shapes.GetBits(p.x(), p.y());
        EXPECT_NE(qRgb(px[2], px[1], px[0]), kPicture) << p.x() << "," << p.y();
        EXPECT_EQ(saved.At(p.x(), p.y()), qRgb(px[2], px[1], px[0])) << p.x() << "," << p.y();
    }
}

// The layer's pixels are those of the image (32 bits, same size).
bool SamePixels(const FCObjImage& a, const FCObjImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (memcmp(a.GetBits(0, y), b.GetBits(0, y), size_t(a.Width()) * 4) != 0)
            return false;
    return true;
}

// Mosaic from the "Image Processing" pane on a striped picture: the "Effect" sheet opens at the
// screen's top-left corner; three drags of its slider show blocks of each size on the picture
// while the undo list stays as it was; OK leaves one more step, Ctrl+Z gives the picture back
// pixel for pixel. Cancel after a drag leaves picture and undo list as they were. Moved and
// closed, the sheet opens again where it was left.
TEST_F(PainterEndToEnd, MosaicFromThePaneFollowsTheSliderAndOkKeepsOneStepCancelNone)
{
    QImage stripes(640, 480, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(240, 240, 240)};
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, colours[(x / 5 + y / 7) % 4]);
    const QString path = testsupport::TempPath("stripes.png");
    ASSERT_TRUE(stripes.save(path));
    testsupport::AnswerPrompts prompts;
    Start({path});
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] { return frame->GetSafeHwnd()->isActiveWindow(); }));
    CPainterDoc* doc = frame->GetActivePainterDoc();
    FCObjCanvas& canvas = doc->GetCanvas();
    const FCObjImage fixture = *canvas.GetCurrentLayer();
    const int steps = canvas.GetUndoCount();
    QPushButton* mosaic = processingTask(frame, "Mosaic");
    ASSERT_NE(mosaic, nullptr);

    // Drags the sheet's slider handle with the pointer to the value's place.
    const auto drag = [&](QSlider* slider, int value) {
        const auto at = [&](int v) {
            QStyleOptionSlider option;
            option.initFrom(slider);
            option.orientation = slider->orientation();
            option.minimum = slider->minimum();
            option.maximum = slider->maximum();
            option.sliderPosition = v;
            option.sliderValue = v;
            const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                                 QStyle::SC_SliderHandle, slider);
            return handle.center();
        };
        int released = 0;
        const auto watch = QObject::connect(slider, &QSlider::sliderReleased, [&] { ++released; });
        const QPoint from = at(slider->value());
        moveTo(slider, from);
        button(true);
        for (int i = 1; i <= 8; ++i)
            moveTo(slider, from + (at(value) - from) * i / 8);
        moveTo(slider, at(value));
        button(false);
        // The server's events reach the slider in their own time: the drag ends at the release.
        EXPECT_TRUE(WaitFor([&] { return released == 1; }));
        QObject::disconnect(watch);
    };
    const auto mosaicOf = [&](int block) {
        FCObjImage out = fixture;
        FCPixelMosaic processor(block);
        out.ApplyProcessor(processor);
        return out;
    };
    const auto slider = [](QDialog* dialog) {
        for (QSlider* s : dialog->findChildren<QSlider*>())
            if (s->accessibleName() == "Value slider")
                return s;
        return static_cast<QSlider*>(nullptr);
    };

    // Opened, three drags, OK.
    QPoint opened(-1, -1);
    std::vector<int> shown;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); }));
            EXPECT_EQ(dialog->windowTitle(), "Effect");
            opened = dialog->frameGeometry().topLeft();
            QSlider* s = slider(dialog);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(WaitFor([&] { return SamePixels(*canvas.GetCurrentLayer(), mosaicOf(10)); }));
            for (int block : {24, 6, 16}) {
                drag(s, block);
                const int chosen = s->value();
                shown.push_back(chosen);
                EXPECT_TRUE(WaitFor([&] { return SamePixels(*canvas.GetCurrentLayer(), mosaicOf(chosen)); }))
                    << "the picture does not show blocks of " << chosen;
                EXPECT_EQ(canvas.GetUndoCount(), steps);
            }
            EXPECT_TRUE(dialog->grab().save(testsupport::ArtifactPath("effect-sheet-mosaic.png")));
            EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(
                testsupport::ArtifactPath("effect-sheet-mosaic-picture.png")));
            clickInNextDialog("OK");
            WaitFor([&] { return !dialog->isVisible(); });
        },
        10000);
    click(mosaic);
    ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == steps + 1; }));
    EXPECT_EQ(opened, QPoint(0, 0));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0] != 10 && shown[1] != shown[0] && shown[2] != shown[1]) << "a drag moved nothing";
    EXPECT_TRUE(SamePixels(*canvas.GetCurrentLayer(), mosaicOf(shown[2])));
    ASSERT_TRUE(frameHasTheKeys(frame));
    ctrlKey(XK_z);
    ASSERT_TRUE(WaitFor([&] { return canvas.GetUndoCount() == steps; }));
    EXPECT_TRUE(SamePixels(*canvas.GetCurrentLayer(), fixture)) << "Ctrl+Z did not give the picture back";

    // Opened again, one drag, moved off the pane, Cancel.
    const int redo = canvas.GetRedoCount();
    bool closed = false;
    // The pane stands at the window's right: the sheet goes to the left, off its tasks.
    const QPoint left(120, 150);
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); }));
            QSlider* s = slider(dialog);
            ASSERT_NE(s, nullptr);
            drag(s, 30);
            const int chosen = s->value();
            EXPECT_TRUE(WaitFor([&] { return SamePixels(*canvas.GetCurrentLayer(), mosaicOf(chosen)); }));
            dialog->move(left);
            WaitFor([&] { return dialog->frameGeometry().topLeft() == left; });
            clickInNextDialog("Cancel");
            WaitFor([&] { return !dialog->isVisible(); });
            closed = true;
        },
        10000);
    closed = false;
    click(mosaic);
    ASSERT_TRUE(WaitFor([&] { return closed && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(SamePixels(*canvas.GetCurrentLayer(), fixture)) << "Cancel left the effect";
    EXPECT_EQ(canvas.GetUndoCount(), steps);
    EXPECT_EQ(canvas.GetRedoCount(), redo) << "Cancel touched the redo list";

    // Where it was left.
    opened = QPoint(-1, -1);
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); }));
            opened = dialog->frameGeometry().topLeft();
            clickInNextDialog("Cancel");
            WaitFor([&] { return !dialog->isVisible(); });
            closed = true;
        },
        10000);
    closed = false;
    click(mosaic);
    ASSERT_TRUE(WaitFor([&] { return closed && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(opened, left);
    EXPECT_TRUE(prompts.asked.empty());
}

} // namespace
