#include "app/SingleInstance.h"

#include "platform/Platform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace zk {

namespace {

const QString lockName = QStringLiteral("ZelkorNoteBook2012A");
const QString receiverName = QStringLiteral("TZelkorNoteM");

// The running copy may hold the lock but not yet listen while it starts up; a path handed over in that
// moment would be lost.
constexpr int forwardPatienceMs = 3000;
constexpr int forwardRetryMs = 100;

} // namespace

SingleInstance::SingleInstance(Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::start(const QStringList& arguments) {
    if (server_)
        return Outcome::First;
    lock_ = std::make_unique<InstanceLock>(lockName, platform_);
    if (lock_->tryLock()) {
        server_ = std::make_unique<CopyDataServer>(receiverName, platform_);
        connect(server_.get(), &CopyDataServer::received, this, &SingleInstance::messageReceived);
        const Status listening = server_->listen();
        if (!listening)
            qWarning("Files opened by a second start will not arrive: %s",
                     qPrintable(listening.error().text()));
        return Outcome::First;
    }
    lock_.reset();

    // Only a file is handed over; any other argument, "close" included, ends this start and leaves the
    // running copy alone.
    const QString first = arguments.value(0);
    const QFileInfo file(first);
    if (first.isEmpty() || !file.isFile())
        return Outcome::Ended;
    return forward(QDir::cleanPath(file.absoluteFilePath())) ? Outcome::Forwarded : Outcome::Ended;
}

bool SingleInstance::forward(const QString& text) {
    const QDeadlineTimer patience(forwardPatienceMs);
    while (true) {
        if (CopyDataChannel::sendCopyData(receiverName, text, forwardPatienceMs, platform_))
            return true;
        if (patience.hasExpired())
            return false;
        QThread::msleep(forwardRetryMs);
    }
}

} // namespace zk
