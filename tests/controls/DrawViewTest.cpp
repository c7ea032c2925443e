// The draw view and its mouse tools on a real X server: the pointer moved and pressed through
// XTest, the commits and posted messages of a recording view checked.

#include "controls/CDrawView.h"

#include "canvas/FCObjCanvas.h"
#include "controls/CTool.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <vector>

#include "tests/controls/DrawViewTestSupport.h"

namespace {

using drawtest::Hand;
using drawtest::WaitFor;

// A draw view that keeps what the tools give it: committed objects in image coordinates, and
// the messages they post.
class RecordingView : public CDrawView
{
public:
    struct Commit
    {
        std::type_index cls = typeid(void);
        int objectType = 0;
        RECT bounds{0, 0, 0, 0};
        size_t points = 0;
        int polygonType = -1;
    };
    struct Post
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    FCObjCanvas canvas;
    std::vector<Commit> commits;
    std::vector<Post> posts;
    DrawOverlayState overlay;
    bool withOverlay = false;
    int mouseEvents = 0;

    FCObjCanvas* GetCanvas() override { return &canvas; }
    const DrawOverlayState* GetOverlayState() const override
    {
        return withOverlay ? &overlay : nullptr;
    }
    void CommitToolObject(CObj* pObj) override
    {
        std::unique_ptr<CObj> obj(pObj);
        CDrawView::ReleaseMouse();
        Commit c;
        if (obj) {
            ObjectClientToLogical(obj.get());
            ObjectViewToImage(obj.get());
            c.cls = typeid(*obj);
            c.objectType = obj->ObjectType;
            obj->GetBoundingRect(&c.bounds);
            if (auto* pen = dynamic_cast<CPenObj*>(obj.get()))
                c.points = pen->Points.size();
            if (auto* polygon = dynamic_cast<CPolygonObj*>(obj.get()))
                c.polygonType = polygon->PolygonType;
        }
        commits.push_back(c);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TOOL_ROTATE || message == WM_TOOL_TRANSPARENCY ||
            message == WM_TOOL_POINT || message == WM_PAN_OFFSET || message == WM_PAN_MOVE_LAYER)
            posts.push_back(Post{message, wParam, lParam});
        return CDrawView::WindowProc(message, wParam, lParam);
    }
    void OnMouseMove(UINT nFlags, POINT point) override
    {
        ++mouseEvents;
        CDrawView::OnMouseMove(nFlags, point);
    }
    void OnLButtonDown(UINT nFlags, POINT point) override
    {
        ++mouseEvents;
        CDrawView::OnLButtonDown(nFlags, point);
    }
    void OnLButtonUp(UINT nFlags, POINT point) override
    {
        ++mouseEvents;
        CDrawView::OnLButtonUp(nFlags, point);
    }
    void OnRButtonDown(UINT nFlags, POINT point) override
    {
        ++mouseEvents;
        CDrawView::OnRButtonDown(nFlags, point);
    }
    void OnRButtonUp(UINT nFlags, POINT point) override
    {
        ++mouseEvents;
        CDrawView::OnRButtonUp(nFlags, point);
    }
};

class DrawViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hand.Ok());
        view = new RecordingView;
        ASSERT_TRUE(view->Create(nullptr, nullptr));
        QWidget* w = view->GetSafeHwnd();
        w->setGeometry(0, 0, 800, 600);
        w->show();
        ASSERT_TRUE(WaitFor([&] { return view->GetViewport()->isVisible(); }));
        drawtest::Settle();
        view->SetScrollSizes(MM_TEXT, QSize(4000, 4000));
        view->OnInitialUpdate();
    }

    void TearDown() override
    {
        if (view)
            view->DestroyWindow(); // the view deletes itself
        // Whatever happened, no grab is left behind.
        EXPECT_TRUE(hand.PointerFree());
    }

    // The screen point of a client point.
    POINT Screen(POINT client) const { return view->ClientToScreen(client); }

    void Move(POINT client)
    {
        const int before = view->mouseEvents;
        const POINT s = Screen(client);
        hand.MoveTo(s.x, s.y, [&] { return view->mouseEvents > before; });
    }
    void Press(int button = 1)
    {
        const int before = view->mouseEvents;
        hand.Button(button, true, [&] { return view->mouseEvents > before; });
    }
    void Release(int button = 1)
    {
        const int before = view->mouseEvents;
        hand.Button(button, false, [&] { return view->mouseEvents > before; });
    }
    // Press at from, five moves to to, release there.
    void Drag(POINT from, POINT to)
    {
        Move(from);
        Press();
        for (int i = 1; i <= 5; ++i)
            Move(POINT{from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5});
        Release();
        drawtest::Settle();
    }

    Hand hand;
    RecordingView* view = nullptr;
};

