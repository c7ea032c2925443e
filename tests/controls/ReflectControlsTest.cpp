// The reflecting controls: the one cap table for pictures and values, the number box that moves
// its slider and tells its dialog, and the slider that writes its buddy.

#include "controls/Ids.h"
#include "controls/ReflectControls.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/Prompts.h"
#include "platform/gdiplus/GdiplusGraphics.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

// A dialog with an edit (1325) linked to a slider; its data exchange refuses values over 500.
class BarDialog : public CDialog
{
public:
    // Create comes first because both controls take the dialog's window as their parent, which
    // also makes it their owner.
    BarDialog()
    {
        Create();
        edit = new CReflectEdit(GetSafeHwnd());
        slider = new QSlider(Qt::Horizontal, GetSafeHwnd());
        slider->setRange(-500, 500);
        // The id ties the edit to the data exchange below and is the one its change notices carry.
        SetDlgItem(1325, edit);
        edit->SetSlider(slider);
    }
    // A typed value reaches the member through the first call, and the range check then works on
    // that member, so the order matters.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1325, value);
        DDV_MinMaxInt(pDX, value, -500, 500);
    }
    // Notes the two kinds of message the tests look for, in order of arrival, and still hands
    // every message to the base class so that normal handling goes on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == controls::WM_REFLECT_EDIT_CHANGED || message == WM_COMMAND)
            posted.push_back({message, wParam});
        return CDialog::WindowProc(message, wParam, lParam);
    }
    int value = 0;
    CReflectEdit* edit;
    QSlider* slider;
    std::vector<std::pair<UINT, WPARAM>> posted;
};

// Draws the expected picture straight through GDI+, without the combo, so the two can be compared
// pixel by pixel. Only the start of the line gets a cap. At 120 x 18 the line runs from (16, 9) to
// (104, 9).
QImage LineWithCap(LineCap cap, const CustomLineCap* custom, QSize size)
{
    Bitmap bmp(size.width(), size.height());
    Graphics g(&bmp);
    g.Clear(Color(0xFFFFFFFF));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(0xFF000000), 10);
    // Both branches replace the pen's first width: a custom cap is drawn with a width of 4 and a
    // built-in one with 5. A picture drawn with the other width would not match the combo's.
    if (custom) {
        pen.SetCustomStartCap(custom);
        pen.SetWidth(4);
    } else {
        pen.SetStartCap(cap);
        pen.SetWidth(5);
    }
    g.DrawLine(&pen, REAL(16), REAL(size.height()) / 2, REAL(size.width() - 16),
               REAL(size.height()) / 2);
    // Both sides of a comparison are brought to this format, so a difference in pixel format alone
    // cannot fail it.
    return bmp.ToQImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CapTable, ItemsValuesAndPicturesAreOneTable)
{
    // Values are not item numbers: items 0 to 3 keep their number, item 4 jumps to 16, and the
    // arrows run from item 9 (21) to item 14 (26). An item outside the list gives -1.
    struct Case
    {
        int item;
        int value;
    } cases[] = {{0, LineCapFlat},
                 {3, LineCapTriangle},
                 {4, LineCapNoAnchor},
                 {5, LineCapSquareAnchor},
                 {8, LineCapArrowAnchor},
                 {9, 21},
                 {14, 26},
                 {15, -1},
                 {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CapValueFromItem(c.item), c.value) << c.item;
        // Items 15 and -1 both give -1, so there is no single item to map back to and the way back
        // is checked for real values only.
        if (c.value >= 0)
            EXPECT_EQ(CapItemFromValue(c.value), c.item);
    }
    EXPECT_EQ(CapItemFromValue(4), -1); // the value GDI+ refuses is in no item
    EXPECT_EQ(CapItemFromValue(15), -1);

    CReflectCombox combo;
    combo.SetKind(CReflectCombox::StartCaps, -1);
    const QSize size(120, 18);
    // Item 4 shows the no-anchor cap, item 8 the arrow anchor, item 9 a filled arrow of size 2.
    EXPECT_EQ(combo.RenderItem(4, size).convertToFormat(QImage::Format_RGB32),
              LineWithCap(LineCapNoAnchor, nullptr, size));
    EXPECT_EQ(combo.RenderItem(8, size).convertToFormat(QImage::Format_RGB32),
              LineWithCap(LineCapArrowAnchor, nullptr, size));
    // The caller owns the cap that CreateArrowLineCap returns, hence the unique_ptr.
    std::unique_ptr<AdjustableArrowCap> arrow(CreateArrowLineCap(0));
    EXPECT_EQ(combo.RenderItem(9, size).convertToFormat(QImage::Format_RGB32),
              LineWithCap(LineCapCustom, arrow.get(), size));
    // Guards the matches above: they would prove little if the items all looked alike.
    EXPECT_NE(combo.RenderItem(4, size), combo.RenderItem(8, size));

    // The pen a cap value sets up.
    Pen pen(Color(0xFF000000), 5);
    // The flag picks the end of the line: true sets the start cap, false the end cap.
    EXPECT_TRUE(ApplyCapValue(pen, true, 16));
    EXPECT_EQ(pen.GetStartCap(), LineCapNoAnchor);
    // Arrow values start at 21, so 23 is arrow index 2, the filled one of size 6.
    EXPECT_TRUE(ApplyCapValue(pen, false, 23));
    EXPECT_EQ(pen.GetEndCap(), LineCapCustom);
    AdjustableArrowCap got;
    ASSERT_EQ(pen.GetCustomEndCap(&got), Ok);
    EXPECT_EQ(got.GetHeight(), 6.0f);
    EXPECT_TRUE(got.IsFilled());
    // The value that has no item is refused here too, and the caller learns it from the result.
    EXPECT_FALSE(ApplyCapValue(pen, true, 4));
}

