#include "editor/CPainterDoc.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjTextLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/CImageFileDlg.h"
#include "controls/CReadProgress.h"
#include "options/CaptureResult.h"
#include "drawing/CImageBoxObj.h"
#include "editor/Ids.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgPrompt.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/ClipboardOutput.h"
#include "outputs/Wallpaper.h"
#include "outputs/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"
#include "platform/codecs/ReadProgress.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace editor_ids;

IMPLEMENT_QV_DYNCREATE(CPainterDoc, 0)

namespace {

// Shared by every editor document of the process.
DWORD g_canvasBackground = kDefaultBackground;
bool g_transparentBackground = true;
int g_newDocumentCounter = 1;

QString Section(const char* name)
{
    return QString::fromLatin1(name);
}

int ProfileInt(const char* section, const char* entry, int defaultValue)
{
    return int(appprofile::GetProfileInt(Section(section), Section(entry), defaultValue));
}

std::filesystem::path FsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool IsMultiLayerPath(const QString& path)
{
    return GetExtensionAfterDot(path).compare(QLatin1String("qvi"), Qt::CaseInsensitive) == 0;
}

bool IsMultiPageType(int type)
{
    return type == CXIMAGE_FORMAT_GIF || type == CXIMAGE_FORMAT_TIF;
}

// The string table's texts carry C format marks.
QString FormatString(UINT id, const QString& text)
{
    return QString::asprintf(LoadStringText(id).toUtf8().constData(), text.toUtf8().constData());
}

QString FormatSaveError(const QString& path, int depth, const QString& reason)
{
    return QString::asprintf(LoadStringText(IDS_CANNOT_SAVE_FILE).toUtf8().constData(),
                             path.toUtf8().constData(), depth, reason.toUtf8().constData());
}

// "failed to open PATH", and why: the reader's reason or the system's.
QString OpenFailureText(const QString& path)
{
    return FormatString(IDS_FAILED_TO_OPEN, path) + QStringLiteral("\n\n")
           + QString::fromStdString(ImageLoadFailureReason(FsPath(path)));
}

// Why the last write failed, as far as the system said.
QString WriteFailureReason(int error)
{
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The file could not be written.");
}

// The depth to save at: the one asked for when the type can hold it, else the deepest it can.
int DepthForType(int type, int depth)
{
    static const struct
    {
        int bit, bpp;
    } kDepths[] = {{16, 32}, {8, 24}, {4, 8}, {2, 4}, {1, 1}};
    const int depths = GetImageTypeColorDepths(type);
    if (depths == 0)
        return depth;
    for (const auto& d : kDepths)
        if (d.bpp == depth && (depths & d.bit))
            return depth;
    for (const auto& d : kDepths)
        if (depths & d.bit)
            return d.bpp;
    return depth;
}

std::unique_ptr<FCObjLayer> CopyLayer(const FCObjLayer& layer)
{
    if (auto* vector = dynamic_cast<const FCObjVectorLayer*>(&layer))
        return std::make_unique<FCObjVectorLayer>(*vector);
    if (auto* text = dynamic_cast<const FCObjTextLayer*>(&layer))
        return std::make_unique<FCObjTextLayer>(*text);
    return std::make_unique<FCObjLayer>(layer);
}

// The picture file an image box stands for.
QString ImageBoxFile(const CImageBoxObj& box)
{
    if (const ObjSelectStyle* style = box.GetSelectStyle())
        return style->m_strExternalFile;
    if (const StampProperties* stamp = box.GetStampProperties())
        return stamp->m_strExternalFile;
    if (const ClipProperties* clip = box.GetClipProperties())
        return clip->m_strExternalFile;
    return {};
}

// Every pixel of a 32-bit layer gets the COLORREF's colour and the alpha.
void FillLayer(FCObjLayer& layer, DWORD colour, BYTE alpha)
{
    for (int y = 0; y < layer.Height(); ++y) {
        BYTE* p = layer.GetBits(0, y);
        for (int x = 0; x < layer.Width(); ++x, p += 4) {
            p[0] = BYTE(colour >> 16);
            p[1] = BYTE(colour >> 8);
            p[2] = BYTE(colour);
            p[3] = alpha;
        }
    }
}

CObj* VectorObjectOf(FCObjLayer* layer)
{
    auto* vector = dynamic_cast<FCObjVectorLayer*>(layer);
    return vector ? vector->GetObject() : nullptr;
}

} // namespace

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

CPainterDoc::CPainterDoc()
    : m_Canvas(FCObjCanvas::kDefaultUndoLevel), m_nSaveType(kDefaultSaveType),
      m_nSaveDepth(kDefaultSaveDepth), m_nUndoLevelPreference(kDefaultUndoLevelPreference)
{
    SetUndoLevel();
    m_bAutoEnlarge = ProfileInt(kAutoLargeImageSection, kAutoLargeImageEntry, 1);
    m_crLargeImage =
        DWORD(ProfileInt(kAutoLargeImageSection, kAutoLargeImageColor, kDefaultLargeImageColor));
    g_canvasBackground = DWORD(ProfileInt(kDocPropertySection, kBackground, int(kDefaultBackground)));
}

CPainterDoc::~CPainterDoc()
{
    appprofile::WriteProfileInt(Section(kAutoLargeImageSection), Section(kAutoLargeImageEntry),
                                m_bAutoEnlarge);
    appprofile::WriteProfileInt(Section(kAutoLargeImageSection), Section(kAutoLargeImageColor),
                                int(m_crLargeImage));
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
    if (level >= 0 && level <= 100)
        m_nUndoLevelPreference = level;
    m_Canvas.SetUndoLevel(m_nUndoLevelPreference);
}

