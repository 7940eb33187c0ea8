/*
 * Answers Dialogs calls from queues filled by the test. Each call first appends a Question.
 * askYesNo and askText then pop the front answer; an empty queue increments the unanswered count
 * and gives No, or a cancelled text. Text results pass through normaliseAskedText, so a cancel
 * returns "[]".
 */
#include "ui/ScriptedDialogs.h"

#include "ui/AskedText.h"

namespace zk {

void ScriptedDialogs::showInfo(const QString& text) {
    questions_.append({Kind::Info, text, 0, {}});
}

bool ScriptedDialogs::askYesNo(const QString& text) {
    questions_.append({Kind::YesNo, text, 0, {}});
    if (yesNo_.empty()) {
        ++unanswered_;
        return false;
    }
    const bool answer = yesNo_.front();
    yesNo_.pop_front();
    return answer;
}

QString ScriptedDialogs::askText(char kind, const QString& prompt, const QString& defaultText) {
    questions_.append({Kind::Text, prompt, kind, defaultText});
    if (texts_.empty()) {
        ++unanswered_;
        // An empty text queue counts as a cancel, so the caller receives "[]" just as from a real
        // cancelled prompt.
        return normaliseAskedText(std::nullopt, defaultText);
    }
    const std::optional<QString> answer = texts_.front();
    texts_.pop_front();
    return normaliseAskedText(answer, defaultText);
}

} // namespace zk
