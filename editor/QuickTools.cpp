/*
 * Gives the quick tools their own drawing styles and turns a part of the picture into a blurred or
 * pixelated layer. On a tool change the style family picks the shared line or shape record, and
 * the style slot picks which kept style is swapped into it. The kept styles and current slots are
 * one static set for the whole process, so the calls must keep passing the same settings record.
 * Censoring works on a flattened copy of the canvas and only fills the caller's layer; adding a
 * layer to the document is a separate step that goes through a command.
 */
#include "editor/QuickTools.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/ToolKinds.h"
#include "drawing/DrawStyles.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "effects/Blur.h"
#include "effects/DisplacementPattern.h"
#include "imaging/AlphaComposite.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace Gdiplus;

namespace {

PenObjStyle ArrowStyle()
{
    PenObjStyle style;
    style.m_pen = std::make_unique<Pen>(Color(0xFFE01B24), 4.0f);
    const AdjustableArrowCap head(4.0f, 4.0f, true);
    style.m_pen->SetCustomEndCap(&head);
    style.m_shadow->UseShadow = 0;
    return style;
}

// A shape filled with one colour at an opacity (0..255), without outline or shadow: the
// highlighter's translucent yellow (the letters under it stay readable), the markers' red.
ObjStyle FilledStyle(ARGB colour, int alpha)
{
    ObjStyle style;
    style.UsePen = 0;
    style.m_brush = std::make_unique<SolidBrush>(Color(colour));
    style.m_blend->Alpha = alpha;
    style.m_shadow->UseShadow = 0;
    return style;
}

// The styles kept aside, by slot, and the slot each shared record holds now (user-interface
// thread only, as the settings are).
struct Kept
{
    // The entry of the current slot may be missing or out of date, because the live style is in
    // the shared record until the next swap.
    std::map<int, PenObjStyle> lines;
    std::map<int, ObjStyle> shapes;
    int lineSlot = 0;
    int shapeSlot = 0;
};

Kept& KeptStyles()
{
    static Kept kept;
    return kept;
}

// Example: with slot 0 current and the arrow coming for the first time, the shared style is stored
// under 0 and ArrowStyle() fills the record. Going back stores the edited arrow under its slot and
// restores entry 0.
template <typename Style>
void Swap(Style& shared, std::map<int, Style>& kept, int& current, int coming,
          Style (*initial)(int))
{
    if (current == coming)
        return;
    // Has to come before the record is overwritten, or the edits made with the leaving tool would
    // be lost.
    kept[current] = shared;
    auto it = kept.find(coming);
    shared = it != kept.end() ? it->second : initial(coming);
    current = coming;
}

PenObjStyle InitialLine(int slot)
{
    return slot == ToolKindNumber(ToolKind::Arrow) ? ArrowStyle() : PenObjStyle();
}

ObjStyle InitialShape(int slot)
{
    // The highlighter's 110 of 255 is about 43 % opacity; the step marker is fully opaque.
    return slot == ToolKindNumber(ToolKind::Highlighter) ? FilledStyle(0xFFFFE100, 110)
           : slot == ToolKindNumber(ToolKind::StepMarker) ? FilledStyle(0xFFE01B24, 255)
                                                          : ObjStyle();
}

} // namespace

void SwitchQuickToolStyle(DrawToolSettings& settings, int nToKind)
{
    Kept& kept = KeptStyles();
    switch (StyleFamilyOf(nToKind)) {
    case ToolFamily::Line:
        Swap(settings.LineStyle, kept.lines, kept.lineSlot, StyleSlotOf(nToKind), &InitialLine);
        break;
    case ToolFamily::Shape:
        Swap(settings.ShapeStyle, kept.shapes, kept.shapeSlot, StyleSlotOf(nToKind), &InitialShape);
        break;
    default:
        break;
    }
}

bool MakeCensorLayer(const FCObjCanvas& canvas, const RECT& rc, bool bBlur,
                     const CensorProperties& settings, FCObjLayer& layer)
{
    // Puts the corners in order, since a box may be dragged in any direction, then clips. On a
    // canvas 40 wide, left 50 and right -10 become 0 and 40.
    const RECT part{std::max<LONG>(0, std::min(rc.left, rc.right)),
                    std::max<LONG>(0, std::min(rc.top, rc.bottom)),
                    std::min<LONG>(canvas.Width(), std::max(rc.left, rc.right)),
                    std::min<LONG>(canvas.Height(), std::max(rc.top, rc.bottom))};
    if (part.right <= part.left || part.bottom <= part.top)
        return false;
    // The visible picture over transparent black, the box's part of it alone.
    FCObjImage flat;
    canvas.FlattenVisibleLayers(flat, 0, 0);
    FCObjLayer picture;
    if (!flat.IsValidImage() || !flat.GetSubBlock(&picture, part))
        return false;
    if (bBlur) {
        // Twice over, so that the box's blocks soften into a blur.
        for (int pass = 0; pass < 2; ++pass) {
            // The width is always odd, so the box has a centre pixel: radius 3 gives 7, and a
            // radius of 0 or less counts as 1 and gives 3.
            FCPixelBlur_Box blur(std::max(1, settings.BlurRadius) * 2 + 1, true);
            picture.ApplyProcessor(blur);
        }
    } else {
        // At least 2, as blocks of one pixel would leave the picture unchanged.
        FCPixelMosaic mosaic(std::max(2, settings.BlockSize));
        picture.ApplyProcessor(mosaic);
    }
    // Uses the clipped corner, not the box's own, so that the result lies exactly over the pixels
    // it was cut from.
    picture.SetGraphObjPos(part.left, part.top);
    picture.Name = bBlur ? "Blur" : "Pixelate";
    layer = picture;
    return true;
}

// Takes ownership in every case: a null or invalid layer is dropped without a command or a hint.
void CPainterDoc::AddPictureLayer(std::unique_ptr<FCObjLayer> layer)
{
    if (!layer || !layer->IsValidImage())
        return;
    const POINT at = layer->GetGraphObjPos();
    RECT rc{at.x, at.y, at.x + layer->Width(), at.y + layer->Height()};
    // Position and size are read before this, as the pointer is empty after release. The raw
    // pointer goes to the command first, and the hint follows once the command has run.
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(editor_ids::HINT_LAYER_ADDED, raw);
}
