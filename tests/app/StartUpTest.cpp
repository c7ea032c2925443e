// Start-up: the command line's switches and document argument, the start modes, the folders of
// the program's files and the system error texts.

#include "captor/CCaptorMainFrame.h"
#include "explorer/CExplorerMainFrame.h"
#include "editor/CPainterMainFrame.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureServices.h"
#include "controls/CProfilesBar.h"
#include "controls/ControlsServices.h"
#include "editor/EditorServices.h"
#include "capturewindows/EngineServices.h"
#include "outputs/OutputServices.h"
#include "platform/base/Ask.h"
#include "platform/registry/RegistryServices.h"
#include "recorder/RecorderServices.h"
#include "richtext/RichTextServices.h"
#include "settings/SettingsServices.h"
#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "platform/framework/Prompts.h"
#include "tests/common/AnswerPrompts.h"
#include "app/Ids.h"
#include "resources/Ids.h"
#include "drawing/CBoxObj.h"
#include "canvas/FCObjVectorLayer.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CView.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace app_ids;

namespace {

// Records the commands the switches run instead of running them.
class RecordingApp : public CQuorvexApp
{
public:
    // The command ids in the order in which start-up asked for them.
    std::vector<UINT> commands;
    // Replaces the step that would open windows. Returning TRUE reports success, so start-up
    // carries on to the next command of a line that runs several.
    BOOL RunStartCommand(UINT nID) override
    {
        commands.push_back(nID);
        return TRUE;
    }
};

// One command line and the exact list of command ids it must lead to.
struct SwitchCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QStringList arguments;
    std::vector<UINT> commands;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in a
// failure message instead of its raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the program fixture, built around RecordingApp, with the table's parameter, so each row
// gets a start of its own.
class StartSwitches : public apptest::AppFixture<RecordingApp>,
                      public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(StartSwitches, RunTheirCommandsInOrder)
{
    // Begins as FALSE, so the check fails unless Start reports success itself.
    BOOL ok = FALSE;
    Start(GetParam().arguments, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(app->commands, GetParam().commands);
}

// Batch processing, batch output and resource extraction each bring their own new profile, so "/O
// -r" lists ID_NEW_PROFILE twice. A line without any known letter falls back to a new profile, as
// "-q /z" and a bare dash do, but "-q -e" opens just the explorer. An s suppresses that fallback
// and nothing else: "-S -x" still runs what x asks for.
const SwitchCase kSwitchCases[] = {
    {"NoArgumentsOpenANewProfile", {}, {ID_NEW_PROFILE}},
    {"BatchProcessingThenExplorer", {"/x", "/e"}, {ID_NEW_PROFILE, ID_BATCH_PROCESSING, ID_SHOW_EXPLORER}},
    {"OnlyTheFirstLetterCounts", {"-Explorer"}, {ID_SHOW_EXPLORER}},
    {"AnyCase", {"/O", "-r"}, {ID_NEW_PROFILE, ID_BATCH_OUTPUT, ID_NEW_PROFILE, ID_EXTRACT_RESOURCE}},
    {"NewImageAndRichText", {"-I", "-t"}, {ID_NEW_IMAGE, ID_WORDPAD_NEW_DEFAULT}},
    {"UnknownLettersAreSkipped", {"-q", "/z"}, {ID_NEW_PROFILE}},
    {"UnknownLettersBesideAKnownOne", {"-q", "-e"}, {ID_SHOW_EXPLORER}},
    {"SOpensNothing", {"-s"}, {}},
    {"SWithAnotherSwitch", {"-S", "-x"}, {ID_NEW_PROFILE, ID_BATCH_PROCESSING}},
    {"ABareDashIsNoSwitch", {"-"}, {ID_NEW_PROFILE}},
};

// The last argument names each test after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(CommandLines, StartSwitches, testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

using StartUp = apptest::AppFixture<CQuorvexApp>;

TEST_F(StartUp, APlainStartOpensTheCaptureFrameAsMainWindow)
{
    BOOL ok = FALSE;
    Start({}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(app->MainFrameList.size(), 1);
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->MainFrameList[0]);
    ASSERT_NE(frame, nullptr);
    // The main window pointer, the frame list and GetCaptureMainFrame must all agree on the same
    // frame.
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowText(), "Quorvex");
    // After the start the current settings section is the capture frame's own.
    EXPECT_EQ(app->GetRegistryBase(), "Captor Settings");
    // Compares pointers: the program's recent file list is the profile template's list itself, not
    // a copy.
    EXPECT_EQ(app->m_pRecentFileList, app->ProfileTemplate->GetRecentFileList());
    EXPECT_EQ(app->GetCaptureMainFrame(), frame);
    EXPECT_GT(app->ScreenWidth, 0);
}

// Every hook through which a lower library reaches the program: each field of a library's
// <Library>Services struct has one row. The started program installs it (app/ProgramServices.cpp),
// or it is not built yet and names the issue that builds it. A new hook is one field and one row.
struct HookRow
{
    std::string name; // "<Library>Services.<field>"
    // Asks the services struct at the moment of the call. The table is built once and outlives
    // single starts, so a stored answer would go stale.
    std::function<bool()> installed;
    // With 0 the hook must be installed. Any other number turns the check round, and the hook must
    // then still be empty.
    int notBuiltIssue = 0;
};

// "registry::GetRegistryServices", "storeError" -> "RegistryServices.storeError"
std::string HookName(std::string getter, const char* field)
{
    // Keeps what follows the last colon, or the whole text if there is none; the next line then
    // drops three letters. "registry::GetRegistryServices" becomes "GetRegistryServices" and then
    // "RegistryServices". A getter therefore has to be named Get followed by its struct's name, or
    // the row will not match the declared field.
    getter = getter.substr(getter.rfind(':') == std::string::npos ? 0 : getter.rfind(':') + 1);
    return getter.substr(3) + "." + field;
}

// Takes the name and the check from the same tokens, so the two cannot drift apart. The field has
// to convert to bool, as a std::function or a pointer does.
#define HOOK(getter, field) HookRow{HookName(#getter, #field), [] { return bool(getter().field); }}
// The same row with an issue number, which makes UnmetHooks complain once the field is set.
#define NOT_BUILT(getter, field, issue)                                                            \
    HookRow{HookName(#getter, #field), [] { return bool(getter().field); }, issue}

const std::vector<HookRow>& Hooks()
{
    // Built on the first call and kept, so the returned reference stays valid between tests.
    static const std::vector<HookRow> rows = {
        HOOK(registry::GetRegistryServices, storeError),
        HOOK(GetControlsServices, propertyBar),
        HOOK(GetControlsServices, elementLocator),
        HOOK(GetSettingsServices, hotkeyRegistrar),
        HOOK(GetEngineServices, recordFramePicker),
        HOOK(GetOutputServices, transferProgress),
        HOOK(GetOutputServices, videoFile),
        HOOK(GetOutputServices, screenNote),
        HOOK(GetOutputServices, windowPaste),
        HOOK(GetOutputServices, printerSetup),
        HOOK(GetOutputServices, statusMessage),
        HOOK(GetCaptureServices, showOtherFrames),
        HOOK(GetCaptureServices, openImageInEditor),
        HOOK(GetCaptureServices, openPictureInEditor),
        HOOK(GetCaptureServices, openTextInEditor),
        HOOK(GetCaptureServices, playShutterSound),
        HOOK(GetCaptureServices, recordVideo),
        HOOK(GetCaptureServices, configureVideo),
        HOOK(GetCaptureServices, editVideoOptions),
        HOOK(GetEditorServices, undoLevel),
        HOOK(GetEditorServices, layerSize),
        HOOK(GetEditorServices, canvasBorder),
        HOOK(GetEditorServices, canvasColour),
        HOOK(GetEditorServices, histogram),
        HOOK(GetEditorServices, layerProperties),
        HOOK(GetEditorServices, goToFile),
        HOOK(GetEditorServices, optionsSheet),
        HOOK(GetEditorServices, richText),
        HOOK(GetEditorServices, exploreFolder),
        HOOK(GetRichTextServices, textNote),
        HOOK(GetRecorderServices, cameraWindow),
        HOOK(GetRecorderServices, cursorDialog),
    };
    return rows;
}

// What the hooks' state breaks of the table, one line a hook.
std::vector<std::string> UnmetHooks()
{
    // Collects all complaints instead of stopping at the first, so one failing run names each hook
    // that needs attention. An empty result means that the wiring and the table agree.
    std::vector<std::string> unmet;
    for (const HookRow& hook : Hooks()) {
        if (!hook.notBuiltIssue && !hook.installed())
            unmet.push_back(hook.name + " is not installed");
        if (hook.notBuiltIssue && hook.installed())
            unmet.push_back(hook.name + " is installed: it is built now, so drop its issue "
                                        "number from the row");
    }
    // The prompt answerer is not a field of a services struct, so it has no row and is asked for
    // separately.
    if (!HasPromptAnswerer())
        unmet.push_back("the prompt answerer is not installed");
    return unmet;
}

// Every field of every <Library>Services struct in the libraries' headers, as "Struct.field".
std::set<std::string> DeclaredHooks()
{
    // The body runs to the first closing brace that stands at the start of a line and is followed
    // by a semicolon. Indented braces inside the struct do not end it, but a services struct
    // written on a single line would not be found.
    static const QRegularExpression structs(R"(struct\s+(\w+Services)\s*\{(.*?)\n\};)",
                                            QRegularExpression::DotMatchesEverythingOption);
    // Comments are removed before the body is split, because a semicolon inside one would cut a
    // member in two.
    static const QRegularExpression comment(R"(//[^\n]*)");
    // Takes the last word of a declaration, before a default value if it has one: "int level = 0"
    // gives "level". A member function ends in a parenthesis and does not match, so only data
    // members count as hooks.
    static const QRegularExpression lastName(R"((\w+)\s*(=[^=]*)?$)");
    std::set<std::string> fields;
    const QString root = QStringLiteral(QUORVEX_SOURCE_DIR);
    QDirIterator headers(root, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        const QString path = headers.next();
        // The first folder below the root: with the root /src/q, the path
        // /src/q/tests/app/AppFixture.h gives "tests". The extra 1 skips the slash, so the root
        // must not end in one.
        const QString folder = path.mid(root.size() + 1).section('/', 0, 0);
        // Only top-level folders are left out. The build folders may have any ending, hence the
        // prefix test.
        if (folder == "tests" || folder == "bench" || folder == "fuzz" || folder.startsWith("build"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = structs.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QString body = match.captured(2);
            body.remove(comment);
            for (const QString& member : body.split(';', Qt::SkipEmptyParts)) {
                // Trimming takes off the line breaks around a member. The blank piece after the
                // last semicolon becomes empty and has no match, so it adds nothing.
                const QRegularExpressionMatch name = lastName.match(member.trimmed());
                if (name.hasMatch())
                    fields.insert((match.captured(1) + "." + name.captured(1)).toStdString());
            }
        }
    }
    return fields;
}

// Each entry starts with a line break, so the list begins below GoogleTest's own message.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(Hooks, EveryFieldOfAServicesStructHasItsRowAndEveryRowItsField)
{
    const std::set<std::string> declared = DeclaredHooks();
    // An empty result means the scan found nothing, for instance because of a wrong source folder.
    // Stopping here names that cause instead of reporting every row as wrong.
    ASSERT_FALSE(declared.empty()) << "no services struct under " QUORVEX_SOURCE_DIR;
    std::set<std::string> listed;
    std::vector<std::string> wrong;
    // The first loop catches rows whose field was renamed or removed, and the second catches new
    // fields that nobody listed. Both are needed, because UnmetHooks sees only what the table
    // holds.
    for (const HookRow& hook : Hooks()) {
        listed.insert(hook.name);
        if (!declared.count(hook.name))
            wrong.push_back(hook.name + " is in the table but no services struct has it");
    }
    for (const std::string& field : declared)
        if (!listed.count(field))
            wrong.push_back(field + " is neither installed nor listed as not built yet: add its row");
    EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

TEST_F(StartUp, TheStartedProgramHasEveryHookOfTheTableInstalled)
{
    BOOL ok = FALSE;
    Start({}, &ok);
    ASSERT_TRUE(ok);
    // Relies on the test above for completeness: this one shows that the listed hooks are set,
    // that one shows that the list covers the declared fields.
    const std::vector<std::string> unmet = UnmetHooks();
    EXPECT_TRUE(unmet.empty()) << Lines(unmet);
}

} // namespace

// The scratch copy of the wiring made by ScratchWiring.cmake.
void InstallProgramServicesLeavingOneOut();

namespace {

TEST_F(StartUp, AWiringThatLeavesAnInstallationOutIsNamedByTheCheck)
{
    Start({"-s"});
    // The full wiring has to pass first, so that the complaint below can only come from the
    // reduced one.
    ASSERT_TRUE(UnmetHooks().empty());
    // Runs on top of a finished start, so it has to replace the hooks already set. If it merely
    // added to them, windowPaste would still be there from the full wiring.
    InstallProgramServicesLeavingOneOut();
    // Compares the whole list, so the check must name the missing hook and complain about no
    // other.
    EXPECT_EQ(UnmetHooks(), std::vector<std::string>{"OutputServices.windowPaste is not installed"});
}

TEST_F(StartUp, VectorLayersDrawRealObjectsOnceStarted)
{
    Start({"-s"});
    ObjStyle style;
    // Pen and shadow are switched off so that nothing widens the layer beyond the box: 9 - 2 = 7
    // wide and 7 - 3 = 4 high.
    style.UsePen = 0;
    style.m_shadow->UseShadow = 0;
    auto* box = new CBoxObj(style);
    box->SetTopLeft(2, 3);
    box->SetBottomRight(9, 7);
    FCObjVectorLayer layer(box);
    ASSERT_EQ(layer.Width(), 7);
    ASSERT_EQ(layer.Height(), 4);
    EXPECT_EQ(layer.GetGraphObjPos().y, 3);
    // A pixel well inside the 7 by 4 box, so its fourth byte shows the fill and not an edge.
    const BYTE* px = layer.GetBits(3, 2);
    EXPECT_EQ(px[3], 255) << "the object's fill";
}

TEST_F(StartUp, SwitchesOpenRealFrames)
{
    // X opens the batch processing wizard; the user cancels it.
    bool wizard = false;
    // Has to be set up before Start, because the wizard is modal and Start does not return until
    // it is closed.
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            // The title is only noted here and checked after the start. Cancel is pressed whatever
            // the dialog is, so an unexpected one does not hold up the test.
            wizard = dialog->windowTitle() == "Batch Processing Wizard";
            testsupport::PressButton(dialog, "Cancel");
        },
        20000);
    Start({"/x", "/e"});
    EXPECT_TRUE(wizard);
    // Cancelling the wizard leaves its capture frame open and does not stop the next switch, so
    // the explorer follows as the second frame.
    ASSERT_EQ(app->MainFrameList.size(), 2);
    EXPECT_NE(dynamic_cast<CCaptorMainFrame*>(app->MainFrameList[0]), nullptr);
    EXPECT_NE(dynamic_cast<CExplorerMainFrame*>(app->MainFrameList[1]), nullptr);
    EXPECT_EQ(app->ExplorerFrame, app->MainFrameList[1]);
    EXPECT_TRUE(app->ExplorerFrame->IsWindowVisible());

    Shutdown();
    // The image switch opens the editor maximized with one new document in it.
    Start({"-i"});
    ASSERT_NE(app->PainterFrame, nullptr);
    EXPECT_TRUE(app->PainterFrame->IsZoomed());
    EXPECT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
}

TEST_F(StartUp, ADocumentArgumentWinsOverSwitches)
{
    const QString png = testsupport::TempPath("shot.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));

    // The switch comes first on purpose: the document must win whatever the order, so no explorer
    // frame appears.
    Start({"-e", png});
    EXPECT_EQ(app->ExplorerFrame, nullptr);
    ASSERT_NE(app->PainterFrame, nullptr);
    ASSERT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(app->PainterTemplate->GetDocuments()[0]->GetPathName(), png);
    EXPECT_EQ(app->m_pMainWnd, app->PainterFrame);
    // The default new profile is not opened either when a document is given.
    EXPECT_TRUE(app->ProfileTemplate->GetDocuments().isEmpty());
    // Opening a document puts it first in its template's recent files.
    EXPECT_EQ((*app->PainterTemplate->GetRecentFileList())[0], png);
}

// The desktop entry names the multi-layer file among the types the program opens.
TEST_F(StartUp, AMultiLayerFileOpensInTheImageEditor)
{
    const QString qvi = testsupport::TempPath("layers.qvi");
    ASSERT_TRUE(apptest::WriteMultiLayerFile(qvi));
    BOOL ok = FALSE;
    Start({qvi}, &ok);
    EXPECT_TRUE(ok);
    ASSERT_NE(app->PainterFrame, nullptr);
    ASSERT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(app->PainterTemplate->GetDocuments()[0]->GetPathName(), qvi);
}

TEST_F(StartUp, TiffPcxAndTargaPicturesOpenInTheImageEditor)
{
    for (const char* name : {"picture.tif", "picture.pcx", "picture.tga"}) {
        SCOPED_TRACE(name);
        const QString path = testsupport::TempPath(name);
        // Uses ImageMagick's convert, which picks the format from the file's extension and must be
        // on the path. A result other than 0 stops the test before the program is blamed for a
        // missing picture.
        ASSERT_EQ(QProcess::execute("convert", {"-size", "12x9", "gradient:red-blue", path}), 0);
        BOOL ok = FALSE;
        Start({path}, &ok);
        EXPECT_TRUE(ok);
        ASSERT_NE(app->PainterFrame, nullptr);
        ASSERT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
        EXPECT_EQ(app->PainterTemplate->GetDocuments()[0]->GetPathName(), path);
        // Ends this round's program, so the next picture is opened by a fresh start and the count
        // of one document holds again.
        Shutdown();
    }
}

TEST_F(StartUp, AnImageFileOutputSetToAskReachesTheFilePrompt)
{
    // Nobody installed: the program's start-up puts the real dialogs in place.
    SetPromptAnswerer({});
    // Only shows that the installation leaves an answerer in place; it is taken out again before
    // the scripted one below is set up.
    InstallPromptDialogs();
    EXPECT_TRUE(HasPromptAnswerer());
    SetPromptAnswerer({});

    const QString chosen = testsupport::TempPath("asked.png");
    // Answers the image file prompt with a name and a depth of 24 bits. Other prompts get the safe
    // answer, so no real dialog waits for a user.
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::ImageFile ? testsupport::ChooseFile(chosen, 24)
                                                  : SafeAnswer(r);
    });
    Start({"-s"});
    CImageCapture profile;
    auto* output = new CImageFile;
    output->SetImageFileType(5); // PNG
    output->m_NameTemplate.FileNamingMethod = 0; // ask for the name
    profile.GetOutputs()->AddResult(output);
    FCObjImage image;
    ASSERT_TRUE(image.Create(6, 4, 24));
    CaptureResult result;
    // The image lives on the test's stack and is only lent to the result, so running the outputs
    // must not delete it.
    result.Image = &image;
    profile.GetOutputs()->Run(result);
    ASSERT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
    // The proposed extension follows the file type set on the output.
    EXPECT_EQ(prompts.Of(PromptRequest::ImageFile)[0].defaultExt, "png");
    FCObjImage written;
    // Loading the file again proves that a readable picture was written under the chosen name, not
    // just that the prompt appeared.
    ASSERT_TRUE(written.Load(QFile::encodeName(chosen).toStdString()));
    EXPECT_EQ(written.Width(), 6);
}

TEST_F(StartUp, AFolderOpensTheExplorerAndAProfileOpensThroughItsTemplate)
{
    const QString folder = testsupport::TempPath("pictures");
    QDir().mkpath(folder);
    Start({folder});
    auto* explorer = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->GetCurrentFolder(), folder);
    Shutdown();

    const QString profile = testsupport::TempPath("night.qvp");
    {
        // The inner block destroys this profile before the program opens the file it was saved to.
        CImageCapture night;
        ASSERT_TRUE(SaveCaptureProfileFile(profile, &night));
    }
    Start({profile});
    ASSERT_EQ(app->ProfileTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(app->ProfileTemplate->GetDocuments()[0]->GetPathName(), profile);
    // An opened profile puts its file name before the program's name; a plain start shows
    // "Quorvex" alone.
    EXPECT_EQ(app->GetCaptureMainFrame()->GetWindowText(), "night.qvp - Quorvex");
}

TEST_F(StartUp, ADocumentThatCannotBeOpenedEndsTheStart)
{
    const QString broken = testsupport::TempPath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The extension leads to the image editor, but the content cannot be decoded, so the failure
    // comes from loading and not from choosing a template.
    file.write("not a picture");
    // Closing flushes the text to disk before the program reads the file.
    file.close();
    // Begins as TRUE, so the FALSE expected below has to come from Start.
    BOOL ok = TRUE;
    Start({broken}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(app->PainterTemplate->GetDocuments().isEmpty());
}

TEST_F(StartUp, SAloneOpensNoFrameAndTheLoopEndsAtOnce)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(app->MainFrameList.isEmpty());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // With no main window there is nothing to wait for; entering the event loop here would hang
    // the test.
    EXPECT_EQ(app->Run(), 0); // returns without entering the loop
}

TEST_F(StartUp, AnAutomationClientGetsAHiddenProfileAndTheProcessStays)
{
    BOOL ok = FALSE;
    // -Embedding is the switch COM passes when it starts a server for a client. It outweighs the
    // -e beside it, so no explorer opens.
    Start({"-Embedding", "-e"}, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(app->ProfileTemplate->GetDocuments().size(), 1);
    CFrameWnd* frame = app->GetCaptureMainFrame();
    ASSERT_NE(frame, nullptr);
    // The frame exists so that the client has a profile to work with, but it stays hidden.
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_EQ(app->ExplorerFrame, nullptr);
    EXPECT_FALSE(app->m_bUserCtrl);
}

TEST_F(StartUp, RegisteringTheServerWritesTheApplicationIdAndEnds)
{
    const QString appIdKey = "AppID\\{DCA305ED-0B20-4e18-9282-0E5972A9BE15}";
    BOOL ok = TRUE;
    Start({"/RegServer"}, &ok);
    // FALSE means here that the program has nothing more to run, not that registering failed; the
    // keys read below show that it worked.
    EXPECT_FALSE(ok);
    // An empty value name reads the key's default value.
    const auto text = registry::QueryValue(registry::Root::ClassesRoot, appIdKey, {});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->text, "Quorvex");
    // The second entry leads from the executable's name back to the same id, so both have to carry
    // the identical text.
    const auto exe = registry::QueryValue(registry::Root::ClassesRoot, "AppID\\Quorvex.EXE", "AppID");
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->text, "{DCA305ED-0B20-4e18-9282-0E5972A9BE15}");
    Shutdown();

    Start({"-unregserver"}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(registry::KeyExists(registry::Root::ClassesRoot, appIdKey));
}

TEST_F(StartUp, DataFoldersDefaultBelowTheDataFolderCapturesInPicturesAndCanBeMoved)
{
    Start({"-s"});
    const QString data = quorvex::DataFolder();
    // Id 0 stands for the base folder and comes with a trailing slash, while the named folders
    // below come without one. Code that appends a file name has to allow for the difference.
    EXPECT_EQ(GetDataFolder(0), data + "/");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_RESOURCE_EXTRACT), data + "/Quorvex Resource Extract");
    EXPECT_FALSE(QDir(data + "/Profiles").exists()); // asking creates nothing
    // Captures go where a user looks for pictures; the folder comes with the first capture.
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_CAPTURE), testsupport::CaptureFolder());
    EXPECT_FALSE(QDir(testsupport::CaptureFolder()).exists());

    SetDataFolder("/srv/shared profiles", IDS_FOLDER_PROFILES);
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), "/srv/shared profiles");
    // A moved folder is kept in the "Folder" section of the settings under the folder's own name.
    EXPECT_EQ(app->GetProfileString("Folder", "Profiles"), "/srv/shared profiles");
    // Reset returns the default path, and the next line shows that later calls get it too.
    EXPECT_EQ(ResetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");

    const QString temp = quorvex::TempFolder();
    EXPECT_EQ(GetTempFolder(0), temp + "/");
    EXPECT_EQ(GetTempFolder(IDS_FOLDER_CAPTURE), temp + "/Capture");

    EXPECT_EQ(app->GetTempPathSetting(), temp + "/");
    // The setting is stored although the folder is missing, and the default is returned meanwhile.
    // Once the folder exists, the same setting takes effect without being set again, so existence
    // is tested at each call.
    app->SetTempPathSetting(testsupport::TempPath("scratch"));
    EXPECT_EQ(app->GetTempPathSetting(), temp + "/"); // the folder does not exist
    QDir().mkpath(testsupport::TempPath("scratch"));
    EXPECT_EQ(app->GetTempPathSetting(), testsupport::TempPath("scratch"));
}

