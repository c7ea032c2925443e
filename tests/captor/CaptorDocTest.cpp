// The capture profile document through its template, frame and file commands: profiles of every
// mode survive a save and an open byte for byte, Save As proposes the profiles folder and never
// replaces a file unasked, closing a modified profile asks once and records the answer, damaged
// and foreign files are refused with a message, a save that fails says why, and replacing the
// profile frees the old one.

#include "captor/CCaptorDoc.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/AppProfile.h"
#include "settings/DataFolder.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace captor_ids;
using testsupport::AnswerPrompts;
using testsupport::ChooseFile;
using testsupport::TempPath;

namespace {

constexpr UINT kProfileTemplate = 181;

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fatal assertion needs a function returning void, and it leaves just this helper, not the
// calling test. The file is closed on return, so the bytes can be read back at once.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

PromptAnswer Answer(int result)
{
    PromptAnswer a;
    a.result = result;
    return a;
}

// A mode other than Image or Text gives a video profile.
std::unique_ptr<CCapture> MakeProfile(int mode)
{
    std::unique_ptr<CCapture> profile;
    if (mode == CaptureMode::Image)
        profile = std::make_unique<CImageCapture>();
    else if (mode == CaptureMode::Text)
        profile = std::make_unique<CTextCapture>();
    else
        profile = std::make_unique<CVideoCapture>();
    // Values away from the defaults, so that a load that fell back on them would show.
    profile->Description = "Desk shots";
    profile->Input = mode == CaptureMode::Text ? TextInput::Color : 3;
    profile->VirtualKey = 0x7B;
    // A fraction with no exact decimal or binary form, so digits lost between memory and the
    // file's text would show up when the files are compared.
    profile->StopOptions.Repeat.Span = 1.0 / 1440;
    return profile;
}

// Each test gets its own application object with one document template, and drives the document
// through the same commands and messages a user's actions would send.
class CaptorDoc : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before a document exists, so that what the documents store goes under a key of the
        // tests' own.
        m_app.SetRegistryKey("Quorvex Test");
        m_template = new CSingleDocTemplate(kProfileTemplate, CCaptorDoc::GetThisClass(),
                                            CCaptorMainFrame::GetThisClass(),
                                            CCaptorView::GetThisClass());
        // From here the application holds the template; the fixture keeps the pointer for its
        // helpers and does not delete it.
        m_app.AddDocTemplate(m_template);
    }
    void TearDown() override
    {
        AnswerPrompts quiet; // whatever is still asked on the way out gets the safe answer
        // There is no main window if the test opened no document or has already closed its frame.
        if (m_app.m_pMainWnd)
            m_app.m_pMainWnd->DestroyWindow();
        // Objects released with deleteLater go only when the event loop delivers the request, and
        // no loop runs here. Delivering it by hand frees them while the application object still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty path makes a new, untitled profile. The result is null if the file is refused, as
    // the cast passes a null through.
    CCaptorDoc* Open(const QString& path)
    {
        return dynamic_cast<CCaptorDoc*>(m_template->OpenDocumentFile(path, FALSE));
    }
    // Asks the template afresh, which matters after a close, when a pointer kept from before may
    // point to a freed document. Null means that no document is open.
    CCaptorDoc* Current() const
    {
        return m_template->GetDocuments().isEmpty()
                   ? nullptr
                   : dynamic_cast<CCaptorDoc*>(m_template->GetDocuments().first());
    }
    // Sends the command the way a menu would. The result tells that it was handled, not that a
    // file was written, so tests of a failed save look at the path and the modified flag instead.
    static bool Command(CCaptorDoc* doc, UINT id) { return doc->OnCmdMsg(id, CN_COMMAND, nullptr); }

    CWinApp m_app;
    CSingleDocTemplate* m_template = nullptr;
};

class ProfileRoundTrip : public CaptorDoc, public testing::WithParamInterface<int>
{
};

