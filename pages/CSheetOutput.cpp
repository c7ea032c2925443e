/*
 * Edits a collection of outputs through two lists: the Default outputs, which the pages edit, and
 * the Result list, which is the chain. The output kind ties them together, and the tables turn a
 * kind into a page index for the current mode. Adding clones a page's Default output into the
 * chain, selecting an entry clones it back into the Default output, and applying a page overwrites
 * the selected entry with a clone. Because clones cross between the lists, editing a page does not
 * touch the chain until it is applied.
 */
#include "pages/CSheetOutput.h"

#include "outputs/COutputs.h"
#include "outputs/Ids.h"
#include "pages/CBCGPToolsPageQuorvex.h"
#include "pages/CPageOutputNoOptions.h"
#include "pages/FileOutputPages.h"
#include "pages/Ids.h"
#include "resources/Ids.h"
#include "pages/OutputPages.h"
#include "resources/StringTable.h"


#include <QWidget>

#include <iterator>

using namespace pages_ids;

namespace {

// The output kind of each page, in page order.
constexpr int kImageKinds[] = {OutputKind::FTP,  OutputKind::HTTP,       OutputKind::Mail,
                               OutputKind::ExternalTool, OutputKind::File, OutputKind::Wallpaper,
                               OutputKind::Window, OutputKind::Word,     OutputKind::Excel,
                               OutputKind::PowerPoint, OutputKind::Flickr, OutputKind::Printer,
                               OutputKind::Clipboard, OutputKind::ScreenNote};
// Lacks Flickr, so the pages from Printer on stand one lower than in image mode: Printer is page
// 10 here and 11 there.
constexpr int kTextKinds[] = {OutputKind::FTP,  OutputKind::HTTP,       OutputKind::Mail,
                              OutputKind::ExternalTool, OutputKind::File, OutputKind::Wallpaper,
                              OutputKind::Window, OutputKind::Word,     OutputKind::Excel,
                              OutputKind::PowerPoint, OutputKind::Printer, OutputKind::Clipboard,
                              OutputKind::ScreenNote};
constexpr int kVideoKinds[] = {OutputKind::FTP, OutputKind::HTTP, OutputKind::Mail,
                               OutputKind::ExternalTool, OutputKind::File};

} // namespace

BEGIN_MESSAGE_MAP(CSheetOutput, ChainSheet)
    ON_MESSAGE(WM_OUTPUT_PAGE_APPLIED, OnOutputPageChanged)
END_MESSAGE_MAP()

CSheetOutput::CSheetOutput(int look, COutputs* outputs, CWnd* pParentWnd)
    : ChainSheet(IDS_OUTPUT_SHEET, pParentWnd, look, outputs ? outputs->m_nMode : 0,
                 IDR_OUTPUT_STRIP)
{
    // Must be set before the next line, because GetMode reads the mode from it. The pages must
    // then exist before BindOutputs can hand them their outputs.
    m_pOutputs = outputs;
    SetPageKind(GetMode());
    BindOutputs(outputs);
}

CSheetOutput::~CSheetOutput() = default;

int CSheetOutput::GetMode() const
{
    return m_pOutputs ? m_pOutputs->m_nMode : 0;
}

