/*
 * Checks that output lists and the single outputs in them keep their settings through saving,
 * loading, cloning and assignment, and that they name and select outputs as expected. A list has a
 * fixed Default part, which holds the settings of each kind, and a Result part, which holds the
 * outputs added to it. Many tests save under one registry key and compare text dumps of it, so a
 * value that is lost, added or moved shows up as a difference. The helpers change an output, save
 * it to an emptied key, and run a check over the Default entries of a fresh list.
 */
#include "outputs/CWindowOptions.h"
#include "options/CaptureResult.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/COutputs.h"
#include "outputs/CPrinterOptions.h"
#include "outputs/CTextFile.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/Ids.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/RegistryDatabase.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/OptionTreeDump.h"
#include "tests/outputs/QtPrinters.h"

#include <gtest/gtest.h>

#include <typeinfo>

using testsupport::DumpRegistryTree;

namespace {

// The blank in "Quorvex 9" matters: it makes the settings file test cover key names that lose
// their blanks on the way to the file. SavedValues deletes this key or keys below it, so it must
// not hold anything that has to last.
const QString kKey = "Software\\Quorvex 9\\Quorvex\\Test\\Outputs";

// What an image list with an empty Result list writes, value by value.
const char* const kEmptyImageList = R"(\Mode=1
\Result\Size=0
\Default\Size=14
\Default\Output0\Output=6
\Default\Output0\Hostname=
\Default\Output0\HostPort=21
\Default\Output0\Username=
\Default\Output0\Password=
\Default\Output0\Account=
\Default\Output0\Passive=1
\Default\Output0\Firewall=0
\Default\Output0\FirewallHostname=
\Default\Output0\FirewallPort=21
\Default\Output0\FirewallUsername=
\Default\Output0\FirewallPassword=
\Default\Output0\RemoteFullPath=//incoming
\Default\Output0\FirewallType=0
\Default\Output0\AllowPlainFtp=0
\Default\Output1\Output=10
\Default\Output1\Hostname=
\Default\Output1\HostPort=2077
\Default\Output1\Username=
\Default\Output1\Password=
\Default\Output2\Output=4
\Default\Output2\DontPrompt=0
\Default\Output2\Name=
\Default\Output2\TO=
\Default\Output2\CC=
\Default\Output2\Subject=
\Default\Output2\Message=
\Default\Output3\Output=5
\Default\Output3\Command=
\Default\Output3\Arguments=
\Default\Output3\InitialDirectory=
\Default\Output3\Label=
\Default\Output4\Output=2
\Default\Output4\ImageFileType=5
\Default\Output4\ImageColorDepth=24
\Default\Output4\Caption\FileNamingMethod=0
\Default\Output4\Caption\Directory=
\Default\Output4\Caption\Filename=Quorvex
\Default\Output4\Caption\Extension=png
\Default\Output4\Caption\AutoFilePrefix=Quorvex
\Default\Output4\Caption\DT=1
\Default\Output4\Caption\AutoStartingNum=0
\Default\Output4\Caption\AutoNumPrefixDigits=4
\Default\Output5\Output=7
\Default\Output5\WallpaperOutput=0
\Default\Output6\Output=8
\Default\Output6\Input=1
\Default\Output6\Desc=%1\Default\Output6
\Default\Output6\AutoScrollMethod=0
\Default\Output6\ForegroundScrollingWindow=1
\Default\Output6\StartingPosition=3
\Default\Output6\WindowScrollDelay=500
\Default\Output6\ScrollIEDocument=1
\Default\Output6\ClientArea=0
\Default\Output6\Handle=0
\Default\Output6\XPos=0
\Default\Output6\YPos=0
\Default\Output6\DelaySeconds=2000
\Default\Output6\MSOfficeWindow=0
\Default\Output6\SelectionMethod=0
\Default\Output7\Output=11
\Default\Output7\LinkToFile=0
\Default\Output8\Output=12
\Default\Output8\LinkToFile=0
\Default\Output8\New=0
\Default\Output9\Output=13
\Default\Output9\LinkToFile=0
\Default\Output9\New=0
\Default\Output9\SlideLayout=0
\Default\Output10\Output=14
\Default\Output10\Token=
\Default\Output10\User=
\Default\Output10\Tilte=
\Default\Output10\Desc=
\Default\Output10\Tags=
\Default\Output10\Public=1
\Default\Output10\Friend=1
\Default\Output10\Family=1
\Default\Output11\Output=1
\Default\Output12\Output=3
\Default\Output13\Output=15
)";

