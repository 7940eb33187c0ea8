/*
 * Reads size, nanosecond modification time, device and inode with a single stat call.
 */
#include "platform/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace zk {

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    // Example: 2 s and 5 ns gives 2000000005.
    return FileStamp{qint64(status.st_size),
                     qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                     quint64(status.st_dev), quint64(status.st_ino)};
}

} // namespace zk
