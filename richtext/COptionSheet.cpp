#include "richtext/COptionSheet.h"

#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"
#include "richtext/EditorOptions.h"
#include "richtext/Ids.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace richtext_ids;

namespace {

constexpr UINT IDD_OPTIONS_UNITS = 801;
constexpr UINT IDD_OPTIONS_DOC = 804;

// A radio group by the ids of its buttons: the index of the checked one.
void ExchangeRadio(CDataExchange* pDX, const std::vector<int>& ids, int& value)
{
    CWnd* dlg = pDX->m_pDlgWnd;
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < ids.size(); ++i)
            if (auto* b = qobject_cast<QRadioButton*>(dlg->GetDlgItem(ids[i])); b && b->isChecked())
                value = int(i);
    } else {
        for (size_t i = 0; i < ids.size(); ++i)
            if (auto* b = qobject_cast<QRadioButton*>(dlg->GetDlgItem(ids[i])))
                b->setChecked(int(i) == value);
    }
}

QRadioButton* Radio(CWnd* page, int id, const QString& caption, QButtonGroup* group,
                    QLayout* layout)
{
    auto* button = new QRadioButton(caption);
    button->setAccessibleName(QString(caption).remove('&'));
    group->addButton(button);
    layout->addWidget(button);
    page->SetDlgItem(id, button);
    return button;
}

QCheckBox* Check(CWnd* page, int id, const QString& caption, QLayout* layout)
{
    auto* box = new QCheckBox(caption);
    box->setAccessibleName(QString(caption).remove('&'));
    layout->addWidget(box);
    page->SetDlgItem(id, box);
    return box;
}

const std::vector<int> kUnitIds = {IDC_UNITS_FIRST, IDC_UNITS_FIRST + 1, IDC_UNITS_FIRST + 2,
                                   IDC_UNITS_FIRST + 3};
const std::vector<int> kWrapIds = {IDC_WRAP_NONE, IDC_WRAP_WINDOW, IDC_WRAP_RULER};

} // namespace

CUnitsPage::CUnitsPage() : CPageSkin(IDD_OPTIONS_UNITS)
{
    SetCaption(LoadStringText(IDS_OPTIONS_CAPTION));
}

BOOL CUnitsPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(GetSafeHwnd());
    auto* box = new QGroupBox(QStringLiteral("Measurement units"));
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const char* captions[] = {"&Inches", "&Centimeters", "&Points", "Pic&as"};
    for (int i = 0; i < 4; ++i)
        Radio(this, kUnitIds[size_t(i)], captions[i], group, inner);
    layout->addWidget(box);
    Check(this, IDC_WORDSEL, QStringLiteral("Automatic &word selection"), layout);
    layout->addStretch();
    return CPageSkin::OnInitDialog();
}

void CUnitsPage::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRadio(pDX, kUnitIds, m_nUnits);
    DDX_Check(pDX, IDC_WORDSEL, m_bWordSel);
}

CDocOptPage::CDocOptPage(UINT nIDCaption) : CPageSkin(IDD_OPTIONS_DOC)
{
    SetCaption(LoadStringText(nIDCaption));
}

BOOL CDocOptPage::OnInitDialog()
{
    auto* layout = new QHBoxLayout(GetSafeHwnd());
    auto* wrapBox = new QGroupBox(QStringLiteral("Word wrap"));
    auto* wrapLayout = new QVBoxLayout(wrapBox);
    auto* group = new QButtonGroup(wrapBox);
    Radio(this, IDC_WRAP_NONE, QStringLiteral("&No wrap"), group, wrapLayout);
    Radio(this, IDC_WRAP_WINDOW, QStringLiteral("&Wrap to window"), group, wrapLayout);
    Radio(this, IDC_WRAP_RULER, QStringLiteral("Wr&ap to ruler"), group, wrapLayout);
    wrapLayout->addStretch();
    layout->addWidget(wrapBox);
    auto* barBox = new QGroupBox(QStringLiteral("Toolbars"));
    auto* barLayout = new QVBoxLayout(barBox);
    Check(this, IDC_BAR_TOOL, QStringLiteral("&Toolbar"), barLayout);
    Check(this, IDC_BAR_FORMAT, QStringLiteral("&Format bar"), barLayout);
    Check(this, IDC_BAR_RULER, QStringLiteral("&Ruler"), barLayout);
    Check(this, IDC_BAR_STATUS, QStringLiteral("&Status bar"), barLayout);
    barLayout->addStretch();
    layout->addWidget(barBox);
    return CPageSkin::OnInitDialog();
}

void CDocOptPage::DoDataExchange(CDataExchange* pDX)
{
    ExchangeRadio(pDX, kWrapIds, m_nWordWrap);
    DDX_Check(pDX, IDC_BAR_FORMAT, m_bFormatBar);
    DDX_Check(pDX, IDC_BAR_RULER, m_bRulerBar);
    DDX_Check(pDX, IDC_BAR_STATUS, m_bStatusBar);
    DDX_Check(pDX, IDC_BAR_TOOL, m_bToolBar);
}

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
    CDocOptPage* pages[] = {&pageText, &pageRTF, &pageWord, &pageWrite, &pageEmbedded};
    const int sets[] = {OptText, OptRtf, OptWord6, OptWrite, OptInPlace};
    for (int i = 0; i < 5; ++i) {
        const DocTypeOptions& options = state.m_optionTemplate[size_t(sets[i])];
        pages[i]->m_nWordWrap = options.m_nWordWrap;
        pages[i]->SetStateFromDockState(options.m_ds1);
    }
    pageEmbedded.SetStateFromDockState(state.m_optionTemplate[OptInPlace].m_ds2);
    AddPage(&pageUnits);
    for (CDocOptPage* page : pages)
        AddPage(page);
}

void COptionSheet::ApplyToOptions()
{
    EditorGlobalState& state = theEditorState();
    CDocOptPage* pages[] = {&pageText, &pageRTF, &pageWord, &pageWrite, &pageEmbedded};
    const int sets[] = {OptText, OptRtf, OptWord6, OptWrite, OptInPlace};
    for (int i = 0; i < 5; ++i) {
        DocTypeOptions& options = state.m_optionTemplate[size_t(sets[i])];
        pages[i]->SetDockStateFromState(options.m_ds1);
        if (pages[i] == &pageEmbedded)
            pages[i]->SetDockStateFromState(options.m_ds2);
        if (pages[i]->m_nWordWrap >= 0)
            options.m_nWordWrap = pages[i]->m_nWordWrap;
    }
    if (pageUnits.m_nUnits >= 0)
        state.m_nUnits = pageUnits.m_nUnits;
    state.m_bWordSel = pageUnits.m_bWordSel != 0;
}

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

INT_PTR COptionSheet::DoModal()
{
    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK)
        ApplyToOptions();
    return result;
}