TEST_P(ProfileRoundTrip, OpenThenSaveAsWritesTheSameFile)
{
    const int mode = GetParam();
    const QString original = TempPath("original.qvp");
    // The original is written without a document, which makes it an independent measure for what
    // the document writes later.
    ASSERT_TRUE(SaveCaptureProfileFile(original, MakeProfile(mode).get()));

    CCaptorDoc* doc = Open(original);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetCapture(), nullptr);
    EXPECT_EQ(doc->GetCapture()->Mode, mode);
    EXPECT_EQ(doc->GetCapture()->Description, "Desk shots");
    EXPECT_FALSE(doc->IsModified());

    const QString copy = TempPath("copy.qvp");
    AnswerPrompts prompts([&](const PromptRequest&) { return ChooseFile(copy); });
    ASSERT_TRUE(Command(doc, ID_FILE_SAVE_AS));
    ASSERT_EQ(prompts.asked.size(), 1u);
    const PromptRequest asked = prompts.asked.front();
    EXPECT_EQ(asked.kind, PromptRequest::SaveFile);
    // The proposal is the profiles folder and the untitled name even though this document already
    // has a path. It carries no extension; that is passed separately as the default one.
    EXPECT_EQ(asked.path, GetDataFolder(IDS_PROFILES_FOLDER) + "/Untitled Profile");
    EXPECT_EQ(asked.text, "Save As");
    EXPECT_EQ(asked.defaultExt, "qvp");
    EXPECT_TRUE(asked.filter.contains("*.qvp"));
    EXPECT_EQ(Bytes(copy), Bytes(original));
    // Save As moves the document over to the copy, so the plain Save further down must write there
    // and leave the original alone.
    EXPECT_EQ(doc->GetPathName(), copy);

    // Save writes to the document's own file without asking.
    doc->GetCapture()->Description = "Changed";
    // Writing to the profile's field does not tell the document about it, so the flag is set by
    // hand.
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(Command(doc, ID_FILE_SAVE));
    // Still the one prompt from Save As, so Save asked nothing.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(LoadCaptureProfileFile(copy)->Description, "Changed");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ProfileRoundTrip,
                         testing::Values(CaptureMode::Image, CaptureMode::Text, CaptureMode::Video),
                         [](const auto& info) {
                             // Takes Image as 1 and Text as 2, and calls the rest Video. Test
                             // names within a suite have to be unique, so a new mode needs a name
                             // of its own here.
                             return std::string(info.param == 1   ? "Image"
                                                : info.param == 2 ? "Text"
                                                                  : "Video");
                         });

TEST_F(CaptorDoc, ANewProfileIsAnImageProfileAndSaveAsAsksBeforeReplacingAFile)
{
    CCaptorDoc* doc = Open({});
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetCapture(), nullptr);
    EXPECT_EQ(doc->GetCapture()->Mode, CaptureMode::Image);
    EXPECT_EQ(doc->GetTitle(), "Quorvex");

    const QString existing = TempPath("existing.qvp");
    Write(existing, "someone else's file\n");
    // The handler below holds this by reference, so the same handler declines the replacement
    // first and accepts it once the value is changed.
    bool replace = false;
    AnswerPrompts prompts([&](const PromptRequest& r) {
        if (r.kind == PromptRequest::SaveFile)
            return ChooseFile(existing);
        return Answer(replace ? IDYES : IDNO);
    });
    // A new profile has no path, so Save has to ask for a name just as Save As does. After the
    // refusal either outcome is accepted, the command reported as unhandled or the path left
    // empty; what may not happen is that the document takes the path.
    EXPECT_FALSE(Command(doc, ID_FILE_SAVE) && !doc->GetPathName().isEmpty());
    ASSERT_EQ(prompts.Of(PromptRequest::YesNo).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::YesNo).front().text,
              existing + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(Bytes(existing), "someone else's file\n");
    EXPECT_TRUE(doc->GetPathName().isEmpty());

    replace = true;
    Command(doc, ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetPathName(), existing);
    // Loading gives null for a file that is not a profile, so this shows that the foreign text was
    // replaced and protects the next line.
    ASSERT_NE(LoadCaptureProfileFile(existing), nullptr);
    EXPECT_EQ(LoadCaptureProfileFile(existing)->Mode, CaptureMode::Image);
}

