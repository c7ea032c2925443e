/*
 * Builds the option pages for sending a capture to a server, to mail, to the desktop, to another
 * program, to Flickr or to a printer, and moves their values to and from the output's options. A
 * page first describes its controls as a table of rows, has the kit build them, and then finishes
 * through one shared set-up step that shows the values and greys the page if it edits nothing. The
 * exchange finds the typed options by casting m_pOutput and does nothing when the cast gives null.
 * Most controls apply the page as soon as they are used, so the options follow the controls
 * without a separate save.
 */
#include "pages/OutputPages.h"

#include "outputs/CFTPClient.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Flickr.h"
#include "outputs/Ids.h"
#include "outputs/PasteApplications.h"
#include "pages/CDlgCreateSet.h"
#include "pages/CFTPBrowseForFileAndFolderDlg.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

using namespace pages_ids;

namespace {

// The page does not open the print set-up itself; it posts this command and leaves the work to
// whoever handles it.
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
// Used both when the label is built and by ShowUser, so the page reads the same before the first
// exchange and after a logout.
const QString kNotAuthorized = QStringLiteral("Not authorized");
const QString kPasswordsOverTlsOnly = QStringLiteral("Passwords only over TLS.");
const QString kPasswordsInTheClear = QStringLiteral("Passwords may go in clear.");

// One line of a form as AddEditRows takes it. A row that leaves out the last value is an ordinary
// edit.
struct EditRow
{
    int id;
    const char* label;
    // Chooses kit::Password over kit::Edit when the row is made.
    bool masked = false;
};

// Rows of a form, a label and an edit each; typing into one applies the page.
void AddEditRows(kit::Table& rows, CPageOutput* page, std::initializer_list<EditRow> edits)
{
    // Each entry becomes two controls, the label and the edit beside it, so four entries add eight
    // elements to the table. The action captures the page and not the row, because the braced list
    // lives only until the call ends.
    for (const EditRow& row : edits) {
        rows.push_back(kit::Label(row.label));
        rows.push_back((row.masked ? kit::Password(row.id) : kit::Edit(row.id)).Beside()
                           .Action([page] { page->ApplyAndNotify(); }));
    }
}

// The end of every page's set-up: the base's (the values shown), the controls in line with them,
// and the page greyed while it edits nothing.
BOOL EndSetUp(CPageOutput* page)
{
    // The qualified name calls the base's version directly. A plain virtual call would land in the
    // page's own OnInitDialog, which ends here again, and so recurse without end. The controls
    // must have been built by now.
    const BOOL result = page->CPageOutput::OnInitDialog();
    page->UpdateControls();
    // Last, and on the whole window: Qt greys the children of a disabled widget with it, whatever
    // their own conditions say.
    DisableUnboundOutputPage(page);
    return result;
}

// The server logon of the FTP and HTTP pages.
template <class Options>
void ExchangeLogon(CDataExchange* pDX, Options& o)
{
    // A template, so the two option classes need no common base, only these four member names.
    // Both pages must give their controls the FTP ids.
    DDX_Text(pDX, IDC_FTP_HOST, o.m_strHostname);
    DDX_Text(pDX, IDC_FTP_PORT, o.m_nHostPort);
    DDX_Text(pDX, IDC_FTP_USER, o.m_strUsername);
    DDX_Text(pDX, IDC_FTP_PASSWORD, o.m_strPassword);
}

} // namespace

// Sets the state both ways, so a call made after an output has been bound enables the page again.
// Without a window it does nothing.
void DisableUnboundOutputPage(CPageOutput* page)
{
    if (QWidget* window = page->GetSafeHwnd())
        window->setEnabled(page->m_pOutput != nullptr);
}

// --- FTP ----------------------------------------------------------------------------------------

CPageOutputFTP::CPageOutputFTP() : CPageOutput(IDD_OUTPUT_FTP, IDS_PAGE_FTP) {}

