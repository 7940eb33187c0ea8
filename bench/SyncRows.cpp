/*
 * Measures syncing against a loopback WebDAV test server by running the command-line tool as
 * separate processes on a private copy of a library. syncRows copies the library and sets a
 * password by feeding the passwd command on standard input. It then puts the library password, the
 * sync password and a machine name into the one environment that every later run shares. Each step
 * goes through timedRun, which times one child process and collects its exit code and trimmed
 * output. Any failing setup step returns a single unmeasured row that carries the reason. The
 * measured runs are a first sync, a sync after ten adds and an idle sync, with a cp -r and one
 * opened note as baselines.
 */
#include "SyncRows.h"

#include "common/AppPaths.h"
#include "tests/sync/DavServer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace zk::bench {

namespace {

// Fed twice to passwd, then exported as the library password, so every later command opens the
// library with it.
const QString kLibraryPassword = QStringLiteral("bench sync password");

// Outcome of one child process; ms and code stay -1 when it never started, and err then holds the
// start error.
struct Run {
    double ms = -1;
    int code = -1;
    QString out;
    QString err;
};

// Timing starts before start(), so the launch of the process is counted. The input is written and
// the write channel closed, so a child that reads standard input sees end of file instead of
// waiting. waitForFinished(-1) waits without any limit, and a crashed child reports code -1 rather
// than an exit code.
Run timedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env,
             const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    Run run;
    if (!process.waitForStarted()) {
        run.err = process.errorString();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// Adds up the sizes of regular files in the folder and every subfolder; a missing folder gives 0.
qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        total += QFileInfo(files.next()).size();
    }
    return total;
}

// Binary megabytes with one decimal: 3,250,586 bytes / 1,048,576 gives "3.1".
QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Both times stay -1, so formatTable prints dashes and no ratio, and the reason lands in the note
// column.
Row unmeasured(const QString& why) {
    return Row{QStringLiteral("sync with a WebDAV folder on loopback"), {}, -1, -1, {}, why};
}

} // namespace

std::vector<Row> syncRows(const QString& dist, const QString& home, const QString& work, int count) {
    const QString zelkor = dist + QStringLiteral("/zelkor");
    const QString syncHome = work + QStringLiteral("/sync-home");
    // Emptied first, so leftovers of an earlier run do not end up inside the fresh copy.
    QDir(syncHome).removeRecursively();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so no inherited value reaches the commands that run before the library has its
    // password.
    env.remove(QStringLiteral("ZELKOR_PASSWORD"));
    const QString runtime = work + QStringLiteral("/sync-run");
    QDir().mkpath(runtime);
    // Owner-only runtime folder, which XDG_RUNTIME_DIR below points every child at.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (timedRun(QStringLiteral("cp"), {QStringLiteral("-r"), home, syncHome}, env).code != 0) {
        return {unmeasured(QStringLiteral("not measured: the library could not be copied"))};
    }
    const QString dataDir = AppPaths(syncHome).dataDir();
    const QStringList inHome{QStringLiteral("--home"), syncHome};
    // The password and a newline, repeated to give two lines of input for passwd.
    const QByteArray twice = (kLibraryPassword + QLatin1Char('\n')).toUtf8().repeated(2);
    if (const Run set = timedRun(zelkor, inHome + QStringList{QStringLiteral("passwd")}, env, twice);
        set.code != 0) {
        return {unmeasured(QStringLiteral("not measured: setting a password failed: ") + set.err)};
    }
    // Set only after passwd succeeded; from here on every child opens the library with this
    // password.
    env.insert(QStringLiteral("ZELKOR_PASSWORD"), kLibraryPassword);
    env.insert(QStringLiteral("ZELKOR_SYNC_PASSWORD"), QString::fromLatin1(test::DavServer::kPassword));
    env.insert(QStringLiteral("ZELKOR_SYNC_MACHINE"), QStringLiteral("bench"));

    // The server lives until the function returns; a non-empty problem() means it did not come up.
    const test::DavServer server(test::DavServer::Kind::Apache);
    if (!server.problem().isEmpty()) {
        return {unmeasured(QStringLiteral("not measured: ") + server.problem())};
    }
    const QStringList sync =
        inHome + QStringList{QStringLiteral("sync"), QStringLiteral("--server"), server.url(),
                             QStringLiteral("--user"), QString::fromLatin1(test::DavServer::kUser)};
    const QString copy = work + QStringLiteral("/sync-copy");
    QDir(copy).removeRecursively();
    // Baseline: the data folder is copied before the first sync changes it, and the copy is
    // deleted at once so only its time is kept.
    const Run copied = timedRun(QStringLiteral("cp"), {QStringLiteral("-r"), dataDir, copy}, env);
    QDir(copy).removeRecursively();
    const Run first = timedRun(zelkor, sync, env);
    if (first.code != 0) {
        return {unmeasured(QStringLiteral("not measured: the first sync failed: ") + first.err)};
    }
    // Read after the first sync; if the manifest file is absent, QFileInfo reports size 0.
    const qint64 manifest = QFileInfo(server.storage() + QStringLiteral("/zelkor-sync.manifest")).size();

    // Only the output of the last add is kept and is passed to cat as the note to open; the add
    // runs themselves are not part of any row.
    QString lastAdded;
    for (int i = 0; i < 10; ++i) {
        lastAdded =
            timedRun(zelkor,
                     inHome + QStringList{QStringLiteral("add"), QStringLiteral("sync bench %1").arg(i)}, env)
                .out;
    }
    // The first of the two syncs uploads the ten new notes; the second right after it finds
    // nothing left to do.
    const Run changed = timedRun(zelkor, sync, env);
    const Run idle = timedRun(zelkor, sync, env);
    const Run opened = timedRun(zelkor, inHome + QStringList{QStringLiteral("cat"), lastAdded}, env);
    // A failed run shows its standard error in the note column instead of its output.
    const auto outcome = [](const Run& run) {
        return run.code == 0 ? run.out : QStringLiteral("FAILED: ") + run.err;
    };

    // The first sync is set against cp -r, e.g. 900 ms against 300 ms prints a ratio of 3.00×; the
    // later two are both set against the same cat timing.
    return {
        Row{QStringLiteral("first sync of %1 notes to WebDAV on loopback (Apache mod_dav, `zelkor sync`)")
                .arg(count),
            QStringLiteral("cp -r of the data folder"),
            first.ms,
            copied.ms,
            {},
            QStringLiteral("%1 MB here, %2 MB on the server; manifest %3 KB")
                .arg(megabytes(folderBytes(dataDir)), megabytes(folderBytes(server.storage())))
                .arg(double(manifest) / 1024.0, 0, 'f', 1)},
        Row{QStringLiteral("sync after adding 10 notes, library of %1 notes").arg(count),
            QStringLiteral("`zelkor cat` of one note (the same key derivation)"), changed.ms, opened.ms,
            QStringLiteral("< 2 s"), outcome(changed)},
        Row{QStringLiteral("sync with nothing to do, library of %1 notes").arg(count),
            QStringLiteral("`zelkor cat` of one note (the same key derivation)"), idle.ms, opened.ms,
            QStringLiteral("< 0.5 s"), outcome(idle)},
    };
}

} // namespace zk::bench
