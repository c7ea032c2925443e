/*
 * Option pages for outputs that write image, text and video files. Each page builds its controls
 * from a table that starts with the shared folder and naming rows, fills in a missing folder, runs
 * the base initialisation and then sets up its own lists. Values live in the bound output and its
 * name template: DoDataExchange moves them between there and the controls, and the handlers end in
 * ApplyAndNotify. The image and text pages set Initialized last, and until then their exchange
 * stores no file type or colour depth.
 */
#include "pages/FileOutputPages.h"

#include "options/CNameTemplate.h"
#include "controls/CFileTypeListCtrl.h"
#include "outputs/CImageFile.h"
#include "outputs/CTextFile.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/Ids.h"
#include "pages/OutputPages.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace pages_ids;

namespace {

// Deepest first.
const DepthRadio kDepths[] = {
    {IDC_DEPTH_24, 24, 8},
    {IDC_DEPTH_8, 8, 4},
    {IDC_DEPTH_4, 4, 2},
    {IDC_DEPTH_1, 1, 1},
};
// Parallel to kDepths, index for index, so an entry moved in one must move in the other.
const char* const kDepthCaptions[] = {"(24)", "256(8)", "16(4)", "2(1)"};

// Lower case, because the text page lowers the stored extension before looking it up here.
const QStringList kTextFormats = {"txt", "htm", "html"};

} // namespace

// Exchanges a group holding just this one radio: index 0 ticks it and -1 clears it. The other
// radios are not named in the call, so callers go through them one by one.
void TickRadio(CWnd* page, int id, bool tick)
{
    CDataExchange dx(page, FALSE);
    int index = tick ? 0 : -1;
    DDX_Radio(&dx, {id}, index);
}

// Ticks the first supported button in the order given, which is the deepest when the span runs
// deepest first. With kDepths and a mask of 9 (8 + 1), 24 is enabled and ticked, 8 and 4 are
// disabled, and 1 is enabled but not ticked. A mask of 0 disables and clears them all. A button
// the page does not have is skipped without using up the tick.
void EnableColorDepthButtons(CWnd* page, std::span<const DepthRadio> buttons, int type)
{
    const int mask = GetImageTypeColorDepths(type);
    bool ticked = false;
    for (const DepthRadio& d : buttons) {
        auto* radio = qobject_cast<QRadioButton*>(page->GetDlgItem(d.id));
        if (!radio)
            continue;
        const bool supported = (mask & d.mask) != 0;
        radio->setEnabled(supported);
        const bool tick = supported && !ticked;
        TickRadio(page, d.id, tick);
        ticked = ticked || tick;
    }
}

// Methods other than 0 to 2 give an empty text.
QString NamingMethodText(const CNameTemplate& t)
{
    switch (t.FileNamingMethod) {
    case 0: return QStringLiteral("Prompt for File Name");
    case 1: return QStringLiteral("Fixed File Name : %1").arg(t.Filename);
    case 2: return QStringLiteral("Automatic File Name");
    default: return QString();
    }
}

// --- shared -------------------------------------------------------------------------------------

CNameTemplate* CPageOutputFileBase::Template() const
{
    // Null while no output is bound, so callers test the result before using it.
    return m_pOutput ? m_pOutput->GetNameTemplate() : nullptr;
}

// Both edits are read-only: the folder changes through the two buttons beside it, the naming
// through the options dialog. The image page gives stretch to grid row 2, counting on these two
// groups coming before its own.
void CPageOutputFileBase::AddFolderRows(kit::Table& rows)
{
    auto readOnly = [](QLineEdit* edit) { edit->setReadOnly(true); };
    rows.insert(rows.end(), {
        kit::Group("Folder"),
            kit::Edit(IDC_OUT_FOLDER, "Folder").Setup(readOnly),
            kit::Button(IDC_OUT_DEFAULT, "&Default").Beside().Action([this] { OnDefaultFolder(); }),
            kit::Button(IDC_OUT_BROWSE, "&Browse").Beside().Action([this] { OnBrowseFolder(); }),
        kit::End(),
        kit::Group("File"),
            kit::Edit(IDC_OUT_NAMING, "File").Setup(readOnly),
            kit::Button(IDC_OUT_OPTION, "&Option...").Beside().Action([this] { OnOptions(); }),
        kit::End(),
    });
}

// Writes straight to the template. The pages call it before the base OnInitDialog, so the folder
// is already there when the base class initialises the page.
void CPageOutputFileBase::FillEmptyFolder()
{
    CNameTemplate* t = Template();
    if (t && t->Directory.isEmpty()) {
        QString folder;
        GetDocumentsCaptureFolder(folder);
        t->Directory = folder;
    }
}

void CPageOutputFileBase::ExchangeFolderAndNaming(CDataExchange* pDX)
{
    CNameTemplate* t = Template();
    if (!t)
        return;
    DDX_Text(pDX, IDC_OUT_FOLDER, t->Directory);
    // The naming text is derived from the template and cannot be read back, so it is shown but not
    // stored.
    if (!pDX->m_bSaveAndValidate) {
        QString naming = NamingMethodText(*t);
        DDX_Text(pDX, IDC_OUT_NAMING, naming);
    }
}

