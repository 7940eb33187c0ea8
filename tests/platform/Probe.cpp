/*
 * Runs a probe program as a child whose XDG_RUNTIME_DIR is the test's folder and keeps its
 * standard output. The waits spin the event loop through runUntil, so output and state changes
 * arrive while a test waits.
 */
#include "Probe.h"

#include "TestApp.h"

#include <QProcessEnvironment>

namespace zk::test {

Probe::Probe(const QString& runtimeFolder, const QString& workFolder, QString program)
    : program_(std::move(program)) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(workFolder);
    // Standard error goes straight to the test's own error stream; only standard output is
    // collected for lines().
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

Probe::~Probe() {
    // Kills a child that is still running, so it does not outlive the test and keep holding locks
    // in the shared folder.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool Probe::start(const QStringList& arguments) {
    testApp();
    process_.start(program_, arguments);
    return process_.waitForStarted(5000);
}

QStringList Probe::lines() {
    // Output is appended on each call, so lines already read stay in the list; empty lines are
    // dropped.
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    return output_.split(u'\n', Qt::SkipEmptyParts);
}

bool Probe::waitForLine(const QString& line, int timeoutMs) {
    return runUntil([&]() -> bool { return lines().contains(line); }, timeoutMs);
}

bool Probe::waitForEnd(int timeoutMs) {
    return runUntil([&]() -> bool { return process_.state() == QProcess::NotRunning; }, timeoutMs);
}

} // namespace zk::test
