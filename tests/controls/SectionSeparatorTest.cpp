// Folding sections of a dialog on the event loop, with a clock the test controls.

#include "controls/CSectionSeparator.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dialog: heading at y 10 (20 high), two controls in its section, the next heading at 100,
// one control below it.
struct Dialog : testing::Test
{
    void SetUp() override
    {
        dlg.resize(300, 300);
        heading = new CSectionSeparator(QStringLiteral("Video"), &dlg);
        heading->setGeometry(10, 10, 280, 20);
        inside1 = Put(40);
        inside2 = Put(65);
        next = new CSectionSeparator(QStringLiteral("Audio"), &dlg);
        next->setGeometry(10, 100, 280, 20);
        below = Put(150);
        heading->SetSectionEnd(next);
        next->SetSectionEnd(nullptr);
        heading->SetDuration(0.5f);
        dlg.show();
        QApplication::processEvents();
    }
    void TearDown() override { CSectionSeparator::SetClock({}); }
    QLabel* Put(int y)
    {
        auto* l = new QLabel(QStringLiteral("control"), &dlg);
        l->setGeometry(20, y, 100, 20);
        return l;
    }
    QWidget dlg;
    CSectionSeparator* heading;
    CSectionSeparator* next;
    QLabel* inside1;
    QLabel* inside2;
    QLabel* below;
};

// A clock that moves on by a fixed step at every reading.
CSectionSeparator::Clock Stepping(double msPerRead)
{
    auto t = std::make_shared<double>(0);
    return [t, msPerRead] { return *t += msPerRead; };
}

} // namespace

TEST_F(Dialog, FoldingHidesTheSectionMovesTheRestUpAndShrinksTheDialog)
{
    // Section: from the heading's bottom (30) to the next heading's top (100), less 5.
    EXPECT_EQ(heading->GetSectionHeight(), 65);
    CSectionSeparator::SetClock(Stepping(1000.0 / 35)); // exactly on time
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(heading->IsCollapsed());
    EXPECT_FALSE(inside1->isVisible());
    EXPECT_EQ(inside1->geometry(), QRect(20, 10, 100, 20));
    EXPECT_EQ(inside2->geometry(), QRect(20, 10, 100, 20));
    EXPECT_EQ(next->geometry(), QRect(10, 35, 280, 20));
    EXPECT_EQ(below->geometry(), QRect(20, 85, 100, 20));
    EXPECT_EQ(dlg.height(), 235);
    EXPECT_EQ(heading->GetLastStepsDrawn(), 17); // 18 planned; the last is the final placement

    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(heading->IsCollapsed());
    EXPECT_TRUE(inside1->isVisible());
    EXPECT_EQ(inside1->geometry(), QRect(20, 40, 100, 20));
    EXPECT_EQ(inside2->geometry(), QRect(20, 65, 100, 20));
    EXPECT_EQ(next->geometry(), QRect(10, 100, 280, 20));
    EXPECT_EQ(below->geometry(), QRect(20, 150, 100, 20));
    EXPECT_EQ(dlg.height(), 300);
}

TEST_F(Dialog, ALastSectionRunsToTheDialogsBottom)
{
    // 300 - 120 - 5.
    EXPECT_EQ(next->GetSectionHeight(), 175);
    next->SetAnimate(FALSE);
    next->Fold();
    EXPECT_EQ(dlg.height(), 125); // 5 pixels below the heading's bottom edge
    EXPECT_FALSE(below->isVisible());
}

TEST_F(Dialog, ClicksOnTheLineOrDuringAFoldAreIgnored)
{
    // Right of the caption is the line: nothing happens.
    const int lineX = heading->GetLine()->x();
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(lineX + 5, 8));
    EXPECT_FALSE(heading->IsCollapsed());

    // A click on the other heading while this one folds.
    CSectionSeparator::SetClock(Stepping(10));
    bool tried = false;
    heading->m_onStep = [&](int step) {
        if (step == 3 && !tried) {
            tried = true;
            EXPECT_TRUE(CSectionSeparator::IsRunning());
            QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(20, 8));
        }
    };
    heading->Fold();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(heading->IsCollapsed());
    EXPECT_FALSE(next->IsCollapsed());
    EXPECT_FALSE(CSectionSeparator::IsRunning());
}

TEST_F(Dialog, StepsFollowTheDurationAndASlowClockSkipsToTheEnd)
{
    struct Case
    {
        float duration;
        int steps;
    } plans[] = {{0.5f, 18}, {0.0f, 35}, {1.0f, 35}, {0.1f, 4}};
    for (const Case& c : plans)
        EXPECT_EQ(CSectionSeparator::PlannedSteps(c.duration), c.steps) << c.duration;

    // Every reading of the clock is 200 ms later: the fold is late at once and skips ahead.
    CSectionSeparator::SetClock(Stepping(200));
    heading->Fold();
    EXPECT_LT(heading->GetLastStepsDrawn(), 17);
    EXPECT_GE(heading->GetLastStepsDrawn(), 1);
    EXPECT_EQ(next->geometry(), QRect(10, 35, 280, 20));
    EXPECT_EQ(below->geometry(), QRect(20, 85, 100, 20));
    EXPECT_EQ(dlg.height(), 235);
}

TEST(Separator, LinesOfAWideAndOfATallControl)
{
    const auto wide = CSeparator::LinesFor(QSize(200, 10));
    EXPECT_EQ(wide.shadow, QLine(2, 4, 198, 4));
    EXPECT_EQ(wide.highlight, QLine(2, 5, 198, 5));
    const auto tall = CSeparator::LinesFor(QSize(10, 100));
    EXPECT_EQ(tall.shadow, QLine(4, 2, 4, 98));
    EXPECT_EQ(tall.highlight, QLine(5, 2, 5, 98));
    // Drawn: shadow pixels from x 2 to 197 (width - 4 of them) on row 4.
    QWidget host;
    CSeparator line(&host);
    line.resize(200, 10);
    const QImage img = line.grab().toImage();
    const QRgb shadow = line.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(img.pixel(2, 4), shadow);
    EXPECT_EQ(img.pixel(197, 4), shadow);
    EXPECT_NE(img.pixel(198, 4), shadow);
    EXPECT_EQ(img.pixel(2, 5), line.palette().color(QPalette::Light).rgb());
}
