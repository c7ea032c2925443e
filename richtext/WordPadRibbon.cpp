/*
 * Builds the rich-text editor's ribbon as plain data: a main menu, three categories, the quick
 * access entries and the tab row. Elements name their pictures by index into image strips, the
 * string lists near the top, so a list's order and the numbers in the builder functions have to
 * change together. RegisterWordPadResources puts strips, tool bars, menus and keys into the shared
 * resource tables once per process. WordPadRibbonTable calls it first and then returns a newly
 * built table that refers to those resources by id.
 */
#include "richtext/WordPadRibbon.h"

#include "controls/RibbonPanels.h"
#include "platform/pack/CBCGPToolBar.h"
#include "resources/UiResources.h"
#include "richtext/Ids.h"

#include <mutex>

using namespace richtext_ids;

namespace {

using K = RibbonKind;

constexpr UINT IDR_STYLE_MENU = 163;
constexpr UINT IDR_WEBSITE_MENU = 279;
constexpr UINT IDB_WORDPAD_OUTPUTS = 26273;

// A name's place, counted from 0, is the index that mainMenu uses: "document-close" is at 8, hence
// the 8, 8 of the Close button, and "application-exit" is at 27. The empty names hold places;
// taking one out would shift the pictures after it.
const QStringList kMainImages = {
    "document-new", "document-open", "document-save", "document-save-as", "document-print", "", "",
    "", "document-close", "", "text-richtext", "text-plain", "", "document-print-direct",
    "document-print-preview", "", "", "", "", "", "", "", "", "", "", "", "", "application-exit"};

// wordpadCategory reads 0 to 2 for the programs of the suite, 6 to 8 and 11 for the Help panel and
// 12 for the paper colour.
const QStringList kCategoryImages = {
    "camera-photo", "system-file-manager", "applications-graphics", "", "", "", "internet-web-browser",
    "help-about", "help-contents", "", "", "help-hint", "color-fill"};

// The Edit category: index by index as its table names them.
QStringList editImages()
{
    // 36 empty names, as the highest index set below is 35; a higher one needs a longer list
    // first, since operator[] does not grow it. The places not set (8, 9, 19 and 24 to 34) stay
    // empty.
    QStringList images(36);
    images[0] = "edit-paste";
    images[1] = "edit-cut";
    images[2] = "edit-copy";
    images[3] = "format-text-color";
    images[4] = "edit-find";
    images[5] = "edit-find-replace";
    images[6] = "go-jump";
    images[7] = "edit-select";
    images[10] = "edit-undo";
    images[11] = "edit-paste";
    images[12] = "format-text-bold";
    images[13] = "format-text-italic";
    images[14] = "format-text-underline";
    images[15] = "format-justify-left";
    images[16] = "format-justify-center";
    images[17] = "format-justify-right";
    images[18] = "format-list-unordered";
    images[20] = "view-calendar-day";
    images[22] = "document-new";
    images[23] = "accessories-text-editor";
    images[21] = "insert-image";
    images[35] = "edit-select-all";
    return images;
}

// outputsCategory takes the single outputs from places 0 to 13, "Output Now!" from 22 and the
// options from 23.
const QStringList kOutputImages = {
    "network-server", "network-workgroup", "mail-send", "applications-utilities", "document-save",
    "preferences-desktop-wallpaper", "window", "x-office-document", "x-office-spreadsheet",
    "x-office-presentation", "", "document-print", "edit-paste", "knotes", "x-office-document",
    "x-office-spreadsheet", "mail-message", "x-office-presentation",
    "application-vnd.oasis.opendocument.database", "text-html", "x-office-drawing", "x-office-document",
    "document-send", "configure", "applications-graphics"};

// The icon number of a panel is a place in this list, whichever category the panel belongs to: 1
// is Clipboard, 11 is Text, 14 is Help.
const QStringList kPanelImages = {"help-about", "edit-paste", "format-text-bold", "document-send", "",
                                  "edit-find", "", "", "", "", "", "insert-text", "", "view-visible",
                                  "help-contents"};

// The format bar: font, size, the character toggles and colour, alignment, bullets.
const QList<UINT> kFormatBar = {ID_FONT_NAME, 0, ID_FONT_SIZE, 0, ID_CHAR_BOLD, ID_CHAR_ITALIC,
                                ID_CHAR_UNDERLINE, ID_CHAR_COLOR, 0, ID_PARA_LEFT, ID_PARA_CENTER,
                                ID_PARA_RIGHT, 0, ID_INSERT_BULLET};
// One name for each command of kFormatBar, its 0 entries not counted: ten commands, ten names, the
// first two empty for the font and size boxes. A command added to the bar needs a name at the
// matching place here. kOutputBar and kOutputBarImages pair up the same way, with eight each.
const QStringList kFormatImages = {"", "", "format-text-bold", "format-text-italic",
                                   "format-text-underline", "format-text-color",
                                   "format-justify-left", "format-justify-center",
                                   "format-justify-right", "format-list-unordered"};

// The outputs tool bar: its two drop-downs take the places of 33041 and 33042.
const QList<UINT> kOutputBar = {ID_OUTPUT_BUTTON, ID_OUTPUT_OPTIONS, 0, ID_FILE_SAVE, ID_FILE_PRINT,
                                ID_EDIT_COPY, ID_FILE_SEND_MAIL, ID_WINDOW_BUTTON, ID_TEXT_TO_NOTE};
const QStringList kOutputBarImages = {"", "configure", "document-save", "document-print",
                                      "edit-copy", "mail-send", "", "knotes"};

// The keys beside the text box's own.
constexpr UINT kCtrl = uires::kCtrlModifier;
// Modifier, key and command. Except for ID_EDIT_REDO, the commands are ids that ribbon elements
// below carry too, so a key and its button arrive as the same command.
const QList<AcceleratorResource::Entry> kKeys = {
    {kCtrl, 'N', ID_FILE_NEW_CHOOSE}, {kCtrl, 'O', ID_FILE_OPEN_EDITOR},
    {kCtrl, 'S', ID_FILE_SAVE},       {kCtrl, 'P', ID_FILE_PRINT},
    {kCtrl, 'F', ID_EDIT_FIND},       {kCtrl, 'H', ID_EDIT_REPLACE},
    {kCtrl, 'B', ID_CHAR_BOLD},       {kCtrl, 'I', ID_CHAR_ITALIC},
    {kCtrl, 'U', ID_CHAR_UNDERLINE},  {kCtrl, 'L', ID_PARA_LEFT},
    {kCtrl, 'E', ID_PARA_CENTER},     {kCtrl, 'R', ID_PARA_RIGHT},
    {kCtrl, 'Y', ID_EDIT_REDO},
};

// Short form for an element with only a text and pictures. Indexes start at 0, so -1 names no
// place in a strip: button(ID_EDIT_CUT, "Cut", 1) has a small picture and no large one.
RibbonElementDef button(UINT id, const QString& text, int small, int large = -1)
{
    // C++20 accepts designated initialisers only in the order in which the struct declares its
    // fields, here and in the tables below; the fields left out keep their defaults.
    return {.id = id, .text = text, .smallImage = small, .largeImage = large};
}

// One strip, IDB_WORDPAD_MAIN, serves both sizes, which is why an item's small and large index are
// the same number. Save As and Print carry their choices as subItems under a label. ID_FILE_PRINT
// is there twice, as the item itself and as the first choice below it.
RibbonMainMenuDef mainMenu()
{
    const unsigned shown = RibbonFlags::DescriptionShown;
    RibbonMainMenuDef m;
    m.image = "accessories-text-editor";
    m.tooltip = "Main Button";
    m.description = "Click here to see everything you can do with your document, including saving, "
                    "printing or sharing it with others";
    m.smallImages = IDB_WORDPAD_MAIN;
    m.largeImages = IDB_WORDPAD_MAIN;
    m.items = {
        button(ID_FILE_NEW_CHOOSE, "&New", 0, 0),
        button(ID_FILE_OPEN_EDITOR, "&Open", 1, 1),
        button(ID_FILE_SAVE, "&Save", 2, 2),
        {.id = ID_FILE_SAVE_AS,
         .text = "Save &As",
         .smallImage = 3,
         .largeImage = 3,
         .subItems = {{.kind = K::Label, .text = "Save a copy of the document"},
                      {.id = ID_SAVE_AS_RTF, .text = "&Rich Text Document", .smallImage = 10, .largeImage = 10, .flags = shown},
                      {.id = ID_SAVE_AS_TEXT, .text = "&Text Document", .smallImage = 11, .largeImage = 11, .flags = shown}}},
        {.kind = K::Separator},
        {.id = ID_FILE_PRINT,
         .text = "&Print",
         .smallImage = 4,
         .largeImage = 4,
         .subItems = {{.kind = K::Label, .text = "Preview and print the document"},
                      {.id = ID_FILE_PRINT, .text = "&Print", .smallImage = 4, .largeImage = 4, .flags = shown},
                      {.id = ID_FILE_PRINT_DIRECT, .text = "&Quick Print", .smallImage = 13, .largeImage = 13, .flags = shown},
                      {.id = ID_FILE_PRINT_PREVIEW, .text = "Print Pre&view", .smallImage = 14, .largeImage = 14, .flags = shown},
                      {.id = ID_FILE_PAGE_SETUP, .text = "Page Set&up", .flags = shown}}},
        {.kind = K::Separator},
        button(ID_FILE_CLOSE, "&Close", 8, 8),
    };
    m.recentLabel = "Recent Documents";
    m.recentWidth = 300;
    m.bottom = {button(ID_VIEW_OPTIONS, "Rich-Text Editor &Options", -1), button(ID_APP_EXIT, "E&xit", 27)};
    return m;
}

RibbonCategoryDef wordpadCategory()
{
    RibbonElementDef paper{.kind = K::ColorButton,
                           .id = ID_PAPER_COLOR,
                           .text = "Paper Color\ng",
                           .largeImage = 12,
                           .flags = RibbonFlags::AlwaysLarge | RibbonFlags::NoDefaultCommand
                                    | RibbonFlags::SimpleButtonLook};
    // The button starts out on its automatic colour: automaticColor and color are the same grey
    // and have to be changed together.
    paper.color.automaticText = "&Automatic";
    paper.color.automaticColor = 0xA0A0A0;
    paper.color.moreText = "&More Colors...";
    paper.color.moreTooltip = "More Colors";
    paper.color.color = 0xA0A0A0;
    // The pack's palette has no colours of its own: the paper is offered the named colours.
    paper.color.columns = 8;
    // One group without a label, which the loop fills through first(). The 40 colours in 8 columns
    // make five rows.
    paper.color.groups = {{"", {}}};
    for (const NamedColor& named : FormatBarColors())
        paper.color.groups.first().colors.append(named.color);

    RibbonCategoryDef c{.name = "Quorvex Rich-Text Editor\nw", .smallImages = IDB_WORDPAD_CATEGORY,
                        .largeImages = IDB_WORDPAD_CATEGORY};
    // The panel list copies paper, so its colour settings have to be complete by now; a change to
    // the variable after this would not reach the ribbon.
    c.panels = {
        {.name = "Quorvex Suite\nws",
         .icon = 5,
         .elements = {button(ID_COMPONENT_CAPTOR, "Quorvex\nf", 0, 0),
                      button(ID_COMPONENT_PAINTER, "Painter\nf", 2, 2),
                      button(ID_COMPONENT_EXPLORER, "Explorer\np", 1, 1)}},
        {.name = "Show/Hide\ns",
         .icon = 13,
         .elements = {{.kind = K::CheckBox, .id = ID_VIEW_RULER, .text = "Ruler\np"}, paper}},
        {.name = "Help\nzh",
         .icon = 14,
         .elements = {button(ID_APP_ABOUT, "About Quorvex\nvm", -1, 7), button(ID_HELP, "Help\nd", -1, 8),
                      button(ID_TIP_OF_THE_DAY, "Tip of the Day\nd", -1, 11),
                      {.id = ID_WEBSITE,
                       .text = "Website\nm",
                       .largeImage = 6,
                       .menu = IDR_WEBSITE_MENU,
                       .flags = RibbonFlags::NoDefaultCommand}}},
    };
    // The numbers from 0 up are places in c.panels: 2 is Help and 1 is Show/Hide. Moving or
    // inserting a panel means renumbering them.
    c.collapseOrder = {2, -1, 1, -1};
    return c;
}

RibbonElementDef textColorButton()
{
    RibbonElementDef colour{.kind = K::ColorButton, .id = ID_CHAR_COLOR, .text = "Text Color", .smallImage = 3};
    colour.color.automaticText = "&Automatic";
    colour.color.automaticColor = 0;
    colour.color.moreText = "&More Colors...";
    colour.color.moreTooltip = "More Colors";
    colour.color.documentColorsLabel = "Document's Colors";
    colour.color.columns = 10;
    colour.color.boxSize = 17;
    // A COLORREF keeps red in its lowest byte, so this is red, not blue.
    colour.color.color = 0x0000FF;
    // The three groups are there to be filled; nothing fills them.
    colour.color.groups = {{"Theme Colors", {}}, {"", {}}, {"Standard Colors", {}}};
    return colour;
}

RibbonCategoryDef editCategory()
{
    RibbonElementDef font{.kind = K::FontComboBox, .id = ID_FONT_NAME, .selected = 10, .width = 120};
    // The selected index counts from 0, so 3 is the size "11"; a size inserted before it would
    // change the preset.
    RibbonElementDef size{.kind = K::ComboBox,
                          .id = ID_FONT_SIZE,
                          .flags = RibbonFlags::HasEdit,
                          .items = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                    "26", "28", "36", "48", "72"},
                          .selected = 3,
                          .width = 39};
    // The groups nest their buttons as subItems, so the Font panel below has three elements that
    // hold ten controls between them.
    RibbonElementDef fontGroup{.kind = K::ButtonsGroup, .subItems = {font, size}};
    RibbonElementDef toggles{.kind = K::ButtonsGroup,
                             .subItems = {button(ID_CHAR_BOLD, "Bold", 12), button(ID_CHAR_ITALIC, "Italic", 13),
                                          button(ID_CHAR_UNDERLINE, "Underline", 14), textColorButton()}};
    RibbonElementDef paragraph{.kind = K::ButtonsGroup,
                               .subItems = {button(ID_PARA_LEFT, "Align Left", 15),
                                            button(ID_PARA_CENTER, "Center", 16),
                                            button(ID_PARA_RIGHT, "Align Right", 17),
                                            button(ID_INSERT_BULLET, "Bullets", 18)}};

