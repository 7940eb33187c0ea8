#include "app/SyncThread.h"

#include "store/LibraryArchive.h"

#include <QEventLoop>
#include <QThread>

namespace zk {

SyncThread::SyncThread(AppPaths paths, const LibraryArchive& library, QObject* parent)
    : QObject(parent), paths_(std::move(paths)), library_(library) {}

SyncThread::~SyncThread() {
    // The engine works in the library's files; the program must not end under it.
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

bool SyncThread::start(sync::SyncSettings settings) {
    if (thread_) {
        return false;
    }
    thread_ = QThread::create([this, settings = std::move(settings)]() -> void {
        sync::SyncEngine engine(paths_, library_, settings);
        engine.setProgress([this](const QString& line) -> void {
            QMetaObject::invokeMethod(
                this, [this, line]() -> void { Q_EMIT progress(line); }, Qt::QueuedConnection);
        });
        Result<sync::SyncSummary> done = engine.run();
        SyncOutcome outcome;
        outcome.joinedLock = engine.takeJoinedLock();
        outcome.passwordWanted = engine.passwordWanted();
        outcome.mergeWanted = engine.mergeWanted();
        if (done) {
            outcome.summary = std::move(done.value());
        } else if (outcome.passwordWanted != sync::SyncEngine::PasswordWanted::None || outcome.mergeWanted) {
            outcome.error = done.error();
        } else {
            outcome.error = done.error();
            // The engine names the step that failed; a fresh look at the folder tells a wrong password or a
            // server that is gone apart from faults in the middle of a sync.
            const sync::ConnectionCheck check =
                sync::checkConnection(settings.server, settings.user, settings.serverPassword);
            if (check.verdict != sync::ConnectionVerdict::Reached &&
                check.verdict != sync::ConnectionVerdict::ReachedParent) {
                outcome.connection = check;
            }
        }
        QMetaObject::invokeMethod(
            this, [this, outcome]() -> void { end(outcome); }, Qt::QueuedConnection);
    });
    thread_->setObjectName(QStringLiteral("sync"));
    thread_->start();
    return true;
}

void SyncThread::end(const SyncOutcome& outcome) {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    Q_EMIT finished(outcome);
}

void SyncThread::waitForEnd() {
    if (!thread_) {
        return;
    }
    QEventLoop loop;
    connect(this, &SyncThread::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zk
