/*
 * Builds an Ask request from a prompt's name and text, reduces the reply to 1 or 2, and keeps it
 * in the profile once the user silences the prompt.
 */
#include "settings/ShowPrompt.h"

#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"

namespace {

constexpr int kYes = 1;
constexpr int kNo = 2;

} // namespace

int ShowPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons)
{
    return ShowPromptText(name, LoadStringText(nMessageId), bNoButtons);
}

int ShowPromptText(const QString& name, const QString& text, BOOL bNoButtons, bool othersUsable)
{
    using namespace prompt_ids;
    // The flag is found by name but the answer by text, so a silenced prompt whose text has
    // changed gives kNo.
    if (appprofile::GetProfileInt(kPromptSection, name, 0) != 0)
        return int(appprofile::GetProfileInt(kPromptSection, text, kNo));

    PromptRequest request;
    request.kind = bNoButtons ? PromptRequest::MessageBox : PromptRequest::YesNo;
    request.type = bNoButtons ? MB_OK : MB_YESNO;
    request.text = text;
    request.caption = QString::fromLatin1(kPromptCaption);
    request.offerDontAskAgain = true;
    request.othersUsable = othersUsable && bNoButtons;
    // Without an answerer the reply is not the user's own, so it must not be stored below.
    const bool asked = HasPromptAnswerer();
    const PromptAnswer answer = Ask(request);
    const int result = answer.result == IDOK || answer.result == IDYES ? kYes : kNo;
    if (!asked)
        return result;
    // An unticked box stores 0, and an answer kept earlier is then ignored.
    appprofile::WriteProfileInt(kPromptSection, name, answer.dontAskAgain ? 1 : 0);
    if (answer.dontAskAgain)
        appprofile::WriteProfileInt(kPromptSection, text, result);
    return result;
}

bool IsRememberedPrompt(const PromptRequest& request)
{
    return request.offerDontAskAgain &&
           (request.kind == PromptRequest::MessageBox || request.kind == PromptRequest::YesNo);
}
