#include "app/SpeechSide.h"

#include "app/EditorSide.h"
#include "app/ZelkorNoteM.h"
#include "common/Dialogs.h"
#include "editor/window/EditorArea.h"
#include "editor/window/TTXT.h"
#include "editor/window/TxtEdit.h"

#include <QAction>

namespace zk {

SpeechSide::SpeechSide(TZelkorNoteM& window)
    : QObject(&window), window_(window), handoff_(window.platform(), window.paths().programDir()) {
    const struct {
        const char* action;
        SpeechHandoff::Command command;
    } commands[] = {{"BJSpeech", SpeechHandoff::Command::Speak},
                    {"BJShowPY", SpeechHandoff::Command::ShowPinyin}};
    for (const auto& c : commands) {
        QAction* action = window.action(QLatin1String(c.action));
        action->setEnabled(true);
        const SpeechHandoff::Command command = c.command;
        connect(action, &QAction::triggered, this, [this, command]() -> void { BJSpeechExecute(command); });
    }
}

void SpeechSide::BJSpeechExecute(SpeechHandoff::Command command) {
    const TTXT* active = window_.editorSide().area().activeEditor();
    if (active == nullptr)
        return;
    QString text = active->editor()->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    const SpeechHandoff::Outcome outcome = handoff_.send(command, text);
    const QString problem = handoff_.describe(outcome);
    if (!problem.isEmpty())
        window_.dialogs().ShowInfo(problem);
}

} // namespace zk
