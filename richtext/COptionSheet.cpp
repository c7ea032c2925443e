/*
 * Carries the editor's options into the pages of a property sheet and back out. The sheet's
 * constructor copies the global editor state into plain integer members of the pages, and each
 * page's OnInitDialog builds controls bound to those members. DoModal calls ApplyToOptions after
 * OK, which copies the members back into the same global state. Constructor and ApplyToOptions
 * pair pages with option sets through equal arrays, so a change to one must be made in the other.
 */
#include "richtext/COptionSheet.h"

#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"
#include "richtext/EditorOptions.h"
#include "richtext/Ids.h"

#include <QTabWidget>

using namespace richtext_ids;

namespace {

constexpr UINT IDD_OPTIONS_UNITS = 801;
constexpr UINT IDD_OPTIONS_DOC = 804;

} // namespace

CUnitsPage::CUnitsPage() : CPageSkin(IDD_OPTIONS_UNITS)
{
    SetCaption(LoadStringText(IDS_OPTIONS_CAPTION));
}

// The choice is bound once, on the first radio, and stands for the whole group. The number it
// yields is what gets stored: the option reader in CWordPadApp accepts 0 to 3 and falls back to 0
// or 1 by locale, so reordering the radios would change what saved values mean.
BOOL CUnitsPage::OnInitDialog()
{
    kit::Build(this, {
        kit::Group("Measurement units"),
            kit::Radio(IDC_UNITS_FIRST, "&Inches").Bind(kit::Choice(m_nUnits)),
            kit::Radio(IDC_UNITS_FIRST + 1, "&Centimeters"),
            kit::Radio(IDC_UNITS_FIRST + 2, "&Points"),
            kit::Radio(IDC_UNITS_FIRST + 3, "Pic&as"),
        kit::End(),
        kit::Check(IDC_WORDSEL, "Automatic &word selection").Bind(kit::Checked(m_bWordSel)),
        kit::Stretch(),
    });
    return CPageSkin::OnInitDialog();
}

CDocOptPage::CDocOptPage(UINT nIDCaption) : CPageSkin(IDD_OPTIONS_DOC)
{
    SetCaption(LoadStringText(nIDCaption));
}

BOOL CDocOptPage::OnInitDialog()
{
    kit::Build(this, {
        kit::Group("Word wrap"),
            kit::Radio(IDC_WRAP_NONE, "&No wrap").Bind(kit::Choice(m_nWordWrap)),
            kit::Radio(IDC_WRAP_WINDOW, "&Wrap to window"),
            kit::Radio(IDC_WRAP_RULER, "Wr&ap to ruler"),
            kit::Stretch(),
        kit::End(),
        kit::Group("Toolbars").Beside(),
            kit::Check(IDC_BAR_TOOL, "&Toolbar").Bind(kit::Checked(m_bToolBar)),
            kit::Check(IDC_BAR_FORMAT, "&Format bar").Bind(kit::Checked(m_bFormatBar)),
            kit::Check(IDC_BAR_RULER, "&Ruler").Bind(kit::Checked(m_bRulerBar)),
            kit::Check(IDC_BAR_STATUS, "&Status bar").Bind(kit::Checked(m_bStatusBar)),
            kit::Stretch(),
        kit::End(),
    });
    return CPageSkin::OnInitDialog();
}

// Sets flags to 1 and leaves the others as they are, so several calls add up. The sheet uses this
// for the embedded page: if the first layout shows the tool bar and the second the ruler, both
// boxes end up ticked. To load a page afresh, clear its four flags first.
void CDocOptPage::SetStateFromDockState(const CDockState& ds)
{
    if (ds.m_arrBarInfo.isEmpty()) {
        m_bFormatBar = m_bRulerBar = m_bStatusBar = m_bToolBar = 1;
        return;
    }
    for (const CDockState::Bar& bar : ds.m_arrBarInfo) {
        if (!bar.visible)
            continue;
        switch (bar.id) {
        case ID_BAR_FORMAT: m_bFormatBar = 1; break;
        case ID_BAR_RULER: m_bRulerBar = 1; break;
        case ID_BAR_STATUS: m_bStatusBar = 1; break;
        case ID_BAR_TOOL: m_bToolBar = 1; break;
        default: break;
        }
    }
}

