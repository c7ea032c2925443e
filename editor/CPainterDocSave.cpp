/*
 * Writes the document to an image file or a multi-layer file and exports single layers. DoSave
 * settles the path, type and depth, asking if it has to, and then either flattens the canvas
 * through OnSaveDocument or passes a multi-layer path to WriteMultiLayerFile. The dialog writes
 * directly into m_nSaveType and m_nSaveDepth, so DoSave restores them on the way out if no image
 * was saved. Failure texts travel through m_strLastError, taken from errno straight after the
 * write.
 */
#include "editor/CPainterDoc.h"

#include "editor/PainterDocShared.h"

// --- saving --------------------------------------------------------------------------------------

BOOL CPainterDoc::OnSaveDocument(const QString& path)
{
    FCObjImage flat;
    m_Canvas.FlattenVisibleLayers(flat, GetCanvasBackground(), IsTransparentBackground() ? 0 : 255);
    if (!flat.IsValidImage()) {
        m_strLastError = QStringLiteral("The canvas is empty.");
        return FALSE;
    }
    // Cleared first so that a failure which sets no error code does not report one left by an
    // earlier call.
    errno = 0;
    if (SaveImageFile(flat, FsPath(path), m_nSaveDepth)) {
        m_strLastError.clear();
        return TRUE;
    }
    m_strLastError = WriteFailureReason(errno);
    return FALSE;
}

void CPainterDoc::ReportSaveFailure(const QString& path)
{
    AskMessage(FormatSaveError(path, m_nSaveDepth, m_strLastError), MB_OK | MB_ICONERROR);
}

// type and depth go in as the dialog's starting values and change only when a name was accepted.
bool CPainterDoc::AskImageFileName(QString& path, int& type, int& depth)
{
    int chosenType = type;
    int chosenDepth = depth;
    if (!PromptImageFileName(path, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, &chosenType,
                             &chosenDepth) ||
        path.isEmpty())
        return false;
    // The file is written in the type its name says; the chosen filter counts for a name
    // without a known extension.
    const int byName = GetImageTypeFromPath(path);
    type = byName ? byName : chosenType;
    // A depth of zero or less from the dialog means none was picked, and the caller's value stays.
    if (chosenDepth > 0)
        depth = chosenDepth;
    return true;
}

