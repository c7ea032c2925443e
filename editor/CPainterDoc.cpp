/*
 * Keeps the editor's picture in step with its file, its undo history and the views. New pictures,
 * single-picture files and the pages of multi-page files go through SetDocumentLayer, which
 * empties the canvas and puts one locked layer on it; multi-layer files fill the canvas directly.
 * Edits go through RecordUndoStep or KeepExecutedStep, which record the step, drop a chosen layer
 * that is no longer current and set the modified flag. ClearCanvas resets that flag and the page
 * number, so callers must set both after the content is in place, and send the hints last. The
 * canvas background and the offered picture are shared by the documents of the process.
 */
#include "editor/CPainterDoc.h"

#include "editor/CNewDlg.h"
#include "editor/PainterDocShared.h"
#include "imaging/DeferredPicture.h"
#include "platform/registry/OptionFields.h"

#include <QGuiApplication>
#include <QScreen>

IMPLEMENT_QV_DYNCREATE(CPainterDoc, 0)

namespace {

// Shared by every editor document of the process.
DWORD g_canvasBackground = kDefaultBackground;
bool g_transparentBackground = true;
// Counts up with each new document and is never turned back, so closing the first untitled picture
// does not free its number for the next.
int g_newDocumentCounter = 1;

// The picture of the file being offered (PictureOffer), and the file's path.
const FCObjImage* g_offeredPicture = nullptr;
// Held in absolute form, because OfferedPicture makes the asked path absolute before comparing.
// The two variables are set and cleared together by PictureOffer.
QString g_offeredPath;

const FCObjImage* OfferedPicture(const QString& path)
{
    // The match is on the exact text of the absolute path, so a relative name for the same file is
    // found. With no match the result is null and the file is decoded as usual.
    return g_offeredPicture && QFileInfo(path).absoluteFilePath() == g_offeredPath
               ? g_offeredPicture
               : nullptr;
}

// The primary screen's work area in device pixels: the most a view fitting a picture shows of it.
QSize ScreenBox()
{
    // Without a GUI application, or without a screen, the result is an empty size. Otherwise
    // logical pixels are scaled to device pixels: 1920 by 1040 at a ratio of 1.5 gives 2880 by
    // 1560.
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = gui ? gui->primaryScreen() : nullptr;
    return screen ? screen->availableGeometry().size() * screen->devicePixelRatio() : QSize();
}

} // namespace

