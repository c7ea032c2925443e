/*
 * Describes a fixed-size window capture in one table that Save and Load both use. Entries stand in
 * writing order, and ReadFirst moves the width ahead when loading. Neither override calls the
 * CInput version, so the input kind is not written or read here.
 */
#include "options/CExtendedWindowOptions.h"

#include "platform/registry/OptionFields.h"

const OptionFields<CExtendedWindowOptions>& CExtendedWindowOptions::Fields()
{
    using namespace optionfields;
    using C = CExtendedWindowOptions;
    static const OptionFields<C> fields{
        Field("SpecifiedSize", "Specified size", &C::SpecifiedSize).Dispid(1).AsBool(),
        Field("Width", "Extended Window Width", &C::Width).ReadFirst().Dispid(2).Extent(),
        Field("Height", "Extended Window Height", &C::Height).Dispid(3).Extent(),
        Field("PreviewExtendedWindow", "Preview Extended Window", &C::PreviewExtendedWindow)
            .Dispid(4)
            .AsBool(),
        Field("SelectExtendedWindow", "Select Extended Window", &C::SelectExtendedWindow),
    };
    return fields;
}

BOOL CExtendedWindowOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CExtendedWindowOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}
