#include "recorder/VideoCaptureRun.h"

#include "capture/CVideoCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "capture/WindowPaste.h"
#include "capture/options/CaptureResult.h"
#include "engine/FrozenScreen.h"
#include "engine/WindowPicking.h"
#include "filters/CFilter.h"
#include "outputs/CImageFile.h"
#include "outputs/CWindowOptions.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWnd.h"
#include "platform/media/AviAudioMuxer.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CVideoFile.h"
#include "recorder/CVideoFilterCaption.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/RecorderIds.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcRun, "quorvex.recorder.run")

namespace {

std::mutex g_hookLock;
RecorderWindowHook g_window;
CameraWindowHook g_camera;
VideoCursorDialog g_cursorDialog;

template <class T> T Copy(const T& hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    return hook;
}

constexpr const char* kSoundKeptText =
    "The sound could not be added to the video. It is kept in the file:\n%1";

RECT EmptyRect()
{
    return RECT{0, 0, 0, 0};
}

bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

} // namespace

void SetRecorderWindowHook(RecorderWindowHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_window = std::move(hook);
}

void SetCameraWindowHook(CameraWindowHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_camera = std::move(hook);
}

void SetVideoCursorDialog(VideoCursorDialog dialog)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_cursorDialog = std::move(dialog);
}

bool HasRecorderWindowHook()
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    return bool(g_window);
}

bool HasCameraWindowHook()
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    return bool(g_camera);
}

bool HasVideoCursorDialog()
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    return bool(g_cursorDialog);
}

QString GetVideoCaptureFolder()
{
    return GetDataFolder(recorderids::IDS_CAPTURE_FOLDER);
}

RECT SelectRecordRect(CVideoCapture& profile, int inputKind)
{
    switch (inputKind) {
    case VideoInput::Screen:
        return x11::GetPrimaryScreenRect();
    case VideoInput::Window: {
        const x11::WindowId window = PickWindow(WindowChoiceOf(*profile.GetWindowOptions()), FALSE);
        RECT rc = EmptyRect();
        if (window == 0 || window == kPickCancelled || !x11::GetWindowRect(window, rc))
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
        default:
            return SelectRegionOnScreen();
        }
    }
    default:
        return EmptyRect();
    }
}

BOOL MergeAudioIntoVideo(const QString& wavName, const QString& aviName)
{
    const QString folder = GetVideoCaptureFolder();
    const QString wav = folder + "/" + wavName, avi = folder + "/" + aviName;
    for (const QString& path : {wav, avi})
        if (!QFile::exists(path)) {
            AskMessage(LoadStringText(recorderids::IDS_FILE_NOT_FOUND).arg(path),
                       MB_OK | MB_ICONERROR);
            return FALSE;
        }
    HRESULT added = AVIERR_FILEOPEN, closed = AVIERR_OK;
    if (AviAudioMuxer* muxer = AviAudioMuxer::Open(avi)) {
        const QByteArray name = wav.toUtf8();
        added = AviAudioMuxer::AddWave(muxer, &name, SND_FILENAME);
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

BOOL RunVideoCapture(CVideoCapture& profile)
{
    QString base;
    GetCaptureImageFile()->m_NameTemplate.GenerateName(base);
    const QString aviName = base + ".avi", wavName = base + ".wav";
    const QString folder = GetVideoCaptureFolder();
    BOOL recorded = FALSE;
    if (profile.Input == VideoInput::Camera) {
        const CameraWindowHook camera = Copy(g_camera);
        recorded = camera ? camera(profile) == IDOK : FALSE;
    } else {
        const RecorderWindowHook window = Copy(g_window);
        if (!window)
            return TRUE; // nothing records without the recorder window
        const RECT rc = SelectRecordRect(profile, profile.Input);
        if (IsEmpty(rc))
            return TRUE;
        CVideoRecorder recorder(profile, folder, aviName, wavName);
        recorded = window(recorder, rc) == IDOK;
        recorder.ReleaseRecorder();
        if (recorded && profile.IncludeAudio && profile.MergeAudio && QFile::exists(folder + "/" + wavName))
            MergeAudioIntoVideo(wavName, aviName);
    }
    if (!recorded)
        return TRUE;
    const QString path = folder + "/" + aviName;
    if (profile.bEnablePreviewWindow) {
        CDlgPreviewVideo preview(profile.Outputs.get(), path, nullptr);
        if (preview.DoModal() != IDOK)
            return FALSE;
    }
    CaptureResult result;
    result.Files << path;
    profile.Outputs->Run(result);
    return TRUE;
}

BOOL ConfigureVideoCapture(CVideoCapture& profile)
{
    const VideoCursorDialog dialog = Copy(g_cursorDialog);
    if (!dialog)
        return FALSE;
    CCursorOptions cursor = profile.CursorOptions;
    CHighlightOptions normal, left, right;
    normal.CopyFrom(profile.CursorHighlight);
    left.CopyFrom(profile.LeftClickHighlight);
    right.CopyFrom(profile.RightClickHighlight);
    if (!dialog(cursor, normal, left, right))
        return FALSE;
    profile.CursorOptions = cursor;
    profile.CursorHighlight.CopyFrom(normal);
    profile.LeftClickHighlight.CopyFrom(left);
    profile.RightClickHighlight.CopyFrom(right);
    return TRUE;
}

void InstallRecorder()
{
    SetVideoFileFactory([] { return new CVideoFile; });
    SetVideoCaptionFilterMaker([] { return std::make_unique<CVideoFilterCaption>(); });
    VideoRecorderServices services;
    services.capture = RunVideoCapture;
    services.configure = ConfigureVideoCapture;
    SetVideoRecorderServices(services);
}
