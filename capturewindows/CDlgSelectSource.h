#pragma once
// "Select Source": the scanner and camera devices in a list, the current one chosen.

#include "platform/scanner/ScannerDevices.h"

#include <QString>

#include <vector>

class QWidget;

// Lists the devices and lets the user choose one, owned by parent. The chosen device's name;
// empty when the user cancels or there is none (which is said).
QString PickScannerDevice(QWidget* parent, const QString& current);

// The chooser of the scanner input (grab/ScannerInput.h): the dialog over devices already
// listed, owned by the active window; empty when the user cancels.
QString ChooseScannerSource(const std::vector<scanner::Device>& devices, const QString& current);
