/*
 * Collects the choices for two batch jobs in wizards: files, effects and a target folder for one,
 * files and outputs for the other. Each page keeps its choices in its own members, and both sheets
 * hold their pages as members and add them in step order. Controls are built in OnInitDialog, and
 * the file and folder pages write them back to their members when they are left. The summary page
 * gets the others' choices by looking through its sheet with FindPage, so a page has to be added
 * to the sheet to appear in the summary.
 */
#include "pages/BatchWizards.h"

#include "controls/CFileTypeListCtrl.h"
#include "controls/CImageFileDlg.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/FileOutputPages.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPEdit.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"
#include "settings/DataFolder.h"
#include "settings/ImageFileTypeTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QUrl>

#include <algorithm>

using namespace pages_ids;

namespace {

// Deepest first.
const DepthRadio kBatchDepths[] = {
    {IDC_BATCH_DEPTH_24, 24, 8},
    {IDC_BATCH_DEPTH_8, 8, 4},
    {IDC_BATCH_DEPTH_4, 4, 2},
    {IDC_BATCH_DEPTH_1, 1, 1},
};

// The batch output wizard's own headers where it shares a page with batch processing.
constexpr char kOutputFilesTitle[] = "Selecting Files (Step 1 of 3)";
constexpr char kOutputSummaryTitle[] = "Ready for the batch output (Step 3 of 3)";
constexpr char kOutputSummarySubTitle[] =
    "The Batch Output Wizard is now ready to send your images. Please review your selections "
    "before proceeding";

// Unchecked cast: the page must already sit in a CBCGPPropertySheet, as it does in both wizards
// below.
CBCGPPropertySheet* Wizard(const CPropertyPage* page)
{
    return static_cast<CBCGPPropertySheet*>(page->GetSheet());
}

// Gives the first page in step order that is a Page or derives from it, so asking for
// CPageBatchListButton finds the effects page in one wizard and the outputs page in the other.
// Null without a sheet or a match.
template <class Page> Page* FindPage(const CPropertyPage* page)
{
    CPropertySheet* sheet = page->GetSheet();
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (auto* found = dynamic_cast<Page*>(sheet->GetPage(i)))
            return found;
    return nullptr;
}

} // namespace

// --- files --------------------------------------------------------------------------------------

CPageBatchProcessingInput::CPageBatchProcessingInput(UINT nIDCaption)
    : CPropertyPage(IDD_BATCH_FILES, nIDCaption, IDS_BATCH_FILES_TITLE, IDS_BATCH_FILES_SUBTITLE)
{
}

BOOL CPageBatchProcessingInput::OnInitDialog()
{
    kit::Build(this, {
        kit::Custom<QListView>(IDC_BATCH_FILES, "Files").Span(3).Setup([this](QListView* list) {
            // The model works on a copy of Files; OnKillActive brings the changes back. The list
            // is its parent and deletes it.
            m_pModel = new QStringListModel(Files, list);
            list->setModel(m_pModel);
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }),
        kit::Button(IDC_BATCH_ADD, "&Add Files...").Action([this] { OnAddFiles(); }),
        kit::Button(IDC_BATCH_REMOVE, "&Remove").Beside().Action([this] { OnRemove(); }),
        kit::Stretch().Beside(),
    });
    // Row 0 holds the file list, so it alone takes the extra height. The cast relies on Build
    // having given the dialog a grid layout.
    static_cast<QGridLayout*>(GetSafeHwnd()->layout())->setRowStretch(0, 1);
    GetSafeHwnd()->setMinimumSize(520, 300);
    return CPropertyPage::OnInitDialog();
}

