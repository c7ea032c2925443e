// The quick tools on an editor document, driven by a user's mouse and keys through XTest: the
// arrow (a line with a head, in a style of its own), the highlighter (translucent, no border),
// pixelate and blur (the area under the box, as a layer of its own), the numbered step markers
// and the text typed in place. Every mark is a layer that one undo takes away.

#include "tests/editor/PainterViewFixture.h"

#include "canvas/FCObjLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/CTextPlaceTool.h"
#include "controls/ToolKinds.h"
#include "drawing/CLineObj.h"
#include "drawing/CStepMarkerObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "tests/common/TestSupport.h"

#include <QLineEdit>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// White with black bars: rows 140..149 and columns 0..399 of every fourth 4-pixel column block,
// so that a highlight over the bars can be read on both.
QImage Page()
{
    QImage img = editortest::Solid(400, 300, kWhite);
    for (int y = 140; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x / 4) % 4 == 0)
                img.setPixel(x, y, 0xFF000000);
    return img;
}

// Fine detail over a ramp: neighbours far apart in red and green, blue rising to the right.
QImage Noise()
{
    QImage img(400, 300, QImage::Format_ARGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            img.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * 13 + y * 151) % 256, x * 255 / 399));
    return img;
}

struct Flat
{
    FCObjImage img;
    explicit Flat(const CPainterDoc& doc)
    {
        doc.GetCanvas().FlattenVisibleLayers(img, 0xFFFFFF, 255);
    }
    QRgb At(int x, int y) const
    {
        const BYTE* p = img.GetBits(x, y);
        return qRgb(p[2], p[1], p[0]);
    }
};

bool Reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

class QuickToolsTest : public editortest::PainterViewFixture
{
protected:
    void Type(const QString& text)
    {
        for (QChar c : text) {
            const bool upper = c.isUpper();
            if (upper)
                hand.Key(XK_Shift_L, true);
            hand.Tap(c == ' ' ? XK_space : KeySym(c.toLower().unicode()));
            if (upper)
                hand.Key(XK_Shift_L, false);
        }
        drawtest::Settle();
    }

    // The quick tools start from their own styles in every test.
    void SetUp() override
    {
        DrawToolSettings& s = GetToolSettings();
        s.LineStyle = PenObjStyle();
        s.ShapeStyle = ObjStyle();
        s.TextStyle = ObjTextStyle();
        s.Censor = CensorProperties();
    }
};

TEST_F(QuickToolsTest, TheArrowIsALineWithAHeadInAStyleOfItsOwn)
{
    Open(Page());
    const int before = Layers();
    view->SelectTool(ToolKindNumber(ToolKind::Arrow));
    DragImage(40, 60, 300, 60);
    ASSERT_EQ(Layers(), before + 1);
    const auto* layer = dynamic_cast<FCObjVectorLayer*>(Layer(Layers() - 1));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<CLineObj*>(layer->GetObject()), nullptr) << "an editable line";

    // Red along the shaft, and wider at the head (the end) than along the shaft.
    const Flat flat(doc);
    flat.img.ToQImage().save(testsupport::ArtifactPath("QuickToolsArrow.png"));
    auto redRows = [&](int x) {
        int n = 0;
        for (int y = 30; y < 90; ++y)
            n += Reddish(flat.At(x, y));
        return n;
    };
    int head = 0;
    for (int x = 270; x <= 300; ++x)
        head = std::max(head, redRows(x));
    EXPECT_GE(redRows(150), 3);
    EXPECT_GE(head, redRows(150) + 6) << "no head at the end";
    EXPECT_EQ(redRows(20), 0);

    // The line tool keeps its plain end; the arrow gets its head back.
    view->SelectTool(17);
    EXPECT_NE(GetToolSettings().LineStyle.m_pen->GetEndCap(), Gdiplus::LineCapCustom);
    view->SelectTool(ToolKindNumber(ToolKind::Arrow));
    EXPECT_EQ(GetToolSettings().LineStyle.m_pen->GetEndCap(), Gdiplus::LineCapCustom);

    doc.Undo();
    EXPECT_EQ(Layers(), before);
}

