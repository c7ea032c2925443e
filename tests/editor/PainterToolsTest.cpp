// What the mouse tools leave on an editor document, driven by a user's mouse and keys through
// XTest: styled shapes as vector layers, selections combined by Shift, Control and the style's
// mode, a click picking a layer, the magic wand, fills, gradients, brush strokes as one undo
// step, the zoom box, layer moves and restyling.

#include "tests/editor/PainterViewFixture.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjSelect.h"
#include "canvas/FCObjVectorLayer.h"
#include "canvas/ZoomScale.h"
#include "controls/CTool.h"
#include "controls/ControlsServices.h"
#include "controls/ToolKinds.h"
#include "drawing/CBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/ObjectFiles.h"
#include "drawing/DrawStyles.h"
#include "editor/Ids.h"
#include "editor/bars/CategoryFolders.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

using editortest::Px;

constexpr QRgb kGrey = 0xFF808080;

// Everything the tools read, at known values.
DrawToolSettings& Settings()
{
    DrawToolSettings& s = GetToolSettings();
    s.SelectStyle = ObjSelectStyle();
    s.ShapeStyle = ObjStyle();
    s.Fill = FillProperties();
    s.PaintBrush = PaintBrushProperties();
    return s;
}

// A layer of the canvas's size, transparent but for an opaque square.
FCObjLayer* SquareLayer(int w, int h, const RECT& square, DWORD argb)
{
    auto* layer = new FCObjLayer;
    layer->Create(w, h, 32);
    std::memset(layer->GetMemStart(), 0, layer->GetMemBlockSize());
    for (int y = square.top; y < square.bottom; ++y)
        for (int x = square.left; x < square.right; ++x)
            *reinterpret_cast<DWORD*>(layer->GetBits(x, y)) = argb;
    return layer;
}

std::vector<BYTE> Pixels(const FCObjImage& img)
{
    return editortest::PixelsOf(img);
}

// The brush takes its tip from a file of the picture at its own size; with the fill colour the
// file's alpha is the tip's, else its brightness.
void UseTipFile(DrawToolSettings& s, const QImage& tip, const char* name, bool fillColour)
{
    const QString tipFile = testsupport::TempPath(name);
    editortest::SaveImage(tip, tipFile);
    s.PaintBrush.BrushKind = 6;
    s.PaintBrush.m_strExternalFile = tipFile;
    s.PaintBrush.UseImageSize = 1;
    s.PaintBrush.FillColorEnabled = fillColour ? 1 : 0;
}

class PainterToolsTest : public editortest::PainterViewFixture
{
protected:
    // The opaque grey picture of 400 x 300, centred at 1:1 in the 800 x 600 view.
    void OpenGrey() { Open(editortest::Solid(400, 300, kGrey)); }

    void HoldKey(KeySym key, bool down)
    {
        hand.Key(key, down);
        drawtest::Settle();
    }

    // Mid-drag: a selection, a floating ellipse with its handles, and a new rectangle's band
    // pressed at the start and dragged three steps, the button still down.
    void StartMidDrag(const RECT& selection, const RECT& ellipse, POINT start, POINT step)
    {
        DrawToolSettings& s = Settings();
        view->SelectTool(3);
        DragImage(selection.left, selection.top, selection.right, selection.bottom);
        s.SelectStyle.SelectFlag = 1;
        view->SelectTool(5);
        DragImage(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
        ASSERT_NE(view->GetCurrentObject(), nullptr);
        view->SelectTool(25);
        Move(ClientOf(start.x, start.y));
        Press();
        for (int i = 1; i <= 3; ++i)
            Move(ClientOf(start.x + step.x * i, start.y + step.y * i));
    }
};

TEST_F(PainterToolsTest, StyledShapesBecomeVectorLayersAtTheirImagePlace)
{
    OpenGrey();
    Settings();
    struct Case
    {
        int kind;
        const char* what;
        int left;
    } const cases[] = {{25, "rectangle", 20}, {31, "ellipse", 150}, {17, "line", 280}};
    int layers = Layers();
    for (const Case& c : cases) {
        view->SelectTool(c.kind);
        const int undos = Undos();
        // Each apart from the last: a press on the last shape would take hold of it.
        DragImage(c.left, 40, c.left + 100, 120);
        ASSERT_EQ(Layers(), layers + 1) << c.what;
        ++layers;
        auto* vector = dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetCurrentLayer());
        ASSERT_NE(vector, nullptr) << c.what;
        ASSERT_NE(vector->GetObject(), nullptr) << c.what;
        RECT rc;
        vector->GetObject()->GetBoundingRect(&rc);
        EXPECT_NEAR(rc.left, c.left, 1) << c.what;
        EXPECT_NEAR(rc.top, 40, 1) << c.what;
        EXPECT_NEAR(rc.right, c.left + 100, 1) << c.what;
        EXPECT_NEAR(rc.bottom, 120, 1) << c.what;
        EXPECT_EQ(Undos(), undos + 1) << c.what;
        EXPECT_FALSE(doc.GetCanvas().HasSelection()) << c.what;
    }
    // The rectangle's yellow fill shows in the view's picture where the user drew it.
    const FCObjImage& shown = view->ShownImage();
    EXPECT_EQ(Px(shown, 70, 80) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(Px(shown, 10, 80) & 0xFFFFFF, 0x808080u);
}

TEST_F(PainterToolsTest, SelectionsCombineByShiftControlAndTheStyleMode)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    view->SelectTool(3);
    struct Probe
    {
        int x, y;
        BYTE mask;
    };
    struct Step
    {
        KeySym held1, held2; // 0: none
        int styleMode;
        RECT box;
        std::vector<Probe> probes;
    } const steps[] = {
        // Replace (the style's mode 0).
        {0, 0, 0, {20, 20, 120, 120}, {{50, 50, 255}, {150, 150, 0}}},
        // Shift adds.
        {XK_Shift_L, 0, 0, {100, 100, 200, 200}, {{50, 50, 255}, {150, 150, 255}, {250, 250, 0}}},
        // Control subtracts.
        {XK_Control_L, 0, 0, {40, 40, 80, 80}, {{60, 60, 0}, {30, 30, 255}, {150, 150, 255}}},
        // Neither: the style's mode (1, add).
        {0, 0, 1, {250, 20, 300, 60}, {{260, 30, 255}, {30, 30, 255}}},
        // Shift wins over Control, and over the style's subtract.
        {XK_Shift_L, XK_Control_L, 2, {300, 200, 350, 250}, {{320, 220, 255}, {260, 30, 255}}},
        // The style's replace again: only the new box.
        {0, 0, 0, {10, 250, 60, 290}, {{20, 260, 255}, {30, 30, 0}, {260, 30, 0}}},
    };
    for (const Step& st : steps) {
        s.SelectStyle.SelectMode = st.styleMode;
        if (st.held1)
            HoldKey(st.held1, true);
        if (st.held2)
            HoldKey(st.held2, true);
        DragImage(st.box.left, st.box.top, st.box.right, st.box.bottom);
        if (st.held2)
            HoldKey(st.held2, false);
        if (st.held1)
            HoldKey(st.held1, false);
        ASSERT_TRUE(doc.GetCanvas().HasSelection());
        for (const Probe& p : st.probes)
            EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(p.x, p.y), p.mask)
                << "box " << st.box.left << "," << st.box.top << " at " << p.x << "," << p.y;
    }
    // The selection is not a layer.
    EXPECT_EQ(Layers(), 1);
}

TEST_F(PainterToolsTest, AFloatingShapeWaitsForTheBarsCommit)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.SelectStyle.SelectFlag = 1;
    view->SelectTool(5);
    DragImage(100, 100, 200, 160);
    // The ellipse stays editable in the view; nothing is selected yet.
    ASSERT_NE(view->GetCurrentObject(), nullptr);
    EXPECT_FALSE(doc.GetCanvas().HasSelection());
    view->SendMessage(WM_SELECTION_BAR_COMMAND, 0, 0);
    EXPECT_EQ(view->GetCurrentObject(), nullptr);
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(150, 130), 255);
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(102, 102), 0); // outside the ellipse
}

