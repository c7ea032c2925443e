// The recorder's drawing and outputs without an X server: highlight shapes, the caption filter,
// the video file output, the cursor dialog's copies and the stored device options.

#include "capture/CVideoCapture.h"
#include "capture/VideoLists.h"
#include "options/CaptureResult.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"
#include "recorder/CVideoFile.h"
#include "filters/CVideoFilterCaption.h"
#include "recorder/RecorderServices.h"
#include "recorder/VideoCaptureRun.h"
#include "tests/common/AnswerPrompts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A white canvas to draw on, with its device context.
struct Canvas
{
    Gdiplus::Bitmap bitmap;
    CDC dc;
    Canvas(int w, int h) : bitmap(w, h, Gdiplus::PixelFormat32bppARGB), dc(&bitmap)
    {
        bitmap.Surface().fill(Qt::white);
    }
    QImage Image() const { return bitmap.ToQImage(); }
};

// The bounding box of the pixels that are not white.
QRect Inked(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Each shape at 48 pixels: points that must be covered and points that must stay clear.
TEST(HighlightShapeTest, MasksOfEveryShape)
{
    struct Case
    {
        int id;
        std::vector<QPoint> in;
        std::vector<QPoint> out;
    } cases[] = {
        {0, {{1, 1}, {46, 46}}, {}},
        {1, {{2, 17}, {45, 46}}, {{24, 14}, {2, 2}}}, // rows 16 to 47
        {2, {{24, 1}, {24, 24}, {46, 24}}, {{0, 0}, {47, 47}}},
        {3, {{2, 24}, {40, 24}}, {{40, 4}, {40, 44}}},
        {4, {{45, 24}, {8, 24}}, {{8, 4}, {8, 44}}},
        {5, {{24, 6}, {4, 46}}, {{4, 6}, {44, 6}}},
        {6, {{24, 40}, {4, 2}}, {{4, 44}, {44, 44}}},
        {7, {{24, 2}, {2, 24}, {24, 24}}, {{1, 1}, {46, 46}}},
        {8, {{24, 2}, {24, 24}, {46, 24}}, {{4, 4}, {44, 44}}},
        {9, {{24, 4}, {24, 40}}, {{2, 44}, {46, 2}}},
        {10, {{24, 8}, {20, 40}}, {{40, 24}, {2, 2}}},
        {11, {{24, 24}, {24, 2}}, {{1, 1}, {46, 46}}},
        {12, {{24, 8}}, {{24, 24}, {1, 1}}}, // rings only
        {13, {{24, 24}}, {{1, 1}}},
        {14, {{24, 2}}, {{46, 46}}},
        {15, {{24, 2}, {2, 24}, {24, 24}}, {{2, 2}, {45, 45}}},
        {16, {{2, 24}, {40, 24}}, {{40, 4}, {40, 44}}},
        {17, {{2, 24}, {40, 24}}, {{40, 4}}},
        {18, {{2, 24}, {40, 24}}, {{40, 4}}},
        {19, {{2, 24}, {40, 24}}, {{40, 4}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 100);
        CHighlightOptions h;
        h.Highlight = 1;
        h.IdShape = c.id;
        ASSERT_TRUE(h.Prepare(&canvas.dc, 100, 100));
        ASSERT_TRUE(h.IsPrepared()) << c.id;
        const QImage shape = h.GetImage()->ToQImage();
        ASSERT_EQ(shape.size(), QSize(48, 48));
        for (QPoint p : c.in)
            EXPECT_EQ(qAlpha(shape.pixel(p)), 255) << "shape " << c.id << " at " << p.x() << "," << p.y();
        for (QPoint p : c.out)
            EXPECT_EQ(qAlpha(shape.pixel(p)), 0) << "shape " << c.id << " at " << p.x() << "," << p.y();
    }
}

TEST(HighlightShapeTest, DrawsScaledAroundTheCursorWithItsOpacity)
{
    Canvas canvas(100, 100);
    CHighlightOptions h;
    h.Highlight = 1;
    ASSERT_TRUE(h.Prepare(&canvas.dc, 100, 100));
    // (100 - 24) x 0.5 = 38; 48 x 0.5 = 24.
    h.Draw(&canvas.dc, 100, 100, 0.5f, 0.5f);
    EXPECT_EQ(Inked(canvas.Image()), QRect(38, 38, 24, 24));
    EXPECT_EQ(canvas.Image().pixel(50, 50), 0xFFFF0000u); // ShapeColor's red, green, blue bytes

    // Alpha 50: the shape's colour is 0x7F red.
    h.Alpha = 50;
    h.Prepare(&canvas.dc, 100, 100);
    EXPECT_EQ(h.GetImage()->ToQImage().pixel(10, 10), 0x7FFF0000u);

    // Nothing is made for a shape side out of range, for off, or for an empty picture name.
    struct Off
    {
        int highlight;
        int size;
    } offs[] = {{1, 100000}, {1, 0}, {0, 48}, {2, 48}};
    for (const Off& o : offs) {
        h.Highlight = o.highlight;
        h.ShapeSize = o.size;
        h.HighlightFile.clear();
        h.Prepare(&canvas.dc, 100, 100);
        EXPECT_FALSE(h.IsPrepared()) << o.highlight << " " << o.size;
    }
}

// Direction: the column picks left, centre or right, the row top, baseline at half or bottom.
TEST(VideoCaptionTest, DirectionPlacesTheText)
{
    testsupport::AnswerPrompts prompts;
    struct Case
    {
        int direction;
        POINT anchor;
        UINT align;
    } cases[] = {
        {0, {0, 0}, TA_LEFT | TA_TOP},      {1, {100, 0}, TA_CENTER | TA_TOP},
        {2, {200, 0}, TA_RIGHT | TA_TOP},   {3, {0, 50}, TA_LEFT | TA_BASELINE},
        {4, {100, 50}, TA_CENTER | TA_BASELINE}, {5, {200, 50}, TA_RIGHT | TA_BASELINE},
        {6, {0, 100}, TA_LEFT | TA_BOTTOM}, {7, {100, 100}, TA_CENTER | TA_BOTTOM},
        {8, {200, 100}, TA_RIGHT | TA_BOTTOM},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 100);
        CVideoFilterCaption caption;
        caption.GetTemplate().FileNamingMethod = 1;
        caption.GetTemplate().Filename = "MMMM";
        caption.Direction = c.direction;
        caption.Foreground = 0x000000;
        ASSERT_TRUE(caption.Prepare(&canvas.dc, 200, 100));
        EXPECT_EQ(caption.GetAnchor().x, c.anchor.x);
        EXPECT_EQ(caption.GetAnchor().y, c.anchor.y);
        EXPECT_EQ(caption.GetAlignment(), c.align);
        ASSERT_TRUE(caption.Draw(&canvas.dc, 200, 100));
        const QRect ink = Inked(canvas.Image());
        ASSERT_FALSE(ink.isEmpty()) << c.direction;
        // The text lies on the anchor's side of the frame.
        const int column = c.direction % 3, row = c.direction / 3;
        EXPECT_EQ(ink.center().x() * 3 / 200, column) << c.direction;
        if (row == 0)
            EXPECT_LT(ink.top(), 10);
        if (row == 1) // the baseline at half the height: the letters end on it
            EXPECT_NEAR(ink.bottom(), 50, 1);
        if (row == 2)
            EXPECT_GT(ink.bottom(), 85);
    }
    EXPECT_TRUE(prompts.asked.empty());
}

// Outline and shadow: nine outline draws, one shadow, one text; a prompted text is asked once
// per recording, when it is prepared.
TEST(VideoCaptionTest, OutlineShadowAndAPromptAskedOnce)
{
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a;
        a.result = IDOK;
        a.text = "Take one";
        return a;
    });
    Canvas canvas(200, 100);
    CVideoFilterCaption caption;
    caption.GetTemplate().FileNamingMethod = 0;
    caption.UseOutlined = 1;
    caption.UseShadow = 1;
    caption.Outline = 0x00FF00;
    ASSERT_TRUE(caption.Prepare(&canvas.dc, 200, 100));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(caption.Draw(&canvas.dc, 200, 100));
        EXPECT_EQ(caption.GetLastDrawCount(), 11);
    }
    EXPECT_EQ(caption.GetText(), "Take one");
    EXPECT_EQ(prompts.Of(PromptRequest::Text).size(), 1u);
    // The outline's green shows around the red text.
    bool green = false;
    const QImage image = canvas.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green = green || image.pixel(x, y) == 0xFF00FF00u;
    EXPECT_TRUE(green);
}

