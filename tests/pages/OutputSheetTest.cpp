// The output sheet and its pages as a user drives them: pages bound to the Default outputs by
// kind in each mode, chain entries mapped back to their pages, the enabling tables of the FTP,
// mail and window pages, the file pages' formats, names and depths, the photo-service logout and
// the no-options banner.

#include "options/CNameTemplate.h"
#include "controls/CFileTypeListCtrl.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/COutputs.h"
#include "outputs/CTextFile.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Ids.h"
#include "capture/VideoLists.h"
#include "pages/CPageInput.h"
#include "pages/CPageOutputNoOptions.h"
#include "pages/CPageResult.h"
#include "pages/CSheetOutput.h"
#include "pages/FileOutputPages.h"
#include "pages/Ids.h"
#include "pages/OutputPages.h"
#include "pages/ProfileSheets.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "outputs/SecretStore.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/outputs/KeyringSession.h"
#include "tests/pages/ChainSheetRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace pages_ids;

using namespace chainsheetrig;

namespace {

// Returns the first default output that is a CFlickrOptions. The pointer is borrowed: the object
// stays owned by the list, so it must not be deleted or used after the list is gone.
CFlickrOptions* FlickrOf(COutputs& outputs)
{
    for (auto& o : outputs.m_Default)
        if (auto* f = dynamic_cast<CFlickrOptions*>(o.get()))
            return f;
    // ADD_FAILURE is used because the ASSERT macros return void and can't stand in a function that
    // returns a pointer. The callers use the result without a null check, so this message is what
    // explains a crash that follows.
    ADD_FAILURE() << "no photo-service output";
    return nullptr;
}

} // namespace

// Builds one sheet per output mode and walks its pages. Captions and kinds are parallel lists
// indexed by page, so a page added to a mode needs an entry in both, at the same position.
TEST(OutputSheet, EachModeBindsItsPagesToTheDefaultOutputsByKind)
{
    struct Row
    {
        int mode;
        std::vector<const char*> captions;
        std::vector<int> kinds;
    };
    // Kind 2 sits on page 4 in each row and only its caption differs: Image File, Text File or
    // Video File. The text row is the image row without Flickr (kind 14), so it has 13 pages
    // instead of 14; the video row stops after the file page.
    const Row rows[] = {
        {OutputMode::Image,
         {"FTP", "HTTP", "Send Mail", "Tool", "Image File", "Wallpaper", "Window", "Text Document",
          "Spreadsheet", "Presentation", "Flickr", "Printer", "Clipboard", "ScreenNote"},
         {6, 10, 4, 5, 2, 7, 8, 11, 12, 13, 14, 1, 3, 15}},
        {OutputMode::Text,
         {"FTP", "HTTP", "Send Mail", "Tool", "Text File", "Wallpaper", "Window", "Text Document",
          "Spreadsheet", "Presentation", "Printer", "Clipboard", "ScreenNote"},
         {6, 10, 4, 5, 2, 7, 8, 11, 12, 13, 1, 3, 15}},
        {OutputMode::Video, {"FTP", "HTTP", "Send Mail", "Tool", "Video File"}, {6, 10, 4, 5, 2}},
    };
    for (const Row& row : rows) {
        // The concrete list decides which pages the sheet gets. Ownership moves into the rig
        // below, so the list is reached through the rig's sheet from then on.
        std::unique_ptr<COutputs> list;
        if (row.mode == OutputMode::Image)
            list = std::make_unique<CImageOutputs>();
        else if (row.mode == OutputMode::Text)
            list = std::make_unique<CTextOutputs>();
        else
            list = std::make_unique<CVideoOutputs>();
        Rig rig(std::move(list));
        // Stops the test on a wrong page count, since the loop below indexes captions and kinds by
        // page and would read past their ends on a longer sheet.
        ASSERT_EQ(rig.sheet->GetPageCount(), int(row.captions.size())) << row.mode;
        for (int page = 0; page < rig.sheet->GetPageCount(); ++page) {
            auto* p = dynamic_cast<CPageOutput*>(rig.sheet->GetPage(page));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetCaption(), row.captions[size_t(page)]) << row.mode << " page " << page;
            // The video list has its file output only when the recorder registers it.
            if (p->m_pOutput)
                EXPECT_EQ(p->m_pOutput->GetOutputKind(), row.kinds[size_t(page)]) << page;
            else
                EXPECT_EQ(row.kinds[size_t(page)], OutputKind::File) << row.mode << " page " << page;
            // The text sheet skips the photo-service tile.
            const int image = row.mode == OutputMode::Text && page > 9 ? page + 1 : page;
            // On the text sheet pages 0 to 9 use their own number as the tile, and later pages use
            // one more: page 10, Printer, has tile 11 and page 12, ScreenNote, has tile 13.
            EXPECT_EQ(rig.sheet->GetPageImage(page), image);
        }
        // An output sheet has no preview, and the three buttons tied to preview, load and save are
        // hidden rather than absent: GetButton must still return an object for each.
        EXPECT_FALSE(rig.sheet->HasPreview());
        for (int id : {IDC_CHAIN_PREVIEW, IDC_CHAIN_LOAD, IDC_CHAIN_SAVE})
            EXPECT_FALSE(rig.sheet->GetChainPanel()->GetButton(id)->isVisible());
    }
}

