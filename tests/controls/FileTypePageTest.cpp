// The Shell page in a fresh XDG home: its rows, what OK writes (and what the desktop's own tools
// then answer), what Cancel leaves alone, types owned by other programs, the program's own types
// for extensions the MIME database lacks, and the folder entry.

#include "controls/CFileTypePage.h"
#include "platform/framework/CPropertySheet.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QAbstractButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

// Drives the Shell page through its own controls and judges it by the files it leaves in the XDG
// folders. The fixture's Open builds a page on a sheet, the test ticks rows or the folder box, and
// Close presses OK or Cancel and destroys both. A second Open therefore starts from a new page, so
// the state it shows has to come from disk. Two tests also ask a separate process, xdg-mime or
// this test binary itself, under the environment from XdgEnvironment. PrintTo sits outside the
// anonymous namespace so that GoogleTest finds it by argument-dependent lookup on QString.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::ArtifactPath;

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike; a
// check that some text is absent also passes when there is no file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, and the
// calling test runs on with the failure recorded.
void Write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing parent folders, and a fresh XDG home may not have them yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file below the XDG folders, with its bytes.
std::map<QString, QByteArray> Snapshot()
{
    // Keys are full paths, so files of the same name under the data and config roots stay apart,
    // and comparing two maps finds added, removed and changed files alike.
    std::map<QString, QByteArray> files;
    for (const QString& root : {XdgDataHome(), XdgConfigHome()}) {
        // A root that does not exist adds nothing; if it is created later with a file in it, the
        // next snapshot differs.
        QDir dir(root);
        if (!dir.exists())
            continue;
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            files[root + "/" + name] = ReadAll(root + "/" + name);
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& name : QDir(root + "/" + sub).entryList(QDir::Files))
                files[root + "/" + sub + "/" + name] = ReadAll(root + "/" + sub + "/" + name);
    }
    return files;
}

// A process with the test's XDG folders and nothing of the machine's user.
QProcessEnvironment XdgEnvironment()
{
    // Starts from the machine's environment to keep PATH and the like, then overrides what could
    // bring in the user's own settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", XdgDataHome());
    env.insert("XDG_CONFIG_HOME", XdgConfigHome());
    env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Replaces the system-wide config folders, so a default set there cannot answer a query; the
    // data folders above stay because the shared MIME database is in them.
    env.insert("XDG_CONFIG_DIRS", testsupport::TempPath("no-config-dirs"));
    // xdg-mime picks a desktop-specific route from these variables. With them removed it takes its
    // generic one, whatever session runs the tests.
    env.remove("XDG_CURRENT_DESKTOP");
    env.remove("DESKTOP_SESSION");
    env.remove("KDE_FULL_SESSION");
    env.remove("GNOME_DESKTOP_SESSION_ID");
    return env;
}

QString RunWithXdg(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(XdgEnvironment());
    process.start(program, args);
    // False on a timeout of 30 seconds and also when the program could not start. The marker text
    // then shows up in the caller's failed comparison.
    if (!process.waitForFinished(30000))
        return "(did not finish)";
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The Shell page on a sheet of its own, shown.
class ShellPage : public testing::Test
{
protected:
    // Call Close before opening again: the sheet holds a plain pointer to the page, and assigning
    // a new page destroys the old one.
    void Open()
    {
        m_page = std::make_unique<CFileTypePage>();
        m_sheet = std::make_unique<CPropertySheet>(QString("Options"));
        m_sheet->AddPage(m_page.get());
        ASSERT_TRUE(m_sheet->Create());
        m_sheet->GetSafeHwnd()->resize(560, 520);
        m_sheet->GetSafeHwnd()->show();
    }
    // The button is pressed while both objects are alive; the sheet then goes before the page it
    // points to.
    void Close(int button)
    {
        m_sheet->PressButton(button);
        m_sheet.reset();
        m_page.reset();
    }
    CFileTypeListCtrl* List() { return m_page->GetList(); }
    // Compares the whole text of column 0, so "jp" does not find "jpg"; gives -1 when no row has
    // the extension.
    int Row(const char* ext)
    {
        for (int n = 0; n < List()->GetItemCount(); ++n)
            if (List()->GetItemText(n, 0) == ext)
                return n;
        return -1;
    }
    void Check(const char* ext, bool on)
    {
        List()->SetCheck(Row(ext), on);
    }

    std::unique_ptr<CPropertySheet> m_sheet;
    std::unique_ptr<CFileTypePage> m_page;
};

} // namespace

