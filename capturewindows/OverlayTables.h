#pragma once
// The capture overlay's fixed choices: the tool an input opens with, the context menu of each
// situation, and the scroll modes the Ctrl key and the scroll menus step through.

#include "controls/ToolKinds.h"
#include "platform/base/WinTypes.h"

#include <QString>

#include <vector>

// The overlay's modes.
namespace overlayview {
constexpr int ImageCapture = 0;
constexpr int WindowPick = 1;
constexpr int Selection = 2;
constexpr int TextCapture = 3;
constexpr int ScreenDrawing = 4;
} // namespace overlayview

// Tool kinds the overlay selects.
namespace overlaytool {
constexpr int Freehand = int(ToolKind::SelectFreehand);
constexpr int Rectangle = int(ToolKind::SelectRectangle);
constexpr int Polygon = int(ToolKind::SelectPolygon);
constexpr int Ellipse = int(ToolKind::SelectEllipse);
constexpr int Circle = int(ToolKind::SelectCircle);
constexpr int Image = int(ToolKind::SelectImage);
constexpr int MagicWand = int(ToolKind::MagicWand);
constexpr int Window = int(ToolKind::SelectWindow);
constexpr int Object = int(ToolKind::SelectObject);
constexpr int ClosedCurve = int(ToolKind::SelectClosedCurve);
constexpr int FixedRegion = int(ToolKind::FixedRegion);
constexpr int PolygonDrawing = int(ToolKind::Polygon);
constexpr int Eyedropper = int(ToolKind::Eyedropper);
} // namespace overlaytool

// Commands of the overlay.
namespace overlaycmd {
constexpr UINT HideMenu = 33324;
constexpr UINT Abort = 33296;
constexpr UINT Restart = 33297;
constexpr UINT Finish = 33298;
constexpr UINT MultipleAreas = 33325;
constexpr UINT ZoomWindow = 33496;
constexpr UINT AutoScrollFirst = 33510;
constexpr UINT AutoScrollLast = 33517;
constexpr UINT ScrollRegionFirst = 33519;
constexpr UINT ScrollRegionLast = 33522;
constexpr UINT ObjectInput = 1804;
// The tool commands of the image profile's menu.
constexpr UINT ToolFreehand = 3050;
constexpr UINT ToolRegion = 3051;
constexpr UINT ToolCircle = 3052;
constexpr UINT ToolPolygon = 3053;
constexpr UINT ToolEllipse = 3055;
constexpr UINT ToolObject = 3056;
constexpr UINT ToolFixedRegion = 3057;
constexpr UINT ToolMagicWand = 3058;
constexpr UINT ToolImage = 3059;
constexpr UINT ToolClosedCurve = 3060;
constexpr UINT ToolWindow = 3061;
} // namespace overlaycmd

// Context menu ids.
namespace overlaymenu {
constexpr UINT None = 0;
constexpr UINT Pick = 30770;
constexpr UINT AutoScroll = 26269;
constexpr UINT ScrollRegion = 26270;
constexpr UINT Image = 15220;
constexpr UINT Text = 26276;
} // namespace overlaymenu

// The tool an image capture opens with, by input kind (the region's selection method and the
// shape type choose among the shapes); -1 for an input the overlay does not serve.
int OverlayToolForImageInput(int nInput, int nRegionMethod, int nShapeType);
// The same for a text capture: the object and the colour value.
int OverlayToolForTextInput(int nInput);

// Which context menu the overlay shows: by its mode, then a scrolling window or region input,
// then the profile's mode (1 image, 2 text, 3 video).
UINT OverlayContextMenu(int nViewMode, bool bScrollWindow, bool bScrollRegion, int nProfileMode);

struct OverlayMenuItem
{
    UINT id = 0; // 0: a separator
    QString text;
    bool checkable = false;
};
// The items of a context menu, in order.
std::vector<OverlayMenuItem> OverlayMenuItems(UINT nMenu);

// The auto-scroll method and starting position a scroll command sets; false for another id.
bool OverlayScrollMode(UINT nCommand, int& nMethod, int& nStart);
// The command Ctrl applies after this one (the last wraps to the first of its menu).
UINT NextOverlayScrollCommand(UINT nCommand);
