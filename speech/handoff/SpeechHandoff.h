#pragma once

#include <QString>

namespace zk {

class LanguageText;
class Platform;

// The note program's side of the read-aloud companion: hands the selected text of a note to the running
// companion, starting it first when it does not run. The note program keeps no state about it.
class SpeechHandoff {
public:
    static constexpr const char* companionFileName = "ZelkorSpeech.cmd";
    static constexpr const char* serverName = "TZelkorSpeechLDW";

    enum class Command { Speak = 1, ShowPinyin = 2 }; // BJSpeech, BJShowPY
    enum class Outcome {
        Sent,
        NoText,      // nothing selected: nothing is started or sent
        NoCompanion, // the companion's file is missing: nothing is said
        StartFailed, // the system could not start it
        TooLong,     // the text does not fit in one message
        NoAnswer,    // it did not appear or did not take the request in time
    };

    // `programDir` is the note program's folder; the companion lies in its "Language" folder.
    SpeechHandoff(Platform& platform, QString programDir);

    QString companionPath() const;

    // The request: "0001" or "0002" followed by the text.
    static QString requestText(Command command, const QString& text);

    // Sends the request to the companion. While it is not running it is started with "1" and looked for
    // again every lookMs, started once more every restartEveryLooks looks, for at most maxLooks looks.
    Outcome send(Command command, const QString& text);

    void setLooks(int maxLooks, int lookMs) {
        maxLooks_ = maxLooks;
        lookMs_ = lookMs;
    }

    // A sentence for the user about an outcome other than Sent, NoText and NoCompanion, in the language of
    // `language` (Simplified Chinese without one).
    QString describe(Outcome outcome, const LanguageText* language = nullptr) const;

private:
    static constexpr int restartEveryLooks = 5;

    Platform& platform_;
    QString programDir_;
    int maxLooks_ = 25;
    int lookMs_ = 200;
};

} // namespace zk
