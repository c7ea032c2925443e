// Vector layers holding real drawing objects: rendering with the objects' styles, the
// multi-layer file, and undo of the commands that change or move their objects.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "canvas/CanvasSeams.h"
#include "canvas/VectorObjects.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <random>

namespace {

using Gdiplus::Color;

// The seams are set through a free function, so what one test installs could reach the next; each
// test therefore starts from an empty set.
class VectorLayerObjects : public ::testing::Test
{
protected:
    // The canvas draws the drawing library's own objects: nothing to register.
    void SetUp() override { SetCanvasSeams({}); }
};

// Packs the stored blue, green, red, alpha bytes into 0xAARRGGBB, the order of the ARGB constants
// in these tests: the bytes 30 20 10 FF in hex give 0xFF102030. It reads four bytes, so the image
// has to be 32 bits deep.
DWORD Px(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// A filled shape without outline, shadow or smoothing: its rendering is exact.
ObjStyle FlatStyle(Gdiplus::ARGB fill)
{
    ObjStyle style;
    // An outline could spread past the box and smoothing could blend the border pixels, and then
    // the tests could not expect a layer of exactly the box's size filled with one colour.
    style.UsePen = 0;
    style.SmoothingMode = 0;
    style.m_brush = std::make_unique<Gdiplus::SolidBrush>(Color(fill));
    style.m_shadow->UseShadow = 0;
    return style;
}

// Right and bottom are exclusive: RECT{4, 5, 14, 12} makes a shape of 10 × 7 pixels. The new
// object is handed to a vector layer by the callers, which do not delete it.
CBoxObj* Box(const RECT& rc, const ObjStyle& style)
{
    auto* box = new CBoxObj(style);
    box->SetTopLeft(rc.left, rc.top);
    box->SetBottomRight(rc.right, rc.bottom);
    return box;
}

RECT Bounds(const CObj* obj)
{
    RECT rc{};
    obj->GetBoundingRect(&rc);
    return rc;
}

// Size and depth are compared first, since the loop uses the dimensions of the first image to read
// from both.
bool SamePixels(const FCObjImage& a, const FCObjImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.ColorBits() != b.ColorBits())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Px(a, x, y) != Px(b, x, y))
                return false;
    return true;
}

TEST_F(VectorLayerObjects, LayerIsTheObjectsRenderingAtItsBox)
{
    // The layer takes its size and place from the object: 14 - 4 = 10 wide, 12 - 5 = 7 high,
    // positioned at (4, 5). Its pixel (0, 0) is thus canvas pixel (4, 5).
    FCObjVectorLayer layer(Box(RECT{4, 5, 14, 12}, FlatStyle(0xFFFF0000)));
    ASSERT_EQ(layer.ColorBits(), 32);
    EXPECT_EQ(layer.Width(), 10);
    EXPECT_EQ(layer.Height(), 7);
    EXPECT_EQ(layer.GetGraphObjPos().x, 4);
    EXPECT_EQ(layer.GetGraphObjPos().y, 5);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(Px(layer, x, y), 0xFFFF0000u) << x << "," << y;
    EXPECT_EQ(layer.Alpha, 100) << "the default blend is opaque";
    EXPECT_EQ(layer.Limited, 1);
}

