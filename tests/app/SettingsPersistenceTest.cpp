// What the program keeps between runs: the look values, the recent files of each template and
// each frame's placement in its own section; and how the templates take files.

#include "app/CMutiTypeSingleDocTemplate.h"
#include "app/Ids.h"
#include "drawing/CObj.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QWidget>

using namespace app_ids;

namespace {

using Restart = apptest::AppFixture<CQuorvexApp>;

// Sections are appended to this key with a backslash, so "Draw" is read from Software\Quorvex
// 9\Quorvex\Draw under the current user's root.
const QString kAppKey = "Software\\Quorvex 9\\Quorvex";

// Reads the store itself instead of asking the program, so it also works between Shutdown and the
// next Start. An absent value comes back as an empty optional, which is how the tests show that
// something was never written.
std::optional<registry::Value> stored(const QString& section, const QString& name)
{
    return registry::QueryValue(registry::Root::CurrentUser, kAppKey + "\\" + section, name);
}

TEST_F(Restart, LookValuesComeBackAndShowKeyTipsIsNeverWritten)
{
    Start({"-s"});
    // The first start finds no look stored, so these are the defaults.
    EXPECT_EQ(app->ApplicationLook, int(ID_VIEW_APPLOOK_2007_BLACK));
    EXPECT_EQ(app->LookColor, -1);
    app->LookColor = 0x00123456;
    // The look is changed through its command handler after LookColor was set. The colour expected
    // in the store is still 0x00123456, so changing the look must leave it alone.
    app->OnApplicationLook(ID_VIEW_APPLOOK_2007_AQUA);
    app->ShowToolTips = FALSE;
    app->ShowKeyTips = FALSE;
    Shutdown();

    // Stops the test here if nothing was written, because the next line dereferences the optional.
    ASSERT_TRUE(stored("Settings", "ApplicationLook").has_value());
    EXPECT_EQ(stored("Settings", "ApplicationLook")->number, ID_VIEW_APPLOOK_2007_AQUA);
    EXPECT_EQ(stored("Settings", "LookColor")->number, 0x00123456u);
    EXPECT_EQ(stored("Settings", "ShowToolTips")->number, 0u);
    // The test never touches this value or the two of the Draw section, so their defaults must be
    // written at exit too. The pen colour is ARGB: alpha FF, red FF, green 30, blue 00.
    EXPECT_EQ(stored("Settings", "bShowToolTipDescr")->number, 1u);
    EXPECT_FALSE(stored("Settings", "ShowKeyTips").has_value());
    EXPECT_EQ(stored("Draw", "Color")->number, 0xFFFF3000u);
    EXPECT_EQ(stored("Draw", "Wire")->number, 1u);

    // A key-tips switch set in the store takes effect at the next start and stays as it is.
    registry::SetValue(registry::Root::CurrentUser, kAppKey + "\\Settings", "ShowKeyTips",
                       registry::Value::Dword(0));
    Start({"-s"});
    EXPECT_EQ(app->ApplicationLook, int(ID_VIEW_APPLOOK_2007_AQUA));
    EXPECT_EQ(app->LookColor, 0x00123456);
    EXPECT_FALSE(app->ShowToolTips);
    EXPECT_FALSE(app->ShowKeyTips);
    // Changed in memory only. The 0 found in the store after the exit shows that the switch is
    // read at start but not written back.
    app->ShowKeyTips = TRUE;
    Shutdown();
    EXPECT_EQ(stored("Settings", "ShowKeyTips")->number, 0u);
}

TEST_F(Restart, EachTemplateKeepsItsOwnRecentFilesUnderItsDocumentName)
{
    Start({"-s"});
    // The list keeps ten entries with the newest first, so after twelve additions p12 is in front,
    // p3 is tenth, and p1 and p2 have dropped out.
    for (int i = 1; i <= 12; ++i)
        app->ProfileTemplate->GetRecentFileList()->Add(QString("/profiles/p%1.qvp").arg(i));
    app->PainterTemplate->GetRecentFileList()->Add("/pictures/shot.png");
    EXPECT_EQ(app->ProfileTemplate->RecentFileBaseId, ID_FILE_MRU_FILE1);
    Shutdown();

    // Stored names count from File1 while the list counts from 0, so File10 here is index 9 after
    // the restart.
    EXPECT_EQ(stored("Quorvex", "File1")->text, "/profiles/p12.qvp");
    EXPECT_EQ(stored("Quorvex", "File10")->text, "/profiles/p3.qvp");
    EXPECT_FALSE(stored("Quorvex", "File11").has_value());
    EXPECT_EQ(stored("Quorvex Painter", "File1")->text, "/pictures/shot.png");
    EXPECT_FALSE(stored("Quorvex WordPad", "File1").has_value());

    Start({"-s"});
    CRecentFileList* profiles = app->ProfileTemplate->GetRecentFileList();
    EXPECT_EQ(profiles->GetSize(), 10);
    EXPECT_EQ((*profiles)[0], "/profiles/p12.qvp");
    EXPECT_EQ((*profiles)[9], "/profiles/p3.qvp");
    EXPECT_EQ((*app->PainterTemplate->GetRecentFileList())[0], "/pictures/shot.png");
    // A slot that was never filled reads as an empty string.
    EXPECT_EQ((*app->WordPadTemplate->GetRecentFileList())[0], "");
}

TEST_F(Restart, UnregisteringTheServerLeavesTheRecentFilesAlone)
{
    Start({"-s"});
    app->ProfileTemplate->GetRecentFileList()->Add("/profiles/kept.qvp");
    Shutdown();
    Start({"-unregserver"});
    // This start only removes the registration, but the program object still has its lists. An
    // addition made now must not reach the store at Shutdown, or it would push kept.qvp out of
    // File1.
    app->ProfileTemplate->GetRecentFileList()->Add("/profiles/not-written.qvp");
    Shutdown();
    EXPECT_EQ(stored("Quorvex", "File1")->text, "/profiles/kept.qvp");
}

TEST_F(Restart, AFramesPlacementComesBackFromItsOwnSection)
{
    Start({});
    CFrameWnd* capture = app->GetCaptureMainFrame();
    ASSERT_NE(capture, nullptr);
    // Larger than the capture window's least size (its ribbon and panes), so it is kept as set.
    capture->GetSafeHwnd()->setGeometry(120, 90, 1240, 840);
    // The geometry is read back instead of repeating the numbers, so the comparison after the
    // restart uses what the window really got.
    const QRect placed = capture->GetSafeHwnd()->geometry();
    // Selects a different section just before the close. The frame has to switch to its own
    // section to save its placement; if it wrote to whichever section is current, WindowRect would
    // turn up under "Settings".
    app->SelectSettingsSection(SECTION_APPLICATION);
    capture->SendMessage(WM_CLOSE);
    ASSERT_TRUE(app->MainFrameList.isEmpty());
    // Checked before Shutdown, so the section must already exist once the frame has closed.
    EXPECT_TRUE(registry::KeyExists(registry::Root::CurrentUser, kAppKey + "\\Captor Settings"));
    EXPECT_FALSE(stored("Settings", "WindowRect").has_value());
    Shutdown();

    Start({});
    capture = app->GetCaptureMainFrame();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetSafeHwnd()->geometry(), placed);
    // The explorer has a section of its own and starts without a placement.
    app->ShowExplorerFrame();
    EXPECT_NE(app->ExplorerFrame->GetSafeHwnd()->geometry(), placed);
}