void CPageOutputFileBase::OnDefaultFolder()
{
    QString folder;
    GetDocumentsCaptureFolder(folder);
    // The folder goes into the edit, not the template; ExchangeFolderAndNaming copies it across
    // when the page is stored. Setting only the template would let the old edit text overwrite it.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_OUT_FOLDER)))
        edit->setText(folder);
    ApplyAndNotify();
}

void CPageOutputFileBase::OnBrowseFolder()
{
    PromptRequest request;
    request.kind = PromptRequest::Folder;
    request.text = LoadStringText(IDS_SELECT_FOLDER);
    if (CNameTemplate* t = Template())
        request.path = t->Directory;
    const PromptAnswer answer = Ask(request);
    // A cancelled prompt or an empty path leaves the folder as it was and notifies nobody.
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_OUT_FOLDER)))
        edit->setText(answer.paths.first());
    ApplyAndNotify();
}

void CPageOutputFileBase::OnOptions()
{
    CNameTemplate* t = Template();
    if (!t)
        return;
    CDlgFilterCaption dlg(this);
    // The dialog works on a copy, so cancelling leaves the output's template untouched.
    dlg.m_Template = *t;
    if (dlg.DoModal() != IDOK)
        return;
    *t = dlg.m_Template;
    // This must come before ApplyAndNotify: it also refreshes the folder edit, whose old text a
    // storing exchange would otherwise write over a folder taken from the dialog.
    UpdateData(FALSE); // the naming text follows
    if (AppliesNameTemplate())
        ApplyAndNotify();
}

// --- image file ---------------------------------------------------------------------------------

CPageImageFile::CPageImageFile() : CPageOutputFileBase(IDD_OUTPUT_IMAGE_FILE, IDS_PAGE_IMAGE_FILE) {}

CImageFile* CPageImageFile::Options() const
{
    return dynamic_cast<CImageFile*>(m_pOutput);
}

// Empty when nothing is selected or the list has not been built yet; callers take that as no
// choice.
QString CPageImageFile::SelectedExtension() const
{
    const int row = TypeList ? TypeList->GetSelectionMark() : -1;
    return row >= 0 ? TypeList->GetItemText(row, 0) : QString();
}

void CPageImageFile::EnableColorDepths(int type)
{
    EnableColorDepthButtons(this, kDepths, type);
}

BOOL CPageImageFile::OnInitDialog()
{
    kit::Table rows;
    AddFolderRows(rows);
    rows.push_back(kit::Group("Type"));
    rows.push_back(kit::Custom<CFileTypeListCtrl>(IDC_OUT_TYPES, "File type").Span(5).Setup([this](CFileTypeListCtrl* list) {
        TypeList = list;
        list->InitColumns(FALSE, IDS_TYPE_DESCRIPTION, IDS_TYPE_EXTENSION);
    }));
    bool first = true;
    // Counts down so that the radios read from shallowest to deepest, "2(1)" to "(24)". The first
    // starts the line and the others go beside it.
    for (int i = 3; i >= 0; --i) {
        kit::Control radio = kit::Radio(kDepths[i].id, kDepthCaptions[i]).Action([this] { ApplyAndNotify(); });
        if (!first)
            radio.Beside();
        first = false;
        rows.push_back(radio);
    }
    // "(32)" would store a depth the output cannot write; it is not offered.
    rows.insert(rows.end(), {kit::Stretch().Beside(), kit::End()});
    kit::Build(this, std::move(rows));
    // The type list takes the height the page has to spare.
    static_cast<QGridLayout*>(GetSafeHwnd()->layout())->setRowStretch(2, 1);

    FillEmptyFolder();
    const BOOL result = CPageOutput::OnInitDialog();
    // Type 0 is left out. Each extension gets its own row, so a type with two extensions is listed
    // twice under the same description.
    for (int type = 1; type < GetImageTypeCount(); ++type) {
        QStringList extensions;
        GetImageTypeExtensions(type, extensions);
        for (const QString& ext : extensions)
            TypeList->AddItem(ext, GetImageTypeDescription(type));
    }
    // Row 0 stays selected when no row matches the stored extension; if several match, the last
    // one wins.
    int selected = 0;
    CImageFile* o = Options();
    for (int row = 0; o && row < TypeList->GetItemCount(); ++row)
        if (TypeList->GetItemText(row, 0).compare(o->m_NameTemplate.Extension, Qt::CaseInsensitive) == 0)
            selected = row;
    if (TypeList->GetItemCount() > 0)
        TypeList->setCurrentItem(TypeList->topLevelItem(selected));
    // This ticks the deepest depth of the type; for a bound output the loops below then replace
    // that tick with the stored depth. A stored 8 gives index 1 and ticks only "256(8)", while a
    // depth missing from kDepths leaves index at -1 and clears all four.
    EnableColorDepths(GetImageTypeFromExtension(SelectedExtension()));
    if (o) {
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (kDepths[i].depth == o->m_nImageColorDepth)
                index = i;
        for (int i = 0; i < 4; ++i)
            TickRadio(this, kDepths[i].id, i == index);
    }
    // On the selection, not the current row: a click makes the row current before it selects it.
    QObject::connect(TypeList, &QTreeWidget::itemSelectionChanged, TypeList, [this] {
        if (Initialized && !SelectedExtension().isEmpty())
            ApplyAndNotify();
    });
    Initialized = 1;
    DisableUnboundOutputPage(this);
    return result;
}

