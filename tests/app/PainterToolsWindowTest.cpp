// The program opened on a picture, used as a person would: a tool picked on the palette (or its
// drop-down) with the mouse, used on the picture, its result on the document with undo; a
// screenshot of the editor after a few tools; the Layer Manager beside the picture.

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/CTextPlaceTool.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
#include "drawing/CBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CPenObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "drawing/ObjectRenderer.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CLayerPropertiesViewBar.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/Ids.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "effects/Ids.h"
#include "capturewindows/CDlgOption.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPListCtrl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QCheckBox>
#include <QClipboard>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <functional>
#include <typeinfo>

#include "tests/app/PainterToolsFixture.h"

namespace {

TEST_F(PainterToolsWindow, PaletteToolsLeaveTheirResultsOnThePicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    QWidget* window = frame->GetSafeHwnd();

    // A rectangle and an ellipse from the palette: each a vector layer and an undo step.
    PickTool(3044, 25);
    DragImage(40, 40, 200, 150);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
    PickTool(3048, 31);
    DragImage(250, 140, 440, 280);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 3; }));
    auto* ellipse = dynamic_cast<FCObjVectorLayer*>(doc->GetCanvas().GetCurrentLayer());
    ASSERT_NE(ellipse, nullptr);
    ASSERT_NE(ellipse->GetObject(), nullptr);
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 2);

    // A rectangular selection from the palette shows its ants.
    PickTool(3051, 3);
    DragImage(120, 200, 300, 300);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().HasSelection(); }));
    EXPECT_EQ(doc->GetCanvas().GetSelection().MaskAt(200, 250), 255);
    frame->UpdateCmdUI(TRUE);
    drawtest::Settle(10);
    EXPECT_TRUE(window->grab().save(testsupport::ArtifactPath("painter-window-tools.png")));

    // Undo (the ribbon's and Ctrl+Z's command) takes the selection, then the ellipse, back.
    frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return !doc->GetCanvas().HasSelection(); }));
    frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
}

// The kinds that only a palette button's own command or its drop-down reaches: each picked on
// the palette with the mouse, used on the picture, and its result taken back by undo.
TEST_F(PainterToolsWindow, EveryKindOfThePaletteDropDownsAndSelectionButtonsIsUsable)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    DrawToolSettings& s = view->GetToolSettings();
    // The image box draws the shape library's entry: a red square.
    const QString library = testsupport::TempPath("palette-square.qvb");
    {
        ObjStyle red;
        red.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFF0000));
        CBoxObj square(red);
        square.SetTopLeft(0, 0);
        square.SetBottomRight(20, 20);
        ASSERT_TRUE(SaveObjectToFile(square, library));
    }
    s.LastFile.m_strExternalFile = library;
    // Another window lies under the picture, where the window tools look; the editor stays on
    // top.
    QWidget other;
    other.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const POINT o = ScreenOf(80, 60);
    other.setGeometry(o.x, o.y, 180, 140);
    other.show();
    ASSERT_TRUE(apptest::WaitUntil([&] { return other.isActiveWindow(); }));
    QWidget* window = frame->GetSafeHwnd();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(apptest::WaitUntil([&] { return window->isActiveWindow(); }));
    drawtest::Settle(10);

    enum Gesture { Drag, Polygon };
    enum Lands { Nothing, Selection, Layer, Pixels };
    struct Case
    {
        UINT command;
        bool fromMenu;
        int kind;
        Gesture gesture;
        Lands lands;
        std::function<bool(CObj*)> object = {};
    };
    auto polygonOf = [](int type) {
        return [type](CObj* o) {
            auto* p = dynamic_cast<CPolygonObj*>(o);
            return p && p->PolygonType == type;
        };
    };
    const Case cases[] = {
        // A line and a window region have no area of the picture: nothing is selected.
        {3054, false, 2, Drag, Nothing},
        {3053, false, 4, Polygon, Selection},
        {3061, false, 9, Drag, Nothing},
        // The element under the pointer is the other window: its rectangle is selected.
        {3056, false, 10, Drag, Selection},
        {3060, false, 11, Polygon, Selection},
        {3047, true, 19, Polygon, Layer, polygonOf(POLYGON_POLYLINE)},
        {3047, true, 20, Polygon, Layer, polygonOf(POLYGON_BEZIER)},
        {3047, true, 21, Polygon, Layer, polygonOf(POLYGON_CURVE)},
        {3044, true, 22, Polygon, Layer, polygonOf(POLYGON_CLOSED_CURVE)},
        {3044, true, 36, Drag, Layer, [](CObj* o) { return typeid(*o) == typeid(CBoxObj); }},
        {3041, true, 38, Drag, Pixels},
    };
    FCObjCanvas& canvas = doc->GetCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.fromMenu)
            ASSERT_NO_FATAL_FAILURE(PickFromMenu(c.command, c.kind));
        else
            ASSERT_NO_FATAL_FAILURE(PickTool(c.command, c.kind));
        const int layers = canvas.GetLayerCount(), undos = canvas.GetUndoCount();
        const QImage before = canvas.GetLayer(0)->ToQImage();
        // Each step waits until the view has taken it.
        auto tracking = [&] { return view->IsToolTracking(); };
        auto idle = [&] { return !view->IsToolTracking(); };
        auto points = [&](size_t n) {
            return [&, n] {
                CTool* tool = view->GetCurrentTool();
                auto* p = tool ? dynamic_cast<CPenObj*>(tool->GetObject()) : nullptr;
                return p && p->Points.size() == n;
            };
        };
        if (c.gesture == Drag) {
            const POINT a = ScreenOf(100, 80), b = ScreenOf(220, 180);
            hand.MoveTo(a.x, a.y);
            hand.Button(1, true, tracking);
            for (int i = 1; i <= 5; ++i)
                hand.MoveTo(a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5);
            hand.Button(1, false, idle);
        } else {
            // A drag along the top edge, a click at the lower right, a right click to end.
            const POINT a = ScreenOf(60, 60), b = ScreenOf(260, 60), d = ScreenOf(260, 220),
                        e = ScreenOf(60, 220);
            hand.MoveTo(a.x, a.y);
            hand.Button(1, true, points(1));
            hand.MoveTo((a.x + b.x) / 2, a.y, points(2));
            hand.MoveTo(b.x, b.y);
            hand.Button(1, false);
            hand.MoveTo(d.x, d.y, points(3));
            hand.Button(1, true);
            hand.Button(1, false);
            hand.MoveTo(e.x, e.y, points(4));
            hand.Button(3, true, idle);
            hand.Button(3, false);
        }
        ASSERT_FALSE(view->IsToolTracking());
        switch (c.lands) {
        case Nothing:
            EXPECT_EQ(canvas.GetUndoCount(), undos);
            EXPECT_FALSE(canvas.HasSelection());
            continue;
        case Selection:
            ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.HasSelection(); }));
            EXPECT_EQ(canvas.GetSelection().MaskAt(150, 120), 255);
            EXPECT_EQ(canvas.GetLayerCount(), layers);
            break;
        case Layer: {
            ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetLayerCount() == layers + 1; }));
            auto* vector = dynamic_cast<FCObjVectorLayer*>(canvas.GetCurrentLayer());
            ASSERT_NE(vector, nullptr);
            ASSERT_NE(vector->GetObject(), nullptr);
            EXPECT_TRUE(c.object(vector->GetObject())) << typeid(*vector->GetObject()).name();
            break;
        }
        case Pixels:
            ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetUndoCount() == undos + 1; }));
            EXPECT_NE(canvas.GetLayer(0)->ToQImage(), before);
            break;
        }
        EXPECT_EQ(canvas.GetUndoCount(), undos + 1);
        frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
        EXPECT_TRUE(apptest::WaitUntil([&] {
            return canvas.GetLayerCount() == layers && !canvas.HasSelection() &&
                   canvas.GetLayer(0)->ToQImage() == before;
        }));
    }
}

