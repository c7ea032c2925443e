// Skinned buttons and the self-wrapping static text, driven by the mouse and the keyboard.

#include "controls/CxSkinButton.h"
#include "controls/Ids.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The format carries no alpha, so a picture made here differs from another only in its colour and
// size.
QImage Solid(QSize size, QRgb c)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Gives each test a shown dialog of its own. The buttons from Make are its children and are
// deleted with it.
struct SkinFixture : testing::Test
{
    void SetUp() override
    {
        dialog.resize(300, 200);
        dialog.show();
    }
    // Makes a shown 60 x 30 button whose first three pictures have different colours. The other
    // two pictures and the mask stay null, so no mask shapes it.
    CxSkinButton* Make(DWORD style, QPoint at)
    {
        auto* b = new CxSkinButton(&dialog);
        b->SubclassStyle(style);
        b->setGeometry(QRect(at, QSize(60, 30)));
        b->SetSkinBitmaps(Solid({60, 30}, qRgb(0, 0, 200)), Solid({60, 30}, qRgb(200, 0, 0)),
                          Solid({60, 30}, qRgb(0, 200, 0)), QImage(), QImage(), QImage());
        b->show();
        return b;
    }
    QWidget dialog;
};

} // namespace

TEST_F(SkinFixture, StyleChoosesTheBehaviour)
{
    // The style is a raw number and not only a named constant: 0xB must also give a check box, and
    // 0x1 is still a push button.
    struct Case
    {
        DWORD style;
        CxSkinButton::Behaviour behaviour;
    } cases[] = {{controls::BS_PUSHBUTTON, CxSkinButton::Push},
                 {controls::BS_AUTOCHECKBOX, CxSkinButton::Check},
                 {controls::BS_AUTORADIOBUTTON, CxSkinButton::Radio},
                 {0xB, CxSkinButton::Check},
                 {0x1, CxSkinButton::Push}};
    for (const Case& c : cases) {
        CxSkinButton b;
        b.SubclassStyle(c.style);
        EXPECT_EQ(b.GetBehaviour(), c.behaviour) << c.style;
    }
}

TEST_F(SkinFixture, CheckBoxTogglesOnlyOnAReleaseOverIt)
{
    CxSkinButton* box = Make(controls::BS_AUTOCHECKBOX, {10, 10});
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box->GetCheck(), 1);
    // Pressed, dragged off and released elsewhere: no change.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand to carry a held left button: no button changes in a move, but the left one is
    // listed as down. The point is in the button's own coordinates, well outside its 60 x 30.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), box->mapToGlobal(QPointF(200, 150)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(box->GetCheck(), 1);
    // Space toggles.
    box->setFocus();
    // The box was left checked by the click, so one press of Space must bring it back to 0.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetCheck(), 0);
    // A push button never stays checked.
    CxSkinButton* push = Make(controls::BS_PUSHBUTTON, {100, 10});
    push->SetCheck(1);
    EXPECT_EQ(push->GetCheck(), 0);
}

TEST_F(SkinFixture, CheckingARadioUnchecksTheOthersOfItsGroup)
{
    CxSkinButton* a = Make(controls::BS_AUTORADIOBUTTON, {10, 10});
    CxSkinButton* b = Make(controls::BS_AUTORADIOBUTTON, {10, 50});
    CxSkinButton* other = Make(controls::BS_AUTORADIOBUTTON, {10, 90});
    // All three share one parent, so only the group number keeps this one apart from the other
    // two.
    other->SetGroup(1);
    a->SetCheck(1);
    other->SetCheck(1);
    // Delivers whatever the two SetCheck calls posted, so that nothing left over from the set-up
    // mixes with the click.
    QApplication::processEvents();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents(); // the uncheck notices are posted
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(b->GetCheck(), 1);
    EXPECT_EQ(other->GetCheck(), 1);
}

