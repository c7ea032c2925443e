/*
 * Turns a question of the program into a Qt dialog, and the dialog's outcome into a PromptAnswer.
 * The Afx functions fill a PromptRequest and hand it to Ask; with AnswerWithDialogs installed as
 * the answerer, the request moves to the user-interface thread where needed, and runDialog picks
 * the dialog by the request's kind. Dialogs held in an OwnedDialog are raised by KeepAboveTopMost
 * before exec and tested again after it, since their parent may have taken them along. Reports of
 * the settings store become message boxes by the same path.
 */
#include "platform/framework/Prompts.h"

#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/FileDialogStart.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

namespace {

QString appTitle()
{
    const QString title = LoadStringText(ids::AFX_IDS_APP_TITLE);
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::Icon boxIcon(UINT type)
{
    // The icon is a number within the masked bits, not a set of flags: in the Win32 values
    // MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION
    // (0x20). So the masked value is compared whole.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The buttons of one message box type: ids[i] is the answer that buttons[i] stands for. Only the
// first count entries mean anything, and their order is the one MB_DEFBUTTON numbers refer to.
struct ButtonSet
{
    int ids[3];
    QMessageBox::StandardButton buttons[3];
    int count;
};

ButtonSet buttonsOf(UINT type)
{
    using B = QMessageBox;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, {B::Ok, B::Cancel}, 2};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, {B::Abort, B::Retry, B::Ignore}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {B::Yes, B::No, B::Cancel}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, {B::Yes, B::No}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, {B::Retry, B::Cancel}, 2};
    // MB_OK and any type not listed get a lone OK, so a set has at least one button and
    // runMessageBox may use entry 0 without a check.
    default: return {{IDOK}, {B::Ok}, 1};
    }
}

// The window a dialog belongs to: the active one, else a shown window of the program that stays
// on top (a recorder's control window), so that the dialog never opens behind it, else the shown
// main window. Frameless top-most windows (a screen note's pad, a region's border) are pictures on
// the desktop, not windows a dialog can belong to: the dialog would open squeezed over them.
QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            !w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return w;
    if (CWnd* main = AfxGetMainWnd())
        if (QWidget* w = main->GetSafeHwnd(); w && w->isVisible())
            return w->window();
    // With no parent, nothing but its OwnedDialog deletes the dialog.
    return nullptr;
}

// While any window of the program stays on top, its dialogs do too: a question under a top-most
// window is never seen, whichever window it belongs to.
// A dialog sits over the active window and belongs to it: when that window is destroyed while the
// dialog is open, the dialog goes with it. So dialogs live on the heap and are watched; one that
// went answers as if cancelled.
template <class Dialog>
class OwnedDialog
{
public:
    // Takes over a dialog made with new; the caller must not delete it.
    explicit OwnedDialog(Dialog* dialog) : m_dialog(dialog) {}
    // The QPointer turns null when the parent has already destroyed the dialog, and deleting null
    // does nothing, so the dialog is deleted once either way.
    ~OwnedDialog() { delete m_dialog.data(); }
    // Not copyable: the copy that ended first would delete the dialog under the other.
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    Dialog* operator->() const { return m_dialog.data(); }
    Dialog* get() const { return m_dialog.data(); }
    // To be asked after exec and before the dialog is used again, because operator-> gives null
    // once the dialog has gone.
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<Dialog> m_dialog;
};

