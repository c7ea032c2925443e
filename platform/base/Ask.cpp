/*
 * Passes each question as a PromptRequest to one process-wide answerer and returns its answer.
 * With none installed, the answer is worked out from the request alone. The shorthands fill in a
 * request, go through Ask, and write to the caller's string only once the answer is accepted. A
 * mutex guards the answerer, while the message-box count is a separate atomic.
 */
#include "platform/base/Ask.h"

#include <QLoggingCategory>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcAsk, "quorvex.ask")

namespace {

std::mutex& answererLock()
{
    static std::mutex m;
    return m;
}

std::atomic<unsigned>& messagesAsked()
{
    static std::atomic<unsigned> count{0};
    return count;
}

PromptAnswerer& answerer()
{
    static PromptAnswerer a;
    return a;
}

const char* kindName(PromptRequest::Kind kind)
{
    switch (kind) {
    case PromptRequest::MessageBox: return "message box";
    case PromptRequest::OpenFile: return "open-file prompt";
    case PromptRequest::SaveFile: return "save-file prompt";
    case PromptRequest::Folder: return "folder prompt";
    case PromptRequest::YesNo: return "yes/no question";
    case PromptRequest::Text: return "text prompt";
    case PromptRequest::ImageFile: return "image-file prompt";
    case PromptRequest::Color: return "colour prompt";
    case PromptRequest::Buttons: return "button box";
    case PromptRequest::Window: return "window prompt";
    case PromptRequest::ExtendedWindow: return "extended-window prompt";
    case PromptRequest::Print: return "print prompt";
    case PromptRequest::PageSetup: return "page-setup prompt";
    case PromptRequest::Font: return "font prompt";
    }
    return "prompt";
}

} // namespace

PromptAnswerer SetPromptAnswerer(PromptAnswerer newAnswerer)
{
    std::lock_guard lock(answererLock());
    // A moved-from std::function has unspecified content, so the new one must be assigned before
    // the lock is released.
    PromptAnswerer previous = std::move(answerer());
    answerer() = std::move(newAnswerer);
    return previous;
}

bool HasPromptAnswerer()
{
    std::lock_guard lock(answererLock());
    return bool(answerer());
}

PromptAnswer SafeAnswer(const PromptRequest& request)
{
    // The result starts as IDCANCEL, which stands for every kind without a branch below.
    PromptAnswer answer;
    answer.colorDepth = request.colorDepth;
    if (request.kind == PromptRequest::YesNo) {
        answer.result = IDNO;
    } else if (request.kind == PromptRequest::Buttons) {
        // This result is a button index, not an ID: cancelButton -1 with defaultButton 0 answers
        // 0.
        answer.result = request.cancelButton >= 0 ? request.cancelButton : request.defaultButton;
    } else if (request.kind == PromptRequest::MessageBox) {
        // The mask drops icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, masked
        // to 0x4, which gives IDNO.
        switch (request.type & MB_TYPEMASK) {
        case MB_OK: answer.result = IDOK; break;
        case MB_YESNO: answer.result = IDNO; break;
        default: answer.result = IDCANCEL; break;
        }
    }
    return answer;
}

unsigned MessagesAsked()
{
    return messagesAsked().load();
}

PromptAnswer Ask(const PromptRequest& request)
{
    // Counted before the answerer is looked up, so a message box nobody answers counts too.
    if (request.kind == PromptRequest::MessageBox)
        ++messagesAsked();
    // The answerer is copied under the lock but called outside it. It may then ask again or
    // install another answerer without deadlocking on the non-recursive mutex, and the copy stays
    // valid if it is replaced meanwhile.
    PromptAnswerer hook;
    {
        std::lock_guard lock(answererLock());
        hook = answerer();
    }
    if (hook)
        return hook(request);
    qCInfo(lcAsk).noquote() << "nobody to answer the" << kindName(request.kind)
                            << QStringLiteral("\"%1\"").arg(request.text)
                            << "- taking the safe answer";
    return SafeAnswer(request);
}

void AskMessage(const QString& text, UINT type)
{
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.text = text;
    request.type = type;
    Ask(request);
}

bool AskYesNo(const QString& text, const QString& caption)
{
    PromptRequest request;
    request.kind = PromptRequest::YesNo;
    request.text = text;
    request.caption = caption;
    request.type = MB_YESNO | MB_ICONQUESTION;
    return Ask(request).result == IDYES;
}

bool AskSaveFile(const QString& title, const QString& filter, const QString& defaultExt,
                 QString& path, DWORD flags)
{
    PromptRequest request;
    request.kind = PromptRequest::SaveFile;
    request.text = title;
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.flags = flags;
    request.path = path;
    const PromptAnswer answer = Ask(request);
    // IDOK without a usable first path counts as cancelled, so path keeps its starting value.
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return false;
    path = answer.paths.first();
    return true;
}

bool AskText(const QString& caption, QString& text)
{
    PromptRequest request;
    request.kind = PromptRequest::Text;
    request.caption = caption;
    request.path = text;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK)
        return false;
    // Unlike an empty path in AskSaveFile, an empty entry confirmed with IDOK is accepted and
    // replaces the starting text.
    text = answer.text;
    return true;
}