void CPainterDoc::StorePainterOptions(int nUndoLevel, DWORD crLargeImage)
{
    m_crLargeImage = crLargeImage;
    appprofile::WriteProfileInt(Section(kAutoLargeImageSection), Section(kAutoLargeImageColor),
                                int(m_crLargeImage));
    if (nUndoLevel >= 0 && nUndoLevel <= 100)
        appprofile::WriteProfileInt(Section(kUndoRedoSection), Section(kUndoLevel), nUndoLevel);
    SetUndoLevel();
}

// --- hints -------------------------------------------------------------------------------------

void CPainterDoc::SendHint(LPARAM hint, const void* object)
{
    UpdateAllViews(nullptr, hint, reinterpret_cast<CObject*>(const_cast<void*>(object)));
}

void CPainterDoc::SendIndexHint(LPARAM hint, int index)
{
    UpdateAllViews(nullptr, hint, reinterpret_cast<CObject*>(intptr_t(index)));
}

// --- content -----------------------------------------------------------------------------------

void CPainterDoc::ClearCanvas()
{
    SetModifiedFlag(FALSE);
    m_nFrame = 0;
    m_Canvas.Reset();
}

void CPainterDoc::SetUnsavedPicture(const FCObjImage& picture)
{
    SetDocumentImage(&picture);
    SetModifiedFlag(TRUE);
    SendHint(HINT_CONTENT_REPLACED);
}

int CPainterDoc::SetDocumentImage(const FCObjImage* pImage)
{
    if (!pImage)
        return SetDocumentLayer(nullptr);
    auto layer = std::make_unique<FCObjLayer>();
    static_cast<FCObjImage&>(*layer) = *pImage;
    return SetDocumentLayer(std::move(layer));
}

int CPainterDoc::SetDocumentLayer(std::unique_ptr<FCObjLayer> layer)
{
    ClearCanvas();
    if (layer) {
        layer->ConvertToTrueColor(32);
        m_Canvas.SetCanvasSize(layer->Width(), layer->Height());
    } else {
        // A new image from what the new-image dialog stored last.
        const int width = ProfileInt(kDocPropertySection, kNewWidth, kDefaultNewWidth);
        const int height = ProfileInt(kDocPropertySection, kNewHeight, kDefaultNewHeight);
        const DWORD colour = DWORD(ProfileInt(kDocPropertySection, kNewColor, kDefaultNewColor));
        const bool transparent = ProfileInt(kDocPropertySection, kNewTransparent, 0) != 0;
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
        FillLayer(*layer, colour, transparent ? 0 : 0xFF);
    }
    if (!layer->IsValidImage())
        return 1;
    layer->SetGraphObjPos(0, 0);
    layer->Locked = 1;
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
    SetDocumentImage(nullptr);
    LoadFileImage({});
    SetTitle(QString::asprintf(LoadStringText(IDS_NEW_DOCUMENT).toUtf8().constData(),
                               g_newDocumentCounter++));
    SetModifiedFlag(TRUE);
    SendHint(HINT_CONTENT_REPLACED);
    return TRUE;
}

BOOL CPainterDoc::OnOpenDocument(const QString& path)
{
    if (path.isEmpty())
        return FALSE;
    if (!SaveModified())
        return FALSE;

    const std::filesystem::path fsPath = FsPath(path);
    auto layer = std::make_unique<FCObjLayer>();
    bool opened = false;
    bool loaded = false, cancelled = false;
    {
        // A picture that takes long to decode shows how far it has come, and may be cancelled.
        CReadProgress progress(QApplication::activeWindow(), path);
        // The layer is 32 bits: a reader that can decodes into that layout at once.
        const codecs::WideColourReads wide;
        loaded = layer->Load(fsPath);
        cancelled = progress.Cancelled();
    }
    if (cancelled)
        return FALSE;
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
    if (!m_pSequence || !m_pSequence->GetCurrent(current) || current != path) {
        m_strPathName = QFileInfo(path).absoluteFilePath();
        BuildImageSequence();
    }
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(m_strPathName);
    SendHint(HINT_CONTENT_REPLACED);
    return TRUE;
}

void CPainterDoc::LoadFileImage(const QString& path)
{
    const int type = path.isEmpty() ? 0 : GetImageTypeFromPath(path);
    if (!IsMultiPageType(type)) {
        SetImage(nullptr);
        return;
    }
    auto image = std::make_unique<CxImage>();
    image->SetFrame(0);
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
    if (n == m_nFrame)
        return 1;
    if (!GetImage() || n < 0 || n >= GetFrameCount())
        return 0;
    if (!SaveModified())
        return 0;
    const int type = GetImageTypeFromPath(m_strPathName);
    auto image = std::make_unique<CxImage>();
    image->SetFrame(n);
    FCObjImage page;
    if (!image->Load(FsPath(m_strPathName), DWORD(type)) || !CxImageToFCObjImage(image.get(), page)) {
        AskMessage(OpenFailureText(m_strPathName), MB_OK | MB_ICONERROR);
        return 0;
    }
    SetImage(image.release());
    SetDocumentImage(&page);
    m_nFrame = n;
    SendHint(HINT_PAGE_SHOWN);
    return 1;
}

// --- browse list ---------------------------------------------------------------------------------

CurrentFileList& CPainterDoc::GetImageSequence()
{
    if (!m_pSequence)
        m_pSequence = std::make_unique<CurrentFileList>();
    return *m_pSequence;
}

