#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zk {

// What one stat tells of a file: enough to see that it changed without reading it. Every store of the suite
// is replaced by rename, so a file written again has another inode even when its size and time match.
// QFileInfo's times go through the local time zone, which costs a look at the zone file for every file.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// None when the file cannot be looked at (it is missing, for one).
std::optional<FileStamp> fileStamp(const QString& path);

} // namespace zk
