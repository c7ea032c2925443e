#include "pages/OutputPages.h"

#include "outputs/CFTPClient.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CMailOptions.h"
#include "outputs/COfficeOptions.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Flickr.h"
#include "outputs/Ids.h"
#include "pages/CDlgCreateSet.h"
#include "pages/CFTPBrowseForFileAndFolderDlg.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

constexpr UINT ID_FILE_PRINT_SETUP = 57606;
const QString kNotAuthorized = QStringLiteral("Not authorized");

// A row of the form: the label and the edit, named by the label.
QLineEdit* FormEdit(CWnd* page, QWidget* parent, QFormLayout* form, int id, const QString& label,
                    bool masked = false)
{
    QLineEdit* edit = Edit(page, parent, id, Plain(label));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    form->addRow(label, edit);
    return edit;
}

void ApplyOnEdit(CPageOutput* page, int id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id)))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [page] { page->ApplyAndNotify(); });
}

void ApplyOnClick(CPageOutput* page, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id)))
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [page] { page->ApplyAndNotify(); });
}

struct EditRow
{
    int id;
    const char* label;
    bool masked = false;
};

// Rows of the form, an edit each; typing into one applies the page.
void AddEditRows(CPageOutput* page, QWidget* parent, QFormLayout* form,
                 std::initializer_list<EditRow> rows)
{
    for (const EditRow& row : rows) {
        FormEdit(page, parent, form, row.id, row.label, row.masked);
        ApplyOnEdit(page, row.id);
    }
}

// The end of every page's set-up: the base's (the values shown), the controls in line with them,
// and the page greyed while it edits nothing.
BOOL EndSetUp(CPageOutput* page)
{
    const BOOL result = page->CPageOutput::OnInitDialog();
    page->UpdateControls();
    DisableUnboundOutputPage(page);
    return result;
}

// The server logon of the FTP and HTTP pages.
template <class Options>
void ExchangeLogon(CDataExchange* pDX, Options& o)
{
    DDX_Text(pDX, IDC_FTP_HOST, o.m_strHostname);
    DDX_Text(pDX, IDC_FTP_PORT, o.m_nHostPort);
    DDX_Text(pDX, IDC_FTP_USER, o.m_strUsername);
    DDX_Text(pDX, IDC_FTP_PASSWORD, o.m_strPassword);
}

} // namespace

void DisableUnboundOutputPage(CPageOutput* page)
{
    if (QWidget* window = page->GetSafeHwnd())
        window->setEnabled(page->m_pOutput != nullptr);
}

// --- FTP ----------------------------------------------------------------------------------------

CPageOutputFTP::CPageOutputFTP() : CPageOutput(IDD_OUTPUT_FTP, IDS_PAGE_FTP) {}

CPageOutputFTP::~CPageOutputFTP() = default;

CFTPOptions* CPageOutputFTP::Options() const
{
    return dynamic_cast<CFTPOptions*>(m_pOutput);
}

BOOL CPageOutputFTP::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* server = new QGroupBox("Server", page);
    auto* form = new QFormLayout(server);
    AddEditRows(this, server, form,
                {{IDC_FTP_HOST, "Server"},
                 {IDC_FTP_PORT, "Port"},
                 {IDC_FTP_USER, "User"},
                 {IDC_FTP_PASSWORD, "Password", true},
                 {IDC_FTP_ACCOUNT, "Account"}});
    auto* line = new QHBoxLayout;
    line->addWidget(Button(this, server, IDC_FTP_ANONYMOUS, "Anonymous"));
    line->addWidget(Check(this, server, IDC_FTP_PASSIVE, "Passive Mode"));
    form->addRow(line);
    column->addWidget(server);

    auto* firewall = new QGroupBox(page);
    auto* fwForm = new QFormLayout(firewall);
    fwForm->addRow(Check(this, firewall, IDC_FTP_FIREWALL, "Firewall"));
    AddEditRows(this, firewall, fwForm,
                {{IDC_FTP_FW_HOST, "Host"},
                 {IDC_FTP_FW_PORT, "Port"},
                 {IDC_FTP_FW_USER, "User"},
                 {IDC_FTP_FW_PASSWORD, "Password", true}});
    auto* type = new QComboBox(firewall);
    type->addItems(FirewallSchemeNames());
    type->setAccessibleName(QStringLiteral("Type"));
    SetDlgItem(IDC_FTP_FW_TYPE, type);
    fwForm->addRow("Type", type);
    column->addWidget(firewall);

    auto* remote = new QGroupBox("Remote Folder", page);
    auto* remoteRow = new QHBoxLayout(remote);
    remoteRow->addWidget(Edit(this, remote, IDC_OUT_FOLDER, "Remote Folder"));
    QPushButton* browse = Button(this, remote, IDC_OUT_BROWSE, "&Browse");
    QObject::connect(browse, &QPushButton::clicked, browse, [this] { OnBrowse(); });
    remoteRow->addWidget(browse);
    column->addWidget(remote);
    column->addStretch(1);

    ApplyOnEdit(this, IDC_OUT_FOLDER);
    ApplyOnClick(this, {IDC_FTP_ANONYMOUS, IDC_FTP_FIREWALL});
    return EndSetUp(this);
}