// Runs the save code against a settings file instead of the registry.
class SettingsFileScope
{
public:
    // The registry class is a global switch, so a scope object sets it and the destructor puts it
    // back even when a failed ASSERT leaves the test early. The trees are emptied so that the file
    // written later holds just what is saved inside the scope.
    SettingsFileScope()
    {
        CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        ClearSettingsTrees();
    }
    ~SettingsFileScope() { CBCGPRegistrySP::SetRuntimeClass(nullptr); }
};

// Gives every setting of an output a value other than its default.
void ChangeEverySetting(COutput& output)
{
    // The branch is chosen by the object's real class, not by its kind number. A plain COutput, as
    // used for the clipboard, matches none and stays as it is, so for it the callers compare
    // little more than the kind.
    if (auto* o = dynamic_cast<CFTPOptions*>(&output)) {
        o->m_strHostname = "ftp.example.test";
        o->m_nHostPort = 2121;
        o->m_strUsername = "anna";
        o->m_strAccount = "acct";
        o->m_bPassive = 1;
        o->m_bFirewall = 1;
        o->m_strFirewallHostname = "proxy.example.test";
        o->m_nFirewallPort = 8021;
        o->m_strFirewallUsername = "fw";
        o->m_strRemoteFullPath = "/upload";
        o->m_bAllowPlainFtp = 1;
    } else if (auto* o = dynamic_cast<CHTTPOptions*>(&output)) {
        o->m_strHostname = "www.example.test";
        o->m_nHostPort = 8080;
    } else if (auto* o = dynamic_cast<CMailOptions*>(&output)) {
        o->m_bDontPrompt = 1;
        o->m_strName = "Anna";
        o->m_strTO = "a@example.test; b@example.test";
        o->m_strCC = "c@example.test";
        o->m_strSubject = "Capture";
        o->m_strMessage = "Two\nlines";
    } else if (auto* o = dynamic_cast<CExternalToolOptions*>(&output)) {
        o->m_Tool.SetCommand("/usr/bin/gimp");
        o->m_Tool.m_strArguments = "-n";
        o->m_Tool.m_strInitialDirectory = "/tmp";
        o->m_Tool.m_strLabel = "GIMP";
    } else if (auto* o = dynamic_cast<CImageFile*>(&output)) {
        // The type goes through the setter because the extension of the file name has to follow
        // it.
        o->SetImageFileType(3);
        o->m_nImageColorDepth = 8;
        o->m_NameTemplate.FileNamingMethod = 2;
        o->m_NameTemplate.Directory = "/tmp/shots";
        o->m_NameTemplate.Prefix().m_strPrefix = "shot";
        o->m_NameTemplate.Number().m_nCounter = 17;
    } else if (auto* o = dynamic_cast<CTextFile*>(&output)) {
        o->m_bAppendToFile = 1;
        o->m_NameTemplate.FileNamingMethod = 1;
        o->m_NameTemplate.Filename = "notes";
        o->m_NameTemplate.Extension = "txt";
    } else if (auto* o = dynamic_cast<CWallpaperOptions*>(&output)) {
        o->m_nWallpaperOutput = 2;
    } else if (auto* o = dynamic_cast<CWindowOptions*>(&output)) {
        o->ClientArea = 1;
        o->Handle = 0x1200007;
        o->XPos = 10;
        o->YPos = 20;
        o->DelaySeconds = 500;
        o->MSOfficeWindow = 3;
        o->SelectionMethod = 4;
        o->AutoScroll.AutoScrollMethod = 3;
        o->AutoScroll.WindowScrollDelay = 250;
    } else if (auto* o = dynamic_cast<CWordOptions*>(&output)) {
        o->m_bLinkToFile = 1;
    } else if (auto* o = dynamic_cast<CExcelOptions*>(&output)) {
        o->m_bLinkToFile = 1;
        o->m_bNew = 1;
    } else if (auto* o = dynamic_cast<CPPTOptions*>(&output)) {
        o->m_bLinkToFile = 1;
        o->m_bNew = 1;
        o->m_nSlideLayout = 5;
    } else if (auto* o = dynamic_cast<CFlickrOptions*>(&output)) {
        o->m_strUser = "anna";
        o->m_strTitle = "Café";
        o->m_strDescription = "desc";
        o->m_strTags = "a b";
        o->m_bPublic = 0;
        o->m_bFamily = 0;
    }
}

