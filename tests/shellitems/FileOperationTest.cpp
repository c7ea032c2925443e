// File operations in a temporary tree whose trash is the test's own ($XDG_DATA_HOME inside it).

#include "shellitems/FileOperation.h"
#include "platform/framework/Prompts.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Gives each test a folder tree under the test home and an answerer that records every prompt, so
// a test can check both the files and what was asked. Some tests list the whole tree and need it
// to start empty.
class FileOperationTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // GIO reads the data folder once per process, so the trash belongs to the whole suite.
        s_data = new QTemporaryDir(QDir::tempPath() + "/quorvex-trash-XXXXXX");
        setenv("XDG_DATA_HOME", s_data->path().toUtf8().constData(), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_data;
        s_data = nullptr;
    }

    void SetUp() override
    {
        m_root = testsupport::Home() + "/tree";
        QDir().mkpath(m_root);
        // A Yes/No question is answered No unless the test sets m_sayYes; any other box gets OK.
        // Errors are also shown as prompts, so they land in m_asked too.
        m_previous = SetPromptAnswerer([this](const PromptRequest& request) {
            m_asked.push_back(request.text);
            PromptAnswer answer;
            answer.result = request.type & MB_YESNO ? (m_sayYes ? IDYES : IDNO) : IDOK;
            return answer;
        });
    }
    void TearDown() override
    {
        // The answerer holds a pointer to this fixture, so it must be taken out before the fixture
        // goes away.
        SetPromptAnswerer(m_previous);
        // Tests change the current directory into their tree; leaving it there would carry over to
        // the next test.
        QDir::setCurrent(QDir::tempPath());
    }

    QString P(const QString& rel) const { return m_root + "/" + rel; }
    void Write(const QString& rel, const QByteArray& bytes = "data")
    {
        QDir().mkpath(QFileInfo(P(rel)).path());
        QFile f(P(rel));
        // A failed assertion in a helper only leaves the helper. The test goes on and fails later,
        // where it needs the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& rel) const
    {
        QFile f(P(rel));
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool Exists(const QString& rel) const
    {
        // QFileInfo::exists follows links, so a link whose target is gone is found only by the
        // second check.
        return QFileInfo::exists(P(rel)) || QFileInfo(P(rel)).isSymLink();
    }
    QStringList Names(const QString& rel) const
    {
        // Hidden names are included, so that a leftover temporary file starting with a dot would
        // show up.
        return QDir(P(rel)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // The trash is shared by the whole suite and may hold files from earlier tests, so callers
    // look for their own paths and do not compare the whole list.
    static QString TrashList()
    {
        QProcess p;
        p.start("trash-list", {});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QTemporaryDir* s_data;
    QString m_root;
    bool m_sayYes = false;
    QStringList m_asked;
    PromptAnswerer m_previous;
};

QTemporaryDir* FileOperationTest::s_data = nullptr;

} // namespace

TEST_F(FileOperationTest, EachOperationCode)
{
    Write("src/a.txt", "A");
    Write("src/b.txt", "B");
    Write("src/sub/c.txt", "C");
    Write("tomove.txt", "M");
    Write("torename.txt", "R");
    Write("gone/x", "X");
    Write("plain.txt", "P");

    // The cases run in order on one tree. A rename takes a bare name as its target, the other
    // operations a full path. FILEOP_NONE and the unknown code 42 return TRUE and do nothing,
    // while an empty source returns FALSE.
    struct Case
    {
        int op;
        QString source;
        QString target;
        BOOL result;
        bool sourceEmptied;
    } cases[] = {
        {FILEOP_COPY_FILES, P("src/*.*"), P("copied"), TRUE, false},
        {FILEOP_COPY_ALL, P("src"), P("whole"), TRUE, false},
        {FILEOP_MOVE, P("tomove.txt"), P("moved.txt"), TRUE, true},
        {FILEOP_RENAME, P("torename.txt"), "renamed.txt", TRUE, true},
        {FILEOP_DELETE_FILES, P("plain.txt"), {}, TRUE, true},
        {FILEOP_DELETE_ALL, P("gone"), {}, TRUE, true},
        {FILEOP_NONE, P("src"), P("none"), TRUE, false},
        {FILEOP_COPY_BY_KIND, P("src/sub"), P("bykind-dir"), TRUE, false},
        {FILEOP_COPY_BY_KIND, P("src/a.txt"), P("bykind-file.txt"), TRUE, false},
        {42, P("src"), P("x"), TRUE, false},
        {FILEOP_COPY_FILES, QString(), P("y"), FALSE, false},
    };
    for (Case& c : cases) {
        // FileOperation takes the source by reference and empties it once the file is no longer
        // there, after a move, rename or delete. The copy keeps the table's text for the messages.
        QString source = c.source;
        EXPECT_EQ(FileOperation(c.op, source, c.target), c.result)
            << c.op << " " << c.source.toStdString();
        EXPECT_EQ(source.isEmpty(), c.sourceEmptied || c.source.isEmpty()) << c.op;
    }
    EXPECT_EQ(Names("copied"), (QStringList{"a.txt", "b.txt"})); // files only
    EXPECT_EQ(Read("whole/sub/c.txt"), "C");
    EXPECT_EQ(Read("moved.txt"), "M");
    EXPECT_FALSE(Exists("tomove.txt"));
    EXPECT_EQ(Read("renamed.txt"), "R");
    EXPECT_FALSE(Exists("plain.txt"));
    EXPECT_FALSE(Exists("gone"));
    EXPECT_FALSE(Exists("none"));
    // The target names the new folder itself, so c.txt lies directly in it and not in
    // bykind-dir/sub.
    EXPECT_EQ(Read("bykind-dir/c.txt"), "C");
    EXPECT_EQ(Read("bykind-file.txt"), "A");
    // None of the targets existed and no operation failed, so there was nothing to ask or report.
    EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join('|').toStdString();
    // Nothing left under a temporary name anywhere.
    EXPECT_EQ(Names(""), (QStringList{"bykind-dir", "bykind-file.txt", "copied", "moved.txt",
                                      "renamed.txt", "src", "whole"}));
    const QString trash = TrashList();
    EXPECT_TRUE(trash.contains(P("plain.txt"))) << trash.toStdString();
    EXPECT_TRUE(trash.contains(P("gone"))) << trash.toStdString();
}

TEST_F(FileOperationTest, DeleteGoesToTheTrashUnderItsExactName)
{
    // "%41" is the escape for "A". If the name were decoded on its way to the trash, it would turn
    // up as aA.txt, which is looked for below.
    Write("a%41.txt", "percent");
    Write("odd name\nwith newline", "n");
    QString source = P("a%41.txt");
    ASSERT_TRUE(FileOperation(FILEOP_DELETE_FILES, source, {}));
    QString odd = P("odd name\nwith newline");
    ASSERT_TRUE(FileOperation(FILEOP_DELETE_FILES, odd, {}));
    const QString trash = TrashList();
    // The space before and the line feed after pin the path as a whole, so a longer name
    // containing it would not match.
    EXPECT_TRUE(trash.contains(" " + P("a%41.txt") + "\n")) << trash.toStdString();
    EXPECT_FALSE(trash.contains("aA.txt")) << trash.toStdString();
    EXPECT_FALSE(Exists("a%41.txt"));
    // The trashed bytes are kept.
    const QString info = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/a%41.txt";
    QFile kept(info);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "percent");
}

TEST_F(FileOperationTest, ExistingTargetSurvivesUnlessTheAnswerIsYes)
{
    Write("new.txt", "new");
    Write("old.txt", "old");
    QString source = P("new.txt");
    for (int op :
         {FILEOP_COPY_FILES, FILEOP_COPY_ALL, FILEOP_MOVE, FILEOP_RENAME, FILEOP_COPY_BY_KIND}) {
        m_asked.clear();
        // Each operation asks exactly once, and the answer No makes it return FALSE. Both files
        // and the source text stay as they were, which lets the next operation in the loop reuse
        // them.
        EXPECT_FALSE(
            FileOperation(op, source, op == FILEOP_RENAME ? QString("old.txt") : P("old.txt")))
            << op;
        EXPECT_EQ(Read("old.txt"), "old") << op;
        EXPECT_EQ(Read("new.txt"), "new") << op;
        ASSERT_EQ(m_asked.size(), 1) << op;
        EXPECT_EQ(m_asked[0], P("old.txt") + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(source, P("new.txt"));
    }
    // With Yes the same move replaces the old file, and only now is the source emptied.
    m_sayYes = true;
    EXPECT_TRUE(FileOperation(FILEOP_MOVE, source, P("old.txt")));
    EXPECT_EQ(Read("old.txt"), "new");
    EXPECT_FALSE(Exists("new.txt"));
    EXPECT_TRUE(source.isEmpty());
}

TEST_F(FileOperationTest, FolderOnlyPatternsAndFailuresSayWhy)
{
    Write("dirs/one/x", "1");
    Write("dirs/two/y", "2");
    // The result is 1 when only folders match, 2 when a file matches and 0 when nothing does.
    EXPECT_EQ(ClassifyPathMatches(P("dirs/*")), 1);
    EXPECT_EQ(ClassifyPathMatches(P("dirs/one/*")), 2);
    EXPECT_EQ(ClassifyPathMatches(P("dirs/nothing*")), 0);
    // Copying and deleting files leave folders alone, so a pattern matching only folders is
    // reported with an error of its own and no target folder is made.
    EXPECT_FALSE(CopyFiles(P("dirs/*"), P("out"), TRUE));
    EXPECT_EQ(GetFileOpLastError(), ERROR_ONLY_FOLDERS_MATCH);
    EXPECT_FALSE(DeleteFiles(P("dirs/*.*"), TRUE));
    EXPECT_EQ(GetFileOpLastError(), ERROR_ONLY_FOLDERS_MATCH);
    EXPECT_TRUE(Exists("dirs/one/x"));
    EXPECT_FALSE(Exists("out"));

    // A vanished source: nothing copied, the box names the operation, the path and the reason.
    QString missing = P("vanished.txt");
    m_asked.clear();
    EXPECT_FALSE(FileOperation(FILEOP_COPY_BY_KIND, missing, P("copy.txt")));
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0], "Cannot copy \"" + P("vanished.txt") + "\": No such file or directory");
    EXPECT_FALSE(Exists("copy.txt"));
    m_asked.clear();
    EXPECT_FALSE(FileOperation(FILEOP_COPY_FILES, missing, P("copy.txt")));
    ASSERT_EQ(m_asked.size(), 1);
    // Only the start is checked here, while the copy by kind above must match the full text.
    EXPECT_TRUE(m_asked[0].startsWith("Cannot copy")) << m_asked[0].toStdString();

    // A folder cannot go into itself.
    QString dirs = P("dirs");
    // The target lies inside the source, so a copy would keep meeting its own output. It is
    // refused before the target folder is made.
    EXPECT_FALSE(FileOperation(FILEOP_COPY_ALL, dirs, P("dirs/one/inner")));
    EXPECT_FALSE(Exists("dirs/one/inner"));
}

TEST_F(FileOperationTest, OddNamesAndWildcards)
{
    const QByteArray bad = QByteArray("bad-\xff-name.txt");
    const std::string badPath = QFile::encodeName(m_root).toStdString() + "/" + bad.toStdString();
    // Created through the C library because a QString cannot carry the byte 0xff to the file
    // system unchanged.
    FILE* file = fopen(badPath.c_str(), "w");
    ASSERT_TRUE(file);
    fputs("bytes", file);
    fclose(file);
    Write("with space %20.txt", "s");
    Write(".dot", "d");
    Write("noext", "n");
    // "*.*" matches every name here, also "noext" without a dot and the hidden ".dot". That makes
    // the four entries counted below; "*.txt" finds two.
    EXPECT_TRUE(CopyFilesAndFolders(P("*.*"), P("all"), TRUE));
    EXPECT_TRUE(CopyFilesAndFolders(P("*.txt"), P("txt"), TRUE));
    EXPECT_TRUE(CopyFilesAndFolders(P("?oext"), P("q"), TRUE));
    const std::string copied =
        QFile::encodeName(m_root).toStdString() + "/all/" + bad.toStdString();
    FILE* back = fopen(copied.c_str(), "r");
    ASSERT_TRUE(back) << "bad UTF-8 name lost";
    fclose(back);
    // Counted by bytes: Qt's listing leaves out names that are not UTF-8.
    auto count = [&](const char* rel) {
        const std::string folder = QFile::encodeName(P(rel)).toStdString();
        int n = 0;
        DIR* dir = opendir(folder.c_str());
        while (dir && readdir(dir))
            ++n;
        if (dir)
            closedir(dir);
        // readdir also returns "." and "..", which are taken off. A folder that cannot be opened
        // gives -2, which matches no expected count.
        return n - 2;
    };
    EXPECT_EQ(count("all"), 4);
    EXPECT_EQ(count("txt"), 2);
    EXPECT_EQ(Names("q"), QStringList{"noext"});
    // Qt cannot remove what it cannot name.
    unlink(badPath.c_str());
    unlink(copied.c_str());
    unlink((QFile::encodeName(m_root).toStdString() + "/txt/" + bad.toStdString()).c_str());
}

TEST_F(FileOperationTest, DeletingTheCurrentDirectorysParentMovesItUp)
{
    Write("outer/inner/deep/f", "f");
    // The current directory lies two levels below "outer" and is about to vanish with its parent.
    // It must end up in the folder that held the deleted one, not in a path that no longer exists.
    ASSERT_TRUE(QDir::setCurrent(P("outer/inner/deep")));
    QString source = P("outer/inner");
    EXPECT_TRUE(FileOperation(FILEOP_DELETE_ALL, source, {}));
    EXPECT_EQ(QDir::currentPath(), P("outer"));
    EXPECT_FALSE(Exists("outer/inner"));

    // An unrelated current directory stays where it is.
    Write("elsewhere/f", "f");
    Write("victim", "v");
    ASSERT_TRUE(QDir::setCurrent(P("elsewhere")));
    QString victim = P("victim");
    EXPECT_TRUE(FileOperation(FILEOP_DELETE_FILES, victim, {}));
    EXPECT_EQ(QDir::currentPath(), P("elsewhere"));
}

TEST_F(FileOperationTest, CopyCutShortLeavesNoPartialFile)
{
    // The files are written before the limit is set, since at four times its size they could not
    // be written afterwards.
    Write("big.bin", QByteArray(256 * 1024, 'b'));
    Write("tree/big2.bin", QByteArray(256 * 1024, 'c'));
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that the copy can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered to 64 KiB. The hard limit stays, so that the process may
    // raise the soft one again.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QDir().mkpath(P("out"));
    QString file = P("big.bin");
    QString tree = P("tree");
    // The results are kept and checked only after the limit and the signal handler are back, so
    // that the checks run under normal conditions.
    const BOOL fileResult = FileOperation(FILEOP_COPY_FILES, file, P("out/big.bin"));
    const BOOL treeResult = FileOperation(FILEOP_COPY_ALL, tree, P("out/tree"));
    QString move = P("big.bin");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(fileResult);
    EXPECT_FALSE(treeResult);
    // Neither a partial file, a temporary name nor the started folder may remain.
    EXPECT_TRUE(Names("out").isEmpty()) << Names("out").join(",").toStdString();
    EXPECT_EQ(Read("big.bin").size(), 256 * 1024);
    ASSERT_FALSE(m_asked.isEmpty());
    EXPECT_TRUE(m_asked[0].contains("File too large")) << m_asked[0].toStdString();
}

TEST(FileOperationChecks, SubPathsAndDirectoryUp)
{
    // A folder does not contain itself, with or without a trailing slash on the path. Whole names
    // are compared, so "/AB" is not in "/A", and case counts. Backslashes separate names as well.
    struct Case
    {
        const char* folder;
        const char* path;
        BOOL inside;
    } cases[] = {
        {"/A", "/A/B", TRUE},       {"/A", "/a/b", FALSE}, {"/A", "/AB", FALSE},
        {"/A", "/A/", FALSE},       {"/A", "/A", FALSE},   {"\\A", "\\A\\B", TRUE},
        {"/A/", "/A/B", TRUE},      {"/", "/x", TRUE},     {"/", "/", FALSE},
        {"/A/B", "/A/B/C/D", TRUE}, {"/A/B", "/A", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSubPathOf(c.folder, c.path), c.inside) << c.folder << " " << c.path;

    QDir::setCurrent("/usr/share");
    EXPECT_TRUE(ChangeDirectoryUp());
    EXPECT_EQ(QDir::currentPath(), "/usr");
    EXPECT_TRUE(ChangeDirectoryUp());
    EXPECT_EQ(QDir::currentPath(), "/");
    // At the root there is nowhere to go; the call returns false and the directory stays.
    EXPECT_FALSE(ChangeDirectoryUp());
    EXPECT_EQ(QDir::currentPath(), "/");

    // The letter comes back in upper case, and 0 means that the path does not start with a drive
    // letter.
    EXPECT_EQ(GetDriveRootLetter("c:"), 'C');
    EXPECT_EQ(GetDriveRootLetter("D:\\"), 'D');
    EXPECT_EQ(GetDriveRootLetter("/"), 0);
    EXPECT_EQ(GetDriveRootLetter("1:"), 0);
}