TEST_F(CaptorDoc, ASaveThatFailsSaysWhyAndTheProfileKeepsItsFile)
{
    const QString good = TempPath("good.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(good, MakeProfile(CaptureMode::Image).get()));
    CCaptorDoc* doc = Open(good);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // The folder "gone" is not created, so the file cannot be opened for writing and the system's
    // reason ends up in the message.
    const QString gone = TempPath("gone/copy.qvp");
    // Two kinds of prompt are expected here: the file dialog gets the unreachable path, and the
    // error message is simply confirmed.
    AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::SaveFile ? ChooseFile(gone) : Answer(IDOK);
    });
    Command(doc, ID_FILE_SAVE_AS);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u) << "the failure said nothing";
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).front().text,
              gone + " could not be saved: No such file or directory.");
    EXPECT_FALSE(QFile::exists(gone));
    // The new path may be taken over only after a successful write. The document also stays
    // modified, so closing it would still ask about the unsaved change.
    EXPECT_EQ(doc->GetPathName(), good);
    EXPECT_TRUE(doc->IsModified());
}

// One answer to the closing question and its expected effects. Yes, for example, closes the
// document, stores 0 as the modified value and writes the change to the file.
struct CloseCase
{
    const char* name;
    int answer;
    bool closes;
    int storedModified; // -1: nothing written
    bool saved;
};