// The values an output writes under a fresh key.
QString SavedValues(COutput& output, const QString& key)
{
    // Without the delete, values left by an earlier output would stay in the dump and hide or fake
    // a difference.
    registry::DeleteKey(registry::Root::CurrentUser, key);
    // EXPECT, not ASSERT: the ASSERT macros return without a value and so do not compile in a
    // function that returns a QString.
    EXPECT_TRUE(output.Save(key));
    return DumpRegistryTree(key);
}

// The list is local, so a check may change the outputs freely; the next call starts from defaults
// again. The trace adds the class name to each failure, which would otherwise not tell which entry
// of the list was being checked.
template <class List> void ForEveryDefaultOutput(const std::function<void(COutput&)>& check)
{
    List list;
    for (auto& output : list.m_Default) {
        SCOPED_TRACE(typeid(*output).name());
        check(*output);
    }
}

} // namespace

TEST(OutputList, EmptyImageListWritesTheExpectedKeyTree)
{
    // The one %1 in the text is the window output's "Desc" value, which holds the full key that
    // output was saved under. It becomes kKey followed by \Default\Output6.
    const QString expected = QString::fromUtf8(kEmptyImageList).arg(kKey);
    CImageOutputs list;
    ASSERT_TRUE(list.Save(kKey));
    EXPECT_EQ(DumpRegistryTree(kKey), expected);

    const QString file = testsupport::TempPath("profile.qvp");
    {
        // The inner block ends the scope before the dump, which reads the settings tree directly
        // and does not need the switched registry class.
        SettingsFileScope scope;
        ASSERT_TRUE(list.Save(kKey));
        ASSERT_TRUE(SaveSettingsTreeToFile(FALSE, file));
    }
    // The same text is expected from both stores. Blanks are dropped from key names only, so
    // "Desc" still reads "Quorvex 9" here.
    EXPECT_EQ(testsupport::DumpSettingsFileTree(file, kKey), expected);
}

TEST(OutputList, DefaultListsHoldEveryKindInItsPlace)
{
    // The position is part of the stored format, since entry N is written to Default\OutputN. Kind
    // 4 at index 2, for example, is what puts the mail settings under Default\Output2. Inserting
    // or reordering a kind would make stored lists load into the wrong entries. The text list is
    // the same sequence without 14.
    const std::vector<int> image = {6, 10, 4, 5, 2, 7, 8, 11, 12, 13, 14, 1, 3, 15};
    const std::vector<int> text = {6, 10, 4, 5, 2, 7, 8, 11, 12, 13, 1, 3, 15};
    auto kinds = [](const COutputs& list) {
        std::vector<int> k;
        for (const auto& o : list.m_Default)
            k.push_back(o->GetOutputKind());
        return k;
    };
    CImageOutputs imageList;
    CTextOutputs textList;
    EXPECT_EQ(kinds(imageList), image);
    EXPECT_EQ(kinds(textList), text);
    // File output has the same kind number in both lists but a different class, so the class is
    // checked here; the kind comparison above could not tell them apart.
    EXPECT_NE(dynamic_cast<CImageFile*>(imageList.GetFileOutput()), nullptr);
    EXPECT_NE(dynamic_cast<CTextFile*>(textList.GetFileOutput()), nullptr);
    EXPECT_NE(imageList.GetWindowOptions(), nullptr);
    EXPECT_EQ(imageList.GetNoteOutput()->GetOutputKind(), OutputKind::ScreenNote);
    EXPECT_EQ(imageList.GetPPTOutput()->GetOutputKind(), OutputKind::PowerPoint);
}