// Changes the visibility of bars the layout already lists and adds no entries, so an empty layout
// stays empty. Bars with other ids keep their state.
void CDocOptPage::SetDockStateFromState(CDockState& ds) const
{
    for (CDockState::Bar& bar : ds.m_arrBarInfo) {
        switch (bar.id) {
        case ID_BAR_FORMAT: bar.visible = m_bFormatBar; break;
        case ID_BAR_RULER: bar.visible = m_bRulerBar; break;
        case ID_BAR_STATUS: bar.visible = m_bStatusBar; break;
        case ID_BAR_TOOL: bar.visible = m_bToolBar; break;
        default: break;
        }
    }
}

CEmbeddedOptPage::CEmbeddedOptPage() : CDocOptPage(IDS_PAGE_EMBEDDED) {}

// The base class must run first, because it creates the check box looked up here. The box is
// hidden rather than removed, so m_bStatusBar keeps its loaded value and is written back with the
// rest.
BOOL CEmbeddedOptPage::OnInitDialog()
{
    const BOOL result = CDocOptPage::OnInitDialog();
    if (QWidget* status = GetDlgItem(IDC_BAR_STATUS))
        status->hide();
    return result;
}

COptionSheet::COptionSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), pageText(IDS_PAGE_TEXT),
      pageRTF(IDS_PAGE_RTF), pageWord(IDS_PAGE_WORD6), pageWrite(IDS_PAGE_WRITE)
{
    EditorGlobalState& state = theEditorState();
    pageUnits.m_nUnits = state.m_nUnits;
    pageUnits.m_bWordSel = state.m_bWordSel ? 1 : 0;
    // The two arrays run in parallel: pages[i] edits the option set sets[i]. The loop count of 5
    // must follow any change in their length.
    CDocOptPage* pages[] = {&pageText, &pageRTF, &pageWord, &pageWrite, &pageEmbedded};
    const int sets[] = {OptText, OptRtf, OptWord6, OptWrite, OptInPlace};
    for (int i = 0; i < 5; ++i) {
        const DocTypeOptions& options = state.m_optionTemplate[size_t(sets[i])];
        pages[i]->m_nWordWrap = options.m_nWordWrap;
        pages[i]->SetStateFromDockState(options.m_ds1);
    }
    // In-place editing has two layouts. This second call adds the bars of m_ds2 to those already
    // ticked from m_ds1.
    pageEmbedded.SetStateFromDockState(state.m_optionTemplate[OptInPlace].m_ds2);
    AddPage(&pageUnits);
    for (CDocOptPage* page : pages)
        AddPage(page);
}

// Changes the options in memory; writing them to the stored settings is the job of
// CWordPadApp::SaveEditorOptions.
void COptionSheet::ApplyToOptions()
{
    EditorGlobalState& state = theEditorState();
    CDocOptPage* pages[] = {&pageText, &pageRTF, &pageWord, &pageWrite, &pageEmbedded};
    const int sets[] = {OptText, OptRtf, OptWord6, OptWrite, OptInPlace};
    for (int i = 0; i < 5; ++i) {
        DocTypeOptions& options = state.m_optionTemplate[size_t(sets[i])];
        pages[i]->SetDockStateFromState(options.m_ds1);
        // The embedded page has one set of ticks for two layouts, so both receive the same
        // visibility. Bars that differed between m_ds1 and m_ds2 are made equal here.
        if (pages[i] == &pageEmbedded)
            pages[i]->SetDockStateFromState(options.m_ds2);
        // A negative value, such as the initial -1, means that no choice was made, and the stored
        // wrap mode is kept. The units below follow the same rule.
        if (pages[i]->m_nWordWrap >= 0)
            options.m_nWordWrap = pages[i]->m_nWordWrap;
    }
    if (pageUnits.m_nUnits >= 0)
        state.m_nUnits = pageUnits.m_nUnits;
    state.m_bWordSel = pageUnits.m_bWordSel != 0;
}

// The tab control is asked for after the base class has created the sheet, and the adjustments are
// skipped if there is none.
BOOL COptionSheet::Create(CWnd* pParentWnd)
{
    const BOOL made = CPropertySheet::Create(pParentWnd);
    // Six tabs: the sheet widens to show every caption rather than hide some behind arrows.
    if (QTabWidget* tabs = GetTabControl()) {
        tabs->setUsesScrollButtons(false);
        tabs->setElideMode(Qt::ElideNone);
    }
    return made;
}

// With a result other than IDOK the pages' members are dropped and the global options stay
// untouched.
INT_PTR COptionSheet::DoModal()
{
    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK)
        ApplyToOptions();
    return result;
}
