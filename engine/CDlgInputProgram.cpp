/*
 * Lets the user pick a program file, extracts its icons, bitmaps and cursors into a folder named
 * after it, and shows the images there as thumbnails. OnInitDialog builds the controls and goes
 * straight to OnBrowse, which prompts for the file, extracts and fills the list through
 * ShowFolder; OnOK loads the chosen image into m_pImage. m_strCaptureFolder names the folder that
 * DestroyCaptureFolder deletes, if the box is ticked, before another program is opened and when
 * the dialog object ends.
 */
#include "engine/CDlgInputProgram.h"

#include "engine/ResourceExtractor.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"
#include "settings/ImageFileTypeTable.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr UINT IDD_INPUT_PROGRAM = 30764;
constexpr int IDC_FILE_LIST = 1001;
constexpr int IDC_PROGRAM_FILE = 1143;
constexpr int IDC_CAPTURE_FOLDER = 1144;
constexpr int IDC_BROWSE = 1118;
constexpr int IDC_VIEW = 1119;
constexpr int IDC_DESTROY_FOLDER = 1282;
constexpr UINT IDS_RESOURCE_FILTER = 509;   // "Resource File (*.exe; ...)|...||"
constexpr UINT IDS_RESOURCE_FOLDER = 1310;  // "Quorvex Resource Extract"
constexpr UINT IDS_EXTRACT_FAILED = 33494;  // "Failed to extract resource: %s"
constexpr int kThumbnail = 64;

QPushButton* Button(const QString& text)
{
    auto* b = new QPushButton(text);
    // The & only marks the shortcut letter and has no place in a spoken name: "&View" becomes
    // "View".
    b->setAccessibleName(QString(text).remove('&'));
    return b;
}

QLineEdit* ReadOnlyEdit(const QString& name)
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    e->setAccessibleName(name);
    return e;
}

} // namespace

CDlgInputProgram::CDlgInputProgram(BOOL bDestroyFolder, CWnd* pParent)
    : CDlgSkin(IDD_INPUT_PROGRAM, pParent), m_bDestroyFolder(bDestroyFolder ? 1 : 0)
{
}

CDlgInputProgram::~CDlgInputProgram()
{
    // This happens after OK as well. The chosen picture does not depend on the folder by then,
    // because OnOK has loaded it.
    DestroyCaptureFolder();
}

BOOL CDlgInputProgram::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle("Capture from Program File");
    auto* grid = new QGridLayout(dialog);
    QLineEdit* file = ReadOnlyEdit("Program File");
    QPushButton* browse = Button("Browse");
    grid->addWidget(new QLabel("Program File:"), 0, 0);
    grid->addWidget(file, 0, 1);
    grid->addWidget(browse, 0, 2);
    auto* list = new QListWidget;
    list->setAccessibleName("Images");
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kThumbnail, kThumbnail));
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(420, 260);
    grid->addWidget(list, 1, 0, 1, 3);
    QLineEdit* folder = ReadOnlyEdit("Capture Folder");
    QPushButton* view = Button("&View");
    grid->addWidget(new QLabel("Capture Folder:"), 2, 0);
    grid->addWidget(folder, 2, 1);
    grid->addWidget(view, 2, 2);
    auto* destroy = new QCheckBox("When Close, destroy the capture folder");
    destroy->setAccessibleName(destroy->text());
    destroy->setChecked(m_bDestroyFolder != 0);
    grid->addWidget(destroy, 3, 0, 1, 3);
    auto* box = new QDialogButtonBox;
    QPushButton* ok = Button("OK");
    QPushButton* cancel = Button("Cancel");
    ok->setDefault(true);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    grid->addWidget(box, 4, 0, 1, 3);

    // OnBrowse, ShowFolder and OnOK reach the controls through these ids, so they must be
    // registered before any of them runs.
    SetDlgItem(IDC_PROGRAM_FILE, file);
    SetDlgItem(IDC_BROWSE, browse);
    SetDlgItem(IDC_FILE_LIST, list);
    SetDlgItem(IDC_CAPTURE_FOLDER, folder);
    SetDlgItem(IDC_VIEW, view);
    SetDlgItem(IDC_DESTROY_FOLDER, destroy);
    SetDlgItem(IDOK, ok);
    SetDlgItem(IDCANCEL, cancel);
    QObject::connect(browse, &QPushButton::clicked, dialog, [this] { OnBrowse(); });
    QObject::connect(view, &QPushButton::clicked, dialog, [this] { OnView(); });
    // The member follows the box at once, so the choice also counts when the dialog is cancelled.
    QObject::connect(destroy, &QCheckBox::toggled, dialog,
                     [this](bool on) { m_bDestroyFolder = on ? 1 : 0; });
    QObject::connect(ok, &QPushButton::clicked, dialog, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });
    // A plain double-click has already selected the item, so OnOK finds it.
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, [this] { OnOK(); });
    const BOOL result = CDlgSkin::OnInitDialog();
    // Comes last because it fills the controls that were set up above.
    OnBrowse();
    return result;
}

