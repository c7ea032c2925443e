/*
 * Carries out the editor commands that act on the open document, from selection edits, crop, cut
 * and paste to effects, printing, one-click outputs and copying or moving the picture's file. The
 * message map leads a command id to a handler, which asks Doc() and View() afresh, leaves quietly
 * when what it needs is absent, and then hands the document a command object to execute.
 * Layer-changing handlers send a view hint after the command has run, because the views must find
 * the new state. Effects take a longer path: a modal sheet works on a preview or on a copy of the
 * chain, and its outcome becomes undo steps of the document. Enabling handlers test similar
 * conditions, but the command handlers still check for themselves.
 */
#include "editor/CPainterCommands.h"

#include "canvas/ClipboardLayer.h"
#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "controls/CImageFileDlg.h"
#include "controls/ToolKinds.h"
#include "options/CaptureResult.h"
#include "editor/bars/CDlgAddObjectToCategory.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"
#include "editor/EditorServices.h"
#include "editor/Ids.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "effects/GlowShadow.h"
#include "shellitems/FileOperation.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "filters/EffectDescriptors.h"
#include "filters/Frames.h"
#include "imaging/FCPixelFill.h"
#include "outputs/CMailOptions.h"
#include "outputs/Ids.h"
#include "outputs/OneClickOutputs.h"
#include "outputs/OutputServices.h"
#include "pages/CFilterSheet.h"
#include "pages/CPageFilter.h"
#include "pages/CSheetFilter.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "pages/CDlgWidth.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

using namespace editor_ids;

namespace {

constexpr UINT ID_SELECT_ALL = 33095;
constexpr UINT ID_SELECTION_CLEAR = 33097;
constexpr UINT ID_SELECTION_INVERT = 4123;
// The selection width commands and the captions of their width dialogs.
constexpr UINT ID_SELECTION_BORDER = 33412;
// The four width commands must keep consecutive ids from 33412 to 33415: the message map catches
// them as one range from ID_SELECTION_BORDER to ID_SELECTION_SMOOTH, so an id moved outside it
// would no longer reach OnSelectionWidthCommand.
constexpr UINT ID_SELECTION_EXPAND = 33413;
constexpr UINT ID_SELECTION_SHRINK = 33414;
constexpr UINT ID_SELECTION_SMOOTH = 33415;
// Unlike the command ids, the caption ids are not in sequence, so a caption cannot be computed
// from its command; OnSelectionWidthCommand picks it case by case.
constexpr UINT IDS_SELECTION_BORDER = 33048;
constexpr UINT IDS_SELECTION_EXPAND = 3198;
constexpr UINT IDS_SELECTION_SHRINK = 3193;
constexpr UINT IDS_SELECTION_SMOOTH = 3194;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_PASTE_IMAGE = 33028;
constexpr UINT ID_SHAPE_TO_IMAGE = 33024;
constexpr UINT ID_SHAPE_TO_SELECTION = 33026;
constexpr UINT ID_FULL_SCREEN = 32872;
constexpr UINT ID_ADD_LAYER_TO_CATEGORY = 33461;
constexpr UINT ID_ADD_SELECTION_TO_CATEGORY = 33462;
constexpr UINT ID_COPY_TO = 33054;
constexpr UINT ID_MOVE_TO = 33055;

// The folder prompts' titles, after the commands' labels (the program had none).
constexpr const char* kCopyToTitle = "Copy File to Folder";
constexpr const char* kMoveToTitle = "Move File to Folder";

// The result may be null for an id with no entry. CanSendOneClick tests for that, so code that has
// passed that check may use the entry directly.
const OneClick* findOneClick(UINT nID)
{
    return FindOneClick(ImageOneClicks(), nID);
}

// A pixel colour (blue first) from a stored colour (red first), keeping the top byte.
RGBQUAD pixelColour(DWORD colorref)
{
    // Only the red and blue ends change places. For 0x80112233 the low byte 0x33 becomes red, 0x22
    // green, 0x11 blue, and 0x80 lands in rgbReserved.
    RGBQUAD c;
    c.rgbRed = BYTE(colorref & 0xFF);
    c.rgbGreen = BYTE((colorref >> 8) & 0xFF);
    c.rgbBlue = BYTE((colorref >> 16) & 0xFF);
    c.rgbReserved = BYTE((colorref >> 24) & 0xFF);
    return c;
}

// Hint 15 with the current layer.
void layerChanged(CPainterDoc& doc)
{
    // The layer travels in the hint's CObject pointer by a plain cast, so a view must read it back
    // as a layer according to the hint number and not use it as a CObject. It is read at the
    // moment of the call and is null when the canvas has no current layer.
    doc.UpdateAllViews(nullptr, HINT_LAYER_CHANGED,
                       reinterpret_cast<CObject*>(doc.GetCanvas().GetCurrentLayer()));
}

} // namespace

