/*
 * Runs two forms over one name template, picked by the template id: the caption form, with its
 * naming method, and the capture folder form. Both end in the same component rows (prefix, date
 * and time, number), which other windows can also build with NameComponentRows and refresh with
 * RefreshNameComponentRows. A change in a control reaches OnChanged, which reads the controls into
 * m_Template and then updates the enabled states and the sample name. Actions that ask for it are
 * ignored until OnInitDialog sets Initialized.
 */
#include "pages/CDlgFilterCaption.h"

#include "capture/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPEdit.h"
#include "settings/DataFolder.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// Label i stands in front of the text that format i produces, so the order must follow the format
// numbers. A list shorter than the count would still compile and leave null labels at the end.
const char* const kDateLabels[DateFormatCount] = {
    "Default(Date)->",      "weekday month name->", "weekday month short->", "current locale->",
    "yyyy-M-d->",           "yy-M-d->",             "yy-MM-dd->",            "yyyy-MM-dd->",
    "yyyy MM dd->",         "dddd yyyy MM dd->",    "dd yyyy MM d->"};
const char* const kTimeLabels[TimeFormatCount] = {"H-mm-s->", "HH-mm-ss->", "tt h:mm:ss->",
                                                   "tt hh:mm:ss->"};

// Adds one row per format, in number order, so a row's index is the format number that the combo's
// binding exchanges. Mode 0 varies the date format and mode 1 the time format; a fresh stamp for
// each row supplies the sample text behind the label.
void FillFormatCombo(QComboBox* combo, int mode, int count, const char* const* labels)
{
    combo->clear();
    for (int i = 0; i < count; ++i) {
        CNameTemplateComponentDateAndTime stamp;
        stamp.Mode = mode;
        (mode == 0 ? stamp.DateFormat : stamp.TimeFormat) = i;
        QString text;
        stamp.GetText(text);
        combo->addItem(QString::fromLatin1(labels[i]) + text);
    }
}

} // namespace

void FillDateFormatCombo(QComboBox* combo)
{
    FillFormatCombo(combo, 0, DateFormatCount, kDateLabels);
}

void FillTimeFormatCombo(QComboBox* combo)
{
    FillFormatCombo(combo, 1, TimeFormatCount, kTimeLabels);
}

CDlgFilterCaption::CDlgFilterCaption(CWnd* pParent) : CDlgFilterCaption(IDD_FILTER_CAPTION, pParent) {}

CDlgFilterCaption::CDlgFilterCaption(UINT nIDTemplate, CWnd* pParent)
    : CBCGPDialog(nIDTemplate, pParent), m_nTemplateId(nIDTemplate),
      m_nFolderId(captureids::IDS_CAPTURE_FOLDER)
{
}

