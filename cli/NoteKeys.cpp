#include "cli/NoteKeys.h"

namespace zk::cli {

KeyRing NoteKeys(const Session& session) {
    return session.library().keyRing();
}

} // namespace zk::cli