// The rectangle tool shows the shape bar in the "Editing Tools" pane; the size typed there draws
// the next rectangle's border that wide on the screen, and the line bar's width restyles the
// selected line but leaves a rectangle alone.
TEST_F(PainterToolsWindow, APickedToolShowsItsBarWhoseSettingsShapeTheNextObject)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    view->SetZoom(1);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetZoomScale() == 1; }));
    DrawToolSettings& s = view->GetToolSettings();

    PickTool(3044, 25);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl<QToolButton>("Rectangle") != nullptr; }));
    EXPECT_TRUE(BarControl<QToolButton>("Rectangle")->isChecked());
    EXPECT_FALSE(BarControl<QToolButton>("Ellipse")->isChecked());
    EXPECT_EQ(ToolsCaption(), "Shape : Rectangle");
    // No fill, so the border stands on the picture.
    QAbstractButton* fill = BarControl<QAbstractButton>("Fill");
    ASSERT_NE(fill, nullptr);
    ClickAt(fill->mapToGlobal(QPoint(8, fill->height() / 2))); // on its box
    ASSERT_TRUE(apptest::WaitUntil([&] { return s.ShapeStyle.UseBrush == 0; }));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Size", "9"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return s.ShapeStyle.m_pen->GetWidth() == 9.0f; }));
    const int undos = doc->GetCanvas().GetUndoCount();
    DragImage(60, 60, 260, 200);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
    drawtest::Settle(20);
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("bar-shape-editor.png")));

    // Across the left edge at mid height: the red pixels of the border, drawn inside the shape.
    const POINT left = ScreenOf(60, 130);
    const std::vector<QRgb> row = ScreenRow(left.y, left.x - 20, left.x + 40);
    const int red = int(std::count_if(row.begin(), row.end(), [](QRgb p) {
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }));
    EXPECT_GE(red, 8);
    EXPECT_LE(red, 10);

    // The line bar: its width restyles the selected line, never the rectangle.
    PickTool(3047, 17);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl<QToolButton>("Straight Line") != nullptr; }));
    EXPECT_TRUE(BarControl<QToolButton>("Straight Line")->isChecked());
    EXPECT_EQ(ToolsCaption(), "Line : Straight Line");
    ASSERT_NO_FATAL_FAILURE(TypeInto("Width", "7"));
    drawtest::Settle(20);
    auto* rectangle = dynamic_cast<FCObjVectorLayer*>(doc->GetCanvas().GetLayer(1));
    ASSERT_NE(rectangle, nullptr);
    auto* box = dynamic_cast<CBoxObj*>(rectangle->GetObject());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetShapeStyle(), nullptr);
    EXPECT_EQ(box->GetShapeStyle()->m_pen->GetWidth(), 9.0f);
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), undos + 1);

    DragImage(300, 240, 440, 290);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 3; }));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Width", "3"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetUndoCount() == undos + 3; }));
    auto* line = dynamic_cast<FCObjVectorLayer*>(doc->GetCanvas().GetLayer(2));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetObject(), nullptr);
    EXPECT_EQ(line->GetObject()->GetStyleFamily(), STYLE_FAMILY_LINE);
    EXPECT_EQ(s.LineStyle.m_pen->GetWidth(), 3.0f);
}

