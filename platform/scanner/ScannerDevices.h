#pragma once
// The scanner and camera devices the scanner library (SANE) offers. SANE_CONFIG_DIR names the
// folder of its configuration (dll.conf lists the backends it loads).

#include <QString>

#include <vector>

namespace scanner {

struct Device
{
    QString name;   // what opening the device takes, e.g. "test:0"
    QString vendor;
    QString model;
    QString type;
};

struct DeviceList
{
    std::vector<Device> devices;
    // Empty when the library answered; else why it did not (the library's own words).
    QString error;
};

// Asks every backend for its devices. Slow backends (network scanners) may take seconds.
DeviceList ListDevices();

} // namespace scanner
