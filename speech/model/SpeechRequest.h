#pragma once

#include <QString>

namespace zk {

// A request from the note program: a four-character code read as a decimal number, then the text.
struct SpeechRequest {
    enum Action { End, Speak, ShowPinyin, LoadOnly };

    int code = 0; // a code that does not read as a number counts as 0
    QString text;

    Action action() const;

    // Reads a request as the copy-data channel delivers it (already decoded, without its terminating zero).
    // A message shorter than four characters is all code and no text.
    static SpeechRequest parse(const QString& message);
};

} // namespace zk
