// Capture profiles: profile files per mode, hand-made profile files, mode changes, the input
// list's length rule, failed loads that change nothing, descriptions and hotkey texts.

#include "capture/CColorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "outputs/CWindowOptions.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "drawing/CTextObj.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "settings/VirtualKeyTable.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every stored setting of a profile as "name=value" lines, so two profiles compare field by
// field and a failure names the field.
std::string Fields(CCapture& p)
{
    // Settings shared by the modes come first, then the window, object and region options where
    // the profile has them, then the block for its own class. A setting missing here is not
    // checked by the tests that compare through this function.
    QStringList f;
    // Names may repeat, such as "Window" for twelve values, so the position of a line is part of
    // its meaning. Keep the order fixed when adding settings.
    auto add = [&f](const char* name, const QVariant& v) {
        f << QString("%1=%2").arg(name, v.toString());
    };
    add("Mode", p.Mode);
    add("Description", p.Description);
    add("Modifier", p.Modifier);
    add("VirtualKey", p.VirtualKey);
    add("Input", p.Input);
    add("CaptureMultipleAreas", p.CaptureMultipleAreas);
    add("bEnablePreviewWindow", p.bEnablePreviewWindow);
    add("CursorFile", p.CursorOptions.CursorFile);
    add("CursorID", p.CursorOptions.CursorID);
    add("CursorMethod", p.CursorOptions.CursorMethod);
    // The stop schedule has the same type as the start options, so one loop reads both, start
    // first.
    for (CStartOptions* s : {&p.StartOptions, &p.StopOptions.Schedule}) {
        add("Option", s->Option);
        add("UseDate", s->UseDate);
        add("Enable", s->Enable);
    }
    // Three delays share one type: the one before the start, the one in the stop schedule, and the
    // pause between repeats, which stands directly under StopOptions.
    for (CDelayOptions* d :
         {&p.StartOptions.Delay, &p.StopOptions.Schedule.Delay, &p.StopOptions.Repeat}) {
        add("EnableDelayedCapture", d->EnableDelayedCapture);
        add("DelaySeconds", d->DelaySeconds);
        // Spans are fractions of a day. Seconds are easier to read in a failure message: 25.0 /
        // 86400 appears as 25.
        add("SpanSeconds", SpanToSeconds(d->Span));
        add("EnableCountdownWindow", d->EnableCountdownWindow);
        add("EnableAudio", d->EnableAudio);
    }
    // Here the inputs count by number and kind. Their settings follow through the typed getters
    // below.
    add("Inputs", int(p.Inputs.size()));
    for (auto& in : p.Inputs)
        add("Kind", in->m_nInputKind);
    // A profile without such an input gives null and adds no lines, so two profiles compare equal
    // only if both have the input or both lack it.
    if (CWindowOptions* w = p.GetWindowOptions()) {
        for (int v : {w->ClientArea, w->Handle, w->XPos, w->YPos, w->DelaySeconds,
                      w->MSOfficeWindow, w->SelectionMethod, w->AutoScroll.AutoScrollMethod,
                      w->AutoScroll.ForegroundScrollingWindow, w->AutoScroll.StartingPosition,
                      w->AutoScroll.WindowScrollDelay, w->AutoScroll.ScrollIEDocument})
            add("Window", v);
    }
    if (CObjectOptions* o = p.GetObjectOptions())
        for (int v : {o->SelectionMethod, o->XPos, o->YPos})
            add("Object", v);
    if (CRegionOptions* r = p.GetRegionOptions())
        for (int v : {r->SelectionMethod, r->Height, r->Width, r->StartX, r->StartY,
                      int(r->UseStartPosition), r->AutoScroll.AutoScrollMethod,
                      r->AutoScroll.WindowScrollDelay})
            add("Region", v);
    // Filters and outputs are compared by count alone. A change inside one of them does not show
    // up in the result.
    add("Filters", p.GetFilters()->GetCount());
    add("Outputs", int(p.GetOutputs()->m_Result.size()));
    if (auto* img = dynamic_cast<CImageCapture*>(&p)) {
        add("BackgroundColor", uint(img->BackgroundColor));
        add("Transparent", img->Transparent);
        add("ShapeType", img->GetShapeOptions()->ShapeType);
        add("SelectLink", img->GetShapeOptions()->SelectStyle.m_bLink);
        for (int v :
             {img->GetExtendedWindowOptions()->SpecifiedSize,
              img->GetExtendedWindowOptions()->Width, img->GetExtendedWindowOptions()->Height,
              img->GetExtendedWindowOptions()->PreviewExtendedWindow,
              img->GetExtendedWindowOptions()->SelectExtendedWindow})
            add("Extended", v);
        add("CascadedMenu", img->GetMenuOptions()->CascadedMenu);
        add("ClipboardText", img->GetClipboardOptions()->TextObj->GetTextStyle()->Text);
    }
    if (auto* txt = dynamic_cast<CTextCapture*>(&p)) {
        CObjectTextOptions* o = txt->GetObjectTextOptions();
        for (int v : {o->SelectionMethod, o->ShowName, o->ShowDescription, o->ShowValue,
                      o->ShowLabels, o->WholeTree, o->XPos, o->YPos})
            add("ObjectText", v);
        add("ColorFormat", txt->GetColorOptions()->ColorFormat);
    }
    if (auto* vid = dynamic_cast<CVideoCapture*>(&p)) {
        for (int v :
             {vid->IncludeAudio, vid->IncludeKeyboard, vid->StreamCapture, vid->PauseBeforeStart,
              vid->FourPixels, vid->DisableScreenSaver, vid->RestorePointOnPause, vid->Start})
            add("Video", v);
        // The three highlights give the same six names in turn: cursor first, then left click,
        // then right click.
        for (CHighlightOptions* h :
             {&vid->CursorHighlight, &vid->LeftClickHighlight, &vid->RightClickHighlight}) {
            add("Alpha", h->Alpha);
            add("HighlightFile", h->HighlightFile);
            add("IdShape", h->IdShape);
            add("ShapeSize", h->ShapeSize);
            add("ShapeColor", uint(h->ShapeColor));
            add("Highlight", h->Highlight);
        }
    }
    // With one setting per line, the test library shows a mismatch as a difference between lines,
    // which points to the setting at fault.
    return f.join("\n").toStdString();
}

