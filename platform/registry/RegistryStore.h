#pragma once
// The settings database's life in the process: closing it at exit, and hearing when it cannot
// be kept. The values themselves are read and written through RegistryDatabase.h.

#include <QString>

#include <functional>

namespace registry {

// Closes the connection (the next call opens it again), first moving every committed change from
// the write-ahead log into the database file, so that a copy of that file alone holds every
// value. The program calls it at exit. A process that ends without it loses nothing committed:
// the log stays beside the file and is read back on the next open.
void Close();

// Hears, once per database file, that the store cannot be opened or written (a read-only
// folder, a damaged database, a full disk): the file and the system's reason. Called on the
// thread that met the failure, without any registry lock held. The store is left as it is and
// reads and writes then fail, so the program goes on with its defaults.
using StoreErrorReporter = std::function<void(const QString& path, const QString& reason)>;
void SetStoreErrorReporter(StoreErrorReporter reporter);

} // namespace registry
