// The job most people open a capture program for, done as a person does it on a desktop with a
// window manager, every press through the X server (XTest): a region around a window of text by
// the hotkey, an arrow, "Bug here" typed in red on the picture, a highlight over one line, a word
// pixelated, the PNG saved and the picture copied, in eleven actions besides the typed letters.
// The saved PNG is read back for each mark and the clipboard, read by another client, is the
// file's picture.

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "controls/CTextPlaceTool.h"
#include "controls/ToolKinds.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "editor/Ids.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/controls/DrawViewTestSupport.h"
#include <X11/keysym.h>

namespace {

using testsupport::ArtifactPath;

constexpr int kTextW = 480, kTextH = 200;
// The lines of the window captured: black on white, each 30 pixels below the last.
const char* const kLines[] = {"$ make test", "error: widget.c:42 overflow", "secret token ABCD1234",
                              "1 test failed"};
constexpr int kLineTop = 20, kLineStep = 40, kLineHeight = 24;

QImage TextPicture()
{
    QImage img(kTextW, kTextH, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(10, kLineTop + i * kLineStep, kTextW - 20, kLineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kLines[i]));
    return img;
}

// The clipboard as another program reads it.
QImage ClipboardPicture()
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"});
    // The clipboard owner is this process: it answers while xclip waits.
    while (!xclip.waitForFinished(20))
        QCoreApplication::processEvents();
    QImage img;
    img.loadFromData(xclip.readAllStandardOutput(), "PNG");
    return img;
}

// Whether a window of the program holds the keyboard (the overlay does while it is up).
bool KeyboardHeld()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const int r = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync,
                                CurrentTime);
    if (r == GrabSuccess)
        XUngrabKeyboard(d, CurrentTime);
    XCloseDisplay(d);
    return r == AlreadyGrabbed || r == GrabFrozen;
}

bool Red(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool Yellowish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 170;
}

class AnnotateTask : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_TRUE(hand.Ok());
    }

    void TearDown() override
    {
        target.reset();
        apptest::AppFixture<CQuorvexApp>::TearDown();
    }

    // One action of the task: a key, a click or a drag.
    void Key(KeySym key, KeySym modifier1 = 0, KeySym modifier2 = 0)
    {
        ++actions;
        for (KeySym m : {modifier1, modifier2})
            if (m)
                hand.Key(m, true);
        hand.Tap(key);
        for (KeySym m : {modifier2, modifier1})
            if (m)
                hand.Key(m, false);
        drawtest::Settle();
    }
    void Click(QPoint at)
    {
        ++actions;
        hand.MoveTo(at.x(), at.y());
        hand.Button(1, true);
        hand.Button(1, false);
        drawtest::Settle();
    }
    void Drag(QPoint from, QPoint to)
    {
        ++actions;
        hand.MoveTo(from.x(), from.y());
        hand.Button(1, true);
        for (int i = 1; i <= 6; ++i)
            hand.MoveTo(from.x() + (to.x() - from.x()) * i / 6, from.y() + (to.y() - from.y()) * i / 6);
        hand.Button(1, false);
        drawtest::Settle();
    }
    // The typed text: letters, not actions.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            if (c.isUpper())
                hand.Key(XK_Shift_L, true);
            hand.Tap(c == ' ' ? XK_space : KeySym(c.toLower().unicode()));
            if (c.isUpper())
                hand.Key(XK_Shift_L, false);
        }
        drawtest::Settle();
    }

    // The screen point of a picture pixel in the editor's view.
    QPoint OnScreen(int x, int y)
    {
        const QRect r = view->GetImageRect();
        const QPoint s = view->GetScrollPosition();
        const POINT v = ToViewPoint(doc->GetCanvas().GetZoomScale(), POINT{x, y});
        const POINT g = view->ClientToScreen(POINT{r.left() + v.x - s.x(), r.top() + v.y - s.y()});
        return QPoint(g.x, g.y);
    }

    void Shot(const char* name) { frame->GetSafeHwnd()->grab().save(ArtifactPath(name)); }

    // The program started as a user starts it, once it holds its region hotkey.
    bool StartedWithRegionHotkey(xtest::Connection& x)
    {
        BOOL ok = FALSE;
        Start({}, &ok);
        return ok && apptest::WaitUntil([&] { return x.Grabbed(XK_b); }, 20000);
    }

    // The window of text the region is taken around, shown and active; its picture's place on
    // the screen.
    QRect ShowTextWindow()
    {
        target = std::make_unique<QLabel>();
        target->setPixmap(QPixmap::fromImage(TextPicture()));
        target->setWindowTitle(QStringLiteral("Terminal"));
        target->setFixedSize(kTextW, kTextH);
        target->move(200, 150);
        target->show();
        apptest::WaitUntil([&] { return target->isActiveWindow(); }, 10000);
        drawtest::Settle(20);
        return QRect(target->mapToGlobal(QPoint(0, 0)), target->size());
    }

    // A region dragged on the frozen screen the next hotkey shows. The overlay runs its own event
    // loop until the region is taken: the drag's steps run there, one on each turn of it, once
    // the overlay holds the pointer and the keyboard. `first` runs before the pointer goes to
    // `from`, `held` once it is at `to` with the button still down.
    void DragOnOverlay(QPoint from, QPoint to, std::function<void()> first, std::function<void()> held)
    {
        overlaySteps = {[this, from, first] {
                            if (first)
                                first();
                            hand.MoveTo(from.x(), from.y());
                        },
                        [this] { hand.Button(1, true); }};
        for (int i = 1; i <= 6; ++i)
            overlaySteps.push_back([this, from, to, i] {
                hand.MoveTo(from.x() + (to.x() - from.x()) * i / 6,
                            from.y() + (to.y() - from.y()) * i / 6);
            });
        if (held)
            overlaySteps.push_back(held);
        overlaySteps.push_back([this] { hand.Button(1, false); });
        overlayNext = 0;
        overlayClock.start();
        QObject::connect(&overlayTurn, &QTimer::timeout, [this] {
            CSnapShotFrame* overlay = CSnapShotFrame::GetActive();
            if (overlayClock.elapsed() > 60000 && overlay) {
                // Closed rather than left waiting: the test fails instead of hanging.
                overlay->PostMessage(WM_CLOSE);
                return;
            }
            if (overlayNext < overlaySteps.size() && overlay && overlay->IsInputGrabbed())
                overlaySteps[overlayNext++]();
        });
        overlayTurn.start(20);
    }

    drawtest::Hand hand;
    std::unique_ptr<QLabel> target;
    int actions = 0;
    CPainterMainFrame* frame = nullptr;
    CPainterView* view = nullptr;
    CPainterDoc* doc = nullptr;
    std::vector<std::function<void()>> overlaySteps;
    size_t overlayNext = 0;
    QElapsedTimer overlayClock;
    QTimer overlayTurn;
};