// A fresh process asked for the type of a ".ska" name: what the desktop's programs see.
TEST(ShellPageChild, DISABLED_PrintSkaType)
{
    // MatchExtension decides by the name alone, so no x.ska file has to exist. The "type=" prefix
    // lets the parent test find this line among GoogleTest's own output.
    printf("type=%s\n", qPrintable(QMimeDatabase()
                                       .mimeTypeForFile("x.ska", QMimeDatabase::MatchExtension)
                                       .name()));
}

TEST_F(ShellPage, ListsTheTwentyFiveExtensionsInOrder)
{
    Open();
    const char* const expected[] = {"bmp", "gif", "jpg", "jpeg", "png", "ico", "tif",
                                    "tiff", "tga", "pcx", "wbmp", "wmf", "emf", "jp2",
                                    "j2c", "jpc", "pgx", "pnm", "pgm", "ppm", "ras",
                                    "jbg", "mng", "jng", "ska"};
    // Stops the test on a wrong count, since the loops below index rows 0 to 24.
    ASSERT_EQ(List()->GetItemCount(), 25);
    for (int n = 0; n < 25; ++n)
        EXPECT_EQ(List()->GetItemText(n, 0), QString(expected[n])) << n;
    EXPECT_EQ(List()->GetItemText(2, 1), "JPEG Image(*.jpg;*.jpeg)");
    for (int n = 0; n < 25; ++n)
        EXPECT_FALSE(List()->GetCheck(n));
    // Rows of one type are one choice.
    Check("jpg", true);
    EXPECT_TRUE(List()->GetCheck(Row("jpeg")));
    Check("png", true);
    m_sheet->GetSafeHwnd()->grab().save(ArtifactPath("CFileTypePage.png"));
    Close(PSBTN_CANCEL);
}

TEST_F(ShellPage, OkMakesTheDesktopOpenPngWithTheProgramAndCancelWritesNothing)
{
    // Seeds lines that a rewrite could lose: another type's default, a line without a key, and a
    // second section.
    Write(MimeAppsListFile(), "[Default Applications]\ntext/plain=editor.desktop;\n"
                              "this line is not a key\n[Added Associations]\nimage/gif=viewer.desktop;\n");
    Open();
    Check("png", true);
    // Taken after the tick, so the comparison isolates what pressing Cancel does.
    const auto before = Snapshot();
    Close(PSBTN_CANCEL);
    EXPECT_EQ(Snapshot(), before);

    Open();
    Check("png", true);
    Close(PSBTN_OK);
    EXPECT_EQ(RunWithXdg("xdg-mime", {"query", "default", "image/png"}), "quorvex.desktop");
    const QString list = QString::fromUtf8(ReadAll(MimeAppsListFile()));
    EXPECT_TRUE(list.contains("text/plain=editor.desktop;"));
    EXPECT_TRUE(list.contains("this line is not a key"));
    EXPECT_TRUE(list.contains("image/gif=viewer.desktop;"));
    Open();
    EXPECT_TRUE(List()->GetCheck(Row("png")));
    EXPECT_FALSE(List()->GetCheck(Row("bmp")));
    Check("png", false);
    Close(PSBTN_OK);
    EXPECT_FALSE(IsExtensionAssociated("png"));
    // Searching for "image/png=" with no value shows that the key itself is gone, not just the
    // program's name behind it.
    EXPECT_FALSE(QString::fromUtf8(ReadAll(MimeAppsListFile())).contains("image/png="));
}

TEST_F(ShellPage, AnotherProgramsTypeShowsUncheckedAndKeepsItsLine)
{
    // Asks the program for the type so that the seeded key is the very one the page looks up.
    const QString gif = ExtensionMimeType("gif");
    Write(MimeAppsListFile(), ("[Default Applications]\n" + gif + "=viewer.desktop;\n").toUtf8());
    Open();
    EXPECT_FALSE(List()->GetCheck(Row("gif")));
    // The row is already unticked; OK must not take that as a request to remove the other
    // program's line.
    Check("gif", false);
    Close(PSBTN_OK);
    EXPECT_TRUE(QString::fromUtf8(ReadAll(MimeAppsListFile())).contains(gif + "=viewer.desktop;"));
}