TEST_F(VectorLayerObjects, StyleRecordsShapeTheLayer)
{
    const RECT rc{0, 0, 20, 20};
    // The reference for the blend check at the end; it has the same box and fill as the three
    // styled variants.
    FCObjVectorLayer plain(Box(rc, FlatStyle(0xFF0000FF)));

    ObjStyle shadowed = FlatStyle(0xFF0000FF);
    shadowed.m_shadow->UseShadow = 1;
    shadowed.m_shadow->xShadow = 6;
    shadowed.m_shadow->yShadow = 6;
    // With no smoothing the shadow is a hard copy of the shape moved by 6, so the layer needs at
    // least 20 + 6 = 26 pixels each way.
    shadowed.m_shadow->SmoothDepth = 0;
    shadowed.m_shadow->ShadowColor = RGB(0, 255, 0);
    shadowed.m_shadow->ShadowBlend.Alpha = 100;
    FCObjVectorLayer shadow(Box(rc, shadowed));
    EXPECT_GE(shadow.Width(), 26) << "the shadow widens the layer";
    EXPECT_GE(shadow.Height(), 26);
    // In a layer of 26 × 26 this is pixel (24, 24): past the shape, which ends at 19, and inside
    // the shadow, which covers 6 to 25.
    const DWORD corner = Px(shadow, shadow.Width() - 2, shadow.Height() - 2);
    EXPECT_GT(corner >> 24, 0u) << "shadow pixels past the shape";
    // Green is the middle byte in RGB() as well as in the value from Px, so the different order of
    // red and blue in the two does not matter here.
    EXPECT_EQ(corner >> 8 & 0xFF, 0xFFu) << "in the shadow's green";

    ObjStyle soft = FlatStyle(0xFF0000FF);
    soft.m_smoothEdge->UseSmoothEdge = 1;
    soft.m_smoothEdge->Width = 4;
    FCObjVectorLayer edge(Box(rc, soft));
    // The corner lies within the 4 pixels of soft edge, while (10, 10) is at least 9 pixels from
    // each side and stays opaque.
    EXPECT_LT(Px(edge, 0, 0) >> 24, 255u) << "the edge is softened";
    EXPECT_EQ(Px(edge, 10, 10) >> 24, 255u) << "the middle is not";

    ObjStyle faint = FlatStyle(0xFF0000FF);
    faint.m_blend->Alpha = 128;
    FCObjVectorLayer blended(Box(rc, faint));
    // The style counts alpha up to 255 and the layer up to 100: 128 × 100 / 255 is 50.2, which
    // becomes 50.
    EXPECT_EQ(blended.Alpha, 50);
    EXPECT_TRUE(SamePixels(blended, plain)) << "the blend sets the opacity, not the pixels";
}

TEST_F(VectorLayerObjects, MultiLayerFileKeepsRealObjectsAndTheirPixels)
{
    const QString path = testsupport::TempPath("objects.qvi");
    FCObjImage boxPixels, ellipsePixels;
    {
        FCObjCanvas canvas;
        canvas.SetCanvasSize(40, 30);
        auto* back = new FCObjLayer;
        back->Create(40, 30, 32);
        back->Name = "Background";
        auto* box = new FCObjVectorLayer(Box(RECT{3, 4, 13, 10}, FlatStyle(0xFF102030)));
        box->Name = "box";
        // A half transparent fill, so that alpha is tested with a value other than 0 or 255.
        auto* ellipse = new CEllipseObj(FlatStyle(0x80405060));
        ellipse->SetTopLeft(20, 5);
        ellipse->SetBottomRight(36, 25);
        auto* oval = new FCObjVectorLayer(ellipse);
        oval->Name = "oval";
        // The list needs one common element type, hence the casts. Adding at -1 puts each layer
        // after the ones before it, which gives the indexes 0, 1 and 2 that the reloaded canvas is
        // checked against.
        for (FCObjLayer* layer : {static_cast<FCObjLayer*>(back), static_cast<FCObjLayer*>(box),
                                  static_cast<FCObjLayer*>(oval)})
            canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
        // A pixel no rendering gives: reading must take the stored pixels as they are.
        *reinterpret_cast<DWORD*>(box->GetBits(0, 0)) = 0x12345678;
        // The copies are made after the odd pixel is written, so they hold what the file should
        // hold, and before the canvas and its layers go away at the end of the block.
        boxPixels = *box;
        ellipsePixels = *oval;
        ASSERT_TRUE(canvas.SaveMultiLayerFile(path.toStdString()));
    }

    FCObjCanvas canvas;
    ASSERT_TRUE(canvas.LoadMultiLayerFile(path.toStdString()));
    ASSERT_EQ(canvas.GetLayerCount(), 3);
    EXPECT_EQ(canvas.GetLayer(0)->Name, "Background");
    // A layer without an object must come back plain and not as a vector layer with nothing in it.
    EXPECT_EQ(dynamic_cast<FCObjVectorLayer*>(canvas.GetLayer(0)), nullptr);

    auto* box = dynamic_cast<FCObjVectorLayer*>(canvas.GetLayer(1));
    auto* oval = dynamic_cast<FCObjVectorLayer*>(canvas.GetLayer(2));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(box->Name, "box");
    EXPECT_EQ(oval->Name, "oval");
    EXPECT_TRUE(SamePixels(*box, boxPixels));
    EXPECT_TRUE(SamePixels(*oval, ellipsePixels));
    EXPECT_EQ(box->GetGraphObjPos().x, 3);

    // The pixels alone would match even if the objects were lost, so their types and boxes are
    // checked separately.
    auto* boxObj = dynamic_cast<CBoxObj*>(box->GetObject());
    auto* ovalObj = dynamic_cast<CEllipseObj*>(oval->GetObject());
    ASSERT_NE(boxObj, nullptr);
    ASSERT_NE(ovalObj, nullptr);
    const RECT b = Bounds(boxObj), o = Bounds(ovalObj);
    EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}),
              (std::vector<LONG>{3, 4, 13, 10}));
    EXPECT_EQ((std::vector<LONG>{o.left, o.top, o.right, o.bottom}),
              (std::vector<LONG>{20, 5, 36, 25}));

    // The reloaded objects draw what the saved ones drew, colour and alpha included.
    FCObjImage again;
    // Only the ellipse is drawn again. The box layer has a pixel changed by hand, so a new
    // rendering of its box would rightly differ from the stored pixels.
    ovalObj->RenderToImage(again);
    EXPECT_TRUE(SamePixels(again, ellipsePixels));
}