// Every drawing tool's bar in the pane, as a person sees it.
TEST_F(PainterToolsWindow, EachDrawingBarShowsInTheEditingToolsPane)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    const struct
    {
        UINT command;
        int kind;
        const char* control; // a control only that bar has
        const char* caption;
        const char* file;
    } bars[] = {
        {3047, 17, "Straight Line", "Line : Straight Line", "bar-line.png"},
        {3044, 25, "Rectangle", "Shape : Rectangle", "bar-shape.png"},
        {3049, 43, "Rich Text (graph,table...)", "Text", "bar-text.png"},
        {3043, 33, "Height", "PaintBrush", "bar-pen.png"},
        {3041, 37, "Hatch Style", "Fill", "bar-fill.png"},
        {3040, 23, "Add Frame", "Stamp", "bar-stamp.png"},
        {3042, 34, "Invert picture", "Clip", "bar-clip.png"},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.caption);
        PickTool(b.command, b.kind);
        ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl(b.control) != nullptr; }));
        EXPECT_EQ(ToolsCaption(), b.caption);
        drawtest::Settle(10);
        QWidget* pane = frame->GetEditingPane()->GetSafeHwnd();
        EXPECT_TRUE(pane->grab().save(testsupport::ArtifactPath(b.file)));
    }
}

// The selection tools' bar reads the cursor over the picture; the eyedropper's bar collects the
// picked colours in pairs, writes them in the chosen format and copies one to the clipboard.
TEST_F(PainterToolsWindow, TheSelectionBarReadsTheCursorAndTheColourBarCollectsPicks)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    view->SetZoom(1);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetZoomScale() == 1; }));
    // The fixture's pixel (x, y) is (60 + x * 120 / 480, 90 + y * 100 / 320, 170).
    PickTool(3051, 3);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl<QToolButton>("Rectangle Select") != nullptr; }));
    EXPECT_TRUE(BarControl<QToolButton>("Rectangle Select")->isChecked());
    EXPECT_EQ(BarControl("Tolerance"), nullptr);
    const POINT at = ScreenOf(10, 20);
    hand.MoveTo(at.x, at.y);
    QLineEdit* position = BarControl<QLineEdit>("Position");
    QLineEdit* colour = BarControl<QLineEdit>("Color under the cursor");
    ASSERT_TRUE(position && colour);
    EXPECT_TRUE(apptest::WaitUntil([&] { return position->text() == "(   10,    20)"; }))
        << position->text().toStdString();
    EXPECT_EQ(colour->text(), "RGB = <62, 96, 170>");
    QToolButton* wand = BarControl<QToolButton>("Magic Wand");
    ASSERT_NE(wand, nullptr);
    ClickAt(wand->mapToGlobal(wand->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == 8; }));
    EXPECT_TRUE(apptest::WaitUntil([&] { return BarControl("Tolerance") != nullptr; }));
    EXPECT_TRUE(frame->GetEditingPane()->GetSafeHwnd()->grab().save(
        testsupport::ArtifactPath("bar-selection.png")));

    // Picks: a first colour makes row 0, a second with Shift fills its colour 2, a third makes
    // row 1.
    PickTool(3033, 46);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl("Colors") != nullptr; }));
    auto* list = BarControl<CBCGPListCtrl>("Colors");
    ASSERT_NE(list, nullptr);
    auto click = [&](int x, int y) {
        const POINT p = ScreenOf(x, y);
        ClickAt(QPoint(p.x, p.y));
    };
    click(100, 100);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetItemCount() == 1; }));
    hand.Key(XK_Shift_L, true);
    click(200, 100);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->OnGetCellBkColor(0, 1) != 0xFFFFFF; }));
    hand.Key(XK_Shift_L, false);
    click(300, 200);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetItemCount() == 2; }));
    EXPECT_EQ(list->OnGetCellBkColor(0, 0), RGB(85, 121, 170));
    EXPECT_EQ(list->OnGetCellBkColor(0, 1), RGB(110, 121, 170));
    EXPECT_EQ(list->OnGetCellBkColor(1, 0), RGB(135, 152, 170));
    EXPECT_EQ(list->OnGetCellTextColor(0, 0), RGB(255 - 85, 255 - 121, 255 - 170));

    // HTML format rewrites every text; the first row's colour 1 goes to the clipboard.
    auto* format = BarControl<QComboBox>("Format");
    ASSERT_NE(format, nullptr);
    Reveal(format);
    ClickAt(format->mapToGlobal(format->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return format->view()->isVisible(); }));
    hand.Tap(XK_Home);
    hand.Tap(XK_Return);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetItemText(0, 0) == "#5579AA"; }))
        << list->GetItemText(0, 0).toStdString();
    EXPECT_EQ(list->GetItemText(0, 1), "#6E79AA");
    EXPECT_EQ(list->GetItemText(1, 0), "#8798AA");
    const QRect row0 = list->visualItemRect(list->topLevelItem(0));
    ClickAt(list->viewport()->mapToGlobal(row0.center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetSelectionMark() == 0; }));
    QPushButton* copy = BarControl<QPushButton>("Copy to Clipboard");
    ASSERT_NE(copy, nullptr);
    Reveal(copy);
    ClickAt(copy->mapToGlobal(copy->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return QApplication::clipboard()->text() == "#5579AA"; }))
        << QApplication::clipboard()->text().toStdString();
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    loop.exec();
    EXPECT_EQ(xclip.readAllStandardOutput(), "#5579AA");

    // Swap Colors, answered OK: the full pair replaces its first colour by its second wherever
    // the picture has it, in one undo step; the half-filled row changes nothing.
    const QImage before = Layer0();
    const int undos = doc->GetCanvas().GetUndoCount();
    QPushButton* swap = BarControl<QPushButton>("Swap Colors...");
    ASSERT_NE(swap, nullptr);
    Reveal(swap);
    testsupport::AnswerNextModal("OK", "dialog-swap-color.png");
    ClickAt(swap->mapToGlobal(swap->rect().center()));
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetUndoCount() == undos + 1; }));
    const QImage after = Layer0();
    int swapped = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QRgb was = before.pixel(x, y) & 0xFFFFFF, now = after.pixel(x, y) & 0xFFFFFF;
            if (was == (qRgb(85, 121, 170) & 0xFFFFFF)) {
                EXPECT_EQ(now, qRgb(110, 121, 170) & 0xFFFFFF) << x << "," << y;
                ++swapped;
            } else {
                ASSERT_EQ(now, was) << x << "," << y;
            }
        }
    EXPECT_GT(swapped, 0);
    EXPECT_TRUE(frame->GetEditingPane()->GetSafeHwnd()->grab().save(
        testsupport::ArtifactPath("bar-getcolor.png")));
}

