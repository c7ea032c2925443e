// The tool output starts a real program: a recording script writes the arguments it was given.

#include "options/CaptureResult.h"
#include "outputs/CExternalToolOptions.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A script that appends one line per run: its arguments, each between < and >. The line goes out
// in one write, so detached runs that finish together do not mix their lines.
QString RecordingTool(const QString& log)
{
    const QString path = testsupport::TempPath("record tool");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\nline=\nfor a in \"$@\"; do line=\"$line<$a>\"; done\n"
               "printf '%s\\n' \"$line\" >> \"$QV_LOG\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QV_LOG", QFile::encodeName(log));
    return path;
}

// The lines the detached runs wrote, once there are that many.
QStringList WaitForLines(const QString& log, int count)
{
    QDeadlineTimer deadline(10000);
    QStringList lines;
    while (!deadline.hasExpired()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
        }
        QThread::msleep(20);
    }
    return lines;
}

PromptAnswer Yes(const PromptRequest&)
{
    PromptAnswer a;
    a.result = IDYES;
    return a;
}

} // namespace

TEST(ExternalToolOutput, EachFileIsOneArgumentBeforeTheToolsOwn)
{
    const QString log = testsupport::TempPath("runs.log");
    CExternalToolOptions options;
    options.m_Tool.SetCommand(RecordingTool(log));
    options.m_Tool.m_strArguments = "-x \"two words\" $(touch p)";
    const QString odd = testsupport::TempPath("my shots/it's a \"shot\".png");
    const QString plain = testsupport::TempPath("b.png");

    testsupport::AnswerPrompts prompts(Yes);
    CaptureResult result;
    result.Files = {odd, plain};
    EXPECT_EQ(options.Output(result), 1);
    const QStringList lines = WaitForLines(log, 2);
    ASSERT_EQ(lines.size(), 2);
    // Detached runs may finish in either order.
    QStringList expected = {"<" + odd + "><-x><two words><$(touch><p)>",
                            "<" + plain + "><-x><two words><$(touch><p)>"};
    QStringList got = lines;
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(options.m_Tool.m_strArguments, "-x \"two words\" $(touch p)");
    // Asked once for the command, not once per file.
    EXPECT_EQ(prompts.Of(PromptRequest::YesNo).size(), 1u);
    EXPECT_FALSE(QFile::exists(testsupport::TempPath("p")));
}

TEST(ExternalToolOutput, CommandRunsOnlyOnceTheUserAllowedIt)
{
    const QString log = testsupport::TempPath("runs.log");
    CExternalToolOptions options;
    options.m_Tool.SetCommand(RecordingTool(log));
    CaptureResult result;
    result.Files = {"/tmp/a.png"};
    {
        testsupport::AnswerPrompts nobody; // the safe answer is no
        EXPECT_EQ(options.Output(result), 0);
        ASSERT_EQ(nobody.Of(PromptRequest::YesNo).size(), 1u);
        EXPECT_TRUE(nobody.asked[0].text.contains(options.m_Tool.GetCommand()));
    }
    EXPECT_FALSE(QFile::exists(log));
    {
        testsupport::AnswerPrompts yes(Yes);
        EXPECT_EQ(options.Output(result), 1);
    }
    {
        testsupport::AnswerPrompts later; // remembered: not asked again
        EXPECT_EQ(options.Output(result), 1);
        EXPECT_TRUE(later.asked.empty());
    }
    EXPECT_EQ(WaitForLines(log, 2).size(), 2);
    // Another command is asked about anew.
    options.m_Tool.SetCommand(options.m_Tool.GetCommand() + "2");
    testsupport::AnswerPrompts other;
    EXPECT_EQ(options.Output(result), 0);
    EXPECT_EQ(other.Of(PromptRequest::YesNo).size(), 1u);
}

TEST(ExternalToolOutput, FailuresAreReported)
{
    testsupport::AnswerPrompts prompts(Yes);
    CExternalToolOptions options;
    CaptureResult none;
    EXPECT_EQ(options.Output(none), 1) << "no files: the command is not looked at";
    EXPECT_TRUE(prompts.asked.empty());

    CaptureResult two;
    two.Files = {"/tmp/a.png", "/tmp/b.png"};
    EXPECT_EQ(options.Output(two), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "no valid Tool. ");

    prompts.asked.clear();
    options.m_Tool.SetCommand(testsupport::TempPath("no such tool"));
    EXPECT_EQ(options.Output(two), 0);
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 1u) << "the second file is skipped";
    EXPECT_TRUE(messages[0].text.contains("could not be started")) << messages[0].text.toStdString();
}
