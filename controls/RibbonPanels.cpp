/*
 * Builds the shared ribbon panels as plain tables returned by value, where each element ties a
 * command id to its caption and image index, and the window targets are gathered anew at each
 * call.
 */
#include "controls/RibbonPanels.h"

#include "outputs/PasteApplications.h"

namespace {

constexpr UINT ID_OUTPUT_NOW_COMMAND = 40000;
constexpr UINT ID_OUTPUT_OPTIONS_COMMAND = 32935;
constexpr UINT IDR_WEBSITE_MENU = 279;

// Uses one image index for both sizes and adds the same suffix to each caption, so callers pass
// the bare text.
RibbonElementDef out(UINT id, const QString& text, int image)
{
    return {.id = id, .text = text + "\nmb", .smallImage = image, .largeImage = image};
}

} // namespace

QList<RibbonPanelDef> OutputRibbonPanels()
{
    return {
        {.name = "Outputs\nzj",
         .icon = 3,
         .elements = {out(ID_OUTPUT_NOW_COMMAND, "Output Now!", 22),
                      out(ID_OUTPUT_OPTIONS_COMMAND, "Output Options", 23), out(40006, "FTP", 0),
                      out(40027, "HTTP", 1), out(40004, "Email", 2), out(40005, "Tool", 3),
                      out(40002, "File", 4), out(40008, "Wallpaper", 5),
                      out(40023, "Text Document", 7), out(40024, "Spreadsheet", 8),
                      out(40026, "Presentation", 9), out(40025, "Flickr", 10),
                      out(40001, "Print", 11), out(40003, "Clipboard", 12), out(40009, "Note", 13)}},
        {.name = "Paste to Window\nzj", .icon = 3, .elements = PasteToWindowElements()},
    };
}

QList<RibbonElementDef> PasteToWindowElements()
{
    // Dynamic Window is added without a condition, so the list is never empty. The others keep the
    // order of PasteApplications and are left out when not available.
    QList<RibbonElementDef> elements{out(40007, "Dynamic Window", 6)};
    for (const PasteApplication& application : PasteApplications())
        if (application.available)
            elements << out(application.command, PasteApplicationCaption(application.kind),
                            application.image);
    return elements;
}

RibbonPanelDef HelpRibbonPanel()
{
    // Sets no small image, unlike the output buttons.
    const auto large = [](UINT id, const QString& text, int image) {
        return RibbonElementDef{.id = id, .text = text, .largeImage = image};
    };
    return {.name = "Help\nzh",
            .icon = 14,
            .elements = {large(57664, "About Quorvex\nvm", 7), large(57667, "Help\nd", 8),
                         large(717, "Tip of the Day\nd", 11),
                         {.id = 33409,
                          .text = "Website\nm",
                          .largeImage = 6,
                          .menu = IDR_WEBSITE_MENU,
                          .flags = RibbonFlags::NoDefaultCommand}}};
}
