/*
 * Saves and loads the extended-window settings through one shared field table, so a setting added
 * there takes part in both directions.
 */
#include "capture/options/CExtendedWindowOptions.h"

#include "settings/OptionValues.h"

const OptionFields<CExtendedWindowOptions>& CExtendedWindowOptions::Fields()
{
    using namespace optionfields;
    using C = CExtendedWindowOptions;
    // Each row gives two names for one member, and Width alone carries the ReadFirst mark. The
    // table is static: it is built on the first call and then reused.
    static const OptionFields<C> fields{
        Field("SpecifiedSize", "Specified size", &C::SpecifiedSize),
        Field("Width", "Extended Window Width", &C::Width).ReadFirst(),
        Field("Height", "Extended Window Height", &C::Height),
        Field("PreviewExtendedWindow", "Preview Extended Window", &C::PreviewExtendedWindow),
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
