#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zk::test {

// A probe program (by default the single-instance probe), started with its runtime folder set to a test's own
// folder so that it never meets a real running copy of the note program.
class Probe {
public:
    Probe(const QString& runtimeFolder, const QString& workFolder,
          QString program = QStringLiteral(ZK_PROBE));
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool start(const QStringList& arguments = {});
    // Waits until the probe has printed `line` (a whole line of its output).
    bool waitForLine(const QString& line, int timeoutMs = 10000);
    bool waitForEnd(int timeoutMs = 10000);
    QStringList lines();
    QProcess& process() { return process_; }

private:
    QString program_;
    QProcess process_;
    QString output_;
};

} // namespace zk::test
