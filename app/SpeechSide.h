#pragma once

#include "speech/handoff/SpeechHandoff.h"

#include <QObject>

namespace zk {

class ActionSet;
class Dialogs;
class LanguageText;
class EditorArea;

// The read-aloud and pinyin commands of the main window (BJSpeech, BJShowPY): the selected text of the
// active note goes to the read-aloud companion of the program folder.
class SpeechSide : public QObject {
    Q_OBJECT

public:
    SpeechSide(const ActionSet& actionSet, const EditorArea& editors, Platform& platform,
               const QString& programDir, Dialogs& dialogs, const LanguageText& language, QObject* parent);

    SpeechHandoff& handoff() { return handoff_; }

    // The shared handler of both commands. Nothing happens without an active note, without a selection, or
    // when the companion is not installed; a companion that cannot be started or does not answer is named in
    // a message.
    void readAloud(SpeechHandoff::Command command);

private:
    const EditorArea& editors_;
    Dialogs& dialogs_;
    const LanguageText& language_;
    SpeechHandoff handoff_;
};

} // namespace zk
