/*
 * Lets the user choose which image extensions the program opens and whether folders offer it in
 * their context menu. OnInitDialog reads the present registration and adds one list row per
 * record, so a single index serves m_records, m_types and the list. While the page is open the
 * ticks live in the list, and OnApply copies them back into the records before handing these to
 * ApplyAssociations.
 */
#include "controls/CFileTypePage.h"

#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "settings/ImageFileTypeTable.h"

#include <QGridLayout>

IMPLEMENT_QV_DYNCREATE(CFileTypePage, 0)

CFileTypePage::CFileTypePage() : CBCGPPropertyPage(IDD_FILE_TYPE_PAGE)
{
    SetCaption("Shell");
}

CFileTypeListCtrl* CFileTypePage::GetList() const
{
    // The cast holds because OnInitDialog creates the control with this ID as a CFileTypeListCtrl.
    return static_cast<CFileTypeListCtrl*>(GetDlgItem(IDC_FILE_TYPE_LIST));
}

BOOL CFileTypePage::OnInitDialog()
{
    kit::Build(this, {
        kit::Note("From the list below, select the file types which you would like "
                  "Quorvex to open when you double-click on them in the file manager."),
        kit::Group("&File types"),
            kit::Custom<CFileTypeListCtrl>(IDC_FILE_TYPE_LIST, "File types").Span(3)
                .Setup([](CFileTypeListCtrl* list) {
                    list->InitColumns(TRUE, IDS_COLUMN_DESCRIPTION, IDS_COLUMN_EXTENSION);
                }),
            kit::Button(IDC_FILE_TYPE_SELECT_ALL, "Select All").Action([this] { GetList()->CheckAll(); }),
            kit::Button(IDC_FILE_TYPE_UNSELECT_ALL, "Unselect All").Beside().Action([this] { GetList()->UncheckAll(); }),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Group("&Integrate to Shell context Menu"),
            kit::Check(IDC_EXPLORE_WITH, "Explore with Quorvex").Bind(kit::Checked(m_bExploreWith)),
        kit::End(),
    });
    // The list takes the height the page has to spare.
    static_cast<QGridLayout*>(GetSafeHwnd()->layout())->setRowStretch(1, 1);
    CFileTypeListCtrl* list = GetList();

    m_bExploreWith = IsFolderVerbRegistered() ? 1 : 0;
    // Both vectors start empty so that their indexes match the rows added below, counted from 0.
    m_records.clear();
    m_types.clear();
    BuildExtensionList(m_records);
    for (ExtensionRecord& r : m_records) {
        r.associated = IsExtensionAssociated(r.ext);
        m_types.push_back(ExtensionMimeType(r.ext));
        list->AddCheckedItem(r.associated, r.ext, GetImageTypeDescription(r.row));
    }
    // Connected after the rows are filled, so adding and ticking them does not call onRowChanged.
    // With the list as context object, the connection ends when the list is destroyed.
    QObject::connect(list, &QTreeWidget::itemChanged, list, [this, list](QTreeWidgetItem* item) {
        onRowChanged(list->indexOfTopLevelItem(item));
    });
    return CBCGPPropertyPage::OnInitDialog();
}

void CFileTypePage::onRowChanged(int row)
{
    // Rows of one MIME type (jpg and jpeg, tif and tiff) are one choice.
    if (m_bSyncing || row < 0 || row >= int(m_types.size()))
        return;
    // SetCheck below emits itemChanged and so enters this method again; the flag makes those
    // nested calls return at once.
    m_bSyncing = true;
    CFileTypeListCtrl* list = GetList();
    // The row just changed decides for its group: ticking jpg ticks jpeg too, and clearing either
    // one clears both.
    const BOOL checked = list->GetCheck(row);
    for (int n = 0; n < int(m_types.size()); ++n)
        if (n != row && m_types[size_t(n)] == m_types[size_t(row)] && list->GetCheck(n) != checked)
            list->SetCheck(n, checked);
    m_bSyncing = false;
}

BOOL CFileTypePage::OnApply()
{
    // A page that was never shown has nothing to write.
    if (!GetSafeHwnd())
        return TRUE;
    // Brings the bound check box into m_bExploreWith, which is passed on below; if that fails,
    // nothing is applied.
    if (!UpdateData(TRUE))
        return FALSE;
    CFileTypeListCtrl* list = GetList();
    for (int n = 0; n < int(m_records.size()); ++n)
        m_records[size_t(n)].associated = list->GetCheck(n);
    QString error;
    // The records go over whole, unticked ones included. On failure the user sees the error text,
    // and FALSE is returned without reaching the base class's OnApply.
    if (!ApplyAssociations(m_records, m_bExploreWith != 0, &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return CBCGPPropertyPage::OnApply();
}
