/*
 * Edits the CBCGPUserTool inside the external tool output that the base page holds in m_pOutput.
 * tool() looks it up at each use, and the exchange and both pickers do nothing when there is none.
 * Text travels between the boxes and the tool in DoDataExchange: UpdateData(TRUE) writes the tool,
 * UpdateData(FALSE) shows it. A handler that changes the tool directly must reload the boxes
 * afterwards, or the next save would write the old text back over the change.
 */
#include "pages/CBCGPToolsPageQuorvex.h"

#include "controls/CQuorvexMenuButton.h"
#include "outputs/CExternalToolOptions.h"
#include "pages/CDlgAppPath.h"
#include "platform/base/CBCGPUserTool.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"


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
    // Every keystroke in the command, arguments and folder boxes applies the page.
    auto apply = [this] { ApplyAndNotify(); };
    kit::Build(this, {
        kit::Label("&Name:"),
        kit::Edit(IDC_TOOL_NAME).Beside().Span(2),
        kit::Label("&Command:"),
        kit::Edit(IDC_TOOL_COMMAND).Beside().Action(apply),
        kit::Button(IDC_TOOL_BROWSE, "&...").Beside().Name("Browse").Action([this] { OnBrowseCommand(); }),
        kit::Label("&Arguments:"),
        kit::Edit(IDC_TOOL_ARGUMENTS).Beside().Span(2).Action(apply),
        kit::Label("&Initial directory:"),
        kit::Edit(IDC_TOOL_INITIAL_DIR).Beside().Span(2).Action(apply),
        kit::Button(IDC_TOOL_SELECT_APP, "Select...").At(4, 1, 1, 2).Align(Qt::AlignLeft)
            .Action([this] { OnSelectApplication(); }),
        // The pack's argument and folder menus: attached, never shown.
        kit::Custom<CQuorvexMenuButton>(IDC_TOOL_MENU_ARGUMENTS, "Arguments menu").Hidden(),
        kit::Custom<CQuorvexMenuButton>(IDC_TOOL_MENU_INITIAL_DIR, "Initial directory menu").Hidden(),
        kit::Stretch(),
    });
    return CPageOutput::OnInitDialog();
}

void CBCGPToolsPageQuorvex::DoDataExchange(CDataExchange* pDX)
{
    CPageOutput::DoDataExchange(pDX);
    CBCGPUserTool* t = tool();
    if (!t)
        return;
    // The command is reached through GetCommand and SetCommand, so m_strCommand carries it: loaded
    // before the box is filled, handed back after the box is read. The other three values are
    // exchanged directly with the tool's fields.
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
    // Must follow UpdateData(TRUE), which sets the tool's command from the box and would undo the
    // pick. The reload below then shows the new path.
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
        // Null when OK came with no application chosen; the tool then keeps its values. The dialog
        // owns the chosen tool, so the values are copied while dlg still exists.
        if (const CBCGPUserTool* chosen = dlg.GetUserTool()) {
            t->m_strInitialDirectory = chosen->m_strInitialDirectory;
            t->m_strArguments = chosen->m_strArguments;
            t->m_strLabel = chosen->m_strLabel;
            t->SetCommand(chosen->GetCommand());
        }
    }
    UpdateData(FALSE);
}
