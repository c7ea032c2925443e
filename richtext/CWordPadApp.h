#pragma once
// The rich-text editor's application base: the editor's pending document type and open-dialog
// state, the windows that hear of printer changes, the current editor view, the new, open and
// show-editor commands, the file dialog with the document-type filters, the editor's options
// and clipboard formats. The program's application object derives from it.

#include "platform/framework/CWinApp.h"
#include "richtext/EditorOptions.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class CDocTemplate;
class CWordPadView;
class QPrinter;
class QWidget;

// The editor's clipboard formats, as MIME types.
extern const char* const CF_EMBEDDEDOBJECT; // "Quorvex Embedded Object"
extern const char* const CF_RTF;            // "Rich Text Format"
extern const char* const CF_RETEXTOBJ;      // "RichEdit Text and Objects"

// The printer-change notice the views receive.
UINT QVWPPrinterChanged();

class CWordPadApp : public CWinApp
{
    DECLARE_MESSAGE_MAP()

public:
    CWordPadApp();
    ~CWordPadApp() override;

    // The editor's document template (the program's application object makes it).
    virtual CDocTemplate* GetEditorTemplate() const { return nullptr; }

    BOOL AskFileName(QString& name, UINT nIDTitle, DWORD lFlags, BOOL bOpenFileDialog,
                     int* pType = nullptr);
    // Views that hear of printer changes, in the order they were added.
    void AddPrinterNotify(QWidget* window);
    void RemovePrinterNotify(QWidget* window);
    void NotifyPrinterChanged(bool bUpdatePrinterSelection = false);
    QPrinter* GetPrinter();

    static void RegisterClipboardFormats();
    void LoadEditorOptions();
    // Writes the options the sheet changed back to the profile.
    void SaveEditorOptions();
    // Writes where the editor's window stands ("FrameRect") and whether it is maximised.
    void SaveWindowState();
    static void LoadUnitAbbreviations();
    DocTypeOptions& GetDocOptions(int nDocType);
    CDockState& GetDocDockState(int nDocType, bool bPrimary = true);

    BOOL OnFileNewEditor(UINT nID);
    void OnOpenWordpad();
    void OnFileOpenEditor();

    CWordPadView* m_pWordPadView = nullptr;
    BOOL m_bMSDOSText = FALSE;
    int m_nFilterIndex = 1;
    int m_nNewDocType = 0;

private:
    QList<QPointer<QWidget>> m_listPrinterNotify;
    std::unique_ptr<QPrinter> m_printer;
};

// The application as the editor sees it (none when the program has no application object).
CWordPadApp* WordPadApp();