TEST_F(AnnotateTask, ARegionMarkedUpSavedAndCopiedInElevenActions)
{
    xtest::Connection x;
    ASSERT_TRUE(StartedWithRegionHotkey(x)) << "the program did not start or hold its region hotkey";

    const QRect area = ShowTextWindow();
    ASSERT_TRUE(target->isActiveWindow());

    // 1, 2: the region hotkey, then the region dragged around the window on the frozen screen.
    DragOnOverlay(area.topLeft(), area.bottomRight() + QPoint(1, 1), [&] {
        if (CSnapShotFrame* overlay = CSnapShotFrame::GetActive())
            overlay->GetSafeHwnd()->grab().save(ArtifactPath("AnnotateOverlay.png"));
        ++actions;
    }, {});
    ++actions;
    x.Chord(XK_b);
    ASSERT_TRUE(apptest::WaitUntil([&] {
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        doc = frame ? frame->GetActivePainterDoc() : nullptr;
        view = frame ? frame->GetActivePainterView() : nullptr;
        return doc && view && frame->GetSafeHwnd()->isActiveWindow() &&
               view->GetViewport()->isVisible();
    }, 30000)) << "the capture did not open in the editor";
    // The overlay has let go of the keyboard and the pointer.
    ASSERT_TRUE(apptest::WaitUntil([&] { return !KeyboardHeld() && hand.PointerFree(); }));
    drawtest::Settle(20);
    const QString file = doc->GetPathName();
    ASSERT_FALSE(file.isEmpty());
    const QSize size(doc->GetCanvas().Width(), doc->GetCanvas().Height());
    EXPECT_EQ(size, area.size());
    // Opened maximised, the picture whole at 100 %, the arrow ready.
    EXPECT_TRUE(frame->GetSafeHwnd()->isMaximized());
    EXPECT_EQ(doc->GetCanvas().GetZoomScale(), 1);
    EXPECT_EQ(view->GetToolKind(), ToolKindNumber(ToolKind::Arrow));
    Shot("AnnotateOpened.png");

    // 3: an arrow to the error line's end.
    const int errorY = kLineTop + kLineStep + kLineHeight / 2;
    Drag(OnScreen(420, 15), OnScreen(300, errorY - 8));
    Shot("AnnotateArrow.png");

    // 4, 5: the text tool by its key, a click on the picture, "Bug here" typed there.
    Key(XK_t);
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == 43; }));
    Click(OnScreen(300, 2));
    auto* textTool = dynamic_cast<CTextPlaceTool*>(view->GetCurrentTool());
    ASSERT_NE(textTool, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return textTool->GetEditor() && textTool->GetEditor()->hasFocus(); }));
    Type(QStringLiteral("Bug here"));
    Shot("AnnotateTyping.png");

    // 6: the highlighter's button on the palette, which ends the text; 7: the error line
    // highlighted.
    QToolButton* highlighter =
        frame->GetEditingPane()->GetPalette()->GetPaletteButton(editor_ids::ID_TOOL_HIGHLIGHTER);
    ASSERT_NE(highlighter, nullptr);
    EXPECT_EQ(highlighter->accessibleName(), "Highlighter");
    Click(highlighter->mapToGlobal(highlighter->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == ToolKindNumber(ToolKind::Highlighter); }));
    Drag(OnScreen(6, errorY - 13), OnScreen(kTextW - 6, errorY + 13));
    Shot("AnnotateHighlight.png");

    // 8, 9: pixelate by its key, the token's word covered.
    Key(XK_p);
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == ToolKindNumber(ToolKind::Pixelate); }));
    const int tokenY = kLineTop + 2 * kLineStep;
    Drag(OnScreen(140, tokenY), OnScreen(240, tokenY + kLineHeight));
    Shot("AnnotatePixelate.png");

    // 10: Ctrl+S writes the PNG in place; 11: Ctrl+Alt+C copies the picture as it shows.
    const QDateTime before = QFileInfo(file).lastModified();
    Key(XK_s, XK_Control_L);
    ASSERT_TRUE(apptest::WaitUntil([&] { return !doc->IsModified(); }, 10000)) << "not saved";
    Key(XK_c, XK_Control_L, XK_Alt_L);
    EXPECT_LE(actions, 11);
    ASSERT_TRUE(apptest::WaitUntil([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat("image/png");
    })) << "nothing copied";

    // The saved file, read back.
    QImage saved(file);
    ASSERT_FALSE(saved.isNull()) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".png", Qt::CaseInsensitive)) << file.toStdString();
    EXPECT_GE(QFileInfo(file).lastModified(), before);
    ASSERT_EQ(saved.size(), size);
    saved = saved.convertToFormat(QImage::Format_RGB32);
    saved.save(ArtifactPath("AnnotateSaved.png"));
    const QImage original = TextPicture();
    auto count = [&](const QRect& r, bool (*test)(QRgb)) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(saved.pixel(x, y));
        return n;
    };
    // The arrow: red along its shaft between its ends.
    EXPECT_GT(count(QRect(350, 12, 20, 20), &Red), 10) << "no arrow";
    // The text: red letters right of and under its click, above the first line.
    EXPECT_GT(count(QRect(300, 2, 100, 22), &Red), 40) << "no text";
    // The highlight: the error line's paper yellow, its letters still dark.
    EXPECT_TRUE(Yellowish(saved.pixel(kTextW - 20, errorY)));
    int dark = 0;
    for (int x = 10; x < 200; ++x)
        dark += qGray(saved.pixel(x, errorY)) < 100;
    EXPECT_GT(dark, 5) << "the highlight hides the letters";
    // The word pixelated: blocks of one colour where the letters were, the line's start kept.
    const QRect word(140, tokenY, 100, kLineHeight);
    int changed = 0;
    for (int y = word.top(); y <= word.bottom(); ++y)
        for (int x = word.left(); x <= word.right(); ++x)
            changed += saved.pixel(x, y) != original.pixel(x, y);
    EXPECT_GT(changed, word.width() * word.height() / 4);
    EXPECT_EQ(saved.pixel(140, tokenY + 2), saved.pixel(149, tokenY + 9)) << "not in blocks";
    EXPECT_EQ(saved.pixel(20, tokenY + 12), original.pixel(20, tokenY + 12));

    // The clipboard, read by another client, is the file's picture.
    const QImage copied = ClipboardPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied, saved);
}