// Both paste ids share OnEditPaste, and the effect and one-click ids are caught as ranges whose
// handlers return whether they took the command. The ids bound to OnNoAction are taken here and go
// no further; five of them are also greyed by OnUpdateDisabled, while ID_FULL_SCREEN is enabled
// whenever there is a document. A new id inside one of the ranges is routed to that range's
// handler without an entry of its own.
BEGIN_MESSAGE_MAP(CPainterCommands, CCmdTarget)
    ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
    ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateEnabled)
    ON_COMMAND(ID_SELECTION_CLEAR, OnSelectionClear)
    ON_UPDATE_COMMAND_UI(ID_SELECTION_CLEAR, OnUpdateNeedsSelection)
    ON_COMMAND(ID_SELECTION_INVERT, OnSelectionInvert)
    ON_UPDATE_COMMAND_UI(ID_SELECTION_INVERT, OnUpdateNeedsSelection)
    ON_COMMAND_RANGE(ID_SELECTION_BORDER, ID_SELECTION_SMOOTH, OnSelectionWidthCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SELECTION_BORDER, ID_SELECTION_SMOOTH, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ADD_LAYER_TO_CATEGORY, OnAddLayerToCategory)
    ON_UPDATE_COMMAND_UI(ID_ADD_LAYER_TO_CATEGORY, OnUpdateEnabled)
    ON_COMMAND(ID_ADD_SELECTION_TO_CATEGORY, OnAddSelectionToCategory)
    ON_UPDATE_COMMAND_UI(ID_ADD_SELECTION_TO_CATEGORY, OnUpdateNeedsSelection)
    ON_COMMAND(ID_CROP, OnCrop)
    ON_UPDATE_COMMAND_UI(ID_CROP, OnUpdateNeedsSelection)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSelection)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_PASTE_IMAGE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_PASTE_IMAGE, OnUpdateEnabled)
    ON_COMMAND_EX_RANGE(ID_EFFECT_FIRST, ID_EFFECT_LAST, OnFilterCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EFFECT_FIRST, ID_EFFECT_LAST, OnUpdateEnabled)
    ON_COMMAND(ID_EFFECTS, OnEffects)
    ON_UPDATE_COMMAND_UI(ID_EFFECTS, OnUpdateNeedsView)
    ON_COMMAND_EX_RANGE(ID_ONE_CLICK_FIRST, ID_ONE_CLICK_LAST, OnOneClickCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONE_CLICK_FIRST, ID_ONE_CLICK_LAST, OnUpdateOneClick)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_COPY_TO, OnCopyTo)
    ON_COMMAND(ID_MOVE_TO, OnMoveTo)
    ON_UPDATE_COMMAND_UI(ID_COPY_TO, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_MOVE_TO, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdateEnabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateEnabled)
    ON_COMMAND(ID_OUTPUT_OPTIONS, OnOutputOptions)
    ON_COMMAND(ID_BROWSE, OnBrowse)
    ON_UPDATE_COMMAND_UI(ID_BROWSE, OnUpdateBrowse)
    ON_UPDATE_COMMAND_UI(ID_OUTPUT_OPTIONS, OnUpdateEnabled)
    ON_COMMAND(ID_INSERT_IMAGE_FILE, OnInsertImageFile)
    ON_UPDATE_COMMAND_UI(ID_INSERT_IMAGE_FILE, OnUpdateNeedsView)
    ON_COMMAND(ID_SHAPE_TO_IMAGE, OnShapeToImage)
    ON_COMMAND(ID_SHAPE_TO_SELECTION, OnShapeToSelection)
    ON_UPDATE_COMMAND_UI(ID_SHAPE_TO_IMAGE, OnUpdateNeedsShape)
    ON_UPDATE_COMMAND_UI(ID_SHAPE_TO_SELECTION, OnUpdateNeedsShape)
    ON_COMMAND(ID_FULL_SCREEN, OnNoAction)
    ON_UPDATE_COMMAND_UI(ID_FULL_SCREEN, OnUpdateEnabled)
    ON_COMMAND(1100, OnNoAction)
    ON_COMMAND(702, OnNoAction)
    ON_COMMAND(503, OnNoAction)
    ON_COMMAND(1062, OnNoAction)
    ON_COMMAND(33025, OnNoAction)
    ON_COMMAND(33027, OnNoAction)
    ON_COMMAND(3030, OnNoAction)
    ON_COMMAND(57632, OnNoAction)
    ON_COMMAND(32990, OnNoAction)
    ON_UPDATE_COMMAND_UI(33025, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(33027, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(3030, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(57632, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(32990, OnUpdateDisabled)
END_MESSAGE_MAP()

CPainterCommands::CPainterCommands(std::function<CPainterDoc*()> document)
    : m_document(std::move(document))
{
}

// False also stands for "no document", which is why callers that have passed this test use Doc()
// without a null check. They rely on the document function giving the same document again within
// one command.
bool CPainterCommands::HasSelection() const
{
    CPainterDoc* doc = Doc();
    return doc && doc->GetCanvas().HasSelection();
}

void CPainterCommands::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSelection());
}

void CPainterCommands::OnUpdateEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Doc() != nullptr);
}

