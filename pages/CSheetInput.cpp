/*
 * Shows one page per input of a capture profile and keeps the profile's current input in step with
 * the page on screen. The constructor picks the strip for the mode, builds the pages and then
 * binds them, in that order, because binding walks the finished page list by index. The pages
 * borrow the profile's input objects, so edits land in the profile directly. Afterwards a page
 * reports that it came up, the handler stores that page's input kind in the profile, and the new
 * name goes to the parent window.
 */
#include "pages/CSheetInput.h"

#include "capture/CCapture.h"
#include "pages/CPageInput.h"
#include "pages/CPageInputImageAddText.h"
#include "pages/CPageInputShape.h"
#include "pages/CPageInputWindow.h"
#include "pages/CPageTWAIN.h"
#include "pages/Ids.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

using namespace pages_ids;

namespace {

// Wide enough for the longest caption ("Extended Window").
constexpr int kNavigationWidth = 130;

// The text and video profiles' pages carry these input kinds, in page order.
constexpr int kTextPageKinds[] = {3, 5, 4, 6};
// The position is the page index, so a video profile whose Input is 9 opens page 4.
constexpr int kVideoPageKinds[] = {0, 1, 2, 3, 9};

// Returns 0 for a mode without a strip, which makes LoadPageImages leave the image list empty.
UINT StripOfMode(int mode)
{
    switch (mode) {
    case 1: return IDR_IMAGE_INPUT_STRIP;
    case 2: return IDR_TEXT_INPUT_STRIP;
    case 3: return IDR_VIDEO_INPUT_STRIP;
    default: return 0;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSheetInput, CSheetQuorvex)
    ON_MESSAGE(ids::WM_INPUT_PAGE_ACTIVATED, OnInputPageActivated)
END_MESSAGE_MAP()

CSheetInput::CSheetInput(int look, CCapture* profile, CWnd* pParentWnd)
    : CSheetQuorvex(IDS_INPUT_SHEET, pParentWnd, 0, look, kNavigationWidth)
{
    // A null profile gives mode 0: no strip, no pages, and BindOptions returns early.
    const int mode = profile ? profile->Mode : 0;
    pageImageSize = QSize(43, 32);
    pageImageResource = StripOfMode(mode);
    LoadPageImages();
    SetPageKind(mode);
    BindOptions(profile);
}

// The order of the add calls is a contract: BindOptions pairs page i with Inputs[i], and
// GetPageImage uses i as the tile number. A page added in the middle shifts both for the pages
// after it. The list owns the pages.
void CSheetInput::BuildPages(int kind)
{
    if (kind == builtKind)
        return;
    auto& pages = PageList(kind);
    auto add = [&pages](CPropertyPage* page) { pages.emplace_back(page); };
    switch (kind) {
    // In this mode the page index is also the input kind, so Input 8 opens the ninth page, the
    // file page.
    case 1:
        add(new CPageInputNoOptions(IDS_DESC_SCREEN, IDS_PAGE_SCREEN));
        add(new CPageInputWindow(0));
        add(new CPageInputObject);
        add(new CPageInputRegion(0));
        add(new CPageInputShape);
        add(new CPageInputNoOptions(IDS_DESC_CURSOR, IDS_PAGE_CURSOR));
        add(new CPageExtendedWindow);
        add(new CPageMenu);
        add(new CPageInputNoOptions(IDS_DESC_FILE, IDS_PAGE_FILE));
        add(new CPageInputNoOptions(IDS_DESC_URL, IDS_PAGE_URL));
        add(new CPageInputNoOptions(IDS_DESC_PROGRAM, IDS_PAGE_PROGRAM));
        add(new CPageTWAIN);
        add(new CPageInputImageAddText);
        add(new CPageInputNoOptions(IDS_DESC_WALLPAPER, IDS_PAGE_WALLPAPER));
        break;
    case 2:
        add(new CPageInputText(0));
        add(new CPageInputNoOptions(IDS_DESC_TEXT_CLIPBOARD, IDS_PAGE_CLIPBOARD));
        add(new CPageInputNoOptions(IDS_DESC_FILE, IDS_PAGE_FILE));
        add(new CPageInputColor);
        break;
    case 3:
        add(new CPageInputNoOptions(IDS_DESC_SCREEN, IDS_PAGE_SCREEN));
        add(new CPageInputWindow(1));
        add(new CPageInputNoOptions(IDS_DESC_OBJECT, IDS_PAGE_OBJECT));
        add(new CPageInputRegion(1));
        // A camera has no options of its own: the camera window holds them.
        add(new CPageInputNoOptions(IDS_DESC_CAMERA, IDS_PAGE_CAMERA));
        break;
    default:
        break;
    }
}

void CSheetInput::BindOptions(CCapture* profile)
{
    m_pCapture = profile;
    if (!profile)
        return;
    const auto& pages = PageList(builtKind);
    // Stops at the shorter list. With five video pages and four inputs, pages 0 to 3 are bound
    // here and page 4 is left for the camera input below.
    for (size_t i = 0; i < pages.size() && i < profile->Inputs.size(); ++i)
        if (auto* page = dynamic_cast<CPageInput*>(pages[i].get()))
            page->SetOption(profile->Inputs[i].get());
    // The video profile keeps no input object for its camera page; the sheet lends one.
    if (builtKind == 3 && pages.size() > profile->Inputs.size())
        if (auto* page = dynamic_cast<CPageInput*>(pages.back().get()))
            page->SetOption(&m_cameraInput);
    // The start page: the one whose input is the profile's. A text profile's input that no page
    // carries (screen text) opens the first page, which then becomes the input.
    int start = 0;
    // An Input of 4 in a text profile is found at position 2 and opens page 2; a kind missing from
    // the table leaves start at 0.
    if (builtKind == 2) {
        for (int i = 0; i < int(std::size(kTextPageKinds)); ++i)
            if (kTextPageKinds[i] == profile->Input)
                start = i;
    } else if (builtKind == 3) {
        for (int i = 0; i < int(std::size(kVideoPageKinds)); ++i)
            if (kVideoPageKinds[i] == profile->Input)
                start = i;
    } else if (profile->Input >= 0 && profile->Input < int(pages.size())) {
        start = profile->Input;
    }
    // Comes after the binding, since OnInputPageActivated ignores a page whose Option is still
    // null.
    SetActivePage(start);
}

void CSheetInput::RefreshDescription()
{
    if (!m_pCapture)
        return;
    QString name, text;
    m_pCapture->GetDescription(name, text);
    QString description = LoadStringText(IDS_INPUT_DESCRIPTION).replace("%s", name);
    // The parent gets the address of a local string, which is valid only until SendMessage
    // returns; a receiver that keeps the text must copy it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(ids::WM_SHEET_DESCRIPTION, 0, LPARAM(&description));
}

LRESULT CSheetInput::OnInputPageActivated(WPARAM wParam, LPARAM)
{
    auto* page = reinterpret_cast<CPageInput*>(wParam);
    if (m_pCapture && page && page->Option) {
        // The kind comes from the bound input object, not the page index, because the two differ
        // in text and video mode.
        m_pCapture->Input = page->Option->m_nInputKind;
        RefreshDescription();
    }
    return 1;
}