TEST_F(PainterToolsTest, AClickPicksTheTopmostVisibleLayer)
{
    OpenGrey();
    Settings();
    // Layer 1: a red square at (100, 100)-(150, 150), else clear.
    doc.ExecuteCommand(new FCCmdLayerAdd(SquareLayer(400, 300, RECT{100, 100, 150, 150}, 0xFFFF0000), -1));
    doc.SetCurrentLayer(0);
    view->SelectTool(25);
    const int layers = Layers();
    struct Case
    {
        int x, y, layer;
    } const cases[] = {{120, 120, 1}, {20, 20, 0}, {125, 140, 1}};
    for (const Case& c : cases) {
        Click(ClientOf(c.x, c.y));
        EXPECT_EQ(doc.GetCanvas().GetCurrentLayerIndex(), c.layer) << c.x << "," << c.y;
    }
    // A click makes no shape.
    EXPECT_EQ(Layers(), layers);
}

TEST_F(PainterToolsTest, MagicWandAndFillsChangeTheChosenPixels)
{
    // Left half red, right half blue.
    QImage pic(400, 300, QImage::Format_ARGB32);
    pic.fill(0xFF0000FF);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            pic.setPixel(x, y, 0xFFFF0000);
    Open(pic);
    DrawToolSettings& s = Settings();
    s.SelectStyle.SelectNumber = 10;
    s.SelectStyle.Continuous = 1;
    view->SelectTool(8);
    Click(ClientOf(50, 50));
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(150, 250), 255);
    EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(250, 50), 0);

    // A colour fill covers only the selection: green over the red half.
    s.Fill.FillType = 0;
    s.Fill.FillColor = 0x00FF00;
    s.Fill.m_blend.Alpha = 255;
    view->SelectTool(37);
    int undos = Undos();
    Click(ClientOf(300, 50)); // the point does not matter
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(Px(*Layer(0), 50, 50), 0xFF00FF00u);
    EXPECT_EQ(Px(*Layer(0), 300, 50), 0xFF0000FFu);

    // The gradient (kind 1) is the gradient tool's: the fill tool does nothing with it.
    s.Fill.FillType = 1;
    undos = Undos();
    Click(ClientOf(50, 50));
    EXPECT_EQ(Undos(), undos);

    // A hatch over the whole layer, once the selection is gone: two colours alternate.
    doc.ExecuteCommand(new FCCmdSelectionClear());
    s.Fill.FillType = 2;
    s.Fill.HatchStyle = 0; // horizontal lines
    s.Fill.HatchFore = 0x000000;
    s.Fill.HatchBack = 0xFFFFFF;
    Click(ClientOf(50, 50));
    int dark = 0, light = 0;
    for (int y = 100; y < 120; ++y) {
        const DWORD c = Px(*Layer(0), 300, y) & 0xFFFFFF;
        dark += c == 0x000000;
        light += c == 0xFFFFFF;
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
    EXPECT_EQ(dark + light, 20);

    // An image fill from a texture file, chosen as the fill tool's category entry.
    const QString texture = testsupport::TempPath("texture.png");
    editortest::SaveImage(editortest::Solid(8, 8, 0xFF204060), texture);
    view->SendMessage(editor_ids::WM_INSERT_FILE, reinterpret_cast<WPARAM>(&texture), 0);
    EXPECT_EQ(s.Fill.FillType, 3);
    EXPECT_EQ(Px(*Layer(0), 10, 10) & 0xFFFFFF, 0x204060u);
}

TEST_F(PainterToolsTest, SixGradientsEachOneUndoStep)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.Fill.GradientFore = 0xFF0000FF; // red, green, blue, alpha from the low byte: opaque red
    s.Fill.GradientBack = 0xFFFF0000; // opaque blue
    s.Fill.m_blend.Alpha = 255;
    view->SelectTool(38);
    const std::vector<BYTE> before = Pixels(*Layer(0));
    for (int kind = 0; kind <= 5; ++kind) {
        s.Fill.GradientKind = kind;
        const int undos = Undos();
        DragImage(50, 100, 350, 200);
        EXPECT_EQ(Undos(), undos + 1) << kind;
        EXPECT_NE(Pixels(*Layer(0)), before) << kind;
        if (kind == 0) {
            // The line gradient runs from red at its start to blue at its end.
            const DWORD a = Px(*Layer(0), 40, 100), b = Px(*Layer(0), 360, 200);
            EXPECT_GT((a >> 16) & 0xFF, 0xF0u) << std::hex << a;
            EXPECT_LT(a & 0xFF, 0x10u) << std::hex << a;
            EXPECT_GT(b & 0xFF, 0xF0u) << std::hex << b;
            EXPECT_LT((b >> 16) & 0xFF, 0x10u) << std::hex << b;
        }
        doc.Undo();
        EXPECT_EQ(Pixels(*Layer(0)), before) << kind;
    }
    // A kind beyond the six makes no gradient: the tool picks like the magic wand.
    s.Fill.GradientKind = 6;
    Click(ClientOf(100, 100));
    EXPECT_TRUE(doc.GetCanvas().HasSelection());
    EXPECT_EQ(Pixels(*Layer(0)), before);
}

TEST_F(PainterToolsTest, ABrushStrokeIsOneUndoStep)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.PaintBrush.BrushKind = 0; // a square tip
    s.PaintBrush.BrushWidth = 6;
    s.PaintBrush.BrushHeight = 6;
    s.PaintBrush.UseImageSize = 0;
    s.PaintBrush.BrushColor[0] = 255; // blue
    s.PaintBrush.BrushColor[1] = 0;
    s.PaintBrush.BrushColor[2] = 0;
    s.PaintBrush.m_blend.Alpha = 255;
    view->SelectTool(33);
    const std::vector<BYTE> before = Pixels(*Layer(0));
    const int undos = Undos();
    DragImage(50, 50, 150, 50);
    ASSERT_NE(view->GetBrushTip(), nullptr);
    EXPECT_EQ(view->GetBrushTip()->Width(), 6);
    // Dabs along the way, none past the tip's half beyond the last point.
    for (int x : {50, 80, 100, 130})
        EXPECT_EQ(Px(*Layer(0), x, 50) & 0xFFFFFF, 0x0000FFu) << x;
    EXPECT_EQ(Px(*Layer(0), 50, 60) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(Px(*Layer(0), 160, 50) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(Undos(), undos + 1);
    doc.Undo();
    EXPECT_EQ(Pixels(*Layer(0)), before);

    // Escape in the middle of a stroke ends it and takes it back.
    Move(ClientOf(50, 100));
    Press();
    Move(ClientOf(90, 100));
    Move(ClientOf(120, 100));
    EXPECT_EQ(Px(*Layer(0), 90, 100) & 0xFFFFFF, 0x0000FFu);
    view->GetViewport()->setFocus();
    hand.Tap(XK_Escape);
    EXPECT_TRUE(drawtest::WaitFor([&] { return Pixels(*Layer(0)) == before; }));
    Release();
    EXPECT_FALSE(view->IsToolTracking());
    EXPECT_EQ(Undos(), undos);
}

// A first stroke with the PaintBrush as it comes: the shipped round brush paints in the brush
// colour, with nothing asked, and the brush lies in the PaintBrushes category.
TEST_F(PainterToolsTest, ThePaintBrushStartsWithTheBrushItShips)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    ASSERT_TRUE(s.PaintBrush.m_strExternalFile.isEmpty());
    s.PaintBrush.BrushColor[0] = 0; // red
    s.PaintBrush.BrushColor[1] = 0;
    s.PaintBrush.BrushColor[2] = 255;
    testsupport::AnswerPrompts prompts;
    view->SelectTool(33);
    DragImage(60, 80, 160, 80);
    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_NE(view->GetBrushTip(), nullptr);
    EXPECT_GT(view->GetBrushTip()->Width(), 8);
    // Solid red on the stroke's middle, the grey picture a tip's width off it.
    EXPECT_EQ(Px(*Layer(0), 110, 80) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Px(*Layer(0), 110, 100) & 0xFFFFFF, 0x808080u);
    const QFileInfo shipped(s.PaintBrush.m_strExternalFile);
    EXPECT_TRUE(shipped.exists());
    EXPECT_EQ(shipped.absolutePath(), QFileInfo(CategoryFolderPath(IDS_CATEGORY_PAINTBRUSHES)).absoluteFilePath());
}

