#include "app/ProgramServices.h"

#include "app/CQuorvexApp.h"
#include "app/PainterDialogHooks.h"
#include "notes/ScreenNotes.h"
#include "capture/CaptureServices.h"
#include "capture/WindowPaste.h"
#include "controls/CDlgGetText.h"
#include "controls/CImageFileDlg.h"
#include "controls/ControlsServices.h"
#include "editor/CPainterDoc.h"
#include "editor/EditorServices.h"
#include "editor/bars/PropertyBars.h"
#include "capturewindows/CDlgPrompt.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "capturewindows/EngineServices.h"
#include "capturewindows/WindowNotices.h"
#include "grab/PortalHotkeyRegistrar.h"
#include "grab/ScreenBackEnd.h"
#include "grab/UIElementTree.h"
#include "grab/X11HotkeyRegistrar.h"
#include "outputs/OutputServices.h"
#include "pages/CDlgVideoFilterCursor.h"
#include "pages/TransferProgressWindow.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/Prompts.h"
#include "platform/registry/RegistryServices.h"
#include "platform/sound/SoundEffect.h"
#include "recorder/CDlgRecordCamera.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/CVideoFile.h"
#include "recorder/RecorderServices.h"
#include "recorder/VideoCaptureRun.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/RichTextServices.h"
#include "settings/SettingsServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QStatusBar>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

// Notes are windows: a capture run on a worker has the user-interface thread make them.
bool MakeScreenNoteOnUiThread(const QString& path, bool isImage, std::optional<QPoint> at)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return MakeScreenNote(path, isImage, at);
    bool made = false;
    QMetaObject::invokeMethod(app, [&] { made = MakeScreenNote(path, isImage, at); },
                              Qt::BlockingQueuedConnection);
    return made;
}

// A note in the status bar of the active frame (else of the first frame that shows), for ten
// seconds; asked from any thread.
void ShowStatusMessage(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [text] {
            QWidget* active = QApplication::activeWindow();
            auto* frame = qobject_cast<QMainWindow*>(active ? active->window() : nullptr);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!frame && top->isVisible())
                    frame = qobject_cast<QMainWindow*>(top);
            auto* bar = frame ? frame->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)
                              : nullptr;
            if (bar)
                bar->showMessage(text, 10000);
        },
        Qt::QueuedConnection);
}

constexpr UINT WM_EDITOR_TO_FRONT = WM_USER + 1028; // 0x804
constexpr UINT ID_OPEN_WORDPAD = 6898;

// Text prompts open the program's own text dialog, image-file prompts its image file dialog, the
// remembered-answer prompts its prompt dialog and the window prompts its window dialogs; every
// other question keeps the framework's dialogs (AfxWinMain installs them). A test's own answerer
// keeps the image-file, remembered and window prompts it answers.
void InstallPromptAnswerer()
{
    PromptAnswerer previous = SetPromptAnswerer({});
    const auto* dialogs = previous.target<PromptAnswer (*)(const PromptRequest&)>();
    const bool realDialogs = dialogs && *dialogs == &AnswerWithDialogs;
    PromptAnswerer answerer = TextDialogAnswerer(std::move(previous));
    SetPromptAnswerer(realDialogs ? WindowDialogAnswerer(PromptDialogAnswerer(
                                        ImageFileDialogAnswerer(std::move(answerer))))
                                  : answerer);
}

// "snapshot.wav" from the program's data folder, else the program's own; overlapping shots do
// not wait for each other, and a sound that cannot be played is skipped.
void PlaySnapshot()
{
    static const QUrl source = [] {
        const QString own = quorvex::DataFolder() + "/snapshot.wav";
        return QFile::exists(own) ? QUrl::fromLocalFile(own)
                                  : QUrl(QStringLiteral("qrc:/quorvex/sounds/snapshot.wav"));
    }();
    quorvex::PlaySoundEffect(source, false);
}

void ShowOtherFrames(CFrameWnd* except, bool show)
{
    if (CQuorvexApp* app = QuorvexApp())
        app->ShowOtherFrames(except, show);
}

