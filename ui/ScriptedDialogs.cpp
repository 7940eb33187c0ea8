#include "ui/ScriptedDialogs.h"

#include "ui/AskedText.h"

namespace zk {

void ScriptedDialogs::ShowInfo(const QString& text) {
    questions_.append({Kind::Info, text, 0, {}});
}

bool ScriptedDialogs::AskYesNo(const QString& text) {
    questions_.append({Kind::YesNo, text, 0, {}});
    if (yesNo_.empty()) {
        ++unanswered_;
        return false;
    }
    const bool answer = yesNo_.front();
    yesNo_.pop_front();
    return answer;
}

QString ScriptedDialogs::AskText(char kind, const QString& prompt, const QString& defaultText) {
    questions_.append({Kind::Text, prompt, kind, defaultText});
    if (texts_.empty()) {
        ++unanswered_;
        return NormaliseAskedText(std::nullopt, defaultText);
    }
    const std::optional<QString> answer = texts_.front();
    texts_.pop_front();
    return NormaliseAskedText(answer, defaultText);
}

} // namespace zk