// Builds the component rows for wnd, with positions counted inside the group the caller has left
// open. tmpl is called at each exchange rather than once, so the template may be replaced or be
// absent in between. changed receives true from controls whose action should wait until the window
// is ready, and false from those that report at once. The rows keep wnd and both functions for
// later actions.
kit::Table NameComponentRows(CWnd* wnd, std::function<CNameTemplate*()> tmpl,
                             std::function<void(bool)> changed)
{
    auto now = [changed] { changed(false); };
    auto onceReady = [changed] { changed(true); };
    // Turns a member accessor into a function that finds the template when called and gives null
    // when there is none.
    auto field = [tmpl](auto member) {
        return [tmpl, member] {
            CNameTemplate* t = tmpl();
            return t ? member(*t) : nullptr;
        };
    };
    auto enabled = [field](int slot) {
        return kit::Checked(field([slot](CNameTemplate& t) { return &t.ComponentEnabled[size_t(slot)]; }));
    };
    // The spin box follows the number; a refused number leaves the counter as it was.
    auto start = [wnd, tmpl](CDataExchange* pDX, int id) {
        CNameTemplate* t = tmpl();
        if (!t)
            return;
        int value = t->Number().m_nCounter;
        DDX_Text(pDX, id, value);
        if (pDX->m_bFailed)
            return;
        t->Number().m_nCounter = value;
        if (!pDX->m_bSaveAndValidate)
            if (auto* spin = qobject_cast<QSpinBox*>(wnd->GetDlgItem(IDC_CAPTION_START_SPIN))) {
                // Without the blocker, setting the spin box would run its action, which rewrites
                // the edit and reports a change in the middle of the exchange.
                const QSignalBlocker quiet(spin);
                spin->setValue(value);
            }
    };
    QStringList digits;
    for (int d = 1; d <= 9; ++d)
        digits << QString::number(d);
    return {
        kit::Check(IDC_CAPTION_PREFIX, "Prefix").At(0, 0).Bind(enabled(CNameTemplate::SlotPrefix)).Action(onceReady),
        kit::Label("Text:").At(0, 1),
        kit::Edit(IDC_CAPTION_PREFIX_TEXT).At(0, 2, 1, 3)
            .Bind(kit::Text(field([](CNameTemplate& t) { return &t.Prefix().m_strPrefix; }))).Action(onceReady),
        kit::Check(IDC_CAPTION_DATETIME, "Date/Time").At(1, 0).Bind(enabled(CNameTemplate::SlotDateAndTime)).Action(onceReady),
        kit::Radio(IDC_CAPTION_DATE, "Date").At(1, 1)
            .Bind(kit::Choice(field([](CNameTemplate& t) { return &t.DateAndTime().Mode; }))).Action(now),
        kit::Radio(IDC_CAPTION_TIME, "Time").At(1, 2).Action(now),
        kit::Radio(IDC_CAPTION_DATE_TIME, "Date Time").At(1, 3).Action(now),
        kit::Radio(IDC_CAPTION_TIME_DATE, "Time Date").At(1, 4).Action(now),
        kit::Label("Date Format:").At(2, 1),
        kit::Combo(IDC_CAPTION_DATE_FORMAT).At(2, 2, 1, 3)
            .Bind(kit::Index(field([](CNameTemplate& t) { return &t.DateAndTime().DateFormat; })))
            .Action(now).Setup([](QComboBox* combo) { FillDateFormatCombo(combo); }),
        kit::Label("Time Format:").At(3, 1),
        kit::Combo(IDC_CAPTION_TIME_FORMAT).At(3, 2, 1, 3)
            .Bind(kit::Index(field([](CNameTemplate& t) { return &t.DateAndTime().TimeFormat; })))
            .Action(now).Setup([](QComboBox* combo) { FillTimeFormatCombo(combo); }),
        kit::Check(IDC_CAPTION_NUMBER, "Automatic Number").At(4, 0).Bind(enabled(CNameTemplate::SlotNumber)).Action(onceReady),
        kit::Label("Start at:").At(4, 1),
        kit::Edit(IDC_CAPTION_START).At(4, 2).Bind(kit::Exchange(start)).Action(onceReady),
        kit::Spin(IDC_CAPTION_START_SPIN, 0, INT_MAX, "Start at spin").At(4, 3).Action([wnd, changed] {
            // Only the edit is bound to the counter, so the spin box's value goes into the edit
            // first and the reported change then reads it from there.
            auto* spin = qobject_cast<QSpinBox*>(wnd->GetDlgItem(IDC_CAPTION_START_SPIN));
            qobject_cast<QLineEdit*>(wnd->GetDlgItem(IDC_CAPTION_START))->setText(QString::number(spin->value()));
            changed(true);
        }),
        kit::Combo(IDC_CAPTION_DIGITS, digits, "Digits").At(4, 4)
            .Bind(kit::Index(field([](CNameTemplate& t) { return &t.Number().m_nDigits; }))).Action(onceReady),
    };
}

