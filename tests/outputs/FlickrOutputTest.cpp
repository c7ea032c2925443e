// The photo-service output and client against a fake service on 127.0.0.1 that checks every
// signature.

#include "options/CaptureResult.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/Flickr.h"
#include "outputs/NetTransfer.h"
#include "platform/framework/Prompts.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using testsupport::WriteFile;
using testsupport::ReadFile;

using testsupport::LoopbackServer;

// The server gets this pair on its command line and the client uses the same one, so both sides
// work out the same signatures.
const QString kKey = "0123456789abcdef0123456789abcdef";
const QString kSecret = "fedcba9876543210";

// Stands in for the web browser: the sign-in page is visited, as a person would.
class Browser : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name "open", so it must stay a slot that takes a QUrl. It
    // records the address and fetches nothing.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

// Gives the digest as 32 lower-case hex digits, the form in which a signature is sent.
QByteArray Md5(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

class FlickrOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        out = testsupport::TempPath("service");
        QDir().mkpath(out);
        // Links with the http scheme now go to the test's browser object instead of the desktop's;
        // the fake service's sign-in page has that scheme.
        QDesktopServices::setUrlHandler("http", &browser, "open");
    }
    // The handler points at a member of this fixture and must go before it does.
    void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

    // Starts the server, with extra arguments for the case at hand, then points the program's
    // settings at it. A failed assert leaves this helper, not the test that called it.
    void Start(const QStringList& extra = {})
    {
        server = std::make_unique<LoopbackServer>(
            "photo_server.py", QStringList{"--key", kKey, "--secret", kSecret, "--out", out} + extra);
        ASSERT_GT(server->port(), 0) << server->error().toStdString();
        ASSERT_TRUE(testsupport::UsePhotoService(server->port(), kKey, kSecret));
    }

    // A client for direct calls, without the output around it. Start must have run, since the port
    // is read from server.
    cppFlickr::Flickr Client() const
    {
        const QString base = QString("http://127.0.0.1:%1/services/").arg(server->port());
        return cppFlickr::Flickr(kKey, kSecret, {base + "rest/", base + "auth/", base + "upload/"});
    }

    // The server writes the bodies of uploads here, the first as upload-1.body.
    QString out;
    Browser browser;
    std::unique_ptr<LoopbackServer> server;
};

PromptAnswer Ok(const PromptRequest&)
{
    PromptAnswer a;
    a.result = IDOK;
    return a;
}

// The questions asked, without the one-time notice that this test machine has no keyring.
std::vector<PromptRequest> Asked(const testsupport::AnswerPrompts& prompts)
{
    std::vector<PromptRequest> asked;
    for (const PromptRequest& r : prompts.asked)
        if (!r.text.contains("No keyring"))
            asked.push_back(r);
    return asked;
}

} // namespace

TEST(FlickrClient, SignatureAndUrlEncoding)
{
    cppFlickr::Flickr client(kKey, kSecret, {});
    // The signature is the MD5 of the secret followed by names and values run together in name
    // order. The method is passed first here, but api_key must be hashed first.
    EXPECT_EQ(client.Sign({{"method", "flickr.auth.getFrob"}, {"api_key", kKey.toUtf8()}}),
              Md5((kSecret + "api_key" + kKey + "method" + "flickr.auth.getFrob").toUtf8()));
    struct Case
    {
        QString text;
        QByteArray encoded;
    };
    // A space becomes a plus, letters and digits stay, and the other characters tried here go out
    // as lower-case hex of their UTF-8 bytes: é is two bytes, %c3%a9.
    for (const Case& c : {Case{"a b", "a+b"}, Case{"\n", "%0a"}, Case{"é", "%c3%a9"},
                          Case{"Az09", "Az09"}, Case{"a&b=c", "a%26b%3dc"}})
        EXPECT_EQ(cppFlickr::UrlEncode(c.text), c.encoded) << c.text.toStdString();

    // Plain http only on this machine.
    cppFlickr::Flickr remote(kKey, kSecret, {"http://photos.example.test/rest/", "", ""});
    QString frob;
    // The address is refused by the client itself, hence -1 and not a code from the service.
    EXPECT_EQ(remote.getFrob(frob), -1);
    EXPECT_TRUE(remote.getLastMsg().contains("not https"));
}

