/*
 * Lets the user choose a scanner and turns one scan into a 24-bit image. Both entry points list
 * the devices under a wait cursor and share one picker, which reports a listing error or an empty
 * list in a message and otherwise shows the dialog. An empty name means that nothing was chosen.
 * Acquiring skips the picker when the named source is among the listed devices, then scans on a
 * worker thread while a local event loop runs.
 */
#include "engine/ScannerInput.h"

#include "platform/base/Ask.h"
#include "platform/scanner/ScannerAcquire.h"
#include "platform/scanner/ScannerDevices.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

namespace {

// The devices in a list, the current one chosen; the chosen device's name, or empty when the
// user cancels.
QString ChooseDevice(QWidget* parent, const std::vector<scanner::Device>& devices, const QString& current)
{
    QDialog dialog(parent);
    dialog.setObjectName("SelectSource");
    dialog.setWindowTitle("Select Source");
    auto* column = new QVBoxLayout(&dialog);
    auto* label = new QLabel("&Sources:", &dialog);
    auto* list = new QListWidget(&dialog);
    label->setBuddy(list);
    for (const scanner::Device& d : devices) {
        const QString maker = QStringList{d.vendor, d.model}.join(' ').trimmed();
        auto* item = new QListWidgetItem(maker.isEmpty() ? d.name : d.name + "  (" + maker + ")", list);
        // The item's text may carry the maker, so the bare name travels in the item's data and is
        // what the caller gets back.
        item->setData(Qt::UserRole, d.name);
        if (d.name == current)
            list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText("&Select");
    ok->setEnabled(list->currentItem() != nullptr);
    QObject::connect(list, &QListWidget::currentItemChanged, ok,
                     [ok](QListWidgetItem* item) { ok->setEnabled(item != nullptr); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(label);
    column->addWidget(list);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return {};
    return list->currentItem()->data(Qt::UserRole).toString();
}

scanner::DeviceList ListWaiting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    scanner::DeviceList found = scanner::ListDevices();
    QApplication::restoreOverrideCursor();
    return found;
}

QString PickFrom(QWidget* parent, const scanner::DeviceList& found, const QString& current)
{
    if (!found.error.isEmpty()) {
        AskMessage("The scanner library could not list its devices: " + found.error, MB_OK | MB_ICONERROR);
        return {};
    }
    if (found.devices.empty()) {
        AskMessage("No scanner or camera was found.", MB_OK | MB_ICONINFORMATION);
        return {};
    }
    return ChooseDevice(parent, found.devices, current);
}

} // namespace

QString PickScannerDevice(QWidget* parent, const QString& current)
{
    return PickFrom(parent, ListWaiting(), current);
}

CapturedImage AcquireFromScanner(bool useNamedSource, const QString& sourceName)
{
    const scanner::DeviceList found = ListWaiting();
    QString device;
    if (useNamedSource && !sourceName.isEmpty())
        for (const scanner::Device& d : found.devices)
            if (d.name == sourceName)
                device = d.name;
    // No name, or one that is not listed now, leads to the picker. The list fetched above is
    // reused, so the devices are not searched twice.
    if (device.isEmpty())
        device = PickFrom(QApplication::activeWindow(), found, sourceName);
    if (device.isEmpty())
        return nullptr;

    scanner::Picture picture;
    QEventLoop loop;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The worker writes picture by reference; this thread reads it only after join, so no lock is
    // needed.
    std::thread worker([&] {
        picture = scanner::Acquire(device);
        // Queued, because quit called before exec has begun would be lost; a posted one waits
        // until the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Painting goes on, but clicks and keys are held back until the scan is over.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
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
    // Sample rows are packed without padding: with 100 pixels of 3 channels, row 2 starts at 2 *
    // 100 * 3 = 600.
    for (int y = 0; y < picture.height; ++y) {
        BYTE* px = image->GetBits(0, y);
        const uint8_t* from = samples + size_t(y) * size_t(picture.width) * size_t(picture.channels);
        for (int x = 0; x < picture.width; ++x, px += 3, from += picture.channels) {
            const bool grey = picture.channels == 1;
            // The channel order is reversed: samples 10, 20, 30 are stored as 30, 20, 10. A grey
            // sample fills all three bytes.
            px[0] = grey ? from[0] : from[2];
            px[1] = grey ? from[0] : from[1];
            px[2] = from[0];
        }
    }
    return image;
}