// A box of the caller's caption, else the application's title; its buttons carry the caller's
// names where it gives them.
int runMessageBox(const PromptRequest& request)
{
    const UINT type = request.type;
    const ButtonSet set = buttonsOf(type);
    OwnedDialog<QMessageBox> box(
        new QMessageBox(boxIcon(type), request.caption.isEmpty() ? appTitle() : request.caption,
                        request.text, QMessageBox::NoButton, dialogParent()));
    KeepAboveTopMost(box.get());
    for (int i = 0; i < set.count; ++i) {
        // A standard button keeps its code when its text changes, so a box with the caller's names
        // is still answered through the same table.
        QPushButton* button = box->addButton(set.buttons[i]);
        // The caller may name fewer buttons than the type has; the rest keep Qt's text.
        if (i < request.buttons.size()) {
            button->setText(request.buttons[i]);
            button->setAccessibleName(kit::PlainCaption(request.buttons[i]));
        }
    }
    // The default button's number sits in bits 8 and up: MB_DEFBUTTON2 (0x100) gives 1, which is
    // No for MB_YESNO. MB_DEFBUTTON3 gives 2, past the end of a two-button set, so the first
    // button is taken.
    const int def = int((type & MB_DEFMASK) >> 8);
    box->setDefaultButton(set.buttons[def < set.count ? def : 0]);
    const int code = box->exec();
    // The code counts only while the box still exists. NoButton matches none of the set's entries,
    // so a box that went drops through to the search for Cancel.
    const auto pressed = box ? QMessageBox::StandardButton(code) : QMessageBox::NoButton;
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i] == pressed)
            return set.ids[i];
    // Closing the box counts as Cancel where there is one, as the system does.
    for (int i = 0; i < set.count; ++i)
        if (set.ids[i] == IDCANCEL)
            return IDCANCEL;
    return set.ids[0];
}

// The caller's buttons in a row; the index of the one pressed.
int runButtonBox(const PromptRequest& request)
{
    OwnedDialog<QMessageBox> box(new QMessageBox(
        boxIcon(request.type), request.caption.isEmpty() ? appTitle() : request.caption,
        request.text, QMessageBox::NoButton, dialogParent()));
    KeepAboveTopMost(box.get());
    // Kept in the caller's order, because the box may arrange its buttons differently; the answer
    // is an index into this list.
    QList<QAbstractButton*> buttons;
    for (const QString& caption : request.buttons) {
        QPushButton* button = box->addButton(caption, QMessageBox::ActionRole);
        button->setAccessibleName(kit::PlainCaption(caption));
        buttons << button;
    }
    // An index outside the list leaves the choice of the default button to the box.
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
        box->setDefaultButton(static_cast<QPushButton*>(buttons[request.defaultButton]));
    // Buttons of ActionRole tell Qt nothing about which one cancels. With more than one of them,
    // Escape and the close button work only when an escape button is named here.
    if (request.cancelButton >= 0 && request.cancelButton < buttons.size())
        box->setEscapeButton(buttons[request.cancelButton]);
    box->exec();
    // The box is tested first: once it has gone, the pointers in the list point to deleted
    // buttons. A clicked button that is not in the list gives -1 too, and the safe answer is
    // returned.
    const int pressed = box ? int(buttons.indexOf(box->clickedButton())) : -1;
    return pressed >= 0 ? pressed : SafeAnswer(request).result;
}