// Checks the reverse direction, from an output kind to the page that edits it. The answer depends
// on the mode, and -1 means that the mode has no page for the kind.
TEST(OutputSheet, AChainEntryMapsToThePageOfItsKindInEachMode)
{
    struct Row
    {
        int kind, image, text, video;
    };
    // Flickr, kind 14, is page 10 of the image sheet and has no page elsewhere, so the kinds after
    // it sit one page lower in text mode: kind 1 is 11 against 10, kind 3 is 12 against 11, kind
    // 15 is 13 against 12.
    const Row rows[] = {{1, 11, 10, -1}, {2, 4, 4, 4},  {3, 12, 11, -1}, {4, 2, 2, 2},
                        {5, 3, 3, 3},    {6, 0, 0, 0},  {7, 5, 5, -1},   {8, 6, 6, -1},
                        {10, 1, 1, 1},   {11, 7, 7, -1}, {12, 8, 8, -1}, {13, 9, 9, -1},
                        {14, 10, -1, -1}, {15, 13, 12, -1}};
    Rig image(std::make_unique<CImageOutputs>());
    Rig text(std::make_unique<CTextOutputs>());
    Rig video(std::make_unique<CVideoOutputs>());
    for (const Row& row : rows) {
        EXPECT_EQ(image.sheet->PageOfKind(row.kind), row.image) << row.kind;
        EXPECT_EQ(text.sheet->PageOfKind(row.kind), row.text) << row.kind;
        EXPECT_EQ(video.sheet->PageOfKind(row.kind), row.video) << row.kind;
    }
    // A text chain's printer, clipboard and screen note show their pages and the image tiles.
    for (int kind : {1, 3, 15})
        text.outputs->AddResult(new COutput(kind));
    // The three results went straight into the collection and not through the Add button, so the
    // panel's list has to be refilled before its entries can be clicked.
    text.sheet->GetChainPanel()->Refill();
    for (int i = 0; i < 3; ++i) {
        text.ClickEntry(i);
        EXPECT_EQ(text.sheet->GetActiveIndex(), text.sheet->ResultToPageIndex(i));
    }
    // Entry 0 is the printer, kind 1, on text page 10 by the table above. Its tile is 11 because
    // the text sheet skips tile 10.
    EXPECT_EQ(text.sheet->GetPageImage(text.sheet->ResultToPageIndex(0)), 11);
}

// Two entries added from one page must be independent objects: an edit made while the first is
// selected may reach that entry only.
TEST(OutputSheet, WordTwiceThenAChangeOnTheFirstChangesOnlyIt)
{
    Rig rig(std::make_unique<CImageOutputs>());
    // Show takes a page index of the image sheet, not an output kind; page 7 is the Text Document
    // page, whose kind is 11.
    CPropertyPage* word = rig.Show(7);
    rig.Press(IDC_CHAIN_ADD);
    rig.Press(IDC_CHAIN_ADD);
    ASSERT_EQ(rig.outputs->m_Result.size(), 2u);
    rig.ClickEntry(0);
    // Looks the entry up on each call instead of keeping a pointer, because applying a page can
    // replace the selected entry with a copy and leave an old pointer dangling.
    auto linkOf = [&](int i) {
        return dynamic_cast<CWordOptions*>(rig.outputs->m_Result[size_t(i)].get())->m_bLinkToFile;
    };
    // "Link to file" is read when the page is next applied, by "Copy" or by another page.
    Click(word, IDC_OFFICE_LINK);
    EXPECT_EQ(linkOf(0), 0);
    dynamic_cast<CPageOutput*>(word)->ApplyAndNotify();
    EXPECT_EQ(linkOf(0), 1);
    EXPECT_EQ(linkOf(1), 0);
    // Calling back() on an empty vector is undefined, so the test stops here if the apply told the
    // parent nothing.
    ASSERT_FALSE(rig.parent.descriptions.empty());
    EXPECT_TRUE(rig.parent.descriptions.back().startsWith("Output > "));
    EXPECT_EQ(rig.parent.tabs.back(), 2);
}