void CPainterDoc::BuildImageSequence()
{
    CurrentFileList& list = GetImageSequence();
    list.Clear();
    if (m_strPathName.isEmpty())
        return;
    const QFileInfo info(m_strPathName);
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    QDir dir(info.absolutePath());
    dir.setNameFilters(patterns);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    for (const QFileInfo& entry : dir.entryInfoList())
        list.Insert(entry.absoluteFilePath());
    const int index = list.Find(info.absoluteFilePath());
    if (index >= 0)
        list.GetAt(index);
}

void CPainterDoc::OpenSequenceItem(int n)
{
    if (!m_pSequence || n < 0 || n >= m_pSequence->GetCount())
        return;
    const QString path = m_pSequence->GetAt(n);
    if (!path.isEmpty())
        OnOpenDocument(path);
}

void CPainterDoc::OnPreviousImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCurrentIndex() - 1);
}

void CPainterDoc::OnNextImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCurrentIndex() + 1);
}

void CPainterDoc::OnFirstImage()
{
    OpenSequenceItem(0);
}

void CPainterDoc::OnLastImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCount() - 1);
}

void CPainterDoc::OnGotoImage()
{
    const auto& ask = GetEditorServices().goToFile;
    if (!m_pSequence || !ask)
        return;
    int index = -1;
    if (ask(m_pSequence->GetFiles(), index) && index >= 0)
        OpenSequenceItem(index);
}

void CPainterDoc::OnUpdatePreviousImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && m_pSequence->GetCurrentIndex() > 0);
}

void CPainterDoc::OnUpdateNextImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && m_pSequence->GetCurrentIndex() + 1 < m_pSequence->GetCount());
}

void CPainterDoc::OnUpdateGotoImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && GetEditorServices().goToFile);
}

// --- pages ---------------------------------------------------------------------------------------

void CPainterDoc::OnNextPage()
{
    SetFrame(m_nFrame + 1);
}

void CPainterDoc::OnPreviousPage()
{
    SetFrame(m_nFrame - 1);
}

void CPainterDoc::OnFirstPage()
{
    SetFrame(0);
}

void CPainterDoc::OnLastPage()
{
    SetFrame(GetFrameCount() - 1);
}

void CPainterDoc::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetImage() && m_nFrame + 1 < GetFrameCount());
}

void CPainterDoc::OnUpdatePreviousPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nFrame - 1 >= 0);
}

void CPainterDoc::OnUpdateFirstPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nFrame != 0);
}

void CPainterDoc::OnUpdateLastPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetImage() && GetFrameCount() != m_nFrame + 1);
}

void CPainterDoc::OnReload()
{
    if (m_strPathName.isEmpty())
        return;
    const QString path = m_strPathName;
    OnOpenDocument(path);
}

void CPainterDoc::OnUpdateReload(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strPathName.isEmpty());
}

void CPainterDoc::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CPainterDoc::OnAutoEnlarge()
{
    m_bAutoEnlarge = !m_bAutoEnlarge;
}

void CPainterDoc::OnUpdateAutoEnlarge(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAutoEnlarge ? 1 : 0);
}

// --- saving --------------------------------------------------------------------------------------

BOOL CPainterDoc::OnSaveDocument(const QString& path)
{
    FCObjImage flat;
    m_Canvas.FlattenVisibleLayers(flat, g_canvasBackground, g_transparentBackground ? 0 : 255);
    if (!flat.IsValidImage()) {
        m_strLastError = QStringLiteral("The canvas is empty.");
        return FALSE;
    }
    errno = 0;
    if (SaveImageFile(flat, FsPath(path), m_nSaveDepth)) {
        m_strLastError.clear();
        return TRUE;
    }
    m_strLastError = WriteFailureReason(errno);
    return FALSE;
}

void CPainterDoc::ReportSaveFailure(const QString& path)
{
    AskMessage(FormatSaveError(path, m_nSaveDepth, m_strLastError), MB_OK | MB_ICONERROR);
}

bool CPainterDoc::AskImageFileName(QString& path, int& type, int& depth)
{
    int chosenType = type;
    int chosenDepth = depth;
    if (!PromptImageFileName(path, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, &chosenType,
                             &chosenDepth) ||
        path.isEmpty())
        return false;
    // The file is written in the type its name says; the chosen filter counts for a name
    // without a known extension.
    const int byName = GetImageTypeFromPath(path);
    type = byName ? byName : chosenType;
    if (chosenDepth > 0)
        depth = chosenDepth;
    return true;
}