// Defined here and not inline, because deleting the client held by m_pClient needs the complete
// CFTPClient type, which this source includes.
CPageOutputFTP::~CPageOutputFTP() = default;

// Null in two cases, no output at all or an output of another type. Callers test for it before
// they touch a value.
CFTPOptions* CPageOutputFTP::Options() const
{
    return dynamic_cast<CFTPOptions*>(m_pOutput);
}

BOOL CPageOutputFTP::OnInitDialog()
{
    auto apply = [this] { ApplyAndNotify(); };
    // "Anonymous" only for the user "anonymous"; the firewall controls only with "Firewall".
    auto firewall = [this] {
        // Asked for afresh on each evaluation; a pointer captured while the page is built would go
        // stale if the page were given another output.
        CFTPOptions* o = Options();
        return o && o->m_bFirewall != 0;
    };
    // The "Server" group opened here is closed by a kit::End in the next insertion, after the
    // notice. Each Group and Panel needs its own End, even where the rows are added in several
    // steps.
    kit::Table rows = {kit::Group("Server")};
    AddEditRows(rows, this,
                {{IDC_FTP_HOST, "Server"},
                 {IDC_FTP_PORT, "Port"},
                 {IDC_FTP_USER, "User"},
                 {IDC_FTP_PASSWORD, "Password", true},
                 {IDC_FTP_ACCOUNT, "Account"}});
    rows.insert(rows.end(), {
            kit::Panel().Span(2),
                kit::Button(IDC_FTP_ANONYMOUS, "Anonymous").Action(apply).EnableWhen([this] {
                    CFTPOptions* o = Options();
                    return o && o->m_strUsername == QLatin1String("anonymous");
                }),
                kit::Check(IDC_FTP_PASSIVE, "Passive Mode").Beside(),
                kit::Stretch().Beside(),
            kit::End(),
            kit::Check(IDC_FTP_ALLOW_PLAIN, "Allow plain FTP (no TLS)").Span(2).Action(apply),
            // What the choice means, said in either state: one line that never wraps, as wide as
            // the longer text, so the page is made wide enough to show either whole.
            kit::Label(IDC_FTP_PLAIN_NOTICE, kPasswordsOverTlsOnly).Span(2).Setup([](QLabel* note) {
                const QFontMetrics metrics = note->fontMetrics();
                note->setMinimumWidth(std::max(metrics.horizontalAdvance(kPasswordsOverTlsOnly),
                                               metrics.horizontalAdvance(kPasswordsInTheClear)));
            }),
        kit::End(),
        kit::Group(QString()),
            kit::Check(IDC_FTP_FIREWALL, "Firewall").Span(2).Action(apply),
    });
    AddEditRows(rows, this,
                {{IDC_FTP_FW_HOST, "Host"},
                 {IDC_FTP_FW_PORT, "Port"},
                 {IDC_FTP_FW_USER, "User"},
                 {IDC_FTP_FW_PASSWORD, "Password", true}});
    // AddEditRows sets no conditions, so the firewall edits are picked out by id afterwards. This
    // has to happen before the table is moved into kit::Build.
    for (kit::Control& row : rows)
        if (row.id == IDC_FTP_FW_HOST || row.id == IDC_FTP_FW_PORT || row.id == IDC_FTP_FW_USER
            || row.id == IDC_FTP_FW_PASSWORD)
            row.EnableWhen(firewall);
    // The firewall type is stored as the index of the combo's entry, so the order of
    // FirewallSchemeNames() is the meaning of the saved number.
    rows.insert(rows.end(), {
            kit::Label("Type"),
            kit::Combo(IDC_FTP_FW_TYPE, FirewallSchemeNames()).Beside().EnableWhen(firewall),
        kit::End(),
        kit::Group("Remote Folder"),
            kit::Edit(IDC_OUT_FOLDER, "Remote Folder").Action(apply),
            kit::Button(IDC_OUT_BROWSE, "&Browse").Beside().Action([this] { OnBrowse(); }),
        kit::End(),
        kit::Stretch(),
    });
    kit::Build(this, std::move(rows));
    return EndSetUp(this);
}