    RibbonCategoryDef c{.name = "Edit\nh", .smallImages = IDB_WORDPAD_EDIT_SMALL,
                        .largeImages = IDB_WORDPAD_EDIT_LARGE};
    // The qatOnly panel is the one place in this table that gives ID_FILE_NEW_TEXT,
    // ID_OPEN_WORDPAD and ID_EDIT_UNDO a text and a picture; the quick access list in
    // WordPadRibbonTable names them by id alone. Paste has a menu but, unlike Select, not the
    // NoDefaultCommand flag, so its id stays a command of its own. The doubled ampersand in "Date
    // && Time" stands for a literal one, as a single one would mark an access key.
    c.panels = {
        {.name = "Clipboard\nzc",
         .icon = 1,
         .elements = {{.id = ID_EDIT_PASTE, .text = "Paste", .smallImage = 0, .largeImage = 0, .menu = IDR_PASTE_MENU},
                      button(ID_EDIT_CUT, "Cut", 1), button(ID_EDIT_COPY, "Copy", 2)}},
        {.name = "Font\nzf", .icon = 2, .launcher = ID_FORMAT_FONT, .elements = {fontGroup, toggles, paragraph}},
        {.name = "Editing\nzn",
         .icon = 5,
         .elements = {button(ID_EDIT_FIND, "Find", 4), button(ID_EDIT_REPLACE, "Replace", 5),
                      {.id = ID_EDIT_SELECT, .text = "Select", .smallImage = 7, .menu = IDR_SELECT_MENU,
                       .flags = RibbonFlags::NoDefaultCommand}}},
        {.name = "Quick Access",
         .qatOnly = true,
         .elements = {button(ID_FILE_NEW_TEXT, "New Text Document", 22), button(ID_OPEN_WORDPAD, "Rich-Text Editor", 23),
                      {.kind = K::UndoButton, .id = ID_EDIT_UNDO, .text = "Undo", .smallImage = 10},
                      button(ID_EDIT_FIND, "Find", 4), button(ID_EDIT_GOTO, "Go To", 6),
                      button(ID_EDIT_PASTE_SPECIAL, "Paste Special", 11),
                      button(ID_EDIT_SELECT_ALL, "Select All", 35),
                      button(ID_SELECT_OBJECTS, "Select Objects", 7)}},
        {.name = "Text\nzt",
         .icon = 11,
         .elements = {button(ID_INSERT_DATE_TIME, "Date && Time", 20), button(ID_INSERT_OBJECT, "Object", 21)}},
    };
    c.collapseOrder = {0, 2, 1, 1};
    return c;
}

