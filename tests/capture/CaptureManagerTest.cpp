// The capture manager without a screen: profiles whose inputs need no X server (a chosen file,
// the open menus that are not there), a clock that only counts, and the frames and sound as
// recorders. What a user sees: which captures ran, which files were written, which questions
// were asked, and what the working copy holds afterwards.

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureSeams.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "options/CNameTemplate.h"
#include "options/CaptureOptionsSeams.h"
#include "imaging/FCObjImage.h"
#include "outputs/CCaptureImageFile.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/registry/AppProfile.h"
#include "settings/CommonSettings.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>


namespace {

// 2026-12-13 09:05:07 UTC (the test main fixes TZ and the locale).
constexpr std::time_t kSunday = 1797152707;
// The weekday, date and time are those of kSunday, 1797152707, with dashes where a clock would
// have colons. A file name cannot be predicted unless the naming clock stands still, which SetUp
// arranges.
const QString kFirstName = "Quorvex Sunday 2026-12-13 09-05-07";

// A frame that only remembers the capture-state notices it was sent.
class NoticeFrame : public CFrameWnd
{
public:
    // The frame gets a bare widget attached, so it can be passed as an owner without building a
    // main window.
    NoticeFrame() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The wParam values are kept in order of arrival, and the notice still goes on to the base
        // class. One complete run leaves 0 and then 1 here, in step with the other frames being
        // hidden and shown again.
        if (message == captureids::WM_CAPTURE_STATE)
            states.push_back(int(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> states;
};

// The arguments of one call to the countdown seam. The fixture fills it as {s, show, tick}, so the
// order of the fields must stay as it is.
struct Countdown
{
    UINT seconds;
    BOOL show;
    BOOL tick;
};

// Puts recorders in place of the clock, the waiting, the countdown, the other frames and the
// sound, so that a test runs a real capture and then reads what was requested. Tests load the
// one-click captures themselves, because some must store settings before the manager exists.
class CaptureManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The naming clock is frozen, so two captures in one test fall within the same second and
        // compete for the same file name.
        SetCaptureOptionsSeams({[] { return kSunday; }});
        CaptureSeams clock;
        // The seam reads the member at the time of the call, so a time moved on by a countdown is
        // seen by the next question about the time.
        clock.now = [this] { return now; };
        clock.pause = [this](int ms) { pauses.push_back(ms); };
        clock.countdown = [this](UINT s, BOOL show, BOOL tick) {
            countdowns.push_back({s, show, tick});
            // Time is counted in days, so seconds are divided by 86400: a countdown of 90 s adds
            // about 0.00104. The clock moves as if the wait had happened, though the test does not
            // sleep.
            now += s / 86400.0;
            // The hook comes after the recording and the clock step, so a test can look at the
            // manager in the middle of a series, between two captures.
            if (onCountdown)
                onCountdown();
            // A result of 0 lets the series go on: the repeat test sees a second file question
            // after its one countdown.
            return 0;
        };
        SetCaptureSeams(clock);
        CaptureServices services;
        services.showOtherFrames = [this](CFrameWnd*, bool show) { frames.push_back(show); };
        services.playShutterSound = [this] { ++sounds; };
        SetCaptureServices(services);
        picture = testsupport::TempPath("picture.png");
        // A real image of 8 by 6 pixels at 24 bits is written, because the captures load the
        // chosen file through the ordinary path.
        FCObjImage img(8, 6, 24);
        ASSERT_TRUE(img.Save(QFile::encodeName(picture).constData()));
    }
    void TearDown() override
    {
        // Gives back the use taken by the test's LoadOneClickCaptures. Some tests have already
        // done so in their body, so this can be one call more than there were loads.
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
        // The recorders hold a pointer to this fixture, which is destroyed after the test, so the
        // seams have to be emptied before that. It comes last so that the saving and releasing
        // above still run with the recorders in place.
        SetCaptureSeams({});
        SetCaptureServices({});
        SetCaptureOptionsSeams({});
    }