void CPageOutputFTP::DoDataExchange(CDataExchange* pDX)
{
    CFTPOptions* o = Options();
    if (!o)
        return;
    ExchangeLogon(pDX, *o);
    DDX_Text(pDX, IDC_FTP_ACCOUNT, o->m_strAccount);
    DDX_Check(pDX, IDC_FTP_PASSIVE, o->m_bPassive);
    DDX_Check(pDX, IDC_FTP_FIREWALL, o->m_bFirewall);
    DDX_Text(pDX, IDC_FTP_FW_HOST, o->m_strFirewallHostname);
    DDX_Text(pDX, IDC_FTP_FW_PORT, o->m_nFirewallPort);
    DDX_Text(pDX, IDC_FTP_FW_USER, o->m_strFirewallUsername);
    DDX_Text(pDX, IDC_FTP_FW_PASSWORD, o->m_strFirewallPassword);
    DDX_CBIndex(pDX, IDC_FTP_FW_TYPE, o->m_nFirewallType);
    DDX_Text(pDX, IDC_OUT_FOLDER, o->m_strRemoteFullPath);
}

void CPageOutputFTP::UpdateControls()
{
    CFTPOptions* o = Options();
    if (!o)
        return;
    EnableControls(this, {IDC_FTP_ANONYMOUS}, o->m_strUsername == QLatin1String("anonymous"));
    EnableControls(this, {IDC_FTP_FW_HOST, IDC_FTP_FW_USER, IDC_FTP_FW_PORT, IDC_FTP_FW_PASSWORD,
                          IDC_FTP_FW_TYPE},
                   o->m_bFirewall != 0);
}

void CPageOutputFTP::OnBrowse()
{
    CFTPOptions* o = Options();
    if (!o || m_pClient)
        return;
    m_pClient = std::make_unique<CFTPClient>();
    CFTPLogonInfo info;
    o->GetLogonInfo(info);
    if (!m_pClient->Login(info, o->m_bPassive != 0)) {
        const QString why = m_pClient->LastError();
        m_pClient.reset();
        if (!why.isEmpty()) // empty: the user cancelled
            AskMessage(LoadStringText(outputids::IDS_FTP_LOGON_FAILED) + QStringLiteral("\n\n") +
                           why,
                       MB_OK | MB_ICONERROR);
        return;
    }
    CFTPBrowseForFileAndFolderDlg dlg(*m_pClient, o->m_strRemoteFullPath, GetSafeHwnd());
    if (dlg.exec() == QDialog::Accepted) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_OUT_FOLDER)))
            edit->setText(dlg.GetSelectedPath());
        ApplyAndNotify();
    }
    m_pClient->Logout();
    m_pClient.reset();
}

// --- HTTP ---------------------------------------------------------------------------------------

CPageHTTPOptions::CPageHTTPOptions() : CPageOutput(IDD_OUTPUT_HTTP, IDS_PAGE_HTTP) {}

