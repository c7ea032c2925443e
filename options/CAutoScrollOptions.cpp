/*
 * Keeps one table that pairs stored value names with members and hands the object to it in both
 * Save and Load, so a value added to the table is covered in both directions.
 */
#include "options/CAutoScrollOptions.h"

#include "platform/registry/OptionFields.h"

const OptionFields<CAutoScrollOptions>& CAutoScrollOptions::Fields()
{
    using namespace optionfields;
    using C = CAutoScrollOptions;
    // Built on the first call and shared by later callers.
    static const OptionFields<C> fields{
        Field("AutoScrollMethod", &C::AutoScrollMethod).Dispid(1).Range(0, 3),
        Field("ForegroundScrollingWindow", &C::ForegroundScrollingWindow).Dispid(2).AsBool().GetOnly(),
        Field("StartingPosition", &C::StartingPosition).Dispid(4).GetOnly(),
        Field("WindowScrollDelay", &C::WindowScrollDelay).Dispid(3).Range(0),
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