TEST(DrawViewConversion, ZoomMapsPointsBothWays)
{
    struct Case
    {
        int zoom;
        POINT view, image;
    } const cases[] = {
        {3, {10, 7}, {3, 2}},  {-2, {10, 7}, {20, 14}}, {1, {10, 7}, {10, 7}},
        {0, {10, 7}, {10, 7}}, {-1, {10, 7}, {10, 7}},  {4, {-9, 9}, {-2, 2}},
    };
    for (const Case& c : cases) {
        const POINT i = ToImagePoint(c.zoom, c.view);
        EXPECT_EQ(i.x, c.image.x) << c.zoom;
        EXPECT_EQ(i.y, c.image.y) << c.zoom;
    }
    EXPECT_EQ(ToViewPoint(3, POINT{3, 2}).x, 9);
    EXPECT_EQ(ToViewPoint(-2, POINT{21, 15}).y, 7); // truncated toward zero
    EXPECT_EQ(ToViewPoint(-2, POINT{-21, 15}).x, -10);
}

TEST(DrawViewConversion, AntsStripesMoveOnePixelPerPhase)
{
    // Phase p, row r: byte (p + r) mod 8 of the stripes.
    EXPECT_EQ(SelectionEdgePattern(0, 0), 0xF0);
    EXPECT_EQ(SelectionEdgePattern(1, 0), 0xE1);
    EXPECT_EQ(SelectionEdgePattern(0, 1), 0xE1);
    EXPECT_EQ(SelectionEdgePattern(7, 1), 0xF0);
    EXPECT_EQ(SelectionEdgePattern(3, 4), 0x78);
}

TEST(DrawViewConversion, UndoEntryDeletesOnlyRealCommands)
{
    UndoEntry none;
    none.pUndo = reinterpret_cast<FCCmdArtPrider*>(intptr_t(-1));
    none.DeleteCommands(); // neither none nor -1 is deleted
    EXPECT_EQ(none.pUndo, nullptr);
}

TEST_F(DrawViewTest, ToolCommandsChooseKindsAndCheckMarks)
{
    // Command -> kind, straight after start.
    struct Case
    {
        UINT command;
        int kind;
    } const kinds[] = {
        {3031, 16}, {3033, 46}, {3034, 42}, {3036, 25}, {3037, 17}, {3040, 23}, {3041, 37},
        {3042, 34}, {3043, 33}, {3044, 25}, {3045, 32}, {3046, 30}, {3047, 17}, {3048, 31},
        {3049, 43}, {3050, 1},  {3051, 3},  {3052, 6},  {3053, 4},  {3054, 2},  {3055, 5},
        {3056, 10}, {3057, 14}, {3058, 8},  {3059, 7},  {3060, 11}, {3061, 9},  {3062, 39},
        {3063, 41}, {3067, 45}, {3070, 44}, {3071, 40}, {3072, 11},  {3032, 16}, {3035, 16},
        {3064, 16}, {3069, 16}, {965, 1},   {3090, 47}, {3091, 48}, {3092, 49}, {3093, 50},
        {3094, 51},
    };
    for (const Case& c : kinds) {
        view->OnCmdMsg(c.command, CN_COMMAND, nullptr);
        EXPECT_EQ(view->GetToolKind(), c.kind) << c.command;
    }
    // The remembered kinds: 3036 after 31 gives 31, 3072 after 36 gives 36.
    view->SelectTool(31);
    view->OnToolCommand(3036);
    EXPECT_EQ(view->GetToolKind(), 31);
    view->SelectTool(36);
    view->SelectTool(16);
    view->OnToolCommand(3072);
    EXPECT_EQ(view->GetToolKind(), 36);
    EXPECT_FALSE(view->IsToolCommandChecked(3072));

    // Check marks per kind.
    struct Check
    {
        int kind;
        UINT command;
        bool checked;
    } const checks[] = {
        {25, 3036, true}, {30, 3036, true}, {26, 3036, false}, {19, 3037, true},
        {18, 3037, false}, {9, 3072, true}, {7, 3072, false}, {21, 3035, true},
        {20, 3038, true}, {16, 3031, true}, {12, 3032, false}, {12, 3031, false},
        // Commands that choose a kind without checking it, or check one they do not choose.
        {8, 3058, false}, {7, 3059, false}, {41, 3063, false}, {19, 3039, true}, {19, 3037, true},
        {10, 3072, true}, {10, 3056, true}, {36, 3072, false}, {12, 3036, false}, {51, 3094, true},
        {50, 3094, false},
    };
    for (const Check& c : checks) {
        view->SelectTool(c.kind);
        EXPECT_EQ(view->IsToolCommandChecked(c.command), c.checked) << c.kind << " " << c.command;
    }
    // 12, 13 and 40 leave no tool and the arrow; other commands then show no check.
    for (int kind : {12, 13, 40}) {
        view->SelectTool(kind);
        EXPECT_EQ(view->GetCurrentTool(), nullptr);
        EXPECT_EQ(view->GetViewCursor(), UINT(IDC_ARROW));
        EXPECT_EQ(view->GetToolKind(), kind);
    }
    view->SelectTool(0);
    EXPECT_EQ(view->GetToolKind(), 16);
    EXPECT_TRUE(view->IsToolCommandChecked(3031));
}