// Drives three pages of one sheet in turn. The rule common to the FTP firewall and mail fields is
// that disabling a field keeps its text, so a user can switch an option off and on without typing
// again.
TEST(OutputPages, TheFtpMailAndWindowPagesEnableByTheirSettings)
{
    Rig rig(std::make_unique<CImageOutputs>());
    CPropertyPage* ftp = rig.Show(0);
    // The anonymous box follows the user name as it is typed: it is enabled for "anonymous" and
    // disabled again for another name such as "alice".
    TypeInto(ftp, IDC_FTP_USER, "anonymous");
    EXPECT_TRUE(Enabled(ftp, IDC_FTP_ANONYMOUS));
    TypeInto(ftp, IDC_FTP_USER, "alice");
    EXPECT_FALSE(Enabled(ftp, IDC_FTP_ANONYMOUS));
    // The first click turns the firewall on so that the host field accepts typing, and the second
    // turns it off. The checks that follow then see five disabled fields with "gate" still in
    // place.
    Click(ftp, IDC_FTP_FIREWALL);
    TypeInto(ftp, IDC_FTP_FW_HOST, "gate");
    Click(ftp, IDC_FTP_FIREWALL);
    for (int id : {IDC_FTP_FW_HOST, IDC_FTP_FW_USER, IDC_FTP_FW_PORT, IDC_FTP_FW_PASSWORD, IDC_FTP_FW_TYPE})
        EXPECT_FALSE(Enabled(ftp, id)) << id;
    EXPECT_EQ(Item<QLineEdit>(ftp, IDC_FTP_FW_HOST)->text(), "gate");
    // The hostname is in the options although the firewall is off and the test makes no
    // ApplyAndNotify call, unlike the Word test, where the link setting waits for one.
    EXPECT_EQ(rig.outputs->GetFTPOptions()->m_strFirewallHostname, "gate");
    // Plain FTP is the user's choice, and the page says what it means while it is made.
    auto* notice = Item<QLabel>(ftp, IDC_FTP_PLAIN_NOTICE);
    EXPECT_EQ(notice->text(), "Passwords only over TLS.");
    Click(ftp, IDC_FTP_ALLOW_PLAIN);
    EXPECT_EQ(rig.outputs->GetFTPOptions()->m_bAllowPlainFtp, 1);
    EXPECT_EQ(notice->text(), "Passwords may go in clear.");
    SaveScreenshot(rig.parent.GetSafeHwnd(), "FtpPagePlainAllowed.png");
    // The second click undoes the first, which shows that both the stored flag and the notice
    // follow the box in both directions.
    Click(ftp, IDC_FTP_ALLOW_PLAIN);
    EXPECT_EQ(rig.outputs->GetFTPOptions()->m_bAllowPlainFtp, 0);
    EXPECT_EQ(notice->text(), "Passwords only over TLS.");

    CPropertyPage* mail = rig.Show(2);
    // The preset choice comes before the typing because the prompt choice below disables these
    // fields, and a disabled line edit takes no typed keys.
    Click(mail, IDC_MAIL_PRESET);
    TypeInto(mail, IDC_MAIL_TO, "bob@example.org");
    Click(mail, IDC_MAIL_PROMPT);
    for (int id : {IDC_MAIL_FROM, IDC_MAIL_TO, IDC_MAIL_CC, IDC_MAIL_SUBJECT, IDC_MAIL_BODY})
        EXPECT_FALSE(Enabled(mail, id)) << id;
    EXPECT_EQ(Item<QLineEdit>(mail, IDC_MAIL_TO)->text(), "bob@example.org");

    CPropertyPage* window = rig.Show(6);
    // The order matters: the position in this array is also the SelectionMethod value expected in
    // the options. Position 4, the special window, is the only one that enables the program
    // buttons.
    const int selections[] = {IDC_WIN_STATIC, IDC_WIN_DYNAMIC, IDC_WIN_LIST, IDC_WIN_ACTIVE, IDC_WIN_SPECIAL};
    for (int i = 0; i < 5; ++i) {
        Click(window, selections[i]);
        for (int id : {IDC_APP_WORD, IDC_APP_EXCEL, IDC_APP_VISIO})
            EXPECT_EQ(Enabled(window, id), i == 4) << "selection " << i;
        EXPECT_EQ(rig.outputs->GetWindowOptions()->SelectionMethod, i);
    }
}

