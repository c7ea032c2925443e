// The FTP output against pyftpdlib on 127.0.0.1: active, passive and TLS sessions, refusals,
// logons through a firewall, and what the user is told.

#include "options/CaptureResult.h"
#include "outputs/CFTPOptions.h"
#include "outputs/NetTransfer.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using testsupport::RandomBytes;
using testsupport::WriteFile;
using testsupport::ReadFile;

using testsupport::LoopbackServer;

// Each test starts its own LoopbackServer, because the switches differ from test to test; the
// fixture supplies only the folders, the time limits and a logon that both sides agree on. Options
// sets no remote folder, so the checks under /incoming rely on the default that CFTPOptions brings
// along.
class FtpOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        root = testsupport::TempPath("server");
        // The upload folder has to exist before a client changes into it, so it is made here and
        // not left to the tests.
        QDir().mkpath(root + "/incoming");
        log = testsupport::TempPath("ftp.log");
        // Limits apply to the whole process, not to one output. Five seconds let a stalled
        // transfer fail soon instead of holding up the run.
        net::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 5;
        net::SetLimits(limits);
    }
    // Puts the defaults back, so that neither the short timeouts nor a caFile set by one test
    // reaches the next.
    void TearDown() override { net::SetLimits(net::Limits()); }

    // The extra switches go last and may repeat --user to add accounts, as the firewall test does.
    QStringList ServerArgs(const QStringList& extra) const
    {
        return QStringList{"--root", root, "--log", log, "--user", "alice:s3cret word"} + extra;
    }

    // User name and password must stay equal to the account in ServerArgs; tests that want a
    // refusal change one field of the returned copy.
    CFTPOptions Options(int port) const
    {
        CFTPOptions options;
        options.m_strHostname = "127.0.0.1";
        options.m_nHostPort = port;
        options.m_strUsername = "alice";
        options.m_strPassword = "s3cret word";
        // The test servers speak TLS only where a test gives them a certificate.
        options.m_bAllowPlainFtp = 1;
        return options;
    }

    // What clients see as /incoming is root + "/incoming" on disk, so uploads can be checked
    // without a second transfer.
    QString root;
    QString log;
};

} // namespace

// The second of three files is refused: one 258 box naming the server's answer, the third file
// still arrives byte for byte, and the output reports failure. The TLS server takes all three, of
// under 100 KB each: pyftpdlib's TLS data connections drop the end of larger files now and then
// (its own client-independent fault; curl's command-line tool sees the same).
TEST_F(FtpOutput, RefusedFileIsReportedAndTheRestStillGoInEachMode)
{
    QString cert, key;
    // The certificate is made out to the very address the client connects to, and the same file
    // later serves as the client's CA file. Both are needed for the TLS pass to get as far as the
    // logon.
    ASSERT_TRUE(testsupport::MakeCertificate(testsupport::TempPath("tls"), "127.0.0.1", cert, key));
    struct Mode
    {
        const char* name;
        bool passive;
        bool tls;
        const char* dataCommand;
    };
    // The TLS pass has to stay last. The upload folder is not emptied between passes, and only TLS
    // lets two.bin through; run earlier, it would leave the file behind and the later check that
    // two.bin does not exist would fail.
    for (const Mode& mode : {Mode{"active", false, false, "EPRT"}, Mode{"passive", true, false, "EPSV"},
                             Mode{"tls", true, true, "EPSV"}}) {
        SCOPED_TRACE(mode.name);
        // Without this, commands from the pass before could satisfy the checks on the log.
        QFile::remove(log);
        QStringList extra;
        if (mode.tls)
            extra << "--cert" << cert << "--key" << key;
        else
            extra << "--refuse" << "two.bin";
        LoopbackServer server("ftp_server.py", ServerArgs(extra));
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        net::Limits limits = net::GetLimits();
        limits.caFile = cert;
        net::SetLimits(limits);

        // The first file gets half of this by integer division: 30000 and 60001 bytes with TLS,
        // 150000 and 300001 without.
        const int big = mode.tls ? 60001 : 300001;
        const QByteArray one = RandomBytes(big / 2, 1), two = RandomBytes(1000, 2),
                         three = RandomBytes(big, 3);
        CaptureResult result;
        result.Files = {WriteFile("one.bin", one), WriteFile("two.bin", two),
                        WriteFile("three shot.bin", three)};
        CFTPOptions options = Options(server.port());
        options.m_bPassive = mode.passive;
        testsupport::AnswerPrompts prompts;
        // One refused file is enough for 0, even though the other two arrive.
        EXPECT_EQ(options.Output(result), mode.tls ? 1 : 0);

        if (mode.tls) {
            EXPECT_TRUE(prompts.asked.empty());
            EXPECT_EQ(ReadFile(root + "/incoming/two.bin"), two);
        } else {
            // An assertion that stops the test, since the next line reads the first entry. Exactly
            // one box also shows that the two files that went through raised none.
            ASSERT_EQ(prompts.asked.size(), 1u);
            const QString text = prompts.asked[0].text;
            EXPECT_TRUE(text.startsWith("Failed to upload to the ftp-server"));
            EXPECT_TRUE(text.contains("127.0.0.1")) << text.toStdString();
            // 553 is the FTP reply code for a file name that is not allowed; finding it in the
            // text shows that the server's own answer reaches the user.
            EXPECT_TRUE(text.contains("553")) << text.toStdString();
            EXPECT_FALSE(QFile::exists(root + "/incoming/two.bin"));
        }
        // Sizes are compared before contents, so a transfer that was cut short shows up as two
        // numbers and not just as a dump of differing bytes.
        EXPECT_EQ(ReadFile(root + "/incoming/one.bin").size(), one.size());
        EXPECT_EQ(ReadFile(root + "/incoming/one.bin"), one);
        EXPECT_EQ(ReadFile(root + "/incoming/three shot.bin").size(), three.size());
        EXPECT_EQ(ReadFile(root + "/incoming/three shot.bin"), three);

        const QStringList commands = testsupport::ReadLines(log);
        EXPECT_TRUE(commands.contains("CWD /incoming")) << commands.join("|").toStdString();
        // The name goes out with its blank as it is: FTP takes the rest of the line as the name,
        // so nothing is escaped as it would be in a URL.
        EXPECT_TRUE(commands.contains("STOR three shot.bin")) << commands.join("|").toStdString();
        // filter matches part of a line, where contains on the list needs the whole line; EPRT is
        // followed by an address and port that change with each run.
        EXPECT_TRUE(commands.filter(mode.dataCommand).size() >= 1) << commands.join("|").toStdString();
        // TLS is asked for before the logon; only the TLS server takes it and protects the data.
        ASSERT_GE(commands.indexOf("USER alice"), 0);
        EXPECT_LT(commands.indexOf("AUTH TLS"), commands.indexOf("USER alice"));
        EXPECT_EQ(commands.contains("PROT P"), mode.tls);
    }
}

