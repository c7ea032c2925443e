#include "pages/FileOutputPages.h"

#include "capture/options/CNameTemplate.h"
#include "controls/CFileTypeListCtrl.h"
#include "outputs/CImageFile.h"
#include "outputs/CTextFile.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/Ids.h"
#include "pages/OutputPages.h"
#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

namespace {

struct DepthButton
{
    int id;
    int depth;
    int mask; // the type table's depth bit
    const char* text;
};

// Deepest first.
const DepthButton kDepths[] = {
    {IDC_DEPTH_24, 24, 8, "(24)"},
    {IDC_DEPTH_8, 8, 4, "256(8)"},
    {IDC_DEPTH_4, 4, 2, "16(4)"},
    {IDC_DEPTH_1, 1, 1, "2(1)"},
};

const QStringList kTextFormats = {"txt", "htm", "html"};

} // namespace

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
    return m_pOutput ? m_pOutput->GetNameTemplate() : nullptr;
}

void CPageOutputFileBase::BuildFolderGroups(QWidget* page, QBoxLayout* column)
{
    auto* folder = new QGroupBox("Folder", page);
    auto* folderRow = new QHBoxLayout(folder);
    QLineEdit* path = Edit(this, folder, IDC_OUT_FOLDER, "Folder");
    path->setReadOnly(true);
    folderRow->addWidget(path, 1);
    QPushButton* byDefault = Button(this, folder, IDC_OUT_DEFAULT, "&Default");
    QPushButton* browse = Button(this, folder, IDC_OUT_BROWSE, "&Browse");
    folderRow->addWidget(byDefault);
    folderRow->addWidget(browse);
    column->addWidget(folder);
    auto* file = new QGroupBox("File", page);
    auto* fileRow = new QHBoxLayout(file);
    QLineEdit* naming = Edit(this, file, IDC_OUT_NAMING, "File");
    naming->setReadOnly(true);
    fileRow->addWidget(naming, 1);
    QPushButton* option = Button(this, file, IDC_OUT_OPTION, "&Option...");
    fileRow->addWidget(option);
    QObject::connect(option, &QPushButton::clicked, option, [this] { OnOptions(); });
    column->addWidget(file);
    QObject::connect(byDefault, &QPushButton::clicked, byDefault, [this] { OnDefaultFolder(); });
    QObject::connect(browse, &QPushButton::clicked, browse, [this] { OnBrowseFolder(); });
}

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
    if (!pDX->m_bSaveAndValidate) {
        QString naming = NamingMethodText(*t);
        DDX_Text(pDX, IDC_OUT_NAMING, naming);
    }
}

void CPageOutputFileBase::OnDefaultFolder()
{
    QString folder;
    GetDocumentsCaptureFolder(folder);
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
    dlg.m_Template = *t;
    if (dlg.DoModal() != IDOK)
        return;
    *t = dlg.m_Template;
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

QString CPageImageFile::SelectedExtension() const
{
    const int row = TypeList ? TypeList->GetSelectionMark() : -1;
    return row >= 0 ? TypeList->GetItemText(row, 0) : QString();
}

void CPageImageFile::EnableColorDepths(int type)
{
    const int mask = GetImageTypeColorDepths(type);
    bool ticked = false;
    for (const DepthButton& d : kDepths) {
        auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(d.id));
        if (!radio)
            continue;
        const bool supported = (mask & d.mask) != 0;
        radio->setEnabled(supported);
        const bool tick = supported && !ticked;
        TickRadio(this, {d.id}, tick ? 0 : -1);
        ticked = ticked || tick;
    }
}

