#pragma once

#include "base/Result.h"
#include "editor/Body.h"
#include "panels/search/BodyTextCache.h"
#include "panels/search/SearchWords.h"
#include "store/KeyRing.h"

#include <QString>

namespace zk {

class SearchIndex;

// The plain text of a body: the text of its runs, one line per paragraph. Pictures, lines and check-points
// contribute nothing.
QString plainText(const Body& body);

// Reads note bodies straight from their note files in a data folder, without building a document, for the
// search. Safe to use from several threads at once; the cache (optional) keeps the text between searches.
// With a search index (optional) a search answers from the index and reads only the notes it lacks.
class NoteBodies {
public:
    NoteBodies(QString dataDir, KeyRing keys, BodyTextCache* cache = nullptr, SearchIndex* index = nullptr);

    SearchIndex* index() const { return index_; }
    // The same notes read straight from their files, with neither cache nor index: what an index reads.
    NoteBodies direct() const { return NoteBodies(dataDir_, keys_); }

    // The case-folded plain text of the note's body; empty for a note that has no body yet. Errors, each
    // naming the note file: it cannot be opened or decrypted, or its body is not of this program's format.
    // A body damaged in part gives the text that could be read.
    Result<QByteArray> foldedText(const QString& noteId) const;

    // Whether the note's body holds the words as `mode` asks (see matchWords, except that an empty list
    // matches in every mode). A body that cannot be read does not match; the reason goes to `problem`.
    bool noteBodyHasWords(SearchMode mode, const QString& noteId, const QStringList& foldedWords,
                          Error* problem = nullptr) const;

    QString noteFile(const QString& noteId) const { return dataDir_ + noteId + QStringLiteral(".SKK"); }

private:
    QString dataDir_;
    KeyRing keys_;
    BodyTextCache* cache_;
    SearchIndex* index_;
};

} // namespace zk