BOOL CPageBatchProcessingInput::OnSetActive()
{
    Wizard(this)->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

BOOL CPageBatchProcessingInput::OnKillActive()
{
    // Copied before the test, so that Files is right for the summary. FALSE keeps the wizard on
    // this page, so later pages can count on at least one file.
    if (m_pModel)
        Files = m_pModel->stringList();
    if (Files.isEmpty()) {
        AskMessage(LoadStringText(IDS_BATCH_NO_FILES), MB_ICONEXCLAMATION);
        return FALSE;
    }
    return CPropertyPage::OnKillActive();
}

void CPageBatchProcessingInput::OnAddFiles()
{
    QStringList chosen;
    if (!PromptImageFileNames(chosen) || !m_pModel)
        return;
    // New files go to the end: with 3 rows and 2 files chosen, rows 3 and 4 are inserted empty and
    // then filled. A file already listed is added again.
    const int first = m_pModel->rowCount();
    m_pModel->insertRows(first, int(chosen.size()));
    for (int i = 0; i < chosen.size(); ++i)
        m_pModel->setData(m_pModel->index(first + i), chosen[i]);
}

void CPageBatchProcessingInput::OnRemove()
{
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_BATCH_FILES));
    if (!list || !m_pModel)
        return;
    QList<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        rows << index.row();
    // From the bottom up, because removing a row moves those below it: with rows 1 and 3 selected,
    // removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        m_pModel->removeRows(row, 1);
}

// --- effects and outputs ------------------------------------------------------------------------

CPageBatchListButton::CPageBatchListButton(UINT nIDTemplate, UINT nIDCaption, UINT nIDTitle,
                                           UINT nIDSubTitle)
    : CPageSkin(nIDTemplate, nIDCaption, nIDTitle, nIDSubTitle)
{
}

QString CPageBatchListButton::Explanation() const
{
    return ListExplanation(GetTemplateId(), QStringLiteral("every file"));
}

BOOL CPageBatchListButton::OnInitDialog()
{
    kit::Build(this, {
        kit::Label(Explanation()).Setup([](QLabel* label) { label->setWordWrap(true); }),
        kit::Button(IDC_BATCH_EDIT_LIST, ListCaption()).Action([this] { OnEditList(); })
            .Setup([](QPushButton* button) { button->setStyleSheet("text-align: left; padding: 6px"); }),
        kit::Stretch(),
    });
    GetSafeHwnd()->setMinimumSize(520, 300);
    return CPageSkin::OnInitDialog();
}

QString CPageBatchListButton::GetButtonCaption() const
{
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(IDC_BATCH_EDIT_LIST));
    // Before the page has been built there is no button, so the caption is worked out from the
    // list instead. GetSummary gets its text here.
    return button ? button->text() : ListCaption();
}

void CPageBatchListButton::OnEditList()
{
    // An editor that could not run leaves the button without a caption.
    const bool ran = EditList();
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(IDC_BATCH_EDIT_LIST))) {
        button->setText(ran ? ListCaption() : QString());
        button->setAccessibleName(kit::PlainCaption(button->text()));
        button->setToolTip(button->text());
    }
}

void CPageBatchListButton::RefreshCaption()
{
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(IDC_BATCH_EDIT_LIST))) {
        button->setText(ListCaption());
        button->setAccessibleName(kit::PlainCaption(button->text()));
        button->setToolTip(button->text());
    }
}

CPageBatchProcessingEffect::CPageBatchProcessingEffect(UINT nIDCaption)
    : CPageBatchListButton(IDD_BATCH_EFFECTS, nIDCaption, IDS_BATCH_EFFECTS_TITLE,
                           IDS_BATCH_EFFECTS_SUBTITLE)
{
}

bool CPageBatchProcessingEffect::EditList()
{
    // The editor gets the page's own list, so changes need no copying back; a zero result means it
    // did not run.
    return EditCaptureFilters(&Filters) != 0;
}

QString CPageBatchProcessingEffect::ListCaption() const
{
    QString names, lines;
    // GetDescriptions cannot be called on a const object, hence the cast. Only the names go into
    // the caption; lines is dropped.
    const_cast<CImageFilters&>(Filters).GetDescriptions(names, lines);
    return FillString(IDS_EFFECT_DESCRIPTION, {names});
}

CPageBatchOutput::CPageBatchOutput(UINT nIDCaption)
    : CPageBatchListButton(IDD_BATCH_OUTPUTS, nIDCaption, IDS_BATCH_OUTPUTS_TITLE,
                           IDS_BATCH_OUTPUTS_SUBTITLE)
{
}