TEST_F(PainterToolsTest, BrushDabsKeepTheirPlaceAndImageTipsTakeTheColour)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.PaintBrush.BrushKind = 0;
    s.PaintBrush.BrushWidth = 6;
    s.PaintBrush.BrushHeight = 6;
    s.PaintBrush.UseImageSize = 0;
    s.PaintBrush.BrushColor[0] = 255;
    s.PaintBrush.BrushColor[1] = 0;
    s.PaintBrush.BrushColor[2] = 0;
    s.PaintBrush.m_blend.Alpha = 255;
    // A dab at x = -2 covers the columns -5 to 0: only column 0 of the layer.
    ASSERT_EQ(view->BeginBrushStroke(), 1);
    view->ContinueBrushStroke(ClientOf(-2, 40));
    EXPECT_EQ(Px(*Layer(0), 0, 40) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Px(*Layer(0), 1, 40) & 0xFFFFFF, 0x808080u);
    doc.Undo();

    // An image tip with the fill colour: the file's own alpha in the brush colour.
    QImage tipPicture(16, 16, QImage::Format_ARGB32);
    tipPicture.fill(0);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            tipPicture.setPixel(x, y, 0xFF000000);
    UseTipFile(s, tipPicture, "tip.png", true);
    ASSERT_EQ(view->BeginBrushStroke(), 1);
    EXPECT_EQ(view->GetBrushTip()->Width(), 8); // the clear border cut away
    view->ContinueBrushStroke(ClientOf(100, 100));
    EXPECT_EQ(Px(*Layer(0), 100, 100), 0xFF0000FFu);
    EXPECT_EQ(Px(*Layer(0), 97, 97), 0xFF0000FFu);
    EXPECT_EQ(Px(*Layer(0), 106, 106) & 0xFFFFFF, 0x808080u);

    // Without the fill colour the tip's brightness is its alpha: a black tip leaves nothing.
    s.PaintBrush.FillColorEnabled = 0;
    ASSERT_EQ(view->BeginBrushStroke(), 1);
    view->ContinueBrushStroke(ClientOf(200, 100));
    EXPECT_EQ(Px(*Layer(0), 200, 100) & 0xFFFFFF, 0x808080u);

    // No tip file: the shipped brush, with nothing asked.
    s.PaintBrush.m_strExternalFile.clear();
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(view->BeginBrushStroke(), 1);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_NE(view->GetBrushTip(), nullptr);
    EXPECT_EQ(s.PaintBrush.m_strExternalFile, ShippedPaintBrushFile());
}

// A brush stroke repaints only where its dabs fall, never the whole view, and the screen then
// shows exactly what a whole rendering of the picture shows: at 1:1, reduced and enlarged,
// smooth and not, over a picture shown as it is (one opaque layer) and over a rendered one (a
// half-transparent layer above it, so the dabs fall on the checkerboard too).
TEST_F(PainterToolsTest, ABrushStrokeRepaintsOnlyItsDabsAndTheScreenShowsAWholeRendering)
{
    QImage picture(900, 700, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + x / 3) & 0xFF, (x ^ y) & 0xFF));
    Open(picture, QSize(400, 300));
    DrawToolSettings& s = Settings();
    // A soft round tip: its brightness is the dabs' alpha, at 80 percent.
    QImage tip(24, 24, QImage::Format_RGB32);
    tip.fill(Qt::black);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
            tip.setPixel(x, y, d < 144 ? qRgb(255 - d, 255 - d, 255 - d) : qRgb(0, 0, 0));
        }
    UseTipFile(s, tip, "soft-tip.png", false);
    s.PaintBrush.BrushColor[0] = 40;
    s.PaintBrush.BrushColor[1] = 200;
    s.PaintBrush.BrushColor[2] = 250;
    s.PaintBrush.m_blend.Alpha = 204;
    view->SelectTool(33);

    QWidget* vp = view->GetViewport();
    auto screen = [&] {
        // Whatever the server has sent (an expose) is handled, and then the repaints it asked for.
        QGuiApplication::sync();
        drawtest::Settle();
        const QPoint at = vp->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), vp->width(), vp->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const struct
    {
        bool layered;
        int zoom;
        bool smooth;
    } cases[] = {{false, 1, true},  {false, -3, true}, {false, 3, true},   {true, 1, true},
                 {true, -2, true},  {true, 2, true},   {true, -2, false},  {true, 4, false},
                 {false, zoomscale::FromRatio(2, 3), true}, {true, zoomscale::FromRatio(3, 2), true},
                 {true, zoomscale::FromRatio(3, 2), false}};
    for (const auto& c : cases) {
        const std::string what = (c.layered ? "layered, zoom " : "one layer, zoom ") +
                                 CPainterView::ZoomPercentText(c.zoom).toStdString() +
                                 (c.smooth ? " smooth" : "");
        if (c.layered && Layers() == 1) {
            // Transparent but for a half-transparent band across the middle, the one painted on.
            FCObjLayer* band = SquareLayer(900, 700, RECT{0, 250, 900, 450}, 0x8000C000);
            doc.ExecuteCommand(new FCCmdLayerAdd(band, -1));
            doc.GetCanvas().SetCurrentLayer(band);
            doc.UpdateAllViews(nullptr, editor_ids::HINT_LAYER_ADDED, nullptr);
            ASSERT_EQ(Layers(), 2);
        }
        view->SetSmoothView(c.smooth);
        doc.GetCanvas().SetZoomScale(c.zoom);
        view->SetZoom(c.zoom);
        const QImage before = screen();
        // The pointer at the stroke's start first: what its coming into the view repaints (and
        // whatever the zoom asked for that came late) is handled before the stroke's paints are
        // counted.
        Move(POINT{60, 110});
        QGuiApplication::sync();
        drawtest::Settle();
        const int direct = view->GetDirectPaints();
        // Across the middle of the view, from the band's edge into it, the button held.
        Press();
        for (int i = 1; i <= 12; ++i)
            Move(POINT{60 + i * 22, 110 + i * 6});
        const QImage stroked = screen();
        // Only parts of the view were repainted, each near the dabs.
        EXPECT_EQ(view->GetDirectPaints(), direct) << what;
        const RECT last = view->GetLastRepaintRect();
        // One move's dabs: the tip's 24 pixels and the move's 6 down, and the few pixels a
        // smooth stretch mixes in, zoomed.
        const int reach = int(std::ceil((24 + 6 + 12) * std::max(zoomscale::Factor(c.zoom), 1.0))) + 8;
        EXPECT_LE(last.bottom - last.top, reach) << what;
        // The picture again, rendered whole and repainted whole.
        view->OnUpdate(view, editor_ids::HINT_CANVAS_CHANGED, nullptr);
        vp->repaint();
        const QImage whole = screen();
        Release();
        drawtest::Settle();
        int changed = 0, differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                changed += (before.pixel(x, y) ^ whole.pixel(x, y)) & 0xFFFFFF ? 1 : 0;
                differing += (stroked.pixel(x, y) ^ whole.pixel(x, y)) & 0xFFFFFF ? 1 : 0;
            }
        EXPECT_GT(changed, 500) << what;
        EXPECT_EQ(differing, 0) << what;
        if (differing > 0 || c.zoom == 2) {
            stroked.save(drawtest::ArtifactPath(QString("brush-stroke-zoom%1-%2-stroked.png")
                                                    .arg(c.zoom)
                                                    .arg(c.layered ? "layered" : "one")));
            whole.save(drawtest::ArtifactPath(QString("brush-stroke-zoom%1-%2-whole.png")
                                                  .arg(c.zoom)
                                                  .arg(c.layered ? "layered" : "one")));
        }
    }
}