TEST_F(QuickToolsTest, TheHighlighterIsTranslucentYellowWithoutABorder)
{
    Open(Page());
    view->SelectTool(ToolKindNumber(ToolKind::Highlighter));
    DragImage(20, 130, 380, 160);
    ASSERT_NE(dynamic_cast<FCObjVectorLayer*>(Layer(Layers() - 1)), nullptr);
    const Flat flat(doc);
    const QRgb paper = flat.At(200, 135), bar = flat.At(1, 145), edge = flat.At(20, 130);
    // Yellow over the white, the black bar still dark under it, the edge as the inside.
    EXPECT_GT(qRed(paper), 200);
    EXPECT_GT(qGreen(paper), 200);
    EXPECT_LT(qBlue(paper), 200);
    EXPECT_LT(qRed(bar) + qGreen(bar) + qBlue(bar), 3 * 120) << "the highlight hides the letters";
    EXPECT_EQ(edge, paper) << "a border at the edge";
    EXPECT_EQ(flat.At(200, 120), QRgb(0xFFFFFFFF)) << "outside the box";
}

struct CensorCase
{
    int kind;
    const char* name;
};

class CensorTest : public QuickToolsTest, public ::testing::WithParamInterface<CensorCase>
{
};

TEST_P(CensorTest, TheBoxIsHiddenInALayerOfItsOwnThatOneUndoTakesAway)
{
    Open(Noise());
    const Flat original(doc);
    const int before = Layers();
    view->SelectTool(GetParam().kind);
    DragImage(100, 100, 200, 160);
    ASSERT_EQ(Layers(), before + 1);
    const FCObjLayer* patch = Layer(Layers() - 1);
    EXPECT_EQ(patch->GetGraphObjPos().x, 100);
    EXPECT_EQ(patch->GetGraphObjPos().y, 100);
    EXPECT_EQ(patch->Width(), 100);
    EXPECT_EQ(patch->Height(), 60);

    const Flat after(doc);
    // Neighbours inside differ little (the noise had them far apart); outside nothing changed.
    long inside = 0, originally = 0;
    for (int y = 110; y < 150; ++y)
        for (int x = 110; x < 190; ++x) {
            inside += std::abs(qRed(after.At(x, y)) - qRed(after.At(x + 1, y)));
            originally += std::abs(qRed(original.At(x, y)) - qRed(original.At(x + 1, y)));
        }
    EXPECT_LT(inside * 4, originally) << GetParam().name;
    for (POINT p : {POINT{99, 120}, POINT{201, 120}, POINT{150, 99}, POINT{150, 161}})
        EXPECT_EQ(after.At(p.x, p.y), original.At(p.x, p.y)) << p.x << "," << p.y;
    if (GetParam().kind == ToolKindNumber(ToolKind::Pixelate)) {
        // Blocks of the bar's size (10), each one colour.
        EXPECT_EQ(after.At(100, 100), after.At(109, 109));
        EXPECT_NE(after.At(109, 109), after.At(110, 109));
    } else {
        // The ramp under the noise is kept: a blur, not one colour.
        EXPECT_LT(qBlue(after.At(120, 130)) + 20, qBlue(after.At(180, 130)));
    }
    doc.Undo();
    EXPECT_EQ(Layers(), before);
    EXPECT_EQ(Flat(doc).At(150, 130), original.At(150, 130));
}

INSTANTIATE_TEST_SUITE_P(PixelateAndBlur, CensorTest,
                         ::testing::Values(CensorCase{ToolKindNumber(ToolKind::Pixelate), "pixelate"},
                                           CensorCase{ToolKindNumber(ToolKind::Blur), "blur"}));

