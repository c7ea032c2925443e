#include "platform/registry/AppProfile.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/OptionFields.h"
#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryServices.h"
#include "platform/registry/RegistryStore.h"
#include "tests/common/SqliteLock.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

using registry::Root;
using registry::Value;

TEST(Registry, ValueWrittenByOneProcessIsReadByTheNext)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = registry::SetValue(Root::CurrentUser, "Software\\Test", "Answer",
                                           Value::Dword(42)) &&
                        registry::SetValue(Root::CurrentUser, "Software\\Test", "Name",
                                           Value::String("Zoë"));
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const auto answer = registry::QueryValue(Root::CurrentUser, "software\\test", "ANSWER");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, registry::ValueType::Dword);
    EXPECT_EQ(answer->number, 42u);
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Test", "Name")->text, "Zoë");
}

TEST(Registry, KeysAndValuesCompareCaseInsensitivelyAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "A\\Bee", "Value", Value::String("1")));
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "a\\BEE", "VALUE", Value::String("2")));
    EXPECT_EQ(*registry::EnumKeys(Root::CurrentUser, "A"), QStringList{"Bee"});
    EXPECT_EQ(*registry::EnumValues(Root::CurrentUser, "A\\bee"), QStringList{"Value"});
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "A\\Bee", "value")->text, "2");
    // The roots are separate trees.
    EXPECT_FALSE(registry::KeyExists(Root::LocalMachine, "A"));
}

TEST(Registry, DeletedKeyTreeIsGone)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "T\\X\\Y", "v", Value::Dword(1)));
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "T\\X", "w", Value::Dword(2)));
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "T\\Keep", "k", Value::Dword(3)));
    EXPECT_TRUE(registry::DeleteKey(Root::CurrentUser, "t\\x"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "T\\X"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "T\\X\\Y"));
    EXPECT_FALSE(registry::QueryValue(Root::CurrentUser, "T\\X\\Y", "v"));
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "T\\Keep", "k")->number, 3u);
    // A new key of the same name starts empty.
    ASSERT_TRUE(registry::CreateKey(Root::CurrentUser, "T\\X"));
    EXPECT_TRUE(registry::EnumKeys(Root::CurrentUser, "T\\X")->isEmpty());
    EXPECT_FALSE(registry::DeleteKey(Root::CurrentUser, "Missing\\Key"));
    EXPECT_FALSE(registry::DeleteKey(Root::CurrentUser, ""));
}

TEST(Registry, WrapperObjectReadsAndWritesEveryValueForm)
{
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Software\\Forms"));
        EXPECT_TRUE(reg.Write("Int", -5));
        EXPECT_TRUE(reg.Write("Text", QString("a\"b<c>")));
        EXPECT_TRUE(reg.Write("Rect", RECT{1, 2, 3, 4}));
        EXPECT_TRUE(reg.Write("Point", POINT{-7, 9}));
        EXPECT_TRUE(reg.Write("Words", CWordArray{1, 2, 65535}));
        EXPECT_TRUE(reg.Write("Real", 0.25));
    }
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Software\\Forms"));
    int i = 0;
    QString text;
    RECT rc{};
    POINT pt{};
    CWordArray words;
    double real = 0;
    EXPECT_TRUE(reg.Read("Int", i));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(reg.Read("Text", text));
    EXPECT_EQ(text, "a\"b<c>");
    EXPECT_TRUE(reg.Read("Rect", rc));
    EXPECT_EQ(rc.right, 3);
    EXPECT_TRUE(reg.Read("Point", pt));
    EXPECT_EQ(pt.x, -7);
    EXPECT_EQ(pt.y, 9);
    EXPECT_TRUE(reg.Read("Words", words));
    EXPECT_EQ(words, (CWordArray{1, 2, 65535}));
    EXPECT_TRUE(reg.Read("Real", real));
    EXPECT_EQ(real, 0.25);
    EXPECT_FALSE(reg.Read("Missing", i));
    // A read-only object refuses every write.
    EXPECT_FALSE(reg.Write("Int", 1));
    EXPECT_FALSE(reg.CreateKey("Software\\Other"));
}

