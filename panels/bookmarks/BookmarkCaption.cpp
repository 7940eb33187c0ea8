/*
 * Derives bookmark captions: the offer from a note's text, and the caption actually kept from the
 * answer to the prompt.
 */
#include "panels/bookmarks/BookmarkCaption.h"

#include "common/TextHelpers.h"

namespace zk {

QString proposedBookmarkCaption(const QString& text) {
    return cleanCaption(leftChars(text, 1, kProposedBookmarkLength), true);
}

QString chosenBookmarkCaption(const QString& proposal, const QString& answer) {
    const QString cleaned = cleanCaption(answer, true);
    return cleaned.isEmpty() ? proposal : cleaned;
}

} // namespace zk
