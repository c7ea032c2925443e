/*
 * Gives drawing objects their shared behaviour: starting a drag, transforming about the centre,
 * storing the base values, and drawing feedback with moving dashes or a preview pen.
 * GetWorkingMatrix maps object coordinates outwards and MapToObject maps a point back, both about
 * GetTransformCenter. The dashes depend on the global AntsPhase, which a tracker sets and
 * DrawAntsPixel advances with each pixel. The preview pen is one shared state that has to be
 * created before use and is deleted once saved to the profile.
 */
#include "drawing/CObj.h"

#include "drawing/ObjectRenderer.h"
#include "platform/registry/OptionFields.h"
#include "platform/registry/AppProfile.h"

#include <QStringList>

#include <cmath>
#include <memory>

using namespace Gdiplus;

// The pointers in the result still belong to the style and must not outlive it. A null style gives
// an empty result.
ObjDrawStyle LineDrawStyle(const PenObjStyle* style)
{
    if (!style)
        return {};
    return ObjDrawStyle{style->m_pen.get(), nullptr, style->UsePen != 0, false};
}

ObjDrawStyle ShapeDrawStyle(const ObjStyle* style)
{
    if (!style)
        return {};
    return ObjDrawStyle{style->m_pen.get(), style->m_brush.get(), style->UsePen != 0,
                        style->UseBrush != 0};
}

namespace {

constexpr const char* kDrawSection = "Draw";

const char* const kElementNames[6] = {"e1", "e2", "e3", "e4", "e5", "e6"};

struct PreviewState
{
    std::unique_ptr<Pen> pen;
    std::unique_ptr<Brush> brush;
    int wire = kDefaultWireMode;
};

PreviewState& Preview()
{
    // User interface thread only, like every drawing object.
    static PreviewState state;
    return state;
}

} // namespace

// Position in the 17-step dash pattern, 0 to 16. Trackers share it, so each sets it before its
// first line.
int AntsPhase = 0;

// HitTest gives -1 for a miss, and DragPoint then keeps its old value.
bool CObj::StartDrag(int x, int y)
{
    CurrentHandle = HitTest(x, y);
    if (CurrentHandle != -1)
        DragPoint = POINT{x, y};
    return CurrentHandle != -1;
}

void CObj::Draw(CDC* pDC)
{
    RenderObject(this, nullptr, pDC, 0);
}

void CObj::RenderToImage(FCObjImage& img)
{
    RenderObject(this, &img, nullptr, RenderAntialias(*this, nullptr));
}

// Copies the base part alone; a derived class adds its own fields, as CLineObj::CopyTo does.
void CObj::CopyBase(CObj& target) const
{
    target.CurrentHandle = CurrentHandle;
    CopyMatrix(target.Transform, Transform);
    target.DragPoint = DragPoint;
    target.ObjectType = ObjectType;
    target.HandleType = HandleType;
}