CHTTPOptions* CPageHTTPOptions::Options() const
{
    return dynamic_cast<CHTTPOptions*>(m_pOutput);
}

BOOL CPageHTTPOptions::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    AddEditRows(this, page, form,
                {{IDC_FTP_HOST, "HTTP serve&r:"},
                 {IDC_FTP_PORT, "P&ort:"},
                 {IDC_FTP_USER, "User &name:"},
                 {IDC_FTP_PASSWORD, "Pass&word:", true}});
    QLineEdit* path = Edit(this, page, IDC_OUT_FOLDER, "Remote path");
    path->hide();
    column->addLayout(form);
    column->addStretch(1);
    return EndSetUp(this);
}

void CPageHTTPOptions::DoDataExchange(CDataExchange* pDX)
{
    CHTTPOptions* o = Options();
    if (!o)
        return;
    ExchangeLogon(pDX, *o);
    DDX_Text(pDX, IDC_OUT_FOLDER, o->m_strRemotePath);
}

// --- mail ---------------------------------------------------------------------------------------

CPageOutputMail::CPageOutputMail() : CPageOutput(IDD_OUTPUT_MAIL, IDS_PAGE_MAIL) {}

CMailOptions* CPageOutputMail::Options() const
{
    return dynamic_cast<CMailOptions*>(m_pOutput);
}

BOOL CPageOutputMail::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* group = new QButtonGroup(page);
    column->addWidget(Radio(this, page, group, IDC_MAIL_PROMPT,
                            "&Prompt each time for e-mail settings"));
    column->addWidget(Radio(this, page, group, IDC_MAIL_PRESET,
                            "&Don't prompt. Use preset e-mail defaults"));
    auto* form = new QFormLayout;
    AddEditRows(this, page, form,
                {{IDC_MAIL_FROM, "&FROM:"},
                 {IDC_MAIL_TO, "&TO:"},
                 {IDC_MAIL_CC, "&CC:"},
                 {IDC_MAIL_SUBJECT, "Message &Subject:"}});
    column->addLayout(form);
    column->addWidget(new QLabel("Message &Body:", page));
    auto* body = new QPlainTextEdit(page);
    body->setAccessibleName(QStringLiteral("Message Body:"));
    SetDlgItem(IDC_MAIL_BODY, body);
    column->addWidget(body, 1);
    QObject::connect(body, &QPlainTextEdit::textChanged, body, [this, body] {
        if (body->hasFocus())
            ApplyAndNotify();
    });
    ApplyOnClick(this, {IDC_MAIL_PROMPT, IDC_MAIL_PRESET});
    return EndSetUp(this);
}

void CPageOutputMail::DoDataExchange(CDataExchange* pDX)
{
    CMailOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, {IDC_MAIL_PROMPT, IDC_MAIL_PRESET}, o->m_bDontPrompt);
    DDX_Text(pDX, IDC_MAIL_FROM, o->m_strName);
    DDX_Text(pDX, IDC_MAIL_TO, o->m_strTO);
    DDX_Text(pDX, IDC_MAIL_CC, o->m_strCC);
    DDX_Text(pDX, IDC_MAIL_SUBJECT, o->m_strSubject);
    if (auto* body = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_MAIL_BODY))) {
        if (pDX->m_bSaveAndValidate)
            o->m_strMessage = body->toPlainText();
        else if (body->toPlainText() != o->m_strMessage)
            body->setPlainText(o->m_strMessage);
    }
}

void CPageOutputMail::UpdateControls()
{
    if (CMailOptions* o = Options())
        EnableControls(this, {IDC_MAIL_FROM, IDC_MAIL_TO, IDC_MAIL_CC, IDC_MAIL_SUBJECT,
                              IDC_MAIL_BODY},
                       o->m_bDontPrompt == 1);
}

// --- wallpaper ----------------------------------------------------------------------------------

CPageOutputWallpaper::CPageOutputWallpaper() : CPageOutput(IDD_OUTPUT_WALLPAPER, IDS_PAGE_WALLPAPER)
{
}