// Effects and picture insertion open over the view or act through it, so a document without a view
// leaves them grey.
void CPainterCommands::OnUpdateNeedsView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Doc() && View());
}

void CPainterCommands::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

// --- selection ----------------------------------------------------------------------------------

void CPainterCommands::OnSelectAll()
{
    // Needs no existing selection, unlike clear and invert, so the document is the only condition.
    if (CPainterDoc* doc = Doc())
        doc->ExecuteCommand(new FCCmdSelectionCanvasAll);
}

void CPainterCommands::OnSelectionClear()
{
    // The command object is created only once there is something to clear; otherwise an undo step
    // that changes nothing would be recorded.
    if (HasSelection())
        Doc()->ExecuteCommand(new FCCmdSelectionClear);
}

void CPainterCommands::OnSelectionInvert()
{
    if (HasSelection())
        Doc()->ExecuteCommand(new FCCmdSelectionInvert);
}

void CPainterCommands::OnAddLayerToCategory()
{
    CPainterDoc* doc = Doc();
    // One null test covers both cases, no document and a canvas without a current layer.
    const FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    if (!layer)
        return;
    CDlgAddObjectToCategory dlg(layer, View());
    dlg.DoModal();
}

void CPainterCommands::OnAddSelectionToCategory()
{
    CPainterDoc* doc = Doc();
    FCObjCanvas* canvas = doc ? &doc->GetCanvas() : nullptr;
    const FCObjLayer* layer = canvas ? canvas->GetCurrentLayer() : nullptr;
    // A null canvas makes layer null as well, so the first half of the test guards the use of
    // canvas in the second.
    if (!layer || !canvas->GetSelection().HasSelection())
        return;
    // The selected pixels of the current layer, transparent around them, as a picture layer.
    FCObjLayer selected;
    // The masked copy lives on the stack and the dialog gets only its address. It is declared
    // before the dialog and therefore outlives it; it must not be moved into a narrower scope.
    canvas->GetSelection().GetMaskedImage(*layer, selected, 0);
    CDlgAddObjectToCategory dlg(&selected, View());
    dlg.DoModal();
}

void CPainterCommands::OnSelectionWidthCommand(UINT nID)
{
    if (!HasSelection())
        return;
    // Border is the starting value, so only the other three ids need a test. The id is one of four
    // because the message map lets no others through.
    UINT caption = IDS_SELECTION_BORDER;
    if (nID == ID_SELECTION_EXPAND)
        caption = IDS_SELECTION_EXPAND;
    else if (nID == ID_SELECTION_SHRINK)
        caption = IDS_SELECTION_SHRINK;
    else if (nID == ID_SELECTION_SMOOTH)
        caption = IDS_SELECTION_SMOOTH;
    CDlgWidth dlg(caption, View());
    // The width is asked for before any command exists, so cancelling leaves neither an object to
    // free nor an undo step.
    if (dlg.DoModal() != IDOK)
        return;
    const int width = int(dlg.m_nValue);
    FCCmdArtPrider* cmd = nullptr;
    switch (nID) {
    case ID_SELECTION_BORDER:
        cmd = new FCCmdSelectionBorder(width);
        break;
    case ID_SELECTION_EXPAND:
        cmd = new FCCmdSelectionExpand(width);
        break;
    case ID_SELECTION_SHRINK:
        cmd = new FCCmdSelectionShrink(width);
        break;
    // Smooth is the remaining id of the range. With default as its case, cmd is set on each path
    // before it goes to ExecuteCommand; a fifth id added to the range would run as smooth until it
    // gets a case.
    default:
        cmd = new FCCmdSelectionSmooth(width);
        break;
    }
    Doc()->ExecuteCommand(cmd);
}