TEST(CapTable, ArrowCaps)
{
    // Sizes repeat as 2, 4, 6: the first three indexes are filled and the next three are open.
    // Index 4 is thus an open arrow of size 4, and an index outside 0 to 5 gives null.
    struct Case
    {
        int index;
        float size;
        bool filled;
    } cases[] = {{0, 2, true},  {1, 4, true},  {2, 6, true},
                 {3, 2, false}, {4, 4, false}, {5, 6, false}};
    for (const Case& c : cases) {
        std::unique_ptr<AdjustableArrowCap> cap(CreateArrowLineCap(c.index));
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->GetHeight(), c.size);
        EXPECT_EQ(cap->GetWidth(), c.size);
        EXPECT_EQ(cap->IsFilled(), c.filled);
    }
    EXPECT_EQ(CreateArrowLineCap(6), nullptr);
    EXPECT_EQ(CreateArrowLineCap(-1), nullptr);
}

TEST(ReflectCombox, SelectionsNotifyTheirValues)
{
    BarDialog dlg;
    // The same item means different values in different kinds: item 2 is 3 among the dash caps but
    // 2 among the line joins. Dash caps also skip 1, so item 1 gives 2.
    struct Case
    {
        int kind;
        int item;
        int value;
    } cases[] = {{CReflectCombox::DashCaps, 0, 0},   {CReflectCombox::DashCaps, 1, 2},
                 {CReflectCombox::DashCaps, 2, 3},   {CReflectCombox::StartCaps, 4, 16},
                 {CReflectCombox::EndCaps, 8, 20},   {CReflectCombox::StartCaps, 9, 21},
                 {CReflectCombox::DashStyles, 3, 3}, {CReflectCombox::LineJoins, 2, 2}};
    for (const Case& c : cases) {
        auto* combo = new CReflectCombox(dlg.GetSafeHwnd());
        dlg.SetDlgItem(1400, combo);
        combo->SetKind(c.kind, -1);
        // Fifteen blank entries cover the longest list used here, items 0 to 14. The value comes
        // from the index, so no text is needed.
        for (int i = 0; i < 15; ++i)
            combo->addItem(QString());
        // Cleared after the set-up, so that only the selection below is counted.
        dlg.posted.clear();
        combo->setCurrentIndex(c.item);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test has to
        // emit it itself.
        emit combo->activated(c.item);
        // The notice may still be waiting in the queue, so events run before the count is checked.
        QApplication::processEvents();
        EXPECT_EQ(combo->GetValue(), c.value) << c.kind << "/" << c.item;
        ASSERT_EQ(dlg.posted.size(), 1u);
        EXPECT_EQ(dlg.posted[0], (std::pair<UINT, WPARAM>{WM_COMMAND, 1400}));
        // Each round registers a fresh combo under the same id, so the old one goes first.
        delete combo;
    }
}