// The region overlay as the hotkey opens it, the pointer resting over the window to be taken:
// while the region is dragged the screen outside it is dimmed and inside it is the frozen
// screen as the root had it (no frozen pointer drawn on it), and the capture that opens in the
// editor is the root's pixels of the region, without the pointer (a new profile's region keeps
// none).
TEST_F(AnnotateTask, TheRegionOverlayDimsAroundTheDragAndTheCaptureHoldsNoPointer)
{
    xtest::Connection x;
    ASSERT_TRUE(StartedWithRegionHotkey(x)) << "the program did not start or hold its region hotkey";
    x.Backdrop(0x3C78B4);
    const QRect area = ShowTextWindow();
    ASSERT_TRUE(target->isActiveWindow());
    // The pointer over the middle of the window, where a pointer kept in the picture would show.
    hand.MoveTo(area.center().x(), area.center().y());
    drawtest::Settle(10);
    auto root = [] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    const QImage before = root();

    QImage dimmed, frozen;
    // Where the overlay's own bars lie over the frozen screen.
    QRegion bars;
    // The button still down: the screen as the user sees it now, and the frozen screen it shows
    // (the program's own windows gone from it).
    DragOnOverlay(area.topLeft(), area.bottomRight() + QPoint(1, 1), {}, [&] {
        CSnapShotFrame* overlay = CSnapShotFrame::GetActive();
        if (!overlay)
            return;
        overlay->GetSafeHwnd()->repaint();
        QGuiApplication::sync();
        dimmed = root();
        dimmed.save(ArtifactPath("overlay-region-dimmed.png"));
        if (auto* view = dynamic_cast<CSnapShotChildView*>(overlay->GetActiveView()))
            frozen = view->GetOverlay().GetCanvas().GetLayer(0)->ToQImage().convertToFormat(
                QImage::Format_RGB32);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != overlay->GetSafeHwnd())
                bars += w->frameGeometry();
    });
    x.Chord(XK_b);
    ASSERT_TRUE(apptest::WaitUntil([&] {
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        doc = frame ? frame->GetActivePainterDoc() : nullptr;
        return doc && frame->GetActivePainterView();
    }, 30000)) << "the capture did not open in the editor";
    overlayTurn.stop();
    ASSERT_FALSE(dimmed.isNull());
    ASSERT_EQ(dimmed.size(), before.size());
    ASSERT_EQ(frozen.size(), before.size());

    // Dimmed: half of each colour of the frozen screen outside the region (its right and bottom
    // margins), the screen as the root had it inside it (away from its outline): no pointer
    // frozen there. The overlay's bars are left out.
    auto half = [](QRgb c) {
        return qRgb(qRed(c) * 127 / 255, qGreen(c) * 127 / 255, qBlue(c) * 127 / 255);
    };
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    int notDimmed = 0, outside = 0, notFrozen = 0;
    const QRect margins[] = {QRect(area.right() + 4, area.top(), 60, area.height()),
                             QRect(area.left(), area.bottom() + 4, area.width(), 60)};
    for (const QRect& m : margins)
        for (int y = m.top(); y <= m.bottom(); ++y)
            for (int x = m.left(); x <= m.right(); ++x) {
                if (bars.contains(QPoint(x, y)))
                    continue;
                ++outside;
                notDimmed += !near(dimmed.pixel(x, y), half(frozen.pixel(x, y)));
            }
    const QRect inside = area.adjusted(3, 3, -3, -3);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            notFrozen += !bars.contains(QPoint(x, y)) && dimmed.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(outside, 0);
    EXPECT_EQ(notDimmed, 0) << "pixels around the region that are not the screen dimmed";
    EXPECT_EQ(notFrozen, 0) << "pixels in the region that are not the screen as it was";

    // The capture: the root's pixels of the region, one for one.
    const FCObjCanvas& canvas = doc->GetCanvas();
    ASSERT_EQ(QSize(canvas.Width(), canvas.Height()), area.size());
    const FCObjLayer* layer = canvas.GetLayer(0);
    ASSERT_NE(layer, nullptr);
    int differing = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            differing += (layer->GetPixelData(x, y) & 0xFFFFFF) !=
                         (before.pixel(area.left() + x, area.top() + y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "pixels of the capture that are not the root's (a pointer?)";
}

} // namespace
