#pragma once

#include <QString>
#include <optional>

namespace zk {

// What askText hands back to its caller: "[]" when the prompt was cancelled (no value); otherwise the answer
// trimmed, the empty text when it equals `defaultText`, else the answer with full-width letters, digits and
// signs turned into their ordinary forms. Any length is handled.
QString normaliseAskedText(const std::optional<QString>& answer, const QString& defaultText);

// The title of the standard dialogs: the application title up to its first "(", without trailing blanks;
// a title without "(" is used whole rather than leaving the boxes untitled.
QString dialogTitle(const QString& applicationTitle);

} // namespace zk