void CPageOutputFTP::DoDataExchange(CDataExchange* pDX)
{
    // The calls below serve both directions: the exchange object decides whether a control is
    // filled from the option or the option taken from the control.
    CFTPOptions* o = Options();
    if (!o)
        return;
    ExchangeLogon(pDX, *o);
    DDX_Text(pDX, IDC_FTP_ACCOUNT, o->m_strAccount);
    DDX_Check(pDX, IDC_FTP_PASSIVE, o->m_bPassive);
    DDX_Check(pDX, IDC_FTP_ALLOW_PLAIN, o->m_bAllowPlainFtp);
    DDX_Check(pDX, IDC_FTP_FIREWALL, o->m_bFirewall);
    DDX_Text(pDX, IDC_FTP_FW_HOST, o->m_strFirewallHostname);
    DDX_Text(pDX, IDC_FTP_FW_PORT, o->m_nFirewallPort);
    DDX_Text(pDX, IDC_FTP_FW_USER, o->m_strFirewallUsername);
    DDX_Text(pDX, IDC_FTP_FW_PASSWORD, o->m_strFirewallPassword);
    DDX_CBIndex(pDX, IDC_FTP_FW_TYPE, o->m_nFirewallType);
    DDX_Text(pDX, IDC_OUT_FOLDER, o->m_strRemoteFullPath);
}

// Brings the notice in line with the stored flag and not with the check box, so it is right only
// once an exchange has taken the click over. EndSetUp calls it after the base has shown the
// values.
void CPageOutputFTP::UpdateControls()
{
    CFTPOptions* o = Options();
    if (auto* notice = qobject_cast<QLabel*>(GetDlgItem(IDC_FTP_PLAIN_NOTICE)); notice && o)
        notice->setText(o->m_bAllowPlainFtp ? kPasswordsInTheClear : kPasswordsOverTlsOnly);
}

