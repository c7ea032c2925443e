/*
 * Keeps a box that shows a stamp, a framed stamp, a clip or a selection, and turns stamp files
 * into pixels. The constructor settles ObjectType and which settings record exists; StampType
 * decides which record Load reads and whether RenderToImage has anything to do. RenderToImage
 * loads the picture, fits it to the box or lets BuildFrame lay it around the edges, and hands over
 * the result with its position. The object owns its records and its picture, so CopyTo copies them
 * deeply.
 */
#include "drawing/CImageBoxObj.h"

#include "drawing/DrawSurfaces.h"
#include "drawing/ObjectRenderer.h"
#include "platform/registry/OptionFields.h"

namespace {

int g_imageBoxTrackerCounter = 0;

constexpr const char* kStampProperties = "\\StampProperties";
constexpr const char* kClipProperties = "\\ClipProperties";
constexpr const char* kStampType = "StampType";
constexpr const char* kFrameWidth = "FrameWidth";

// Drag feedback pens (GDI colours) and the handle modes that show none.
constexpr COLORREF kWhitePen = 0xFFFFFF;
// A COLORREF keeps red in its lowest byte, so this value is red, not blue.
constexpr COLORREF kRedPen = 0x0000FF;
constexpr int kFeedbackPenWidth = 3;
constexpr int kHandleNoFeedback1 = 3;
constexpr int kHandleNoFeedback2 = 4;

} // namespace

CImageBoxObj::CImageBoxObj(const StampProperties& props, int stampType)
    : StampType(stampType), m_pStamp(std::make_unique<StampProperties>(props))
{
    ObjectType = OBJ_STAMP;
}

CImageBoxObj::CImageBoxObj(const ObjSelectStyle& style, int stampType)
    : CBoxObj(style), StampType(stampType)
{
    ObjectType = OBJ_IMAGEBOX_SELECTION;
}

CImageBoxObj::CImageBoxObj(const ClipProperties& props, int stampType)
    : StampType(stampType), m_pClip(std::make_unique<ClipProperties>(props))
{
    ObjectType = OBJ_CLIP;
}

CImageBoxObj::CImageBoxObj(int stampType) : StampType(stampType)
{
    ObjectType = OBJ_STAMP;
}

// Replaces a record only where one exists, so a clip does not gain stamp settings. Pointers
// obtained earlier from GetStampProperties or GetClipProperties are invalid afterwards.
void CImageBoxObj::ApplyOptions(const DrawToolSettings& settings)
{
    CBoxObj::ApplyOptions(settings);
    if (m_pStamp)
        m_pStamp = std::make_unique<StampProperties>(settings.Stamp);
    if (m_pClip)
        m_pClip = std::make_unique<ClipProperties>(settings.Clip);
}

void CImageBoxObj::DrawTracker(CDC* pDC)
{
    if (!pDC)
        return;
    AdvanceTrackerCounter(g_imageBoxTrackerCounter);
    const COLORREF oldText = pDC->SetTextColor(0x0000FF);
    AntsPhase = g_imageBoxTrackerCounter++;
    // The corners are joined in one round, so the dash phase runs on from side to side.
    const POINT a = UpLeft, b{DownRight.x, UpLeft.y}, c = DownRight, d{UpLeft.x, DownRight.y};
    DrawAntsLine(pDC, a, b);
    DrawAntsLine(pDC, b, c);
    DrawAntsLine(pDC, c, d);
    DrawAntsLine(pDC, d, a);
    pDC->SetTextColor(oldText);
}

