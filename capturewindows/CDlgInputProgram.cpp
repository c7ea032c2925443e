/*
 * Asks for a program file, writes its icon, bitmap and cursor resources into a folder named after
 * it, and shows that folder as thumbnails. OnInitDialog builds the controls and runs OnBrowse at
 * once, so the file prompt comes up with the dialog. The list reports back through WindowProc,
 * which records the folder shown and treats an opened picture as OK. OnOK loads the first selected
 * file into m_pImage. The folder is removed, if m_bDestroyFolder is set, before the next
 * extraction and in the destructor.
 */
#include "capturewindows/CDlgInputProgram.h"

#include "grab/ResourceExtractor.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"
#include "settings/ImageFileTypeTable.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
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

} // namespace

CDlgInputProgram::CDlgInputProgram(BOOL bDestroyFolder, CWnd* pParent)
    : CDlgSkin(IDD_INPUT_PROGRAM, pParent), m_bDestroyFolder(bDestroyFolder ? 1 : 0)
{
}

CDlgInputProgram::~CDlgInputProgram()
{
    // Runs while m_strCaptureFolder and the flag are still alive, since members are destroyed only
    // after this body.
    DestroyCaptureFolder();
}

LRESULT CDlgInputProgram::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case explorerui::WM_LIST_FILLED:
        // The folder the list shows now.
        if (m_pFileList && !m_pFileList->GetFolderPath().isEmpty())
            m_strFolderShown = m_pFileList->GetFolderPath();
        // An empty path leaves the previous folder in place, so OnView still has one to open.
        return 0;
    case explorerui::WM_LIST_OPEN_IMAGE:
        // A double-clicked picture is the one chosen.
        OnOK();
        return 0;
    default:
        return CDlgSkin::WindowProc(message, wParam, lParam);
    }
}

BOOL CDlgInputProgram::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle("Capture from Program File");
    auto readOnly = [](QLineEdit* e) { e->setReadOnly(true); };
    kit::Build(this, {
        kit::Label("Program File:"),
        kit::Edit(IDC_PROGRAM_FILE, "Program File").Beside().Setup(readOnly),
        kit::Button(IDC_BROWSE, "Browse").Beside().Action([this] { OnBrowse(); }),
        kit::Custom(IDC_FILE_LIST, [this](QWidget* parent) -> QWidget* {
            // The list exists only once Build has called this, which is why WindowProc, ShowFolder
            // and OnOK test the pointer first.
            m_pFileList = std::make_unique<CIEShellListCtrl>();
            m_pFileList->Create(explorerui::LVS_ICON, parent, this);
            m_pFileList->GetWidget()->setMinimumSize(420, 260);
            return m_pFileList->GetWidget();
        }, "Images"),
        kit::Label("Capture Folder:"),
        kit::Edit(IDC_CAPTURE_FOLDER, "Capture Folder").Beside().Setup(readOnly),
        kit::Button(IDC_VIEW, "&View").Beside().Action([this] { OnView(); }),
        // Kept at once: the folder goes with the dialog however it closes.
        kit::Check(IDC_DESTROY_FOLDER, "When Close, destroy the capture folder")
            .Bind(kit::Checked(m_bDestroyFolder)).Action([this] { UpdateData(TRUE); }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    const BOOL result = CDlgSkin::OnInitDialog();
    // Only the image files of the folder, as thumbnails.
    m_pFileList->Initialize();
    m_pFileList->OnViewThumbnail();
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    // The filter and the folder switch are set before OnBrowse, so the first folder shown is
    // already limited to image files.
    m_pFileList->m_strFilter = patterns.join(';');
    m_pFileList->m_bShowFolders = FALSE;
    OnBrowse();
    return result;
}

void CDlgInputProgram::DestroyCaptureFolder()
{
    if (m_bDestroyFolder && !m_strCaptureFolder.isEmpty())
        QDir(m_strCaptureFolder).removeRecursively();
}

void CDlgInputProgram::OnBrowse()
{
    // The previous extractor goes even if the prompt is then cancelled; the folder, the list and
    // both path fields stay as they were.
    m_extractor.reset();
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_FILEMUSTEXIST;
    request.filter = LoadStringText(IDS_RESOURCE_FILTER);
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    const QString path = answer.paths.first();
    // Must come before m_strCaptureFolder is reassigned below, as it deletes the folder that the
    // member still names.
    DestroyCaptureFolder();
    m_extractor = ResourceExtractor::Open(path);
    QString data = GetDataFolder(IDS_RESOURCE_FOLDER);
    if (data.endsWith('/'))
        data.chop(1);
    // Only the last suffix is dropped: "setup.v2.exe" gives the folder "setup.v2". Programs with
    // the same base name share one folder.
    m_strCaptureFolder = data + "/" + QFileInfo(path).completeBaseName();
    m_strFolderShown = m_strCaptureFolder;
    if (QDir().mkpath(m_strCaptureFolder)) {
        for (const uint16_t type : {resources::kIcon, resources::kBitmap, resources::kCursor})
            ExtractResourcesOfType(m_strCaptureFolder, *m_extractor, type);
    } else {
        QString text = LoadStringText(IDS_EXTRACT_FAILED);
        text.replace("%s", m_strCaptureFolder);
        AskMessage(text, MB_OK | MB_ICONERROR);
    }
    // Called after the extraction so that the listing finds the written files, and also after a
    // failed mkpath.
    ShowFolder(m_strFolderShown);
    if (auto* file = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PROGRAM_FILE)))
        file->setText(path);
    if (auto* folder = qobject_cast<QLineEdit*>(GetDlgItem(IDC_CAPTURE_FOLDER)))
        folder->setText(m_strCaptureFolder);
}

void CDlgInputProgram::ShowFolder(const QString& folder)
{
    if (m_pFileList)
        m_pFileList->ShowFolder(folder);
}

void CDlgInputProgram::OnView()
{
    if (!m_strFolderShown.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_strFolderShown));
}

// With nothing selected the dialog still closes with IDOK and m_pImage keeps its earlier value, so
// the caller has to test it for null.
void CDlgInputProgram::OnOK()
{
    QStringList paths;
    if (m_pFileList)
        m_pFileList->GetSelectedPaths(paths);
    // The first selected row in the list's order.
    if (!paths.isEmpty()) {
        // Loaded while the file is still there: the destructor may delete the folder it lies in.
        m_pImage = std::make_unique<FCObjImage>();
        m_pImage->Load(QFile::encodeName(paths.first()).constData());
    }
    EndDialog(IDOK);
}
