#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryServices.h"
#include "platform/registry/RegistryStore.h"

#include "platform/base/QuorvexPaths.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace registry {

Q_LOGGING_CATEGORY(lcRegistry, "quorvex.registry")

namespace {

// How long a call waits for another program's lock before the session goes on in memory, and
// how long Close waits to write such a session to the file.
constexpr int kLockWaitMs = 3000;

// One change to the store, kept while the session is in memory so that Close can make it again
// on the file.
struct Change
{
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    Root root;
    QString path;
    QString name;
    Value value;
};

// One connection per database path, shared by all threads under one lock: SQLite serialises
// writers anyway, and the lock keeps statement use simple.
struct Connection
{
    std::mutex lock;
    // The file's connection, or the session's database in memory.
    sqlite3* db = nullptr;
    // The database file either way.
    QString path;
    bool inMemory = false;
    // The session in memory began as a copy of the file (else from the defaults).
    bool memoryFromFile = false;
    // The changes of the session in memory, in order.
    std::vector<Change> unsaved;
    // Files reported unusable, once each.
    QSet<QString> reportedUnusable;
    // Reports waiting for the lock to be released.
    std::vector<StoreReport> pending;
    // The statements prepared on db, by their SQL text: every one is a literal of this file. A
    // program reads and writes its settings a few hundred at a time, and preparing was most of
    // what each read cost.
    std::map<const char*, sqlite3_stmt*> statements;
};

Connection& connection()
{
    static Connection c;
    return c;
}

const char* const kTables =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, root INTEGER NOT NULL, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, lname TEXT NOT NULL, UNIQUE(root, parent, lname));"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, name TEXT NOT NULL,"
    " lname TEXT NOT NULL, type INTEGER NOT NULL, data BLOB, UNIQUE(key, lname));";

// Beside the database: says that the last session's settings were not written, and why.
QString lostSessionMarker(const QString& path)
{
    return path + QStringLiteral("-unsaved");
}

bool isLocked(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

QString lockedReason()
{
    return QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY));
}