// The first of the filters that lists files of the suffix; empty when none does.
QString FilterOfSuffix(const QStringList& filters, const QString& suffix)
{
    // With an empty suffix the pattern would look for a bare "*." entry.
    if (suffix.isEmpty())
        return {};
    // The characters required on both sides make the suffix match whole: "jpg" finds "Pictures
    // (*.png *.jpg)", while "jp" does not. Escaping keeps a suffix with special characters
    // literal.
    const QRegularExpression pattern(
        QStringLiteral("[(\\s;]\\*\\.%1[)\\s;]").arg(QRegularExpression::escape(suffix)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& filter : filters)
        if (pattern.match(filter).hasMatch())
            return filter;
    return {};
}

QStringList runFileDialog(const PromptRequest& request)
{
    // Only OpenFile opens; SaveFile and ImageFile both get a save dialog.
    const bool open = request.kind == PromptRequest::OpenFile;
    const QString filter = ConvertFileFilter(request.filter);
    const FileDialogStart start =
        FileDialogStartFor(request.path, filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    OwnedDialog<QFileDialog> dialog(new QFileDialog(dialogParent(), request.text, start.folder, filter));
    if (!start.name.isEmpty())
        dialog->selectFile(start.name);
    KeepAboveTopMost(dialog.get());
    dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Choosing several files wins over OFN_FILEMUSTEXIST when both flags are set, and
    // ExistingFiles also demands that the files exist. With neither flag, a name that does not
    // exist yet can be typed.
    if (open)
        dialog->setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
    // Qt asks before replacing a file unless told not to, the reverse of the flag's sense, so a
    // missing flag has to switch the question off.
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(request.defaultExt);
    // A save shows the type it writes: that of the name it offers, else of its default suffix.
    if (!open) {
        // For an offered name "plan.bmp" the suffix "bmp" selects an entry such as "Bitmap
        // (*.bmp)". When neither the name nor the default suffix finds one, the dialog's own
        // selection stays.
        const QStringList filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        QString type = FilterOfSuffix(filters, QFileInfo(start.name).suffix());
        if (type.isEmpty())
            type = FilterOfSuffix(filters, request.defaultExt);
        if (!type.isEmpty())
            dialog->selectNameFilter(type);
    }
    // exec has to run before the dialog is tested, since the dialog may go during it. Both a
    // cancelled and a vanished dialog give an empty list, which runDialog reads as IDCANCEL.
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    // Reached only for an accepted choice, so a cancelled prompt changes nothing that is
    // remembered.
    RememberFileDialogChoice(chosen);
    return chosen;
}

PromptAnswer runDialog(const PromptRequest& request)
{
    // Starts from the safe answer, so that a case left early (no printer, a dialog destroyed while
    // open, an unknown kind) still returns a usable one.
    PromptAnswer answer = SafeAnswer(request);
    switch (request.kind) {
    case PromptRequest::MessageBox:
        answer.result = runMessageBox(request);
        break;
    case PromptRequest::OpenFile:
    case PromptRequest::SaveFile:
    case PromptRequest::ImageFile:
        answer.paths = runFileDialog(request);
        answer.result = answer.paths.isEmpty() ? IDCANCEL : IDOK;
        break;
    case PromptRequest::Folder: {
        const QString chosen = QFileDialog::getExistingDirectory(
            dialogParent(), request.text, FileDialogStartFor(request.path, {}).folder);
        answer.result = chosen.isEmpty() ? IDCANCEL : IDOK;
        // After a cancel this list holds one empty string and is not empty itself, which is why
        // AfxPromptFolder also tests the first path.
        answer.paths = QStringList{chosen};
        break;
    }
    case PromptRequest::YesNo: {
        OwnedDialog<QMessageBox> box(
            new QMessageBox(QMessageBox::Question, request.caption.isEmpty() ? appTitle() : request.caption,
                            request.text, QMessageBox::Yes | QMessageBox::No, dialogParent()));
        KeepAboveTopMost(box.get());
        // The message box owns the check box and deletes it with itself, so it is only watched
        // here.
        QPointer<QCheckBox> remember;
        if (request.offerDontAskAgain) {
            remember = new QCheckBox(QObject::tr("Do not ask again"));
            box->setCheckBox(remember);
        }
        const int code = box->exec();
        // The box went with its parent: the safe answer stands, and the check box must not be
        // read.
        if (!box)
            break;
        answer.result = code == QMessageBox::Yes ? IDYES : IDNO;
        answer.dontAskAgain = remember && remember->isChecked();
        break;
    }
    case PromptRequest::Text: {
        bool ok = false;
        // For this kind path carries the text to start from, and caption serves as both the window
        // title and the label over the field.
        const QString typed =
            request.multiLine ? QInputDialog::getMultiLineText(dialogParent(), request.caption,
                                                               request.caption, request.path, &ok)
                              : QInputDialog::getText(dialogParent(), request.caption, request.caption,
                                                      QLineEdit::Normal, request.path, &ok);
        answer.result = ok ? IDOK : IDCANCEL;
        answer.text = typed;
        break;
    }
    case PromptRequest::Buttons:
        answer.result = runButtonBox(request);
        break;
    case PromptRequest::Color: {
        // The starting colour comes as text in path, and the choice goes back the same way, as
        // "#rrggbb" without alpha.
        OwnedDialog<QColorDialog> dialog(new QColorDialog(QColor(request.path), dialogParent()));
        KeepAboveTopMost(dialog.get());
        if (!request.caption.isEmpty())
            dialog->setWindowTitle(request.caption);
        const int code = dialog->exec();
        if (!dialog)
            break;
        answer.result = code == QDialog::Accepted ? IDOK : IDCANCEL;
        // Filled after a cancel as well, when no colour was selected, so a caller has to look at
        // result before text.
        answer.text = dialog->selectedColor().name();
        break;
    }
    case PromptRequest::Font: {
        // An empty path leaves the application's default font as the start. The answer is written
        // by toString, the form fromString reads, so it can serve as the path of a later request.
        QFont initial;
        initial.fromString(request.path);
        OwnedDialog<QFontDialog> dialog(new QFontDialog(initial, dialogParent()));
        KeepAboveTopMost(dialog.get());
        if (!request.caption.isEmpty())
            dialog->setWindowTitle(request.caption);
        const int code = dialog->exec();
        if (!dialog)
            break;
        answer.result = code == QDialog::Accepted ? IDOK : IDCANCEL;
        answer.text = dialog->selectedFont().toString();
        break;
    }
    case PromptRequest::Print: {
        // Without a printer there is nothing to set up, and the safe answer is returned. The
        // dialog stores the user's choices in the caller's printer, which stays the caller's and
        // must outlive the question.
        if (!request.printer)
            break;
        OwnedDialog<QPrintDialog> dialog(new QPrintDialog(request.printer, dialogParent()));
        KeepAboveTopMost(dialog.get());
        if (!request.text.isEmpty())
            dialog->setWindowTitle(request.text);
        // The page range is limited only when the caller knows its last page; a maxPage of 0
        // leaves the dialog's own limits.
        if (request.maxPage > 0)
            dialog->setMinMax(request.minPage, request.maxPage);
        const int code = dialog->exec();
        answer.result = dialog && code == QDialog::Accepted ? IDOK : IDCANCEL;
        break;
    }
    case PromptRequest::PageSetup: {
        if (!request.printer)
            break;
        OwnedDialog<QPageSetupDialog> dialog(new QPageSetupDialog(request.printer, dialogParent()));
        KeepAboveTopMost(dialog.get());
        const int code = dialog->exec();
        answer.result = dialog && code == QDialog::Accepted ? IDOK : IDCANCEL;
        break;
    }
    default: // the program's own prompts (windows): nobody here answers them
        break;
    }
    return answer;
}

} // namespace

PromptAnswer AnswerWithDialogs(const PromptRequest& request)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return SafeAnswer(request);
    // The user-interface thread has to call directly: a blocking queued call to its own thread
    // would wait for itself forever.
    if (QThread::currentThread() == app->thread())
        return runDialog(request);
    // Windows live on the user-interface thread: the worker waits there for the answer.
    PromptAnswer answer;
    // The references to request and answer stay valid because the worker is blocked until the call
    // has run. That needs the user-interface thread to process events; a worker must not ask while
    // that thread is waiting for it.
    QMetaObject::invokeMethod(
        app, [&] { answer = runDialog(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

void InstallPromptDialogs()
{
    if (!HasPromptAnswerer())
        SetPromptAnswerer(AnswerWithDialogs);
}

namespace {

// What the user reads about the settings store.
QString StoreReportText(const registry::StoreReport& report)
{
    const QString file = QDir::toNativeSeparators(report.path);
    switch (report.kind) {
    case registry::StoreReport::Unusable:
        // Path and reason go into one arg call, so a "%2" that happens to be in the path is not
        // replaced by the reason.
        return QStringLiteral("The settings cannot be kept in \"%1\": %2.\n\n").arg(file, report.reason) +
               (report.fromFile ? QStringLiteral("This session goes on with the settings saved there; "
                                                 "what it changes is not kept, and the file is left as it is.")
                                : QStringLiteral("This session goes on with default settings; the file "
                                                 "is left as it is."));
    case registry::StoreReport::InUse:
        return report.fromFile
                   ? QStringLiteral("The settings file \"%1\" is in use by another program (%2)."
                                    "\n\nThis session keeps its settings in memory and saves "
                                    "them in the file when it ends.")
                         .arg(file, report.reason)
                   : QStringLiteral("The settings file \"%1\" is in use by another program (%2)."
                                    "\n\nThis session goes on with default settings in memory; "
                                    "they are not saved over the settings in the file.")
                         .arg(file, report.reason);
    case registry::StoreReport::NotSaved:
        return QStringLiteral("The settings of this session could not be saved in \"%1\": %2.")
            .arg(file, report.reason);
    case registry::StoreReport::LastSessionNotSaved:
        return QStringLiteral("The settings of the last session were not saved in \"%1\": %2."
                              "\n\nThe settings saved before that session are used.")
            .arg(file, report.reason);
    }
    return {};
}

} // namespace

void KeepAboveTopMost(QWidget* dialog)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Changing a window flag hides a window that is already shown, so this has to come
            // before the dialog opens. A dialog raised here counts as a top-most window itself,
            // and one opened over it is raised too.
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
}

void ReportStoreError(const registry::StoreReport& report)
{
    const QString text = StoreReportText(report);
    QCoreApplication* core = QCoreApplication::instance();
    const bool inUse = report.kind == registry::StoreReport::InUse;
    const CWinApp* app = AfxGetApp();
    // Without an application object there is no thread to show the message on.
    if (!core || (inUse && app && app->m_bEnding))
        return;
    // An InUse report is queued even on the user-interface thread, which delays it until events
    // are processed. The text is copied into the queued call, because the caller's report may be
    // gone by then.
    if (QThread::currentThread() == core->thread() && !inUse)
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    else
        QMetaObject::invokeMethod(core, [text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); },
                                  Qt::QueuedConnection);
}

// The help id is accepted but not used. The result comes from whichever answerer Ask reaches.
int AfxMessageBox(const QString& text, UINT nType, UINT)
{
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.text = text;
    request.caption = appTitle();
    request.type = nType;
    return Ask(request).result;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    return AfxMessageBox(LoadStringText(nIDPrompt), nType, nIDHelp);
}

QString ConvertFileFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Names and patterns alternate: "Text|*.txt;*.log|All|*.*||" becomes "Text (*.txt *.log);;All
    // (*.*)". The empty name made by the closing "||" ends the list, and a last name without a
    // pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Qt separates patterns by spaces and whole entries by ";;", so no semicolon may stay
        // inside an entry.
        patterns.replace(';', ' ');
        entries << parts[i] + " (" + patterns + ")";
    }
    return entries.join(";;");
}