void CPainterCommands::OnCrop()
{
    CPainterDoc* doc = Doc();
    // HasSelection is false without a document, so the order of the two tests keeps doc from being
    // used when null. OnEditCut relies on the same order.
    if (!HasSelection() || !doc->GetCanvas().GetCurrentLayer())
        return;
    // The rectangle is copied out before the command runs, since cropping changes the canvas that
    // the selection belongs to.
    const RECT rc = doc->GetCanvas().GetSelection().GetCanvasRect();
    doc->ExecuteCommand(new FCCmdCanvasCrop_Layer(doc->GetCanvas().GetCurrentLayer(), rc));
    // Sent after the crop, so the hint carries whichever layer is current in the cropped canvas.
    layerChanged(*doc);
}

void CPainterCommands::OnEditCut()
{
    CPainterDoc* doc = Doc();
    if (!HasSelection() || !doc->GetCanvas().GetCurrentLayer())
        return;
    // The pixels go to the clipboard before they are filled, so a cut loses nothing.
    doc->OnEditCopy();
    // The cut area is filled with the document's background colour, and the transparency switch
    // decides the second argument: -1 when the background is transparent, otherwise 255. Both
    // values are shared by the open documents, not kept per picture.
    const bool transparent = CPainterDoc::IsTransparentBackground();
    auto* fill = new FCPixelFillColor(pixelColour(CPainterDoc::GetCanvasBackground()), transparent ? -1 : 255);
    // The fill runs as an ordinary pixel command, so a cut is one undo step. Undoing it restores
    // the pixels but does not touch the clipboard.
    doc->ExecuteCommand(new FCCmdImgPixelProcessor(fill));
}

void CPainterCommands::OnEditPaste()
{
    CPainterDoc* doc = Doc();
    if (!doc)
        return;
    // The unique_ptr owns the layer until the command takes it, so the early return for an
    // unusable clipboard frees it.
    auto layer = std::make_unique<FCObjLayer>();
    // An empty clipboard or a damaged bitmap on it pastes nothing.
    if (!ReadClipboardDib(*layer) || !layer->IsValidImage())
        return;
    // Centred on the canvas point under the middle of the view, wherever the view is scrolled.
    POINT centre{doc->GetCanvas().Width() / 2, doc->GetCanvas().Height() / 2};
    if (CPainterView* view = View()) {
        const QSize client = view->GetClientSize();
        // The middle of the window is in client coordinates until ClientToImagePoint rewrites it
        // in place as a canvas point. Without a view the canvas centre above stays in use.
        centre = POINT{client.width() / 2, client.height() / 2};
        view->ClientToImagePoint(centre);
    }
    // Half the layer's size is taken off to get its top left corner. A 200 by 100 layer centred on
    // (400, 300) goes to (300, 250); a layer larger than twice the centre's distance gets a
    // negative position and hangs over the edge.
    layer->SetGraphObjPos(centre.x - layer->Width() / 2, centre.y - layer->Height() / 2);
    RECT update{0, 0, layer->Width(), layer->Height()};
    // The pointer is kept because release() empties the unique_ptr in the next statement, and the
    // hint afterwards still has to name the new layer.
    FCObjLayer* added = layer.get();
    doc->ExecuteCommand(new FCCmdLayerAdd(layer.release(), -1), &update);
    doc->UpdateAllViews(nullptr, HINT_LAYER_ADDED, reinterpret_cast<CObject*>(added));
}

// --- shapes -------------------------------------------------------------------------------------

