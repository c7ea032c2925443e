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
#include "capture/options/CNameTemplate.h"
#include "engine/WindowPicking.h"
#include "imaging/FCObjImage.h"
#include "platform/access/AccessibleLookup.h"
#include "platform/base/QuorvexPaths.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
    return quorvex::DataFolder() + "/Capture";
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
        QElapsedTimer clock;
        clock.start();
        const QPoint button = bus->rects[W::Button].center();
        while (!accessibility::AccessibleObjectAt(button) && clock.elapsed() < 10000)
            QThread::msleep(100);
        text.bEnablePreviewWindow = 0;
        image.bEnablePreviewWindow = 0;
        image.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (steps.empty() || !GetSelectionOverlay())
                return;
            if (waited.elapsed() > 5000) {
                ADD_FAILURE() << "the pick did not end";
                steps.clear();
                Esc()();
                return;
            }
            steps.front()();
            steps.erase(steps.begin());
        });
    }
    void TearDown() override
    {
        steps.clear();
        ReleaseCaptureImageFile();
    }

    // Acts on the live screen from the pick's own event loop, once its overlay is up; a pick
    // that does not come or does not end fails the test and is cancelled.
    void Pick(std::vector<std::function<void()>> actions)
    {
        steps = std::move(actions);
        waited.start();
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
    std::vector<std::function<void()>> steps;
    QTimer driver;
    QElapsedTimer waited;
};

} // namespace

TEST_F(AccessibleInputs, TheTextOfACtrlClickedObjectIsWrittenWithTheChosenFields)
{
    text.Input = TextInput::Object;
    CObjectTextOptions* options = text.GetObjectTextOptions();
    options->SelectionMethod = 1;
    testsupport::AnswerPrompts prompts;
    struct Case
    {
        const char* what;
        W::Widget widget;
        QPoint offset; // from the widget's top-left corner
        int showLabels, showDescription, wholeTree;
        QByteArray want;
    } cases[] = {
        {"button, labelled", W::Button, {60, 20}, 1, 1, 0,
         "Name = Press me\tDescription = Sends the form\t\r\n"},
        {"field, bare", W::Field, {100, 15}, 0, 1, 0, "typed words\t\r\n"},
        {"long field, whole", W::LongField, {70, 15}, 0, 0, 0,
         QString("0123456789").repeated(30).toUtf8() + "\t\r\n"},
        {"list item, whole list", W::List, {20, 8}, 0, 0, 1, "Fruit\t\r\nApple\t\r\nPear\t\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options->ShowLabels = c.showLabels;
        options->ShowDescription = c.showDescription;
        options->WholeTree = c.wholeTree;
        const QPoint target = bus->rects[c.widget].topLeft() + c.offset;
        QImage shown;
        if (c.widget == W::Button) {
            // Over the window between the widgets first: a red frame around the whole window,
            // which is large enough for the hint.
            const QPoint between = bus->rects[W::Field].topRight() + QPoint(10, 0);
            const auto wait = [] {};
            Pick({MoveTo(between), wait, wait, [&] { shown = Screen(QRect(0, 0, 640, 400)); },
                  MoveTo(target), CtrlClick()});
        } else {
            Pick({MoveTo(target), CtrlClick()});
        }
        ASSERT_TRUE(text.Capture());
        EXPECT_TRUE(steps.empty());
        const QStringList names = Written("*.txt");
        ASSERT_EQ(names.size(), 1);
        EXPECT_EQ(ReadAll(names[0]), c.want);
        QFile::remove(CaptureFolder() + "/" + names[0]);
        if (!shown.isNull()) {
            shown.save(testsupport::ArtifactPath("object-text-pick.png"));
            // The window's left edge is 20 pixels left of the button; the frame lies just
            // outside it, and the hint's box sits in the screen's corner.
            const QPoint frame(bus->rects[W::Button].left() - 22, bus->rects[W::Button].top());
            EXPECT_EQ(shown.pixel(frame) & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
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
    text.GetObjectTextOptions()->SelectionMethod = 1;
    for (int input : {TextInput::Screen, TextInput::Object}) {
        SCOPED_TRACE(input);
        text.Input = input;
        testsupport::AnswerPrompts prompts;
        EXPECT_FALSE(text.Capture());
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains("accessibility bus is not running"));
        EXPECT_EQ(GetSelectionOverlay(), nullptr);
    }
    EXPECT_TRUE(Written("*").isEmpty());
    qunsetenv("AT_SPI_BUS_ADDRESS");
}