TEST_F(FlickrOutput, AcceptedTokenUploadsWithoutAskingAndTheBodyIsExact)
{
    Start({"--token", "good-token"});
    static const char kPicture[] = "\x89PNG\r\n\x1a\n picture bytes";
    // sizeof counts the closing zero byte of the literal, which is not part of the picture.
    const QByteArray picture(kPicture, sizeof kPicture - 1);
    const QString path = WriteFile("my shot.png", picture);
    CFlickrOptions options;
    options.m_strToken = "good-token";
    options.m_strTitle = "Title é";
    options.m_strTags = "one two";
    options.m_bPublic = 0;
    CaptureResult result;
    result.Files = {path};
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(options.Output(result), 1);
    // Only the one-time notice that this test machine has no keyring for the secret.
    for (const PromptRequest& r : prompts.asked)
        EXPECT_TRUE(r.text.contains("No keyring")) << r.text.toStdString();
    EXPECT_TRUE(browser.opened.isEmpty());

    // Every field sent is signed, in name order; the part is named by the base name.
    const QByteArray sig = Md5((kSecret + "api_key" + kKey + "auth_tokengood-token" +
                                "is_family1is_friend1is_public0tagsone twotitleTitle é")
                                   .toUtf8());
    const auto part = [](const QByteArray& name, const QByteArray& value) {
        return "--QuorvexBoundry\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
               value + "\r\n";
    };
    // In the body the fields have an order of their own, title before tags, unlike the name order
    // of the signature. The picture comes last, and its part is not signed.
    const QByteArray expected =
        part("api_key", kKey.toUtf8()) + part("api_sig", sig) + part("auth_token", "good-token") +
        part("title", "Title é") + part("tags", "one two") + part("is_public", "0") +
        part("is_friend", "1") + part("is_family", "1") +
        "--QuorvexBoundry\r\nContent-Disposition: form-data; name=\"photo\"; "
        "filename=\"my shot.png\"\r\nContent-Type: image/png\r\n\r\n" +
        picture + "\r\n--QuorvexBoundry--\r\n";
    EXPECT_EQ(ReadFile(out + "/upload-1.body"), expected);
}

TEST_F(FlickrOutput, RefusedTokenSignsInThroughBothDialogs)
{
    // Started without --token, so the server refuses old-token and the sign-in has to run.
    Start();
    CFlickrOptions options;
    options.m_strToken = "old-token";
    CaptureResult result;
    result.Files = {WriteFile("a.png", "a")};
    testsupport::AnswerPrompts prompts(Ok);
    EXPECT_EQ(options.Output(result), 1);
    const auto asked = Asked(prompts);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Quorvex to Flickr Authorization");
    EXPECT_TRUE(asked[0].text.contains("(not authorized)"));
    EXPECT_TRUE(asked[1].text.contains("(Authorization in progress)"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].path(), "/services/auth/");
    EXPECT_TRUE(browser.opened[0].query().contains("perms=write&frob=frob-1&api_sig="));
    // The token and user obtained by the sign-in replace those in the options, so a later run can
    // use them.
    EXPECT_EQ(options.m_strToken, "new-token");
    EXPECT_EQ(options.m_strUser, "bob");
    EXPECT_TRUE(QFile::exists(out + "/upload-1.body"));

    // Saved, the token is never in the settings in clear.
    ASSERT_TRUE(options.Save("Software\\Quorvex\\Test\\Flickr"));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    QString stored;
    ASSERT_TRUE(reg.Open("Software\\Quorvex\\Test\\Flickr"));
    ASSERT_TRUE(reg.Read("Token", stored));
    EXPECT_FALSE(stored.contains("new-token")) << stored.toStdString();
}

// The sign-in boxes as the user sees them: each is shown by the program's own dialogs, pictured
// for the artifacts, and continued with its OK button.
TEST_F(FlickrOutput, TheSignInBoxesAreShownAndContinued)
{
    Start();
    CFlickrOptions options;
    options.m_strToken = "old-token";
    CaptureResult result;
    result.Files = {WriteFile("a.png", "a")};
    QStringList shown;
    // The keyring notice is answered at once and gets no picture, so that only the two sign-in
    // boxes are counted.
    testsupport::AnswerPrompts prompts([&](const PromptRequest& request) {
        if (request.text.contains("No keyring"))
            return Ok(request);
        // The timer must be set before AnswerWithDialogs, which does not return until the box is
        // closed. It fires from the box's own event loop, takes the picture and presses OK; set
        // afterwards it would come too late.
        QTimer::singleShot(100, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QString name = QString("flickr-sign-in-%1.png").arg(shown.size() + 1);
            box->grab().save(testsupport::ArtifactPath(name));
            shown << box->windowTitle() + "|" + box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
        });
        return AnswerWithDialogs(request);
    });
    EXPECT_EQ(options.Output(result), 1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Quorvex to Flickr Authorization|")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("(not authorized)"));
    EXPECT_TRUE(shown[1].contains("(Authorization in progress)"));
    EXPECT_EQ(options.m_strToken, "new-token");
    EXPECT_TRUE(QFile::exists(out + "/upload-1.body"));
}

TEST_F(FlickrOutput, CancelledSignInUploadsNothing)
{
    Start();
    // No token is set, so the run starts with the sign-in; the cancelled first box must end it
    // before the second.
    CFlickrOptions options;
    CaptureResult result;
    result.Files = {WriteFile("a.png", "a")};
    testsupport::AnswerPrompts prompts; // Cancel
    EXPECT_EQ(options.Output(result), 0);
    EXPECT_EQ(Asked(prompts).size(), 1u);
    EXPECT_FALSE(QFile::exists(out + "/upload-1.body"));
}

