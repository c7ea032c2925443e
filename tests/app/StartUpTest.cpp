// Start-up: the command line's switches and document argument, the start modes, the folders of
// the program's files and the system error texts.

#include "captor/CCaptorMainFrame.h"
#include "app/CExplorerMainFrame.h"
#include "editor/CPainterMainFrame.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureServices.h"
#include "editor/PainterDialogs.h"
#include "editor/PainterOptions.h"
#include "engine/CWndHighlight.h"
#include "engine/CWndRecord.h"
#include "filters/CFilter.h"
#include "outputs/COutput.h"
#include "outputs/CPrinterOptions.h"
#include "outputs/CWindowOptions.h"
#include "outputs/TransferProgress.h"
#include "platform/base/Ask.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/VideoCaptureRun.h"
#include "capture/options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "platform/framework/Prompts.h"
#include "tests/common/AnswerPrompts.h"
#include "app/Ids.h"
#include "drawing/CBoxObj.h"
#include "canvas/FCObjVectorLayer.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CView.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QImage>

#include <cerrno>
#include <functional>
#include <memory>

using namespace app_ids;

namespace {

// Records the commands the switches run instead of running them.
class RecordingApp : public CQuorvexApp
{
public:
    std::vector<UINT> commands;
    BOOL RunStartCommand(UINT nID) override
    {
        commands.push_back(nID);
        return TRUE;
    }
};

struct SwitchCase
{
    const char* name;
    QStringList arguments;
    std::vector<UINT> commands;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartSwitches : public apptest::AppFixture<RecordingApp>,
                      public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(StartSwitches, RunTheirCommandsInOrder)
{
    BOOL ok = FALSE;
    Start(GetParam().arguments, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(app->commands, GetParam().commands);
}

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
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowText(), "Quorvex - Quorvex");
    EXPECT_EQ(app->GetRegistryBase(), "Captor Settings");
    EXPECT_EQ(app->m_pRecentFileList, app->ProfileTemplate->GetRecentFileList());
    EXPECT_EQ(app->GetCaptureMainFrame(), frame);
    EXPECT_GT(app->ScreenWidth, 0);
}

// The hooks through which lower folders reach what lives above them, as a plain start leaves
// them. A hook missing from the program's set-up fails here by name; the ones nothing implements
// yet are listed as unset, so the day one is implemented it moves to the first list.
TEST_F(StartUp, EveryUpwardHookIsRegisteredOnceStarted)
{
    BOOL ok = FALSE;
    Start({}, &ok);
    ASSERT_TRUE(ok);

    struct Hook
    {
        const char* name;
        std::function<bool()> isSet;
    };
    const Hook registered[] = {
        {"capture services: other frames", [] { return bool(GetCaptureServices().showOtherFrames); }},
        {"capture services: image editor", [] { return bool(GetCaptureServices().openImageInEditor); }},
        {"capture services: rich-text editor",
         [] { return bool(GetCaptureServices().openTextInEditor); }},
        {"capture services: shutter sound", [] { return bool(GetCaptureServices().playShutterSound); }},
        {"video recorder: capture", [] { return bool(GetVideoRecorderServices().capture); }},
        {"video recorder: configure", [] { return bool(GetVideoRecorderServices().configure); }},
        {"video file output",
         [] { return std::unique_ptr<COutput>(CreateVideoFileOutput()) != nullptr; }},
        {"video caption filter", [] { return CreateVideoCaptionFilter() != nullptr; }},
        {"window paste", HasWindowPasteHandler},
        {"recorder window", HasRecorderWindowHook},
        {"record frame picker", HasRecordFramePicker},
        {"video output sheet", HasOutputSheetOpener},
        {"transfer progress window", HasTransferProgressMaker},
        {"image editor options sheet", [] { return GetPainterOptionsSheet() != nullptr; }},
        {"image editor dialogs", [] {
             const PainterDialogs& d = GetPainterDialogs();
             return d.undoLevel && d.layerSize && d.canvasBorder && d.canvasColour &&
                    d.histogram && d.layerProperties && d.goToFile;
         }},
        {"prompt answerer", HasPromptAnswerer},
    };
    for (const Hook& hook : registered)
        EXPECT_TRUE(hook.isSet()) << hook.name << " is not registered at start-up";

    const Hook notImplemented[] = {
        {"screen note maker", HasScreenNoteMaker},
        {"printer setup", HasPrinterSetup},
        {"camera window", HasCameraWindowHook},
        {"video cursor dialog", HasVideoCursorDialog},
        {"highlight rectangle picker", HasHighlightRectPicker},
    };
    for (const Hook& hook : notImplemented)
        EXPECT_FALSE(hook.isSet()) << hook.name
                                   << " is registered now: list it with the registered hooks";
}

TEST_F(StartUp, VectorLayersDrawRealObjectsOnceStarted)
{
    Start({"-s"});
    ObjStyle style;
    style.UsePen = 0;
    style.m_shadow->UseShadow = 0;
    auto* box = new CBoxObj(style);
    box->SetTopLeft(2, 3);
    box->SetBottomRight(9, 7);
    FCObjVectorLayer layer(box);
    ASSERT_EQ(layer.Width(), 7);
    ASSERT_EQ(layer.Height(), 4);
    EXPECT_EQ(layer.GetGraphObjPos().y, 3);
    const BYTE* px = layer.GetBits(3, 2);
    EXPECT_EQ(px[3], 255) << "the object's fill";
}

TEST_F(StartUp, SwitchesOpenRealFrames)
{
    Start({"/x", "/e"});
    ASSERT_EQ(app->MainFrameList.size(), 2);
    EXPECT_NE(dynamic_cast<CCaptorMainFrame*>(app->MainFrameList[0]), nullptr);
    EXPECT_NE(dynamic_cast<CExplorerMainFrame*>(app->MainFrameList[1]), nullptr);
    EXPECT_EQ(app->ExplorerFrame, app->MainFrameList[1]);
    EXPECT_TRUE(app->ExplorerFrame->IsWindowVisible());

    Shutdown();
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

    Start({"-e", png});
    EXPECT_EQ(app->ExplorerFrame, nullptr);
    ASSERT_NE(app->PainterFrame, nullptr);
    ASSERT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(app->PainterTemplate->GetDocuments()[0]->GetPathName(), png);
    EXPECT_EQ(app->m_pMainWnd, app->PainterFrame);
    EXPECT_TRUE(app->ProfileTemplate->GetDocuments().isEmpty());
    // Opening a document puts it first in its template's recent files.
    EXPECT_EQ((*app->PainterTemplate->GetRecentFileList())[0], png);
}

TEST_F(StartUp, TiffPcxAndTargaPicturesOpenInTheImageEditor)
{
    for (const char* name : {"picture.tif", "picture.pcx", "picture.tga"}) {
        SCOPED_TRACE(name);
        const QString path = testsupport::TempPath(name);
        ASSERT_EQ(QProcess::execute("convert", {"-size", "12x9", "gradient:red-blue", path}), 0);
        BOOL ok = FALSE;
        Start({path}, &ok);
        EXPECT_TRUE(ok);
        ASSERT_NE(app->PainterFrame, nullptr);
        ASSERT_EQ(app->PainterTemplate->GetDocuments().size(), 1);
        EXPECT_EQ(app->PainterTemplate->GetDocuments()[0]->GetPathName(), path);
        Shutdown();
    }
}

TEST_F(StartUp, AnImageFileOutputSetToAskReachesTheFilePrompt)
{
    // Nobody installed: the program's start-up puts the real dialogs in place.
    SetPromptAnswerer({});
    InstallPromptDialogs();
    EXPECT_TRUE(HasPromptAnswerer());
    SetPromptAnswerer({});

    const QString chosen = testsupport::TempPath("asked.png");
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
    result.Image = &image;
    profile.GetOutputs()->Run(result);
    ASSERT_EQ(prompts.Of(PromptRequest::ImageFile).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::ImageFile)[0].defaultExt, "png");
    FCObjImage written;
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
        CImageCapture night;
        ASSERT_TRUE(SaveCaptureProfileFile(profile, &night));
    }
    Start({profile});
    ASSERT_EQ(app->ProfileTemplate->GetDocuments().size(), 1);
    EXPECT_EQ(app->ProfileTemplate->GetDocuments()[0]->GetPathName(), profile);
    EXPECT_EQ(app->GetCaptureMainFrame()->GetWindowText(), "night.qvp - Quorvex");
}

