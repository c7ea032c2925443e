#pragma once
// The image file prompts. PromptImageFileName and PromptImageFileNames ask through Ask
// (platform/base/Ask.h) with an image-file request that carries the type and the colour depth;
// the program answers such requests with CImageFileDlg (ImageFileDialogAnswerer), a file dialog
// whose types come from the image file-type table and which shows the preview pane
// (CDlgPreviewImage) below its file list.

#include "controls/CDlgPreviewImage.h"
#include "platform/base/Ask.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;

constexpr UINT IDS_OPEN_IMAGE = 3182;  // "Open Image"
constexpr UINT IDS_SAVE_IMAGE = 33017; // "Save Image"
// The pane's height and its distance from the dialog's bottom edge.
constexpr int kPreviewPaneHeight = 224;

class CImageFileDlg
{
public:
    CImageFileDlg(BOOL bOpenFileDialog, UINT nCategoryFolder = 0, QWidget* pParent = nullptr);
    ~CImageFileDlg();
    CImageFileDlg(const CImageFileDlg&) = delete;
    CImageFileDlg& operator=(const CImageFileDlg&) = delete;

    // Runs the dialog; IDOK or IDCANCEL.
    INT_PTR DoModal();
    // The first chosen file (the starting name before DoModal).
    QString GetPathName() const { return m_files.isEmpty() ? m_strFileName : m_files.first(); }
    // Every chosen file, in the order the dialog gives them.
    QStringList GetPathNames() const { return m_files; }
    // The type id of the chosen filter; -1 for "Supported files" or none.
    int GetImageType() const;
    // The open dialog while it runs (for the program's own tests); null otherwise.
    QFileDialog* GetDialog() const { return m_dialog; }
    // The filters as the dialog lists them, in table order.
    const QStringList& GetFilters() const { return m_filters; }

    BOOL m_bOpenFileDialog;
    DWORD m_dwFlags;        // OFN_*
    QString m_strTitle;     // empty: "Open Image" or "Save Image"
    QString m_strDefExt;    // without the dot
    QString m_strFileName;  // the starting name
    int m_nFilterIndex = 1; // 1 for the first filter; in and out
    CDlgPreviewImage m_preview;

private:
    void placePane();
    void fileChanged(const QString& path);
    void typeChanged(int filterIndex);
    void enterFolder(const QString& folder);

    UINT m_nCategoryFolder;
    QWidget* m_pParent;
    QStringList m_filters;
    QStringList m_files;
    QPointer<QFileDialog> m_dialog;
};

// Asks for one image file. path holds the starting name and receives the choice; flags are
// OR-ed into the dialog's; bOpen chooses an open or a save dialog. pType (may be null) gives
// the starting type (0: type 1) and receives the chosen filter's type; pColorDepth (saving only)
// gives the starting depth and receives the chosen one. nCategoryFolder is the string id of the
// data sub-folder whose sub-folders the pane offers (0: none). FALSE when cancelled; the type and
// depth are then untouched.
BOOL PromptImageFileName(QString& path, DWORD flags, BOOL bOpen, int* pType = nullptr,
                         int* pColorDepth = nullptr, UINT nCategoryFolder = 0);
// Asks for several image files to open; the chosen ones are appended in the dialog's order.
BOOL PromptImageFileNames(QStringList& paths);
// Whether the path's extension is one of the filter's entries ("*.png;*.jpg"), in any case; an
// empty filter, "*.*" and "*" match every path, a path without extension none of the others.
BOOL PathMatchesFilter(const QString& path, const QString& filter);

// Answers image-file requests with CImageFileDlg and hands every other question to others (the
// safe answer when others is empty).
PromptAnswerer ImageFileDialogAnswerer(PromptAnswerer others);
// The dialog for one image-file request.
PromptAnswer AnswerWithImageFileDialog(const PromptRequest& request);
