// The text profile's capture run as an automation client runs it: a chosen text file or the
// clipboard's text becomes a ".txt" file in the capture data folder under the capture image
// file's name, which goes to the outputs or to the rich-text editor.

#include "capture/CTextCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "options/CNameTemplate.h"
#include "options/CaptureOptionsSeams.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "outputs/CTextFile.h"
#include "outputs/COutputs.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>


namespace {

// 2026-12-13 09:05:07 UTC (the test main fixes TZ and the locale).
constexpr std::time_t kOnSunday = 1797152707;
const QString kName = "Quorvex Sunday 2026-12-13 09-05-07";

QString CaptureFolder()
{
    return testsupport::CaptureFolder();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TextCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCaptureOptionsSeams({[] { return kOnSunday; }});
        profile.bEnablePreviewWindow = 0;
    }
    void TearDown() override
    {
        ReleaseCaptureImageFile();
        SetCaptureOptionsSeams({});
        SetCaptureServices({});
    }
    CTextCapture profile;
};

} // namespace

TEST_F(TextCapture, AFileAndTheClipboardAreWrittenUnderTheCaptureName)
{
    const QString chosen = testsupport::TempPath("notes.txt");
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line one\nline two\n");
    }
    profile.Input = TextInput::File;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(chosen) : SafeAnswer(r);
    });
    ASSERT_TRUE(profile.Capture());
    ASSERT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::OpenFile)[0].filter, "Text File (*.txt)|*.txt||");
    EXPECT_EQ(ReadAll(CaptureFolder() + "/" + kName + ".txt"), "line one\nline two\n");

    // The second capture within the second keeps the first file.
    QGuiApplication::clipboard()->setText("from the clipboard");
    profile.Input = TextInput::Clipboard;
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(ReadAll(CaptureFolder() + "/" + kName + " (2).txt"), "from the clipboard");
    EXPECT_EQ(ReadAll(CaptureFolder() + "/" + kName + ".txt"), "line one\nline two\n");

    // Nothing to capture: no file, no failure.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(QDir(CaptureFolder()).entryList({"*.txt"}, QDir::Files).size(), 2);
    // Kinds without a capture step capture nothing.
    for (int kind : {TextInput::Window, TextInput::Region, TextInput::Dos, TextInput::Url, 42}) {
        profile.Input = kind;
        EXPECT_TRUE(profile.Capture()) << kind;
    }
    EXPECT_EQ(QDir(CaptureFolder()).entryList({"*.txt"}, QDir::Files).size(), 2);
}

TEST_F(TextCapture, TheFileGoesToTheOutputsOrTheEditorAndAnUnwritableFolderIsReported)
{
    QGuiApplication::clipboard()->setText("hand me on");
    profile.Input = TextInput::Clipboard;
    auto* file = new CTextFile;
    file->m_NameTemplate.FileNamingMethod = 1;
    file->m_NameTemplate.Filename = "copied";
    file->m_NameTemplate.Extension = "txt";
    file->m_NameTemplate.Directory = testsupport::TempPath("out");
    profile.Outputs->AddResult(file);
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(ReadAll(testsupport::TempPath("out") + "/copied.txt"), "hand me on");

    // Shown in the editor instead: the text and the written file go there.
    QString shownText, shownPath;
    CaptureServices services;
    services.openTextInEditor = [&](const QString& text, const QString& path, const CTextOutputs&,
                                    bool) {
        shownText = text;
        shownPath = path;
        return true;
    };
    SetCaptureServices(services);
    profile.bEnablePreviewWindow = 1;
    ASSERT_TRUE(profile.Capture());
    EXPECT_EQ(shownText, "hand me on");
    EXPECT_EQ(ReadAll(shownPath), "hand me on");

    // A folder that cannot be written: the reason, a failure, and nothing handed on.
    QDir(CaptureFolder()).removeRecursively();
    QFile blocker(CaptureFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    shownPath.clear();
    EXPECT_FALSE(profile.Capture());
    EXPECT_TRUE(shownPath.isEmpty());
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("directory")) << messages[0].text.toStdString();
}