// The stamp bar switches between adding a stamp and a frame (a frame may flip its texture) and
// restyles the selected picture box; the clip bar keeps its picture with a preview and its
// switches for the clip tool.
TEST_F(PainterToolsWindow, TheStampAndClipBarsEditTheirToolsSettings)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    DrawToolSettings& s = view->GetToolSettings();
    auto click = [&](const char* name) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(apptest::WaitUntil([&] {
            return (button = BarControl<QAbstractButton>(name)) != nullptr;
        })) << name;
        Reveal(button);
        // A check box takes clicks on its box and caption only, at its left.
        const QPoint at = qobject_cast<QCheckBox*>(button)
                              ? QPoint(8, button->height() / 2)
                              : button->rect().center();
        ClickAt(button->mapToGlobal(at));
    };

    PickTool(3040, 23);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl("Add Frame") != nullptr; }));
    EXPECT_EQ(BarControl("Flip Texture"), nullptr);
    click("Add Frame");
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Stamp.AddFrame == 1; }));
    EXPECT_TRUE(apptest::WaitUntil([&] { return BarControl("Flip Texture") != nullptr; }));
    click("Flip Texture");
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Stamp.FlipFrameTexture == 1; }));
    click("Add Stamp");
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Stamp.AddFrame == 0; }));
    EXPECT_TRUE(apptest::WaitUntil([&] { return BarControl("Flip Texture") == nullptr; }));

    // The stamp's opacity restyles a selected picture box at once, as one undo step.
    s.Stamp.m_strExternalFile = WritePicture();
    DragImage(60, 60, 180, 140);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
    auto box = [&] { return CurrentPictureBox(); };
    ASSERT_NE(box(), nullptr);
    const int undos = doc->GetCanvas().GetUndoCount();
    TypeInto("Opacity", "9");
    EXPECT_TRUE(apptest::WaitUntil(
        [&] { return box() && box()->GetBlend() && box()->GetBlend()->Alpha == 9; }));
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), undos + 1);

    PickTool(3042, 34);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl("Invert picture") != nullptr; }));
    EXPECT_TRUE(BarControl<QAbstractButton>("Invert picture")->isChecked());
    click("Invert picture");
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Clip.InvertPicture == 0; }));
    click("Do not clip, only add mask");
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Clip.MaskOnly == 1; }));
    QLineEdit* file = BarControl<QLineEdit>("File");
    ASSERT_NE(file, nullptr);
    Reveal(file);
    ClickAt(file->mapToGlobal(file->rect().center()));
    QTest::keyClicks(file, WritePicture());
    EXPECT_TRUE(apptest::WaitUntil([&] { return s.Clip.m_strExternalFile == WritePicture(); }));
}

// Border and expand ask for a width and change the selection by it, each one
// undo step.
TEST_F(PainterToolsWindow, TheSelectionWidthCommandsAskForTheWidth)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    FCObjCanvas& canvas = doc->GetCanvas();
    PickTool(3051, 3);
    DragImage(100, 100, 300, 220);
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.HasSelection(); }));
    auto mask = [&](int x, int y) { return int(canvas.GetSelection().MaskAt(x, y)); };
    const int left = [&] {
        int x = 0;
        while (x < 480 && mask(x, 160) == 0)
            ++x;
        return x;
    }();
    const int top = [&] {
        int y = 0;
        while (y < 360 && mask(200, y) == 0)
            ++y;
        return y;
    }();
    ASSERT_EQ(mask(200, 160), 255);
    ASSERT_EQ(mask(left, top), 255);

    struct Case
    {
        UINT command;
        const char* caption;
        const char* width;
        std::function<bool()> shaped;
    } cases[] = {
        // A 3-pixel ring: the middle goes, the old edge stays, nothing far outside comes.
        {33412, "Selection Border", "3",
         [&] {
             return mask(200, 160) == 0 && mask(left, 160) == 255 && mask(left - 10, 160) == 0;
         }},
        {33413, "Selection Expand", "6",
         [&] { return mask(left - 5, 160) == 255 && mask(left - 9, 160) == 0; }},
        {33414, "Selection Shrink", "6",
         [&] { return mask(left + 5, 160) == 0 && mask(left + 9, 160) == 255; }},
        // The corner is cut round; the edge away from it and the middle stay.
        {33415, "Selection Smooth", "6",
         [&] { return mask(left, top) == 0 && mask(left + 6, 160) == 255 && mask(200, 160) == 255; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const int undos = canvas.GetUndoCount();
        QString title;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                title = dialog->windowTitle();
                auto* edit = dialog->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                edit->selectAll();
                QTest::keyClicks(edit, c.width);
                dialog->grab().save(testsupport::ArtifactPath("dialog-selection-width.png"));
                EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
            },
            5000);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(title, c.caption);
        EXPECT_TRUE(apptest::WaitUntil(c.shaped));
        EXPECT_EQ(canvas.GetUndoCount(), undos + 1);
        frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
        ASSERT_TRUE(
            apptest::WaitUntil([&] { return mask(200, 160) == 255 && mask(left - 1, 160) == 0; }));
    }
}