CWallpaperOptions* CPageOutputWallpaper::Options() const
{
    return dynamic_cast<CWallpaperOptions*>(m_pOutput);
}

BOOL CPageOutputWallpaper::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox(page);
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (auto [id, text] : {std::pair{IDC_WALL_CENTERED, "Centered"},
                            std::pair{IDC_WALL_TILED, "Tiled"},
                            std::pair{IDC_WALL_STRETCHED, "Stretched"}}) {
        inner->addWidget(Radio(this, box, group, id, text));
        ApplyOnClick(this, {id});
    }
    column->addWidget(box);
    column->addStretch(1);
    return EndSetUp(this);
}

void CPageOutputWallpaper::DoDataExchange(CDataExchange* pDX)
{
    if (CWallpaperOptions* o = Options())
        DDX_Radio(pDX, {IDC_WALL_CENTERED, IDC_WALL_TILED, IDC_WALL_STRETCHED},
                  o->m_nWallpaperOutput);
}

// --- window -------------------------------------------------------------------------------------

namespace {

struct AppRadio
{
    int id;
    const char* text;
    bool shown;
};

const AppRadio kAppRadios[] = {
    {IDC_APP_WORD, "Word", true},          {IDC_APP_EXCEL, "Excel", true},
    {IDC_APP_OUTLOOK, "Outlook", true},    {IDC_APP_POWERPOINT, "PowerPoint", true},
    {IDC_APP_ACCESS, "Access", true},      {IDC_APP_FRONTPAGE, "FrontPage", true},
    {IDC_APP_VISIO, "Visio", true},        {IDC_APP_ONENOTE, "OneNote", false},
    {IDC_APP_PHOTOSHOP, "PhotoShop", false},
};

constexpr std::initializer_list<int> kSelectionRadios = {IDC_WIN_STATIC, IDC_WIN_DYNAMIC,
                                                         IDC_WIN_LIST, IDC_WIN_ACTIVE,
                                                         IDC_WIN_SPECIAL};
constexpr std::initializer_list<int> kAppRadioIds = {
    IDC_APP_WORD,   IDC_APP_EXCEL,     IDC_APP_OUTLOOK, IDC_APP_POWERPOINT, IDC_APP_ACCESS,
    IDC_APP_FRONTPAGE, IDC_APP_VISIO, IDC_APP_ONENOTE, IDC_APP_PHOTOSHOP};

} // namespace

CPageOutputWindow::CPageOutputWindow() : CPageOutput(IDD_OUTPUT_WINDOW, IDS_PAGE_WINDOW) {}

CWindowOptions* CPageOutputWindow::Options() const
{
    return dynamic_cast<CWindowOptions*>(m_pOutput);
}

BOOL CPageOutputWindow::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* selection = new QGroupBox("Selection", page);
    auto* selColumn = new QVBoxLayout(selection);
    auto* selGroup = new QButtonGroup(selection);
    const char* const texts[] = {"&Static Selection", "&Dynamic Selection", "&Window List",
                                 "&Active Window", "S&pecial Window"};
    int i = 0;
    for (int id : kSelectionRadios) {
        selColumn->addWidget(Radio(this, selection, selGroup, id, texts[i++]));
        ApplyOnClick(this, {id});
    }
    column->addWidget(selection);
    auto* apps = new QGroupBox(page);
    auto* grid = new QGridLayout(apps);
    auto* appGroup = new QButtonGroup(apps);
    i = 0;
    for (const AppRadio& r : kAppRadios) {
        QRadioButton* radio = Radio(this, apps, appGroup, r.id, r.text);
        radio->setVisible(r.shown);
        grid->addWidget(radio, i / 3, i % 3);
        ApplyOnClick(this, {r.id});
        ++i;
    }
    column->addWidget(apps);
    auto* delay = new QHBoxLayout;
    delay->addWidget(new QLabel("Paste &Delay (ms):", page));
    QLineEdit* edit = Edit(this, page, IDC_WIN_DELAY_EDIT, "Paste Delay (ms):");
    edit->setMaximumWidth(70);
    auto* spin = new QSpinBox(page);
    spin->setRange(0, 6000);
    spin->setAccessibleName(QStringLiteral("Paste Delay spin"));
    SetDlgItem(IDC_WIN_DELAY_SPIN, spin);
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setRange(0, 6000);
    slider->setAccessibleName(QStringLiteral("Paste Delay slider"));
    SetDlgItem(IDC_WIN_DELAY_SLIDER, slider);
    delay->addWidget(edit);
    delay->addWidget(spin);
    delay->addWidget(slider, 1);
    column->addLayout(delay);
    column->addStretch(1);
    ApplyOnEdit(this, IDC_WIN_DELAY_EDIT);
    auto moved = [this, edit](int value) {
        if (edit->text() == QString::number(value))
            return;
        edit->setText(QString::number(value));
        ApplyAndNotify();
    };
    QObject::connect(slider, &QSlider::sliderMoved, slider, moved);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [spin, moved](int v) {
        if (spin->hasFocus())
            moved(v);
    });
    return EndSetUp(this);
}