TEST_F(PainterToolsTest, TheZoomBoxZoomsSoLaterToolsHitTheRightPixels)
{
    OpenGrey();
    Settings();
    view->SelectTool(41);
    // A box of 100 x 75 image pixels: the nearest whole zoom that shows it in 800 x 600 is 8.
    DragImage(100, 100, 200, 175);
    EXPECT_EQ(Zoom(), 8);
    // The box is in view, and a rectangle drawn now lands on the pixels under the pointer.
    const POINT a = ClientOf(120, 110), b = ClientOf(140, 130);
    ASSERT_TRUE(view->GetClientRect().contains(QPoint(a.x, a.y)));
    ASSERT_TRUE(view->GetClientRect().contains(QPoint(b.x, b.y)));
    view->SelectTool(3);
    Drag(POINT{a.x + 2, a.y + 2}, POINT{b.x + 2, b.y + 2});
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    const RECT sel = doc.GetCanvas().GetSelection().GetCanvasRect();
    EXPECT_EQ(sel.left, 120);
    EXPECT_EQ(sel.top, 110);
    EXPECT_NEAR(sel.right, 140, 1);
    EXPECT_NEAR(sel.bottom, 130, 1);

    // A click with Shift zooms out a step; without, in.
    view->SelectTool(41);
    HoldKey(XK_Shift_L, true);
    Click(POINT{400, 300});
    HoldKey(XK_Shift_L, false);
    EXPECT_EQ(Zoom(), 4);
    Click(POINT{400, 300});
    EXPECT_EQ(Zoom(), 8);
}

// At every zoom step, 67 % and 150 % among them, a tool dragged between two points of the view
// lands on the picture points the user saw under the pointer there. The picture tells each
// pixel's place by its colour and is shown pixel for pixel (no smoothing), so the screen under
// the pointer names the picture point; the shape, the selection and the pixelated box drawn
// between the two points start and end on those points, and the saved file shows them there.
TEST_F(PainterToolsTest, EachToolLandsOnThePicturePointUnderThePointerAtEveryZoom)
{
    // Red and green the place's low bits, blue its high bits.
    QImage coded(600, 450, QImage::Format_RGB32);
    for (int y = 0; y < coded.height(); ++y)
        for (int x = 0; x < coded.width(); ++x)
            coded.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4)));
    auto placeOf = [](QRgb c) {
        return QPoint(qRed(c) | ((qBlue(c) & 15) << 8), qGreen(c) | ((qBlue(c) >> 4) << 8));
    };
    Open(coded);
    Settings();
    view->SetSmoothView(false);
    QWidget* vp = view->GetViewport();
    const int z67 = zoomscale::FromRatio(2, 3), z150 = zoomscale::FromRatio(3, 2);
    const int zooms[] = {-3, -2, z67, 1, z150, 2, 3};
    struct Tool
    {
        int kind;
        const char* what;
    } const tools[] = {{25, "rectangle"}, {31, "ellipse"}, {17, "line"}, {3, "selection"},
                       {ToolKindNumber(ToolKind::Pixelate), "pixelate"}};
    for (int zoom : zooms) {
        const std::string at = CPainterView::ZoomPercentText(zoom).toStdString();
        doc.GetCanvas().SetZoomScale(zoom);
        view->SetZoom(zoom);
        view->ScrollToPosition(QPoint(0, 0));
        drawtest::Settle();
        // Two points of the view over the picture, not on any pixel's first view pixel.
        const QRect shown =
            view->GetImageRect().translated(-view->GetScrollPosition()).intersected(view->GetClientRect());
        const POINT a{shown.left() + shown.width() / 5 + 1, shown.top() + shown.height() / 4 + 1};
        const POINT b{shown.left() + shown.width() * 3 / 5 + 2, shown.top() + shown.height() * 2 / 3 + 1};
        QGuiApplication::sync();
        drawtest::Settle();
        const QPoint g = vp->mapToGlobal(QPoint(0, 0));
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), vp->width(), vp->height()).toImage();
        const QPoint pa = placeOf(screen.pixel(a.x, a.y)), pb = placeOf(screen.pixel(b.x, b.y));
        ASSERT_LT(pa.x(), pb.x()) << at;
        ASSERT_LT(pa.y(), pb.y()) << at;
        for (const Tool& t : tools) {
            const std::string what = std::string(t.what) + " at " + at;
            view->SelectTool(t.kind);
            const int undos = Undos();
            Drag(a, b);
            ASSERT_EQ(Undos(), undos + 1) << what;
            RECT got{0, 0, 0, 0};
            if (t.kind == 3) {
                ASSERT_TRUE(doc.GetCanvas().HasSelection()) << what;
                got = doc.GetCanvas().GetSelection().GetCanvasRect();
            } else if (t.kind == ToolKindNumber(ToolKind::Pixelate)) {
                const FCObjLayer* box = doc.GetCanvas().GetCurrentLayer();
                ASSERT_NE(box, nullptr) << what;
                const POINT p = box->GetGraphObjPos();
                got = RECT{p.x, p.y, p.x + box->Width(), p.y + box->Height()};
            } else {
                auto* vector = dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetCurrentLayer());
                ASSERT_NE(vector, nullptr) << what;
                ASSERT_NE(vector->GetObject(), nullptr) << what;
                if (auto* line = dynamic_cast<CLineObj*>(vector->GetObject()))
                    got = RECT{line->Start.x, line->Start.y, line->End.x, line->End.y};
                else
                    vector->GetObject()->GetBoundingRect(&got);
            }
            EXPECT_EQ(got.left, pa.x()) << what;
            EXPECT_EQ(got.top, pa.y()) << what;
            EXPECT_EQ(got.right, pb.x()) << what;
            EXPECT_EQ(got.bottom, pb.y()) << what;
            if (t.kind == 25 && (zoom == z67 || zoom == z150)) {
                // The saved picture: the rectangle's fill in its middle, the picture just
                // outside its left and top sides (its shadow falls right and below).
                const QString path = testsupport::TempPath(QString("landed-%1.png").arg(zoom == z67 ? 67 : 150));
                ASSERT_TRUE(doc.OnSaveDocument(path)) << what;
                const QImage saved(path);
                ASSERT_EQ(saved.size(), coded.size()) << what;
                const int my = (pa.y() + pb.y()) / 2;
                EXPECT_EQ(saved.pixel((pa.x() + pb.x()) / 2, my), 0xFFFFFF00u) << what;
                EXPECT_EQ(saved.pixel(pa.x() - 3, my), coded.pixel(pa.x() - 3, my)) << what;
                const int mx = (pa.x() + pb.x()) / 2;
                EXPECT_EQ(saved.pixel(mx, pa.y() - 3), coded.pixel(mx, pa.y() - 3)) << what;
                EXPECT_NE(saved.pixel(mx, pa.y() + 1), coded.pixel(mx, pa.y() + 1)) << what;
                EXPECT_NE(saved.pixel(pa.x() + 1, my), coded.pixel(pa.x() + 1, my)) << what;
                EXPECT_NE(saved.pixel(pb.x() - 2, my), coded.pixel(pb.x() - 2, my)) << what;
                view->GetSafeHwnd()->grab().save(
                    drawtest::ArtifactPath(QString("landed-rectangle-%1.png").arg(zoom == z67 ? 67 : 150)));
            }
            doc.Undo();
            drawtest::Settle();
            if (t.kind == 3) {
                EXPECT_FALSE(doc.GetCanvas().HasSelection()) << what;
            }
        }
    }
}