TEST(Registry, ProfileCallsLiveUnderTheApplicationKey)
{
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    EXPECT_EQ(appprofile::GetProfileInt("Settings", "ApplicationLook", 33592), 33592u);
    ASSERT_TRUE(appprofile::WriteProfileInt("Settings", "ApplicationLook", 7));
    ASSERT_TRUE(appprofile::WriteProfileString("Folder", "Capture", "/tmp/x"));
    ASSERT_TRUE(appprofile::WriteProfileBinary("Draw", "Pen", QByteArray("\x01\x00\x02", 3)));
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Quorvex 9\\Quorvex\\Settings",
                                   "ApplicationLook")
                  ->number,
              7u);
    EXPECT_EQ(appprofile::GetProfileString("Folder", "Capture"), "/tmp/x");
    QByteArray bytes;
    EXPECT_TRUE(appprofile::GetProfileBinary("Draw", "Pen", bytes));
    EXPECT_EQ(bytes.size(), 3);
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the sqlite3 command prints for the query on the database file.
QString Sqlite3(const QString& database, const QString& query)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {database, query});
    sqlite.waitForFinished(10000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// Collects what the store reports about itself for one test.
struct ReportLog
{
    ReportLog()
    {
        registry::SetRegistryServices(
            {[this](const registry::StoreReport& report) { reports.append(report); }});
    }
    ~ReportLog() { registry::SetRegistryServices({}); }
    QList<registry::StoreReport> reports;
};

} // namespace

TEST(Registry, AfterCloseTheDatabaseFileAloneHoldsEveryValue)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Copy", QString("V%1").arg(i),
                                       Value::Dword(DWORD(i * 7))));
    registry::Close();
    const QString db = registry::DatabasePath();
    EXPECT_FALSE(QFileInfo(db + "-wal").size() > 0) << "the log was moved into the file";

    // A copy of the file without its log, as a backup would take it.
    const QString copy = QFileInfo(db).absolutePath() + "/copy/registry.sqlite";
    QDir().mkpath(QFileInfo(copy).absolutePath());
    ASSERT_TRUE(QFile::copy(db, copy));
    EXPECT_EQ(Sqlite3(copy, "SELECT count(*) FROM vals"), "50");
    EXPECT_EQ(Sqlite3(copy, "SELECT data FROM vals WHERE name='V49'"), "343");

    // The store opens again after Close.
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Copy", "V3")->number, 21u);
    registry::Close();
}

TEST(Registry, ADamagedDatabaseIsReportedOnceAndLeftAsItIs)
{
    registry::Close();
    const QString db = registry::DatabasePath();
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 37 + 11);
    {
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
    }
    ReportLog log;
    EXPECT_FALSE(registry::SetValue(Root::CurrentUser, "Software\\X", "A", Value::Dword(1)));
    EXPECT_FALSE(registry::QueryValue(Root::CurrentUser, "Software\\X", "A"));
    EXPECT_FALSE(registry::SetValue(Root::CurrentUser, "Software\\X", "B", Value::Dword(2)));
    registry::Close();
    ASSERT_EQ(log.reports.size(), 1);
    EXPECT_EQ(log.reports[0].kind, registry::StoreReport::Unusable);
    EXPECT_EQ(log.reports[0].path, db);
    EXPECT_TRUE(log.reports[0].reason.contains("not a database")) << qPrintable(log.reports[0].reason);
    EXPECT_EQ(FileBytes(db), garbage);
    EXPECT_FALSE(QFileInfo::exists(db + "-wal") && QFileInfo(db + "-wal").size() > 0);
}