// The system's reason for the connection's last failure, else SQLite's.
QString failureReason(sqlite3* db)
{
    if (!db)
        return QStringLiteral("out of memory");
    if (const int error = sqlite3_system_errno(db); error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Called with the lock held: the report goes to the reporter once the lock is released.
void queueReportLocked(Connection& c, StoreReport::Kind kind, const QString& path,
                       const QString& reason, bool fromFile = false)
{
    if (kind == StoreReport::Unusable) {
        if (c.reportedUnusable.contains(path))
            return;
        c.reportedUnusable.insert(path);
    }
    c.pending.push_back({kind, path, reason, fromFile});
}

// Why the store itself last refused a statement on this thread (cannot be written or opened,
// damaged, disk full), as opposed to a missing key; empty when it did not.
thread_local QString t_storeRefusal;
// Whether a statement on this thread met another program's lock past the wait.
thread_local bool t_locked = false;

// Notes the result of a statement on the connection; passes the result on.
int noteResult(sqlite3* db, int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        t_locked = true;
        break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_PERM:
        if (t_storeRefusal.isEmpty())
            t_storeRefusal = failureReason(db);
        break;
    default:
        break;
    }
    return rc;
}

// A new database file is made readable by its owner only: it may hold a password an older
// profile kept in clear text. SQLite gives its log and index the file's permissions.
void createPrivately(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void finalizeStatementsLocked(Connection& c)
{
    for (const auto& [sql, statement] : c.statements)
        sqlite3_finalize(statement);
    c.statements.clear();
}

// A database of the tables in memory; null when there is no memory for it.
sqlite3* openMemory()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK
        || sqlite3_exec(db, kTables, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Called with the lock held, when another program held the file past the wait: the session
// goes on in memory, from a copy of the file where it can still be read. The file's connection
// (taken over here) is closed.
void goInMemoryLocked(Connection& c, sqlite3* file, const QString& path, const QString& reason)
{
    finalizeStatementsLocked(c);
    sqlite3* memory = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(":memory:", &memory,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) == SQLITE_OK && file) {
        // The lock was waited for once: the copy takes what it can read now.
        sqlite3_busy_timeout(file, 0);
        if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main")) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
        }
        copied = copied && sqlite3_exec(memory, kTables, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!copied) {
        sqlite3_close(memory);
        memory = openMemory();
    }
    sqlite3_close(file);
    c.db = memory;
    c.path = path;
    c.inMemory = memory != nullptr;
    c.memoryFromFile = copied;
    c.unsaved.clear();
    if (memory)
        queueReportLocked(c, StoreReport::InUse, path, reason, copied);
    else
        queueReportLocked(c, StoreReport::Unusable, path, QStringLiteral("out of memory"));
}

// Called with the lock held when the file is opened: a session before this one that could not
// write its settings left a marker with the reason.
void readLostSessionMarkerLocked(Connection& c, const QString& path)
{
    QFile marker(lostSessionMarker(path));
    if (!marker.open(QIODevice::ReadOnly))
        return;
    const QString reason = QString::fromUtf8(marker.readAll()).trimmed();
    marker.close();
    marker.remove();
    queueReportLocked(c, StoreReport::LastSessionNotSaved, path, reason);
}

bool applyChange(sqlite3* db, const Change& change);

// Called with the lock held by Close: writes the changes of the session in memory to the file
// in one transaction, waiting for the lock once more. What cannot be written is reported, and a
// marker tells the next start.
void saveSessionLocked(Connection& c)
{
    if (c.unsaved.empty())
        return;
    QString reason;
    if (!c.memoryFromFile) {
        reason = QStringLiteral("the saved settings could not be read, and this session's would "
                                "have replaced them");
    } else {
        sqlite3* file = nullptr;
        t_locked = false;
        t_storeRefusal.clear();
        bool ok = sqlite3_open_v2(c.path.toUtf8().constData(), &file,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr)
                  == SQLITE_OK;
        if (ok) {
            sqlite3_busy_timeout(file, kLockWaitMs);
            ok = noteResult(file, sqlite3_exec(file, kTables, nullptr, nullptr, nullptr))
                 == SQLITE_OK;
        }
        if (ok) {
            ok = noteResult(file, sqlite3_exec(file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))
                 == SQLITE_OK;
            for (const Change& change : c.unsaved) {
                if (!ok || t_locked || !t_storeRefusal.isEmpty())
                    break;
                applyChange(file, change);
            }
            ok = ok && !t_locked && t_storeRefusal.isEmpty()
                 && noteResult(file, sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr))
                        == SQLITE_OK;
            if (!ok)
                sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (ok)
            sqlite3_wal_checkpoint_v2(file, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        else
            reason = t_locked ? lockedReason() : failureReason(file);
        sqlite3_close(file);
    }
    if (reason.isEmpty())
        return;
    queueReportLocked(c, StoreReport::NotSaved, c.path, reason);
    QFile marker(lostSessionMarker(c.path));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(reason.toUtf8());
}

// Called with the lock held: closes the connection, first moving every committed change from the
// write-ahead log into the database file, so that the file alone holds every setting. A session
// in memory is written to the file first.
void closeLocked(Connection& c)
{
    if (!c.db)
        return;
    finalizeStatementsLocked(c);
    if (c.inMemory)
        saveSessionLocked(c);
    else
        sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(c.db);
    c.db = nullptr;
    c.path.clear();
    c.inMemory = false;
    c.memoryFromFile = false;
    c.unsaved.clear();
}

// Why the file cannot be written. SQLite reads a file it may not write and then names what failed
// after that (a log it could not make: "No such file or directory"), so the system is asked
// about the file and its folder first.
QString whyNotWritable(const QString& path, sqlite3* db)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT)
        return QString::fromLocal8Bit(std::strerror(errno));
    // The log and its index are made beside the file.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return failureReason(db);
}

// Whether the settings tables can be read through the connection.
bool readable(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    const bool ok = sqlite3_prepare_v2(db, "SELECT count(*) FROM keys, vals WHERE 0", -1,
                                       &statement, nullptr) == SQLITE_OK
                    && sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return ok;
}

// A copy in memory of the settings of a file that cannot be written, which the session reads and
// cannot change (the file is left as it is); null when they cannot be read. Tried in turn: the
// file read only (with its log, where the log's index is there to read it by); the file alone,
// as it stands, where it has no log (a read-only file system, where no index can be made); and
// the file under a lock of this connection alone, which keeps the log's index in memory (a full
// disk, where the index cannot grow).
sqlite3* readOnlyCopy(const QString& path)
{
    struct Way
    {
        QByteArray name;
        int flags;
        const char* pragma;
    };
    std::vector<Way> ways{{path.toUtf8(), SQLITE_OPEN_READONLY, nullptr}};
    if (!QFileInfo::exists(path + "-wal"))
        ways.push_back({"file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1",
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr});
    ways.push_back({path.toUtf8(), SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE"});
    for (const Way& way : ways) {
        sqlite3* file = nullptr;
        const bool opened =
            sqlite3_open_v2(way.name.constData(), &file, way.flags | SQLITE_OPEN_FULLMUTEX, nullptr)
                == SQLITE_OK
            && (!way.pragma || sqlite3_exec(file, way.pragma, nullptr, nullptr, nullptr) == SQLITE_OK)
            && readable(file);
        sqlite3* memory = opened ? openMemory() : nullptr;
        bool copied = false;
        if (memory) {
            if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main")) {
                copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
                sqlite3_backup_finish(backup);
            }
        }
        sqlite3_close(file);
        if (copied && sqlite3_exec(memory, "PRAGMA query_only=ON", nullptr, nullptr, nullptr) == SQLITE_OK)
            return memory;
        sqlite3_close(memory);
    }
    return nullptr;
}

// Called with the lock held, when the file cannot be written: the session reads a copy of the
// file's settings where it can, else nothing. Either way the user hears the reason once.
sqlite3* readOnlyLocked(Connection& c, const QString& path, sqlite3* failed)
{
    const QString reason = whyNotWritable(path, failed);
    sqlite3_close(failed);
    sqlite3* copy = readOnlyCopy(path);
    queueReportLocked(c, StoreReport::Unusable, path, reason, copy != nullptr);
    if (!copy)
        return nullptr;
    c.db = copy;
    c.path = path;
    return copy;
}

// Called with the lock held: (re)opens the database for the current configuration folder. A
// database that cannot be written is read from a copy in memory where it can be read, and left
// as it is; one that another program holds locked past the wait is left for a session in memory.
sqlite3* openLocked(Connection& c)
{
    const QString path = DatabasePath();
    if (c.db && c.path == path)
        return c.db;
    closeLocked(c);
    readLostSessionMarkerLocked(c, path);
    createPrivately(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        return readOnlyLocked(c, path, db);
    sqlite3_busy_timeout(db, kLockWaitMs);
    // A value replaced or deleted leaves no trace in the file's free space: an older profile's
    // clear-text password, once moved to the keyring, is gone from the disk.
    sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A commit reaches the log without waiting for the disk; the log is synced when it is moved
    // into the file (Close, and SQLite's own checkpoints). A crash of the program loses nothing
    // committed, and a power cut at most the last changes, never the file's consistency. Settings
    // are saved a value at a time, and a wait for the disk after each (over a thousand at Exit)
    // kept the program on the screen for seconds on a busy machine.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, kTables, nullptr, nullptr, nullptr);
    // Another program's write lock is met now rather than at the session's first write, which
    // may come only at its end: the session knows from the start where its settings go.
    if (rc == SQLITE_OK && isLocked(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)))
        rc = SQLITE_BUSY;
    else if (rc == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (isLocked(rc)) {
        goInMemoryLocked(c, db, path, lockedReason());
        return c.db;
    }
    // SQLite opens a file it may not write for reading alone, and may not say so until a write.
    if (rc != SQLITE_OK || sqlite3_db_readonly(db, "main") == 1)
        return readOnlyLocked(c, path, db);
    c.db = db;
    c.path = path;
    return db;
}

// A statement on the open database, used with the connection's lock held: the connection's
// prepared one for the text, or a statement of its own while that one is still in use.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        Connection& c = connection();
        if (c.db == db) {
            sqlite3_stmt*& kept = c.statements[sql];
            if (!kept && noteResult(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                                           &kept, nullptr)) != SQLITE_OK) {
                sqlite3_finalize(kept);
                kept = nullptr;
            }
            if (kept && !sqlite3_stmt_busy(kept)) {
                m_stmt = kept;
                return;
            }
        }
        m_own = true;
        if (noteResult(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement()
    {
        if (m_own) {
            sqlite3_finalize(m_stmt);
        } else {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement& bind(int i, qint64 v)
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, const QString& s)
    {
        if (m_stmt) {
            const QByteArray u = s.toUtf8();
            sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& bindBlob(int i, const QByteArray& b)
    {
        if (m_stmt)
            sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? noteResult(sqlite3_db_handle(m_stmt), sqlite3_step(m_stmt)) : SQLITE_ERROR; }
    qint64 int64(int col) { return sqlite3_column_int64(m_stmt, col); }
    QString text(int col)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray blob(int col)
    {
        const void* p = sqlite3_column_blob(m_stmt, col);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, col));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_own = false;
};

// A write transaction that rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(sqlite3* db) : m_db(db)
    {
        m_open = noteResult(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))
                 == SQLITE_OK;
    }
    ~Transaction()
    {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool open() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return noteResult(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_OK;
    }

private:
    sqlite3* m_db;
    bool m_open = false;
};

// One read transaction around a call's statements: the store is locked and unlocked once per call
// rather than once per statement (a key path takes a statement per part).
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3* db) : m_db(db)
    {
        m_open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction()
    {
        if (m_open)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
    bool m_open = false;
};

// Key ids: a root is the virtual key id -(root + 1).
qint64 rootId(Root root) { return -(qint64(root) + 1); }

std::optional<qint64> childKey(sqlite3* db, Root root, qint64 parent, const QString& name)
{
    Statement st(db, "SELECT id FROM keys WHERE root=? AND parent=? AND lname=?");
    st.bind(1, qint64(root)).bind(2, parent).bind(3, name.toLower());
    if (st.step() == SQLITE_ROW)
        return st.int64(0);
    return std::nullopt;
}

std::optional<qint64> findKey(sqlite3* db, Root root, const QString& path)
{
    qint64 id = rootId(root);
    for (const QString& part : SplitPath(path)) {
        const auto child = childKey(db, root, id, part);
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return id;
}

std::optional<qint64> createKey(sqlite3* db, Root root, const QString& path)
{
    qint64 id = rootId(root);
    for (const QString& part : SplitPath(path)) {
        auto child = childKey(db, root, id, part);
        if (!child) {
            Statement ins(db, "INSERT INTO keys(root, parent, name, lname) VALUES(?,?,?,?)");
            ins.bind(1, qint64(root)).bind(2, id).bind(3, part).bind(4, part.toLower());
            if (ins.step() != SQLITE_DONE)
                return std::nullopt;
            child = sqlite3_last_insert_rowid(db);
        }
        id = *child;
    }
    return id;
}

bool deleteTree(sqlite3* db, qint64 id)
{
    QList<qint64> children;
    {
        Statement st(db, "SELECT id FROM keys WHERE parent=?");
        st.bind(1, id);
        while (st.step() == SQLITE_ROW)
            children.append(st.int64(0));
    }
    for (qint64 child : children)
        if (!deleteTree(db, child))
            return false;
    Statement dv(db, "DELETE FROM vals WHERE key=?");
    dv.bind(1, id);
    Statement dk(db, "DELETE FROM keys WHERE id=?");
    dk.bind(1, id);
    return dv.step() == SQLITE_DONE && dk.step() == SQLITE_DONE;
}

// The bytes a value is stored as.
QByteArray storedData(const Value& value)
{
    switch (value.type) {
    case ValueType::String:
        return value.text.toUtf8();
    case ValueType::Dword:
        return QByteArray::number(value.number);
    case ValueType::Binary:
        return value.bytes;
    }
    return {};
}

// Whether the value is stored already, type and bytes alike.
bool isStored(sqlite3* db, Root root, const QString& path, const QString& name,
              const QByteArray& data, ValueType type)
{
    ReadTransaction read(db);
    const auto key = findKey(db, root, path);
    if (!key)
        return false;
    Statement st(db, "SELECT type, data FROM vals WHERE key=? AND lname=?");
    st.bind(1, *key).bind(2, name.toLower());
    return st.step() == SQLITE_ROW && st.int64(0) == qint64(type) && st.blob(1) == data;
}

// Does the change inside the caller's transaction; false when it did not happen (a key or value
// to delete is missing, or a statement failed).
bool applyChange(sqlite3* db, const Change& change)
{
    switch (change.kind) {
    case Change::CreateKey:
        return createKey(db, change.root, change.path).has_value();
    case Change::DeleteKey: {
        const auto id = findKey(db, change.root, change.path);
        return id && deleteTree(db, *id);
    }
    case Change::SetValue: {
        const auto key = createKey(db, change.root, change.path);
        if (!key)
            return false;
        // Keep the spelling the value was first written with, as the system's registry does.
        Statement st(db, "INSERT INTO vals(key, name, lname, type, data) VALUES(?,?,?,?,?) "
                         "ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, "
                         "data=excluded.data");
        st.bind(1, *key).bind(2, change.name).bind(3, change.name.toLower());
        st.bind(4, qint64(change.value.type)).bindBlob(5, storedData(change.value));
        return st.step() == SQLITE_DONE;
    }
    case Change::DeleteValue: {
        const auto key = findKey(db, change.root, change.path);
        if (!key)
            return false;
        Statement st(db, "DELETE FROM vals WHERE key=? AND lname=?");
        st.bind(1, *key).bind(2, change.name.toLower());
        return st.step() == SQLITE_DONE && sqlite3_changes(db) > 0;
    }
    }
    return false;
}

QString reportText(const StoreReport& report)
{
    switch (report.kind) {
    case StoreReport::Unusable:
        return QStringLiteral("%1 cannot be used: %2").arg(report.path, report.reason);
    case StoreReport::InUse:
        return QStringLiteral("%1 is locked by another program (%2); the settings are kept in "
                              "memory from %3")
            .arg(report.path, report.reason,
                 report.fromFile ? QStringLiteral("the file") : QStringLiteral("the defaults"));
    case StoreReport::NotSaved:
        return QStringLiteral("the settings of this session were not saved in %1: %2")
            .arg(report.path, report.reason);
    case StoreReport::LastSessionNotSaved:
        return QStringLiteral("the settings of the last session were not saved in %1: %2")
            .arg(report.path, report.reason);
    }
    return {};
}

// Hands the pending reports to the program, outside the lock: telling the user may show a
// message and run an event loop that reads settings.
void reportPending(Connection& c)
{
    std::vector<StoreReport> reports;
    {
        std::lock_guard lock(c.lock);
        if (c.pending.empty())
            return;
        reports.swap(c.pending);
    }
    for (const StoreReport& report : reports) {
        qCWarning(lcRegistry).noquote() << reportText(report);
        if (const auto& tell = GetRegistryServices().storeError)
            tell(report);
    }
}

// Runs f on the open database (the file's, or the session's in memory); isWrite says whether a
// failure may be the store refusing writes. A call that meets another program's lock past the
// wait moves the session into memory and runs again there.
template <typename F> auto withDb(F&& f, bool isWrite = false)
    -> decltype(f(static_cast<sqlite3*>(nullptr)))
{
    Connection& c = connection();
    decltype(f(static_cast<sqlite3*>(nullptr))) result{};
    {
        std::lock_guard lock(c.lock);
        if (sqlite3* db = openLocked(c)) {
            t_storeRefusal.clear();
            t_locked = false;
            result = f(db);
            if (t_locked && !c.inMemory) {
                goInMemoryLocked(c, db, c.path, lockedReason());
                t_storeRefusal.clear();
                result = c.db ? f(c.db) : decltype(result){};
            }
            if (isWrite && !result && !t_storeRefusal.isEmpty())
                queueReportLocked(c, StoreReport::Unusable, c.path, t_storeRefusal);
        }
    }
    reportPending(c);
    return result;
}

// Makes the change in its own transaction. A session in memory keeps it for Close.
bool makeChange(const Change& change)
{
    return withDb([&](sqlite3* db) -> bool {
        // A value written again unchanged costs a read, not a committed write and a disk sync:
        // settings are saved whole, and most of them did not change.
        if (change.kind == Change::SetValue
            && isStored(db, change.root, change.path, change.name, storedData(change.value),
                        change.value.type))
            return true;
        Transaction tx(db);
        if (!tx.open() || !applyChange(db, change) || !tx.commit())
            return false;
        if (Connection& c = connection(); c.inMemory && c.db == db)
            c.unsaved.push_back(change);
        return true;
    }, true);
}

} // namespace

void Close()
{
    Connection& c = connection();
    {
        std::lock_guard lock(c.lock);
        closeLocked(c);
    }
    reportPending(c);
}

QString DatabasePath()
{
    return quorvex::ConfigFolder() + "/registry.sqlite";
}

QStringList SplitPath(const QString& path)
{
    QString p = path;
    p.replace('/', '\\');
    return p.split('\\', Qt::SkipEmptyParts);
}

bool CreateKey(Root root, const QString& path)
{
    return makeChange({Change::CreateKey, root, path, {}, {}});
}

bool KeyExists(Root root, const QString& path)
{
    return withDb([&](sqlite3* db) -> bool {
        ReadTransaction read(db);
        return findKey(db, root, path).has_value();
    });
}

bool DeleteKey(Root root, const QString& path)
{
    if (SplitPath(path).isEmpty())
        return false;
    return makeChange({Change::DeleteKey, root, path, {}, {}});
}

bool SetValue(Root root, const QString& path, const QString& name, const Value& value)
{
    return makeChange({Change::SetValue, root, path, name, value});
}

std::optional<Value> QueryValue(Root root, const QString& path, const QString& name)
{
    return withDb([&](sqlite3* db) -> std::optional<Value> {
        ReadTransaction read(db);
        const auto key = findKey(db, root, path);
        if (!key)
            return std::nullopt;
        Statement st(db, "SELECT type, data FROM vals WHERE key=? AND lname=?");
        st.bind(1, *key).bind(2, name.toLower());
        if (st.step() != SQLITE_ROW)
            return std::nullopt;
        const auto type = ValueType(st.int64(0));
        const QByteArray data = st.blob(1);
        switch (type) {
        case ValueType::String:
            return Value::String(QString::fromUtf8(data));
        case ValueType::Dword:
            return Value::Dword(DWORD(data.toULongLong()));
        case ValueType::Binary:
            return Value::Binary(data);
        }
        return std::nullopt;
    });
}

bool DeleteValue(Root root, const QString& path, const QString& name)
{
    return makeChange({Change::DeleteValue, root, path, name, {}});
}

std::optional<QStringList> EnumKeys(Root root, const QString& path)
{
    return withDb([&](sqlite3* db) -> std::optional<QStringList> {
        ReadTransaction read(db);
        const auto key = findKey(db, root, path);
        if (!key)
            return std::nullopt;
        QStringList names;
        Statement st(db, "SELECT name FROM keys WHERE root=? AND parent=? ORDER BY id");
        st.bind(1, qint64(root)).bind(2, *key);
        while (st.step() == SQLITE_ROW)
            names.append(st.text(0));
        return names;
    });
}

std::optional<QStringList> EnumValues(Root root, const QString& path)
{
    return withDb([&](sqlite3* db) -> std::optional<QStringList> {
        ReadTransaction read(db);
        const auto key = findKey(db, root, path);
        if (!key)
            return std::nullopt;
        QStringList names;
        Statement st(db, "SELECT name FROM vals WHERE key=? ORDER BY id");
        st.bind(1, *key);
        while (st.step() == SQLITE_ROW)
            names.append(st.text(0));
        return names;
    });
}

} // namespace registry