// Every kind with a drawing tool: press, five moves, release, at several zooms and scrolled.
TEST_F(DrawViewTest, DragsCommitTheKindsObjectInImageCoordinates)
{
    struct Case
    {
        int kind;
        std::type_index cls;
        int objectType;
    } const cases[] = {
        {3, typeid(CBoxObj), OBJ_RECT_SELECTION},
        {5, typeid(CEllipseObj), OBJ_ELLIPSE_SELECTION},
        {6, typeid(CCircleObj), OBJ_CIRCLE_SELECTION},
        {25, typeid(CBoxObj), OBJ_BOX},
        {26, typeid(CRoundRectObj), OBJ_ROUNDRECT},
        {27, typeid(CBoxCalloutObj), OBJ_BOX_CALLOUT},
        {28, typeid(CRoundRectCalloutObj), OBJ_ROUNDRECT_CALLOUT},
        {29, typeid(CNotepadObj), OBJ_NOTEPAD},
        {31, typeid(CEllipseObj), OBJ_ELLIPSE},
        {32, typeid(CCircleObj), OBJ_CIRCLE},
        {35, typeid(CExtendedCircleObj), OBJ_CIRCLE},
        {43, typeid(CTextObj), OBJ_TEXT},
        {41, typeid(CBoxObj), OBJ_BOX},
        {34, typeid(CImageBoxObj), OBJ_CLIP},
        {24, typeid(CImageBoxObj), OBJ_STAMP},
        {23, typeid(CImageBoxObj), OBJ_STAMP},
        {36, typeid(CImageBoxObj), OBJ_STAMP},
        {2, typeid(CLineObj), OBJ_LINE},
        {38, typeid(CLineObj), OBJ_LINE},
    };
    const POINT from{100, 100}, to{200, 160};
    for (int zoom : {1, 3, -2}) {
        view->canvas.SetZoomScale(zoom);
        view->ScrollToPosition(QPoint(100, 50));
        for (const Case& c : cases) {
            view->SelectTool(c.kind);
            view->commits.clear();
            Drag(from, to);
            ASSERT_EQ(view->commits.size(), 1u) << "kind " << c.kind << " zoom " << zoom;
            const auto& got = view->commits[0];
            EXPECT_TRUE(got.cls == c.cls) << c.kind;
            EXPECT_EQ(got.objectType, c.objectType) << c.kind;
            // Client + scroll, then through the zoom (one pixel of rounding allowed).
            const POINT a = ToImagePoint(zoom, POINT{from.x + 100, from.y + 50});
            const POINT b = ToImagePoint(zoom, POINT{to.x + 100, to.y + 50});
            if (c.cls == typeid(CCircleObj) || c.cls == typeid(CExtendedCircleObj)) {
                // A circle's corners are its centre and a point on its rim.
                EXPECT_NEAR((got.bounds.left + got.bounds.right) / 2, a.x, 1) << c.kind;
                EXPECT_NEAR((got.bounds.top + got.bounds.bottom) / 2, a.y, 1) << c.kind;
                continue;
            }
            EXPECT_NEAR(got.bounds.left, a.x, 1) << c.kind << " zoom " << zoom;
            EXPECT_NEAR(got.bounds.top, a.y, 1) << c.kind << " zoom " << zoom;
            EXPECT_NEAR(got.bounds.right, b.x, 1) << c.kind << " zoom " << zoom;
            EXPECT_NEAR(got.bounds.bottom, b.y, 1) << c.kind << " zoom " << zoom;
            EXPECT_FALSE(view->IsToolTracking());
        }
    }
}