// The paint brush paints in the colour chosen on its bar, on the picture itself, also right after
// a mark: the small pixelated box drawn first, current then, does not take the stroke.
TEST_F(PainterToolsWindow, ThePaintBrushPaintsTheChosenColourOnThePictureAfterAMark)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(editor_ids::ID_TOOL_PIXELATE, ToolKindNumber(ToolKind::Pixelate));
    DragImage(200, 100, 280, 160);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));

    PickTool(3043, 33);
    auto* colour = BarControl<CBCGPColorButton>("Color");
    ASSERT_NE(colour, nullptr);
    std::unique_ptr<QMenu> popup(colour->BuildPopup());
    QToolButton* red = nullptr;
    for (QToolButton* cell : popup->findChildren<QToolButton*>())
        if (cell->accessibleName() == "#ff0000")
            red = cell;
    ASSERT_NE(red, nullptr);
    red->click();
    // Across the picture, through the pixelated box.
    DragImage(40, 130, 440, 130);
    FCObjCanvas& canvas = doc->GetCanvas();
    ASSERT_TRUE(apptest::WaitUntil([&] { return Layer0().pixel(100, 130) != WritePictureColour(100, 130); }));
    EXPECT_EQ(canvas.GetCurrentLayer(), canvas.GetLayer(0));
    // Red along the stroke on both sides of the box; the picture a tip's width off it as it was.
    const QImage picture = Layer0();
    for (int x : {60, 150, 320, 420})
        EXPECT_EQ(picture.pixel(x, 130) & 0xFFFFFF, 0xFF0000u) << x;
    EXPECT_EQ(picture.pixel(150, 160), WritePictureColour(150, 160));
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("painter-brush-after-mark.png")));
}

// Ctrl+C after drawing copies the whole picture as it shows, not the mark drawn last; Copy Canvas
// is on the Edit tab as well.
TEST_F(PainterToolsWindow, CtrlCAfterDrawingCopiesTheWholePicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(editor_ids::ID_TOOL_ARROW, ToolKindNumber(ToolKind::Arrow));
    DragImage(300, 60, 200, 120);
    FCObjCanvas& canvas = doc->GetCanvas();
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetLayerCount() == 2; }));
    ASSERT_NE(canvas.GetCurrentLayer(), canvas.GetLayer(0));

    int copies = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { ++copies; });
    hand.Key(XK_Control_L, true);
    hand.Tap(XK_c);
    hand.Key(XK_Control_L, false);
    const bool copied = apptest::WaitUntil([&] { return copies > 0; });
    QObject::disconnect(counting);
    ASSERT_TRUE(copied) << "nothing copied";
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"});
    // The clipboard owner is this process: it answers while xclip waits.
    while (!xclip.waitForFinished(20))
        QCoreApplication::processEvents();
    QImage read;
    ASSERT_TRUE(read.loadFromData(xclip.readAllStandardOutput(), "PNG"));
    FCObjImage flat;
    FlattenCanvasLayers(canvas, flat);
    const QImage whole = flat.ToQImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(read.size(), QSize(canvas.Width(), canvas.Height()));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), whole);

    CBCGPRibbonCategory* edit = frame->GetRibbonBar()->GetCategory(2);
    ASSERT_EQ(edit->GetName(), "Edit");
    bool onEditTab = false;
    for (int i = 0; i < edit->GetPanelCount(); ++i)
        onEditTab = onEditTab || edit->GetPanel(i)->FindByID(editor_ids::ID_COPY_CANVAS);
    EXPECT_TRUE(onEditTab);
}

// The text bar's Text field follows the text typed on the picture, letter by letter.
TEST_F(PainterToolsWindow, TheTextBarShowsTheTextBeingTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(3049, 43);
    QPlainTextEdit* field = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (field = BarControl<QPlainTextEdit>("Text:")) != nullptr; }))
        << "the text bar shows no Text field";
    const POINT at = ScreenOf(100, 100);
    ClickAt(QPoint(at.x, at.y));
    auto* tool = dynamic_cast<CTextPlaceTool*>(view->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return tool->GetEditor() && tool->GetEditor()->hasFocus(); }));
    hand.Key(XK_Shift_L, true);
    hand.Tap(XK_b);
    hand.Key(XK_Shift_L, false);
    for (KeySym key : {XK_u, XK_g})
        hand.Tap(key);
    ASSERT_TRUE(apptest::WaitUntil([&] { return tool->GetEditor()->text() == "Bug"; }));
    EXPECT_TRUE(apptest::WaitUntil([&] { return field->toPlainText() == "Bug"; }))
        << field->toPlainText().toStdString();
    for (KeySym key : {XK_space, XK_h, XK_e, XK_r, XK_e})
        hand.Tap(key);
    EXPECT_TRUE(apptest::WaitUntil([&] { return field->toPlainText() == "Bug here"; }))
        << field->toPlainText().toStdString();
    EXPECT_TRUE(tool->GetEditor()->hasFocus());
}

