#pragma once

#include "base/Result.h"
#include "panels/search/BodyTextCache.h"
#include "store/DataKeySlot.h"

#include <QString>
#include <memory>

namespace zk {

// The body text cache kept between runs, so that a fresh program searches note bodies without opening every
// note file. The file holds the cache's entries encrypted with a key derived from the library's data key
// (secretbox: nothing of a note's text is readable without the library, and a changed byte is noticed). It is
// written whole to a temporary file and renamed; a missing, damaged or foreign file (another library, another
// key) is passed over and rebuilt by the next search. Entries stay valid only for the note file size and time
// they were read at, as in memory.
class BodyTextCacheFile {
public:
    BodyTextCacheFile(QString path, std::shared_ptr<DataKeySlot> keys);

    // The file's name in the data folder.
    static QString fileName() { return QStringLiteral("ZelkorSearch.cache"); }

    const QString& path() const { return path_; }

    // Adds the file's entries to `cache`; returns how many. Nothing is added when the file is missing,
    // unreadable, damaged or sealed with another key, or when the library is locked.
    int load(BodyTextCache& cache) const;
    // Writes the cache's entries. Without a data key (a locked library, or one that never sealed a note)
    // nothing is written and the old file stays. Errors name the file.
    Status save(const BodyTextCache& cache) const;

private:
    QString path_;
    std::shared_ptr<DataKeySlot> keys_;
};

} // namespace zk