TEST_F(DrawViewTest, LinesLassosAndPolygons)
{
    view->ScrollToPosition(QPoint(0, 0));
    // A line from press to release.
    view->SelectTool(17);
    Drag(POINT{50, 60}, POINT{150, 90});
    ASSERT_EQ(view->commits.size(), 1u);
    EXPECT_TRUE(view->commits[0].cls == typeid(CLineObj));

    // A freehand line keeps every point: the press and five moves.
    view->commits.clear();
    view->SelectTool(18);
    Drag(POINT{50, 60}, POINT{150, 90});
    ASSERT_EQ(view->commits.size(), 1u);
    EXPECT_EQ(view->commits[0].points, 6u);

    // A lasso click gives three points at the click.
    view->commits.clear();
    view->SelectTool(1);
    Move(POINT{70, 70});
    Press();
    Release();
    ASSERT_EQ(view->commits.size(), 1u);
    EXPECT_EQ(view->commits[0].points, 3u);
    EXPECT_EQ(view->commits[0].bounds.left, 70);

    // Polygons and curves, as selections and drawings: the first edge dragged, each release
    // fixes a vertex, the right button ends it.
    struct Polygon
    {
        int kind, type, objectType;
    } const polygons[] = {
        {30, POLYGON_CLOSED, OBJ_POLYGON},     {4, POLYGON_CLOSED, OBJ_POLYGON_SELECTION},
        {11, POLYGON_CLOSED_CURVE, OBJ_POLYGON_SELECTION},
        {19, POLYGON_POLYLINE, OBJ_POLYLINE},  {20, POLYGON_BEZIER, OBJ_BEZIER},
        {21, POLYGON_CURVE, OBJ_CURVE},        {22, POLYGON_CLOSED_CURVE, OBJ_CLOSED_CURVE}};
    for (const Polygon& pg : polygons) {
        view->commits.clear();
        view->SelectTool(pg.kind);
        Move(POINT{100, 100});
        Press();
        Move(POINT{200, 100});
        Release();
        Move(POINT{200, 200});
        Press();
        Release();
        Move(POINT{100, 200});
        Press(3);
        Release(3);
        ASSERT_EQ(view->commits.size(), 1u) << pg.kind;
        EXPECT_TRUE(view->commits[0].cls == typeid(CPolygonObj)) << pg.kind;
        EXPECT_EQ(view->commits[0].polygonType, pg.type) << pg.kind;
        EXPECT_EQ(view->commits[0].objectType, pg.objectType) << pg.kind;
        EXPECT_EQ(view->commits[0].points, 4u) << pg.kind;
        EXPECT_EQ(view->commits[0].bounds.left, 100) << pg.kind;
        EXPECT_EQ(view->commits[0].bounds.top, 100) << pg.kind;
        EXPECT_EQ(view->commits[0].bounds.right, 200) << pg.kind;
        EXPECT_EQ(view->commits[0].bounds.bottom, 200) << pg.kind;
    }
    view->SelectTool(30);

    // A polygon pressed and released without moving: three points at the place.
    view->commits.clear();
    Move(POINT{300, 300});
    Press();
    Release();
    ASSERT_EQ(view->commits.size(), 1u);
    EXPECT_EQ(view->commits[0].points, 3u);
}