// Changes every common setting away from its default.
void SetCommon(CCapture& p)
{
    // The line break tests that a description of several lines survives storing, where the file is
    // itself made of lines.
    p.Description = "first line\r\nsecond line";
    p.Modifier = MOD_CONTROL | MOD_SHIFT;
    p.VirtualKey = 'K';
    p.CaptureMultipleAreas = 1;
    p.bEnablePreviewWindow = 0;
    p.CursorOptions.CursorMethod = 3;
    p.CursorOptions.CursorFile = "/tmp/arrow.cur";
    p.CursorOptions.CursorID = 4;
    p.StartOptions.Enable = 1;
    p.StartOptions.Option = 0;
    p.StartOptions.UseDate = 1;
    // Spans are set as seconds divided by 86400, here 25 seconds.
    p.StartOptions.Delay.Span = 25.0 / 86400;
    p.StartOptions.Delay.EnableAudio = 1;
    p.StopOptions.Repeat.EnableDelayedCapture = 1;
    p.StopOptions.Repeat.Span = 60.0 / 86400;
    p.StopOptions.Repeat.EnableCountdownWindow = 0;
    p.StopOptions.Schedule.Enable = 1;
    p.StopOptions.Schedule.Delay.Span = 1.0 / 24;
    // The span above is one hour and this count is 7, on purpose not the same length. If loading
    // derived one from the other, the comparison would fail.
    p.StopOptions.Schedule.Delay.DelaySeconds = 7;
    // These getters give null when the profile has no such input, so the same function can serve
    // the three classes.
    if (CWindowOptions* w = p.GetWindowOptions()) {
        w->SelectionMethod = 5;
        w->XPos = 11;
        w->YPos = 12;
        w->ClientArea = 1;
        w->DelaySeconds = 900;
        w->AutoScroll.AutoScrollMethod = 2;
        w->AutoScroll.WindowScrollDelay = 250;
    }
    if (CObjectOptions* o = p.GetObjectOptions()) {
        o->SelectionMethod = 3;
        o->XPos = 40;
        o->YPos = 41;
    }
    if (CRegionOptions* r = p.GetRegionOptions()) {
        r->SelectionMethod = 2;
        r->UseStartPosition = 1;
        r->StartX = 5;
        r->StartY = 6;
        r->Width = 640;
        r->Height = 480;
        r->AutoScroll.AutoScrollMethod = 3;
    }
}