// Going to the first picture shares the enabling test of going back, and going to the last that of
// going forward, since each pair is possible under the same condition. Two ids each lead to the
// go-to and the undo-level commands. Undo, Redo and the layer commands are bound directly to the
// document's own methods, so menu and code callers share the same checks.
BEGIN_MESSAGE_MAP(CPainterDoc, CDocument)
    ON_COMMAND(ID_PREVIOUS_IMAGE, OnPreviousImage)
    ON_UPDATE_COMMAND_UI(ID_PREVIOUS_IMAGE, OnUpdatePreviousImage)
    ON_COMMAND(ID_NEXT_IMAGE, OnNextImage)
    ON_UPDATE_COMMAND_UI(ID_NEXT_IMAGE, OnUpdateNextImage)
    ON_COMMAND(ID_FIRST_IMAGE, OnFirstImage)
    ON_UPDATE_COMMAND_UI(ID_FIRST_IMAGE, OnUpdatePreviousImage)
    ON_COMMAND(ID_LAST_IMAGE, OnLastImage)
    ON_UPDATE_COMMAND_UI(ID_LAST_IMAGE, OnUpdateNextImage)
    ON_COMMAND(ID_GOTO_IMAGE, OnGotoImage)
    ON_COMMAND(ID_GOTO_IMAGE_2, OnGotoImage)
    ON_UPDATE_COMMAND_UI(ID_GOTO_IMAGE, OnUpdateGotoImage)
    ON_COMMAND(ID_NEXT_PAGE, OnNextPage)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PAGE, OnUpdateNextPage)
    ON_COMMAND(ID_PREVIOUS_PAGE, OnPreviousPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIOUS_PAGE, OnUpdatePreviousPage)
    ON_COMMAND(ID_FIRST_PAGE, OnFirstPage)
    ON_UPDATE_COMMAND_UI(ID_FIRST_PAGE, OnUpdateFirstPage)
    ON_COMMAND(ID_LAST_PAGE, OnLastPage)
    ON_UPDATE_COMMAND_UI(ID_LAST_PAGE, OnUpdateLastPage)
    ON_COMMAND(ID_RELOAD, OnReload)
    ON_UPDATE_COMMAND_UI(ID_RELOAD, OnUpdateReload)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_SAVE_MULTI_LAYER, OnSaveAsMultiLayerFile)
    ON_COMMAND(ID_EXPORT_LAYER, OnExportCurrentLayer)
    ON_COMMAND(ID_AUTO_ENLARGE, OnAutoEnlarge)
    ON_UPDATE_COMMAND_UI(ID_AUTO_ENLARGE, OnUpdateAutoEnlarge)

    ON_COMMAND(ID_EDIT_UNDO, Undo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
    ON_COMMAND(ID_EDIT_REDO, Redo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
    ON_COMMAND(ID_UNDO_LEVEL, OnUndoLevel)
    ON_COMMAND(ID_UNDO_LEVEL_2, OnUndoLevel)
    ON_UPDATE_COMMAND_UI(ID_UNDO_LEVEL, OnUpdateUndoLevel)
    ON_UPDATE_COMMAND_UI(ID_UNDO_LEVEL_2, OnUpdateUndoLevel)
    ON_COMMAND(ID_LAYER_NEW, NewLayer)
    ON_COMMAND(ID_LAYER_DELETE, DeleteCurrentLayer)
    ON_COMMAND(ID_LAYER_DUPLICATE, DuplicateCurrentLayer)
    ON_COMMAND(ID_LAYER_MERGE_ALL, MergeAllLayers)
    ON_COMMAND(ID_LAYER_MERGE_UP, MergeLayerUp)
    ON_COMMAND(ID_LAYER_MERGE_DOWN, MergeLayerDown)
    ON_COMMAND(ID_LAYER_MOVE_UP, MoveLayerUp)
    ON_COMMAND(ID_LAYER_MOVE_DOWN, MoveLayerDown)
    ON_COMMAND(ID_LAYER_MOVE_TOP, MoveLayerTop)
    ON_COMMAND(ID_LAYER_MOVE_BOTTOM, MoveLayerBottom)
    ON_COMMAND(ID_LAYER_PROPERTIES, OnLayerProperties)
    ON_UPDATE_COMMAND_UI(ID_LAYER_PROPERTIES, OnUpdateLayerProperties)
    ON_COMMAND(ID_LAYER_RESIZE, OnResizeLayer)
    ON_UPDATE_COMMAND_UI(ID_LAYER_RESIZE, OnUpdateResizeLayer)
    ON_COMMAND(ID_CANVAS_EXPAND, OnExpandCanvas)
    ON_UPDATE_COMMAND_UI(ID_CANVAS_EXPAND, OnUpdateExpandCanvas)
    ON_COMMAND(ID_CANVAS_AUTO_EXPAND, AutoExpandCanvas)
    ON_COMMAND(ID_CANVAS_TRIM, TrimCanvas)
    ON_COMMAND(ID_LAYER_TRIM, OnTrimLayer)
    ON_COMMAND(ID_LAYER_TRIM_1, OnTrimLayer1)
    ON_COMMAND(ID_CANVAS_COLOR, OnCanvasColour)
    ON_UPDATE_COMMAND_UI(ID_CANVAS_COLOR, OnUpdateCanvasColour)
    ON_COMMAND(ID_HISTOGRAM, OnHistogram)
    ON_UPDATE_COMMAND_UI(ID_HISTOGRAM, OnUpdateHistogram)
    ON_COMMAND_RANGE(ID_HANDLE_MODE_FIRST, ID_HANDLE_MODE_LAST, OnHandleMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_HANDLE_MODE_FIRST, ID_HANDLE_MODE_LAST, OnUpdateHandleMode)

    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_COPY_CANVAS, OnCopyCanvas)
    ON_UPDATE_COMMAND_UI(ID_COPY_CANVAS, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_OUTPUT_NOW, OnOutputNow)
    ON_COMMAND_RANGE(ID_OUTPUT_KIND_FIRST, ID_OUTPUT_KIND_LAST, OnPrinterOutput)
    ON_UPDATE_COMMAND_UI_RANGE(ID_OUTPUT_KIND_FIRST, ID_OUTPUT_KIND_LAST, OnUpdatePrinterOutput)
    ON_COMMAND(ID_SCREEN_NOTE, OnScreenNote)
    ON_COMMAND(ID_OUTPUT_TOOLS, OnNoAction)
    ON_COMMAND(ID_OUTPUT_WALLPAPER, OnNoAction)
    ON_COMMAND(ID_WALLPAPER_CENTERED, OnSetWallpaperCentered)
    ON_UPDATE_COMMAND_UI(ID_WALLPAPER_CENTERED, OnUpdateWallpaper)
    ON_COMMAND(ID_WALLPAPER_TILED, OnSetWallpaperTiled)
    ON_UPDATE_COMMAND_UI(ID_WALLPAPER_TILED, OnUpdateWallpaper)
    ON_COMMAND(ID_WALLPAPER_STRETCHED, OnSetWallpaperStretched)
    ON_UPDATE_COMMAND_UI(ID_WALLPAPER_STRETCHED, OnUpdateWallpaper)
    ON_COMMAND(ID_WALLPAPER_REMOVE, OnRemoveWallpaper)
    ON_UPDATE_COMMAND_UI(ID_WALLPAPER_REMOVE, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_FILE_SEND_MAIL, OnFileSendMail)
    ON_UPDATE_COMMAND_UI(ID_FILE_SEND_MAIL, OnUpdateFileSendMail)
END_MESSAGE_MAP()

// --- construction --------------------------------------------------------------------------------

namespace {

// Whether a paste larger than the picture enlarges it, and the colour of the part it adds (the
// "AutoLargeImage" section; the switch is the section's unnamed value).
struct LargeImageSetting
{
    // The starting values apply when the section does not hold an entry, because the section is
    // read into an object that already has them.
    int enlarge = 1;
    int color = int(kDefaultLargeImageColor);
};

// A mask for writing the colour alone. The switch is declared with ~2, which shares no bit with 2,
// so a write with this mask passes it over; the colour has no such limit.
constexpr unsigned kLargeImageColourOnly = 2;

const OptionFields<LargeImageSetting>& LargeImageFields()
{
    using namespace optionfields;
    using L = LargeImageSetting;
    // Built once, on first use, and then shared by the constructor, the destructor and
    // StorePainterOptions, so reading and writing cannot disagree on the entries.
    static const OptionFields<L> fields{
        Field(kAutoLargeImageEntry, &L::enlarge).In(~kLargeImageColourOnly),
        Field(kAutoLargeImageColor, &L::color),
    };
    return fields;
}

} // namespace

CPainterDoc::CPainterDoc()
    : m_Canvas(FCObjCanvas::kDefaultUndoLevel), m_nSaveType(kDefaultSaveType),
      m_nSaveDepth(kDefaultSaveDepth), m_nUndoLevelPreference(kDefaultUndoLevelPreference)
{
    // Replaces the undo level the canvas was created with by the stored preference. The preference
    // has its default by then, which SetUndoLevel keeps when the stored number is out of range.
    SetUndoLevel();
    LargeImageSetting large;
    LargeImageFields().ReadSection(kAutoLargeImageSection, large);
    m_bAutoEnlarge = large.enlarge;
    m_crLargeImage = DWORD(large.color);
    // Assigns the variable shared by the open documents, so creating a document reads the stored
    // colour again for all of them. SetCanvasColour writes the same entry, which keeps the two
    // equal.
    g_canvasBackground = DWORD(ProfileInt(kDocPropertySection, kBackground, int(kDefaultBackground)));
}

CPainterDoc::~CPainterDoc()
{
    // Writes both the switch and the colour as this document holds them, so among several open
    // documents the last one destroyed decides what is stored.
    LargeImageFields().WriteSection(kAutoLargeImageSection, LargeImageSetting{m_bAutoEnlarge, int(m_crLargeImage)});
    ClearCanvas();
}

DWORD CPainterDoc::GetCanvasBackground()
{
    return g_canvasBackground;
}

bool CPainterDoc::IsTransparentBackground()
{
    return g_transparentBackground;
}

void CPainterDoc::SetUndoLevel()
{
    const int level = ProfileInt(kUndoRedoSection, kUndoLevel, kDefaultUndoLevelPreference);
    // Only 0 to 100 is accepted. A stored 250 leaves the earlier preference standing, and the
    // canvas is then given that one.
    if (level >= 0 && level <= 100)
        m_nUndoLevelPreference = level;
    m_Canvas.SetUndoLevel(m_nUndoLevelPreference);
}

void CPainterDoc::StorePainterOptions(int nUndoLevel, DWORD crLargeImage)
{
    m_crLargeImage = crLargeImage;
    // Only the colour is written. The enlarge switch is a separate choice, stored when the
    // document is destroyed.
    LargeImageFields().WriteSection(kAutoLargeImageSection, LargeImageSetting{m_bAutoEnlarge, int(m_crLargeImage)},
                             kLargeImageColourOnly);
    if (nUndoLevel >= 0 && nUndoLevel <= 100)
        appprofile::WriteProfileInt(Section(kUndoRedoSection), Section(kUndoLevel), nUndoLevel);
    // Reads the level back from the profile instead of using the argument, so a refused value such
    // as 150 leaves the stored level in force.
    SetUndoLevel();
}

CPainterDoc::PictureOffer::PictureOffer(const QString& path, const FCObjImage& picture)
{
    // Only the address is kept, so the picture must outlive the offer. There is room for one offer
    // at a time: a second replaces the first.
    g_offeredPicture = &picture;
    g_offeredPath = QFileInfo(path).absoluteFilePath();
}

CPainterDoc::PictureOffer::~PictureOffer()
{
    // Clears the offer whatever it holds, so the end of an inner offer does not bring back an
    // outer one.
    g_offeredPicture = nullptr;
    g_offeredPath.clear();
}

// --- hints -------------------------------------------------------------------------------------

void CPainterDoc::SendHint(LPARAM hint, const void* object)
{
    // The pointer is only a carrier: what it points to depends on the hint, and a view must cast
    // it back to that type. The const is removed to fit the parameter, not to allow changes.
    UpdateAllViews(nullptr, hint, reinterpret_cast<CObject*>(const_cast<void*>(object)));
}

void CPainterDoc::SendIndexHint(LPARAM hint, int index)
{
    // The number itself is stored in the pointer, so index 3 arrives as address 3. A view converts
    // it back and must not dereference it.
    UpdateAllViews(nullptr, hint, reinterpret_cast<CObject*>(intptr_t(index)));
}

// --- content -----------------------------------------------------------------------------------

void CPainterDoc::ClearCanvas()
{
    SetModifiedFlag(FALSE);
    m_nFrame = 0;
    m_Canvas.Reset();
    // The chosen layer belonged to the canvas contents just reset, so a pointer left here would
    // refer to a layer that is gone.
    m_pChosenLayer = nullptr;
}

void CPainterDoc::SetUnsavedPicture(const FCObjImage& picture)
{
    SetDocumentImage(&picture);
    // Must follow SetDocumentImage, which clears the flag by way of ClearCanvas. In the other
    // order the picture would count as saved.
    SetModifiedFlag(TRUE);
    SendHint(HINT_CONTENT_REPLACED);
}

int CPainterDoc::SetDocumentImage(const FCObjImage* pImage)
{
    if (!pImage)
        return SetDocumentLayer(nullptr);
    auto layer = std::make_unique<FCObjLayer>();
    // Copies just the image part of the layer, so the caller keeps its picture and the layer's own
    // properties stay as newly made.
    static_cast<FCObjImage&>(*layer) = *pImage;
    return SetDocumentLayer(std::move(layer));
}

int CPainterDoc::SetDocumentLayer(std::unique_ptr<FCObjLayer> layer)
{
    ClearCanvas();
    if (layer) {
        // Brought to 32 bits whatever the source depth, like the blank layer below, so that the
        // canvas starts from a layer with an alpha channel.
        layer->ConvertToTrueColor(32);
        m_Canvas.SetCanvasSize(layer->Width(), layer->Height());
    } else {
        // A new image from what the new-image dialog stored last.
        const NewImageSettings stored = NewImageSettings::Read();
        const int width = stored.width;
        const int height = stored.height;
        const DWORD colour = DWORD(stored.color);
        const bool transparent = stored.transparent != 0;
        // Stored sizes below zero count as zero here. The test further down then refuses the
        // layer, so -5 by 300 gives a canvas of width 0 without a picture.
        m_Canvas.SetCanvasSize(std::max(width, 0), std::max(height, 0));
        layer = std::make_unique<FCObjLayer>();
        layer->Name = "background";
        // A picture the memory cannot hold is refused before anything is allocated, and said.
        if (width > 0 && height > 0)
            if (const std::string problem = codecs::PictureSizeProblem(width, height, 32);
                !problem.empty()) {
                AskMessage(QStringLiteral("The new image cannot be made: %1.")
                               .arg(QString::fromStdString(problem)),
                           MB_OK | MB_ICONERROR);
                return 1;
            }
        if (width <= 0 || height <= 0 || !layer->Create(width, height, 32))
            return 1; // no layer; the canvas stays empty
        // The alpha is 0 for a transparent new picture and 0xFF for an opaque one, while the
        // stored colour is passed in both cases.
        FillLayer(*layer, colour, transparent ? 0 : 0xFF);
    }
    if (!layer->IsValidImage())
        return 1;
    // The first layer sits at the canvas origin, which together with the canvas size set above
    // makes it cover the canvas exactly. It starts locked.
    layer->SetGraphObjPos(0, 0);
    layer->Locked = 1;
    // The canvas owns the layer once AddLayer succeeds. On refusal nobody does, so it is deleted
    // by hand.
    FCObjLayer* raw = layer.release();
    if (!m_Canvas.AddLayer(raw, -1))
        delete raw;
    return 1;
}

BOOL CPainterDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    ClearCanvas();
    // Null asks for a blank picture made from the stored new-image settings. The empty path after
    // it drops the page image left by an earlier multi-page file.
    SetDocumentImage(nullptr);
    LoadFileImage({});
    // The title string from the table is a printf pattern, so its translations must keep one
    // integer conversion. The counter rises only here.
    SetTitle(QString::asprintf(LoadStringText(IDS_NEW_DOCUMENT).toUtf8().constData(),
                               g_newDocumentCounter++));
    // A new picture exists nowhere on disk, so it counts as modified from the start. The flag is
    // set last because the calls above clear it.
    SetModifiedFlag(TRUE);
    SendHint(HINT_CONTENT_REPLACED);
    return TRUE;
}

