#include "capture/CaptureManager.h"

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/CaptureSeams.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "capture/ScheduledCapture.h"
#include "grab/ScreenBackEnd.h"
#include "outputs/CCaptureImageFile.h"
#include "platform/base/Ask.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/WindowMessages.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {

const char* const kManagerSection = "CaptureManager";

const OptionFields<CaptureManager>& ManagerFields()
{
    static const OptionFields<CaptureManager> fields{
        optionfields::Entry("Delay", &CaptureManager::Delay),
    };
    return fields;
}

const char* const kOneClickImage = "OneClickImageCapture";
const char* const kOneClickText = "OneClickTextCapture";
const char* const kOneClickVideo = "OneClickVideoCapture";
const char* const kCaptureImageFile = "CaptureImageFile";
const char* const kProductPrefix = "Quorvex";

// How long hidden frames may take to leave the screen before the grab goes ahead anyway.
constexpr int kUnmapTimeoutMs = 2000;
// The screen has settled once nothing was drawn on it for a frame (at 60 Hz).
constexpr int kQuietMs = 17;

struct OneClick
{
    int uses = 0;
    std::unique_ptr<CaptureManager> manager;
    std::unique_ptr<CImageCapture> image;
    std::unique_ptr<CTextCapture> text;
    std::unique_ptr<CVideoCapture> video;
    // Each profile is read from the settings the first time it is asked for, and only a profile
    // that was read is saved: a program that runs a profile file never touches the one-click
    // profiles (about 180 values each) and spends nothing on them.
    bool imageRead = false, textRead = false, videoRead = false;
};

// The one-click profile, read from under its key the first time; none while nothing uses them.
template <class Profile>
Profile* OneClickProfile(std::unique_ptr<Profile>& profile, bool& read, const char* key)
{
    if (!profile)
        return nullptr;
    if (!read) {
        read = true;
        // A profile that fails to load keeps its defaults.
        profile->Load(CaptureSettingsPrefix() + key);
    }
    return profile.get();
}

OneClick& Globals()
{
    static OneClick globals;
    return globals;
}

std::unique_ptr<CCaptureImageFile>& CaptureImageFileObject()
{
    static std::unique_ptr<CCaptureImageFile> file;
    return file;
}

// A window of ours that was on the screen when the capture began, with the frame the window
// manager put around it.
struct ShownWindow
{
    QPointer<QWidget> widget;
    screen::WindowId window;
    screen::WindowId top;
};

std::vector<ShownWindow> ShownTopLevels()
{
    std::vector<ShownWindow> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->testAttribute(Qt::WA_WState_Created))
            continue;
        const screen::WindowId id = screen::WindowId(w->winId());
        shown.push_back({w, id, screen::Current().OwnWindowFrame(id)});
    }
    return shown;
}

bool StillOnScreen(const ShownWindow& s)
{
    const screen::BackEnd& backEnd = screen::Current();
    return backEnd.OwnWindowShown(s.window) || (s.top && backEnd.OwnWindowShown(s.top));
}

std::vector<ShownWindow> HiddenSince(const std::vector<ShownWindow>& before)
{
    std::vector<ShownWindow> hidden;
    for (const ShownWindow& s : before)
        if (!s.widget || !s.widget->isVisible())
            hidden.push_back(s);
    return hidden;
}

// The grab must not see a frame that was just hidden: wait until the server has taken every one
// of them (and its window-manager frame) off the screen, within limits.
void WaitUntilHiddenAreGone(const std::vector<ShownWindow>& hidden)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        bool gone = true;
        for (const ShownWindow& s : hidden)
            gone = gone && !StillOnScreen(s);
        if (gone || timer.elapsed() > kUnmapTimeoutMs)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Waits until nothing has been drawn on the screen for a frame, at most maxMs. When windows were