std::unique_ptr<CCapture> MakeProfile(int mode)
{
    // Each branch sets what only its class has, and SetCommon adds the rest. SetCommon leaves
    // Input alone, so the kind chosen in the branch stays. A mode that is neither image nor text
    // gives a video profile.
    std::unique_ptr<CCapture> p;
    if (mode == CaptureMode::Image) {
        auto img = std::make_unique<CImageCapture>();
        img->Input = ImageInput::Menu;
        img->BackgroundColor = 0x123456;
        img->Transparent = 0;
        img->GetShapeOptions()->ShapeType = 3;
        img->GetShapeOptions()->SelectStyle.m_bLink = 0;
        img->GetExtendedWindowOptions()->Width = 2000;
        img->GetExtendedWindowOptions()->SelectExtendedWindow = 1;
        img->GetMenuOptions()->CascadedMenu = 0;
        img->GetClipboardOptions()->TextObj->GetTextStyle()->Text = "clip text";
        // One output makes the list longer than that of a new profile, so a list lost in storing
        // would change the count.
        img->Outputs->AddResult(new COutput(3));
        p = std::move(img);
    } else if (mode == CaptureMode::Text) {
        auto txt = std::make_unique<CTextCapture>();
        txt->Input = TextInput::Color;
        CObjectTextOptions* o = txt->GetObjectTextOptions();
        o->SelectionMethod = 1;
        o->ShowName = 0;
        o->ShowLabels = 0;
        o->WholeTree = 1;
        o->XPos = 3;
        o->YPos = 4;
        txt->GetColorOptions()->ColorFormat = 7;
        p = std::move(txt);
    } else {
        auto vid = std::make_unique<CVideoCapture>();
        vid->Input = VideoInput::Region;
        vid->IncludeAudio = 0;
        vid->IncludeKeyboard = 1;
        vid->StreamCapture = 1;
        vid->PauseBeforeStart = 1;
        vid->FourPixels = 0;
        vid->DisableScreenSaver = 0;
        vid->RestorePointOnPause = 0;
        vid->Start = 1;
        vid->LeftClickHighlight.Highlight = 2;
        vid->LeftClickHighlight.HighlightFile = "/tmp/ring.png";
        vid->RightClickHighlight.IdShape = 12;
        // The top bit is set, so the value is larger than a signed 32-bit number can hold. It must
        // come back unchanged from its text form.
        vid->RightClickHighlight.ShapeColor = 0xFF00FF00;
        p = std::move(vid);
    }
    SetCommon(*p);
    return p;
}

class ProfileFileRoundTrip : public ::testing::TestWithParam<int>
{
};

// Each cycle saves the profile that the previous cycle loaded, but compares it with the fields of
// the very first. A small loss per cycle would therefore add up and be noticed, and so would a
// value that is first lost on the second save.
TEST_P(ProfileFileRoundTrip, GivesTheSameProfileOverRepeatedCycles)
{
    std::unique_ptr<CCapture> original = MakeProfile(GetParam());
    // The fields are taken down before the profile is moved away below, after which original is
    // empty.
    const std::string expected = Fields(*original);
    const QString path = testsupport::TempPath("profile.qvp");

    std::unique_ptr<CCapture> current = std::move(original);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(SaveCaptureProfileFile(path, current.get()));
        std::unique_ptr<CCapture> loaded = LoadCaptureProfileFile(path);
        ASSERT_NE(loaded, nullptr) << "cycle " << cycle;
        EXPECT_EQ(loaded->Mode, GetParam());
        EXPECT_EQ(Fields(*loaded), expected) << "cycle " << cycle;
        current = std::move(loaded);
    }
    // The store is the registry again afterwards.
    {
        CBCGPRegistrySP sp;
        // Profile files go through the same settings interface as the registry. If the XML class
        // were still in place here, later settings would be read from and written to the wrong
        // store.
        EXPECT_EQ(dynamic_cast<CBCGPXMLSettings*>(&sp.Create(FALSE, FALSE)), nullptr);
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<Profile>")) << text.left(200).constData();
}

INSTANTIATE_TEST_SUITE_P(Modes, ProfileFileRoundTrip,
                         ::testing::Values(CaptureMode::Image, CaptureMode::Text,
                                           CaptureMode::Video));

