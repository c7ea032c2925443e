/*
 * Gives the style records their default parts, deep copies, and saving and loading under a
 * settings key. Each record type has one table that pairs value names and sub-keys with members,
 * and its Save and Load only run that table, so a new setting must be added both to the table and
 * to the assignment operator. Pens, brushes, fonts and the effect records are owned through
 * pointers; copying builds new ones, and loading mostly swaps in a fresh part once it has been
 * read. Parts a record cannot do without are checked before saving, while a text style may lack
 * some of its parts. The shared tool settings and a matrix copy helper stand at the end.
 */
#include "drawing/DrawStyles.h"

#include "drawing/StylePersistence.h"
#include "platform/registry/OptionFields.h"

using namespace Gdiplus;

namespace {

namespace names {
// These strings are the stored names, so changing one cuts the link to settings already saved. A
// leading backslash marks a sub-key that is appended to the record's key.
constexpr const char* BlendMode = "BlendMode";
constexpr const char* Alpha = "Alpha";
constexpr const char* Width = "Width";
constexpr const char* UseSmoothEdge = "UseSmoothEdge";
constexpr const char* Size = "Size";
constexpr const char* SmoothDepth = "SmoothDepth";
constexpr const char* UseBevel = "UseBevel";
constexpr const char* ShadowColor = "ShadowColor";
constexpr const char* ShadowBlend = "\\ShadowBlend";
constexpr const char* xShadow = "xShadow";
constexpr const char* yShadow = "yShadow";
constexpr const char* Blend = "Blend";
constexpr const char* UseShadow = "UseShadow";
constexpr const char* Link = "m_bLink";
constexpr const char* ExternalFile = "m_strExternalFile";
constexpr const char* PenKey = "\\Pen";
constexpr const char* BrushKey = "\\Brush";
constexpr const char* BlendKey = "\\Blend";
constexpr const char* ShadowKey = "\\Shadow";
constexpr const char* SmoothEdgeKey = "\\SmoothEdge";
constexpr const char* BevelKey = "\\Bevel";
constexpr const char* StringFormatKey = "\\StringFormat";
constexpr const char* FontKey = "\\Font";
constexpr const char* UsePen = "UsePen";
constexpr const char* UseBrush = "UseBrush";
constexpr const char* SectionCount = "SectionCount";
constexpr const char* ExtendType = "ExtendType";
constexpr const char* SmoothingMode = "SmoothingMode";
constexpr const char* Tension = "Tension";
constexpr const char* BackgroundColor = "BackgroundColor";
constexpr const char* TransparentBackground = "TransparentBackground";
constexpr const char* UseRichEdit = "UseRichEdit";
constexpr const char* Text = "Text";
constexpr const char* AddInFitSize = "AddInFitSize";
constexpr const char* AddFrame = "AddFrame";
constexpr const char* ExternalFrame = "ExternalFrame";
constexpr const char* FlipFrameTexture = "FlipFrameTexture";
constexpr const char* FrameTextureSize = "FrameTextureSize";
constexpr const char* BlendEnabled = "BlendEnabled";
constexpr const char* MaskOnly = "MaskOnly";
constexpr const char* InvertPicture = "InvertPicture";
} // namespace names

template <class T>
std::unique_ptr<T> CopyPart(const std::unique_ptr<T>& p)
{
    // For the plain effect records, which have a usable copy constructor. An absent part stays
    // absent in the copy.
    return p ? std::make_unique<T>(*p) : nullptr;
}

template <class T>
std::unique_ptr<T> ClonePart(const std::unique_ptr<T>& p)
{
    // For Gdiplus objects, which cannot be copied by constructor. Clone returns a new object that
    // the caller owns, and for a brush it keeps the actual kind although the pointer is of the
    // base type.
    return p ? std::unique_ptr<T>(p->Clone()) : nullptr;
}

std::unique_ptr<Pen> ClonePen(const std::unique_ptr<Pen>& p, PenAlignment alignment)
{
    auto pen = ClonePart(p);
    // The alignment is set on the copy whatever the source pen had, so the record that receives it
    // decides how its pen lies on the outline.
    if (pen)
        pen->SetAlignment(alignment);
    return pen;
}

// Builds a part anew from its sub-key; on success it replaces the record's part.
template <class T>
bool ReplaceFrom(std::unique_ptr<T>& part, const QString& key)
{
    // Reading goes into a new object first, so a failed load leaves the present part untouched.
    auto fresh = std::make_unique<T>();
    if (!fresh->Load(key))
        return false;
    part = std::move(fresh);
    return true;
}

using namespace optionfields;

// A part held by pointer that a load builds anew from its sub-key and keeps only when it loads.
template <class T, class P> OptionField<T> OwnedPart(const char* subKey, std::unique_ptr<P> T::*member)
{
    // Saving follows the pointer without a check. Records that use this entry must make sure in
    // their own Save that the part exists before the table runs.
    return Part<T>(
        subKey, [member](const T& o, const QString& key) { return (o.*member)->Save(key); },
        [member](T& o, const QString& key) { return ReplaceFrom(o.*member, key); });
}

// A part held by pointer that is saved only when present and left absent when its sub-key is
// missing or unreadable.
template <class T, class P>
OptionField<T> PartIfPresent(const char* subKey, std::unique_ptr<P> T::*member)
{
    return Part<T>(
        subKey,
        [member](const T& o, const QString& key) { return !(o.*member) || (o.*member)->Save(key); },
        [member](T& o, const QString& key) {
            auto fresh = std::make_unique<P>();
            // A failed load also drops the part held until now, so no old value is left beside the
            // newly loaded ones.
            o.*member = fresh->Load(key) ? std::move(fresh) : nullptr;
            return true;
        });
}

// A Gdiplus part written and read by the style persistence functions.
template <class T, class P>
OptionField<T> GdiPart(const char* subKey, std::unique_ptr<P> T::*member,
                       bool (*save)(const P*, const QString&),
                       std::unique_ptr<P> (*load)(const QString&))
{
    // The member and the two functions are captured by value, so the entry stays usable after this
    // call has returned.
    return Part<T>(
        subKey, [member, save](const T& o, const QString& key) { return save((o.*member).get(), key); },
        [member, load](T& o, const QString& key) {
            // A null result means the object could not be read; the present one is then kept and
            // the failure is reported.
            auto fresh = load(key);
            if (!fresh)
                return false;
            o.*member = std::move(fresh);
            return true;
        });
}

// The image file link of the records that name one, in the record's own key.
template <class T> OptionField<T> LinkPart()
{
    return Part<T>(
        "", [](const T& o, const QString& key) { return o.SaveLink(key); },
        [](T& o, const QString& key) { return o.LoadLink(key); });
}

const OptionFields<ObjBlend>& BlendFields()
{
    // Built on the first call and shared from then on. The table holds member pointers and no
    // record's data, so one table serves all objects of the type; the tables below work the same
    // way.
    static const OptionFields<ObjBlend> fields{
        Field(names::BlendMode, &ObjBlend::BlendMode),
        Field(names::Alpha, &ObjBlend::Alpha),
    };
    return fields;
}

const OptionFields<ObjSmoothEdge>& SmoothEdgeFields()
{
    static const OptionFields<ObjSmoothEdge> fields{
        Field(names::Width, &ObjSmoothEdge::Width),
        Field(names::UseSmoothEdge, &ObjSmoothEdge::UseSmoothEdge),
    };
    return fields;
}

const OptionFields<ObjBevel>& BevelFields()
{
    static const OptionFields<ObjBevel> fields{
        Field(names::Size, &ObjBevel::Size),
        Field(names::SmoothDepth, &ObjBevel::SmoothDepth),
        Field(names::UseBevel, &ObjBevel::UseBevel),
    };
    return fields;
}

// The shadow's own blend is a member by value, so unlike the parts of the shape style it cannot be
// absent.
const OptionFields<ObjShadow>& ShadowFields()
{
    // The colour stands before and after the shadow's blend sub-key; both are kept.
    static const OptionFields<ObjShadow> fields{
        Field(names::ShadowColor, &ObjShadow::ShadowColor),
        Part(names::ShadowBlend, &ObjShadow::ShadowBlend),
        Field(names::ShadowColor, &ObjShadow::ShadowColor),
        Field(names::xShadow, &ObjShadow::xShadow),
        Field(names::yShadow, &ObjShadow::yShadow),
        Field(names::Blend, &ObjShadow::Blend),
        Field(names::SmoothDepth, &ObjShadow::SmoothDepth),
        Field(names::UseShadow, &ObjShadow::UseShadow),
    };
    return fields;
}

const OptionFields<ExternalFileLink>& LinkFields()
{
    // Both or neither: a key with only one of them changes nothing.
    static const OptionFields<ExternalFileLink> fields(
        {
            Field(names::Link, &ExternalFileLink::m_bLink),
            Field(names::ExternalFile, &ExternalFileLink::m_strExternalFile),
        },
        OptionFields<ExternalFileLink>::Rule::AllOrNothing);
    return fields;
}

// The order is pen, brush and effects in their sub-keys, then the plain values in the record's own
// key. The six parts must exist when this table saves; ObjStyle::Save checks that.
const OptionFields<ObjStyle>& ShapeStyleFields()
{
    static const OptionFields<ObjStyle> fields{
        GdiPart(names::PenKey, &ObjStyle::m_pen, &SavePen, &LoadPen),
        GdiPart(names::BrushKey, &ObjStyle::m_brush, &SaveBrush, &LoadBrush),
        OwnedPart(names::BlendKey, &ObjStyle::m_blend),
        OwnedPart(names::ShadowKey, &ObjStyle::m_shadow),
        OwnedPart(names::SmoothEdgeKey, &ObjStyle::m_smoothEdge),
        OwnedPart(names::BevelKey, &ObjStyle::m_bevel),
        Field(names::UsePen, &ObjStyle::UsePen),
        Field(names::UseBrush, &ObjStyle::UseBrush),
        Field(names::Blend, &ObjStyle::Blend),
        Field(names::SectionCount, &ObjStyle::SectionCount),
        Field(names::ExtendType, &ObjStyle::ExtendType),
        Field(names::SmoothingMode, &ObjStyle::SmoothingMode),
    };
    return fields;
}

// A line has neither brush nor bevel, but it has a tension that shapes do not have.
const OptionFields<PenObjStyle>& LineStyleFields()
{
    static const OptionFields<PenObjStyle> fields{
        GdiPart(names::PenKey, &PenObjStyle::m_pen, &SavePen, &LoadPen),
        OwnedPart(names::BlendKey, &PenObjStyle::m_blend),
        OwnedPart(names::ShadowKey, &PenObjStyle::m_shadow),
        // Read into the record's own part (made when absent), not built anew.
        Part<PenObjStyle>(
            names::SmoothEdgeKey,
            [](const PenObjStyle& o, const QString& key) { return o.m_smoothEdge->Save(key); },
            [](PenObjStyle& o, const QString& key) {
                // Because the existing part is read in place, pointers to it stay valid through a
                // load, unlike those to the blend and the shadow.
                if (!o.m_smoothEdge)
                    o.m_smoothEdge = std::make_unique<ObjSmoothEdge>();
                return o.m_smoothEdge->Load(key);
            }),
        Field(names::UsePen, &PenObjStyle::UsePen),
        Field(names::Blend, &PenObjStyle::Blend),
        Field(names::Tension, &PenObjStyle::Tension),
        Field(names::SmoothingMode, &PenObjStyle::SmoothingMode),
    };
    return fields;
}

const OptionFields<ObjTextStyle>& TextStyleFields()
{
    // Every value must be there before any changes; a part whose sub-key is missing becomes
    // absent and the load still succeeds.
    static const OptionFields<ObjTextStyle> fields(
        {
            Field(names::Blend, &ObjTextStyle::Blend),
            PartIfPresent(names::BlendKey, &ObjTextStyle::m_blend),
            Field(names::BackgroundColor, &ObjTextStyle::BackgroundColor),
            Field(names::TransparentBackground, &ObjTextStyle::TransparentBackground),
            Part<ObjTextStyle>(
                names::BrushKey,
                [](const ObjTextStyle& o, const QString& key) {
                    // A text without a brush writes nothing here and still counts as saved.
                    return !o.m_brush || SaveBrush(o.m_brush.get(), key);
                },
                [](ObjTextStyle& o, const QString& key) {
                    // The result is taken even when it is null, so after a load the users of the
                    // brush must allow for its absence.
                    o.m_brush = LoadBrush(key);
                    return true;
                }),
            Field(names::UseBrush, &ObjTextStyle::UseBrush),
            PartIfPresent(names::ShadowKey, &ObjTextStyle::m_shadow),
            Part<ObjTextStyle>(
                names::StringFormatKey,
                [](const ObjTextStyle& o, const QString& key) {
                    // The format is handed on without a null check, unlike brush and font; the
                    // save function gets whatever the record holds.
                    return SaveStringFormat(o.m_format.get(), key);
                },
                [](ObjTextStyle& o, const QString& key) {
                    o.m_format = LoadStringFormat(key);
                    return true;
                }),
            Part<ObjTextStyle>(
                names::FontKey,
                [](const ObjTextStyle& o, const QString& key) {
                    return !o.m_font || SaveFont(o.m_font.get(), key);
                },
                [](ObjTextStyle& o, const QString& key) {
                    // As with the brush, an unreadable font leaves null and does not stop the
                    // load.
                    o.m_font = LoadFont(key);
                    return true;
                }),
            Field(names::UseRichEdit, &ObjTextStyle::UseRichEdit),
            Field(names::Text, &ObjTextStyle::Text),
            Field(names::SmoothingMode, &ObjTextStyle::SmoothingMode),
        },
        OptionFields<ObjTextStyle>::Rule::AllOrNothing);
    return fields;
}

// The link to the image file comes first and shares the record's own key with the plain values;
// the three effects have sub-keys and must be present when saving.
const OptionFields<StampProperties>& StampFields()
{
    static const OptionFields<StampProperties> fields{
        LinkPart<StampProperties>(),
        OwnedPart(names::BlendKey, &StampProperties::m_blend),
        OwnedPart(names::ShadowKey, &StampProperties::m_shadow),
        OwnedPart(names::SmoothEdgeKey, &StampProperties::m_smoothEdge),
        Field(names::Blend, &StampProperties::Blend),
        Field(names::AddInFitSize, &StampProperties::AddInFitSize),
        Field(names::AddFrame, &StampProperties::AddFrame),
        Field(names::ExternalFrame, &StampProperties::ExternalFrame),
        Field(names::FlipFrameTexture, &StampProperties::FlipFrameTexture),
        Field(names::FrameTextureSize, &StampProperties::FrameTextureSize),
    };
    return fields;
}

const OptionFields<ClipProperties>& ClipFields()
{
    // Keys written before the clip's own settings were kept hold the link only.
    static const OptionFields<ClipProperties> fields{
        LinkPart<ClipProperties>(),
        Part<ClipProperties>(
            names::BlendKey,
            [](const ClipProperties& o, const QString& key) { return o.m_blend.Save(key); },
            [](ClipProperties& o, const QString& key) {
                ObjBlend blend;
                // The values are read into a local blend and taken over only when that works. The
                // entry reports success in both cases, so a key without this sub-key still loads
                // and the present blend stays.
                if (blend.Load(key))
                    o.m_blend = blend;
                return true;
            }),
        Field(names::BlendEnabled, &ClipProperties::BlendEnabled).Optional(),
        Field(names::MaskOnly, &ClipProperties::MaskOnly).Optional(),
        Field(names::InvertPicture, &ClipProperties::InvertPicture).Optional(),
    };
    return fields;
}

} // namespace