BOOL AfxPromptFileName(BOOL bOpen, QString& path, const QString& title, DWORD flags,
                       const QString& filter, const QString& defaultExt, QStringList* pPaths)
{
    PromptRequest request;
    request.kind = bOpen ? PromptRequest::OpenFile : PromptRequest::SaveFile;
    request.text = title;
    request.flags = flags;
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.path = path;
    const PromptAnswer answer = Ask(request);
    // An answerer may say IDOK and give no path, and first() on an empty list is not allowed. On
    // FALSE neither path nor pPaths has been touched.
    if (answer.result != IDOK || answer.paths.isEmpty())
        return FALSE;
    path = answer.paths.first();
    if (pPaths)
        *pPaths = answer.paths;
    return TRUE;
}

BOOL AfxPromptFolder(QString& folder, const QString& title)
{
    PromptRequest request;
    request.kind = PromptRequest::Folder;
    request.text = title;
    request.path = folder;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return FALSE;
    folder = answer.paths.first();
    return TRUE;
}

int AfxPromptYesNo(const QString& text, const QString& caption, bool* pDontAskAgain)
{
    PromptRequest request;
    request.kind = PromptRequest::YesNo;
    request.text = text;
    request.caption = caption;
    request.type = MB_YESNO | MB_ICONQUESTION;
    request.offerDontAskAgain = pDontAskAgain != nullptr;
    const PromptAnswer answer = Ask(request);
    // Written whatever the answer was, so a No can carry "do not ask again" as well.
    if (pDontAskAgain)
        *pDontAskAgain = answer.dontAskAgain;
    // Any result other than IDYES counts as No, so callers have just two values to handle.
    return answer.result == IDYES ? IDYES : IDNO;
}
