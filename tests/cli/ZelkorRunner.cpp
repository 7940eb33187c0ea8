/*
 * Starts the built `zelkor`, or any other program, under test conditions and collects what it
 * printed and how it ended. ZelkorHome prepares a private program folder, builds its environment
 * from cleanEnvironment() plus an owner-only runtime folder, and run() adds `--home` and any extra
 * variables before handing everything to runProgram, which feeds standard input and waits. value()
 * narrows a run that must succeed to its first output line. startInGroup, killGroup and groupAlive
 * work as a set: a program started in a session of its own can be killed as a whole group, then
 * /proc is scanned until no live member is left.
 */
#include "ZelkorRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zk::test {

QProcessEnvironment cleanEnvironment() {
    // The rest of the system environment is kept, so variables such as PATH still reach the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZELKOR_PASSWORD"));
    return env;
}

ZelkorHome::ZelkorHome() {
    // An EXPECT rather than an ASSERT: construction goes on, so later runs still report their own
    // failures too.
    EXPECT_TRUE(QFile::exists(builtProgramDir() + QStringLiteral("/Language/ZelkorSystem/WDList/WDls.sek")))
        << "the built program folder lacks its word list: " << builtProgramDir().toStdString();
    EXPECT_TRUE(dir_.copyFolderFromBuild(QStringLiteral("Language")));
    // The runtime folder is created and then restricted to its owner, mode 0700, which the XDG
    // base directory rules require of a runtime folder.
    QDir().mkpath(runtimeDir());
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment ZelkorHome::environment() const {
    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    return env;
}

QString ZelkorHome::program() {
    return builtProgramDir() + QStringLiteral("/zelkor");
}

ToolRun ZelkorHome::run(const QStringList& args, const QByteArray& input,
                        const QProcessEnvironment& extra) const {
    QProcessEnvironment env = environment();
    // Values in `extra` replace those already set; the default empty `extra` changes nothing.
    env.insert(extra);
    // `--home <dir>` always comes first, so the subcommand in `args` follows it.
    return runProgram(program(), QStringList{QStringLiteral("--home"), dir()} + args, input, env);
}

QString ZelkorHome::value(const QStringList& args) const {
    const ToolRun result = run(args);
    EXPECT_EQ(result.code, 0) << args.join(QLatin1Char(' ')).toStdString() << ": "
                              << result.err.toStdString();
    // Section 0 is the text before the first newline; empty output gives an empty string.
    return result.out.section(QLatin1Char('\n'), 0, 0);
}

ToolRun runProgram(const QString& program, const QStringList& args, const QByteArray& input,
                   const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ToolRun result;
    // When the program cannot start, `code` stays -1, `out` stays empty and `err` carries Qt's
    // reason.
    if (!process.waitForStarted(10000)) {
        result.err = process.errorString();
        return result;
    }
    // All of `input` is written before the write channel is closed, so a program reading standard
    // input sees end of file after it; with empty input it sees end of file at once.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash or a death by signal gives -1, so it can never pass for an exit code of 0.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool groupAlive(pid_t group) {
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and the open, and entries such as /proc/sys have
        // no stat file; both are skipped.
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        // After the command name in parentheses: state, parent, process group.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toLongLong() == group && fields.at(0) != "Z") {
            return true;
        }
    }
    return false;
}

void startInGroup(QProcess& process, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env) {
    process.setProcessEnvironment(env);
    // setsid() runs in the child before exec and makes it the leader of a new session and process
    // group whose id equals its pid; killGroup relies on that to use processId() as the group id.
    process.setChildProcessModifier([]() { setsid(); });
    process.start(program, args);
    ASSERT_TRUE(process.waitForStarted()) << program.toStdString();
}

void killGroup(QProcess& process) {
    const pid_t group = static_cast<pid_t>(process.processId());
    // A negative pid makes kill() send the signal to every process in the group.
    ASSERT_EQ(::kill(-group, SIGKILL), 0);
    // Processes left in the group may take a moment to go; up to 500 checks 10 ms apart give them
    // about five seconds.
    process.waitForFinished();
    for (int wait = 0; groupAlive(group) && wait < 500; ++wait) {
        QThread::msleep(10);
    }
    ASSERT_FALSE(groupAlive(group));
}

} // namespace zk::test
