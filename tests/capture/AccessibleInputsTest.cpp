// The inputs that read other programs' objects over the accessibility bus, on a real X server:
// the text of an object Ctrl+clicked on the live screen, the text the screen shows, and the
// picture of the object at a stored point. The test starts its own bus and a small Qt program
// publishing its widgets; each capture runs as an automation client runs it and the file written
// into the capture folder is read back.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "options/CNameTemplate.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/OverlayTables.h"
#include "capturewindows/LivePicking.h"
#include "imaging/FCObjImage.h"
#include "platform/access/AccessibleLookup.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <functional>
#include <vector>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

using W = testsupport::AccessibilityBus;

QString CaptureFolder()
{
    return testsupport::CaptureFolder();
}

QStringList Written(const char* pattern)
{
    return QDir(CaptureFolder()).entryList({pattern}, QDir::Files, QDir::Name);
}

QByteArray ReadAll(const QString& name)
{
    QFile file(CaptureFolder() + "/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Objects of the widget program and the exact text the object input writes for them by the
// options' choices (name and value always asked for).
struct ObjectTextCase
{
    const char* what;
    W::Widget widget;
    QPoint offset; // from the widget's top-left corner
    int showLabels, showDescription, wholeTree;
    QByteArray want;

    void Choose(CObjectTextOptions& options) const
    {
        options.ShowLabels = showLabels;
        options.ShowDescription = showDescription;
        options.WholeTree = wholeTree;
    }
};

const ObjectTextCase kObjectTextCases[] = {
    {"button, labelled", W::Button, {60, 20}, 1, 1, 0,
     "Name = Press me\tDescription = Sends the form\t\r\n"},
    {"field, bare", W::Field, {100, 15}, 0, 1, 0, "typed words\t\r\n"},
    {"long field, whole", W::LongField, {70, 15}, 0, 0, 0,
     QString("0123456789").repeated(30).toUtf8() + "\t\r\n"},
    {"list item, whole list", W::List, {20, 8}, 0, 0, 1, "Fruit\t\r\nApple\t\r\nPear\t\r\n"},
};

// The frozen screen is up and takes the pointer.
bool FrozenScreenUp()
{
    const CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame && frame->IsInputGrabbed();
}

class AccessibleInputs : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bus = new W;
        failure = bus->Start(QStringLiteral(ACCESS_WIDGETS));
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(failure, "");
        // The program publishes its widgets a little after it shows them.
        const QPoint button = bus->rects[W::Button].center();
        while (!accessibility::AccessibleObjectAt(button))
            QThread::msleep(100);
        text.bEnablePreviewWindow = 0;
        image.bEnablePreviewWindow = 0;
        image.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (steps.empty() || !pickReady())
                return;
            steps.front()();
            steps.erase(steps.begin());
        });
    }
    void TearDown() override
    {
        steps.clear();
        ReleaseCaptureImageFile();
    }

    // Acts on the live screen from the pick's own event loop, once its overlay is up (or once
    // the given condition holds), one action a turn. However long a busy machine takes, the
    // capture ends only by the actions: a pick that never comes or never ends is the test
    // program's time-out.
    void Pick(std::vector<std::function<void()>> actions,
              std::function<bool()> ready = [] { return GetSelectionOverlay() != nullptr; })
    {
        pickReady = std::move(ready);
        steps = std::move(actions);
        driver.start(100);
    }
    std::function<void()> MoveTo(QPoint pt)
    {
        // A motion as a mouse makes it, which the pick's input monitor sees.
        return [this, pt] {
            XTestFakeMotionEvent(x.d, -1, pt.x(), pt.y(), CurrentTime);
            XSync(x.d, False);
        };
    }
    std::function<void()> CtrlClick()
    {
        return [this] {
            x.Key(XK_Control_L, true);
            XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
            XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
            x.Key(XK_Control_L, false);
        };
    }
    std::function<void()> Click()
    {
        return [this] {
            XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
            XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
            XSync(x.d, False);
        };
    }
    // The frozen screen's "Finish Capture" command.
    static std::function<void()> Finish()
    {
        return [] {
            if (CSnapShotFrame* frame = CSnapShotFrame::GetActive())
                if (CView* view = frame->GetActiveView())
                    view->SendMessage(WM_COMMAND, overlaycmd::Finish, 0);
        };
    }
    std::function<void()> Esc()
    {
        return [this] {
            x.Key(XK_Escape, true);
            x.Key(XK_Escape, false);
        };
    }
    // The screen as it shows, in the written picture's terms.
    QImage Screen(const QRect& r)
    {
        XImage* shot = XGetImage(x.d, x.Root(), r.x(), r.y(), unsigned(r.width()),
                                 unsigned(r.height()), AllPlanes, ZPixmap);
        QImage out(r.size(), QImage::Format_RGB32);
        for (int py = 0; py < r.height(); ++py)
            for (int px = 0; px < r.width(); ++px)
                out.setPixel(px, py, uint(XGetPixel(shot, px, py)) & 0xFFFFFF);
        XDestroyImage(shot);
        return out;
    }
    static testing::AssertionResult SamePixels(const QString& name, const QImage& want)
    {
        FCObjImage img;
        if (!img.Load(QFile::encodeName(CaptureFolder() + "/" + name).constData()))
            return testing::AssertionFailure() << "cannot read " << name.toStdString();
        if (img.Width() != want.width() || img.Height() != want.height())
            return testing::AssertionFailure() << "image is " << img.Width() << "x" << img.Height();
        for (int py = 0; py < want.height(); ++py)
            for (int px = 0; px < want.width(); ++px)
                if ((img.GetPixelData(px, py) & 0xFFFFFF) != (want.pixel(px, py) & 0xFFFFFF))
                    return testing::AssertionFailure() << "pixel (" << px << ", " << py << ")";
        return testing::AssertionSuccess();
    }

    static inline W* bus = nullptr;
    static inline QString failure;
    xtest::Connection x;
    CTextCapture text;
    CImageCapture image;
    // The text profile set to the object input with the selection method.
    CObjectTextOptions& ObjectInput(int method)
    {
        text.Input = TextInput::Object;
        text.GetObjectTextOptions()->SelectionMethod = method;
        return *text.GetObjectTextOptions();
    }
    // The one text file the capture wrote, removed once read; empty when there is none or more.
    static QByteArray TakeWrittenText()
    {
        const QStringList names = Written("*.txt");
        if (names.size() != 1)
            return {};
        const QByteArray bytes = ReadAll(names[0]);
        QFile::remove(CaptureFolder() + "/" + names[0]);
        return bytes;
    }

    std::vector<std::function<void()>> steps;
    std::function<bool()> pickReady;
    QTimer driver;
};

} // namespace