class CloseModified : public CaptorDoc, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseModified, AsksOnceAndRecordsTheAnswer)
{
    const CloseCase& c = GetParam();
    const QString path = TempPath("desk.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(path, MakeProfile(CaptureMode::Image).get()));
    const QByteArray before = Bytes(path);
    CCaptorDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // The file holds 3 here, so a 5 found later can only come from this unsaved change.
    doc->GetCapture()->Input = 5;
    doc->SetModifiedFlag(TRUE);
    // Fetched before the close, while the document and its views are sure to exist.
    CFrameWnd* frame = doc->GetViews().first()->GetParentFrame();

    AnswerPrompts prompts([&](const PromptRequest&) { return Answer(c.answer); });
    // The message is handled before the call returns, question included. The deferred deletions
    // are then delivered, after which doc and frame may be gone, so the checks below go through
    // Current().
    frame->SendMessage(WM_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Current() == nullptr, c.closes);
    // The default of -1 stands for a value that was never written, as expected after Cancel.
    EXPECT_EQ(int(appprofile::GetProfileInt("CaptorDoc", "Modified", -1)), c.storedModified);
    if (c.saved)
        EXPECT_EQ(LoadCaptureProfileFile(path)->Input, 5);
    else
        EXPECT_EQ(Bytes(path), before);
    // This holds for No as well: the file keeps its 3, yet the capture remembered in the registry
    // has the 5 that was in use.
    if (c.closes) {
        // The profile as it was at closing is the last used capture.
        CImageCapture last;
        ASSERT_TRUE(last.Load(appprofile::ApplicationKey() + "\\LastUsedCapture"));
        EXPECT_EQ(last.Input, 5);
        EXPECT_EQ(last.Description, "Desk shots");
    } else {
        EXPECT_TRUE(Current()->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseModified,
                         testing::Values(CloseCase{"No", IDNO, true, 1, false},
                                         CloseCase{"Yes", IDYES, true, 0, true},
                                         CloseCase{"Cancel", IDCANCEL, false, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes a damaged file out of the bytes of a good one. A plain function pointer is enough, because
// the lambdas in the table capture nothing.
struct BadFile
{
    const char* name;
    QByteArray (*make)(const QByteArray& good);
};

// Nesting(2) gives <K0><K1></K1></K0>. The tags match at every depth, so the depth is what this
// case tests, not broken syntax.
QByteArray Nesting(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "<K" + QByteArray::number(i) + ">";
    for (int i = depth - 1; i >= 0; --i)
        text += "</K" + QByteArray::number(i) + ">";
    return text;
}

// The cases range from files that are no profile at all to ones with a single wrong detail. The
// binary sample states its length of 16 because it contains zero bytes, at the first of which a
// plain string would end.
const BadFile kBadFiles[] = {
    {"Empty", [](const QByteArray&) { return QByteArray(); }},
    {"Text", [](const QByteArray&) { return QByteArray("just some words\n"); }},
    {"Binary", [](const QByteArray&) { return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
    {"CutInHalf", [](const QByteArray& good) { return good.left(good.size() / 2); }},
    {"CutAtTheEnd", [](const QByteArray& good) { return good.left(good.size() - 9); }},
    {"AnotherRoot",
     [](const QByteArray& good) { return QByteArray(good).replace("Profile>", "Painting>"); }},
    {"UnknownMode",
     [](const QByteArray& good) {
         QByteArray bad = good;
         const qsizetype at = bad.indexOf("<Mode>");
         // Replaces seven characters, the six of the tag and the first of its value, so the file
         // keeps its length and its structure and differs just in the mode.
         return at < 0 ? QByteArray() : bad.replace(at, 7, "<Mode>7");
     }},
    {"TooDeep", [](const QByteArray&) { return Nesting(400); }},
};

class DamagedFile : public CaptorDoc, public testing::WithParamInterface<BadFile>
{
};

TEST_P(DamagedFile, IsRefusedWithAMessageAndTheProfileStays)
{
    const QString good = TempPath("good.qvp");
    ASSERT_TRUE(SaveCaptureProfileFile(good, MakeProfile(CaptureMode::Video).get()));
    CCaptorDoc* doc = Open(good);
    ASSERT_NE(doc, nullptr);
    // Kept to compare the pointer later: the document must still hold this very profile, not a
    // reloaded equal one.
    CCapture* profile = doc->GetCapture();

    const QString bad = TempPath("bad.qvp");
    Write(bad, GetParam().make(Bytes(good)));
    AnswerPrompts prompts;
    EXPECT_EQ(Open(bad), nullptr);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).front().text,
              "Failed to open document.\n\n" + bad + ": the file holds no capture profile, or a "
                                                     "damaged one");
    // A single document template reuses the open document for the next file. The new file
    // therefore has to be read and accepted before the current profile is given up, or a refused
    // file would cost the user the open one.
    ASSERT_EQ(Current(), doc);
    EXPECT_EQ(doc->GetCapture(), profile);
    EXPECT_EQ(profile->Mode, CaptureMode::Video);
    EXPECT_EQ(profile->Description, "Desk shots");
    EXPECT_EQ(doc->GetPathName(), good);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptorDoc, SetCaptureKeepsTheSameProfileAndFreesAReplacedOne)
{
    CCaptorDoc* doc = Open({});
    ASSERT_NE(doc, nullptr);
    CCapture* first = doc->GetCapture();
    // Setting the profile the document already holds must not free it; otherwise the document
    // would keep a dangling pointer and the read of Mode below would touch freed memory.
    doc->SetCapture(first);
    ASSERT_EQ(doc->GetCapture(), first);
    EXPECT_EQ(first->Mode, CaptureMode::Image); // still alive: the sanitizer would say otherwise
    auto* text = new CTextCapture;
    // The document takes ownership of the new profile and frees the first one, so the pointer kept
    // in first must not be used from here on.
    doc->SetCapture(text);
    EXPECT_EQ(doc->GetCapture(), text);
    EXPECT_EQ(doc->GetCapture()->Mode, CaptureMode::Text);
}

} // namespace
