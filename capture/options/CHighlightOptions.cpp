/*
 * Keeps the highlight settings as separate registry values under the key the caller gives. Save
 * creates that key, while Load only opens it. Both chain their steps with &&, so a failure skips
 * the steps after it, but values already written or read stay as they are.
 */
#include "capture/options/CHighlightOptions.h"

#include "platform/registry/CBCGPRegistry.h"

namespace {

const char* const kAlpha = "Alpha";
const char* const kIdShape = "IdShape";
const char* const kShapeSize = "ShapeSize";
const char* const kHighlightFile = "HighlightFile";
const char* const kShapeColor = "ShapeColor";
const char* const kHighlight = "Highlight";

} // namespace

BOOL CHighlightOptions::Save(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && reg.Write(kAlpha, Alpha) && reg.Write(kIdShape, IdShape) &&
           reg.Write(kShapeSize, ShapeSize) && reg.Write(kHighlightFile, HighlightFile) &&
           reg.Write(kShapeColor, DWORD(ShapeColor)) && reg.Write(kHighlight, Highlight);
}

BOOL CHighlightOptions::Load(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    // Starts as the current colour, so a load that stops before the colour is read writes the same
    // value back to ShapeColor.
    DWORD color = ShapeColor;
    // If IdShape cannot be read, Alpha already has its stored value while ShapeSize and the
    // settings after it are not touched.
    const BOOL ok = reg.Open(key) && reg.Read(kAlpha, Alpha) && reg.Read(kIdShape, IdShape) &&
                    reg.Read(kShapeSize, ShapeSize) && reg.Read(kHighlightFile, HighlightFile) &&
                    reg.Read(kShapeColor, color) && reg.Read(kHighlight, Highlight);
    ShapeColor = COLORREF(color);
    return ok;
}

void CHighlightOptions::CopyFrom(const CHighlightOptions& other)
{
    Alpha = other.Alpha;
    HighlightFile = other.HighlightFile;
    IdShape = other.IdShape;
    ShapeSize = other.ShapeSize;
    ShapeColor = other.ShapeColor;
    Highlight = other.Highlight;
}
