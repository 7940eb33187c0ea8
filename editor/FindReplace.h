#pragma once

#include <QString>

class QTextCursor;

namespace zk {

// How the find box searches: built from its check boxes for every operation. Upwards is the absence of down.
struct FindOptions {
    bool down = true;
    bool wholeWord = false;
    bool matchCase = false;
};

// Searches `text` from the caret: downwards after its selection, upwards before it. Found: the caret selects
// the occurrence and the result is true. Not found: the caret goes to the start of the document with nothing
// selected, so that the next search starts from the top, and the result is false. An empty text is never
// found.
bool findNext(QTextCursor& caret, const QString& text, const FindOptions& options);

// Replaces every occurrence after the caret (before it, upwards) by `replacement`, as one undo step, and
// returns how many were replaced; the caret ends at the start of the document. Text that a replacement has
// inserted is never searched again, so a replacement that contains the searched text ends all the same.
int replaceAll(QTextCursor& caret, const QString& text, const QString& replacement,
               const FindOptions& options);

} // namespace zk