// Closed, the combo shows the chosen item's picture in its field, as a bar shows it.
TEST(ReflectCombox, TheClosedComboShowsTheChosenPicture)
{
    // Counts the pixels with a grey level below 60, which leaves out a light background and the
    // paler edge pixels of smoothed lines.
    auto dark = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 60;
        return n;
    };
    const struct
    {
        int kind;
        int item;
        int atLeast; // dark pixels of the picture: a 10-pixel line or a 16 x 16 cap
    } cases[] = {
        {CReflectCombox::DashStyles, 0, 400},
        {CReflectCombox::DashStyles, 2, 100},
        {CReflectCombox::DashCaps, 0, 200},
        {CReflectCombox::LineJoins, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.item);
        CReflectCombox combo;
        combo.SetKind(c.kind, -1);
        for (int i = 0; i < 5; ++i)
            combo.addItem(QString());
        combo.setCurrentIndex(c.item);
        combo.resize(140, 26);
        const QImage shot = combo.grab().toImage();
        EXPECT_GE(dark(shot), c.atLeast);
        if (c.kind == CReflectCombox::DashStyles && c.item == 0)
            shot.save(testsupport::ArtifactPath("combo-dash-style-closed.png"));
    }
    // The hatch combo likewise shows its pattern in the two colours.
    CReflectComboxHatch hatch;
    for (int i = 0; i < 5; ++i)
        hatch.addItem(QString());
    // Black on white, so the lines of the pattern are what the dark count finds.
    hatch.SetColors(0xFF000000, 0xFFFFFFFF);
    hatch.setCurrentIndex(int(HatchStyleHorizontal));
    hatch.resize(140, 26);
    EXPECT_GE(dark(hatch.grab().toImage()), 100);
}

TEST(ReflectComboxHatch, ItemsArePatternsInTheTwoColours)
{
    CReflectComboxHatch combo;
    // With no items and no selection the value is still 0, which is also the horizontal hatch
    // expected from the brush below.
    EXPECT_EQ(combo.GetValue(), 0);
    combo.SetColors(0xFFFF0000, 0xFF0000FF);
    const QImage item = combo.RenderItem(int(HatchStyleHorizontal), QSize(16, 16));
    // Horizontal hatch: a foreground row, then background rows.
    EXPECT_EQ(QColor(item.pixel(3, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(item.pixel(3, 3)), QColor(0, 0, 255));
    // New colours give back a brush that keeps the current pattern. The test only looks at it and
    // does not delete it.
    const HatchBrush* brush = combo.SetColors(0xFF00FF00, 0xFF000000);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->GetHatchStyle(), HatchStyleHorizontal);
}

TEST(ReflectEdit, TypedValueMovesTheSliderAndTellsTheDialog)
{
    BarDialog dlg;
    dlg.GetSafeHwnd()->show();
    // The keys arrive one at a time, so the text changes twice.
    QTest::keyClicks(dlg.edit, QStringLiteral("25"));
    QApplication::processEvents();
    EXPECT_EQ(dlg.slider->value(), 25);
    // One notice per change of the text: "2", then "25".
    ASSERT_EQ(dlg.posted.size(), 2u);
    EXPECT_EQ(dlg.posted.back(),
              (std::pair<UINT, WPARAM>{controls::WM_REFLECT_EDIT_CHANGED, 1325}));
    // The dialog's own member has followed too, so the data exchange ran without a call from the
    // test.
    EXPECT_EQ(dlg.value, 25);

    // Text the dialog refuses posts nothing and leaves the slider (its message is answered).
    PromptAnswerer old = SetPromptAnswerer([](const PromptRequest&) {
        PromptAnswer a;
        // Answers the refusal's message at once; otherwise the test could wait for someone to
        // press OK.
        a.result = IDOK;
        return a;
    });
    dlg.posted.clear();
    // 900 is above the limit of 500, so the slider must stay at 25 and not stop at its own
    // maximum.
    dlg.edit->setText(QStringLiteral("900"));
    QApplication::processEvents();
    EXPECT_TRUE(dlg.posted.empty());
    EXPECT_EQ(dlg.slider->value(), 25);
    // The earlier answerer is put back so that later tests do not inherit this one.
    SetPromptAnswerer(old);
    dlg.DestroyWindow();
}

TEST(ReflectSlider, EveryStepWritesTheBuddy)
{
    QWidget host;
    CReflectSlider slider(Qt::Horizontal, &host);
    slider.setRange(0, 100);
    QLabel buddy(&host);
    slider.SetBuddy(&buddy);
    host.show();
    slider.setFocus();
    QStringList seen;
    // Reads the buddy inside the signal. Qt calls direct connections in the order they were made,
    // so a slider that wrote its buddy later than this handler would show the previous number
    // here.
    QObject::connect(&slider, &QSlider::valueChanged, &host, [&] { seen << buddy.text(); });
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(buddy.text(), QStringLiteral("3"));
}