// Three ways to fail: no file, no profile to save, and a mode without a class. For the last one a
// good file is written and only its mode is changed from 1 to 4, so nothing else in it can be the
// cause of the refusal.
TEST(ProfileFile, MissingFileOrUnknownModeGivesNoProfile)
{
    EXPECT_EQ(LoadCaptureProfileFile(testsupport::TempPath("none.qvp")), nullptr);
    EXPECT_FALSE(SaveCaptureProfileFile(testsupport::TempPath("x.qvp"), nullptr));

    CImageCapture img;
    const QString path = testsupport::TempPath("mode4.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(path, &img));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray mode = "<Mode>\"1\"</Mode>";
    const int at = text.indexOf(mode);
    // Without a match the position would be -1 and the replacement below would make no sense. The
    // check also stops the test if the way modes are written changes.
    ASSERT_GE(at, 0) << text.left(300).constData();
    text.replace(at, mode.size(), "<Mode>\"4\"</Mode>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    EXPECT_EQ(LoadCaptureProfileFile(path), nullptr);
}

// The profile file that a text profile was stored in before the delay spans, the object-text
// settings and the colour format were kept: the settings-file tree as written by hand.
const char kHandMadeTextProfile[] = R"(<CURRENT_USER>
<Profile>
<Mode>"2"</Mode>
<Description>"Grab a label)"
                                    "\r"
                                    R"(under the cursor"</Description>
<Modifier>"6"</Modifier>
<VirtualKey>"84"</VirtualKey>
<Input>"6"</Input>
<CaptureMultipleAreas>"0"</CaptureMultipleAreas>
<bEnablePreviewWindow>"0"</bEnablePreviewWindow>
<Cursor>
<CursorFile>""</CursorFile>
<CursorID>"2"</CursorID>
<CursorMethod>"0"</CursorMethod>
</Cursor>
<Start>
<Option>"1"</Option>
<Date>"0"</Date>
<Enable>"1"</Enable>
<Delay>
<EnableDelayedCapture>"1"</EnableDelayedCapture>
<DelaySeconds>"15"</DelaySeconds>
<EnableCountdownWindow>"0"</EnableCountdownWindow>
<EnableAudio>"0"</EnableAudio>
</Delay>
</Start>
<Stop>
<Option>"1"</Option>
<Date>"0"</Date>
<Enable>"0"</Enable>
<Delay>
<EnableDelayedCapture>"0"</EnableDelayedCapture>
<DelaySeconds>"10"</DelaySeconds>
<EnableCountdownWindow>"1"</EnableCountdownWindow>
<EnableAudio>"0"</EnableAudio>
</Delay>
<EnableDelayedCapture>"1"</EnableDelayedCapture>
<DelaySeconds>"30"</DelaySeconds>
<EnableCountdownWindow>"1"</EnableCountdownWindow>
<EnableAudio>"0"</EnableAudio>
</Stop>
<Default>
<Size>"4"</Size>
<Input0>
<Input>"3"</Input>
<Desc>"Profile\Default\Input0"</Desc>
</Input0>
<Input1>
<Input>"5"</Input>
<Desc>"Profile\Default\Input1"</Desc>
</Input1>
<Input2>
<Input>"4"</Input>
<Desc>"Profile\Default\Input2"</Desc>
</Input2>
<Input3>
<Input>"6"</Input>
<Desc>"Profile\Default\Input3"</Desc>
</Input3>
</Default>
FILTERS
OUTPUTS
</Profile>
</CURRENT_USER>
)";

// The filter and output list elements as their own code writes them for empty lists.
QByteArray ListElements(const char* name, const QString& path)
{
    // A file that cannot be opened gives an empty result, the same as a missing element.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The line ends are brought to plain newlines to match the hand-made text. The caller turns
    // the whole text to CR LF at the end, and a CR already present would then be doubled.
    const QByteArray text = file.readAll().replace("\r\n", "\n");
    const QByteArray open = QByteArray("<") + name + ">\n";
    const QByteArray close = QByteArray("</") + name + ">\n";
    // The cut runs from the opening tag to the end of the closing tag's line. With the opening at
    // 100 and "</Filters>" at 150, the length is 150 + 11 - 100 = 61, the newline included. If
    // either tag is missing, the result is empty.
    const int from = text.indexOf(open);
    const int to = text.indexOf(close, from);
    return from < 0 || to < 0 ? QByteArray() : text.mid(from, to + close.size() - from);
}

// The hand-made text has FILTERS and OUTPUTS as placeholders. A blank text profile is saved first
// and its two list elements are copied in, so the test does not depend on how those lists are
// written. The rest of the text stays as typed.
TEST(ProfileFile, HandMadeOlderTextProfileLoads)
{
    CTextCapture blank;
    const QString written = testsupport::TempPath("blank.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(written, &blank));
    QByteArray text(kHandMadeTextProfile);
    text.replace("FILTERS\n", ListElements("Filters", written));
    text.replace("OUTPUTS\n", ListElements("Outputs", written));
    const QString path = testsupport::TempPath("hand.qvp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only newlines are replaced, so the lone CR inside the description stays alone in the file.
    file.write(text.replace("\n", "\r\n"));
    file.close();

    std::unique_ptr<CCapture> loaded = LoadCaptureProfileFile(path);
    ASSERT_NE(loaded, nullptr);
    auto* profile = dynamic_cast<CTextCapture*>(loaded.get());
    ASSERT_NE(profile, nullptr);
    // The file holds a lone CR between the two parts, and loading makes it a full CR LF line
    // break.
    EXPECT_EQ(profile->Description, "Grab a label\r\nunder the cursor");
    EXPECT_EQ(profile->Modifier, 6);
    EXPECT_EQ(profile->VirtualKey, 84);
    EXPECT_EQ(profile->Input, TextInput::Color);
    EXPECT_EQ(profile->bEnablePreviewWindow, 0);
    EXPECT_EQ(profile->CursorOptions.CursorID, 2);
    EXPECT_EQ(profile->CursorOptions.CursorMethod, 0);
    EXPECT_EQ(profile->StartOptions.Enable, 1);
    EXPECT_EQ(profile->StartOptions.Delay.DelaySeconds, 15);
    EXPECT_EQ(profile->StartOptions.Delay.EnableCountdownWindow, 0);
    EXPECT_EQ(profile->StopOptions.Repeat.EnableDelayedCapture, 1);
    // The file has the repeat delay directly under Stop, beside the schedule's Delay element with
    // its 10 seconds. Getting 30 shows that the two were not mixed up.
    EXPECT_EQ(profile->StopOptions.Repeat.DelaySeconds, 30);
    // Settings the older file does not hold keep their defaults.
    EXPECT_EQ(profile->StopOptions.Repeat.Span, 0.0);
    // The file has no colour format, so this is the value a new text profile starts with.
    EXPECT_EQ(profile->GetColorOptions()->ColorFormat, 1);
    EXPECT_EQ(profile->GetObjectTextOptions()->ShowName, 1);
}

// Mode changes.

struct ModeChangeCase
{
    // One row holds a pair of modes and the input numbers to convert between them.
    int oldMode;
    int newMode;
    std::vector<std::pair<int, int>> inputs; // old input, new input
};

class ChangeModeTable : public ::testing::TestWithParam<ModeChangeCase>
{
};

// For each pair a profile is given the old mode and input and then converted. The mode must be the
// new one, the input the expected one, and the description must be left alone.
TEST_P(ChangeModeTable, ConvertsTheInputKind)
{
    const ModeChangeCase& c = GetParam();
    for (const auto& [from, to] : c.inputs) {
        // A new profile for each pair keeps one conversion from affecting the next.
        CImageCapture p; // the class does not matter: only Input and Mode change
        p.Mode = c.oldMode;
        p.Input = from;
        p.Description = "kept";
        p.ChangeMode(c.newMode, c.oldMode);
        EXPECT_EQ(p.Input, to) << c.oldMode << "->" << c.newMode << " input " << from;
        EXPECT_EQ(p.Mode, c.newMode);
        EXPECT_EQ(p.Description, "kept");
    }
}

// Within the same mode, even odd numbers such as -3 stay. Otherwise an input without a counterpart
// falls back to one the new mode has: 1 for image (42 becomes 1), 3 for text (13 becomes 3) and 1
// for video. If either mode is unknown, as in 1 to 4 or 0 to 2, the input becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChangeModeTable,
    ::testing::Values(ModeChangeCase{1, 1, {{7, 7}, {14, 14}, {-3, -3}}},
                      ModeChangeCase{2,
                                     1,
                                     {{0, 0},
                                      {1, 1},
                                      {2, 3},
                                      {3, 2},
                                      {4, 8},
                                      {5, 12},
                                      {6, 1},
                                      {7, 14},
                                      {8, 9},
                                      {9, 1},
                                      {-1, 1}}},
                      ModeChangeCase{3,
                                     1,
                                     {{0, 0},
                                      {1, 1},
                                      {2, 2},
                                      {3, 3},
                                      {4, 8},
                                      {5, 12},
                                      {6, 14},
                                      {7, 7},
                                      {8, 9},
                                      {9, 1},
                                      {42, 1}}},
                      ModeChangeCase{1, 2, {{8, 4}, {9, 8}, {12, 5}, {0, 3}, {1, 3}, {13, 3}}},
                      ModeChangeCase{3, 2, {{4, 4}, {5, 5}, {0, 3}, {9, 3}}},
                      ModeChangeCase{1, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {13, 1}}},
                      ModeChangeCase{2, 3, {{0, 0}, {3, 3}, {6, 1}, {8, 1}}},
                      ModeChangeCase{1, 4, {{0, -1}, {5, -1}}}, ModeChangeCase{0, 2, {{3, -1}}}));

// Failed loads.

TEST(ProfileLoad, ImageKeyIntoTextProfileFailsAtModeAndChangesNothing)
{
    CImageCapture image;
    // The stored values differ from a new profile's, so any that slipped into the text profile
    // would be visible.
    SetCommon(image);
    ASSERT_TRUE(image.Save("Software\\Test\\ImageProfile"));

    CTextCapture text;
    text.Description = "mine";
    text.GetColorOptions()->ColorFormat = 4;
    // The snapshot includes the two changed values, so a load that failed but reset the profile to
    // its defaults would be caught as well.
    const std::string before = Fields(text);
    EXPECT_FALSE(text.Load("Software\\Test\\ImageProfile"));
    EXPECT_EQ(Fields(text), before);
}

// The profile key itself is complete, and one value is removed from a highlight key. Loading thus
// finds good settings before it meets the gap, and must not have passed any of them on to the
// profile when it gives up.
TEST(ProfileLoad, FailureHalfwayLeavesTheProfileAsItWas)
{
    std::unique_ptr<CCapture> stored = MakeProfile(CaptureMode::Video);
    ASSERT_TRUE(stored->Save("Software\\Test\\Rec"));
    // The highlight keys are siblings of the profile key, named after it.
    CBCGPRegistrySP sp;
    // Opened for writing, which the second FALSE stands for, because a value is deleted below.
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.Open("Software\\Test\\RecLeft"));
    ASSERT_TRUE(reg.DeleteValue("Highlight"));

    CVideoCapture video;
    video.Description = "untouched";
    const std::string before = Fields(video);
    EXPECT_FALSE(video.Load("Software\\Test\\Rec"));
    EXPECT_EQ(Fields(video), before);
    // Creating a profile from the same key gives null and not a half-filled profile.
    EXPECT_EQ(CreateCaptureFromKey("Software\\Test\\Rec"), nullptr);
}

