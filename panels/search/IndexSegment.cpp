/*
 * Builds and reads search index segments. IndexSegmentBuilder compresses each note's folded text
 * into one buffer and records one (gram, note number) pair for each distinct gram. finish sorts
 * the pairs and lays out the header, the texts, delta-varint posting lists, a fixed-size gram
 * directory and the note table, writing the header last once every offset is known. IndexSegment
 * opens such bytes through a SealedPageReader, checks the header offsets against the plain size
 * and loads the note table. Queries then bisect the directory with small reads, decode a single
 * posting list, and inflate texts on demand with one reused zstd context.
 */
#include "panels/search/IndexSegment.h"

#include "panels/search/IndexGrams.h"

#include <QDataStream>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <zstd.h>

namespace zk {

namespace {

constexpr char kMagic[] = "ZKSG";
constexpr quint32 kVersion = 1;
// magic, version, note count, gram count, then the offsets of the note table, its length, the directory
// and the end of the posting lists.
constexpr qsizetype kHeaderLength = 4 + 4 + 4 + 4 + 8 + 8 + 8 + 8;
// Each entry is the gram (4 bytes), its note count (4) and its list offset (8), all little-endian.
constexpr qsizetype kDirectoryEntry = 16; // gram, note count, offset of its posting list
// A segment stops taking notes at either bound, so building one holds at most a few tens of MB.
constexpr int kMaxNotes = 4096;
// 4 Mi pairs of 8 bytes each, so the pair buffer stays near 32 MiB before it is sorted.
constexpr std::size_t kMaxPairs = std::size_t(4) << 20;
// Texts are searched often and written once: zstd's fastest level already shrinks them about threefold.
constexpr int kCompressionLevel = 1;
// Pages of a segment kept open (1 MiB): the directory probes and posting lists of a query touch only a few.
constexpr int kCachePages = 128;

// The file's byte order is fixed to little-endian whatever the host's order.
template <typename T> void putLe(QByteArray& out, qsizetype at, T value) {
    qToLittleEndian(value, out.data() + at);
}

template <typename T> T getLe(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<T>(in.constData() + at);
}

// Stores 7 bits per byte, low bits first, with the high bit set on every byte but the last; for
// example 300 becomes 0xAC 0x02.
void putVarint(QByteArray& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

} // namespace

void IndexSegmentBuilder::add(const IndexedNote& note, const QByteArray& foldedText) {
    // textOffset is relative to texts_; finish adds the position of the texts in the file. An
    // entry without text keeps packedLength 0.
    Entry entry{note, quint64(texts_.size()), 0, 0};
    if (note.state == IndexedNote::State::Text && !foldedText.isEmpty()) {
        const qsizetype bound = qsizetype(ZSTD_compressBound(std::size_t(foldedText.size())));
        const qsizetype at = texts_.size();
        // Grows to the worst-case size, compresses in place, then shrinks to the bytes actually
        // written.
        texts_.resize(at + bound);
        const std::size_t packed =
            ZSTD_compress(texts_.data() + at, std::size_t(bound), foldedText.constData(),
                          std::size_t(foldedText.size()), kCompressionLevel);
        // A text that fails to compress leaves no text and no grams, and the note is recorded as
        // Unreadable.
        if (ZSTD_isError(packed)) {
            texts_.resize(at);
            entry.note.state = IndexedNote::State::Unreadable;
        } else {
            texts_.resize(at + qsizetype(packed));
            entry.packedLength = quint32(packed);
            entry.textLength = quint32(foldedText.size());
            // The note number is the entry's position in notes_, and so in the note table; it
            // fills the low 32 bits of the pair.
            const std::uint64_t number = notes_.size();
            for (const std::uint32_t gram : gramsOf(foldedText)) {
                // With the gram in the high half, sorting the pairs groups them by gram and orders
                // each group by ascending note number.
                pairs_.push_back((std::uint64_t(gram) << 32) | number);
            }
        }
    }
    notes_.push_back(entry);
}

bool IndexSegmentBuilder::full() const {
    // Full at 4096 notes or at 4 Mi pairs, whichever comes first.
    return notes_.size() >= std::size_t(kMaxNotes) || pairs_.size() >= kMaxPairs;
}

QByteArray IndexSegmentBuilder::finish() {
    std::sort(pairs_.begin(), pairs_.end());
    // The header is reserved as zeros and filled in at the end.
    QByteArray out(kHeaderLength, '\0');
    const qsizetype textsOffset = out.size();
    out.append(texts_);
    QByteArray directory;
    quint32 gramCount = 0;
    // The outer loop takes one run of equal grams at a time; the inner loop consumes that run and
    // writes its list.
    for (std::size_t i = 0; i < pairs_.size();) {
        const std::uint32_t gram = std::uint32_t(pairs_[i] >> 32);
        const qsizetype listOffset = out.size();
        std::uint32_t previous = 0;
        quint32 count = 0;
        for (; i < pairs_.size() && std::uint32_t(pairs_[i] >> 32) == gram; ++i) {
            const std::uint32_t number = std::uint32_t(pairs_[i]);
            // Each number is stored as its difference from the previous one in the same list, so
            // 3, 7, 8 becomes 3, 4, 1.
            putVarint(out, number - previous);
            previous = number;
            ++count;
        }
        const qsizetype at = directory.size();
        directory.resize(at + kDirectoryEntry);
        putLe<quint32>(directory, at, gram);
        putLe<quint32>(directory, at + 4, count);
        putLe<quint64>(directory, at + 8, quint64(listOffset));
        ++gramCount;
    }
    // The directory follows the last list directly, so postingsEnd also marks where the last list
    // ends.
    const qsizetype postingsEnd = out.size();
    const qsizetype directoryOffset = out.size();
    out.append(directory);
    const qsizetype notesOffset = out.size();
    {
        QByteArray table;
        QDataStream stream(&table, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_4);
        for (const Entry& entry : notes_) {
            // The field order must match the reads in open().
            stream << entry.note.noteId << entry.note.stamp.size << entry.note.stamp.modified
                   << quint8(entry.note.state) << quint64(textsOffset + qsizetype(entry.textOffset))
                   << entry.packedLength << entry.textLength;
        }
        out.append(table);
    }
    std::copy(kMagic, kMagic + 4, out.data());
    putLe<quint32>(out, 4, kVersion);
    putLe<quint32>(out, 8, quint32(notes_.size()));
    putLe<quint32>(out, 12, gramCount);
    putLe<quint64>(out, 16, quint64(notesOffset));
    // The note table runs to the end, so open can require notesOffset plus notesLength to equal
    // the plain size.
    putLe<quint64>(out, 24, quint64(out.size() - notesOffset));
    putLe<quint64>(out, 32, quint64(directoryOffset));
    putLe<quint64>(out, 40, quint64(postingsEnd));
    // Resets the builder for the next segment; shrink_to_fit also releases the pair buffer's
    // capacity.
    notes_.clear();
    texts_.clear();
    pairs_.clear();
    pairs_.shrink_to_fit();
    return out;
}

IndexSegment::IndexSegment(const QString& path, const unsigned char* key) : reader_(path, key, kCachePages) {}

IndexSegment::~IndexSegment() = default;

void IndexSegment::FreeInflater::operator()(ZSTD_DCtx* context) const {
    ZSTD_freeDCtx(context);
}

Result<std::unique_ptr<IndexSegment>> IndexSegment::open(const QString& path, const unsigned char* key,
                                                         const QByteArray& salt) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<IndexSegment> segment(new IndexSegment(path, key));
    const auto damaged = [&path]() {
        return Result<std::unique_ptr<IndexSegment>>::fail(
            QStringLiteral("The search index file is damaged."), path);
    };
    // Opening errors from the reader are returned as they are.
    if (Status opened = segment->reader_.open(salt); !opened) {
        return opened.error();
    }
    const Result<QByteArray> header = segment->reader_.read(0, kHeaderLength);
    if (!header) {
        return header.error();
    }
    if (!header->startsWith(kMagic) || getLe<quint32>(header.value(), 4) != kVersion) {
        return damaged();
    }
    const quint32 count = getLe<quint32>(header.value(), 8);
    segment->gramCount_ = getLe<quint32>(header.value(), 12);
    const quint64 notesOffset = getLe<quint64>(header.value(), 16);
    const quint64 notesLength = getLe<quint64>(header.value(), 24);
    segment->directoryOffset_ = getLe<quint64>(header.value(), 32);
    segment->postingsEnd_ = getLe<quint64>(header.value(), 40);
    const quint64 size = quint64(segment->reader_.plainSize());
    // Checks the layout: the note table must end exactly at the plain end, and the directory must
    // end where the table starts. For example, 10 grams at directory offset 5000 put the table at
    // 5160.
    if (count > quint32(kMaxNotes) || notesOffset + notesLength != size || segment->postingsEnd_ > size ||
        segment->directoryOffset_ + quint64(segment->gramCount_) * kDirectoryEntry != notesOffset) {
        return damaged();
    }
    const Result<QByteArray> table = segment->reader_.read(qint64(notesOffset), qint64(notesLength));
    if (!table) {
        return table.error();
    }
    QDataStream stream(table.value());
    stream.setVersion(QDataStream::Qt_6_4);
    segment->notes_.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        Note note;
        quint8 state = 0;
        stream >> note.note.noteId >> note.note.stamp.size >> note.note.stamp.modified >> state >>
            note.textOffset >> note.packedLength >> note.textLength;
        // An unknown state, or a text that reaches past the end of the posting lists, marks the
        // whole file as damaged.
        if (stream.status() != QDataStream::Ok || state > quint8(IndexedNote::State::Gone) ||
            note.textOffset + note.packedLength > segment->postingsEnd_) {
            return damaged();
        }
        note.note.state = IndexedNote::State(state);
        segment->notes_.push_back(std::move(note));
    }
    return segment;
}