void CDlgInputProgram::DestroyCaptureFolder()
{
    // An empty path must not get through: QDir takes it as the current directory, which would then
    // be deleted with its contents.
    if (m_bDestroyFolder && !m_strCaptureFolder.isEmpty())
        QDir(m_strCaptureFolder).removeRecursively();
}

void CDlgInputProgram::OnBrowse()
{
    m_extractor.reset();
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_FILEMUSTEXIST;
    request.filter = LoadStringText(IDS_RESOURCE_FILTER);
    const PromptAnswer answer = Ask(request);
    // After a cancelled prompt the former program's folder and list stay as they are.
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    const QString path = answer.paths.first();
    // Has to come before m_strCaptureFolder changes, since that names the folder to delete, and
    // before the extraction, since picking the same program again leads to the same folder.
    DestroyCaptureFolder();
    m_extractor = ResourceExtractor::Open(path);
    QString data = GetDataFolder(IDS_RESOURCE_FOLDER);
    if (data.endsWith('/'))
        data.chop(1);
    // Only the last extension is dropped: "setup.v2.exe" gives "setup.v2". Programs with the same
    // base name share a folder.
    m_strCaptureFolder = data + "/" + QFileInfo(path).completeBaseName();
    m_strFolderShown = m_strCaptureFolder;
    // mkpath also succeeds when the folder is already there.
    if (QDir().mkpath(m_strCaptureFolder)) {
        for (const uint16_t type : {resources::kIcon, resources::kBitmap, resources::kCursor})
            ExtractResourcesOfType(m_strCaptureFolder, *m_extractor, type);
    } else {
        QString text = LoadStringText(IDS_EXTRACT_FAILED);
        text.replace("%s", m_strCaptureFolder);
        AskMessage(text, MB_OK | MB_ICONERROR);
    }
    // Also runs when the folder could not be made; a folder that does not exist gives an empty
    // list, which clears the former program's images.
    ShowFolder(m_strFolderShown);
    if (auto* file = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PROGRAM_FILE)))
        file->setText(path);
    if (auto* folder = qobject_cast<QLineEdit*>(GetDlgItem(IDC_CAPTURE_FOLDER)))
        folder->setText(m_strCaptureFolder);
}

void CDlgInputProgram::ShowFolder(const QString& folder)
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_FILE_LIST));
    if (!list)
        return;
    list->clear();
    // Only image files (every type the program reads), no folders.
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    const QFileInfoList files =
        QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        auto* item = new QListWidgetItem(info.fileName(), list);
        // The item's text is the bare file name, so the full path travels with it for OnOK.
        item->setData(Qt::UserRole, info.absoluteFilePath());
        FCObjImage picture;
        // A file that cannot be loaded stays in the list, just without a thumbnail.
        if (picture.Load(QFile::encodeName(info.absoluteFilePath()).constData())) {
            const QImage image = picture.ToQImage();
            item->setIcon(QIcon(QPixmap::fromImage(
                image.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        }
    }
}

void CDlgInputProgram::OnView()
{
    if (!m_strFolderShown.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_strFolderShown));
}

// With nothing selected the dialog still ends with IDOK and m_pImage is left untouched, so a
// caller has to look at m_pImage as well as at the result.
void CDlgInputProgram::OnOK()
{
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_FILE_LIST))) {
        // The first selected row in the list's order.
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->isSelected())
                continue;
            m_pImage = std::make_unique<FCObjImage>();
            m_pImage->Load(QFile::encodeName(list->item(i)->data(Qt::UserRole).toString()).constData());
            break;
        }
    }
    EndDialog(IDOK);
}