void CPainterCommands::OnUpdateNeedsShape(CCmdUI* pCmdUI)
{
    // Having a current object is not enough: one without a style leaves both shape commands grey.
    CPainterDoc* doc = Doc();
    CObj* obj = doc ? doc->GetCurrentObject() : nullptr;
    pCmdUI->Enable(obj && obj->HasStyle());
}

void CPainterCommands::OnShapeToImage()
{
    if (CPainterDoc* doc = Doc())
        doc->ConfirmShapeToImage();
}

void CPainterCommands::OnShapeToSelection()
{
    CPainterDoc* doc = Doc();
    CObj* obj = doc ? doc->GetCurrentObject() : nullptr;
    if (!obj)
        return;
    // Cloned first, because the next call takes the current object off the document and obj must
    // not be relied on after it.
    CObj* copy = obj->Clone();
    // The layer keeps the shape's pixels; the shape's outline becomes the selection.
    doc->ReplaceCurrentObject(nullptr, 1);
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    // The keys are read as they are held now. Shift is tested before Ctrl, so holding both gives
    // mode 1; with neither, the mode set for the selection tool applies.
    const int mode = keys & Qt::ShiftModifier     ? 1
                     : keys & Qt::ControlModifier ? 2
                                                  : GetToolSettings().SelectStyle.SelectMode;
    doc->CreateSelectionFromShape(copy, mode);
}

// --- effects ------------------------------------------------------------------------------------

UINT CPainterCommands::RefusalOnSelection(const FCInterface_PixelProcess& processor)
{
    return EffectRefusalOnSelection(processor);
}

// TRUE means the command was taken, even if OnFilter then found no layer or the user closed the
// sheet. FALSE is kept for the case without a document, so that another target may handle the id.
BOOL CPainterCommands::OnFilterCommand(UINT nID)
{
    if (!Doc())
        return FALSE;
    OnFilter(nID);
    return TRUE;
}

namespace {

// The document as the effect sheet's preview.
class DocumentPreview : public CFilterSheet::Owner
{
public:
    // Holds only a reference, so the document has to outlive the sheet that uses this preview.
    // OnFilter keeps to that by running the sheet modally.
    explicit DocumentPreview(CPainterDoc& doc) : m_doc(doc) {}
    FCObjCanvas& GetPreviewCanvas() override { return m_doc.GetCanvas(); }
    void PreviewChanged() override
    {
        // A preview only asks the views to redraw. It sets no modified flag and records nothing,
        // since the user may still turn the effect down.
        m_doc.UpdateAllViews(nullptr, HINT_CANVAS_CHANGED, nullptr);
        layerChanged(m_doc);
    }
    void KeepStep(std::unique_ptr<FCCmdArtPrider> step) override
    {
        // The step has already been run on the canvas, so it goes to KeepExecutedStep, which
        // records it without running it. ExecuteCommand here would apply the effect twice.
        m_doc.KeepExecutedStep(std::move(step));
        layerChanged(m_doc);
    }

private:
    CPainterDoc& m_doc;
};

} // namespace

void CPainterCommands::OnFilter(UINT nID)
{
    CPainterDoc* doc = Doc();
    if (!doc || !doc->GetCanvas().GetCurrentLayer())
        return;
    // An id without a processor ends the command here, before PickEffectLayer or the question
    // about the shape can change the picture.
    std::unique_ptr<FCSinglePixelProcessBase> processor = CreateEffectProcessor(int(nID));
    if (!processor)
        return;
    // The effect reaches the picture under a shape drawn last; a shape alone is made pixels
    // first, or the sheet does not open: the preview runs on pixels.
    if (!doc->PickEffectLayer() && !doc->ConfirmShapeToImage())
        return;
    // The filter owns the processor from here on, while the page is given only the filter's
    // address. The order of the locals matters: filter, page, preview and sheet are destroyed in
    // reverse, so nothing loses what it points to while still in use.
    CFilterImage filter(int(nID), std::move(processor));
    std::unique_ptr<CPropertyPage> page(CreateEffectPage(int(nID)));
    // One test covers both no page for the id and a page of another class; either way the sheet is
    // not opened.
    auto* filterPage = dynamic_cast<CPageFilter*>(page.get());
    if (!filterPage)
        return;
    filterPage->SetOption(&filter);
    DocumentPreview preview(*doc);
    CFilterSheet sheet(&preview, pages_ids::IDS_EFFECT_SHEET);
    sheet.AddPage(page.get());
    sheet.SetLook(CBCGPPropertySheet::PropSheetLook_List, 100);
    // The result is not looked at: what is to be kept arrives through DocumentPreview::KeepStep
    // while the sheet is open, as a finished step.
    sheet.DoModal();
}

