#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace zk {

// Files dropped on the companion: which of them it takes, and the text of a plain-text file.
class DroppedText {
public:
    // A larger file is refused: the text box would take minutes to lay it out.
    static constexpr qint64 largestFile = 8 * 1024 * 1024;

    // ".txt" or ".rtf", without regard to case.
    static bool isSuitable(const QString& path);
    static bool isRtf(const QString& path);
    // The last suitable file of a drop, which is the one that stays in the text box; empty when none is.
    static QString lastSuitable(const QStringList& paths);

    // The text of a plain-text file in UTF-8, UTF-16 (with its byte-order mark) or, failing UTF-8, GB18030.
    // Fails naming the file when it cannot be read, is larger than largestFile, or holds binary data.
    static Result<QString> readPlainText(const QString& path);
};

} // namespace zk