TEST_F(DrawViewTest, BoxKindsWithoutObjectIgnoreThePress)
{
    for (int boxKind : {BOX_ZOOM, BOX_NONE}) {
        CBoxTool tool(view, CUR_SHAPE, boxKind, 1);
        EXPECT_FALSE(tool.OnLButtonDown(POINT{10, 10}));
        EXPECT_FALSE(tool.IsTracking());
        EXPECT_EQ(tool.ShowPropertyBar(), nullptr);
    }
    EXPECT_TRUE(view->commits.empty());
}

TEST_F(DrawViewTest, PointToolsPostTheirMessages)
{
    auto packed = [](int x, int y) { return WPARAM(DWORD(x) | (DWORD(y) << 16)); };
    struct Case
    {
        int kind;
        std::vector<LPARAM> codes;
        UINT message;
    } const cases[] = {
        {46, {TOOLPOINT_GETCOLOR}, WM_TOOL_POINT},
        {8, {TOOLPOINT_MAGICWAND}, WM_TOOL_POINT},
        {37, {TOOLPOINT_FILL}, WM_TOOL_POINT},
        {33,
         {TOOLPOINT_BRUSH_DOWN, TOOLPOINT_BRUSH_MOVE, TOOLPOINT_BRUSH_MOVE, TOOLPOINT_BRUSH_MOVE,
          TOOLPOINT_BRUSH_MOVE, TOOLPOINT_BRUSH_MOVE, TOOLPOINT_BRUSH_MOVE, TOOLPOINT_BRUSH_UP},
         WM_TOOL_POINT},
        {44, {}, WM_TOOL_TRANSPARENCY},
    };
    for (const Case& c : cases) {
        view->SelectTool(c.kind);
        view->posts.clear();
        Drag(POINT{40, 30}, POINT{90, 80});
        drawtest::Settle();
        if (c.message == WM_TOOL_TRANSPARENCY) {
            ASSERT_EQ(view->posts.size(), 1u);
            EXPECT_EQ(view->posts[0].message, WM_TOOL_TRANSPARENCY);
            EXPECT_EQ(view->posts[0].wParam, 40u);
            EXPECT_EQ(view->posts[0].lParam, 30);
            continue;
        }
        ASSERT_EQ(view->posts.size(), c.codes.size()) << c.kind;
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(view->posts[i].lParam, c.codes[i]) << c.kind << " #" << i;
        // The press point, or the release point for the eyedropper.
        EXPECT_EQ(view->posts[0].wParam, c.kind == 46 ? packed(90, 80) : packed(40, 30))
            << c.kind;
    }
    // The rotate tool posts its value on release.
    view->SelectTool(42);
    view->posts.clear();
    Drag(POINT{100, 100}, POINT{300, 300});
    ASSERT_EQ(view->posts.size(), 1u);
    EXPECT_EQ(view->posts[0].message, WM_TOOL_ROTATE);
    EXPECT_EQ(view->posts[0].wParam, WPARAM(RotationValue(POINT{300, 300}, POINT{200, 200})));
}

TEST_F(DrawViewTest, PanNeverScrollsBelowZero)
{
    view->SelectTool(16);
    view->ScrollToPosition(QPoint(30, 30));
    // Dragging right and down moves the picture with the hand: the position falls to 0, no
    // further.
    Drag(POINT{100, 100}, POINT{300, 300});
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));
    Drag(POINT{300, 300}, POINT{100, 150});
    EXPECT_EQ(view->GetScrollPosition(), QPoint(200, 150));
}

TEST_F(DrawViewTest, TrackStepRepaintsOldAndNewBoundsOnly)
{
    view->SelectTool(25);
    Move(POINT{100, 100});
    Press();
    Move(POINT{150, 140});
    const int before = view->GetRepaintRequests();
    Move(POINT{180, 170});
    EXPECT_EQ(view->GetRepaintRequests(), before + 1);
    const RECT r = view->GetLastRepaintRect();
    // The union of the box before (to 150, 140) and after (to 180, 170), with room for the
    // outline and handles, and nothing of the rest of the view.
    EXPECT_LE(r.left, 100);
    EXPECT_LE(r.top, 100);
    EXPECT_GE(r.right, 181);
    EXPECT_GE(r.bottom, 171);
    EXPECT_LT(r.right - r.left, 200);
    // Nothing draws outside the paint event.
    EXPECT_EQ(view->GetPaintDC(), nullptr);
    const QImage shot = view->GrabViewImage();
    EXPECT_EQ(view->GetPaintDC(), nullptr);
    ASSERT_FALSE(shot.isNull());
    Release();
}

