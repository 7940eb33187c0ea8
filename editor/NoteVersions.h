#pragma once

#include "base/Result.h"
#include "store/NoteHistoryFile.h"

namespace zk {

class NoteFile;

// Puts `version` back as the body of `file`, with its pictures. Give `file` a history that keeps every
// replaced body (NoteFile::keepVersions with `always`), so the body the restore replaces becomes a version
// and the restore can itself be undone.
Status restoreVersion(const NoteFile& file, const VersionContent& version);

} // namespace zk