// The pages must be added in the order of the kind table for the same mode, since PageOfKind
// answers with a position in that table.
void CSheetOutput::BuildPages(int kind)
{
    if (kind == builtKind)
        return;
    auto& pages = PageList(kind);
    auto add = [&pages](CPropertyPage* page) { pages.emplace_back(page); };
    if (kind < 1 || kind > 3)
        return;
    add(new CPageOutputFTP);
    add(new CPageHTTPOptions);
    add(new CPageOutputMail);
    // This page also receives the sheet itself.
    add(new CBCGPToolsPageQuorvex(this));
    if (kind == 1)
        add(new CPageImageFile);
    else if (kind == 2)
        add(new CPageTextFile);
    else
        add(new CPageOutputVideoFile);
    // The video table ends with the file output, so video mode stops at five pages.
    if (kind == 3)
        return;
    add(new CPageOutputWallpaper);
    add(new CPageOutputWindow);
    // The three Office pages land at 7, 8 and 9, where the tables hold Word, Excel and PowerPoint;
    // the argument is not the position.
    add(new CPageOutputAccessoryOffice(1));
    add(new CPageOutputAccessoryOffice(0));
    add(new CPageOutputAccessoryOffice(2));
    if (kind == 1)
        add(new CPageOutputAccessoryFlickr);
    add(new CPageOutputPrinter);
    add(new CPageOutputNoOptions(IDS_PAGE_CLIPBOARD));
    add(new CPageOutputNoOptions(IDS_PAGE_SCREEN_NOTE));
}

// Searches the table of the current mode, and the distance from its start is the page index. In
// image mode Clipboard gives 12, in text mode 11, and in video mode -1.
int CSheetOutput::PageOfKind(int kind) const
{
    auto find = [kind](const int* first, const int* last) {
        for (const int* k = first; k != last; ++k)
            if (*k == kind)
                return int(k - first);
        return -1;
    };
    switch (GetMode()) {
    case 1: return find(std::begin(kImageKinds), std::end(kImageKinds));
    case 2: return find(std::begin(kTextKinds), std::end(kTextKinds));
    case 3: return find(std::begin(kVideoKinds), std::end(kVideoKinds));
    default: return -1;
    }
}

void CSheetOutput::BindOutputs(COutputs* outputs)
{
    m_pOutputs = outputs;
    const auto& pages = PageList(builtKind);
    // Every binding is cleared first, so that a page without an output in the new collection does
    // not keep a pointer into the previous one.
    for (const auto& page : pages)
        if (auto* p = dynamic_cast<CPageOutput*>(page.get()))
            p->m_pOutput = nullptr;
    if (!outputs)
        return;
    // Bound by kind, so a list without one of its outputs (a video list without its file
    // output) leaves that page unbound instead of shifting the others.
    for (const auto& output : outputs->m_Default) {
        // The kind is looked up in the new collection's mode, while the pages are those already
        // built, so the index is checked against the page list before use.
        const int page = PageOfKind(output->GetOutputKind());
        if (page >= 0 && page < int(pages.size()))
            if (auto* p = dynamic_cast<CPageOutput*>(pages[size_t(page)].get()))
                p->m_pOutput = output.get();
    }
}

int CSheetOutput::GetPageImage(int page)
{
    switch (GetMode()) {
    case 1:
    case 3: return page;
    // The strip follows the image mode's order, so text pages skip the Flickr tile: page 9 keeps
    // tile 9, page 10 takes tile 11.
    case 2: return page > 9 ? page + 1 : page;
    default: return -1;
    }
}

// Also serves as the range check for SelectChainEntry, which indexes the Result list only after
// this has returned a page.
int CSheetOutput::ResultToPageIndex(int chainIndex)
{
    if (!m_pOutputs || chainIndex < 0 || chainIndex >= int(m_pOutputs->m_Result.size()))
        return -1;
    return PageOfKind(m_pOutputs->m_Result[size_t(chainIndex)]->GetOutputKind());
}

void CSheetOutput::RefreshDescription()
{
    if (!m_pOutputs)
        return;
    QString names, descriptions;
    m_pOutputs->GetSummary(names, descriptions);
    TellDescription(2, IDS_OUTPUT_DESCRIPTION, names);
}

void CSheetOutput::ResetChain()
{
    if (!m_pOutputs)
        return;
    m_pOutputs->ClearResults();
    ChainChanged();
}

