// Saves note bodies in a loop until it is killed: crash_body_writer HOME GENERATION NOTE_ID...
// After each save has returned it prints "saved NOTE_ID GENERATION ROUND" and flushes, so every line the
// test reads names a body that was on disk before the kill. Like every writer of a library it saves under the
// library's lock, so a zelkor command that starts meanwhile never takes its temporary file for a leftover.
#include "CrashBodies.h"
#include "common/AppPaths.h"
#include "platform/LibraryLock.h"

#include <QGuiApplication>
#include <QThread>
#include <cstdio>

namespace {

// A zelkor command waiting for the lock looks again every 50 ms; a pause longer than that between two saves
// lets it in, so the change loop is not starved.
constexpr int kPauseMs = 80;
constexpr int kPatienceMs = 60000;

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: crash_body_writer HOME GENERATION NOTE_ID...\n", stderr);
        return 2;
    }
    const QString home = args.at(1);
    const int generation = args.at(2).toInt();
    const QStringList notes = args.mid(3);
    zk::LibraryLock lock(zk::AppPaths(home).dataDir());
    for (int round = 0;; ++round) {
        for (const QString& note : notes) {
            const zk::Result<bool> taken = lock.acquire(zk::LibraryLock::Hold::Brief, kPatienceMs);
            if (!taken || !taken.value()) {
                std::fprintf(stderr, "%s\n",
                             qPrintable(taken ? lock.holder().describe() + QStringLiteral(" kept the library")
                                              : taken.error().text()));
                return 1;
            }
            const zk::Status saved =
                zk::test::saveBodyText(home, note, zk::test::crashBodyText(note, generation, round));
            lock.release();
            if (!saved) {
                std::fprintf(stderr, "%s\n", qPrintable(saved.error().text()));
                return 1;
            }
            std::printf("saved %s %d %d\n", qPrintable(note), generation, round);
            std::fflush(stdout);
            QThread::msleep(kPauseMs);
        }
    }
}
