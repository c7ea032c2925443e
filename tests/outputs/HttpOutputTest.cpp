// The HTTP upload output against a Python server on 127.0.0.1: what counts as sent, logons, big
// files, and a table of servers that misbehave.

#include "options/CaptureResult.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/NetTransfer.h"
#include "outputs/OutputServices.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

using testsupport::WriteFile;
using testsupport::ReadFile;

using testsupport::LoopbackServer;

// The figure is a high-water mark that never falls, in kilobytes on Linux. A difference of two
// readings therefore shows only growth beyond the earlier peak. It covers this process alone; the
// Python server's memory does not count.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One server runs per test, and the first part of the request path picks how it behaves, so a test
// can go through many behaviours without starting it again.
class HttpOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        root = testsupport::TempPath("server");
        QDir().mkpath(root);
        log = testsupport::TempPath("http.log");
        server = std::make_unique<LoopbackServer>("http_server.py",
                                                  QStringList{"--root", root, "--log", log});
        // A fatal failure here makes gtest skip the test body, which would otherwise aim at a port
        // that does not exist; TearDown still runs.
        ASSERT_GT(server->port(), 0) << server->error().toStdString();
        net::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 2;
        net::SetLimits(limits);
    }
    void TearDown() override
    {
        net::SetLimits(net::Limits());
        // The services are process-wide too, and a factory set by a test may hold references to
        // that test's local variables, so it must not outlive the test.
        SetOutputServices({});
    }

    // The output aimed at one behaviour of the server.
    CHTTPOptions Options(const QString& mode) const
    {
        CHTTPOptions options;
        // The host field carries the path as well, and the file name is added to it: mode
        // status-200 and "shot one.png" lead to a PUT of /status-200/shot%20one.png.
        options.m_strHostname = "127.0.0.1/" + mode;
        options.m_nHostPort = server->port();
        return options;
    }

    QString root;
    QString log;
    std::unique_ptr<LoopbackServer> server;
};

// A window that presses Cancel as soon as it is first updated.
class CancellingWindow : public TransferProgressWindow
{
public:
    // The count lives with the caller because the window is handed over in a unique_ptr and may be
    // gone by the time the test reads it. The int has to outlive the window.
    explicit CancellingWindow(int* updates) : m_updates(updates) {}
    void Update(const QString&, qint64, qint64) override { ++*m_updates; }
    // False until the first Update, so the transfer is sure to have reported progress once before
    // it is cancelled.
    bool Cancelled() const override { return *m_updates > 0; }

private:
    int* m_updates;
};

} // namespace

TEST_F(HttpOutput, OnlyTwoHundredsCountAsSent)
{
    struct Case
    {
        QString mode;
        int result;
    };
    const QString file = WriteFile("shot one.png", "picture bytes");
    // 302 stands among the failures because a redirect that is not followed has stored nothing.
    for (const Case& c : {Case{"status-200", 1}, Case{"status-201", 1}, Case{"status-204", 1},
                          Case{"status-403", 0}, Case{"status-500", 0}, Case{"status-302", 0}}) {
        SCOPED_TRACE(c.mode.toStdString());
        testsupport::AnswerPrompts prompts;
        CaptureResult result;
        result.Files = {file};
        CHTTPOptions options = Options(c.mode);
        EXPECT_EQ(options.Output(result), c.result);
        EXPECT_EQ(prompts.asked.size(), c.result ? 0u : 1u);
        if (!c.result) {
            const QString text = prompts.asked[0].text;
            EXPECT_TRUE(text.startsWith("Failed to upload to the HTTP server")) << text.toStdString();
            EXPECT_TRUE(text.contains("127.0.0.1:" + QString::number(server->port())))
                << text.toStdString();
            // mid(7) cuts off "status-", so status-403 must put 403 in front of the user.
            EXPECT_TRUE(text.contains(c.mode.mid(7))) << text.toStdString();
        }
    }
    // The redirect was not followed, and every request carried the agent string.
    const QStringList requests = testsupport::ReadLines(log);
    EXPECT_EQ(requests.filter("/store/").size(), 0);
    EXPECT_EQ(requests.filter(" Quorvex").size(), requests.size());
    EXPECT_TRUE(requests[0].startsWith("PUT /status-200/shot%20one.png ")) << requests[0].toStdString();
}

TEST_F(HttpOutput, NamesWithBlanksArriveWhole)
{
    CaptureResult result;
    // Each odd character tests the escaping: an unescaped # would end the path and cut the name to
    // "my shot ", and é has to survive as UTF-8.
    result.Files = {WriteFile("my shot #1 (é).png", "first"), WriteFile("b.png", "second")};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Options("store").Output(result), 1);
    EXPECT_EQ(ReadFile(root + "/my shot #1 (é).png"), "first");
    EXPECT_EQ(ReadFile(root + "/b.png"), "second");
    EXPECT_TRUE(prompts.asked.empty());

    // No files: nothing sent, false.
    EXPECT_EQ(Options("store").Output(CaptureResult()), 0);
}