BOOL CPainterDoc::DoSave(const QString& pathIn, BOOL bReplace)
{
    QString path = pathIn;
    bool dialog = path.isEmpty();
    if (!dialog && IsMultiLayerPath(path))
        return WriteMultiLayerFile(path) ? TRUE : FALSE;
    // One page written over a file of several would lose the others: ask for a name instead.
    if (!dialog && GetFrameCount() > 1 && QFileInfo(path) == QFileInfo(m_strPathName))
        dialog = true;
    if (!dialog && !CanSaveImageType(m_nSaveType) && m_nSaveType != 0) {
        QStringList extensions;
        GetImageTypeExtensions(m_nSaveType, extensions);
        AskMessage(FormatString(IDS_CANNOT_WRITE_TYPE, extensions.value(0)), MB_OK);
        dialog = true;
    }

    const int oldType = m_nSaveType, oldDepth = m_nSaveDepth;
    if (dialog) {
        QString proposed = m_strPathName;
        if (proposed.isEmpty() && bReplace) {
            proposed = m_strTitle;
            static const QString kUnsafe = QStringLiteral("#%;/\\");
            if (std::any_of(proposed.begin(), proposed.end(),
                            [](QChar c) { return kUnsafe.contains(c); }))
                proposed = QStringLiteral("UntitledImage");
            if (m_nSaveType != 0)
                proposed += GetImageTypeFilter(m_nSaveType).mid(1, 4);
        }
        path = proposed;
        if (!AskImageFileName(path, m_nSaveType, m_nSaveDepth)) {
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return FALSE;
        }
        // The dialog names a file the user may not have meant to replace.
        if (!MayWriteTarget(path)) {
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return FALSE;
        }
        if (IsMultiLayerPath(path)) {
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return WriteMultiLayerFile(path) ? TRUE : FALSE;
        }
    }
    m_nSaveDepth = DepthForType(GetImageTypeFromPath(path), m_nSaveDepth);

    BOOL saved;
    {
        CWaitCursor wait;
        saved = OnSaveDocument(path);
    }
    if (!saved) {
        ReportSaveFailure(path);
        m_nSaveType = oldType;
        m_nSaveDepth = oldDepth;
        return FALSE;
    }
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CPainterDoc::WriteMultiLayerFile(const QString& path)
{
    bool written;
    {
        CWaitCursor wait;
        errno = 0;
        written = m_Canvas.SaveMultiLayerFile(FsPath(path));
    }
    if (!written) {
        m_strLastError = WriteFailureReason(errno);
        ReportSaveFailure(path);
        return false;
    }
    SetModifiedFlag(FALSE);
    return true;
}

int CPainterDoc::DoSaveMultiLayer(const QString& pathIn, BOOL bReplace)
{
    QString path = pathIn;
    if (path.isEmpty()) {
        PromptRequest request;
        request.kind = PromptRequest::SaveFile;
        request.filter = LoadStringText(IDS_MULTI_LAYER_FILTER);
        request.defaultExt = QStringLiteral("qvi");
        request.flags = OFN_PATHMUSTEXIST;
        const PromptAnswer answer = Ask(request);
        if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.front().isEmpty())
            return 0;
        path = answer.paths.front();
        if (!MayWriteTarget(path))
            return 0;
    }
    return WriteMultiLayerFile(path) ? 1 : 0;
}

void CPainterDoc::OnFileSave()
{
    DoSave(m_strPathName, TRUE);
}

void CPainterDoc::OnFileSaveAs()
{
    DoSave({}, TRUE);
}

void CPainterDoc::OnSaveAsMultiLayerFile()
{
    DoSaveMultiLayer({}, TRUE);
}

void CPainterDoc::OnExportCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    QString path;
    int type = kExportLayerType, depth = kExportLayerDepth;
    if (!AskImageFileName(path, type, depth) || !MayWriteTarget(path))
        return;
    CWaitCursor wait;
    FCObjImage copy(*layer);
    copy.ConvertToTrueColor(24);
    std::unique_ptr<CxImage> image = FCObjImageToCxImage(copy);
    const int pathType = GetImageTypeFromPath(path);
    if (pathType == 0)
        return;
    errno = 0;
    bool saved = image && image->IsValid() &&
                 image->ConvertBpp(WORD(depth), 1, true, image->IsGrayScale()) &&
                 image->Save(FsPath(path), DWORD(pathType));
    if (!saved)
        AskMessage(FormatSaveError(path, depth, WriteFailureReason(errno)), MB_OK);
}

void CPainterDoc::OnCloseDocument()
{
    SetModifiedFlag(FALSE);
    CDocument::OnCloseDocument();
}

// --- editing ---------------------------------------------------------------------------------------

void CPainterDoc::ExecuteCommand(FCCmdArtPrider* pCmd, RECT* pUpdateRect)
{
    if (!pCmd)
        return;
    {
        CWaitCursor wait;
        RecordUndoStep(pCmd);
    }
    SendHint(HINT_CANVAS_CHANGED, &pUpdateRect);
}

void CPainterDoc::RecordUndoStep(FCCmdArtPrider* pCmd)
{
    if (!pCmd)
        return;
    m_Canvas.ExecuteCommand(pCmd);
    SetModifiedFlag(TRUE);
}

void CPainterDoc::KeepExecutedStep(std::unique_ptr<FCCmdArtPrider> pCmd)
{
    if (!pCmd)
        return;
    m_Canvas.AddCommand(std::move(pCmd));
    SetModifiedFlag(TRUE);
    SendHint(HINT_CANVAS_CHANGED);
}

void CPainterDoc::Undo()
{
    if (!m_Canvas.IsUndoEnable())
        return;
    m_Canvas.Undo();
    // What the file holds is no longer what the canvas shows.
    SetModifiedFlag(TRUE);
    SendHint(HINT_CANVAS_CHANGED);
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::Redo()
{
    if (!m_Canvas.IsRedoEnable())
        return;
    m_Canvas.Redo();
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
    m_Canvas.SetUndoLevel(nLevel);
}

void CPainterDoc::OnUndoLevel()
{
    const auto& ask = GetEditorServices().undoLevel;
    int level = m_Canvas.GetUndoLevel();
    if (ask && ask(level))
        SetCanvasUndoLevel(level);
}

void CPainterDoc::OnUpdateUndoLevel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().undoLevel));
}