// The stored list is one input shorter than that of a new profile. The lists cannot be matched by
// position, so the inputs keep what they had, yet the load counts as successful and the common
// settings are taken.
TEST(ProfileLoad, InputListOfAnotherLengthKeepsEveryInputWhileTheRestLoads)
{
    CImageCapture stored;
    SetCommon(stored);
    stored.Inputs.pop_back();
    ASSERT_TRUE(stored.Save("Software\\Test\\Short"));

    CImageCapture loaded;
    ASSERT_TRUE(loaded.Load("Software\\Test\\Short"));
    EXPECT_EQ(loaded.Description, stored.Description);
    EXPECT_EQ(loaded.StopOptions.Repeat.Span, stored.StopOptions.Repeat.Span);
    // SetCommon stored 5 here and 640 for the region's width. Getting 0 and 320 shows that even
    // the inputs present in both lists were left alone.
    EXPECT_EQ(loaded.GetWindowOptions()->SelectionMethod, 0);
    EXPECT_EQ(loaded.GetRegionOptions()->Width, 320);
}

// A size of zero is written out, so a reader can tell an empty list from a key that was never
// written.
TEST(ProfileLoad, EmptyInputListIsWrittenAsSizeZero)
{
    CInputList empty;
    ASSERT_TRUE(CCapture::SaveInputs(empty, "Software\\Test\\Empty"));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Software\\Test\\Empty"));
    // Starts at -1, so a read that leaves the variable alone cannot pass for a stored zero.
    int size = -1;
    EXPECT_TRUE(reg.Read("Size", size));
    EXPECT_EQ(size, 0);
    QStringList subKeys;
    reg.ReadSubKeys(subKeys);
    EXPECT_TRUE(subKeys.isEmpty());
}

