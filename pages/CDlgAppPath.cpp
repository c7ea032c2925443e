#include "pages/CDlgAppPath.h"

#include "controls/CFileTypeListCtrl.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An argument as a command line shows it: quoted when it holds blanks or quotes.
QString quoteArgument(QString arg)
{
    if (!arg.isEmpty() && !arg.contains(' ') && !arg.contains('"') && !arg.contains('\\'))
        return arg;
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
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle("Shell");
    auto* layout = new QVBoxLayout(dialog);
    auto* list = new CFileTypeListCtrl(dialog);
    list->InitColumns(FALSE, IDS_COLUMN_APPLICATION_PATH, IDS_COLUMN_NAME);
    list->setMinimumSize(480, 300);
    layout->addWidget(list, 1);
    SetDlgItem(IDC_APP_PATH_LIST, list);
    // Kept hidden, as the list has no check boxes here.
    auto* selectAll = new QPushButton("Select All", dialog);
    auto* unselectAll = new QPushButton("Unselect All", dialog);
    selectAll->hide();
    unselectAll->hide();
    SetDlgItem(IDC_APP_PATH_SELECT_ALL, selectAll);
    SetDlgItem(IDC_APP_PATH_UNSELECT_ALL, unselectAll);
    QObject::connect(selectAll, &QPushButton::clicked, list, [list] { list->CheckAll(); });
    QObject::connect(unselectAll, &QPushButton::clicked, list, [list] { list->UncheckAll(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    layout->addWidget(buttons);
    if (auto* qdialog = qobject_cast<QDialog*>(dialog)) {
        QObject::connect(buttons, &QDialogButtonBox::accepted, qdialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, qdialog, &QDialog::reject);
    }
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
    if (row >= 0 && row < int(m_apps.size())) {
        const DesktopApplication& app = m_apps[size_t(row)];
        QStringList argv = SplitDesktopExec(app.exec);
        m_pTool = std::make_unique<CBCGPUserTool>();
        m_pTool->m_strLabel = app.name;
        m_pTool->SetCommand(argv.isEmpty() ? QString() : argv.takeFirst());
        m_pTool->m_strArguments = joinArguments(argv);
        m_pTool->m_strInitialDirectory = app.path;
    }
    CDialog::OnOK();
}