bool ObjBlend::Save(const QString& keyPath) const
{
    return BlendFields().Save(keyPath, *this);
}

bool ObjBlend::Load(const QString& keyPath)
{
    return BlendFields().Load(keyPath, *this);
}

bool ObjSmoothEdge::Save(const QString& keyPath) const
{
    return SmoothEdgeFields().Save(keyPath, *this);
}

bool ObjSmoothEdge::Load(const QString& keyPath)
{
    return SmoothEdgeFields().Load(keyPath, *this);
}

bool ObjBevel::Save(const QString& keyPath) const
{
    return BevelFields().Save(keyPath, *this);
}

bool ObjBevel::Load(const QString& keyPath)
{
    return BevelFields().Load(keyPath, *this);
}

bool ObjShadow::Save(const QString& keyPath) const
{
    return ShadowFields().Save(keyPath, *this);
}

bool ObjShadow::Load(const QString& keyPath)
{
    return ShadowFields().Load(keyPath, *this);
}

bool ExternalFileLink::SaveLink(const QString& keyPath) const
{
    // Uses a name other than Save because records built on the link have a Save of their own and
    // call this as one part of it.
    return LinkFields().Save(keyPath, *this);
}

bool ExternalFileLink::LoadLink(const QString& keyPath)
{
    return LinkFields().Load(keyPath, *this);
}

