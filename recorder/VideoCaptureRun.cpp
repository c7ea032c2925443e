/*
 * Carries a video profile from picking the area to running its outputs. RunVideoCapture drives the
 * rest: it recovers cut-off recordings, makes one base name for the AVI and WAV files, records
 * through the camera window or the record window, merges the sound, shows the preview and runs the
 * outputs. The steps share files in the capture folder, found by name, so the merge has to come
 * after recording and before anything is shown or sent. The two option editors work on copies and
 * write to the profile only once the user confirms.
 */
#include "recorder/VideoCaptureRun.h"

#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "capture/WindowPaste.h"
#include "options/CaptureResult.h"
#include "capturewindows/FrozenScreen.h"
#include "grab/ScreenBackEnd.h"
#include "capturewindows/LivePicking.h"
#include "capturewindows/WindowInputs.h"
#include "outputs/CCaptureImageFile.h"
#include "outputs/CWindowOptions.h"
#include "platform/base/Ask.h"
#include "pages/CPageVideoCaptureGeneral.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/framework/CWnd.h"
#include "platform/media/AviAudioMuxer.h"
#include "platform/media/AviRepair.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CDlgVideoAudioOptions.h"
#include "recorder/RecorderIds.h"
#include "recorder/RecorderSeams.h"
#include "recorder/RecorderServices.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRun, "quorvex.recorder.run")

namespace {

constexpr const char* kSoundKeptText =
    "The sound could not be added to the video. It is kept in the file:\n%1";
// In this text %1 takes one path; in the next it takes all the paths, joined by line breaks.
constexpr const char* kRecoveredOneText =
    "A recording that was cut off before it ended has been recovered as:\n%1";
constexpr const char* kRecoveredManyText =
    "Recordings that were cut off before they ended have been recovered as:\n%1";
constexpr const char* kNoCameraText = "Recording from a camera is not available in this version.";
constexpr const char* kNoCursorDialogText =
    "The cursor options of a video profile are not available in this version.";

RECT EmptyRect()
{
    return RECT{0, 0, 0, 0};
}

// Also true for a rectangle whose edges are swapped. Negative coordinates are fine: {-1920, 0, 0,
// 1080} is not empty, since 0 lies right of -1920.
bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

} // namespace

// RunVideoCapture and MergeAudioIntoVideo each ask for the folder themselves and pass only file
// names between them, so both must get the same answer during a run.
QString GetVideoCaptureFolder()
{
    return GetDataFolder(recorderids::IDS_CAPTURE_FOLDER);
}

RECT SelectRecordRect(CVideoCapture& profile, int inputKind)
{
    switch (inputKind) {
    case VideoInput::Screen:
        // From a stream, the stream's monitor: the recorder cuts nothing from it.
        return screen::Current().Streams() ? screen::ScreenBounds() : screen::Current().Primary();
    case VideoInput::Window: {
        const screen::WindowId window =
            PickWindow(WindowChoiceOf(*profile.GetWindowOptions()), FALSE);
        RECT rc = EmptyRect();
        // No window, a cancelled pick and a window whose rectangle cannot be read all end alike. A
        // fresh empty rectangle is returned because rc may have been touched by the failed call.
        if (window == 0 || window == kPickCancelled || !screen::Current().WindowRect(window, rc))
            return EmptyRect();
        return rc;
    }
    case VideoInput::Object:
        // On the frozen screen (the overlay's pick), else Ctrl+click on the live screen.
        return profile.GetObjectOptions()->SelectionMethod == 0 ? SelectObjectOnScreen()
                                                                 : HookPickObject();
    case VideoInput::Region: {
        const CRegionOptions* region = profile.GetRegionOptions();
        switch (region->SelectionMethod) {
        case 2: {
            // The right and bottom edges are start plus size: StartX 100 and Width 640 give right
            // 740. A width or height of 0 makes the rectangle empty, which RunVideoCapture takes
            // as a cancel.
            const RECT fixed{region->StartX, region->StartY, region->StartX + region->Width,
                             region->StartY + region->Height};
            // Placed by the user on the frozen screen unless the start position is used; a
            // cancelled placement keeps the start position.
            if (region->UseStartPosition)
                return fixed;
            return AdjustRegionOnScreen(fixed.left, fixed.top, fixed.right, fixed.bottom);
        }
        case 1:
            return HookPickRegion();
        // Takes method 0 and also any value other than 1 and 2, so an unknown setting still lets
        // the user select a region.
        default:
            return SelectRegionOnScreen();
        }
    }
    // The camera lands here too, as it has no screen rectangle; RunVideoCapture handles it before
    // it would ask for one.
    default:
        return EmptyRect();
    }
}

