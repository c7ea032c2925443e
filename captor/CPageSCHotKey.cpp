/*
 * Builds one of three hotkey pages from a definition chosen by the template id. OnInitDialog makes
 * one field per label and fills the fields from m_table; ReadFields, which OnApply calls, brings
 * them back. Fields are found by position, since their control ids run on from IDC_FIRST_HOTKEY.
 * OnReset replaces the whole table, so edits not yet read back are lost.
 */
#include "captor/CPageSCHotKey.h"

#include "captor/Ids.h"
#include "pages/HotkeyField.h"
#include "platform/framework/DialogKit.h"

namespace {

struct PageDef
{
    UINT id;
    const char* caption;
    const char* check;
    QStringList labels;
};

const PageDef& DefOf(UINT id)
{
    static const PageDef defs[] = {
        {CPageSCHotKey::IDD_COMMON,
         "Common Hotkey",
         "Activate common hotkey",
         {"Global &Capture Hotkey", "Hide/&Unhide HotKey", "Repeat Last Capture hotkey"}},
        {CPageSCHotKey::IDD_VIDEO_CAPTURE,
         "Video Capture Hotkey",
         "Activate Video Capture Hotkey",
         {"Pause/Start Hotkey", "Stop Hotkey", "Cancel Hotkey"}},
        {CPageSCHotKey::IDD_SCREEN_DRAW,
         "Screen Draw Hotkey",
         "Activate Screen Draw Hotkey",
         {"Disable Screen Draw Hotkey", "Draw Lines Hotkey", "Draw Shape Hotkey", "Add Stamp Hotkey",
          "Fill Hotkey", "Add Text Hotkey", "Show/Hide Tool Options"}},
    };
    for (const PageDef& d : defs)
        if (d.id == id)
            return d;
    // An unknown id gets the common page's definition, so the returned reference is valid for any
    // id.
    return defs[0];
}

} // namespace

// Unlike DefOf, this does not fall back to the common page: an unknown id leaves the table as
// constructed.
HotkeyTable DefaultHotkeysOf(UINT nIDTemplate)
{
    HotkeyTable table;
    if (nIDTemplate == CPageSCHotKey::IDD_COMMON)
        CommonSettings::SetDefaultCommonHotkeys(table);
    else if (nIDTemplate == CPageSCHotKey::IDD_VIDEO_CAPTURE)
        CommonSettings::SetDefaultVideoCaptureHotkeys(table);
    else if (nIDTemplate == CPageSCHotKey::IDD_SCREEN_DRAW)
        CommonSettings::SetDefaultScreenDrawHotkeys(table);
    return table;
}

CPageSCHotKey::CPageSCHotKey(UINT nIDTemplate) : CBCGPPropertyPage(nIDTemplate)
{
    SetCaption(DefOf(nIDTemplate).caption);
}

BOOL CPageSCHotKey::OnInitDialog()
{
    const PageDef& def = DefOf(GetTemplateId());
    kit::Table rows = {
        kit::Check(IDC_ACTIVE, def.check).Bind(kit::Checked(m_bActive)).Action([this] { OnActivate(); }),
        kit::Group(QString()),
    };
    for (int i = 0; i < def.labels.size(); ++i) {
        rows.push_back(kit::Label(def.labels[i]));
        // The ids must run on without gaps for GetField: the screen draw page, with seven labels,
        // uses offsets 0 to 6.
        rows.push_back(kit::Custom<HotkeyField>(captor_ids::IDC_FIRST_HOTKEY + i).Beside());
    }
    rows.insert(rows.end(), {
        kit::End(),
        kit::Button(IDC_RESET, "&Reset Configuration").Align(Qt::AlignLeft).Action([this] { OnReset(); }),
        kit::Stretch(),
    });
    kit::Build(this, std::move(rows));
    CBCGPPropertyPage::OnInitDialog();
    // Has to follow kit::Build, since GetField looks the fields up among the page's controls.
    fields().Fill(m_table);
    fields().Enable(m_bActive != 0);
    return TRUE;
}

HotkeyField* CPageSCHotKey::GetField(int index) const
{
    // Null when the page has no such field, as for index 3 on the common page.
    return dynamic_cast<HotkeyField*>(GetDlgItem(captor_ids::IDC_FIRST_HOTKEY + index));
}

HotkeyFieldList CPageSCHotKey::fields() const
{
    // Made anew for each call and holding this page's pointer, so the list must not outlive the
    // page.
    return {[this](int index) { return GetField(index); }};
}

void CPageSCHotKey::OnActivate()
{
    fields().FollowActivation(this, m_bActive);
}

void CPageSCHotKey::OnReset()
{
    m_table = DefaultHotkeysOf(GetTemplateId());
    fields().Fill(m_table);
    UpdateData(FALSE);
}

void CPageSCHotKey::ReadFields()
{
    fields().ReadInto(m_table);
}

BOOL CPageSCHotKey::OnApply()
{
    // Comes before the base call, so that m_table is up to date when the base applies the page.
    ReadFields();
    return CBCGPPropertyPage::OnApply();
}