// Closing the editor while a text is typed on the picture leaves nothing of it on the screen: no
// window of the program stays mapped, the typed line's caret included.
TEST_F(PainterToolsWindow, ClosingTheEditorWhileTypingLeavesNoWindowShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(3049, 43);
    const POINT at = ScreenOf(100, 100);
    ClickAt(QPoint(at.x, at.y));
    auto* tool = dynamic_cast<CTextPlaceTool*>(view->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return tool->GetEditor() && tool->GetEditor()->hasFocus(); }));
    for (KeySym key : {XK_b, XK_u, XK_g})
        hand.Tap(key);
    ASSERT_TRUE(apptest::WaitUntil([&] { return tool->GetEditor()->text() == "bug"; }));
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer no;
        no.result = IDNO;
        return no;
    });
    QPointer<QWidget> window = frame->GetSafeHwnd();
    window->close();
    ASSERT_TRUE(apptest::WaitUntil([&] { return !window || !window->isVisible(); }));
    apptest::RunIdle(5);
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << QString::fromLatin1(w->metaObject()->className()) + " " + w->windowTitle();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
    // As the X server sees it: no mapped window of this process.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int mapped = 0;
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, left = 0;
            unsigned char* data = nullptr;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
                continue;
            if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &n, &left, &data) == Success && data) {
                mapped += n == 1 && *reinterpret_cast<unsigned long*>(data) == (unsigned long)getpid();
                XFree(data);
            }
        }
        XFree(children);
    }
    XCloseDisplay(d);
    EXPECT_EQ(mapped, 0);
    frame = nullptr;
}

// The Layer Manager beside the picture: its tool bar's commands change the layers, its rows
// follow the canvas through every change and its undo and redo, a click picks the current layer,
// a double click toggles a flag as an undoable step, and hovering shows the layer's properties.
class LayerManagerWindow : public PainterToolsWindow
{
protected:
    void OpenWithLayerManager()
    {
        ASSERT_NO_FATAL_FAILURE(OpenEditor());
        view->SetZoom(1);
        ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetZoomScale() == 1; }));
        list = frame->GetLayerList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(apptest::WaitUntil([&] { return list->isVisible() && list->isEnabled(); }));
        ASSERT_EQ(list->GetDocument(), doc);
    }

    void Click(UINT command)
    {
        const QString name = CLayerPropertiesViewBar::CommandCaption(command);
        QToolButton* button = nullptr;
        for (QToolButton* b : frame->GetLayerBar()->GetToolBar()->GetPaletteButtons())
            if (b->accessibleName() == name)
                button = b;
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(apptest::WaitUntil([&] { return button->isEnabled(); })) << name.toStdString();
        ClickAt(button->mapToGlobal(button->rect().center()));
    }

    QPoint CellCentre(int row, int column)
    {
        const QModelIndex cell = list->GetModel()->index(row, column);
        list->scrollTo(cell);
        drawtest::Settle();
        return list->viewport()->mapToGlobal(list->visualRect(cell).center());
    }

    // The check box at the left of a flag's cell, as a person aims at it.
    QPoint CheckBoxOf(int row, int column)
    {
        const QModelIndex cell = list->GetModel()->index(row, column);
        list->scrollTo(cell);
        drawtest::Settle();
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        return list->viewport()->mapToGlobal(box.isValid() ? box.center() : option.rect.center());
    }
    // The flag as the list shows it.
    bool CheckedIn(int row, int column)
    {
        return list->GetModel()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // The rows are the canvas's layers in its order, with their names and flags; the current
    // layer's row is the selected one.
    ::testing::AssertionResult RowsMatchCanvas()
    {
        const FCObjCanvas& canvas = doc->GetCanvas();
        LayerListModel* model = list->GetModel();
        if (model->rowCount() != canvas.GetLayerCount())
            return ::testing::AssertionFailure()
                   << model->rowCount() << " rows for " << canvas.GetLayerCount() << " layers";
        auto text = [&](int r, int c) { return model->index(r, c).data().toString(); };
        for (int r = 0; r < model->rowCount(); ++r) {
            const FCObjLayer* layer = canvas.GetLayer(r);
            if (model->LayerAt(r) != layer || text(r, 0) != QString::fromStdString(layer->Name) ||
                CheckedIn(r, 1) != bool(layer->Visible) || CheckedIn(r, 3) != bool(layer->Locked))
                return ::testing::AssertionFailure() << "row " << r << " is not its layer's";
        }
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        const int current = canvas.GetCurrentLayerIndex();
        if (selected.size() != 1 || selected.first().row() != current)
            return ::testing::AssertionFailure() << "the selected row is not layer " << current;
        return ::testing::AssertionSuccess();
    }

    // The thumbnail's centre: white for a blank layer, the fixture's blue for the picture.
    QRgb ThumbCentre(int row)
    {
        const QImage thumb = list->GetModel()->Thumbnail(row);
        return thumb.isNull() ? 0 : thumb.pixel(thumb.width() / 2, thumb.height() / 2) & 0xFFFFFF;
    }

    bool ThumbsSettled()
    {
        return apptest::WaitUntil([&] { return !list->GetModel()->ThumbnailsPending(); });
    }

    QRgb ScreenPixel(int x, int y)
    {
        const POINT at = ScreenOf(x, y);
        const std::vector<QRgb> row = ScreenRow(at.y, at.x, at.x + 1);
        return row.empty() ? 0 : row[0];
    }

    CLayerListCtrl* list = nullptr;
};

