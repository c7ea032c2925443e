/*
 * Turns shapes, picture files, fills and gradients into commands run on one canvas, m_Canvas,
 * which starts with a screenshot as its 32-bit layer. The drawing and filling methods build a
 * command and pass it to RunCanvasCommand, which executes it and then reports a Refresh through
 * OnUpdate; those that add, change or merge layers send a second, more specific hint. Loading,
 * restarting, darkening and cropping drive the canvas directly. The darkening is a command as
 * well, remembered by its pointer so that it can be taken back while it is still the newest one.
 * Pictures that cannot be loaded are dropped before a command exists, so they leave no undo step.
 */
#include "capturewindows/CSnapShotCanvas.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/DrawStyles.h"
#include "effects/LookupTableAdjust.h"
#include "imaging/FCPixelFill.h"
#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/gdiplus/GdiplusPath.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// The darkening of the areas not yet chosen: brightness level 0 on all three channels halves
// every colour value.
constexpr int kDarkenLevel = 0;
constexpr int kAllChannels = 7;

// Right and bottom are exclusive, so touching edges already count as empty: {10, 10, 10, 50} has
// no width. Reversed edges are empty too.
bool IsEmptyBox(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// The area a shape's outline encloses (freehand, polygon, closed curve) on the canvas.
QRegion OutlineRegion(const CObj& shape)
{
    RECT box{0, 0, 0, 0};
    shape.GetBoundingRect(&box);
    Gdiplus::GraphicsPath path;
    // The outline is built from the box's size alone, relative to its top left corner, so the
    // region has to be moved afterwards: with a box at left 100, outline x 5 becomes canvas x 105.
    // With the odd-even rule, a part that a self-crossing outline encloses twice is left out.
    shape.AddOutline(path, box.right - box.left, box.bottom - box.top, true);
    const QPolygon polygon = path.ToQPainterPath().toFillPolygon().toPolygon();
    return QRegion(polygon, Qt::OddEvenFill).translated(box.left, box.top);
}

// An empty path, a failed load and an invalid image all give null, so callers need only one test
// before they build a command.
std::unique_ptr<FCObjImage> LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto picture = std::make_unique<FCObjImage>();
    if (!picture->Load(QFile::encodeName(path).toStdString()) || !picture->IsValidImage())
        return nullptr;
    return picture;
}

// A hatch of the canvas's size in the two colours, made opaque.
std::unique_ptr<FCObjImage> HatchPicture(const FillProperties& fill, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const auto opaque = [](COLORREF c) {
        return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
    };
    const Gdiplus::HatchBrush brush(Gdiplus::HatchStyle(fill.HatchStyle), opaque(fill.HatchFore),
                                    opaque(fill.HatchBack));
    QImage hatch(width, height, QImage::Format_ARGB32);
    const QRectF area(0, 0, width, height);
    // The new image's pixels are uninitialised. The opaque brush overwrites all of them, and the
    // painter is ended before the image is read.
    QPainter painter(&hatch);
    painter.fillRect(area, brush.ToQBrush(area));
    painter.end();
    auto picture = std::make_unique<FCObjImage>();
    if (!picture->FromQImage(hatch, 32))
        return nullptr;
    return picture;
}

} // namespace

// Swaps red and blue, since COLORREF holds red in its lowest byte and RGBQUAD starts with blue.
// The top byte is carried into rgbReserved: 0x80332211 gives red 0x11, green 0x22, blue 0x33 and
// reserved 0x80. A colour made with RGB() therefore arrives with reserved 0.
RGBQUAD PixelColourOf(COLORREF colour)
{
    return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), BYTE(colour >> 24)};
}

// One selection for the whole process, shared by all canvases and created at the first call.
// CropCanvasToSelection overwrites it each time it runs.
FCObjSelect& LastOverlaySelection()
{
    static FCObjSelect last;
    return last;
}

CSnapShotCanvas::CSnapShotCanvas() : m_Canvas(kUndoLevel) {}

CSnapShotCanvas::~CSnapShotCanvas() = default;

void CSnapShotCanvas::Update(int hint, const void* object)
{
    if (OnUpdate)
        OnUpdate(hint, object);
}

