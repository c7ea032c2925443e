/*
 * Asks the scanner library for its devices in one round of init, query and exit, and copies each
 * string before the library is closed; a failure comes back as error text beside an empty device
 * list.
 */
#include "platform/scanner/ScannerDevices.h"

#include "platform/scanner/Sane.h"

namespace scanner {

namespace {

// A null string from the library becomes an empty QString.
QString Text(SANE_String_Const s)
{
    return s ? QString::fromLocal8Bit(s) : QString();
}

} // namespace

DeviceList ListDevices()
{
    DeviceList result;
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        result.error = Text(sane_strstatus(status));
        return result;
    }
    const SANE_Device** list = nullptr;
    status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        result.error = Text(sane_strstatus(status));
    else
        for (const SANE_Device** d = list; d && *d; ++d)
            result.devices.push_back(
                Device{Text((*d)->name), Text((*d)->vendor), Text((*d)->model), Text((*d)->type)});
    // The list belongs to the library and goes with sane_exit: everything was copied above.
    sane_exit();
    return result;
}

} // namespace scanner