// --- ObjStyle -------------------------------------------------------------------------------

ObjStyle::ObjStyle()
    : m_pen(std::make_unique<Pen>(Color(0xFFFF0000), 2.0f)),
      m_brush(std::make_unique<SolidBrush>(Color(0xFFFFFF00))),
      m_blend(std::make_unique<ObjBlend>()), m_shadow(std::make_unique<ObjShadow>()),
      m_smoothEdge(std::make_unique<ObjSmoothEdge>()), m_bevel(std::make_unique<ObjBevel>())
{
    // The default shape has an opaque red pen of width 2 and an opaque yellow fill. Inset
    // alignment draws the pen inside the outline, so a wider pen does not make a closed shape grow
    // beyond its box.
    m_pen->SetAlignment(PenAlignmentInset);
}

// The parts start out null and the assignment fills them, so the list of copied members is kept in
// one place.
ObjStyle::ObjStyle(const ObjStyle& o)
{
    *this = o;
}

ObjStyle& ObjStyle::operator=(const ObjStyle& o)
{
    // Assigning a style to itself would rebuild its parts for nothing and leave pointers handed
    // out earlier dangling.
    if (this == &o)
        return *this;
    UsePen = o.UsePen;
    UseBrush = o.UseBrush;
    Blend = o.Blend;
    SmoothingMode = o.SmoothingMode;
    SectionCount = o.SectionCount;
    ExtendType = o.ExtendType;
    // From here on the parts are rebuilt. Both styles then own separate objects, and editing one
    // does not show in the other.
    m_pen = ClonePen(o.m_pen, PenAlignmentInset);
    m_brush = ClonePart(o.m_brush);
    m_blend = CopyPart(o.m_blend);
    m_shadow = CopyPart(o.m_shadow);
    m_smoothEdge = CopyPart(o.m_smoothEdge);
    m_bevel = CopyPart(o.m_bevel);
    return *this;
}