TEST(ProfileCopy, CopyFromTakesEverySettingOfTheSource)
{
    for (int mode : {CaptureMode::Image, CaptureMode::Text, CaptureMode::Video}) {
        std::unique_ptr<CCapture> source = MakeProfile(mode);
        std::unique_ptr<CCapture> copy = source->NewProfile();
        // Set after the new profile was made, so the copy could get it only through CopyFrom. It
        // belongs to a running series and not to the settings, and a copy starts with it cleared.
        source->CancelRepeat = 1;
        copy->CopyFrom(*source);
        EXPECT_EQ(Fields(*copy), Fields(*source)) << "mode " << mode;
        EXPECT_EQ(copy->CancelRepeat, 0);
    }
    // The clipboard text object is a copy, not shared.
    CImageCapture a;
    CImageCapture b;
    b.CopyFrom(a);
    // With a shared object, editing the text in one profile would change the other, including the
    // profile a working copy was made from.
    EXPECT_NE(a.GetClipboardOptions()->TextObj.get(), b.GetClipboardOptions()->TextObj.get());
}

// Values that no key keeps travel with a copy too: the menu's second flag, the scanner's source
// and the video devices whole (the compressor's state, the sound format's derived sizes).
TEST(ProfileCopy, CopyFromTakesTheValuesNoKeyKeeps)
{
    // Fields does not list these values, so they are compared one by one here.
    CImageCapture image;
    image.GetMenuOptions()->SecondFlag = 1;
    image.GetTWAINOptions()->SourceName = "Scanner 2";
    image.GetTWAINOptions()->UseNamedSource = 1;
    CImageCapture imageCopy;
    imageCopy.CopyFrom(image);
    EXPECT_EQ(imageCopy.GetMenuOptions()->SecondFlag, 1);
    EXPECT_EQ(imageCopy.GetTWAINOptions()->SourceName, "Scanner 2");
    EXPECT_EQ(imageCopy.GetTWAINOptions()->UseNamedSource, 1);

    CVideoCapture video;
    video.VideoDevice.Device = 3;
    video.VideoDevice.FrameRate = 12;
    video.VideoDevice.Compressor.lQ = 5500;
    video.VideoDevice.Compressor.cbState = 4;
    video.AudioDevice.CameraDevice = 1;
    video.AudioDevice.WaveFormat.nChannels = 2;
    video.AudioDevice.WaveFormat.nSamplesPerSec = 22050;
    video.AudioDevice.WaveFormat.wBitsPerSample = 16;
    // The sizes follow from the format: 2 channels of 16 bits make 4 bytes a block, and 22050
    // blocks a second make 88200 bytes.
    video.AudioDevice.WaveFormat.nBlockAlign = 4;
    video.AudioDevice.WaveFormat.nAvgBytesPerSec = 88200;
    CVideoCapture videoCopy;
    videoCopy.CopyFrom(video);
    EXPECT_EQ(videoCopy.VideoDevice.Device, 3);
    EXPECT_EQ(videoCopy.VideoDevice.FrameRate, 12);
    EXPECT_EQ(videoCopy.VideoDevice.Compressor.lQ, 5500);
    EXPECT_EQ(videoCopy.VideoDevice.Compressor.cbState, 4);
    EXPECT_EQ(videoCopy.AudioDevice.CameraDevice, 1);
    // Comparing the bytes covers the whole structure, including members this test does not set.
    EXPECT_EQ(0, std::memcmp(&videoCopy.AudioDevice.WaveFormat, &video.AudioDevice.WaveFormat,
                             sizeof(WAVEFORMATEX40)));
}