TEST_F(PainterToolsTest, LayerMovesAndRestylingAreUndoSteps)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    // The pan bar's layer mode moves the current layer.
    const POINT p0 = Layer(0)->GetGraphObjPos();
    const int undos = Undos();
    EXPECT_EQ(view->SendMessage(WM_PAN_MOVE_LAYER, WPARAM(10), LPARAM(-5)), 1);
    EXPECT_EQ(Layer(0)->GetGraphObjPos().x, p0.x + 10);
    EXPECT_EQ(Layer(0)->GetGraphObjPos().y, p0.y - 5);
    EXPECT_EQ(Undos(), undos + 1);

    // A styled rectangle, then a bar changes the style: the shape bar's family restyles it.
    view->SelectTool(25);
    DragImage(50, 50, 150, 150);
    FCObjLayer* shape = doc.GetCanvas().GetCurrentLayer();
    ASSERT_NE(dynamic_cast<FCObjVectorLayer*>(shape), nullptr);
    s.ShapeStyle.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF00FF00));
    struct Case
    {
        WPARAM family;
        bool changes;
    } const cases[] = {{2, false}, {64, false}, {32, false}, {8, false}, {1, true}};
    for (const Case& c : cases) {
        const int before = Undos();
        const std::vector<BYTE> pixels = Pixels(*doc.GetCanvas().GetCurrentLayer());
        view->SendMessage(WM_TOOL_STYLE_CHANGED, c.family, 0);
        EXPECT_EQ(Undos(), before + (c.changes ? 1 : 0)) << c.family;
        EXPECT_EQ(Pixels(*doc.GetCanvas().GetCurrentLayer()) != pixels, c.changes) << c.family;
    }
    const FCObjLayer* restyled = doc.GetCanvas().GetCurrentLayer();
    EXPECT_EQ(Px(*restyled, restyled->Width() / 2, restyled->Height() / 2) & 0xFFFFFF, 0x00FF00u);
    // The rotate tool's value is ignored.
    EXPECT_EQ(view->SendMessage(WM_TOOL_ROTATE, 45, 0), 0);
}

TEST_F(PainterToolsTest, TheStampToolNeedsAnImageFile)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.Stamp.m_strExternalFile.clear();
    view->SelectTool(23);
    testsupport::AnswerPrompts prompts;
    Move(ClientOf(50, 50));
    Press();
    EXPECT_TRUE(drawtest::WaitFor([&] { return !prompts.asked.empty(); }));
    EXPECT_FALSE(view->IsToolTracking());
    Release();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "It must use an image file. Select an image file first from the category.\n");
    EXPECT_EQ(Layers(), 1);

    // With a file, a click inserts the stamp's picture as a layer.
    const QString stamp = testsupport::TempPath("stamp.png");
    editortest::SaveImage(editortest::Solid(40, 30, 0xFF00FF00), stamp);
    s.Stamp.m_strExternalFile = stamp;
    Click(ClientOf(200, 150));
    EXPECT_EQ(Layers(), 2);
}

TEST_F(PainterToolsTest, KeysAndTheRightButtonFollowTheTables)
{
    OpenGrey();
    Settings();
    view->GetViewport()->activateWindow();
    view->GetViewport()->setFocus();
    ASSERT_TRUE(drawtest::WaitFor([&] { return view->GetViewport()->hasFocus(); }));

    // The right button shows the current object's menu: an image layer's, then with Control
    // the selection's, then a shape's.
    auto menuOnRightClick = [&](POINT at) {
        QStringList labels;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        labels << a->text();
                menu->close();
                poll.stop();
            }
        });
        poll.start();
        Click(at, 3);
        drawtest::WaitFor([&] { return !labels.isEmpty(); });
        poll.stop();
        return labels;
    };
    QStringList labels = menuOnRightClick(ClientOf(100, 100));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.last(), "Image Layer Properties...");
    HoldKey(XK_Control_L, true);
    labels = menuOnRightClick(ClientOf(100, 100));
    HoldKey(XK_Control_L, false);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), "Select &All\tCtrl+A");

    view->SelectTool(25);
    DragImage(50, 50, 150, 150);
    ASSERT_EQ(Layers(), 2);
    labels = menuOnRightClick(ClientOf(100, 100));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.last(), "Shape Properties...");

    // The right button during a box drag drops the box; during a polygon it ends the polygon.
    Move(ClientOf(200, 50));
    Press();
    Move(ClientOf(260, 90));
    Press(3);
    Release(3);
    Release();
    drawtest::Settle();
    EXPECT_FALSE(view->IsToolTracking());
    EXPECT_EQ(Layers(), 2);
    view->SelectTool(30);
    Move(ClientOf(200, 200));
    Press();
    Move(ClientOf(300, 200));
    Release();
    Move(ClientOf(300, 280));
    Press(3);
    Release(3);
    drawtest::Settle();
    EXPECT_EQ(Layers(), 3);

    // Delete turns the current shape into a plain image layer, keeping its pixels.
    const std::vector<BYTE> pixels = Pixels(view->ShownImage());
    hand.Tap(XK_Delete);
    EXPECT_TRUE(drawtest::WaitFor([&] {
        return dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetCurrentLayer())->GetObject() ==
               nullptr;
    }));
    EXPECT_EQ(Pixels(view->ShownImage()), pixels);
    EXPECT_EQ(Layers(), 3);

    // Control with an arrow does nothing, also when Control is up again before the view reads
    // the arrow; an arrow alone nudges the pointer.
    Move(POINT{400, 300});
    const POINT at = hand.Pointer();
    int keys = view->keyEvents;
    // Handled: the arrow's press and release and Control's release.
    hand.Keys({{XK_Control_L, true}, {XK_Right, true}, {XK_Right, false}, {XK_Control_L, false}},
              [&] { return view->keyEvents >= keys + 3; });
    ASSERT_GE(view->keyEvents, keys + 3);
    EXPECT_EQ(hand.Pointer().x, at.x);
    keys = view->keyEvents;
    hand.Keys({{XK_Right, true}, {XK_Right, false}}, [&] { return view->keyEvents >= keys + 2; });
    EXPECT_TRUE(drawtest::WaitFor([&] { return hand.Pointer().x == at.x + 1; }));
}

