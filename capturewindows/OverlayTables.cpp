/*
 * Answers the overlay's fixed questions from constants and its arguments alone, so no state is
 * kept and no order of calls is needed. OverlayContextMenu turns the situation into a menu id, and
 * OverlayMenuItems turns that id into its rows. A scroll command from those rows goes to
 * OverlayScrollMode for its method and start, and NextOverlayScrollCommand steps from one such
 * command to the next. The command numbers in the menu rows, in kScrollModes and in the header's
 * First and Last constants must therefore change together.
 */
#include "capturewindows/OverlayTables.h"

namespace {

// Image input kinds the overlay serves.
constexpr int kInputWindow = 1;
constexpr int kInputObject = 2;
constexpr int kInputRegion = 3;
constexpr int kInputShape = 4;
constexpr int kInputMenu = 7;
// Text input kinds.
constexpr int kTextObject = 3;
constexpr int kTextColour = 6;

using Items = std::vector<OverlayMenuItem>;

OverlayMenuItem Item(UINT id, const char* text, bool checkable = false)
{
    return OverlayMenuItem{id, QString::fromUtf8(text), checkable};
}

// The defaults of OverlayMenuItem leave the id 0, which is what marks a separator, so no real
// command may use 0.
OverlayMenuItem Separator()
{
    return OverlayMenuItem{};
}

// Method 1 vertical, 2 horizontal, 3 both; start 1 from the top, 2 from the left, 3 from the
// top left, as the menu items say.
struct ScrollMode
{
    UINT id;
    int method;
    int start;
};
// Both numbers are sums of bits: 1 for vertical or the top, 2 for horizontal or the left, so 3 is
// both, and a start of 0 asks for neither edge. The ids 33510 to 33517 are the AutoScroll menu's
// and 33519 to 33522 the ScrollRegion menu's, which has no row for both directions. 33518 belongs
// to neither.
constexpr ScrollMode kScrollModes[] = {
    {33510, 1, 0}, {33511, 1, 1}, {33512, 2, 0}, {33513, 2, 2}, {33514, 3, 0},
    {33515, 3, 1}, {33516, 3, 2}, {33517, 3, 3}, {33519, 1, 0}, {33520, 1, 1},
    {33521, 2, 0}, {33522, 2, 2},
};

} // namespace

// nRegionMethod counts only for the region input and nShapeType only for the shape input; the
// other inputs ignore both.
int OverlayToolForImageInput(int nInput, int nRegionMethod, int nShapeType)
{
    switch (nInput) {
    case kInputWindow:
    case kInputMenu:
        return overlaytool::Window;
    case kInputObject:
        return overlaytool::Object;
    case kInputRegion:
        // Method 0 is the freely drawn rectangle; every other value gives the fixed region.
        return nRegionMethod == 0 ? overlaytool::Rectangle : overlaytool::FixedRegion;
    case kInputShape:
        switch (nShapeType) {
        case 0: return overlaytool::Rectangle;
        case 1: return overlaytool::Freehand;
        case 2: return overlaytool::Ellipse;
        case 3: return overlaytool::Circle;
        case 4: return overlaytool::Polygon;
        case 5: return overlaytool::ClosedCurve;
        case 6: return overlaytool::MagicWand;
        case 7: return overlaytool::Image;
        // An unknown shape type still opens a tool, so 8 gives the circle, while an unknown input
        // gives -1.
        default: return overlaytool::Circle;
        }
    default:
        return -1;
    }
}

// Text inputs have their own numbering: 3 is the object here but the region in
// OverlayToolForImageInput, so an input must go to the function of its own kind.
int OverlayToolForTextInput(int nInput)
{
    if (nInput == kTextObject)
        return overlaytool::Object;
    if (nInput == kTextColour)
        return overlaytool::Eyedropper;
    return -1;
}

// The order of the tests is the priority. With WindowPick and bScrollWindow both set, the result
// is Pick, and with both scroll flags set it is AutoScroll.
UINT OverlayContextMenu(int nViewMode, bool bScrollWindow, bool bScrollRegion, int nProfileMode)
{
    if (nViewMode == overlayview::WindowPick || nViewMode == overlayview::Selection)
        return overlaymenu::Pick;
    // Tested before the scroll flags, so screen drawing has no context menu even when one of them
    // is set.
    if (nViewMode == overlayview::ScreenDrawing)
        return overlaymenu::None;
    if (bScrollWindow)
        return overlaymenu::AutoScroll;
    if (bScrollRegion)
        return overlaymenu::ScrollRegion;
    // Image and text capture are told apart by the profile's mode here, not by nViewMode.
    switch (nProfileMode) {
    case 1: return overlaymenu::Image;
    case 2: return overlaymenu::Text;
    case 3: return overlaymenu::Pick;
    default: return overlaymenu::None;
    }
}