void CPageOutputFTP::OnBrowse()
{
    CFTPOptions* o = Options();
    // A held client also marks browsing as under way. Login and the dialog may let events through,
    // and a second click then returns here and leaves the connection in use alone.
    if (!o || m_pClient)
        return;
    m_pClient = std::make_unique<CFTPClient>();
    CFTPLogonInfo info;
    o->GetLogonInfo(info);
    if (!m_pClient->Login(info, o->m_bPassive != 0)) {
        // The text is copied before the client that holds it is destroyed. Resetting m_pClient
        // also lifts the mark that would block the next click.
        const QString why = m_pClient->LastError();
        m_pClient.reset();
        if (!why.isEmpty()) // empty: the user cancelled
            AskMessage(LoadStringText(outputids::IDS_FTP_LOGON_FAILED) + QStringLiteral("\n\n") +
                           why,
                       MB_OK | MB_ICONERROR);
        return;
    }
    // The dialog works on the logged-in client by reference, so logging out and releasing it wait
    // until exec has returned, whether the user accepted or cancelled.
    CFTPBrowseForFileAndFolderDlg dlg(*m_pClient, o->m_strRemoteFullPath, GetSafeHwnd());
    if (dlg.exec() == QDialog::Accepted) {
        // The path goes into the edit and not straight into the options, so the apply that follows
        // takes it over just like typed text.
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
    kit::Table rows;
    // The FTP page's ids are used on purpose: ExchangeLogon looks the controls up by them.
    AddEditRows(rows, this,
                {{IDC_FTP_HOST, "HTTP serve&r:"},
                 {IDC_FTP_PORT, "P&ort:"},
                 {IDC_FTP_USER, "User &name:"},
                 {IDC_FTP_PASSWORD, "Pass&word:", true}});
    // Hidden, but needed: DoDataExchange moves m_strRemotePath through this edit in both
    // directions.
    rows.insert(rows.end(), {kit::Edit(IDC_OUT_FOLDER, "Remote path").Hidden(), kit::Stretch()});
    kit::Build(this, std::move(rows));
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
    auto apply = [this] { ApplyAndNotify(); };
    // The five edits only with "Don't prompt".
    auto preset = [this] {
        CMailOptions* o = Options();
        // 1 is the index of the "Don't prompt" radio in the list DoDataExchange passes, so the two
        // must change together.
        return o && o->m_bDontPrompt == 1;
    };
    kit::Table rows = {
        kit::Radio(IDC_MAIL_PROMPT, "&Prompt each time for e-mail settings").Span(2).Action(apply),
        kit::Radio(IDC_MAIL_PRESET, "&Don't prompt. Use preset e-mail defaults").Span(2).Action(apply),
    };
    AddEditRows(rows, this,
                {{IDC_MAIL_FROM, "&FROM:"},
                 {IDC_MAIL_TO, "&TO:"},
                 {IDC_MAIL_CC, "&CC:"},
                 {IDC_MAIL_SUBJECT, "Message &Subject:"}});
    // At this point the table's single-line edits are the four just added. The body comes later
    // and carries its own condition.
    for (kit::Control& row : rows)
        if (row.kind == kit::Kind::Edit)
            row.EnableWhen(preset);
    // These become grid rows 6 and 7: the two radios take 0 and 1, and the four labelled edits 2
    // to 5. The stretch set after the build names row 7, so a row added above the body needs that
    // number raised.
    rows.insert(rows.end(), {
        kit::Label("Message &Body:").Span(2),
        kit::MultiLine(IDC_MAIL_BODY).Span(2).EnableWhen(preset).Action(apply),
    });
    kit::Build(this, std::move(rows));
    // The body takes the height the page has to spare.
    static_cast<QGridLayout*>(GetSafeHwnd()->layout())->setRowStretch(7, 1);
    return EndSetUp(this);
}

void CPageOutputMail::DoDataExchange(CDataExchange* pDX)
{
    CMailOptions* o = Options();
    if (!o)
        return;
    // The flag receives the index of the ticked radio: 0 for prompting, 1 for the preset values.
    DDX_Radio(pDX, {IDC_MAIL_PROMPT, IDC_MAIL_PRESET}, o->m_bDontPrompt);
    DDX_Text(pDX, IDC_MAIL_FROM, o->m_strName);
    DDX_Text(pDX, IDC_MAIL_TO, o->m_strTO);
    DDX_Text(pDX, IDC_MAIL_CC, o->m_strCC);
    DDX_Text(pDX, IDC_MAIL_SUBJECT, o->m_strSubject);
    // The multi-line body is exchanged by hand. On loading it is set only if the text differs,
    // since setPlainText resets the cursor and the undo history; without the test, a reload during
    // typing would throw the cursor back to the start.
    if (auto* body = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_MAIL_BODY))) {
        if (pDX->m_bSaveAndValidate)
            o->m_strMessage = body->toPlainText();
        else if (body->toPlainText() != o->m_strMessage)
            body->setPlainText(o->m_strMessage);
    }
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
    auto apply = [this] { ApplyAndNotify(); };
    kit::Build(this, {
        kit::Group(QString()),
            kit::Radio(IDC_WALL_CENTERED, "Centered").Action(apply),
            kit::Radio(IDC_WALL_TILED, "Tiled").Action(apply),
            kit::Radio(IDC_WALL_STRETCHED, "Stretched").Action(apply),
        kit::End(),
        kit::Stretch(),
    });
    return EndSetUp(this);
}

// The stored number is the index in this list: 0 centered, 1 tiled, 2 stretched. Reordering it
// would change what saved profiles mean.
void CPageOutputWallpaper::DoDataExchange(CDataExchange* pDX)
{
    if (CWallpaperOptions* o = Options())
        DDX_Radio(pDX, {IDC_WALL_CENTERED, IDC_WALL_TILED, IDC_WALL_STRETCHED},
                  o->m_nWallpaperOutput);
}

