/*
 * Asks the user for image files to open or save. A prompt function packs its arguments into a
 * PromptRequest and hands it to Ask; the answerer passes image-file requests to CImageFileDlg,
 * whose public fields are filled before DoModal and read back after it. While the dialog runs, its
 * signals keep the preview pane in step with the selected file, type and folder. Filter list, type
 * combo and usable table rows share one order, so a position in one can be converted to a position
 * in another.
 */
#include "controls/CImageFileDlg.h"

#include "platform/framework/FileDialogStart.h"
#include "platform/framework/Prompts.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>

namespace {

// Callers' flags are only OR-ed onto these, so a request cannot switch the overwrite question off;
// that takes a direct change of m_dwFlags.
constexpr DWORD kAlwaysFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The table's rows in dialog order (every row can be loaded and saved, but the dialog asks).
int rowAtFilterPosition(int position, bool forLoading)
{
    // Only rows usable in the wanted direction are counted. If row 1 cannot be saved, save
    // position 1 means row 2. A negative position, or one past the last usable row, gives -1.
    int seen = 0;
    for (int n = 0; n < GetImageTypeCount(); ++n) {
        const ImageFileTypeRow* row = GetImageTypeRow(n);
        if (!(forLoading ? row->bCanLoad : row->bCanSave))
            continue;
        if (seen++ == position)
            return n;
    }
    return -1;
}

// The table's filter in the program's "Name|patterns||" form.
QString tableFilter(bool forLoading)
{
    // The text "Name", NUL, "patterns", NUL becomes "Name|patterns|", and the added bar completes
    // the closing pair.
    return BuildImageFileFilter(forLoading).replace(QChar(0), QChar('|')) + '|';
}

// "*.jpg;*.jpeg" gives "jpg": the three characters after the leading "*.".
QString defaultExtension(int type)
{
    // A filter that does not start with "*." gives an empty extension.
    const QString filter = GetImageTypeFilter(type);
    return filter.startsWith("*.") ? filter.mid(2, 3) : QString();
}

// Places the pane again whenever the dialog's size changes.
class ResizeWatcher : public QObject
{
public:
    // The parent owns the watcher, so the heap object made in DoModal goes away with the dialog.
    ResizeWatcher(QObject* parent, std::function<void()> place) : QObject(parent), m_place(place) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show counts as well, so the pane has its size when the dialog first appears.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_place();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_place;
};

} // namespace

CImageFileDlg::CImageFileDlg(BOOL bOpenFileDialog, UINT nCategoryFolder, QWidget* pParent)
    : m_bOpenFileDialog(bOpenFileDialog), m_dwFlags(kAlwaysFlags),
      m_nCategoryFolder(nCategoryFolder), m_pParent(pParent)
{
    // Built once for the chosen direction; an entry's place in this list plus one is its filter
    // index.
    m_filters = ConvertFileFilter(tableFilter(bOpenFileDialog)).split(";;");
}

CImageFileDlg::~CImageFileDlg() = default;

int CImageFileDlg::GetImageType() const
{
    // m_nFilterIndex counts from 1, the table function from 0.
    return GetImageTypeAtFilterIndex(m_nFilterIndex - 1, m_bOpenFileDialog);
}