RibbonCategoryDef outputsCategory()
{
    // Adds the same ending to each text and uses one index for both sizes: out(40006, "FTP", 0)
    // becomes button(40006, "FTP\nmb", 0, 0).
    auto out = [](UINT id, const QString& text, int image) { return button(id, text + "\nmb", image, image); };
    RibbonCategoryDef c{.name = "Outputs", .smallImages = IDB_WORDPAD_OUTPUTS, .largeImages = IDB_WORDPAD_OUTPUTS};
    // The single outputs are written out here, while the window panel asks PasteToWindowElements()
    // for its elements each time the table is built.
    c.panels = {
        {.name = "Outputs\nzj",
         .icon = 3,
         .elements = {out(ID_OUTPUT_NOW, "Output Now!", 22), out(ID_OUTPUT_OPTIONS, "Output Options", 23),
                      out(40006, "FTP", 0), out(40027, "HTTP", 1), out(40004, "Email", 2),
                      out(40005, "Tool", 3), out(40002, "File", 4), out(40008, "Wallpaper", 5),
                      out(40023, "Text Document", 7), out(40024, "Spreadsheet", 8),
                      out(40026, "Presentation", 9),
                      out(40001, "Print", 11), out(40003, "Clipboard", 12), out(40009, "Note", 13)}},
        {.name = "Output to Window\nzj", .icon = 3, .elements = PasteToWindowElements()},
    };
    c.collapseOrder = {1, -1};
    return c;
}

} // namespace