bool CSnapShotCanvas::LoadOverlayImage(FCObjImage image, bool bSelectAll)
{
    if (!image.IsValidImage())
        return false;
    auto layer = std::make_unique<FCObjLayer>();
    if (image.ColorBits() == 24) {
        // The screenshot straight into the layer's 32-bit rows, opaque, in one pass: this is on
        // the way from the hotkey to the overlay's first paint.
        if (!layer->Create(image.Width(), image.Height(), 32))
            return false;
        // Row pointers are fetched anew for each line, so nothing is assumed about padding between
        // rows. Within a row, pixel 10 is read at byte 30 and written at byte 40.
        for (int y = 0; y < image.Height(); ++y) {
            const BYTE* s = image.GetBits(0, y);
            BYTE* d = layer->GetBits(0, y);
            for (int x = 0; x < image.Width(); ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 0xFF;
            }
        }
    } else if (image.ColorBits() == 32) {
        // Assigns only the image part of the layer; the members FCObjLayer adds keep their fresh
        // values. The picture may be emptied by the move, which is why the size is taken from the
        // layer further down.
        static_cast<FCObjImage&>(*layer) = std::move(image);
    } else {
        CopyImageState(*layer, image);
        if (layer->ColorBits() != 32)
            layer->ConvertToTrueColor(32);
        // Tested again because the conversion's outcome shows only in the resulting depth. On
        // failure the canvas has not been touched yet.
        if (layer->ColorBits() != 32)
            return false;
    }
    m_Canvas.SetCanvasSize(layer->Width(), layer->Height());
    layer->SetGraphObjPos(0, 0);
    m_Canvas.ExecuteCommand(std::make_unique<FCCmdLayerAdd>(layer.release(), -1));
    if (bSelectAll)
        m_Canvas.ExecuteCommand(std::make_unique<FCCmdSelectionCanvasAll>());
    Update(overlayhint::Reload, nullptr);
    return true;
}

// Starts again from a copy of layer 0 and drops the rest. The darkening is undone first, so that
// the copy is taken from the restored pixels, and the copy is made before Reset, which discards
// the canvas's own layers. Without a layer nothing is reset and no update is sent.
void CSnapShotCanvas::RestartCapture(bool bSelectAll)
{
    UndoDarkening();
    const FCObjLayer* first = m_Canvas.GetLayer(0);
    if (!first)
        return;
    auto layer = std::make_unique<FCObjLayer>(*first);
    m_Canvas.Reset();
    m_bDarkened = false;
    m_pDarkening = nullptr;
    m_Canvas.SetCanvasSize(layer->Width(), layer->Height());
    layer->SetGraphObjPos(0, 0);
    m_Canvas.ExecuteCommand(std::make_unique<FCCmdLayerAdd>(layer.release(), -1));
    if (bSelectAll)
        m_Canvas.ExecuteCommand(std::make_unique<FCCmdSelectionCanvasAll>());
    Update(overlayhint::Refresh, nullptr);
}

void CSnapShotCanvas::Darken()
{
    auto cmd = std::make_unique<FCCmdImgPixelProcessor>(
        new FCPixelBrightness(kDarkenLevel, kAllChannels));
    // Taken before the move, which empties cmd. The pointer is only compared in UndoDarkening and
    // not dereferenced, so it does not keep the command alive.
    m_pDarkening = cmd.get();
    m_Canvas.ExecuteCommand(std::move(cmd));
    m_bDarkened = true;
    Update(overlayhint::Refresh, nullptr);
}

// Undo takes back the newest command, so it is called only when that command is the darkening:
// with three commands on the list, index 2 is compared. Otherwise just the flag and pointer are
// cleared. No update is sent, so the caller has to report the change.
void CSnapShotCanvas::UndoDarkening()
{
    if (!m_bDarkened)
        return;
    const int n = m_Canvas.GetUndoCount();
    if (n > 0 && m_Canvas.GetUndoCommand(n - 1) == m_pDarkening)
        m_Canvas.Undo();
    m_bDarkened = false;
    m_pDarkening = nullptr;
}

