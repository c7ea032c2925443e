#pragma once
// What the settings store needs from the program above it: telling the user that the store
// cannot be kept. The program installs it once at start-up, on the user-interface thread, before
// the store is first opened; tests install their own.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>

namespace registry {

struct RegistryServices
{
    // Hears, once per database file, that the store cannot be opened or written (a read-only
    // folder, a damaged database, a full disk): the file and the system's reason. Called on the
    // thread that met the failure, without any registry lock held. The store is left as it is
    // and reads and writes then fail, so the program goes on with its defaults. Without it nobody
    // is told.
    std::function<void(const QString& path, const QString& reason)> storeError;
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
