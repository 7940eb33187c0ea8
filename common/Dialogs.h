#pragma once

#include <QString>

namespace zk {

// The three standard questions of the suite. Model code asks through this interface; the window layer shows
// real dialogs, tests answer from a script. Texts arrive already looked up in the language file.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An information box with one OK button.
    virtual void showInfo(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // A one-line prompt. `kind`: 's' plain, 'm' masked, 'n' digits only. Returns "[]" when cancelled;
    // otherwise the answer trimmed, the empty text when it equals `defaultText`, else converted to half-width
    // characters.
    virtual QString askText(char kind, const QString& prompt, const QString& defaultText) = 0;
};

} // namespace zk