// The dialog is a local object, so m_dialog is set only during the run. The filter index is
// written back even after a cancel; the chosen files only after OK.
INT_PTR CImageFileDlg::DoModal()
{
    QString title = m_strTitle;
    if (title.isEmpty())
        title = LoadStringText(m_bOpenFileDialog ? IDS_OPEN_IMAGE : IDS_SAVE_IMAGE);
    QFileDialog dialog(m_pParent ? m_pParent : QApplication::activeWindow(), title);
    // Our own pane goes into the dialog's layout, which only Qt's own dialog has.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Multiple selection wins over the must-exist flag. With neither flag the user may also enter
    // a name that does not exist.
    if (m_bOpenFileDialog)
        dialog.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (m_dwFlags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    if (!(m_dwFlags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(m_filters);
    // An index outside the list falls back to the first filter: 0, or 9 with 8 filters, both start
    // at 1.
    const int start = (m_nFilterIndex >= 1 && m_nFilterIndex <= m_filters.size()) ? m_nFilterIndex : 1;
    dialog.selectNameFilter(m_filters.value(start - 1));
    dialog.setDefaultSuffix(m_strDefExt);
    const FileDialogStart opening = FileDialogStartFor(m_strFileName, m_filters);
    dialog.setDirectory(opening.folder);
    if (!opening.name.isEmpty())
        dialog.selectFile(opening.name);
    m_dialog = &dialog;

    m_preview.m_bHideColorFormats = m_bOpenFileDialog;
    if (m_preview.CreatePane(&dialog)) {
        // rowCount() is the first row below the existing ones, and the span covers all columns, so
        // the pane sits under everything else.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(m_preview.GetSafeHwnd(), grid->rowCount(), 0, 1, grid->columnCount(),
                            Qt::AlignHCenter);
        m_preview.m_onCategory = [this](const QString& folder) { enterFolder(folder); };
        m_preview.FillCategoryMenu(m_nCategoryFolder);
        if (!m_bOpenFileDialog) {
            // The starting type's depths, with the caller's depth kept where the type has it.
            const int depth = m_preview.m_nColorDepth;
            m_preview.SetColorFormats(
                GetImageTypeColorDepths(rowAtFilterPosition(start - 1, false)));
            if (auto* radio = m_preview.GetDlgItem(ColorDepthButton(depth)); radio && radio->isEnabled())
                static_cast<QAbstractButton*>(radio)->setChecked(true);
        }
        dialog.installEventFilter(new ResizeWatcher(&dialog, [this] { placePane(); }));
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                     [this](const QString& path) { fileChanged(path); });
    // The type list's position is the filter index (its texts are shortened).
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    // Connected after the starting filter was selected, so that selection does not run
    // typeChanged.
    if (types)
        QObject::connect(types, &QComboBox::currentIndexChanged, &dialog,
                         [this](int index) { typeChanged(index + 1); });
    // A size hint of 600 by 700 gives 760 by 700, as each side is raised separately.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 620)));

    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Without the combo the filter text is looked up instead; a text not found gives -1 + 1 = 0,
    // which means no filter.
    m_nFilterIndex = types ? types->currentIndex() + 1
                           : int(m_filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (accepted) {
        m_files = dialog.selectedFiles();
        RememberFileDialogChoice(m_files);
    }
    // The pane sits in the dialog's layout, so it is taken down while the dialog still exists.
    // m_preview itself lives on, and its depth can be read later.
    m_preview.DestroyWindow();
    m_dialog = nullptr;
    if (!accepted)
        return IDCANCEL;
    return IDOK;
}

void CImageFileDlg::placePane()
{
    QWidget* pane = m_preview.GetSafeHwnd();
    if (!pane || !m_dialog)
        return;
    // Two thirds of the dialog's width: 900 gives 600.
    pane->setFixedSize(m_dialog->width() * 2 / 3, kPreviewPaneHeight);
}

void CImageFileDlg::fileChanged(const QString& path)
{
    QFile file(path);
    // The trial opening checks that the file can be read; folders, missing files and unreadable
    // ones clear the preview.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        file.close();
        m_preview.ShowPreview(path);
    } else {
        m_preview.ClearPreview();
    }
    placePane();
    m_preview.UpdatePreview();
}

void CImageFileDlg::typeChanged(int filterIndex)
{
    // A combo without a selection reports -1, which arrives here as 0.
    if (filterIndex < 1 || !m_dialog)
        return;
    const int row = rowAtFilterPosition(filterIndex - 1, m_bOpenFileDialog);
    m_preview.SetColorFormats(GetImageTypeColorDepths(row));
    // A name typed without extension gets the chosen type's (the union row keeps the default).
    if (row > 0 && !m_strDefExt.isEmpty())
        m_dialog->setDefaultSuffix(defaultExtension(GetImageTypeRow(row)->nID));
}

void CImageFileDlg::enterFolder(const QString& folder)
{
    if (!m_dialog)
        return;
    // The name typed so far stays.
    auto* name = m_dialog->findChild<QLineEdit*>("fileNameEdit");
    const QString typed = name ? name->text() : QString();
    m_dialog->setDirectory(folder);
    if (name)
        name->setText(typed);
}

BOOL PromptImageFileName(QString& path, DWORD flags, BOOL bOpen, int* pType, int* pColorDepth,
                         UINT nCategoryFolder)
{
    const int type = (pType && *pType) ? *pType : 1;
    PromptRequest request;
    request.kind = PromptRequest::ImageFile;
    request.text = LoadStringText(bOpen ? IDS_OPEN_IMAGE : IDS_SAVE_IMAGE);
    request.flags = kAlwaysFlags | flags;
    request.filter = tableFilter(bOpen);
    request.defaultExt = defaultExtension(type);
    request.path = path;
    request.imageOpen = bOpen != FALSE;
    // Opening starts on the first filter whatever the caller's type.
    request.imageType = bOpen ? 0 : type;
    request.categoryFolder = nCategoryFolder;
    if (!bOpen && pColorDepth)
        request.colorDepth = *pColorDepth;
    const PromptAnswer answer = Ask(request);
    // An accepted answer without paths counts as cancelled. The caller's variables are not written
    // before this point.
    if (answer.result != IDOK || answer.paths.isEmpty())
        return FALSE;
    path = answer.paths.first();
    // Only 0 leaves the caller's type alone; the -1 of "Supported files" is passed on.
    if (pType && answer.imageType)
        *pType = answer.imageType;
    if (!bOpen && pColorDepth && answer.colorDepth)
        *pColorDepth = answer.colorDepth;
    return TRUE;
}

BOOL PromptImageFileNames(QStringList& paths)
{
    PromptRequest request;
    request.kind = PromptRequest::ImageFile;
    request.text = LoadStringText(IDS_OPEN_IMAGE);
    request.flags = kAlwaysFlags | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    request.filter = tableFilter(true);
    request.defaultExt = defaultExtension(1);
    request.imageOpen = true;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return FALSE;
    // Appended, so paths already in the caller's list stay in front.
    paths += answer.paths;
    return TRUE;
}

BOOL PathMatchesFilter(const QString& path, const QString& filter)
{
    if (filter.isEmpty() || filter == "*.*" || filter == "*")
        return TRUE;
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return FALSE;
    // Only the last extension counts: "a.tar.gz" becomes "*.gz". Entries are compared as text, so
    // a wildcard works only when it is the whole filter.
    const QString pattern = "*" + name.mid(dot);
    const QStringList entries = filter.split(';', Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        if (entry.trimmed().compare(pattern, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}

PromptAnswer AnswerWithImageFileDialog(const PromptRequest& request)
{
    CImageFileDlg dlg(request.imageOpen, request.categoryFolder);
    dlg.m_dwFlags |= request.flags;
    dlg.m_strTitle = request.text;
    dlg.m_strFileName = request.path;
    const int type = request.imageType ? request.imageType : 1;
    dlg.m_strDefExt = request.defaultExt.isEmpty() ? defaultExtension(type) : request.defaultExt;
    // Opening keeps the default index 1; a starting type and depth matter only for saving. A depth
    // of 0 leaves the pane's own value.
    if (!request.imageOpen) {
        dlg.m_nFilterIndex = GetImageTypeFilterIndex(type, false) + 1;
        if (request.colorDepth)
            dlg.m_preview.m_nColorDepth = request.colorDepth;
    }
    PromptAnswer answer;
    answer.result = int(dlg.DoModal());
    // A cancelled answer carries nothing but its result.
    if (answer.result != IDOK)
        return answer;
    answer.paths = dlg.GetPathNames();
    answer.imageType = dlg.GetImageType();
    if (!request.imageOpen)
        answer.colorDepth = dlg.m_preview.m_nColorDepth;
    return answer;
}

PromptAnswerer ImageFileDialogAnswerer(PromptAnswerer others)
{
    // The lambda keeps its own copy of others, so the chain of answerers stays valid after this
    // function returns.
    return [others](const PromptRequest& request) {
        if (request.kind != PromptRequest::ImageFile)
            return others ? others(request) : SafeAnswer(request);
        return AnswerWithImageFileDialog(request);
    };
}