void CPageOutputWindow::DoDataExchange(CDataExchange* pDX)
{
    CWindowOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, kSelectionRadios, o->SelectionMethod);
    DDX_Radio(pDX, kAppRadioIds, o->MSOfficeWindow);
    int delay = o->DelaySeconds;
    DDX_Text(pDX, IDC_WIN_DELAY_EDIT, delay);
    DDV_MinMaxInt(pDX, delay, 0, 6000);
    if (pDX->m_bFailed)
        return;
    o->DelaySeconds = delay;
    auto* spin = qobject_cast<QSpinBox*>(GetDlgItem(IDC_WIN_DELAY_SPIN));
    auto* slider = qobject_cast<QSlider*>(GetDlgItem(IDC_WIN_DELAY_SLIDER));
    const QSignalBlocker quietSpin(spin), quietSlider(slider);
    spin->setValue(delay);
    slider->setValue(delay);
}

void CPageOutputWindow::UpdateControls()
{
    if (CWindowOptions* o = Options())
        EnableControls(this, kAppRadioIds, o->SelectionMethod == 4);
}

// --- Office -------------------------------------------------------------------------------------

namespace {

UINT OfficeTemplate(int kind)
{
    return kind == 0 ? IDD_OUTPUT_EXCEL : kind == 1 ? IDD_OUTPUT_WORD : IDD_OUTPUT_POWERPOINT;
}

UINT OfficeCaption(int kind)
{
    return kind == 0 ? IDS_PAGE_EXCEL : kind == 1 ? IDS_PAGE_WORD : IDS_PAGE_POWERPOINT;
}

} // namespace

CPageOutputAccessoryOffice::CPageOutputAccessoryOffice(int officeKind)
    : CPageOutput(OfficeTemplate(officeKind), OfficeCaption(officeKind)), OfficeKind(officeKind)
{
}

BOOL CPageOutputAccessoryOffice::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* link = new QGroupBox(page);
    auto* linkColumn = new QVBoxLayout(link);
    auto* linkGroup = new QButtonGroup(link);
    const char* copyText = OfficeKind == 0   ? "Copy into workbook"
                           : OfficeKind == 1 ? "Copy into document"
                                             : "Copy into presentation";
    linkColumn->addWidget(Radio(this, link, linkGroup, IDC_OFFICE_COPY, copyText));
    linkColumn->addWidget(Radio(this, link, linkGroup, IDC_OFFICE_LINK, "Link to file"));
    column->addWidget(link);
    ApplyOnClick(this, {IDC_OFFICE_COPY});
    if (OfficeKind != 1) {
        auto* where = new QGroupBox(page);
        auto* whereColumn = new QVBoxLayout(where);
        auto* whereGroup = new QButtonGroup(where);
        const bool excel = OfficeKind == 0;
        whereColumn->addWidget(Radio(this, where, whereGroup, IDC_OFFICE_CURRENT,
                                     excel ? "Insert into current worksheet"
                                           : "Insert into current slide"));
        whereColumn->addWidget(Radio(this, where, whereGroup, IDC_OFFICE_NEW,
                                     excel ? "Insert into new worksheet" : "Insert into new slide"));
        column->addWidget(where);
        if (!excel) {
            where->hide();
            auto* layout = new QComboBox(page);
            layout->addItems({"Current slide layout", "Fit capture to slide", "Large object",
                              "Title and object", "Title, text and object"});
            layout->setAccessibleName(QStringLiteral("Layout:"));
            SetDlgItem(IDC_OFFICE_LAYOUT, layout);
            layout->hide();
            column->addWidget(layout);
        }
    }
    column->addStretch(1);
    return EndSetUp(this);
}