// The area goes only to the OnUpdate listener and does not limit the command; null means none was
// given. Callers pass addresses of local rectangles, so a listener must not keep the pointer after
// it returns.
void CSnapShotCanvas::RunCanvasCommand(std::unique_ptr<FCCmdArtPrider> cmd, const RECT* area)
{
    if (!cmd)
        return;
    m_Canvas.ExecuteCommand(std::move(cmd));
    Update(overlayhint::Refresh, area);
}

void CSnapShotCanvas::CropCanvasToSelection(COLORREF fill)
{
    FCObjSelect& last = LastOverlaySelection();
    // Saved before the crop, so the remembered selection is in the coordinates of the uncropped
    // canvas. With nothing selected the saved one is cleared and the canvas stays as it is.
    last = m_Canvas.GetSelection();
    if (!m_Canvas.HasSelection()) {
        last.ClearSelection();
        return;
    }
    const RECT box = m_Canvas.GetSelection().GetCanvasRect();
    m_Canvas.ExecuteCommand(std::make_unique<FCCmdCanvasCropEx>(m_Canvas, box.left, box.top,
                                                                box.right, box.bottom, fill));
}

bool CSnapShotCanvas::SelectMagicWandAt(POINT pt, int nTolerance, int bContiguous, int nMode)
{
    // Width and height are exclusive limits: on a canvas 800 wide, x 799 is accepted and 800 is
    // refused without running a command.
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_Canvas.Width() || pt.y >= m_Canvas.Height())
        return false;
    RunCanvasCommand(std::make_unique<FCCmdSelectionCreateMagicWand>(nMode, pt.x, pt.y,
                                                                     nTolerance, bContiguous));
    return true;
}

bool CSnapShotCanvas::CommitImageFileAsSelection(const QString& path, int nTolerance, int nMode,
                                                 const RECT& rc, COLORREF crKey)
{
    // Read once here, so that a missing or damaged file leaves no command on the undo list.
    std::unique_ptr<FCObjImage> picture = LoadPicture(path);
    if (!picture)
        return false;
    picture->SetGraphObjPos(rc.left, rc.top);
    // The key has blue in the lowest byte, the reverse of COLORREF: RGB(0x11, 0x22, 0x33), stored
    // as 0x332211, becomes 0x112233. The path given to the command is empty because the loaded
    // picture is handed over instead.
    const DWORD key = DWORD(GetBValue(crKey)) | DWORD(GetGValue(crKey)) << 8 |
                      DWORD(GetRValue(crKey)) << 16;
    RunCanvasCommand(std::make_unique<FCCmdSelectionCreateImage>(
        nMode, std::filesystem::path(), nTolerance, key, rc, picture.release()));
    return true;
}

void CSnapShotCanvas::CommitRegionAsSelection(const QRegion& region, int nMode)
{
    RunCanvasCommand(std::make_unique<FCCmdSelectionCreateHRGN>(nMode, region));
}

// A shape with a style becomes a layer of its own, and nMode is then ignored; one without a style
// only changes the selection.
void CSnapShotCanvas::CommitShape(std::unique_ptr<CObj> obj, int nMode)
{
    if (!obj)
        return;
    if (obj->HasStyle())
        AddOverlayObjectLayer(std::move(obj));
    else
        CommitShapeAsSelection(std::move(obj), nMode);
}

