#pragma once
// The capture profile's document, as the profile template creates it: it holds the current
// capture profile, which the capture view shows and edits and the capture command runs. Profile
// files (".qvp") are read and written through the settings-file tree, not an archive. Making the
// document loads the three one-click profiles; destroying it saves them and the capture image
// file's template; closing it keeps the current profile as the last used capture.

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"

#include <memory>

class CCapture;

class CCaptorDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CCaptorDoc)
    DECLARE_MESSAGE_MAP()

public:
    CCaptorDoc();
    ~CCaptorDoc() override;

    // A fresh image profile with its defaults; FALSE (after the memory message) when it cannot
    // be made.
    BOOL OnNewDocument() override;
    // The profile of the file, of whatever mode it stores. A file that cannot be read, or holds
    // no profile, is refused with a message and the current profile stays.
    BOOL OnOpenDocument(const QString& path) override;
    // Writes the current profile; FALSE without one or when the file cannot be written. On
    // success the modified flag is cleared.
    BOOL OnSaveDocument(const QString& path) override;
    // Keeps the current profile under the application's "LastUsedCapture" key, then closes.
    void OnCloseDocument() override;
    // Records in "CaptorDoc"/"Modified" whether the profile was modified and clears the flag:
    // the frame asked whether to save before it came here.
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;

    // The current profile; null only before the first new or open.
    CCapture* GetCapture() const { return m_pCapture.get(); }
    // Makes the profile (owned from here) the current one; the old one is deleted unless it is
    // the same object.
    void SetCapture(CCapture* profile);

    std::unique_ptr<CCapture> m_pCapture;

protected:
    // Save and Save As: an untitled profile or Save As asks for a name, proposing "Untitled
    // Profile" in the profiles folder, and asks before replacing another file.
    BOOL DoSave(const QString& path, BOOL bReplace = TRUE) override;

    void OnFileSave();
    void OnFileSaveAs();
};
