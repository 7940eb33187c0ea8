#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zk {

// A file of numbered lists of text lines: notebook files, the diary store and the bookmark store.
// On disk: magic "ZLC1", u32 LE list count, then per list: u8 flags (bit 0 = compressed), u32 raw length,
// u32 stored length, u32 CRC-32 of the raw bytes, the stored bytes (zlib when compressed). Raw bytes are the
// list's lines in UTF-8, each ended by "\n".
class ListContainer {
public:
    static constexpr int kStandardLists = 21;

    ListContainer() = default;
    // A container of `count` empty lists.
    static ListContainer withLists(int count = kStandardLists);

    // Reads a whole file. Bad magic, lengths or CRC give an error naming the file; nothing is changed on
    // disk.
    static Result<ListContainer> load(const QString& path);
    // The same from bytes at hand (a synced copy); `name` is the file errors name.
    static Result<ListContainer> parse(const QByteArray& bytes, const QString& name);
    // The bytes save() writes.
    Result<QByteArray> toBytes(const QString& name) const;
    // Writes the whole container to a temporary file, flushes it and renames it over `path`.
    Status save(const QString& path) const;

    int count() const { return static_cast<int>(lists_.size()); }
    bool isEmpty() const { return lists_.empty(); }
    // List `index`; an index out of range reads as an empty list.
    QStringList list(int index) const;
    // Replaces list `index`, growing the container with empty lists when needed.
    void setList(int index, QStringList lines);

private:
    std::vector<QStringList> lists_;
};

} // namespace zk
