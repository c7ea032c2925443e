/*
 * Moves between the pictures of the open file's folder and between the pages of one file.
 * BuildImageSequence fills the list from the folder and sets its position to the open file; the
 * browse commands then step from that position through OpenSequenceItem, which does the range
 * check. Page commands work on the zero-based m_nFrame and go through SetFrame. The update
 * handlers grey out a command that has nowhere to go.
 */
#include "editor/CPainterDoc.h"

#include "editor/PainterDocShared.h"

#include <dirent.h>
#include <sys/stat.h>

// --- browse list ---------------------------------------------------------------------------------

CurrentFileList& CPainterDoc::GetImageSequence()
{
    // Created on first use, so the commands below can take a null m_pSequence to mean that there
    // is no list yet.
    if (!m_pSequence)
        m_pSequence = std::make_unique<CurrentFileList>();
    return *m_pSequence;
}

void CPainterDoc::BuildImageSequence()
{
    CurrentFileList& list = GetImageSequence();
    // Cleared before the path is checked, so a document without a file ends up with an empty list
    // rather than an old one.
    list.Clear();
    if (m_strPathName.isEmpty())
        return;
    const QFileInfo info(m_strPathName);
    QStringList patterns;
    GetImageTypeFilterParts(0, patterns);
    // The folder's pictures by their own bytes (a name that is not UTF-8 opens as it is), in
    // the order of their names; hidden files and what is no regular file are left out.
    const QString folder = info.absolutePath();
    const QByteArray folderBytes = shell::PathBytes(folder);
    QStringList names;
    if (DIR* dir = ::opendir(folderBytes.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const QString name = shell::PathText(entry->d_name);
            struct stat status {};
            // The pattern is matched against the readable name, while stat gets the raw bytes from
            // the directory. The name test comes first, so stat runs only for names that look like
            // pictures.
            if (QDir::match(patterns, shell::ShownPath(name)) &&
                ::stat((folderBytes + "/" + entry->d_name).constData(), &status) == 0 && S_ISREG(status.st_mode))
                names << name;
        }
        ::closedir(dir);
    }
    // Plain comparison by character code, not natural order: "img10.png" comes before "img2.png",
    // and "B.png" before "a.png".
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        list.Insert(folder + "/" + name);
    const int index = list.Find(info.absoluteFilePath());
    // The returned path is dropped; the call is made to leave the list positioned on the open
    // file, where previous and next start from.
    if (index >= 0)
        list.GetAt(index);
}

// Callers may pass an index one past either end, such as -1 from the first picture; it is ignored
// here.
void CPainterDoc::OpenSequenceItem(int n)
{
    if (!m_pSequence || n < 0 || n >= m_pSequence->GetCount())
        return;
    const QString path = m_pSequence->GetAt(n);
    if (!path.isEmpty())
        OnOpenDocument(path);
}

void CPainterDoc::OnPreviousImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCurrentIndex() - 1);
}

void CPainterDoc::OnNextImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCurrentIndex() + 1);
}

void CPainterDoc::OnFirstImage()
{
    OpenSequenceItem(0);
}

void CPainterDoc::OnLastImage()
{
    if (m_pSequence)
        OpenSequenceItem(m_pSequence->GetCount() - 1);
}

void CPainterDoc::OnGotoImage()
{
    const auto& ask = GetEditorServices().goToFile;
    if (!m_pSequence || !ask)
        return;
    // Stays -1 unless the dialog sets it, so an accepted dialog without a pick opens nothing.
    int index = -1;
    if (ask(m_pSequence->GetFiles(), index) && index >= 0)
        OpenSequenceItem(index);
}

void CPainterDoc::OnUpdatePreviousImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && m_pSequence->GetCurrentIndex() > 0);
}

void CPainterDoc::OnUpdateNextImage(CCmdUI* pCmdUI)
{
    // With three files the command is enabled at positions 0 and 1 and disabled at 2.
    pCmdUI->Enable(m_pSequence && m_pSequence->GetCurrentIndex() + 1 < m_pSequence->GetCount());
}

void CPainterDoc::OnUpdateGotoImage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pSequence && GetEditorServices().goToFile);
}

// --- pages ---------------------------------------------------------------------------------------

void CPainterDoc::OnNextPage()
{
    SetFrame(m_nFrame + 1);
}

void CPainterDoc::OnPreviousPage()
{
    SetFrame(m_nFrame - 1);
}

void CPainterDoc::OnFirstPage()
{
    SetFrame(0);
}

void CPainterDoc::OnLastPage()
{
    // Pages count from zero, so the last of five is page 4.
    SetFrame(GetFrameCount() - 1);
}

void CPainterDoc::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetImage() && m_nFrame + 1 < GetFrameCount());
}

void CPainterDoc::OnUpdatePreviousPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nFrame - 1 >= 0);
}

void CPainterDoc::OnUpdateFirstPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nFrame != 0);
}

void CPainterDoc::OnUpdateLastPage(CCmdUI* pCmdUI)
{
    // Without an image there is no page count to compare with, so the command is off.
    pCmdUI->Enable(GetImage() && GetFrameCount() != m_nFrame + 1);
}

void CPainterDoc::OnReload()
{
    if (m_strPathName.isEmpty())
        return;
    // A local copy, so the argument does not refer to m_strPathName while the document is being
    // opened again.
    const QString path = m_strPathName;
    OnOpenDocument(path);
}

void CPainterDoc::OnUpdateReload(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strPathName.isEmpty());
}

void CPainterDoc::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CPainterDoc::OnAutoEnlarge()
{
    m_bAutoEnlarge = !m_bAutoEnlarge;
}

void CPainterDoc::OnUpdateAutoEnlarge(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAutoEnlarge ? 1 : 0);
}