// The list is made on the first call and lives until the program ends, so callers may keep the
// reference. Its order also shapes the paper palette in wordpadCategory, eight to a row: the first
// row runs from "Black" to "Gray-80%".
const QList<NamedColor>& FormatBarColors()
{
    // RGB() takes red, green, blue but packs them with red lowest: Brown, RGB(165, 42, 0), is
    // 0x002AA5.
    static const QList<NamedColor> colors = {
        {"Black", RGB(0, 0, 0)},           {"Brown", RGB(165, 42, 0)},
        {"Dark Olive Green", RGB(0, 64, 64)}, {"Dark Green", RGB(0, 85, 0)},
        {"Dark Teal", RGB(0, 0, 94)},      {"Dark Blue", RGB(0, 0, 139)},
        {"Indigo", RGB(75, 0, 130)},       {"Gray-80%", RGB(40, 40, 40)},
        {"Dark Red", RGB(139, 0, 0)},      {"Orange", RGB(255, 104, 32)},
        {"Dark Yellow", RGB(139, 139, 0)}, {"Green", RGB(0, 147, 0)},
        {"Teal", RGB(56, 142, 142)},       {"Blue", RGB(0, 0, 255)},
        {"Blue-Gray", RGB(123, 123, 192)}, {"Gray-50%", RGB(102, 102, 102)},
        {"Red", RGB(255, 0, 0)},           {"Light Orange", RGB(255, 173, 91)},
        {"Lime", RGB(50, 205, 50)},        {"Sea Green", RGB(60, 179, 113)},
        {"Aqua", RGB(51, 204, 204)},       {"Light Blue", RGB(125, 158, 192)},
        {"Violet", RGB(128, 0, 128)},      {"Gray-40%", RGB(127, 127, 127)},
        {"Pink", RGB(255, 192, 203)},      {"Gold", RGB(255, 215, 0)},
        {"Yellow", RGB(255, 255, 0)},      {"Bright Green", RGB(0, 255, 0)},
        {"Turquoise", RGB(0, 255, 255)},   {"Sky Blue", RGB(0, 204, 255)},
        {"Plum", RGB(234, 128, 102)},      {"Gray-25%", RGB(192, 192, 192)},
        {"Rose", RGB(255, 228, 225)},      {"Tan", RGB(255, 254, 153)},
        {"Light Yellow", RGB(255, 255, 224)}, {"Light Green ", RGB(204, 255, 204)},
        {"Light Turquoise", RGB(204, 255, 255)}, {"Pale Blue", RGB(153, 204, 255)},
        {"Lavender", RGB(204, 153, 255)},  {"White", RGB(255, 255, 255)},
    };
    return colors;
}

