/*
 * Stores brushes, pens, fonts and string formats as named values under a settings key and builds
 * them again from there. Brushes and pens carry a type value that decides which other values
 * belong to them, and a pen that is not a solid colour keeps its brush in a sub-key through
 * SaveBrush and LoadBrush. Savers stop at the first failed write and leave earlier values in
 * place. Loaders return null when a value they cannot do without is missing.
 */
#include "drawing/StylePersistence.h"

#include "settings/ShowPrompt.h"

#include "drawing/SettingsKey.h"
#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"

#include <QFile>

#include <vector>

using namespace Gdiplus;
namespace k = stylekeys;

namespace {

// A colour as the stored Windows value plus its alpha companion.
bool WriteColor(SettingsKey& key, const char* name, const char* alphaName, const Color& c)
{
    // The Windows colour value has no room for alpha, so both values are needed to restore a
    // translucent colour.
    return key.WriteInt(name, int(c.ToCOLORREF())) && key.WriteInt(alphaName, c.GetA());
}

bool ReadColor(SettingsKey& key, const char* name, const char* alphaName, Color& c)
{
    int value = 0;
    if (!key.ReadInt(name, value))
        return false;
    c.SetFromCOLORREF(COLORREF(value));
    // A missing alpha, or one outside 0 to 255, is no failure: the colour stays opaque, as
    // SetFromCOLORREF made it.
    int alpha = 255;
    if (key.ReadInt(alphaName, alpha) && alpha >= 0 && alpha <= 255)
        c = Color(BYTE(alpha), c.GetR(), c.GetG(), c.GetB());
    return true;
}

} // namespace

// Finds an encoder by exact MIME type and returns its index, or -1. Index 0 is a valid hit, so
// callers must test for less than 0. The clsid may be null when only the index matters, and it is
// left untouched on failure.
int GetEncoderClsid(const QString& mimeType, CLSID* clsid)
{
    UINT count = 0, size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || count == 0 || size == 0)
        return -1;
    std::vector<ImageCodecInfo> encoders(count);
    if (GetImageEncoders(count, size, encoders.data()) != Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType == mimeType) {
            if (clsid)
                *clsid = encoders[i].Clsid;
            return int(i);
        }
    }
    return -1;
}

// A texture's pixels do not go into the settings; they go to a PNG file the user picks, and the
// key gets only its path. The encoder is looked up first, so nobody is asked for a file that could
// not be written. Cancelling counts as failure, and path changes only once the file is saved.
bool SaveBrushTexture(const TextureBrush* brush, QString& path)
{
    CLSID png;
    if (!brush || GetEncoderClsid(QStringLiteral("image/png"), &png) < 0)
        return false;
    // Why a file is needed; the user may silence it, and it changes nothing that follows.
    ShowPrompt(QString::fromLatin1(prompt_ids::kBrushTexture), kBrushTextureMessageId, TRUE);
    QString chosen;
    if (!AskSaveFile(QString(), LoadStringText(kBrushTextureFilterId), QStringLiteral("png"),
                     chosen) ||
        chosen.isEmpty())
        return false;
    // GetImage hands over a new image that the caller must free.
    std::unique_ptr<Image> image(brush->GetImage());
    if (!image || image->Save(chosen, &png) != Ok)
        return false;
    path = chosen;
    return true;
}

bool SaveBrush(const Brush* brush, const QString& keyPath)
{
    if (!brush)
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    const BrushType type = brush->GetType();
    // The type goes first because LoadBrush needs it to know what to read. It stays written even
    // if the brush then fails, as when the user cancels the texture file.
    if (!key.WriteInt(k::BrushType, type))
        return false;
    switch (type) {
    // The type just read tells the brush's real class, which is what makes the static casts in
    // these cases valid.
    case BrushTypeSolidColor: {
        Color c;
        static_cast<const SolidBrush*>(brush)->GetColor(&c);
        return WriteColor(key, k::Color, k::ColorAlpha, c);
    }
    case BrushTypeHatchFill: {
        const auto* hatch = static_cast<const HatchBrush*>(brush);
        Color fore, back;
        hatch->GetForegroundColor(&fore);
        hatch->GetBackgroundColor(&back);
        return WriteColor(key, k::FKColor, k::FKColorAlpha, fore) &&
               WriteColor(key, k::BKColor, k::BKColorAlpha, back) &&
               key.WriteInt(k::HatchStyle, hatch->GetHatchStyle());
    }
    case BrushTypeTextureFill: {
        QString path;
        if (!SaveBrushTexture(static_cast<const TextureBrush*>(brush), path))
            return false;
        return key.WriteString(k::ImageFile, path);
    }
    default:
        return false; // gradients have no stored form
    }
}