    static QString CaptureFolder() { return testsupport::CaptureFolder(); }
    static QStringList Captured()
    {
        return QDir(CaptureFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
    }

    // A profile that captures the chosen file, written but neither shown nor sent.
    static std::unique_ptr<CImageCapture> FileProfile()
    {
        // The file input asks its question through an OpenFile prompt, which lets a test count
        // captures by counting prompts and act in the middle of one.
        auto p = std::make_unique<CImageCapture>();
        p->Input = ImageInput::File;
        p->bEnablePreviewWindow = 0;
        return p;
    }

    // In days, as the countdown recorder adds to it. Nothing else moves it.
    double now = 46000.5;
    std::vector<int> pauses;
    std::vector<Countdown> countdowns;
    std::vector<bool> frames;
    // Empty unless a test assigns it. The recorder looks it up at each countdown, so assigning it
    // after SetUp still works.
    std::function<void()> onCountdown;
    int sounds = 0;
    QString picture;
};

} // namespace

// The second request is made from inside the first one's file question, the one moment when the
// manager is surely busy. The owner and the working copy must still be those of the first request,
// both during the nested call and after it.
TEST_F(CaptureManagerTest, ARequestWhileBusyIsDroppedAndChangesNothing)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    CaptureManager* manager = GetCaptureManager();
    auto first = FileProfile();
    auto second = FileProfile();
    second->Description = "second";
    NoticeFrame ownerA, ownerB;
    CCapture* running = nullptr;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        // The check on running limits the nested request to the first question. If the manager did
        // accept it, the second profile's own question would otherwise start yet another run from
        // here.
        if (r.kind == PromptRequest::OpenFile && !running) {
            running = manager->Current.get();
            EXPECT_TRUE(manager->Busy);
            manager->RunCapture(second.get(), &ownerB);
            EXPECT_EQ(manager->Owner, &ownerA);
            EXPECT_EQ(manager->Current.get(), running);
        }
        return testsupport::ChooseFile(picture);
    });
    manager->RunCapture(first.get(), &ownerA);
    EXPECT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_EQ(Captured().size(), 1);
    EXPECT_FALSE(manager->Busy);
    // One hide and one show: the dropped request must not bring the frames back while the first
    // capture is still going on.
    EXPECT_EQ(frames, (std::vector<bool>{false, true}));
    EXPECT_EQ(ownerA.states, (std::vector<int>{0, 1}));
    // The owner of a dropped request hears nothing, since its capture neither started nor ended.
    EXPECT_TRUE(ownerB.states.empty());
}

TEST_F(CaptureManagerTest, TheSameProfileIsCopiedEachTimeButTheWorkingCopyIsNot)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    CaptureManager* manager = GetCaptureManager();
    // A blank answer chooses no file, so nothing has to be written. The working copy stays in
    // Current after the run, which is what this test examines.
    testsupport::AnswerPrompts prompts([](const PromptRequest&) { return PromptAnswer(); });
    auto profile = FileProfile();
    profile->Description = "one";
    manager->RunCapture(profile.get(), nullptr);
    // Used for comparison before the next run and not afterwards, because a run with another
    // profile may replace the object it points to.
    CCapture* firstCopy = manager->Current.get();
    ASSERT_NE(firstCopy, nullptr);
    EXPECT_NE(firstCopy, profile.get());
    EXPECT_EQ(firstCopy->Description, "one");

    profile->Description = "two";
    manager->RunCapture(profile.get(), nullptr);
    // The source pointer is the same as before, so a manager that recognised it and kept its old
    // copy would still say "one".
    EXPECT_EQ(manager->Current->Description, "two");

    // Handing back the working copy (the repeat-last hotkey) runs it as it stands.
    CCapture* copy = manager->Current.get();
    copy->Description = "edited copy";
    manager->RunCapture(copy, nullptr);
    // Both the address and the edited text must survive: a fresh copy would change the first, and
    // going back to the original profile would change the second.
    EXPECT_EQ(manager->Current.get(), copy);
    EXPECT_EQ(manager->Current->Description, "edited copy");
    // Three runs, three questions: handing back the working copy really starts a capture and is
    // not taken for a request to do nothing.
    EXPECT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 3u);
}