TEST(OutputList, EveryKindRoundTripsItsSettings)
{
    // A failed ASSERT in this lambda leaves only the lambda, so the remaining outputs are still
    // checked.
    auto roundTrip = [](COutput& output) {
        ChangeEverySetting(output);
        const QString saved = SavedValues(output, kKey + "\\A");
        // Kind 2 gives an image file or a text file depending on the mode, so the mode is taken
        // from the class of the output. The other kinds are created in image mode, even when they
        // come from the text list, because that mode knows all of them.
        std::unique_ptr<COutput> fresh(CreateOutputFromKey(
            dynamic_cast<CTextFile*>(&output) ? OutputMode::Text : OutputMode::Image,
            kKey + "\\A"));
        ASSERT_TRUE(fresh);
        // The Default list's plain printer comes back as the printer's own class.
        if (typeid(output) != typeid(COutput)) {
            EXPECT_EQ(typeid(*fresh), typeid(output));
        }
        // The factory only picks the class; the stored settings arrive with this Load. Saving the
        // result to a second key then shows whether each value that was written was also read.
        ASSERT_TRUE(fresh->Load(kKey + "\\A"));
        // The window options store their own key in "Desc".
        EXPECT_EQ(SavedValues(*fresh, kKey + "\\B").replace("\\B", "\\A"), saved);
    };
    ForEveryDefaultOutput<CImageOutputs>(roundTrip);
    ForEveryDefaultOutput<CTextOutputs>(roundTrip);
}

TEST(OutputList, CloneOfEveryKindIsIndependent)
{
    auto independent = [](COutput& output) {
        ChangeEverySetting(output);
        // This dump is the reference for both checks: the copy must save the same values, and the
        // source must still save them after the copy has changed. All saves use the same key, so
        // the window output's "Desc" needs no adjusting as it does in the round trip.
        const QString original = SavedValues(output, kKey);
        std::unique_ptr<COutput> copy(output.Clone());
        EXPECT_EQ(SavedValues(*copy, kKey), original);
        // typeid compares the exact class, so a clone cut down to its base class would fail here.
        EXPECT_EQ(typeid(*copy), typeid(output));
        // A copy changed afterwards leaves the source as it was.
        if (auto* o = dynamic_cast<CImageFile*>(copy.get()))
            o->m_NameTemplate.Number().m_nCounter = 99;
        copy->m_nOutputKind = 99;
        ChangeEverySetting(*copy);
        EXPECT_EQ(SavedValues(output, kKey), original);
    };
    ForEveryDefaultOutput<CImageOutputs>(independent);
    ForEveryDefaultOutput<CTextOutputs>(independent);

    // The printer's copy is a plain printer output; a window copy is kind 8 again.
    CPrinterOptions printer;
    std::unique_ptr<COutput> plain(printer.Clone());
    EXPECT_EQ(typeid(*plain), typeid(COutput));
    EXPECT_EQ(plain->GetOutputKind(), OutputKind::Printer);
    CWindowOptions window;
    // The source is given the second window kind so that the check can tell a kind set by the
    // cloning from one copied over.
    window.m_nOutputKind = OutputKind::Window2;
    std::unique_ptr<COutput> windowCopy(window.Clone());
    EXPECT_EQ(windowCopy->GetOutputKind(), OutputKind::Window);
}

