// The command line as the program looks at it before it starts: the help and the version answer
// and end it, what it knows lets it start, and anything else ends it with the usage (status 2).
// The program itself, started without a display, is in ProgramTest.

#include "app/CommandLine.h"
#include "app/FileVersion.h"
#include "captor/Ids.h"
#include "capture/CaptureManager.h"
#include "settings/DataFolder.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct CommandLineCase
{
    const char* name;
    QStringList arguments;
    bool run;
    int status;
    const char* output; // a text the standard output holds ("" for none)
    const char* error;  // a text the standard error holds ("" for none)
};

TEST(CommandLine, AnswersRefusesOrStarts)
{
    const QString picture = testsupport::TempPath("picture.png");
    QFile(picture).open(QIODevice::WriteOnly);
    const QByteArray version = QString("Quorvex %1.%2.%3.%4\n")
                                   .arg(kProgramVersion[0])
                                   .arg(kProgramVersion[1])
                                   .arg(kProgramVersion[2])
                                   .arg(kProgramVersion[3])
                                   .toUtf8();
    const CommandLineCase cases[] = {
        {"help", {"--help"}, false, 0, "Usage: quorvex [switch...] [file or folder]", ""},
        {"version", {"--version"}, false, 0, version.constData(), ""},
        {"help after a switch", {"-e", "--help"}, false, 0, "-X               batch processing", ""},
        {"unknown long option", {"--bogus"}, false, 2, "", "quorvex: unknown option --bogus"},
        {"unknown letter", {"-k"}, false, 2, "", "unknown switch -k"},
        {"unknown letter after a slash", {"/k"}, false, 2, "", "unknown switch /k"},
        {"a dash alone", {"-"}, false, 2, "", "unknown switch -"},
        {"a Qt option without its value", {"-platform"}, false, 2, "", "-platform needs a value"},
        {"the usage on an error", {"-q"}, false, 2, "", "Usage: quorvex"},
        {"no arguments", {}, true, 0, "", ""},
        {"the switches, either case, after - or /", {"-E", "/x", "-i", "/O", "-r", "-S", "-t"}, true, 0, "", ""},
        {"only the first letter counts", {"-Explorer", "/Text"}, true, 0, "", ""},
        {"the automation server's switches", {"-Embedding", "/automation", "-RegServer", "/unregister"}, true, 0, "", ""},
        {"printing and the shell's switches", {"/p", "-pt", "-dde"}, true, 0, "", ""},
        {"Qt's own options", {"-style", "fusion", "--platform=offscreen", "-display", ":1", "-reverse"}, true, 0, "", ""},
        {"a document", {picture}, true, 0, "", ""},
        {"a path with slashes that does not exist", {"/no/such/file.png"}, true, 0, "", ""},
        {"the capture verbs in the usage", {"--help"}, false, 0, "--capture=screen|region|window|last-region", ""},
        {"a capture verb", {"--capture=region"}, true, 0, "", ""},
        {"the libraries' messages asked for", {"--verbose", picture}, true, 0, "", ""},
        {"the verbose switch in the usage", {"--help"}, false, 0, "--verbose", ""},
        {"a capture verb with a profile", {"--capture=last-region", "--profile", "My profile"}, true, 0, "", ""},
        {"a profile after =", {"--profile=Web", "--capture=window"}, true, 0, "", ""},
        {"a capture kind it does not know", {"--capture=menu"}, false, 2, "", "not \"menu\""},
        {"a profile without its name", {"--capture=screen", "--profile"}, false, 2, "", "--profile needs"},
        {"a profile without a verb", {"--profile", "Web"}, false, 2, "", "--profile goes with --capture"},
        {"a profile's name that is a path", {"--capture=window", "--profile", "../../etc/passwd"}, false, 2,
         "", "\"../../etc/passwd\" is no profile's name (it holds \"/\")"},
        {"a profile's name after = that is a path", {"--capture=window", "--profile=/etc/passwd"}, false, 2,
         "", "(it holds \"/\")"},
        {"a hidden file's name", {"--capture=screen", "--profile", ".hidden"}, false, 2, "",
         "(it starts with a dot)"},
        {"a name with a control character", {"--capture=screen", "--profile", "line\nbreak"}, false, 2, "",
         "\"line\uFFFDbreak\" is no profile's name (it holds control characters)"},
        {"a name with a dot inside", {"--capture=screen", "--profile", "v1.2 web"}, true, 0, "", ""},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLineCheck check = CheckCommandLine(QStringList{"/usr/bin/quorvex"} + c.arguments);
        EXPECT_EQ(check.run, c.run) << c.name;
        EXPECT_EQ(check.status, c.status) << c.name;
        EXPECT_TRUE(check.output.contains(c.output)) << c.name << ": " << check.output.toStdString();
        EXPECT_TRUE(check.error.contains(c.error)) << c.name << ": " << check.error.toStdString();
        EXPECT_EQ(check.output.isEmpty(), QString(c.output).isEmpty()) << c.name;
        EXPECT_EQ(check.error.isEmpty(), QString(c.error).isEmpty()) << c.name;
    }
}

// A name of 3,000 characters is cut short where a message repeats it, so the message fits on a
// screen; the kind a verb does not know is cut short the same way.
TEST(CommandLine, LongNamesAreCutShortInTheRefusal)
{
    const QString name = QString(2990, 'a') + "/../x";
    const CommandLineCheck check =
        CheckCommandLine({"quorvex", "--capture=" + QString(3000, 'k'), "--profile", name});
    EXPECT_FALSE(check.run);
    const QString firstLine = check.error.section('\n', 0, 0);
    EXPECT_TRUE(firstLine.contains("(3000 characters)")) << firstLine.toStdString();
    EXPECT_LT(firstLine.size(), 200) << firstLine.toStdString();
    const CaptureVerb verb = FindCaptureVerb({"quorvex", "--capture=window", "--profile", name});
    EXPECT_TRUE(verb.error.contains("(2995 characters)\" is no profile's name")) << verb.error.toStdString();
    EXPECT_LT(verb.error.size(), 200) << verb.error.toStdString();
}

// A name reaches the running program over the session bus from anyone, not only from the command
// line: the program refuses a path there too, before it looks for a file.
TEST(CommandLine, TheRunningProgramRefusesAPathForAProfilesName)
{
    testsupport::AnswerPrompts prompts;
    RunCaptureVerb("window", "../../etc/passwd");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("\"../../etc/passwd\" is no profile's name"))
        << prompts.asked[0].text.toStdString();
}

// A name that names no profile: the message names the profiles folder, and a long name is cut
// short, so the message box fits on a screen.
TEST(CommandLine, TheRunningProgramNamesTheProfilesFolderAndCutsALongNameShort)
{
    ASSERT_EQ(LoadOneClickCaptures(), 1);
    testsupport::AnswerPrompts prompts;
    RunCaptureVerb("window", QString(3000, 'a'));
    SaveOneClickCaptures();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const QString text = prompts.asked[0].text;
    EXPECT_TRUE(text.contains("(3000 characters)")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("in the profiles folder (" + GetDataFolder(captor_ids::IDS_PROFILES_FOLDER) + ")."))
        << text.toStdString();
    EXPECT_LT(text.size(), 300);
}

} // namespace
