/*
 * Builds what the note commands share from the session: the library's key ring, a note history
 * over the data folder with rules read from the settings file, and the number parsed from
 * --version.
 */
#include "cli/NoteKeys.h"

#include "common/SettingsFile.h"

namespace zk::cli {

KeyRing noteKeys(const Session& session) {
    return session.library().keyRing();
}

std::shared_ptr<NoteHistory> noteHistory(const Session& session) {
    return std::make_shared<NoteHistory>(
        session.paths().dataDir(), noteKeys(session),
        NoteHistory::rulesFrom(SettingsFile(session.paths().settingsPath())));
}

int versionNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number > 0 ? number : 0;
}

} // namespace zk::cli