void CPageOutputAccessoryOffice::DoDataExchange(CDataExchange* pDX)
{
    if (auto* word = dynamic_cast<CWordOptions*>(m_pOutput)) {
        DDX_Radio(pDX, {IDC_OFFICE_COPY, IDC_OFFICE_LINK}, word->m_bLinkToFile);
    } else if (auto* excel = dynamic_cast<CExcelOptions*>(m_pOutput)) {
        DDX_Radio(pDX, {IDC_OFFICE_COPY, IDC_OFFICE_LINK}, excel->m_bLinkToFile);
        DDX_Radio(pDX, {IDC_OFFICE_CURRENT, IDC_OFFICE_NEW}, excel->m_bNew);
    } else if (auto* ppt = dynamic_cast<CPPTOptions*>(m_pOutput)) {
        DDX_Radio(pDX, {IDC_OFFICE_COPY, IDC_OFFICE_LINK}, ppt->m_bLinkToFile);
        DDX_Radio(pDX, {IDC_OFFICE_CURRENT, IDC_OFFICE_NEW}, ppt->m_bNew);
        DDX_CBIndex(pDX, IDC_OFFICE_LAYOUT, ppt->m_nSlideLayout);
    }
}

// --- photo service ------------------------------------------------------------------------------

CPageOutputAccessoryFlickr::CPageOutputAccessoryFlickr()
    : CPageOutput(IDD_OUTPUT_FLICKR, IDS_PAGE_FLICKR)
{
}

CFlickrOptions* CPageOutputAccessoryFlickr::Options() const
{
    return dynamic_cast<CFlickrOptions*>(m_pOutput);
}

BOOL CPageOutputAccessoryFlickr::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel("Authorized:", page));
    account->addWidget(Label(this, page, IDC_FLICKR_USER, kNotAuthorized), 1);
    QPushButton* authorize = Button(this, page, IDC_FLICKR_AUTHORIZE, "Authori&zate...");
    QPushButton* logout = Button(this, page, IDC_FLICKR_LOGOUT, "&Logout");
    account->addWidget(authorize);
    account->addWidget(logout);
    column->addLayout(account);
    auto* form = new QFormLayout;
    AddEditRows(this, page, form,
                {{IDC_FLICKR_TITLE, "T&itle:"},
                 {IDC_FLICKR_DESC, "Des&cription:"},
                 {IDC_FLICKR_TAGS, "&Tags:"}});
    column->addLayout(form);
    auto* privacy = new QButtonGroup(page);
    auto* line = new QHBoxLayout;
    line->addWidget(Radio(this, page, privacy, IDC_FLICKR_PRIVATE, "Pri&vate"));
    line->addWidget(Radio(this, page, privacy, IDC_FLICKR_PUBLIC, "&Public"));
    column->addLayout(line);
    column->addWidget(Check(this, page, IDC_FLICKR_FRIEND, "Visible to f&riends"));
    column->addWidget(Check(this, page, IDC_FLICKR_FAMILY, "Visible to &family"));
    // The set and clipboard choices live as long as the page; the options do not store them.
    auto* set = new QComboBox(page);
    set->addItems({"[Don't add to a set]", "[New set...]"});
    set->setAccessibleName(QStringLiteral("Set"));
    SetDlgItem(IDC_FLICKR_SET, set);
    QObject::connect(set, &QComboBox::activated, set, [this](int index) { OnSetChanged(index); });
    auto* clipboard = new QComboBox(page);
    clipboard->addItems({"Don't copy to Clipboard", "Image URL", "Page URL", "HTML for image"});
    clipboard->setAccessibleName(QStringLiteral("Clipboard"));
    SetDlgItem(IDC_FLICKR_CLIPBOARD, clipboard);
    column->addWidget(set);
    column->addWidget(clipboard);
    column->addStretch(1);
    ApplyOnClick(this,
                 {IDC_FLICKR_PRIVATE, IDC_FLICKR_PUBLIC, IDC_FLICKR_FRIEND, IDC_FLICKR_FAMILY});
    QObject::connect(authorize, &QPushButton::clicked, authorize, [this] { OnAuthorize(); });
    QObject::connect(logout, &QPushButton::clicked, logout, [this] { OnLogout(); });
    return EndSetUp(this);
}