CObj* CPainterDoc::GetCurrentObject()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return nullptr;
    if (CObj* obj = VectorObjectOf(layer))
        return obj;
    const POINT p = layer->GetGraphObjPos();
    m_CurrentBox.SetTopLeft(p.x, p.y);
    m_CurrentBox.SetBottomRight(p.x + layer->Width(), p.y + layer->Height());
    return &m_CurrentBox;
}

void CPainterDoc::SetCurrentLayer(int nIndex)
{
    if (nIndex == m_Canvas.GetCurrentLayerIndex())
        return;
    if (FCObjLayer* layer = m_Canvas.GetLayer(nIndex))
        m_Canvas.SetCurrentLayer(layer);
    SendIndexHint(HINT_CURRENT_LAYER, m_Canvas.GetCurrentLayerIndex());
    SendHint(HINT_CANVAS_CHANGED);
}

int CPainterDoc::GetLayerAtPoint(int x, int y) const
{
    for (int i = m_Canvas.GetLayerCount() - 1; i >= 0; --i) {
        const FCObjLayer* layer = m_Canvas.GetLayer(i);
        const POINT p = layer->GetGraphObjPos();
        const long long lx = 1LL * x - p.x, ly = 1LL * y - p.y;
        if (lx < 0 || ly < 0 || lx >= layer->Width() || ly >= layer->Height())
            continue;
        if (layer->ColorBits() == 32 && layer->GetBits(int(lx), int(ly))[3] > 0)
            return i;
    }
    return -1;
}

void CPainterDoc::SaveLayerProperties()
{
    // The change about to be made is on the undo list: the file no longer holds it.
    if (FCObjLayer* layer = CurrentLayer())
        RecordUndoStep(new FCCmdLayerSaveProperty(layer));
}

