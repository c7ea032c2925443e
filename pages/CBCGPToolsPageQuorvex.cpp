#include "pages/CBCGPToolsPageQuorvex.h"

#include "controls/CQuorvexMenuButton.h"
#include "outputs/CExternalToolOptions.h"
#include "pages/CDlgAppPath.h"
#include "platform/base/CBCGPUserTool.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/Prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kBrowseTitle = "Command";

} // namespace

CBCGPToolsPageQuorvex::CBCGPToolsPageQuorvex(CWnd* pParent)
    : CPageOutput(IDD_TOOLS_PAGE, IDS_TOOLS_PAGE_CAPTION), m_pParentPointer(pParent)
{
}

CBCGPUserTool* CBCGPToolsPageQuorvex::tool() const
{
    auto* options = dynamic_cast<CExternalToolOptions*>(m_pOutput);
    return options ? &options->m_Tool : nullptr;
}

BOOL CBCGPToolsPageQuorvex::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* form = new QFormLayout(page);
    auto addEdit = [&](int id, const char* label) {
        auto* edit = new QLineEdit(page);
        edit->setAccessibleName(QString(label).remove('&'));
        SetDlgItem(id, edit);
        return edit;
    };
    QLineEdit* name = addEdit(IDC_TOOL_NAME, "&Name:");
    form->addRow("&Name:", name);
    QLineEdit* command = addEdit(IDC_TOOL_COMMAND, "&Command:");
    auto* browse = new QPushButton("&...", page);
    browse->setAccessibleName("Browse");
    SetDlgItem(IDC_TOOL_BROWSE, browse);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(command, 1);
    commandRow->addWidget(browse);
    form->addRow("&Command:", commandRow);
    QLineEdit* arguments = addEdit(IDC_TOOL_ARGUMENTS, "&Arguments:");
    form->addRow("&Arguments:", arguments);
    QLineEdit* folder = addEdit(IDC_TOOL_INITIAL_DIR, "&Initial directory:");
    form->addRow("&Initial directory:", folder);
    auto* select = new QPushButton("Select...", page);
    SetDlgItem(IDC_TOOL_SELECT_APP, select);
    form->addRow(QString(), select);
    // The pack's argument and folder menus: attached, never shown.
    for (int id : {IDC_TOOL_MENU_ARGUMENTS, IDC_TOOL_MENU_INITIAL_DIR}) {
        auto* menu = new CQuorvexMenuButton(page);
        menu->hide();
        SetDlgItem(id, menu);
    }
    QObject::connect(browse, &QPushButton::clicked, page, [this] { OnBrowseCommand(); });
    QObject::connect(select, &QPushButton::clicked, page, [this] { OnSelectApplication(); });
    // Every keystroke in these boxes applies the page.
    for (QLineEdit* edit : {command, arguments, folder})
        QObject::connect(edit, &QLineEdit::textEdited, page, [this] { ApplyAndNotify(); });
    return CPageOutput::OnInitDialog();
}

void CBCGPToolsPageQuorvex::DoDataExchange(CDataExchange* pDX)
{
    CPageOutput::DoDataExchange(pDX);
    CBCGPUserTool* t = tool();
    if (!t)
        return;
    if (!pDX->m_bSaveAndValidate)
        m_strCommand = t->GetCommand();
    DDX_Text(pDX, IDC_TOOL_NAME, t->m_strLabel);
    DDX_Text(pDX, IDC_TOOL_COMMAND, m_strCommand);
    DDX_Text(pDX, IDC_TOOL_ARGUMENTS, t->m_strArguments);
    DDX_Text(pDX, IDC_TOOL_INITIAL_DIR, t->m_strInitialDirectory);
    if (pDX->m_bSaveAndValidate)
        t->SetCommand(m_strCommand);
    m_strArguments = t->m_strArguments;
    m_strInitialDirectory = t->m_strInitialDirectory;
}

void CBCGPToolsPageQuorvex::OnOK()
{
    ApplyAndNotify();
    CPageOutput::OnOK();
}

void CBCGPToolsPageQuorvex::OnBrowseCommand()
{
    CBCGPUserTool* t = tool();
    if (!t)
        return;
    QString path = t->GetCommand();
    if (!AfxPromptFileName(TRUE, path, kBrowseTitle, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, {}))
        return;
    // Only the command changes; the other boxes keep what they hold.
    UpdateData(TRUE);
    t->SetCommand(path);
    UpdateData(FALSE);
    ApplyAndNotify();
}

void CBCGPToolsPageQuorvex::OnSelectApplication()
{
    CBCGPUserTool* t = tool();
    if (!t)
        return;
    CDlgAppPath dlg(this);
    if (dlg.DoModal() == IDOK) {
        if (const CBCGPUserTool* chosen = dlg.GetUserTool()) {
            t->m_strInitialDirectory = chosen->m_strInitialDirectory;
            t->m_strArguments = chosen->m_strArguments;
            t->m_strLabel = chosen->m_strLabel;
            t->SetCommand(chosen->GetCommand());
        }
    }
    UpdateData(FALSE);
}