TEST(OutputList, FactoryCreatesByModeAndKind)
{
    struct Case
    {
        int mode;
        int kind;
        bool made;
    };
    // Kinds 9 and 14 exist in mode 1 but not in mode 2. Kind 16 is made in modes 1 to 3 although
    // neither Default list contains it. 0, 17 and -1 lie just outside the range, and mode 4 makes
    // nothing even for kind 1.
    const Case cases[] = {
        {1, 9, true},   {2, 9, false}, {1, 14, true}, {2, 14, false}, {3, 7, false},
        {1, 16, true},  {2, 16, true}, {3, 16, true}, {1, 0, false},  {1, 17, false},
        {1, -1, false}, {4, 1, false}, {3, 6, true},  {3, 8, false},  {2, 2, true},
    };
    for (const Case& c : cases) {
        // A plain COutput accepts any number as its kind and stores it, so the factory can be fed
        // kinds that no class stands for.
        ASSERT_TRUE(COutput(c.kind).Save(kKey));
        std::unique_ptr<COutput> made(CreateOutputFromKey(c.mode, kKey));
        EXPECT_EQ(made != nullptr, c.made) << "mode " << c.mode << " kind " << c.kind;
    }
    // A key that does not exist gives a null pointer, not an output with default settings.
    EXPECT_EQ(CreateOutputFromKey(1, kKey + "\\Missing"), nullptr);

    // A second window command loads as a window output of kind 9 and saves 9 again.
    ASSERT_TRUE(COutput(OutputKind::Window2).Save(kKey));
    std::unique_ptr<COutput> window(CreateOutputFromKey(OutputMode::Image, kKey));
    ASSERT_NE(dynamic_cast<CWindowOptions*>(window.get()), nullptr);
    // Until it is loaded, the new object carries the kind of its class, 8; the stored 9 comes in
    // with the load below.
    EXPECT_EQ(window->GetOutputKind(), OutputKind::Window);
    EXPECT_EQ(LoadOutputObject(window.get(), kKey), 1); // the other values are missing
    EXPECT_EQ(window->GetOutputKind(), OutputKind::Window2);
    // Saved under a new key, because kKey already holds a 9 that would satisfy the check without
    // any saving.
    ASSERT_TRUE(window->Save(kKey + "\\Again"));
    EXPECT_EQ(registry::QueryValue(registry::Root::CurrentUser, kKey + "\\Again", "Output")->number,
              9u);
}

TEST(OutputList, ResultListSavesAndLoadsByKind)
{
    CImageOutputs list;
    // The list keeps its entries in owning pointers and takes over the object passed in, so the
    // test does not delete it.
    list.AddResult(new CPrinterOptions);
    auto* file = new CImageFile;
    file->SetImageFileType(3);
    list.AddResult(file);
    list.AddResult(new CPrinterOptions);
    // This changes the mail entry of the Default part; no mail output is in Result. It shows that
    // settings are stored for outputs that are not chosen too.
    list.GetMailOptions()->m_strTO = "x@example.test";
    ASSERT_TRUE(list.Save(kKey));
    // Entries are keyed by position, not by kind, so the two printers get Output0 and Output2 and
    // neither overwrites the other.
    EXPECT_EQ(*registry::EnumKeys(registry::Root::CurrentUser, kKey + "\\Result"),
              (QStringList{"Output0", "Output1", "Output2"}));

    CImageOutputs loaded;
    ASSERT_TRUE(loaded.Load(kKey));
    ASSERT_EQ(loaded.m_Result.size(), 3u);
    EXPECT_EQ(typeid(*loaded.m_Result[0]), typeid(CPrinterOptions));
    // ASSERT, because the static_cast below is undefined if the entry is of another class.
    ASSERT_EQ(typeid(*loaded.m_Result[1]), typeid(CImageFile));
    EXPECT_EQ(typeid(*loaded.m_Result[2]), typeid(CPrinterOptions));
    // Only the type was set before saving, yet the extension has gone from its default png to jpg.
    EXPECT_EQ(static_cast<CImageFile&>(*loaded.m_Result[1]).m_NameTemplate.Extension, "jpg");
    EXPECT_EQ(loaded.GetMailOptions()->m_strTO, "x@example.test");

    // Another mode's list refuses the key and stays as it was.
    CTextOutputs text;
    // The entry is a marker: it is still there after the refused load only if the mode is checked
    // before the old entries are cleared.
    text.AddResult(new COutput(OutputKind::Clipboard));
    EXPECT_FALSE(text.Load(kKey));
    EXPECT_EQ(text.m_Result.size(), 1u);
    EXPECT_EQ(text.m_Default.size(), 13u);
}