// The kinds the palette does not offer, each dragged as a user would (polygons: a dragged first
// edge, a click per vertex, the right button to finish): what lands on the document, and that
// one undo takes it back.
TEST_F(PainterToolsTest, EachOtherKindsGestureLandsOnTheDocumentAndUndoes)
{
    // A window of another program lies under the view: the window tools find it there.
    QWidget other;
    other.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    other.setGeometry(260, 210, 160, 120);
    other.show();
    ASSERT_TRUE(drawtest::WaitFor([&] { return other.isVisible(); }));
    OpenGrey();
    other.lower();
    drawtest::Settle();
    DrawToolSettings& s = Settings();

    const QString stamp = testsupport::TempPath("kind-stamp.png");
    editortest::SaveImage(editortest::Solid(40, 30, 0xFF00FF00), stamp);
    s.Stamp.m_strExternalFile = stamp;
    // The shape library's entry: a styled red square saved at (0, 0)-(20, 20).
    const QString library = testsupport::TempPath("kind-square.qvb");
    {
        ObjStyle red;
        red.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFF0000));
        CBoxObj square(red);
        square.SetTopLeft(0, 0);
        square.SetBottomRight(20, 20);
        ASSERT_TRUE(SaveObjectToFile(square, library));
    }
    s.LastFile.m_strExternalFile = library;

    // The other window in image pixels (the view's client area starts at the screen's corner).
    const POINT w0 = view->ScreenToClient(POINT{260, 210});
    const QRect img = view->GetImageRect();
    const QRect win(w0.x - img.left(), w0.y - img.top(), 160, 120);

    enum Gesture { Drag, Polygon };
    enum Lands { Nothing, Selection, Layer };
    struct Case
    {
        int kind;
        Gesture gesture;
        Lands lands;
        // For a selection: a point inside and one outside; for a layer: the object's class test
        // and a pixel of the picture with its colour (0: any change).
        POINT in, out;
        std::function<bool(CObj*)> object;
        POINT probe;
        QRgb colour;
    };
    auto polygonOf = [](int type) {
        return [type](CObj* o) {
            auto* p = dynamic_cast<CPolygonObj*>(o);
            return p && p->PolygonType == type;
        };
    };
    const Case cases[] = {
        // A line has no area: the line selection leaves the document as it was.
        {2, Drag, Nothing},
        {4, Polygon, Selection, {150, 120}, {300, 250}},
        {11, Polygon, Selection, {150, 120}, {20, 20}},
        {19, Polygon, Layer, {}, {}, polygonOf(POLYGON_POLYLINE), {150, 50}},
        {20, Polygon, Layer, {}, {}, polygonOf(POLYGON_BEZIER), {}},
        {21, Polygon, Layer, {}, {}, polygonOf(POLYGON_CURVE), {}},
        {22, Polygon, Layer, {}, {}, polygonOf(POLYGON_CLOSED_CURVE), {150, 120}},
        {23, Drag, Layer, {}, {}, [](CObj* o) { return dynamic_cast<CImageBoxObj*>(o); },
         {150, 120}, 0xFF00FF00},
        // The library's square, stretched over the box.
        {36, Drag, Layer, {}, {}, [](CObj* o) {
             RECT rc;
             o->GetBoundingRect(&rc);
             return typeid(*o) == typeid(CBoxObj) && std::abs(rc.left - 100) <= 1 &&
                    std::abs(rc.right - 200) <= 2 && std::abs(rc.bottom - 160) <= 2;
         },
         {150, 120}, 0xFFFF0000},
        // The window of the element tool is a rectangle selection; a region selection of the
        // window tool makes none.
        {10, Drag, Selection, {win.center().x(), win.center().y()}, {win.left() - 20, 10}},
        {9, Drag, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        view->SelectTool(c.kind);
        const int layers = Layers(), undos = Undos();
        const std::vector<BYTE> shown = Pixels(view->ShownImage());
        if (c.gesture == Drag) {
            // Inside the other window for the window tools, a box elsewhere.
            if (c.kind == 9 || c.kind == 10)
                DragImage(win.left() + 20, win.top() + 20, win.left() + 60, win.top() + 50);
            else
                DragImage(100, 80, 200, 160);
        } else {
            // Over the canvas: (50, 50) -> (250, 50) dragged, (250, 200) clicked, right click at
            // (50, 200).
            Move(ClientOf(50, 50));
            Press();
            Move(ClientOf(150, 50));
            Move(ClientOf(250, 50));
            Release();
            Click(ClientOf(250, 200));
            Click(ClientOf(50, 200), 3);
        }
        ASSERT_FALSE(view->IsToolTracking());
        switch (c.lands) {
        case Nothing:
            EXPECT_EQ(Layers(), layers);
            EXPECT_EQ(Undos(), undos);
            EXPECT_FALSE(doc.GetCanvas().HasSelection());
            EXPECT_EQ(Pixels(view->ShownImage()), shown);
            continue;
        case Selection:
            EXPECT_EQ(Layers(), layers);
            ASSERT_EQ(Undos(), undos + 1);
            ASSERT_TRUE(doc.GetCanvas().HasSelection());
            EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(c.in.x, c.in.y), 255);
            EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(c.out.x, c.out.y), 0);
            break;
        case Layer: {
            ASSERT_EQ(Layers(), layers + 1);
            EXPECT_EQ(Undos(), undos + 1);
            auto* vector = dynamic_cast<FCObjVectorLayer*>(doc.GetCanvas().GetCurrentLayer());
            ASSERT_NE(vector, nullptr);
            ASSERT_NE(vector->GetObject(), nullptr);
            EXPECT_TRUE(c.object(vector->GetObject())) << typeid(*vector->GetObject()).name();
            EXPECT_NE(Pixels(view->ShownImage()), shown);
            if (c.colour) {
                EXPECT_EQ(Px(view->ShownImage(), c.probe.x, c.probe.y), c.colour);
            } else if (c.probe.x) {
                EXPECT_NE(Px(view->ShownImage(), c.probe.x, c.probe.y), kGrey);
            }
            break;
        }
        }
        doc.Undo();
        EXPECT_EQ(Layers(), layers);
        EXPECT_EQ(Undos(), undos);
        EXPECT_FALSE(doc.GetCanvas().HasSelection());
        EXPECT_TRUE(drawtest::WaitFor([&] { return Pixels(view->ShownImage()) == shown; }));
    }
}

// A drawn shape taken by its handles: the move band only moves its layer, a corner draws it
// again at its new size, the centre handle switches the handles and drags nothing.
TEST_F(PainterToolsTest, AShapesMoveBandCornerAndCentreHandle)
{
    OpenGrey();
    Settings();
    view->SelectTool(25);
    DragImage(100, 80, 200, 160);
    ASSERT_EQ(Layers(), 2);
    FCObjLayer* layer = doc.GetCanvas().GetCurrentLayer();
    auto bounds = [&] {
        RECT rc{};
        doc.GetCurrentObject()->GetBoundingRect(&rc);
        return rc;
    };
    const POINT pos = layer->GetGraphObjPos();
    const QSize size(layer->Width(), layer->Height());
    const std::vector<BYTE> pixels = Pixels(*layer);
    const int undos = Undos();

    // The band on the left edge, away from its handles.
    DragImage(100, 100, 140, 130);
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(Layers(), 2);
    EXPECT_EQ(layer->GetGraphObjPos().x, pos.x + 40);
    EXPECT_EQ(layer->GetGraphObjPos().y, pos.y + 30);
    EXPECT_EQ(QSize(layer->Width(), layer->Height()), size);
    EXPECT_EQ(Pixels(*layer), pixels); // moved, not drawn again
    EXPECT_EQ(bounds().left, 140);
    EXPECT_EQ(bounds().top, 110);
    doc.Undo();
    EXPECT_EQ(layer->GetGraphObjPos().x, pos.x);
    EXPECT_EQ(bounds().left, 100);

    // The bottom-right corner: the rectangle is drawn again, 40 wider and 30 higher.
    DragImage(200, 160, 240, 190);
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(Layers(), 2);
    EXPECT_EQ(bounds().right, 240);
    EXPECT_EQ(bounds().bottom, 190);
    EXPECT_EQ(layer->Width(), size.width() + 40);
    EXPECT_EQ(layer->Height(), size.height() + 30);
    EXPECT_EQ(layer->GetGraphObjPos().x, pos.x);
    EXPECT_EQ(Px(view->ShownImage(), 220, 175) & 0xFFFFFF, 0xFFFF00u);
    doc.Undo();
    EXPECT_EQ(QSize(layer->Width(), layer->Height()), size);
    EXPECT_EQ(Pixels(*layer), pixels);

    // The centre handle: the handles turn to transforming and back; the picture stays.
    ASSERT_EQ(doc.GetCurrentObject()->HandleType, int(HANDLE_RESIZE));
    Click(ClientOf(146, 117));
    EXPECT_EQ(doc.GetCurrentObject()->HandleType, int(HANDLE_TRANSFORM));
    EXPECT_FALSE(view->IsToolTracking());
    // Further than the double-click distance from the first press, still on the handle.
    Click(ClientOf(153, 123));
    EXPECT_EQ(doc.GetCurrentObject()->HandleType, int(HANDLE_RESIZE));
    EXPECT_EQ(Undos(), undos);
    EXPECT_EQ(Layers(), 2);
    EXPECT_EQ(Pixels(*layer), pixels);
    EXPECT_EQ(bounds().left, 100);
    EXPECT_EQ(bounds().right, 200);
}

// With nobody touching the mouse the redraw timer repaints the selection's area about once a
// second, and every paint moves the ants a step.
TEST_F(PainterToolsTest, TheAntsMarchOnTheirOwn)
{
    OpenGrey();
    Settings();
    EXPECT_TRUE(IsRectEmpty(view->AnimatedArea()));
    view->SelectTool(3);
    DragImage(20, 20, 180, 140);
    ASSERT_TRUE(doc.GetCanvas().HasSelection());
    drawtest::Settle();
    const POINT a = ClientOf(20, 20), b = ClientOf(180, 140);
    const RECT area = view->AnimatedArea();
    EXPECT_LE(area.left, a.x);
    EXPECT_LE(area.top, a.y);
    EXPECT_GE(area.right, b.x);
    EXPECT_GE(area.bottom, b.y);
    EXPECT_LT(area.right - area.left, 200); // not the whole view

    const FCObjSelect& selection = doc.GetCanvas().GetSelection();
    const int requests = view->GetRepaintRequests(), phase = selection.GetEdgePhase();
    ASSERT_TRUE(drawtest::WaitFor([&] { return view->GetRepaintRequests() > requests; }, 3000));
    const RECT asked = view->GetLastRepaintRect();
    EXPECT_EQ(asked.left, area.left);
    EXPECT_EQ(asked.bottom, area.bottom);
    EXPECT_TRUE(drawtest::WaitFor([&] { return selection.GetEdgePhase() != phase; }, 3000));

    // Without a selection and a current object nothing is asked for.
    doc.ExecuteCommand(new FCCmdSelectionClear());
    EXPECT_TRUE(IsRectEmpty(view->AnimatedArea()));
}