TEST_F(StartUp, TheFirstStartMakesTheProfilesFolderWhereTheFirstSavedProfileLandsAndShows)
{
    BOOL ok = FALSE;
    Start({}, &ok);
    ASSERT_TRUE(ok);
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
    ASSERT_NE(frame, nullptr);
    const QString folder = quorvex::DataFolder() + "/Profiles";
    EXPECT_TRUE(QDir(folder).exists());
    // Save As of the profile, the user pressing Save on the proposed name.
    testsupport::AnswerPrompts prompts([](const PromptRequest& request) {
        // The proposed path carries no extension, so it is added here as the dialog would do.
        return testsupport::ChooseFile(request.path + ".qvp");
    });
    // Sends the command through the frame's routing, as choosing the menu entry would, instead of
    // calling the document directly.
    ASSERT_TRUE(frame->OnCmdMsg(ids::ID_FILE_SAVE_AS, CN_COMMAND, nullptr));
    ASSERT_EQ(prompts.Of(PromptRequest::SaveFile).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::SaveFile).front().path, folder + "/Untitled Profile");
    EXPECT_TRUE(QFile::exists(folder + "/Untitled Profile.qvp"));
    // A failed save would be reported in a message box, so none may have been asked for.
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).empty()) << "the save failed";
    CIEShellListCtrl* list = frame->GetProfilesBar()->GetList();
    // The pane picks up the new file a little later, not within the save, so the test polls for
    // it.
    EXPECT_TRUE(apptest::WaitUntil([&] {
        return list->GetItemCount() == 1 && list->GetItemText(0, 0).startsWith("Untitled Profile");
    })) << "the Profiles pane does not list the saved profile";

    // A folder the user chose is never made: the pane says it is missing.
    const QString chosen = testsupport::TempPath("moved profiles");
    // Set while the program still runs, so the next start reads the moved folder from the
    // settings. Unlike the default folder, it must stay missing after that start.
    SetDataFolder(chosen, IDS_FOLDER_PROFILES);
    Shutdown();
    Start({}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(QDir(chosen).exists());
}

TEST(SystemErrorText, TheSystemsMessageOrTheNumber)
{
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(EACCES), "Permission denied");
    // Numbers the system has no message for, negative ones included, give "Error" and the number
    // itself.
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(987654), "Error 987654");
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(-3), "Error -3");
}

} // namespace
