#pragma once

#include <QString>

namespace zk {

// What a text sent to the running program by a second start (or by the updater) asks for.
enum class CopyDataKind {
    Ignore,   // empty, or neither a file nor the close word
    OpenFile, // the path of an existing file: take it in as a new note
    Close,    // "close" in any letter case: quit without save questions
};

CopyDataKind classifyCopyData(const QString& text);

} // namespace zk