// The stop schedule limits a series but does not start one. With the repeat switch off there is
// one question, no countdown, and one file whose name needs no number.
TEST_F(CaptureManagerTest, RepeatOffMeansOneCaptureEvenWithTheStopScheduleOn)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    testsupport::AnswerPrompts prompts([this](const PromptRequest&) {
        return testsupport::ChooseFile(picture);
    });
    auto profile = FileProfile();
    profile->StopOptions.Schedule.Enable = 1;
    profile->StopOptions.Repeat.EnableDelayedCapture = 0;
    GetCaptureManager()->RunCapture(profile.get(), nullptr);
    EXPECT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_TRUE(countdowns.empty());
    EXPECT_EQ(Captured(), QStringList{kFirstName + ".png"});
}

// The first capture succeeds, one countdown passes, and the second capture fails on writing. The
// failure must end the series, leave the manager ready for another request and mark the working
// copy so that its stop duration starts afresh.
TEST_F(CaptureManagerTest, AFailureAfterARepeatEndsTheSeriesAndAsksForAFreshStopDuration)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    CaptureManager* manager = GetCaptureManager();
    CommonSettings::Instance()->PlayAudio = 1;
    int asked = 0;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        if (r.kind != PromptRequest::OpenFile)
            return SafeAnswer(r);
        // The second capture cannot write its file: a file stands where its folder was.
        if (++asked == 2) {
            // The folder goes together with the first capture's file, and an empty file takes its
            // path. Creating anything below that path then fails with "Not a directory", the
            // reason expected in the message at the end.
            QDir(CaptureFolder()).removeRecursively();
            QFile blocker(CaptureFolder());
            EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        return testsupport::ChooseFile(picture);
    });
    auto profile = FileProfile();
    profile->StopOptions.Repeat.EnableDelayedCapture = 1;
    profile->StopOptions.Repeat.EnableCountdownWindow = 0;
    profile->StopOptions.Repeat.Span = 90.4 / 86400;
    profile->StopOptions.Schedule.Enable = 1;
    profile->StopOptions.Schedule.Option = 1;
    // One hour as a fraction of a day. The countdown moves the clock by 90 seconds, far short of
    // that, so it is the failure and not the schedule that ends the series.
    profile->StopOptions.Schedule.Delay.Span = 1.0 / 24;
    onCountdown = [&] { EXPECT_FALSE(manager->RepeatLast); };
    manager->RunCapture(profile.get(), nullptr);

    ASSERT_EQ(countdowns.size(), 1u);
    EXPECT_EQ(countdowns[0].seconds, 90u); // 90.4 s round to whole seconds
    EXPECT_FALSE(countdowns[0].show);
    EXPECT_TRUE(countdowns[0].tick);
    EXPECT_EQ(asked, 2);
    // Two sounds although the second file was not written: the sound goes with taking the picture,
    // not with storing it.
    EXPECT_EQ(sounds, 2);
    EXPECT_TRUE(manager->Current->StopOptions.RestartClock);
    EXPECT_FALSE(manager->RepeatLast);
    EXPECT_FALSE(manager->Busy);
    // The unwritable folder was reported, with the system's reason.
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(CaptureFolder() + ": Not a directory"))
        << messages[0].text.toStdString();
}

