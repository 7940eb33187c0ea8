#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Session.h"
#include "cli/WriterLock.h"

#include <QCoreApplication>
#include <functional>
#include <map>

using namespace zk::cli;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Console console;

    Arguments args;
    QString problem;
    if (!ParseArguments(app.arguments().mid(1), args, problem)) {
        return UsageFailure(console, problem);
    }
    if (args.help) {
        console.out(UsageText());
        return kExitOk;
    }
    if (args.command.isEmpty()) {
        return UsageFailure(console, QStringLiteral("no command given."));
    }

    using Command = std::function<int(Session&, const Arguments&)>;
    const std::map<QString, Command> commands = {
        {QStringLiteral("init"), RunInit},     {QStringLiteral("notebooks"), RunNotebooks},
        {QStringLiteral("tree"), RunTree},     {QStringLiteral("add"), RunAdd},
        {QStringLiteral("rename"), RunRename}, {QStringLiteral("mv"), RunMove},
        {QStringLiteral("rm"), RunRemove},     {QStringLiteral("passwd"), RunPasswd},
        {QStringLiteral("check"), RunCheck},
    };
    const auto command = commands.find(args.command);
    if (command == commands.end()) {
        return UsageFailure(console, QStringLiteral("unknown command %1.").arg(args.command));
    }

    const bool writes = args.command != QLatin1String("notebooks") && args.command != QLatin1String("tree") &&
                        args.command != QLatin1String("check");
    WriterLock writerLock;
    if (writes) {
        if (zk::Status locked = writerLock.acquire(); !locked) {
            return Failure(console, locked.error());
        }
    }

    const QString home = args.home.isEmpty() ? QCoreApplication::applicationDirPath() : args.home;
    Session session(home, console);
    if (args.command != QLatin1String("init") && !session.unlock()) {
        return kExitFailed;
    }
    return command->second(session, args);
}
