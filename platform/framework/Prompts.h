#pragma once
// Message boxes and the file, folder and yes/no prompts: one function each, so that every
// question the program asks goes through one place, and a test can answer it (SetPromptAnswerer)
// without a person.

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Message-box buttons, icons and default buttons, and the answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// File prompt flags that change what the prompt does.
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// The class library's own message texts (string ids).
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF108;
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF11A;

// One question as the answering hook sees it.
struct PromptRequest
{
    enum Kind { MessageBox, OpenFile, SaveFile, Folder, YesNo };
    Kind kind = MessageBox;
    QString text;    // message, or the prompt's title
    QString caption; // message-box caption
    UINT type = 0;   // MB_* flags of a message box
    DWORD flags = 0; // OFN_* flags of a file prompt
    QString filter;  // "Name(*.a)|*.a|...||" as the program writes it
    QString defaultExt;
    QString path;    // the starting file or folder
};

struct PromptAnswer
{
    int result = IDCANCEL;  // IDOK/IDCANCEL/IDYES/... as a person would have chosen
    QStringList paths;      // chosen files or folder on IDOK
    bool dontAskAgain = false; // the yes/no prompt's remember box
};

using PromptAnswerer = std::function<PromptAnswer(const PromptRequest&)>;

// Replaces the person: every later prompt goes to the answerer. An empty function restores the
// real dialogs. Returns the previous answerer.
PromptAnswerer SetPromptAnswerer(PromptAnswerer answerer);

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
