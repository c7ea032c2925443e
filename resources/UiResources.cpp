/*
 * Keeps menus, tool bars, accelerators and image strips in four hashes keyed by resource id,
 * inside one object that is created on first use. Its constructor fills in the built-in menus and
 * strips; tool bars and accelerators start empty and come in through the Add functions. Add and
 * Find calls take the same mutex, and Find calls return copies, so a caller never holds a
 * reference into a hash that another thread may be changing.
 */
#include "resources/UiResources.h"

#include <QHash>

#include <mutex>

namespace {

// The menus the shared bars use; frames add theirs.
QList<MenuResource> builtInMenus()
{
    // In these tables an empty {} is a default item, with id 0, no text and no pop-up, which
    // IsSeparator recognises. The titled top entries also have id 0, but their text and pop-up
    // keep them from counting as separators.
    return {
        {163,
         {{0,
           "Style",
           // Each look is named by its colours; the commands (and the stored look) stay as they were.
           {{32827, "B&eige"},
            {32826, "Classic &Grey"},
            {32828, "&Light Blue"},
            {33345, "&Ivory"},
            {33591, "&Blue"},
            {33592, "Blac&k"},
            {33594, "&Silver"},
            {33593, "&Aqua"},
            {33595, "&Custom Color..."}}}}},
        {279,
         {{0,
           "Website",
           {{15132, "&Quorvex Home"},
            {33216, "&Service and Support"},
            {33217, "&Visual Tutorials"},
            {33215, "Check for &Update..."},
            {33446, "&Send Feedback"},
            {33448, "Tell a friend"}}}}},
        {30759,
         {{0,
           "ScreenPad",
           {{32305, "Edit..."},
            {33147, "New Text Note..."},
            {33148, "New Image Note..."},
            {33003, "C&lone"},
            {33004, "Sa&ve"},
            {33006, "&Close"},
            {},
            {33146, "Open Layout..."},
            {33005, "&Save Layout..."},
            {33007, "Close Layout"},
            {33008, "Re&fresh Layout"}}}}},
        {30760,
         {{0,
           "Screenpad",
           {{33147, "New Text Note..."},
            {33148, "New Image Note..."},
            {},
            {33146, "Open Layout..."},
            {33005, "&Save Layout..."},
            {33007, "Close Layout"},
            {33008, "Re&fresh Layout"}}}}},
    };
}

// Panel images and the strips the frames share (the application menus' and the components'):
// names of the breeze theme. An index a frame's table names and no strip holds shows no image.
QHash<UINT, QStringList> builtInStrips()
{
    // A name's position is its image index, so the empty strings must stay: they hold the places
    // of indexes without a picture. Here "document-close" is index 8 and "application-exit" index
    // 27; dropping one blank would shift every later image.
    const QStringList applicationMenu = {
        "document-new", "document-open", "document-save", "document-save-as", "document-print", "", "", "",
        "document-close", "folder", "", "", "", "document-print-direct", "document-print-preview", "", "",
        "", "", "", "", "", "", "", "internet-web-browser", "", "configure", "application-exit"};
    // The outputs' one-click commands, in the order of their image indexes (the editor's and the
    // explorer's outputs strips).
    const QStringList outputs = {
    "network-server", "network-workgroup", "mail-send", "applications-utilities", "document-save",
    "preferences-desktop-wallpaper", "window", "x-office-document", "x-office-spreadsheet",
    "x-office-presentation", "image-x-generic", "document-print", "edit-paste", "knotes",
    "x-office-document", "x-office-spreadsheet", "mail-message", "x-office-presentation",
    "application-vnd.oasis.opendocument.database", "text-html", "x-office-drawing", "x-office-document", "document-send",
    "configure", "applications-graphics"};
    // One list may serve several ids. The hash entries are separate values, so replacing strip 170
    // later leaves 169 as it is.
    return {
        {340, outputs},
        {278, outputs},
        {31007, outputs},
        {873,
         {"help-about", "document-open", "edit-copy", "configure", "view-list-icons",
          "applications-graphics", "internet-web-browser", "document-save", "document-print",
          "folder", "zoom-in", "edit-paste", "view-visible", "view-choose", "help-contents"}},
        {170, applicationMenu},
        {169, applicationMenu},
        {355,
         {"camera-photo", "system-file-manager", "applications-graphics", "accessories-text-editor",
          "view-pim-notes", "", "internet-web-browser", "help-about", "help-contents", "configure", "",
          "help-hint", "color-picker", "document-multiple", "archive-extract", "", "view-grid",
          "window-duplicate"}},
    };
}

// The mutex covers all four hashes; code that touches any of them after construction has to hold
// it.
struct Tables
{
    std::mutex lock;
    QHash<UINT, MenuResource> menus;
    QHash<UINT, ToolBarResource> toolBars;
    QHash<UINT, AcceleratorResource> accelerators;
    QHash<UINT, QStringList> strips;

    // Runs without the lock, because the static in tables() lets no other thread in until
    // construction has finished.
    Tables()
    {
        // The key is taken from the menu's own id, so the two cannot disagree.
        for (const MenuResource& m : builtInMenus())
            menus.insert(m.id, m);
        strips = builtInStrips();
    }
};

// Any thread may read; lookups hand out copies.
Tables& tables()
{
    // Being local, it is also ready for an Add call made while other static objects are still
    // being initialised.
    static Tables t;
    return t;
}

} // namespace

namespace uires {

// The result is copied before the guard is released, so a later AddMenu with the same id does not
// alter a menu already handed out.
std::optional<MenuResource> FindMenu(UINT id)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    auto it = t.menus.constFind(id);
    if (it == t.menus.constEnd())
        return std::nullopt;
    return *it;
}

// Gives nullopt until AddToolBar has supplied the id, as there are no built-in tool bars.
std::optional<ToolBarResource> FindToolBar(UINT id)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    auto it = t.toolBars.constFind(id);
    if (it == t.toolBars.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<AcceleratorResource> FindAccelerator(UINT id)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    auto it = t.accelerators.constFind(id);
    if (it == t.accelerators.constEnd())
        return std::nullopt;
    return *it;
}

// A missing strip and a strip added with no names both come back as an empty list; unlike the
// other lookups, the result cannot tell them apart.
QStringList FindImageStrip(UINT id)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    return t.strips.value(id);
}

// Needs no lock, since it compares against a constant and reads no table.
QString FindIcon(UINT id)
{
    return id == IDI_PROGRAM ? QString(kProgramIcon) : QString();
}

// Replaces a menu of the same id as a whole, built-in ones included; items are not merged.
void AddMenu(const MenuResource& menu)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.menus.insert(menu.id, menu);
}

void AddToolBar(const ToolBarResource& toolBar)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.toolBars.insert(toolBar.id, toolBar);
}

void AddAccelerator(const AcceleratorResource& table)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.accelerators.insert(table.id, table);
}

// Callers must pass the full list, blanks included, because the new list replaces the old one and
// its positions become the image indexes.
void AddImageStrip(UINT id, const QStringList& iconNames)
{
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.strips.insert(id, iconNames);
}

} // namespace uires
