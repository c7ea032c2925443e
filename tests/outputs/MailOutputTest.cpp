// The mail output: SMTP to aiosmtpd on 127.0.0.1 (plain and STARTTLS), and the user's mail
// program through a recording xdg-email.

#include "options/CaptureResult.h"
#include "outputs/CMailOptions.h"
#include "outputs/NetTransfer.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/RecordingProgram.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::WriteFile;
using testsupport::ReadFile;
using testsupport::RandomBytes;

using testsupport::LoopbackServer;

// The program-wide mail section; the password as an older profile would hold it in clear, which
// the settings take as the secret.
void SetServer(int port, int security, const QString& user = {}, const QString& password = {})
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey("Mail"));
    reg.Write("Server", QString("127.0.0.1"));
    reg.Write("Port", port);
    reg.Write("Security", security);
    // Written even when empty, so that a logon from an earlier call does not carry over into a
    // test without one.
    reg.Write("User", user);
    reg.Write("Password", password);
    reg.Write("Sender", QString("me@quorvex.test"));
}

// What the user was told, leaving out the one-time notice that no keyring keeps the password
// this test machine hands over in clear.
QStringList Told(const testsupport::AnswerPrompts& prompts)
{
    QStringList texts;
    for (const PromptRequest& r : prompts.asked)
        if (!r.text.contains("No keyring"))
            texts << r.text;
    return texts;
}

// Gives each test a folder for received messages, a server log path and short network limits. The
// log is only a path here; the tests hand it to the server script.
class MailOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        out = testsupport::TempPath("received");
        QDir().mkpath(out);
        log = testsupport::TempPath("smtp.log");
        net::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 5;
        net::SetLimits(limits);
    }
    // The limits are program-wide: without this reset a test's short timeouts and its caFile would
    // reach the tests after it.
    void TearDown() override { net::SetLimits(net::Limits()); }

    // A message that goes out by SMTP without asking; the tests that leave m_bDontPrompt alone
    // reach xdg-email instead. The blank entry between the two recipients must be dropped, and the
    // é in the subject needs encoding on the way.
    CMailOptions Preset() const
    {
        CMailOptions options;
        options.m_bDontPrompt = 1;
        options.m_strName = "Quorvex Tester";
        options.m_strTO = "a@x.test; ;b@x.test";
        options.m_strSubject = "Shots for you, é";
        options.m_strMessage = "Two files.";
        return options;
    }

    QString out;
    QString log;
};

} // namespace

TEST_F(MailOutput, OneMessageToEveryRecipientWithTheFilesInOrder)
{
    LoopbackServer server("smtp_server.py", {"--out", out, "--log", log});
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    SetServer(server.port(), 2);
    // Random bytes show whether the attachment survives its transfer encoding unchanged.
    const QByteArray first = RandomBytes(200000, 1), second = "second file";
    CaptureResult result;
    // The names sort the other way round from their order here, so sorting the files would be
    // noticed below.
    result.Files = {WriteFile("z first.png", first), WriteFile("a second.txt", second)};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Preset().Output(result), 1);
    EXPECT_TRUE(prompts.asked.empty());

    // A single folder "1" means one message for both recipients, not one each.
    ASSERT_EQ(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"1"});
    // The sender comes first, then one line per recipient; the blank entry of the preset has left
    // no trace.
    EXPECT_EQ(ReadFile(out + "/1/envelope"), "me@quorvex.test\na@x.test\nb@x.test\n");
    EXPECT_EQ(QString::fromUtf8(ReadFile(out + "/1/subject")), "Shots for you, é");
    EXPECT_EQ(ReadFile(out + "/1/body"), "Two files.");
    EXPECT_EQ(ReadFile(out + "/1/1-z first.png"), first);
    EXPECT_EQ(ReadFile(out + "/1/2-a second.txt"), second);
}

TEST_F(MailOutput, LogonOnlyAfterStartTls)
{
    QString cert, key;
    ASSERT_TRUE(testsupport::MakeCertificate(testsupport::TempPath("tls"), "127.0.0.1", cert, key));
    LoopbackServer server("smtp_server.py", {"--out", out, "--log", log, "--cert", cert, "--key",
                                             key, "--auth", "alice:pw"});
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    // Starts from the current limits, so the fixture's short timeouts stay in force and only the
    // authority is added.
    net::Limits limits = net::GetLimits();
    // The certificate is self-signed, so the client can verify the server only when given that
    // same certificate as the authority.
    limits.caFile = cert;
    net::SetLimits(limits);
    SetServer(server.port(), 0, "alice", "pw");
    CaptureResult result;
    result.Files = {WriteFile("a.png", "picture")};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Preset().Output(result), 1);
    // Goes through Told, since the password given in clear may bring up the keyring notice, which
    // is no failure here.
    EXPECT_TRUE(Told(prompts).isEmpty()) << Told(prompts).join("|").toStdString();
    const QStringList lines = testsupport::ReadLines(log);
    // QStringList::contains compares whole lines, so these two checks tell a logon under TLS from
    // one before it.
    EXPECT_TRUE(lines.contains("AUTH tls=1")) << lines.join("|").toStdString();
    EXPECT_FALSE(lines.contains("AUTH tls=0"));
    EXPECT_EQ(ReadFile(out + "/1/1-a.png"), "picture");
}