std::unique_ptr<Brush> LoadBrush(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    // The stored number may be anything; one that matches no case below gives null.
    int type = -1;
    if (!key.ReadInt(k::BrushType, type))
        return nullptr;
    switch (type) {
    case BrushTypeSolidColor: {
        Color c;
        if (!ReadColor(key, k::Color, k::ColorAlpha, c))
            return nullptr;
        return std::make_unique<SolidBrush>(c);
    }
    case BrushTypeHatchFill: {
        Color fore, back;
        int style = 0;
        // All parts of a hatch are required, apart from the alphas, which ReadColor can do
        // without.
        if (!ReadColor(key, k::FKColor, k::FKColorAlpha, fore) ||
            !ReadColor(key, k::BKColor, k::BKColorAlpha, back) || !key.ReadInt(k::HatchStyle, style))
            return nullptr;
        return std::make_unique<HatchBrush>(HatchStyle(style), fore, back);
    }
    case BrushTypeTextureFill: {
        QString file;
        if (!key.ReadString(k::ImageFile, file) || file.isEmpty())
            return nullptr;
        // Read as every other image file of the program is read.
        FCObjImage picture;
        // Only the path was stored, so a texture whose file has since been moved or deleted cannot
        // be loaded.
        if (!picture.Load(QFile::encodeName(file).constData()))
            return nullptr;
        const Bitmap image(picture.ToQImage());
        if (image.GetLastStatus() != Ok)
            return nullptr;
        // The wrap mode is not stored, so a loaded texture is always tiled.
        return std::make_unique<TextureBrush>(&image, WrapModeTile);
    }
    default:
        return nullptr;
    }
}

bool SavePen(const Pen* pen, const QString& keyPath)
{
    if (!pen)
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    const int penType = pen->GetPenType();
    if (!key.WriteInt(k::PenType, penType))
        return false;
    // SaveBrush refuses gradients, so a gradient pen fails here and its width, caps and dashes are
    // not written.
    if (penType != PenTypeSolidColor) {
        if (!SaveBrush(pen->BrushRef(), SettingsKey::Sub(keyPath, k::BrushSubKey)))
            return false;
    } else {
        Color c;
        pen->GetColor(&c);
        if (!WriteColor(key, k::Color, k::ColorAlpha, c))
            return false;
    }
    // Widths are kept as whole numbers with the fraction cut off: 2.5 is stored as 2 and 0.5 as 0.
    // The arrow sizes below are cut the same way.
    if (!key.WriteInt(k::Width, int(pen->GetWidth())) ||
        !key.WriteInt(k::Alignment, pen->GetAlignment()) ||
        !key.WriteInt(k::DashCap, pen->GetDashCap()) ||
        !key.WriteInt(k::DashStyle, pen->GetDashStyle()) || !key.WriteInt(k::PenType, penType))
        return false;
    // Both ends share one pair of arrow values, and the start cap is written last. An end arrow of
    // 5 x 6 with a start arrow of 3 x 4 therefore leaves 3 x 4, which LoadPen gives to both.
    bool arrowWritten = false;
    auto writeArrow = [&](bool end) {
        AdjustableArrowCap arrow;
        if ((end ? pen->GetCustomEndCap(&arrow) : pen->GetCustomStartCap(&arrow)) != Ok)
            return true; // another kind of custom cap: no size to keep
        arrowWritten = true;
        return key.WriteInt(k::ArrowWidth, int(arrow.GetWidth())) &&
               key.WriteInt(k::ArrowHeight, int(arrow.GetHeight()));
    };
    if (!key.WriteInt(k::EndCap, pen->GetEndCap()))
        return false;
    if (pen->GetEndCap() == kArrowCapValue && !writeArrow(true))
        return false;
    if (!key.WriteInt(k::StartCap, pen->GetStartCap()))
        return false;
    if (pen->GetStartCap() == kArrowCapValue && !writeArrow(false))
        return false;
    // Zeros replace any arrow size left in the key by an earlier save.
    if (!arrowWritten)
        return key.WriteInt(k::ArrowWidth, 0) && key.WriteInt(k::ArrowHeight, 0);
    return true;
}

