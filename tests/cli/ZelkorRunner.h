#pragma once

#include "tests/support/ProgramFolder.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class QProcess;

namespace zk::test {

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// The test's environment without a library password, so only a test that means to give one does.
QProcessEnvironment cleanEnvironment();

// A program folder of its own (the built language folder copied in, no library yet) and the real `zelkor`
// binary of the build working on it.
class ZelkorHome {
public:
    ZelkorHome();

    QString dir() const { return dir_.path(); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/ZelkorDate/"); }
    QString libraryPath() const { return dataDir() + QStringLiteral("526914691112923008.SKK"); }
    static QString program();

    // Locks and sockets of the tools started here go to this private folder, away from any other test.
    QString runtimeDir() const { return dir_.runtimeDir(); }
    // cleanEnvironment() with the private runtime folder.
    QProcessEnvironment environment() const;

    // Runs `zelkor --home <dir> args...` with `input` on standard input, in environment() plus `extra`.
    ToolRun run(const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& extra = {}) const;
    // The first line of standard output of a run that must succeed.
    QString value(const QStringList& args) const;

private:
    ProgramFolder dir_;
};

// Runs any program and collects its output.
ToolRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                   const QProcessEnvironment& env = cleanEnvironment());

// Whether a process of the group is still alive (a zombie does not count).
bool groupAlive(pid_t group);

// Starts `program` in a process group of its own, so a kill reaches whatever it runs at that moment.
void startInGroup(QProcess& process, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env);
// Kills the group of `process` and waits until none of it is left.
void killGroup(QProcess& process);

} // namespace zk::test
