/*
 * Saves and loads the auto-scroll settings through one table that ties each stored name to its
 * member, so both directions share the same names.
 */
#include "capture/options/CAutoScrollOptions.h"

#include "settings/OptionValues.h"

const OptionFields<CAutoScrollOptions>& CAutoScrollOptions::Fields()
{
    using namespace optionfields;
    using C = CAutoScrollOptions;
    // Built on the first call and shared by all objects, since it holds member pointers and no
    // values.
    static const OptionFields<C> fields{
        Field("AutoScrollMethod", &C::AutoScrollMethod),
        Field("ForegroundScrollingWindow", &C::ForegroundScrollingWindow),
        Field("StartingPosition", &C::StartingPosition),
        Field("WindowScrollDelay", &C::WindowScrollDelay),
        Field("ScrollIEDocument", &C::ScrollIEDocument),
    };
    return fields;
}

BOOL CAutoScrollOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CAutoScrollOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}