// A stored program that the page offers is simply checked. One that it doesn't offer gets an extra
// button of its own, which appears only while that program is the stored one.
TEST(OutputPages, TheWindowPageOffersTheDesktopsProgramsAndAStoredOtherOneOnlyAsItIs)
{
    // The texts are compared raw, so the ampersands that mark the keyboard shortcuts belong to
    // them. The first five are selection methods and the last five are programs.
    const QStringList offered = {"&Static Selection", "&Dynamic Selection", "&Window List",
                                 "&Active Window",    "S&pecial Window",    "Text Document",
                                 "Spreadsheet",       "Presentation",       "Drawing",
                                 "GIMP"};
    // Each case sets exactly one of extra and checked: an offered program names the button to find
    // checked, and a lacking one is itself the checked button.
    const struct
    {
        int stored;
        const char* extra; // the radio shown beside the offered ones, checked
        const char* checked;
    } cases[] = {{1, nullptr, "Spreadsheet"},
                 {8, nullptr, "GIMP"},
                 {2, "Outlook\n(not available on Linux)", nullptr},
                 {7, "OneNote\n(not available on Linux)", nullptr}};
    for (const auto& c : cases) {
        auto outputs = std::make_unique<CImageOutputs>();
        // Method 4 is the special window, the choice under which the program buttons are enabled.
        // Both settings are made before the rig takes the list, so the page reads them when it is
        // first shown.
        outputs->GetWindowOptions()->SelectionMethod = 4;
        outputs->GetWindowOptions()->MSOfficeWindow = c.stored;
        Rig rig(std::move(outputs));
        CPropertyPage* page = rig.Show(6);
        QStringList shown;
        QStringList checked;
        // findChildren also returns hidden buttons, so the extra ones that don't apply are
        // filtered out. isVisibleTo asks only about visibility within the page, whatever the state
        // of the windows around it.
        for (QRadioButton* radio : page->GetSafeHwnd()->findChildren<QRadioButton*>()) {
            if (!radio->isVisibleTo(page->GetSafeHwnd()))
                continue;
            shown << radio->text();
            if (radio->isChecked())
                checked << radio->text();
            // Each caption is whole on the page; a lacking program's is on one line in the tip.
            EXPECT_LE(radio->sizeHint().width(), radio->width()) << radio->text().toStdString();
            if (c.extra && radio->text() == c.extra)
                EXPECT_EQ(radio->toolTip(), QString(c.extra).replace('\n', ' '));
        }
        // The delay's label, number and slider show whole too.
        for (QLabel* label : page->GetSafeHwnd()->findChildren<QLabel*>())
            if (label->isVisibleTo(page->GetSafeHwnd()))
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        for (QLineEdit* edit : page->GetSafeHwnd()->findChildren<QLineEdit*>())
            EXPECT_LT(edit->fontMetrics().horizontalAdvance(QStringLiteral("6000")), edit->width());
        for (QSlider* slider : page->GetSafeHwnd()->findChildren<QSlider*>())
            EXPECT_GE(slider->width(), 100);
        QStringList expected = offered;
        if (c.extra)
            expected << c.extra;
        // findChildren gives no order that matches the expected list, so both sides are sorted and
        // only the set of captions is compared.
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected) << c.stored;
        // This list is not sorted, so the method's button has to precede the program's among the
        // page's children. Two buttons are checked at once because methods and programs are
        // separate choices: stored 1 gives "S&pecial Window" and "Spreadsheet".
        EXPECT_EQ(checked, (QStringList{"S&pecial Window", c.checked ? c.checked : c.extra}));
        if (c.stored == 2)
            SaveScreenshot(rig.parent.GetSafeHwnd(), "WindowPageStoredOutlook.png");
        // The page's exchange leaves the stored program as it was.
        dynamic_cast<CPageOutput*>(page)->ApplyAndNotify();
        EXPECT_EQ(rig.outputs->GetWindowOptions()->MSOfficeWindow, c.stored);
    }
}

