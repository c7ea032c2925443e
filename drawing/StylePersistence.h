#pragma once
// The key forms of the drawing layer's pens, brushes, fonts and string formats, and the saving
// of a texture brush's picture (a texture cannot be written as values).
//
// Colours are stored as Windows colour values; their alpha goes into a companion value
// ("ColorAlpha", "FKColorAlpha", "BKColorAlpha") so translucent colours survive. Keys written
// before the companion existed read back opaque.

#include "platform/gdiplus/Gdiplus.h"

#include <QString>

#include <functional>
#include <memory>

// Key and value names of the forms.
namespace stylekeys {
inline constexpr const char* BrushType = "BrushType";
inline constexpr const char* Color = "Color";
inline constexpr const char* ColorAlpha = "ColorAlpha";
inline constexpr const char* FKColor = "FKColor";
inline constexpr const char* FKColorAlpha = "FKColorAlpha";
inline constexpr const char* BKColor = "BKColor";
inline constexpr const char* BKColorAlpha = "BKColorAlpha";
inline constexpr const char* HatchStyle = "HatchStyle";
inline constexpr const char* ImageFile = "ImageFile";
inline constexpr const char* PenType = "PenType";
inline constexpr const char* BrushSubKey = "\\Brush";
inline constexpr const char* Width = "Width";
inline constexpr const char* Alignment = "Alignment";
inline constexpr const char* DashCap = "DashCap";
inline constexpr const char* DashStyle = "DashStyle";
inline constexpr const char* EndCap = "EndCap";
inline constexpr const char* StartCap = "StartCap";
inline constexpr const char* ArrowWidth = "ArrowWidth";
inline constexpr const char* ArrowHeight = "ArrowHeight";
inline constexpr const char* Family = "Family";
inline constexpr const char* Size = "Size";
inline constexpr const char* Style = "Style";
inline constexpr const char* DigitSubstitutionLanguage = "DigitSubstitutionLanguage";
inline constexpr const char* StringDigitSubstitute = "StringDigitSubstitute";
inline constexpr const char* FormatFlags = "FormatFlags";
inline constexpr const char* HotkeyPrefix = "HotkeyPrefix";
inline constexpr const char* LineAlignment = "LineAlignment";
} // namespace stylekeys

// The cap value that stands for an adjustable arrow cap.
inline constexpr int kArrowCapValue = 255;
// The longest family name the font form keeps.
inline constexpr int kMaxFamilyLength = 31;

// Index of the image encoder with exactly that MIME type, its class id through clsid; -1 when
// there is none.
int GetEncoderClsid(const QString& mimeType, Gdiplus::CLSID* clsid);

// The texture save tells the user why a file is needed (message 230), then asks for its name
// (filter 521, default extension "png"); when nobody answers, or the user cancels, the texture is
// not saved.
inline constexpr UINT kBrushTextureMessageId = 230;
inline constexpr UINT kBrushTextureFilterId = 521;

bool SaveBrush(const Gdiplus::Brush* brush, const QString& key);
std::unique_ptr<Gdiplus::Brush> LoadBrush(const QString& key);
bool SaveBrushTexture(const Gdiplus::TextureBrush* brush, QString& path);
bool SavePen(const Gdiplus::Pen* pen, const QString& key);
std::unique_ptr<Gdiplus::Pen> LoadPen(const QString& key);
bool SaveFont(const Gdiplus::Font* font, const QString& key);
std::unique_ptr<Gdiplus::Font> LoadFont(const QString& key);
// With no format nothing is written and the save succeeds.
bool SaveStringFormat(const Gdiplus::StringFormat* format, const QString& key);
std::unique_ptr<Gdiplus::StringFormat> LoadStringFormat(const QString& key);