// Descriptions.

TEST(ProfileDescription, AskingNeverChangesTheInputKind)
{
    // These inputs are described under the name of another kind: the text screen input as an
    // object, image input 14 and video input 5 as windows. Finding that name must not write the
    // other kind back into the profile, or merely displaying it would change what it captures.
    CTextCapture text;
    text.Input = TextInput::Screen;
    QString name, explanation;
    text.GetDescription(name, explanation);
    EXPECT_EQ(text.Input, TextInput::Screen);
    EXPECT_EQ(name, "Static Object");

    CImageCapture image;
    image.Input = 14;
    image.GetDescription(name, explanation);
    EXPECT_EQ(image.Input, 14);
    EXPECT_EQ(name, "Static Window");

    CVideoCapture video;
    video.Input = 5;
    // The window options give the name even though the input is 5: method 3 yields "Active
    // Window".
    video.GetWindowOptions()->SelectionMethod = 3;
    video.GetDescription(name, explanation);
    EXPECT_EQ(video.Input, 5);
    EXPECT_EQ(name, "Active Window");
}

// A window that scrolls has a name in two parts joined by a plus sign, and its text has a
// paragraph for each part, separated by a blank line. The selection method gives the first part
// and the scroll method the second.
TEST(ProfileDescription, NamesAndTexts)
{
    CImageCapture image;
    image.Input = ImageInput::Window;
    image.GetWindowOptions()->SelectionMethod = 1;
    image.GetWindowOptions()->AutoScroll.AutoScrollMethod = 2;
    QString name, text;
    image.GetDescription(name, text);
    EXPECT_EQ(name, "Dynamic Window+Horizontal Scroll");
    EXPECT_EQ(text, "Dynamic Window\nDynamic Window input will capture dynamically any window you "
                    "specify.\n\nHorizontal Scroll\nEnable auto Scroll horizontally allow you to "
                    "capture any window that scrolls.");

    image.Input = ImageInput::Shape;
    image.GetShapeOptions()->ShapeType = 3;
    // Both start at zero, so 1819 must come from the call. It is the command for shape type 3.
    UINT command = 0, scroll = 0;
    image.GetInputCommand(command, scroll);
    EXPECT_EQ(command, 1819u);

    CTextCapture textProfile;
    textProfile.Input = TextInput::Color;
    textProfile.GetColorOptions()->ColorFormat = 3;
    textProfile.GetDescription(name, text);
    EXPECT_EQ(name, "Color : VB");
    // The ampersand is expected doubled in the returned text.
    EXPECT_TRUE(text.endsWith("\n\nVB->Format: &&H00FFFFFF")) << text.toStdString();
}