bool CPageBatchOutput::EditList()
{
    return EditCaptureOutputs(&Outputs) != 0;
}

QString CPageBatchOutput::ListCaption() const
{
    QString names, descriptions;
    Outputs.GetSummary(names, descriptions);
    return FillString(IDS_OUTPUT_DESCRIPTION, {names});
}

// --- folder and file ----------------------------------------------------------------------------

CPageOutputFolderAndFile::CPageOutputFolderAndFile(UINT nIDCaption)
    : CPropertyPage(IDD_BATCH_FOLDER, nIDCaption, IDS_BATCH_FOLDER_TITLE, IDS_BATCH_FOLDER_SUBTITLE),
      FolderStringId(IDS_BATCH_FOLDER)
{
    // Starts as PNG files that keep the source file's name; 3 is the value the first naming button
    // stands for.
    ImageFile.m_NameTemplate.FileNamingMethod = 3;
    ImageFile.m_NameTemplate.Extension = QStringLiteral("png");
}

BOOL CPageOutputFolderAndFile::OnInitDialog()
{
    auto changed = [this] { OnOptionChanged(); };
    // "Windows file name" is method 3, "Automatically file name" 2 (also when neither is ticked).
    auto naming = [this](CDataExchange* pDX, int, std::span<const int> ids) {
        // Every method other than 2 ticks the first button, so a stored 0 shows as the source name
        // and turns into 3 at the next save.
        int index = ImageFile.m_NameTemplate.FileNamingMethod == 2 ? 1 : 0;
        DDX_Radio(pDX, ids, index);
        if (pDX->m_bSaveAndValidate)
            ImageFile.m_NameTemplate.FileNamingMethod = index == 0 ? 3 : 2;
    };
    kit::Table rows = {
        kit::Group("Output Folder"),
            kit::Custom<CBCGPEdit>(IDC_BATCH_FOLDER, "Output Folder").Bind(kit::Text(Folder))
                .Setup([](CBCGPEdit* edit) { edit->EnableFolderBrowseButton(); }),
            kit::Button(IDC_BATCH_RESET, "&Reset").Beside().Action([this] { OnReset(); }),
            kit::Button(IDC_BATCH_GO, "&Go").Beside().Action([this] { OnGo(); }),
        kit::End(),
        kit::Group("File Format"),
            kit::Custom<CFileTypeListCtrl>(IDC_BATCH_TYPES, "File type").Span(5).Setup([this](CFileTypeListCtrl* list) {
                TypeList = list;
                list->InitColumns(FALSE, IDS_TYPE_DESCRIPTION, IDS_TYPE_EXTENSION);
                list->setMinimumHeight(110);
            }),
            kit::Radio(IDC_BATCH_DEPTH_1, "2 colors").Action(changed),
            kit::Radio(IDC_BATCH_DEPTH_4, "16 colors").Beside().Action(changed),
            kit::Radio(IDC_BATCH_DEPTH_8, "256 colors").Beside().Action(changed),
            kit::Radio(IDC_BATCH_DEPTH_24, "True color").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Group("File Name"),
            kit::Radio(IDC_BATCH_SOURCE_NAME, "Source file name").Bind(naming).Action(changed),
            kit::Radio(IDC_BATCH_AUTOMATIC_NAME, "Automatic file name").Beside().Action(changed),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Group("Automatic File Name Template"),
    };
    // These rows land in the group opened last above, and the End inserted after them closes it,
    // so the two steps have to stay in this order.
    for (kit::Control& row : NameComponentRows(this, [this] { return &ImageFile.m_NameTemplate; },
                                               [this](bool once) {
                                                   if (!once || Initialized)
                                                       OnOptionChanged();
                                               }))
        rows.push_back(std::move(row));
    rows.insert(rows.end(), {
        kit::End(),
        kit::Label("Sample:"),
        kit::Edit(IDC_CAPTION_SAMPLE).Beside().Setup([](QLineEdit* sample) { sample->setReadOnly(true); }),
    });
    kit::Build(this, std::move(rows));

    // Folder is filled before the base OnInitDialog, which moves the bound values into the
    // controls.
    Folder = GetDataFolder(FolderStringId);
    QDir().mkpath(Folder);
    const BOOL result = CPropertyPage::OnInitDialog();
    // Only the types the program writes are offered.
    for (int type = 1; type < GetImageTypeCount(); ++type) {
        if (!CanSaveImageType(type))
            continue;
        // A type with two extensions fills two rows, as the row's extension is what the page
        // stores.
        QStringList extensions;
        GetImageTypeExtensions(type, extensions);
        for (const QString& ext : extensions)
            TypeList->AddItem(ext, GetImageTypeDescription(GetImageTypeFromExtension(ext)));
    }
    // The row of the output's own type is selected, so that leaving the page keeps it.
    int selected = 0;
    // Without a match row 0 stays selected, and DoDataExchange then takes over that row's
    // extension.
    for (int row = 0; row < TypeList->GetItemCount(); ++row)
        if (TypeList->GetItemText(row, 0).compare(ImageFile.m_NameTemplate.Extension, Qt::CaseInsensitive) == 0) {
            selected = row;
            break;
        }
    if (TypeList->GetItemCount() > 0)
        TypeList->setCurrentItem(TypeList->topLevelItem(selected));
    // EnableColorDepths comes first, as it ticks a depth by itself; the loop then puts the stored
    // depth back.
    EnableColorDepths(GetImageTypeFromExtension(ImageFile.m_NameTemplate.Extension));
    for (const DepthRadio& d : kBatchDepths)
        TickRadio(this, d.id, d.depth == ImageFile.m_nImageColorDepth);
    // On the selection, not the current row: a click makes the row current before it selects it.
    QObject::connect(TypeList, &QTreeWidget::itemSelectionChanged, TypeList, [this] {
        // The signal also comes when the selection is cleared; there is no type to take over then.
        if (Initialized && !SelectedExtension().isEmpty())
            OnOptionChanged();
    });
    // From here on DoDataExchange saves. Until now it returned at once, so half-built controls
    // could not overwrite ImageFile or the stored folder.
    Initialized = 1;
    RefreshControls();
    return result;
}

