/*
 * Keeps up to three property sheets alive as tabs of an outlook bar and rebuilds them when the
 * shown profile changes. The request arrives as a window message, which WindowProc hands to
 * ShowProfilePages; that drops the old tabs and sheets and calls AddProfilePages to make new ones.
 * The bar owns the sheets but only points to the profile, so the profile has to outlive its pages.
 */
#include "captor/COutlookBarCaptor.h"

#include "captor/Ids.h"
#include "capture/CCapture.h"
#include "controls/COutputBar.h"
#include "pages/CSheetQuorvex.h"
#include "pages/ProfileSheets.h"
#include "resources/StringTable.h"

#include <QWidget>

namespace {

constexpr int kInputPage = 1;
constexpr int kEffectPage = 2;
constexpr int kOutputPage = 4;

struct BarPage
{
    int flag;
    UINT labelId; // the label until the sheet announces its own
    int image;
};

// Walked in this order, so the tabs are added as input, effect, output. The flags combine as bits:
// 5 asks for the input and output pages.
const BarPage kPages[] = {{kInputPage, 393, 0}, {kEffectPage, 414, 1}, {kOutputPage, 394, 2}};

// The sheet of a page as a modeless child of the bar; null when it cannot be made (the effect and
// output sheets do not exist yet, so the bar stops after the input page).
std::unique_ptr<CWnd> CreateProfileSheet(int flag, CCapture* profile, CWnd* parent)
{
    if (!profile)
        return nullptr;
    switch (flag) {
    case kInputPage:
        return std::unique_ptr<CWnd>(CreateInputSheet(profile, parent, TRUE));
    case kEffectPage:
        return std::unique_ptr<CWnd>(CreateEffectSheet(profile->GetFilters(), parent, TRUE));
    case kOutputPage:
        return std::unique_ptr<CWnd>(CreateOutputSheet(profile->GetOutputs(), parent, TRUE));
    default:
        return nullptr;
    }
}

} // namespace

COutlookBarCaptor::COutlookBarCaptor() = default;

COutlookBarCaptor::~COutlookBarCaptor()
{
    deleteSheets();
}

void COutlookBarCaptor::deleteSheets()
{
    m_pInputSheet.reset();
    m_pEffectSheet.reset();
    m_pOutputSheet.reset();
}

BOOL COutlookBarCaptor::AddProfilePages(CCapture* profile, CBCGPOutlookWnd* outlook, int nFlags)
{
    SetPageFlags(nFlags);
    if (!outlook)
        return FALSE;
    for (const BarPage& page : kPages) {
        if (!(nFlags & page.flag))
            continue;
        std::unique_ptr<CWnd> sheet = CreateProfileSheet(page.flag, profile, this);
        if (!sheet || !sheet->GetSafeHwnd())
            return FALSE;
        outlook->AddTab(sheet->GetSafeHwnd(), LoadStringText(page.labelId), page.image, FALSE);
        // Taken before the move below, which leaves the local pointer empty.
        CWnd* added = sheet.get();
        (page.flag == kInputPage    ? m_pInputSheet
         : page.flag == kEffectPage ? m_pEffectSheet
                                    : m_pOutputSheet) = std::move(sheet);
        // The sheet tells the bar its real label now that its page exists.
        if (auto* quorvexSheet = dynamic_cast<CSheetQuorvex*>(added))
            quorvexSheet->RefreshDescription();
    }
    return TRUE;
}

void COutlookBarCaptor::ShowProfilePages(CCapture* profile, int nFlags)
{
    if (!profile)
        return;
    // The address alone is not enough: the same object may have changed its mode since, and
    // m_nLastMode holds the mode the pages were built for.
    if (profile->Mode == m_nLastMode && m_pInputSheet && m_pShownProfile == profile)
        return;
    m_nLastMode = profile->Mode;
    m_pShownProfile = profile;
    ++m_nRebuilds;
    // The tabs go before the sheets, as they were made from the sheets' windows, which
    // deleteSheets takes away.
    if (CBCGPOutlookWnd* outlook = GetUnderlinedWindow())
        outlook->RemoveAllTabs(FALSE);
    deleteSheets();
    AddProfilePages(profile, GetUnderlinedWindow(), nFlags);
    ShowControlBar(TRUE, FALSE, TRUE);
}

CWnd* COutlookBarCaptor::GetEffectPreviewWindow() const
{
    auto* sheet = dynamic_cast<CSheetQuorvex*>(m_pEffectSheet.get());
    return sheet ? sheet->GetPreviewBar() : nullptr;
}

BOOL COutlookBarCaptor::CommitInputPage()
{
    auto* sheet = dynamic_cast<CSheetQuorvex*>(m_pInputSheet.get());
    CPropertyPage* page = sheet ? sheet->GetActivePage() : nullptr;
    // With no page on show there is nothing to read, which counts as success.
    if (!page || !page->GetSafeHwnd())
        return TRUE;
    return page->UpdateData(TRUE);
}

LRESULT COutlookBarCaptor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == captor_ids::WM_SHOW_PROFILE_PAGES) {
        // wParam carries the profile's address and lParam the page flags. The answer is 1 even
        // when the pages were kept.
        ShowProfilePages(reinterpret_cast<CCapture*>(wParam), int(lParam));
        return 1;
    }
    return COutlookBar2003Quorvex::WindowProc(message, wParam, lParam);
}