TEST_F(LayerManagerWindow, RowsFollowTheCanvasThroughTheLayerCommandsAndTheirUndo)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithLayerManager());
    FCObjCanvas& canvas = doc->GetCanvas();
    FCObjLayer* picture = canvas.GetLayer(0);
    EXPECT_TRUE(RowsMatchCanvas());
    ASSERT_TRUE(ThumbsSettled());
    const QRgb pictureThumb = ThumbCentre(0);
    // The fixture's centre is (120, 140, 170).
    EXPECT_NEAR(qBlue(pictureThumb), 170, 4);
    EXPECT_NEAR(qRed(pictureThumb), 120, 8);

    // New Layer: a second row, selected; the new layer is blank and white in its picture.
    ASSERT_NO_FATAL_FAILURE(Click(editor_ids::ID_LAYER_NEW));
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetModel()->rowCount() == 2; }));
    EXPECT_TRUE(RowsMatchCanvas());
    EXPECT_EQ(canvas.GetCurrentLayerIndex(), 1);
    ASSERT_TRUE(ThumbsSettled());
    EXPECT_EQ(ThumbCentre(1), 0xFFFFFFu);
    frame->UpdateCmdUI(TRUE);
    drawtest::Settle(10);
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("layer-manager.png")));

    // Each name shows whole beside its picture, and the flags are check boxes.
    for (int r = 0; r < list->GetModel()->rowCount(); ++r) {
        const QModelIndex name = list->GetModel()->index(r, LayerListModel::NameColumn);
        EXPECT_GE(list->visualRect(name).width(),
                  list->fontMetrics().horizontalAdvance(name.data().toString()) +
                      LayerListModel::kThumbSize)
            << name.data().toString().toStdString();
        for (int c = LayerListModel::VisibleColumn; c < LayerListModel::ColumnCount; ++c) {
            EXPECT_TRUE(list->GetModel()->index(r, c).data().toString().isEmpty());
            EXPECT_TRUE(list->GetModel()->index(r, c).data(Qt::CheckStateRole).isValid());
        }
    }

    // A click on the first row's name makes the picture current; Move Bottom puts it at the
    // list's end: each picture stays with its layer, not with its row number.
    ClickAt(CellCentre(0, 0));
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetCurrentLayer() == picture; }));
    EXPECT_TRUE(RowsMatchCanvas());
    ASSERT_NO_FATAL_FAILURE(Click(editor_ids::ID_LAYER_MOVE_BOTTOM));
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetLayer(1) == picture; }));
    EXPECT_TRUE(RowsMatchCanvas());
    ASSERT_TRUE(ThumbsSettled());
    EXPECT_EQ(ThumbCentre(0), 0xFFFFFFu);
    EXPECT_EQ(ThumbCentre(1), pictureThumb);

    // Duplicate, delete and merge, each checked, then all undone and redone step by step.
    const UINT steps[] = {editor_ids::ID_LAYER_DUPLICATE, editor_ids::ID_LAYER_NEW,
                          editor_ids::ID_LAYER_DELETE, editor_ids::ID_LAYER_MOVE_TOP,
                          editor_ids::ID_LAYER_MERGE_DOWN};
    std::vector<int> counts{canvas.GetLayerCount()};
    for (UINT command : steps) {
        SCOPED_TRACE(command);
        const int undos = canvas.GetUndoCount();
        ASSERT_NO_FATAL_FAILURE(Click(command));
        ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetUndoCount() == undos + 1; }));
        EXPECT_TRUE(RowsMatchCanvas());
        counts.push_back(canvas.GetLayerCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 3, 3, 2}));
    for (int i = 0; i < int(std::size(steps)); ++i) {
        frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
        drawtest::Settle();
        EXPECT_TRUE(RowsMatchCanvas()) << "undo " << i;
    }
    EXPECT_EQ(canvas.GetLayerCount(), 2);
    for (int i = 0; i < int(std::size(steps)); ++i) {
        frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_REDO, 0);
        drawtest::Settle();
        EXPECT_TRUE(RowsMatchCanvas()) << "redo " << i;
    }
    EXPECT_EQ(canvas.GetLayerCount(), 2);
    // Each row's picture is its own layer's after all of it.
    ASSERT_TRUE(ThumbsSettled());
    for (int r = 0; r < canvas.GetLayerCount(); ++r) {
        std::unique_ptr<FCObjImage> own = CreateThumbnailBitmap(*canvas.GetLayer(r), false, 48, 48);
        ASSERT_NE(own, nullptr);
        const QImage expected = own->ToQImage();
        const QRgb mine = ThumbCentre(r);
        const QRgb theirs = expected.pixel(24, 24) & 0xFFFFFF;
        EXPECT_NEAR(qBlue(mine), qBlue(theirs), 6) << r;
        EXPECT_NEAR(qRed(mine), qRed(theirs), 6) << r;
    }

    // An effect on the current layer (Invert, its sheet answered OK): the row's picture turns to
    // the inverse, and undo brings it back.
    const int current = canvas.GetCurrentLayerIndex();
    const QRgb plain = ThumbCentre(current);
    const int undos = canvas.GetUndoCount();
    bool answered = false;
    testsupport::OnNextModal([&](QDialog* dialog) { answered = testsupport::PressButton(dialog, "OK"); },
                             10000);
    frame->SendMessage(WM_COMMAND, effectid::Invert, 0);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(apptest::WaitUntil([&] { return canvas.GetUndoCount() == undos + 1; }));
    EXPECT_TRUE(RowsMatchCanvas());
    ASSERT_TRUE(ThumbsSettled());
    const QRgb inverted = ThumbCentre(current);
    EXPECT_NEAR(qRed(inverted), 255 - qRed(plain), 6);
    EXPECT_NEAR(qGreen(inverted), 255 - qGreen(plain), 6);
    EXPECT_NEAR(qBlue(inverted), 255 - qBlue(plain), 6);
    frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
    drawtest::Settle();
    EXPECT_TRUE(RowsMatchCanvas());
    ASSERT_TRUE(ThumbsSettled());
    EXPECT_EQ(ThumbCentre(current), plain);
}

