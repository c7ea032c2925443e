#include "pages/CPageTWAIN.h"

#include "capture/InputOptions.h"
#include "engine/ScannerInput.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"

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

void CPageTWAIN::OnSelectSource()
{
    CTWAINOptions* o = Options();
    if (!o)
        return;
    const QString name = PickScannerDevice(GetSafeHwnd(), o->SourceName);
    if (name.isEmpty())
        return;
    o->SourceName = name;
    UpdateData(FALSE);
    UpdateAndNotify();
}
