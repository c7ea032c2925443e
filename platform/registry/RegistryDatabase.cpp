#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryServices.h"
#include "platform/registry/RegistryStore.h"

#include "platform/base/QuorvexPaths.h"

#include <sqlite3.h>

#include <QSet>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace registry {

namespace {

// One connection per database path, shared by all threads under one lock: SQLite serialises
// writers anyway, and the lock keeps statement use simple.
struct Connection
{
    std::mutex lock;
    sqlite3* db = nullptr;
    QString path;
    // A store that could not be opened or written, told to the reporter once per file.
    QSet<QString> reported;
    std::optional<std::pair<QString, QString>> pendingReport;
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

const char* const kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, root INTEGER NOT NULL, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, lname TEXT NOT NULL, UNIQUE(root, parent, lname));"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, name TEXT NOT NULL,"
    " lname TEXT NOT NULL, type INTEGER NOT NULL, data BLOB, UNIQUE(key, lname));";

// The system's reason for the connection's last failure, else SQLite's.
QString failureReason(sqlite3* db)
{
    if (!db)
        return QStringLiteral("out of memory");
    if (const int error = sqlite3_system_errno(db); error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Called with the lock held: notes that the store cannot be used, for the reporter to hear once
// the lock is released.
void noteFailureLocked(Connection& c, const QString& path, sqlite3* db)
{
    if (!c.reported.contains(path) && !c.pendingReport)
        c.pendingReport = std::make_pair(path, failureReason(db));
}

// Why the store itself last refused a statement on this thread (cannot be written or opened,
// damaged, disk full), as opposed to a missing key; empty when it did not.
thread_local QString t_storeRefusal;

// Notes the result of a statement on the connection; passes the result on.
int noteResult(sqlite3* db, int rc)
{
    switch (rc & 0xFF) {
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

// Called with the lock held: closes the connection, first moving every committed change from the
// write-ahead log into the database file, so that the file alone holds every setting.
void closeLocked(Connection& c)
{
    if (!c.db)
        return;
    for (const auto& [sql, statement] : c.statements)
        sqlite3_finalize(statement);
    c.statements.clear();
    sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(c.db);
    c.db = nullptr;
    c.path.clear();
}

// Called with the lock held: (re)opens the database for the current configuration folder. A
// database that cannot be opened or is not one is left as it is.
sqlite3* openLocked(Connection& c)
{
    const QString path = DatabasePath();
    if (c.db && c.path == path)
        return c.db;
    closeLocked(c);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        noteFailureLocked(c, path, db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteFailureLocked(c, path, db);
        sqlite3_close(db);
        return nullptr;
    }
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
        sqlite3_stmt*& kept = c.statements[sql];
        if (c.db == db && !kept && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                                      &kept, nullptr) != SQLITE_OK) {
            sqlite3_finalize(kept);
            kept = nullptr;
        }
        if (c.db == db && kept && !sqlite3_stmt_busy(kept)) {
            m_stmt = kept;
            return;
        }
        m_own = true;
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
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

// Hands a pending store failure to the reporter, outside the lock: the reporter may show a
// message and run an event loop that reads settings.
void reportPending(Connection& c)
{
    std::pair<QString, QString> report;
    {
        std::lock_guard lock(c.lock);
        if (!c.pendingReport)
            return;
        report = *c.pendingReport;
        c.pendingReport.reset();
        c.reported.insert(report.first);
    }
    if (const auto& tell = GetRegistryServices().storeError)
        tell(report.first, report.second);
}

// Runs f on the open database; isWrite says whether a failure may be the store refusing writes.
template <typename F> auto withDb(F&& f, bool isWrite = false)
    -> decltype(f(static_cast<sqlite3*>(nullptr)))
{
    Connection& c = connection();
    decltype(f(static_cast<sqlite3*>(nullptr))) result{};
    {
        std::lock_guard lock(c.lock);
        if (sqlite3* db = openLocked(c)) {
            t_storeRefusal.clear();
            result = f(db);
            if (isWrite && !result && !t_storeRefusal.isEmpty() && !c.reported.contains(c.path)
                && !c.pendingReport)
                c.pendingReport = std::make_pair(c.path, t_storeRefusal);
        }
    }
    reportPending(c);
    return result;
}

} // namespace

void Close()
{
    Connection& c = connection();
    std::lock_guard lock(c.lock);
    closeLocked(c);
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
    return withDb([&](sqlite3* db) -> bool {
        Transaction tx(db);
        return tx.open() && createKey(db, root, path) && tx.commit();
    }, true);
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
    return withDb([&](sqlite3* db) -> bool {
        Transaction tx(db);
        if (!tx.open())
            return false;
        const auto id = findKey(db, root, path);
        return id && deleteTree(db, *id) && tx.commit();
    }, true);
}

bool SetValue(Root root, const QString& path, const QString& name, const Value& value)
{
    return withDb([&](sqlite3* db) -> bool {
        // A value written again unchanged costs a read, not a committed write and a disk sync:
        // settings are saved whole, and most of them did not change.
        const QByteArray data = storedData(value);
        if (isStored(db, root, path, name, data, value.type))
            return true;
        Transaction tx(db);
        if (!tx.open())
            return false;
        const auto key = createKey(db, root, path);
        if (!key)
            return false;
        // Keep the spelling the value was first written with, as the system's registry does.
        Statement st(db, "INSERT INTO vals(key, name, lname, type, data) VALUES(?,?,?,?,?) "
                         "ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, "
                         "data=excluded.data");
        st.bind(1, *key).bind(2, name).bind(3, name.toLower()).bind(4, qint64(value.type));
        st.bindBlob(5, data);
        return st.step() == SQLITE_DONE && tx.commit();
    }, true);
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
    return withDb([&](sqlite3* db) -> bool {
        const auto key = findKey(db, root, path);
        if (!key)
            return false;
        Statement st(db, "DELETE FROM vals WHERE key=? AND lname=?");
        st.bind(1, *key).bind(2, name.toLower());
        return st.step() == SQLITE_DONE && sqlite3_changes(db) > 0;
    }, true);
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