TEST(VideoCaptionTest, SavesAndLoadsItsFont)
{
    CVideoFilterCaption caption;
    LOGFONT font;
    font.lfHeight = -24;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfClipPrecision = 2;
    std::strcpy(font.lfFaceName, "Arial");
    caption.SetLogFont(font);
    caption.Direction = 4;
    caption.UseShadow = 1;
    ASSERT_TRUE(caption.Save("Software\\Test\\Caption"));
    CVideoFilterCaption back;
    ASSERT_TRUE(back.Load("Software\\Test\\Caption"));
    LOGFONT expected = font;
    expected.lfClipPrecision = 0; // not stored
    EXPECT_EQ(back.GetLogFont(), expected);
    EXPECT_EQ(back.Direction, 4);
    EXPECT_EQ(back.UseShadow, 1);
}

// Two file outputs copy the recording twice; an existing target is replaced only when the user
// agrees.
TEST(VideoFileOutputTest, EachOutputCopiesAndAsksBeforeReplacing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("rec.avi");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF....AVI ");
    f.close();
    CVideoOutputs outputs;
    for (const char* name : {"one", "two"}) {
        auto* file = new CVideoFile;
        file->m_NameTemplate.FileNamingMethod = 1;
        file->m_NameTemplate.Filename = name;
        file->m_NameTemplate.SetDirectory(dir.path());
        outputs.AddResult(file);
    }
    CaptureResult result;
    result.Files << source;
    testsupport::AnswerPrompts declined; // any question: no
    outputs.Run(result);
    EXPECT_TRUE(QFile::exists(dir.filePath("one.avi")));
    EXPECT_TRUE(QFile::exists(dir.filePath("two.avi")));
    EXPECT_TRUE(declined.asked.empty());

    QFile one(dir.filePath("one.avi"));
    ASSERT_TRUE(one.open(QIODevice::WriteOnly | QIODevice::Truncate));
    one.write("mine");
    one.close();
    auto* first = static_cast<CVideoFile*>(outputs.m_Result[0].get());
    EXPECT_EQ(first->Output(result), 0);
    EXPECT_EQ(declined.Of(PromptRequest::YesNo).size() + declined.Of(PromptRequest::MessageBox).size(), 1u);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), "mine");
}

