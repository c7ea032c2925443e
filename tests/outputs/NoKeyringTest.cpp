/*
 * Checks that without a keyring a password is left out of the stored settings, and that the user
 * hears of it once, however often they are saved.
 */
#include "outputs/CFTPOptions.h"
#include "platform/base/Ask.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/outputs/QtPrinters.h"

#include <gtest/gtest.h>

// A session bus address that leads nowhere: there is no keyring.
TEST(NoKeyring, PasswordIsNotStoredAndTheUserIsToldOnce)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvex-test-bus");
    QStringList messages;
    SetPromptAnswerer([&](const PromptRequest& r) {
        if (r.kind == PromptRequest::MessageBox)
            messages << r.text;
        return SafeAnswer(r);
    });

    const QString key = "Software\\Quorvex 9\\Quorvex\\Test\\FTP";
    CFTPOptions ftp;
    ftp.m_strHostname = "ftp.example.test";
    ftp.m_strPassword = "never-in-clear";
    ASSERT_TRUE(ftp.Save(key));
    // The second save is there for the count below: it must not add another notice.
    ASSERT_TRUE(ftp.Save(key));
    const auto stored = registry::QueryValue(registry::Root::CurrentUser, key, "Password");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("not saved"));

    // Everything else is stored as usual.
    CFTPOptions loaded;
    ASSERT_TRUE(loaded.Load(key));
    EXPECT_EQ(loaded.m_strHostname, "ftp.example.test");
    EXPECT_EQ(loaded.m_strPassword, "");
    // The answerer refers to the local messages list, so it is removed before that list goes.
    SetPromptAnswerer({});
}
