#pragma once
// What the settings store needs from the program above it: telling the user about the store. The
// program installs it once at start-up, on the user-interface thread, before the store is first
// opened; tests install their own.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>

namespace registry {

// What the store tells about itself, with the database file and the system's (or SQLite's) words.
struct StoreReport
{
    enum Kind {
        // The store cannot be opened or written (a read-only folder, a damaged database, a full
        // disk). It is left as it is and writes fail; when fromFile, the session reads the
        // file's settings as they were, else reads fail too and the program goes on with its
        // defaults. Once per file.
        Unusable,
        // Another program held the file locked past a wait of a few seconds: the session goes on
        // in memory, from the file's settings when fromFile, else from the defaults.
        InUse,
        // Close could not write the session kept in memory to the file. The next start hears
        // LastSessionNotSaved.
        NotSaved,
        // The session before this one ended with NotSaved; the reason is that session's.
        LastSessionNotSaved,
    };
    Kind kind = Unusable;
    QString path;
    QString reason;
    bool fromFile = false;
};

struct RegistryServices
{
    // Hears every report, on the thread that met it, without any registry lock held. Each is also
    // written to the log. Without it nobody is told.
    std::function<void(const StoreReport& report)> storeError;
};

inline void SetRegistryServices(RegistryServices services)
{
    ProcessWide<RegistryServices>() = std::move(services);
}
inline const RegistryServices& GetRegistryServices()
{
    return ProcessWide<RegistryServices>();
}

} // namespace registry
