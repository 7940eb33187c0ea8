/*
 * Enables the read-aloud and pinyin actions and routes both to readAloud. It takes the active
 * editor's selection, turns paragraph and line separators into newlines, and drops picture
 * placeholders. It then sends the text to the handoff together with the command. The handoff
 * describes its own outcome, and only a non-empty description is shown to the user.
 */
#include "app/SpeechSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "common/Dialogs.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>

namespace zk {

SpeechSide::SpeechSide(const ActionSet& actionSet, const EditorArea& editors, Platform& platform,
                       const QString& programDir, Dialogs& dialogs, const LanguageText& language,
                       QObject* parent)
    : QObject(parent), editors_(editors), dialogs_(dialogs), language_(language),
      handoff_(platform, programDir) {
    // Each action captures its own command by value, so a single handler serves both.
    const struct {
        ActionName action;
        SpeechHandoff::Command command;
    } commands[] = {{actions::BJSpeech, SpeechHandoff::Command::Speak},
                    {actions::BJShowPY, SpeechHandoff::Command::ShowPinyin}};
    for (const auto& c : commands) {
        QAction* action = actionSet[c.action];
        action->setEnabled(true);
        const SpeechHandoff::Command command = c.command;
        connect(action, &QAction::triggered, this, [this, command]() -> void { readAloud(command); });
    }
}

void SpeechSide::readAloud(SpeechHandoff::Command command) {
    const NoteEditorWindow* active = editors_.activeEditor();
    if (active == nullptr)
        return;
    // selectedText marks line and paragraph breaks with Unicode separator characters rather than
    // newlines, hence the replacements that follow.
    QString text = active->editor()->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    const SpeechHandoff::Outcome outcome = handoff_.send(command, text);
    const QString problem = handoff_.describe(outcome, &language_);
    // An empty description means there is nothing to report for this outcome.
    if (!problem.isEmpty())
        dialogs_.showInfo(problem);
}

} // namespace zk
