// A colour button's palette that is open, or still in another element's menu, when the button
// goes. Run under the address sanitizer too: a palette that reached its gone button would show
// there as a call on a dead object.

#include "platform/pack/CBCGPRibbonElements.h"
#include "tests/pack/Popups.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using packtest::activePopup;
using packtest::closePopups;

constexpr UINT ID_PAPER = 1001;
constexpr UINT ID_COLOURS = 1002;

// The colours are COLORREF values, laid out 0x00BBGGRR, so 0x0000FF is red. hoverRed looks for
// that cell under the name "#ff0000" and expects 0x0000FF back from the button.
std::unique_ptr<CBCGPRibbonColorButton> paperButton()
{
    auto button = std::make_unique<CBCGPRibbonColorButton>(ID_PAPER, "Paper Color");
    button->AddColorsGroup("Standard", {0x0000FF, 0x00FF00});
    return button;
}

// Opens the menu, moves the pointer onto its red cell and waits for the button to see it.
void hoverRed(QMenu* menu, QPoint at, const CBCGPRibbonColorButton& button)
{
    // popup() returns at once, unlike exec(), so the steps below run while the menu is open.
    menu->popup(at);
    ASSERT_EQ(activePopup(), menu);
    QToolButton* red = nullptr;
    for (auto* cell : menu->findChildren<QToolButton*>())
        if (cell->accessibleName() == "#ff0000" && cell->isVisible())
            red = cell;
    // An ASSERT leaves only this helper, not the test that called it, so callers check
    // HasFatalFailure() before they go on.
    ASSERT_NE(red, nullptr);
    QTest::mouseMove(red);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.GetHighlightedColor() == 0x0000FF; }, 5000));
}

class RibbonColourPalette : public testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(240, 80);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Runs before the host member is destroyed, so a pop-up left open by a failed test is closed
    // while its window still exists.
    void TearDown() override { closePopups(); }
    QPoint below(QWidget* w) const { return w->mapToGlobal(QPoint(0, w->height())); }

    QWidget host;
};

} // namespace

TEST_F(RibbonColourPalette, AnOpenPaletteGoesWithItsButton)
{
    auto button = paperButton();
    auto* tool = qobject_cast<QToolButton*>(button->CreateWidget(&host, FALSE));
    ASSERT_TRUE(tool && tool->menu());
    tool->show();
    // QPointer turns null when the menu is destroyed, so the check at the end never touches a dead
    // object.
    QPointer<QMenu> palette = tool->menu();
    hoverRed(palette, below(tool), *button);
    if (HasFatalFailure())
        return;

    button.reset();
    // An object given to deleteLater() lives until its DeferredDelete event is delivered. This
    // delivers such events now, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(palette.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(RibbonColourPalette, AReplacedSubItemTakesItsPaletteOutOfTheOpenMenu)
{
    CBCGPRibbonButton colours(ID_COLOURS, "Colours");
    colours.AddSubItem(paperButton());
    // The button now belongs to its parent item. This plain pointer is good only until
    // ReplaceSubItemByID below.
    auto* paper = static_cast<CBCGPRibbonColorButton*>(colours.FindByID(ID_PAPER));
    auto* tool = qobject_cast<QToolButton*>(colours.CreateWidget(&host, FALSE));
    ASSERT_TRUE(tool && tool->menu());
    tool->show();
    QMenu* menu = tool->menu();
    menu->popup(below(tool));
    ASSERT_EQ(activePopup(), menu);
    // Entries carry their element's id as object name, here "1001".
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QString::number(ID_PAPER))
            entry = action;
    ASSERT_TRUE(entry && entry->menu());
    QPointer<QMenu> palette = entry->menu();
    hoverRed(palette, below(tool) + QPoint(menu->width(), 0), *paper);
    if (HasFatalFailure())
        return;

    // The replacement keeps the id but is a plain button, so no entry may still have a submenu
    // afterwards.
    ASSERT_TRUE(colours.ReplaceSubItemByID(ID_PAPER, std::make_unique<CBCGPRibbonButton>(ID_PAPER, "Plain Paper")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(palette.isNull());
    for (QAction* action : menu->actions())
        EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();

    // Opened again, the menu offers the replacement.
    menu->close();
    menu->popup(below(tool));
    ASSERT_EQ(activePopup(), menu);
    QStringList offered;
    for (QAction* action : menu->actions())
        offered.append(action->text());
    // Comparing the whole list also shows that the old "Paper Color" entry is gone.
    EXPECT_EQ(offered, QStringList{"Plain Paper"});
}