TEST(OutputList, DefaultListOfAnotherLengthKeepsItsDefaults)
{
    CImageOutputs list;
    list.GetMailOptions()->m_strTO = "x@example.test";
    ASSERT_TRUE(list.Save(kKey));
    // An image list has 14 Default entries. With 13 stored, the stored part is skipped as a whole
    // and the load still succeeds, so the mail address stays empty although Default\Output2\TO
    // holds one.
    ASSERT_TRUE(registry::SetValue(registry::Root::CurrentUser, kKey + "\\Default", "Size",
                                   registry::Value::Dword(13)));
    CImageOutputs loaded;
    EXPECT_TRUE(loaded.Load(kKey));
    EXPECT_EQ(loaded.GetMailOptions()->m_strTO, "");

    // A Result entry of a kind the mode lacks fails the load after the entries before it.
    CTextOutputs text;
    text.AddResult(new COutput(OutputKind::Clipboard));
    text.AddResult(new COutput(OutputKind::Clipboard));
    ASSERT_TRUE(text.Save(kKey));
    // Overwrites the second of the two stored entries with a kind the text mode cannot create. The
    // first one is loaded before the failure and stays in the list, hence the size of 1.
    ASSERT_TRUE(COutput(OutputKind::Flickr).Save(kKey + "\\Result\\Output1"));
    CTextOutputs again;
    EXPECT_FALSE(again.Load(kKey));
    EXPECT_EQ(again.m_Result.size(), 1u);
}

TEST(OutputList, AssignmentCopiesEveryEntry)
{
    CImageOutputs source;
    source.AddResult(new CMailOptions);
    source.m_nSelectionMask = 5;
    source.GetFTPOptions()->m_strHostname = "ftp.example.test";
    // An assignment that cleared its target before copying would lose the mail entry here.
    source = source; // nothing happens
    EXPECT_EQ(source.m_Result.size(), 1u);

    CImageOutputs copy;
    copy.AddResult(new CPrinterOptions);
    copy.AddResult(new CPrinterOptions);
    // The target starts with two entries and the source has one, so a copy that appended or
    // overwrote in place would leave the wrong count.
    copy = source;
    ASSERT_EQ(copy.m_Result.size(), 1u);
    EXPECT_EQ(copy.m_nSelectionMask, 5);
    EXPECT_EQ(copy.GetFTPOptions()->m_strHostname, "ftp.example.test");
    // Different addresses and the unchanged subject below show that entries are cloned, not
    // shared.
    EXPECT_NE(copy.m_Result[0].get(), source.m_Result[0].get());
    static_cast<CMailOptions&>(*copy.m_Result[0]).m_strSubject = "changed";
    EXPECT_EQ(static_cast<CMailOptions&>(*source.m_Result[0]).m_strSubject, "");

    // Swapping an entry with itself must do no harm. The next swap turns mail, printer into
    // printer, mail, so removing index 0 leaves the mail output.
    copy.SwapResults(0, 0);
    copy.AddResult(new CPrinterOptions);
    copy.SwapResults(0, 1);
    EXPECT_EQ(copy.m_Result[0]->GetOutputKind(), OutputKind::Printer);
    copy.RemoveResult(0);
    EXPECT_EQ(copy.m_Result[0]->GetOutputKind(), OutputKind::Mail);
    copy.ClearResults();
    EXPECT_TRUE(copy.m_Result.empty());
    // With no outputs left, Run has nothing to do and still returns 1.
    EXPECT_EQ(copy.Run(CaptureResult()), 1);
}

TEST(OutputList, SummaryNamesTheChosenOutputs)
{
    CImageOutputs image;
    image.AddResult(new CPrinterOptions);
    image.AddResult(new COutput(OutputKind::ScreenNote));
    image.AddResult(new CWordOptions);
    image.AddResult(new CExternalToolOptions);
    image.AddResult(new COutput(OutputKind::Window2));
    QString shortNames;
    QString descriptions;
    // Each named entry adds its name, a semicolon and a line break. The last entry, of kind
    // Window2, adds just the line break, which is why the expected text ends in two.
    image.GetSummary(shortNames, descriptions);
    // The office output is named for what it makes here; the second window kind has no summary.
    EXPECT_EQ(shortNames, "Printer;\nNote;\nText Document;\nTool;\n\n");
    EXPECT_TRUE(descriptions.startsWith("Printer\nPrinter output will print your capture to any "
                                        "printer device.Note\nScreenNote output"))
        << descriptions.toStdString();

    // The label and the window choice are set on the Default entries, while the Result entries
    // added below are fresh objects. The summary still says GIMP and Spreadsheet, so an image list
    // takes these names from its Default part.
    image.GetExternalToolOptions()->m_Tool.m_strLabel = "GIMP";
    image.GetWindowOptions()->SelectionMethod = 4;
    image.GetWindowOptions()->MSOfficeWindow = 1;
    image.ClearResults();
    image.AddResult(new CExternalToolOptions);
    image.AddResult(static_cast<COutput*>(new CWindowOptions));
    // Only the short names are reset; the descriptions may still hold the first summary, so just
    // their end is compared.
    shortNames.clear();
    image.GetSummary(shortNames, descriptions);
    EXPECT_EQ(shortNames, "GIMP;\nSpreadsheet;\n");
    EXPECT_TRUE(descriptions.endsWith("Spreadsheet\nSpreadsheet output will paste your capture into "
                                      "the spreadsheet open in LibreOffice Calc"))
        << descriptions.toStdString();

    CTextOutputs text;
    // Unlike the image list, the text list ignores this label and says "Tool". It also puts two
    // line breaks before each description, the first included, where the image list runs them
    // together.
    text.GetExternalToolOptions()->m_Tool.m_strLabel = "GIMP";
    text.AddResult(new CExternalToolOptions);
    text.AddResult(new COutput(OutputKind::Clipboard));
    shortNames.clear();
    descriptions.clear();
    text.GetSummary(shortNames, descriptions);
    EXPECT_EQ(shortNames, "Tool;\nClipboard;\n");
    EXPECT_EQ(descriptions, "\n\nTool\nTool output will send your capture in an Tool.\n\n"
                            "Clipboard\nClipboard output will send the capture to the clipboard.");
}

