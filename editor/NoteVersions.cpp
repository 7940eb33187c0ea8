#include "editor/NoteVersions.h"

#include "editor/NoteFile.h"

namespace zk {

Status restoreVersion(const NoteFile& file, const VersionContent& version) {
    return file.write(version.body, version.pictures);
}

} // namespace zk
