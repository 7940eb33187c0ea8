#pragma once

#include "platform/CopyDataChannel.h"
#include "platform/InstanceLock.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace zk {

class Platform;

// Keeps the note program to one running copy per user. The first copy holds the instance lock and listens
// for texts from later starts and from the updater; a later start hands its file path to the first copy and
// ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        First,     // this process is the running copy; texts arrive through messageReceived
        Forwarded, // another copy runs and took the argument; end this process
        Ended      // another copy runs and there was nothing to hand over; end this process
    };

    explicit SingleInstance(Platform& platform, QObject* parent = nullptr);
    ~SingleInstance() override;

    // `arguments` without the program path. When another copy runs, an existing file named by the first
    // argument is forwarded to it as an absolute path; every other start ends without sending anything.
    Outcome start(const QStringList& arguments);

Q_SIGNALS:
    // A text from another program: a file path to take in as a note, or "close" in any letter case from the
    // updater.
    void messageReceived(const QString& text);

private:
    bool forward(const QString& text);

    Platform& platform_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<CopyDataServer> server_;
};

} // namespace zk