TEST_F(Restart, ThePreviewPenOfTheDrawSectionIsMadeAtStartAndWrittenBackAtExit)
{
    // Written before Start, because the pen is made from these values while the program starts.
    // The alpha of 80 shows that transparency survives as well.
    registry::SetValue(registry::Root::CurrentUser, kAppKey + "\\Draw", "Color",
                       registry::Value::Dword(0x8000FF00));
    registry::SetValue(registry::Root::CurrentUser, kAppKey + "\\Draw", "Wire",
                       registry::Value::Dword(0));
    Start({"-s"});
    ASSERT_NE(GetPreviewPen(), nullptr);
    Gdiplus::Color color;
    GetPreviewPen()->GetColor(&color);
    EXPECT_EQ(color.GetValue(), 0x8000FF00u);
    EXPECT_EQ(GetWireMode(), 0);
    SetPreviewPen(0xFF0000FF, 1);
    Shutdown();
    // The pen is gone after the exit, yet its last colour and wire mode must have reached the
    // store.
    EXPECT_EQ(GetPreviewPen(), nullptr);
    EXPECT_EQ(stored("Draw", "Color")->number, 0xFF0000FFu);
    EXPECT_EQ(stored("Draw", "Wire")->number, 1u);
}

// A path and how strongly the rich text template should claim it when no document is open under
// that path.
struct MatchCase
{
    const char* path;
    CDocTemplate::Confidence expected;
};