TEST_F(SkinFixture, PressedFaceFollowsThePressedMouseOffAndBackOn)
{
    CxSkinButton* push = Make(controls::BS_PUSHBUTTON, {10, 10});
    // Sends a move with the left button held, directly to the button, even when the point is
    // outside it.
    auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), push->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(push, &move);
    };
    QTest::mousePress(push, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(push->CurrentFace(), CxSkinButton::FacePressed);
    // Leaving with the button held shows the normal face but does not end the press: coming back
    // to (6, 6) shows the pressed face again without a new click.
    moveTo({150, 150});
    EXPECT_EQ(push->CurrentFace(), CxSkinButton::FaceNormal);
    moveTo({6, 6});
    EXPECT_EQ(push->CurrentFace(), CxSkinButton::FacePressed);
    QTest::mouseRelease(push, Qt::LeftButton, {}, QPoint(6, 6));
    push->setEnabled(false);
    // No disabled picture: the normal one stands in.
    EXPECT_EQ(push->CurrentFace(), CxSkinButton::FaceDisabled);
}

TEST_F(SkinFixture, MaskShapesTheButtonAndSettingsAreKeptInRange)
{
    // White pixels are cut away and the others stay. One black pixel in the last row therefore
    // leaves a region of a single pixel at (0, 5).
    QImage mask = Solid({8, 6}, qRgb(255, 255, 255));
    mask.setPixel(0, 5, qRgb(0, 0, 0));
    EXPECT_EQ(CxSkinButton::RegionFromMask(mask), QRegion(0, 5, 1, 1));
    // Runs of a row, the last one reaching the right edge.
    QImage rows = Solid({8, 2}, qRgb(255, 255, 255));
    // A near-black grey counts as part of the shape too. Pixels 1 and 2 form one run and 6 and 7
    // another, each becoming a rectangle 2 wide; the second has no white pixel after it to end it.
    for (int x : {1, 2, 6, 7})
        rows.setPixel(x, 0, qRgb(10, 10, 10));
    EXPECT_EQ(CxSkinButton::RegionFromMask(rows), QRegion(1, 0, 2, 1) + QRegion(6, 0, 2, 1));

    // Modes are held to 0 to 2, so -1 becomes 0 and 5 becomes 2. A negative margin becomes 0,
    // while 4 is kept.
    struct Case
    {
        int mode, margin;
        int wantMode, wantMargin;
    } cases[] = {{-1, -3, 0, 0}, {0, 2, 0, 2}, {1, 0, 1, 0}, {5, 4, 2, 4}};
    for (const Case& c : cases) {
        CxSkinButton b(&dialog);
        // A size unlike the mask's shows whether SetSkinBitmaps changed it: mode 0 takes 8 x 6,
        // the others keep 50 x 40.
        b.resize(50, 40);
        b.SetSkinBitmaps(Solid({8, 6}, qRgb(1, 1, 1)), QImage(), QImage(), QImage(), QImage(), mask,
                         c.mode, 0, c.margin);
        EXPECT_EQ(b.GetDrawMode(), c.wantMode);
        EXPECT_EQ(b.GetFocusMargin(), c.wantMargin);
        // In draw mode 0 the button takes the mask's size.
        EXPECT_EQ(b.size(), c.wantMode == 0 ? QSize(8, 6) : QSize(50, 40)) << c.mode;
        // The mask shapes the button in every mode tried, also where its size is not taken over.
        EXPECT_EQ(b.mask(), QRegion(0, 5, 1, 1));
    }
}

TEST(StaticText, WrapsAtSpacesAndGivesAWideWordItsOwnLine)
{
    const QFont font;
    const QFontMetrics fm(font);
    // Widths are measured with the font in use, so the test does not depend on which font that is.
    // Two pixels of slack let the first two words fit, but not the third.
    const int two = fm.horizontalAdvance(QStringLiteral("alpha beta")) + 2;
    EXPECT_EQ(CxStaticText::BreakLines(QStringLiteral("alpha beta gamma"), fm, two),
              (QStringList{"alpha beta", "gamma"}));
    // Just wide enough for the short word. The long one is neither cut nor dropped: it overflows
    // on a line of its own, and the next word starts a new line.
    const int narrow = fm.horizontalAdvance(QStringLiteral("ab")) + 1;
    EXPECT_EQ(CxStaticText::BreakLines(QStringLiteral("ab extraordinarily ab"), fm, narrow),
              (QStringList{"ab", "extraordinarily", "ab"}));
    EXPECT_EQ(CxStaticText::BreakLines(QStringLiteral("one"), fm, 1000), QStringList{"one"});
    // Empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(CxStaticText::BreakLines(QString(), fm, 1000).isEmpty());
}
