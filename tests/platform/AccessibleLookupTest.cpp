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

// The longest time LookUp keeps asking, in milliseconds.
constexpr int kWaitMs = 10000;

// The bus and the widget program are started once and shared by the tests of this suite, so a test
// must leave them running and the environment as it found it.
class AccessibleLookup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bus = new testsupport::AccessibilityBus;
        // The outcome is kept instead of checked here, so that SetUp can fail each test with the
        // reason the bus did not start.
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
        // Asks before it looks at the clock, so there is at least one try. Where nothing is found
        // it waits the full ten seconds, which is why the tests that expect nothing call the
        // lookup functions directly.
        while (!(found = accessibility::AccessibleObjectAt(pt, pid)) && clock.elapsed() < kWaitMs)
            QThread::msleep(100);
        return found;
    }

    static inline testsupport::AccessibilityBus* bus = nullptr;
    static inline QString failure;
};

TEST_F(AccessibleLookup, TheDeepestWidgetAtAPointWithItsPlaceRoleNameAndText)
{
    // The widget number is an index into bus->rects, which follows the order in which the widget
    // program prints its rectangles: button, edit, label.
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
        // An empty name in the table means that the name is not checked, as for the edit field.
        if (!c.name.isEmpty()) {
            EXPECT_EQ(found->name, c.name);
        }
        EXPECT_EQ(found->text, c.text);
    }
    // Between the widgets: the window itself.
    const auto window = LookUp(QPoint(bus->rects[0].right() + 50, bus->rects[0].center().y()));
    // The button covers x 20 to 139 inside the window, so 50 past its right edge is 189. That is
    // short of the list, which starts at 240, and no widget lies there.
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->rect.size(), QSize(400, 250));
}

TEST_F(AccessibleLookup, ValuesDescriptionsTreesAndTheTextsShownInAnArea)
{
    using W = testsupport::AccessibilityBus;
    const auto button = LookUp(bus->rects[W::Button].center(), bus->WidgetsPid());
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(button->description, "Sends the form");
    // A button has no value, while a field's value is the text typed in it.
    EXPECT_EQ(button->value, "");
    const auto field = LookUp(bus->rects[W::Field].center());
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(field->value, "typed words");
    // A long text comes whole.
    const auto longField = LookUp(bus->rects[W::LongField].center());
    ASSERT_TRUE(longField.has_value());
    // The text is 300 characters, ten digits thirty times over, and is compared in full so that a
    // cut end would be noticed.
    EXPECT_EQ(longField->value, QString("0123456789").repeated(30));

    // An item stands for its list: the tree is the list with both items.
    const QRect list = bus->rects[W::List];
    // This point, 20 right and 8 down from the corner, falls on the first item and not on the
    // list. The tree must nevertheless start at the list.
    const auto tree = accessibility::AccessibleTreeAt(list.topLeft() + QPoint(20, 8));
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->object.name, "Fruit");
    QStringList names;
    // A std::function held by reference lets the lambda call itself. It adds each child before
    // that child's own children and leaves out the root's name.
    std::function<void(const accessibility::AccessibleNode&)> collect =
        [&](const accessibility::AccessibleNode& node) {
            for (const auto& child : node.children) {
                names << child.object.name;
                collect(child);
            }
        };
    collect(*tree);
    EXPECT_TRUE(names.contains("Apple") && names.contains("Pear")) << names.join('|').toStdString();
    // Both names were checked to be present first, because indexOf gives -1 for a missing one and
    // -1 would also pass as "before".
    EXPECT_LT(names.indexOf("Apple"), names.indexOf("Pear"));
    // A plain widget is a tree of one.
    const auto one = accessibility::AccessibleTreeAt(bus->rects[W::Button].center());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->object.name, "Press me");
    EXPECT_TRUE(one->children.empty());

    // What the window shows, widget by widget; an area takes only what it touches.
    const QRect window = bus->rects[W::Button].united(bus->rects[W::LongField]);
    // The joined rectangle runs from the button to the long field and touches the widgets in
    // between. The texts come in the order the widgets were created, not by height: "A label"
    // precedes "Apple" although the list is higher up.
    EXPECT_EQ(accessibility::AccessibleTextsIn(window),
              QStringList({"Press me", "typed words", "A label", "Apple", "Pear",
                           QString("0123456789").repeated(30)}));
    EXPECT_EQ(accessibility::AccessibleTextsIn(bus->rects[W::Label]), QStringList({"A label"}));
    // The window takes up 400 by 250 from (100, 100), so this area is well clear of it.
    EXPECT_TRUE(accessibility::AccessibleTextsIn(QRect(1500, 900, 50, 50)).isEmpty());
}

TEST_F(AccessibleLookup, AWindowReadByItsTitle)
{
    ASSERT_TRUE(LookUp(bus->rects[0].center()).has_value()); // the program is on the bus
    const auto tree = accessibility::AccessibleWindowTree(bus->WidgetsPid(), "Widgets");
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->object.rect.size(), QSize(400, 250));
    // Points into the tree found above and is valid only as long as that tree.
    const accessibility::AccessibleObject* button = nullptr;
    std::function<void(const accessibility::AccessibleNode&)> find = [&](const accessibility::AccessibleNode& node) {
        if (node.object.name == "Press me")
            button = &node.object;
        for (const auto& child : node.children)
            find(child);
    };
    find(*tree);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, bus->rects[testsupport::AccessibilityBus::Button]);
    EXPECT_TRUE(button->sensitive);
    EXPECT_FALSE(button->checked);
    // Title and process must both match: here the process is right and the title wrong, and in the
    // next check it is the other way round.
    EXPECT_FALSE(accessibility::AccessibleWindowTree(bus->WidgetsPid(), "Gadgets").has_value());
    EXPECT_FALSE(accessibility::AccessibleWindowTree(bus->WidgetsPid() + 1000000, "Widgets").has_value());
}

TEST_F(AccessibleLookup, NothingOutsideTheWindowsOrInAnotherProcess)
{
    ASSERT_TRUE(LookUp(bus->rects[0].center()).has_value()); // the program is on the bus
    EXPECT_FALSE(accessibility::AccessibleObjectAt(QPoint(1000, 900)).has_value());
    // The point is on the button, so only the process id, which is not the widget program's, can
    // make the answer empty.
    EXPECT_FALSE(accessibility::AccessibleObjectAt(bus->rects[0].center(), bus->WidgetsPid() + 1000000)
                     .has_value());
}

TEST_F(AccessibleLookup, WithoutABusThereIsNothingAndNoWait)
{
    ASSERT_TRUE(LookUp(bus->rects[0].center()).has_value()); // connected to the running bus
    // No bus listens at this address. As the lookup above has already worked on the running bus,
    // the empty answers below show that the address is heeded even after a connection was made.
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/quorvex-bus");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(accessibility::AccessibilityBusAvailable());
    EXPECT_FALSE(accessibility::AccessibleObjectAt(bus->rects[0].center()).has_value());
    EXPECT_FALSE(accessibility::AccessibleTreeAt(bus->rects[0].center()).has_value());
    EXPECT_TRUE(accessibility::AccessibleTextsIn(QRect(0, 0, 1920, 1080)).isEmpty());
    // All four calls together must stay under two seconds, so none of them may sit waiting for a
    // bus to appear.
    EXPECT_LT(clock.elapsed(), 2000);
    // Only EXPECT checks stand between setting and removing the address, so a failed one cannot
    // skip this line and leave the false address to later tests in the process.
    qunsetenv("AT_SPI_BUS_ADDRESS");
}

} // namespace