void CSnapShotCanvas::CommitShapeAsSelection(std::unique_ptr<CObj> obj, int nMode)
{
    if (!obj)
        return;
    RECT box{0, 0, 0, 0};
    obj->GetBoundingRect(&box);
    std::unique_ptr<FCCmdArtPrider> cmd;
    // A shape without width or height clears the selection, whatever nMode says.
    if (IsEmptyBox(box)) {
        cmd = std::make_unique<FCCmdSelectionClear>();
    } else {
        switch (obj->GetSelectionShape()) {
        case SelectionShape::Picture: {
            const auto* image = dynamic_cast<const CImageBoxObj*>(obj.get());
            const ObjSelectStyle* style = image ? image->GetSelectStyle() : nullptr;
            std::unique_ptr<FCObjImage> picture =
                style ? LoadPicture(style->m_strExternalFile) : nullptr;
            // Without a style or a readable picture the existing selection is kept, unlike the
            // empty box above, which clears it.
            if (!picture)
                return;
            picture->SetGraphObjPos(box.left, box.top);
            // White is the same in either byte order, so no red and blue swap is needed here.
            const DWORD whiteKey = 0xFFFFFF;
            cmd = std::make_unique<FCCmdSelectionCreateImage>(nMode, std::filesystem::path(), 0,
                                                              whiteKey, box, picture.release());
            break;
        }
        case SelectionShape::Ellipse:
            cmd = std::make_unique<FCCmdSelectionCreateEllipse>(nMode, box);
            break;
        case SelectionShape::Outline:
            cmd = std::make_unique<FCCmdSelectionCreateHRGN>(nMode, OutlineRegion(*obj));
            break;
        default:
            cmd = std::make_unique<FCCmdSelectionCreateRect>(nMode, box);
            break;
        }
    }
    // The commands above hold copies of the box, the region or the picture, so the shape can be
    // destroyed before they run.
    obj.reset();
    RunCanvasCommand(std::move(cmd));
}

// Null is passed on to the vector layer as its new object, whereas CommitShape ignores it. An
// unstyled shape always replaces the selection.
void CSnapShotCanvas::CommitObjectToVectorLayer(std::unique_ptr<CObj> obj, int bRender)
{
    if (!obj || obj->HasStyle())
        SetVectorLayerObject(std::move(obj), bRender);
    else
        CommitShapeAsSelection(std::move(obj), SELECTION_REPLACE);
}

// Does nothing unless the current layer is a vector layer; the object is then destroyed with its
// pointer. Otherwise ownership passes to the command, and the listener gets Refresh first and
// LayerChanged second.
void CSnapShotCanvas::SetVectorLayerObject(std::unique_ptr<CObj> obj, int bRender)
{
    auto* layer = dynamic_cast<FCObjVectorLayer*>(m_Canvas.GetCurrentLayer());
    if (!layer)
        return;
    const RECT area{0, 0, layer->Width(), layer->Height()};
    RunCanvasCommand(std::make_unique<FCCmdLayerSetObject>(layer, obj.release(), bRender), &area);
    Update(overlayhint::LayerChanged, layer);
}

void CSnapShotCanvas::AddOverlayObjectLayer(std::unique_ptr<CObj> obj)
{
    // No object means an opaque white layer as large as the canvas.
    if (!obj) {
        AddOverlayBlankLayer(RECT{0, 0, m_Canvas.Width(), m_Canvas.Height()}, 0xFFFFFFFF);
        return;
    }
    auto layer = std::make_unique<FCObjVectorLayer>(obj.release());
    if (!layer->IsValidImage())
        return;
    // Kept because release() empties the smart pointer, while the LayerAdded hint after the
    // command still needs the layer's address.
    FCObjLayer* added = layer.get();
    const RECT area{0, 0, layer->Width(), layer->Height()};
    RunCanvasCommand(std::make_unique<FCCmdLayerAdd>(layer.release(), -1), &area);
    Update(overlayhint::LayerAdded, added);
}

void CSnapShotCanvas::AddOverlayBlankLayer(const RECT& rc, COLORREF colour)
{
    auto layer = std::make_unique<FCObjLayer>();
    // The layer is only as large as the rectangle and is then moved to its corner: {10, 20, 110,
    // 70} gives 100 by 50 pixels at (10, 20).
    if (!layer->Create(rc.right - rc.left, rc.bottom - rc.top, 32))
        return;
    FCPixelFillColor blank(PixelColourOf(colour), 0);
    layer->ApplyProcessor(blank);
    layer->SetGraphObjPos(rc.left, rc.top);
    FCObjLayer* added = layer.get();
    RunCanvasCommand(std::make_unique<FCCmdLayerAdd>(layer.release(), -1), &rc);
    Update(overlayhint::LayerAdded, added);
}