// Drag feedback that shows on any background: inverted outlines, nothing filled.
void CImageBoxObj::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // R2_NOT inverts the pixels already there and ignores the pen's colour, so only its width
    // shows; drawing the same outline again removes it.
    const int oldRop = pDC->SetROP2(R2_NOT);
    const GdiBrushSpec oldBrush = pDC->SelectBrush(GdiBrushSpec{true, 0});
    GdiPenSpec oldPen;
    if (HandleType == HANDLE_TRANSFORM) {
        oldPen = pDC->SelectPen(GdiPenSpec{PS_SOLID, 1, kWhitePen});
        // An unrotated box shows nothing in this mode. Otherwise the corners are taken relative to
        // the centre, because RotatePoint turns about the origin, and are shifted back afterwards.
        if (Rotate != 0) {
            RECT r{0, 0, 0, 0};
            GetBoundingRect(&r);
            const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            POINT corners[4] = {
                UpLeft, {DownRight.x, UpLeft.y}, DownRight, {UpLeft.x, DownRight.y}};
            for (POINT& p : corners) {
                const POINT t = RotatePoint(p.x - c.x, p.y - c.y, Rotate);
                p = POINT{t.x + c.x, t.y + c.y};
            }
            pDC->Polygon(corners, 4);
        }
    } else {
        oldPen = pDC->SelectPen(GdiPenSpec{PS_SOLID, kFeedbackPenWidth, kRedPen});
        if (HandleType != kHandleNoFeedback1 && HandleType != kHandleNoFeedback2) {
            RECT r{0, 0, 0, 0};
            GetBoundingRect(&r);
            pDC->Rectangle(r.left, r.top, r.right, r.bottom);
        }
    }
    pDC->SelectPen(oldPen);
    pDC->SelectBrush(oldBrush);
    pDC->SetROP2(oldRop);
}

void CImageBoxObj::RenderToImage(FCObjImage& img)
{
    // Every early return in this method leaves img as it was.
    if (!HasStyle() || (StampType != STAMP_FILE_FRAME && StampType != STAMP_FILE) || !m_pStamp ||
        m_pStamp->m_strExternalFile.isEmpty())
        return;
    FCObjImage picture;
    if (!picture.Load(m_pStamp->m_strExternalFile.toStdString()))
        return;
    if (picture.ColorBits() != 32)
        picture.ConvertToTrueColor(32);
    RECT r{0, 0, 0, 0};
    GetBoundingRect(&r);
    if (IsRectEmpty(r)) {
        // A stamp dropped without a box takes the picture's own size.
        UpLeft = POINT{r.left, r.top};
        // The new corners stay in the object, so later renders find a filled box: a 200 x 100
        // picture dropped at (40, 30) ends at (240, 130).
        DownRight = POINT{r.left + picture.Width(), r.top + picture.Height()};
    } else if (m_pStamp->AddFrame) {
        if (!BuildFrame(picture, r.right - r.left, r.bottom - r.top))
            return;
    } else {
        ResizeImageSmooth(picture, r.right - r.left, r.bottom - r.top);
    }
    picture.SetGraphObjPos(r.left, r.top);
    img = std::move(picture);
}

// The texture laid around the box's edges in four trapezoids, each side's texture turned to
// face the middle, which stays transparent.
bool CImageBoxObj::BuildFrame(FCObjImage& texture, int w, int h)
{
    using namespace Gdiplus;
    // With no width set, the texture's height is taken and stored, so later renders and Save use
    // the same value.
    const int s = FrameWidth >= 1 ? FrameWidth : texture.Height();
    FrameWidth = s;
    Bitmap bitmap(texture.ToQImage());
    if (m_pStamp->FlipFrameTexture)
        bitmap.RotateFlip(RotateNoneFlipX);
    TextureBrush brush(&bitmap, WrapModeTile);
    FCObjImage frame;
    if (!frame.Create(w, h, 32))
        return false;
    {
        // The surface draws into frame, so the enclosing block ends it before frame is moved out.
        KitImageGraphics surface(frame, SmoothingModeAntiAlias);
        Graphics* g = surface.GetGraphics();
        if (!g)
            return false;
        struct Side
        {
            REAL tx, ty, angle;
            PointF corners[4];
        };
        const REAL W = REAL(w), H = REAL(h), S = REAL(s);
        // Texture shift and angle, then the trapezoid, whose slanted ends meet the neighbouring
        // sides. With w = 100, h = 80 and s = 10 the top one is (0, 0), (100, 0), (90, 10), (10,
        // 10).
        const Side sides[4] = {
            {0, 0, 0, {{0, 0}, {W, 0}, {W - S, S}, {S, S}}},
            {0, H - S, 180, {{S, H - S}, {W - S, H - S}, {W, H}, {0, H}}},
            {0, 0, 270, {{0, 0}, {0, H}, {S, H - S}, {S, S}}},
            {W, 0, 90, {{W - S, S}, {W - S, H - S}, {W, H}, {W, 0}}},
        };
        for (const Side& side : sides) {
            // The four sides share one brush, so the previous side's transform must be cleared.
            // Both calls below prepend their step, so the texture turns about its own origin first
            // and is moved after that.
            brush.ResetTransform();
            brush.TranslateTransform(side.tx, side.ty);
            if (side.angle != 0)
                brush.RotateTransform(side.angle);
            g->FillPolygon(&brush, side.corners, 4);
        }
    }
    texture = std::move(frame);
    return true;
}

