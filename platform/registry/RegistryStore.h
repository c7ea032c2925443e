#pragma once
// The settings database's life in the process: closing it at exit. The values themselves are
// read and written through RegistryDatabase.h; what happens to the store is told through
// RegistryServices.
//
// Another program may hold the database locked (a second copy of this program writing, the
// sqlite3 shell, a backup tool). A call that meets the lock waits for it a few seconds once; when
// it is still held, the session goes on in a database in memory: a copy of the file's settings
// where they can still be read, else the defaults. Nothing waits on the lock again, and Close
// writes the session's changes to the file.

namespace registry {

// Closes the connection (the next call opens it again), first moving every committed change from
// the write-ahead log into the database file, so that a copy of that file alone holds every
// value; the log and its index go with the last connection to the file. A session kept in memory
// (another program held the file locked) is written to the file first, waiting a few seconds at
// most for the lock. The program calls it at exit, after its last write. A process that ends
// without it loses nothing committed: the log stays beside the file and is read back on the next
// open.
void Close();

} // namespace registry