TEST(OutputList, AStoredProgramTheDesktopLacksStillLoadsAndIsNamedSo)
{
    const struct
    {
        int stored;
        const char* shown;
    } cases[] = {{2, "Outlook (not available on Linux)"},
                 {4, "Access (not available on Linux)"},
                 {5, "FrontPage (not available on Linux)"},
                 {7, "OneNote (not available on Linux)"},
                 {3, "Presentation"},
                 {6, "Drawing"}};
    for (const auto& c : cases) {
        CImageOutputs stored;
        stored.GetWindowOptions()->SelectionMethod = 4;
        stored.GetWindowOptions()->MSOfficeWindow = c.stored;
        // The value has to be in both parts: the summary takes the program from the Default entry,
        // and the check after loading reads the Result entry.
        stored.AddResult(static_cast<COutput*>(new CWindowOptions(*stored.GetWindowOptions())));
        ASSERT_TRUE(stored.Save(kKey));

        CImageOutputs loaded;
        ASSERT_TRUE(loaded.Load(kKey));
        ASSERT_EQ(loaded.m_Result.size(), 1u);
        // The cast to a reference throws if the entry has another class, so a wrong type cannot go
        // unnoticed.
        EXPECT_EQ(dynamic_cast<CWindowOptions&>(*loaded.m_Result[0]).MSOfficeWindow, c.stored);
        QString shortNames;
        QString descriptions;
        loaded.GetSummary(shortNames, descriptions);
        EXPECT_EQ(shortNames, QString(c.shown) + ";\n") << c.stored;
        EXPECT_TRUE(descriptions.startsWith(QString(c.shown) + "\n")) << descriptions.toStdString();

        // Saved again, the value is the one that was read.
        ASSERT_TRUE(loaded.Save(kKey + "\\Again"));
        EXPECT_EQ(registry::QueryValue(registry::Root::CurrentUser,
                                       kKey + "\\Again\\Result\\Output0", "MSOfficeWindow")
                      ->number,
                  unsigned(c.stored));
    }
}

