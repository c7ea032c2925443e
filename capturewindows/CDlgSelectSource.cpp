/*
 * Lets the user pick one scanner or camera device and returns its name. PickScannerDevice lists
 * the devices itself, while ChooseScannerSource takes a ready list; both go through ChooseDevice,
 * which runs the modal dialog. An empty result stands for a cancel and, from PickScannerDevice,
 * also for no devices.
 */
#include "capturewindows/CDlgSelectSource.h"

#include "grab/ScannerInput.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DialogKit.h"

#include <QApplication>
#include <QListWidget>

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
                    // Trimming copes with a missing vendor or model: an empty vendor and model
                    // "M1" join to " M1", and device "dev0" then reads "dev0  (M1)".
                    const QString maker = QStringList{d.vendor, d.model}.join(' ').trimmed();
                    auto* item = new QListWidgetItem(maker.isEmpty() ? d.name : d.name + "  (" + maker + ")", list);
                    // The bare name is stored apart because the visible text may carry the maker
                    // too; OnOK returns this one.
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
        // Set by hand because the current item was chosen during Build, before the signal below
        // was connected. If no device matches m_strSource, the button starts disabled.
        ok->setEnabled(list->currentItem() != nullptr);
        QObject::connect(list, &QListWidget::currentItemChanged, ok,
                         [ok](QListWidgetItem* item) { ok->setEnabled(item != nullptr); });
        return CDialog::OnInitDialog();
    }

    void OnOK() override
    {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_SOURCES));
        // A double-click comes here without passing the Select button, so the choice is tested
        // again.
        if (!list || !list->currentItem())
            return;
        m_strSource = list->currentItem()->data(Qt::UserRole).toString();
        CDialog::OnOK();
    }

    // Held by reference: the caller's vector must outlive the dialog, which it does because
    // ChooseDevice runs it modally.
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

} // namespace

QString PickScannerDevice(QWidget* parent, const QString& current)
{
    const scanner::DeviceList found = ListScannerDevices();
    return HasScannerDevices(found) ? ChooseDevice(parent, found.devices, current) : QString();
}

QString ChooseScannerSource(const std::vector<scanner::Device>& devices, const QString& current)
{
    return ChooseDevice(QApplication::activeWindow(), devices, current);
}