// Calls after the first do nothing, and a thread that calls during the first waits until it is
// done. If a step throws, the flag stays unset and the next call runs all the steps again,
// including those already done.
void RegisterWordPadResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        uires::AddImageStrip(IDB_WORDPAD_MAIN, kMainImages);
        uires::AddImageStrip(IDB_WORDPAD_CATEGORY, kCategoryImages);
        uires::AddImageStrip(IDB_WORDPAD_EDIT_SMALL, editImages());
        uires::AddImageStrip(IDB_WORDPAD_EDIT_LARGE, editImages());
        uires::AddImageStrip(IDB_WORDPAD_OUTPUTS, kOutputImages);
        uires::AddImageStrip(IDB_WORDPAD_PANELS, kPanelImages);
        // The bar's commands and its image strip go in under one id, and
        // AddToolBarForImageCollection is called with that id once both are there. The outputs bar
        // follows the same order.
        uires::AddToolBar({IDR_FORMAT_BAR, kFormatBar});
        uires::AddImageStrip(IDR_FORMAT_BAR, kFormatImages);
        CBCGPToolBar::AddToolBarForImageCollection(IDR_FORMAT_BAR);
        uires::AddToolBar({IDR_OUTPUT_BAR, kOutputBar});
        uires::AddImageStrip(IDR_OUTPUT_BAR, kOutputBarImages);
        CBCGPToolBar::AddToolBarForImageCollection(IDR_OUTPUT_BAR);
        // These two commands are in neither tool bar above, so no strip gives them a picture; they
        // get theirs by name.
        CBCGPToolBar::SetCommandImage(ID_OUTPUT_NOW, QStringLiteral("document-send"));
        CBCGPToolBar::SetCommandImage(ID_ONE_CLICK_DYNAMIC_WINDOW, QStringLiteral("window"));
        // Each menu is a single top item with id 0 whose children are the entries to show. A child
        // with id 0 and no text is a separator.
        uires::AddMenu({IDR_OUTPUT_MENU,
                        {MenuItemResource(0, "&Output", {{1891, "&File"}, {1894, "&Mail"},
                                                         {1898, "&Window"}, {1890, "&Printer"},
                                                         {1893, "&Clipboard"}, {1895, "External &Tool"},
                                                         {1897, "W&allpaper"}, {1899, "&Screen Note"},
                                                         {0, ""}, {ID_OUTPUT_PROPERTIES, "&Properties..."}})}});
        // These commands have ids of their own: "Text Document" is 40014 here but 40023 in
        // outputsCategory.
        uires::AddMenu({IDR_WINDOW_OUTPUT_MENU,
                        {MenuItemResource(0, "1-Click Window Output",
                                          {{40014, "&Text Document"}, {40015, "&Spreadsheet"},
                                           {40017, "&Presentation"}, {40020, "&Drawing"}})}});
        uires::AddMenu({IDR_TEXT_POPUP,
                        {MenuItemResource(0, "TEXT_POPUP",
                                          {{ID_EDIT_CUT, "Cu&t"}, {ID_EDIT_COPY, "&Copy"},
                                           {ID_EDIT_PASTE, "&Paste"}, {0, ""},
                                           {ID_FORMAT_FONT, "&Font..."}, {ID_INSERT_BULLET, "&Bullet Style"},
                                           {ID_FORMAT_PARAGRAPH_MENU, "P&aragraph..."}, {0, ""},
                                           {ID_OLE_EDIT_PROPERTIES, "Object P&roperties"},
                                           {ID_INSERT_OBJECT, "&Object..."}})}});
        uires::AddAccelerator({IDR_WORDPAD_ACCEL, kKeys});
        // editCategory's Paste button names this menu by its id, and the Select button the next
        // one, so a changed id has to change in both places.
        uires::AddMenu({IDR_PASTE_MENU,
                        {MenuItemResource(0, "Paste", {{ID_EDIT_PASTE, "&Paste"},
                                                       {ID_EDIT_PASTE_SPECIAL, "Paste &Special..."}})}});
        uires::AddMenu({IDR_SELECT_MENU,
                        {MenuItemResource(0, "Select", {{ID_EDIT_SELECT_ALL, "Select &All"},
                                                        {ID_SELECT_OBJECTS, "Select &Objects"},
                                                        {ID_SELECT_SIMILAR, "Select Text with &Similar Formatting"}})}});
        uires::AddMenu({IDR_BARS_MENU,
                        {MenuItemResource(0, "Bars", {{ID_VIEW_STANDARD_TOOLBAR, "Standard Toolbar"},
                                                      {ID_VIEW_RULER, "Ruler"},
                                                      {ID_VIEW_FORMATBAR, "Format Bar"},
                                                      {ID_VIEW_CUSTOMIZE, "Customize..."}})}});
    });
}