BOOL CPageOutputFolderAndFile::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // Backslashes become slashes: "shots\june" is tested and stored as "shots/june", while the
    // message shows Folder as typed.
    const QString folder = QString(Folder).replace('\\', '/');
    const QFileInfo info(folder);
    // The order counts: mkpath makes a missing folder, and also succeeds when it exists, before
    // info looks at the disk for the first time in isDir. A folder that cannot be written keeps
    // the wizard here.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !info.isDir() || !info.isWritable()) {
        AskMessage(QStringLiteral("The output folder \"%1\" cannot be made or written.\n"
                                  "Choose another folder.").arg(Folder),
                   MB_ICONEXCLAMATION);
        return FALSE;
    }
    ImageFile.m_NameTemplate.Directory = folder;
    return TRUE;
}

void CPageOutputFolderAndFile::DoDataExchange(CDataExchange* pDX)
{
    // Only saving is done here; the bound controls are filled through their Bind entries.
    if (!pDX->m_bSaveAndValidate || !Initialized)
        return;
    // A save stores the folder under FolderStringId as well, which is where OnReset reads it.
    SetDataFolder(Folder, FolderStringId);
    ImageFile.m_NameTemplate.Directory = Folder;
    // With no button ticked the depth stays as it was.
    for (const DepthRadio& d : kBatchDepths)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(d.id)); radio && radio->isChecked())
            ImageFile.m_nImageColorDepth = d.depth;
    const QString extension = SelectedExtension();
    // Skipped while the extension is the same, because EnableColorDepths ticks a new depth and
    // would undo the user's choice at every save.
    if (!extension.isEmpty() && extension != ImageFile.m_NameTemplate.Extension) {
        ImageFile.m_NameTemplate.Extension = extension;
        // Another type: its deepest depth, as the buttons now show.
        EnableColorDepths(GetImageTypeFromExtension(extension));
        // Read a second time: the loop above saw the buttons as they stood for the old type.
        for (const DepthRadio& d : kBatchDepths)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(d.id)); radio && radio->isChecked())
                ImageFile.m_nImageColorDepth = d.depth;
    }
}