// RunVideoCapture ignores the result: after a failed merge the video still goes on to the preview
// and the outputs.
BOOL MergeAudioIntoVideo(const QString& wavName, const QString& aviName)
{
    const QString folder = GetVideoCaptureFolder();
    const QString wav = folder + "/" + wavName, avi = folder + "/" + aviName;
    // The loop ends at the first missing file, so the user gets one message even when both are
    // gone.
    for (const QString& path : {wav, avi})
        if (!QFile::exists(path)) {
            AskMessage(LoadStringText(recorderids::IDS_FILE_NOT_FOUND).arg(path),
                       MB_OK | MB_ICONERROR);
            return FALSE;
        }
    // The add result starts as a failure, so when Open gives null the test below still reports
    // that the sound was kept and leaves the WAV alone.
    HRESULT added = AVIERR_FILEOPEN, closed = AVIERR_OK;
    if (AviAudioMuxer* muxer = AviAudioMuxer::Open(avi)) {
        const QByteArray name = wav.toUtf8();
        added = AviAudioMuxer::AddWave(muxer, &name, SND_FILENAME);
        // Closed even when adding failed. The two results are kept apart so that a good close
        // cannot hide a failed add.
        closed = AviAudioMuxer::Close(muxer);
    }
    if (added != AVIERR_OK || closed != AVIERR_OK) {
        // The sound stays beside the video rather than being lost, and the user learns where.
        qCWarning(lcRun) << "the sound was not merged; it stays in" << wav << Qt::hex << added
                         << closed;
        AskMessage(QString(kSoundKeptText).arg(QDir::toNativeSeparators(wav)),
                   MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    QFile::remove(wav);
    return TRUE;
}

QStringList RecoverCutOffRecordings(const QString& folder)
{
    const QStringList made = RepairAviPartsIn(folder);
    if (made.isEmpty())
        return made;
    // A second list for the message only; the caller gets the paths as RepairAviPartsIn returned
    // them, without native separators.
    QStringList shown;
    for (const QString& path : made)
        shown << QDir::toNativeSeparators(path);
    AskMessage(QString::fromLatin1(made.size() == 1 ? kRecoveredOneText : kRecoveredManyText)
                   .arg(shown.join('\n')),
               MB_OK | MB_ICONINFORMATION);
    return made;
}

BOOL RunVideoCapture(CVideoCapture& profile)
{
    // What a recording that was killed left in the capture folder is made playable first.
    RecoverCutOffRecordings(GetVideoCaptureFolder());
    // One base name serves both files: "Clip7" gives Clip7.avi and Clip7.wav, which is how the
    // merge later finds the pair.
    QString base;
    GetCaptureImageFile()->m_CaptureTemplate.GenerateName(base);
    const QString aviName = base + ".avi", wavName = base + ".wav";
    const QString folder = GetVideoCaptureFolder();
    BOOL recorded = FALSE;
    if (profile.Input == VideoInput::Camera) {
        // A reference into the process-wide services, not a copy, so the services must not be
        // replaced while the camera window runs.
        const auto& camera = GetRecorderServices().cameraWindow;
        if (!camera) {
            AskMessage(QString::fromLatin1(kNoCameraText), MB_OK | MB_ICONINFORMATION);
            return TRUE;
        }
        recorded = camera(profile, folder + "/" + aviName, folder + "/" + wavName) == IDOK;
        // Without the check for the WAV file, a recording that left no sound file would bring up
        // the file-not-found message of MergeAudioIntoVideo.
        if (recorded && profile.IncludeAudio && profile.MergeAudio && QFile::exists(folder + "/" + wavName))
            MergeAudioIntoVideo(wavName, aviName);
    } else {
        // On a Wayland desktop a window is recorded from a stream of that window alone, which
        // the desktop's own chooser picks (no program may pick another's window there).
        std::shared_ptr<screen::Stream> windowStream;
        if (screen::Current().Streams() && profile.Input == VideoInput::Window) {
            screen::Stream::Options options;
            options.source = screen::Stream::Source::Window;
            windowStream = screen::Current().OpenStream(options);
            // No stream counts as a cancel: nothing is recorded and the run returns TRUE.
            if (!windowStream)
                return TRUE;
        }
        // An opened window stream brings its own rectangle, so the user is not asked to pick a
        // second time.
        const RECT rc = windowStream ? windowStream->Rect() : SelectRecordRect(profile, profile.Input);
        if (IsEmpty(rc))
            return TRUE;
        CVideoRecorder recorder(profile, folder, aviName, wavName);
        recorder.SetStream(windowStream);
        const auto& window = GetRecorderSeams().recorderWindow;
        recorded = (window ? window(recorder, rc) : RunRecordScreenWindow(recorder, rc)) == IDOK;
        // Keep this ahead of the merge, the preview and the outputs, which all work on the AVI
        // file the recorder was given.
        recorder.ReleaseRecorder();
        if (recorded && profile.IncludeAudio && profile.MergeAudio && QFile::exists(folder + "/" + wavName))
            MergeAudioIntoVideo(wavName, aviName);
    }
    if (!recorded)
        return TRUE;
    const QString path = folder + "/" + aviName;
    // Only IDOK leads on to the outputs; any other answer returns FALSE without running them.
    if (profile.bEnablePreviewWindow) {
        CDlgPreviewVideo preview(profile.Outputs.get(), path, nullptr);
        if (preview.DoModal() != IDOK)
            return FALSE;
    }
    CaptureResult result;
    // Only the AVI is listed. A WAV that could not be merged stays in the folder and is not handed
    // to the outputs.
    result.Files << path;
    profile.Outputs->Run(result);
    return TRUE;
}

BOOL ConfigureVideoCapture(CVideoCapture& profile)
{
    const auto& dialog = GetRecorderServices().cursorDialog;
    if (!dialog) {
        AskMessage(QString::fromLatin1(kNoCursorDialogText), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CCursorOptions cursor = profile.CursorOptions;
    CHighlightOptions normal, left, right;
    normal.CopyFrom(profile.CursorHighlight);
    left.CopyFrom(profile.LeftClickHighlight);
    right.CopyFrom(profile.RightClickHighlight);
    // The three highlights have the same type, so swapped arguments would compile; the order must
    // stay normal, left, right, as cursorDialog declares it.
    if (!dialog(cursor, normal, left, right))
        return FALSE;
    profile.CursorOptions = cursor;
    profile.CursorHighlight.CopyFrom(normal);
    profile.LeftClickHighlight.CopyFrom(left);
    profile.RightClickHighlight.CopyFrom(right);
    return TRUE;
}

BOOL EditVideoCaptureOptions(CVideoCapture& profile, CWnd* parent)
{
    CPropertySheet sheet(LoadStringText(recorderids::IDS_VIDEO_CAPTURE_OPTIONS), parent);
    CDlgVideoAudioOptions options;
    options.SetOptions(profile.VideoDevice, profile.AudioDevice);
    options.m_bRecordAudio = profile.IncludeAudio;
    CPageVideoCaptureGeneral general;
    // Some page fields go by other names than the profile's: RoundFrameSize holds FourPixels,
    // RestoreCursorAfterPause holds RestorePointOnPause and HideRecorder holds Start. The copying
    // back below must use the same pairs, and a new option needs a line in both places.
    general.RoundFrameSize = profile.FourPixels;
    general.PauseBeforeStart = profile.PauseBeforeStart;
    general.DisableScreenSaver = profile.DisableScreenSaver;
    general.RestoreCursorAfterPause = profile.RestorePointOnPause;
    general.HideRecorder = profile.Start;
    // The sheet gets the addresses of local pages, so both must live until DoModal has returned
    // and their values have been read.
    sheet.AddPage(&options);
    sheet.AddPage(&general);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    options.GetOptions(profile.VideoDevice, profile.AudioDevice);
    profile.IncludeAudio = options.m_bRecordAudio;
    profile.FourPixels = general.RoundFrameSize;
    profile.PauseBeforeStart = general.PauseBeforeStart;
    profile.DisableScreenSaver = general.DisableScreenSaver;
    profile.RestorePointOnPause = general.RestoreCursorAfterPause;
    profile.Start = general.HideRecorder;
    return TRUE;
}
