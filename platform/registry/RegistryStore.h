#pragma once
// The settings database's life in the process: closing it at exit. The values themselves are
// read and written through RegistryDatabase.h; a store that cannot be kept is told through
// RegistryServices.

namespace registry {

// Closes the connection (the next call opens it again), first moving every committed change from
// the write-ahead log into the database file, so that a copy of that file alone holds every
// value. The program calls it at exit. A process that ends without it loses nothing committed:
// the log stays beside the file and is read back on the next open.
void Close();

} // namespace registry
