#pragma once
// A ribbon as data: the application button with its main menu, the categories with their panels
// and elements, the quick-access defaults and the items on the tab row. A frame writes one table
// and CBCGPRibbonBar::LoadFromTable builds the bar from it; commands then reach the frame's
// handlers through the framework's routing.
//
// Texts follow the pack's form "label\nkeys": the part after the line break is the key tip.
// Images are indexes into the category's small and large image strips (-1: none); a strip is a
// resource id of resources/ImageStrips.h.

#include "platform/base/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class RibbonKind {
    Button,       // large or small; with a menu it drops one down (split when it keeps its command)
    CheckBox,
    ComboBox,     // a list; with RibbonFlags::HasEdit the text can be typed (Enter sends the command)
    FontComboBox, // the installed fonts, each shown in its own font
    Edit,
    SpinEdit,     // an edit with spin buttons over [rangeMin, rangeMax]
    Slider,       // [rangeMin, rangeMax] at pos; every move sends the command
    ButtonsGroup, // subItems side by side
    Label,
    Separator,
    UndoButton,   // a button with the list of actions to undo
    Link,         // a hyperlink; link is its target
    ColorButton,
};

namespace RibbonFlags {
constexpr unsigned AlwaysLarge = 0x1;      // the large image even where the panel is narrow
constexpr unsigned NoDefaultCommand = 0x2; // a click only opens its menu or palette
constexpr unsigned DescriptionShown = 0x4; // main-menu items show their description
constexpr unsigned HasEdit = 0x8;          // combo boxes with an edit field
constexpr unsigned RightAlign = 0x10;      // tab-row menus open right-aligned
constexpr unsigned SimpleButtonLook = 0x20;
} // namespace RibbonFlags

struct RibbonColorGroup
{
    QString name;
    QList<COLORREF> colors;
};

struct RibbonColorDef
{
    QString automaticText;        // empty: no automatic button
    COLORREF automaticColor = 0;
    QString automaticTooltip;
    bool automaticOnTop = true;
    QString moreText;             // empty: no other-colours button
    QString moreTooltip;
    QString documentColorsLabel;  // non-empty: the frame is asked for the document's colours
    int columns = 0;              // 0: the pack's default
    int boxSize = 0;              // 0: the pack's default
    COLORREF color = 0;           // the starting colour
    QList<RibbonColorGroup> groups;
};

struct RibbonElementDef
{
    RibbonKind kind = RibbonKind::Button;
    UINT id = 0;
    QString text;
    int smallImage = -1;
    int largeImage = -1;
    UINT menu = 0;                // a menu resource dropped down by the element
    unsigned flags = 0;
    QString tooltip;              // empty: the second line of the command's prompt string
    QString description;          // empty: the first line of the command's prompt string
    QStringList items;            // combo box entries
    int selected = -1;
    int width = 0;                // combos, edits and sliders
    int rangeMin = 0;
    int rangeMax = 100;
    int pos = 0;
    QString link;
    QList<RibbonElementDef> subItems; // menu items, or the group's members
    RibbonColorDef color;
};

struct RibbonPanelDef
{
    QString name;                 // "name\nkeys"
    int icon = -1;                // index in the frame's panel images, shown while collapsed
    UINT launcher = 0;            // the launch button's command; 0 for none
    bool qatOnly = false;         // never shown: its elements exist for the quick-access bar
    QList<RibbonElementDef> elements;
};

struct RibbonCategoryDef
{
    QString name;                 // "name\nkey"
    UINT smallImages = 0;
    UINT largeImages = 0;
    QList<RibbonPanelDef> panels;
    // Panel indexes that collapse first when the ribbon gets narrow; -1 ends a step (the panels
    // of one step collapse together).
    QList<int> collapseOrder;
    UINT contextId = 0;           // non-zero: a context category, hidden until shown
    QString contextCaption;
    int contextColor = 0;
};

struct RibbonMainMenuDef
{
    QString image;                // the application button's icon name
    QString tooltip;
    QString description;
    UINT smallImages = 0;
    UINT largeImages = 0;
    QList<RibbonElementDef> items; // a button with subItems opens a sub-menu (a Label first titles it)
    QString recentLabel;          // empty: no recent files
    int recentWidth = 300;
    QList<RibbonElementDef> bottom;
};

struct RibbonQatItem
{
    UINT id = 0;
    bool shown = true;
};

// A button with its small and large image indexes, and a check box: the elements most tables
// are made of.
inline RibbonElementDef RibbonButton(UINT id, const QString& text, int small, int large)
{
    return {.id = id, .text = text, .smallImage = small, .largeImage = large};
}
inline RibbonElementDef RibbonCheck(UINT id, const QString& text)
{
    return {.kind = RibbonKind::CheckBox, .id = id, .text = text};
}

struct RibbonTable
{
    UINT panelImages = 0;
    RibbonMainMenuDef mainMenu;
    QList<RibbonCategoryDef> categories;
    QList<RibbonQatItem> qat;
    QList<RibbonElementDef> tabRow;
};