// The page must show a usable format whatever extension was stored, and an entry added from it
// must carry the shown extension rather than the stored one.
TEST(OutputPages, TheTextFilePageKeepsHtmlAndTurnsOtherFormatsIntoTxt)
{
    // Each tuple is the stored extension, the one shown and the number of rows. "doc" becomes
    // "txt" in a list of one, while "htm" and "html" each keep their own spelling and have a
    // second row beside them.
    for (auto [stored, shown, rows] : {std::tuple{"doc", "txt", 1}, std::tuple{"htm", "htm", 2},
                                       std::tuple{"html", "html", 2}, std::tuple{"txt", "txt", 1}}) {
        auto outputs = std::make_unique<CTextOutputs>();
        auto* file = dynamic_cast<CTextFile*>(outputs->GetFileOutput());
        ASSERT_NE(file, nullptr);
        // The extension is set before the rig exists because the page picks its list rows from it.
        // The pointer would outlive the move below, since moving a unique_ptr doesn't move the
        // object.
        file->m_NameTemplate.Extension = stored;
        Rig rig(std::move(outputs));
        CPropertyPage* page = rig.Show(4);
        auto* list = Item<QListWidget>(page, IDC_OUT_TYPES);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), rows) << stored;
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), shown) << stored;
        rig.Press(IDC_CHAIN_ADD);
        auto* added = dynamic_cast<CTextFile*>(rig.outputs->m_Result.back().get());
        EXPECT_EQ(added->m_NameTemplate.Extension, shown) << stored;
    }
}

TEST(OutputPages, TheNamingTextFollowsTheMethod)
{
    // The index is the FileNamingMethod: 0 prompts, 1 shows the fixed name after a colon, 2 is
    // automatic, and 3 leaves the text empty.
    const char* const texts[] = {"Prompt for File Name", "Fixed File Name : shot", "Automatic File Name", ""};
    for (int method = 0; method < 4; ++method) {
        auto outputs = std::make_unique<CImageOutputs>();
        auto* file = dynamic_cast<CImageFile*>(outputs->GetFileOutput());
        file->m_NameTemplate.FileNamingMethod = method;
        file->m_NameTemplate.Filename = "shot";
        Rig rig(std::move(outputs));
        CPropertyPage* page = rig.Show(4);
        EXPECT_EQ(Item<QLineEdit>(page, IDC_OUT_NAMING)->text(), texts[method]) << method;
        // An empty folder became the documents capture folder.
        EXPECT_FALSE(file->m_NameTemplate.Directory.isEmpty());
    }
}

TEST(OutputPages, TheImageFilePageStoresTheTypeAndTheTickedDepth)
{
    Rig rig(std::make_unique<CImageOutputs>());
    CPropertyPage* page = rig.Show(4);
    auto* types = Item<CFileTypeListCtrl>(page, IDC_OUT_TYPES);
    ASSERT_NE(types, nullptr);
    // Finds a row by the extension in column 0, so the test doesn't depend on the order of the
    // types. It returns -1 when there is none, and topLevelItem then gives null.
    auto rowOf = [types](const QString& ext) {
        for (int i = 0; i < types->GetItemCount(); ++i)
            if (types->GetItemText(i, 0) == ext)
                return i;
        return -1;
    };
    // PNG offers every depth; "16(4)" then Add chains a file output of depth 4.
    types->setCurrentItem(types->topLevelItem(rowOf("png")));
    for (int id : {IDC_DEPTH_1, IDC_DEPTH_4, IDC_DEPTH_8, IDC_DEPTH_24})
        EXPECT_TRUE(Enabled(page, id)) << id;
    // The deepest depth starts out ticked for PNG, so the click on 4 below is a real change and
    // the entry's depth can't be right by default.
    EXPECT_TRUE(Item<QRadioButton>(page, IDC_DEPTH_24)->isChecked());
    Click(page, IDC_DEPTH_4);
    rig.Press(IDC_CHAIN_ADD);
    auto* added = dynamic_cast<CImageFile*>(rig.outputs->m_Result.back().get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_NameTemplate.Extension, "png");
    EXPECT_EQ(added->m_nImageColorDepth, 4);
    // GIF has no 24 bits: its deepest, 8, is ticked and goes to the selected entry.
    types->setCurrentItem(types->topLevelItem(rowOf("gif")));
    EXPECT_FALSE(Enabled(page, IDC_DEPTH_24));
    EXPECT_TRUE(Item<QRadioButton>(page, IDC_DEPTH_8)->isChecked());
    // The selected entry was replaced by a copy of the page's output.
    added = dynamic_cast<CImageFile*>(rig.outputs->m_Result.back().get());
    // Still one entry: choosing GIF changed the selected one in place of adding another.
    ASSERT_EQ(rig.outputs->m_Result.size(), 1u);
    EXPECT_EQ(added->m_NameTemplate.Extension, "gif");
    EXPECT_EQ(added->m_nImageColorDepth, 8);
    // Depth 32 has no control on this page at all, whereas a depth that a type lacks has a
    // disabled one.
    EXPECT_EQ(page->GetDlgItem(IDC_DEPTH_32), nullptr);
}

