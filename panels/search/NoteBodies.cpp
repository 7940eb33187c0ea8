/*
 * Produces the case-folded UTF-8 text of a note body and tests it for search words. foldedText
 * first looks in the cache under the note file's current size and time. On a miss it reads and
 * decrypts the file, parses the body, flattens it with plainText, folds it and stores the result
 * in the cache. noteBodyHasWords builds on foldedText.
 */
#include "panels/search/NoteBodies.h"

#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"

#include <QFileInfo>

namespace zk {

QString plainText(const Body& body) {
    QString text;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Text) {
                text += item.text;
            }
        }
        // A newline follows every paragraph, including the last, so words from two paragraphs
        // never join; paragraphs "ab" and "cd" give "ab\ncd\n".
        text += QLatin1Char('\n');
    }
    return text;
}

NoteBodies::NoteBodies(QString dataDir, KeyRing keys, BodyTextCache* cache, SearchIndex* index)
    : dataDir_(std::move(dataDir)), keys_(std::move(keys)), cache_(cache), index_(index) {}

Result<QByteArray> NoteBodies::foldedText(const QString& noteId) const {
    const QString path = noteFile(noteId);
    // The stamp is taken before reading: a save during the read then leaves an entry that no longer fits the
    // file, instead of old text filed under the new stamp.
    const QFileInfo info(path);
    const BodyTextCache::Stamp stamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
    // A missing file skips the cache, so readBody reports the error.
    if (cache_ != nullptr && info.exists()) {
        if (std::optional<QByteArray> cached = cache_->find(noteId, stamp)) {
            return std::move(*cached);
        }
    }
    const Result<QByteArray> stored = NoteFile(path, noteId, keys_).readBody();
    if (!stored) {
        return stored.error();
    }
    // An empty stored body gives empty text and is not cached.
    if (stored->isEmpty()) {
        return QByteArray();
    }
    const BodyReadResult read = BodyFormat::read(stored.value());
    if (!read.recognised) {
        return Result<QByteArray>::fail(
            QStringLiteral("The body of the note %1 is not in this program's format and cannot be searched.")
                .arg(noteId),
            path);
    }
    QByteArray folded = foldCase(plainText(read.body)).toUtf8();
    if (cache_ != nullptr) {
        cache_->insert(noteId, stamp, folded);
    }
    return folded;
}

bool NoteBodies::noteBodyHasWords(SearchMode mode, const QString& noteId, const QStringList& foldedWords,
                                  Error* problem) const {
    // An empty word list matches without reading the note.
    if (foldedWords.isEmpty()) {
        return true;
    }
    const Result<QByteArray> text = foldedText(noteId);
    if (!text) {
        if (problem != nullptr) {
            *problem = text.error();
        }
        return false;
    }
    QByteArrayList words;
    words.reserve(foldedWords.size());
    // The words are converted to UTF-8 so they compare byte for byte with the UTF-8 text.
    for (const QString& word : foldedWords) {
        words.append(word.toUtf8());
    }
    return matchFoldedWords(mode, text.value(), words);
}

} // namespace zk
