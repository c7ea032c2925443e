#include "capture/InputOptions.h"

#include "drawing/CTextObj.h"

namespace {

const char* const kSelectionMethod = "SelectionMethod";
const char* const kXPos = "XPos";
const char* const kYPos = "YPos";
const char* const kShapeType = "ShapeType";
const char* const kCascadedMenu = "Cascaded Menu";
const char* const kTextObj = "\\TextObj";

template <class F> bool WithKey(const QString& key, bool write, F&& body)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, write ? FALSE : TRUE);
    if (!(write ? reg.CreateKey(key) : reg.Open(key)))
        return false;
    return body(reg);
}

} // namespace

bool ReadOptionalValues(CBCGPRegistry& reg, std::initializer_list<OptionValue> values)
{
    for (const OptionValue& v : values) {
        std::visit(
            [&](auto* field) {
                auto value = *field;
                if (reg.Read(QString::fromLatin1(v.name), value))
                    *field = value;
            },
            v.field);
    }
    return true;
}

// Object options.

BOOL CObjectOptions::Save(const QString& key)
{
    return CInput::Save(key) &&
           SaveOptionValues(key,
                            {{kSelectionMethod, &SelectionMethod}, {kXPos, &XPos}, {kYPos, &YPos}});
}

BOOL CObjectOptions::Load(const QString& key)
{
    return CInput::Load(key) && WithKey(key, false, [&](CBCGPRegistry& reg) {
               return ReadOptionalValues(
                   reg, {{kSelectionMethod, &SelectionMethod}, {kXPos, &XPos}, {kYPos, &YPos}});
           });
}

// Region options.

BOOL CRegionOptions::Save(const QString& key)
{
    int useStart = UseStartPosition;
    return WithKey(key, true, [&](CBCGPRegistry& reg) {
        return AutoScroll.Save(key) &&
               WriteOptionValues(reg, {{kSelectionMethod, &SelectionMethod},
                                       {"Extended Window Height", &Height},
                                       {"Extended Window Width", &Width},
                                       {"StartX", &StartX},
                                       {"StartY", &StartY},
                                       {"UseStartPosition", &useStart}});
    });
}

BOOL CRegionOptions::Load(const QString& key)
{
    int useStart = UseStartPosition;
    const bool ok = WithKey(key, false, [&](CBCGPRegistry& reg) {
        return AutoScroll.Load(key) && ReadOptionValues(reg, {{kSelectionMethod, &SelectionMethod},
                                                              {"Extended Window Height", &Height},
                                                              {"Extended Window Width", &Width},
                                                              {"StartX", &StartX},
                                                              {"StartY", &StartY},
                                                              {"UseStartPosition", &useStart}});
    });
    // One byte: any non-zero value counts as set.
    UseStartPosition = BYTE(useStart) ? BYTE(useStart) : BYTE(useStart != 0);
    return ok;
}

void CRegionOptions::CopySettings(const CRegionOptions& other)
{
    SelectionMethod = other.SelectionMethod;
    AutoScroll = other.AutoScroll;
    Height = other.Height;
    StartX = other.StartX;
    StartY = other.StartY;
    UseStartPosition = other.UseStartPosition;
    Width = other.Width;
}

// Shape options.

CShapeOptions::CShapeOptions() : CInput(4) {}

BOOL CShapeOptions::Save(const QString& key)
{
    return SelectStyle.Save(key) && SaveOptionValues(key, {{kShapeType, &ShapeType}});
}

BOOL CShapeOptions::Load(const QString& key)
{
    return SelectStyle.Load(key) && LoadOptionValues(key, {{kShapeType, &ShapeType}});
}

// Menu options.

BOOL CMenuOptions::Save(const QString& key)
{
    return CInput::Save(key) && SaveOptionValues(key, {{kCascadedMenu, &CascadedMenu}});
}

BOOL CMenuOptions::Load(const QString& key)
{
    return CInput::Load(key) && LoadOptionValues(key, {{kCascadedMenu, &CascadedMenu}});
}

// Clipboard options.

CClipboardOptions::CClipboardOptions() : CInput(12), TextObj(new CTextObj(ObjTextStyle())) {}

CClipboardOptions::CClipboardOptions(const CClipboardOptions& other) : CInput(other)
{
    *this = other;
}

CClipboardOptions::~CClipboardOptions() = default;

CClipboardOptions& CClipboardOptions::operator=(const CClipboardOptions& other)
{
    if (this == &other)
        return *this;
    m_nInputKind = other.m_nInputKind;
    TextObj.reset(other.TextObj ? static_cast<CTextObj*>(other.TextObj->Clone()) : nullptr);
    return *this;
}

BOOL CClipboardOptions::Save(const QString& key)
{
    return TextObj && CInput::Save(key) && TextObj->Save(key + kTextObj);
}

BOOL CClipboardOptions::Load(const QString& key)
{
    return TextObj && CInput::Load(key) && TextObj->Load(key + kTextObj);
}

// Object-text options.

BOOL CObjectTextOptions::Save(const QString& key)
{
    return CInput::Save(key) && SaveOptionValues(key, {{kSelectionMethod, &SelectionMethod},
                                                       {"ShowName", &ShowName},
                                                       {"ShowDescription", &ShowDescription},
                                                       {"ShowValue", &ShowValue},
                                                       {"ShowLabels", &ShowLabels},
                                                       {"WholeTree", &WholeTree},
                                                       {kXPos, &XPos},
                                                       {kYPos, &YPos}});
}

BOOL CObjectTextOptions::Load(const QString& key)
{
    return CInput::Load(key) && WithKey(key, false, [&](CBCGPRegistry& reg) {
               return ReadOptionalValues(reg, {{kSelectionMethod, &SelectionMethod},
                                               {"ShowName", &ShowName},
                                               {"ShowDescription", &ShowDescription},
                                               {"ShowValue", &ShowValue},
                                               {"ShowLabels", &ShowLabels},
                                               {"WholeTree", &WholeTree},
                                               {kXPos, &XPos},
                                               {kYPos, &YPos}});
           });
}