bool ObjStyle::Save(const QString& keyPath) const
{
    // The table follows these pointers without looking. Checking all six first also means that an
    // incomplete style writes nothing, rather than half a key.
    if (!m_pen || !m_brush || !m_blend || !m_shadow || !m_smoothEdge || !m_bevel)
        return false;
    return ShapeStyleFields().Save(keyPath, *this);
}

bool ObjStyle::Load(const QString& keyPath)
{
    // Parts that load are replaced by new objects, so pointers to the old pen, brush or effects
    // must be fetched again afterwards.
    return ShapeStyleFields().Load(keyPath, *this);
}

// --- PenObjStyle ----------------------------------------------------------------------------

PenObjStyle::PenObjStyle()
    : m_pen(std::make_unique<Pen>(Color(0xFFFF0000), 2.0f)), m_blend(std::make_unique<ObjBlend>()),
      m_shadow(std::make_unique<ObjShadow>()), m_smoothEdge(std::make_unique<ObjSmoothEdge>())
{
}

// Works through the assignment below, as for shapes; a member left out there would be missing from
// copies as well.
PenObjStyle::PenObjStyle(const PenObjStyle& o)
{
    *this = o;
}

PenObjStyle& PenObjStyle::operator=(const PenObjStyle& o)
{
    if (this == &o)
        return *this;
    SmoothingMode = o.SmoothingMode;
    UsePen = o.UsePen;
    Blend = o.Blend;
    Tension = o.Tension;
    // An open line has no inside, so its pen is centred on the path, whereas a shape's pen is
    // inset.
    m_pen = ClonePen(o.m_pen, PenAlignmentCenter);
    m_shadow = CopyPart(o.m_shadow);
    m_smoothEdge = CopyPart(o.m_smoothEdge);
    m_blend = CopyPart(o.m_blend);
    return *this;
}