int CSheetOutput::AddChainEntry()
{
    auto* page = dynamic_cast<CPageOutput*>(GetActivePage());
    if (!page || !m_pOutputs || !page->m_pOutput)
        return -1;
    // Brings the values on screen into the Default output before it is cloned. When the page
    // rejects them, the chain stays as it was. A page without a window has no controls to read, so
    // its output is cloned as it stands.
    if (page->GetSafeHwnd() && !page->UpdateData(TRUE))
        return -1;
    m_pOutputs->AddResult(page->m_pOutput->Clone());
    ChainChanged();
    return int(m_pOutputs->m_Result.size()) - 1;
}

void CSheetOutput::RemoveChainEntry(int chainIndex)
{
    if (!m_pOutputs || chainIndex < 0 || chainIndex >= int(m_pOutputs->m_Result.size()))
        return;
    m_pOutputs->RemoveResult(chainIndex);
    ChainChanged();
}

void CSheetOutput::MoveChainEntry(int from, int to)
{
    // A missing collection counts as size 0, so the range test below rejects it as well.
    const int size = m_pOutputs ? int(m_pOutputs->m_Result.size()) : 0;
    if (from < 0 || to < 0 || from >= size || to >= size)
        return;
    m_pOutputs->SwapResults(from, to);
    ChainChanged();
}

int CSheetOutput::SelectChainEntry(int chainIndex)
{
    const int page = ResultToPageIndex(chainIndex);
    if (page < 0)
        return -1;
    auto* pageObject = dynamic_cast<CPageOutput*>(GetPage(page));
    if (!pageObject)
        return -1;
    // The Default output of the page takes the entry's settings.
    COutput* entry = m_pOutputs->m_Result[size_t(chainIndex)].get();
    // Replacing the Default output destroys the object the page points to, so the page is pointed
    // at the new clone in the same step, before its controls are refreshed from it.
    for (auto& output : m_pOutputs->m_Default)
        if (output->GetOutputKind() == entry->GetOutputKind()) {
            output.reset(entry->Clone());
            pageObject->m_pOutput = output.get();
        }
    // A page that has no window yet has no controls to update.
    if (pageObject->GetSafeHwnd()) {
        pageObject->GetSafeHwnd()->setEnabled(true);
        pageObject->UpdateData(FALSE);
        pageObject->UpdateControls();
    }
    ShowEntryPage(page, pageObject, chainIndex);
    return page;
}

int CSheetOutput::GetChainSize()
{
    return m_pOutputs ? int(m_pOutputs->m_Result.size()) : 0;
}

void CSheetOutput::GetEntryName(QString& name, int chainIndex)
{
    if (!m_pOutputs || chainIndex < 0 || chainIndex >= int(m_pOutputs->m_Result.size()))
        return;
    QString names, descriptions;
    // The lookup is by kind, so two entries of the same kind show the same name. An index out of
    // range leaves the caller's string unchanged.
    m_pOutputs->Describe(m_pOutputs->m_Result[size_t(chainIndex)]->GetOutputKind(), names,
                         descriptions);
    // Keeps the text before the first semicolon: "A;B" becomes "A", and a text without a semicolon
    // stays whole.
    name = names.section(';', 0, 0);
}

LRESULT CSheetOutput::OnOutputPageChanged(WPARAM wParam, LPARAM)
{
    const int mode = GetMode();
    // Also covers a missing collection, whose mode is 0, so m_pOutputs can be used below without a
    // test.
    if (mode < 1 || mode > 3)
        return LRESULT(-1);
    auto* page = reinterpret_cast<CPageOutput*>(wParam);
    const int item = page && page->m_pOutput ? SelectedEntryOfPage(page) : -1;
    if (item >= 0) {
        // The old entry is destroyed here, so a pointer to it taken earlier is no longer valid.
        m_pOutputs->m_Result[size_t(item)].reset(page->m_pOutput->Clone());
        ChainChanged();
        return 1;
    }
    // The page belongs to no selected chain entry, so the chain stays as it is and only the
    // description is refreshed.
    RefreshDescription();
    return 1;
}