void CPainterDoc::CommitShape(CObj* pObj, int nMode)
{
    if (pObj && pObj->HasStyle()) {
        AddObjectLayer(pObj);
        return;
    }
    if (pObj) {
        RECT rc{0, 0, 0, 0};
        pObj->GetBoundingRect(&rc);
        if (rc.right > rc.left && rc.bottom > rc.top)
            PickLayerUnderSelection((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    CreateSelectionFromShape(pObj, nMode);
}

void CPainterDoc::PickLayerUnderSelection(int x, int y)
{
    if (!VectorObjectOf(CurrentLayer()))
        return;
    const int index = GetLayerAtPoint(x, y);
    if (index >= 0)
        SetCurrentLayer(index);
}

void CPainterDoc::ReplaceCurrentObject(CObj* pObj, int bFlag)
{
    if (!pObj || pObj->HasStyle() || pObj->Kind() == ObjKind::BoundingBox)
        SetCurrentLayerObject(pObj, bFlag);
    else
        CreateSelectionFromShape(pObj, 0);
}

bool CPainterDoc::ReplaceCurrentObjectInLastStep(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    FCObjLayer* layer = CurrentLayer();
    auto* vector = dynamic_cast<FCObjVectorLayer*>(layer);
    if (!obj || !vector || !vector->GetObject())
        return false;
    vector->SetObject(obj.release(), 1);
    m_Canvas.NotifyListeners(CANVAS_LAYER_CHANGED, layer, 0);
    SetModifiedFlag(TRUE);
    SendHint(HINT_LAYER_CHANGED, layer);
    return true;
}

void CPainterDoc::SetCurrentLayerObject(CObj* pObj, int bFlag)
{
    FCObjLayer* layer = CurrentLayer();
    if (layer && VectorObjectOf(layer)) {
        ExecuteCommand(new FCCmdLayerSetObject(layer, pObj, bFlag));
        SendHint(HINT_LAYER_CHANGED, layer);
        return;
    }
    auto* box = dynamic_cast<CBoundingBoxObj*>(pObj);
    if (box && layer) {
        if (FCCmdArtPrider* cmd = CreateLayerTransformCommand(*box, layer)) {
            ExecuteCommand(cmd);
            SendHint(HINT_LAYER_CHANGED, layer);
        }
    }
    if (pObj != &m_CurrentBox)
        delete pObj;
}

FCCmdArtPrider* CreateLayerTransformCommand(const CBoundingBoxObj& box, FCObjLayer* pLayer)
{
    if (!pLayer)
        return nullptr;
    RECT rc;
    box.GetBoundingRect(&rc);
    const POINT p = pLayer->GetGraphObjPos();
    const bool moved = rc.left != p.x || rc.top != p.y;
    switch (box.HandleType) {
    case 0: {
        std::unique_ptr<FCCmdComposite> composite;
        if (moved) {
            composite = std::make_unique<FCCmdComposite>();
            composite->PCL_PushObject(new FCCmdLayerMove(rc.left, rc.top, pLayer));
        }
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        if (width != pLayer->Width() || height != pLayer->Height()) {
            if (!composite)
                composite = std::make_unique<FCCmdComposite>();
            composite->PCL_PushObject(new FCCmdLayerStretch(pLayer, width, height, 1));
        }
        return composite.release();
    }
    case 1:
    case 3:
        if (box.CurrentHandle == 1 && moved)
            return new FCCmdLayerMove(rc.left, rc.top, pLayer);
        return nullptr;
    default:
        return nullptr;
    }
}

void CPainterDoc::CreateSelectionFromShape(CObj* pObj, int nMode)
{
    std::unique_ptr<CObj> obj(pObj);
    FCCmdArtPrider* cmd = nullptr;
    RECT rc{0, 0, 0, 0};
    if (obj)
        obj->GetBoundingRect(&rc);
    if (!obj || rc.right <= rc.left || rc.bottom <= rc.top) {
        cmd = new FCCmdSelectionClear();
    } else {
        switch (obj->GetSelectionShape()) {
        case SelectionShape::Picture:
            if (auto* image = dynamic_cast<CImageBoxObj*>(obj.get()))
                cmd = new FCCmdSelectionCreateImage(nMode, FsPath(ImageBoxFile(*image)), 0,
                                                    0xFFFFFF, rc);
            break;
        case SelectionShape::Ellipse:
            cmd = new FCCmdSelectionCreateEllipse(nMode, rc);
            break;
        case SelectionShape::Rectangle:
            cmd = new FCCmdSelectionCreateRect(nMode, rc);
            break;
        case SelectionShape::Outline: {
            auto rendered = std::make_unique<FCObjImage>();
            obj->RenderToImage(*rendered);
            if (rendered->IsValidImage()) {
                const RECT whole{0, 0, rendered->Width(), rendered->Height()};
                cmd = new FCCmdSelectionCreateImage(nMode, {}, 0, 0xFFFFFF, whole,
                                                    rendered.release());
            }
            break;
        }
        case SelectionShape::None:
            break;
        }
    }
    ExecuteCommand(cmd);
}

void CPainterDoc::AddObjectLayer(CObj* pObj)
{
    if (!pObj) {
        AddBlankLayer(RECT{0, 0, m_Canvas.Width(), m_Canvas.Height()}, 0xFFFFFFFF);
        return;
    }
    auto layer = std::make_unique<FCObjVectorLayer>(pObj);
    if (!layer->IsValidImage())
        return;
    RECT rc{0, 0, layer->Width(), layer->Height()};
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(HINT_LAYER_ADDED, raw);
}

void CPainterDoc::AddBlankLayer(const RECT& rc, DWORD crColor)
{
    auto layer = std::make_unique<FCObjLayer>();
    if (!layer->Create(rc.right - rc.left, rc.bottom - rc.top, 32))
        return;
    FillLayer(*layer, crColor, 0);
    layer->SetGraphObjPos(rc.left, rc.top);
    RECT update = rc;
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &update);
    SendHint(HINT_LAYER_ADDED, raw);
}

void CPainterDoc::CreateMagicWandSelection(int x, int y, int nTolerance, int nOption, int nMode)
{
    PickLayerUnderSelection(x, y);
    ExecuteCommand(new FCCmdSelectionCreateMagicWand(nMode, x, y, nTolerance, nOption));
}

void CPainterDoc::CreateImageSelection(const QString& path, int nNumber, int nMode, const RECT& rc,
                                       const DWORD* pColor)
{
    if (rc.right > rc.left && rc.bottom > rc.top)
        PickLayerUnderSelection((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ExecuteCommand(new FCCmdSelectionCreateImage(nMode, FsPath(path), nNumber,
                                                 pColor ? *pColor : 0xFFFFFF, rc));
}

int CPainterDoc::ConfirmShapeToImage()
{
    if (!VectorObjectOf(CurrentLayer()))
        return 1;
    if (ShowPrompt(QString::fromLatin1(prompt_ids::kShapeToImage), prompt_ids::IDS_SHAPE_TO_IMAGE,
                   FALSE) == IDCANCEL)
        return 0;
    ReplaceCurrentObject(nullptr, 1);
    return 1;
}

bool CPainterDoc::PickEffectLayer()
{
    FCObjLayer* current = CurrentLayer();
    if (!current)
        return false;
    if (!VectorObjectOf(current))
        return true;
    const int count = m_Canvas.GetLayerCount();
    const auto isPicture = [&](int i) { return !VectorObjectOf(m_Canvas.GetLayer(i)); };
    int pick = -1;
    if (m_Canvas.HasSelection()) {
        const RECT rc = m_Canvas.GetSelection().GetCanvasRect();
        const long long x = (1LL * rc.left + rc.right) / 2, y = (1LL * rc.top + rc.bottom) / 2;
        for (int i = count - 1; i >= 0 && pick < 0; --i) {
            const FCObjLayer* layer = m_Canvas.GetLayer(i);
            const POINT p = layer->GetGraphObjPos();
            if (isPicture(i) && x >= p.x && y >= p.y && x < p.x + layer->Width()
                && y < p.y + layer->Height())
                pick = i;
        }
    }
    const int top = m_Canvas.GetCurrentLayerIndex();
    for (int i = top - 1; i >= 0 && pick < 0; --i)
        if (isPicture(i))
            pick = i;
    for (int i = count - 1; i > top && pick < 0; --i)
        if (isPicture(i))
            pick = i;
    if (pick < 0)
        return false;
    SetCurrentLayer(pick);
    return true;
}

void CPainterDoc::ClipLayer(const QString& maskPath, const RECT& rc, int nAlpha, int bMaskOnly,
                            int bInvertPicture)
{
    if (!CurrentLayer() || !ConfirmShapeToImage())
        return;
    FCObjLayer* layer = CurrentLayer();
    auto mask = std::make_unique<FCObjImage>();
    if (!mask->Load(FsPath(maskPath)) || !mask->IsValidImage())
        return;
    mask->ConvertToTrueColor(24);
    RECT clip = rc;
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        clip = RECT{0, 0, layer->Width(), layer->Height()};
    else
        clip = CanvasToLayerRect(*layer, clip);
    ExecuteCommand(
        new FCCmdLayerCrop(layer, mask.release(), clip, nAlpha, bMaskOnly, bInvertPicture));
    SendHint(HINT_LAYER_CHANGED, layer);
}

// --- layer commands --------------------------------------------------------------------------

void CPainterDoc::NewLayer()
{
    AddObjectLayer(nullptr);
}

void CPainterDoc::DeleteCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    const int index = m_Canvas.GetCurrentLayerIndex();
    RECT rc{0, 0, layer->Width(), layer->Height()};
    ExecuteCommand(new FCCmdLayerRemove(layer), &rc);
    SendIndexHint(HINT_LAYER_REMOVED, index);
}

void CPainterDoc::DuplicateCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    std::unique_ptr<FCObjLayer> copy = CopyLayer(*layer);
    RECT rc{0, 0, copy->Width(), copy->Height()};
    FCObjLayer* raw = copy.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(HINT_LAYER_ADDED, raw);
}

void CPainterDoc::MergeLayers(std::vector<int> indexes)
{
    ExecuteCommand(new FCCmdLayerMerge(std::move(indexes)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::MergeAllLayers()
{
    if (!CurrentLayer())
        return;
    std::vector<int> all(size_t(m_Canvas.GetLayerCount()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    MergeLayers(std::move(all));
}

void CPainterDoc::MergeLayerUp()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i > 0)
        MergeLayers({i, i - 1});
}

void CPainterDoc::MergeLayerDown()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i >= 0 && i + 1 < m_Canvas.GetLayerCount())
        MergeLayers({i, i + 1});
}

void CPainterDoc::ReorderLayers(std::vector<FCObjLayer*> order)
{
    ExecuteCommand(new FCCmdLayerExchange(std::move(order)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::MoveLayerUp()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 0 || i + 1 >= m_Canvas.GetLayerCount())
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::swap(order[size_t(i)], order[size_t(i) + 1]);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerDown()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 1)
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::swap(order[size_t(i)], order[size_t(i) - 1]);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerTop()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 1)
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::rotate(order.begin(), order.begin() + i, order.begin() + i + 1);
    ReorderLayers(std::move(order));
}

void CPainterDoc::MoveLayerBottom()
{
    const int i = m_Canvas.GetCurrentLayerIndex();
    if (i < 0 || i + 1 >= m_Canvas.GetLayerCount())
        return;
    std::vector<FCObjLayer*> order = m_Canvas.GetLayerOrder();
    std::rotate(order.begin() + i, order.begin() + i + 1, order.end());
    ReorderLayers(std::move(order));
}

void CPainterDoc::OnLayerProperties()
{
    const auto& edit = GetEditorServices().layerProperties;
    if (edit && CurrentLayer() && edit(*this))
        SendHint(HINT_CANVAS_CHANGED);
}

void CPainterDoc::OnUpdateLayerProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().layerProperties && CurrentLayer());
}