BOOL CPageImageFile::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    BuildFolderGroups(page, column);
    auto* types = new QGroupBox("Type", page);
    auto* typeColumn = new QVBoxLayout(types);
    TypeList = new CFileTypeListCtrl(types);
    TypeList->setAccessibleName(QStringLiteral("File type"));
    TypeList->InitColumns(FALSE, IDS_TYPE_DESCRIPTION, IDS_TYPE_EXTENSION);
    SetDlgItem(IDC_OUT_TYPES, TypeList);
    typeColumn->addWidget(TypeList, 1);
    auto* depthRow = new QHBoxLayout;
    auto* depthGroup = new QButtonGroup(types);
    for (const DepthButton& d : {kDepths[3], kDepths[2], kDepths[1], kDepths[0]}) {
        depthRow->addWidget(Radio(this, types, depthGroup, d.id, d.text));
        QObject::connect(qobject_cast<QAbstractButton*>(GetDlgItem(d.id)), &QAbstractButton::clicked,
                         page, [this] { ApplyAndNotify(); });
    }
    // "(32)" would store a depth the output cannot write; it is not offered.
    depthRow->addStretch(1);
    typeColumn->addLayout(depthRow);
    column->addWidget(types, 1);

    FillEmptyFolder();
    const BOOL result = CPageOutput::OnInitDialog();
    for (int type = 1; type < GetImageTypeCount(); ++type) {
        QStringList extensions;
        GetImageTypeExtensions(type, extensions);
        for (const QString& ext : extensions)
            TypeList->AddItem(ext, GetImageTypeDescription(type));
    }
    int selected = 0;
    CImageFile* o = Options();
    for (int row = 0; o && row < TypeList->GetItemCount(); ++row)
        if (TypeList->GetItemText(row, 0).compare(o->m_NameTemplate.Extension, Qt::CaseInsensitive) == 0)
            selected = row;
    if (TypeList->GetItemCount() > 0)
        TypeList->setCurrentItem(TypeList->topLevelItem(selected));
    EnableColorDepths(GetImageTypeFromExtension(SelectedExtension()));
    if (o) {
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (kDepths[i].depth == o->m_nImageColorDepth)
                index = i;
        for (int i = 0; i < 4; ++i)
            TickRadio(this, {kDepths[i].id}, i == index ? 0 : -1);
    }
    QObject::connect(TypeList, &QTreeWidget::currentItemChanged, TypeList,
                     [this](QTreeWidgetItem* now) {
                         if (Initialized && now)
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
    if (!pDX->m_bSaveAndValidate || !Initialized)
        return;
    const QString extension = SelectedExtension();
    if (!extension.isEmpty() && extension != o->m_NameTemplate.Extension) {
        o->m_NameTemplate.Extension = extension;
        // Another type: its deepest depth, as the buttons now show.
        EnableColorDepths(GetImageTypeFromExtension(extension));
    }
    for (const DepthButton& d : kDepths)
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
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    BuildFolderGroups(page, column);
    auto* format = new QGroupBox("File Format", page);
    auto* formatColumn = new QVBoxLayout(format);
    auto* list = new QListWidget(format);
    list->setAccessibleName(QStringLiteral("File Format"));
    SetDlgItem(IDC_OUT_TYPES, list);
    formatColumn->addWidget(list);
    column->addWidget(format);
    column->addWidget(Check(this, page, IDC_TEXT_APPEND, "Append to file"));
    column->addStretch(1);
    FillEmptyFolder();
    // A stored "htm" or "html" is listed and kept; anything else becomes "txt".
    CTextFile* o = Options();
    QString extension = o ? o->m_NameTemplate.Extension.toLower() : QStringLiteral("txt");
    if (!kTextFormats.contains(extension))
        extension = QStringLiteral("txt");
    if (o)
        o->m_NameTemplate.Extension = extension;
    list->addItem(QStringLiteral("txt"));
    if (extension != QLatin1String("txt"))
        list->addItem(extension);
    const BOOL result = CPageOutput::OnInitDialog();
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
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    BuildFolderGroups(page, column);
    column->addStretch(1);
    FillEmptyFolder();
    const BOOL result = CPageOutput::OnInitDialog();
    DisableUnboundOutputPage(this);
    return result;
}

void CPageOutputVideoFile::DoDataExchange(CDataExchange* pDX)
{
    ExchangeFolderAndNaming(pDX);
}
