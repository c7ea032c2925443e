// The editor view's key and context-menu tables.

#include "drawing/CEllipseObj.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CTextObj.h"
#include "editor/PainterViewInput.h"
#include "resources/UiResources.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both tests here are tables of inputs and expected answers, run through plain functions with no
// view or window created. The first gives PainterKeyAction a key code and three flags. The second
// gives PainterContextMenu an object and the Ctrl state, then looks up the registered menus.
TEST(PainterViewInput, KeysTheViewTakesTurnsIntoCommandsOrPassesOn)
{
    const struct
    {
        UINT vk;
        // Rows fill these by position. The flags matter as much as the key: 0x1B ends tracking
        // when tracking is set and cancels the capture otherwise.
        bool ctrl, tracking, object;
        PainterKey action;
    } cases[] = {
        {0x25, true, false, false, PainterKey::Swallow},   // Ctrl+Left does nothing at all
        {0x28, true, false, true, PainterKey::Swallow},    // Ctrl+Down too
        {0x25, false, false, false, PainterKey::PassOn},   // Left nudges in the draw view
        {0x2E, false, false, true, PainterKey::ConvertObject},
        {0x2E, false, false, false, PainterKey::Swallow},  // Delete without an object
        {0x1B, false, true, false, PainterKey::EndTracking},
        {0x1B, false, false, false, PainterKey::CancelCapture},
        {0x21, false, false, false, PainterKey::PreviousImage},
        {0x22, false, false, false, PainterKey::NextImage},
        {0x6A, false, false, false, PainterKey::ZoomFit},
        {0x6B, false, false, false, PainterKey::ZoomIn},
        {0x6D, false, false, false, PainterKey::ZoomOut},
        {0x6F, false, false, false, PainterKey::ZoomActualSize},
        {'A', false, false, false, PainterKey::PassOn},
    };
    // The key is printed in hex to match the table. Keys with two rows, such as 0x2E, print the
    // same code for either, so compare the actions too.
    for (const auto& c : cases)
        EXPECT_EQ(PainterKeyAction(c.vk, c.ctrl, c.tracking, c.object), c.action) << std::hex << c.vk;
}

TEST(PainterViewInput, TheContextMenuFollowsTheObjectClassAndCtrl)
{
    const ObjStyle style;
    const ObjSelectStyle selection;
    const ObjTextStyle text;
    // This box and the next are the same class and differ only in the style type they are built
    // from, yet they expect different menus.
    const std::unique_ptr<CObj> styledBox = std::make_unique<CBoxObj>(style);
    const std::unique_ptr<CObj> selectionBox = std::make_unique<CBoxObj>(selection);
    const std::unique_ptr<CObj> ellipse = std::make_unique<CEllipseObj>(style);
    const std::unique_ptr<CObj> layerBox = std::make_unique<CBoundingBoxObj>();
    const std::unique_ptr<CObj> stamp = std::make_unique<CImageBoxObj>(5);
    const std::unique_ptr<CObj> textBox = std::make_unique<CTextObj>(text);
    const std::unique_ptr<CObj> polygon = std::make_unique<CPolygonObj>(style, 0);
    // The rows borrow raw pointers, so the owners above must outlive this table.
    const struct
    {
        const CObj* obj;
        bool ctrl;
        UINT menu;
    } cases[] = {
        {styledBox.get(), false, IDR_MENU_SHAPE},     {ellipse.get(), false, IDR_MENU_SHAPE},
        {polygon.get(), false, IDR_MENU_SHAPE},       {selectionBox.get(), false, IDR_MENU_SELECTION},
        {layerBox.get(), false, IDR_MENU_IMAGE_LAYER}, {stamp.get(), false, IDR_MENU_STAMP},
        {textBox.get(), false, IDR_MENU_TEXT},        {styledBox.get(), true, IDR_MENU_SELECTION},
        {nullptr, true, IDR_MENU_SELECTION},          {nullptr, false, 0u},
    };
    // The index printed on failure counts along each line, two rows to a line: 7 is the styled box
    // with Ctrl, where Ctrl overrides the shape menu.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PainterContextMenu(cases[i].obj, cases[i].ctrl), cases[i].menu) << i;

    // The menus are there, each led by its own first command.
    RegisterPainterContextMenus();
    const struct
    {
        UINT menu;
        // Three menus share 33024, so this value alone cannot reveal a mix-up among them.
        UINT first;
    } menus[] = {{IDR_MENU_SELECTION, 33095}, {IDR_MENU_SHAPE, 33024}, {IDR_MENU_STAMP, 33024},
                 {IDR_MENU_TEXT, 33024},      {IDR_MENU_IMAGE_LAYER, 57643}};
    for (const auto& m : menus) {
        const auto resource = uires::FindMenu(m.menu);
        // A missing menu ends the test here, before the next line dereferences it.
        ASSERT_TRUE(resource) << m.menu;
        // The command sits one level down, in the popup of the menu's first item.
        EXPECT_EQ(resource->items.first().popup.first().id, m.first) << m.menu;
    }
}

} // namespace