// An empty path always opens the dialog. A given path is written directly unless it would replace
// a multi-page file or the type cannot be written; TRUE means that a file was written.
BOOL CPainterDoc::DoSave(const QString& pathIn, BOOL bReplace)
{
    QString path = pathIn;
    bool dialog = path.isEmpty();
    if (!dialog && IsMultiLayerPath(path))
        return WriteMultiLayerFile(path) ? TRUE : FALSE;
    // One page written over a file of several would lose the others: ask for a name instead.
    if (!dialog && GetFrameCount() > 1 && QFileInfo(path) == QFileInfo(m_strPathName))
        dialog = true;
    // Type 0 means no type is set yet, so there is nothing to complain about and the path decides.
    if (!dialog && !CanSaveImageType(m_nSaveType) && m_nSaveType != 0) {
        QStringList extensions;
        GetImageTypeExtensions(m_nSaveType, extensions);
        AskMessage(FormatString(IDS_CANNOT_WRITE_TYPE, extensions.value(0)), MB_OK);
        dialog = true;
    }

    // Kept because the dialog changes the members before it is known whether the save will
    // succeed.
    const int oldType = m_nSaveType, oldDepth = m_nSaveDepth;
    if (dialog) {
        QString proposed = m_strPathName;
        if (proposed.isEmpty() && bReplace) {
            proposed = m_strTitle;
            static const QString kUnsafe = QStringLiteral("#%;/\\");
            // A title such as "a/b" cannot serve as a file name, so the neutral name is proposed
            // instead.
            if (std::any_of(proposed.begin(), proposed.end(),
                            [](QChar c) { return kUnsafe.contains(c); }))
                proposed = QStringLiteral("UntitledImage");
            // Cuts the extension out of the filter: "*.png" without its first character gives
            // ".png".
            if (m_nSaveType != 0)
                proposed += GetImageTypeFilter(m_nSaveType).mid(1, 4);
        }
        path = proposed;
        if (!AskImageFileName(path, m_nSaveType, m_nSaveDepth)) {
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return FALSE;
        }
        // The dialog names a file the user may not have meant to replace.
        if (!MayWriteTarget(path)) {
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return FALSE;
        }
        if (IsMultiLayerPath(path)) {
            // A multi-layer file leaves the image type, the depth and the document's path as they
            // were.
            m_nSaveType = oldType;
            m_nSaveDepth = oldDepth;
            return WriteMultiLayerFile(path) ? TRUE : FALSE;
        }
    }
    // The depth is fitted to the type that the final name stands for, before OnSaveDocument reads
    // it.
    m_nSaveDepth = DepthForType(GetImageTypeFromPath(path), m_nSaveDepth);

    BOOL saved;
    {
        // The inner scope ends the wait cursor before a failure message can appear.
        CWaitCursor wait;
        saved = OnSaveDocument(path);
    }
    if (!saved) {
        // Reported before the members are restored, because the message quotes the depth that was
        // tried.
        ReportSaveFailure(path);
        m_nSaveType = oldType;
        m_nSaveDepth = oldDepth;
        return FALSE;
    }
    // The document takes the new name only after the file has been written, so a failed save keeps
    // the old one.
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CPainterDoc::WriteMultiLayerFile(const QString& path)
{
    bool written;
    {
        CWaitCursor wait;
        errno = 0;
        written = m_Canvas.SaveMultiLayerFile(FsPath(path));
    }
    if (!written) {
        m_strLastError = WriteFailureReason(errno);
        ReportSaveFailure(path);
        return false;
    }
    SetModifiedFlag(FALSE);
    return true;
}

// Returns 1 when the file was written and 0 on cancel or failure. Permission to write the target
// is asked only for a name from the dialog; a path passed in is used as it is.
int CPainterDoc::DoSaveMultiLayer(const QString& pathIn, BOOL bReplace)
{
    QString path = pathIn;
    if (path.isEmpty()) {
        PromptRequest request;
        request.kind = PromptRequest::SaveFile;
        request.filter = LoadStringText(IDS_MULTI_LAYER_FILTER);
        request.defaultExt = QStringLiteral("qvi");
        request.flags = OFN_PATHMUSTEXIST;
        const PromptAnswer answer = Ask(request);
        if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.front().isEmpty())
            return 0;
        path = answer.paths.front();
        if (!MayWriteTarget(path))
            return 0;
    }
    return WriteMultiLayerFile(path) ? 1 : 0;
}

void CPainterDoc::OnFileSave()
{
    DoSave(m_strPathName, TRUE);
}

void CPainterDoc::OnFileSaveAs()
{
    DoSave({}, TRUE);
}

void CPainterDoc::OnSaveAsMultiLayerFile()
{
    DoSaveMultiLayer({}, TRUE);
}

void CPainterDoc::OnExportCurrentLayer()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    QString path;
    // Local values, so exporting a layer does not alter the type and depth the document is saved
    // with.
    int type = kExportLayerType, depth = kExportLayerDepth;
    if (!AskImageFileName(path, type, depth) || !MayWriteTarget(path))
        return;
    CWaitCursor wait;
    // The conversions work on a copy; the layer keeps its own depth.
    FCObjImage copy(*layer);
    copy.ConvertToTrueColor(24);
    std::unique_ptr<CxImage> image = FCObjImageToCxImage(copy);
    const int pathType = GetImageTypeFromPath(path);
    if (pathType == 0)
        return;
    errno = 0;
    // The steps run in order and stop at the first that fails, so nothing is written from an image
    // that could not be converted to the depth asked for.
    bool saved = image && image->IsValid() &&
                 image->ConvertBpp(WORD(depth), 1, true, image->IsGrayScale()) &&
                 image->Save(FsPath(path), DWORD(pathType));
    if (!saved)
        AskMessage(FormatSaveError(path, depth, WriteFailureReason(errno)), MB_OK);
}
