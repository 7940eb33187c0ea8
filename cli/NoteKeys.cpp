#include "cli/NoteKeys.h"

namespace zk::cli {

KeyRing NoteKeys(const Session& session) {
    return KeyRing(session.scrambler());
}

} // namespace zk::cli