// Two files are queued so that a logon repeated for each file would show up, both as a second box
// and as a second USER line in the server's log.
TEST_F(FtpOutput, RefusedLogonIsReportedWith257)
{
    LoopbackServer server("ftp_server.py", ServerArgs({}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    CFTPOptions options = Options(server.port());
    options.m_strPassword = "wrong-secret";
    CaptureResult result;
    result.Files = {WriteFile("a.png", "a"), WriteFile("b.png", "b")};
    testsupport::AnswerPrompts prompts;
    // Has to exist before Output runs, or the lines written during the logon are missed.
    testsupport::LogCapture netLog("quorvex.net");
    EXPECT_EQ(options.Output(result), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Failed to Log on to the ftp-server"));
    EXPECT_TRUE(prompts.asked[0].text.contains("127.0.0.1"));
    // The network log has the host and the server's reason, never the password.
    ASSERT_FALSE(netLog.lines.isEmpty());
    EXPECT_TRUE(netLog.lines.first().startsWith(QStringLiteral("127.0.0.1:%1: ").arg(server.port())))
        << netLog.lines.first().toStdString();
    EXPECT_FALSE(netLog.lines.join('\n').contains("wrong-secret"));
    EXPECT_TRUE(QDir(root + "/incoming").isEmpty());
    EXPECT_EQ(testsupport::ReadLines(log).filter("USER").size(), 1) << "one logon, not one per file";

    // Nobody listening is a failed logon as well.
    options.m_nHostPort = 1;
    // The list keeps growing over calls to Output; emptied here, the count of one below belongs to
    // the second attempt alone.
    prompts.asked.clear();
    EXPECT_EQ(options.Output(result), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Failed to Log on to the ftp-server"));
}

// A server that offers no TLS gets no password unless the output allows plain FTP; anonymous
// logons have none to protect.
TEST_F(FtpOutput, APasswordGoesInTheClearOnlyWhereTheOutputAllowsIt)
{
    struct Case
    {
        const char* user;
        int allowPlain;
        bool sent;
    };
    // The server runs without a certificate, so the request for TLS fails in all three cases. What
    // differs is the reaction: alice with 0 stops, alice with 1 goes on in the clear, and
    // anonymous goes on even with 0.
    for (const Case& c : {Case{"alice", 0, false}, Case{"alice", 1, true}, Case{"anonymous", 0, true}}) {
        SCOPED_TRACE(std::string(c.user) + (c.allowPlain ? " allowed" : " not allowed"));
        QFile::remove(log);
        // A picture left by an earlier case would make a refused upload look like a sent one.
        QFile::remove(root + "/incoming/a.png");
        LoopbackServer server("ftp_server.py", ServerArgs({"--anonymous"}));
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        CFTPOptions options = Options(server.port());
        options.m_strUsername = c.user;
        options.m_bAllowPlainFtp = c.allowPlain;
        CaptureResult result;
        result.Files = {WriteFile("a.png", "picture")};
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(options.Output(result), c.sent ? 1 : 0);

        const QStringList commands = testsupport::ReadLines(log);
        // TLS is tried first even where plain FTP is allowed; the setting permits a fallback and
        // does not skip the attempt.
        EXPECT_TRUE(commands.contains("AUTH TLS")) << commands.join("|").toStdString();
        // Both commands count, so a refused session must not give away even the user name. The
        // anchor keeps the match to the command at the start of the line.
        EXPECT_EQ(commands.filter(QRegularExpression("^(USER|PASS)")).isEmpty(), !c.sent)
            << commands.join("|").toStdString();
        EXPECT_EQ(QFile::exists(root + "/incoming/a.png"), c.sent);
        if (c.sent) {
            EXPECT_TRUE(prompts.asked.empty());
            continue;
        }
        ASSERT_EQ(prompts.asked.size(), 1u);
        const QString text = prompts.asked[0].text;
        EXPECT_TRUE(text.startsWith("Failed to Log on to the ftp-server")) << text.toStdString();
        // The box has to give the cause as well as the setting that would let the logon through.
        EXPECT_TRUE(text.contains("offers no TLS")) << text.toStdString();
        EXPECT_TRUE(text.contains("allow plain FTP")) << text.toStdString();
    }
}

// A certificate for another name ends the session before the logon: no password goes out.
TEST_F(FtpOutput, CertificateForAnotherNameIsRefused)
{
    QString cert, key;
    ASSERT_TRUE(testsupport::MakeCertificate(testsupport::TempPath("tls"), "elsewhere.test", cert, key));
    LoopbackServer server("ftp_server.py", ServerArgs({"--cert", cert, "--key", key}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    net::Limits limits = net::GetLimits();
    // With the certificate as its own CA file the issuer is accepted, which leaves the wrong name
    // as the reason for the refusal.
    limits.caFile = cert;
    net::SetLimits(limits);
    CaptureResult result;
    result.Files = {WriteFile("a.png", "a")};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Options(server.port()).Output(result), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("127.0.0.1")) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(testsupport::ReadLines(log).filter("USER").isEmpty());
    EXPECT_TRUE(QDir(root + "/incoming").isEmpty());
}

// A server that never greets and one that resets the connection: each is a failed logon, told
// once for all the files (not one "failed to upload" per file), quickly, and nothing hangs.
TEST_F(FtpOutput, HostileServersEndTheOutputWithAMessage)
{
    // Starting from the current limits keeps the fixture's five-second connect timeout and changes
    // only the low-speed limit.
    net::Limits limits = net::GetLimits();
    limits.lowSpeedSeconds = 2;
    net::SetLimits(limits);
    for (const auto mode : {testsupport::HostileServer::Mode::Silent,
                            testsupport::HostileServer::Mode::Reset}) {
        SCOPED_TRACE(mode == testsupport::HostileServer::Mode::Silent ? "silent" : "reset");
        testsupport::HostileServer server(mode);
        ASSERT_GT(server.port(), 0);
        CaptureResult result;
        result.Files = {WriteFile("a.png", "a"), WriteFile("b.png", "b")};
        testsupport::AnswerPrompts prompts;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Options(server.port()).Output(result), 0);
        // Well above the limits of two and five seconds, so this catches a hang and does not
        // measure speed.
        EXPECT_LT(timer.elapsed(), 10000);
        // Shows that the failure came from a server that was reached, not from a port nobody
        // answered.
        EXPECT_GE(server.connections(), 1);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.startsWith("Failed to Log on to the ftp-server"))
            << prompts.asked[0].text.toStdString();
        EXPECT_TRUE(prompts.asked[0].text.contains("127.0.0.1"));
    }
}

// Through a firewall: the USER forms log on to the firewall host as remote@host; the schemes
// that need commands of their own are refused without any connection.
TEST_F(FtpOutput, FirewallUserFormsAndRefusedSchemes)
{
    LoopbackServer server("ftp_server.py",
                          ServerArgs({"--user", "bob@ftp.example.test:pw",
                                      "--user", "bob@fw-carol@ftp.example.test:pw@fwpw"}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    CaptureResult result;
    result.Files = {WriteFile("through.png", "through the firewall")};
    struct Case
    {
        int scheme;
        bool sent;
    };
    for (const Case& c : {Case{FirewallScheme::UserWithNoLogon, true},
                          Case{FirewallScheme::UserRemoteIdAtFireIdAtRemoteHost, true},
                          Case{FirewallScheme::SiteHostname, false},
                          Case{FirewallScheme::UserAfterLogon, false},
                          Case{FirewallScheme::ProxyOpen, false}}) {
        SCOPED_TRACE(c.scheme);
        QFile::remove(log);
        QFile::remove(root + "/incoming/through.png");
        // Built by hand and not with Options, because here the remote host and the host to connect
        // to differ: the server's address and port go into the firewall fields.
        CFTPOptions options;
        options.m_strHostname = "ftp.example.test";
        options.m_strUsername = "bob";
        options.m_strPassword = "pw";
        options.m_bAllowPlainFtp = 1;
        options.m_bFirewall = 1;
        options.m_nFirewallType = c.scheme;
        options.m_strFirewallHostname = "127.0.0.1";
        options.m_nFirewallPort = server.port();
        options.m_strFirewallUsername = "fw-carol";
        options.m_strFirewallPassword = "fwpw";
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(options.Output(result), c.sent ? 1 : 0);
        // "(missing)" is what ReadFile gives for a file that is not there, so one comparison
        // covers both outcomes.
        EXPECT_EQ(ReadFile(root + "/incoming/through.png"),
                  c.sent ? QByteArray("through the firewall") : QByteArray("(missing)"));
        EXPECT_EQ(prompts.asked.size(), c.sent ? 0u : 1u);
        if (!c.sent)
            EXPECT_TRUE(testsupport::ReadLines(log).isEmpty()) << "no connection at all";
    }
}

TEST_F(FtpOutput, StoredSchemeAndRemotePaths)
{
    // Exactly one slash ends up between folder and name, and a doubled slash at the front shrinks
    // to one. A relative folder stays relative, and an empty one adds no slash, which would
    // otherwise turn the name into an absolute path.
    EXPECT_EQ(JoinRemotePath("//incoming", "a b.png"), "/incoming/a b.png");
    EXPECT_EQ(JoinRemotePath("/pub/", "x.png"), "/pub/x.png");
    EXPECT_EQ(JoinRemotePath("up", "x.png"), "up/x.png");
    EXPECT_EQ(JoinRemotePath("", "x.png"), "x.png");

    CFTPOptions options;
    // Passive and plain FTP are stored as the opposite of their defaults, checked at the end, so a
    // Load that left the fields untouched would fail.
    options.m_nFirewallType = 6;
    options.m_bPassive = 0;
    options.m_bAllowPlainFtp = 1;
    ASSERT_TRUE(options.Save("Software\\Quorvex\\Test\\Ftp"));
    CFTPOptions loaded;
    ASSERT_TRUE(loaded.Load("Software\\Quorvex\\Test\\Ftp"));
    EXPECT_EQ(loaded.m_nFirewallType, 6);
    EXPECT_EQ(loaded.m_bPassive, 0);
    EXPECT_EQ(loaded.m_bAllowPlainFtp, 1);
    EXPECT_EQ(CFTPOptions().m_bPassive, 1);
    EXPECT_EQ(CFTPOptions().m_bAllowPlainFtp, 0);
}

// The folder listing the FTP option page browses with: folders only, spaces kept.
TEST_F(FtpOutput, FolderListing)
{
    // Gives the listing a plain file that it has to leave out.
    WriteFile("server/incoming/first.png", "1");
    QDir().mkpath(root + "/incoming/sub folder");
    LoopbackServer server("ftp_server.py", ServerArgs({}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    net::Session::FtpLogon logon;
    logon.host = "127.0.0.1";
    logon.port = server.port();
    logon.user = "alice";
    logon.password = "s3cret word";
    logon.allowPlain = true;
    QStringList names;
    net::Reply reply;
    // The lambda fills reply and names by reference and both are read right afterwards, so the
    // test depends on RunJob returning only when the job is done.
    net::RunJob(0, "List", [&](net::Session& session) { reply = session.FtpListFolders(logon, "/incoming", names); });
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    // Keeps the comparison independent of the order in which the server lists its entries.
    names.sort();
    EXPECT_EQ(names, QStringList({"sub folder"}));
}