bool CPainterCommands::RunEffectFile(const QString& path)
{
    CPainterDoc* doc = Doc();
    if (!doc || !doc->GetCanvas().GetCurrentLayer())
        return false;
    // The entry's chain becomes the editor's chain of effects, shown in the effect sheet first;
    // a file that does not load leaves the chain as it was.
    CImageFilters* filters = CPainterView::GetImageFilters();
    if (!filters)
        return false;
    // The import works on a copy that starts from the present chain, so a failed import can simply
    // be dropped.
    CImageFilters loaded;
    loaded = *filters;
    if (!loaded.ImportFromFile(path))
        return false;
    *filters = loaded;
    // By now the imported chain is already the editor's, so Cancel in the sheet drops only the
    // edits made there. The function returns true in that case too, since the file itself was
    // read.
    RunImageFilters(*filters, ID_EFFECT_FIRST);
    return true;
}

void CPainterCommands::ApplyChain(const CImageFilters& filters)
{
    CPainterDoc* doc = Doc();
    if (!doc || !doc->GetCanvas().GetCurrentLayer())
        return;
    // The commands are gathered in one composite, which makes the whole chain a single undo step.
    // Of four entries, one without a processor and one refused, two are added and one undo takes
    // both back.
    auto composite = std::make_unique<FCCmdComposite>();
    int added = 0;
    // The size each effect meets: the resizes before it changed it.
    const FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
    int width = layer->Width(), height = layer->Height();
    for (int i = 0; i < filters.GetCount(); ++i) {
        auto* filter = dynamic_cast<CFilterImage*>(filters.GetFilter(i));
        FCSinglePixelProcessBase* processor = filter ? filter->GetProcessor() : nullptr;
        // Entries that are not image filters, or hold no processor, are passed over without a
        // message.
        if (!processor)
            continue;
        if (const UINT refusal = EffectRefusalForSize(*processor, width, height, layer->ColorBits())) {
            AskMessage(LoadStringText(refusal), MB_OK | MB_ICONWARNING);
            continue;
        }
        // Looked at for each filter, and only when there is a selection: a processor that refuses
        // selections still runs on the whole layer.
        if (HasSelection())
            if (const UINT refusal = RefusalOnSelection(*processor)) {
                AskMessage(LoadStringText(refusal), MB_OK | MB_ICONWARNING);
                continue;
            }
        // The command gets a clone, because it stays in the undo history after the chain has been
        // edited or destroyed.
        composite->PCL_PushObject(new FCCmdImgPixelProcessor(processor->Clone().release()));
        ++added;
    }
    // With nothing added the composite is freed here, and the history gets no empty step.
    if (!added)
        return;
    doc->ExecuteCommand(composite.release());
    layerChanged(*doc);
}

void CPainterCommands::OnEffects()
{
    if (CImageFilters* filters = CPainterView::GetImageFilters())
        RunImageFilters(*filters, ID_EFFECTS);
}