// The same input number can mean different things in the two modes: input 2 with method 0 waits
// for an image but not for text. For image input 2 the selection method decides as well: 0 waits,
// 1 and 3 do not.
TEST_F(CaptureManagerTest, TheSettlingDelayFollowsTheInputNumber)
{
    struct Case
    {
        int mode;
        int input;
        int objectMethod;
        bool waits;
    };
    const Case cases[] = {
        {1, 0, 0, true},   {1, 1, 0, true},   {1, 2, 0, true},  {1, 2, 1, false},
        {1, 2, 3, false},  {1, 3, 0, true},   {1, 4, 0, true},  {1, 5, 0, false},
        {1, 6, 0, false},  {1, 7, 0, true},   {1, 8, 0, false}, {1, 9, 0, false},
        {1, 12, 0, false}, {1, 13, 0, false}, {2, 0, 0, true},  {2, 2, 0, false},
        {2, 3, 0, true},   {2, 4, 0, true},   {2, 5, 0, false}, {2, 6, 0, false},
        {2, 7, 0, true},   {2, 8, 0, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCapture> p;
        if (c.mode == 1) {
            auto image = std::make_unique<CImageCapture>();
            image->GetObjectOptions()->SelectionMethod = c.objectMethod;
            p = std::move(image);
        } else {
            p = std::make_unique<CTextCapture>();
        }
        p->Input = c.input;
        EXPECT_EQ(CaptureManager::NeedsSettlingDelay(*p), c.waits)
            << "mode " << c.mode << " input " << c.input << " method " << c.objectMethod;
    }

    // A run waits the stored delay before a screen input (here the open menus, of which there
    // are none: a failure the user is told of) and not before a file.
    ASSERT_TRUE(appprofile::WriteProfileInt("CaptureManager", "Delay", 120));
    // The delay is stored before this call, so that the manager created here finds 120.
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    testsupport::AnswerPrompts prompts;
    CImageCapture menu;
    menu.Input = ImageInput::Menu;
    GetCaptureManager()->RunCapture(&menu, nullptr);
    EXPECT_EQ(pauses, std::vector<int>{120});
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "Failed to capture menu");
    // The temporary profile lives until the end of the statement, so the pointer stays valid for
    // the whole run.
    GetCaptureManager()->RunCapture(FileProfile().get(), nullptr);
    // The list still holds the one wait from the menu run, so the file run added none, not even a
    // wait of zero.
    EXPECT_EQ(pauses, std::vector<int>{120});
}

// Zero is a stored value like any other and must not be mistaken for a missing one, which would
// bring back a default wait.
TEST_F(CaptureManagerTest, DelayZeroWaitsForNothingAndIsWrittenBack)
{
    ASSERT_TRUE(appprofile::WriteProfileInt("CaptureManager", "Delay", 0));
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    EXPECT_EQ(GetCaptureManager()->Delay, 0);
    testsupport::AnswerPrompts prompts;
    CImageCapture menu;
    menu.Input = ImageInput::Menu;
    GetCaptureManager()->RunCapture(&menu, nullptr);
    EXPECT_TRUE(pauses.empty());

    GetCaptureManager()->Delay = 250;
    SaveOneClickCaptures();
    // The fallback of 300 differs from 250, so this result can only come from what the save wrote.
    EXPECT_EQ(appprofile::GetProfileInt("CaptureManager", "Delay", 300), 250u);
}