// hidden, their removal must have been drawn first: a compositing manager repaints the place a
// window left some time after the server unmapped it, and until then the screen still shows it.
// The program keeps painting; user input waits.
void WaitUntilScreenSettles(screen::DrawingWatch& damage, bool windowsHidden, int maxMs)
{
    QElapsedTimer timer;
    timer.start();
    bool removalDrawn = !windowsHidden;
    qint64 lastDrawing = 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const qint64 now = timer.elapsed();
        if (now >= maxMs || (removalDrawn && now - lastDrawing >= kQuietMs))
            return;
        // Short steps, so that the program's own painting is not held up.
        const qint64 untilQuiet = removalDrawn ? kQuietMs - (now - lastDrawing) : kQuietMs;
        const int step = int(std::clamp<qint64>(std::min(untilQuiet, maxMs - now), 1, 5));
        if (damage.TakeDrawing(step)) {
            removalDrawn = true;
            lastDrawing = timer.elapsed();
        }
    }
}

} // namespace

QString CaptureSettingsPrefix()
{
    return appprofile::ApplicationKey() + "\\";
}

CaptureManager::CaptureManager()
{
    ManagerFields().ReadSection(kManagerSection, *this);
}

CaptureManager::~CaptureManager()
{
    ManagerFields().WriteSection(kManagerSection, *this);
}

bool CaptureManager::NeedsSettlingDelay(const CCapture& profile)
{
    switch (profile.Input) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 7:
        return true;
    case 2: {
        const CObjectOptions* object = const_cast<CCapture&>(profile).GetObjectOptions();
        return object && object->SelectionMethod == 0;
    }
    default:
        return false;
    }
}

void CaptureManager::NotifyOwner(WPARAM state)
{
    if (m_ownerWindow)
        ::SendMessage(m_ownerWindow, captureids::WM_CAPTURE_STATE, state, 0);
}

void CaptureManager::RunCapture(CCapture* profile, CFrameWnd* owner)
{
    // A refused request changes nothing: a new owner here would be hidden by nobody and shown
    // by the running capture's end, or stay hidden with no way back.
    if (Busy || !profile)
        return;
    Owner = owner;
    m_ownerWindow = owner ? owner->GetSafeHwnd() : nullptr;

    if (profile != Current.get()) {
        Current = profile->NewProfile();
        Current->CopyFrom(*profile);
    }
    BeginCapture();
    CCapture& current = *Current;
    if (current.Mode == CaptureMode::Video) {
        current.Capture();
        EndCapture();
        return;
    }
    // Repeated and scheduled captures take their stills from one stream of the screen on a
    // Wayland desktop, not a request to the desktop each.
    std::optional<screen::StillsFromStream> stills;
    if (current.StopOptions.Repeat.EnableDelayedCapture || current.StartOptions.Enable)
        stills.emplace();
    for (;;) {
        WaitForScheduledCapture(current.StartOptions);
        if (!current.Capture()) {
            current.StopOptions.RestartClock = 1;
            break;
        }
        current.CancelRepeat = 0;
        if (!current.StopOptions.Repeat.EnableDelayedCapture || !RepeatAgain())
            break;
        RepeatLast = 1;
    }
    EndCapture();
}

void CaptureManager::RepeatLastCapture(CFrameWnd* owner)
{
    RepeatLast = 1;
    RunCapture(Current.get(), Owner ? Owner : owner);
}

bool CaptureManager::RepeatAgain()
{
    CCapture& current = *Current;
    const CDelayOptions& repeat = current.StopOptions.Repeat;
    const CaptureSeams& clock = GetCaptureSeams();
    clock.countdown(UINT(std::max(0, SpanToSeconds(repeat.Span))), repeat.EnableCountdownWindow,
                    repeat.EnableDelayedCapture);
    if (current.StopOptions.Schedule.Enable && current.StopOptions.IsStopReached(clock.now())) {
        current.StopOptions.RestartClock = 1;
        return false;
    }
    if (current.CancelRepeat) {
        current.StopOptions.RestartClock = 1;
        return false;
    }
    return true;
}

