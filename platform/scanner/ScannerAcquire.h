#pragma once
// One picture from a scanner or camera through the scanner library (SANE), as the device is set
// up now. Blocking: callers on the user-interface thread run it on a worker.

#include <QByteArray>
#include <QString>

#include <atomic>

namespace scanner {

struct Picture
{
    int width = 0;
    int height = 0;
    // 8-bit samples, top row first, rows packed: 1 sample a pixel for grey, 3 (red, green, blue)
    // for colour.
    int channels = 0;
    QByteArray samples;
    // Empty when a picture arrived or the user cancelled at the device; else why not.
    QString error;
    bool cancelled = false;
};

// Opens the device, scans one picture and closes it. Setting cancel stops the scan.
Picture Acquire(const QString& device, const std::atomic<bool>* cancel = nullptr);

} // namespace scanner