// A server without STARTTLS never gets the password: the send fails instead.
TEST_F(MailOutput, NoPasswordWithoutTls)
{
    // Started without --cert, unlike the test above, while the client keeps the same security
    // value and logon.
    LoopbackServer server("smtp_server.py", {"--out", out, "--log", log});
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    SetServer(server.port(), 0, "alice", "pw");
    CaptureResult result;
    result.Files = {WriteFile("a.png", "picture")};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Preset().Output(result), 0);
    ASSERT_EQ(Told(prompts).size(), 1);
    EXPECT_TRUE(Told(prompts)[0].startsWith("The message could not be sent."));
    // filter matches parts of lines, so a logon attempt of either kind, tls=0 or tls=1, would show
    // up here.
    EXPECT_TRUE(testsupport::ReadLines(log).filter("AUTH").isEmpty());
    EXPECT_TRUE(QDir(out).isEmpty());
}

// A refused recipient (550) and a server going away at the message (421).
TEST_F(MailOutput, RefusalsOfTheServerAreReported)
{
    struct Case
    {
        QStringList arguments;
        QString code;
    };
    // Both rounds share the received folder. That works because neither may deliver anything: a
    // message from the first round would also fail the second.
    for (const Case& c : {Case{{"--reject", "b@x.test"}, "550"},
                          Case{{"--data-answer", "421 Service not available, closing"}, "421"}}) {
        SCOPED_TRACE(c.code.toStdString());
        LoopbackServer server("smtp_server.py", QStringList{"--out", out, "--log", log} + c.arguments);
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        SetServer(server.port(), 2);
        CaptureResult result;
        result.Files = {WriteFile("a.png", "picture")};
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(Preset().Output(result), 0);
        // No password is set here, so a keyring notice is not expected and the prompts are counted
        // unfiltered.
        ASSERT_EQ(prompts.asked.size(), 1u);
        const QString text = prompts.asked[0].text;
        EXPECT_TRUE(text.startsWith("The message could not be sent.")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.code)) << text.toStdString();
        EXPECT_TRUE(text.contains("127.0.0.1:" + QString::number(server.port()))) << text.toStdString();
        EXPECT_TRUE(QDir(out).isEmpty());
    }
}