POINT CObj::GetTransformCenter() const
{
    RECT r{0, 0, 0, 0};
    GetBoundingRect(&r);
    // Half the size is truncated: a span from 10 to 15 has its centre at 12.
    return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// Shifts the centre to the origin, applies Transform and shifts back, so scaling or turning leaves
// the centre in place. With centre (50, 50) and a scale of 2, (60, 50) goes to (10, 0), (20, 0)
// and then (70, 50).
Matrix CObj::GetWorkingMatrix() const
{
    const POINT c = GetTransformCenter();
    Matrix m;
    m.Translate(-REAL(c.x), -REAL(c.y), MatrixOrderPrepend);
    m.Multiply(&Transform, MatrixOrderAppend);
    m.Translate(REAL(c.x), REAL(c.y), MatrixOrderAppend);
    return m;
}

// Undoes GetWorkingMatrix: in its example (70, 50) comes back as (60, 50). The result is truncated
// towards zero.
POINT CObj::MapToObject(int x, int y) const
{
    const POINT c = GetTransformCenter();
    Matrix inverse(Transform);
    // A singular transform cannot be undone; its copy is used as it is.
    inverse.Invert();
    Matrix m;
    m.Translate(-REAL(c.x), -REAL(c.y), MatrixOrderPrepend);
    m.Multiply(&inverse, MatrixOrderAppend);
    m.Translate(REAL(c.x), REAL(c.y), MatrixOrderAppend);
    PointF p{REAL(x), REAL(y)};
    m.TransformPoints(&p, 1);
    return POINT{LONG(p.X), LONG(p.Y)};
}

// The six elements are stored truncated, as every reader of the key expects; the "Matrix" value
// beside them keeps the exact transform, which is what a load restores.
const OptionFields<CObj>& CObj::BaseFields()
{
    using namespace optionfields;
    auto element = [](int i) {
        // The index is captured by value because the getter outlives this call. The setter ignores
        // what it is given; a stored 0 for 0.866 would ruin a rotation.
        return Field<CObj>(
            nullptr, kElementNames[i], FieldType::Number,
            [i](const CObj& o) {
                REAL e[6];
                o.Transform.GetElements(e);
                return QVariant(int(e[i]));
            },
            [](CObj&, const QVariant&) {});
    };
    static const OptionFields<CObj> fields(
        {
            Field(objkeys::ObjectType, &CObj::ObjectType),
            element(0), element(1), element(2), element(3), element(4), element(5),
            Field(objkeys::HandleType, &CObj::HandleType),
            Field<CObj>(
                nullptr, objkeys::Matrix, FieldType::Text,
                [](const CObj& o) {
                    REAL e[6];
                    o.Transform.GetElements(e);
                    QStringList exact;
                    // Nine significant digits are enough to bring a float back exactly.
                    for (REAL v : e)
                        exact << QString::number(double(v), 'g', 9);
                    return QVariant(exact.join(' '));
                },
                [](CObj& o, const QVariant& value) {
                    const QStringList parts = value.toString().split(' ', Qt::SkipEmptyParts);
                    REAL v[6];
                    bool ok = parts.size() == 6;
                    // Transform changes only after six finite numbers have been parsed; any other
                    // text leaves it as it was.
                    for (int i = 0; ok && i < 6; ++i) {
                        v[i] = parts[i].toFloat(&ok);
                        ok = ok && std::isfinite(v[i]);
                    }
                    if (ok)
                        o.Transform.SetElements(v[0], v[1], v[2], v[3], v[4], v[5]);
                })
                .Optional(),
        },
        OptionFields<CObj>::Rule::AllOrNothing);
    return fields;
}

bool CObj::Save(const QString& keyPath) const
{
    return BaseFields().Save(keyPath, *this);
}

bool CObj::Load(const QString& keyPath)
{
    return BaseFields().Load(keyPath, *this);
}

// Runs from 0 to 16 and starts again. The trackers shown here add one more after reading it, so
// the dashes shift by two per redraw and the counter can reach 17, which >= also catches.
int AdvanceTrackerCounter(int& counter)
{
    if (counter >= 16)
        counter = 0;
    else
        ++counter;
    return counter;
}

void DrawAntsPixel(int x, int y, LPARAM data)
{
    auto* pDC = reinterpret_cast<CDC*>(data);
    // Phases 0 to 7 take the text colour and 8 to 16 the background colour: dashes of 8 pixels,
    // gaps of 9.
    if (pDC)
        pDC->SetPixelV(x, y, AntsPhase <= 7 ? pDC->GetTextColor() : pDC->GetBkColor());
    if (++AntsPhase > 16)
        AntsPhase = 0;
}

void DrawAntsLine(CDC* pDC, POINT a, POINT b)
{
    // LineDDA leaves out the last point, so joined sides do not draw their corner twice.
    LineDDA(a.x, a.y, b.x, b.y, DrawAntsPixel, reinterpret_cast<LPARAM>(pDC));
}

// Turns about the origin by an angle in radians. With y pointing down a positive angle is
// clockwise: (10, 0) at pi/2 gives (0, 10).
POINT RotatePoint(int dx, int dy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return POINT{LONG(dx * c - dy * s), LONG(dx * s + dy * c)};
}

// Replaces the pen and brush, so pointers obtained earlier from GetPreviewPen or GetPreviewBrush
// are invalid afterwards.
void CreatePreviewPen(ARGB color, int wire)
{
    PreviewState& st = Preview();
    st.pen = std::make_unique<Pen>(Color(color), 3.0f);
    st.pen->SetDashStyle(DashStyleDot);
    st.brush = std::make_unique<SolidBrush>(Color(0xFFFFFFFF));
    st.wire = wire;
}

// The wire mode is kept, so GetWireMode still answers when there is no pen.
void DeletePreviewPen()
{
    Preview().pen.reset();
    Preview().brush.reset();
}

void SetPreviewPen(ARGB color, int wire)
{
    DeletePreviewPen();
    CreatePreviewPen(color, wire);
}

Pen* GetPreviewPen()
{
    return Preview().pen.get();
}

Brush* GetPreviewBrush()
{
    return Preview().brush.get();
}

int GetWireMode()
{
    return Preview().wire;
}

namespace {

// The preview pen's colour and wire mode in the "Draw" section; a missing value keeps its default.
struct PreviewPenSetting
{
    int color = int(kDefaultPreviewColor);
    int wire = kDefaultWireMode;
};

const OptionFields<PreviewPenSetting>& PreviewPenFields()
{
    using namespace optionfields;
    using P = PreviewPenSetting;
    static const OptionFields<P> fields{Field("Color", &P::color), Field("Wire", &P::wire)};
    return fields;
}

} // namespace

void CreatePreviewPenFromProfile()
{
    PreviewPenSetting setting;
    PreviewPenFields().ReadSection(kDrawSection, setting);
    // The colour is stored as a signed int and the cast restores its bits: 0xFFFF0000 is held as
    // -65536.
    CreatePreviewPen(ARGB(setting.color), setting.wire);
}

void SavePreviewPenToProfile()
{
    Color c(kDefaultPreviewColor);
    // The colour must be read before the pen is deleted below; with no pen the default colour is
    // written.
    if (Pen* pen = GetPreviewPen())
        pen->GetColor(&c);
    PreviewPenFields().WriteSection(kDrawSection, PreviewPenSetting{int(c.GetValue()), GetWireMode()});
    DeletePreviewPen();
}