// --- canvas commands -----------------------------------------------------------------------------

void CPainterDoc::ResizeCurrentLayer(int nWidth, int nHeight, int nOption)
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer || nWidth <= 0 || nHeight <= 0)
        return;
    ExecuteCommand(new FCCmdLayerStretch(layer, nWidth, nHeight, nOption));
}

void CPainterDoc::OnResizeLayer()
{
    const auto& ask = GetEditorServices().layerSize;
    FCObjLayer* layer = CurrentLayer();
    if (!ask || !layer)
        return;
    int width = layer->Width(), height = layer->Height(), option = 1;
    if (ask(width, height, option))
        ResizeCurrentLayer(width, height, option);
}

void CPainterDoc::OnUpdateResizeLayer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().layerSize && CurrentLayer());
}

void CPainterDoc::ExpandCanvas(int left, int top, int right, int bottom)
{
    const auto outside = [](int v) { return v < -500 || v > 500; };
    if (outside(left) || outside(top) || outside(right) || outside(bottom))
        return;
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    // Margins that would cut the whole canvas away leave nothing to show.
    if (1LL * m_Canvas.Width() + left + right <= 0 || 1LL * m_Canvas.Height() + top + bottom <= 0)
        return;
    ExecuteCommand(new FCCmdCanvasResize(m_Canvas, left, top, right, bottom));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::OnExpandCanvas()
{
    const auto& ask = GetEditorServices().canvasBorder;
    int left = 10, top = 10, right = 10, bottom = 10;
    if (ask && ask(left, top, right, bottom))
        ExpandCanvas(left, top, right, bottom);
}

void CPainterDoc::OnUpdateExpandCanvas(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().canvasBorder));
}

void CPainterDoc::AutoExpandCanvas()
{
    long long left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < m_Canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = m_Canvas.GetLayer(i);
        const POINT p = layer->GetGraphObjPos();
        left = std::min<long long>(left, p.x);
        top = std::min<long long>(top, p.y);
        right = std::min<long long>(right, 1LL * m_Canvas.Width() - p.x - layer->Width());
        bottom = std::min<long long>(bottom, 1LL * m_Canvas.Height() - p.y - layer->Height());
    }
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    ExecuteCommand(
        new FCCmdCanvasResize(m_Canvas, int(-left), int(-top), int(-right), int(-bottom)));
    SendHint(HINT_LAYER_STRUCTURE);
}

void CPainterDoc::TrimCanvas()
{
    ExecuteCommand(new FCCmdCanvasAutoCrop(m_Canvas));
}

void CPainterDoc::TrimCurrentLayer(int nMode)
{
    if (!CurrentLayer() || !ConfirmShapeToImage())
        return;
    ExecuteCommand(new FCCmdLayerTrim(CurrentLayer(), nMode));
}

void CPainterDoc::OnTrimLayer()
{
    TrimCurrentLayer(0);
}

void CPainterDoc::OnTrimLayer1()
{
    TrimCurrentLayer(1);
}