TEST_F(VectorLayerObjects, CanvasResizeMovesObjectsAndUndoPutsThemBack)
{
    FCObjCanvas canvas;
    canvas.SetCanvasSize(20, 20);
    auto* layer = new FCObjVectorLayer(Box(RECT{2, 3, 8, 9}, FlatStyle(0xFF00FF00)));
    canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
    // Drops the add command from the list, so that the Undo below can only concern the resize.
    canvas.ClearUndoList();

    // The canvas grows by 10 at the left and 5 at the top, which moves the box corner from (2, 3)
    // to (12, 8). The object and its layer have to move together, because the layer is placed by
    // the object's box whenever it is rendered.
    canvas.ExecuteCommand(new FCCmdCanvasResize(canvas, 10, 5, 0, 0));
    EXPECT_EQ(Bounds(layer->GetObject()).left, 12);
    EXPECT_EQ(Bounds(layer->GetObject()).top, 8);
    EXPECT_EQ(layer->GetGraphObjPos().x, 12);

    canvas.Undo();
    EXPECT_EQ(Bounds(layer->GetObject()).left, 2);
    EXPECT_EQ(Bounds(layer->GetObject()).top, 3);
    EXPECT_EQ(layer->GetGraphObjPos().x, 2);

    canvas.Redo();
    EXPECT_EQ(Bounds(layer->GetObject()).left, 12);
}

