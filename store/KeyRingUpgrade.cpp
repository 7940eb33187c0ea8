#include "store/KeyRingUpgrade.h"

#include "store/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace zk {

namespace {

// The header of a note file: a random character, the marker "A", then twelve more characters.
constexpr int kNoteHeaderLength = 14;

// Reseals one file; false when it is a scrambled note file that could not be sealed.
bool reseal(const QString& path, const KeyRing& keys) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
    if (!archive) {
        return true; // not an archive: a notebook, the diary or a file of another kind
    }
    const QString comment = archive->comment();
    if (!isScrambledNoteComment(comment)) {
        return true;
    }
    const Result<QString> password = keys.openPassword(sealedPartOfNoteComment(comment));
    if (!password || password->isEmpty()) {
        return false;
    }
    const Result<QString> sealed = keys.sealPassword(password.value());
    if (!sealed) {
        return false;
    }
    return archive->setComment(comment.left(kNoteHeaderLength) + sealed.value()).ok() &&
           archive->commit().ok();
}

} // namespace

bool isScrambledNoteComment(const QString& comment) {
    return comment.size() > kNoteHeaderLength && comment.at(1) == u'A' &&
           KeyRing::sealOf(sealedPartOfNoteComment(comment)) == KeyRing::Seal::Scrambled;
}

QString sealedPartOfNoteComment(const QString& comment) {
    return comment.mid(kNoteHeaderLength);
}

int resealScrambledNotes(const LibraryArchive& library) {
    const KeyRing keys = library.keyRing();
    const AppPaths& paths = library.paths();
    const QSet<QString> stores{QFileInfo(library.path()).fileName(), QFileInfo(paths.diaryPath()).fileName(),
                               QFileInfo(paths.bookmarkPath()).fileName()};
    const QFileInfoList files =
        QDir(paths.dataDir()).entryInfoList({QStringLiteral("*.SKK")}, QDir::Files, QDir::Name);
    int left = 0;
    for (const QFileInfo& file : files) {
        if (file.size() == 0 || stores.contains(file.fileName())) {
            continue;
        }
        if (!reseal(file.filePath(), keys)) {
            ++left;
        }
    }
    return left;
}

} // namespace zk
