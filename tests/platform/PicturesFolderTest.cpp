// The user's pictures folder, where new captures go: named by the desktop's user-dirs.dirs as
// xdg-user-dir reads it, else Pictures in the home; a test home stands for the home and its
// "xdg-config" for the configuration folder.

#include "platform/base/QuorvexPaths.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Sets or removes an environment variable for the scope.
class Variable
{
public:
    Variable(const char* name, const QString& value) : m_name(name), m_saved(qgetenv(name)),
        m_was(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~Variable()
    {
        if (m_was)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_was;
};

bool Write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(PicturesFolder, IsWhereTheUserDirsFileNamesItElsePicturesInTheHome)
{
    struct Case
    {
        const char* name;
        const char* file; // none: no user-dirs.dirs
        QString expected; // "~" for the home
    };
    const Case cases[] = {
        {"no file", nullptr, "~/Pictures"},
        {"below the home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "~/Bilder"},
        {"braced home", "XDG_PICTURES_DIR=\"${HOME}/Images\"\n", "~/Images"},
        {"absolute, a quote escaped", "XDG_PICTURES_DIR=\"/srv/team \\\"shots\\\"\"\n",
         "/srv/team \"shots\""},
        {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "~/Pictures"},
        {"another folder only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "~/Pictures"},
        {"relative, which the file may not hold", "XDG_PICTURES_DIR=\"Bilder\"\n", "~/Pictures"},
        {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
         "~/B"},
    };
    struct Place
    {
        const char* name;
        bool testHome;      // QUORVEX_HOME set, else HOME
        const char* config; // the configuration folder below the home; "" for $XDG_CONFIG_HOME
    };
    const Place places[] = {
        {"desktop, XDG_CONFIG_HOME", false, ""},
        {"desktop, ~/.config", false, ".config"},
        {"test home", true, "xdg-config"},
    };
    const QString root = testsupport::TempPath("pictures");
    int n = 0;
    for (const Place& place : places) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(place.name) + ": " + c.name);
            const QString home = QString("%1/home %2").arg(root).arg(++n);
            const QString ownConfig = QString("%1/config %2").arg(root).arg(n);
            const QString config = *place.config ? home + "/" + place.config : ownConfig;
            // Under a test home the desktop's home and configuration folder count for nothing.
            Variable quorvexHome("QUORVEX_HOME", place.testHome ? home : QString());
            Variable userHome("HOME", place.testHome ? root + "/elsewhere" : home);
            Variable configHome("XDG_CONFIG_HOME", place.testHome ? ownConfig
                                                   : *place.config ? QString() : config);
            if (c.file)
                ASSERT_TRUE(Write(config + "/user-dirs.dirs", c.file));
            QString expected = c.expected;
            if (expected.startsWith('~'))
                expected = home + expected.mid(1);
            EXPECT_EQ(quorvex::PicturesFolder(), expected);
            EXPECT_FALSE(QFileInfo::exists(expected)) << "asking made the folder";
        }
    }
}

} // namespace