void CPainterDoc::SetTitle(const QString& title)
{
    CDocument::SetTitle(shell::ShownPath(title));
}

BOOL CPainterDoc::OnOpenDocument(const QString& path)
{
    if (path.isEmpty())
        return FALSE;
    // Asked before the file is read, so declining keeps the present picture and costs no decoding.
    if (!SaveModified())
        return FALSE;

    const std::filesystem::path fsPath = FsPath(path);
    auto layer = std::make_unique<FCObjLayer>();
    bool opened = false;
    bool loaded = false, cancelled = false;
    // An offer for this path spares reading the file again. The pixels are copied, so the document
    // does not depend on the offer afterwards.
    if (const FCObjImage* offered = OfferedPicture(path)) {
        // The capture that has just written the file: its pixels are the file's.
        static_cast<FCObjImage&>(*layer) = *offered;
        loaded = layer->IsValidImage();
    } else {
        // A picture that takes long to decode shows how far it has come, and may be cancelled.
        CReadProgress progress(QApplication::activeWindow(), path);
        // The layer is 32 bits: a reader that can decodes into that layout at once.
        const codecs::WideColourReads wide;
        // A large photo is shown reduced until its pixels are wanted: a photo only looked at
        // never holds its whole picture.
        const QSize box = ScreenBox();
        // The reduced JPEG load is tried first and the ordinary load takes whatever it turns down.
        // The box is the screen's work area, since a fitted view shows no more than that.
        loaded = LoadJpegDeferred(*layer, fsPath, box.width(), box.height()) ||
                 layer->Load(fsPath);
        cancelled = progress.Cancelled();
    }
    // The user's own cancel gets no error message. The old picture is still in place, because only
    // the new layer has been filled so far.
    if (cancelled)
        return FALSE;
    // A load that reports success but gives no valid image leaves opened false and ends in the
    // error message; it is not tried as a multi-layer file.
    if (loaded) {
        if (layer->IsValidImage()) {
            SetDocumentLayer(std::move(layer));
            opened = true;
        }
    } else if (IsMultiLayerPath(path)) {
        // Mapped once (a named pipe or a device is refused, not waited on), tried on a scratch
        // canvas, so that a damaged file leaves the document be; the scratch canvas is gone
        // before the document's is filled, so a large picture is held once besides its file.
        const codecs::MappedFile file(fsPath);
        bool sound = file.IsValid();
        if (sound) {
            FCObjCanvas trial(0);
            sound = trial.LoadMultiLayerData(file.Data(), file.Size());
        }
        if (sound) {
            // The document's canvas is emptied only after the trial has read the file to the end.
            // The same mapped bytes are then read a second time, into the real canvas.
            ClearCanvas();
            opened = m_Canvas.LoadMultiLayerData(file.Data(), file.Size());
        }
    }
    if (!opened) {
        AskMessage(OpenFailureText(path), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    LoadFileImage(path);
    SetModifiedFlag(FALSE);
    QString current;
    // Opening the picture the sequence already points at, as when stepping through a folder, keeps
    // the sequence. Any other path rebuilds it, and the document's path is set first because
    // BuildImageSequence gets no argument.
    if (!m_pSequence || !m_pSequence->GetCurrent(current) || current != path) {
        m_strPathName = QFileInfo(path).absoluteFilePath();
        BuildImageSequence();
    }
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(m_strPathName);
    // Sent when path, title, pages and flag all agree, so a view that asks the document during the
    // hint gets the new picture's answers.
    SendHint(HINT_CONTENT_REPLACED);
    return TRUE;
}

void CPainterDoc::LoadFileImage(const QString& path)
{
    // An empty path gets type 0. For types that hold no pages the page image is cleared, which
    // makes GetFrameCount 0 and SetFrame refuse any other page.
    const int type = path.isEmpty() ? 0 : GetImageTypeFromPath(path);
    if (!IsMultiPageType(type)) {
        SetImage(nullptr);
        return;
    }
    auto image = std::make_unique<CxImage>();
    image->SetFrame(0);
    // The page image is handed over only after a successful load; a failed one is freed by the
    // unique_ptr and the document has no pages.
    if (image->Load(FsPath(path), DWORD(type)))
        SetImage(image.release());
    else
        SetImage(nullptr);
}

int CPainterDoc::GetFrameCount() const
{
    return GetImage() ? int(GetImage()->GetNumFrames()) : 0;
}

int CPainterDoc::SetFrame(int n)
{
    // Asking for the page already shown succeeds at once, without the save question and without
    // losing edits.
    if (n == m_nFrame)
        return 1;
    // Pages count from 0: with five pages, 4 is accepted and 5 refused. This comes before
    // SaveModified, so an impossible page never raises the question.
    if (!GetImage() || n < 0 || n >= GetFrameCount())
        return 0;
    if (!SaveModified())
        return 0;
    const int type = GetImageTypeFromPath(m_strPathName);
    auto image = std::make_unique<CxImage>();
    image->SetFrame(n);
    FCObjImage page;
    // The page is both read and converted before anything in the document changes, so a damaged
    // page leaves the shown one, with its number, in place.
    if (!image->Load(FsPath(m_strPathName), DWORD(type)) || !CxImageToFCObjImage(image.get(), page)) {
        AskMessage(OpenFailureText(m_strPathName), MB_OK | MB_ICONERROR);
        return 0;
    }
    SetImage(image.release());
    SetDocumentImage(&page);
    // Set after SetDocumentImage, which puts the page number back to 0 on its way through
    // ClearCanvas.
    m_nFrame = n;
    SendHint(HINT_PAGE_SHOWN);
    return 1;
}

void CPainterDoc::OnCloseDocument()
{
    // Drops the flag so that the base class closes the document as an unmodified one. Whether to
    // save must have been settled before this call.
    SetModifiedFlag(FALSE);
    CDocument::OnCloseDocument();
}

// --- editing ---------------------------------------------------------------------------------------

void CPainterDoc::ExecuteCommand(FCCmdArtPrider* pCmd, RECT* pUpdateRect)
{
    // A null command is ignored, with no hint sent. Otherwise the caller gives the command up and
    // must not delete it.
    if (!pCmd)
        return;
    {
        // The inner block ends the wait cursor before the views are told, so it covers the command
        // itself and not the redrawing.
        CWaitCursor wait;
        RecordUndoStep(pCmd);
    }
    SendHint(HINT_CANVAS_CHANGED, &pUpdateRect);
}

void CPainterDoc::RecordUndoStep(FCCmdArtPrider* pCmd)
{
    if (!pCmd)
        return;
    // Runs and records the command but sends no hint, so a direct caller has to tell the views
    // itself; ExecuteCommand does that. The layer check comes after the run, since the command may
    // have changed the current layer.
    m_Canvas.ExecuteCommand(pCmd);
    ForgetChoiceUnlessCurrent();
    SetModifiedFlag(TRUE);
}

void CPainterDoc::KeepExecutedStep(std::unique_ptr<FCCmdArtPrider> pCmd)
{
    if (!pCmd)
        return;
    // Records without running, for effects whose result is already on the canvas. Apart from that
    // it does what RecordUndoStep does, and sends the hint as well.
    m_Canvas.AddCommand(std::move(pCmd));
    ForgetChoiceUnlessCurrent();
    SetModifiedFlag(TRUE);
    SendHint(HINT_CANVAS_CHANGED);
}

void CPainterDoc::Undo()
{
    if (!m_Canvas.IsUndoEnable())
        return;
    m_Canvas.Undo();
    ForgetChoiceUnlessCurrent();
    // What the file holds is no longer what the canvas shows.
    SetModifiedFlag(TRUE);
    SendHint(HINT_CANVAS_CHANGED);
    // A step may have added, removed or moved layers, so the layer structure is announced as well
    // as the changed pixels. Redo does the same.
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::Redo()
{
    if (!m_Canvas.IsRedoEnable())
        return;
    m_Canvas.Redo();
    ForgetChoiceUnlessCurrent();
    // Set even if the steps lead back to the saved state, since the flag does not compare the
    // canvas with the file.
    SetModifiedFlag(TRUE);
    SendHint(HINT_CANVAS_CHANGED);
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.IsUndoEnable());
}

void CPainterDoc::OnUpdateRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.IsRedoEnable());
}

