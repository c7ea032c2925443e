// The tools' property bars in an editor view's bar host on a real X server, used as a person
// uses them: tools picked, radios, checks and edits clicked and typed into with XTest, the bar's
// controls found by accessible name, the settings, the view's tool and the picture read back.

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/ControlsServices.h"
#include "controls/PreviewButtons.h"
#include "drawing/CBoxObj.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/PropertyBars.h"
#include "capturewindows/CDlgOption.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "resources/StringTable.h"
#include "settings/ShowPrompt.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/PainterViewFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QDialog>
#include <QFile>

#include <X11/keysym.h>

#include <memory>
#include <typeinfo>

namespace {

constexpr QRgb kPicture = 0xFF808080;

// The editor pane's host: counts the bars announced to it.
class CountingHost : public CDlgOption
{
public:
    int shown = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROPERTY_BAR_SHOWN)
            ++shown;
        return CDlgOption::WindowProc(message, wParam, lParam);
    }
};

// Counts the mouse releases a widget is given, so a click is known to have arrived.
class ReleaseSeen : public QObject
{
public:
    int releases = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        releases += e->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

class PropertyBars : public editortest::PainterViewFixture
{
protected:
    void SetUp() override
    {
        ControlsServices bars;
        bars.propertyBar = MakePropertyBar;
        SetControlsServices(bars);
        // The host sits in a window of its own beside the view, as the pane holds it.
        pane.setGeometry(820, 0, 420, 1000);
        ASSERT_TRUE(host.Create(nullptr, CDlgOption::kTemplateHost, QRect(0, 0, 420, 1000), 3012));
        host.GetSafeHwnd()->setParent(&pane);
        host.GetSafeHwnd()->show();
        pane.show();
        ASSERT_TRUE(drawtest::WaitFor([&] { return pane.isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(Open(editortest::Solid(400, 300, kPicture)));
        view->barHost = &host;
        ResetSettings();
    }
    void TearDown() override
    {
        editortest::PainterViewFixture::TearDown();
        SetControlsServices({});
    }

    static void ResetSettings()
    {
        DrawToolSettings& s = GetToolSettings();
        s.ShapeStyle = ObjStyle();
        s.LineStyle = PenObjStyle();
        s.TextStyle = ObjTextStyle();
        s.Fill = FillProperties();
        s.PaintBrush = PaintBrushProperties();
        s.Stamp = StampProperties();
        s.Clip = ClipProperties();
        s.SelectStyle = ObjSelectStyle();
    }

    CWnd* Bar() { return host.GetHostedChild(); }

    // The shown bar's control of that accessible name.
    template <class W = QWidget> W* Find(const QString& name)
    {
        CWnd* bar = Bar();
        return bar && bar->GetSafeHwnd() ? testsupport::Named<W>(*bar->GetSafeHwnd(), name)
                                         : nullptr;
    }

    void Pick(int kind)
    {
        view->SelectTool(kind);
        drawtest::Settle();
    }

    void ClickOn(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // A check box takes clicks on its box and caption, at its left.
        const QPoint at =
            qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
        const QPoint g = w->mapToGlobal(at);
        ReleaseSeen seen;
        w->installEventFilter(&seen);
        hand.MoveTo(g.x(), g.y());
        hand.Button(1, true);
        hand.Button(1, false, [&] { return seen.releases > 0; });
        w->removeEventFilter(&seen);
        drawtest::Settle();
    }
    void Click(const QString& name) { ClickOn(Find(name)); }

    // Replaces the edit's text by typing (digits, letters, "/", ".", "-"); nothing typed clears it.
    void Type(const QString& name, const QString& text)
    {
        auto* edit = Find<QLineEdit>(name);
        if (!edit)
            if (auto* combo = Find<QComboBox>(name))
                edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr) << name.toStdString();
        ClickOn(edit);
        ASSERT_TRUE(drawtest::WaitFor([&] { return edit->hasFocus(); })) << name.toStdString();
        hand.Key(XK_Control_L, true);
        hand.Tap(XK_a);
        hand.Key(XK_Control_L, false);
        hand.Tap(XK_BackSpace);
        for (const QChar c : text) {
            const bool shift = c.isUpper() || c == '_';
            const KeySym sym = c == '/'   ? XK_slash
                               : c == '.' ? XK_period
                               : c == '-' || c == '_'
                                   ? XK_minus
                                   : XStringToKeysym(QString(c.toLower()).toLatin1().constData());
            if (shift)
                hand.Key(XK_Shift_L, true);
            hand.Tap(sym);
            if (shift)
                hand.Key(XK_Shift_L, false);
        }
        ASSERT_TRUE(drawtest::WaitFor([&] { return edit->text() == text; }))
            << edit->text().toStdString() << " for " << text.toStdString();
        drawtest::Settle();
    }

    bool Shown(const QString& name)
    {
        QWidget* w = Find(name);
        return w && w->isVisible();
    }
    bool Enabled(const QString& name)
    {
        QWidget* w = Find(name);
        return w && w->isEnabled();
    }

    QWidget pane;
    CountingHost host;
};

// Every showing of a bar is announced to its host, the first one and every later one; a bar is
// made once and comes back the same, and a bar asked for while shown stays as it is.
TEST_F(PropertyBars, EveryShowingIsAnnouncedAndTheSameBarComesBack)
{
    const struct
    {
        int kind;
        const char* control; // a control only that bar has
    } tools[] = {
        {17, "Straight Line"},  {25, "Rectangle"},       {43, "Rich Text (graph,table...)"},
        {33, "Height"},         {37, "Hatch Style"},     {23, "Add Frame"},
        {34, "Invert picture"}, {3, "Rectangle Select"}, {46, "Colors"},
        {16, "Magnifier"},      {41, "Magnifier"},
    };
    std::vector<CWnd*> first;
    for (int round = 0; round < 2; ++round)
        for (const auto& t : tools) {
            SCOPED_TRACE(testing::Message() << "kind " << t.kind << " round " << round);
            const int before = host.shown;
            Pick(t.kind);
            EXPECT_EQ(host.shown, before + 1);
            ASSERT_NE(Bar(), nullptr);
            EXPECT_NE(Find(t.control), nullptr);
            EXPECT_TRUE(Bar()->GetSafeHwnd()->isVisible());
            if (round == 0) {
                first.push_back(Bar());
                // The pan and zoom bars as the editor's pane shows them over the picture (the
                // others are shot in the program's window tests).
                if (t.kind == 16 || t.kind == 41) {
                    const QPoint over = view->GetViewport()->mapToGlobal(
                        view->GetViewport()->rect().center());
                    hand.MoveTo(over.x(), over.y());
                    drawtest::Settle();
                    // The magnifier shows the cursor's pixel: the cross-hair's bands (outlined
                    // in black, one pixel before the cell) cross in the middle of its square.
                    QWidget* magnifier = Find("Magnifier");
                    ASSERT_NE(magnifier, nullptr);
                    ASSERT_EQ(magnifier->width(), magnifier->height());
                    const QImage seen = magnifier->grab().toImage();
                    const int middle = seen.width() / 3 / 2 * 3;
                    EXPECT_EQ(seen.pixel(2, middle - 1) & 0xFFFFFF, 0u) << "no horizontal band";
                    EXPECT_EQ(seen.pixel(middle - 1, 2) & 0xFFFFFF, 0u) << "no vertical band";
                    pane.grab().save(testsupport::ArtifactPath(t.kind == 16 ? "bar-pan.png" : "bar-zoom.png"));
                }
            } else
                EXPECT_EQ(Bar(), first[&t - tools]);
        }
    // The shown bar asked for again: announced, neither hidden nor made anew.
    CWnd* zoom = Bar();
    const int before = host.shown;
    Pick(41);
    EXPECT_EQ(host.shown, before + 1);
    EXPECT_EQ(Bar(), zoom);
    EXPECT_TRUE(zoom->GetSafeHwnd()->isVisible());
    // In the editor's pane the zoom bar reads the cursor but keeps its hint hidden.
    zoom->SendMessage(WM_CURSOR_INFO, WPARAM(RGB(1, 2, 3)), LPARAM(DWORD(5) | DWORD(6) << 16));
    EXPECT_EQ(Find<QLineEdit>("Color under the cursor")->text(), "<1, 2, 3>");
    EXPECT_FALSE(Find("Hint")->isVisible());
    EXPECT_EQ(typeid(*zoom), typeid(CDlgBarZoom));
}

// The bars show the one settings record: what is set while one view owns them is what another
// view shows once it takes them over, and each view's tool follows its own bar clicks.
TEST_F(PropertyBars, TwoViewsShareTheSettingsTheBarsShow)
{
    Pick(17);
    ASSERT_NO_FATAL_FAILURE(Type("Width", "7"));
    ASSERT_TRUE(
        drawtest::WaitFor([] { return GetToolSettings().LineStyle.m_pen->GetWidth() == 7.0f; }));
    CWnd* bar = Bar();

    editortest::TestDoc other;
    FCObjImage img;
    ASSERT_TRUE(img.FromQImage(editortest::Solid(200, 100, kPicture), 32));
    other.SetDocumentImage(&img);
    auto* second = new editortest::CountingPainterView;
    second->barHost = &host;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &other;
    ASSERT_TRUE(second->Create(nullptr, &ctx));
    second->GetSafeHwnd()->setGeometry(0, 620, 400, 300);
    second->GetSafeHwnd()->show();
    ASSERT_TRUE(drawtest::WaitFor([&] { return second->GetViewport()->isVisible(); }));
    second->OnInitialUpdate();
    second->SelectTool(17);
    drawtest::Settle();

    EXPECT_EQ(Bar(), bar);
    EXPECT_EQ(dynamic_cast<CToolDialogBar*>(bar)->GetOwnerView(), second);
    EXPECT_EQ(Find<QLineEdit>("Width")->text(), "7");
    // A change made for the second view, seen by the first when it takes the bars back.
    ASSERT_NO_FATAL_FAILURE(Type("Width", "12"));
    Click("Bezier");
    EXPECT_EQ(second->GetToolKind(), 20);
    EXPECT_NE(view->GetToolKind(), 20);
    // The first view active again: the bars act on it and show its tool's bar.
    view->TakePropertyBars();
    drawtest::Settle();
    EXPECT_EQ(dynamic_cast<CToolDialogBar*>(Bar())->GetOwnerView(), view);
    EXPECT_EQ(Find<QLineEdit>("Width")->text(), "12");
    EXPECT_EQ(GetToolSettings().LineStyle.m_pen->GetWidth(), 12.0f);
    EXPECT_TRUE(Find<QAbstractButton>("Straight Line")->isChecked());
    Click("Curve");
    EXPECT_EQ(view->GetToolKind(), 21);
    EXPECT_EQ(second->GetToolKind(), 20);
    second->DestroyWindow();
}

// The file field of each bar that has one: a typed picture file is stored and shown in the
// preview, a file that does not load leaves the preview empty and keeps its text, and clearing
// the field clears both.
TEST_F(PropertyBars, TheFileFieldShowsItsPictureAndClearingRemovesIt)
{
    const QString green = testsupport::TempPath("green.png");
    editortest::SaveImage(editortest::Solid(40, 30, 0xFF00C000), green);
    const QString broken = testsupport::TempPath("broken.png");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    DrawToolSettings& s = GetToolSettings();
    const struct
    {
        int kind;
        const char* field;
        QString* file;
    } bars[] = {
        {34, "File", &s.Clip.m_strExternalFile},
        {37, "Image File", &s.Fill.m_strExternalFile},
        {33, "File", &s.PaintBrush.m_strExternalFile},
        {23, "File", &s.Stamp.m_strExternalFile},
        {7, "Shape File", &s.SelectStyle.m_strExternalFile},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(testing::Message() << "kind " << b.kind);
        Pick(b.kind);
        auto* preview = Find<CPreviewButton>("Preview");
        ASSERT_NE(preview, nullptr);
        ASSERT_NO_FATAL_FAILURE(Type(b.field, green));
        EXPECT_EQ(*b.file, green);
        ASSERT_NE(preview->GetImage(), nullptr);
        preview->repaint();
        const QImage shown = preview->grab().toImage();
        int greenPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                greenPixels += (shown.pixel(x, y) & 0xFFFFFF) == 0x00C000;
        EXPECT_GT(greenPixels, 100);

        ASSERT_NO_FATAL_FAILURE(Type(b.field, broken));
        EXPECT_EQ(*b.file, broken);
        EXPECT_EQ(preview->GetImage(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Type(b.field, green));
        ASSERT_NE(preview->GetImage(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Type(b.field, ""));
        EXPECT_TRUE(b.file->isEmpty());
        EXPECT_EQ(preview->GetImage(), nullptr);
    }
}

// Radios that pick a tool show the controls of that tool only: the line bar's tension with the
// Bezier line, the shape bar's border type and number with the symmetric shape, the fill bar's
// gradient buttons with a gradient (which is its own tool) and hatch controls with a hatch.
// The rectangle selection's bar, zoomed to 200 %: its size is the picture's pixels, and its hint
// speaks of the editor, not of a capture to cancel.
TEST_F(PropertyBars, TheSelectionBarSaysPicturePixelsAndTheEditorsOwnHint)
{
    doc.GetCanvas().SetZoomScale(2);
    view->SetZoom(2);
    Pick(3);
    auto* size = Find<QLineEdit>("Size");
    auto* hint = Find<QLabel>("Hint");
    ASSERT_TRUE(size && hint);
    Move(ClientOf(100, 80));
    Press();
    Move(ClientOf(130, 95));
    Move(ClientOf(150, 105));
    EXPECT_EQ(size->text().simplified(), "[ 50, 25]");
    Release();

    // Each selection tool says what it does to the picture, none what the capture overlay does.
    const struct
    {
        int kind;
        const char* says;
    } hints[] = {{1, "around the area to select"}, {2, "draw the line"},
                 {3, "select a region"},           {4, "each corner of the selection"},
                 {5, "select a region"},           {7, "select a region"},
                 {9, "over a window"},             {10, "over a window"},
                 {11, "each corner of the selection"}, {14, "area of the set size"}};
    for (const auto& h : hints) {
        Pick(h.kind);
        const QString text = Find<QLabel>("Hint")->text();
        EXPECT_TRUE(text.contains(h.says)) << h.kind << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("'q'")) << h.kind << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("capture", Qt::CaseInsensitive))
            << h.kind << ": " << text.toStdString();
    }
}

TEST_F(PropertyBars, EachRadioPicksItsToolAndShowsItsOwnControls)
{
    const struct
    {
        int bar; // the kind showing the bar
        const char* radio;
        int kind;
        const char* own; // the control shown (or enabled) with this radio only
        bool enabling;   // the control is greyed rather than hidden
    } radios[] = {
        {17, "Straight Line", 17, "Bezier Tension", false},
        {17, "Freehand", 18, "Bezier Tension", false},
        {17, "PolyLines", 19, "Bezier Tension", false},
        {17, "Bezier", 20, "Bezier Tension", false},
        {17, "Curve", 21, "Bezier Tension", false},
        {25, "Rectangle", 25, "Border type 2", false},
        {25, "Ellipse", 31, "Number", false},
        {25, "Circle", 32, "Border type 2", false},
        {25, "Symmetric Shape", 35, "Border type 2", false},
        {25, "Notepad", 29, "Number", false},
        {37, "Color", 37, "Linear", true},
        {37, "Gradient", 38, "Linear", true},
        {37, "Hatch", 37, "Hatch Fore", true},
        {37, "Image", 37, "Hatch Style", true},
    };
    const std::pair<int, const char*> ownerOf[] = {
        {20, "Bezier Tension"}, {35, "Border type 2"}, {35, "Number"}, {38, "Linear"}};
    for (const auto& r : radios) {
        SCOPED_TRACE(r.radio);
        Pick(r.bar);
        Click(r.radio);
        EXPECT_EQ(view->GetToolKind(), r.kind);
        EXPECT_TRUE(Find<QAbstractButton>(r.radio)->isChecked());
        bool expected = false;
        for (const auto& [kind, own] : ownerOf)
            expected |= kind == r.kind && QString(own) == r.own;
        if (QString(r.own).startsWith("Hatch"))
            expected = QString(r.radio) == "Hatch";
        EXPECT_EQ(r.enabling ? Enabled(r.own) : Shown(r.own), expected) << r.own;
    }
    EXPECT_EQ(GetToolSettings().Fill.FillType, 3);
}

// A border-type radio of the symmetric shape restyles the selected symmetric shape, one undo
// step; the bar's "Border" and "Fill" grey the pen and brush controls.
TEST_F(PropertyBars, BorderTypeRestylesTheSelectedShapeAndBorderAndFillGreyTheirControls)
{
    Pick(35);
    DragImage(100, 80, 220, 200);
    ASSERT_EQ(Layers(), 2);
    auto shape = [&] {
        auto* layer = dynamic_cast<FCObjVectorLayer*>(Layer(1));
        return layer ? dynamic_cast<CBoxObj*>(layer->GetObject()) : nullptr;
    };
    ASSERT_NE(shape(), nullptr);
    ASSERT_NE(shape()->GetShapeStyle(), nullptr);
    EXPECT_EQ(shape()->GetShapeStyle()->ExtendType, 0);
    const int undos = Undos();
    Click("Border type 2");
    ASSERT_TRUE(drawtest::WaitFor([&] { return Undos() == undos + 1; }));
    EXPECT_EQ(shape()->GetShapeStyle()->ExtendType, 2);
    EXPECT_EQ(GetToolSettings().ShapeStyle.ExtendType, 2);

    for (const char* pen : {"Pen", "Size", "Dash Style", "Dash Cap"})
        EXPECT_TRUE(Enabled(pen)) << pen;
    Click("Border");
    for (const char* pen : {"Pen", "Size", "Dash Style", "Dash Cap"})
        EXPECT_FALSE(Enabled(pen)) << pen;
    EXPECT_EQ(Enabled("Brush"), GetToolSettings().ShapeStyle.UseBrush != 0);
    Click("Fill");
    EXPECT_EQ(Enabled("Brush"), GetToolSettings().ShapeStyle.UseBrush != 0);
}

// The text bar: Rich Text asks once (the answer remembered) and greys what rich text does not
// use; the style buttons make the font's style bits; a size that is no positive number keeps
// the font.
TEST_F(PropertyBars, TheTextBarsRichTextPromptStyleBitsAndBadSizes)
{
    testsupport::AnswerPrompts prompts([](const PromptRequest&) {
        PromptAnswer a;
        a.result = IDOK;
        a.dontAskAgain = true;
        return a;
    });
    Pick(43);
    const char* plainOnly[] = {"Font", "Size", "Bold", "Italic", "Underline", "Vertical", "Brush"};
    Click("Rich Text (graph,table...)");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, LoadStringText(prompt_ids::IDS_RICH_TEXT_TO_IMAGE));
    EXPECT_EQ(GetToolSettings().TextStyle.UseRichEdit, 1);
    for (const char* name : plainOnly)
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("Cull Rich Edit Background"));
    Click("Simple Text");
    EXPECT_EQ(GetToolSettings().TextStyle.UseRichEdit, 0);
    for (const char* name : plainOnly)
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("Cull Rich Edit Background"));
    Click("Rich Text (graph,table...)");
    EXPECT_EQ(prompts.asked.size(), 1u) << "answered with don't ask again";
    Click("Simple Text");

