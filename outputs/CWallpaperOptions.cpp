#include "outputs/CWallpaperOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"

namespace {
const char* const kWallpaperOutput = "WallpaperOutput";
}

CWallpaperOptions::CWallpaperOptions() : COutput(OutputKind::Wallpaper) {}

COutput* CWallpaperOptions::Clone() const
{
    return new CWallpaperOptions(*this);
}

int CWallpaperOptions::Save(const QString& key)
{
    return COutput::Save(key) && SaveOptionValues(key, {{kWallpaperOutput, &m_nWallpaperOutput}});
}

int CWallpaperOptions::Load(const QString& key)
{
    return COutput::Load(key) && LoadOptionValues(key, {{kWallpaperOutput, &m_nWallpaperOutput}});
}
