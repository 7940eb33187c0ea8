#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

namespace zk {

struct DecodedText;

// Asks which encoding the text of `path` reads right in: each choice shows the start of the text read that
// way, the guess first and then its rivals and the other Chinese encodings. `prompt` heads the question.
// Nothing when the user cancels.
std::optional<QByteArray> askTextEncoding(QWidget* parent, const QString& prompt, const QString& path,
                                          const QByteArray& bytes, const DecodedText& guess);

} // namespace zk
