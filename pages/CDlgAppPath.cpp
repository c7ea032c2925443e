/*
 * Lists the installed applications and turns the chosen one into a user tool. fill() keeps the
 * applications in m_apps in the order of the list's rows, and OnOK uses the selected row as an
 * index into m_apps, so the two must stay in step.
 */
#include "pages/CDlgAppPath.h"

#include "controls/CFileTypeListCtrl.h"
#include "platform/framework/DialogKit.h"

namespace {

// An argument as a command line shows it: quoted when it holds blanks or quotes.
QString quoteArgument(QString arg)
{
    // An empty argument is quoted too, as it would otherwise vanish from the joined line.
    if (!arg.isEmpty() && !arg.contains(' ') && !arg.contains('"') && !arg.contains('\\'))
        return arg;
    // Backslashes are doubled first; the other order would double those added before the quotes.
    // The argument a"b becomes "a\"b".
    arg.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + arg + '"';
}

QString joinArguments(const QStringList& args)
{
    QStringList quoted;
    for (const QString& a : args)
        quoted << quoteArgument(a);
    return quoted.join(' ');
}

} // namespace

CDlgAppPath::CDlgAppPath(CWnd* pParent) : CDialog(IDD_APP_PATH, pParent) {}

QString CDlgAppPath::CommandLine(const DesktopApplication& app)
{
    return joinArguments(SplitDesktopExec(app.exec));
}

BOOL CDlgAppPath::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle("Shell");
    auto list = [this] { return static_cast<CFileTypeListCtrl*>(GetDlgItem(IDC_APP_PATH_LIST)); };
    kit::Build(this, {
        kit::Custom(IDC_APP_PATH_LIST, [](QWidget* parent) -> QWidget* {
            auto* apps = new CFileTypeListCtrl(parent);
            apps->InitColumns(FALSE, IDS_COLUMN_APPLICATION_PATH, IDS_COLUMN_NAME);
            apps->setMinimumSize(480, 300);
            return apps;
        }, "Applications"),
        // Kept hidden, as the list has no check boxes here.
        kit::Button(IDC_APP_PATH_SELECT_ALL, "Select All").Hidden().Action([list] { list()->CheckAll(); }),
        kit::Button(IDC_APP_PATH_UNSELECT_ALL, "Unselect All").Beside().Hidden()
            .Action([list] { list()->UncheckAll(); }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    // Needs the list control, which exists only once Build has run.
    fill();
    return CDialog::OnInitDialog();
}

void CDlgAppPath::fill()
{
    auto* list = static_cast<CFileTypeListCtrl*>(GetDlgItem(IDC_APP_PATH_LIST));
    list->DeleteAllItems();
    m_apps = ListDesktopApplications();
    for (const DesktopApplication& app : m_apps)
        list->AddItem(app.name, CommandLine(app));
}

void CDlgAppPath::OnOK()
{
    auto* list = static_cast<CFileTypeListCtrl*>(GetDlgItem(IDC_APP_PATH_LIST));
    const int row = list ? list->GetSelectedIndex() : -1;
    // The row is -1 when nothing is selected; the dialog then still closes with OK and
    // GetUserTool() stays null.
    if (row >= 0 && row < int(m_apps.size())) {
        const DesktopApplication& app = m_apps[size_t(row)];
        QStringList argv = SplitDesktopExec(app.exec);
        m_pTool = std::make_unique<CBCGPUserTool>();
        m_pTool->m_strLabel = app.name;
        // takeFirst removes the program from argv, so the line below joins the arguments alone:
        // viewer, -n and "a b" give the command viewer and the arguments -n "a b".
        m_pTool->SetCommand(argv.isEmpty() ? QString() : argv.takeFirst());
        m_pTool->m_strArguments = joinArguments(argv);
        m_pTool->m_strInitialDirectory = app.path;
    }
    CDialog::OnOK();
}
