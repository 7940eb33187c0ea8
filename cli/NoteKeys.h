#pragma once

#include "cli/Session.h"
#include "store/KeyRing.h"
#include "store/NoteHistory.h"

#include <memory>

namespace zk::cli {

// The key ring that seals and opens the note files of the session's library.
KeyRing noteKeys(const Session& session);
// The histories of the session's notes, kept by the rules of its settings.
std::shared_ptr<NoteHistory> noteHistory(const Session& session);
// The version number of --version: from 1; 0 when the text is not one.
int versionNumber(const QString& text);

} // namespace zk::cli
