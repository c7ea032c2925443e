#include "editor/QuickTools.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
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

enum class Family
{
    None,
    Line,
    Shape
};

Family FamilyOf(int kind)
{
    switch (kind) {
    case 17: case 18: case 19: case 20: case 21: case kArrowToolKind:
        return Family::Line;
    case 22: case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 35:
    case kHighlighterToolKind: case kStepMarkerToolKind:
        return Family::Shape;
    default:
        return Family::None;
    }
}

// The style slot of a kind within its family: the quick tools have their own, the other tools
// share slot 0.
int SlotOf(int kind)
{
    return kind == kArrowToolKind || kind == kHighlighterToolKind || kind == kStepMarkerToolKind
               ? kind
               : 0;
}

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

template <typename Style>
void Swap(Style& shared, std::map<int, Style>& kept, int& current, int coming,
          Style (*initial)(int))
{
    if (current == coming)
        return;
    kept[current] = shared;
    auto it = kept.find(coming);
    shared = it != kept.end() ? it->second : initial(coming);
    current = coming;
}

PenObjStyle InitialLine(int slot)
{
    return slot == kArrowToolKind ? ArrowStyle() : PenObjStyle();
}

ObjStyle InitialShape(int slot)
{
    return slot == kHighlighterToolKind ? FilledStyle(0xFFFFE100, 110)
           : slot == kStepMarkerToolKind ? FilledStyle(0xFFE01B24, 255)
                                         : ObjStyle();
}

} // namespace

void SwitchQuickToolStyle(DrawToolSettings& settings, int, int nToKind)
{
    Kept& kept = KeptStyles();
    switch (FamilyOf(nToKind)) {
    case Family::Line:
        Swap(settings.LineStyle, kept.lines, kept.lineSlot, SlotOf(nToKind), &InitialLine);
        break;
    case Family::Shape:
        Swap(settings.ShapeStyle, kept.shapes, kept.shapeSlot, SlotOf(nToKind), &InitialShape);
        break;
    case Family::None:
        break;
    }
}

bool MakeCensorLayer(const FCObjCanvas& canvas, const RECT& rc, bool bBlur,
                     const CensorProperties& settings, FCObjLayer& layer)
{
    const RECT part{std::max<LONG>(0, std::min(rc.left, rc.right)),
                    std::max<LONG>(0, std::min(rc.top, rc.bottom)),
                    std::min<LONG>(canvas.Width(), std::max(rc.left, rc.right)),
                    std::min<LONG>(canvas.Height(), std::max(rc.top, rc.bottom))};
    if (part.right <= part.left || part.bottom <= part.top)
        return false;
    FCObjLayer picture;
    if (!picture.Create(part.right - part.left, part.bottom - part.top, 32))
        return false;
    std::fill_n(picture.GetMemStart(), picture.GetMemBlockSize(), BYTE(0));
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* below = canvas.GetLayer(i);
        if (!below->Visible)
            continue;
        const POINT p = below->GetGraphObjPos();
        BlendImage(picture, *below, p.x - part.left, p.y - part.top, below->Alpha);
    }
    if (bBlur) {
        // Twice over, so that the box's blocks soften into a blur.
        for (int pass = 0; pass < 2; ++pass) {
            FCPixelBlur_Box blur(std::max(1, settings.BlurRadius) * 2 + 1, true);
            picture.ApplyProcessor(blur);
        }
    } else {
        FCPixelMosaic mosaic(std::max(2, settings.BlockSize));
        picture.ApplyProcessor(mosaic);
    }
    picture.SetGraphObjPos(part.left, part.top);
    picture.Name = bBlur ? "Blur" : "Pixelate";
    layer = picture;
    return true;
}

void CPainterDoc::AddPictureLayer(std::unique_ptr<FCObjLayer> layer)
{
    if (!layer || !layer->IsValidImage())
        return;
    const POINT at = layer->GetGraphObjPos();
    RECT rc{at.x, at.y, at.x + layer->Width(), at.y + layer->Height()};
    FCObjLayer* raw = layer.release();
    ExecuteCommand(new FCCmdLayerAdd(raw, -1), &rc);
    SendHint(editor_ids::HINT_LAYER_ADDED, raw);
}
