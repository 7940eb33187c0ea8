#include "cli/NoteKeys.h"

namespace zk::cli {

KeyRing noteKeys(const Session& session) {
    return session.library().keyRing();
}

} // namespace zk::cli
