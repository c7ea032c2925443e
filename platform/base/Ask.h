#pragma once
// The one way the program asks the user anything: message boxes, yes/no questions, file, folder,
// image-file, text, colour, font, window, print and page-setup prompts are each a PromptRequest handed
// to Ask(). Whoever answers is installed with SetPromptAnswerer: the framework installs the real
// dialogs at start-up and the program puts its own over them, a test installs a function. With
// nobody installed Ask() gives the safe answer (cancel, no) and logs one line under
// "quorvex.ask", so code below the windows never opens one itself.

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <any>
#include <functional>

class QPrinter;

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

// One question.
struct PromptRequest
{
    // ImageFile asks for an image file over the program's image types (open or save; saving
    // also offers the colour depth); Text is a one-line entry (several lines with multiLine);
    // Color asks for a colour, starting at the "#rrggbb" of path and answering one in text.
    // Buttons is a message box with the caller's own button captions, answering the index of
    // the button pressed.
    // Window asks for one of the screen's top-level windows, answering its id in window.
    // ExtendedWindow sizes the window given in window and previews it, answering in value the
    // picture taken at the chosen size (a std::shared_ptr<FCObjImage>) when there is one; the
    // window is back at its own size when Ask returns.
    // Print and PageSetup set up the printer given (a print prompt offers the pages minPage to
    // maxPage when maxPage is set).
    // Font asks for a font, starting at the one path describes and answering one in text (both
    // as QFont::toString writes them).
    enum Kind {
        MessageBox,
        OpenFile,
        SaveFile,
        Folder,
        YesNo,
        Text,
        ImageFile,
        Color,
        Buttons,
        Window,
        ExtendedWindow,
        Print,
        PageSetup,
        Font
    };
    Kind kind = MessageBox;
    QString text;    // message, or the prompt's title
    QString caption; // message-box caption
    UINT type = 0;   // MB_* flags of a message box
    DWORD flags = 0; // OFN_* flags of a file prompt
    QString filter;  // "Name(*.a)|*.a|...||" as the program writes it
    QString defaultExt;
    QString path;    // the starting file or folder; the starting text of a text prompt
    int colorDepth = 0; // the starting depth of an image-file prompt
    // An image-file prompt: opening (else saving), the starting type id (0: the first filter)
    // and the string id of the data sub-folder whose sub-folders it offers (0: none).
    bool imageOpen = false;
    int imageType = 0;
    UINT categoryFolder = 0;
    bool offerDontAskAgain = false; // a yes/no question shows its remember box
    bool multiLine = false; // a text prompt takes several lines (Return starts a new one)
    // A notice that leaves the program's other windows usable while it is up: Ask returns when
    // it is closed, and meanwhile the user goes on with what the notice is about (a recording
    // that can still be stopped).
    bool othersUsable = false;
    // A button box: the captions in order, the default one and the one closing the box stands
    // for (-1: none; closing then gives the default). A message box may name its buttons too,
    // in the order its MB_ type gives them ("&Save", "Do&n't Save", "Cancel" for Yes, No and
    // Cancel); its answers stay IDYES, IDNO and IDCANCEL.
    QStringList buttons;
    int defaultButton = 0;
    int cancelButton = -1;
    unsigned long window = 0; // an extended-window prompt's window (an X window id)
    QPrinter* printer = nullptr; // what a print or page-setup prompt sets up (not owned)
    int minPage = 0;
    int maxPage = 0;
};

struct PromptAnswer
{
    int result = IDCANCEL;  // IDOK/IDCANCEL/IDYES/... as a person would have chosen
    QStringList paths;      // chosen files or folder on IDOK
    bool dontAskAgain = false; // the yes/no prompt's remember box
    QString text;           // the typed text of a text prompt
    int colorDepth = 0;     // the chosen depth of an image-file prompt
    int imageType = 0;      // the type of the chosen filter (-1 for all types); 0: not told
    unsigned long window = 0; // the chosen window of a window prompt (an X window id)
    std::any value;         // what a kind answers beyond these fields (see the kinds)
};

using PromptAnswerer = std::function<PromptAnswer(const PromptRequest&)>;

// Installs who answers every later question (any thread). An empty function leaves nobody: the
// safe answers. Returns the previous answerer.
PromptAnswerer SetPromptAnswerer(PromptAnswerer answerer);
// True when somebody answers.
bool HasPromptAnswerer();

// Asks. Without an answerer: IDCANCEL, or IDNO for a yes/no question or a message box with a No
// button, and IDOK for a plain message box (which has nothing else); one log line says what was
// not asked.
PromptAnswer Ask(const PromptRequest& request);

// How many message boxes have been asked for so far (any thread): a caller that tells a failure
// tells it only when what it ran did not tell it already.
unsigned MessagesAsked();

// The answer nobody gave.
PromptAnswer SafeAnswer(const PromptRequest& request);

// Shorthands for what the core folders ask.
void AskMessage(const QString& text, UINT type = MB_OK);
// A yes/no question; true for yes.
bool AskYesNo(const QString& text, const QString& caption = {});
// A save prompt; path holds the start and receives the choice. False when cancelled.
bool AskSaveFile(const QString& title, const QString& filter, const QString& defaultExt,
                 QString& path, DWORD flags = OFN_OVERWRITEPROMPT);
// The one-line text prompt; text holds the start and receives the entry. False when cancelled.
bool AskText(const QString& caption, QString& text);
