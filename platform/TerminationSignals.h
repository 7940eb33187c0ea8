#pragma once

#include <QObject>

class QSocketNotifier;

namespace zk {

// Turns SIGTERM, SIGHUP and SIGINT (the desktop logging out, a closed terminal, Ctrl+C) into a Qt signal
// delivered in the event loop, so that the program can save its notes the way it does at a session end
// instead of dying with unsaved edits. Only one instance may exist at a time; it restores the previous
// handlers when destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the handlers could not be installed (the program then ends on these signals as before).
    bool isActive() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zk