TEST_F(FlickrOutput, ServiceErrorsAndNotConfigured)
{
    {
        // This block has to come before Start, which configures the service.
        testsupport::AnswerPrompts prompts;
        CaptureResult result;
        result.Files = {"/tmp/a.png"};
        EXPECT_EQ(CFlickrOptions().Output(result), 0);
        ASSERT_EQ(Asked(prompts).size(), 1u);
        EXPECT_TRUE(Asked(prompts)[0].text.contains("not configured"));
    }
    Start({"--check-code", "0"});
    cppFlickr::Flickr client = Client();
    QString user;
    // The server was told to refuse with code 0. The client turns that into -2, since 0 is its own
    // value for success and the refusal would pass for one.
    EXPECT_EQ(client.checkToken("nope", user), -2) << "code 0";
    EXPECT_EQ(client.getLastMsg(), "Invalid auth token");
    QString photo;
    EXPECT_EQ(client.uploadFile("nope", testsupport::TempPath("missing.png"), "", "", "", true, true,
                                true, photo),
              -1);
    EXPECT_EQ(client.getLastMsg(), "Could not open file");
}

TEST_F(FlickrOutput, ServiceCodeIsTheStatus)
{
    Start();
    cppFlickr::Flickr client = Client();
    QString user;
    // Here the service's own code, 98, comes through unchanged as the return value.
    EXPECT_EQ(client.checkToken("nope", user), 98);
    EXPECT_EQ(client.getLastMsg(), "Invalid auth token");
    QString frob;
    EXPECT_EQ(client.getFrob(frob), 0);
    EXPECT_EQ(frob, "frob-1");
}

// Replies that are not what the service sends: each is refused as invalid, quickly, without
// reading anything else or expanding entities.
TEST_F(FlickrOutput, HostileReplies)
{
    const QString reply = testsupport::TempPath("reply.xml");
    Start({"--reply", reply});
    // b, c, d and e each repeat the one before ten times, so &e; would expand to 10 * 10 * 10 * 10
    // = 10,000 copies of a. f names a file on this machine, which a parser that loads external
    // entities would read.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE rsp [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        "<!ENTITY f SYSTEM \"file:///etc/passwd\">\n]>\n"
        "<rsp stat=\"ok\"><auth><user username=\"&e;&f;\"/></auth></rsp>\n";
    // In turn: no XML, an element left open, well-formed XML without the user, an empty body, and
    // the entities above.
    for (const QByteArray& body : {QByteArray("not xml at all"), QByteArray("<rsp stat=\"ok\"><auth>"),
                                   QByteArray("<rsp stat=\"ok\"><auth><token>t</token></auth></rsp>"),
                                   QByteArray(""), laughs}) {
        SCOPED_TRACE(body.left(40).toStdString());
        // One server serves the whole loop; rewriting the file changes its next reply.
        WriteFile("reply.xml", body);
        cppFlickr::Flickr client = Client();
        QString user = "unchanged";
        EXPECT_EQ(client.checkToken("t", user), -1);
        EXPECT_EQ(client.getLastMsg(), "Server response was invalid");
        EXPECT_EQ(user, "unchanged");
    }
}

// A service that never answers and one that resets the connection: the call fails quickly with
// the reason, and the caller's values stay.
TEST(FlickrClientAgainstHostileServers, CallsFailQuicklyWithTheReason)
{
    // With 5 seconds to connect and 2 seconds of too little data allowed, the call should end well
    // inside the 10 seconds checked below.
    net::Limits limits;
    limits.connectTimeoutSeconds = 5;
    limits.lowSpeedSeconds = 2;
    net::SetLimits(limits);
    for (const auto mode : {testsupport::HostileServer::Mode::Silent,
                            testsupport::HostileServer::Mode::Reset}) {
        SCOPED_TRACE(mode == testsupport::HostileServer::Mode::Silent ? "silent" : "reset");
        testsupport::HostileServer server(mode);
        ASSERT_GT(server.port(), 0);
        const QString base = QString("http://127.0.0.1:%1/services/").arg(server.port());
        cppFlickr::Flickr client(kKey, kSecret, {base + "rest/", base + "auth/", base + "upload/"});
        QString user = "unchanged";
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(client.checkToken("t", user), -1);
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(user, "unchanged");
        // Both ways of failing give the same opening with host and port, so only the start of the
        // message is compared.
        EXPECT_TRUE(client.getLastMsg().startsWith(
            "Could not connect to the server: 127.0.0.1:" + QString::number(server.port())))
            << client.getLastMsg().toStdString();
    }
    // The limits are not tied to one client, so the defaults are put back for tests that run after
    // this one.
    net::SetLimits(net::Limits());
}

#include "FlickrOutputTest.moc"