// --- window -------------------------------------------------------------------------------------

namespace {

// The radio of each program, in the order of the stored "MSOfficeWindow" values.
constexpr std::initializer_list<int> kAppRadioIds = {
    IDC_APP_WORD,   IDC_APP_EXCEL,     IDC_APP_OUTLOOK, IDC_APP_POWERPOINT, IDC_APP_ACCESS,
    IDC_APP_FRONTPAGE, IDC_APP_VISIO, IDC_APP_ONENOTE, IDC_APP_PHOTOSHOP};

// The position here is the stored SelectionMethod, so "Special Window" is 4. New choices belong at
// the end, and the captions in OnInitDialog must keep the same order and number.
constexpr std::initializer_list<int> kSelectionRadios = {IDC_WIN_STATIC, IDC_WIN_DYNAMIC,
                                                         IDC_WIN_LIST, IDC_WIN_ACTIVE,
                                                         IDC_WIN_SPECIAL};
} // namespace

CPageOutputWindow::CPageOutputWindow() : CPageOutput(IDD_OUTPUT_WINDOW, IDS_PAGE_WINDOW) {}

CWindowOptions* CPageOutputWindow::Options() const
{
    return dynamic_cast<CWindowOptions*>(m_pOutput);
}

BOOL CPageOutputWindow::OnInitDialog()
{
    auto apply = [this] { ApplyAndNotify(); };
    // The application radios only with "Special Window".
    auto special = [this] {
        CWindowOptions* o = Options();
        // 4 is the index of IDC_WIN_SPECIAL in kSelectionRadios.
        return o && o->SelectionMethod == 4;
    };
    // Read in step with kSelectionRadios by a running index; an id without a caption here would
    // read past the end of the array.
    const char* const texts[] = {"&Static Selection", "&Dynamic Selection", "&Window List",
                                 "&Active Window", "S&pecial Window"};
    kit::Table rows = {kit::Group("Selection")};
    int i = 0;
    for (int id : kSelectionRadios)
        rows.push_back(kit::Radio(id, texts[i++]).Action(apply));
    rows.insert(rows.end(), {kit::End(), kit::Group(QString())});
    // The programs the desktop has, one to a row; one it lacks only while a stored profile names it.
    for (const PasteApplication& application : PasteApplications()) {
        // The page is narrower than a lacking program's caption on one line: its reason goes on
        // a line of its own, and the tip says it on one.
        const QString caption = PasteApplicationCaption(application.kind);
        // The program's kind is the index into kAppRadioIds, so kind 1 gives IDC_APP_EXCEL; it
        // must lie between 0 and 8. The replacement works on a copy because QString::replace
        // changes the string itself, and the tip still needs the caption on one line.
        kit::Control radio =
            kit::Radio(std::data(kAppRadioIds)[application.kind],
                       application.available ? caption : QString(caption).replace(" (", "\n("))
                .Action(apply)
                .EnableWhen(special);
        // A program the desktop lacks starts hidden and appears only while the options name it, so
        // a stored choice stays visible. The kind is captured by value because the condition is
        // evaluated after the loop has ended.
        if (!application.available) {
            radio.Tip(caption);
            radio.Hidden().ShowWhen([this, kind = application.kind] {
                CWindowOptions* o = Options();
                return o && o->MSOfficeWindow == kind;
            });
        }
        rows.push_back(radio);
    }
    // The slider and the spin box write the edit; a user's move of either is an edit.
    auto moved = [this](int from) {
        // Makes the handler for one of the two controls. It looks them up by id when it runs,
        // since none of them exists yet while the table is being put together.
        return [this, from] {
            auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_WIN_DELAY_EDIT));
            QWidget* control = GetDlgItem(from);
            // QSpinBox and QSlider each have their own value() with no common base that offers it,
            // hence the two casts.
            int value = 0;
            if (auto* spin = qobject_cast<QSpinBox*>(control))
                value = spin->value();
            else if (auto* slider = qobject_cast<QSlider*>(control))
                value = slider->value();
            // Ends the round trip between the controls. If the slider moves to 500, the edit gets
            // "500" and the page is applied; a further notice with 500 finds the text equal and
            // stops here.
            if (!edit || edit->text() == QString::number(value))
                return;
            edit->setText(QString::number(value));
            ApplyAndNotify();
        };
    };
    rows.insert(rows.end(), {
        kit::End(),
        kit::Panel(),
            // The label, the number and the slider each on a row: on one they did not fit the page.
            kit::Label("Paste &Delay (ms):"),
            kit::Edit(IDC_WIN_DELAY_EDIT, "Paste Delay (ms):").MaxWidth(70).Action(apply),
            kit::Spin(IDC_WIN_DELAY_SPIN, 0, 6000, "Paste Delay spin").Beside().Action(moved(IDC_WIN_DELAY_SPIN)),
            kit::Slider(IDC_WIN_DELAY_SLIDER, 0, 6000, "Paste Delay slider").Action(moved(IDC_WIN_DELAY_SLIDER)),
        kit::End(),
        kit::Stretch(),
    });
    // The 0 to 6000 of the spin box and the slider above must match the limits checked in
    // DoDataExchange.
    kit::Build(this, std::move(rows));
    return EndSetUp(this);
}