    const struct
    {
        std::vector<const char*> on;
        int style;
    } styles[] = {
        {{"Bold"}, 1},
        {{"Bold", "Underline"}, 5},
        {{"Italic"}, 2},
        {{"Bold", "Italic", "Underline"}, 7},
    };
    for (const auto& st : styles) {
        SCOPED_TRACE(st.style);
        for (const char* b : {"Bold", "Italic", "Underline"})
            if (Find<QAbstractButton>(b)->isChecked())
                Click(b);
        for (const char* b : st.on)
            Click(b);
        EXPECT_EQ(GetToolSettings().TextStyle.m_font->GetStyle(), st.style);
    }
    ASSERT_NO_FATAL_FAILURE(Type("Size", "30"));
    EXPECT_EQ(GetToolSettings().TextStyle.m_font->GetSize(), 30.0f);
    for (const char* bad : {"0", "-4", "ab"}) {
        SCOPED_TRACE(bad);
        ASSERT_NO_FATAL_FAILURE(Type("Size", bad));
        EXPECT_EQ(GetToolSettings().TextStyle.m_font->GetSize(), 30.0f);
        EXPECT_EQ(GetToolSettings().TextStyle.m_font->GetStyle(), 7);
    }
}

// The inner-bevel dialog: the numbers follow the sliders; OK bevels the selected shape by the
// new width, which its pixels show; Cancel leaves it.
TEST_F(PropertyBars, TheBevelDialogRestylesTheSelectedShape)
{
    DrawToolSettings& s = GetToolSettings();
    s.ShapeStyle = editortest::FlatStyle(0xFF3070B0);
    s.ShapeStyle.m_bevel->Size = 4;
    Pick(25);
    Click("Bevel");
    ASSERT_EQ(s.ShapeStyle.m_bevel->UseBevel, 1);
    DragImage(50, 50, 250, 250);
    ASSERT_EQ(Layers(), 2);
    // 30 pixels in from the left edge, and the middle: alike with a 4-pixel bevel.
    auto pixel = [&](int x, int y) { return Layer(1)->GetPixelData(x, y); };
    const POINT at = Layer(1)->GetGraphObjPos();
    const int left = 50 - at.x, top = 50 - at.y;
    EXPECT_EQ(pixel(left + 30, top + 100), pixel(left + 100, top + 100));

    const int undos = Undos();
    QString widthShown;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            auto* width = dialog->findChild<QSlider*>();
            ASSERT_NE(width, nullptr);
            // The slider takes the keys a person presses once the dialog is the active window.
            drawtest::WaitFor([&] { return dialog->isActiveWindow(); });
            width->setFocus();
            ASSERT_TRUE(drawtest::WaitFor([&] { return width->hasFocus(); }));
            for (int i = 0; i < 36; ++i)
                QTest::keyClick(width, Qt::Key_Right);
            auto* number = testsupport::Named<QLabel>(*dialog, "Width value");
            ASSERT_NE(number, nullptr);
            drawtest::WaitFor([&] { return number->text() == "40"; });
            widthShown = number->text();
            dialog->grab().save(testsupport::ArtifactPath("dialog-inner-bevel.png"));
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == "OK")
                    b->click();
        },
        10000);
    Click("Bevel...");
    ASSERT_TRUE(drawtest::WaitFor([&] { return Undos() == undos + 1; }));
    EXPECT_EQ(widthShown, "40");
    EXPECT_EQ(s.ShapeStyle.m_bevel->Size, 40);
    auto* box = dynamic_cast<CBoxObj*>(dynamic_cast<FCObjVectorLayer*>(Layer(1))->GetObject());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetShapeStyle()->m_bevel->Size, 40);
    EXPECT_NE(pixel(left + 30, top + 100), pixel(left + 100, top + 100));

    testsupport::AnswerNextModal("Cancel");
    Click("Bevel...");
    drawtest::Settle();
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(s.ShapeStyle.m_bevel->Size, 40);
}

} // namespace
