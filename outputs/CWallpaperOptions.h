#pragma once
// The wallpaper output: the capture becomes the desktop picture, in the chosen style.

#include "outputs/COutput.h"

class CWallpaperOptions : public COutput
{
public:
    CWallpaperOptions();
    COutput* Clone() const override;
    // Writes the wallpaper file from the result (the last form that gives a picture wins: image,
    // text, first file) and shows it. 0, with the wallpaper untouched,
    // when the result gives no picture.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CWallpaperOptions>& Fields();

    int m_nWallpaperOutput = 0; // 0 centred, 1 tiled, 2 stretched
};