TEST_F(StartUp, ADocumentThatCannotBeOpenedEndsTheStart)
{
    const QString broken = testsupport::TempPath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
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
    EXPECT_EQ(app->Run(), 0); // returns without entering the loop
}

TEST_F(StartUp, AnAutomationClientGetsAHiddenProfileAndTheProcessStays)
{
    BOOL ok = FALSE;
    Start({"-Embedding", "-e"}, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(app->ProfileTemplate->GetDocuments().size(), 1);
    CFrameWnd* frame = app->GetCaptureMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_EQ(app->ExplorerFrame, nullptr);
    EXPECT_FALSE(app->m_bUserCtrl);
}

TEST_F(StartUp, RegisteringTheServerWritesTheApplicationIdAndEnds)
{
    const QString appIdKey = "AppID\\{DCA305ED-0B20-4e18-9282-0E5972A9BE15}";
    BOOL ok = TRUE;
    Start({"/RegServer"}, &ok);
    EXPECT_FALSE(ok);
    const auto text = registry::QueryValue(registry::Root::ClassesRoot, appIdKey, {});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->text, "Quorvex");
    const auto exe = registry::QueryValue(registry::Root::ClassesRoot, "AppID\\Quorvex.EXE", "AppID");
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->text, "{DCA305ED-0B20-4e18-9282-0E5972A9BE15}");
    Shutdown();

    Start({"-unregserver"}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(registry::KeyExists(registry::Root::ClassesRoot, appIdKey));
}