TEST_F(QuickToolsTest, EachClickPlacesTheNextStepNumber)
{
    Open(editortest::Solid(400, 300, kWhite));
    const int before = Layers();
    view->SelectTool(ToolKindNumber(ToolKind::StepMarker));
    const POINT at[] = {{60, 60}, {160, 60}, {260, 60}};
    for (POINT p : at)
        Click(ClientOf(p.x, p.y));
    ASSERT_EQ(Layers(), before + 3);
    for (int i = 0; i < 3; ++i) {
        const auto* layer = dynamic_cast<FCObjVectorLayer*>(Layer(before + i));
        ASSERT_NE(layer, nullptr);
        const auto* marker = dynamic_cast<CStepMarkerObj*>(layer->GetObject());
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetNumber(), i + 1);
    }
    // A red disc about the click, with white digits across its middle.
    const Flat flat(doc);
    EXPECT_TRUE(Reddish(flat.At(60, 60 - 11)));
    int white = 0;
    for (int x = 50; x < 70; ++x)
        white += qRed(flat.At(x, 60)) > 200 && qBlue(flat.At(x, 60)) > 200;
    EXPECT_GT(white, 0) << "no number on the disc";
    EXPECT_EQ(flat.At(60, 90), QRgb(0xFFFFFFFF));

    // An undone marker's number comes again.
    doc.Undo();
    Click(ClientOf(260, 160));
    const auto* last = dynamic_cast<FCObjVectorLayer*>(Layer(Layers() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(dynamic_cast<CStepMarkerObj*>(last->GetObject())->GetNumber(), 3);
}

struct TextCase
{
    const char* typed;
    KeySym end;
    bool placed;
};

class TextInPlaceTest : public QuickToolsTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(TextInPlaceTest, AClickOpensAnEmptyLineOnThePictureAndEnterOrEscEndsIt)
{
    Open(editortest::Solid(400, 300, kWhite));
    const int before = Layers();
    view->SelectTool(43);
    Click(ClientOf(100, 100));
    auto* tool = dynamic_cast<CTextPlaceTool*>(view->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(drawtest::WaitFor([&] { return tool->GetEditor() && tool->GetEditor()->hasFocus(); }));
    EXPECT_TRUE(tool->GetEditor()->text().isEmpty());
    Type(QString::fromLatin1(GetParam().typed));
    hand.Tap(GetParam().end);
    ASSERT_TRUE(drawtest::WaitFor([&] { return tool->GetEditor() == nullptr; }));
    drawtest::Settle();
    if (!GetParam().placed) {
        EXPECT_EQ(Layers(), before);
        return;
    }
    ASSERT_EQ(Layers(), before + 1);
    const auto* layer = dynamic_cast<FCObjVectorLayer*>(Layer(Layers() - 1));
    ASSERT_NE(layer, nullptr);
    const auto* text = dynamic_cast<CTextObj*>(layer->GetObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextStyle()->Text, QString::fromLatin1(GetParam().typed));
    // Red letters to the right of and below the click, nothing grey (no shadow), nothing left
    // of it.
    const Flat flat(doc);
    int red = 0, grey = 0;
    for (int y = 90; y < 140; ++y)
        for (int x = 60; x < 260; ++x) {
            const QRgb c = flat.At(x, y);
            if (Reddish(c)) {
                ++red;
                EXPECT_GE(x, 100);
                EXPECT_GE(y, 100);
            } else if (qRed(c) < 200 && std::abs(qRed(c) - qBlue(c)) < 20)
                ++grey;
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(grey, 0) << "a shadow under the letters";
    doc.Undo();
    EXPECT_EQ(Layers(), before);
}

INSTANTIATE_TEST_SUITE_P(EndKeys, TextInPlaceTest,
                         ::testing::Values(TextCase{"Bug here", XK_Return, true},
                                           TextCase{"Bug here", XK_Escape, true},
                                           TextCase{"", XK_Return, false}));

} // namespace