TEST(OutputList, CommandsMapToKindsAndToggleTheSelection)
{
    CImageOutputs image;
    CTextOutputs text;
    struct Case
    {
        UINT id;
        int image, text;
    };
    // 0 means that the command selects no output in that mode. Several commands share kind 8, one
    // for each way of choosing a window, and some of them exist for images only. 1889 and 1914 are
    // the neighbours of the tested range and map to nothing.
    const Case cases[] = {{1890, 1, 1}, {1892, 0, 0}, {1897, 7, 0}, {1899, 15, 15},
                          {1900, 0, 0}, {1903, 8, 8}, {1909, 8, 0}, {1911, 8, 8},
                          {1912, 8, 0}, {1913, 9, 0}, {1889, 0, 0}, {1914, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(image.MapCommandToOutputKind(c.id), c.image) << c.id;
        EXPECT_EQ(text.MapCommandToOutputKind(c.id), c.text) << c.id;
    }

    // Kinds act as bit patterns: the clipboard (3) shares bits with the printer and the file.
    image.ToggleOutputCommand(1890); // mask 2 has no bit of 1: add it
    EXPECT_EQ(image.m_nSelectionMask, 3);
    // This command stands for kind 3. The test for an equal mask comes before the test for shared
    // bits; otherwise the mask would drop to 0 and leave nothing selected.
    image.ToggleOutputCommand(1893); // equals the mask: stays
    EXPECT_EQ(image.m_nSelectionMask, 3);
    // Kind 2 shares a bit with mask 3, so its bits are taken out: 3 without 2 is 1.
    image.ToggleOutputCommand(1891); // shares a bit: removed
    EXPECT_EQ(image.m_nSelectionMask, 1);
    image.m_bMultipleSelection = 0;
    image.ToggleOutputCommand(1894); // cleared first, then added
    EXPECT_EQ(image.m_nSelectionMask, 4);

    // Starts at 1 so that the 0 written for an empty mask can be seen.
    UINT command = 1;
    image.m_nSelectionMask = 0;
    image.GetOutputCommand(command);
    EXPECT_EQ(command, 0u);
    // Mask 8 alone does not settle the command, since several map to kind 8. The selection method
    // and the program number narrow it down, here to 1908.
    image.m_nSelectionMask = 8;
    image.GetWindowOptions()->SelectionMethod = 4;
    image.GetWindowOptions()->MSOfficeWindow = 3;
    image.GetOutputCommand(command);
    EXPECT_EQ(command, 1908u);
}

// The firewall scheme and the HTTP user name are stored; the HTTP remote path is not.
TEST(OutputList, UnstoredSettingsSurviveACopyButNotALoad)
{
    CFTPOptions ftp;
    ftp.m_bFirewall = 1;
    ftp.m_nFirewallType = 3;
    ftp.m_strFirewallHostname = "proxy.example.test";
    ftp.m_nFirewallPort = 8021;
    CFTPLogonInfo info;
    ftp.GetLogonInfo(info);
    EXPECT_EQ(info.FirewallType, 3);
    EXPECT_EQ(info.FirewallHostname, "proxy.example.test");
    EXPECT_EQ(info.FirewallPort, 8021);
    // With the firewall off, the logon info gets type 0, but the output's own field keeps its 3,
    // as the clone below shows.
    ftp.m_bFirewall = 0;
    ftp.GetLogonInfo(info);
    EXPECT_EQ(info.FirewallType, 0);

    std::unique_ptr<COutput> copy(ftp.Clone());
    EXPECT_EQ(static_cast<CFTPOptions&>(*copy).m_nFirewallType, 3);
    ASSERT_TRUE(ftp.Save(kKey));
    CFTPOptions loaded;
    // A value that is neither the default 0 nor the saved 3, so the check proves that the load
    // replaced it.
    loaded.m_nFirewallType = 5;
    ASSERT_TRUE(loaded.Load(kKey));
    EXPECT_EQ(loaded.m_nFirewallType, 3);
    EXPECT_EQ(loaded.m_strRemoteFullPath, "//incoming");

    CHTTPOptions http;
    http.m_strHostname = "www.example.test";
    http.m_strUsername = "anna";
    http.m_strPassword = "pw";
    http.m_strRemotePath = "/up";
    std::unique_ptr<COutput> httpCopy(http.Clone());
    EXPECT_EQ(static_cast<CHTTPOptions&>(*httpCopy).m_strPassword, "pw");
    // A key of its own keeps the FTP values saved above, such as the host name, out of this load.
    ASSERT_TRUE(http.Save(kKey + "\\HTTP"));
    CHTTPOptions httpLoaded;
    ASSERT_TRUE(httpLoaded.Load(kKey + "\\HTTP"));
    EXPECT_EQ(httpLoaded.m_strHostname, "www.example.test");
    EXPECT_EQ(httpLoaded.m_strUsername, "anna");
    // The path was set to "/up" before saving but is not written, so a freshly loaded object still
    // has its empty default.
    EXPECT_EQ(httpLoaded.m_strRemotePath, "");
}