// Servers that cannot be trusted or do not answer: a certificate for another name (no logon
// goes out), a server that never greets, one that resets the connection. Each ends the send
// quickly with one message naming the server; nothing arrives.
TEST_F(MailOutput, HostileServersEndTheSendWithAMessage)
{
    net::Limits limits = net::GetLimits();
    // Shorter than the fixture's 5 seconds, so that the server that never greets is given up well
    // within the 10 seconds allowed below.
    limits.lowSpeedSeconds = 2;
    net::SetLimits(limits);
    QString cert, key;
    ASSERT_TRUE(testsupport::MakeCertificate(testsupport::TempPath("tls"), "elsewhere.test", cert, key));
    struct Case
    {
        const char* what;
        std::function<int()> start;
    };
    // The servers live out here because start() returns only a port; one held inside the lambda
    // would be gone before Output connects.
    std::unique_ptr<LoopbackServer> tls;
    std::unique_ptr<testsupport::HostileServer> hostile;
    const Case cases[] = {
        {"certificate for another name",
         [&] {
             tls = std::make_unique<LoopbackServer>(
                 "smtp_server.py", QStringList{"--out", out, "--log", log, "--cert", cert, "--key",
                                               key, "--auth", "alice:pw"});
             net::Limits withCa = net::GetLimits();
             // With the certificate accepted as its own authority, only the name is left to
             // refuse: it says elsewhere.test while the client connects to 127.0.0.1.
             withCa.caFile = cert;
             net::SetLimits(withCa);
             return tls->port();
         }},
        {"silent",
         [&] {
             hostile = std::make_unique<testsupport::HostileServer>(
                 testsupport::HostileServer::Mode::Silent);
             return hostile->port();
         }},
        {"reset",
         [&] {
             hostile = std::make_unique<testsupport::HostileServer>(
                 testsupport::HostileServer::Mode::Reset);
             return hostile->port();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int port = c.start();
        // Both kinds of server report 0 when they could not start, which would otherwise pass for
        // a failed send.
        ASSERT_GT(port, 0);
        SetServer(port, 0, "alice", "pw");
        CaptureResult result;
        result.Files = {WriteFile("a.png", "picture")};
        testsupport::AnswerPrompts prompts;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Preset().Output(result), 0);
        // Measures the whole Output call, so a client that waits on a dead peer fails here even if
        // its message is right.
        EXPECT_LT(timer.elapsed(), 10000);
        const QStringList told = Told(prompts);
        ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
        EXPECT_TRUE(told[0].startsWith("The message could not be sent.")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("127.0.0.1:" + QString::number(port))) << told[0].toStdString();
        EXPECT_TRUE(QDir(out).isEmpty());
    }
    // Read once after all cases, as only the TLS server writes this log; HostileServer has none.
    EXPECT_TRUE(testsupport::ReadLines(log).filter("AUTH").isEmpty()) << "no logon to a stranger";
}

// Not preset (or no server): the mail program gets the message by argv, nothing interpreted.
TEST_F(MailOutput, MailProgramGetsTheExactArguments)
{
    // Stands in for xdg-email and keeps the arguments it was called with, so no real mail program
    // opens.
    const testsupport::RecordingProgram mailer("xdg-email");
    CMailOptions options;
    options.m_strTO = "a@x.test; ;b@x.test";
    options.m_strCC = "c@x.test";
    // A shell would run both of these commands and change the subject; passed straight as an
    // argument, the text arrives as typed.
    options.m_strSubject = "$(touch p) `touch q`";
    options.m_strMessage = "line one\nline two";
    CaptureResult result;
    // The space in the first name must not split it into two arguments.
    result.Files = {"/tmp/a b.png", "/tmp/c.png"};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(options.Output(result), 1);
    EXPECT_TRUE(prompts.asked.empty());
    // Each argument ends with a newline, so the two-line body spans two lines here. The recipients
    // come last, as separate arguments and again without the blank entry.
    EXPECT_EQ(mailer.Arguments(),
              "--utf8\n--cc\nc@x.test\n--subject\n$(touch p) `touch q`\n--body\nline one\nline "
              "two\n--attach\n/tmp/a b.png\n--attach\n/tmp/c.png\na@x.test\nb@x.test\n");
    EXPECT_FALSE(QFile::exists(testsupport::TempPath("p")));
}

// A mail program that fails (no mail client set for the desktop) and writes pages to its error
// output: the message says what to set, with its first line only.
TEST_F(MailOutput, AMailProgramThatFailsIsToldShortWithWhatToSet)
{
    const QString bin = testsupport::TempPath("failing-bin");
    QDir().mkpath(bin);
    {
        QFile tool(bin + "/xdg-email");
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // Writes one useful line and then 40 lines of noise to standard error, and exits with 3;
        // the checks below look for that line and that number.
        tool.write("#!/bin/sh\necho 'xdg-email: no method available for opening mailto:' >&2\n"
                   "i=0; while [ $i -lt 40 ]; do echo 'gio: mailto: Operation not supported, "
                   "details details details details' >&2; i=$((i+1)); done\nexit 3\n");
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front, so this script is found before an installed xdg-email, while the
    // rest of PATH still serves other programs.
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    CaptureResult result;
    result.Files = {WriteFile("a.png", "picture")};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(CMailOptions().Output(result), 0);
    // Put back before the first ASSERT, which could leave the test early with the changed PATH.
    qputenv("PATH", path);
    ASSERT_EQ(prompts.asked.size(), 1u);
    const QString told = prompts.asked[0].text;
    // The newline right after "mailto:" shows that the quoted output stops at the end of its first
    // line.
    EXPECT_TRUE(told.contains("xdg-email exited with 3: xdg-email: no method available for opening "
                              "mailto:\n"))
        << told.toStdString();
    EXPECT_FALSE(told.contains("gio:")) << told.toStdString();
    EXPECT_TRUE(told.contains("x-scheme-handler/mailto")) << told.toStdString();
    EXPECT_TRUE(told.contains("\"Server\"")) << told.toStdString();
    // The 40 noise lines alone come to about 2800 characters, so a message that carried them would
    // be far over this bound.
    EXPECT_LT(told.size(), 700);
}

TEST_F(MailOutput, RefusalsBeforeAnythingIsSent)
{
    CaptureResult result;
    result.Files = {WriteFile("a.png", "picture")};
    const QByteArray path = qgetenv("PATH");
    // This folder is the whole PATH for the first part, so an installed xdg-email cannot be found
    // either.
    qputenv("PATH", QFile::encodeName(testsupport::TempPath("empty")));
    {
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(CMailOptions().Output(result), 0);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains("xdg-email was not found"));
    }
    // The second part goes by SMTP settings, and the last check should not depend on the narrowed
    // PATH.
    qputenv("PATH", path);
    {
        CMailOptions options = Preset();
        // The line break would end the Subject header and turn the rest into a Bcc header of its
        // own, so the send is refused with a message.
        options.m_strSubject = "Hi\r\nBcc: everyone@x.test";
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(options.Output(result), 0);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains("one line"));
    }
    // An empty capture counts as success, even with default options that would otherwise call the
    // mail program.
    EXPECT_EQ(CMailOptions().Output(CaptureResult()), 1) << "no files: nothing to send";
}