void CaptureManager::BeginCapture()
{
    Busy = 1;
    const std::vector<ShownWindow> shown = ShownTopLevels();
    // "Delay" is the longest the screen may take to settle: the grab goes ahead as soon as the
    // windows hidden here are off the screen and nothing more is drawn. The damage is watched
    // from before the hiding, so that the drawing the hiding causes is seen.
    const bool settle = Current && NeedsSettlingDelay(*Current) && Delay > 0;
    std::unique_ptr<screen::DrawingWatch> damage;
    if (settle)
        damage = screen::Current().WatchDrawing();
    NotifyOwner(0);
    if (const auto& hide = GetCaptureServices().showOtherFrames)
        hide(Owner, false);
    const std::vector<ShownWindow> hidden = HiddenSince(shown);
    WaitUntilHiddenAreGone(hidden);
    if (!settle)
        return;
    // A Wayland desktop tells no program what others draw: with none of the program's windows
    // to take off the screen there is nothing to wait for, else the whole delay.
    if (!damage) {
        if (!hidden.empty())
            GetCaptureSeams().pause(Delay);
        return;
    }
    // Without the Damage extension (or a screen) nothing tells when the screen has settled.
    if (damage->IsWatching())
        WaitUntilScreenSettles(*damage, !hidden.empty(), Delay);
    else
        GetCaptureSeams().pause(Delay);
}

void CaptureManager::EndCapture()
{
    if (const auto& show = GetCaptureServices().showOtherFrames)
        show(Owner, true);
    NotifyOwner(1);
    Busy = 0;
    RepeatLast = 0;
}

CaptureManager* GetCaptureManager()
{
    return Globals().manager.get();
}

CImageCapture* GetOneClickImageCapture()
{
    OneClick& g = Globals();
    return OneClickProfile(g.image, g.imageRead, kOneClickImage);
}

CTextCapture* GetOneClickTextCapture()
{
    OneClick& g = Globals();
    return OneClickProfile(g.text, g.textRead, kOneClickText);
}

CVideoCapture* GetOneClickVideoCapture()
{
    OneClick& g = Globals();
    return OneClickProfile(g.video, g.videoRead, kOneClickVideo);
}

int LoadOneClickCaptures()
{
    OneClick& g = Globals();
    if (g.uses != 0) {
        ++g.uses;
        return 1;
    }
    try {
        g.image = std::make_unique<CImageCapture>();
        g.text = std::make_unique<CTextCapture>();
        g.video = std::make_unique<CVideoCapture>();
        g.manager = std::make_unique<CaptureManager>();
    } catch (const std::bad_alloc&) {
        g.image.reset();
        g.text.reset();
        g.video.reset();
        g.manager.reset();
        AskMessage(LoadStringText(captureids::IDS_OUT_OF_MEMORY), MB_OK | MB_ICONERROR);
        return 0;
    }
    g.imageRead = g.textRead = g.videoRead = false;
    ++g.uses;
    return 1;
}

void SaveOneClickCaptures()
{
    OneClick& g = Globals();
    if (g.uses == 0 || --g.uses != 0)
        return;
    const QString prefix = CaptureSettingsPrefix();
    if (g.imageRead)
        g.image->Save(prefix + kOneClickImage);
    if (g.textRead)
        g.text->Save(prefix + kOneClickText);
    if (g.videoRead)
        g.video->Save(prefix + kOneClickVideo);
    g.image.reset();
    g.text.reset();
    g.video.reset();
    g.manager.reset();
}

CCaptureImageFile* GetCaptureImageFile()
{
    std::unique_ptr<CCaptureImageFile>& file = CaptureImageFileObject();
    if (file)
        return file.get();
    file = std::make_unique<CCaptureImageFile>();
    file->SetImageFileType(5);
    file->m_nImageColorDepth = 32;
    CNameTemplate& t = file->m_CaptureTemplate;
    t.FileNamingMethod = 2;
    t.DefaultFolderId = captureids::IDS_CAPTURE_FOLDER;
    t.Prefix().m_strPrefix = kProductPrefix;
    t.DateAndTime().Mode = 2;
    t.DateAndTime().DateFormat = 9;
    t.DateAndTime().TimeFormat = 1;
    t.ComponentEnabled[CNameTemplate::SlotNumber] = 0;
    // Loaded into a copy, so that a key that is missing or cut short keeps the defaults whole.
    CNameTemplate stored(t);
    if (stored.Load(CaptureSettingsPrefix() + kCaptureImageFile))
        t = stored;
    return file.get();
}

int InitCaptureImageFile()
{
    return 1;
}

void ReleaseCaptureImageFile()
{
    std::unique_ptr<CCaptureImageFile>& file = CaptureImageFileObject();
    if (!file)
        return;
    file->m_CaptureTemplate.Save(CaptureSettingsPrefix() + kCaptureImageFile);
    file.reset();
}
