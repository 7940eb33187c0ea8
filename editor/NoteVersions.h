#pragma once

#include "base/Result.h"
#include "editor/Body.h"
#include "store/NoteHistoryFile.h"

namespace zk {

class NoteFile;

// Puts `version` back as the body of `file`, with its pictures. Give `file` a history that keeps every
// replaced body (NoteFile::keepVersions with `always`), so the body the restore replaces becomes a version
// and the restore can itself be undone.
Status restoreVersion(const NoteFile& file, const VersionContent& version);

// The first words of a stored body, for the list of versions.
QString versionSummary(const QByteArray& body);

// `body` as a version marked with `reason`, with the pictures it shows taken from `pictures`: what the
// editor shows becomes a version before a command replaces it wholesale.
NewVersion versionOfBody(const Body& body, const PictureMap& pictures, QString reason);

} // namespace zk