// Logout on a profile read back from its settings: the page says "Not authorized" and the token
// is gone from the keyring (a private Secret Service), not just from the page's object.
TEST(OutputPages, LogoutForgetsTheAccountAndTakesTheTokenOutOfTheKeyring)
{
    QString reason;
    // The private keyring has to run before the first Save, which puts the token there. The reason
    // text tells why a session could not start.
    ASSERT_TRUE(testsupport::StartKeyringSession(reason)) << reason.toStdString();
    const QString key = "Software\\Quorvex 9\\Quorvex\\Test\\LogoutOutputs";
    // The last part of the reference is the account name, so it must match the user set below for
    // the lookups to find the token.
    const QString reference = "keyring:flickr-token:carol";
    {
        // This list is destroyed at the end of the block, so what the next one holds can only have
        // come from the stored settings and the keyring.
        CImageOutputs saved;
        CFlickrOptions* flickr = FlickrOf(saved);
        flickr->m_strUser = "carol";
        flickr->m_strToken = "secret-token";
        ASSERT_TRUE(saved.Save(key));
    }
    // Proves that the token was stored at all; without this the check that it is gone after the
    // logout would pass for the wrong reason. The fallback text makes a missing entry readable in
    // the failure message.
    ASSERT_EQ(secretstore::Lookup(reference).value_or("(none)"), "secret-token");
    auto outputs = std::make_unique<CImageOutputs>();
    ASSERT_TRUE(outputs->Load(key));
    // The pointer is kept across the move into the rig and used after the logout. That holds
    // because no chain entry is clicked here, which would bind the page to a fresh copy.
    CFlickrOptions* flickr = FlickrOf(*outputs);
    ASSERT_EQ(flickr->m_strToken, "secret-token");
    Rig rig(std::move(outputs));
    CPropertyPage* page = rig.Show(10);
    EXPECT_EQ(Item<QLabel>(page, IDC_FLICKR_USER)->text(), "carol");
    Click(page, IDC_FLICKR_LOGOUT);
    EXPECT_EQ(Item<QLabel>(page, IDC_FLICKR_USER)->text(), "Not authorized");
    EXPECT_TRUE(flickr->m_strToken.isEmpty());
    EXPECT_TRUE(flickr->m_strUser.isEmpty());
    EXPECT_FALSE(secretstore::Lookup(reference).has_value());
    // Shown again, the page still says so; saved and read back, so does the profile.
    rig.Show(0);
    rig.Show(10);
    EXPECT_EQ(Item<QLabel>(page, IDC_FLICKR_USER)->text(), "Not authorized");
    // Saves over the same key that held the account, then reads into a new list, so a leftover
    // user or token from the first save would show up.
    ASSERT_TRUE(rig.outputs->Save(key));
    CImageOutputs reread;
    ASSERT_TRUE(reread.Load(key));
    EXPECT_TRUE(FlickrOf(reread)->m_strUser.isEmpty());
    EXPECT_TRUE(FlickrOf(reread)->m_strToken.isEmpty());
}

TEST(OutputPages, TheNoOptionsBannerEndsTenPixelsShortOfTheSheetsEdge)
{
    Rig rig(std::make_unique<CImageOutputs>());
    // Page 12 of the image sheet is the Clipboard page, one of those without options.
    auto* page = dynamic_cast<CPageOutputNoOptions*>(rig.Show(12));
    ASSERT_NE(page, nullptr);
    QWidget* sheet = rig.sheet->GetSafeHwnd();
    // The wide size comes first and the narrow one second, so a banner that grows with the sheet
    // but doesn't shrink back is caught.
    for (int width : {900, 700}) {
        rig.parent.GetSafeHwnd()->resize(width, 640);
        sheet->resize(width, 600);
        // Resizing may leave layout work queued, so the events are processed before the edges are
        // measured.
        QApplication::processEvents();
        // Both right edges are turned into screen coordinates because the two widgets measure from
        // different origins. At width 900 the banner has to end at 890 within the sheet.
        const int right = sheet->mapToGlobal(QPoint(sheet->width(), 0)).x();
        const int bannerRight = page->Banner->mapToGlobal(QPoint(page->Banner->width(), 0)).x();
        EXPECT_EQ(right - bannerRight, 10) << width;
    }
}