TEST_F(StartUp, DataFoldersDefaultBelowTheDataFolderAndCanBeMoved)
{
    Start({"-s"});
    const QString data = quorvex::DataFolder();
    EXPECT_EQ(GetDataFolder(0), data + "/");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_RESOURCE_EXTRACT), data + "/Quorvex Resource Extract");
    EXPECT_FALSE(QDir(data + "/Profiles").exists()); // asking creates nothing

    SetDataFolder("/srv/shared profiles", IDS_FOLDER_PROFILES);
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), "/srv/shared profiles");
    EXPECT_EQ(app->GetProfileString("Folder", "Profiles"), "/srv/shared profiles");
    EXPECT_EQ(ResetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");
    EXPECT_EQ(GetDataFolder(IDS_FOLDER_PROFILES), data + "/Profiles");

    const QString temp = quorvex::TempFolder();
    EXPECT_EQ(GetTempFolder(0), temp + "/");
    EXPECT_EQ(GetTempFolder(IDS_FOLDER_CAPTURE), temp + "/Capture");

    EXPECT_EQ(app->GetTempPathSetting(), temp + "/");
    app->SetTempPathSetting(testsupport::TempPath("scratch"));
    EXPECT_EQ(app->GetTempPathSetting(), temp + "/"); // the folder does not exist
    QDir().mkpath(testsupport::TempPath("scratch"));
    EXPECT_EQ(app->GetTempPathSetting(), testsupport::TempPath("scratch"));
}

TEST(SystemErrorText, TheSystemsMessageOrTheNumber)
{
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(987654), "Error 987654");
    EXPECT_EQ(CQuorvexApp::GetSystemErrorText(-3), "Error -3");
}

} // namespace
