/*
 * Gives a sheet its chain panel and keeps the panel, the active page and the parent's description
 * in step. The panel exists only once OnInitDialog has run, so the other methods check for it
 * first. SelectedEntryOfPage matches the page index stored in a list item against the page's place
 * in the sheet, and ShowEntryPage brings page and selection to the same entry.
 */
#include "pages/ChainSheet.h"

#include "pages/CPageResult.h"
#include "pages/Ids.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QListWidget>

using namespace pages_ids;

namespace {

constexpr int kChainNavigationWidth = 130;

} // namespace

ChainSheet::ChainSheet(UINT nIDCaption, CWnd* pParentWnd, int look, int mode,
                       UINT pageStripResource)
    : CSheetQuorvex(nIDCaption, pParentWnd, 0, look, kChainNavigationWidth)
{
    pageImageSize = QSize(32, 32);
    pageImageResource = (mode >= 1 && mode <= 3) ? pageStripResource : 0;
    // Works from the size and resource set above, so it comes last.
    LoadPageImages();
}

ChainSheet::~ChainSheet()
{
    // The window goes first, while the panel object that serves it still exists; the member is
    // freed after this body.
    if (chainPanel && chainPanel->GetSafeHwnd())
        chainPanel->DestroyWindow();
}

BOOL ChainSheet::OnInitDialog()
{
    if (!CSheetQuorvex::OnInitDialog())
        return FALSE;
    chainPanel = std::make_unique<CPageResult>(this);
    if (!chainPanel->Create(IDD_CHAIN_PANEL, this))
        return FALSE;
    PlaceChainPanel(this, chainPanel->GetSafeHwnd());
    return TRUE;
}

BOOL ChainSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_SHEET_ADD_ENTRY && chainPanel) {
        chainPanel->OnAdd();
        return TRUE;
    }
    return CSheetQuorvex::OnCommand(wParam, lParam);
}

void ChainSheet::ChainChanged()
{
    RefreshDescription();
    MarkSheetDocumentModified(this);
}

void ChainSheet::TellDescription(WPARAM which, UINT descriptionId, const QString& names)
{
    QString description = LoadStringText(descriptionId).replace("%s", names);
    // Sent, not posted: the parent gets the address of a local string, which is gone once this
    // method returns.
    if (CWnd* parent = GetParent())
        parent->SendMessage(ids::WM_SHEET_DESCRIPTION, which, LPARAM(&description));
}

int ChainSheet::SelectedEntryOfPage(CPropertyPage* page)
{
    QListWidget* list = chainPanel ? chainPanel->GetChainList() : nullptr;
    if (!page || !list || list->selectedItems().isEmpty())
        return -1;
    const int item = list->currentRow();
    int pageIndex = -1;
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == page)
            pageIndex = i;
    // A row beyond the chain, or an entry of another page, counts as no selection.
    if (item < 0 || item >= GetChainSize()
        || list->item(item)->data(Qt::UserRole).toInt() != pageIndex)
        return -1;
    return item;
}

void ChainSheet::ShowEntryPage(int page, CPropertyPage* pageObject, int chainIndex)
{
    if (GetActiveIndex() != page || !pageObject->GetSafeHwnd())
        SetActivePage(page);
    if (chainPanel)
        SelectListCtrlItem(chainPanel->GetChainList(), chainIndex);
}