bool PenObjStyle::Save(const QString& keyPath) const
{
    // The same guard as for shapes, for the four parts a line has; nothing is written when one is
    // absent.
    if (!m_pen || !m_blend || !m_shadow || !m_smoothEdge)
        return false;
    return LineStyleFields().Save(keyPath, *this);
}

bool PenObjStyle::Load(const QString& keyPath)
{
    return LineStyleFields().Load(keyPath, *this);
}

// --- ObjTextStyle ---------------------------------------------------------------------------

ObjTextStyle::ObjTextStyle()
    : m_blend(std::make_unique<ObjBlend>()), m_brush(std::make_unique<SolidBrush>(Color(0xFFFF0000))),
      m_shadow(std::make_unique<ObjShadow>()), m_smoothEdge(std::make_unique<ObjSmoothEdge>()),
      m_format(std::make_unique<StringFormat>(0, LANG_NEUTRAL))
{
    // The family is needed only while the font is being built and may go at the end of the
    // constructor.
    const FontFamily family(DesktopFontFamily());
    // The size is in pixels, not points, so the letters do not change with the resolution of the
    // device.
    m_font = std::make_unique<Font>(&family, 16.0f, FontStyleRegular, UnitPixel);
    // A shadow under plain letters reads as doubled text: a text starts without one.
    m_shadow->UseShadow = 0;
}

