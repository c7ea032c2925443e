#include "drawing/ObjectFiles.h"

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CStepMarkerObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/ObjectRenderer.h"
#include "drawing/SettingsKey.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "settings/SettingsFileScope.h"

#include <algorithm>
#include <vector>

namespace {

// The root key of an object file or buffer.
constexpr const char* kObjectRoot = "Object";
// Only a star writes its control point; a plain circle's key has none.
constexpr const char* kCircleControlX = "ControlPointX";

// The object a stored kind code is read back into; null for the codes that are never re-created
// (selection shapes, regions and the kinds without a class of their own).
std::unique_ptr<CObj> NewObjectForType(int type, bool hasControlPoint)
{
    switch (type) {
    case OBJ_PEN:
        return std::make_unique<CPenObj>();
    case OBJ_LINE:
        return std::make_unique<CLineObj>();
    case OBJ_POLYGON:
        return std::make_unique<CPolygonObj>(POLYGON_CLOSED);
    case OBJ_POLYLINE:
        return std::make_unique<CPolygonObj>(POLYGON_POLYLINE);
    case OBJ_BEZIER:
        return std::make_unique<CPolygonObj>(POLYGON_BEZIER);
    case OBJ_CURVE:
        return std::make_unique<CPolygonObj>(POLYGON_CURVE);
    case OBJ_CLOSED_CURVE:
        return std::make_unique<CPolygonObj>(POLYGON_CLOSED_CURVE);
    case OBJ_POLYGON_TYPE5:
        return std::make_unique<CPolygonObj>(POLYGON_NO_PATH);
    case OBJ_BOX:
        return std::make_unique<CBoxObj>();
    case OBJ_BOX_CALLOUT:
        return std::make_unique<CBoxCalloutObj>();
    case OBJ_NOTEPAD:
        return std::make_unique<CNotepadObj>();
    case OBJ_ROUNDRECT:
        return std::make_unique<CRoundRectObj>();
    case OBJ_ROUNDRECT_CALLOUT:
        return std::make_unique<CRoundRectCalloutObj>();
    case OBJ_ELLIPSE:
        return std::make_unique<CEllipseObj>();
    case OBJ_CIRCLE:
        // Stars share the circle's code; their control point tells them apart. The style given
        // here is replaced by the stored one when the object loads.
        if (hasControlPoint)
            return std::make_unique<CExtendedCircleObj>(ObjStyle());
        return std::make_unique<CCircleObj>();
    case OBJ_STAMP:
        return std::make_unique<CImageBoxObj>(STAMP_FILE);
    case OBJ_TEXT:
        return std::make_unique<CTextObj>(ObjTextStyle());
    case OBJ_STEP_MARKER:
        return std::make_unique<CStepMarkerObj>();
    case OBJ_STAMP_TYPE3:
        return std::make_unique<CImageBoxObj>(STAMP_TYPE3);
    case OBJ_CLIP:
        return std::make_unique<CImageBoxObj>(STAMP_CLIP);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<CObj> CreateObjectFromKey(const QString& key)
{
    int type = 0;
    bool hasControlPoint = false;
    {
        SettingsKey k(key, SettingsKey::ForReading);
        if (!k.IsOpen() || !k.ReadInt(objkeys::ObjectType, type))
            return nullptr;
        int control = 0;
        hasControlPoint = type == OBJ_CIRCLE && k.ReadInt(kCircleControlX, control);
    }
    std::unique_ptr<CObj> obj = NewObjectForType(type, hasControlPoint);
    if (!obj || !obj->Load(key))
        return nullptr;
    return obj;
}

std::unique_ptr<CObj> LoadObjectFromFile(const QString& path)
{
    SettingsFileScope session;
    if (!session.IsOpen() || !LoadSettingsTreeFromFile(FALSE, path))
        return nullptr;
    return CreateObjectFromKey(kObjectRoot);
}

bool SaveObjectToFile(const CObj& obj, const QString& path)
{
    SettingsFileScope session;
    return session.IsOpen() && obj.Save(kObjectRoot) && SaveSettingsTreeToFile(FALSE, path);
}

bool SaveObjectToBuffer(const CObj& obj, std::vector<BYTE>& out)
{
    SettingsFileScope session;
    if (!session.IsOpen() || !obj.Save(kObjectRoot))
        return false;
    DWORD size = 0;
    SaveSettingsTreeToBuffer(FALSE, nullptr, 0, size); // asks the size
    if (size <= 4)
        return false;
    std::vector<BYTE> data(size);
    if (!SaveSettingsTreeToBuffer(FALSE, data.data(), size, size))
        return false;
    out = std::move(data);
    return true;
}

std::unique_ptr<CObj> LoadObjectFromBuffer(const BYTE* pData, size_t nBytes, size_t& nUsed)
{
    nUsed = 0;
    SettingsFileScope session;
    if (!session.IsOpen())
        return nullptr;
    // The record's length field is 32 bits: a larger buffer cannot hold a longer record.
    const DWORD available = DWORD(std::min<size_t>(nBytes, 0xFFFFFFFFu));
    DWORD used = 0;
    const bool parsed = LoadSettingsTreeFromBuffer(FALSE, pData, available, used);
    nUsed = used;
    if (!parsed)
        return nullptr;
    return CreateObjectFromKey(kObjectRoot);
}

// Drawn without antialiasing by the shape renderer, not by the object's own rendering, so an
// image box (which holds no shape style) draws nothing into its picture.
std::unique_ptr<FCObjImage> CreateObjectFileThumbnail(const QString& path, int nWidth, int nHeight)
{
    const std::unique_ptr<CObj> obj = LoadObjectFromFile(path);
    if (!obj)
        return nullptr;
    FCObjImage picture;
    RenderObject(obj.get(), &picture, nullptr, 0);
    return CreateThumbnailBitmap(picture, false, nWidth, nHeight);
}
