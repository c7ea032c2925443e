/*
 * Carries out what a tool has drawn or pointed at: shapes, fills, gradients, selections, censored
 * areas and brush strokes. Finished objects arrive at CommitToolObject in client coordinates, are
 * offered to the tool first and otherwise go through logical to image coordinates into the
 * document. Point tools come in through OnToolPoint, whose message carries a code, a subcode and a
 * point. A brush stroke must begin before it continues, since the start prepares the tip, the dab
 * spacing and the undo step.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
#include "controls/ZToomToDlg.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CPainterDoc.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgOption.h"
#include "editor/Ids.h"
#include "editor/ImageUtilities.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/CDlgSwapColor.h"
#include "editor/PainterViewInput.h"
#include "filters/CFilters.h"
#include "effects/ColourSubstitution.h"
#include "effects/Resize.h"
#include "imaging/AlphaComposite.h"
#include "imaging/FCPixelFill.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "editor/PainterViewShared.h"
#include "editor/QuickTools.h"

namespace {

// The layer keeps a copy of its pixels so that everything painted on it until the next command
// undoes in one step.
class FCCmdLayerUndoPoint : public FCCmdLayerOperation
{
public:
    using FCCmdLayerOperation::FCCmdLayerOperation;

protected:
    // Nothing to process: the dabs write into the layer themselves after this command has been
    // recorded.
    void ProcessLayer(FCObjCanvas&, FCObjLayer&, FCProgressSink*) override {}
};

} // namespace

void CPainterView::CommitToolObject(CObj* pObj)
{
    CDrawView::ReleaseMouse();
    CWaitCursor wait;
    // Takes ownership at once, so every early return below frees the object unless it has been
    // handed on.
    std::unique_ptr<CObj> obj(pObj);
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return;
    DrawToolSettings& settings = GetToolSettings();
    CTool* tool = GetCurrentTool();
    // Read before the tool gets the object, because its commit may end the tracking.
    const bool transformTracking = GetTransformTool() && GetTransformTool()->IsTracking();
    // True means the tool has dealt with the object. It receives the unique_ptr by reference, so
    // it may also empty it and return false, which the next check catches.
    if (tool && tool->IsTracking() && tool->CommitObject(*this, obj))
        return;
    if (!obj)
        return;
    const ToolKindRow* row = FindToolKind(GetToolKind());
    const RECT drawn = BoundsOf(*obj);
    if (drawn.right <= drawn.left && drawn.bottom <= drawn.top) {
        // A click without a drag (a level or upright line has a side of its own).
        if (row && row->stampsFile) {
            const QString file = settings.Stamp.m_strExternalFile;
            OnInsertCategoryItem(file);
            return;
        }
        obj.reset();
        // A plain click chooses the layer under the cursor.
        PickLayerAtCursor();
        Invalidate();
        return;
    }
    // A shape still floating from an earlier drag is settled before the new one can take its
    // place. A transform drag works on the document's object and leaves the floating one alone.
    if (!transformTracking)
        CommitFloatingShape();
    if (row && row->floatsAsSelection && settings.SelectStyle.SelectFlag) {
        // Kept in client coordinates; CommitFloatingShape converts it when it is finally
        // committed.
        SetCurrentObject(obj.release());
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        return;
    }
    // The order matters: client to logical first, and the view-to-image step expects logical
    // coordinates.
    ObjectClientToLogical(obj.get());
    ObjectViewToImage(obj.get());
    if (transformTracking) {
        // The move band only moves the layer; any other handle renders the object anew.
        const int render = obj->CurrentHandle == 1 ? 0 : 1;
        doc->ReplaceCurrentObject(obj.release(), render);
    } else {
        doc->CommitShape(obj.release(), CommitMode());
    }
}

// --- what the tool kinds do with their objects --------------------------------------------------

bool CPainterView::ZoomToBox(const CObj* pBox)
{
    // A click zooms a step, a box zooms to show it.
    const RECT rc = pBox ? BoundsOf(*pBox) : RECT{0, 0, 0, 0};
    // A null box has become an empty rectangle above, so it zooms a step as a click does; Shift
    // makes that step go outwards.
    if (IsEmptyBox(rc))
        IsShiftDown() ? ZoomOut() : ZoomIn();
    else
        ZoomToRect(rc);
    // When the tool passes this true on from CommitObject, CommitToolObject stops there and
    // commits no shape.
    return true;
}

bool CPainterView::FillGradient(std::unique_ptr<CObj> pLine)
{
    // ApplyGradientFill takes ownership of the line.
    ApplyGradientFill(pLine.release());
    return true;
}

bool CPainterView::ConvertCurrentObject()
{
    if (CPainterDoc* doc = GetPainterDoc())
        doc->ReplaceCurrentObject(nullptr, 1);
    OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
    return true;
}

bool CPainterView::PlaceObjectFile(CObj* pBox)
{
    CPainterDoc* doc = GetPainterDoc();
    const DrawToolSettings& settings = GetToolSettings();
    // Failures return true as well, so the placeholder box is not committed as a shape of its own.
    if (!doc || !pBox || !pBox->HasStyle())
        return true;
    // Converts the caller's box in place; it must not be converted a second time afterwards.
    ObjectClientToLogical(pBox);
    ObjectViewToImage(pBox);
    const RECT rc = BoundsOf(*pBox);
    if (settings.LastFile.m_strExternalFile.isEmpty())
        return true;
    std::unique_ptr<CObj> loaded = LoadObjectFromFile(settings.LastFile.m_strExternalFile);
    if (!loaded)
        return true;
    const RECT lr = BoundsOf(*loaded);
    // Scales each axis on its own to fill the box: an object of 100 x 100 in a box of 200 x 50
    // gets factors 2 and 0.5. An object without width or height is not scaled, as that would
    // divide by zero.
    if (lr.right > lr.left && lr.bottom > lr.top)
        loaded->Scale(float(rc.right - rc.left) / float(lr.right - lr.left),
                      float(rc.bottom - rc.top) / float(lr.bottom - lr.top));
    // Measured anew because scaling can move the corner. With the box at 30 and the scaled object
    // at 8, the offset is 22.
    const RECT sr = BoundsOf(*loaded);
    loaded->Offset(rc.left - sr.left, rc.top - sr.top);
    // Commits with the fixed mode 0 and does not ask CommitMode() as the other commits do.
    doc->CommitShape(loaded.release(), 0);
    return true;
}

bool CPainterView::ClipToBox(CObj* pBox)
{
    CPainterDoc* doc = GetPainterDoc();
    const DrawToolSettings& settings = GetToolSettings();
    if (!doc || !pBox)
        return true;
    ObjectClientToLogical(pBox);
    ObjectViewToImage(pBox);
    const RECT rc = BoundsOf(*pBox);
    // Without a clip file the layer is left as it is, and the repaint just clears the drawn box.
    if (!settings.Clip.m_strExternalFile.isEmpty())
        doc->ClipLayer(settings.Clip.m_strExternalFile, rc, settings.Clip.m_blend.Alpha,
                       settings.Clip.MaskOnly, settings.Clip.InvertPicture);
    else
        Invalidate();
    return true;
}

bool CPainterView::SelectImageInBox(CObj* pBox)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !pBox)
        return true;
    ObjectClientToLogical(pBox);
    ObjectViewToImage(pBox);
    const RECT rc = BoundsOf(*pBox);
    const ObjSelectStyle& style = GetToolSettings().SelectStyle;
    if (!style.m_strExternalFile.isEmpty()) {
        // A local copy whose address is passed on; the pointer ends with this method.
        const DWORD colour = SelectColourOf(style);
        doc->CreateImageSelection(style.m_strExternalFile, style.SelectNumber, CommitMode(), rc,
                                  &colour);
    }
    return true;
}

bool CPainterView::CensorBox(CObj* pBox, bool bBlur)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !pBox)
        return true;
    ObjectClientToLogical(pBox);
    ObjectViewToImage(pBox);
    auto layer = std::make_unique<FCObjLayer>();
    // The censored area becomes a new layer of its own. If none could be made, the unique_ptr
    // frees the unused one and just the repaint follows.
    if (MakeCensorLayer(doc->GetCanvas(), BoundsOf(*pBox), bBlur, GetToolSettings().Censor, *layer))
        doc->AddPictureLayer(std::move(layer));
    Invalidate();
    return true;
}

bool CPainterView::DrawRichText(CObj* pBox)
{
    // A rich-text box takes the rich-text editor's text as its picture.
    auto* text = dynamic_cast<CTextObj*>(pBox);
    // Any other object is left untouched, and false lets the normal commit go on.
    if (!text || !text->GetTextStyle() || !text->GetTextStyle()->UseRichEdit)
        return false;
    // Drawn at the size the box has on the picture, not on the screen.
    std::unique_ptr<CObj> onPicture(text->Clone());
    // Only the clone is converted, to learn the size in image pixels. The original has to stay in
    // client coordinates, because CommitToolObject converts it later.
    ObjectClientToLogical(onPicture.get());
    ObjectViewToImage(onPicture.get());
    const RECT rc = BoundsOf(*onPicture);
    auto picture = std::make_unique<FCObjImage>();
    if (picture->Create(rc.right - rc.left, rc.bottom - rc.top, 32)) {
        RenderRichText(*picture);
        text->SetPicture(std::move(picture));
    }
    // False here too: the box, now with its picture, still has to be committed like any shape.
    return false;
}

void CPainterView::PickLayerAtCursor()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return;
    const QPoint g = QCursor::pos();
    // The position goes from screen to client to image coordinates, the last being what the layer
    // lookup takes.
    POINT pt = ScreenToClient(POINT{g.x(), g.y()});
    ClientToImagePoint(pt);
    const int index = doc->GetLayerAtPoint(pt.x, pt.y);
    // A negative index means that no layer lies there, and the current layer stays.
    if (index >= 0)
        doc->ChooseLayer(index);
}

void CPainterView::CommitFloatingShape()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !GetCurrentObject())
        return;
    // The view gives up the shape here, so a second call finds nothing and cannot commit it twice.
    std::unique_ptr<CObj> shape(TakeCurrentObject());
    ObjectClientToLogical(shape.get());
    ObjectViewToImage(shape.get());
    doc->CommitShape(shape.release(), CommitMode());
}

LRESULT CPainterView::OnSelectionBarCommand(WPARAM wParam, LPARAM)
{
    // 0 settles the floating shape, 1 sends the crop command; other values do nothing, and the
    // result is 1 in all cases.
    if (wParam == 0)
        CommitFloatingShape();
    else if (wParam == 1)
        SendMessage(WM_COMMAND, ID_CROP, 0);
    return 1;
}

// --- point messages --------------------------------------------------------------------------------

LRESULT CPainterView::OnToolPoint(WPARAM wParam, LPARAM lParam)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return 0;
    // The high word is the code and the low word the subcode: 0x00030001 is code 3, subcode 1,
    // which continues a brush stroke. The point is in client coordinates.
    const int code = HIWORD(DWORD(lParam));
    const int subCode = LOWORD(DWORD(lParam));
    POINT pt = UnpackPoint(wParam);
    const DrawToolSettings& settings = GetToolSettings();
    switch (code) {
    case 0: {
        // The eyedropper: a visible pixel of the current layer goes to the tool bar's list.
        FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer();
        if (!layer || subCode != 0)
            return 0;
        ClientToImagePoint(pt);
        const POINT lp = layer->GetGraphObjPos();
        const int x = pt.x - lp.x, y = pt.y - lp.y;
        // Exactly 32 bits, since the alpha byte is read next.
        if (!layer->IsInside(x, y) || layer->ColorBits() != 32)
            return 0;
        const BYTE* px = layer->GetBits(x, y);
        if (px[3] == 0)
            return 0;
        // Pixel bytes are blue, green, red, while COLORREF keeps red lowest: bytes 10, 20, 30 give
        // 0x0A141E.
        const COLORREF cr = COLORREF(px[2]) | (COLORREF(px[1]) << 8) | (COLORREF(px[0]) << 16);
        CToolDialogBar* bar = GetCurrentTool() ? GetCurrentTool()->GetPropertyBar() : nullptr;
        if (bar) {
            const bool shift = IsShiftDown(), control = IsControlDown();
            // Shift alone sets both flags, Shift with Ctrl sets just the second, and without Shift
            // both are false.
            bar->AddColor(cr, shift && !control, shift);
        }
        return 0;
    }
    case 1:
        if (subCode != 0)
            return 0;
        ClientToImagePoint(pt);
        doc->CreateMagicWandSelection(pt.x, pt.y, settings.SelectStyle.SelectNumber,
                                      settings.SelectStyle.Continuous, CommitMode());
        return 0;
    case 2:
        if (subCode != 0)
            return 0;
        // The clicked point plays no part: the fill works on the current layer as a whole.
        ApplyFill();
        return 0;
    case 3:
        switch (subCode) {
        case 0:
            // The result goes back to the sender: 1 when a tip is ready, 0 when the stroke cannot
            // start.
            return BeginBrushStroke();
        case 1:
            // Gets the point still in client coordinates and converts it itself.
            ContinueBrushStroke(pt);
            return 0;
        case 2:
            // Nothing is left to do: the dabs are already in the layer and the undo step was
            // recorded at the start.
            return 0;
        case 3:
            // Takes back the last step, which is the stroke's own when BeginBrushStroke found a
            // layer to record.
            doc->Undo();
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void CPainterView::ApplyFill()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !doc->GetCanvas().GetCurrentLayer())
        return;
    // May be refused, which ends the fill before anything has changed.
    if (!doc->ConfirmShapeToImage())
        return;
    FCObjCanvas& canvas = doc->GetCanvas();
    // Fetched after the confirmation, as that step may change what the current layer is.
    FCObjLayer* layer = canvas.GetCurrentLayer();
    if (!layer || !layer->IsValidImage())
        return;
    const FillProperties& fill = GetToolSettings().Fill;
    const int alpha = fill.m_blend.Alpha;
    RECT whole{0, 0, layer->Width(), layer->Height()};
    switch (fill.FillType) {
    case 0: {
        // COLORREF holds red in the low byte, RGBQUAD begins with blue: 0x0A141E becomes blue 10,
        // green 20, red 30. The fill's alpha goes into the fourth byte.
        const COLORREF c = fill.FillColor;
        doc->ExecuteCommand(
            new FCCmdMaskColor(RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(alpha)}), &whole);
        break;
    }
    case 2: {
        // The hatch is drawn as a box of the canvas's size without outline or shadow, and its
        // rendering then serves as the pattern.
        ObjStyle style;
        style.m_brush = std::make_unique<Gdiplus::HatchBrush>(
            Gdiplus::HatchStyle(fill.HatchStyle), OpaqueColour(fill.HatchFore),
            OpaqueColour(fill.HatchBack));
        style.UsePen = 0;
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        CBoxObj box(style);
        box.SetTopLeft(0, 0);
        box.SetBottomRight(canvas.Width(), canvas.Height());
        auto pattern = std::make_unique<FCObjImage>();
        box.RenderToImage(*pattern);
        if (!pattern->IsValidImage())
            return;
        doc->ExecuteCommand(
            new FCCmdImgPixelProcessor(new FCPixelFillPattern(std::move(pattern), alpha, false)));
        break;
    }
    case 3: {
        if (fill.m_strExternalFile.isEmpty())
            return;
        auto texture = std::make_unique<FCObjImage>();
        // An unreadable file returns before any command runs, so no undo step arises.
        if (!texture->Load(FilePath(fill.m_strExternalFile)) || !texture->IsValidImage())
            return;
        doc->ExecuteCommand(new FCCmdImgPixelProcessor(new FCPixelFillPattern(
                                std::move(texture), alpha, fill.OnlyTexture != 0)),
                            &whole);
        break;
    }
    default:
        // Fill types without a case, 1 among them, change nothing and notify no view.
        return;
    }
    // A null sender reaches all views, this one included; the layer travels as the hint object and
    // is read again after the command.
    doc->UpdateAllViews(nullptr, HINT_LAYER_CHANGED,
                        reinterpret_cast<CObject*>(canvas.GetCurrentLayer()));
}

void CPainterView::ApplyGradientFill(CObj* pObj)
{
    std::unique_ptr<CObj> obj(pObj);
    CPainterDoc* doc = GetPainterDoc();
    if (!doc || !obj)
        return;
    const FillProperties& fill = GetToolSettings().Fill;
    const RECT rc = ViewToImageRect(ClientToLogicalRect(BoundsOf(*obj)));
    POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
    // Kinds 0 to 3 need the line's real ends, because a rectangle loses the direction. A line from
    // (90, 10) to (20, 60) has the bounds (20, 10) to (90, 60), whose corners lie on the other
    // diagonal. Kinds 4 and 5 use the rectangle.
    if (fill.GradientKind >= 0 && fill.GradientKind <= 3) {
        auto* line = dynamic_cast<CLineObj*>(obj.get());
        // Without a line there is no direction, so these kinds do nothing.
        if (!line)
            return;
        a = ViewToImagePoint(ClientToLogical(line->Start));
        b = ViewToImagePoint(ClientToLogical(line->End));
    }
    const RGBQUAD c1 = GradientColour(fill.GradientFore), c2 = GradientColour(fill.GradientBack);
    const int alpha = fill.m_blend.Alpha;
    FCCmdArtPrider* cmd = nullptr;
    switch (fill.GradientKind) {
    case 0:
        cmd = new FCCmdMaskGradientLine(c1, c2, 0, alpha, a, b);
        break;
    case 1:
        cmd = new FCCmdMaskGradientBiLine(c1, c2, 0, alpha, a, b);
        break;
    case 2:
        cmd = new FCCmdMaskGradientConicalSym(c1, c2, 0, alpha, a, b);
        break;
    case 3:
        cmd = new FCCmdMaskGradientConicalASym(c1, c2, 0, alpha, a, b);
        break;
    case 4:
        cmd = new FCCmdMaskGradientRadial(c1, c2, 0, alpha, a, b);
        break;
    case 5:
        cmd = new FCCmdMaskGradientRect(c1, c2, 0, alpha, a, b);
        break;
    default:
        return;
    }
    // The end points have been copied, so the drawn object can go before the command runs.
    obj.reset();
    doc->ExecuteCommand(cmd);
    doc->UpdateAllViews(nullptr, HINT_LAYER_CHANGED,
                        reinterpret_cast<CObject*>(doc->GetCanvas().GetCurrentLayer()));
}

// --- the paint brush ---------------------------------------------------------------------------------

int CPainterView::BeginBrushStroke()
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc)
        return 0;
    // A non-const reference: the brush file filled in below stays in the settings for later
    // strokes.
    PaintBrushProperties& brush = GetToolSettings().PaintBrush;
    // An image brush with no file yet paints with the brush the program ships.
    if (brush.BrushKind == 6 && brush.m_strExternalFile.isEmpty())
        brush.m_strExternalFile = ShippedPaintBrushFile();
    // BrushColor is stored blue, green, red.
    const Gdiplus::Color colour(255, brush.BrushColor[2], brush.BrushColor[1], brush.BrushColor[0]);
    const int w = brush.BrushWidth, h = brush.BrushHeight;
    auto tip = std::make_unique<FCObjImage>();
    std::unique_ptr<CObj> shape;
    switch (brush.BrushKind) {
    case 0:
    case 1: {
        ObjStyle style;
        style.m_brush = std::make_unique<Gdiplus::SolidBrush>(colour);
        // Without outline and shadow the tip is the filled shape alone.
        style.UsePen = 0;
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        std::unique_ptr<CBoxObj> box;
        if (brush.BrushKind == 0)
            box = std::make_unique<CBoxObj>(style);
        else
            box = std::make_unique<CEllipseObj>(style);
        box->SetTopLeft(0, 0);
        box->SetBottomRight(w, h);
        shape = std::move(box);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        PenObjStyle style;
        style.m_pen = std::make_unique<Gdiplus::Pen>(colour, 1.0f);
        if (style.m_shadow)
            style.m_shadow->UseShadow = 0;
        auto line = std::make_unique<CLineObj>(style);
        // Each row holds start x, start y, end x, end y as multiples of the brush's width and
        // height. Kind 5 at 20 x 10 takes the last row and runs from (0, 10) to (20, 0).
        static constexpr int kEnds[4][4] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 0}};
        const int* e = kEnds[brush.BrushKind - 2];
        line->SetStartPoint(e[0] * w, e[1] * h);
        line->SetEndPoint(e[2] * w, e[3] * h);
        shape = std::move(line);
        break;
    }
    case 6: {
        if (brush.m_strExternalFile.isEmpty()) {
            ShowMessage(IDS_NEED_IMAGE_FILE);
            // Dropping the old tip keeps ContinueBrushStroke from painting with it.
            m_pBrushTip.reset();
            return 0;
        }
        if (!tip->Load(FilePath(brush.m_strExternalFile)) || !tip->IsValidImage())
            return 0;
        // The border goes before the size is used, so the dab spacing and centring follow the
        // visible part of the file's picture.
        CropUniformBorder(*tip);
        tip->ConvertToTrueColor(32);
        // With the fill colour the tip keeps the file's own alpha; else its brightness is the
        // alpha. Either way it takes the brush colour.
        if (!brush.FillColorEnabled) {
            FCPixelGrayscaleAlpha grey;
            tip->ApplyProcessor(grey);
        }
        FCPixelFillColor paint(RGBQUAD{brush.BrushColor[0], brush.BrushColor[1],
                                       brush.BrushColor[2], 0},
                               -1);
        tip->ApplyProcessor(paint);
        break;
    }
    default:
        return 0;
    }
    // Kinds 0 to 5 have a shape to render; kind 6 has already loaded its tip.
    if (shape)
        shape->RenderToImage(*tip);
    if (!tip->IsValidImage())
        return 0;
    // A width or height of 0 leaves the tip at its own size.
    if (!brush.UseImageSize && w != 0 && h != 0)
        Stretch(*tip, w, h);
    // Dabs lie about a tenth of the tip apart: a tip 25 wide steps 3 pixels. The added 1 keeps the
    // step above 0, which matters because the stroke divides by it.
    m_nDabStepX = tip->Width() / 10 + 1;
    m_nDabStepY = tip->Height() / 10 + 1;
    // Makes the next point place a single dab and not a line from where the last stroke ended.
    m_bStrokeStarted = false;
    m_pBrushTip = std::move(tip);
    // One undo point: the whole stroke undoes in one step.
    if (FCObjLayer* layer = doc->PickPaintLayer())
        doc->RecordUndoStep(new FCCmdLayerUndoPoint(layer));
    return 1;
}

void CPainterView::ContinueBrushStroke(POINT point)
{
    CPainterDoc* doc = GetPainterDoc();
    FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    // A point left of or above the canvas keeps its place: the blend clips the dab.
    ClientToImagePoint(point);
    if (!layer || !m_pBrushTip || !m_pBrushTip->IsValidImage())
        return;
    const PaintBrushProperties& brush = GetToolSettings().PaintBrush;
    // BlendImage takes a percentage: alpha 128 becomes 128 * 100 / 255 = 50. With the fill colour
    // enabled the dabs are applied at 100.
    const int opacity = brush.FillColorEnabled ? 100 : brush.m_blend.Alpha * 100 / 255;
    const FCObjImage& tip = *m_pBrushTip;
    const POINT lp = layer->GetGraphObjPos();
    // The canvas pixels the dabs cover.
    QRect changed;
    auto dab = [&](int x, int y) {
        // Centres the tip on the point in canvas coordinates. The blend needs layer coordinates,
        // while the changed area stays in the canvas's own.
        const int left = x - tip.Width() / 2, top = y - tip.Height() / 2;
        BlendImage(*layer, tip, left - lp.x, top - lp.y, opacity);
        changed |= QRect(left, top, tip.Width(), tip.Height());
    };
    if (!m_bStrokeStarted) {
        dab(point.x, point.y);
        m_bStrokeStarted = true;
    } else {
        const int dx = point.x - m_ptLastDab.x, dy = point.y - m_ptLastDab.y;
        const int nx = std::abs(dx) / m_nDabStepX, ny = std::abs(dy) / m_nDabStepY;
        // Shorter than a step both ways: m_ptLastDab stays put, so slow movements add up until a
        // dab is due.
        if (nx == 0 && ny == 0)
            return;
        // The axis with more steps leads, and the other follows in proportion.
        if (nx < ny) {
            const int sy = dy < 1 ? -m_nDabStepY : m_nDabStepY;
            // Here ny is at least 1, so dy is not 0. With a step of 4, dx 10 and dy 20, x moves 4
            // * 10 / 20 = 2 for each dab.
            const int ix = dx == 0 ? 0 : m_nDabStepY * dx / std::abs(dy);
            for (int k = 0;; ++k) {
                const int y = m_ptLastDab.y + (k + 1) * sy;
                // Stops at the end point without a dab there: from 0 to 20 in steps of 4 the dabs
                // fall at 4, 8, 12 and 16.
                if (sy > 0 ? y >= point.y : y <= point.y)
                    break;
                dab(m_ptLastDab.x + k * ix, y);
            }
        } else {
            // Ties come here too. As not both counts are 0, nx is at least 1 and dx cannot be 0.
            const int sx = dx < 1 ? -m_nDabStepX : m_nDabStepX;
            const int iy = dy == 0 ? 0 : m_nDabStepX * dy / std::abs(dx);
            for (int k = 0;; ++k) {
                const int x = m_ptLastDab.x + (k + 1) * sx;
                if (sx > 0 ? x >= point.x : x <= point.x)
                    break;
                dab(x, m_ptLastDab.y + k * iy);
            }
        }
    }
    m_ptLastDab = point;
    // Repaints just what the dabs covered; parts beyond the canvas are cut off there, and an empty
    // area is ignored.
    CanvasAreaChanged(changed);
    // The dabs change the layer's pixels outside any command: its row's picture follows them
    // (the row's texts and the current row stay).
    if (CLayerListCtrl* list = GetBoundLayerList())
        list->GetModel()->LayerPixelsChanged(layer);
}

// --- bar and frame messages ------------------------------------------------------------------------------

LRESULT CPainterView::OnToolStyleChanged(WPARAM wParam, LPARAM)
{
    CPainterDoc* doc = GetPainterDoc();
    CObj* current = doc ? doc->GetCurrentObject() : nullptr;
    const int family = int(wParam);
    // A style change reaches the current object only if it belongs to the family named in the
    // message.
    if (!current || family == STYLE_FAMILY_NONE || current->GetStyleFamily() != family)
        return 0;
    std::unique_ptr<CObj> copy(current->Clone());
    if (!copy)
        return 0;
    // The settings go onto a copy, which then replaces the current object through the document.
    copy->ApplyOptions(GetToolSettings());
    doc->ReplaceCurrentObject(copy.release(), 1);
    return 0;
}

LRESULT CPainterView::OnMoveLayer(WPARAM wParam, LPARAM lParam)
{
    CPainterDoc* doc = GetPainterDoc();
    FCObjLayer* layer = doc ? doc->GetCanvas().GetCurrentLayer() : nullptr;
    if (layer) {
        const POINT p = layer->GetGraphObjPos();
        doc->ExecuteCommand(
            new FCCmdLayerMove(p.x + int(intptr_t(wParam)), p.y + int(lParam), layer));
    }
    return 1;
}