TEST_F(Restart, TheRichTextTemplateTakesWholeExtensionsInAnyCase)
{
    Start({"-s"});
    CDocTemplateEx<CMutiTypeSingleDocTemplate>* wordpad = app->WordPadTemplate;
    const MatchCase cases[] = {
        {"/docs/README.TXT", CDocTemplate::yesAttemptNative},
        {"/docs/letter.rtf", CDocTemplate::yesAttemptNative},
        {"/docs/old.Doc", CDocTemplate::yesAttemptNative},
        {"/docs/notes", CDocTemplate::yesAttemptForeign},    // no extension
        {"/docs/part.do", CDocTemplate::yesAttemptForeign},  // only a part of ".doc"
        {"/docs/x.txt.bak", CDocTemplate::yesAttemptForeign},
        {"/docs.txt/plain", CDocTemplate::yesAttemptForeign}, // a dot in a folder is no extension
    };
    for (const MatchCase& c : cases) {
        // A deliberately invalid pointer that is never dereferenced. It lets the null check prove
        // that MatchDocType clears the output when it finds no open document.
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(wordpad->MatchDocType(c.path, match), c.expected) << c.path;
        EXPECT_EQ(match, nullptr);
    }

    // An open document is found by its exact path only.
    CDocument* doc = wordpad->OpenDocumentFile({}, FALSE);
    ASSERT_NE(doc, nullptr);
    doc->SetPathName("/docs/Open.txt", FALSE);
    CDocument* match = nullptr;
    EXPECT_EQ(wordpad->MatchDocType("/docs/Open.txt", match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, doc);
    // Here match still holds doc from the call before, so the null check shows that a path
    // differing only in case resets it.
    EXPECT_EQ(wordpad->MatchDocType("/docs/open.txt", match), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(match, nullptr);
    // Opening an open file again activates its document; the name in other letters is another file.
    const QString notes = testsupport::TempPath("Notes.txt");
    // The two names differ only in case, so this needs a file system that tells them apart.
    for (const QString& path : {notes, testsupport::TempPath("notes.TXT")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words");
    }
    CDocument* opened = app->OpenDocumentFile(notes);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetDocTemplate(), wordpad);
    // The same pointer must come back, so no second document is made for a path that is already
    // open.
    EXPECT_EQ(app->OpenDocumentFile(notes), opened);
    CDocument* other = app->OpenDocumentFile(testsupport::TempPath("notes.TXT"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetPathName(), testsupport::TempPath("notes.TXT"));

    // The caller's path is untouched by the lower-casing.
    const QString path = "/docs/MIXED.Txt";
    wordpad->MatchDocType(path, match);
    EXPECT_EQ(path, "/docs/MIXED.Txt");
}

} // namespace