void CPageOutputAccessoryFlickr::ShowUser()
{
    CFlickrOptions* o = Options();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_FLICKR_USER)))
        label->setText(o && !o->m_strUser.isEmpty() ? o->m_strUser : kNotAuthorized);
}

void CPageOutputAccessoryFlickr::DoDataExchange(CDataExchange* pDX)
{
    CFlickrOptions* o = Options();
    if (!o)
        return;
    if (!pDX->m_bSaveAndValidate)
        ShowUser();
    DDX_Text(pDX, IDC_FLICKR_TITLE, o->m_strTitle);
    DDX_Text(pDX, IDC_FLICKR_DESC, o->m_strDescription);
    DDX_Text(pDX, IDC_FLICKR_TAGS, o->m_strTags);
    int isPublic = o->m_bPublic, isFriend = o->m_bFriend, isFamily = o->m_bFamily;
    DDX_Radio(pDX, {IDC_FLICKR_PRIVATE, IDC_FLICKR_PUBLIC}, isPublic);
    DDX_Check(pDX, IDC_FLICKR_FRIEND, isFriend);
    DDX_Check(pDX, IDC_FLICKR_FAMILY, isFamily);
    if (pDX->m_bSaveAndValidate) {
        o->m_bPublic = BYTE(isPublic == 1);
        o->m_bFriend = BYTE(isFriend != 0);
        o->m_bFamily = BYTE(isFamily != 0);
    }
}

void CPageOutputAccessoryFlickr::OnAuthorize()
{
    CFlickrOptions* o = Options();
    cppFlickr::Flickr* client = nullptr;
    if (!o || !LoadFlickrService(client) || !client)
        return;
    std::unique_ptr<cppFlickr::Flickr> owned(client);
    QString user, token;
    if (!FlickrSignIn(*owned, user, token))
        return; // cancelled: the account stays as it was
    if (user.isEmpty()) {
        OnLogout();
        return;
    }
    o->m_strUser = user;
    o->m_strToken = token;
    ShowUser();
}

void CPageOutputAccessoryFlickr::OnSetChanged(int index)
{
    auto* set = qobject_cast<QComboBox*>(GetDlgItem(IDC_FLICKR_SET));
    if (!set)
        return;
    if (index == 1) {
        CDlgCreateSet dlg(this);
        if (dlg.DoModal() == IDOK) {
            set->addItem(dlg.m_strTitle);
            set->setCurrentIndex(set->count() - 1);
        } else {
            set->setCurrentIndex(0);
        }
    }
    ApplyAndNotify();
}

void CPageOutputAccessoryFlickr::OnLogout()
{
    if (CFlickrOptions* o = Options())
        o->Logout();
    ShowUser();
}

// --- printer ------------------------------------------------------------------------------------

CPageOutputPrinter::CPageOutputPrinter() : CPageOutput(IDD_OUTPUT_PRINTER, IDS_PAGE_PRINTER) {}

BOOL CPageOutputPrinter::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    QPushButton* select = Button(this, page, IDC_PRINTER_SELECT, "&Select Printer...");
    column->addWidget(select, 0, Qt::AlignLeft);
    column->addStretch(1);
    QObject::connect(select, &QPushButton::clicked, select, [this] { OnSelectPrinter(); });
    return EndSetUp(this);
}

void CPageOutputPrinter::OnSelectPrinter()
{
    PostMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
}