void CSnapShotCanvas::MergeAllLayers()
{
    // Lists every layer index before the command runs; three layers give 0, 1, 2. A single layer
    // is not treated specially.
    std::vector<int> all;
    for (int i = 0; i < m_Canvas.GetLayerCount(); ++i)
        all.push_back(i);
    RunCanvasCommand(std::make_unique<FCCmdLayerMerge>(std::move(all)));
    Update(overlayhint::Merged, nullptr);
}

bool CSnapShotCanvas::FillCurrentLayer(const FillProperties& fill)
{
    FCObjLayer* layer = m_Canvas.GetCurrentLayer();
    if (!layer || !layer->IsValidImage())
        return false;
    // A vector layer that holds an object is refused; one without an object is filled like an
    // ordinary layer.
    if (auto* vector = dynamic_cast<FCObjVectorLayer*>(layer); vector && vector->GetObject())
        return false;
    const int opacity = fill.m_blend.Alpha;
    const RECT whole{0, 0, layer->Width(), layer->Height()};
    switch (fill.FillType) {
    case 0: {
        RGBQUAD colour = PixelColourOf(fill.FillColor);
        // The opacity replaces whatever the colour's top byte held. The cast keeps eight bits, so
        // only 0 to 255 pass unchanged.
        colour.rgbReserved = BYTE(opacity);
        RunCanvasCommand(std::make_unique<FCCmdMaskColor>(colour), &whole);
        break;
    }
    case 2: {
        // The hatch is made as large as the canvas, not the layer, and its refresh carries no
        // area.
        std::unique_ptr<FCObjImage> hatch =
            HatchPicture(fill, m_Canvas.Width(), m_Canvas.Height());
        if (!hatch)
            return false;
        RunCanvasCommand(std::make_unique<FCCmdImgPixelProcessor>(
            new FCPixelFillPattern(std::move(hatch), opacity, false)));
        break;
    }
    case 3: {
        std::unique_ptr<FCObjImage> picture = LoadPicture(fill.m_strExternalFile);
        if (!picture)
            return false;
        RunCanvasCommand(std::make_unique<FCCmdImgPixelProcessor>(new FCPixelFillPattern(
                             std::move(picture), opacity, fill.OnlyTexture != 0)),
                         &whole);
        break;
    }
    // Fill type 1 ends here too, as does any unknown value; no command is run and no hint is sent.
    default:
        return false;
    }
    Update(overlayhint::LayerChanged, m_Canvas.GetCurrentLayer());
    return true;
}

// GradientKind alone picks the command, and all six take the same arguments; FillType is not
// looked at. The opacity travels separately from the two colours. An unknown kind returns false
// before anything runs, and success sends only a Refresh without an area.
bool CSnapShotCanvas::CommitGradient(const FillProperties& fill, POINT ptStart, POINT ptEnd)
{
    const RGBQUAD from = PixelColourOf(fill.GradientFore);
    const RGBQUAD to = PixelColourOf(fill.GradientBack);
    const int alpha = fill.m_blend.Alpha;
    constexpr int kClamped = 0;
    std::unique_ptr<FCCmdArtPrider> cmd;
    switch (fill.GradientKind) {
    case 0:
        cmd = std::make_unique<FCCmdMaskGradientLine>(from, to, kClamped, alpha, ptStart, ptEnd);
        break;
    case 1:
        cmd = std::make_unique<FCCmdMaskGradientBiLine>(from, to, kClamped, alpha, ptStart, ptEnd);
        break;
    case 2:
        cmd = std::make_unique<FCCmdMaskGradientConicalSym>(from, to, kClamped, alpha, ptStart,
                                                            ptEnd);
        break;
    case 3:
        cmd = std::make_unique<FCCmdMaskGradientConicalASym>(from, to, kClamped, alpha, ptStart,
                                                             ptEnd);
        break;
    case 4:
        cmd = std::make_unique<FCCmdMaskGradientRadial>(from, to, kClamped, alpha, ptStart, ptEnd);
        break;
    case 5:
        cmd = std::make_unique<FCCmdMaskGradientRect>(from, to, kClamped, alpha, ptStart, ptEnd);
        break;
    default:
        return false;
    }
    RunCanvasCommand(std::move(cmd));
    return true;
}