Result<std::vector<std::uint32_t>> IndexSegment::postings(quint32 entry) {
    // Reads this entry and, when there is one, the next entry too, because the next list's offset
    // marks where this list ends; the last list ends at postingsEnd_.
    const Result<QByteArray> bytes = reader_.read(qint64(directoryOffset_) + qint64(entry) * kDirectoryEntry,
                                                  kDirectoryEntry * (entry + 1 < gramCount_ ? 2 : 1));
    if (!bytes) {
        return bytes.error();
    }
    const quint32 count = getLe<quint32>(bytes.value(), 4);
    const quint64 start = getLe<quint64>(bytes.value(), 8);
    const quint64 end =
        entry + 1 < gramCount_ ? getLe<quint64>(bytes.value(), kDirectoryEntry + 8) : postingsEnd_;
    const auto damaged = [this]() {
        return Result<std::vector<std::uint32_t>>::fail(QStringLiteral("The search index file is damaged."),
                                                        reader_.path());
    };
    // The directory's count is bounded by the number of notes before it is used to reserve memory.
    if (end < start || end > postingsEnd_ || count > notes_.size()) {
        return damaged();
    }
    const Result<QByteArray> list = reader_.read(qint64(start), qint64(end - start));
    if (!list) {
        return list.error();
    }
    std::vector<std::uint32_t> numbers;
    numbers.reserve(count);
    std::uint32_t value = 0;
    std::uint32_t delta = 0;
    int shift = 0;
    // Collects 7 bits per byte. A byte without the high bit ends one delta, which is added to the
    // running note number.
    for (const char byte : list.value()) {
        delta |= std::uint32_t(byte & 0x7F) << shift;
        shift += 7;
        if ((byte & 0x80) == 0) {
            value += delta;
            numbers.push_back(value);
            delta = 0;
            shift = 0;
        } else if (shift > 28) {
            return damaged();
        }
    }
    // The decoded count must equal the directory count, and the last number must name a note in
    // the table.
    if (numbers.size() != count || (count > 0 && numbers.back() >= notes_.size())) {
        return damaged();
    }
    return numbers;
}

