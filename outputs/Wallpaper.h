#pragma once
// The desktop wallpaper: the wallpaper file of the wallpaper output, the "Control Panel\Desktop"
// values that remember path and style, and applying a picture to the desktop. On X the picture
// becomes the root window's background pixmap; where XDG_CURRENT_DESKTOP names a desktop that
// draws its own background, that desktop's own setter is run as well (by argv, no shell).

#include "platform/base/WinTypes.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace WallpaperStyle {
constexpr int Centred = 0;
constexpr int Tiled = 1;
constexpr int Stretched = 2;
} // namespace WallpaperStyle

// The wallpaper output's file: "Quorvex wallpaper.bmp" in the data folder.
QString GetWallpaperFilePath();

// Writes "WallpaperStyle" (only where it is already stored) and "TileWallPaper" for style 0, 1
// or 2.
void SetWallpaperStyle(int style);
// The style the stored values describe.
int GetWallpaperStyle();

// Stores "Wallpaper" = path and shows the picture on the desktop in the stored style; an empty
// path takes the picture away. False, after a message naming the reason, when the picture could
// not be shown.
BOOL SetWallpaper(const QString& path);
// The current wallpaper's file: what the desktop reports, else the stored "Wallpaper"; empty
// when there is none.
QString GetWallpaperPath();
// SetWallpaper("").
BOOL RemoveWallpaper();

// The picture placed on a screen of the given size: centred on black (cut where it is larger),
// tiled from the top-left corner, or stretched to the whole screen.
QImage PlaceWallpaper(const QImage& picture, const QSize& screen, int style);
