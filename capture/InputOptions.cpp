/*
 * Stores and restores the settings of the capture inputs through one static field table per class.
 * Save and Load hand the same table from Fields() to the key, so both directions agree on names
 * and conversions. The object, menu, clipboard and object-text classes run the CInput step first
 * and touch their own fields only if it succeeds; region and shape use their table alone. The
 * clipboard class also owns a text object, which it copies deeply and needs for both storing and
 * loading.
 */
#include "capture/InputOptions.h"

#include "options/CCursorOptions.h"

#include "drawing/CTextObj.h"
#include "platform/registry/OptionFields.h"

// Object options.

const OptionFields<CObjectOptions>& CObjectOptions::Fields()
{
    using namespace optionfields;
    using C = CObjectOptions;
    // Later additions to the key: older keys load without them.
    static const OptionFields<C> fields{
        Field("SelectionMethod", &C::SelectionMethod).Optional(),
        Field("XPos", &C::XPos).Optional(),
        Field("YPos", &C::YPos).Optional(),
    };
    // The table is a function-local static, built on the first call and shared by every object; it
    // holds member pointers, not values, so the object itself is passed to Save and Load.
    return fields;
}

BOOL CObjectOptions::Save(const QString& key)
{
    // If the base step fails, the && stops before the table is written, so the result is true only
    // when both steps succeed.
    return CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CObjectOptions::Load(const QString& key)
{
    return CInput::Load(key) && Fields().Load(key, *this);
}

// Region options.

const OptionFields<CRegionOptions>& CRegionOptions::Fields()
{
    using namespace optionfields;
    using C = CRegionOptions;
    // Where two names are given, the second is the stored one: Height is kept as "Extended Window
    // Height". Renaming a stored name would cut existing profiles off from their value.
    static const OptionFields<C> fields{
        Part("", &C::AutoScroll),
        // 0 on the capture overlay, 1 on the live screen, 2 the stored rectangle.
        Field("SelectionMethod", &C::SelectionMethod).Dispid(1).Range(0, 2),
        Field("Height", "Extended Window Height", &C::Height).Dispid(2).Extent(),
        Field("Width", "Extended Window Width", &C::Width).Dispid(6).Extent(),
        Field("StartX", &C::StartX).Dispid(3).Coordinate(),
        Field("StartY", &C::StartY).Dispid(4).Coordinate(),
        // One byte: any non-zero value counts as set.
        Field<C>(
            "UseStartPosition", "UseStartPosition", FieldType::Number,
            [](const C& o) { return QVariant(int(o.UseStartPosition)); },
            [](C& o, const QVariant& v) {
                const int n = v.toInt();
                // A plain cast keeps only the low eight bits, so 256 would become 0 and read as
                // unset. The fallback turns that case into 1, while 2 stays 2 and 0 stays 0.
                o.UseStartPosition = BYTE(n) ? BYTE(n) : BYTE(n != 0);
            })
            .Dispid(5)
            .AsBool(),
        Field("ShowCursor", &C::ShowCursor).Optional().AsBool(),
    };
    return fields;
}

const CCursorOptions& CRegionOptions::PointerFor(const CCursorOptions& profile) const
{
    // Built once and kept until the program ends, so returning a reference to it is valid. The
    // other result refers to the caller's own object and lasts only as long as that does.
    static const CCursorOptions none = [] {
        CCursorOptions o;
        o.CursorMethod = CCursorOptions::NoCursor;
        return o;
    }();
    return ShowCursor ? profile : none;
}

BOOL CRegionOptions::Save(const QString& key)
{
    // No CInput::Save here, so a value added to the base class would not be stored for regions.
    return Fields().Save(key, *this);
}

BOOL CRegionOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// Shape options.

CShapeOptions::CShapeOptions() : CInput(4) {}

const OptionFields<CShapeOptions>& CShapeOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CShapeOptions> fields{
        Part("", &CShapeOptions::SelectStyle),
        Field("ShapeType", &CShapeOptions::ShapeType),
    };
    return fields;
}

BOOL CShapeOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CShapeOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// Menu options.

const OptionFields<CMenuOptions>& CMenuOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CMenuOptions> fields{
        Field("CascadedMenu", "Cascaded Menu", &CMenuOptions::CascadedMenu).Dispid(1).AsBool(),
    };
    return fields;
}

BOOL CMenuOptions::Save(const QString& key)
{
    return CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CMenuOptions::Load(const QString& key)
{
    return CInput::Load(key) && Fields().Load(key, *this);
}

// Clipboard options.

CClipboardOptions::CClipboardOptions() : CInput(12), TextObj(new CTextObj(ObjTextStyle())) {}

// TextObj starts out null here; the assignment operator then clones the source's text object,
// which keeps the copying rules in one place.
CClipboardOptions::CClipboardOptions(const CClipboardOptions& other) : CInput(other)
{
    *this = other;
}

// Defaulted here and not in the header, because unique_ptr needs the complete CTextObj to delete
// it and the header only declares that class.
CClipboardOptions::~CClipboardOptions() = default;

CClipboardOptions& CClipboardOptions::operator=(const CClipboardOptions& other)
{
    if (this == &other)
        return *this;
    CInput::operator=(other);
    // Each object owns its own clone, so editing one copy's text style leaves the other alone. A
    // source without a text object leaves this one without it too, and Save and Load then return
    // false.
    TextObj.reset(other.TextObj ? static_cast<CTextObj*>(other.TextObj->Clone()) : nullptr);
    return *this;
}

const OptionFields<CClipboardOptions>& CClipboardOptions::Fields()
{
    using namespace optionfields;
    using C = CClipboardOptions;
    // Both lambdas dereference TextObj unchecked; they rely on Save and Load testing it before
    // they use the table.
    static const OptionFields<C> fields{
        Part<C>(
            "\\TextObj", [](const C& o, const QString& key) { return o.TextObj->Save(key); },
            [](C& o, const QString& key) { return o.TextObj->Load(key); }),
    };
    return fields;
}

BOOL CClipboardOptions::Save(const QString& key)
{
    // The pointer is tested first, so without a text object nothing is written, not even the base
    // values.
    return TextObj && CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CClipboardOptions::Load(const QString& key)
{
    return TextObj && CInput::Load(key) && Fields().Load(key, *this);
}

// Object-text options.

const OptionFields<CObjectTextOptions>& CObjectTextOptions::Fields()
{
    using namespace optionfields;
    using C = CObjectTextOptions;
    // Later additions to the key: older keys load without them.
    static const OptionFields<C> fields{
        Field("SelectionMethod", &C::SelectionMethod).Optional(),
        Field("ShowName", &C::ShowName).Optional(),
        Field("ShowDescription", &C::ShowDescription).Optional(),
        Field("ShowValue", &C::ShowValue).Optional(),
        Field("ShowLabels", &C::ShowLabels).Optional(),
        Field("WholeTree", &C::WholeTree).Optional(),
        Field("XPos", &C::XPos).Optional().Dispid(1).Coordinate(),
        Field("YPos", &C::YPos).Optional().Dispid(2).Coordinate(),
    };
    return fields;
}

BOOL CObjectTextOptions::Save(const QString& key)
{
    return CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CObjectTextOptions::Load(const QString& key)
{
    return CInput::Load(key) && Fields().Load(key, *this);
}