// Needs the width, the type and a colour or brush; without them there is no pen. Dashes with
// alignment, and the caps, are two optional groups, and a group with a missing value is skipped
// whole, so the pen keeps its defaults there.
std::unique_ptr<Pen> LoadPen(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int width = 0, penType = 0;
    if (!key.ReadInt(k::Width, width) || !key.ReadInt(k::PenType, penType))
        return nullptr;
    std::unique_ptr<Pen> pen;
    if (penType != PenTypeSolidColor) {
        const std::unique_ptr<Brush> brush = LoadBrush(SettingsKey::Sub(keyPath, k::BrushSubKey));
        if (!brush)
            return nullptr;
        // The brush is freed at the end of this block while the pen lives on, which works because
        // a GDI+ pen keeps its own copy.
        pen = std::make_unique<Pen>(brush.get(), REAL(width));
    } else {
        Color c;
        if (!ReadColor(key, k::Color, k::ColorAlpha, c))
            return nullptr;
        pen = std::make_unique<Pen>(c, REAL(width));
    }
    // The second reading of the type only checks that it is present; its value is not used.
    int alignment = 0, dashCap = 0, dashStyle = 0, again = 0;
    if (key.ReadInt(k::Alignment, alignment) && key.ReadInt(k::DashCap, dashCap) &&
        key.ReadInt(k::DashStyle, dashStyle) && key.ReadInt(k::PenType, again)) {
        // Setters that refuse a value keep the default and only record the status.
        pen->SetAlignment(PenAlignment(alignment));
        pen->SetDashCap(DashCap(dashCap));
        pen->SetDashStyle(DashStyle(dashStyle));
    }
    int endCap = 0, startCap = 0;
    if (key.ReadInt(k::EndCap, endCap) && key.ReadInt(k::StartCap, startCap)) {
        // An arrow without stored sizes leaves that end of the pen with its default cap.
        auto apply = [&](int cap, bool end) {
            if (cap != kArrowCapValue) {
                end ? pen->SetEndCap(LineCap(cap)) : pen->SetStartCap(LineCap(cap));
                return;
            }
            int w = 0, h = 0;
            if (!key.ReadInt(k::ArrowWidth, w) || !key.ReadInt(k::ArrowHeight, h))
                return;
            // The constructor takes height before width. Whether the arrow was filled is not
            // stored, so it always comes back filled.
            const AdjustableArrowCap arrow(REAL(h), REAL(w), true);
            end ? pen->SetCustomEndCap(&arrow) : pen->SetCustomStartCap(&arrow);
        };
        apply(endCap, true);
        apply(startCap, false);
    }
    return pen;
}

bool SaveFont(const Font* font, const QString& keyPath)
{
    if (!font)
        return false;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    QString family;
    font->Family().GetFamilyName(family);
    // The size is saved in pixels and LoadFont reads it back with UnitPixel; changing one side
    // alone would rescale saved text. Fractions are cut off, and family names longer than the
    // limit are shortened.
    return key.WriteString(k::Family, family.left(kMaxFamilyLength)) &&
           key.WriteInt(k::Size, int(font->GetPixelSize())) &&
           key.WriteInt(k::Style, font->GetStyle());
}

std::unique_ptr<Font> LoadFont(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    QString family;
    int size = 0, style = 0;
    if (!key.ReadString(k::Family, family) || !key.ReadInt(k::Size, size) ||
        !key.ReadInt(k::Style, style))
        return nullptr;
    const FontFamily fontFamily(family);
    // A result that is not null means only that all three values were there; whether the family
    // exists on this machine is not checked here.
    auto font = std::make_unique<Font>(&fontFamily, REAL(size), style, UnitPixel);
    return font;
}

bool SaveStringFormat(const StringFormat* format, const QString& keyPath)
{
    // Unlike the other savers, a missing format counts as success, because text can be drawn
    // without one. Nothing is written then.
    if (!format)
        return true;
    SettingsKey key(keyPath, SettingsKey::ForWriting);
    return key.WriteInt(k::Alignment, format->GetAlignment()) &&
           key.WriteInt(k::DigitSubstitutionLanguage, format->GetDigitSubstitutionLanguage()) &&
           key.WriteInt(k::StringDigitSubstitute, format->GetDigitSubstitutionMethod()) &&
           key.WriteInt(k::FormatFlags, format->GetFormatFlags()) &&
           key.WriteInt(k::HotkeyPrefix, format->GetHotkeyPrefix()) &&
           key.WriteInt(k::LineAlignment, format->GetLineAlignment());
}

std::unique_ptr<StringFormat> LoadStringFormat(const QString& keyPath)
{
    SettingsKey key(keyPath, SettingsKey::ForReading);
    int align = 0, language = 0, method = 0, flags = 0, hotkey = 0, lineAlign = 0;
    // All six values are required, so a partly written key gives null and not a half-set format.
    if (!key.ReadInt(k::Alignment, align) || !key.ReadInt(k::DigitSubstitutionLanguage, language) ||
        !key.ReadInt(k::StringDigitSubstitute, method) || !key.ReadInt(k::FormatFlags, flags) ||
        !key.ReadInt(k::HotkeyPrefix, hotkey) || !key.ReadInt(k::LineAlignment, lineAlign))
        return nullptr;
    // Starts from a neutral format and then sets the stored values. Trimming and tab stops are not
    // stored, so they keep their defaults.
    auto format = std::make_unique<StringFormat>(0, LANG_NEUTRAL);
    format->SetAlignment(StringAlignment(align));
    format->SetDigitSubstitution(LANGID(language), StringDigitSubstitute(method));
    format->SetFormatFlags(flags);
    format->SetHotkeyPrefix(HotkeyPrefix(hotkey));
    format->SetLineAlignment(StringAlignment(lineAlign));
    return format;
}
