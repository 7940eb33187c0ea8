#pragma once

#include "Corpus.h"
#include "base/Result.h"
#include "panels/search/SearchIndex.h"

#include <QString>
#include <memory>

namespace zk {
class Notebook;
class NoteBodies;
} // namespace zk

namespace zk::bench {

// The first notebook of the library in the program folder `home`.
Result<QString> firstNotebookId(const QString& home);

// Imports every note of `corpus` (its text files under `folder`) into the first notebook of `home`: one tree
// node per file, nested as the files are, and each text saved as the note's body through the editor's save
// path. The tree is saved once at the end.
Status importCorpus(const QString& home, const Corpus& corpus, const QString& folder);

// Median milliseconds of `runs` loads, and of `runs` saves, of the first notebook's tree.
struct TreeTimes {
    double loadMs = 0;
    double saveMs = 0;
    int nodes = 0;
};
Result<TreeTimes> timeTree(const QString& home, int runs);

// A library password set, then changed (timed: only the data key is wrapped anew, whatever the number of
// notes), then removed again, beside one key derivation of the same strength.
struct PasswordTimes {
    double rekeyMs = 0; // the first password: a re-key of every note
    int filesRewritten = 0;
    int notesLeft = 0;
    double changeMs = 0; // a change without a re-key
    double deriveMs = 0;
    bool notesUnchanged = false;
};
// Sets the first password (a re-key), changes it, and removes it again.
Result<PasswordTimes> TimePasswordChange(const QString& home);

// The first notebook of a library held open with its search index, as the note program holds them.
class OpenLibrary {
public:
    static Result<std::unique_ptr<OpenLibrary>> open(const QString& home);
    ~OpenLibrary();

    // Searches captions and bodies for `text` as the search page does; the number of hits.
    Result<int> search(const QString& text);
    const SearchIndex& index() const { return *index_; }

private:
    OpenLibrary() = default;

    std::unique_ptr<Notebook> notebook_;
    std::unique_ptr<SearchIndex> index_;
    std::unique_ptr<NoteBodies> bodies_;
};

// Saves a note of about `megabytes` MB with `pictures` pictures into `home`; returns its id.
Result<QString> makeLargeNote(const QString& home, int megabytes, int pictures);
// Opens note `id` of `home` into a text document as the editor does; the number of pictures shown.
Result<int> OpenNote(const QString& home, const QString& id);

// Milliseconds to open `notes` encrypted entries as note files are encrypted (one key derivation each),
// spread over one thread per core: the least the first search of that many notes can cost. Writes a small
// archive under `work`.
Result<double> keyDerivationFloorMs(const QString& work, int notes);

// Peak resident memory of this process in kilobytes (VmHWM).
qint64 peakMemoryKb();

} // namespace zk::bench