QString CPageOutputFolderAndFile::SelectedExtension() const
{
    // Column 0 holds the extension. The result is empty before the list is made and while no row
    // is selected, and callers then keep the type they have.
    const int row = TypeList ? TypeList->GetSelectedIndex() : -1;
    return row >= 0 ? TypeList->GetItemText(row, 0) : QString();
}

void CPageOutputFolderAndFile::EnableColorDepths(int type)
{
    EnableColorDepthButtons(this, kBatchDepths, type);
}

void CPageOutputFolderAndFile::RefreshControls()
{
    if (!Initialized)
        return;
    RefreshNameComponentRows(this, ImageFile.m_NameTemplate, UsesAutomaticNames());
}

void CPageOutputFolderAndFile::OnOptionChanged()
{
    // Saved first, because RefreshControls works from ImageFile and not from the controls.
    if (UpdateData(TRUE))
        RefreshControls();
}

void CPageOutputFolderAndFile::OnReset()
{
    Folder = GetDataFolder(FolderStringId);
    UpdateData(FALSE);
}

void CPageOutputFolderAndFile::OnGo()
{
    // Takes in the folder as typed, so Go opens what the field shows.
    UpdateData(TRUE);
    QDesktopServices::openUrl(QUrl::fromLocalFile(Folder));
}

QStringList CPageOutputFolderAndFile::GetSummaryTexts() const
{
    // GetSummary reads these by position and fills the placeholders in this order; the second
    // reads "png: 24" for a true-colour PNG.
    return {Folder,
            QStringLiteral("%1: %2").arg(ImageFile.m_NameTemplate.Extension).arg(ImageFile.m_nImageColorDepth),
            UsesAutomaticNames() ? QStringLiteral("Automatic File Name") : QStringLiteral("Source File Name")};
}

// --- summary ------------------------------------------------------------------------------------

CPageBatchProcessingSummary::CPageBatchProcessingSummary(UINT nIDCaption)
    : CPropertyPage(IDD_BATCH_SUMMARY, nIDCaption, IDS_BATCH_SUMMARY_TITLE, IDS_BATCH_SUMMARY_SUBTITLE)
{
}

BOOL CPageBatchProcessingSummary::OnInitDialog()
{
    // The batch output run has no folder to show and nothing to continue to.
    const bool processing = FindPage<CPageOutputFolderAndFile>(this) != nullptr;
    // processing is copied into the ShowWhen tests, which may run after this method has returned.
    kit::Build(this, {
        kit::MultiLine(IDC_BATCH_SUMMARY, "Summary").Setup([](QPlainTextEdit* edit) {
            edit->setReadOnly(true);
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        }),
        kit::Check(IDC_BATCH_SHOW_FOLDER, "&After finish, show the output folder")
            .Bind(kit::Checked(ShowOutputFolder)).ShowWhen([processing] { return processing; }),
        kit::Check(IDC_BATCH_CONTINUE, "After finish, &continue to batch output")
            .Bind(kit::Checked(ContinueToBatchOutput)).ShowWhen([processing] { return processing; }),
    });
    static_cast<QGridLayout*>(GetSafeHwnd()->layout())->setRowStretch(0, 1);
    GetSafeHwnd()->setMinimumSize(520, 300);
    return CPropertyPage::OnInitDialog();
}

BOOL CPageBatchProcessingSummary::OnSetActive()
{
    Wizard(this)->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    const BOOL result = CPropertyPage::OnSetActive();
    // Made anew each time the page is shown, as the user can go back and change the other pages.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_BATCH_SUMMARY)))
        edit->setPlainText(GetSummary());
    return result;
}

