/*
 * Fills a CaptureServices table with callbacks into the application object, hands it over through
 * SetCaptureServices, then connects window paste and the recorder's hooks. The two editor
 * callbacks work alike: they open the path as a document, check its type and only then attach the
 * outputs to it. The callbacks hold the application by reference, so it must outlive their last
 * use.
 */
#include "app/CaptureRoadServices.h"

#include "app/CQuorvexApp.h"
#include "capture/CaptureServices.h"
#include "capture/WindowPaste.h"
#include "editor/CPainterDoc.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/sound/SoundEffect.h"
#include "engine/CWndRecord.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/VideoCaptureRun.h"
#include "richtext/CWordPadDoc.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

namespace {

constexpr UINT WM_EDITOR_TO_FRONT = WM_USER + 1028; // 0x804
constexpr UINT ID_OPEN_WORDPAD = 6898;

// "snapshot.wav" from the program's data folder, else the program's own; overlapping shots do
// not wait for each other, and a sound that cannot be played is skipped.
void PlaySnapshot()
{
    // Chosen once, at the first shot: a snapshot.wav put into the data folder or removed later
    // changes nothing until the program starts again.
    static const QUrl source = [] {
        const QString own = quorvex::DataFolder() + "/snapshot.wav";
        return QFile::exists(own) ? QUrl::fromLocalFile(own)
                                  : QUrl(QStringLiteral("qrc:/quorvex/sounds/snapshot.wav"));
    }();
    quorvex::PlaySoundEffect(source, false);
}

bool OpenImage(CQuorvexApp& app, const QString& path, const CImageOutputs& outputs,
               bool bringForward)
{
    CFrameWnd* editor = app.GetPainterMainFrame();
    if (!editor)
        return false;
    // The editor comes forward before the file is opened, so it is in front even when the opening
    // fails and the result is false.
    if (bringForward) {
        editor->SetForegroundWindow();
        editor->PostMessage(WM_EDITOR_TO_FRONT);
    }
    // The cast gives null both when nothing was opened and when the document is of another type;
    // neither gets the outputs.
    auto* doc = dynamic_cast<CPainterDoc*>(app.OpenImageInPainter(path));
    if (!doc)
        return false;
    doc->SetOutputs(outputs);
    return true;
}

bool OpenText(CQuorvexApp& app, const QString& text, const QString& path,
              const CTextOutputs& outputs, bool bringForward)
{
    CDocTemplate* editor = app.GetEditorTemplate();
    if (!editor)
        return true;
    auto* doc = dynamic_cast<CWordPadDoc*>(editor->OpenDocumentFile(path, FALSE));
    if (!doc)
        return true;
    doc->SetCapturedText(text, outputs);
    // The text has to be in the document before its views are told to update, or they would
    // refresh without it.
    doc->UpdateAllViews(nullptr, 1);
    if (doc->GetViews().isEmpty())
        return true;
    // Posted, not sent: the command is handled from the message loop after this function has
    // returned, and only for a document that has a view.
    if (bringForward)
        if (CWnd* main = app.m_pMainWnd)
            main->PostMessage(WM_COMMAND, ID_OPEN_WORDPAD);
    return true;
}

} // namespace

void RegisterCaptureServices(CQuorvexApp& app)
{
    CaptureServices services;
    services.showOtherFrames = [&app](CFrameWnd* except, bool show) {
        app.ShowOtherFrames(except, show);
    };
    services.openImageInEditor = [&app](const QString& path, const CImageOutputs& outputs,
                                        bool forward) { return OpenImage(app, path, outputs, forward); };
    services.openTextInEditor = [&app](const QString& text, const QString& path,
                                       const CTextOutputs& outputs, bool forward) {
        return OpenText(app, text, path, outputs, forward);
    };
    services.playShutterSound = PlaySnapshot;
    SetCaptureServices(services);
    RegisterWindowPaste();
    // Video profiles record through the recorder, driven by its window.
    InstallRecorder();
    SetRecorderWindowHook(RunRecordScreenWindow);
    SetRecordFramePicker(PickRecordFrameOnScreen);
    SetOutputSheetOpener(OpenOutputSheet);
}
