/*
 * Runs the command-line tool. It parses the arguments, picks the command from a fixed table, and
 * decides from the command and its operands whether the library changes. A changing command first
 * takes the writer lock, creating the data folder for init and sync. Then the session opens, check
 * --repair runs its repair, and the library is unlocked except for init and sync. A changing run
 * other than a repair takes the daily backup, and then the command's own function runs. Each
 * failure returns its exit code at once.
 */
#include "cli/Application.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Session.h"
#include "cli/WriterLock.h"
#include "common/AppPaths.h"
#include "platform/AllocatorTuning.h"

#include <QCoreApplication>
#include <QDir>
#include <map>

using namespace zk::cli;

int main(int argc, char* argv[]) {
    zk::tuneAllocatorForNoteFiles();
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    Console console;

    Arguments args;
    QString problem;
    // mid(1) drops the program name, so only the user's words are parsed.
    if (!parseArguments(app->arguments().mid(1), args, problem)) {
        return reportUsageFailure(console, problem);
    }
    if (args.help) {
        console.out(usageText());
        return kExitOk;
    }
    if (args.command.isEmpty()) {
        return reportUsageFailure(console, QStringLiteral("no command given."));
    }

    struct Command {
        int (*run)(Session&, const Arguments&);
        bool changesLibrary;
    };
    // The flag marks commands that always change the library; notebooks, trash and check change it
    // only with some operands, worked out below.
    const std::map<QString, Command> commands = {
        {QStringLiteral("init"), {runInit, true}},       {QStringLiteral("notebooks"), {runNotebooks, false}},
        {QStringLiteral("tree"), {runTree, false}},      {QStringLiteral("add"), {runAdd, true}},
        {QStringLiteral("rename"), {runRename, true}},   {QStringLiteral("mv"), {runMove, true}},
        {QStringLiteral("rm"), {runRemove, true}},       {QStringLiteral("passwd"), {runPasswd, true}},
        {QStringLiteral("check"), {runCheck, false}},    {QStringLiteral("search"), {runSearch, false}},
        {QStringLiteral("export"), {runExport, false}},  {QStringLiteral("import"), {runImport, true}},
        {QStringLiteral("cat"), {runCat, false}},        {QStringLiteral("history"), {runHistory, false}},
        {QStringLiteral("restore"), {runRestore, true}}, {QStringLiteral("write"), {runWrite, true}},
        {QStringLiteral("trash"), {runTrash, false}},    {QStringLiteral("sync"), {runSync, true}},
    };
    const auto command = commands.find(args.command);
    if (command == commands.end()) {
        return reportUsageFailure(console, QStringLiteral("unknown command %1.").arg(args.command));
    }

    // Without --home the tool works on the folder it runs from.
    const QString home = args.home.isEmpty() ? QCoreApplication::applicationDirPath() : args.home;
    const zk::AppPaths paths(home);
    // Listing notebooks or the trash reads; adding, renaming or removing one, or restoring or emptying the
    // trash, changes the library.
    const bool listing = args.operands.isEmpty() || args.operands.first() == QLatin1String("list");
    const bool repairs = args.command == QLatin1String("check") && args.repair;
    const bool changes = command->second.changesLibrary ||
                         (args.command == QLatin1String("notebooks") && !args.operands.isEmpty()) ||
                         (args.command == QLatin1String("trash") && !listing) || repairs;
    // Declared outside the if, so the object lives until main returns, past the command's run.
    WriterLock writerLock(paths.dataDir());
    if (changes) {
        // The lock lies in the data folder, which only init and sync (joining) make.
        const bool makesLibrary =
            args.command == QLatin1String("init") || args.command == QLatin1String("sync");
        if (makesLibrary && !QDir().mkpath(paths.dataDir())) {
            return reportFailure(
                console, zk::Error{QStringLiteral("The data folder cannot be created."), paths.dataDir()});
        }
        if (zk::Status locked = writerLock.acquire(console); !locked) {
            return reportFailure(console, locked.error());
        }
    }

    Session session(home, console);
    // A damaged archive does not even ask for the password, so it is brought back first.
    if (repairs) {
        if (const int repaired = runRepair(session, args); repaired != kExitOk) {
            return repaired;
        }
    }
    // init and sync skip the unlock; other commands pass Finish when they change the library and
    // Leave when they only read.
    if (args.command != QLatin1String("init") && args.command != QLatin1String("sync") &&
        !session.unlock(changes ? zk::LibraryPassword::Pending::Finish
                                : zk::LibraryPassword::Pending::Leave)) {
        return kExitFailed;
    }
    if (changes && !repairs) {
        takeDailyBackup(session);
    }
    return command->second.run(session, args);
}
