#include "app/SpeechSide.h"

#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/Dialogs.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>

namespace zk {

SpeechSide::SpeechSide(MainWindow& window)
    : QObject(&window), window_(window), handoff_(window.platform(), window.paths().programDir()) {
    const struct {
        ActionName action;
        SpeechHandoff::Command command;
    } commands[] = {{actions::BJSpeech, SpeechHandoff::Command::Speak},
                    {actions::BJShowPY, SpeechHandoff::Command::ShowPinyin}};
    for (const auto& c : commands) {
        QAction* action = window.action(c.action);
        action->setEnabled(true);
        const SpeechHandoff::Command command = c.command;
        connect(action, &QAction::triggered, this, [this, command]() -> void { readAloud(command); });
    }
}

void SpeechSide::readAloud(SpeechHandoff::Command command) {
    const NoteEditorWindow* active = window_.editorSide().area().activeEditor();
    if (active == nullptr)
        return;
    QString text = active->editor()->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    const SpeechHandoff::Outcome outcome = handoff_.send(command, text);
    const QString problem = handoff_.describe(outcome);
    if (!problem.isEmpty())
        window_.dialogs().showInfo(problem);
}

} // namespace zk