TEST_F(VectorLayerObjects, SettingAnotherObjectIsUndone)
{
    FCObjCanvas canvas;
    canvas.SetCanvasSize(30, 30);
    auto* layer = new FCObjVectorLayer(Box(RECT{0, 0, 6, 6}, FlatStyle(0xFFFF0000)));
    canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
    canvas.ClearUndoList();
    // An image copy of the box's rendering, needed because the layer's own pixels are replaced
    // when the ellipse is set.
    const FCObjImage before = *layer;

    auto* ellipse = new CEllipseObj(FlatStyle(0xFF0000FF));
    ellipse->SetTopLeft(5, 5);
    ellipse->SetBottomRight(25, 15);
    // The command takes over the ellipse, and the layer is rendered anew from it: its width
    // becomes 25 - 5 = 20 instead of 6.
    canvas.ExecuteCommand(new FCCmdLayerSetObject(layer, ellipse, 1));
    ASSERT_NE(dynamic_cast<CEllipseObj*>(layer->GetObject()), nullptr);
    EXPECT_EQ(layer->Width(), 20);

    canvas.Undo();
    // Undo is checked by the object's type and the pixels, not by the pointer, so the command may
    // put back the same box or an equal one.
    ASSERT_NE(dynamic_cast<CBoxObj*>(layer->GetObject()), nullptr);
    EXPECT_EQ(dynamic_cast<CEllipseObj*>(layer->GetObject()), nullptr);
    EXPECT_TRUE(SamePixels(*layer, before));

    canvas.Redo();
    EXPECT_NE(dynamic_cast<CEllipseObj*>(layer->GetObject()), nullptr);
}


// Files cut short or with bits flipped inside the objects' settings text: reading never goes past
// the data, and whatever it keeps is whole (run under the sanitizers as well).
TEST_F(VectorLayerObjects, DamagedObjectTextFailsCleanly)
{
    const QString path = testsupport::TempPath("damaged.qvi");
    {
        FCObjCanvas canvas;
        canvas.SetCanvasSize(8, 8);
        // Small shapes, so that most of the file is the objects' text.
        canvas.ExecuteCommand(new FCCmdLayerAdd(
            new FCObjVectorLayer(Box(RECT{1, 1, 4, 3}, FlatStyle(0xFF112233))), -1));
        // Uses the default style where the box has a flat one, so the two objects' settings differ
        // in the text that gets damaged.
        auto* ellipse = new CEllipseObj(ObjStyle());
        ellipse->SetTopLeft(2, 2);
        ellipse->SetBottomRight(5, 4);
        canvas.ExecuteCommand(new FCCmdLayerAdd(new FCObjVectorLayer(ellipse), -1));
        ASSERT_TRUE(canvas.SaveMultiLayerFile(path.toStdString()));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    // Makes sure there is enough to damage: with more than 500 bytes, the loop that cuts the file
    // in steps of 7 runs at least 72 times.
    ASSERT_GT(good.size(), 500);

    // True for either acceptable outcome: the load is refused and leaves no layer behind, or it
    // succeeds and each layer it kept is a valid 32 bit image.
    auto check = [](const QByteArray& bytes) {
        FCObjCanvas canvas;
        const bool ok = canvas.LoadMultiLayerData(reinterpret_cast<const BYTE*>(bytes.constData()),
                                                  size_t(bytes.size()));
        if (!ok)
            return canvas.GetLayerCount() == 0;
        for (int i = 0; i < canvas.GetLayerCount(); ++i) {
            FCObjLayer* layer = canvas.GetLayer(i);
            if (layer->ColorBits() != 32 || !layer->IsValidImage())
                return false;
            // A vector layer may have come back without an object. Where there is one it is
            // rendered, since damaged settings may do harm only when they are used; the picture
            // itself is not judged.
            if (auto* v = dynamic_cast<FCObjVectorLayer*>(layer); v && v->GetObject()) {
                FCObjImage drawn;
                v->GetObject()->RenderToImage(drawn);
            }
        }
        return true;
    };
    ASSERT_TRUE(check(good));
    // Starts at 0, so an empty file is among the cases.
    for (int n = 0; n < good.size(); n += 7)
        ASSERT_TRUE(check(good.left(n))) << "cut at " << n;
    // A fixed seed and plain remainders, not a library distribution, give the same damage on each
    // platform, so a round that fails can be repeated by its number.
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int k = 0; k < 4; ++k) {
            const int at = int(random() % unsigned(bytes.size()));
            // The exclusive or flips one bit of one byte. Four draws may hit the same bit twice,
            // in which case a round changes fewer than four.
            bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
        }
        ASSERT_TRUE(check(bytes)) << "round " << round;
    }
}

} // namespace
