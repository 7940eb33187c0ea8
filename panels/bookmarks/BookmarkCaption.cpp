#include "panels/bookmarks/BookmarkCaption.h"

#include "common/TextHelpers.h"

namespace zk {

QString ProposedBookmarkCaption(const QString& text) {
    return CleanCaption(LeftChars(text, 1, kProposedBookmarkLength), true);
}

QString ChosenBookmarkCaption(const QString& proposal, const QString& answer) {
    const QString cleaned = CleanCaption(answer, true);
    return cleaned.isEmpty() ? proposal : cleaned;
}

} // namespace zk