TEST_F(LayerManagerWindow, CheckBoxesToggleFlagsAsStepsAndAStrokeShowsInTheRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithLayerManager());
    FCObjCanvas& canvas = doc->GetCanvas();
    FCObjLayer* picture = canvas.GetLayer(0);
    const QRgb shown = ScreenPixel(10, 20);
    EXPECT_EQ(shown, qRgb(62, 96, 170) & 0xFFFFFF);
    doc->SetModifiedFlag(FALSE);

    // Visible and Locked repaint the picture, Limited only changes the flag; each is one undo
    // step and marks the document changed, and undo puts the flag and the picture back.
    struct Toggle
    {
        int column;
        int PACK_Layer::*flag;
        bool hidesPicture;
    };
    const Toggle toggles[] = {
        {LayerListModel::VisibleColumn, &PACK_Layer::Visible, true},
        {LayerListModel::LimitedColumn, &PACK_Layer::Limited, false},
        {LayerListModel::LockedColumn, &PACK_Layer::Locked, false},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.column);
        const int before = picture->*t.flag;
        const int undos = canvas.GetUndoCount();
        ClickAt(CheckBoxOf(0, t.column));
        ASSERT_TRUE(apptest::WaitUntil([&] { return picture->*t.flag == !before; }));
        EXPECT_EQ(CheckedIn(0, t.column), !before);
        EXPECT_EQ(canvas.GetUndoCount(), undos + 1);
        EXPECT_TRUE(doc->IsModified());
        if (t.hidesPicture)
            EXPECT_TRUE(apptest::WaitUntil([&] { return ScreenPixel(10, 20) != shown; }));
        frame->SendMessage(WM_COMMAND, editor_ids::ID_EDIT_UNDO, 0);
        EXPECT_TRUE(apptest::WaitUntil(
            [&] { return picture->*t.flag == before && CheckedIn(0, t.column) == bool(before); }));
        EXPECT_TRUE(apptest::WaitUntil([&] { return ScreenPixel(10, 20) == shown; }));
    }

    // A brush stroke changes the layer outside any command: its row's picture still follows.
    ASSERT_TRUE(ThumbsSettled());
    const QImage thumbBefore = list->GetModel()->Thumbnail(0);
    PickTool(3043, 33);
    // The bar shows the stored tip; the stroke takes a round black one, 9 pixels across.
    PaintBrushProperties& brush = view->GetToolSettings().PaintBrush;
    brush.BrushKind = 1;
    brush.UseImageSize = 0;
    brush.BrushWidth = brush.BrushHeight = 9;
    std::fill(std::begin(brush.BrushColor), std::end(brush.BrushColor), BYTE(0));
    DragImage(20, 160, 460, 160);
    DragImage(20, 170, 460, 170);
    ASSERT_TRUE(apptest::WaitUntil([&] { return (Layer0().pixel(240, 160) & 0xFFFFFF) == 0; }))
        << std::hex << Layer0().pixel(240, 160);
    EXPECT_TRUE(apptest::WaitUntil([&] {
        return !list->GetModel()->ThumbnailsPending() &&
               list->GetModel()->Thumbnail(0) != thumbBefore;
    }));

    // Hovering a row shows the layer's properties, the name as typed, never as mark-up, beside
    // its larger picture.
    picture->Name = "<b>x</b>";
    list->GetModel()->RefreshTexts();
    const QPoint at = CellCentre(0, 0);
    hand.MoveTo(at.x(), at.y());
    hand.MoveTo(at.x() + 2, at.y() + 1);
    ASSERT_TRUE(apptest::WaitUntil([&] { return QToolTip::isVisible(); }));
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains("<h2>&lt;b&gt;x&lt;/b&gt;</h2>")) << tip.left(300).toStdString();
    EXPECT_TRUE(tip.contains("Type:     Image Layer"));
    EXPECT_TRUE(tip.contains("Width:      480<br>Height:      320"));
    EXPECT_TRUE(tip.contains("<img src=\"data:image/png;base64,"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            EXPECT_TRUE(w->grab().save(testsupport::ArtifactPath("layer-manager-tip.png")));
}

} // namespace
