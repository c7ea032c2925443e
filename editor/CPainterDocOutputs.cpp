/*
 * Hands the edited picture to the clipboard, the configured outputs, a screen note, the wallpaper
 * and the mail program. Most commands flatten the layers into a local image and pass on a pointer
 * to it or a file written from it, so the document itself is not changed. Screen notes and mail
 * need a file on disk, and get one by saving the document or by writing a PNG.
 */
#include "editor/CPainterDoc.h"

#include "editor/PainterDocShared.h"

// --- outputs -------------------------------------------------------------------------------------

void CPainterDoc::OnEditCopy()
{
    FCObjLayer* layer = CurrentLayer();
    if (!layer)
        return;
    // A selection takes precedence over a chosen layer, and it is cut from the current layer
    // alone, not from the flattened canvas.
    if (m_Canvas.HasSelection()) {
        FCObjImage part;
        m_Canvas.GetSelection().GetMaskedImage(*layer, part, 0x00FFFFFF);
        outputs::CopyImageToClipboard(part);
    } else if (IsCurrentLayerChosen()) {
        outputs::CopyImageToClipboard(*layer);
    } else {
        // Nothing picked: the picture as it shows, not the mark drawn last.
        OnCopyCanvas();
    }
}

void CPainterDoc::OnCopyCanvas()
{
    FCObjImage flat;
    FlattenCanvasLayers(m_Canvas, flat);
    if (flat.IsValidImage())
        outputs::CopyImageToClipboard(flat);
}

void CPainterDoc::OnOutputNow()
{
    if (!SaveModified())
        return;
    // The outputs get the picture too: a document never saved has no file to give them.
    FCObjImage flat;
    m_Canvas.FlattenVisibleLayers(flat, GetCanvasBackground(), IsTransparentBackground() ? 0 : 255);
    CaptureResult result;
    if (!m_strPathName.isEmpty())
        result.Files << m_strPathName;
    // Points at the local image, so it is valid only until this method returns.
    if (flat.IsValidImage())
        result.Image = &flat;
    m_Outputs.Run(result);
}

void CPainterDoc::OnPrinterOutput(UINT nID)
{
    m_Outputs.ToggleOutputCommand(nID);
}

// The command is checked when its output kind's bit is set in the selection mask.
void CPainterDoc::OnUpdatePrinterOutput(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((m_Outputs.MapCommandToOutputKind(pCmdUI->m_nID) & m_Outputs.m_nSelectionMask)
                         ? 1
                         : 0);
}

void CPainterDoc::OnScreenNote()
{
    if (m_strPathName.isEmpty() && !DoSave({}, TRUE))
        return;
    // Tested again because DoSave can succeed without giving the document a path: a multi-layer
    // file picked in its dialog is written, but does not become the document's file.
    if (m_strPathName.isEmpty())
        return;
    COutput note(OutputKind::ScreenNote);
    CaptureResult result;
    result.Files << m_strPathName;
    result.ScreenPos = m_CaptureScreenPos; // else under the pointer
    note.Output(result);
}

// The wallpaper takes the edited picture, not the file as it was opened: what the user sees is
// what goes on the desktop.
BOOL CPainterDoc::ApplyWallpaper(int style)
{
    FCObjImage flat;
    // The background is flattened fully opaque here, even for a transparent canvas, unlike the
    // save and mail commands.
    m_Canvas.FlattenVisibleLayers(flat, GetCanvasBackground(), 255);
    if (!flat.IsValidImage())
        return FALSE;
    CWallpaperOptions wallpaper;
    wallpaper.m_nWallpaperOutput = style;
    CaptureResult result;
    result.Image = &flat;
    // Only a return of exactly 1 counts as success.
    return wallpaper.Output(result) == 1;
}

void CPainterDoc::OnSetWallpaperCentered()
{
    ApplyWallpaper(WallpaperStyle::Centred);
}

void CPainterDoc::OnSetWallpaperTiled()
{
    ApplyWallpaper(WallpaperStyle::Tiled);
}

void CPainterDoc::OnSetWallpaperStretched()
{
    ApplyWallpaper(WallpaperStyle::Stretched);
}

void CPainterDoc::OnRemoveWallpaper()
{
    RemoveWallpaper();
}

void CPainterDoc::OnUpdateWallpaper(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.GetLayerCount() > 0);
}

void CPainterDoc::OnFileSendMail()
{
    QString file = m_strPathName;
    // The saved file is attached only if it still matches the picture: it must exist and the
    // document must be unmodified. Otherwise the canvas is written to a PNG first.
    if (file.isEmpty() || IsModified() || !QFileInfo::exists(file)) {
        FCObjImage flat;
        m_Canvas.FlattenVisibleLayers(flat, GetCanvasBackground(), IsTransparentBackground() ? 0 : 255);
        if (!flat.IsValidImage())
            return;
        // The title can hold anything a window title can: only its plain file name is used.
        QString name = QFileInfo(GetTitle()).completeBaseName();
        // completeBaseName drops only the last extension, so "photo.v2.png" gives "photo.v2". What
        // is left must not act as a path, hence the removed slashes and the fallback for "." and
        // "..".
        name.remove(QLatin1Char('/'));
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            name = QStringLiteral("Image");
        const QDir folder(quorvex::DataFolder());
        // mkpath on "." creates the data folder itself, along with missing parents.
        folder.mkpath(QStringLiteral("."));
        file = folder.filePath(name + QStringLiteral(".png"));
        if (!flat.Save(file.toStdString())) {
            AskMessage(QStringLiteral("The picture could not be written to %1.").arg(file),
                       MB_OK | MB_ICONERROR);
            return;
        }
    }
    CMailOptions mail;
    mail.m_strSubject = GetTitle();
    mail.OpenInMailProgram({}, {}, {file});
}

void CPainterDoc::OnUpdateFileSendMail(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Canvas.GetLayerCount() > 0 && CMailOptions::MailProgramFound());
}