// After a picture was opened in the editor (doc, or none when it could not be): its outputs and
// the editor brought forward when asked, even after a failure. Whether there is a picture.
bool ShowOpenedPicture(CFrameWnd* editor, CPainterDoc* doc, const CImageOutputs& outputs,
                       bool bringForward)
{
    if (doc)
        doc->SetOutputs(outputs);
    if (bringForward) {
        editor->SetForegroundWindow();
        editor->PostMessage(WM_EDITOR_TO_FRONT);
    }
    return doc != nullptr;
}

bool OpenImage(const QString& path, const CImageOutputs& outputs, bool bringForward,
               std::optional<QPoint> screenPos, const FCObjImage* picture)
{
    CQuorvexApp* app = QuorvexApp();
    CFrameWnd* editor = app ? app->GetPainterMainFrame() : nullptr;
    if (!editor)
        return false;
    std::optional<CPainterDoc::PictureOffer> offer;
    if (picture)
        offer.emplace(path, *picture);
    auto* doc = dynamic_cast<CPainterDoc*>(app->OpenImageInPainter(path));
    if (doc)
        doc->SetCaptureScreenPos(screenPos);
    return ShowOpenedPicture(editor, doc, outputs, bringForward);
}

bool OpenPicture(const FCObjImage& picture, const CImageOutputs& outputs, bool bringForward)
{
    CQuorvexApp* app = QuorvexApp();
    CFrameWnd* editor = app ? app->GetPainterMainFrame() : nullptr;
    if (!editor || !app->PainterTemplate)
        return false;
    app->SetActiveFrame(editor);
    const bool first = app->PainterHoldsNoPicture();
    auto* doc = dynamic_cast<CPainterDoc*>(app->PainterTemplate->OpenDocumentFile({}, TRUE));
    if (!doc)
        return false;
    doc->SetUnsavedPicture(picture);
    app->ShowPictureInPainter(first);
    return ShowOpenedPicture(editor, doc, outputs, bringForward);
}

bool OpenText(const QString& text, const QString& path, const CTextOutputs& outputs,
              bool bringForward)
{
    CQuorvexApp* app = QuorvexApp();
    CDocTemplate* editor = app ? app->GetEditorTemplate() : nullptr;
    if (!editor)
        return true;
    auto* doc = dynamic_cast<CWordPadDoc*>(editor->OpenDocumentFile(path, FALSE));
    if (!doc)
        return true;
    doc->SetCapturedText(text, outputs);
    doc->UpdateAllViews(nullptr, 1);
    if (doc->GetViews().isEmpty())
        return true;
    if (bringForward)
        if (CWnd* main = app->m_pMainWnd)
            main->PostMessage(WM_COMMAND, ID_OPEN_WORDPAD);
    return true;
}

// A print job takes the printer, the output file and the page set in Print Setup.
bool UseSessionPrinter(QPrinter& printer)
{
    const QPrinter& session = SessionPrinter();
    if (session.outputFormat() == QPrinter::PdfFormat) {
        if (session.outputFileName().isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(session.outputFileName());
    } else {
        if (session.printerName().isEmpty())
            return false;
        printer.setPrinterName(session.printerName());
    }
    printer.setPageLayout(session.pageLayout());
    printer.setCopyCount(session.copyCount());
    printer.setColorMode(session.colorMode());
    return true;
}

// The rich-text editor draws its whole text for the image editor's rich-text objects; it opens
// first when it shows no text, and its frame comes back when it was hidden.
bool DrawRichText(QImage& picture, DWORD& paper)
{
    CQuorvexApp* app = QuorvexApp();
    if (!app)
        return false;
    if (!app->m_pWordPadView)
        app->OnOpenWordpad();
    CWordPadView* view = app->m_pWordPadView;
    if (!view)
        return false;
    if (CFrameWnd* frame = view->GetParentFrame(); frame && !frame->IsWindowVisible())
        frame->ShowWindow(SW_SHOW);
    paper = view->GetPaperColor();
    return view->RenderToDC(picture, picture.width(), picture.height());
}

} // namespace