// A layer larger than the view, current and unlocked: the redraw timer asks for its handles
// where they show, each a small square, never for the whole view.
TEST_F(PainterToolsTest, TheRedrawTimerAsksForAWholeViewLayersHandlesOnly)
{
    Open(editortest::Solid(900, 700, kGrey), QSize(400, 300));
    Settings();
    FCObjLayer* band = SquareLayer(900, 700, RECT{0, 0, 900, 700}, 0x8000C000);
    doc.ExecuteCommand(new FCCmdLayerAdd(band, -1));
    doc.GetCanvas().SetCurrentLayer(band);
    doc.UpdateAllViews(nullptr, editor_ids::HINT_LAYER_ADDED, nullptr);
    doc.GetCanvas().SetZoomScale(2);
    view->SetZoom(2);
    drawtest::Settle();
    const std::vector<RECT> asked = view->AnimatedRects();
    ASSERT_FALSE(asked.empty());
    for (const RECT& rc : asked) {
        EXPECT_LE(rc.right - rc.left, 17);
        EXPECT_LE(rc.bottom - rc.top, 17);
    }
    // The timer's own requests are those.
    const int requests = view->GetRepaintRequests();
    ASSERT_TRUE(drawtest::WaitFor([&] { return view->GetRepaintRequests() > requests; }, 3000));
    const RECT last = view->GetLastRepaintRect();
    EXPECT_LE(last.right - last.left, 17);
    EXPECT_LE(last.bottom - last.top, 17);
}

// A tool bar as the tools see it: the pan bar's mode and the colour list of the eyedropper's bar.
class FakeBar : public CToolDialogBar
{
public:
    using CToolDialogBar::CToolDialogBar;
    BOOL CreateBar(CWnd*, UINT, DWORD, UINT) override { return TRUE; }
    int GetPanMode() const override { return 2; }
    void AddColor(COLORREF cr, BOOL bFlag1, BOOL bFlag2) override
    {
        added.push_back({cr, bFlag1 != FALSE, bFlag2 != FALSE});
    }
    struct Added
    {
        COLORREF cr;
        bool flag1, flag2;
    };
    static inline std::vector<Added> added;
};

TEST_F(PainterToolsTest, ThePanBarMovesTheLayerAndTheEyedropperPicksColours)
{
    Open(editortest::Solid(400, 300, 0xFF336699));
    Settings();
    CWnd host;
    view->barHost = &host;
    ControlsServices bars;
    bars.propertyBar = [](UINT id, CDrawView* v, bool) {
        return id == IDD_BAR_PAN || id == IDD_BAR_GETCOLOR ? std::make_unique<FakeBar>(v)
                                                          : nullptr;
    };
    SetControlsServices(bars);

    // The eyedropper: a visible pixel goes to the bar's list, with Shift in both flags.
    view->SelectTool(46);
    Click(ClientOf(100, 100));
    HoldKey(XK_Shift_L, true);
    Click(ClientOf(120, 100));
    HoldKey(XK_Shift_L, false);
    Click(POINT{20, 20}); // the paper beside the picture: nothing
    ASSERT_EQ(FakeBar::added.size(), 2u);
    EXPECT_EQ(FakeBar::added[0].cr, 0x996633u);
    EXPECT_FALSE(FakeBar::added[0].flag1);
    EXPECT_TRUE(FakeBar::added[1].flag1);
    EXPECT_TRUE(FakeBar::added[1].flag2);

    // The pan tool in the bar's layer mode moves the layer with the hand, not the view.
    view->SelectTool(16);
    const POINT p0 = Layer(0)->GetGraphObjPos();
    const QPoint scroll = view->GetScrollPosition();
    DragImage(100, 100, 150, 120);
    EXPECT_EQ(Layer(0)->GetGraphObjPos().x, p0.x + 50);
    EXPECT_EQ(Layer(0)->GetGraphObjPos().y, p0.y + 20);
    EXPECT_EQ(view->GetScrollPosition(), scroll);
    doc.Undo();
    EXPECT_NE(Layer(0)->GetGraphObjPos().x, p0.x + 50);
    SetControlsServices({});
    view->SelectTool(3);
    view->barHost = nullptr;
}

// What a person sees in the middle of a drag: the selection's ants, a floating shape with its
// handles and the rubber band of the new shape over the picture.
TEST_F(PainterToolsTest, MidDragPictureShowsTheBandHandlesAndAnts)
{
    OpenGrey();
    ASSERT_NO_FATAL_FAILURE(StartMidDrag({20, 20, 180, 140}, {220, 30, 360, 130}, {60, 170}, {60, 30}));
    const QImage shot = view->GrabViewImage();
    shot.save(drawtest::ArtifactPath("painter-view-mid-drag.png"));
    Release();
    drawtest::Settle();
    auto differs = [&](int x, int y) {
        const POINT c = ClientOf(x, y);
        return (shot.pixel(c.x, c.y) & 0xFFFFFF) != 0x808080u;
    };
    // Ants along the selection's top edge, handles at the floating ellipse's corner, the band's
    // outline along its top; grey inside the selection.
    int ants = 0, band = 0;
    for (int x = 30; x < 170; ++x) {
        ants += differs(x, 20);
        band += differs(x + 40, 170);
    }
    EXPECT_GT(ants, 50);
    EXPECT_GT(band, 50);
    EXPECT_TRUE(differs(220, 30) || differs(221, 31));
    EXPECT_FALSE(differs(100, 80));
}

// A repaint of the whole view is drawn straight into the window's own buffer; the screen then
// shows exactly what the view's buffer gets for the same state: mid-drag at 1:1, scrolled
// sideways over a picture lower than the view (paper and frame line above and below it), with
// the ants, a floating shape's handles and the new shape's band.
TEST_F(PainterToolsTest, AWholeRepaintShowsWhatTheViewsOwnBufferHolds)
{
    QImage picture(640, 220, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
    Open(picture, QSize(400, 300));
    view->ScrollToPosition(QPoint(150, 0));
    ASSERT_EQ(view->GetScrollPosition(), QPoint(150, 0));
    ASSERT_GT(view->GetImageRect().top(), 3);
    ASSERT_NO_FATAL_FAILURE(StartMidDrag({200, 40, 330, 150}, {300, 60, 420, 130}, {180, 100}, {60, 25}));

    QWidget* vp = view->GetViewport();
    const int direct = view->GetDirectPaints();
    vp->repaint();
    ASSERT_EQ(view->GetDirectPaints(), direct + 1);
    const QPoint at = vp->mapToGlobal(QPoint(0, 0));
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), vp->width(), vp->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    screen.save(drawtest::ArtifactPath("painter-view-whole-repaint.png"));
    // Every paint moves the ants on one of their eight phases and switches the floating band's
    // two dash patterns: the eighth paint after the screen's shows the same phase.
    for (int i = 0; i < 7; ++i)
        view->GrabViewImage();
    const QImage own = view->GrabViewImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), own.size());
    int differing = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            differing += (screen.pixel(x, y) ^ own.pixel(x, y)) & 0xFFFFFF ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // A part of the view goes through the view's buffer, clipped to that part.
    vp->repaint(QRect(10, 10, 50, 40));
    EXPECT_EQ(view->GetDirectPaints(), direct + 1);
    Release();
    drawtest::Settle();
}

// A bar that keeps the browse-list messages it is sent.
class BrowseBar : public CToolDialogBar
{
public:
    using CToolDialogBar::CToolDialogBar;
    BOOL CreateBar(CWnd*, UINT, DWORD, UINT) override { return TRUE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CATEGORY_FILE_CHOSEN)
            got.push_back(wParam);
        return CToolDialogBar::WindowProc(message, wParam, lParam);
    }
    static inline std::vector<WPARAM> got;
};