// The configuration folder cannot be written (as root, the test takes another user's rights to
// make it so). The store says so once, naming the file and the system's reason, reads the
// settings saved there, and changes nothing in the folder.
TEST(Registry, AReadOnlyFolderIsReportedOnceAndNothingInItChanges)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(5)));
    registry::Close();
    const QString db = registry::DatabasePath();
    const QString folder = QFileInfo(db).absolutePath();
    const QByteArray before = FileBytes(db);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(chmod(qPrintable(testsupport::Home()), 0755), 0);
    ASSERT_EQ(chmod(qPrintable(folder), 0555), 0);
    ASSERT_EQ(chmod(qPrintable(db), 0644), 0);
    const uid_t user = geteuid();
    if (user == 0) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    {
        ReportLog log;
        const std::optional<Value> kept = registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept");
        EXPECT_FALSE(registry::SetValue(Root::CurrentUser, "Software\\New", "A", Value::Dword(1)));
        EXPECT_FALSE(registry::SetValue(Root::CurrentUser, "Software\\New", "B", Value::Dword(2)));
        EXPECT_FALSE(registry::QueryValue(Root::CurrentUser, "Software\\New", "A"));
        registry::Close();
        if (user == 0) {
            ASSERT_EQ(seteuid(0), 0);
        }
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->number, 5u);
        ASSERT_EQ(log.reports.size(), 1);
        EXPECT_EQ(log.reports[0].kind, registry::StoreReport::Unusable);
        EXPECT_EQ(log.reports[0].path, db);
        EXPECT_EQ(log.reports[0].reason, "Permission denied");
        EXPECT_TRUE(log.reports[0].fromFile);
    }
    chmod(qPrintable(folder), 0755);
    EXPECT_EQ(FileBytes(db), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"registry.sqlite"});
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept")->number, 5u);
    registry::Close();
}

namespace {

// In a child of the test: a mount namespace of the child's own (and a user namespace, where the
// test does not run as root); false when the system allows neither.
bool OwnMounts()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
        return false;
    if (uid != 0) {
        const auto write = [](const char* file, const QByteArray& text) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        if (!write("/proc/self/setgroups", "deny") ||
            !write("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Binds the folder read-only over itself, in the child alone.
bool BindReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return OwnMounts() && mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Puts the folder's files of those names on a small file system of their own in its place, in
// the child alone, and fills that file system to the last byte.
bool FillUp(const QString& folder, const QStringList& names)
{
    QList<QByteArray> contents;
    for (const QString& name : names)
        contents << FileBytes(folder + "/" + name);
    const QByteArray path = QFile::encodeName(folder);
    if (!OwnMounts() || mount("quorvex-full", path.constData(), "tmpfs", 0, "size=512k") != 0)
        return false;
    for (int i = 0; i < names.size(); ++i) {
        QFile file(folder + "/" + names[i]);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents[i]) != contents[i].size())
            return false;
    }
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    return true;
}

// What a child of the test found, as its exit status: 0 as expected, 77 the system has no
// namespaces for it, other numbers the first check that failed.
int RunChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

// The configuration folder on a file system mounted read-only: the session reads the settings
// saved there, those a session left in the log included, the reason given is the system's, and
// nothing is written. The reading runs in a child of the test that sees the folder read-only.
TEST(Registry, AReadOnlyFileSystemKeepsTheSavedSettingsAndSaysWhy)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(5)));
    registry::Close();
    const QString db = registry::DatabasePath();
    const QString folder = QFileInfo(db).absolutePath();
    const auto readOnly = [&](bool withLog) {
        return RunChild([&] {
            if (!BindReadOnly(folder))
                return 77;
            ReportLog log;
            const std::optional<Value> kept = registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept");
            const std::optional<Value> late = registry::QueryValue(Root::CurrentUser, "Software\\Log", "Late");
            const bool written = registry::SetValue(Root::CurrentUser, "Software\\New", "A", Value::Dword(1));
            registry::Close();
            if (!kept || kept->number != 5)
                return 1;
            if (withLog != (late && late->number == 7))
                return 2;
            if (written)
                return 3;
            if (log.reports.size() != 1 || log.reports[0].kind != registry::StoreReport::Unusable ||
                !log.reports[0].fromFile)
                return 4;
            if (log.reports[0].reason != "Read-only file system")
                return 5;
            return 0;
        });
    };
    const int clean = readOnly(false);
    if (clean == 77)
        GTEST_SKIP() << "no mount namespace for a read-only folder";
    EXPECT_EQ(clean, 0) << "after a clean end";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"registry.sqlite"});

    // A session that ended without closing the store leaves its last values in the log.
    ASSERT_EQ(RunChild([] {
                  return registry::SetValue(Root::CurrentUser, "Software\\Log", "Late", Value::Dword(7)) ? 0 : 1;
              }),
              0);
    ASSERT_GT(QFileInfo(db + "-wal").size(), 0);
    EXPECT_EQ(readOnly(true), 0) << "with values in the log";
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Log", "Late")->number, 7u);
    registry::Close();
}

