/*
 * Names the outputs tool bar and, on reset, replaces two of its buttons with menu buttons whose
 * drop-downs come from the menu resources.
 */
#include "richtext/CToolbarOutput.h"

#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "richtext/Ids.h"

using namespace richtext_ids;

CToolbarOutput::CToolbarOutput(QWidget* parent) : CBCGPToolBar(parent)
{
    setWindowTitle(QStringLiteral("Standard"));
    setAccessibleName(QStringLiteral("Standard"));
    setObjectName(QStringLiteral("OutputBar"));
}

void CToolbarOutput::OnReset()
{
    // The drop-downs show the first pop-up of their menus.
    const auto popupOf = [](UINT menuId) {
        // A missing or empty menu resource yields an empty list, so the button is still replaced
        // but gets no entries.
        const std::optional<MenuResource> menu = uires::FindMenu(menuId);
        return menu && !menu->items.isEmpty() ? menu->items.first().popup : QList<MenuItemResource>();
    };
    ReplaceButton(ID_OUTPUT_BUTTON,
                  CBCGPToolbarMenuButton(ID_OUTPUT_NOW, popupOf(IDR_OUTPUT_MENU),
                                         GetCommandImage(ID_OUTPUT_NOW), LoadStringText(IDS_OUTPUT_NOW)));
    // Unlike the button above, this one is given 0 instead of a command id; its picture is
    // borrowed from the dynamic window command.
    ReplaceButton(ID_WINDOW_BUTTON,
                  CBCGPToolbarMenuButton(0, popupOf(IDR_WINDOW_OUTPUT_MENU),
                                         GetCommandImage(ID_ONE_CLICK_DYNAMIC_WINDOW),
                                         LoadStringText(IDS_WINDOW_OUTPUT)));
}
