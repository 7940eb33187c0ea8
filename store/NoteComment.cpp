#include "store/NoteComment.h"

#include "store/KeyRing.h"

namespace zk {

namespace {

// The header of a note file: a random character, the marker "A", then twelve more characters.
constexpr int kNoteHeaderLength = 14;

} // namespace

bool isNoteComment(const QString& comment) {
    return comment.size() > kNoteHeaderLength && comment.at(1) == u'A';
}

bool isScrambledNoteComment(const QString& comment) {
    return isNoteComment(comment) &&
           KeyRing::sealOf(sealedPartOfNoteComment(comment)) == KeyRing::Seal::Scrambled;
}

QString headerOfNoteComment(const QString& comment) {
    return comment.left(kNoteHeaderLength);
}

QString sealedPartOfNoteComment(const QString& comment) {
    return comment.mid(kNoteHeaderLength);
}

} // namespace zk