// The file streams from disk: a 1 GB file costs no more memory than a small one.
TEST_F(HttpOutput, GigabyteFileInBoundedMemory)
{
    const QString path = testsupport::TempPath("huge.bin");
    {
        // The inner block closes the file before the upload opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 30 is 1,073,741,824 bytes. Only the length is set and nothing is written, so the
        // file takes hardly any disk space.
        ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse
    }
    const long before = PeakKilobytes();
    CaptureResult result;
    result.Files = {path};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(Options("discard").Output(result), 1);
    // 64 * 1024 kilobytes are 64 MB, a sixteenth of the file, so reading it whole into memory
    // would go far past the limit.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
    EXPECT_TRUE(prompts.asked.empty());
}

// Over plain http the password never goes out readable: Basic is refused, Digest works.
TEST_F(HttpOutput, OnlyLogonsThatHideThePasswordOverPlainHttp)
{
    CaptureResult result;
    result.Files = {WriteFile("a.png", "secret picture")};
    {
        CHTTPOptions options = Options("basic");
        options.m_strUsername = "alice";
        options.m_strPassword = "secret";
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(options.Output(result), 0);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains("401")) << prompts.asked[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(root + "/a.png"));
        // The 401 alone would not show whether the password had gone out; the request log does.
        EXPECT_EQ(testsupport::ReadLines(log).filter(" Basic ").size(), 0);
    }
    {
        // Digest answers the server's challenge with a hash instead of the password. The upload
        // still has to arrive whole although a challenge comes first.
        CHTTPOptions options = Options("digest");
        options.m_strUsername = "alice";
        options.m_strPassword = "secret";
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(options.Output(result), 1);
        EXPECT_EQ(ReadFile(root + "/a.png"), "secret picture");
        EXPECT_TRUE(prompts.asked.empty());
    }
}

// Servers that misbehave: each gives false and one message naming the server and what it did,
// quickly, with bounded memory.
TEST_F(HttpOutput, HostileServers)
{
    struct Case
    {
        QString mode;
        QString says;
    };
    const QString file = WriteFile("a.png", QByteArray(256 * 1024, 'p'));
    // The second column is text the message must contain. For slow and reset it is just the
    // address, so the wording of those failures is left open.
    for (const Case& c : {Case{"big", "larger than"}, Case{"empty", "Empty reply"},
                          Case{"status-500", "Server trouble"}, Case{"slow", "127.0.0.1"},
                          Case{"reset", "127.0.0.1"}, Case{"headers", "header too large"}}) {
        SCOPED_TRACE(c.mode.toStdString());
        testsupport::AnswerPrompts prompts;
        CaptureResult result;
        result.Files = {file};
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Options(c.mode).Output(result), 0);
        EXPECT_LT(timer.elapsed(), 15000);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.startsWith("Failed to upload to the HTTP server"));
        EXPECT_TRUE(prompts.asked[0].text.contains(c.says)) << prompts.asked[0].text.toStdString();
        // Running into a size limit has to be told as that, not as a shortage of memory.
        EXPECT_FALSE(prompts.asked[0].text.contains("memory")) << prompts.asked[0].text.toStdString();
        EXPECT_TRUE(prompts.asked[0].text.contains(QString::number(server->port())));
    }
}

TEST_F(HttpOutput, CancelEndsAStuckUpload)
{
    net::Limits limits = net::GetLimits();
    // Raised from the fixture's two seconds so that the low-speed limit cannot end the upload;
    // only the cancel can do so within the five seconds checked below.
    limits.lowSpeedSeconds = 60;
    net::SetLimits(limits);
    int updates = 0;
    OutputServices services;
    // The output asks this factory for its window. The first Update raises the count, Cancelled
    // then turns true, and the stuck transfer ends.
    services.transferProgress = [&updates](UINT, const QString&) {
        return std::make_unique<CancellingWindow>(&updates);
    };
    SetOutputServices(std::move(services));
    CaptureResult result;
    result.Files = {WriteFile("a.png", "x")};
    testsupport::AnswerPrompts prompts;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Options("slow").Output(result), 0);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GT(updates, 0);
    EXPECT_TRUE(prompts.asked.empty()) << "a cancel needs no message";
}

TEST_F(HttpOutput, LogonIsStoredWithThePasswordInTheKeyringOnly)
{
    // Without a keyring the password is not stored at all; the user name is.
    CHTTPOptions options = Options("store");
    options.m_strUsername = "alice";
    options.m_strPassword = "secret";
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(options.Save("Software\\Quorvex\\Test\\Http"));
    CHTTPOptions loaded;
    ASSERT_TRUE(loaded.Load("Software\\Quorvex\\Test\\Http"));
    EXPECT_EQ(loaded.m_strUsername, "alice");
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    QString stored;
    // Looks at the stored value directly, since an empty password after Load would not tell what
    // was written. The entry itself must exist, or the Read below fails.
    ASSERT_TRUE(reg.Open("Software\\Quorvex\\Test\\Http"));
    ASSERT_TRUE(reg.Read("Password", stored));
    EXPECT_FALSE(stored.contains("secret")) << stored.toStdString();
}
