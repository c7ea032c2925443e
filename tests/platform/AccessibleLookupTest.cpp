// The accessibility lookup against a real accessibility bus: the test starts its own session
// bus and the bus launcher, and a small Qt program that publishes its widgets there.

#include "platform/access/AccessibleLookup.h"
#include "tests/common/AccessibilityBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWaitMs = 10000;

class AccessibleLookup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bus = new testsupport::AccessibilityBus;
        failure = bus->Start(QStringLiteral(ACCESS_WIDGETS));
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override { ASSERT_EQ(failure, ""); }

    // The program registers on the bus a little after it shows: asks until it answers.
    static std::optional<accessibility::AccessibleObject> LookUp(QPoint pt, qint64 pid = 0)
    {
        QElapsedTimer clock;
        clock.start();
        std::optional<accessibility::AccessibleObject> found;
        while (!(found = accessibility::AccessibleObjectAt(pt, pid)) && clock.elapsed() < kWaitMs)
            QThread::msleep(100);
        return found;
    }

    static inline testsupport::AccessibilityBus* bus = nullptr;
    static inline QString failure;
};

TEST_F(AccessibleLookup, TheDeepestWidgetAtAPointWithItsPlaceRoleNameAndText)
{
    struct Case
    {
        int widget;
        QString roleName;
        QString name;
        QString text;
    } cases[] = {
        {0, "push button", "Press me", ""},
        {1, "text", "", "typed words"},
        {2, "label", "A label", ""}, // a label has a name and no text of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roleName.toStdString());
        const QRect expected = bus->rects[c.widget];
        const auto found = LookUp(expected.center(), bus->WidgetsPid());
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->rect, expected);
        EXPECT_EQ(found->roleName, c.roleName);
        if (!c.name.isEmpty())
            EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->text, c.text);
    }
    // Between the widgets: the window itself.
    const auto window = LookUp(QPoint(bus->rects[0].right() + 50, bus->rects[0].center().y()));
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->rect.size(), QSize(400, 200));
}

TEST_F(AccessibleLookup, NothingOutsideTheWindowsOrInAnotherProcess)
{
    ASSERT_TRUE(LookUp(bus->rects[0].center()).has_value()); // the program is on the bus
    EXPECT_FALSE(accessibility::AccessibleObjectAt(QPoint(1000, 900)).has_value());
    EXPECT_FALSE(accessibility::AccessibleObjectAt(bus->rects[0].center(), bus->WidgetsPid() + 1000000)
                     .has_value());
}

TEST_F(AccessibleLookup, WithoutABusThereIsNothingAndNoWait)
{
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/quorvex-bus");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(accessibility::AccessibleObjectAt(QPoint(10, 10)).has_value());
    EXPECT_LT(clock.elapsed(), 2000);
    qunsetenv("AT_SPI_BUS_ADDRESS");
}

} // namespace