TEST_F(AccessibleInputs, TheTextOfACtrlClickedObjectIsWrittenWithTheChosenFields)
{
    CObjectTextOptions& options = ObjectInput(1);
    testsupport::AnswerPrompts prompts;
    for (const ObjectTextCase& c : kObjectTextCases) {
        SCOPED_TRACE(c.what);
        c.Choose(options);
        const QPoint target = bus->rects[c.widget].topLeft() + c.offset;
        QImage shown, blank;
        if (c.widget == W::Button) {
            // Over the window between the widgets first: a red frame around the whole window,
            // which is large enough for the hint. Then over an object exactly 200 pixels wide:
            // its frame comes without the hint.
            const QPoint between = bus->rects[W::Field].topRight() + QPoint(10, 0);
            const auto wait = [] {};
            Pick({MoveTo(between), wait, wait, [&] { shown = Screen(QRect(0, 0, 640, 400)); },
                  MoveTo(bus->rects[W::Blank].center()), wait, wait,
                  [&] { blank = Screen(QRect(0, 0, 640, 400)); }, MoveTo(target), CtrlClick()});
        } else {
            Pick({MoveTo(target), CtrlClick()});
        }
        ASSERT_TRUE(text.Capture());
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(TakeWrittenText(), c.want);
        if (!shown.isNull()) {
            shown.save(testsupport::ArtifactPath("object-text-pick.png"));
            // The window's left edge is 20 pixels left of the button; the frame lies just
            // outside it, and the hint's box sits in the screen's corner.
            const QPoint frame(bus->rects[W::Button].left() - 22, bus->rects[W::Button].top());
            EXPECT_EQ(shown.pixel(frame) & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
            ASSERT_FALSE(blank.isNull());
            blank.save(testsupport::ArtifactPath("object-text-pick-no-hint.png"));
            const QPoint blankFrame = bus->rects[W::Blank].topLeft() - QPoint(1, 1);
            EXPECT_EQ(blank.pixel(blankFrame) & 0xFFFFFF, 0xFF0000u);
            EXPECT_NE(blank.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
        }
    }
    EXPECT_TRUE(prompts.asked.empty());

    // Esc, or a Ctrl+click where no program publishes anything: nothing is written.
    for (auto last : {Esc(), CtrlClick()}) {
        Pick({MoveTo({1500, 900}), last});
        EXPECT_TRUE(text.Capture());
        EXPECT_TRUE(steps.empty());
    }
    EXPECT_TRUE(Written("*").isEmpty());
}

TEST_F(AccessibleInputs, AnObjectClickedOnTheFrozenScreenIsWrittenAsTheLivePickWritesIt)
{
    CObjectTextOptions& options = ObjectInput(0);
    testsupport::AnswerPrompts prompts;
    for (const ObjectTextCase& c : kObjectTextCases) {
        SCOPED_TRACE(c.what);
        c.Choose(options);
        Pick({MoveTo(bus->rects[c.widget].topLeft() + c.offset), Click()}, FrozenScreenUp);
        ASSERT_TRUE(text.Capture());
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(TakeWrittenText(), c.want);
    }

    // A click reads the object where it was made, though the pointer is over nothing by the
    // time the program reads the click.
    const std::function<void()> clickAndMoveOn = [click = Click(), away = MoveTo({1400, 850})] {
        click();
        away();
    };
    kObjectTextCases[0].Choose(options);
    Pick({MoveTo(bus->rects[W::Button].center()), clickAndMoveOn}, FrozenScreenUp);
    ASSERT_TRUE(text.Capture());
    EXPECT_EQ(TakeWrittenText(), kObjectTextCases[0].want);

    // A click where no program publishes anything ends the capture without a file.
    Pick({MoveTo({1500, 900}), Click()}, FrozenScreenUp);
    EXPECT_TRUE(text.Capture());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(Written("*").isEmpty());

    // With several areas each clicked object is read at the finish, in the order clicked; a
    // click over nothing adds nothing.
    text.CaptureMultipleAreas = 1;
    kObjectTextCases[1].Choose(options);
    Pick({MoveTo(bus->rects[W::Field].center()), Click(), MoveTo({1500, 900}), Click(),
          MoveTo(bus->rects[W::Button].center()), Click(), Finish()},
         FrozenScreenUp);
    ASSERT_TRUE(text.Capture());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(TakeWrittenText(), "typed words\t\r\n\r\nPress me\tSends the form\t\r\n\r\n");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(AccessibleInputs, TheScreenTextIsWhatTheProgramsShowAfterAOneTimeAdvice)
{
    text.Input = TextInput::Screen;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(text.Capture());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Object Capture is recommended."));
    const QStringList names = Written("*.txt");
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(ReadAll(names[0]), "Press me\r\ntyped words\r\nA label\r\nApple\r\nPear\r\n" +
                                     QString("0123456789").repeated(30).toUtf8() + "\r\n");
    // The advice comes once a run.
    ASSERT_TRUE(text.Capture());
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Written("*.txt").size(), 2);
}

TEST_F(AccessibleInputs, TheObjectAtTheStoredPointIsTakenByItsOwnRectangle)
{
    // A window that publishes nothing: its client area is taken.
    xtest::WindowSpec plain = xtest::Spec(900, 500, 64, 48);
    plain.overrideRedirect = true;
    x.Create(plain);
    const QRect button = bus->rects[W::Button];
    image.Input = ImageInput::Object;
    CObjectOptions* options = image.GetObjectOptions();
    testsupport::AnswerPrompts prompts;

    options->SelectionMethod = 3;
    options->XPos = button.center().x();
    options->YPos = button.center().y();
    ASSERT_TRUE(image.Capture());
    ASSERT_EQ(Written("*.png").size(), 1);
    EXPECT_TRUE(SamePixels(Written("*.png")[0], Screen(button)));
    Screen(button).save(testsupport::ArtifactPath("object-at-point-button.png"));
    QFile::remove(CaptureFolder() + "/" + Written("*.png")[0]);

    options->XPos = 910;
    options->YPos = 510;
    ASSERT_TRUE(image.Capture());
    ASSERT_EQ(Written("*.png").size(), 1);
    EXPECT_TRUE(SamePixels(Written("*.png")[0], Screen(QRect(900, 500, 64, 48))));
    QFile::remove(CaptureFolder() + "/" + Written("*.png")[0]);

    // The list method takes nothing and says nothing.
    options->SelectionMethod = 2;
    EXPECT_TRUE(image.Capture());
    EXPECT_TRUE(Written("*").isEmpty());
    EXPECT_TRUE(prompts.asked.empty());
}

// Without an accessibility bus the text inputs say so and write nothing; no pick starts.
TEST(AccessibleInputsWithoutABus, TheTextInputsSaySoAndWriteNothing)
{
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/quorvex-bus");
    CTextCapture text;
    text.bEnablePreviewWindow = 0;
    // A frozen screen that opens all the same is noted and closed: the test fails, not hangs.
    bool frozen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&frozen] {
        if (CSnapShotFrame* frame = CSnapShotFrame::GetActive()) {
            frozen = true;
            frame->PostMessage(WM_CLOSE);
        }
    });
    watch.start(50);
    // The screen, then the object picked live (method 1) and on the frozen screen (method 0).
    for (auto [input, method] : {std::pair{TextInput::Screen, 1}, std::pair{TextInput::Object, 1},
                                 std::pair{TextInput::Object, 0}}) {
        SCOPED_TRACE(testing::Message() << input << " " << method);
        text.Input = input;
        text.GetObjectTextOptions()->SelectionMethod = method;
        testsupport::AnswerPrompts prompts;
        EXPECT_FALSE(text.Capture());
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains("accessibility bus is not running"));
        EXPECT_EQ(GetSelectionOverlay(), nullptr);
        EXPECT_FALSE(frozen);
    }
    EXPECT_TRUE(Written("*").isEmpty());
    qunsetenv("AT_SPI_BUS_ADDRESS");
}