// "&Option..." on the image file page: the caption dialog edits a copy of the name template;
// OK puts it back and applies the page (the selected entry takes it), Cancel changes nothing.
// On the text file page OK puts it back without touching the chain.
TEST(OutputPages, TheOptionButtonEditsTheNameTemplateInTheCaptionDialog)
{
    // The steps for both blocks below. They build on each other: the first picks the automatic
    // caption, and the second finds the prefix controls enabled only because of that.
    auto makeAutomatic = std::vector<std::function<void(QWidget*)>>{
        [](QWidget* d) {
            // Asked for a name: the automatic parts are off, the fixed text too.
            EXPECT_FALSE(Named<QCheckBox>(d, "Prefix")->isEnabled());
            EXPECT_FALSE(Named<QLineEdit>(d, "Fixed caption text")->isEnabled());
            QTest::mouseClick(Named<QRadioButton>(d, "Automatic caption"), Qt::LeftButton);
        },
        [](QWidget* d) {
            EXPECT_TRUE(Named<QCheckBox>(d, "Prefix")->isEnabled());
            // A click toggles, so it is made only when the box is unticked; otherwise it would
            // switch the prefix off.
            if (!Named<QCheckBox>(d, "Prefix")->isChecked())
                QTest::mouseClick(Named<QCheckBox>(d, "Prefix"), Qt::LeftButton);
            EXPECT_TRUE(Named<QLineEdit>(d, "Text:")->isEnabled());
            QLineEdit* prefix = Named<QLineEdit>(d, "Text:");
            // Selecting the old text first makes the typed "shot" replace it instead of being
            // inserted into it.
            prefix->selectAll();
            QTest::keyClicks(prefix, "shot");
            // Choosing "4" digits (Home, then three down) stores index 3.
            QComboBox* digits = Named<QComboBox>(d, "Digits");
            QTest::keyClick(digits, Qt::Key_Home);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(digits, Qt::Key_Down);
            EXPECT_EQ(digits->currentText(), "4");
            EXPECT_TRUE(Named<QLineEdit>(d, "Sample:")->text().contains("shot"));
            SaveScreenshot(d, "CaptionDialog.png");
        },
        [](QWidget* d) { QTest::mouseClick(Named<QPushButton>(d, "OK"), Qt::LeftButton); },
    };
    {
        auto outputs = std::make_unique<CImageOutputs>();
        // Method 0 prompts for a name. It differs from both the fixed caption that is cancelled
        // and the automatic one that is accepted, so each outcome can be told apart.
        dynamic_cast<CImageFile*>(outputs->GetFileOutput())->m_NameTemplate.FileNamingMethod = 0;
        Rig rig(std::move(outputs));
        // A click on a chain entry binds the page to a fresh copy, so the page's output is
        // looked up each time.
        auto file = [&rig] { return dynamic_cast<CImageFile*>(rig.outputs->GetFileOutput()); };
        CPropertyPage* page = rig.Show(4);
        // Adding and then clicking the entry leaves it selected, which is what lets the accepted
        // dialog reach the chain as well as the page.
        rig.Press(IDC_CHAIN_ADD);
        rig.ClickEntry(0);
        {
            // The steps must be set up before the button is clicked, because a modal dialog holds
            // the click until it closes. The block ends this set before the next one is made.
            OnModalDialog cancel({[](QWidget* d) {
                QTest::mouseClick(Named<QRadioButton>(d, "Fixed caption"), Qt::LeftButton);
            }, [](QWidget* d) { QTest::mouseClick(Named<QPushButton>(d, "Cancel"), Qt::LeftButton); }});
            Click(page, IDC_OUT_OPTION);
            EXPECT_TRUE(cancel.finished());
        }
        // The fixed caption was chosen in the dialog before Cancel, yet the method is still 0:
        // only the dialog's copy had changed.
        EXPECT_EQ(file()->m_NameTemplate.FileNamingMethod, 0);
        OnModalDialog ok(makeAutomatic);
        Click(page, IDC_OUT_OPTION);
        EXPECT_TRUE(ok.finished());
        EXPECT_EQ(file()->m_NameTemplate.FileNamingMethod, 2);
        EXPECT_EQ(file()->m_NameTemplate.Prefix().m_strPrefix, "shot");
        EXPECT_EQ(file()->m_NameTemplate.Number().m_nDigits, 3);
        EXPECT_EQ(Item<QLineEdit>(page, IDC_OUT_NAMING)->text(), "Automatic File Name");
        // The entry is fetched after the dialog, as applying the page may have replaced it.
        auto* entry = dynamic_cast<CImageFile*>(rig.outputs->m_Result.at(0).get());
        EXPECT_EQ(entry->m_NameTemplate.FileNamingMethod, 2);
        EXPECT_EQ(entry->m_NameTemplate.Prefix().m_strPrefix, "shot");
    }
    {
        auto outputs = std::make_unique<CTextOutputs>();
        dynamic_cast<CTextFile*>(outputs->GetFileOutput())->m_NameTemplate.FileNamingMethod = 0;
        Rig rig(std::move(outputs));
        auto file = [&rig] { return dynamic_cast<CTextFile*>(rig.outputs->GetFileOutput()); };
        CPropertyPage* page = rig.Show(4);
        rig.Press(IDC_CHAIN_ADD);
        rig.ClickEntry(0);
        OnModalDialog ok(makeAutomatic);
        Click(page, IDC_OUT_OPTION);
        EXPECT_TRUE(ok.finished());
        // Here the two sides part: the page's output takes method 2, while the selected entry
        // checked below keeps 0, because this page doesn't apply itself after OK.
        EXPECT_EQ(file()->m_NameTemplate.FileNamingMethod, 2);
        EXPECT_EQ(Item<QLineEdit>(page, IDC_OUT_NAMING)->text(), "Automatic File Name");
        auto* entry = dynamic_cast<CTextFile*>(rig.outputs->m_Result.at(0).get());
        EXPECT_EQ(entry->m_NameTemplate.FileNamingMethod, 0);
    }
}

