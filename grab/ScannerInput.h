#pragma once
// The scanner input: a source chosen from the devices the scanner library offers, and one
// picture taken from it.

#include "grab/CaptureScreen.h"
#include "platform/scanner/ScannerDevices.h"

#include <QString>

#include <functional>
#include <vector>

// The devices the scanner library offers, listed under the wait cursor.
scanner::DeviceList ListScannerDevices();
// False, after saying why, when the list holds no device to choose from: the library could not
// list them, or found none.
bool HasScannerDevices(const scanner::DeviceList& found);

// Lets the user choose one of the devices, the current one chosen: the chosen device's name,
// empty when the user cancels.
using ScannerSourceChooser =
    std::function<QString(const std::vector<scanner::Device>& devices, const QString& current)>;

// One picture from the named source when useNamedSource is set and the source is there, else
// from the source the user chooses through choose; null when none was chosen, the scan was
// cancelled or it failed (which is said). The scan runs on a worker while the program keeps
// painting.
CapturedImage AcquireFromScanner(bool useNamedSource, const QString& sourceName,
                                 const ScannerSourceChooser& choose);
