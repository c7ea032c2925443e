#include "pages/CPageTWAIN.h"

#include "capture/InputOptions.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/scanner/ScannerDevices.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

CPageTWAIN::CPageTWAIN() : CPageInput(IDD_INPUT_TWAIN, IDS_PAGE_SCANNER) {}

CTWAINOptions* CPageTWAIN::Options() const
{
    return dynamic_cast<CTWAINOptions*>(Option);
}

BOOL CPageTWAIN::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Current source device", page);
    auto* inner = new QVBoxLayout(box);
    QLineEdit* source = Edit(this, box, IDC_SCANNER_SOURCE, "Current source device");
    source->setReadOnly(true);
    inner->addWidget(source);
    QPushButton* select = Button(this, box, IDC_SCANNER_SELECT, "&Select...");
    inner->addWidget(select, 0, Qt::AlignRight);
    column->addWidget(box);
    column->addStretch(1);
    QObject::connect(select, &QPushButton::clicked, select, [this] { OnSelectSource(); });
    return CPageInput::OnInitDialog();
}

void CPageTWAIN::DoDataExchange(CDataExchange* pDX)
{
    if (CTWAINOptions* o = Options())
        DDX_Text(pDX, IDC_SCANNER_SOURCE, o->SourceName);
}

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

} // namespace

void CPageTWAIN::OnSelectSource()
{
    CTWAINOptions* o = Options();
    if (!o)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const scanner::DeviceList found = scanner::ListDevices();
    QApplication::restoreOverrideCursor();
    if (!found.error.isEmpty()) {
        AskMessage("The scanner library could not list its devices: " + found.error, MB_OK | MB_ICONERROR);
        return;
    }
    if (found.devices.empty()) {
        AskMessage("No scanner or camera was found.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString name = ChooseDevice(GetSafeHwnd(), found.devices, o->SourceName);
    if (name.isEmpty())
        return;
    o->SourceName = name;
    UpdateData(FALSE);
    UpdateAndNotify();
}
