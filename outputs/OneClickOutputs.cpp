/*
 * Maps an editor's output command to the element of a document's output list it runs. FindOneClick
 * turns the command id into a table entry, OneClickKindSends tells from the entry's kind whether
 * it can deliver, and PrepareOneClick has to come before the output runs, since it writes the
 * choice of target into the window output.
 */
#include "outputs/OneClickOutputs.h"

#include "outputs/CWindowOptions.h"
#include "outputs/Ids.h"
#include "outputs/OutputServices.h"

namespace {

// The Default-list element each one-click output command runs (-1: none), with the window
// output's selection method and office window for the paste-to-window commands.
constexpr OneClick kOneClicks[] = {
    {40001, 11, OutputKind::Printer},    {40002, 4, OutputKind::File},
    {40003, 12, OutputKind::Clipboard},  {40004, 2, OutputKind::Mail},
    {40005, 3, OutputKind::ExternalTool}, {40006, 0, OutputKind::FTP},
    {40027, 1, OutputKind::HTTP},        {40008, 5, OutputKind::Wallpaper},
    {40009, 13, OutputKind::ScreenNote}, {40023, 7, OutputKind::Word},
    {40024, 8, OutputKind::Excel},       {40026, 9, OutputKind::PowerPoint},
    {40025, 10, OutputKind::Flickr},     {40010, 6, OutputKind::Window, 0},
    {40011, 6, OutputKind::Window, 1},   {40013, 6, OutputKind::Window, 3},
    {40007, 6, OutputKind::Window, 2},   {40012, 6, OutputKind::Window, 2},
    {40014, 6, OutputKind::Window, 4, 0}, {40015, 6, OutputKind::Window, 4, 1},
    {40016, 6, OutputKind::Window, 4, 2}, {40017, 6, OutputKind::Window, 4, 3},
    {40018, 6, OutputKind::Window, 4, 4}, {40019, 6, OutputKind::Window, 4, 5},
    {40020, 6, OutputKind::Window, 4, 6}, {40021, 6, OutputKind::Window, 4, 7},
    {40022, 6, OutputKind::Window, 4, 8},
};

} // namespace

std::span<const OneClick> ImageOneClicks()
{
    return kOneClicks;
}

// The kinds whose outputs deliver today; screen notes once the program makes them.
bool OneClickKindSends(int kind)
{
    // A kind missing from this list falls to the default and counts as not delivering until it is
    // added here.
    switch (kind) {
    case OutputKind::ScreenNote:
        // Looked up at each call, so the answer follows whether a screen-note maker is installed
        // at that moment.
        return bool(GetOutputServices().screenNote);
    case OutputKind::Printer:
    case OutputKind::Mail:
    case OutputKind::File:
    case OutputKind::Clipboard:
    case OutputKind::ExternalTool:
    case OutputKind::FTP:
    case OutputKind::HTTP:
    case OutputKind::Wallpaper:
    case OutputKind::Window:
    case OutputKind::Flickr:
    case OutputKind::Word:
    case OutputKind::Excel:
    case OutputKind::PowerPoint:
        return true;
    default:
        return false;
    }
}

const OneClick* FindOneClick(std::span<const OneClick> table, UINT nID)
{
    for (const OneClick& c : table)
        if (c.id == nID)
            return &c;
    // An id inside the command range can still have no entry: 40028, the last of the range, is not
    // in the image table.
    return nullptr;
}

void PrepareOneClick(const OneClick& entry, COutput* output)
{
    if (entry.kind != OutputKind::Window)
        return;
    // The cast gives null for a null output or one of another class, and nothing is changed then.
    if (auto* window = dynamic_cast<CWindowOptions*>(output)) {
        window->SelectionMethod = entry.selectionMethod;
        // Command 40016 sets method 4 and program 2; 40011 sets method 1 and leaves the program
        // chosen earlier in place.
        if (entry.officeWindow >= 0)
            window->MSOfficeWindow = entry.officeWindow;
    }
}
