#pragma once
// The editor's side of the quick tools (arrow, highlighter, pixelate, blur, step markers).
//
// The arrow, the highlighter and the step markers draw with the line and shape styles that the
// line and shape bars edit, but each keeps a style of its own: when the tool changes, the
// leaving tool's style is kept aside and the coming tool's is put in the shared record, so that
// the bar shows and edits the chosen tool's settings (an arrow stays red with a head, a
// highlight stays translucent yellow without a border) while the line and rectangle tools keep
// theirs.

#include "platform/base/WinTypes.h"

class FCObjCanvas;
class FCObjLayer;
struct CensorProperties;
struct DrawToolSettings;

// Puts the coming kind's style in the shared record its bar edits, keeping the leaving one's.
void SwitchQuickToolStyle(DrawToolSettings& settings, int nToKind);

// The visible picture inside the rectangle (canvas pixels, clipped to the canvas), pixelated in
// blocks of the settings' size or blurred with their radius, as a layer placed over it; false
// (the layer untouched) when the rectangle holds no canvas pixel.
bool MakeCensorLayer(const FCObjCanvas& canvas, const RECT& rc, bool bBlur,
                     const CensorProperties& settings, FCObjLayer& layer);