// A full disk: the log's index, which a store opened after a session that never closed it must
// make again, cannot grow. The settings saved before and those in the log are read all the same.
TEST(Registry, AFullDiskKeepsTheSettingsInTheLog)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(5)));
    registry::Close();
    ASSERT_EQ(RunChild([] {
                  return registry::SetValue(Root::CurrentUser, "Software\\Log", "Late", Value::Dword(7)) ? 0 : 1;
              }),
              0);
    const QString db = registry::DatabasePath();
    const QString folder = QFileInfo(db).absolutePath();
    ASSERT_GT(QFileInfo(db + "-wal").size(), 0);
    const int found = RunChild([&] {
        if (!FillUp(folder, {"registry.sqlite", "registry.sqlite-wal"}))
            return 77;
        ReportLog log;
        const std::optional<Value> kept = registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept");
        const std::optional<Value> late = registry::QueryValue(Root::CurrentUser, "Software\\Log", "Late");
        registry::Close();
        if (!kept || kept->number != 5)
            return 1;
        if (!late || late->number != 7)
            return 2;
        if (log.reports.size() != 1 || !log.reports[0].fromFile)
            return 3;
        if (log.reports[0].reason != "No space left on device")
            return 4;
        return 0;
    });
    if (found == 77)
        GTEST_SKIP() << "no mount namespace for a small file system";
    EXPECT_EQ(found, 0);
}

namespace {

qint64 MillisecondsFor(const std::function<void()>& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.elapsed();
}

struct LockCase
{
    const char* name;
    // The database as the other program finds it: made by this store (write-ahead log), or an
    // older file that is still in rollback-journal mode.
    bool madeByStore;
    const char* statements;
    // Whether the file's settings can still be read while the lock is held.
    bool readable;
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LockedStore : public testing::TestWithParam<LockCase>
{
protected:
    // The file with Software\Old\Kept = 5, as the case's other program finds it.
    void MakeStore()
    {
        const QString db = registry::DatabasePath();
        if (GetParam().madeByStore) {
            ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(5)));
            registry::Close();
            return;
        }
        ASSERT_EQ(Sqlite3(db, "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, root INTEGER "
                              "NOT NULL, parent INTEGER NOT NULL, name TEXT NOT NULL, lname TEXT NOT "
                              "NULL, UNIQUE(root, parent, lname));"
                              "CREATE TABLE vals(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT "
                              "NULL, name TEXT NOT NULL, lname TEXT NOT NULL, type INTEGER NOT NULL, "
                              "data BLOB, UNIQUE(key, lname));"
                              "INSERT INTO keys VALUES(1, 0, -1, 'Software', 'software');"
                              "INSERT INTO keys VALUES(2, 0, 1, 'Old', 'old');"
                              "INSERT INTO vals VALUES(1, 2, 'Kept', 'kept', 4, '5');"
                              "PRAGMA journal_mode;"),
                  "delete");
    }
};

} // namespace

