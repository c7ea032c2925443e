#pragma once
// The editor's document: which type it was read as and will be written as, opening and saving
// RTF and text files (written to a temporary name and renamed), the save questions, the
// captured text of a text capture and its output list.

#include "outputs/COutputs.h"
#include "platform/framework/CDocument.h"

#include <QString>

class CWordPadView;

class CWordPadDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CWordPadDoc)
    DECLARE_MESSAGE_MAP()

public:
    CWordPadDoc();
    ~CWordPadDoc() override;

    CWordPadView* GetView() const;
    void SetCapturedText(const QString& text, const CTextOutputs& outputs);
    void SetDocumentType(int nDocType, bool bNoOptionChange);
    int MapLayoutType(int nDocType) const;
    void SaveTypeLayout(int nDocType);
    void RestoreTypeLayout(int nDocType);

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    void DeleteContents() override;
    // The text's own modified mark follows the document's.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // Saves under the path (empty: asks for a name); bReplace makes it the document's path.
    BOOL DoSave(const QString& path, BOOL bReplace = TRUE);
    // The text as it stands, written under the document's file name (or its title) in the
    // program's temporary folder, replacing the copy sent before; the document keeps its name,
    // its file and its changes. The copy's path, empty when it could not be written.
    QString WriteUnsavedCopy();
    // The message of a failed save or load, by the system's error number.
    void ReportSaveLoadException(const QString& path, int error, BOOL bSaving, UINT nIDPDefault);
    static UINT PromptForError(int error, bool saving, UINT nIDPDefault);

    BOOL OnSaveInFormat(UINT nID);
    void OnOptions();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnSendMail();
    void OnToggleOutput(UINT nID);
    // Checked while the output kind is among the document's chosen outputs.
    void OnUpdateToggleOutput(CCmdUI* pCmdUI);
    void OnUpdateIfNotEmbedded(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

    int m_nDocType = -1;
    int m_nNewDocType = -1; // the type the next read takes
    QString m_strCapturedText;
    CTextOutputs m_outputs;
    bool m_bRTF = true;
    int m_nLastError = 0; // errno of the last failed read or write

private:
    bool readFile(const QString& path, int nDocType, int& error);
    bool writeFile(const QString& path, int nDocType, int& error);
};

// Writes the bytes to a new file beside the path and renames it over the path: a failure
// leaves any file of that name as it was. With a converter named, the converter makes the new
// file from the bytes (RTF). 0 or the errno of the failure.
int WriteFileReplacing(const QString& path, const QByteArray& bytes, const QString& converter = {});
