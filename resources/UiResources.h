#pragma once
// Menus, tool bars, accelerators and image strips as tables, by resource id. An image strip is a
// list of icon names of the freedesktop theme (the index of a name is the image's index); a tool
// bar lists its commands (0 for a separator) and takes its images from a strip of the same id.

#include "platform/base/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct MenuItemResource
{
    MenuItemResource() = default;
    MenuItemResource(UINT nID, const QString& label, const QList<MenuItemResource>& items = {})
        : id(nID), text(label), popup(items)
    {
    }

    UINT id = 0;                      // 0 with an empty text and no pop-up: a separator
    QString text;
    QList<MenuItemResource> popup;    // non-empty: a pop-up
    bool IsSeparator() const { return id == 0 && text.isEmpty() && popup.isEmpty(); }
};

struct MenuResource
{
    UINT id = 0;
    QList<MenuItemResource> items;    // the menu bar's entries; pop-up menus have one entry
};

struct ToolBarResource
{
    UINT id = 0;
    QList<UINT> buttons;              // 0: a separator
};

// Virtual-key code and modifier bits (1 Alt, 2 Ctrl, 4 Shift) of one accelerator.
struct AcceleratorResource
{
    UINT id = 0;
    struct Entry
    {
        UINT modifiers = 0;
        UINT vk = 0;
        UINT command = 0;
    };
    QList<Entry> entries;
};

namespace uires {

constexpr UINT kAltModifier = 1;
constexpr UINT kCtrlModifier = 2;
constexpr UINT kShiftModifier = 4;

// Empty when the program has no such resource.
std::optional<MenuResource> FindMenu(UINT id);
std::optional<ToolBarResource> FindToolBar(UINT id);
std::optional<AcceleratorResource> FindAccelerator(UINT id);
// Empty when there is no strip of the id.
QStringList FindImageStrip(UINT id);

// The program's own icon, an SVG drawn for it (a Qt resource); the frames, the tray and the
// desktop entry show it.
inline constexpr const char* kProgramIcon = ":/quorvex/quorvex.svg";
constexpr UINT IDI_PROGRAM = 114;
// The picture of an icon resource (a Qt resource path); empty when there is no such icon.
QString FindIcon(UINT id);

// Folders add their own tables at start-up (a later entry of the same id wins).
void AddMenu(const MenuResource& menu);
void AddToolBar(const ToolBarResource& toolBar);
void AddAccelerator(const AcceleratorResource& table);
void AddImageStrip(UINT id, const QStringList& iconNames);

} // namespace uires
