#include "captor/CPageSCHotKey.h"

#include "captor/HotkeyField.h"
#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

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
    return defs[0];
}

} // namespace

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
    QWidget* page = GetSafeHwnd();
    auto* layout = new QVBoxLayout(page);
    auto* check = new QCheckBox(def.check);
    check->setAccessibleName(QString(def.check).remove('&'));
    QObject::connect(check, &QCheckBox::clicked, page, [this] { OnActivate(); });
    layout->addWidget(check);
    SetDlgItem(IDC_ACTIVE, check);
    auto* group = new QGroupBox;
    auto* form = new QFormLayout(group);
    for (int i = 0; i < int(m_table.size()) || i < def.labels.size(); ++i) {
        if (i >= def.labels.size())
            break;
        auto* field = new HotkeyField;
        field->setAccessibleName(QString(def.labels[i]).remove('&'));
        form->addRow(def.labels[i], field);
        SetDlgItem(IDC_FIRST_HOTKEY + i, field);
    }
    layout->addWidget(group);
    auto* reset = new QPushButton("&Reset Configuration");
    reset->setAccessibleName("Reset Configuration");
    QObject::connect(reset, &QPushButton::clicked, page, [this] { OnReset(); });
    layout->addWidget(reset, 0, Qt::AlignLeft);
    layout->addStretch();
    SetDlgItem(IDC_RESET, reset);
    CBCGPPropertyPage::OnInitDialog();
    fields().Fill(m_table);
    fields().Enable(m_bActive != 0);
    return TRUE;
}

HotkeyField* CPageSCHotKey::GetField(int index) const
{
    return dynamic_cast<HotkeyField*>(GetDlgItem(IDC_FIRST_HOTKEY + index));
}

HotkeyFieldList CPageSCHotKey::fields() const
{
    return {[this](int index) { return GetField(index); }};
}

void CPageSCHotKey::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ACTIVE, m_bActive);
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
    ReadFields();
    return CBCGPPropertyPage::OnApply();
}