TEST_F(CaptureManagerTest, CaptureImageFileDefaultsAndNamesThatNeverCollide)
{
    CCaptureImageFile* file = GetCaptureImageFile();
    ASSERT_NE(file, nullptr);
    // A second request gives the same object, so changes made through one pointer are seen by the
    // next caller.
    EXPECT_EQ(file, GetCaptureImageFile());
    EXPECT_EQ(file->m_nImageFileType, 5);
    EXPECT_EQ(file->m_nImageColorDepth, 32);
    const CNameTemplate& t = file->m_CaptureTemplate;
    EXPECT_EQ(t.FileNamingMethod, 2);
    EXPECT_EQ(t.DefaultFolderId, 502u);
    EXPECT_EQ(t.Extension, "png");
    EXPECT_EQ(t.Prefix().m_strPrefix, "Quorvex");
    EXPECT_EQ(t.DateAndTime().Mode, 2);
    EXPECT_EQ(t.ComponentEnabled[CNameTemplate::SlotNumber], 0);

    // Two captures within one second keep both files, without a question in between.
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    testsupport::AnswerPrompts prompts([this](const PromptRequest& r) {
        return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(picture) : SafeAnswer(r);
    });
    auto profile = FileProfile();
    GetCaptureManager()->RunCapture(profile.get(), nullptr);
    GetCaptureManager()->RunCapture(profile.get(), nullptr);
    // The second capture is listed first, because the space in " (2)" sorts before the dot of
    // ".png".
    EXPECT_EQ(Captured(), (QStringList{kFirstName + " (2).png", kFirstName + ".png"}));
    // Both prompts are the file questions of the two runs. A question about overwriting would have
    // made a third.
    EXPECT_EQ(prompts.asked.size(), 2u);

    // The template is kept under "CaptureImageFile" and read back from there.
    file->m_CaptureTemplate.Prefix().m_strPrefix = "Shot";
    // Releasing stores the template and gives up the object, so file and t must not be used from
    // here on. The following lines ask for the object again.
    ReleaseCaptureImageFile();
    EXPECT_EQ(GetCaptureImageFile()->m_CaptureTemplate.Prefix().m_strPrefix, "Shot");
    EXPECT_EQ(GetCaptureImageFile()->m_nImageColorDepth, 32);
}

// A program that only runs a profile file never asks for the one-click profiles: each is read
// when it is first asked for, and only a profile that was read is written back, so one that
// was not never overwrites what another program stored meanwhile.
TEST_F(CaptureManagerTest, OneClickProfilesAreReadWhenAskedForAndOnlyThoseAreWrittenBack)
{
    const QString prefix = CaptureSettingsPrefix();
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    // Both profiles are stored after LoadOneClickCaptures. Had that call read them already, the
    // getter below would not return "stored image".
    CImageCapture image;
    image.Description = "stored image";
    ASSERT_TRUE(image.Save(prefix + "OneClickImageCapture"));
    CTextCapture text;
    text.Description = "stored text";
    ASSERT_TRUE(text.Save(prefix + "OneClickTextCapture"));

    ASSERT_NE(GetOneClickImageCapture(), nullptr);
    EXPECT_EQ(GetOneClickImageCapture()->Description, "stored image");
    GetOneClickImageCapture()->Description = "changed here";
    text.Description = "stored meanwhile";
    // Stands for another program writing the key. The text getter has not been called in this
    // test, so the save that follows has no text profile to write.
    ASSERT_TRUE(text.Save(prefix + "OneClickTextCapture"));
    SaveOneClickCaptures();

    // Fresh profiles read the keys directly, so the comparison shows the store and not an object
    // the manager still holds.
    CImageCapture imageBack;
    ASSERT_TRUE(imageBack.Load(prefix + "OneClickImageCapture"));
    EXPECT_EQ(imageBack.Description, "changed here");
    CTextCapture textBack;
    ASSERT_TRUE(textBack.Load(prefix + "OneClickTextCapture"));
    EXPECT_EQ(textBack.Description, "stored meanwhile");
}

TEST_F(CaptureManagerTest, OneClickProfilesAreCountedAndKeptUnderTheirKeys)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    // Two loads need two saves before the profiles are let go. The first save below writes but
    // keeps the objects, and the second one drops them.
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    CImageCapture* image = GetOneClickImageCapture();
    ASSERT_NE(image, nullptr);
    image->Input = ImageInput::Clipboard;
    SaveOneClickCaptures();
    EXPECT_EQ(GetOneClickImageCapture(), image); // still one user
    SaveOneClickCaptures();
    // With the last user gone, the manager and the one-click getter both give null, so callers
    // have to ask again after a new load.
    EXPECT_EQ(GetCaptureManager(), nullptr);
    EXPECT_EQ(GetOneClickImageCapture(), nullptr);
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    EXPECT_EQ(GetOneClickImageCapture()->Input, ImageInput::Clipboard);
    EXPECT_NE(GetOneClickTextCapture(), nullptr);
    EXPECT_NE(GetOneClickVideoCapture(), nullptr);
}