// Another program holds the file past the wait: the first call waits once, then the session goes
// on in memory (from the file's settings where they can be read) with one report, and nothing
// waits again. Closing while the lock is still held says the session was not saved, and so does
// the next start; the file keeps what it held.
TEST_P(LockedStore, TheSessionGoesOnInMemoryAndCloseSaysWhatWasNotSaved)
{
    MakeStore();
    const QString db = registry::DatabasePath();
    testsupport::SqliteLock holder(db, GetParam().statements);
    ASSERT_TRUE(holder.Held()) << holder.Errors().toStdString();
    ReportLog log;

    const qint64 first = MillisecondsFor([] {
        EXPECT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\New", "A", Value::Dword(1)));
    });
    EXPECT_LT(first, 6000) << "one bounded wait";
    const qint64 rest = MillisecondsFor([] {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\New", QString("V%1").arg(i),
                                           Value::Dword(DWORD(i))));
        EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\New", "V7")->number, 7u);
    });
    EXPECT_LT(rest, 1000) << "no call waits for the lock again";
    const auto kept = registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept");
    EXPECT_EQ(kept.has_value(), GetParam().readable);
    ASSERT_EQ(log.reports.size(), 1);
    EXPECT_EQ(log.reports[0].kind, registry::StoreReport::InUse);
    EXPECT_EQ(log.reports[0].path, db);
    EXPECT_EQ(log.reports[0].reason, "database is locked");
    EXPECT_EQ(log.reports[0].fromFile, GetParam().readable);

    EXPECT_LT(MillisecondsFor([] { registry::Close(); }), 6000);
    ASSERT_EQ(log.reports.size(), 2);
    EXPECT_EQ(log.reports[1].kind, registry::StoreReport::NotSaved);
    EXPECT_EQ(log.reports[1].path, db);
    EXPECT_FALSE(log.reports[1].reason.isEmpty());

    holder.Release();
    EXPECT_FALSE(registry::QueryValue(Root::CurrentUser, "Software\\New", "A"));
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept")->number, 5u);
    ASSERT_EQ(log.reports.size(), 3);
    EXPECT_EQ(log.reports[2].kind, registry::StoreReport::LastSessionNotSaved);
    EXPECT_EQ(log.reports[2].reason, log.reports[1].reason);
    registry::Close();
    // Said once: the start after that one hears nothing.
    EXPECT_TRUE(registry::QueryValue(Root::CurrentUser, "Software\\Old", "Kept"));
    registry::Close();
    EXPECT_EQ(log.reports.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, LockedStore,
    testing::Values(LockCase{"WriteTransactionOpen", true, "BEGIN IMMEDIATE;", true},
                    LockCase{"ExclusiveOnAnOlderFile", false, "BEGIN EXCLUSIVE;", false},
                    LockCase{"ExclusiveLockingMode", true,
                             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "UPDATE vals SET data=data;",
                             false}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// The lock is gone by the end of the session: Close writes the session's changes to the file,
// where other programs' values written meanwhile stay.
TEST(Registry, ASessionInMemoryIsSavedWhenTheLockIsGoneByTheEnd)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(5)));
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Gone", Value::Dword(6)));
    registry::Close();
    const QString db = registry::DatabasePath();
    ReportLog log;
    {
        testsupport::SqliteLock holder(db, "BEGIN IMMEDIATE;");
        ASSERT_TRUE(holder.Held());
        ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\New", "A", Value::String("a")));
        ASSERT_TRUE(registry::DeleteValue(Root::CurrentUser, "Software\\Old", "Gone"));
        ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\Old", "Kept", Value::Dword(8)));
    }
    EXPECT_EQ(Sqlite3(db, "INSERT INTO vals(key, name, lname, type, data) SELECT id, 'Other', "
                          "'other', 4, '9' FROM keys WHERE lname='old'; SELECT changes();"),
              "1");
    registry::Close();
    ASSERT_EQ(log.reports.size(), 1);
    EXPECT_EQ(log.reports[0].kind, registry::StoreReport::InUse);
    EXPECT_FALSE(QFileInfo::exists(db + "-wal"));
    EXPECT_EQ(Sqlite3(db, "SELECT v.name || '=' || v.data FROM vals v JOIN keys k ON k.id = v.key "
                          "ORDER BY k.name, v.name"),
              "A=a\nKept=8\nOther=9");
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, "Software\\New", "A")->text, "a");
    registry::Close();
    EXPECT_EQ(log.reports.size(), 1);
}