TEST_F(ShellPage, ADefaultWithoutTheDesktopFileShowsUnchecked)
{
    // Only the list entry is written, not the desktop file it names, and the entry alone must not
    // count as an association.
    Write(MimeAppsListFile(), "[Default Applications]\nimage/png=quorvex.desktop;\n");
    EXPECT_FALSE(IsExtensionAssociated("png"));
    Open();
    EXPECT_FALSE(List()->GetCheck(Row("png")));
    Close(PSBTN_CANCEL);
}

TEST_F(ShellPage, SkaGetsTheProgramsOwnTypeThatAFreshProcessKnows)
{
    EXPECT_EQ(ExtensionMimeType("ska"), "image/x-quorvex-ska");
    Open();
    Check("ska", true);
    Close(PSBTN_OK);
    // Runs this same binary because a new process has to load the MIME data from disk. Both flags
    // are needed: the filter picks the one test, and the second lets it run despite its DISABLED_
    // prefix.
    const QString child = RunWithXdg(QCoreApplication::applicationFilePath(),
                              {"--gtest_filter=ShellPageChild.DISABLED_PrintSkaType",
                               "--gtest_also_run_disabled_tests"});
    EXPECT_TRUE(child.contains("type=image/x-quorvex-ska")) << child.toStdString();
    EXPECT_TRUE(IsExtensionAssociated("ska"));
}

TEST_F(ShellPage, FolderEntryRoundTrip)
{
    Open();
    auto* explore = m_page->GetDlgItem(IDC_EXPLORE_WITH);
    ASSERT_TRUE(explore);
    static_cast<QAbstractButton*>(explore)->setChecked(true);
    Close(PSBTN_OK);
    EXPECT_TRUE(IsFolderVerbRegistered());
    // Offered for folders, never their default.
    EXPECT_FALSE(QString::fromUtf8(ReadAll(MimeAppsListFile())).contains("inode/directory"));
    // The second round presses OK with nothing changed, which must keep the entry; the third
    // unticks the box and expects the desktop file to be gone.
    Open();
    EXPECT_TRUE(static_cast<QAbstractButton*>(m_page->GetDlgItem(IDC_EXPLORE_WITH))->isChecked());
    Close(PSBTN_OK);
    EXPECT_TRUE(IsFolderVerbRegistered());
    Open();
    static_cast<QAbstractButton*>(m_page->GetDlgItem(IDC_EXPLORE_WITH))->setChecked(false);
    Close(PSBTN_OK);
    EXPECT_FALSE(IsFolderVerbRegistered());
    EXPECT_FALSE(QFileInfo::exists(FolderVerbDesktopFile()));
}

TEST_F(ShellPage, AReadOnlyFolderGivesAMessageAndNoHalfFile)
{
    QDir().mkpath(XdgConfigHome());
    Write(MimeAppsListFile(), "[Default Applications]\n");
    const QByteArray before = ReadAll(MimeAppsListFile());
    // Without write permission on the folder no file can be created or renamed in it, while
    // reading and entering still work.
    QFile::setPermissions(XdgConfigHome(), QFile::ReadOwner | QFile::ExeOwner);
    // Root is not held back by permission bits, so the failure under test could not occur.
    if (QFileInfo(XdgConfigHome()).isWritable())
        GTEST_SKIP() << "running as a user who may write anywhere";
    // Installed before the page opens, so that the message box is answered and recorded instead of
    // waiting for a user.
    testsupport::AnswerPrompts prompts;
    Open();
    Check("png", true);
    Close(PSBTN_OK);
    // Restored before the checks, because a failing ASSERT leaves the test at once and the folder
    // would stay read-only.
    QFile::setPermissions(XdgConfigHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(MimeAppsListFile()));
    EXPECT_EQ(ReadAll(MimeAppsListFile()), before);
    // One file means just the seeded list: no temporary file was left beside it.
    EXPECT_EQ(QDir(XdgConfigHome()).entryList(QDir::Files).size(), 1);
}
