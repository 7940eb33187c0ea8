#pragma once

#include <QString>
#include <QStringList>

namespace zk::cli {

// The command line, parsed but not yet checked against what the command accepts.
struct Arguments {
    QString command;
    QStringList operands;
    QString home;               // --home DIR; empty: the folder the tool lies in
    QString notebookId;         // --notebook ID; empty: the first notebook of the library
    QString under;              // --under NOTE_ID
    bool top = false;           // --top
    bool diary = false;         // --diary
    bool raw = false;           // --raw
    bool body = false;          // --body
    bool help = false;          // --help
    bool all = false;           // --all
    bool passwordStdin = false; // --password-stdin
    bool noPassword = false;    // --no-password
    bool rekey = false;         // --rekey
    bool repair = false;        // --repair (check)
    bool yes = false;           // --yes: replace without asking
    bool mergeLocal = false;    // --merge-local (sync)
    QString format;             // --format txt|rtf
    QString server;             // --server URL (sync)
    QString user;               // --user NAME (sync)
    QString version;            // --version N: a kept version of a note
};

// Parses `args` (without the program name). On a malformed command line returns false with `problem` set.
bool parseArguments(const QStringList& args, Arguments& parsed, QString& problem);

QString usageText();

} // namespace zk::cli