void CPainterDoc::SetCanvasColour(DWORD crColor, bool bTransparent)
{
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
    bool transparent = colour != 0 && (colour >> 24) == 0;
    if (ask(colour, transparent))
        SetCanvasColour(colour, transparent);
    SetModifiedFlag(TRUE);
}

void CPainterDoc::OnUpdateCanvasColour(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(bool(GetEditorServices().canvasColour));
}

void CPainterDoc::OnHistogram()
{
    const auto& show = GetEditorServices().histogram;
    if (show && CurrentLayer())
        show(*CurrentLayer());
}

void CPainterDoc::OnUpdateHistogram(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditorServices().histogram && CurrentLayer());
}

void CPainterDoc::OnHandleMode(UINT nID)
{
    auto* box = dynamic_cast<CImageBoxObj*>(GetCurrentObject());
    if (!box)
        return;
    box->SetHandleType(int(nID - ID_HANDLE_MODE_FIRST));
    SendHint(HINT_HANDLE_MODE);
}

void CPainterDoc::OnUpdateHandleMode(CCmdUI* pCmdUI)
{
    auto* box = dynamic_cast<CImageBoxObj*>(GetCurrentObject());
    pCmdUI->SetCheck(box && box->HandleType == int(pCmdUI->m_nID - ID_HANDLE_MODE_FIRST));
}

// --- outputs -------------------------------------------------------------------------------------

void CPainterDoc::OnEditCopy()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    if (m_Canvas.HasSelection()) {
        FCObjImage part;
        m_Canvas.GetSelection().GetMaskedImage(*layer, part, 0x00FFFFFF);
        outputs::CopyImageToClipboard(part);
    } else {
        outputs::CopyImageToClipboard(*layer);
    }
}

void CPainterDoc::OnCopyCanvas()
{
    FCObjImage flat;
    FlattenCanvasLayers(m_Canvas, flat);
    if (flat.IsValidImage())
        outputs::CopyImageToClipboard(flat);
}

void CPainterDoc::OnOutputNow()
{
    if (!SaveModified())
        return;
    // The outputs get the picture too: a document never saved has no file to give them.
    FCObjImage flat;
    m_Canvas.FlattenVisibleLayers(flat, g_canvasBackground, g_transparentBackground ? 0 : 255);
    CaptureResult result;
    if (!m_strPathName.isEmpty())
        result.Files << m_strPathName;
    if (flat.IsValidImage())
        result.Image = &flat;
    m_Outputs.Run(result);
}

void CPainterDoc::OnPrinterOutput(UINT nID)
{
    m_Outputs.ToggleOutputCommand(nID);
}

void CPainterDoc::OnUpdatePrinterOutput(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((m_Outputs.MapCommandToOutputKind(pCmdUI->m_nID) & m_Outputs.m_nSelectionMask)
                         ? 1
                         : 0);
}

void CPainterDoc::OnScreenNote()
{
    if (m_strPathName.isEmpty() && !DoSave({}, TRUE))
        return;
    if (m_strPathName.isEmpty())
        return;
    COutput note(OutputKind::ScreenNote);
    CaptureResult result;
    result.Files << m_strPathName;
    note.Output(result);
}

// The wallpaper takes the edited picture, not the file as it was opened: what the user sees is
// what goes on the desktop.
BOOL CPainterDoc::ApplyWallpaper(int style)
{
    FCObjImage flat;
    m_Canvas.FlattenVisibleLayers(flat, g_canvasBackground, 255);
    if (!flat.IsValidImage())
        return FALSE;
    CWallpaperOptions wallpaper;
    wallpaper.m_nWallpaperOutput = style;
    CaptureResult result;
    result.Image = &flat;
    return wallpaper.Output(result) == 1;
}

void CPainterDoc::OnSetWallpaperCentered()
{
    ApplyWallpaper(WallpaperStyle::Centred);
}

void CPainterDoc::OnSetWallpaperTiled()
{
    ApplyWallpaper(WallpaperStyle::Tiled);
}

void CPainterDoc::OnSetWallpaperStretched()
{
    ApplyWallpaper(WallpaperStyle::Stretched);
}

void CPainterDoc::OnRemoveWallpaper()
{
    RemoveWallpaper();
}

void CPainterDoc::OnUpdateWallpaper(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.GetLayerCount() > 0);
}

void CPainterDoc::OnFileSendMail()
{
    QString file = m_strPathName;
    if (file.isEmpty() || IsModified() || !QFileInfo::exists(file)) {
        FCObjImage flat;
        m_Canvas.FlattenVisibleLayers(flat, g_canvasBackground, g_transparentBackground ? 0 : 255);
        if (!flat.IsValidImage())
            return;
        // The title can hold anything a window title can: only its plain file name is used.
        QString name = QFileInfo(GetTitle()).completeBaseName();
        name.remove(QLatin1Char('/'));
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            name = QStringLiteral("Image");
        const QDir folder(quorvex::DataFolder());
        folder.mkpath(QStringLiteral("."));
        file = folder.filePath(name + QStringLiteral(".png"));
        if (!flat.Save(file.toStdString())) {
            AskMessage(QStringLiteral("The picture could not be written to %1.").arg(file),
                       MB_OK | MB_ICONERROR);
            return;
        }
    }
    CMailOptions mail;
    mail.m_strSubject = GetTitle();
    mail.OpenInMailProgram({}, {}, {file});
}

void CPainterDoc::OnUpdateFileSendMail(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.GetLayerCount() > 0 && CMailOptions::MailProgramFound());
}
