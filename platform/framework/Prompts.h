#pragma once
// Message boxes and the file, folder and yes/no prompts: one function each, so that every
// question the program asks goes through Ask (platform/base/Ask.h), and a test can answer it
// (SetPromptAnswerer) without a person.

#include "platform/base/Ask.h"
#include "platform/base/WinTypes.h"
#include "platform/registry/RegistryServices.h"

#include <QString>
#include <QStringList>


class QWidget;

// The class library's own message texts (string ids).
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF108;
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF11A;

// The Qt dialogs as the answerer of every question (platform/base/Ask.h). A question from a
// worker thread is shown on the user-interface thread, which the worker waits for; without a
// QApplication the safe answer is given.
PromptAnswer AnswerWithDialogs(const PromptRequest& request);
// Installs AnswerWithDialogs unless an answerer is installed already (a test's). AfxWinMain calls
// it before the application's InitInstance.
void InstallPromptDialogs();
// Tells the user what the settings store reports, with the file and the reason. From a worker
// thread the message is shown later on the user-interface thread. A store in use by another
// program does not hold up the windows: its message comes once the program's loop runs; met
// once the program ends, it is not told on its own (closing the store says what was not saved).
void ReportStoreError(const registry::StoreReport& report);
// A dialog about to open stays on top while one of the program's top-most windows (a recorder's
// control window) shows, so that the window manager never puts that window over it.
void KeepAboveTopMost(QWidget* dialog);

// The message box with the application title as caption; the result is the button pressed.
int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with a string-table text.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

// A file prompt for opening (bOpen) or saving. The filter is in the program's "Name|pattern||"
// form; path holds the starting name and receives the choice. With OFN_ALLOWMULTISELECT the
// choices go to pPaths as well. FALSE when cancelled.
BOOL AfxPromptFileName(BOOL bOpen, QString& path, const QString& title, DWORD flags,
                       const QString& filter, const QString& defaultExt = {},
                       QStringList* pPaths = nullptr);
// A folder prompt; folder holds the start and receives the choice. FALSE when cancelled.
BOOL AfxPromptFolder(QString& folder, const QString& title);
// A yes/no question with an optional "do not ask again" box (pDontAskAgain non-null shows it
// and receives its state). Returns IDYES or IDNO.
int AfxPromptYesNo(const QString& text, const QString& caption, bool* pDontAskAgain = nullptr);

// The program's filter form to Qt's ("Name (*.a);;...").
QString ConvertFileFilter(const QString& filter);
