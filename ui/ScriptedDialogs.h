#pragma once

#include "common/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

namespace zk {

// A Dialogs stand-in for tests: answers come from a queue filled beforehand, every question is recorded.
// Typed answers go through the same normalisation as the real prompt. A question asked with an empty queue is
// answered No / Cancel (the answers that change nothing) and counted, so a test can assert none was
// unexpected.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Info, YesNo, Text };
    struct Question {
        Kind kind;
        QString text;        // the message or the prompt
        char textKind = 0;   // 's', 'm' or 'n' for askText
        QString defaultText; // askText only
    };

    void answerYes() { yesNo_.push_back(true); }
    void answerNo() { yesNo_.push_back(false); }
    void typeText(const QString& answer) { texts_.push_back(answer); }
    void cancelText() { texts_.push_back(std::nullopt); }

    void showInfo(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString askText(char kind, const QString& prompt, const QString& defaultText) override;

    const QList<Question>& questions() const { return questions_; }
    int unansweredCount() const { return unanswered_; }
    bool allAnswersUsed() const { return yesNo_.empty() && texts_.empty(); }

private:
    std::deque<bool> yesNo_;
    std::deque<std::optional<QString>> texts_;
    QList<Question> questions_;
    int unanswered_ = 0;
};

} // namespace zk