void CPageImageFile::DoDataExchange(CDataExchange* pDX)
{
    CImageFile* o = Options();
    if (!o)
        return;
    ExchangeFolderAndNaming(pDX);
    // Showing ends here, since OnInitDialog selects the type and depth itself.
    if (!pDX->m_bSaveAndValidate || !Initialized)
        return;
    const QString extension = SelectedExtension();
    if (!extension.isEmpty() && extension != o->m_NameTemplate.Extension) {
        o->m_NameTemplate.Extension = extension;
        // Another type: its deepest depth, as the buttons now show.
        EnableColorDepths(GetImageTypeFromExtension(extension));
    }
    // Runs after the type change so that it reads the radios as just ticked again. Going from
    // depth 8 to a type with mask 9 stores 24; with the extension unchanged, the user's own choice
    // is stored. With no radio ticked the old depth stays.
    for (const DepthRadio& d : kDepths)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(d.id)); radio && radio->isChecked())
            o->m_nImageColorDepth = d.depth;
}

// --- text file ----------------------------------------------------------------------------------

CPageTextFile::CPageTextFile() : CPageOutputFileBase(IDD_OUTPUT_TEXT_FILE, IDS_PAGE_TEXT_FILE) {}

CTextFile* CPageTextFile::Options() const
{
    return dynamic_cast<CTextFile*>(m_pOutput);
}

BOOL CPageTextFile::OnInitDialog()
{
    kit::Table rows;
    AddFolderRows(rows);
    rows.insert(rows.end(), {
        kit::Group("File Format"),
            kit::List(IDC_OUT_TYPES, "File Format"),
        kit::End(),
        kit::Check(IDC_TEXT_APPEND, "Append to file"),
        kit::Stretch(),
    });
    kit::Build(this, std::move(rows));
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_OUT_TYPES));
    FillEmptyFolder();
    // A stored "htm" or "html" is listed and kept; anything else becomes "txt".
    CTextFile* o = Options();
    QString extension = o ? o->m_NameTemplate.Extension.toLower() : QStringLiteral("txt");
    if (!kTextFormats.contains(extension))
        extension = QStringLiteral("txt");
    // Stored at once and without a notification, so opening the page is enough to normalise the
    // extension.
    if (o)
        o->m_NameTemplate.Extension = extension;
    // One or two rows: a stored "HTML" becomes "html" and gives the rows "txt" and "html" with row
    // 1 current, while "txt" stands alone.
    list->addItem(QStringLiteral("txt"));
    if (extension != QLatin1String("txt"))
        list->addItem(extension);
    const BOOL result = CPageOutput::OnInitDialog();
    // Selected before the signal is connected, so setting up the page does not apply anything.
    list->setCurrentRow(extension == QLatin1String("txt") ? 0 : 1);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this] {
        if (Initialized)
            ApplyAndNotify();
    });
    Initialized = 1;
    UpdateControls();
    DisableUnboundOutputPage(this);
    return result;
}

void CPageTextFile::DoDataExchange(CDataExchange* pDX)
{
    CTextFile* o = Options();
    if (!o)
        return;
    ExchangeFolderAndNaming(pDX);
    DDX_Check(pDX, IDC_TEXT_APPEND, o->m_bAppendToFile);
    // With no current row the stored extension is kept.
    if (pDX->m_bSaveAndValidate && Initialized)
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_OUT_TYPES)); list && list->currentItem())
            o->m_NameTemplate.Extension = list->currentItem()->text();
}

// --- video file ---------------------------------------------------------------------------------

CPageOutputVideoFile::CPageOutputVideoFile()
    : CPageOutputFileBase(IDD_OUTPUT_VIDEO_FILE, IDS_PAGE_VIDEO_FILE)
{
}

BOOL CPageOutputVideoFile::OnInitDialog()
{
    kit::Table rows;
    AddFolderRows(rows);
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    FillEmptyFolder();
    const BOOL result = CPageOutput::OnInitDialog();
    DisableUnboundOutputPage(this);
    return result;
}

// Does nothing without a bound output, as the shared exchange checks for the template itself.
void CPageOutputVideoFile::DoDataExchange(CDataExchange* pDX)
{
    ExchangeFolderAndNaming(pDX);
}
