#include "drawing/DrawStyles.h"

#include "drawing/SettingsKey.h"
#include "drawing/StylePersistence.h"

using namespace Gdiplus;

namespace {

namespace names {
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
    return p ? std::make_unique<T>(*p) : nullptr;
}

template <class T>
std::unique_ptr<T> ClonePart(const std::unique_ptr<T>& p)
{
    return p ? std::unique_ptr<T>(p->Clone()) : nullptr;
}

std::unique_ptr<Pen> ClonePen(const std::unique_ptr<Pen>& p, PenAlignment alignment)
{
    auto pen = ClonePart(p);
    if (pen)
        pen->SetAlignment(alignment);
    return pen;
}

// Builds a part anew from its sub-key; on success it replaces the record's part.
template <class T>
bool ReplaceFrom(std::unique_ptr<T>& part, const QString& key)
{
    auto fresh = std::make_unique<T>();
    if (!fresh->Load(key))
        return false;
    part = std::move(fresh);
    return true;
}

bool ReadInts(SettingsKey& key, std::initializer_list<std::pair<const char*, int*>> values)
{
    for (const auto& [name, out] : values)
        if (!key.ReadInt(name, *out))
            return false;
    return true;
}

bool WriteInts(SettingsKey& key, std::initializer_list<std::pair<const char*, int>> values)
{
    for (const auto& [name, value] : values)
        if (!key.WriteInt(name, value))
            return false;
    return true;
}

} // namespace

bool ObjBlend::Save(const QString& keyPath) const
{
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::BlendMode, BlendMode}, {names::Alpha, Alpha}});
}

bool ObjBlend::Load(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::BlendMode, &BlendMode}, {names::Alpha, &Alpha}});
}

bool ObjSmoothEdge::Save(const QString& keyPath) const
{
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::Width, Width}, {names::UseSmoothEdge, UseSmoothEdge}});
}

bool ObjSmoothEdge::Load(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::Width, &Width}, {names::UseSmoothEdge, &UseSmoothEdge}});
}

bool ObjBevel::Save(const QString& keyPath) const
{
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::Size, Size},
                           {names::SmoothDepth, SmoothDepth},
                           {names::UseBevel, UseBevel}});
}

bool ObjBevel::Load(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::Size, &Size},
                          {names::SmoothDepth, &SmoothDepth},
                          {names::UseBevel, &UseBevel}});
}

bool ObjShadow::Save(const QString& keyPath) const
{
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return key.WriteInt(names::ShadowColor, int(ShadowColor)) &&
           ShadowBlend.Save(SettingsKey::Sub(keyPath, names::ShadowBlend)) &&
           WriteInts(key, {{names::ShadowColor, int(ShadowColor)},
                           {names::xShadow, xShadow},
                           {names::yShadow, yShadow},
                           {names::Blend, Blend},
                           {names::SmoothDepth, SmoothDepth},
                           {names::UseShadow, UseShadow}});
}

bool ObjShadow::Load(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int color = 0;
    if (!key.ReadInt(names::ShadowColor, color) ||
        !ShadowBlend.Load(SettingsKey::Sub(keyPath, names::ShadowBlend)) ||
        !key.ReadInt(names::ShadowColor, color))
        return false;
    ShadowColor = COLORREF(color);
    return ReadInts(key, {{names::xShadow, &xShadow},
                          {names::yShadow, &yShadow},
                          {names::Blend, &Blend},
                          {names::SmoothDepth, &SmoothDepth},
                          {names::UseShadow, &UseShadow}});
}

bool ExternalFileLink::SaveLink(const QString& keyPath) const
{
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return key.WriteInt(names::Link, m_bLink) &&
           key.WriteString(names::ExternalFile, m_strExternalFile);
}

bool ExternalFileLink::LoadLink(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int link = 0;
    QString file;
    if (!key.ReadInt(names::Link, link) || !key.ReadString(names::ExternalFile, file))
        return false;
    m_bLink = link;
    m_strExternalFile = file;
    return true;
}

// --- ObjStyle -------------------------------------------------------------------------------

