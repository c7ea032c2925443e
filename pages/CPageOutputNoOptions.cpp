/*
 * Shows a page holding only a banner, which says that the chosen output has no settings.
 */
#include "pages/CPageOutputNoOptions.h"

#include "pages/CPageFilter.h"
#include "pages/CPageInput.h"
#include "pages/Ids.h"
#include "resources/StringTable.h"

using namespace pages_ids;

CPageOutputNoOptions::CPageOutputNoOptions(UINT nIDCaption)
    : CPageOutput(IDD_INPUT_NO_OPTIONS, nIDCaption)
{
}

BOOL CPageOutputNoOptions::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    Banner = new CDlgBanner(page);
    Banner->setText(LoadStringText(IDS_NO_OPTIONS));
    Banner->setAccessibleName(Banner->text());
    Banner->move(10, 10);
    Banner->setFixedHeight(Banner->sizeHint().height() + 8);
    SetDlgItem(IDC_BANNER, Banner);
    KeepBannerShortOfSheetEdge(this, Banner);
    const BOOL result = CPageOutput::OnInitDialog();
    // Without an output object the whole page is disabled; the base result is kept and returned
    // after that.
    page->setEnabled(m_pOutput != nullptr);
    return result;
}