// Sets which component controls can be used and shows the sample name. The three check boxes
// follow automatic alone; the controls behind them also need their own component ticked. With
// automatic false, keepDateTime decides whether the date and time radios and combos are left as
// they are or disabled.
void RefreshNameComponentRows(CWnd* wnd, const CNameTemplate& t, bool automatic, bool keepDateTime)
{
    // Controls the window doesn't have are skipped, so the function also serves a window with only
    // some of the rows.
    auto enable = [wnd](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget* control = wnd->GetDlgItem(id))
                control->setEnabled(on);
    };
    enable({IDC_CAPTION_PREFIX, IDC_CAPTION_NUMBER, IDC_CAPTION_DATETIME}, automatic);
    enable({IDC_CAPTION_PREFIX_TEXT}, automatic && t.ComponentEnabled[CNameTemplate::SlotPrefix]);
    enable({IDC_CAPTION_DIGITS, IDC_CAPTION_START, IDC_CAPTION_START_SPIN},
           automatic && t.ComponentEnabled[CNameTemplate::SlotNumber]);
    // With automatic and keepDateTime both true the block runs and follows the Date/Time tick;
    // with automatic false and keepDateTime true it is skipped; with both false it disables all
    // six.
    if (automatic || !keepDateTime)
        enable({IDC_CAPTION_DATE, IDC_CAPTION_TIME, IDC_CAPTION_DATE_TIME, IDC_CAPTION_TIME_DATE,
                IDC_CAPTION_DATE_FORMAT, IDC_CAPTION_TIME_FORMAT},
               automatic && t.ComponentEnabled[CNameTemplate::SlotDateAndTime] != 0);
    QString sample;
    t.PreviewName(sample);
    if (auto* edit = qobject_cast<QLineEdit*>(wnd->GetDlgItem(IDC_CAPTION_SAMPLE)))
        edit->setText(sample);
}

// Gives the naming method rows and leaves the last group open on purpose: OnInitDialog adds the
// component rows to it and then closes it.
kit::Table CDlgFilterCaption::CaptionRows()
{
    // The components of the template are found anew at each exchange: the caller may copy another in.
    CNameTemplate& t = m_Template;
    auto changed = [this] { OnChanged(false); };
    // A method outside the three radios (3, an older fixed name) stays unless one is ticked.
    auto method = [&t](CDataExchange* pDX, int, std::span<const int> ids) {
        // The radios stand for 0 (ask), 1 (fixed) and 2 (automatic), the numbers RefreshControls
        // tests. Saving with none ticked gives -1, which the check below keeps out of the
        // template.
        int ticked = t.FileNamingMethod;
        DDX_Radio(pDX, ids, ticked);
        if (pDX->m_bSaveAndValidate && ticked >= 0)
            t.FileNamingMethod = ticked;
    };
    return {
        kit::Group(QString()),
            kit::Radio(IDC_CAPTION_ASK, "As&k for caption").At(0, 0).Bind(method).Action(changed),
            kit::Radio(IDC_CAPTION_FIXED, "&Fixed caption").At(1, 0).Action(changed),
            kit::Edit(IDC_CAPTION_FIXED_TEXT, "Fixed caption text").At(1, 1).Bind(kit::Text(t.Filename)),
            kit::Radio(IDC_CAPTION_AUTOMATIC, "Auto&matic caption").At(2, 0).Action(changed),
        kit::End(),
        kit::Group(QString()),
    };
}

// Gives the folder rows and leaves two groups open, "Capture File" and the "File Template" inside
// it. OnInitDialog must close both after adding the component rows.
kit::Table CDlgFilterCaption::FolderRows()
{
    return {
        kit::Group("Capture Folder(contains recently taken captures)"),
            kit::Custom<CBCGPEdit>(IDC_CAPTION_FOLDER, "Capture folder").Width(360).Bind(kit::Text(m_strFolder))
                .Setup([](CBCGPEdit* edit) { edit->EnableFolderBrowseButton(); }),
            kit::Button(IDC_CAPTION_FOLDER_RESET, "&Reset").Beside().Action([this] { OnReset(); }),
            kit::Button(IDC_CAPTION_FOLDER_GO, "&GO").Beside().Action([this] { OnGo(); }),
        kit::End(),
        kit::Group("Capture File(Automatically save capture as PNG[image] or AVI[video] file)"),
            kit::Note("Captures are saved in the capture folder under the name the template below "
                      "builds; the extension follows the capture (PNG for images, AVI for videos)."),
            kit::Group("File Template"),
    };
}