void CPageOutputWindow::DoDataExchange(CDataExchange* pDX)
{
    CWindowOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, kSelectionRadios, o->SelectionMethod);
    DDX_Radio(pDX, kAppRadioIds, o->MSOfficeWindow);
    // Exchanged through a local, so that a number outside the range never reaches the options:
    // typing 7000 fails the check and DelaySeconds keeps its old value. The two radio choices
    // above have been taken over by then. Despite the member's name, the page labels the number in
    // milliseconds.
    int delay = o->DelaySeconds;
    DDX_Text(pDX, IDC_WIN_DELAY_EDIT, delay);
    DDV_MinMaxInt(pDX, delay, 0, 6000);
    if (pDX->m_bFailed)
        return;
    o->DelaySeconds = delay;
    auto* spin = qobject_cast<QSpinBox*>(GetDlgItem(IDC_WIN_DELAY_SPIN));
    auto* slider = qobject_cast<QSlider*>(GetDlgItem(IDC_WIN_DELAY_SLIDER));
    // Signals stay blocked to the end of the function. Otherwise setting the two values would run
    // the handlers meant for the user's moves and apply the page from within an exchange.
    const QSignalBlocker quietSpin(spin), quietSlider(slider);
    spin->setValue(delay);
    slider->setValue(delay);
}

// --- Office -------------------------------------------------------------------------------------

namespace {

// Kind 0 is Excel and 1 is Word; any other value counts as PowerPoint. OfficeCaption and
// OnInitDialog read the number in the same way.
UINT OfficeTemplate(int kind)
{
    return kind == 0 ? IDD_OUTPUT_EXCEL : kind == 1 ? IDD_OUTPUT_WORD : IDD_OUTPUT_POWERPOINT;
}

UINT OfficeCaption(int kind)
{
    return kind == 0 ? IDS_PAGE_EXCEL : kind == 1 ? IDS_PAGE_WORD : IDS_PAGE_POWERPOINT;
}

} // namespace

// The base is constructed before OfficeKind is set, so the template and the caption are worked out
// from the parameter.
CPageOutputAccessoryOffice::CPageOutputAccessoryOffice(int officeKind)
    : CPageOutput(OfficeTemplate(officeKind), OfficeCaption(officeKind)), OfficeKind(officeKind)
{
}

