/*
 * Lists the scanner library's devices and turns one scan into a 24-bit captured image.
 * AcquireFromScanner takes the named device if it is listed, else asks through the chooser, then
 * scans on a worker thread while a local event loop runs here. The worker fills the picture and
 * ends the loop; the result is read only after the join.
 */
#include "grab/ScannerInput.h"

#include "platform/base/Ask.h"
#include "platform/scanner/ScannerAcquire.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>

#include <thread>

scanner::DeviceList ListScannerDevices()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    scanner::DeviceList found = scanner::ListDevices();
    QGuiApplication::restoreOverrideCursor();
    return found;
}

bool HasScannerDevices(const scanner::DeviceList& found)
{
    if (!found.error.isEmpty()) {
        AskMessage("The scanner library could not list its devices: " + found.error, MB_OK | MB_ICONERROR);
        return false;
    }
    if (found.devices.empty()) {
        AskMessage("No scanner or camera was found.", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

CapturedImage AcquireFromScanner(bool useNamedSource, const QString& sourceName,
                                 const ScannerSourceChooser& choose)
{
    const scanner::DeviceList found = ListScannerDevices();
    QString device;
    if (useNamedSource && !sourceName.isEmpty())
        for (const scanner::Device& d : found.devices)
            if (d.name == sourceName)
                device = d.name;
    // A named source that was found skips both the messages and the chooser. Without a chooser the
    // device stays empty and nothing is scanned.
    if (device.isEmpty() && HasScannerDevices(found) && choose)
        device = choose(found.devices, sourceName);
    if (device.isEmpty())
        return nullptr;

    scanner::Picture picture;
    QEventLoop loop;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::thread worker([&] {
        picture = scanner::Acquire(device);
        // The quit is queued to the loop's thread, so a scan that ends before exec starts still
        // stops the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Clicks and keys are held back until the loop ends, so the user cannot start a second scan
    // from here meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses locals by reference, so it must have ended before they are read or go out of
    // scope.
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    if (picture.cancelled)
        return nullptr;
    if (!picture.error.isEmpty()) {
        AskMessage(QStringLiteral("%1 could not scan: %2").arg(device, picture.error), MB_OK | MB_ICONERROR);
        return nullptr;
    }
    auto image = std::make_unique<FCObjImage>();
    if (!image->Create(picture.width, picture.height, 24))
        return nullptr;
    const auto* samples = reinterpret_cast<const uint8_t*>(picture.samples.constData());
    for (int y = 0; y < picture.height; ++y) {
        BYTE* px = image->GetBits(0, y);
        // The samples have no padding between rows: at width 100 with 3 channels, row 2 starts at
        // byte 600.
        const uint8_t* from = samples + size_t(y) * size_t(picture.width) * size_t(picture.channels);
        for (int x = 0; x < picture.width; ++x, px += 3, from += picture.channels) {
            const bool grey = picture.channels == 1;
            // Colour samples are stored in the opposite order, first and third swapped; a single
            // grey sample fills all three bytes.
            px[0] = grey ? from[0] : from[2];
            px[1] = grey ? from[0] : from[1];
            px[2] = from[0];
        }
    }
    return image;
}