BOOL CDlgFilterCaption::OnInitDialog()
{
    const bool folderForm = m_nTemplateId == IDD_CAPTURE_FOLDER_AND_FILE;
    GetSafeHwnd()->setWindowTitle(folderForm ? QStringLiteral("Capture Folder and File")
                                             : QStringLiteral("Caption"));
    kit::Table rows = folderForm ? FolderRows() : CaptionRows();
    for (kit::Control& row : NameComponentRows(this, [this] { return &m_Template; },
                                               [this](bool once) { OnChanged(once); }))
        rows.push_back(std::move(row));
    // One End closes the group that holds the component rows; the folder form needs a second for
    // its outer group. The count has to match what CaptionRows and FolderRows leave open.
    rows.push_back(kit::End());
    if (folderForm)
        rows.push_back(kit::End());
    rows.insert(rows.end(), {
        kit::Label("Sample:"),
        kit::Edit(IDC_CAPTION_SAMPLE).Beside().Setup([](QLineEdit* sample) { sample->setReadOnly(true); }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    kit::Build(this, std::move(rows));
    // Fills m_strFolder before the controls are loaded, as the folder box shows that string.
    if (folderForm)
        m_Template.GetDirectory(m_strFolder, m_nFolderId);
    const BOOL result = CBCGPDialog::OnInitDialog();
    // Set after the base class has run, so that waiting actions fired during setup don't make
    // OnChanged read controls that are still being filled into the template. The reload and
    // refresh that follow bring controls, enabled states and sample in line with the template.
    Initialized = 1;
    UpdateData(FALSE);
    RefreshControls();
    return result;
}

void CDlgFilterCaption::OnReset()
{
    // Replaces whatever the folder box held; the reload is what makes the new folder visible,
    // since the box is only bound to the string.
    m_strFolder = GetDataFolder(m_nFolderId);
    UpdateData(FALSE);
}

void CDlgFilterCaption::OnGo()
{
    // Reading the controls first opens the folder as typed, even before OK. A refused exchange
    // opens nothing.
    if (UpdateData(TRUE))
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_strFolder));
}

void CDlgFilterCaption::OnOK()
{
    if (m_nTemplateId == IDD_CAPTURE_FOLDER_AND_FILE) {
        if (!UpdateData(TRUE))
            return;
        // Captures must be writable there, or they would be lost at the next capture.
        const QString folder = QDir::cleanPath(QString(m_strFolder).replace('\\', '/'));
        // Creates no file yet; open() below does, with the X's replaced to give a unique name. The
        // file is removed when probe goes out of scope.
        QTemporaryFile probe(folder + "/.quorvex-XXXXXX");
        // The order matters: an empty folder is refused before the probe could be opened in the
        // root, and the folder is made before a file is tried in it. The cleaned path serves this
        // test only; m_strFolder keeps the text as typed.
        if (folder.isEmpty() || !QDir().mkpath(folder) || !probe.open()) {
            AskMessage(QStringLiteral("The capture folder %1 cannot be made or written in. Choose "
                                      "another folder.").arg(m_strFolder.isEmpty() ? QStringLiteral("\"\"") : m_strFolder),
                       MB_OK | MB_ICONWARNING);
            return;
        }
    }
    CBCGPDialog::OnOK();
}

void CDlgFilterCaption::RefreshControls()
{
    const CNameTemplate& t = m_Template;
    // The folder form has no method radios, so there the component rows follow whatever method the
    // template holds.
    const bool automatic = t.FileNamingMethod == 2;
    // Only the caption form has this box, hence the null test.
    if (QWidget* fixed = GetDlgItem(IDC_CAPTION_FIXED_TEXT))
        fixed->setEnabled(t.FileNamingMethod == 1);
    // Outside the automatic method the date/time controls keep their state.
    RefreshNameComponentRows(this, t, automatic, true);
}

void CDlgFilterCaption::OnChanged(bool onlyOnceInitialized)
{
    if (onlyOnceInitialized && !Initialized)
        return;
    // A refused value leaves the enabled states and the sample as they were. RefreshControls
    // writes text only to the sample box, which has no action, so it doesn't lead back here.
    if (UpdateData(TRUE))
        RefreshControls();
}