BOOL CPageOutputAccessoryOffice::OnInitDialog()
{
    auto apply = [this] { ApplyAndNotify(); };
    const char* copyText = OfficeKind == 0   ? "Copy into workbook"
                           : OfficeKind == 1 ? "Copy into document"
                                             : "Copy into presentation";
    kit::Table rows = {
        kit::Group(QString()),
            kit::Radio(IDC_OFFICE_COPY, copyText).Action(apply),
            kit::Radio(IDC_OFFICE_LINK, "Link to file"),
        kit::End(),
    };
    // Word offers no choice of place, and its branch of the exchange moves the link flag alone.
    if (OfficeKind != 1) {
        const bool excel = OfficeKind == 0;
        // For PowerPoint the group is built but hidden, so the exchange of m_bNew still has its
        // radios to work with.
        kit::Control where = kit::Group(QString());
        if (!excel)
            where.Hidden();
        rows.insert(rows.end(), {
            where,
                kit::Radio(IDC_OFFICE_CURRENT, excel ? "Insert into current worksheet" : "Insert into current slide"),
                kit::Radio(IDC_OFFICE_NEW, excel ? "Insert into new worksheet" : "Insert into new slide"),
            kit::End(),
        });
        // Hidden as well. The index of the entry is the stored m_nSlideLayout, 0 for "Current
        // slide layout" up to 4 for "Title, text and object".
        if (!excel)
            rows.push_back(kit::Combo(IDC_OFFICE_LAYOUT,
                                      {"Current slide layout", "Fit capture to slide", "Large object",
                                       "Title and object", "Title, text and object"},
                                      "Layout:")
                               .Hidden());
    }
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return EndSetUp(this);
}

void CPageOutputAccessoryOffice::DoDataExchange(CDataExchange* pDX)
{
    // The branch follows the real type of the output and not OfficeKind, so the page must be built
    // with the kind that fits its output. With no output, none of the casts succeeds and nothing
    // is moved.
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
    auto apply = [this] { ApplyAndNotify(); };
    kit::Table rows = {
        kit::Panel().Span(2),
            kit::Label("Authorized:"),
            kit::Label(IDC_FLICKR_USER, kNotAuthorized).Beside(),
            kit::Button(IDC_FLICKR_AUTHORIZE, "Authori&zate...").Beside().Action([this] { OnAuthorize(); }),
            kit::Button(IDC_FLICKR_LOGOUT, "&Logout").Beside().Action([this] { OnLogout(); }),
        kit::End(),
    };
    AddEditRows(rows, this,
                {{IDC_FLICKR_TITLE, "T&itle:"},
                 {IDC_FLICKR_DESC, "Des&cription:"},
                 {IDC_FLICKR_TAGS, "&Tags:"}});
    rows.insert(rows.end(), {
        kit::Panel().Span(2),
            kit::Radio(IDC_FLICKR_PRIVATE, "Pri&vate").Action(apply),
            kit::Radio(IDC_FLICKR_PUBLIC, "&Public").Beside().Action(apply),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Check(IDC_FLICKR_FRIEND, "Visible to f&riends").Span(2).Action(apply),
        kit::Check(IDC_FLICKR_FAMILY, "Visible to &family").Span(2).Action(apply),
        // The set and clipboard choices live as long as the page; the options do not store them.
        kit::Combo(IDC_FLICKR_SET, {"[Don't add to a set]", "[New set...]"}, "Set").Span(2).Action([this] {
            // The combo is looked up when the choice is made, as it does not exist yet while this
            // table is written.
            if (auto* set = qobject_cast<QComboBox*>(GetDlgItem(IDC_FLICKR_SET)))
                OnSetChanged(set->currentIndex());
        }),
        kit::Combo(IDC_FLICKR_CLIPBOARD, {"Don't copy to Clipboard", "Image URL", "Page URL", "HTML for image"},
                   "Clipboard").Span(2),
        kit::Stretch(),
    });
    kit::Build(this, std::move(rows));
    // The user's name takes the width the account line has to spare.
    if (QWidget* user = GetDlgItem(IDC_FLICKR_USER))
        user->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return EndSetUp(this);
}

