// Captions speak of the Linux desktop and are spelt right. No caption of the string table, of the
// capture window's and the editor's ribbons or of the menus they open names a Windows program or
// facility the desktop does not have, or carries one of the misspellings that were mended; nor
// does any text written in the program's sources (the dialogs' and pages' captions live there).
// Stored setting names and values keep their spelling; none of them holds these words.

#include "app/Ids.h"
#include "captor/CaptorRibbon.h"
#include "captor/Ids.h"
#include "editor/PainterRibbon.h"
#include "explorer/ExplorerRibbon.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "richtext/Ids.h"
#include "richtext/WordPadRibbon.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each word with what a caption says now.
struct Word
{
    const char* text;
    const char* instead;
};
const Word kWords[] = {
    {"Windows Explorer", "the file manager"},
    {"Windows starts", "when the desktop starts"},
    {"IE-based", "a web page"},
    {"Windows desktop", "the whole desktop"},
    {"Windows clipboard", "the clipboard"},
    {"Window ICO", "Windows Icon (the format)"},
    {"WinXP", "nothing"},
    {"Comfirm", "Confirm"},
    {"Anonyous", "Anonymous"},
    {"Scaners", "Scanners"},
    {"Catpure", "Capture"},
    {"captue", "capture"},
    {"intput", "input"},
    {"Eanble", "Enable"},
    {"Hortical", "Horizontal"},
    {"Scroll form", "Scroll from"},
    {"Sroll", "Scroll"},
    {"Rectanglar", "Rectangular"},
    {"Beizer", "Bezier"},
    {"Dynamci", "Dynamic"},
    {"Acitve", "Active"},
    {"manaully", "manually"},
    {"smaill", "small"},
    {"spcial", "special"},
    {"Verison", "Version"},
    {"extact", "extract"},
    {"vaule", "value"},
    {"arraw", "arrow"},
    {"capture.Use", "capture. Use"},
    {"Office 200", "the look's colours (Blue, Black, Silver...)"},
    {"VS 2005", "the look's colours"},
    {"PowerPoint", "Presentation"},
    {"PhotoShop", "GIMP"},
    {"OneClick ", "1-Click"},
    {"One-Click", "1-Click"},
};

// The words a text holds, as "word (say: ...)".
QStringList WordsIn(const QString& text)
{
    QStringList found;
    for (const Word& w : kWords)
        if (text.contains(QLatin1String(w.text), Qt::CaseInsensitive))
            found << QString("\"%1\" (say: %2)").arg(w.text, w.instead);
    return found;
}

void AddMenu(QStringList& captions, UINT id)
{
    std::function<void(const QList<MenuItemResource>&)> walk = [&](const QList<MenuItemResource>& items) {
        for (const MenuItemResource& item : items) {
            captions << item.text;
            walk(item.popup);
        }
    };
    if (const std::optional<MenuResource> menu = uires::FindMenu(id))
        walk(menu->items);
}

void AddElement(QStringList& captions, const RibbonElementDef& e)
{
    captions << e.text << e.tooltip << e.description << e.items;
    if (e.menu)
        AddMenu(captions, e.menu);
    for (const RibbonElementDef& sub : e.subItems)
        AddElement(captions, sub);
}

QStringList RibbonCaptions(const RibbonTable& table)
{
    QStringList captions{table.mainMenu.tooltip, table.mainMenu.description, table.mainMenu.recentLabel};
    for (const RibbonElementDef& e : table.mainMenu.items + table.mainMenu.bottom + table.tabRow)
        AddElement(captions, e);
    for (const RibbonCategoryDef& c : table.categories) {
        captions << c.name << c.contextCaption;
        for (const RibbonPanelDef& p : c.panels) {
            captions << p.name;
            for (const RibbonElementDef& e : p.elements)
                AddElement(captions, e);
        }
    }
    return captions;
}

TEST(CaptionWords, NoCaptionOfTheStringTableRibbonsOrMenusNamesWindowsThingsOrIsMisspelt)
{
    QStringList captions;
    for (const auto& [id, text] : StringTableEntries())
        captions << QString::number(id) + ": " + QString::fromUtf8(text);
    RegisterCaptorResources();
    captions += RibbonCaptions(CaptorRibbonTable());
    captions += RibbonCaptions(PainterRibbonTable());
    AddMenu(captions, captor_ids::IDR_TRAY_MENU);
    ASSERT_GT(captions.size(), 1000);
    // The table itself mends what it says: the captions above once held most of the words.
    EXPECT_TRUE(captions.join('\n').contains("the whole desktop"));
    for (const QString& caption : captions) {
        const QStringList found = WordsIn(caption);
        EXPECT_TRUE(found.isEmpty()) << caption.toStdString() << ": " << found.join(", ").toStdString();
    }
}

