#pragma once
// Font families, fonts and string formats. A family that the machine lacks is matched by the
// system's font substitution and keeps its stored name.

#include "platform/gdiplus/GdiplusTypes.h"

#include <QFont>
#include <QPainterPath>
#include <QString>

namespace Gdiplus {

// The family of the desktop's default font: what new text starts in where no family was chosen.
QString DesktopFontFamily();

class FontFamily
{
public:
    FontFamily() = default;
    explicit FontFamily(const QString& name) : m_name(name) {}
    FontFamily* Clone() const { return new FontFamily(*this); }
    Status GetFamilyName(QString& name) const
    {
        name = m_name;
        return Ok;
    }
    const QString& Name() const { return m_name; }
    bool IsAvailable() const { return !m_name.isEmpty(); }
    Status GetLastStatus() const { return m_name.isEmpty() ? FontFamilyNotFound : Ok; }

private:
    QString m_name;
};

class Font
{
public:
    Font(const FontFamily* family, REAL emSize, int style = FontStyleRegular,
         Unit unit = UnitPoint);
    Font(const QString& familyName, REAL emSize, int style = FontStyleRegular,
         Unit unit = UnitPoint);

    Font* Clone() const { return new Font(*this); }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    bool IsAvailable() const { return m_status == Ok; }
    Status GetLastStatus() const { return m_status; }
    // The em size in pixels (points and inches at 96 dots per inch).
    REAL GetPixelSize() const;
    const FontFamily& Family() const { return m_family; }

private:
    FontFamily m_family;
    REAL m_size;
    int m_style;
    Unit m_unit;
    Status m_status = Ok;
};

class StringFormat
{
public:
    explicit StringFormat(int formatFlags = 0, LANGID language = LANG_NEUTRAL)
        : m_flags(formatFlags), m_language(language)
    {
    }
    StringFormat* Clone() const { return new StringFormat(*this); }

    Status SetAlignment(StringAlignment a)
    {
        m_align = a;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_align; }
    Status SetLineAlignment(StringAlignment a)
    {
        m_lineAlign = a;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetFormatFlags(int flags)
    {
        m_flags = flags;
        return Ok;
    }
    int GetFormatFlags() const { return m_flags; }
    Status SetHotkeyPrefix(HotkeyPrefix p)
    {
        m_hotkey = p;
        return Ok;
    }
    HotkeyPrefix GetHotkeyPrefix() const { return m_hotkey; }
    Status SetDigitSubstitution(LANGID language, StringDigitSubstitute method)
    {
        m_digitLanguage = language;
        m_digitMethod = method;
        return Ok;
    }
    LANGID GetDigitSubstitutionLanguage() const { return m_digitLanguage; }
    StringDigitSubstitute GetDigitSubstitutionMethod() const { return m_digitMethod; }
    LANGID GetLanguage() const { return m_language; }
    Status GetLastStatus() const { return Ok; }

private:
    int m_flags;
    LANGID m_language;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    HotkeyPrefix m_hotkey = HotkeyPrefixNone;
    LANGID m_digitLanguage = LANG_NEUTRAL;
    StringDigitSubstitute m_digitMethod = StringDigitSubstituteUser;
};

// Glyph outlines of a text laid out in a rectangle with the format's alignment, wrapping at the
// rectangle's width unless the format forbids it. "&" marks a hot key unless the format's prefix
// mode is none.
QPainterPath LayoutStringPath(const QString& text, const FontFamily& family, int style,
                              REAL emSize, const RectF& layoutRect, const StringFormat* format);

} // namespace Gdiplus