QString CPageBatchProcessingSummary::GetSummary() const
{
    // One file a line.
    QStringList lines;
    if (auto* input = FindPage<CPageBatchProcessingInput>(this))
        for (const QString& file : input->Files)
            lines << QStringLiteral("--- ") + file;
    const QString files = lines.join(QLatin1Char('\n'));
    auto* list = FindPage<CPageBatchListButton>(this);
    const QString button = list ? list->GetButtonCaption() : QString();
    // The folder page exists only in the processing wizard, so its presence decides which text is
    // used.
    if (auto* folder = FindPage<CPageOutputFolderAndFile>(this)) {
        const QStringList texts = folder->GetSummaryTexts();
        return FillString(IDS_BATCH_SUMMARY, {files, button, texts[0], texts[1], texts[2]});
    }
    return QStringLiteral("Files to process:\n%1\nOutputs:\n--- %2").arg(files, button);
}

// --- the wizards --------------------------------------------------------------------------------

QString ListExplanation(UINT nIDTemplate, const QString& what)
{
    switch (nIDTemplate) {
    case IDD_WIZARD_INPUT:
        return QStringLiteral("The button below names what the profile captures. Click it to choose "
                              "the input (the screen, a window, a region, a scrolling window, a "
                              "menu, text, a program's pictures or a scanner) and its options.");
    case IDD_WIZARD_EFFECTS:
        return QStringLiteral("The button below names the effects applied to %1, in order. Click "
                              "it to add, remove or set up effects; none is fine.").arg(what);
    default:
        return QStringLiteral("The button below names where %1 goes. Click it to choose the "
                              "outputs: a file, the clipboard, the printer, mail, a server, an "
                              "office document or the editors.").arg(what);
    }
}

QString FillString(UINT id, const QStringList& texts)
{
    QString text = LoadStringText(id).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString filled;
    int from = 0;
    for (const QString& piece : texts) {
        // The search goes on in the template behind the last placeholder and never in what was put
        // in, so a file name holding "%s" is left alone. "A %s B %s" with x and y: found at 2 and
        // 7, giving "A x B y".
        const int at = text.indexOf(QLatin1String("%s"), from);
        // Texts beyond the last placeholder are dropped; placeholders beyond the last text stay as
        // "%s".
        if (at < 0)
            break;
        filled += text.mid(from, at - from) + piece;
        from = at + 2;
    }
    return filled + text.mid(from);
}

void PrepareWizard(CBCGPPropertySheet& sheet)
{
    // Both wizards use the same strip, so it is registered only if it is not there yet.
    if (uires::FindImageStrip(IDB_BATCH_HEADER).isEmpty())
        uires::AddImageStrip(IDB_BATCH_HEADER, {"tools-wizard"});
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_HEADER;
    sheet.m_psh.nHeaderBitmap = IDB_BATCH_HEADER;
}

CBatchProcessingWiz97::CBatchProcessingWiz97()
    : CBCGPPropertySheet(LoadStringText(IDS_BATCH_PROCESSING_WIZARD)),
      InputPage(IDS_BATCH_PROCESSING_WIZARD), EffectPage(IDS_BATCH_PROCESSING_WIZARD),
      FolderPage(IDS_BATCH_PROCESSING_WIZARD), SummaryPage(IDS_BATCH_PROCESSING_WIZARD)
{
    PrepareWizard(*this);
    // The pages are members, so the addresses stay valid as long as the sheet. The order here is
    // the order of the steps.
    AddPage(&InputPage);
    AddPage(&EffectPage);
    AddPage(&FolderPage);
    AddPage(&SummaryPage);
}

CBatchOutputWiz97::CBatchOutputWiz97()
    : CBCGPPropertySheet(LoadStringText(IDS_BATCH_OUTPUT_WIZARD)),
      InputPage(IDS_BATCH_OUTPUT_WIZARD), OutputPage(IDS_BATCH_OUTPUT_WIZARD),
      SummaryPage(IDS_BATCH_OUTPUT_WIZARD)
{
    PrepareWizard(*this);
    // Three steps, and the last one is this wizard's own.
    InputPage.SetHeader(QString::fromLatin1(kOutputFilesTitle), InputPage.GetHeaderSubTitle());
    SummaryPage.SetHeader(QString::fromLatin1(kOutputSummaryTitle),
                          QString::fromLatin1(kOutputSummarySubTitle));
    // No folder page here: the summary finds none, hides its two boxes and uses the short text.
    AddPage(&InputPage);
    AddPage(&OutputPage);
    AddPage(&SummaryPage);
}