RibbonTable WordPadRibbonTable()
{
    // The table holds only ids of strips and menus, so what they stand for has to be registered
    // before the table is used.
    RegisterWordPadResources();
    RibbonTable t;
    t.panelImages = IDB_WORDPAD_PANELS;
    t.mainMenu = mainMenu();
    t.categories = {wordpadCategory(), editCategory(), outputsCategory()};
    // Save, quick print and print preview have their texts and pictures in the main menu, the
    // other three in the Quick Access panel of editCategory. An id added here needs such an
    // element too.
    t.qat = {{ID_FILE_NEW_TEXT, true},     {ID_OPEN_WORDPAD, true},        {ID_FILE_SAVE, true},
             {ID_FILE_PRINT_DIRECT, true}, {ID_FILE_PRINT_PREVIEW, false}, {ID_EDIT_UNDO, true}};
    t.tabRow = {{.id = ID_STYLE_MENU,
                 .text = "Style",
                 .menu = IDR_STYLE_MENU,
                 .flags = RibbonFlags::RightAlign | RibbonFlags::NoDefaultCommand,
                 .tooltip = "Modify Visual Style",
                 .description = "Choose one of the following looks:\r\nBlue, Black, Silver, Aqua, Light Blue, Classic Grey and more"},
                {.id = ID_APP_ABOUT, .smallImage = 0}};
    return t;
}
