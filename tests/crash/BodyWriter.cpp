// Saves note bodies in a loop until it is killed: crash_body_writer HOME GENERATION NOTE_ID...
// After each save has returned it prints "saved NOTE_ID GENERATION ROUND" and flushes, so every line the
// test reads names a body that was on disk before the kill.
#include "CrashBodies.h"

#include <QGuiApplication>
#include <cstdio>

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
    for (int round = 0;; ++round) {
        for (const QString& note : notes) {
            const zk::Status saved =
                zk::test::saveBodyText(home, note, zk::test::crashBodyText(note, generation, round));
            if (!saved) {
                std::fprintf(stderr, "%s\n", qPrintable(saved.error().text()));
                return 1;
            }
            std::printf("saved %s %d %d\n", qPrintable(note), generation, round);
            std::fflush(stdout);
        }
    }
}