std::vector<OverlayMenuItem> OverlayMenuItems(UINT nMenu)
{
    using namespace overlaycmd;
    switch (nMenu) {
    case overlaymenu::Pick:
        return Items{Item(HideMenu, "&Hide the Menu"), Item(Abort, "&Abort"),
                     Item(ZoomWindow, "Show &Zoom Window", true)};
    // These ids are written out as numbers and must each have a row in kScrollModes, or
    // OverlayScrollMode refuses the command.
    case overlaymenu::AutoScroll:
        return Items{
            Item(HideMenu, "&Hide the Menu"),
            Item(Abort, "&Abort Capture"),
            Separator(),
            Item(33510, "&Vertical Scroll\tCtrl"),
            Item(33511, "&Vertical Scroll from top of document\tCtrl"),
            Item(33512, "&Horizontal Scroll\tCtrl"),
            Item(33513, "Horizontal Scroll from left of document\tCtrl"),
            Item(33514, "Vertical and Horizontal Scroll\tCtrl"),
            Item(33515, "&Vertical and Horizontal Scroll from top of document\tCtrl"),
            Item(33516, "&Vertical and Horizontal Scroll from left of document\tCtrl"),
            Item(33517, "&Vertical and Horizontal Scroll from top-left of document\tCtrl"),
            Separator(),
            Item(ZoomWindow, "Show &Zoom Window", true)};
    case overlaymenu::ScrollRegion:
        return Items{Item(HideMenu, "&Hide the Menu"),
                     Item(Abort, "&Abort Capture"),
                     Separator(),
                     Item(33519, "&Vertical Scroll\tCtrl"),
                     Item(33520, "&Vertical Scroll from top of document\tCtrl"),
                     Item(33521, "&Horizontal Scroll\tCtrl"),
                     Item(33522, "Horizontal Scroll from left of document\tCtrl"),
                     Separator(),
                     Item(ZoomWindow, "Show &Zoom Window", true)};
    case overlaymenu::Image:
        return Items{Item(HideMenu, "&Hide the Menu"),
                     Separator(),
                     Item(Finish, "&Finish Capture"),
                     Item(Abort, "&Abort Capture"),
                     Item(Restart, "Res&tart Capture"),
                     Separator(),
                     Item(ToolWindow, "&Window", true),
                     Item(ToolObject, "&Object", true),
                     Separator(),
                     Item(ToolRegion, "&Region", true),
                     Item(ToolFixedRegion, "Fi&xed Region", true),
                     Item(ToolFreehand, "Free&hand", true),
                     Item(ToolEllipse, "&Ellipse", true),
                     Item(ToolCircle, "&Circle", true),
                     Item(ToolPolygon, "&Polygon", true),
                     Item(ToolClosedCurve, "&Closed Curve", true),
                     Item(ToolMagicWand, "&Magic Wand", true),
                     Item(ToolImage, "&Image", true),
                     Separator(),
                     Item(MultipleAreas, "&Multiple Area Capture", true),
                     Item(ZoomWindow, "Switch &Zoom Window", true)};
    case overlaymenu::Text:
        return Items{Item(HideMenu, "&Hide the Menu"),
                     Separator(),
                     Item(Finish, "&Finish Capture"),
                     Item(Abort, "&Abort Capture"),
                     Item(Restart, "Res&tart Capture"),
                     Separator(),
                     Item(ToolObject, "&Object", true),
                     Separator(),
                     Item(MultipleAreas, "&Multiple Area Capture", true),
                     Item(ZoomWindow, "Show &Zoom Window", true)};
    // None and unknown ids give an empty list.
    default:
        return {};
    }
}

// On false both outputs keep their old values. For example, 33516 sets method 3 and start 2, which
// is both directions from the left.
bool OverlayScrollMode(UINT nCommand, int& nMethod, int& nStart)
{
    for (const ScrollMode& m : kScrollModes)
        if (m.id == nCommand) {
            nMethod = m.method;
            nStart = m.start;
            return true;
        }
    return false;
}

// Expects a scroll command: any other id simply comes back one higher. 33511 gives 33512, 33517
// goes back to 33510 and 33522 to 33519.
UINT NextOverlayScrollCommand(UINT nCommand)
{
    // The wrap has to come before the addition, since 33517 + 1 is 33518, which has no scroll
    // mode.
    if (nCommand == overlaycmd::AutoScrollLast)
        return overlaycmd::AutoScrollFirst;
    if (nCommand == overlaycmd::ScrollRegionLast)
        return overlaycmd::ScrollRegionFirst;
    return nCommand + 1;
}