ObjStyle::ObjStyle()
    : m_pen(std::make_unique<Pen>(Color(0xFFFF0000), 2.0f)),
      m_brush(std::make_unique<SolidBrush>(Color(0xFFFFFF00))),
      m_blend(std::make_unique<ObjBlend>()), m_shadow(std::make_unique<ObjShadow>()),
      m_smoothEdge(std::make_unique<ObjSmoothEdge>()), m_bevel(std::make_unique<ObjBevel>())
{
    m_pen->SetAlignment(PenAlignmentInset);
}

ObjStyle::ObjStyle(const ObjStyle& o)
{
    *this = o;
}

ObjStyle& ObjStyle::operator=(const ObjStyle& o)
{
    if (this == &o)
        return *this;
    UsePen = o.UsePen;
    UseBrush = o.UseBrush;
    Blend = o.Blend;
    SmoothingMode = o.SmoothingMode;
    SectionCount = o.SectionCount;
    ExtendType = o.ExtendType;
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
    if (!m_pen || !m_brush || !m_blend || !m_shadow || !m_smoothEdge || !m_bevel)
        return false;
    if (!SavePen(m_pen.get(), SettingsKey::Sub(keyPath, names::PenKey)) ||
        !SaveBrush(m_brush.get(), SettingsKey::Sub(keyPath, names::BrushKey)) ||
        !m_blend->Save(SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !m_shadow->Save(SettingsKey::Sub(keyPath, names::ShadowKey)) ||
        !m_smoothEdge->Save(SettingsKey::Sub(keyPath, names::SmoothEdgeKey)) ||
        !m_bevel->Save(SettingsKey::Sub(keyPath, names::BevelKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::UsePen, UsePen},
                           {names::UseBrush, UseBrush},
                           {names::Blend, Blend},
                           {names::SectionCount, SectionCount},
                           {names::ExtendType, ExtendType},
                           {names::SmoothingMode, SmoothingMode}});
}

bool ObjStyle::Load(const QString& keyPath)
{
    auto pen = LoadPen(SettingsKey::Sub(keyPath, names::PenKey));
    if (!pen)
        return false;
    m_pen = std::move(pen);
    auto brush = LoadBrush(SettingsKey::Sub(keyPath, names::BrushKey));
    if (!brush)
        return false;
    m_brush = std::move(brush);
    if (!ReplaceFrom(m_blend, SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !ReplaceFrom(m_shadow, SettingsKey::Sub(keyPath, names::ShadowKey)) ||
        !ReplaceFrom(m_smoothEdge, SettingsKey::Sub(keyPath, names::SmoothEdgeKey)) ||
        !ReplaceFrom(m_bevel, SettingsKey::Sub(keyPath, names::BevelKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::UsePen, &UsePen},
                          {names::UseBrush, &UseBrush},
                          {names::Blend, &Blend},
                          {names::SectionCount, &SectionCount},
                          {names::ExtendType, &ExtendType},
                          {names::SmoothingMode, &SmoothingMode}});
}

// --- PenObjStyle ----------------------------------------------------------------------------

PenObjStyle::PenObjStyle()
    : m_pen(std::make_unique<Pen>(Color(0xFFFF0000), 2.0f)), m_blend(std::make_unique<ObjBlend>()),
      m_shadow(std::make_unique<ObjShadow>()), m_smoothEdge(std::make_unique<ObjSmoothEdge>())
{
}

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
    m_pen = ClonePen(o.m_pen, PenAlignmentCenter);
    m_shadow = CopyPart(o.m_shadow);
    m_smoothEdge = CopyPart(o.m_smoothEdge);
    m_blend = CopyPart(o.m_blend);
    return *this;
}

bool PenObjStyle::Save(const QString& keyPath) const
{
    if (!m_pen || !m_blend || !m_shadow || !m_smoothEdge)
        return false;
    if (!SavePen(m_pen.get(), SettingsKey::Sub(keyPath, names::PenKey)) ||
        !m_blend->Save(SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !m_shadow->Save(SettingsKey::Sub(keyPath, names::ShadowKey)) ||
        !m_smoothEdge->Save(SettingsKey::Sub(keyPath, names::SmoothEdgeKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::UsePen, UsePen},
                           {names::Blend, Blend},
                           {names::Tension, Tension},
                           {names::SmoothingMode, SmoothingMode}});
}

bool PenObjStyle::Load(const QString& keyPath)
{
    auto pen = LoadPen(SettingsKey::Sub(keyPath, names::PenKey));
    if (!pen)
        return false;
    m_pen = std::move(pen);
    if (!ReplaceFrom(m_blend, SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !ReplaceFrom(m_shadow, SettingsKey::Sub(keyPath, names::ShadowKey)))
        return false;
    if (!m_smoothEdge)
        m_smoothEdge = std::make_unique<ObjSmoothEdge>();
    if (!m_smoothEdge->Load(SettingsKey::Sub(keyPath, names::SmoothEdgeKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::UsePen, &UsePen},
                          {names::Blend, &Blend},
                          {names::Tension, &Tension},
                          {names::SmoothingMode, &SmoothingMode}});
}

// --- ObjTextStyle ---------------------------------------------------------------------------

ObjTextStyle::ObjTextStyle()
    : m_blend(std::make_unique<ObjBlend>()), m_brush(std::make_unique<SolidBrush>(Color(0xFFFF0000))),
      m_shadow(std::make_unique<ObjShadow>()), m_smoothEdge(std::make_unique<ObjSmoothEdge>()),
      m_format(std::make_unique<StringFormat>(0, LANG_NEUTRAL))
{
    const FontFamily arial(QStringLiteral("Arial"));
    m_font = std::make_unique<Font>(&arial, 16.0f, FontStyleRegular, UnitPixel);
}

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
    {
        SettingsKey key(keyPath, SettingsKey::ForWriting);
        if (!key.WriteInt(names::Blend, Blend))
            return false;
    }
    if (m_blend && !m_blend->Save(SettingsKey::Sub(keyPath, names::BlendKey)))
        return false;
    {
        SettingsKey key(keyPath, SettingsKey::ForWriting);
        if (!WriteInts(key, {{names::BackgroundColor, int(BackgroundColor)},
                             {names::TransparentBackground, TransparentBackground}}))
            return false;
    }
    if (m_brush && !SaveBrush(m_brush.get(), SettingsKey::Sub(keyPath, names::BrushKey)))
        return false;
    {
        SettingsKey key(keyPath, SettingsKey::ForWriting);
        if (!key.WriteInt(names::UseBrush, UseBrush))
            return false;
    }
    if ((m_shadow && !m_shadow->Save(SettingsKey::Sub(keyPath, names::ShadowKey))) ||
        !SaveStringFormat(m_format.get(), SettingsKey::Sub(keyPath, names::StringFormatKey)) ||
        (m_font && !SaveFont(m_font.get(), SettingsKey::Sub(keyPath, names::FontKey))))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return key.WriteInt(names::UseRichEdit, UseRichEdit) && key.WriteString(names::Text, Text) &&
           key.WriteInt(names::SmoothingMode, SmoothingMode);
}

bool ObjTextStyle::Load(const QString& keyPath)
{
    {
        SettingsKey key(keyPath, SettingsKey::ForReading);
        int blend = 0, background = 0, transparent = 0, useBrush = 0, richEdit = 0, smoothing = 0;
        QString text;
        if (!key.ReadInt(names::Blend, blend) || !key.ReadInt(names::BackgroundColor, background) ||
            !key.ReadInt(names::TransparentBackground, transparent) ||
            !key.ReadInt(names::UseBrush, useBrush) || !key.ReadInt(names::UseRichEdit, richEdit) ||
            !key.ReadString(names::Text, text) || !key.ReadInt(names::SmoothingMode, smoothing))
            return false;
        Blend = blend;
        BackgroundColor = COLORREF(background);
        TransparentBackground = transparent;
        UseBrush = useBrush;
        UseRichEdit = richEdit;
        Text = text;
        SmoothingMode = smoothing;
    }
    // Parts whose sub-keys are missing become absent; the load still succeeds.
    auto blend = std::make_unique<ObjBlend>();
    m_blend = blend->Load(SettingsKey::Sub(keyPath, names::BlendKey)) ? std::move(blend) : nullptr;
    m_brush = LoadBrush(SettingsKey::Sub(keyPath, names::BrushKey));
    auto shadow = std::make_unique<ObjShadow>();
    m_shadow =
        shadow->Load(SettingsKey::Sub(keyPath, names::ShadowKey)) ? std::move(shadow) : nullptr;
    m_format = LoadStringFormat(SettingsKey::Sub(keyPath, names::StringFormatKey));
    m_font = LoadFont(SettingsKey::Sub(keyPath, names::FontKey));
    return true;
}

// --- StampProperties ------------------------------------------------------------------------

StampProperties::StampProperties()
    : m_blend(std::make_unique<ObjBlend>()), m_shadow(std::make_unique<ObjShadow>()),
      m_smoothEdge(std::make_unique<ObjSmoothEdge>())
{
}

StampProperties::StampProperties(const StampProperties& o) : ExternalFileLink(o)
{
    *this = o;
}

StampProperties& StampProperties::operator=(const StampProperties& o)
{
    if (this == &o)
        return *this;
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
    if (!m_blend || !m_shadow || !m_smoothEdge)
        return false;
    if (!SaveLink(keyPath) || !m_blend->Save(SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !m_shadow->Save(SettingsKey::Sub(keyPath, names::ShadowKey)) ||
        !m_smoothEdge->Save(SettingsKey::Sub(keyPath, names::SmoothEdgeKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::Blend, Blend},
                           {names::AddInFitSize, AddInFitSize},
                           {names::AddFrame, AddFrame},
                           {names::ExternalFrame, ExternalFrame},
                           {names::FlipFrameTexture, FlipFrameTexture},
                           {names::FrameTextureSize, FrameTextureSize}});
}

bool StampProperties::Load(const QString& keyPath)
{
    if (!LoadLink(keyPath))
        return false;
    if (!ReplaceFrom(m_blend, SettingsKey::Sub(keyPath, names::BlendKey)) ||
        !ReplaceFrom(m_shadow, SettingsKey::Sub(keyPath, names::ShadowKey)) ||
        !ReplaceFrom(m_smoothEdge, SettingsKey::Sub(keyPath, names::SmoothEdgeKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForReading);
    return ReadInts(key, {{names::Blend, &Blend},
                          {names::AddInFitSize, &AddInFitSize},
                          {names::AddFrame, &AddFrame},
                          {names::ExternalFrame, &ExternalFrame},
                          {names::FlipFrameTexture, &FlipFrameTexture},
                          {names::FrameTextureSize, &FrameTextureSize}});
}

// --- ClipProperties, ObjSelectStyle ---------------------------------------------------------

bool ClipProperties::Save(const QString& keyPath) const
{
    if (!SaveLink(keyPath) || !m_blend.Save(SettingsKey::Sub(keyPath, names::BlendKey)))
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return WriteInts(key, {{names::BlendEnabled, BlendEnabled},
                           {names::MaskOnly, MaskOnly},
                           {names::InvertPicture, InvertPicture}});
}

bool ClipProperties::Load(const QString& keyPath)
{
    if (!LoadLink(keyPath))
        return false;
    ObjBlend blend;
    if (blend.Load(SettingsKey::Sub(keyPath, names::BlendKey)))
        m_blend = blend;
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int value = 0;
    if (key.ReadInt(names::BlendEnabled, value))
        BlendEnabled = value;
    if (key.ReadInt(names::MaskOnly, value))
        MaskOnly = value;
    if (key.ReadInt(names::InvertPicture, value))
        InvertPicture = value;
    return true;
}

bool ObjSelectStyle::Save(const QString& keyPath) const
{
    return SaveLink(keyPath);
}

bool ObjSelectStyle::Load(const QString& keyPath)
{
    return LoadLink(keyPath);
}

// --- process-wide ---------------------------------------------------------------------------

DrawToolSettings& GetToolSettings()
{
    static DrawToolSettings settings;
    return settings;
}

void CopyMatrix(Matrix& target, const Matrix& source)
{
    REAL e[6];
    source.GetElements(e);
    target.SetElements(e[0], e[1], e[2], e[3], e[4], e[5]);
}