// The photo-service set combo: "[New set...]" asks for the set; OK with no title says string
// 160 and stays, a title is added and chosen, Cancel goes back to "[Don't add to a set]".
TEST(OutputPages, ANewSetIsAskedForAndOffered)
{
    Rig rig(std::make_unique<CImageOutputs>());
    CPropertyPage* page = rig.Show(10);
    auto* set = Item<QComboBox>(page, IDC_FLICKR_SET);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isEnabled());
    EXPECT_TRUE(Enabled(page, IDC_FLICKR_CLIPBOARD));
    // Home selects "[Don't add to a set]" at index 0 and Down moves to index 1, which opens the
    // dialog. The key press returns only once the dialog closes, so the steps must be in place
    // before this is called.
    auto chooseNewSet = [set] {
        QTest::keyClick(set, Qt::Key_Home);
        QTest::keyClick(set, Qt::Key_Down); // "[New set...]"
    };
    // Answers the message box that the empty title raises and records it for the checks below. It
    // has to exist before the dialog is opened, or nothing would close that box.
    testsupport::AnswerPrompts prompts;
    {
        // The first OK is pressed with an empty title. The dialog has to stay open after it, since
        // the next step types into the same dialog before the second OK.
        OnModalDialog create({
            [](QWidget* d) { QTest::mouseClick(Named<QPushButton>(d, "OK"), Qt::LeftButton); },
            [](QWidget* d) {
                QTest::keyClicks(Named<QLineEdit>(d, "Title:"), "Holiday");
                SaveScreenshot(d, "CreateSetDialog.png");
            },
            [](QWidget* d) { QTest::mouseClick(Named<QPushButton>(d, "OK"), Qt::LeftButton); },
        });
        chooseNewSet();
        EXPECT_TRUE(create.finished());
    }
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    // Exactly one message: the empty title raised it and the OK with a title raised none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "You must input a title.");
    EXPECT_EQ(set->currentText(), "Holiday");
    // The two fixed entries and "Holiday".
    EXPECT_EQ(set->count(), 3);
    {
        OnModalDialog cancel({[](QWidget* d) {
            QTest::mouseClick(Named<QPushButton>(d, "Cancel"), Qt::LeftButton);
        }});
        chooseNewSet();
        EXPECT_TRUE(cancel.finished());
    }
    // Cancel selects index 0 and not "Holiday", although that set was chosen before the dialog was
    // opened again.
    EXPECT_EQ(set->currentIndex(), 0);
}