void CPainterCommands::RunImageFilters(CImageFilters& filters, UINT pageId)
{
    CPainterDoc* doc = Doc();
    CPainterView* view = View();
    if (!doc || !view || !doc->GetCanvas().GetCurrentLayer())
        return;
    // The sheet edits a copy, so Cancel leaves the chain as it was.
    CImageFilters copy;
    copy = filters;
    // The sheet holds a pointer to copy, which must therefore live until the sheet is gone; the
    // declaration order sees to that.
    std::unique_ptr<CSheetQuorvex> sheet(CreateEffectSheet(&copy, nullptr, 0));
    auto* effects = dynamic_cast<CSheetFilter*>(sheet.get());
    if (!effects)
        return;
    effects->dockPreviewInFrame = 0;
    effects->applyActivePage = true;
    // The layer is picked before the preview source is taken, since MaskedCurrentLayer depends on
    // which layer is current. The result is ignored here: the question about turning a shape into
    // pixels waits until the user has pressed OK.
    doc->PickEffectLayer();
    effects->previewSource = view->MaskedCurrentLayer();
    // ID_EFFECTS names no effect of its own, so it fails the first test and the sheet keeps its
    // starting page.
    if (pageId > ID_EFFECTS && EffectIndex(int(pageId)) >= 0)
        effects->SetActivePage(EffectIndex(int(pageId)));
    if (effects->DoModal() != IDOK)
        return;
    // OK runs what the preview showed: the chain, and the page's effect when the chain lacks it.
    CImageFilters applied;
    // The list that runs is kept apart from the list that is saved. With A and B in the chain and
    // the open page showing C outside it, the picture gets A, B and C, while the chain stays A and
    // B.
    applied = copy;
    if (const CFilter* page = effects->ActivePageEffectOutsideChain())
        applied.AddFilter(page->Clone());
    // The chain is kept before the picture is touched, so declining the shape question below still
    // saves the user's edits. The address test lets only the editor's own chain be stored; another
    // caller's list is just updated.
    filters = copy;
    if (&filters == CPainterView::GetImageFilters())
        CPainterView::StoreImageFilters();
    if (doc->PickEffectLayer() || doc->ConfirmShapeToImage())
        ApplyChain(applied);
}

// --- one-click outputs ----------------------------------------------------------------------------

bool CPainterCommands::CanSendOneClick(UINT nID)
{
    // Judges the id alone: it needs an entry, a list position that is not negative, and a kind
    // that sends. Whether there is a document is for the callers to test.
    const OneClick* entry = findOneClick(nID);
    return entry && entry->element >= 0 && OneClickKindSends(entry->kind);
}

void CPainterCommands::OnUpdateOneClick(CCmdUI* pCmdUI)
{
    // Email opens the desktop's mail program, as Send Mail does.
    const bool mailer = pCmdUI->m_nID != ID_ONE_CLICK_EMAIL || CMailOptions::MailProgramFound();
    pCmdUI->Enable(Doc() && CanSendOneClick(pCmdUI->m_nID) && mailer);
}

BOOL CPainterCommands::OnOneClickCommand(UINT nID)
{
    if (!Doc())
        return FALSE;
    OnOneClickOutput(nID);
    return TRUE;
}

bool CPainterCommands::OnOneClickOutput(UINT nID)
{
    CPainterDoc* doc = Doc();
    // SaveModified comes last, so the user is asked about saving only when the output could go
    // ahead. Its refusal cancels the output.
    if (!doc || !CanSendOneClick(nID) || !doc->SaveModified())
        return false;
    // Read after SaveModified, which may have given a new picture its first path. If the path is
    // still empty there is no file to send.
    const QString path = doc->GetPathName();
    if (path.isEmpty())
        return false;
    if (nID == ID_ONE_CLICK_EMAIL) {
        // The saved file goes to the mail program, not the flattened picture.
        doc->OnFileSendMail();
        return true;
    }
    CImageOutputs& outputs = doc->GetOutputs();
    const OneClick* entry = findOneClick(nID);
    // CanSendOneClick has ruled out negative positions, so only the upper end is tested. With
    // three outputs, position 2 is accepted and 3 refused.
    if (entry->element >= int(outputs.m_Default.size()))
        return false;
    COutput* output = outputs.m_Default[size_t(entry->element)].get();
    if (!output)
        return false;
    // The output is set up for this command before it is run. It belongs to the document's list,
    // and the pointer here does not own it.
    PrepareOneClick(*entry, output);
    // The picture as Save writes it: the background colour, or transparency, where layers leave
    // the canvas empty.
    FCObjImage flat;
    doc->GetCanvas().FlattenVisibleLayers(flat, CPainterDoc::GetCanvasBackground(),
                                          CPainterDoc::IsTransparentBackground() ? 0 : 255);
    CaptureResult result;
    // A canvas that gives no valid image still sends the file, with no picture attached. The
    // result holds only the address of flat, so flat must stay in scope until Output returns.
    if (flat.IsValidImage())
        result.Image = &flat;
    result.Files << path;
    return output->Output(result) != 0;
}

void CPainterCommands::OnOutputOptions()
{
    if (CPainterDoc* doc = Doc())
        EditCaptureOutputs(&doc->GetOutputs());
}

