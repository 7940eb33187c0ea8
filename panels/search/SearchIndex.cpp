/*
 * Keeps an encrypted index of the notes' folded texts in a folder under the data directory, so a
 * search can narrow candidate notes through gram posting lists before reading any texts. refresh
 * calls bringInStep, which derives the index key and loads the sealed manifest that lists the
 * segment files. It then compares each asked note's file stamp with its newest indexed entry,
 * reads the changed notes on worker threads and appends them through the builder as new segment
 * files. Later segments override earlier ones: rebuildCurrent maps each note id to its newest
 * entry, compact rewrites sparse segments and runs of small ones, and the manifest is rewritten
 * before any replaced file is deleted. notesWithWords searches the segments left by the last
 * refresh.
 */
#include "panels/search/SearchIndex.h"

#include "panels/search/IndexGrams.h"
#include "panels/search/NoteBodies.h"
#include "platform/DurableFile.h"
#include "platform/FileStamp.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <optional>
#include <sodium.h>
#include <thread>

namespace zk {

namespace {

constexpr char kManifestMagic[] = "ZKSM";
constexpr char kManifestVersion = 1;
// The magic, a version byte and the secretbox nonce come before the sealed segment list.
constexpr qsizetype kManifestHeader = 4 + 1 + qsizetype(crypto_secretbox_NONCEBYTES);
// 64 MiB: a larger manifest is treated as damaged and is never read whole.
constexpr qint64 kMaxManifestSize = qint64(64) << 20;
// A file changed this close to a check may change again within the same tick of the file system's clock
// without its time moving: such a stamp is not trusted, and the file is checked again at the next search.
// File systems that keep nanoseconds tick every few milliseconds; those that keep whole seconds (a time
// without nanoseconds) may tick every two seconds.
constexpr qint64 kSecondNs = qint64(1000) * 1000 * 1000;
constexpr qint64 kFineRacyNs = qint64(100) * 1000 * 1000;
constexpr qint64 kCoarseRacyNs = 2 * kSecondNs;

// Example: a time modified at exactly 5.0 s, checked at 6.5 s, falls inside the two-second window
// and is racy. A time of 5.05 s checked at 5.2 s is 150 ms old, past the 100 ms window, and is
// trusted.
bool racy(qint64 modified, qint64 now) {
    return now - modified < (modified % kSecondNs == 0 ? kCoarseRacyNs : kFineRacyNs);
}
// How long the data folder's time alone vouches for the notes. Every note file the program writes is
// replaced whole, which changes the folder's time; a file rewritten in place by some other tool does not, and
// is noticed at the first search after this long, when every note's stamp is checked again.
constexpr qint64 kTrustFolderMs = 30 * 1000;
// Notes read between two looks at the stop flag and two progress reports.
constexpr int kReadBatch = 64;
// Segments with fewer current entries than this are merged once a run of kMergeRun of them has formed.
constexpr int kSmallSegment = 1024;
constexpr int kMergeRun = 4;
// A left-over segment file of another writer is removed only once it is this old, so a second process
// writing at the same moment does not lose the file it is about to name.
constexpr qint64 kOrphanAgeSeconds = 120;

QString manifestName() {
    return QStringLiteral("index.zks");
}

// bringInStep reads an empty result as a note that has no file.
std::optional<NoteStamp> stampOf(const QString& path) {
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp) {
        return std::nullopt;
    }
    return NoteStamp{stamp->size, stamp->modifiedNs};
}

qint64 nowNs() {
    // The millisecond clock scaled to nanoseconds, so it can be compared with file stamps.
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

// Derives a key for the search index alone from the data key. Returns nullptr when there is no key
// slot, no key can be had, or no locked memory is left; bringInStep answers any of these with
// Unavailable.
std::unique_ptr<SecretBytes> indexKey(DataKeySlot* keys) {
    if (keys == nullptr) {
        return nullptr;
    }
    const Result<std::shared_ptr<const DataKey>> key = keys->key(false);
    if (!key || key.value() == nullptr) {
        return nullptr;
    }
    auto derived = std::make_unique<SecretBytes>(DataKey::kSize);
    if (!derived->ok()) {
        return nullptr;
    }
    key.value()->derive(DataKey::Purpose::SearchIndex, derived->data());
    return derived;
}

// std::set_intersection needs both inputs sorted ascending, and the result keeps that order.
std::vector<std::uint32_t> intersect(const std::vector<std::uint32_t>& a,
                                     const std::vector<std::uint32_t>& b) {
    std::vector<std::uint32_t> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

} // namespace

// One segment file as listed in the manifest: its name, the salt and size checked at load, the
// opened segment, and its flags of current entries.
struct SearchIndex::Slot {
    QString name;
    QByteArray salt;
    qint64 fileSize = 0;
    std::unique_ptr<IndexSegment> segment;
    std::vector<bool> current; // per entry: the note's newest entry
    int currentCount = 0;
};

SearchIndex::SearchIndex(QString dataDir, std::shared_ptr<DataKeySlot> keys)
    : dataDir_(std::move(dataDir)), folder_(dataDir_ + folderName() + QLatin1Char('/')),
      keys_(std::move(keys)), builder_(std::make_unique<IndexSegmentBuilder>()) {}

SearchIndex::~SearchIndex() = default;

// Forgets the segments and the fast-path state, so the next refresh checks every asked note again.
// The key, the builder and obsolete_ are kept. With removeFiles, the whole index folder, manifest
// included, is deleted.
void SearchIndex::reset(bool removeFiles) {
    segments_.clear();
    current_.clear();
    cleanFolderTime_ = 0;
    checked_.invalidate();
    verifiedIds_.clear();
    unheld_.clear();
    if (removeFiles) {
        QDir(folder_).removeRecursively();
    }
}

// Adds up the segment sizes recorded in the manifest. The manifest file itself is not counted.
qint64 SearchIndex::sizeOnDisk() const {
    qint64 total = 0;
    for (const auto& slot : segments_) {
        total += slot->fileSize;
    }
    return total;
}

// Needs key_ to be set. A missing manifest means an empty index, not an error.
Status SearchIndex::load() {
    QFile file(folder_ + manifestName());
    if (!file.exists()) {
        return {};
    }
    const auto damaged = [&file]() {
        return Status::fail(QStringLiteral("The search index is damaged or belongs to another key."),
                            file.fileName());
    };
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifestSize) {
        return damaged();
    }
    QByteArray stored = file.readAll();
    if (stored.size() < kManifestHeader + qsizetype(crypto_secretbox_MACBYTES) ||
        !stored.startsWith(kManifestMagic) || stored.at(4) != kManifestVersion) {
        return damaged();
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(stored.constData()) + 5;
    QByteArray plain(stored.size() - kManifestHeader - qsizetype(crypto_secretbox_MACBYTES),
                     Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   reinterpret_cast<const unsigned char*>(stored.constData()) +
                                       kManifestHeader,
                                   std::size_t(stored.size() - kManifestHeader), nonce, key_->data()) != 0) {
        return damaged();
    }
    QDataStream in(plain);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        auto slot = std::make_unique<Slot>();
        in >> slot->name >> slot->salt >> slot->fileSize;
        // A name containing a slash could point outside the index folder, and a size other than
        // the recorded one means the file changed; either way the whole index counts as damaged.
        // Segments opened before a failure stay in segments_, and bringInStep then deletes the
        // files.
        if (in.status() != QDataStream::Ok || slot->name.contains(QLatin1Char('/')) ||
            QFileInfo(folder_ + slot->name).size() != slot->fileSize) {
            return damaged();
        }
        Result<std::unique_ptr<IndexSegment>> segment =
            IndexSegment::open(folder_ + slot->name, key_->data(), slot->salt);
        if (!segment) {
            return segment.error();
        }
        slot->segment = std::move(segment.value());
        segments_.push_back(std::move(slot));
    }
    if (in.status() != QDataStream::Ok) {
        return damaged();
    }
    rebuildCurrent();
    return {};
}