TEST_F(DrawViewTest, GrabHeldOnlyWhileTracking)
{
    view->SelectTool(25);
    Move(POINT{100, 100});
    Press();
    Move(POINT{150, 150});
    EXPECT_TRUE(view->IsToolTracking());
    // Changing the tool mid-drag ends the drag and lets the pointer go.
    view->SelectTool(31);
    EXPECT_FALSE(view->IsToolTracking());
    Release();
    EXPECT_TRUE(hand.PointerFree());
    EXPECT_TRUE(view->commits.empty());

    // A view destroyed while a tool tracks leaves no grab.
    Move(POINT{100, 100});
    Press();
    Move(POINT{140, 150});
    EXPECT_TRUE(view->IsToolTracking());
    view->DestroyWindow();
    view = nullptr;
    // The release reaches the program only through a window of its own under the pointer: one
    // stands where the view was, or the program would go on taking the button for held and
    // every later move for a drag.
    QWidget under;
    under.setGeometry(0, 0, 800, 600);
    under.show();
    const POINT at = hand.Pointer();
    ASSERT_TRUE(WaitFor([&] { return QApplication::widgetAt(at.x, at.y) == &under; }));
    hand.Button(1, false, [] { return QGuiApplication::mouseButtons() == Qt::NoButton; });
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    EXPECT_TRUE(hand.PointerFree());
}

TEST_F(DrawViewTest, KeysNudgeTheCursorFasterWhileHeld)
{
    Move(POINT{100, 100});
    view->GetViewport()->setFocus();
    const POINT start = hand.Pointer();
    view->OnKeyDown(VK_RIGHT, 1, 0);
    view->OnKeyDown(VK_RIGHT, 1, 0);
    view->OnKeyDown(VK_RIGHT, 1, 0);
    // (the warp reaches the server through the program's own connection)
    EXPECT_TRUE(WaitFor([&] { return hand.Pointer().x == start.x + 6; })); // 1 + 2 + 3
    view->OnKeyUp(VK_RIGHT, 1, 0);
    const POINT before = hand.Pointer();
    view->OnKeyDown(VK_NUMPAD2, 1, 0);
    EXPECT_TRUE(WaitFor([&] { return hand.Pointer().y == before.y + 1; }));
    // Never out of the client area.
    for (int i = 0; i < 60; ++i)
        view->OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_TRUE(WaitFor([&] { return view->ScreenToClient(hand.Pointer()).x == 0; }));
}

TEST_F(DrawViewTest, FixedRegionBoxFollowsTheOverlaysSize)
{
    view->withOverlay = true;
    view->overlay.fixedSize = SIZE{120, 80};
    view->SelectTool(14);
    Move(POINT{300, 200});
    Move(POINT{310, 210});
    ASSERT_NE(view->GetCurrentTool()->GetObject(), nullptr);
    RECT r{0, 0, 0, 0};
    view->GetCurrentTool()->GetObject()->GetBoundingRect(&r);
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.top, 170);
    EXPECT_EQ(r.right, 370);
    EXPECT_EQ(r.bottom, 250);
    Press();
    Release();
    ASSERT_EQ(view->commits.size(), 1u);

    // The overlay's cursor rule: Shift, then the mode flag, else the selection cursor.
    EXPECT_EQ(view->GetCurrentTool()->GetCursor(), UINT(CUR_SELECTION));
    view->overlay.modeFlag = true;
    EXPECT_EQ(view->GetCurrentTool()->GetCursor(), UINT(CUR_OVERLAY_MODE));
    hand.Key(XK_Shift_L, true);
    EXPECT_EQ(view->GetCurrentTool()->GetCursor(), UINT(CUR_OVERLAY_SHIFT));
    hand.Key(XK_Shift_L, false);
}

} // namespace
