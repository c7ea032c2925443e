#pragma once
// What the draw views need from the program above them: the tool property bars. The program
// installs them once at start-up, on the user-interface thread, before a view shows a bar; tests
// install their own.

#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>

class CDrawView;
class CToolDialogBar;

struct ControlsServices
{
    // Makes the property bar of a bar id (IDD_BAR_LINE, ...) for a view, compact for hosts that
    // ask for compact bars; null for an id that has no bar. Without it no tool shows a bar and
    // every tool works with the stored tool settings.
    std::function<std::unique_ptr<CToolDialogBar>(UINT nID, CDrawView* pView, bool bCompact)>
        propertyBar;
    // The rectangle of the element (a window, or a widget in it) at a screen point, for the
    // window tool's element mode; false where there is none. Without it, or where it finds
    // nothing, the tool frames the top-level window under the point.
    std::function<bool(POINT screenPoint, RECT& rcScreen)> elementLocator;
};

inline void SetControlsServices(ControlsServices services)
{
    ProcessWide<ControlsServices>() = std::move(services);
}
inline const ControlsServices& GetControlsServices()
{
    return ProcessWide<ControlsServices>();
}