void CPainterDoc::SetCanvasUndoLevel(int nLevel)
{
    // The undo-level dialog allows 0..9999; only a negative level is refused.
    if (nLevel < 0)
        return;
    // Changes this document's canvas alone. The stored preference keeps its own limit of 0 to 100
    // and is not written here, so a level of 500 lasts only for this document.
    m_Canvas.SetUndoLevel(nLevel);
}

void CPainterDoc::OnUndoLevel()
{
    const auto& ask = GetEditorServices().undoLevel;
    int level = m_Canvas.GetUndoLevel();
    // The dialog is a service that may not be set, and OnUpdateUndoLevel greys the command then.
    // It gets the level by reference, and the level is applied only when it returns true.
    if (ask && ask(level))
        SetCanvasUndoLevel(level);
}

void CPainterDoc::OnUpdateUndoLevel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().undoLevel));
}

void CPainterDoc::SetCanvasColour(DWORD crColor, bool bTransparent)
{
    // Both values are shared, so the new background holds for the other open documents too. They
    // are also written to the profile at once, not when the document closes.
    g_canvasBackground = crColor;
    g_transparentBackground = bTransparent;
    appprofile::WriteProfileInt(Section(kDocPropertySection), Section(kBackground), int(crColor));
    appprofile::WriteProfileInt(Section(kDocPropertySection), Section(kTransparent),
                                bTransparent ? 1 : 0);
}

void CPainterDoc::OnCanvasColour()
{
    const auto& ask = GetEditorServices().canvasColour;
    if (!ask)
        return;
    DWORD colour = g_canvasBackground;
    // The starting state of the dialog's transparency choice is read from the colour's top byte:
    // 0x00FFFFFF counts as transparent and 0xFFFFFFFF does not. A colour of exactly 0 is treated
    // as opaque.
    bool transparent = colour != 0 && (colour >> 24) == 0;
    if (ask(colour, transparent))
        SetCanvasColour(colour, transparent);
    SetModifiedFlag(TRUE);
}

void CPainterDoc::OnUpdateCanvasColour(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().canvasColour));
}
