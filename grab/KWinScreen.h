#pragma once
// KWin's own interfaces on the session bus, used on a KDE Plasma desktop before the portal: its
// screenshot interface (org.kde.KWin.ScreenShot2), which writes each still into a pipe without
// asking the user, and its scripting interface, through which a small script tells where the
// windows are. KWin lets a program take screenshots only when a desktop entry names the
// program's executable by its full path and lists the interface under
// X-KDE-DBUS-Restricted-Interfaces; the installed entry does.

#include "grab/ScreenBackEnd.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace screen::kwin {

// Whether KWin serves its screenshot interface on the session bus (asked once).
bool Offered();

struct Still
{
    QImage image;   // every monitor at its place in screen pixels (RGB32), when taken
    bool refused = false; // KWin does not let this program take screenshots
    QString reason; // KWin's own words when not taken
};

// One still of the monitors given, each captured at its own pixels and put at its rectangle.
Still TakeStill(const std::vector<Monitor>& monitors, int timeoutMs = 10000);

// Whether KWin runs scripts, through which it tells where the windows are (asked once).
bool WindowsOffered();

// The shown windows of the current virtual desktop, top first, as KWin's script tells them;
// nothing when KWin runs no scripts or does not answer in time.
std::optional<std::vector<DesktopWindow>> Windows(int timeoutMs = 5000);

} // namespace screen::kwin
