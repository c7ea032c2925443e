/*
 * Checks that passwords and tokens end up in the keyring while the settings keep just a "keyring:"
 * reference to them. Each test saves options, then looks at the result from several sides: the
 * stored value, the keyring entry behind it, the raw bytes on disk and the options after a new
 * load. Profiles that still hold clear text are built by hand to show that loading converts them.
 * The tests need a running Secret Service and are skipped without one.
 */
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/COutputs.h"
#include "outputs/MailMessage.h"
#include "platform/base/Ask.h"
#include "outputs/SecretStore.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryStore.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/KeyringSession.h"
#include "tests/outputs/QtPrinters.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kOutputsKey = "Software\\Quorvex 9\\Quorvex\\Test\\Outputs";
const QString kPassword = "S3cret-pass-8472";
const QString kToken = "72157-token-value-991";

// Every byte the registry store keeps on disk (the database and its journals).
QByteArray RegistryStoreBytes()
{
    QByteArray all;
    // Files are searched as raw bytes, not through the registry calls, so text left behind in a
    // journal or an unused part of the database is found as well.
    QDirIterator it(quorvex::ConfigFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Secrets : public testing::Test
{
protected:
    void SetUp() override
    {
        QString reason;
        // GTEST_SKIP returns from SetUp and the test body does not run; TearDown still does.
        if (!testsupport::StartKeyringSession(reason))
            GTEST_SKIP() << "no Secret Service could be started: " << reason.toStdString();
        SetPromptAnswerer([this](const PromptRequest& r) {
            if (r.kind == PromptRequest::MessageBox)
                m_messages << r.text;
            return SafeAnswer(r);
        });
    }
    void TearDown() override { SetPromptAnswerer({}); }

    QStringList m_messages;
};

void SetAccount(CFTPOptions& ftp)
{
    ftp.m_strHostname = "ftp.example.test";
    ftp.m_strUsername = "anna";
    ftp.m_strPassword = kPassword;
    ftp.m_bFirewall = 1;
    ftp.m_strFirewallHostname = "proxy.example.test";
    ftp.m_strFirewallUsername = "fw";
    // The suffix tells the two passwords apart if they get swapped. As this one contains
    // kPassword, a byte search for kPassword finds either of them in clear text.
    ftp.m_strFirewallPassword = kPassword + "-fw";
}

} // namespace

TEST_F(Secrets, FtpPasswordLivesOnlyInTheKeyring)
{
    CImageOutputs list;
    SetAccount(*list.GetFTPOptions());
    ASSERT_TRUE(list.Save(kOutputsKey));

    // The settings hold a reference that the keyring resolves.
    const auto stored =
        registry::QueryValue(registry::Root::CurrentUser, kOutputsKey + "\\Default\\Output0", "Password");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(secretstore::IsReference(stored->text)) << stored->text.toStdString();
    // A missing entry becomes "(none)", which fails the comparison with a readable text instead of
    // reading an empty optional.
    EXPECT_EQ(secretstore::Lookup(stored->text).value_or("(none)"), kPassword);
    EXPECT_FALSE(RegistryStoreBytes().contains(kPassword.toUtf8()));

    // An exported profile carries the same reference, and the password comes back from it.
    const QString file = testsupport::TempPath("profile.qvp");
    // From here until the class is set back to nullptr, Save and Load work on the settings tree,
    // which is then written to and read from the profile file.
    CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
    ClearSettingsTrees();
    ASSERT_TRUE(list.Save(kOutputsKey));
    ASSERT_TRUE(SaveSettingsTreeToFile(FALSE, file));
    // Emptied once more so that the load below can find nothing but what came from the file.
    ClearSettingsTrees();
    ASSERT_TRUE(LoadSettingsTreeFromFile(FALSE, file));
    CImageOutputs loaded;
    EXPECT_TRUE(loaded.Load(kOutputsKey));
    CBCGPRegistrySP::SetRuntimeClass(nullptr);
    EXPECT_FALSE(FileBytes(file).contains(kPassword.toUtf8()));
    // This also proves that the file was read: FileBytes gives an empty array for one it cannot
    // open, which would satisfy the check above.
    EXPECT_TRUE(FileBytes(file).contains("keyring:"));
    EXPECT_EQ(loaded.GetFTPOptions()->m_strPassword, kPassword);
    EXPECT_EQ(loaded.GetFTPOptions()->m_strFirewallPassword, kPassword + "-fw");
    EXPECT_TRUE(m_messages.isEmpty());
}

// Loading is enough: the clear text leaves the store (and the disk) as it enters the keyring.
TEST_F(Secrets, ClearTextPasswordOfAnOlderProfileMovesIntoTheKeyringAndLeavesTheStore)
{
    struct Case
    {
        const char* name;
        QString key;
        QString reference;
        std::function<bool()> save; // an older profile, before the clear text is put in
        std::function<QString()> load;
    };
    // Neither profile sets a port, so the 21 and 587 in the references are the defaults of the two
    // option types.
    const Case cases[] = {
        {"ftp", kOutputsKey, "keyring:ftp://anna@ftp.example.test:21",
         [] {
             CFTPOptions old;
             old.m_strHostname = "ftp.example.test";
             old.m_strUsername = "anna";
             return old.Save(kOutputsKey) != 0;
         },
         [] {
             CFTPOptions loaded;
             return loaded.Load(kOutputsKey) ? loaded.m_strPassword : QString("(not loaded)");
         }},
        {"mail", "Mail", "keyring:smtp://anna@mail.example.test:587",
         [] {
             MailServerSettings old;
             old.Server = "mail.example.test";
             old.User = "anna";
             return old.Save();
         },
         [] {
             MailServerSettings loaded;
             return loaded.Load() ? loaded.Password : QString("(not loaded)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clear = QStringLiteral("older-clear-text-%1").arg(c.name);
        ASSERT_TRUE(c.save());
        {
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
            // Written straight to the key, because Save would store a reference instead of the
            // clear text. The block ends the registry object's life before the load starts.
            ASSERT_TRUE(reg.CreateKey(c.key) && reg.Write("Password", clear));
        }
        // This load does the moving, so it has to come before the keyring and the store are
        // examined.
        EXPECT_EQ(c.load(), clear);
        EXPECT_EQ(secretstore::Lookup(c.reference).value_or("(none)"), clear);
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        QString stored;
        ASSERT_TRUE(reg.Open(c.key) && reg.Read("Password", stored));
        EXPECT_EQ(stored, c.reference);
        // The database is closed before its files are read as raw bytes; the load below has to
        // open it again.
        registry::Close();
        EXPECT_FALSE(RegistryStoreBytes().contains(clear.toUtf8()));
        // And the next load finds it through the reference.
        EXPECT_EQ(c.load(), clear);
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(Secrets, PhotoServiceTokenLivesOnlyInTheKeyring)
{
    CFlickrOptions flickr;
    flickr.m_strUser = "anna";
    flickr.m_strToken = kToken;
    ASSERT_TRUE(flickr.Save(kOutputsKey));
    EXPECT_FALSE(RegistryStoreBytes().contains(kToken.toUtf8()));

    CFlickrOptions loaded;
    ASSERT_TRUE(loaded.Load(kOutputsKey));
    EXPECT_EQ(loaded.m_strToken, kToken);
    EXPECT_EQ(loaded.m_strUser, "anna");

    // An emptied token takes its item out of the keyring.
    loaded.m_strToken.clear();
    // The user name is still set from the load, and it is part of the reference under which the
    // item is found and removed.
    ASSERT_TRUE(loaded.Save(kOutputsKey));
    EXPECT_FALSE(secretstore::Lookup("keyring:flickr-token:anna").has_value());
}