// The store may hold what only its owner should read (an older profile's clear-text password).
TEST(Registry, ANewStoreAndItsFolderAreReadableByTheirOwnerOnly)
{
    ASSERT_TRUE(registry::SetValue(Root::CurrentUser, "Software\\P", "A", Value::Dword(1)));
    const QString db = registry::DatabasePath();
    struct stat st{};
    ASSERT_EQ(stat(qPrintable(QFileInfo(db).absolutePath()), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(qPrintable(db), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(qPrintable(db + "-wal"), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    registry::Close();
}

// A window's settings table: written and read back through the profile as numbers, text and
// bytes; an entry that is not there (or kept as another kind) leaves the field, resets it or is
// the field's to settle, and a save writes only the fields of the groups it names.
TEST(Registry, FieldTableInAProfileSectionRoundTripsAndSettlesMissingEntriesByTheField)
{
    struct Window
    {
        int speed = 100;
        int topMost = 1;
        QString name = "first";
        QByteArray place;
        int look = 5;
    };
    enum : unsigned { Sheet = 1, Frame = 2 };
    using optionfields::Entry;
    using optionfields::Field;
    static const OptionFields<Window> settings{
        Field("Speed", &Window::speed).In(Sheet),
        Field("TopMost", &Window::topMost).In(Frame),
        Field("Name", &Window::name).In(Sheet),
        Entry<Window>("Place", FieldType::Bytes, [](const Window& w) { return QVariant(w.place); },
                      [](Window& w, const QVariant& v) { w.place = v.isValid() ? v.toByteArray() : "none"; })
            .OwnMissing()
            .In(Frame),
        Field("Look", &Window::look).MissingAs(7).In(0),
    };
    appprofile::SetRegistryKey("Table Key");
    appprofile::SetProfileName("Table");
    Window fresh;
    settings.ReadSection("Window", fresh);
    EXPECT_EQ(fresh.speed, 100);
    EXPECT_EQ(fresh.topMost, 1);
    EXPECT_EQ(fresh.name, "first");
    EXPECT_EQ(fresh.place, "none");
    EXPECT_EQ(fresh.look, 7);

    const Window changed{901, 0, "Zoë", QByteArray("\x00\x01\xff", 3), 3};
    ASSERT_TRUE(settings.WriteSection("Window", changed, Sheet));
    EXPECT_EQ(int(appprofile::GetProfileInt("Window", "Speed", -1)), 901);
    EXPECT_EQ(appprofile::GetProfileString("Window", "Name"), "Zoë");
    EXPECT_EQ(int(appprofile::GetProfileInt("Window", "TopMost", -1)), -1);
    ASSERT_TRUE(settings.WriteSection("Window", changed, Frame));
    EXPECT_EQ(int(appprofile::GetProfileInt("Window", "TopMost", -1)), 0);
    QByteArray bytes;
    ASSERT_TRUE(appprofile::GetProfileBinary("Window", "Place", bytes));
    EXPECT_EQ(bytes, changed.place);
    Window loaded;
    settings.ReadSection("Window", loaded);
    EXPECT_EQ(loaded.speed, 901);
    EXPECT_EQ(loaded.topMost, 0);
    EXPECT_EQ(loaded.name, "Zoë");
    EXPECT_EQ(loaded.place, changed.place);

    // A number kept as text reads as its number; bytes kept as text are not bytes.
    ASSERT_TRUE(appprofile::WriteProfileString("Window", "Speed", "42"));
    ASSERT_TRUE(appprofile::WriteProfileString("Window", "Place", "text"));
    settings.ReadSection("Window", loaded);
    EXPECT_EQ(loaded.speed, 42);
    EXPECT_EQ(loaded.place, "none");
}

// A bytes field under a settings key is kept as a binary value and read back as it was; a value
// of another kind under its name fails the load, as a missing one does.
TEST(Registry, FieldTableKeepsBytesUnderAKeyAsABinaryValue)
{
    struct Record
    {
        int size = 0;
        QByteArray block;
    };
    static const OptionFields<Record> fields{
        optionfields::Field("Size", &Record::size),
        optionfields::Field("Block", &Record::block),
    };
    const QString key = "Software\\Table Bytes";
    const Record written{3, QByteArray("\x00\x7f\xff", 3)};
    ASSERT_TRUE(fields.Save(key, written));
    const auto stored = registry::QueryValue(registry::Root::CurrentUser, key, "Block");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, registry::ValueType::Binary);
    EXPECT_EQ(stored->bytes, written.block);
    Record read;
    ASSERT_TRUE(fields.Load(key, read));
    EXPECT_EQ(read.size, 3);
    EXPECT_EQ(read.block, written.block);

    ASSERT_TRUE(registry::SetValue(registry::Root::CurrentUser, key, "Block", registry::Value::String("text")));
    Record other;
    EXPECT_FALSE(fields.Load(key, other));
    EXPECT_TRUE(other.block.isEmpty());
}

namespace {

// A record of a list: saves and loads itself under its own key.
struct Shape
{
    int sides = 0;
    static const OptionFields<Shape>& Fields()
    {
        static const OptionFields<Shape> fields{optionfields::Field("Sides", &Shape::sides)};
        return fields;
    }
    bool Save(const QString& key) const { return Fields().Save(key, *this); }
    bool Load(const QString& key) { return Fields().Load(key, *this); }
};
using Shapes = std::vector<std::unique_ptr<Shape>>;

Shapes MakeShapes(std::initializer_list<int> sides)
{
    Shapes shapes;
    for (int n : sides) {
        shapes.push_back(std::make_unique<Shape>());
        shapes.back()->sides = n;
    }
    return shapes;
}

std::vector<int> SidesOf(const Shapes& shapes)
{
    std::vector<int> sides;
    for (const auto& s : shapes)
        sides.push_back(s->sides);
    return sides;
}

} // namespace

// A list of records under one key: its count under one value and each item under a sub-key named
// from its place; a load makes the items or fills those the list holds when the counts agree.
TEST(Registry, FieldListKeepsItsCountAndEachItemUnderItsNumberedSubKey)
{
    static const OptionList<Shapes> form("Size", "\\Shape");
    const QString key = "Software\\Table List";
    ASSERT_TRUE(form.Save(key, MakeShapes({3, 4, 5})));

    const auto count = registry::QueryValue(Root::CurrentUser, key, "Size");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, registry::ValueType::Dword);
    EXPECT_EQ(count->number, 3u);
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        ASSERT_TRUE(reg.Open(key));
        QStringList subKeys;
        reg.ReadSubKeys(subKeys);
        subKeys.sort();
        EXPECT_EQ(subKeys, QStringList({"Shape0", "Shape1", "Shape2"}));
    }
    for (int n = 0; n < 3; ++n) {
        const auto sides = registry::QueryValue(Root::CurrentUser, key + QString("\\Shape%1").arg(n), "Sides");
        ASSERT_TRUE(sides) << n;
        EXPECT_EQ(sides->number, DWORD(3 + n));
    }

    // Made from the sub-keys, in order.
    QStringList asked;
    const auto make = [&asked](const QString& itemKey) {
        asked << itemKey;
        return std::make_unique<Shape>();
    };
    Shapes made;
    ASSERT_TRUE(form.Load(key, made, make));
    EXPECT_EQ(asked, QStringList({key + "\\Shape0", key + "\\Shape1", key + "\\Shape2"}));
    EXPECT_EQ(SidesOf(made), std::vector<int>({3, 4, 5}));

    // Filled in place only when the counts agree.
    Shapes three = MakeShapes({0, 0, 0});
    ASSERT_TRUE(form.Load(key, three));
    EXPECT_EQ(SidesOf(three), std::vector<int>({3, 4, 5}));
    Shapes two = MakeShapes({9, 9});
    ASSERT_TRUE(form.Load(key, two));
    EXPECT_EQ(SidesOf(two), std::vector<int>({9, 9}));

    // A sub-key that makes nothing ends the load, keeping what was made before it; so does an
    // item that does not load, and a missing key.
    Shapes cut;
    EXPECT_FALSE(form.Load(key, cut, [](const QString& itemKey) {
        return itemKey.endsWith("1") ? nullptr : std::make_unique<Shape>();
    }));
    EXPECT_EQ(cut.size(), 1u);
    ASSERT_TRUE(registry::DeleteValue(Root::CurrentUser, key + "\\Shape1", "Sides"));
    Shapes broken = MakeShapes({0, 0, 0});
    EXPECT_FALSE(form.Load(key, broken));
    EXPECT_EQ(SidesOf(broken), std::vector<int>({3, 0, 0}));
    Shapes none;
    EXPECT_FALSE(form.Load("Software\\No Such List", none, make));

    // An empty list is its count alone.
    const QString emptyKey = "Software\\Table Empty List";
    ASSERT_TRUE(form.Save(emptyKey, Shapes{}));
    EXPECT_EQ(registry::QueryValue(Root::CurrentUser, emptyKey, "Size")->number, 0u);
}
