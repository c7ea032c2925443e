#pragma once
// The scanner input: a source chosen from the devices the scanner library offers, and one
// picture taken from it.

#include "grab/CaptureScreen.h"

#include <QString>

class QWidget;

// Lists the devices and lets the user choose one in "Select Source", the current one chosen.
// The chosen device's name; empty when the user cancels or there is none (which is said).
QString PickScannerDevice(QWidget* parent, const QString& current);

// One picture from the named source when useNamedSource is set and the source is there, else
// from the source the user chooses; null when none was chosen, the scan was cancelled or it
// failed (which is said). The scan runs on a worker while the program keeps painting.
CapturedImage AcquireFromScanner(bool useNamedSource, const QString& sourceName);
