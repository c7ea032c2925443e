/*
 * Shows the chosen scanner's name in a read-only edit and lets a button replace it. The name lives
 * in the page's options object, to which the edit is bound.
 */
#include "pages/CPageTWAIN.h"

#include "capture/InputOptions.h"
#include "capturewindows/CDlgSelectSource.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"

#include <QLineEdit>

using namespace pages_ids;

CPageTWAIN::CPageTWAIN() : CPageInput(IDD_INPUT_TWAIN, IDS_PAGE_SCANNER) {}

CTWAINOptions* CPageTWAIN::Options() const
{
    // Null when the page has no options or options of another type; OnSelectSource then does
    // nothing.
    return dynamic_cast<CTWAINOptions*>(Option);
}

BOOL CPageTWAIN::OnInitDialog()
{
    kit::Of<CTWAINOptions> o([this] { return Options(); });
    kit::Build(this, {
        kit::Group("Current source device"),
            kit::Edit(IDC_SCANNER_SOURCE, "Current source device").Bind(kit::Text(o(&CTWAINOptions::SourceName)))
                .Setup([](QLineEdit* source) { source->setReadOnly(true); }),
            kit::Button(IDC_SCANNER_SELECT, "&Select...").Align(Qt::AlignRight).Action([this] { OnSelectSource(); }),
        kit::End(),
        kit::Stretch(),
    });
    return CPageInput::OnInitDialog();
}

void CPageTWAIN::OnSelectSource()
{
    CTWAINOptions* o = Options();
    if (!o)
        return;
    const QString name = PickScannerDevice(GetSafeHwnd(), o->SourceName);
    if (name.isEmpty())
        return;
    // Stored first, because UpdateData(FALSE) fills the edit from the options before the change is
    // announced.
    o->SourceName = name;
    UpdateData(FALSE);
    UpdateAndNotify();
}