void CImageBoxObj::Scale(float fx, float fy)
{
    CBoxObj::Scale(fx, fy);
    // Follows the horizontal factor alone and is truncated: 15 at 0.5 becomes 7. At 0, BuildFrame
    // goes back to the texture's height.
    FrameWidth = int(FrameWidth * fx);
}

// The pointer is borrowed from the stamp record and is null when there is none; GetShadow and
// GetSmoothEdge work the same way.
ObjBlend* CImageBoxObj::GetBlend() const
{
    return m_pStamp ? m_pStamp->m_blend.get() : nullptr;
}

ObjShadow* CImageBoxObj::GetShadow() const
{
    return m_pStamp ? m_pStamp->m_shadow.get() : nullptr;
}

ObjSmoothEdge* CImageBoxObj::GetSmoothEdge() const
{
    return m_pStamp ? m_pStamp->m_smoothEdge.get() : nullptr;
}

// The caller owns the copy. CopyTo overwrites the type 0 passed here.
CObj* CImageBoxObj::Clone() const
{
    auto* copy = new CImageBoxObj(0);
    CopyTo(*copy);
    return copy;
}

// The target must be another object, because its picture is dropped before this one's is copied.
void CImageBoxObj::CopyTo(CImageBoxObj& target) const
{
    CBoxObj::CopyTo(target);
    target.Rotate = Rotate;
    target.HandleType = HandleType;
    target.StampType = StampType;
    target.FrameWidth = FrameWidth;
    // A picture that cannot be copied leaves the clone without one.
    target.m_pImage.reset();
    if (m_pImage && m_pImage->IsValidImage()) {
        auto copy = std::make_unique<FCObjImage>(*m_pImage);
        if (copy->IsValidImage())
            target.m_pImage = std::move(copy);
    }
    target.m_pClip = m_pClip ? std::make_unique<ClipProperties>(*m_pClip) : nullptr;
    target.m_pStamp = m_pStamp ? std::make_unique<StampProperties>(*m_pStamp) : nullptr;
}

// StampType is read first because both record readers branch on it: 5 and 4 load stamp settings, 2
// loads clip settings, 3 loads neither. When saving, an absent record counts as success.
const OptionFields<CImageBoxObj>& CImageBoxObj::Fields()
{
    using namespace optionfields;
    using C = CImageBoxObj;
    // A record of the kind the stamp type names is read, and one that does not load is dropped;
    // a framed stamp keeps its picture and frame settings as a plain stamp does.
    static const OptionFields<C> fields{
        Part<C>(
            kStampProperties, [](const C& o, const QString& key) { return !o.m_pStamp || o.m_pStamp->Save(key); },
            [](C& o, const QString& key) {
                if (o.StampType == STAMP_FILE || o.StampType == STAMP_FILE_FRAME) {
                    auto props = std::make_unique<StampProperties>();
                    o.m_pStamp = props->Load(key) ? std::move(props) : nullptr;
                }
                // True even when the record failed to load, so the failure costs the record and
                // not the whole object.
                return true;
            }),
        Part<C>(
            kClipProperties, [](const C& o, const QString& key) { return !o.m_pClip || o.m_pClip->Save(key); },
            [](C& o, const QString& key) {
                if (o.StampType == STAMP_CLIP) {
                    auto props = std::make_unique<ClipProperties>();
                    o.m_pClip = props->Load(key) ? std::move(props) : nullptr;
                }
                return true;
            }),
        Field(kStampType, &C::StampType).ReadFirst(),
        Field(kFrameWidth, &C::FrameWidth),
    };
    return fields;
}

bool CImageBoxObj::Save(const QString& keyPath) const
{
    return CBoxObj::Save(keyPath) && Fields().Save(keyPath, *this);
}

// Stops at the first part that fails, so after false the object can be partly loaded.
bool CImageBoxObj::Load(const QString& keyPath)
{
    return CBoxObj::Load(keyPath) && Fields().Load(keyPath, *this);
}