// The office outputs' and the window output's one-click commands, by what they are called.
void AddOutputButtons(QMap<UINT, QString>& found, const QList<RibbonElementDef>& elements)
{
    for (const RibbonElementDef& e : elements) {
        if (e.id >= 40014 && e.id <= 40026 && e.id != 40025)
            found[e.id] = e.text.section('\n', 0, 0);
        AddOutputButtons(found, e.subItems);
    }
}

TEST(CaptionWords, TheOutputPickersNameWhatTheDesktopHasAndLeaveOutWhatItLacks)
{
    const QMap<UINT, QString> buttons = {
        {40014, "Text Document"}, {40015, "Spreadsheet"},   {40017, "Presentation"},
        {40020, "Drawing"},       {40022, "GIMP"},          {40023, "Text Document"},
        {40024, "Spreadsheet"},   {40026, "Presentation"}};
    const struct
    {
        const char* window;
        RibbonTable table;
    } ribbons[] = {{"editor", PainterRibbonTable()},
                   {"explorer", ExplorerRibbonTable()},
                   {"rich-text editor", WordPadRibbonTable()}};
    for (const auto& ribbon : ribbons) {
        QMap<UINT, QString> found;
        for (const RibbonCategoryDef& c : ribbon.table.categories)
            for (const RibbonPanelDef& p : c.panels)
                AddOutputButtons(found, p.elements);
        EXPECT_EQ(found, buttons) << ribbon.window;
    }
    RegisterWordPadResources();
    const std::optional<MenuResource> menu = uires::FindMenu(richtext_ids::IDR_WINDOW_OUTPUT_MENU);
    ASSERT_TRUE(menu && !menu->items.isEmpty());
    QMap<UINT, QString> items;
    for (const MenuItemResource& item : menu->items.first().popup)
        items[item.id] = item.text;
    EXPECT_EQ(items, (QMap<UINT, QString>{{40014, "&Text Document"},
                                          {40015, "&Spreadsheet"},
                                          {40017, "&Presentation"},
                                          {40020, "&Drawing"}}));
}

TEST(CaptionWords, NoTextInTheProgramsSourcesNamesWindowsThingsOrIsMisspelt)
{
    // Every quoted text of the program's own files (its tests, benchmarks and fuzz targets aside).
    static const QRegularExpression literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    int files = 0;
    QDirIterator it(QUORVEX_SOURCE_DIR, {"*.cpp", "*.h", "*.inc"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(QString(QUORVEX_SOURCE_DIR).size() + 1);
        if (relative.startsWith("tests/") || relative.startsWith("bench/") || relative.startsWith("fuzz/") ||
            relative.startsWith("build"))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().startsWith("//"))
                continue;
            for (const QRegularExpressionMatch& m : literal.globalMatch(lines[i])) {
                const QStringList found = WordsIn(m.captured(1));
                EXPECT_TRUE(found.isEmpty()) << relative.toStdString() << ":" << i + 1 << ": "
                                             << found.join(", ").toStdString();
            }
        }
    }
    EXPECT_GT(files, 500);
}

// The rich-text editor has one name wherever a caption names it: its title, its file type, the
// ribbons' buttons that open it and its own messages. Its stored names (the recent-file list's
// section, the registered type, "WordPad Settings") keep their spelling and are no captions.
TEST(CaptionWords, TheRichTextEditorIsCalledByOneNameAndNeverByAWindowsProgramsName)
{
    QStringList captions;
    for (const auto& [id, text] : StringTableEntries()) {
        QString caption = QString::fromUtf8(text);
        if (id == app_ids::IDR_WORDPAD_TEMPLATE) {
            const QStringList fields = caption.split('\n');
            ASSERT_EQ(fields.size(), 7);
            EXPECT_EQ(fields[0], "Quorvex Rich-Text Editor") << "the window's title";
            EXPECT_EQ(fields[1], "Quorvex WordPad") << "the stored recent-file list's name";
            caption = fields[0] + '\n' + fields[2] + '\n' + fields[3];
        }
        captions << QString::number(id) + ": " + caption;
    }
    RegisterCaptorResources();
    RegisterWordPadResources();
    for (const RibbonTable& table :
         {CaptorRibbonTable(), PainterRibbonTable(), ExplorerRibbonTable(), WordPadRibbonTable()})
        captions += RibbonCaptions(table);
    AddMenu(captions, richtext_ids::IDR_WINDOW_OUTPUT_MENU);
    for (const QString& caption : captions)
        EXPECT_FALSE(caption.contains("wordpad", Qt::CaseInsensitive)) << caption.toStdString();
    EXPECT_TRUE(captions.contains("Rich-Text Editor\nl")) << "the capture window's button";
}

} // namespace