Result<std::vector<std::uint32_t>> IndexSegment::notesWithGram(std::uint32_t gram) {
    // Binary search over the directory entries, reading only the 4-byte gram of each probe; 1000
    // grams take at most 10 probes.
    quint32 low = 0;
    quint32 high = gramCount_;
    while (low < high) {
        const quint32 middle = low + (high - low) / 2;
        const Result<QByteArray> entry =
            reader_.read(qint64(directoryOffset_) + qint64(middle) * kDirectoryEntry, 4);
        if (!entry) {
            return entry.error();
        }
        const quint32 found = getLe<quint32>(entry.value(), 0);
        if (found == gram) {
            return postings(middle);
        }
        if (found < gram) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // A gram missing from the directory means no note holds it, which is an empty list rather than
    // an error.
    return std::vector<std::uint32_t>{};
}

Result<QByteArray> IndexSegment::text(std::uint32_t index) {
    const Note& note = notes_.at(index);
    // The builder writes packedLength 0 for notes with no stored text, and those read as empty
    // text.
    if (note.packedLength == 0) {
        return QByteArray();
    }
    const Result<QByteArray> packed = reader_.read(qint64(note.textOffset), qint64(note.packedLength));
    if (!packed) {
        return packed.error();
    }
    // The decompression context is created on first use and then reused.
    if (!inflater_) {
        inflater_.reset(ZSTD_createDCtx());
        if (!inflater_) {
            return Result<QByteArray>::fail(QStringLiteral("No memory is left to read the search index."),
                                            reader_.path());
        }
    }
    QByteArray text(qsizetype(note.textLength), Qt::Uninitialized);
    const std::size_t inflated = ZSTD_decompressDCtx(inflater_.get(), text.data(), std::size_t(text.size()),
                                                     packed->constData(), std::size_t(packed->size()));
    // Inflating must give exactly the recorded length; anything else is reported as damage.
    if (ZSTD_isError(inflated) || inflated != note.textLength) {
        return Result<QByteArray>::fail(QStringLiteral("The search index file is damaged."), reader_.path());
    }
    return text;
}

} // namespace zk