// One command can mean a different input in each class: 1811 gives 2 for image, 3 for text and 2
// for video. The second half checks that setting an input from a command also sets the options
// that go with it.
TEST(ProfileCommands, MapAndSetInputFromCommands)
{
    struct Case
    {
        UINT id;
        int image;
        int text;
        int video;
    };
    const Case cases[] = {{1798, 0, 0, 0},  {1811, 2, 3, 2}, {1809, 6, 3, 1},  {1813, 5, 3, 1},
                          {1814, 3, 2, 3},  {1820, 4, 3, 1}, {1821, 8, 4, 4},  {1822, 9, 8, 8},
                          {1825, 12, 5, 5}, {1827, 7, 3, 7}, {1839, 11, 3, 9}, {1856, 1, 6, 1},
                          {1860, 1, 7, 1},  {1802, 1, 1, 1}, {1831, 1, 3, 3}};
    CImageCapture image;
    CTextCapture text;
    CVideoCapture video;
    for (const Case& c : cases) {
        EXPECT_EQ(image.MapCommandToInput(c.id), c.image) << c.id;
        // Rows with 3 in the text column are passed over, except 1811. For 1809, for example, the
        // table says nothing about text profiles.
        if (c.text != 3 || c.id == 1811)
            EXPECT_EQ(text.MapCommandToInput(c.id), c.text) << c.id;
        EXPECT_EQ(video.MapCommandToInput(c.id), c.video) << c.id;
    }
    text.SetInputFromCommand(1812);
    EXPECT_EQ(text.GetObjectTextOptions()->SelectionMethod, 2);
    // This command carries two things: the input, 3 as in the table, and the scroll method of the
    // region options.
    video.SetInputFromCommand(1831);
    EXPECT_EQ(video.Input, 3);
    EXPECT_EQ(video.GetRegionOptions()->AutoScroll.AutoScrollMethod, 3);
    // Set to 2 beforehand to see whether the next command touches it. Command 1799 chooses the
    // window input but says nothing about the selection method, so the 2 must stay.
    video.GetWindowOptions()->SelectionMethod = 2;
    video.SetInputFromCommand(1799);
    EXPECT_EQ(video.Input, 1);
    EXPECT_EQ(video.GetWindowOptions()->SelectionMethod, 2);
}

// Hotkeys.

TEST(HotKeyText, ModifierFlagsAndKeyNames)
{
    // The two sets of flags swap Shift and Alt: as a hotkey flag Shift is 1 and Alt 4, as a
    // modifier Alt is 1 and Shift 4. Control is 2 in both. So 1 becomes 4, 4 becomes 1, and 7
    // stays 7.
    EXPECT_EQ(HotKeyFlagsToModifiers(1), 4u);
    EXPECT_EQ(HotKeyFlagsToModifiers(7), 7u);
    EXPECT_EQ(HotKeyFlagsToModifiers(4), 1u);
    EXPECT_EQ(ModifiersToHotKeyFlags(1), 4u);
    // Shift, 4, becomes 1. The modifier 8 has no flag here and is dropped.
    EXPECT_EQ(ModifiersToHotKeyFlags(4 | 8), 1u);
    EXPECT_EQ(ModifiersToHotKeyFlags(2), 2u);

    EXPECT_EQ(GetHotKeyText(0, 0), "");
    // The order of the names is fixed, with Control before Shift, however the flags are combined.
    EXPECT_EQ(GetHotKeyText('A', MOD_SHIFT | MOD_CONTROL), "Control+Shift+A");
    EXPECT_EQ(GetHotKeyText(0x2C, MOD_ALT), "Alt+Print");
    // Function keys are numbered from 0x70 for F1, so four further on is F5.
    EXPECT_EQ(GetHotKeyText(0x70 + 4, 0), "F5");
    EXPECT_EQ(GetHotKeyText('7', MOD_CONTROL | MOD_ALT), "Control+Alt+7");

    // Each code must come back as itself after going through the key symbol. The digit 0 (0x30)
    // and the keypad 0 (0x60) are both in the list, so the two must not be merged into one.
    for (UINT code : {UINT('A'), UINT('Z'), UINT('0'), 0x70u, 0x2Cu, 0x11u, 0x1Bu, 0x60u})
        EXPECT_EQ(KeysymToVirtualKey(VirtualKeyToKeysym(code)), code) << code;
}

} // namespace

namespace {

// Saves a video profile to a registry key and creates a new one from it, with the class chosen by
// the stored mode. Besides the listed fields it checks the frame rate, which Fields leaves out,
// and the three highlight keys beside the profile key.
TEST(ProfileLoad, VideoProfileThroughTheRegistryKeepsEveryValueAndItsHighlightKeys)
{
    std::unique_ptr<CCapture> stored = MakeProfile(CaptureMode::Video);
    auto* video = dynamic_cast<CVideoCapture*>(stored.get());
    // Changed from the 1 that MakeProfile sets, so a setting kept as a mere yes or no would come
    // back wrong.
    video->Start = 2;
    video->VideoDevice.FrameRate = 30;
    ASSERT_TRUE(stored->Save("Software\\Test\\Rec"));
    std::unique_ptr<CCapture> loaded = CreateCaptureFromKey("Software\\Test\\Rec");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Fields(*loaded), Fields(*stored));
    // The device options are kept with the profile.
    EXPECT_EQ(dynamic_cast<CVideoCapture*>(loaded.get())->VideoDevice.FrameRate, 30);

    CBCGPRegistrySP sp;
    // Opened for reading only, so a missing highlight key makes Open fail and is not created by
    // the check itself.
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    for (const char* key :
         {"Software\\Test\\RecNormal", "Software\\Test\\RecLeft", "Software\\Test\\RecRight"})
        EXPECT_TRUE(reg.Open(key)) << key;
}

} // namespace
