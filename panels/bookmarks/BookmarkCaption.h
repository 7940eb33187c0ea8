#pragma once

#include <QString>

namespace zk {

// The longest caption a new bookmark is offered, in characters as the reader counts them.
inline constexpr int kProposedBookmarkLength = 20;

// The caption offered for a new bookmark of a note: the first 20 characters of `text` (never half a
// character), on one line, with square brackets turned round so the caption cannot pass for an INI section.
QString proposedBookmarkCaption(const QString& text);

// The caption a bookmark gets from the answer to the caption prompt: the proposal when the answer is empty,
// the cleaned answer otherwise.
QString chosenBookmarkCaption(const QString& proposal, const QString& answer);

} // namespace zk