// What the program has not got yet says so rather than doing nothing: a camera recording and the
// cursor command of a video profile.
TEST(VideoNotBuiltYet, CameraAndCursorDialogSayTheyAreNotAvailable)
{
    SetRecorderServices({});
    CVideoCapture profile;
    profile.Input = VideoInput::Camera;
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(RunVideoCapture(profile), TRUE);
    EXPECT_EQ(ConfigureVideoCapture(profile), FALSE);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Recording from a camera is not available in this version.");
    EXPECT_EQ(prompts.asked[1].text,
              "The cursor options of a video profile are not available in this version.");
    EXPECT_TRUE(QDir(GetVideoCaptureFolder()).entryList({"*.avi"}).isEmpty());
}

// The cursor dialog works on copies: cancel changes nothing, OK assigns all four.
TEST(VideoConfigureTest, AssignsOnOkOnly)
{
    CVideoCapture profile;
    bool accept = false;
    RecorderServices services;
    services.cursorDialog = [&](CCursorOptions& cursor, CHighlightOptions& normal,
                                CHighlightOptions& left, CHighlightOptions& right) {
        cursor.CursorMethod = CCursorOptions::NoCursor;
        normal.Highlight = 1;
        left.IdShape = 11;
        right.ShapeSize = 32;
        return accept;
    };
    SetRecorderServices(services);
    EXPECT_EQ(ConfigureVideoCapture(profile), FALSE);
    EXPECT_EQ(profile.CursorOptions.CursorMethod, CCursorOptions::ActualCursor);
    EXPECT_EQ(profile.CursorHighlight.Highlight, 0);
    accept = true;
    EXPECT_EQ(ConfigureVideoCapture(profile), TRUE);
    EXPECT_EQ(profile.CursorOptions.CursorMethod, CCursorOptions::NoCursor);
    EXPECT_EQ(profile.CursorHighlight.Highlight, 1);
    EXPECT_EQ(profile.LeftClickHighlight.IdShape, 11);
    EXPECT_EQ(profile.RightClickHighlight.ShapeSize, 32);
    SetRecorderServices({});
}

// Frame rate, compressor, capture mode and wave format are kept with the profile; a profile
// saved without them loads the defaults.
TEST(VideoDeviceOptionsTest, StoredWithTheProfile)
{
    CVideoCapture profile;
    profile.VideoDevice.FrameRate = 30;
    profile.VideoDevice.CaptureMode = 1;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = kHandlerMJPG;
    profile.AudioDevice.WaveFormat.nSamplesPerSec = 22050;
    ASSERT_TRUE(profile.Save("Software\\Test\\Video"));
    CVideoCapture back;
    ASSERT_TRUE(back.Load("Software\\Test\\Video"));
    EXPECT_EQ(back.VideoDevice.FrameRate, 30);
    EXPECT_EQ(back.VideoDevice.CaptureMode, 1);
    EXPECT_EQ(back.VideoDevice.AutoConfigure, 0);
    EXPECT_EQ(back.VideoDevice.Compressor.fccHandler, kHandlerMJPG);
    EXPECT_EQ(back.AudioDevice.WaveFormat.nSamplesPerSec, 22050u);
    EXPECT_EQ(back.AudioDevice.WaveFormat.nAvgBytesPerSec, 44100u);

    // An out-of-range rate is clamped when read back.
    profile.VideoDevice.FrameRate = 1000;
    ASSERT_TRUE(profile.Save("Software\\Test\\Video"));
    ASSERT_TRUE(back.Load("Software\\Test\\Video"));
    EXPECT_EQ(back.VideoDevice.FrameRate, 100);
}
