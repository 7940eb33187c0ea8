#pragma once

#include "base/Result.h"
#include "panels/search/SealedPages.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct ZSTD_DCtx_s;

namespace zk {

// What a note file was when the index read it: its size and modification time in nanoseconds. A note
// file whose stamp differs has changed since and is read again.
struct NoteStamp {
    qint64 size = -1;
    qint64 modified = -1;
    bool operator==(const NoteStamp&) const = default;
};

// One note as a segment records it.
struct IndexedNote {
    // Text: its body's folded text and grams are in the segment (a note without a body has an empty text).
    // Unreadable: its note file could not be read at that stamp; a search reads it again to say why.
    // Gone: its note file was deleted; the entry hides the note's entries in older segments.
    enum class State : quint8 { Text = 0, Unreadable = 1, Gone = 2 };

    QString noteId;
    NoteStamp stamp;
    State state = State::Text;
};

// Collects notes and writes the plain bytes of one segment: a header, each text compressed on its own,
// the posting list of every gram (the numbers of the notes holding it, delta-coded), the gram directory
// (sorted, fixed-size entries, so a reader finds a gram by bisecting it page by page) and the note table.
class IndexSegmentBuilder {
public:
    void add(const IndexedNote& note, const QByteArray& foldedText);
    int count() const { return int(notes_.size()); }
    // Whether the segment has reached the size that keeps building and reading it bounded in memory.
    bool full() const;
    // The plain bytes; the builder is empty afterwards.
    QByteArray finish();

private:
    struct Entry {
        IndexedNote note;
        quint64 textOffset = 0;
        quint32 packedLength = 0;
        quint32 textLength = 0;
    };

    std::vector<Entry> notes_;
    QByteArray texts_;
    std::vector<std::uint64_t> pairs_; // gram << 32 | note number
};

// A segment file opened for reading through its sealed pages.
class IndexSegment {
public:
    struct Note {
        IndexedNote note;
        quint64 textOffset = 0;
        quint32 packedLength = 0;
        quint32 textLength = 0;
    };

    // Opens the segment and reads its note table. Errors name the file: missing, damaged, another key.
    static Result<std::unique_ptr<IndexSegment>> open(const QString& path, const unsigned char* key,
                                                      const QByteArray& salt);
    ~IndexSegment();

    const std::vector<Note>& notes() const { return notes_; }
    // The note numbers whose text holds `gram`, ascending; none when no text does.
    Result<std::vector<std::uint32_t>> notesWithGram(std::uint32_t gram);
    // The folded text of note number `index`.
    Result<QByteArray> text(std::uint32_t index);

private:
    explicit IndexSegment(const QString& path, const unsigned char* key);
    Result<std::vector<std::uint32_t>> postings(quint32 entry);

    struct FreeInflater {
        void operator()(ZSTD_DCtx_s* context) const;
    };

    SealedPageReader reader_;
    // Made once: a context per text would cost more than inflating the text.
    std::unique_ptr<ZSTD_DCtx_s, FreeInflater> inflater_;
    quint32 gramCount_ = 0;
    quint64 directoryOffset_ = 0;
    quint64 postingsEnd_ = 0;
    std::vector<Note> notes_;
};

} // namespace zk
