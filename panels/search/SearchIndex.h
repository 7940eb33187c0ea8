#pragma once

#include "base/Result.h"
#include "panels/search/IndexSegment.h"
#include "panels/search/SearchWords.h"
#include "store/DataKeySlot.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace zk {

class NoteBodies;

// The search index of a library's note bodies, kept in the folder ZelkorSearch.index of its data folder so a
// search answers from posting lists and the stored texts of the few notes they leave, without opening note
// files. It is a list of immutable segment files (IndexSegment, each in sealed pages under a key derived from
// the data key) named by a sealed manifest; a note's newest entry wins. The index is brought in step with
// the note files before each search: a stamp (size and time) per note says which files changed, and for a
// while after such a check the data folder's own time spares the next ones as long as nothing in the folder
// was added, replaced or removed. What
// changed is read and written as a new segment, small segments are merged, and the manifest is replaced last,
// so a kill at any moment leaves the old index or the new one. A missing, damaged or foreign index (another
// library, or this library after a re-key) is deleted and built again; the index is never trusted over the
// note files. Not safe to use from several threads at once.
class SearchIndex {
public:
    SearchIndex(QString dataDir, std::shared_ptr<DataKeySlot> keys);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // The folder's name in the data folder.
    static QString folderName() { return QStringLiteral("ZelkorSearch.index"); }
    QString folder() const { return folder_; }

    enum class Readiness {
        Ready,       // every note asked for is indexed as its file is now
        Stopped,     // the stop flag ended the reading; what was read is kept
        Unavailable, // no data key at hand (a locked library, or one that never sealed a note)
    };
    // Told how many of the notes to read are read.
    using Progress = std::function<void(int done, int total)>;

    // Brings the index in step with the note files of `noteIds`, reading those that changed through `reader`
    // on all cores, and forgets notes whose files were deleted. `progress` is called on the calling thread.
    // Errors (the index cannot be written) name the file; the index in memory is still exact then.
    Result<Readiness> refresh(const QStringList& noteIds, const NoteBodies& reader,
                              const std::atomic<bool>& stop, const Progress& progress = {});

    // The indexed notes whose body holds the words as `mode` asks (an empty list matches every note),
    // found by posting lists and checked against their stored text. Errors: the index files are damaged;
    // the index is then dropped and built again at the next refresh.
    Result<QSet<QString>> notesWithWords(SearchMode mode, const QStringList& foldedWords);
    // The notes of the last refresh whose body text the index does not hold (their files could not be read):
    // they must be read from their files.
    const QSet<QString>& unheld() const { return unheld_; }

    // Number of segment files, and their total size in bytes.
    int segmentCount() const { return int(segments_.size()); }
    qint64 sizeOnDisk() const;

private:
    struct Slot;
    struct Ref {
        int segment = -1;
        quint32 index = 0;
    };
    struct Change {
        IndexedNote note;
        QByteArray text;
    };

    Result<Readiness> bringInStep(const QStringList& noteIds, const NoteBodies& reader,
                                  const std::atomic<bool>& stop, const Progress& progress);
    void reset(bool removeFiles);
    Status load();
    Status writeManifest() const;
    // Writes `changes` as segments appended to the list.
    Status append(std::vector<Change>& changes, bool flush);
    Status appendSegment(const QByteArray& plain);
    Status compact();
    // Rewrites segments [first, last) into new ones holding only their current entries.
    Status rewrite(int first, int last);
    void rebuildCurrent();
    // Finds the unheld notes among `noteIds`; with a clean folder, remembers them as checked.
    void noteUnheld(const QStringList& noteIds);
    void removeUnlisted() const;

    QString dataDir_;
    QString folder_;
    std::shared_ptr<DataKeySlot> keys_;
    std::unique_ptr<SecretBytes> key_;
    std::vector<std::unique_ptr<Slot>> segments_;
    QHash<QString, Ref> current_;
    qint64 cleanFolderTime_ = 0; // the data folder's time when every indexed note was last found current
    QElapsedTimer checked_;      // since every note's stamp was last checked
    QStringList verifiedIds_;    // the notes last found all indexed, while the folder is clean
    QSet<QString> unheld_;
    QStringList obsolete_; // segment files merged away, removed once the manifest is written
    std::unique_ptr<IndexSegmentBuilder> builder_;
};

} // namespace zk