// Segments are walked oldest first, so a later insert for the same id replaces an earlier one. A
// note at segment 0, entry 3 and at segment 2, entry 0 maps to Ref{2, 0}, and only that entry is
// flagged current.
void SearchIndex::rebuildCurrent() {
    current_.clear();
    for (int s = 0; s < int(segments_.size()); ++s) {
        const std::vector<IndexSegment::Note>& notes = segments_[std::size_t(s)]->segment->notes();
        for (quint32 i = 0; i < notes.size(); ++i) {
            current_.insert(notes[i].note.noteId, Ref{s, i});
        }
    }
    for (const auto& slot : segments_) {
        slot->current.assign(slot->segment->notes().size(), false);
        slot->currentCount = 0;
    }
    for (auto it = current_.cbegin(); it != current_.cend(); ++it) {
        Slot& slot = *segments_[std::size_t(it->segment)];
        slot.current[it->index] = true;
        ++slot.currentCount;
    }
}

Status SearchIndex::writeManifest() const {
    QByteArray plain;
    {
        QDataStream out(&plain, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(segments_.size());
        for (const auto& slot : segments_) {
            out << slot->name << slot->salt << slot->fileSize;
        }
    }
    // Same layout as load expects, with a fresh random nonce on every write, so the nonce is never
    // reused under the key.
    QByteArray stored(kManifestHeader + qsizetype(crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    std::memcpy(stored.data(), kManifestMagic, 4);
    stored[4] = kManifestVersion;
    auto* nonce = reinterpret_cast<unsigned char*>(stored.data()) + 5;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(stored.data()) + kManifestHeader,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          std::size_t(plain.size()), nonce, key_->data());
    return DurableFile::write(folder_ + manifestName(), stored);
}

void SearchIndex::removeUnlisted() const {
    QSet<QString> listed{manifestName()};
    for (const auto& slot : segments_) {
        listed.insert(slot->name);
    }
    // The manifest is in the listed set, so it is never taken for a left-over file.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-kOrphanAgeSeconds);
    for (const QFileInfo& file : QDir(folder_).entryInfoList(QDir::Files)) {
        if (!listed.contains(file.fileName()) && file.lastModified() < before) {
            QFile::remove(file.filePath());
        }
    }
}

// Names the file with 16 random hex characters plus .zkg, writes it, and opens it back before it
// joins segments_. It becomes part of the index on disk only when the next manifest is written. A
// failed write or open adds nothing.
Status SearchIndex::appendSegment(const QByteArray& plain) {
    auto slot = std::make_unique<Slot>();
    QByteArray nameBytes(8, Qt::Uninitialized);
    randombytes_buf(nameBytes.data(), std::size_t(nameBytes.size()));
    slot->name = QString::fromLatin1(nameBytes.toHex()) + QStringLiteral(".zkg");
    const QByteArray file = sealedpages::seal(plain, key_->data(), &slot->salt);
    slot->fileSize = file.size();
    if (Status written = DurableFile::write(folder_ + slot->name, file); !written) {
        return written;
    }
    Result<std::unique_ptr<IndexSegment>> segment =
        IndexSegment::open(folder_ + slot->name, key_->data(), slot->salt);
    if (!segment) {
        return segment.status();
    }
    slot->segment = std::move(segment.value());
    segments_.push_back(std::move(slot));
    return {};
}

// Entries stay in the builder across calls until it is full or flush is set; until then they are
// neither current nor searchable. changes is cleared only once all of it has been taken, since a
// failed write returns before that point.
Status SearchIndex::append(std::vector<Change>& changes, bool flush) {
    for (Change& change : changes) {
        builder_->add(change.note, change.text);
        if (builder_->full()) {
            if (Status written = appendSegment(builder_->finish()); !written) {
                return written;
            }
        }
    }
    changes.clear();
    if (flush && builder_->count() > 0) {
        if (Status written = appendSegment(builder_->finish()); !written) {
            return written;
        }
    }
    rebuildCurrent();
    return {};
}

// Replaces segments [first, last) with new ones that hold only their current entries. The new
// segments go in at the same position, so older segments before them and newer ones in the tail
// keep their precedence. The old names go to obsolete_ and are deleted only after the next
// manifest write. A failed read or write returns at once, before the tail is put back, and refresh
// then resets the in-memory state.
Status SearchIndex::rewrite(int first, int last) {
    std::vector<std::unique_ptr<Slot>> tail;
    for (int s = last; s < int(segments_.size()); ++s) {
        tail.push_back(std::move(segments_[std::size_t(s)]));
    }
    std::vector<std::unique_ptr<Slot>> old;
    for (int s = first; s < last; ++s) {
        obsolete_.append(segments_[std::size_t(s)]->name);
        old.push_back(std::move(segments_[std::size_t(s)]));
    }
    segments_.resize(std::size_t(first));
    IndexSegmentBuilder builder;
    Status status;
    for (const auto& slot : old) {
        const std::vector<IndexSegment::Note>& notes = slot->segment->notes();
        for (quint32 i = 0; i < notes.size() && status.ok(); ++i) {
            // An entry saying a note is gone hides older entries; with none older it is dropped.
            if (!slot->current[i] || (notes[i].note.state == IndexedNote::State::Gone && first == 0)) {
                continue;
            }
            QByteArray text;
            // Only Text entries have a stored text. Other entries are copied with an empty one and
            // keep their state.
            if (notes[i].note.state == IndexedNote::State::Text) {
                Result<QByteArray> stored = slot->segment->text(i);
                if (!stored) {
                    status = stored.status();
                    break;
                }
                text = std::move(stored.value());
            }
            builder.add(notes[i].note, text);
            if (builder.full()) {
                status = appendSegment(builder.finish());
            }
        }
    }
    if (status.ok() && builder.count() > 0) {
        status = appendSegment(builder.finish());
    }
    if (!status.ok()) {
        return status;
    }
    for (auto& slot : tail) {
        segments_.push_back(std::move(slot));
    }
    rebuildCurrent();
    return {};
}

// Repeats until a whole pass merges nothing, since every rewrite shifts segment indices. A segment
// with fewer than half its entries current is rewritten, together with up to three following small
// segments when it is small itself. For example, current/total counts of 3000/3000, 200/900,
// 500/500, 800/800 and 100/100 give rewrite(1, 5): segment 1 is sparse and small, and the run
// stops at four segments.
Status SearchIndex::compact() {
    for (bool merged = true; merged;) {
        merged = false;
        for (int s = 0; s < int(segments_.size()) && !merged; ++s) {
            const Slot& slot = *segments_[std::size_t(s)];
            // An empty segment is not sparse. A segment whose entries are all superseded has 0
            // current, and its rewrite adds no segment at all.
            const bool sparse = slot.currentCount * 2 < int(slot.current.size());
            if (sparse && slot.currentCount < kSmallSegment) {
                int end = s + 1;
                while (end < int(segments_.size()) &&
                       segments_[std::size_t(end)]->currentCount < kSmallSegment && end - s < kMergeRun) {
                    ++end;
                }
                if (Status done = rewrite(s, end); !done) {
                    return done;
                }
                merged = true;
            } else if (sparse) {
                if (Status done = rewrite(s, s + 1); !done) {
                    return done;
                }
                merged = true;
            }
        }
        // Second pass: any four consecutive small segments are merged into one, even when none of
        // them is sparse.
        int run = 0;
        for (int s = 0; s < int(segments_.size()) && !merged; ++s) {
            run = segments_[std::size_t(s)]->currentCount < kSmallSegment ? run + 1 : 0;
            if (run == kMergeRun) {
                if (Status done = rewrite(s + 1 - kMergeRun, s + 1); !done) {
                    return done;
                }
                merged = true;
            }
        }
    }
    return {};
}

// Returns Ready, Stopped when stop was seen between batches, or Unavailable when there is no key;
// a failed read of the index or a failed write is returned as an error. Notes read before a stop
// are still written.
Result<SearchIndex::Readiness> SearchIndex::bringInStep(const QStringList& noteIds, const NoteBodies& reader,
                                                        const std::atomic<bool>& stop,
                                                        const Progress& progress) {
    std::unique_ptr<SecretBytes> key = indexKey(keys_.get());
    // Without a key, everything in memory is dropped, but the files on disk stay.
    if (key == nullptr) {
        reset(false);
        key_.reset();
        return Readiness::Unavailable;
    }
    if (key_ == nullptr || sodium_memcmp(key_->data(), key->data(), DataKey::kSize) != 0) {
        // A new key (a first search, or a re-key since the last one): an index under another key is
        // foreign and built again.
        reset(false);
        key_ = std::move(key);
        // An index that fails to load is deleted, and is then built again from the notes.
        if (!load()) {
            reset(true);
        }
        // The cache file of earlier versions held the same texts; the index replaces it.
        QFile::remove(dataDir_ + QStringLiteral("ZelkorSearch.cache"));
    }
    QDir().mkpath(folder_);

    const std::optional<NoteStamp> folderStamp = stampOf(dataDir_);
    const qint64 folderTime = folderStamp ? folderStamp->modified : 0;
    // The fast path needs a folder time and a folder unchanged since the last check that finished
    // with nothing racy. That check must also be under 30 seconds old.
    if (folderTime != 0 && folderTime == cleanFolderTime_ && checked_.isValid() &&
        checked_.elapsed() < kTrustFolderMs) {
        // The same notes as at the last search (the tree shares its ids, so most compare by address), and
        // nothing in the folder changed since: nothing to look up.
        const auto same = [](const QString& a, const QString& b) {
            return a.constData() == b.constData() || a == b;
        };
        if (std::equal(noteIds.cbegin(), noteIds.cend(), verifiedIds_.cbegin(), verifiedIds_.cend(), same)) {
            return Readiness::Ready;
        }
        // The ids differ, but all of them are already indexed: only unheld_ and verifiedIds_ are
        // updated.
        if (std::all_of(noteIds.cbegin(), noteIds.cend(),
                        [this](const QString& id) { return current_.contains(id); })) {
            noteUnheld(noteIds);
            return Readiness::Ready;
        }
    }

    const qint64 started = nowNs();
    bool anyRacy = racy(folderTime, started);
    std::vector<Change> changes;
    std::vector<std::pair<QString, NoteStamp>> toRead;
    // An id asked for twice is checked once.
    const QSet<QString> asked(noteIds.cbegin(), noteIds.cend());
    const auto storedStamp = [this](const Ref& ref) -> const IndexedNote& {
        return segments_[std::size_t(ref.segment)]->segment->notes()[ref.index].note;
    };
    for (const QString& id : asked) {
        const std::optional<NoteStamp> stamp = stampOf(reader.noteFile(id));
        const auto known = current_.constFind(id);
        // A note with no file gets an entry with an empty stamp and Text state, meaning an empty
        // body. The entry is added only when the newest entry says something else.
        if (!stamp) {
            // A note without a file has no body yet.
            if (known == current_.constEnd() || storedStamp(*known).stamp != NoteStamp{} ||
                storedStamp(*known).state != IndexedNote::State::Text) {
                changes.push_back({IndexedNote{id, NoteStamp{}, IndexedNote::State::Text}, {}});
            }
        } else if (known == current_.constEnd() || storedStamp(*known).stamp != *stamp) {
            toRead.emplace_back(id, *stamp);
        }
    }
    // An indexed note outside this request is marked Gone only when its file is missing. Other
    // such notes keep their entries for later searches.
    for (auto it = current_.cbegin(); it != current_.cend(); ++it) {
        if (!asked.contains(it.key()) && storedStamp(*it).state != IndexedNote::State::Gone &&
            !stampOf(reader.noteFile(it.key()))) {
            changes.push_back({IndexedNote{it.key(), NoteStamp{}, IndexedNote::State::Gone}, {}});
        }
    }

    const int total = int(toRead.size());
    Readiness readiness = Readiness::Ready;
    // Batches of 64 let stop and progress be checked between reads. A batch, once started, always
    // finishes.
    for (int start = 0; start < total; start += kReadBatch) {
        if (stop.load()) {
            readiness = Readiness::Stopped;
            break;
        }
        const int end = std::min(total, start + kReadBatch);
        std::vector<Change> batch(std::size_t(end - start));
        std::atomic<int> next{start};
        // One atomic counter hands out the items, and each item writes only its own slot of batch,
        // so no lock is needed. reader.foldedText is called from several threads at once.
        const auto work = [&]() {
            for (int i = next.fetch_add(1); i < end; i = next.fetch_add(1)) {
                const auto& [id, stamp] = toRead[std::size_t(i)];
                Change& change = batch[std::size_t(i - start)];
                change.note = IndexedNote{id, stamp, IndexedNote::State::Text};
                Result<QByteArray> text = reader.foldedText(id);
                if (text) {
                    change.text = std::move(text.value());
                } else {
                    // An unreadable note is recorded with its real stamp and no text, so searches
                    // skip it until its file changes.
                    change.note.state = IndexedNote::State::Unreadable;
                }
                if (racy(stamp.modified, started)) {
                    // Read again at the next search, once the file's time can be trusted.
                    change.note.stamp.modified = -1;
                }
            }
        };
        std::vector<std::thread> workers;
        // idealThreadCount − 1 workers plus the calling thread. With a count of one or less, the
        // caller does all the reading.
        for (int w = 1; w < std::max(1, QThread::idealThreadCount()); ++w) {
            workers.emplace_back(work);
        }
        work();
        for (std::thread& worker : workers) {
            worker.join();
        }
        for (Change& change : batch) {
            // A racy note, like a racy folder time, takes the fast path away from the next search.
            anyRacy = anyRacy || change.note.stamp.modified == -1;
            changes.push_back(std::move(change));
        }
        // Each batch goes to the builder without a flush. Segments are written only as the builder
        // fills.
        if (Status written = append(changes, false); !written) {
            return written.error();
        }
        if (progress) {
            progress(end, total);
        }
    }
    // The flush writes whatever the builder still holds, including Gone and empty-body entries
    // when no note was read.
    if (Status written = append(changes, true); !written) {
        return written.error();
    }
    if (Status compacted = compact(); !compacted) {
        return compacted.error();
    }
    // After a stop or a racy stamp, cleanFolderTime_ is 0, which turns off the fast path and the
    // stored id list.
    cleanFolderTime_ = readiness == Readiness::Ready && !anyRacy ? folderTime : 0;
    checked_.start();
    noteUnheld(noteIds);
    // Written after compaction, so the manifest names only the segments now in use.
    if (Status written = writeManifest(); !written) {
        return written.error();
    }
    // The manifest no longer names the merged segments; a kill before this line leaves them to the next
    // clean-up.
    for (const QString& name : std::exchange(obsolete_, {})) {
        QFile::remove(folder_ + name);
    }
    removeUnlisted();
    return readiness;
}

// unheld_ gets each asked id that has no current Text entry: not indexed, Gone or Unreadable.
// verifiedIds_ keeps the list only after a clean check, for the fast path's equality test.
void SearchIndex::noteUnheld(const QStringList& noteIds) {
    unheld_.clear();
    for (const QString& id : noteIds) {
        const auto found = current_.constFind(id);
        if (found == current_.constEnd() ||
            segments_[std::size_t(found->segment)]->segment->notes()[found->index].note.state !=
                IndexedNote::State::Text) {
            unheld_.insert(id);
        }
    }
    verifiedIds_ = cleanFolderTime_ != 0 ? noteIds : QStringList();
}

// Returns the ids of current Text entries whose folded text matches, across every segment. Posting
// lists only narrow which texts are read; matchFoldedWords decides each match. Any read error
// deletes the index files, so the next refresh builds them again.
Result<QSet<QString>> SearchIndex::notesWithWords(SearchMode mode, const QStringList& foldedWords) {
    QByteArrayList words;
    for (const QString& word : foldedWords) {
        words.append(word.toUtf8());
    }
    // Below this many notes left, reading their texts costs less than another posting list.
    constexpr std::size_t kFewEnough = 8;
    QSet<QString> found;
    for (const auto& slot : segments_) {
        IndexSegment& segment = *slot->segment;
        std::optional<std::vector<std::uint32_t>> possible; // none: every note of the segment
        const auto notesWithWord =
            [&](const QByteArray& word) -> Result<std::optional<std::vector<std::uint32_t>>> {
            // A word shorter than one gram yields no set, meaning it cannot narrow the candidates.
            if (word.size() < kGramBytes) {
                return std::optional<std::vector<std::uint32_t>>{};
            }
            std::optional<std::vector<std::uint32_t>> holding;
            for (const std::uint32_t gram : gramsOf(word)) {
                Result<std::vector<std::uint32_t>> list = segment.notesWithGram(gram);
                if (!list) {
                    return list.error();
                }
                holding = holding ? intersect(*holding, list.value()) : std::move(list.value());
                // Intersection stops once 8 or fewer entries remain; any extra candidates are
                // ruled out by the text match.
                if (holding->size() <= kFewEnough) {
                    break;
                }
            }
            return holding;
        };
        bool everyNote = words.isEmpty();
        for (const QByteArray& word : words) {
            Result<std::optional<std::vector<std::uint32_t>>> holding = notesWithWord(word);
            if (!holding) {
                reset(true);
                return holding.error();
            }
            if (!holding->has_value()) {
                // A word too short for a gram narrows nothing: for any word, every note may hold it.
                everyNote = everyNote || mode == SearchMode::AnyWord;
            } else if (mode == SearchMode::AnyWord) {
                // Any word: the union of every word's entries. A word found in no entry adds
                // nothing.
                std::vector<std::uint32_t> merged;
                const std::vector<std::uint32_t> before = possible.value_or(std::vector<std::uint32_t>{});
                std::set_union(before.begin(), before.end(), holding.value()->begin(), holding.value()->end(),
                               std::back_inserter(merged));
                possible = std::move(merged);
            } else {
                possible = possible ? intersect(*possible, *holding.value()) : std::move(*holding.value());
            }
        }
        // No narrowing at all falls back to every entry of the segment. This happens with no
        // words, with a short word in any-word mode, or with only short words in all-words mode.
        if (everyNote || !possible) {
            possible = std::vector<std::uint32_t>(segment.notes().size());
            for (std::uint32_t i = 0; i < possible->size(); ++i) {
                (*possible)[i] = i;
            }
        }
        for (const std::uint32_t i : *possible) {
            const IndexSegment::Note& note = segment.notes()[i];
            // Superseded entries, and entries that are not Text, never match.
            if (!slot->current[i] || note.note.state != IndexedNote::State::Text) {
                continue;
            }
            // With no words, every current Text note matches without its text being read.
            if (words.isEmpty()) {
                found.insert(note.note.noteId);
                continue;
            }
            const Result<QByteArray> text = segment.text(i);
            if (!text) {
                reset(true);
                return text.error();
            }
            if (matchFoldedWords(mode, text.value(), words)) {
                found.insert(note.note.noteId);
            }
        }
    }
    return found;
}

} // namespace zk

namespace zk {

Result<SearchIndex::Readiness> SearchIndex::refresh(const QStringList& noteIds, const NoteBodies& reader,
                                                    const std::atomic<bool>& stop, const Progress& progress) {
    // On failure, the in-memory state, the key and the pending deletions are dropped. With key_
    // null, the next call loads the manifest from disk again, just as for a new key.
    Result<Readiness> readiness = bringInStep(noteIds, reader, stop, progress);
    if (!readiness) {
        // What is in memory may no longer match the files; the next search starts again from them.
        reset(false);
        key_.reset();
        obsolete_.clear();
    }
    return readiness;
}

} // namespace zk