void CPageOutputAccessoryFlickr::ShowUser()
{
    CFlickrOptions* o = Options();
    // An empty user name is what marks the account as signed out; missing options show the same
    // text.
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_FLICKR_USER)))
        label->setText(o && !o->m_strUser.isEmpty() ? o->m_strUser : kNotAuthorized);
}

void CPageOutputAccessoryFlickr::DoDataExchange(CDataExchange* pDX)
{
    CFlickrOptions* o = Options();
    if (!o)
        return;
    // The account is a label, so it is only shown. Saving does not read it back; OnAuthorize and
    // OnLogout are what change it.
    if (!pDX->m_bSaveAndValidate)
        ShowUser();
    DDX_Text(pDX, IDC_FLICKR_TITLE, o->m_strTitle);
    DDX_Text(pDX, IDC_FLICKR_DESC, o->m_strDescription);
    DDX_Text(pDX, IDC_FLICKR_TAGS, o->m_strTags);
    // The options hold these flags as bytes while the exchange works on int variables, so they
    // pass through locals. Private is the first radio, which makes index 1 public.
    int isPublic = o->m_bPublic, isFriend = o->m_bFriend, isFamily = o->m_bFamily;
    DDX_Radio(pDX, {IDC_FLICKR_PRIVATE, IDC_FLICKR_PUBLIC}, isPublic);
    DDX_Check(pDX, IDC_FLICKR_FRIEND, isFriend);
    DDX_Check(pDX, IDC_FLICKR_FAMILY, isFamily);
    // Written back only on saving. Whatever is not exactly 1 counts as private, so a state with
    // neither radio ticked does not publish anything.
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
    // The order matters: without options the service is not loaded at all, and the client is
    // looked at only after loading has succeeded.
    if (!o || !LoadFlickrService(client) || !client)
        return;
    // Owned from here on, so each of the returns below releases the client.
    std::unique_ptr<cppFlickr::Flickr> owned(client);
    QString user, token;
    if (!FlickrSignIn(*owned, user, token))
        return; // cancelled: the account stays as it was
    // A sign-in that ends without a user name is treated as a sign-out: the stored account is
    // dropped and not left half replaced.
    if (user.isEmpty()) {
        OnLogout();
        return;
    }
    // The name and the token belong together and are replaced together, after the sign-in has
    // succeeded.
    o->m_strUser = user;
    o->m_strToken = token;
    ShowUser();
}

void CPageOutputAccessoryFlickr::OnSetChanged(int index)
{
    auto* set = qobject_cast<QComboBox*>(GetDlgItem(IDC_FLICKR_SET));
    if (!set)
        return;
    // Index 1 is "[New set...]", an entry that acts as a command. On OK the new title goes to the
    // end and is selected: with two entries before, it gets index 2. On cancel the choice falls
    // back to 0, so the command entry does not stay selected. A nested call set off by either
    // change brings an index other than 1 and opens no second dialog.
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
    // The label is refreshed even without options, and then reads "Not authorized".
    if (CFlickrOptions* o = Options())
        o->Logout();
    ShowUser();
}

// --- printer ------------------------------------------------------------------------------------

CPageOutputPrinter::CPageOutputPrinter() : CPageOutput(IDD_OUTPUT_PRINTER, IDS_PAGE_PRINTER) {}

BOOL CPageOutputPrinter::OnInitDialog()
{
    // The page has nothing to exchange: its one button starts a command, and no printer is kept
    // here.
    kit::Build(this, {
        kit::Button(IDC_PRINTER_SELECT, "&Select Printer...").Align(Qt::AlignLeft)
            .Action([this] { OnSelectPrinter(); }),
        kit::Stretch(),
    });
    return EndSetUp(this);
}

void CPageOutputPrinter::OnSelectPrinter()
{
    // Posted, not sent: the command waits in the queue and is handled after the button's click
    // handler has returned.
    PostMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
}