// A file chosen in the category bar, handed to the current tool: selections take it as their
// shape, shapes and text load the drawing stored in it, stamps insert the picture, the clip tool
// clips the layer by it, the fill tool fills with it; each is one undo step. An empty file tells
// the user; other tools take nothing.
TEST_F(PainterToolsTest, CategoryFilesGoToTheCurrentTool)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    s.Stamp.AddFrame = 0;
    s.Clip.m_blend.Alpha = 0;
    s.Clip.MaskOnly = 0;
    s.Clip.InvertPicture = 0;

    // A white square on black: the selection's shape.
    QImage shape(60, 60, QImage::Format_RGB32);
    shape.fill(Qt::black);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            shape.setPixel(x, y, 0xFFFFFFFF);
    const QString shapeFile = testsupport::TempPath("shape.png");
    editortest::SaveImage(shape, shapeFile);
    // Black on the left, white on the right: the clip keeps the left half.
    QImage mask(40, 40, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            mask.setPixel(x, y, 0xFF000000);
    const QString maskFile = testsupport::TempPath("mask.png");
    editortest::SaveImage(mask, maskFile);
    const QString stampFile = testsupport::TempPath("insert-stamp.png");
    editortest::SaveImage(editortest::Solid(40, 30, 0xFF00FF00), stampFile);
    // A drawing saved at (60, 60)-(100, 100).
    const QString drawing = testsupport::TempPath("insert-square.qvb");
    {
        ObjStyle red;
        red.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFF0000));
        CBoxObj square(red);
        square.SetTopLeft(60, 60);
        square.SetBottomRight(100, 100);
        ASSERT_TRUE(SaveObjectToFile(square, drawing));
    }
    // The image point under the view's centre.
    POINT centre{view->GetClientSize().width() / 2, view->GetClientSize().height() / 2};
    view->ClientToImagePoint(centre);

    auto shown = [&](int x, int y) { return Px(view->ShownImage(), x, y); };
    auto layerAlpha = [&](int x, int y) { return Px(*Layer(0), x, y) >> 24; };
    const QString failed = "failed to open ";
    struct Case
    {
        const char* what;
        int kind;
        QString file;
        std::function<void()> before;
        int layersAdded;
        int steps;            // undo steps (0: nothing changed)
        QString message;      // what the user is told, if anything
        std::function<void()> check;
    } const cases[] = {
        {"selection shape", 3, shapeFile, {}, 0, 1, {}, [&] {
             ASSERT_TRUE(doc.GetCanvas().HasSelection());
             EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(20, 20), 255);
             EXPECT_EQ(doc.GetCanvas().GetSelection().MaskAt(45, 45), 0);
             EXPECT_EQ(s.SelectStyle.m_strExternalFile, shapeFile);
         }},
        {"empty selection shape", 3, "", {}, 0, 0, failed, [&] {
             EXPECT_TRUE(s.SelectStyle.m_strExternalFile.isEmpty());
         }},
        {"drawing for a shape tool", 25, drawing, {}, 1, 1, {}, [&] {
             EXPECT_EQ(shown(80, 80), 0xFFFF0000u);
             EXPECT_EQ(shown(50, 80), kGrey);
             EXPECT_EQ(s.LastFile.m_strExternalFile, drawing);
         }},
        {"drawing for the text tool", 43, drawing, {}, 1, 1, {}, [&] {
             EXPECT_EQ(shown(80, 80), 0xFFFF0000u);
         }},
        {"stamp at the centre", 23, stampFile, [&] { s.Stamp.AddInFitSize = 0; }, 1, 1, {}, [&] {
             EXPECT_EQ(shown(centre.x + 5, centre.y + 5), 0xFF00FF00u);
             EXPECT_EQ(shown(10, 10), kGrey);
             EXPECT_EQ(s.Stamp.m_strExternalFile, stampFile);
         }},
        {"stamp fitted to the layer", 24, stampFile, [&] { s.Stamp.AddInFitSize = 1; }, 1, 1, {},
         [&] {
             EXPECT_EQ(shown(3, 3), 0xFF00FF00u);
             EXPECT_EQ(shown(396, 296), 0xFF00FF00u);
         }},
        {"empty stamp", 23, "", {}, 0, 0, failed, {}},
        {"clip mask", 34, maskFile, {}, 0, 1, {}, [&] {
             EXPECT_EQ(layerAlpha(50, 150), 255u);
             EXPECT_EQ(layerAlpha(350, 150), 0u);
             EXPECT_EQ(s.Clip.m_strExternalFile, maskFile);
         }},
        {"empty fill texture", 37, "", {}, 0, 0, failed, [&] { EXPECT_EQ(s.Fill.FillType, 3); }},
        {"eyedropper", 46, shapeFile, {}, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SelectTool(c.kind);
        if (c.before)
            c.before();
        const int layers = Layers(), undos = Undos();
        const std::vector<BYTE> picture = Pixels(view->ShownImage());
        testsupport::AnswerPrompts prompts;
        const WPARAM file = reinterpret_cast<WPARAM>(&c.file);
        EXPECT_EQ(view->SendMessage(editor_ids::WM_INSERT_FILE, file, 0), 0);
        drawtest::Settle();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, c.message);
        }
        EXPECT_EQ(Layers(), layers + c.layersAdded);
        EXPECT_EQ(Undos(), undos + c.steps);
        if (c.check)
            c.check();
        for (int i = 0; i < c.steps; ++i)
            doc.Undo();
        EXPECT_FALSE(doc.GetCanvas().HasSelection());
        EXPECT_EQ(Layers(), layers);
        EXPECT_TRUE(drawtest::WaitFor([&] { return Pixels(view->ShownImage()) == picture; }));
    }
}

// A file chosen in the browse list becomes the file of the current tool's style, and the tool's
// bar is told; tools without a file keep theirs.
TEST_F(PainterToolsTest, BrowseListFilesBecomeTheToolsFile)
{
    OpenGrey();
    DrawToolSettings& s = Settings();
    CWnd host;
    view->barHost = &host;
    const UINT bars[] = {IDD_BAR_SELECTION, IDD_BAR_STAMP, IDD_BAR_CLIP, IDD_BAR_SHAPE,
                         IDD_BAR_FILL};
    ControlsServices makers;
    makers.propertyBar = [&bars](UINT id, CDrawView* v, bool) {
        return std::find(std::begin(bars), std::end(bars), id) != std::end(bars)
                   ? std::make_unique<BrowseBar>(v)
                   : nullptr;
    };
    SetControlsServices(makers);
    QString* const files[] = {&s.SelectStyle.m_strExternalFile, &s.Stamp.m_strExternalFile,
                              &s.Clip.m_strExternalFile, &s.LastFile.m_strExternalFile,
                              &s.Fill.m_strExternalFile};
    struct Case
    {
        int kind;
        int file; // index into files, -1: none
    } const cases[] = {{7, 0}, {23, 1}, {34, 2}, {36, 3}, {37, 4}, {25, -1}, {3, -1}};
    const QString chosen = testsupport::TempPath("chosen.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (QString* f : files)
            *f = "old";
        view->SelectTool(c.kind);
        BrowseBar::got.clear();
        const WPARAM item = reinterpret_cast<WPARAM>(&chosen);
        EXPECT_EQ(view->SendMessage(WM_CATEGORY_FILE_CHOSEN, item, 0), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(*files[i], i == c.file ? chosen : QString("old")) << i;
        ASSERT_EQ(BrowseBar::got.size(), 1u);
        EXPECT_EQ(BrowseBar::got[0], reinterpret_cast<WPARAM>(&chosen));
    }
    // No item: the tool's file is emptied.
    view->SelectTool(23);
    view->SendMessage(WM_CATEGORY_FILE_CHOSEN, 0, 0);
    EXPECT_TRUE(s.Stamp.m_strExternalFile.isEmpty());
    EXPECT_EQ(Layers(), 1);
    EXPECT_EQ(Undos(), 0);
    SetControlsServices({});
    view->SelectTool(16);
    view->barHost = nullptr;
}

} // namespace
