#include "controls/CFileTypePage.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/Prompts.h"
#include "settings/ImageFileTypeTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

IMPLEMENT_QV_DYNCREATE(CFileTypePage, 0)

CFileTypePage::CFileTypePage() : CBCGPPropertyPage(IDD_FILE_TYPE_PAGE)
{
    SetCaption("Shell");
}

CFileTypeListCtrl* CFileTypePage::GetList() const
{
    return static_cast<CFileTypeListCtrl*>(GetDlgItem(IDC_FILE_TYPE_LIST));
}

BOOL CFileTypePage::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* layout = new QVBoxLayout(page);
    auto* intro = new QLabel("From the list below, select the file types which you would like "
                             "Quorvex to open when you double-click on them in the file manager.",
                             page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* types = new QGroupBox("&File types", page);
    auto* typesLayout = new QVBoxLayout(types);
    auto* list = new CFileTypeListCtrl(types);
    list->InitColumns(TRUE, IDS_COLUMN_DESCRIPTION, IDS_COLUMN_EXTENSION);
    typesLayout->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    auto* selectAll = new QPushButton("Select All", types);
    auto* unselectAll = new QPushButton("Unselect All", types);
    buttons->addWidget(selectAll);
    buttons->addWidget(unselectAll);
    buttons->addStretch(1);
    typesLayout->addLayout(buttons);
    layout->addWidget(types, 1);
    auto* shell = new QGroupBox("&Integrate to Shell context Menu", page);
    auto* shellLayout = new QVBoxLayout(shell);
    auto* explore = new QCheckBox("Explore with Quorvex", shell);
    shellLayout->addWidget(explore);
    layout->addWidget(shell);
    SetDlgItem(IDC_FILE_TYPE_LIST, list);
    SetDlgItem(IDC_EXPLORE_WITH, explore);
    SetDlgItem(IDC_FILE_TYPE_SELECT_ALL, selectAll);
    SetDlgItem(IDC_FILE_TYPE_UNSELECT_ALL, unselectAll);
    QObject::connect(selectAll, &QPushButton::clicked, list, [list] { list->CheckAll(); });
    QObject::connect(unselectAll, &QPushButton::clicked, list, [list] { list->UncheckAll(); });

    m_bExploreWith = IsFolderVerbRegistered() ? 1 : 0;
    m_records.clear();
    m_types.clear();
    BuildExtensionList(m_records);
    for (ExtensionRecord& r : m_records) {
        r.associated = IsExtensionAssociated(r.ext);
        m_types.push_back(ExtensionMimeType(r.ext));
        list->AddCheckedItem(r.associated, r.ext, GetImageTypeDescription(r.row));
    }
    QObject::connect(list, &QTreeWidget::itemChanged, page, [this, list](QTreeWidgetItem* item) {
        onRowChanged(list->indexOfTopLevelItem(item));
    });
    return CBCGPPropertyPage::OnInitDialog();
}

void CFileTypePage::onRowChanged(int row)
{
    // Rows of one MIME type (jpg and jpeg, tif and tiff) are one choice.
    if (m_bSyncing || row < 0 || row >= int(m_types.size()))
        return;
    m_bSyncing = true;
    CFileTypeListCtrl* list = GetList();
    const BOOL checked = list->GetCheck(row);
    for (int n = 0; n < int(m_types.size()); ++n)
        if (n != row && m_types[size_t(n)] == m_types[size_t(row)] && list->GetCheck(n) != checked)
            list->SetCheck(n, checked);
    m_bSyncing = false;
}

void CFileTypePage::DoDataExchange(CDataExchange* pDX)
{
    CBCGPPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXPLORE_WITH, m_bExploreWith);
}

BOOL CFileTypePage::OnApply()
{
    // A page that was never shown has nothing to write.
    if (!GetSafeHwnd())
        return TRUE;
    if (!UpdateData(TRUE))
        return FALSE;
    CFileTypeListCtrl* list = GetList();
    for (int n = 0; n < int(m_records.size()); ++n)
        m_records[size_t(n)].associated = list->GetCheck(n);
    QString error;
    if (!ApplyAssociations(m_records, m_bExploreWith != 0, &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return CBCGPPropertyPage::OnApply();
}
