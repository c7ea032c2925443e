#pragma once
// A test answers the program's questions: every Ask (platform/base/Ask.h) goes to the function
// while the object lives, and every question asked is kept in order.

#include "platform/base/Ask.h"

#include <vector>

namespace testsupport {

class AnswerPrompts
{
public:
    explicit AnswerPrompts(PromptAnswerer answer = {})
        : m_answer(std::move(answer)),
          m_previous(SetPromptAnswerer([this](const PromptRequest& request) {
              asked.push_back(request);
              return m_answer ? m_answer(request) : SafeAnswer(request);
          }))
    {
    }
    ~AnswerPrompts() { SetPromptAnswerer(std::move(m_previous)); }
    AnswerPrompts(const AnswerPrompts&) = delete;
    AnswerPrompts& operator=(const AnswerPrompts&) = delete;

    // The questions asked of one kind.
    std::vector<PromptRequest> Of(PromptRequest::Kind kind) const
    {
        std::vector<PromptRequest> found;
        for (const PromptRequest& r : asked)
            if (r.kind == kind)
                found.push_back(r);
        return found;
    }

    std::vector<PromptRequest> asked;

private:
    PromptAnswerer m_answer;
    PromptAnswerer m_previous;
};

// An answer choosing a file (IDOK with that path).
inline PromptAnswer ChooseFile(const QString& path, int colorDepth = 0)
{
    PromptAnswer answer;
    answer.result = IDOK;
    answer.paths = QStringList{path};
    answer.colorDepth = colorDepth;
    return answer;
}

} // namespace testsupport
