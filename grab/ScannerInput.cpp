#include "grab/ScannerInput.h"

#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DialogKit.h"
#include "platform/scanner/ScannerAcquire.h"
#include "platform/scanner/ScannerDevices.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QListWidget>

#include <thread>

namespace {

constexpr int IDC_SOURCES = 1000;

// "Select Source": the devices in a list, the current one chosen.
class CDlgSelectSource : public CDialog
{
public:
    CDlgSelectSource(CWnd* parent, const std::vector<scanner::Device>& devices, const QString& current)
        : CDialog(0, parent), m_devices(devices), m_strSource(current)
    {
    }

    BOOL OnInitDialog() override
    {
        QWidget* dialog = GetSafeHwnd();
        dialog->setObjectName("SelectSource");
        dialog->setWindowTitle("Select Source");
        kit::Build(this, {
            kit::Label("&Sources:"),
            kit::List(IDC_SOURCES).Setup([this](QListWidget* list) {
                for (const scanner::Device& d : m_devices) {
                    const QString maker = QStringList{d.vendor, d.model}.join(' ').trimmed();
                    auto* item = new QListWidgetItem(maker.isEmpty() ? d.name : d.name + "  (" + maker + ")", list);
                    item->setData(Qt::UserRole, d.name);
                    if (d.name == m_strSource)
                        list->setCurrentItem(item);
                }
                QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOK(); });
            }),
            kit::Buttons(kit::Ok | kit::Cancel).Relabel(kit::Ok, "&Select"),
        });
        // Select needs a chosen device.
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_SOURCES));
        QWidget* ok = GetDlgItem(IDOK);
        ok->setEnabled(list->currentItem() != nullptr);
        QObject::connect(list, &QListWidget::currentItemChanged, ok,
                         [ok](QListWidgetItem* item) { ok->setEnabled(item != nullptr); });
        return CDialog::OnInitDialog();
    }

    void OnOK() override
    {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_SOURCES));
        if (!list || !list->currentItem())
            return;
        m_strSource = list->currentItem()->data(Qt::UserRole).toString();
        CDialog::OnOK();
    }

    const std::vector<scanner::Device>& m_devices;
    QString m_strSource;
};

// The chosen device's name, or empty when the user cancels.
QString ChooseDevice(QWidget* parent, const std::vector<scanner::Device>& devices, const QString& current)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    CDlgSelectSource dialog(owner, devices, current);
    return dialog.DoModal() == IDOK ? dialog.m_strSource : QString();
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
    if (device.isEmpty())
        device = PickFrom(QApplication::activeWindow(), found, sourceName);
    if (device.isEmpty())
        return nullptr;

    scanner::Picture picture;
    QEventLoop loop;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker([&] {
        picture = scanner::Acquire(device);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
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
    for (int y = 0; y < picture.height; ++y) {
        BYTE* px = image->GetBits(0, y);
        const uint8_t* from = samples + size_t(y) * size_t(picture.width) * size_t(picture.channels);
        for (int x = 0; x < picture.width; ++x, px += 3, from += picture.channels) {
            const bool grey = picture.channels == 1;
            px[0] = grey ? from[0] : from[2];
            px[1] = grey ? from[0] : from[1];
            px[2] = from[0];
        }
    }
    return image;
}
