#pragma once
// The wallpaper output's settings: the wallpaper style.

#include "outputs/COutput.h"

class CWallpaperOptions : public COutput
{
public:
    CWallpaperOptions();
    COutput* Clone() const override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    int m_nWallpaperOutput = 0; // 0 centred, 1 tiled, 2 stretched
};
