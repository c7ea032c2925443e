#include "capture/options/CExtendedWindowOptions.h"

#include "settings/OptionValues.h"

namespace {

const char* const kSpecifiedSize = "Specified size";
const char* const kWidth = "Extended Window Width";
const char* const kHeight = "Extended Window Height";
const char* const kPreview = "Preview Extended Window";
const char* const kSelect = "Select Extended Window";

} // namespace

BOOL CExtendedWindowOptions::Save(const QString& key)
{
    return SaveOptionValues(key, {{kSpecifiedSize, &SpecifiedSize}, {kWidth, &Width},
                                  {kHeight, &Height}, {kPreview, &PreviewExtendedWindow},
                                  {kSelect, &SelectExtendedWindow}});
}

BOOL CExtendedWindowOptions::Load(const QString& key)
{
    return LoadOptionValues(key, {{kWidth, &Width}, {kSpecifiedSize, &SpecifiedSize},
                                  {kHeight, &Height}, {kPreview, &PreviewExtendedWindow},
                                  {kSelect, &SelectExtendedWindow}});
}