// Relies on the assignment for all values and parts, so the default font and brush are not built
// first only to be thrown away.
ObjTextStyle::ObjTextStyle(const ObjTextStyle& o)
{
    *this = o;
}

ObjTextStyle& ObjTextStyle::operator=(const ObjTextStyle& o)
{
    if (this == &o)
        return *this;
    Blend = o.Blend;
    BackgroundColor = o.BackgroundColor;
    TransparentBackground = o.TransparentBackground;
    UseBrush = o.UseBrush;
    SmoothingMode = o.SmoothingMode;
    UseRichEdit = o.UseRichEdit;
    Text = o.Text;
    // The three effect records are copied by constructor, the Gdiplus objects after them by Clone.
    // Parts that are null in the source become null here too, even if this style had them before.
    m_blend = CopyPart(o.m_blend);
    m_shadow = CopyPart(o.m_shadow);
    m_smoothEdge = CopyPart(o.m_smoothEdge);
    m_format = ClonePart(o.m_format);
    m_font = ClonePart(o.m_font);
    m_brush = ClonePart(o.m_brush);
    return *this;
}

bool ObjTextStyle::Save(const QString& keyPath) const
{
    // No check for absent parts comes first, because the table's own entries pass over a missing
    // blend, shadow, brush or font.
    return TextStyleFields().Save(keyPath, *this);
}

bool ObjTextStyle::Load(const QString& keyPath)
{
    return TextStyleFields().Load(keyPath, *this);
}

// --- StampProperties ------------------------------------------------------------------------

StampProperties::StampProperties()
    : m_blend(std::make_unique<ObjBlend>()), m_shadow(std::make_unique<ObjShadow>()),
      m_smoothEdge(std::make_unique<ObjSmoothEdge>())
{
}

// The base is named in the initialiser list; the assignment then copies the link once more
// together with the stamp's own members.
StampProperties::StampProperties(const StampProperties& o) : ExternalFileLink(o)
{
    *this = o;
}

StampProperties& StampProperties::operator=(const StampProperties& o)
{
    if (this == &o)
        return *this;
    // A hand-written assignment does not copy the base by itself. Without this call the stamp
    // would keep its old file name and link setting.
    ExternalFileLink::operator=(o);
    Blend = o.Blend;
    AddInFitSize = o.AddInFitSize;
    AddFrame = o.AddFrame;
    ExternalFrame = o.ExternalFrame;
    FlipFrameTexture = o.FlipFrameTexture;
    FrameTextureSize = o.FrameTextureSize;
    m_shadow = CopyPart(o.m_shadow);
    m_smoothEdge = CopyPart(o.m_smoothEdge);
    m_blend = CopyPart(o.m_blend);
    return *this;
}

bool StampProperties::Save(const QString& keyPath) const
{
    // Blend, shadow and smooth edge must all exist, since their table entries follow the pointers
    // directly.
    if (!m_blend || !m_shadow || !m_smoothEdge)
        return false;
    return StampFields().Save(keyPath, *this);
}

bool StampProperties::Load(const QString& keyPath)
{
    return StampFields().Load(keyPath, *this);
}

// --- ClipProperties, ObjSelectStyle ---------------------------------------------------------

bool ClipProperties::Save(const QString& keyPath) const
{
    // The blend is held by value, so there is no pointer to check before the table runs.
    return ClipFields().Save(keyPath, *this);
}

bool ClipProperties::Load(const QString& keyPath)
{
    return ClipFields().Load(keyPath, *this);
}

bool ObjSelectStyle::Save(const QString& keyPath) const
{
    // Only the file link is stored for a selection; it lies directly in the given key.
    return SaveLink(keyPath);
}

bool ObjSelectStyle::Load(const QString& keyPath)
{
    return LoadLink(keyPath);
}

// --- process-wide ---------------------------------------------------------------------------

DrawToolSettings& GetToolSettings()
{
    // Created on the first call and kept until the program ends. Callers share this one object by
    // reference, so a change made through it is seen by the others.
    static DrawToolSettings settings;
    return settings;
}

void CopyMatrix(Matrix& target, const Matrix& source)
{
    // A Gdiplus matrix cannot be assigned, so its six numbers are carried over: four for scaling,
    // rotation and shear, then the two offsets. A plain shift by (10, 20) travels as 1, 0, 0, 1,
    // 10, 20.
    REAL e[6];
    source.GetElements(e);
    target.SetElements(e[0], e[1], e[2], e[3], e[4], e[5]);
}