void InstallProgramServices()
{
    InstallPromptAnswerer();

    registry::RegistryServices registry;
    registry.storeError = ReportStoreError;
    registry::SetRegistryServices(std::move(registry));

    // Hotkeys are grabbed on the X server, or on a Wayland desktop whose portal offers global
    // shortcuts bound there (asked without holding up the start; grabbed on the X server when the
    // desktop says no or does not answer); their failures are told in message boxes.
    static X11HotkeyRegistrar x11Registrar(WindowHotkeyDelivery());
    static std::unique_ptr<PortalHotkeyRegistrar> portalRegistrar;
    if (!portalRegistrar && screen::CurrentKind() == screen::Kind::Portal)
        portalRegistrar = std::make_unique<PortalHotkeyRegistrar>(WindowHotkeyDelivery(), &x11Registrar);
    SettingsServices settings;
    settings.hotkeyRegistrar = portalRegistrar ? static_cast<IHotkeyRegistrar*>(portalRegistrar.get())
                                               : &x11Registrar;
    SetSettingsServices(settings);

    ControlsServices controls;
    controls.propertyBar = MakePropertyBar;
    // In a capture overlay the element tree frames windows and the widgets in them; elsewhere
    // (the editor) there is no tree and the tool frames whole windows.
    controls.elementLocator = [](POINT pt, RECT& rc) {
        return HasElementTree() && GetElementRectAtPoint(pt.x, pt.y, rc, TRUE);
    };
    SetControlsServices(std::move(controls));

    EngineServices engine;
    engine.recordFramePicker = PickRecordFrameOnScreen;
    SetEngineServices(std::move(engine));

    OutputServices outputs;
    outputs.transferProgress = ShowTransferProgress;
    outputs.videoFile = [] { return new CVideoFile; };
    outputs.windowPaste = PasteIntoChosenWindow;
    outputs.screenNote = MakeScreenNoteOnUiThread;
    outputs.printerSetup = UseSessionPrinter;
    outputs.statusMessage = ShowStatusMessage;
    SetOutputServices(std::move(outputs));

    CaptureServices capture;
    capture.showOtherFrames = ShowOtherFrames;
    capture.openImageInEditor = OpenImage;
    capture.openPictureInEditor = OpenPicture;
    capture.openTextInEditor = OpenText;
    capture.playShutterSound = PlaySnapshot;
    capture.recordVideo = RunVideoCapture;
    capture.configureVideo = ConfigureVideoCapture;
    capture.editVideoOptions = EditVideoCaptureOptions;
    SetCaptureServices(std::move(capture));

    EditorServices editor;
    editor.undoLevel = AskUndoLevel;
    editor.layerSize = AskLayerSize;
    editor.canvasBorder = AskCanvasBorder;
    editor.canvasColour = AskCanvasColour;
    editor.histogram = ShowHistogram;
    editor.layerProperties = EditLayerProperties;
    editor.goToFile = AskFileInList;
    editor.optionsSheet = RunPainterOptionsSheet;
    editor.richText = DrawRichText;
    editor.exploreFolder = [](const QString& folder) {
        if (CQuorvexApp* app = QuorvexApp())
            app->ExploreFolder(folder);
    };
    SetEditorServices(std::move(editor));

    RichTextServices richText;
    richText.textNote = [](const QString& text) { return NewTextNoteFromText(text) != nullptr; };
    SetRichTextServices(std::move(richText));

    RecorderServices recorder;
    recorder.cameraWindow = RunRecordCameraWindow;
    recorder.cursorDialog = [](CCursorOptions& cursor, CHighlightOptions& normal, CHighlightOptions& left,
                               CHighlightOptions& right) {
        CDlgVideoFilterCursor dialog;
        dialog.m_cursor = cursor;
        CHighlightOptions* given[3] = {&normal, &left, &right};
        for (size_t i = 0; i < 3; ++i)
            dialog.m_highlights[i].CopyFrom(*given[i]);
        if (dialog.DoModal() != IDOK)
            return false;
        cursor = dialog.m_cursor;
        for (size_t i = 0; i < 3; ++i)
            given[i]->CopyFrom(dialog.m_highlights[i]);
        return true;
    };
    SetRecorderServices(std::move(recorder));
}