void CPainterCommands::OnBrowse()
{
    CPainterDoc* doc = Doc();
    // The explorer is a service that may not be set, so it is tested before the call.
    // OnUpdateBrowse greys the command on the same conditions.
    const auto& explore = GetEditorServices().exploreFolder;
    if (doc && explore && !doc->GetPathName().isEmpty())
        explore(QFileInfo(doc->GetPathName()).absolutePath());
}

void CPainterCommands::OnUpdateBrowse(CCmdUI* pCmdUI)
{
    CPainterDoc* doc = Doc();
    pCmdUI->Enable(doc && !doc->GetPathName().isEmpty() && GetEditorServices().exploreFolder);
}

// --- inserting a picture --------------------------------------------------------------------------

void CPainterCommands::OnInsertImageFile()
{
    CPainterView* view = View();
    if (!Doc() || !view)
        return;
    QString path;
    // Cancelling the prompt and confirming without a name both end here, before the user's current
    // tool is changed.
    if (!PromptImageFileName(path, 0, TRUE) || path.isEmpty())
        return;
    view->SelectTool(int(ToolKind::Stamp));
    view->OnInsertCategoryItem(path);
}

// --- printing -------------------------------------------------------------------------------------

bool CPainterCommands::PrintView(CPainterView& view, QPrinter& printer)
{
    // Tested before the painter starts, because beginning on a printer opens a print job and an
    // empty picture should not create one.
    if (!view.ShownImage().IsValidImage())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printer's resolution is passed for both axes, so the view can work out the picture's
    // size on paper.
    view.PrintViewImage(painter, printer.resolution(), printer.resolution());
    return painter.end();
}

void CPainterCommands::OnFilePrint()
{
    CPainterDoc* doc = Doc();
    CPainterView* view = View();
    if (!doc || !view)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc->GetTitle());
    PromptRequest request;
    request.kind = PromptRequest::Print;
    // The dialog works on this printer object, so what the user chooses there is already in place
    // when PrintView draws. The printer has to outlive the request.
    request.printer = &printer;
    // One page: the picture.
    request.minPage = request.maxPage = 1;
    if (Ask(request).result == IDOK)
        PrintView(*view, printer);
}

void CPainterCommands::OnFilePrintDirect()
{
    CPainterDoc* doc = Doc();
    CPainterView* view = View();
    if (!doc || !view)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc->GetTitle());
    // No dialog is shown, so this message is the user's only sign of failure. It appears both when
    // the printer does not start and when the view has no valid picture.
    if (!PrintView(*view, printer))
        AskMessage(QStringLiteral("No printer could print \"%1\".").arg(doc->GetTitle()), MB_OK | MB_ICONERROR);
}

void CPainterCommands::OnFilePrintPreview()
{
    CPainterDoc* doc = Doc();
    CPainterView* view = View();
    if (!doc || !view)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc->GetTitle());
    // The preview draws nothing itself but asks for the page through paintRequested, possibly
    // several times. The lambda keeps the bare view pointer, so the view must exist until exec
    // returns.
    QPrintPreviewDialog preview(&printer);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [view](QPrinter* target) { PrintView(*view, *target); });
    preview.exec();
}

// --- the picture's file ---------------------------------------------------------------------------

void CPainterCommands::CopyOrMoveFile(bool move)
{
    CPainterDoc* doc = Doc();
    if (!doc)
        return;
    const QString path = doc->GetPathName();
    // The command ends after the save without copying or moving anything; the user runs it again
    // once there is a file.
    if (path.isEmpty()) {
        // Nothing on disk yet: the user saves it first.
        doc->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr);
        return;
    }
    QString folder;
    if (!AfxPromptFolder(folder, QString::fromLatin1(move ? kMoveToTitle : kCopyToTitle)) ||
        folder.isEmpty())
        return;
    // FileOperation gets its own copy, so path still names the old place when the new one is built
    // from it.
    QString source = path;
    if (!FileOperation(move ? FILEOP_MOVE : FILEOP_COPY_BY_KIND, source, folder) || !move)
        return;
    // The document follows its file, so the next save writes it where it now is.
    const QString moved = QDir(folder).filePath(QFileInfo(path).fileName());
    // The new path is the chosen folder plus the old file name: /a/pic.png moved to /b gives
    // /b/pic.png. The document takes it only if a file is really there, and otherwise keeps its
    // old path.
    if (QFileInfo::exists(moved))
        doc->SetPathName(moved, FALSE);
}
