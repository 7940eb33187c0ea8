#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "sync/ConnectionCheck.h"
#include "sync/SyncEngine.h"

#include <QObject>
#include <memory>
#include <optional>

class QThread;

namespace zk {

class LibraryArchive;

// How one sync ended. A failed one carries what a look at the server found, when that explains it better
// than the step that failed (wrong password, no answer).
struct SyncOutcome {
    std::optional<sync::SyncSummary> summary; // set when the sync completed
    Error error;
    std::optional<sync::ConnectionCheck> connection;
    // A failed sync that a question answers: which password the server's library wants, or whether this
    // library's notes may be merged into the server's.
    sync::SyncEngine::PasswordWanted passwordWanted = sync::SyncEngine::PasswordWanted::None;
    bool mergeWanted = false;
    // After a merge-in: the writer lock of the library now in use, for the program to hold from now on.
    std::shared_ptr<LibraryLock> joinedLock;
};

// Runs one sync at a time on a thread of its own, so the window keeps painting and answering while files
// move. The engine and its network access are made on that thread and its requests wait in local event
// loops there. The caller keeps the library's stores still until finished() (the engine reads and replaces
// their files).
class SyncThread : public QObject {
    Q_OBJECT

public:
    SyncThread(AppPaths paths, const LibraryArchive& library, QObject* parent);
    ~SyncThread() override;

    bool running() const { return thread_ != nullptr; }
    // Starts a sync; false (and nothing started) while one runs.
    bool start(sync::SyncSettings settings);
    // Returns once the running sync has finished and finished() was emitted; at once when none runs. The
    // window goes on painting meanwhile.
    void waitForEnd();

Q_SIGNALS:
    // A step of the engine, in its own words.
    void progress(const QString& line);
    void finished(const zk::SyncOutcome& outcome);

private:
    void end(const SyncOutcome& outcome);

    AppPaths paths_;
    const LibraryArchive& library_;
    QThread* thread_ = nullptr;
};

} // namespace zk
