// The overlay's fixed choices: the tool of each input, the context menu of each situation with
// its items, and the scroll modes Ctrl steps through.

#include "capturewindows/OverlayTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(OverlayTables, ImageInputsOpenWithTheirTool)
{
    struct Case
    {
        int input, regionMethod, shapeType, tool;
    };
    // Only inputs 3 and 4 look past the first column: input 3 gives 3 with method 0 but 14 with
    // method 2, and input 4 goes by the shape. Shape -1, which is no listed shape, falls back to
    // 6, and inputs without a tool give -1.
    const Case cases[] = {
        {1, 0, 0, 9},  {7, 0, 0, 9},   {2, 0, 0, 10}, {3, 0, 0, 3},  {3, 2, 0, 14},
        {4, 0, 0, 3},  {4, 0, 1, 1},   {4, 0, 2, 5},  {4, 0, 3, 6},  {4, 0, 4, 4},
        {4, 0, 5, 11}, {4, 0, 6, 8},   {4, 0, 7, 7},  {4, 0, 8, 6},  {4, 0, -1, 6},
        {0, 0, 0, -1}, {5, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayToolForImageInput(c.input, c.regionMethod, c.shapeType), c.tool)
            << "input " << c.input << " method " << c.regionMethod << " shape " << c.shapeType;
    EXPECT_EQ(OverlayToolForTextInput(3), 10);
    EXPECT_EQ(OverlayToolForTextInput(6), 46);
    EXPECT_EQ(OverlayToolForTextInput(0), -1);
}

TEST(OverlayTables, TheContextMenuFollowsTheModeThenTheScrollInputThenTheProfile)
{
    struct Case
    {
        int viewMode;
        bool scrollWindow, scrollRegion;
        int profileMode;
        UINT menu;
    };
    // The first row sets scrollWindow and still gets 30770, so view mode 1 wins over the scroll
    // input. With view mode 0 a scroll flag wins over the profile: profile mode 1 gives 26269 or
    // 26270 with a flag and 15220 without. View mode 4 gives 0, meaning no menu.
    const Case cases[] = {
        {1, true, false, 1, 30770}, {2, false, false, 1, 30770}, {4, false, false, 1, 0},
        {0, true, false, 1, 26269}, {0, false, true, 1, 26270},  {0, false, false, 1, 15220},
        {3, false, false, 2, 26276}, {0, false, false, 3, 30770},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlayContextMenu(c.viewMode, c.scrollWindow, c.scrollRegion, c.profileMode),
                  c.menu)
            << "mode " << c.viewMode;
}

// Items whose id is 0 are skipped, so the lists and counts compared below cover only items that
// carry a command, in menu order.
std::vector<UINT> Ids(UINT menu)
{
    std::vector<UINT> ids;
    for (const OverlayMenuItem& item : OverlayMenuItems(menu))
        if (item.id)
            ids.push_back(item.id);
    return ids;
}

// An id that is not in the menu gives an empty text, so a missing item fails the label comparison.
QString TextOf(UINT menu, UINT id)
{
    for (const OverlayMenuItem& item : OverlayMenuItems(menu))
        if (item.id == id)
            return item.text;
    return {};
}

TEST(OverlayTables, ScrollMenusListEveryModeOnceUnderItsLabel)
{
    EXPECT_EQ(Ids(26269), (std::vector<UINT>{33324, 33296, 33510, 33511, 33512, 33513, 33514,
                                             33515, 33516, 33517, 33496}));
    EXPECT_EQ(Ids(26270), (std::vector<UINT>{33324, 33296, 33519, 33520, 33521, 33522, 33496}));
    EXPECT_EQ(TextOf(26269, 33515), "&Vertical and Horizontal Scroll from top of document\tCtrl");
    EXPECT_EQ(TextOf(26270, 33521), "&Horizontal Scroll\tCtrl");
    EXPECT_EQ(Ids(30770), (std::vector<UINT>{33324, 33296, 33496}));
    EXPECT_EQ(Ids(26276), (std::vector<UINT>{33324, 33298, 33296, 33297, 3056, 33325, 33496}));
    const std::vector<UINT> image = Ids(15220);
    EXPECT_EQ(image.size(), 17u);
    EXPECT_EQ(std::count(image.begin(), image.end(), 3061), 1);
    EXPECT_EQ(image.front(), 33324u);
    EXPECT_EQ(image.back(), 33496u);
    EXPECT_TRUE(Ids(0).empty());
}

TEST(OverlayTables, CtrlStepsThroughTheScrollModesAndWraps)
{
    // Nine presses from 33510: 33510 .. 33517, then 33510 again.
    UINT cmd = 33510;
    std::vector<UINT> applied;
    // Each command is recorded before it is stepped, so the list starts with 33510 itself and the
    // ninth entry shows the wrap after eight modes.
    for (int i = 0; i < 9; ++i) {
        applied.push_back(cmd);
        cmd = NextOverlayScrollCommand(cmd);
    }
    EXPECT_EQ(applied, (std::vector<UINT>{33510, 33511, 33512, 33513, 33514, 33515, 33516, 33517,
                                          33510}));
    // The region commands wrap within their own range, from 33522 back to 33519, and never enter
    // the window commands.
    EXPECT_EQ(NextOverlayScrollCommand(33522), 33519u);

    struct Mode
    {
        UINT id;
        int method, start;
    };
    const Mode modes[] = {{33510, 1, 0}, {33511, 1, 1}, {33512, 2, 0}, {33513, 2, 2},
                          {33514, 3, 0}, {33515, 3, 1}, {33516, 3, 2}, {33517, 3, 3},
                          {33519, 1, 0}, {33520, 1, 1}, {33521, 2, 0}, {33522, 2, 2}};
    for (const Mode& m : modes) {
        // Reset for each row, so a value left by the row before cannot pass for this one's.
        int method = -1, start = -1;
        ASSERT_TRUE(OverlayScrollMode(m.id, method, start)) << m.id;
        EXPECT_EQ(method, m.method) << m.id;
        EXPECT_EQ(start, m.start) << m.id;
    }
    // 33518 lies between the two ranges. No mode uses 7, so finding it afterwards shows that a
    // refused command leaves the method untouched.
    int method = 7, start = 7;
    EXPECT_FALSE(OverlayScrollMode(33518, method, start));
    EXPECT_EQ(method, 7);
}

} // namespace
